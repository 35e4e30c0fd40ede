#pragma once
// The items of the current company's purchase invoices, invoice by invoice
// with the invoice's remark and totals, optionally grouped by supplier or by
// the cost centre recorded on each item: an invoice whose items carry two
// cost centres is listed under each, with only that centre's items.
#include "frames/relatorio_base.h"

class Tfrmrel_nota_fiscal_compra_por_centro_custo : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_nota_fiscal_compra_por_centro_custo(QWidget* pai = nullptr);

    QCheckBox* cbrecebimento = nullptr;
    QCheckBox* cbcentro_custo = nullptr;
    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtcentro_custo = nullptr;
    QCheckBox* cbnenhum = nullptr;
    QCheckBox* cbagrupar_fornecedor = nullptr;
    QCheckBox* cbagrupar_centro_custo = nullptr;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    LayoutRelatorio* escolherLayout() override;

private:
    enum class Agrupamento { Nenhum, Fornecedor, CentroCusto };
    void montarLayout(LayoutRelatorio& lr, Agrupamento agrupamento);
};
