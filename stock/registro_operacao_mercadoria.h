#pragma once
// Registering one purchase or sales invoice's goods under control after the
// fact, and releasing what an invoice did to the control: the rules of the
// two register screens, on the caller's transaction (nothing committed).
#include <QString>

namespace db {
class Transaction;
}

struct ResultadoRegistroOperacao {
    // Empty when done; otherwise the refusal to show (nothing was written).
    QString recusa;
    int linhas = 0; // control rows written, or write-off rows removed / given back
    bool feito() const { return recusa.isEmpty(); }
};

// The purchase invoice by its internal number (ENTRADA.NUMERO).
ResultadoRegistroOperacao RegistrarOperacaoNotaCompra(db::Transaction& tr, int empresa, int numero);
ResultadoRegistroOperacao ExcluirOperacaoNotaCompra(db::Transaction& tr, int empresa, int numero);
// The write-offs other invoices recorded against the purchase's control rows
// (they go with "Excluir" under a registering nature).
int BaixasDeOutrasNotasCompra(db::Transaction& tr, int empresa, int numero);

// The sales invoice by series and number. Only billed invoices ("Faturada",
// or "NFE Autorizada" on the electronic path) are accepted.
ResultadoRegistroOperacao RegistrarOperacaoNotaVenda(db::Transaction& tr, int empresa, int serie, int numero);
ResultadoRegistroOperacao ExcluirOperacaoNotaVenda(db::Transaction& tr, int empresa, int serie, int numero);
int BaixasDeOutrasNotasVenda(db::Transaction& tr, int empresa, int serie, int numero);
// The refusal of an invoice status (empty: accepted).
QString RecusaStatusNotaVenda(const QString& status);

// The question of "Excluir", with the write-offs other invoices made when there are any.
QString PerguntaExclusaoOperacao(const QString& pergunta, int baixasDeOutras);
