#pragma once
// One supplier's launched purchase invoices issued in a period, item by
// item, newest first, with the quantity and value totals. An invoice without
// goods (freight bill, service, electricity, telephone) prints one line with
// its total whatever item rows it carries.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_nota_fiscal_compra_por_fornecedor : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_nota_fiscal_compra_por_fornecedor(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtfornecedor = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
