#pragma once
// One way to wait for another station, shared by every "lock and update" and
// every "draw a number and insert" of the shared services (postings, history
// rows, numbers drawn from a table or a generator).
//
// A row held by another station, a deadlock, a row changed while it was being
// locked, or a number another station has just taken, goes away when the
// step is undone and tried again. The step is repeated after growing waits
// with a random part (stations waiting for one row do not come back in step)
// until a deadline; a record still busy then is refused with the message of
// the system, naming the record, never with the engine's text.
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace db {
class Query;
class Transaction;
} // namespace db

// Settings of the station (INI keys Prazo_espera_registro, in seconds, and
// Primeira_espera_registro, in milliseconds).
inline constexpr int PrazoEsperaRegistroPadraoMs = 30000;
inline constexpr int PrimeiraEsperaRegistroPadraoMs = 2000;
inline int PrazoEsperaRegistroMs = PrazoEsperaRegistroPadraoMs;
inline int PrimeiraEsperaRegistroMs = PrimeiraEsperaRegistroPadraoMs;
void ReiniciarEsperaRegistro();

inline const QString MensagemRegistroEmUso =
    QStringLiteral("O Registro esta sendo utilizado por outro usuário. Aguarde a Liberação...");

// The record was still busy at the deadline; nothing of the step was kept.
class ErroRegistroEmUso : public std::runtime_error {
public:
    explicit ErroRegistroEmUso(const QString& registro);
    const QString& registro() const { return registro_; }
    // MensagemRegistroEmUso followed by the record.
    QString mensagem() const { return QString::fromUtf8(what()); }

private:
    QString registro_;
};

// A locking read found no row while a plain read finds it: another station
// changed the row while it was being locked. Repeated like a lock conflict.
class ErroRegistroAlterado : public std::runtime_error {
public:
    explicit ErroRegistroAlterado(const QString& registro);
};

namespace repeticao {

// Lock conflicts, deadlocks, update conflicts, lock time-outs, unique
// violations (a number just taken) and rows changed while being locked.
bool repetivel(const std::exception& erro);

// Runs the step until it returns. After a repeatable error, `desfazer` undoes
// what the step left and the step runs again after the next wait; at the
// deadline ErroRegistroEmUso(registro) is thrown. Any other error is thrown
// at once, after `desfazer`.
void repetir(const QString& registro, const std::function<void()>& passo,
             const std::function<void()>& desfazer = {});

// The step inside the caller's transaction, under a savepoint: a failed
// attempt leaves nothing of itself there, and nothing is committed.
void repetirNaTransacao(db::Transaction& transacao, const QString& savepoint, const QString& registro,
                        const std::function<void()>& passo);
// The step on a transaction of its own, committed when it succeeds and
// rolled back after each failed attempt.
void repetirComCommit(db::Transaction& transacao, const QString& registro, const std::function<void()>& passo);

// Opens `sql` followed by WITH LOCK. When the locking read finds nothing but
// the row exists (a plain read of `sql` sees it), the row was changed by
// another station while it was being locked: ErroRegistroAlterado. An empty
// answer therefore means the row does not exist.
std::unique_ptr<db::Query> abrirComTrava(db::Transaction& transacao, const QString& sql,
                                         const std::function<void(db::Query&)>& parametros,
                                         const QString& registro);

} // namespace repeticao
