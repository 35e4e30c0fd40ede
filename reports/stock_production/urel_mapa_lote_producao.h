#pragma once
// The production lots of a range of product references with their quantity,
// committed, invoiced and balance (quantity less committed), open, closed or all.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_lote_producao : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_lote_producao(QWidget* pai = nullptr);

    FaixaCodigosRelatorio referencia;
    GrupoOpcoesRelatorio rgexibir;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
