#pragma once
// The check of closed purchase entries against the supplier's documents:
// confirming marks the entry and every payable instalment of it as checked
// (the instalments with the date), reversing clears both. In the caller's
// transaction; a state change guarded by the state read.
#include "payables/exclusao_titulos_pagar.h"

#include <QDate>
#include <QString>

#include <stdexcept>

namespace db {
class Transaction;
}

namespace conferencia_compra {

// The entry is no longer closed, or was checked or reversed by another station.
class ErroConferencia : public std::runtime_error {
public:
    explicit ErroConferencia(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// confirmar: "1" → "2" with the instalments confirmed on `hoje`; otherwise
// "2" → "1" with their date emptied. Answers the history row.
RegistroLogPagar ConferirNotaCompra(db::Transaction& tr, int empresa, int numero, bool confirmar, const QDate& hoje);

} // namespace conferencia_compra
