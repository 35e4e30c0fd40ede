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
bool GerarTitulos(NotaFiscalVenda& nota, DocumentoVencimento& d, TabelaParcelas modo);

} // namespace titulos_nota_venda
