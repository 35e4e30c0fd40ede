#pragma once
// The purchase orders of a shipping period per supplier, one line per order
// with what is still to be invoiced and what has been.
#include "frames/relatorio_base.h"

class QCheckBox;

class Tfrmrel_mapa_pedido_compra_resumido : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_pedido_compra_resumido(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    FaixaCodigosRelatorio fornecedor;
    QCheckBox* cbordem = nullptr;
    GrupoOpcoesRelatorio rgexibir;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
};
