#pragma once
// The hours every machine of the company worked in a month, day by day
// (productive and occurrence hours of the daily production control), set
// against its scheduled hours from the hours it is available each weekday,
// with the idle time and a total line.
#include "reports/stock_production/relatorio_horas_producao.h"

class Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina : public TRelatorioHorasProducao {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina(QWidget* pai = nullptr);

protected:
    QString montarTitulo() override;
    void gerarTabela(EscopoProgresso& progresso) override;
};
