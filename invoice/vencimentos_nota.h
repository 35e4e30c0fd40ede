#pragma once
// The invoice screen's due dates: checks the invoice, generates its
// instalments (or refreshes the commission of those already there) in the
// table its state chooses, and hands the due-dates form what it needs.
#include "invoice_flow/vencimento_nota.h"

#include <optional>

class NotaFiscalVenda;

namespace vencimentos_nota {

// The invoice open in nota, read again; nothing when it was refused (told).
std::optional<DocumentoVencimento> PrepararVencimentos(NotaFiscalVenda& nota);

} // namespace vencimentos_nota
