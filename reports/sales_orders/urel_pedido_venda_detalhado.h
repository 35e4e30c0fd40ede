#pragma once
// The sales orders item by item (or order by order for the region and city
// groupings) with ordered, billed and still-to-bill quantities and values,
// under optional filters, in one of seven layouts chosen by " Agrupar por ".
#include "reports/sales_orders/relatorio_pedidos.h"

class Tfrmrel_pedido_venda_detalhado : public TRelatorioPedidosBase {
    Q_OBJECT
public:
    explicit Tfrmrel_pedido_venda_detalhado(QWidget* pai = nullptr);

    FiltrosPedidos filtros;
    QCheckBox* cbagrupar_nenhum = nullptr;
    QCheckBox* cbagrupar_numero_pedido = nullptr;
    QCheckBox* cbagrupar_grupo_subgrupo_produto = nullptr;
    QCheckBox* cbagrupar_grupo_subgrupo_pedido = nullptr;
    QCheckBox* cbagrupar_regiao = nullptr;
    QCheckBox* cbagrupar_cidade = nullptr;
    QCheckBox* cbagrupar_embalado = nullptr;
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
