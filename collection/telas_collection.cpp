#include "collection/telas_collection.h"

#include "collection/umov_boleto_gerar_lote.h"
#include "collection/umov_boleto_retorno.h"
#include "frames/formularios.h"

void RegistrarTelasCollection()
{
    RegistrarFormulario<Tfrmmov_boleto_gerar_lote>(QStringLiteral("Tfrmmov_boleto_gerar_lote"));
    RegistrarFormulario<Tfrmmov_boleto_retorno>(QStringLiteral("Tfrmmov_boleto_retorno"));
}
