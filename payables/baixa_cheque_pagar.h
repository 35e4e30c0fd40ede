#pragma once
// The cheque runs over a supplier's titles, each one transaction in the
// caller's: company cheques recorded "Pendente" (their clearing debits the
// account later) or customers' cheques passed on to the supplier
// ("Repassado", each leaving the account that holds it once, for its whole
// value). Titles are locked and compared with what the screen read; a
// title or cheque that moved, or any failed step, refuses the whole run.
#include "payables/adiantamento_pagar.h"
#include "treasury/baixa_pagar.h"
#include "payables/regras_baixa_cheque_pagar.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

struct ChequeEmitidoBaixaPagar {
    int numero = 0; // internal number, given by the run
    int conta = 0;
    QString descricaoConta;
    int numeroCheque = 0;
    QDate emissao;
    QDate vencimento;
    double valor = 0;
};

// A customer's cheque as the run reads it.
struct ChequeRecebidoBaixaPagar {
    int numero = 0;
    int banco = 0;
    QString agencia;
    QString numeroConta;
    int numeroCheque = 0;
    double valor = 0;
    QString titular;
    QString status;
    int contaCorrente = 0; // the account holding it; 0: none recorded
    // The title it already paid (NUMERO 0: none).
    ChaveTituloPagar ligado;
};

struct PedidoChequesPagar {
    TipoChequePagar tipo = TipoChequePagar::Emitido;
    int fornecedor = 0;
    QList<TituloPagar> lidos; // the caller's titles, in due-date order, as read
    double desconto = 0;
    QDate data;        // null: today
    int conta = 0;     // customers' cheques: the account holding them
    int formaPagamento = 0;
    QString referencia; // of the postings (supplier name + " ( " + code + " )")
    QList<ChequeEmitidoBaixaPagar> emitidos;
    QList<int> recebidos; // internal numbers
    QList<EscolhaExcedentePagar> escolhas;
    QList<AdiantamentoPagar> adiantamentos; // one per excess taken as an advance, in order
};

struct ResultadoChequesPagar {
    QList<ItemBaixaDinheiroPagar> itens;
    QList<ChequeEmitidoBaixaPagar> emitidos; // as recorded
    QList<AdiantamentoPagar> adiantamentos;
    double saldo = 0; // the balance of the titles paid, as locked
};

// The balance of the handed titles, the base the planner measures against.
double SaldoTitulosChequesPagar(const QList<TituloPagar>& lidos);

// A customer's cheque by its internal number; none when it does not exist.
std::optional<ChequeRecebidoBaixaPagar> LerChequeRecebidoPagar(db::Transaction& tr, int numero);
// Why the cheque cannot be passed on (empty: it can): not found, already
// linked to a payable title, not "Pendente".
QString RecusaChequeRecebidoPagar(db::Transaction& tr, const std::optional<ChequeRecebidoBaixaPagar>& c);

// The run. Throws ErroPagar (nothing kept in the caller's transaction by
// the caller's rollback) on any refusal.
ResultadoChequesPagar BaixarChequesPagar(db::Transaction& tr, const PedidoChequesPagar& pedido);
