#pragma once
// The service orders of a period for a range of production processes, by
// process: a line per order and unit value, or ("Detalhado") a line per item
// under each order.
#include "reports/stock_production/mapas_ordem_servico.h"

class QCheckBox;

class Tfrmrel_mapa_ordem_servico_processo : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_ordem_servico_processo(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    FaixaCodigosRelatorio processo;
    QCheckBox* cbprodutos = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    LayoutRelatorio* escolherLayout() override;
};
