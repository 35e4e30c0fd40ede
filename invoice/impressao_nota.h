#pragma once
// Printing, billing and the hand-over of a sales invoice to the electronic
// invoice companion ("&Imprimir", "&Gerar NF-e", "&Visualizar"), over the
// invoice open in NotaFiscalVenda.
#include "platform/db/transaction.h"

#include <QString>

class ImpressaoDocumentos;
class NotaFiscalVenda;

namespace impressao_nota {

// "&Imprimir": the invoice read again, its status gate, the write-off of the
// customer's goods-operation balances, the print (the companion on the
// electronic path, else the printing object, which bills it "Faturada"
// once printed), the goods-operation control, then duplicates and boletos.
void Imprimir(NotaFiscalVenda& nota, ImpressaoDocumentos& impressao);
// "&Gerar NF-e" on the invoice's status as stored. peloBotao: the user
// pressed the button itself, so the checks and a header save run first.
// False when the hand-over stopped (an invoice that is not electronic, a
// check, the save or the companion refused it); true when it was made,
// declined or not due.
bool GerarNFe(NotaFiscalVenda& nota, bool peloBotao);
// Why an invoice of `serie` has no XML to generate, and where the company
// makes its invoices electronic: NF-e off (utilizaNfe false), or a series
// other than the NF-e's (serieNfe).
QString MensagemNotaNaoEletronica(int numero, int serie, bool utilizaNfe, int serieNfe);
// "&Visualizar".
void Visualizar(NotaFiscalVenda& nota);

// "Faturada" stored over the status read; false (nothing written) when the
// invoice no longer has that status.
bool FaturarNota(db::Transaction& tr, int empresa, int serie, int numero, const QString& statusLido);
// The invoice's goods-operation control rebuilt from its items inside `tr`:
// one row per item, its balance keeping what was settled of the former row.
void RecriarControleOperacao(db::Transaction& tr, int empresa, int serie, int numero);

// The pause after asking the companion to print (milliseconds).
inline int PausaImpressaoNFe = 2000;

} // namespace impressao_nota
