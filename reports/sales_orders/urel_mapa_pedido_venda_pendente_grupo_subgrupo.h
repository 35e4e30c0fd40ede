#pragma once
// Per product (and colour), the quantity of the open sales orders still to
// bill and its value, by product group and subgroup, for the orders issued
// (or due for delivery) in a period.
#include "reports/sales_orders/relatorio_pedidos.h"

class Tfrmrel_mapa_pedido_venda_pendente_grupo_subgrupo : public TRelatorioPedidosBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_pedido_venda_pendente_grupo_subgrupo(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    GrupoSubgrupo grupos;
    QCheckBox* cbfiltra_previsao_entrega = nullptr;
    QCheckBox* cbordem = nullptr;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
