#pragma once
// Taxes of a sales invoice item at save: IPI, ICMS by situation with base
// reductions, the Simples Nacional credit, the interstate rates, deferral and
// reliefs, the DIFAL and its sharing, tax substitution, PIS/COFINS with the
// SUFRAMA relief and the approximate tax burden.
//
// The invoice's side of the tax engine (taxes/impostos_nota.h): the item row
// (IT_NOTA columns by name) goes through the engine's column table to its
// typed item and back, and LerDadosImpostosNota fills the engine's records
// from the database.
#include "platform/db/transaction.h"
#include "taxes/impostos_nota.h"

#include <QString>
#include <QVariantMap>

namespace impostos_nota {

// The engine's import duty and item taxes (taxes/impostos_nota.h) over the
// item row.
void AcompanharImpostoImportacaoNota(QVariantMap& item, double totalAnterior, bool notaImportacao);
void CalcularImpostosItemNota(QVariantMap& item, const Dados& d);

// The typed item from the row's columns (ColunasItemNota), and back: only
// the columns whose value the rules changed are written.
ItemNotaTributo ItemNotaDaLinha(const QVariantMap& item);
void GravarItemNotaNaLinha(const ItemNotaTributo& lido, const ItemNotaTributo& calculado, QVariantMap& item);

// Reads the rows of the item's invoice, nature, product, customer and
// classification for the company; false when the product or the nature
// is missing (the item is then left to the save's own checks).
bool LerDadosImpostosNota(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& item,
                          Dados& d);

// The item's taxes at save, from the stored rows: read, then computed. An
// item whose product or nature is missing is left as it is. The gross weight
// the stored item held (0 for a new one) leaves the header's for the IPI's
// weight share.
void CalcularImpostosItemNota(db::Transaction& tr, int empresa, int serie, int numero, QVariantMap& item,
                              double pesoBrutoAnterior);

} // namespace impostos_nota
