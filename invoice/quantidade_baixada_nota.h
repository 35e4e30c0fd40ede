#pragma once
// While documents are imported into an invoice, each item is measured
// against what the documents the invoice refers to carried of its product,
// less what other invoices already billed against them; more than that is
// warned about (the item is saved all the same).
#include "platform/db/transaction.h"

#include <QString>
#include <QVariantMap>

namespace itens_nota {

// The item takes more than the referenced documents still hold.
bool ExcedeQuantidadeReferenciada(double referenciada, double baixada, double quantidade);

// The warning for the item of invoice (empresa, serie, numero), empty when
// none: the referenced keys each counted once (issued by the company, whose
// CNPJ is `cnpjEmpresa`: its own invoice of that key; by someone else: the
// entry invoice the item came from, PRO_COMPRA_NOTA); billed is what the
// other invoices referring to those keys hold of the product, each item
// once, cancelled, voided and denied invoices not counted.
QString VerificaQuantidadeBaixada(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& item,
                                  const QString& cnpjEmpresa);

} // namespace itens_nota
