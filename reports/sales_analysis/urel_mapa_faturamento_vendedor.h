#pragma once
// The invoices billed in a period for a range of representatives, one line
// per invoice with its order, the customer's purchase order, quantity and
// net value; grouped by representative it gives each one's share of the
// period's invoices and internal control documents.
#include "reports/sales_analysis/relatorio_faturamento.h"

class Tfrmrel_mapa_faturamento_vendedor : public TRelatorioNotasBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_faturamento_vendedor(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa_b = nullptr;
    PeriodoRelatorio periodo;
    FaixaCodigosRelatorio representantes;
    QCheckBox* cbagrupar = nullptr;

    // The share base of the last run: the listed invoices' totals and the
    // internal control documents of the same period and representatives.
    double totalGeral() const { return totalGeral_; }

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarLayout(LayoutRelatorio& lr, bool agrupado);
    double totalGeral_ = 0;
};
