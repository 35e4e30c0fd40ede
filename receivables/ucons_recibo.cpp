/*
 * Points the base's dated lookup at RECIBO, with wording of its own.
 */
#include "receivables/ucons_recibo.h"

DeclaracaoConsulta Tfrmcons_recibo::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Mov_Data::declaracaoTabela(QStringLiteral("RECIBO"));
    d.titulo = QStringLiteral("Consulta dos Recibos...");
    // The description field and the column at index 1 change together, so the list shows the same
    // field that is declared as the description.
    d.descricao = QStringLiteral("REFERENCIA");
    d.colunas[1] = {QStringLiteral("REFERENCIA"), QStringLiteral("Referência do Recibo"), 320};
    d.ordens[0].caixa = QStringLiteral("Ordenar pela Descrição");
    d.ordens[1].caixa = QStringLiteral("Ordenar pela Emissão");
    return d;
}

Tfrmcons_recibo::Tfrmcons_recibo(QWidget* parent)
    : TfrmTela_Cons_Mov_Data(QStringLiteral("frmcons_recibo"), declaracao(), parent)
{
}
