#pragma once
// The materials requisitioned for customers, totalled per customer and
// material with their quantities and values and, on request, their value at
// the material's cost price or last purchase price. Without the company
// filter every company's requisitions are listed.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_requisicao_materiais_cliente : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_requisicao_materiais_cliente(QWidget* pai = nullptr);

    QCheckBox* cbempresa = nullptr;
    QCheckBox* cbemissao = nullptr;
    QCheckBox* cbcliente = nullptr;
    QCheckBox* cbmaterial = nullptr;
    QCheckBox* cbstatus = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtcliente = nullptr;
    CampoCodigoRelatorio* edtmaterial = nullptr;
    QComboBox* cbxstatus = nullptr;
    QCheckBox* cbpreco_custo = nullptr;
    QCheckBox* cbultima_compra = nullptr;
    QCheckBox* cbordem_numerica = nullptr;
    QCheckBox* cbordem_alfabetica = nullptr;

protected:
    QString montarTitulo() override;
    bool prepararParaImprimir() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr);
    bool custos_ = false;  // the cost columns, as read at each run
};
