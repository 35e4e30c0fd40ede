#pragma once
// Purchasing by material group: the invoices received in a period, and the
// orders shipping in it beside everything still pending on open orders.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_resumo_compras : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_resumo_compras(QWidget* pai = nullptr);

    CampoCodigoRelatorio* empresa = nullptr;
    PeriodoRelatorio periodo;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool prepararParaImprimir() override;
    bool carregarDados() override;
};
