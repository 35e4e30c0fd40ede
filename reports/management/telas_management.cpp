/*
 * Ties the class name of each report screen, as text, to its C++ type, so that AbrirFormulario can
 * create a screen from the name alone. RegistrarTelasManagement must therefore run before one of
 * these screens is opened by name. Nothing else happens here: no screen is built during
 * registration by this code itself, and the screens keep their own logic in their headers and
 * sources.
 */
#include "reports/management/telas_management.h"

#include "frames/formularios.h"
#include "reports/management/urel_mapa_balancete_financeiro_detalhado.h"
#include "reports/management/urel_mapa_centro_custo.h"
#include "reports/management/urel_mapa_balancete_financeiro_mensal.h"
#include "reports/management/urel_mapa_balancete_financeiro_mensal_detalhado.h"
#include "reports/management/urel_mapa_demonstrativo_fluxo_caixa.h"
#include "reports/management/urel_mapa_demonstrativo_resultado.h"
#include "reports/management/urel_mapa_demonstrativo_resultado_centro_custo.h"
#include "reports/management/urel_mapa_despesas_centro_custo.h"
#include "reports/management/urel_mapa_despesas_centro_custo_trimestral.h"
#include "reports/management/urel_mapa_despesas_plano_contas_por_nivel.h"
#include "reports/management/urel_mapa_plano_contas.h"
#include "reports/management/urel_mapa_ponto_equilibrio.h"
#include "reports/management/urel_mapa_posicao_geral.h"
#include "reports/management/urel_mapa_prazo_medio_compra_venda.h"
#include "reports/management/urel_mapa_previsao_fluxo_caixa.h"
#include "reports/management/urel_mapa_receitas_centro_custo.h"

// The test fixture calls this before every test, so within one process it runs more than once and
// must stay harmless when repeated. A new screen needs its header above and a line here.
void RegistrarTelasManagement()
{
    // The text repeats the template argument letter for letter. The compiler does not compare the
    // two, so a class renamed without its text would still build and then not be found under its
    // new name.
    RegistrarFormulario<Tfrmrel_mapa_balancete_financeiro_mensal>(
        QStringLiteral("Tfrmrel_mapa_balancete_financeiro_mensal"));
    RegistrarFormulario<Tfrmrel_mapa_balancete_financeiro_detalhado>(
        QStringLiteral("Tfrmrel_mapa_balancete_financeiro_detalhado"));
    RegistrarFormulario<Tfrmrel_mapa_balancete_financeiro_mensal_detalhado>(
        QStringLiteral("Tfrmrel_mapa_balancete_financeiro_mensal_detalhado"));
    RegistrarFormulario<Tfrmrel_mapa_demonstrativo_resultado>(QStringLiteral("Tfrmrel_mapa_demonstrativo_resultado"));

    RegistrarFormulario<Tfrmrel_mapa_prazo_medio_compra_venda>(
        QStringLiteral("Tfrmrel_mapa_prazo_medio_compra_venda"));
    RegistrarFormulario<Tfrmrel_mapa_ponto_equilibrio>(QStringLiteral("Tfrmrel_mapa_ponto_equilibrio"));
    RegistrarFormulario<Tfrmrel_mapa_previsao_fluxo_caixa>(QStringLiteral("Tfrmrel_mapa_previsao_fluxo_caixa"));
    RegistrarFormulario<Tfrmrel_mapa_posicao_geral>(QStringLiteral("Tfrmrel_mapa_posicao_geral"));

    RegistrarFormulario<Tfrmrel_mapa_despesas_centro_custo>(QStringLiteral("Tfrmrel_mapa_despesas_centro_custo"));
    RegistrarFormulario<Tfrmrel_mapa_receitas_centro_custo>(QStringLiteral("Tfrmrel_mapa_receitas_centro_custo"));
    RegistrarFormulario<Tfrmrel_mapa_plano_contas>(QStringLiteral("Tfrmrel_mapa_plano_contas"));
    RegistrarFormulario<Tfrmrel_mapa_centro_custo>(QStringLiteral("Tfrmrel_mapa_centro_custo"));
    RegistrarFormulario<Tfrmrel_mapa_demonstrativo_resultado_centro_custo>(
        QStringLiteral("Tfrmrel_mapa_demonstrativo_resultado_centro_custo"));
    RegistrarFormulario<Tfrmrel_mapa_demonstrativo_fluxo_caixa>(QStringLiteral("Tfrmrel_mapa_demonstrativo_fluxo_caixa"));
    RegistrarFormulario<Tfrmrel_mapa_despesas_plano_contas_por_nivel>(
        QStringLiteral("Tfrmrel_mapa_despesas_plano_contas_por_nivel"));
    RegistrarFormulario<Tfrmrel_mapa_despesas_centro_custo_trimestral>(
        QStringLiteral("Tfrmrel_mapa_despesas_centro_custo_trimestral"));
}
