#pragma once
// The supplier's document an entry stands for: one document is entered once.
#include <QString>

#include <functional>

namespace db {
class Transaction;
}

// "A Referida Nota Fiscal já se encontra Lançada no Sistema. ..." naming the
// document and its supplier.
QString MensagemNotaJaLancada(const QString& nota, const QString& serie, const QString& fornecedor);

// Runs `procurar` after the supplier's row is locked in `tr` (repeated under
// `savepoint`, refused after the deadline naming the supplier): the look for
// a supplier's document where it is stored, by an entry or its internal control.
void ProcurarComFornecedorTravado(db::Transaction& tr, const QString& savepoint, int empresa, int fornecedor,
                                  const std::function<void()>& procurar);

// The entry other than `numero` stored under the supplier's number and
// series (0: none), read in the transaction that stores `numero` after the
// supplier's row is locked there: two stations storing one document meet at
// that lock, and the later one finds the earlier's. Another station's lock
// is waited for as a posting waits.
int EntradaDoDocumentoTravada(db::Transaction& tr, int empresa, int fornecedor, int nota, const QString& serie,
                              int numero);
