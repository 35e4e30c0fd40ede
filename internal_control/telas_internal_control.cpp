#include "internal_control/telas_internal_control.h"

#include "frames/formularios.h"
#include "internal_control/ucons_controle_interno.h"

void RegistrarTelasInternalControl()
{
    RegistrarFormulario<Tfrmcons_controle_interno>(QStringLiteral("Tfrmcons_controle_interno"));
}
