#include "parties/telas_parties.h"

#include "frames/formularios.h"
#include "parties/ucons_cidade.h"
#include "parties/ucons_cliente.h"

void RegistrarTelasParties()
{
    RegistrarFormulario(QStringLiteral("Tfrmcons_cidade"), [] { return new Tfrmcons_cidade; });
    RegistrarFormulario(QStringLiteral("Tfrmcons_cliente"), [] { return new Tfrmcons_cliente; });
}
