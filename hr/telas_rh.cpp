#include "frames/formularios.h"
#include "hr/ucad_cargo.h"
#include "hr/ucad_departamento.h"
#include "hr/ucad_funcionario.h"
#include "hr/ucad_horario_trabalho.h"
#include "hr/ucad_situacao_solicitacao_emprego.h"
#include "hr/ucad_solicitacao_emprego.h"
#include "hr/ucons_funcionario.h"
#include "hr/ucons_horario_trabalho.h"
#include "hr/urel_mapa_funcionario.h"
// Time sheets and meals.
#include "hr/ucons_folha_ponto.h"
#include "hr/umov_controle_alimentacao.h"
#include "hr/umov_folha_ponto.h"

void RegistrarTelasRH()
{
    RegistrarFormulario<Tfrmcad_departamento>(QStringLiteral("Tfrmcad_departamento"));
    RegistrarFormulario<Tfrmcons_departamento>(QStringLiteral("Tfrmcons_departamento"));
    RegistrarFormulario<Tfrmcad_cargo>(QStringLiteral("Tfrmcad_cargo"));
    RegistrarFormulario<Tfrmcons_cargo>(QStringLiteral("Tfrmcons_cargo"));
    RegistrarFormulario<Tfrmcad_situacao_solicitacao_emprego>(QStringLiteral("Tfrmcad_situacao_solicitacao_emprego"));
    RegistrarFormulario<Tfrmcons_situacao_solicitacao_emprego>(
        QStringLiteral("Tfrmcons_situacao_solicitacao_emprego"));
    RegistrarFormulario<Tfrmcad_horario_trabalho>(QStringLiteral("Tfrmcad_horario_trabalho"));
    RegistrarFormulario<Tfrmcons_horario_trabalho>(QStringLiteral("Tfrmcons_horario_trabalho"));
    RegistrarFormulario<Tfrmcad_funcionario>(QStringLiteral("Tfrmcad_funcionario"));
    RegistrarFormulario<Tfrmcons_funcionario>(QStringLiteral("Tfrmcons_funcionario"));
    RegistrarFormulario<Tfrmrel_mapa_funcionario>(QStringLiteral("Tfrmrel_mapa_funcionario"));
    // Job applications.
    RegistrarFormulario<Tfrmcad_solicitacao_emprego>(QStringLiteral("Tfrmcad_solicitacao_emprego"));
    RegistrarFormulario<Tfrmcons_solicitacao_emprego>(QStringLiteral("Tfrmcons_solicitacao_emprego"));
    // Time sheets and meals.
    RegistrarFormulario<Tfrmmov_folha_ponto>(QStringLiteral("Tfrmmov_folha_ponto"));
    RegistrarFormulario<Tfrmcons_folha_ponto>(QStringLiteral("Tfrmcons_folha_ponto"));
    RegistrarFormulario<Tfrmmov_controle_alimentacao>(QStringLiteral("Tfrmmov_controle_alimentacao"));
}
