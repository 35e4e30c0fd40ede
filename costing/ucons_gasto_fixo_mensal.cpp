#include "costing/ucons_gasto_fixo_mensal.h"

DeclaracaoConsulta Tfrmcons_gasto_fixo_mensal::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("GASTO_FIXO_MENSAL"));
    d.titulo = QStringLiteral("Consulta dos Gastos Fixos Mensais...");
    d.colunas[1].titulo = QStringLiteral("Descrição do Gasto Fixo Mensal");
    return d;
}

Tfrmcons_gasto_fixo_mensal::Tfrmcons_gasto_fixo_mensal(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_gasto_fixo_mensal"), declaracao(), parent)
{
}

Tfrmcons_gasto_fixo_mensal::Tfrmcons_gasto_fixo_mensal(const db::Database& banco, QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_gasto_fixo_mensal"), declaracao(), banco, parent)
{
}
