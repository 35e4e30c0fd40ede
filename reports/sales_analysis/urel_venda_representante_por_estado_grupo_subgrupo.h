#pragma once
// What each representative sold, by the customer's state, product group and
// subgroup (and product in the detailed listing), with quantity and value at
// every level; only items whose nature generates commission count.
#include "reports/sales_analysis/relatorio_faturamento.h"

class Tfrmrel_venda_representante_por_estado_grupo_subgrupo : public TRelatorioNotasBase {
    Q_OBJECT
public:
    explicit Tfrmrel_venda_representante_por_estado_grupo_subgrupo(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_data_emissao = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfiltrar_estado = nullptr;
    CampoCodigoRelatorio* edtestado = nullptr;
    QCheckBox* cbfiltrar_cliente = nullptr;
    CampoCodigoRelatorio* edtcliente = nullptr;
    QCheckBox* cbfiltrar_representante = nullptr;
    CampoCodigoRelatorio* edtrepresentante = nullptr;
    QCheckBox* cbfiltrar_grupo_produto = nullptr;
    CampoCodigoRelatorio* edtgrupo_produto = nullptr;
    QCheckBox* cbfiltrar_subgrupo_produto = nullptr;
    CampoCodigoRelatorio* edtsubgrupo_produto = nullptr;
    QCheckBox* cblistar_resumido = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;
};
