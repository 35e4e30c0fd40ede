#pragma once
// The material requisitions issued in a period with their cost: in detail,
// requisition by requisition, or totalled per cost centre (and within it per
// material structure), one line per material of a requisition.
#include "reports/stock_production/relatorio_requisicao_material.h"

class Tfrmrel_mapa_requisicao_centro_custo : public TRelatorioRequisicaoMaterial {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_requisicao_centro_custo(QWidget* pai = nullptr);

    FaixaCodigosRelatorio centro_custo;
    QCheckBox* cbagrupar_centro = nullptr;
    QCheckBox* cbordenar_descricao = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarDetalhado(LayoutRelatorio& lr);
    void montarAgrupado(LayoutRelatorio& lr, bool porEstrutura);
};
