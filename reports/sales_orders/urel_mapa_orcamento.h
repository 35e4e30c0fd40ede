#pragma once
// The quotes of the company item by item, by the customer name written on
// the quote and by quote, with totals per quote, per customer and overall.
#include "frames/relatorio_base.h"

class QCheckBox;
class QComboBox;

class Tfrmrel_mapa_orcamento : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_orcamento(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_data_emissao = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfiltrar_cliente = nullptr;
    CampoCodigoRelatorio* edtcliente = nullptr;
    QCheckBox* cbfiltrar_status = nullptr;
    QComboBox* cbstatus_orcamento = nullptr;
    QCheckBox* cbfiltrar_representante = nullptr;
    CampoCodigoRelatorio* edtrepresentante = nullptr;
    CampoCodigoRelatorio* edtrepresentante_final = nullptr;
    QCheckBox* cbfiltrar_estado = nullptr;
    CampoCodigoRelatorio* edtestado = nullptr;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
