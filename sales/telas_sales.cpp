#include "sales/telas_sales.h"

#include "frames/formularios.h"
#include "sales/ucons_pedido_venda.h"

void RegistrarTelasSales()
{
    RegistrarFormulario<Tfrmcons_pedido_venda>(QStringLiteral("Tfrmcons_pedido_venda"));
}
