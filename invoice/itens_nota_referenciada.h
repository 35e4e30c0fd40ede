#pragma once
// ImportaItensNotaReferenciada: the items chosen in the referenced invoice's
// picker become new items of the invoice on screen, each through the item save
// (checks, defaults, taxes, stock, header totals).
#include "invoice/nota_fiscal_venda.h"
#include "platform/db/memory_table.h"

#include <functional>

// `escolhidos`: the picker's rows (all of them; only those marked with a
// quantity to bill are copied). `entradaFornecedor`: the rows are a supplier
// entry's items, which the new items point at (NUMERO_NOTA_COMPRA and
// SEQ_NOTA_COMPRA) so the entry counts what was billed back; items of one of
// the company's own invoices carry no such link. The header is stored first.
// False when it stopped before the end (what was stored stays; the reason was told).
bool ImportaItensNotaReferenciada(NotaFiscalVenda& nota, db::MemoryTable& escolhidos, bool entradaFornecedor,
                                  const std::function<bool(const QString&)>& confirmar = {});
