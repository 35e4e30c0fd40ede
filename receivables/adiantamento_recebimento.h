#pragma once
// Customer advances (ADIANTAMENTO_RECEBIMENTO): money a customer pays before
// there is a title to settle. Its balance lives in the customer-advance
// account, which the settlements consume; the row and its postings are
// written in the caller's transaction and commit together.
#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

inline const QString AdiantamentoDinheiro = QStringLiteral("Dinheiro");
inline const QString AdiantamentoCheques = QStringLiteral("Cheque(s)");

struct AdiantamentoRecebimento {
    int numero = 0;
    QDate data;
    int cliente = 0;
    QString nomeCliente;
    int contaAdiantamento = 0;
    int contaDeposito = 0;
    QString historico;
    double valor = 0;
    QString status; // "Aberto" while typed, "Executado" once stored
    int numeroPedidoVenda = 0;
    QString tipoPagamento;
    bool operator==(const AdiantamentoRecebimento&) const = default;
};

std::optional<AdiantamentoRecebimento> LerAdiantamentoRecebimento(db::Transaction& tr, int numero);
int ProximoNumeroAdiantamento(db::Transaction& tr);
// The stored advance next to `numero`: below it (F7), above it (F8) or at
// or below it (F9); 0 when none.
enum class PassoAdiantamento { Anterior, Proximo, AteONumero };
int PassoAdiantamentoRecebimento(db::Transaction& tr, int numero, PassoAdiantamento passo);

// The checks of "Gravar" that need no database, in the screen's order;
// empty erro: go on. lido: the advance as stored (nothing for a new one).
struct ConferenciaAdiantamento {
    QString erro;
    QString campo;
};
ConferenciaAdiantamento ConferirAdiantamento(const AdiantamentoRecebimento& a, const AdiantamentoRecebimento* lido,
                                             bool exigeContaDeposito);

// Stores an advance: a new one (numero 0: the next free number; a number
// another station took meanwhile gives way to the next free one) credits the
// customer-advance account and, for cash, the receiving account; a stored one
// changes only what posts nothing. Refused (ErroReceber) on the checks above,
// an advance account not of the customer, or a stored one moved meanwhile:
// gone, or no longer `carregado`, the one the screen loaded.
AdiantamentoRecebimento GravarAdiantamentoRecebimento(db::Transaction& tr, const AdiantamentoRecebimento& a,
                                                      bool novo,
                                                      const std::optional<AdiantamentoRecebimento>& carregado = std::nullopt);
// Deletes an advance with its pending cheques and reverses its credits;
// refused when the advance account, locked, holds less than the advance (it
// was consumed) or a cheque has moved on.
AdiantamentoRecebimento ExcluirAdiantamentoRecebimento(db::Transaction& tr, int numero);
QString ReferenciaLogAdiantamento(const AdiantamentoRecebimento& a);
