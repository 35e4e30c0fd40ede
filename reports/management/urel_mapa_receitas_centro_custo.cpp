#include "reports/management/urel_mapa_receitas_centro_custo.h"

Tfrmrel_mapa_receitas_centro_custo::Tfrmrel_mapa_receitas_centro_custo(QWidget* pai)
    : TRelatorioMapaCentroCusto(Lancamento::Receita, QStringLiteral("frmrel_mapa_receitas_centro_custo"),
                                QStringLiteral("Mapa das Receitas..."), pai)
{
    concluirMontagem();
}
