#pragma once
// Before an invoice's due dates are made: its payment days and its NF-e
// payment indicator must agree with whether its natures generate titles.
#include <QString>

class NotaFiscalVenda;

namespace prazos_nota {

// An invoice generates titles when one of its items' natures does (the
// header's nature when it has no product value).
bool NotaGeraDuplicata(NotaFiscalVenda& nota);

// The check on the header open in nota, for "Pendente", "NFE Gerada" and
// "Faturada" invoices (other states pass). False after the message and the
// focus on the financial field to mend.
bool VerificarPrazosVencimento(NotaFiscalVenda& nota);

} // namespace prazos_nota
