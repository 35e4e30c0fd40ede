#pragma once
// The machines of each cost centre of a range with the hours they are
// available on each weekday, counted per cost centre and in total.
#include "reports/stock_production/relatorio_centro_custo.h"

class Tfrmrel_mapa_maquina_por_centro_custo : public TRelatorioCentroCusto {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_maquina_por_centro_custo(QWidget* pai = nullptr);

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
