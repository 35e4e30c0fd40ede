#include "treasury/ucons_situacao_titulo.h"

DeclaracaoConsulta Tfrmcons_situacao_titulo::declaracao()
{
    return TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("SITUACAO_TITULO"));
}

Tfrmcons_situacao_titulo::Tfrmcons_situacao_titulo(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_situacao_titulo"), declaracao(), parent)
{
}

Tfrmcons_situacao_titulo::Tfrmcons_situacao_titulo(const db::Database& banco, QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_situacao_titulo"), declaracao(), banco, parent)
{
}
