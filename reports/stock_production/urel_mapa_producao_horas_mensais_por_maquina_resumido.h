#pragma once
// One line per machine for a month: scheduled hours, productive hours, the
// hours lost in each kind of occurrence, worked and idle hours and the idle
// share of the scheduled time, with a total line.
#include "reports/stock_production/relatorio_horas_producao.h"

class Tfrmrel_mapa_producao_horas_mensais_por_maquina_resumido : public TRelatorioHorasProducao {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_producao_horas_mensais_por_maquina_resumido(QWidget* pai = nullptr);

protected:
    QString montarTitulo() override;
    void gerarTabela(EscopoProgresso& progresso) override;
};
