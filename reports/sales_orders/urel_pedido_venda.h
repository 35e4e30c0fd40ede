#pragma once
// The sales orders one line per order, with dates, customer, status and
// total, or grouped by the customer's region, or by region and city.
#include "reports/sales_orders/relatorio_pedidos.h"

class Tfrmrel_pedido_venda : public TRelatorioPedidosBase {
    Q_OBJECT
public:
    explicit Tfrmrel_pedido_venda(QWidget* pai = nullptr);

    FiltrosPedidos filtros;
    QCheckBox* chklistar_motivo_cancelamento = nullptr;
    QCheckBox* cbagrupar_nenhum = nullptr;
    QCheckBox* cbagrupar_numero_pedido = nullptr;
    QCheckBox* cbagrupar_cidade = nullptr;
    QCheckBox* cbagrupar_regiao = nullptr;
    QCheckBox* cbordenar_numero_pedido = nullptr;
    QCheckBox* cbordenar_previsao_entrega = nullptr;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarLayouts();
};
