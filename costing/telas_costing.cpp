#include "costing/telas_costing.h"

#include "frames/formularios.h"
#include "costing/ucons_gasto_fixo_mensal.h"

void RegistrarTelasCosting()
{
    RegistrarFormulario(QStringLiteral("Tfrmcons_gasto_fixo_mensal"), [] { return new Tfrmcons_gasto_fixo_mensal; });
}
