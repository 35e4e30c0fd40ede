#pragma once
// A customer copied into another company of the installation: the columns a
// copy carries, and the codes of the company's own tables that are kept
// only where that row exists in the receiving company. The customer
// register and the cheque transfers between companies copy through here.
#include <QStringList>
#include <QVariantMap>

namespace db {
class Transaction;
}

// The columns the customer screen writes: the delivery and billing
// addresses, the sale-block reason and the SPED participant code belong to
// other screens and are never written back from there.
const QStringList& ColunasTelaCliente();
// What a copy carries: the screen's columns and the billing and delivery data,
// the sale-block reason and the SPED participant code.
const QStringList& ColunasCopiaCliente();
// The columns of a customer a copy carries (empty when there is no such customer).
QVariantMap LerCopiaCliente(db::Transaction& tr, int empresa, int codigo);
// Writes a copy into company `destino` under `codigo` (inserted, or over the
// row of that code), in the caller's transaction: codes of the company's own
// tables are kept only where that row exists in `destino`.
void GravarCopiaCliente(db::Transaction& tr, const QVariantMap& valores, int destino, int codigo);
