#pragma once
// A year's purchase invoices per material group and month, with the year's
// total and the monthly average, in a grid and then on paper.
#include "frames/relatorio_base_gerar.h"

class QComboBox;

class Tfrmrel_mapa_demonstrativo_compra_mensal_por_grupo : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_demonstrativo_compra_mensal_por_grupo(QWidget* pai = nullptr);

    QComboBox* cbano = nullptr;

protected:
    QString montarTitulo() override;
    void gerarTabela(EscopoProgresso& progresso) override;
};
