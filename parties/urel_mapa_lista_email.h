/*
 * Declares the filter form of a report: pairs of first and last codes, check boxes that pick
 * groups and options, and a layout to print. The protected overrides are how the base class gets
 * the title, the filter check and the query from this report.
 */
#pragma once
// The e-mail contacts of the customers, suppliers and sales representatives,
// grouped by kind and party with the party's phones.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_lista_email : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_lista_email(QWidget* pai = nullptr);

    // These pointers are null until something assigns them, so code that runs earlier has to test
    // them before use.
    CampoCodigoRelatorio* edtcliente_inicial = nullptr;
    CampoCodigoRelatorio* edtcliente_final = nullptr;
    CampoCodigoRelatorio* edtfornecedor_inicial = nullptr;
    CampoCodigoRelatorio* edtfornecedor_final = nullptr;
    CampoCodigoRelatorio* edtrepresentante_inicial = nullptr;
    CampoCodigoRelatorio* edtrepresentante_final = nullptr;
    QCheckBox* cbcliente_nfe = nullptr;
    QCheckBox* cbcliente_compras = nullptr;
    QCheckBox* cbcliente_financeiro = nullptr;
    QCheckBox* cbfornecedor = nullptr;
    QCheckBox* cbrepresentante = nullptr;
    QCheckBox* cbinativo = nullptr;
    QCheckBox* cbordem = nullptr;

    LayoutRelatorio* qr_lista_email = nullptr;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(report::Layout& l);
};
