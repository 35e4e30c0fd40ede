/*
 * Takes the lookup by number, text and date that the base declares for RECEITA and changes only
 * its wording: window title, description caption and the two order labels.
 */
#include "receivables/ucons_receita.h"

DeclaracaoConsulta Tfrmcons_receita::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Mov_Data::declaracaoTabela(QStringLiteral("RECEITA"));
    d.titulo = QStringLiteral("Consulta das Receitas...");
    d.colunas[1].titulo = QStringLiteral("Descrição da Receita");
    d.ordens[0].caixa = QStringLiteral("Ordenar pela Descrição");
    d.ordens[1].caixa = QStringLiteral("Ordenar pela Emissão");
    return d;
}

Tfrmcons_receita::Tfrmcons_receita(QWidget* parent)
    : TfrmTela_Cons_Mov_Data(QStringLiteral("frmcons_receita"), declaracao(), parent)
{
}
