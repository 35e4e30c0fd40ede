#pragma once
// Sales orders item by item under switchable filters (company, issue date,
// customer, representative, product group, status, production order),
// grouped by representative (every active representative of a ticked range,
// also one without orders), by customer, or by load as a picking list; the
// quantity and value columns follow the status chosen, with the freight of
// each line and totals per order, group and report.
#include "reports/sales_orders/relatorio_pedidos.h"

class QCheckBox;
class QComboBox;

class Tfrmrel_mapa_pedido_venda_detalhado_representante : public TRelatorioPedidosBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_pedido_venda_detalhado_representante(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_empresa = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    QCheckBox* cbfiltrar_data = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfiltrar_cliente = nullptr;
    FaixaCodigosRelatorio cliente;
    QCheckBox* cbfiltrar_representante = nullptr;
    FaixaCodigosRelatorio representante;
    QCheckBox* cbfiltrar_grupo = nullptr;
    FaixaCodigosRelatorio grupo;
    QCheckBox* cbfiltrar_status = nullptr;
    QComboBox* cbstatus = nullptr;
    QCheckBox* cbfiltrar_ordem_producao = nullptr;
    CampoCodigoRelatorio* edtordem_producao = nullptr;
    QCheckBox* cbagrupar_cliente = nullptr;
    QCheckBox* cbagrupar_carga = nullptr;

    // The orders listed by the last run (distinct company and number).
    int pedidosListados() const { return pedidosListados_; }

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;
    LayoutRelatorio* escolherLayout() override;

private:
    enum class Agrupamento { Representante, Cliente, Carga };
    Agrupamento agrupamento() const;
    void montarLayout(LayoutRelatorio& lr, Agrupamento a);
    int pedidosListados_ = 0;
};
