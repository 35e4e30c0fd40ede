#include "costing/ucons_gasto_fixo_mensal.h"

DeclaracaoConsulta Tfrmcons_gasto_fixo_mensal::declaracao()
{
    return TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("GASTO_FIXO_MENSAL"));
}

Tfrmcons_gasto_fixo_mensal::Tfrmcons_gasto_fixo_mensal(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_gasto_fixo_mensal"), declaracao(), parent)
{
}

Tfrmcons_gasto_fixo_mensal::Tfrmcons_gasto_fixo_mensal(const db::Database& banco, QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_gasto_fixo_mensal"), declaracao(), banco, parent)
{
}
