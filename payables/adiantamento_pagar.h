#pragma once
// Supplier advances (ADIANTAMENTO_PAGAMENTO): money handed to a supplier
// ahead of its titles, in money from a deposit account, in customers'
// cheques the company holds and in cheques it issues. Executing one credits
// the supplier's advance account, which the settlements then debit; the
// advance keeps no balance of its own.
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

inline const QString AdiantamentoPagarAberto = QStringLiteral("Aberto");
inline const QString AdiantamentoPagarExecutado = QStringLiteral("Executado");

struct AdiantamentoPagar {
    int numero = 0;
    QDate data;
    int fornecedor = 0;
    QString nomeFornecedor;
    int contaAdiantamento = 0;
    int contaDeposito = 0; // 0: no money leaves a deposit account
    QString historico;
    double valor = 0; // the money part; the cheques come on top of it
    QString status;
    bool operator==(const AdiantamentoPagar&) const = default;
};

// A received cheque handed over with the advance (read with the cheque).
struct ChequeRecebidoAdiantamentoPagar {
    int seq = 0;
    int cheque = 0;
    double valor = 0;
};

// A cheque the company issues for the advance; numeroCheque is the leaf
// number while the advance is open, the issued cheque's own number after.
struct ChequeEmitidoAdiantamentoPagar {
    int seq = 0;
    int conta = 0;
    int numeroCheque = 0;
    QDate emissao;
    QDate vencimento;
    double valor = 0;
};

// The checks of the header before it is stored, in order: the message and
// the field (object name) the cursor goes to; empty when it may be stored.
// `depositoEmUso`: money leaves a deposit account (not for an excess).
struct ConferenciaAdiantamentoPagar {
    QString erro;
    QString campo;
};
ConferenciaAdiantamentoPagar ConferirAdiantamentoPagar(const AdiantamentoPagar& a, bool depositoEmUso);
// The account is an "Adiantamento Fornecedor" account of this supplier.
bool ContaAdiantamentoDoFornecedor(db::Transaction& tr, int conta, int fornecedor);

std::optional<AdiantamentoPagar> LerAdiantamentoPagar(db::Transaction& tr, int numero);
int ProximoNumeroAdiantamentoPagar(db::Transaction& tr);
QList<ChequeRecebidoAdiantamentoPagar> ChequesRecebidosAdiantamentoPagar(db::Transaction& tr, int numero);
QList<ChequeEmitidoAdiantamentoPagar> ChequesEmitidosAdiantamentoPagar(db::Transaction& tr, int numero);

// Stores the header of an open advance: a new one (the number asked, or the
// next free one when none was asked or another station took it) or a stored
// one, of which only supplier, name, date and history change. Refused
// (ErroPagar) once it was executed, or when the stored advance is no longer
// `lido`, the one the screen loaded (MensagemAdiantamentoPagarAlterado).
AdiantamentoPagar GravarAdiantamentoPagar(db::Transaction& tr, const AdiantamentoPagar& a, bool novo,
                                          const std::optional<AdiantamentoPagar>& lido = std::nullopt);
QString MensagemAdiantamentoPagarAlterado(int numero);
// Adds a row to an open advance with the next SEQ.
int IncluirChequeRecebidoAdiantamentoPagar(db::Transaction& tr, int numero, int cheque);
int IncluirChequeEmitidoAdiantamentoPagar(db::Transaction& tr, int numero, const ChequeEmitidoAdiantamentoPagar& c);

// Executes an open advance in the caller's transaction: the advance
// account (a "Adiantamento Fornecedor" account of the supplier) is credited
// with the money part and with the sum of each kind of cheque; the money
// part leaves the deposit account; each received cheque is passed on to the
// supplier and leaves its holding account; each issued cheque becomes a
// pending issued cheque, debited when it clears. Ends with the advance
// "Executado"; refused (ErroPagar) when it is no longer "Aberto", carries
// nothing, or a cheque moved on meanwhile.
AdiantamentoPagar ExecutarAdiantamentoPagar(db::Transaction& tr, int numero);

// Deletes an advance with its cheque rows; an executed one first gives back
// what its execution moved (the received cheques pending again, the issued
// cheques removed, every posting reversed). Refused when a cheque moved on
// (passed on elsewhere, cleared) or the advance account, locked, holds less
// than it gives back (the settlements used it).
AdiantamentoPagar ExcluirAdiantamentoPagar(db::Transaction& tr, int numero);

// Removes one cheque row of an advance. An executed advance first gives
// back what the row moved (the received cheque pending again and back on
// the account holding it; the issued cheque removed while still pending),
// out of the advance account, which keeps its status. Refused as the whole
// deletion is.
enum class ChequeAdiantamentoPagar { Recebido, Emitido };
void ExcluirChequeAdiantamentoPagar(db::Transaction& tr, int numero, ChequeAdiantamentoPagar tipo, int seq);

// "Aviso de Lançamento Contábil" total: the money part and every cheque.
double TotalAdiantamentoPagar(db::Transaction& tr, int numero);
QString ReferenciaLogAdiantamentoPagar(const AdiantamentoPagar& a);
