#include "treasury/ucons_centro_custo.h"

DeclaracaoConsulta Tfrmcons_centro_custo::declaracao()
{
    return TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("CENTRO_CUSTO"));
}

Tfrmcons_centro_custo::Tfrmcons_centro_custo(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_centro_custo"), declaracao(), parent)
{
}

Tfrmcons_centro_custo::Tfrmcons_centro_custo(const db::Database& banco, QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_centro_custo"), declaracao(), banco, parent)
{
}
