#pragma once
// The current-account posting: the one way money reaches a bank or cash
// account. Each posting appends one IT_CONTA line, gives it its balance,
// brings the balances of later-dated lines up to date and stores the new
// balance of the account, all in one transaction.
#include <QString>

#include <stdexcept>

class Tdm;
namespace db {
class Transaction;
}

// History and reference the callers compose just before a posting.
inline QString HistoricoContaCorrente;
inline QString ReferenciaContaCorrente;

// A posting waits for another station's lock (and draws its line number
// again) under the shared policy of services/repeticao.h; an account still
// busy at the deadline is refused with ErroRegistroEmUso.

// The largest amount a posting takes, and the largest balance it leaves: the
// size of the money fields (13 digits and the cents), all of whose cents a
// double still holds exactly.
inline constexpr double MaiorValorContaCorrente = 9999999999999.99;

void ReiniciarGlobaisContaCorrente();

enum class ResultadoLancamentoConta {
    Lancado,
    // The company keeps no current accounts (PARSIS.NAO_CONTROLA_CONTA_CORRENTE):
    // nothing was written.
    SemControleContaCorrente,
};

// A posting that cannot be made (unknown account, unreadable date, unknown
// kind, a value that is not a finite positive amount the fields hold).
// Nothing of it was stored.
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
// The fifth argument is not read. A history or reference longer than its
// column is cut to it.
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
