#pragma once
// The current-account posting: the one way money reaches a bank or cash
// account. Each posting appends one IT_CONTA line, gives it its balance,
// brings the balances of later-dated lines up to date and stores the new
// balance of the account, all in one transaction.
#include <QString>

#include <functional>
#include <stdexcept>

class Tdm;
namespace db {
class Transaction;
}

// History and reference the callers compose just before a posting.
inline QString HistoricoContaCorrente;
inline QString ReferenciaContaCorrente;

// A posting that meets a lock of another station (or a line number another
// station has just taken) is undone, waits and is repeated.
inline int EsperaRepeticaoContaCorrenteMs = 2000;
inline int RepeticoesContaCorrente = 1;

void ReiniciarGlobaisContaCorrente();

enum class ResultadoLancamentoConta {
    Lancado,
    // The company keeps no current accounts (PARSIS.NAO_CONTROLA_CONTA_CORRENTE):
    // nothing was written.
    SemControleContaCorrente,
};

// A posting that cannot be made (unknown account, unreadable date, unknown
// kind). Nothing of it was stored.
class ErroLancamentoConta : public std::runtime_error {
public:
    explicit ErroLancamentoConta(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// Next IT_CONTA line number of the account in the current company.
int ProximoNumeroContaCorrente(int conta);
int ProximoNumeroContaCorrente(db::Transaction& transacao, int conta);

// kind: "receita", "despesa", "estorno receita" or "estorno despesa";
// data: "dd/mm/yyyy", empty for today; valor positive; formaPagamento 0 when none.
// The fifth argument is not read.
//
// On the data module's account transaction, committed here.
ResultadoLancamentoConta LancarContaCorrente(int conta, const QString& historico, const QString& referencia,
                                             const QString& tipo, const QString& naoLido, const QString& data,
                                             double valor, int formaPagamento);
// The same on a given data module (another station, a worker thread).
ResultadoLancamentoConta LancarContaCorrente(Tdm& modulo, int conta, const QString& historico,
                                             const QString& referencia, const QString& tipo,
                                             const QString& naoLido, const QString& data, double valor,
                                             int formaPagamento);
// Inside the caller's transaction (read committed), which commits the
// posting together with its document; nothing is committed here. A failed
// posting leaves nothing of itself in that transaction.
ResultadoLancamentoConta LancarContaCorrente(db::Transaction& transacao, int conta, const QString& historico,
                                             const QString& referencia, const QString& tipo,
                                             const QString& naoLido, const QString& data, double valor,
                                             int formaPagamento);

// ---------------------------------------------------------------------------
// Shared by the account and stock postings.
namespace lancamento {

// True for a lock held by another station and for a key another station
// has just taken: both go away when the posting is repeated.
bool conflitoRepetivel(const std::exception& erro);

// Runs the step inside the caller's transaction under a savepoint. On a
// repeatable conflict the savepoint is rolled back, and after the wait the
// step runs again, up to `repeticoes` more times; the last conflict, and
// every other error, is thrown with the step's work undone.
void repetirNaTransacao(db::Transaction& transacao, const QString& savepoint, int repeticoes, int esperaMs,
                        const std::function<void()>& passo);
// Runs the step on a transaction of its own and commits it. On a repeatable
// conflict the transaction is rolled back and the step repeated as above.
void repetirComCommit(db::Transaction& transacao, int repeticoes, int esperaMs,
                      const std::function<void()>& passo);

} // namespace lancamento
