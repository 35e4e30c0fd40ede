#include "reports/purchasing/telas_reports_purchasing.h"

#include "frames/formularios.h"
#include "reports/purchasing/urel_mapa_pedido_compra_resumido.h"

void RegistrarTelasReportsPurchasing()
{
    RegistrarFormulario<Tfrmrel_mapa_pedido_compra_resumido>(QStringLiteral("Tfrmrel_mapa_pedido_compra_resumido"));
}
