#include "payables/telas_payables.h"

#include "frames/formularios.h"
#include "payables/ucons_contas_pagar.h"

void RegistrarTelasPayables()
{
    RegistrarFormulario<Tfrmcons_contas_pagar>(QStringLiteral("Tfrmcons_contas_pagar"));
}
