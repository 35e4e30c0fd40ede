#pragma once
// What the pending production orders of the first six loads take from the
// stock of each product of a range of groups, or the shortfall per group and
// subgroup with the days of production to cover it ("Listar Resumido").
#include "frames/relatorio_base.h"
#include "reports/stock_production/acompanhamento_carga.h"

class QCheckBox;

class Tfrmrel_mapa_producao_acompanhamento : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_producao_acompanhamento(QWidget* pai = nullptr);

    FaixaCodigosRelatorio grupo;
    QCheckBox* cbresumido = nullptr;
    // The region abbreviation over each slot, from the last run.
    std::array<QString, SlotsCarga> rotulosCarga;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarDetalhado(LayoutRelatorio& lr);
    void montarResumido(LayoutRelatorio& lr);
};
