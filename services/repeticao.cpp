#include "services/repeticao.h"

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>

void ReiniciarEsperaRegistro()
{
    PrazoEsperaRegistroMs = PrazoEsperaRegistroPadraoMs;
    PrimeiraEsperaRegistroMs = PrimeiraEsperaRegistroPadraoMs;
}

ErroRegistroEmUso::ErroRegistroEmUso(const QString& registro)
    : std::runtime_error((MensagemRegistroEmUso + QStringLiteral("\n\n") + registro).toStdString()),
      registro_(registro)
{
}

ErroRegistroAlterado::ErroRegistroAlterado(const QString& registro)
    : std::runtime_error(
          QStringLiteral("%1 foi alterado por outra estação enquanto era reservado.").arg(registro).toStdString())
{
}

namespace repeticao {

bool repetivel(const std::exception& erro)
{
    if (dynamic_cast<const ErroRegistroAlterado*>(&erro))
        return true;
    const auto* e = dynamic_cast<const db::Error*>(&erro);
    return e && (e->isLockConflict() || e->isUniqueViolation());
}

namespace {

using Relogio = std::chrono::steady_clock;

// The n-th wait (from 0): the first wait setting, growing by half each time
// up to twice the first (a station keeps several tries before the deadline
// however long it waited), each time taken at random between half and
// one and a half of that, and never past the deadline.
qint64 esperaDaTentativa(int tentativa, qint64 restanteMs)
{
    const double primeira = std::max(0, PrimeiraEsperaRegistroMs);
    const double base = primeira * std::min(std::pow(1.5, tentativa), 2.0);
    const double sorteada = base * (0.5 + QRandomGenerator::global()->generateDouble());
    return std::clamp(static_cast<qint64>(sorteada), qint64(0), std::max(restanteMs, qint64(0)));
}

void executarSql(db::Transaction& transacao, const QString& sql)
{
    transacao.executeImmediate(sql);
}

} // namespace

void repetir(const QString& registro, const std::function<void()>& passo, const std::function<void()>& desfazer)
{
    const auto prazo = Relogio::now() + std::chrono::milliseconds(std::max(0, PrazoEsperaRegistroMs));
    for (int tentativa = 0;; ++tentativa) {
        try {
            passo();
            return;
        } catch (const std::exception& e) {
            if (desfazer) {
                try {
                    desfazer();
                } catch (...) {
                    // What the step raised says more than a failed undo.
                }
            }
            if (!repetivel(e))
                throw;
        }
        const auto agora = Relogio::now();
        if (agora >= prazo)
            throw ErroRegistroEmUso(registro);
        const auto restante = static_cast<qint64>(
            std::ceil(std::chrono::duration<double, std::milli>(prazo - agora).count()));
        const qint64 espera = esperaDaTentativa(tentativa, restante);
        if (espera > 0)
            QThread::msleep(static_cast<unsigned long>(espera));
    }
}

void repetirNaTransacao(db::Transaction& transacao, const QString& savepoint, const QString& registro,
                        const std::function<void()>& passo)
{
    transacao.ensureActive();
    const QString nome = db::Database::quoteIdentifier(savepoint);
    repetir(
        registro,
        [&] {
            executarSql(transacao, QStringLiteral("SAVEPOINT ") + nome);
            passo();
            executarSql(transacao, QStringLiteral("RELEASE SAVEPOINT ") + nome);
        },
        [&] {
            executarSql(transacao, QStringLiteral("ROLLBACK TO SAVEPOINT ") + nome);
            executarSql(transacao, QStringLiteral("RELEASE SAVEPOINT ") + nome);
        });
}

void repetirComCommit(db::Transaction& transacao, const QString& registro, const std::function<void()>& passo)
{
    repetir(
        registro,
        [&] {
            transacao.ensureActive();
            passo();
            transacao.commit();
        },
        [&] {
            if (transacao.isActive())
                transacao.rollback();
        });
}

std::unique_ptr<db::Query> abrirComTrava(db::Transaction& transacao, const QString& sql,
                                         const std::function<void(db::Query&)>& parametros,
                                         const QString& registro)
{
    auto trava = std::make_unique<db::Query>(transacao, sql + QStringLiteral(" WITH LOCK"));
    parametros(*trava);
    trava->open();
    if (!trava->isEmpty())
        return trava;
    // A read-committed locking read that waited for another station's change
    // reads the row again as committed; it leaves the row out (neither locks
    // nor reports it) when that version no longer meets the condition. The
    // plain read tells that case from a row that does not exist.
    db::Query simples(transacao, sql);
    parametros(simples);
    simples.open();
    if (!simples.isEmpty())
        throw ErroRegistroAlterado(registro);
    return trava;
}

} // namespace repeticao
