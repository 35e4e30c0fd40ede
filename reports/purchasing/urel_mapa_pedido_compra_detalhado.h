#pragma once
// The purchase orders item by item, by supplier and order, with each item's
// pending and invoiced value and their totals; every filter optional.
#include "frames/relatorio_base.h"
#include "frames/relatorio_filtros.h"

class QCheckBox;
class QComboBox;

class Tfrmrel_mapa_pedido_compra_detalhado : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_pedido_compra_detalhado(QWidget* pai = nullptr);

    QCheckBox* cbempresa = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    QCheckBox* cbdata = nullptr;
    QComboBox* cbfiltro = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfornecedor = nullptr;
    CampoCodigoRelatorio* edtfornecedor = nullptr;
    QCheckBox* cbestrutura = nullptr;
    CampoCodigoRelatorio* edtestrutura = nullptr;
    QCheckBox* cbtodos = nullptr;
    QCheckBox* cbabertos = nullptr;
    QCheckBox* cbfaturados = nullptr;
    QCheckBox* cbnumerica = nullptr;
    QCheckBox* cbalfabetica = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool prepararParaImprimir() override;

private:
    QList<OpcaoFiltroRelatorio> opcoes();
};
