#pragma once
// Production lots and the running piece numbering of their reference: the
// range a lot is proposed, the reference's counters (last lot, last piece)
// kept by every save and delete, and the lot's list of the reference's
// drawings. The writes run in the caller's transaction.
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Transaction;
}

struct ContadoresReferencia {
    int ultimoLote = 0;   // REFERENCIA.ULTIMO_LOTE
    int ultimoNumero = 0; // REFERENCIA.ULTIMO_NUMERO
};

struct FaixaPecas {
    int inicial = 0;
    int final = 0;
    bool operator==(const FaixaPecas&) const = default;
};

// What the proposal looks at of the lot on the screen.
struct SituacaoFaixaLote {
    int numero = 0;              // the lot's number
    int ultimoLoteCarregado = 0; // the reference's last lot when the lot was loaded (0: a new lot)
    QString referencia;          // the lot's reference now
    QString referenciaGravada;   // the stored lot's reference (empty: a new lot)
    int quantidadeGravada = 0;   // the stored lot's quantity (0: a new lot)
    int quantidade = 0;          // the quantity typed
};

// The range proposed when the quantity is left: none for a lot older than
// the reference's last one or a reference without its row; after the
// reference's last piece for a lot moved to another reference; otherwise a
// new lot starts after the last piece and the newest stored lot keeps its
// first number, its last one moving with the quantity.
std::optional<FaixaPecas> PropostaFaixaLote(const SituacaoFaixaLote& lote,
                                            const std::optional<ContadoresReferencia>& contadores);

// The reference's counters; travar locks the row for the transaction (a
// no-wait transaction fails at once while another station holds it).
std::optional<ContadoresReferencia> LerContadoresReferencia(db::Transaction& tr, int empresa,
                                                            const QString& referencia, bool travar = false);

// Another lot of the reference whose range shares a piece with faixa
// (numeroProprio: the lot itself, 0 for a new one); none for an empty range.
std::optional<int> LoteComFaixa(db::Transaction& tr, int empresa, const QString& referencia, int numeroProprio,
                                const FaixaPecas& faixa);
QString MensagemFaixaOcupada(const FaixaPecas& faixa, int lote);
// Why a lot may not hold that quantity: fewer pieces than sales documents
// committed (the invoiced among them) or invoiced. Empty: it may.
QString RecusaQuantidadeLote(int quantidade, int empenhada, int faturado);

// After a lot is written: a lot at least as new as the reference's last one
// moves the counters to itself (number, last piece); an older one leaves them.
void AtualizarContadoresLote(db::Transaction& tr, int empresa, int numero, int ultimoLoteCarregado,
                             const QString& referencia, int numeroFinal);
// Before a lot is deleted: deleting the reference's last lot moves the
// counters back to the previous lot of the reference (0 and 0 when none).
void RecuarContadoresLote(db::Transaction& tr, int empresa, int numero, const QString& referencia);
// Lists in IT_LOTE_DESENHO each drawing of the reference the lot does not
// list yet, with its revision now; rows listed before stay as they are.
// Answers how many were added.
int ListarDesenhosLote(db::Transaction& tr, int empresa, int numero, const QString& referencia);
// Commitments made by the user on the screen: the difference typed is added
// to the stored count, so what sales documents committed meanwhile stays.
void AjustarEmpenhadaLote(db::Transaction& tr, int empresa, int numero, int diferenca);
// The drawing's new revision in the list of the lot it names (only when the
// lot lists it already).
void AtualizarRevisaoDesenhoLote(db::Transaction& tr, int empresa, int lote, const QString& desenho, int revisao,
                                 const QVariant& dataRevisao);

// Test hook: called between the writes of a lot's save ("contadores",
// "desenhos"); throwing there must leave nothing of the save behind.
inline std::function<void(const char* etapa)> FalhaGravacaoLote;
