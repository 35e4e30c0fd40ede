#pragma once
// Undoing one payment of a receivable title: the payment line goes and the
// title gets back what the line took from it.
#include <QString>

namespace db {
class Query;
class Transaction;
} // namespace db

struct ChaveTituloReceber {
    QString documento;
    int cliente = 0;
    int numero = 0;
    int serie = 0;
    int seq = 0;
};

// Binds EMPRESA (the current company), DOCUMENTO, CLIENTE, NUMERO, SERIE and SEQ.
void VincularChaveTituloReceber(db::Query& q, const ChaveTituloReceber& titulo);

enum class LancamentoEstornoReceber {
    // The payment's own money posting is reversed ("Financeiro" payments).
    ConformeFormaPagamento,
    // The money moved with something else (a received cheque), which undoes
    // it itself.
    Nenhum,
};

// Removes the IT_RECEBER line `item` of the title of the current company
// together with its cheque link of the same ITEM, and gives the title back
// the line's value, interest and discount (balance never below 0; receipt
// date from the latest remaining line, none when no line is left). Runs in
// the caller's transaction and commits nothing. False when the title or the
// line does not exist (nothing changed). A line whose commission was
// committed, paid or cancelled is refused (ErroMovimentoConta).
bool EstornarPagamentoReceber(db::Transaction& tr, const ChaveTituloReceber& titulo, int item,
                              LancamentoEstornoReceber lancamento, const QString& referenciaLancamento = {});
