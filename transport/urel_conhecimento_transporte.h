#pragma once
// The transport bill report (3.4.12): the company's CT-e by issue period,
// payer and status, with the cargo value, the freight and its ICMS, and
// their grand totals.
#include "frames/relatorio_base.h"

class Tfrmrel_conhecimento_transporte : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_conhecimento_transporte(QWidget* pai = nullptr);

    QCheckBox* cbemissao = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbtomador = nullptr;
    QComboBox* cbtipo_tomador = nullptr;
    CampoCodigoRelatorio* edttomador = nullptr;
    QCheckBox* cbstatus = nullptr;
    QComboBox* cbstatus_cte = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;

private:
    void montarLayout(LayoutRelatorio& lr);
    // The customer fields of the payer: shown while the filter is ticked,
    // for every kind but the dispatcher.
    void mostrarTomador();
};
