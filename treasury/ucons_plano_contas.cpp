#include "treasury/ucons_plano_contas.h"

DeclaracaoConsulta Tfrmcons_plano_contas::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("PLANO_CONTAS"));
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 130},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 380},
                 {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 80}};
    d.chaveTexto = true;
    d.tamanhoPesquisaCodigo = 20;
    return d;
}

Tfrmcons_plano_contas::Tfrmcons_plano_contas(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_plano_contas"), declaracao(), parent)
{
}

Tfrmcons_plano_contas::Tfrmcons_plano_contas(const db::Database& banco, QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_plano_contas"), declaracao(), banco, parent)
{
}
