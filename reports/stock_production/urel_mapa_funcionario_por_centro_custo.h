#pragma once
// The employees assigned to each cost centre of a range with salary,
// night-work and unhealthy-work allowances, hourly cost and its share, and
// the cost centre's average labour cost per hour.
#include "reports/stock_production/relatorio_centro_custo.h"

class Tfrmrel_mapa_funcionario_por_centro_custo : public TRelatorioCentroCusto {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_funcionario_por_centro_custo(QWidget* pai = nullptr);

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
