/*
 * Registers the internal control forms and the module's database upgrade in a single call, each
 * form under its class name as text.
 */
#include "internal_control/telas_internal_control.h"

#include "frames/formularios.h"
#include "internal_control/atualizacao_controle_interno.h"
#include "internal_control/ucons_controle_interno.h"
#include "internal_control/ucons_controle_interno_entrada.h"
#include "internal_control/umov_controle_interno_entrada.h"
#include "internal_control/ucons_historico_cliente_controle_interno.h"
#include "internal_control/ucons_historico_cliente_controle_interno_vencimentos.h"
#include "internal_control/umov_controle_interno.h"
#include "internal_control/umov_controle_interno_rotina_exclusao.h"

// The type and the text beside it must be changed together: the compiler checks the type, but
// nothing here compares it with the string.
void RegistrarTelasInternalControl()
{
    // The upgrade is registered along with the screens, so a caller of this function needs no
    // separate call for it.
    RegistrarAtualizacaoInternalControl();
    RegistrarFormulario<Tfrmcons_controle_interno>(QStringLiteral("Tfrmcons_controle_interno"));
    RegistrarFormulario<Tfrmcons_historico_cliente_controle_interno>(
        QStringLiteral("Tfrmcons_historico_cliente_controle_interno"));
    RegistrarFormulario<Tfrmcons_historico_cliente_controle_interno_vencimentos>(
        QStringLiteral("Tfrmcons_historico_cliente_controle_interno_vencimentos"));
    RegistrarFormulario<Tfrmmov_controle_interno>(QStringLiteral("Tfrmmov_controle_interno"));
    RegistrarFormulario<Tfrmmov_controle_interno_rotina_exclusao>(
        QStringLiteral("Tfrmmov_controle_interno_rotina_exclusao"));

    // The entry documents.
    RegistrarFormulario<Tfrmcons_controle_interno_entrada>(QStringLiteral("Tfrmcons_controle_interno_entrada"));
    // A new form of this module needs its include above and a registration here.
    RegistrarFormulario<Tfrmmov_controle_interno_entrada>(QStringLiteral("Tfrmmov_controle_interno_entrada"));
}
