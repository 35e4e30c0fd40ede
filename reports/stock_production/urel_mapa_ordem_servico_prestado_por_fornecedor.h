#pragma once
// The services written off on the service orders of a period, per supplier:
// one line per product, colour and unit value with the pieces written off,
// those of second quality and the value of the others.
#include "reports/stock_production/mapas_ordem_servico.h"

class Tfrmrel_mapa_ordem_servico_prestado_por_fornecedor : public TRelatorioOrdemServicoFornecedor {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_ordem_servico_prestado_por_fornecedor(QWidget* pai = nullptr);

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
};
