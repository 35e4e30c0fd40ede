#include "purchasing/telas_purchasing.h"

#include "frames/formularios.h"
#include "purchasing/ucons_historico_fornecedor_pedido_compra.h"
#include "purchasing/ucons_pedido_compra.h"
#include "purchasing/umov_pedido_compra.h"

void RegistrarTelasPurchasing()
{
    RegistrarFormulario<Tfrmmov_pedido_compra>(QStringLiteral("Tfrmmov_pedido_compra"));
    RegistrarFormulario<Tfrmcons_pedido_compra>(QStringLiteral("Tfrmcons_pedido_compra"));
    RegistrarFormulario<Tfrmcons_historico_fornecedor_pedido_compra>(
        QStringLiteral("Tfrmcons_historico_fornecedor_pedido_compra"));
}
