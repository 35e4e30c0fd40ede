#pragma once
// Every item of the service orders of a period under supplier, process and
// order: sent, written off (first and second quality), still pending, and
// the values sent and written off.
#include "reports/stock_production/mapas_ordem_servico.h"

class Tfrmrel_mapa_ordem_servico_detalhado : public TRelatorioOrdemServicoFornecedor {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_ordem_servico_detalhado(QWidget* pai = nullptr);

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
};
