#pragma once
// The billed invoices of a period, one line per invoice with its sales
// order, the customer's purchase order, taxes, freight, quantity and total,
// optionally grouped by the invoice's representative.
#include "reports/sales_analysis/relatorio_notas.h"

class Tfrmrel_mapa_nota_fiscal_venda_faturamento : public TRelatorioNotasBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_nota_fiscal_venda_faturamento(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa_b = nullptr;
    PeriodoRelatorio periodo;
    FaixaCodigosRelatorio representantes;
    FaixaCodigosRelatorio clientes;
    QCheckBox* cbagrupar = nullptr;
    QCheckBox* cbordenar_cliente = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarLayout(LayoutRelatorio& lr, bool agrupado);
};
