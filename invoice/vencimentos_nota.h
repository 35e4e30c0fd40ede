#pragma once
// The invoice screen's due dates: checks the invoice, generates its
// instalments (or refreshes the commission of those already there) in the
// table its state chooses, and hands the due-dates form what it needs.
#include "invoice_flow/vencimento_nota.h"

#include <functional>
#include <optional>

class NotaFiscalVenda;

namespace vencimentos_nota {

// The invoice open in nota, read again; nothing when it was refused (told).
// An own entry invoice of imported goods may first give payable titles of
// the supplier escolherFornecedor answers (the supplier lookup when unset);
// it makes no receivable instalments.
std::optional<DocumentoVencimento> PrepararVencimentos(NotaFiscalVenda& nota,
                                                       const std::function<int()>& escolherFornecedor = {});

} // namespace vencimentos_nota
