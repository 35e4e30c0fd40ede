#pragma once
// The month's customer and carrier registered on their own screens, as a
// user types them. The carrier's screen links every carrier to a supplier of
// the same CNPJ: saving the new carrier asks to register that supplier, the
// answer is yes, and the supplier screen it opens is completed (the supplier
// type and account a user picks there) and saved before the carrier is.
#include "platform/db/database.h"

#include <QString>

namespace mes_empresa {

// The customer's and the carrier's numbers, the carrier's own besides
// (Cliente and Transportadora of passos_mes.h keep their codes).
inline const QString CnpjCliente = QStringLiteral("44.555.666/0001-81");
inline const QString CnpjTransportadora = QStringLiteral("33.444.555/0001-81");

// Registers Cliente and Transportadora (with the supplier it links to) in
// the company; the caller runs a QApplication and has the representative,
// nature, collection instruction, chart account, supplier type and places
// they name already stored. Throws naming what a screen refused or left
// unsaved; a message other than the carrier's question goes to the dialog
// service in force.
void CadastrarClienteETransportadora(const db::Database& banco, int empresa);

} // namespace mes_empresa
