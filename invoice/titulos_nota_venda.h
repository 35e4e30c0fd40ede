#pragma once
// The receivable titles of the sales invoice open on the screen: generated
// from its payment terms when it has none yet, otherwise their commission
// refreshed; either way on one transaction, committed once.
#include "invoice_flow/vencimento_nota.h"

class NotaFiscalVenda;

namespace titulos_nota_venda {

// Fills the amount the titles must add up to and the average commission
// percentage in d, then writes the titles (or their commission) in the
// table of the mode unless the invoice's commission is committed. False
// after a refusal (told, nothing written); a database failure undoes every
// title and propagates.
// statusLido: the invoice's status the mode was chosen by; the status stored,
// read under the invoice's lock where the titles are written, must still be it.
bool GerarTitulos(NotaFiscalVenda& nota, DocumentoVencimento& d, TabelaParcelas modo, const QString& statusLido);

// Why an invoice in this status gets no titles; empty when it may have them.
QString RecusaStatusVencimento(int numero, const QString& status);

} // namespace titulos_nota_venda
