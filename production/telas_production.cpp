#include "production/telas_production.h"

#include "frames/formularios.h"
#include "production/ucons_desenho_producao.h"

void RegistrarTelasProduction()
{
    RegistrarFormulario<Tfrmcons_desenho_producao>(QStringLiteral("Tfrmcons_desenho_producao"));
}
