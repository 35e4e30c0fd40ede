#include "production/telas_production.h"

#include "frames/formularios.h"
#include "production/ucad_processo_producao.h"
#include "production/ucad_setor_producao.h"
#include "production/ucons_desenho_producao.h"
#include "production/ucons_lote_producao.h"
#include "production/ucons_ordem_producao.h"
#include "production/ucons_processo_producao.h"
#include "production/ucons_setor_producao.h"
#include "production/umov_programacao_lote.h"

void RegistrarTelasProduction()
{
    RegistrarFormulario<Tfrmcons_desenho_producao>(QStringLiteral("Tfrmcons_desenho_producao"));
    RegistrarFormulario<Tfrmcons_setor_producao>(QStringLiteral("Tfrmcons_setor_producao"));
    RegistrarFormulario<Tfrmcad_setor_producao>(QStringLiteral("Tfrmcad_setor_producao"));
    RegistrarFormulario<Tfrmcons_processo_producao>(QStringLiteral("Tfrmcons_processo_producao"));
    RegistrarFormulario<Tfrmcad_processo_producao>(QStringLiteral("Tfrmcad_processo_producao"));
    RegistrarFormulario<Tfrmcons_lote_producao>(QStringLiteral("Tfrmcons_lote_producao"));
    RegistrarFormulario<Tfrmcons_ordem_producao>(QStringLiteral("Tfrmcons_ordem_producao"));
    RegistrarFormulario<Tfrmmov_programacao_lote>(QStringLiteral("Tfrmmov_programacao_lote"));
}
