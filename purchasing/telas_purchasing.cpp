#include "purchasing/telas_purchasing.h"

#include "frames/formularios.h"
#include "purchasing/umov_pedido_compra.h"

void RegistrarTelasPurchasing()
{
    RegistrarFormulario<Tfrmmov_pedido_compra>(QStringLiteral("Tfrmmov_pedido_compra"));
}
