#pragma once
// Taxes of a sales invoice item at save: IPI, ICMS by situation with base
// reductions, the Simples Nacional credit, the interstate rates, deferral and
// reliefs, the DIFAL and its sharing, tax substitution, PIS/COFINS with the
// SUFRAMA relief and the approximate tax burden.
//
// Pure functions over the item row (IT_NOTA columns by name) and small
// records of the rows the rules read; LerDadosImpostosNota fills the records
// from the database. Every amount is rounded to two decimals, halves away
// from zero, when it is computed.
#include "platform/db/transaction.h"
#include "taxes/impostos_nota.h"

#include <QString>
#include <QVariantMap>

namespace impostos_nota {

// The import duty at save on an import invoice: its base follows the item's
// total unless it was typed; a base equal to the total as last stored
// (LAST_TOTAL, 0 for a new item) still follows it. The duty is the base at
// the item's rate, three decimals.
void AcompanharImpostoImportacaoNota(QVariantMap& item, double totalAnterior, bool notaImportacao);

// The blocks of the save, in their order; each reads and writes the item.
void CalcularIpiNota(QVariantMap& item, const Dados& d);
void DefinirSimplesNacionalNota(QVariantMap& item, const Dados& d);
void CalcularBaseIcmsNota(QVariantMap& item, const Dados& d);
void CalcularCreditoSimplesNota(QVariantMap& item, const Dados& d);
void CalcularIcmsInterestadualNota(QVariantMap& item, const Dados& d);
void CalcularSubstituicaoNota(QVariantMap& item, const Dados& d);
void CalcularPisCofinsNota(QVariantMap& item, const Dados& d);
void CalcularDesoneracaoPisCofinsNota(QVariantMap& item, const Dados& d);
void CalcularCargaTributariaNota(QVariantMap& item, const Dados& d);

// All of them as the save runs them: IPI and ICMS only for automatic taxes
// outside complementary invoices, ST outside complementary invoices.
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
// item whose product or nature is missing is left as it is.
void CalcularImpostosItemNota(db::Transaction& tr, int empresa, int serie, int numero, QVariantMap& item);

} // namespace impostos_nota
