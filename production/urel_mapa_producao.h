#pragma once
// The production orders issued in a period (pending, closed or all), order
// by order with their products, or product by product with the orders that
// hold them, the item quantities summed.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_producao : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_producao(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    GrupoOpcoesRelatorio rgexibir;
    QCheckBox* cbagrupar_produto = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarPorOrdem(LayoutRelatorio& lr);
    void montarPorProduto(LayoutRelatorio& lr);
};
