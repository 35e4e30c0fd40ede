#pragma once
// The materials requisitioned in a period at their average purchase cost, by
// material structure or by material, requisition by requisition, for the
// pending, the completed or every requisition.
#include "reports/stock_production/relatorio_requisicao_material.h"

class Tfrmrel_mapa_requisicao_estrutura_materia_prima : public TRelatorioRequisicaoMaterial {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_requisicao_estrutura_materia_prima(QWidget* pai = nullptr);

    GrupoOpcoesRelatorio rgstatus;  // 0 "Pendente", 1 "Concluído", 2 "Todos"
    QCheckBox* cblistar_preco_custo = nullptr;
    QCheckBox* cbordenar_descricao = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void antesDoDestino() override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarLayout(LayoutRelatorio& lr, bool porMaterial);
    bool precoCusto_ = false;  // the cost column as read at each run
};
