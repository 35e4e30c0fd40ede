#pragma once
// Received cheques held by pending documents. A deposit, a transfer to
// another company and a supplier advance take their "Pendente" cheques only
// when confirmed, finalized or executed; until then each holds them, and no
// other document may take or delete them. Every path that takes or deletes
// a received cheque asks here, with the cheque's row locked, so that two
// stations cannot both take it.
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Query;
class Transaction;
} // namespace db

enum class PortadorCheque { Nenhum = 0, Deposito = 1, Transferencia = 2, Adiantamento = 3 };

struct RetencaoCheque {
    PortadorCheque portador = PortadorCheque::Nenhum;
    int numero = 0;
    // "Depósito de Cheques Nº 10", "Transferência de Cheques Nº 7", "Adiantamento a Fornecedor Nº 3".
    QString descricao() const;
};

// The first pending document of `empresa` other than `exceto` that holds the
// cheque; none when no other holds it.
std::optional<RetencaoCheque> RetencaoPendenteCheque(db::Transaction& tr, int empresa, int cheque,
                                                     const RetencaoCheque& exceto = {});
// The refusal naming the cheque and the document holding it (empty when none
// holds it). The caller holds the cheque's row lock.
QString RecusaChequeRetido(db::Transaction& tr, int empresa, int cheque, const RetencaoCheque& exceto = {});
// Before a statement deletes cheques: `condicao` (a condition of the program
// on CHEQUE_RECEBIDO CH, its parameters bound by `vincular`) names them; each
// is locked, and the refusal names the first one a pending document holds
// (empty when none).
QString RecusaChequesRetidosOnde(db::Transaction& tr, const QString& condicao,
                                 const std::function<void(db::Query&)>& vincular);
