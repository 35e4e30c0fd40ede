#include "reports/management/telas_management.h"

#include "frames/formularios.h"
#include "reports/management/urel_mapa_balancete_financeiro_detalhado.h"
#include "reports/management/urel_mapa_balancete_financeiro_mensal.h"
#include "reports/management/urel_mapa_balancete_financeiro_mensal_detalhado.h"
#include "reports/management/urel_mapa_demonstrativo_resultado.h"

void RegistrarTelasManagement()
{
    RegistrarFormulario<Tfrmrel_mapa_balancete_financeiro_mensal>(
        QStringLiteral("Tfrmrel_mapa_balancete_financeiro_mensal"));
    RegistrarFormulario<Tfrmrel_mapa_balancete_financeiro_detalhado>(
        QStringLiteral("Tfrmrel_mapa_balancete_financeiro_detalhado"));
    RegistrarFormulario<Tfrmrel_mapa_balancete_financeiro_mensal_detalhado>(
        QStringLiteral("Tfrmrel_mapa_balancete_financeiro_mensal_detalhado"));
    RegistrarFormulario<Tfrmrel_mapa_demonstrativo_resultado>(QStringLiteral("Tfrmrel_mapa_demonstrativo_resultado"));
}
