#include "sales/telas_sales.h"

#include "frames/formularios.h"
#include "sales/ucons_pedido_venda.h"
#include "sales/umov_pedido_venda_faccao.h"
#include "sales/umov_pedido_venda_instrucao_montagem.h"

void RegistrarTelasSales()
{
    RegistrarFormulario<Tfrmcons_pedido_venda>(QStringLiteral("Tfrmcons_pedido_venda"));
    RegistrarFormulario<Tfrmmov_pedido_venda_instrucao_montagem>(
        QStringLiteral("Tfrmmov_pedido_venda_instrucao_montagem"));
    RegistrarFormulario<Tfrmmov_pedido_venda_faccao>(QStringLiteral("Tfrmmov_pedido_venda_faccao"));
    // Until the general order screen is there, its menu entry shows the orders.
    if (!FormularioRegistrado(QStringLiteral("Tfrmmov_pedido_venda_madereira")))
        RegistrarFormulario<Tfrmcons_pedido_venda>(QStringLiteral("Tfrmmov_pedido_venda_madereira"));
}
