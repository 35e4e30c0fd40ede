#include "reports/sales_orders/telas_sales_orders.h"

#include "frames/formularios.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_pendente.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_pendente_grupo_subgrupo.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_produto.h"
#include "reports/sales_orders/urel_pedido_venda.h"
#include "reports/sales_orders/urel_pedido_venda_detalhado.h"
#include "reports/sales_orders/urel_pedido_venda_programacao.h"

void RegistrarTelasSalesOrders()
{
    RegistrarFormulario<Tfrmrel_mapa_pedido_venda_pendente>(QStringLiteral("Tfrmrel_mapa_pedido_venda_pendente"));
    RegistrarFormulario<Tfrmrel_mapa_pedido_venda_pendente_grupo_subgrupo>(
        QStringLiteral("Tfrmrel_mapa_pedido_venda_pendente_grupo_subgrupo"));
    RegistrarFormulario<Tfrmrel_mapa_pedido_venda_produto>(QStringLiteral("Tfrmrel_mapa_pedido_venda_produto"));
    RegistrarFormulario<Tfrmrel_pedido_venda_programacao>(QStringLiteral("Tfrmrel_pedido_venda_programacao"));
    RegistrarFormulario<Tfrmrel_pedido_venda_detalhado>(QStringLiteral("Tfrmrel_pedido_venda_detalhado"));
    RegistrarFormulario<Tfrmrel_pedido_venda>(QStringLiteral("Tfrmrel_pedido_venda"));
}
