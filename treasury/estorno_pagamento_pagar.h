#pragma once
// Undoing one payment of a payable title: the payment line goes and the
// title gets back what the line took from it. Shared by every screen that
// takes a payment back (cheques passed on, returned or issued).
#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Query;
class Transaction;
} // namespace db

struct ChaveTituloPagar {
    QString documento;
    int fornecedor = 0;
    int numero = 0;
    QString serie;
    int seq = 0;
    friend bool operator==(const ChaveTituloPagar&, const ChaveTituloPagar&) = default;
};

// Binds EMPRESA (the current company), DOCUMENTO, FORNECEDOR, NUMERO, SERIE and SEQ.
void VincularChaveTituloPagar(db::Query& q, const ChaveTituloPagar& titulo);
// The key of the payable title a row holds (DOCUMENTO … SEQ).
ChaveTituloPagar LerChaveTituloPagar(const db::Query& q);

// The payment line as it was, for the caller's posting and history.
struct PagamentoPagarEstornado {
    double valor = 0;
    double juro = 0;
    double desconto = 0;
    int conta = 0;   // the account the payment was posted on
    QDate data;      // the payment's day
    QString referencia; // the title's REFERENCIA
};

// Removes the IT_PAGAR line `item` of the title of the current company,
// together with its received-cheque link of the same ITEM, and gives the
// title back what the line took: SALDO_LIQUIDO grows by the paid value and
// the discount, SALDO follows it (never below 0), interest, discount and the
// amount paid shrink by the line's, and a title open again for its whole
// value loses its payment date and account. No money is posted. Runs in the
// caller's transaction (the title locked first) and commits nothing. None
// when the title or the line does not exist (nothing changed).
std::optional<PagamentoPagarEstornado> EstornarPagamentoPagar(db::Transaction& tr, const ChaveTituloPagar& titulo,
                                                              int item);
