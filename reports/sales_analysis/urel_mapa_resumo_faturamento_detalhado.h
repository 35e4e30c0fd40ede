#pragma once
// The billed invoices of a period customer by customer: number, date and
// total of each, a total per customer and a grand total.
#include "reports/sales_analysis/relatorio_faturamento.h"

class Tfrmrel_mapa_resumo_faturamento_detalhado : public TRelatorioNotasBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_resumo_faturamento_detalhado(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa_b = nullptr;
    PeriodoRelatorio periodo;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
};
