/*
 * Turns option names into the engine's transaction parameter buffer and drives one engine
 * transaction from start to commit or rollback. The handle is null whenever nothing runs, and
 * isActive looks at nothing else. Each object stays listed in its connection from construction to
 * destruction. Work that ends here, retaining or not, raises the generation and tells the
 * connection. A commit or rollback that fails leaves the handle in place, except when the network
 * is lost.
 */
#include "platform/db/transaction.h"

#include "platform/db/fb_internal.h"

#include <algorithm>

namespace db {

namespace {

// An empty list gives an empty buffer, with no version byte either. Otherwise the names are added
// in list order, trimmed, in lower case and with or without the "isc_tpb_" prefix; blank entries
// are skipped and unknown ones throw.
std::vector<unsigned char> buildTpb(const QStringList& params)
{
    std::vector<unsigned char> tpb;
    if (params.isEmpty())
        return tpb;
    tpb.push_back(isc_tpb_version3);
    for (const QString& raw : params) {
        QString p = raw.trimmed().toLower();
        if (p.startsWith(QLatin1String("isc_tpb_")))
            p = p.mid(8);
        if (p.isEmpty())
            continue;
        // Handled before the table because it carries a value. A bare "lock_timeout" has no text
        // after the equals sign, so toInt fails and the entry is refused, as a negative number is.
        if (p.startsWith(QLatin1String("lock_timeout"))) {
            bool ok = false;
            const int seconds = p.section(QLatin1Char('='), 1).trimmed().toInt(&ok);
            if (!ok || seconds < 0)
                throw Error(QStringLiteral("Parâmetro de transação inválido: %1").arg(raw));
            tpb.push_back(isc_tpb_lock_timeout);
            // The length byte, then the value in four bytes, lowest first: 300 seconds becomes 44,
            // 1, 0, 0.
            tpb.push_back(4);
            for (int i = 0; i < 4; ++i)
                tpb.push_back(static_cast<unsigned char>((seconds >> (8 * i)) & 0xff));
            continue;
        }
        static const std::pair<const char*, unsigned char> names[] = {
            {"read_committed", isc_tpb_read_committed}, {"rec_version", isc_tpb_rec_version},
            {"no_rec_version", isc_tpb_no_rec_version}, {"nowait", isc_tpb_nowait},
            {"wait", isc_tpb_wait}, {"concurrency", isc_tpb_concurrency},
            {"consistency", isc_tpb_consistency}, {"read", isc_tpb_read},
            {"write", isc_tpb_write}, {"autocommit", isc_tpb_autocommit},
            {"no_auto_undo", isc_tpb_no_auto_undo}};
        // The whole name must match, so "read" is never taken for "read_committed" and the table's
        // order does not matter.
        auto it = std::find_if(std::begin(names), std::end(names),
                               [&](const auto& n) { return p == QLatin1String(n.first); });
        if (it == std::end(names))
            throw Error(QStringLiteral("Parâmetro de transação desconhecido: %1").arg(raw));
        tpb.push_back(it->second);
    }
    return tpb;
}

} // namespace

QStringList readCommitted()
{
    return {QStringLiteral("read_committed"), QStringLiteral("rec_version")};
}

QStringList readCommittedNoWait()
{
    return {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")};
}

QStringList readCommittedReadOnly()
{
    return {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("read")};
}

QStringList readCommittedLockTimeout(int seconds)
{
    // The number is not checked here: -1 gives "lock_timeout=-1", which buildTpb refuses when a
    // Transaction is given the list.
    return {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("wait"),
            QStringLiteral("lock_timeout=%1").arg(seconds)};
}

QStringList snapshotReadOnly()
{
    return {QStringLiteral("concurrency"), QStringLiteral("read"), QStringLiteral("nowait")};
}

QStringList snapshotNoWait()
{
    return {QStringLiteral("concurrency"), QStringLiteral("nowait")};
}

Transaction::Transaction(const Database& database, const QStringList& params)
    : db_(database), params_(params)
{
    buildTpb(params_); // reject unknown parameters at once
    // Listed only after the check above: a constructor that throws runs no destructor, and the
    // connection would keep a pointer to a dead object.
    db_.connection()->transactions.push_back(this);
}

Transaction::~Transaction()
{
    // No Error may leave a destructor, so a failed rollback ends in release. After a network
    // failure rollback has already released, and the second call finds a null handle and does
    // nothing.
    try {
        if (isActive())
            rollback();
    } catch (const Error&) {
        release();
    }
    auto& list = db_.connection()->transactions;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Transaction::setParams(const QStringList& params)
{
    // Checked before it is stored, so a bad list leaves the old one in force. A running
    // transaction keeps its options; the new ones count from the next start.
    buildTpb(params);
    params_ = params;
}

void Transaction::start()
{
    if (isActive())
        throw Error(QStringLiteral("A transação já está ativa."));
    if (!db_.isAttached())
        throw Error(QStringLiteral("Banco de dados não conectado."));
    const auto tpb = buildTpb(params_);
    detail::Status st;
    handle_ = db_.attachment()->startTransaction(&st, static_cast<unsigned>(tpb.size()), tpb.data());
    if (st.failed()) {
        // Cleared before check throws, so that isActive stays false after a failed start.
        handle_ = nullptr;
        st.check();
    }
}

void Transaction::ensureActive()
{
    if (!isActive())
        start();
}

void Transaction::executeImmediate(const QString& sql)
{
    ensureActive();
    const QByteArray text = sql.toUtf8();
    detail::Status st;
    // Dialect 3, with no input or output buffers. The call returns the transaction in force
    // afterwards, which is compared with the handle below.
    Firebird::ITransaction* same = db_.attachment()->execute(&st, handle_, static_cast<unsigned>(text.size()), text.constData(),
                                                   3, nullptr, nullptr, nullptr, nullptr);
    st.check(sql);
    // Savepoints aside, what runs here may change the schema.
    const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    // Only the first word decides: "ROLLBACK TO SAVEPOINT A" is passed over, while "alter table"
    // or an update counts as a schema change.
    if (head != QLatin1String("SAVEPOINT") && head != QLatin1String("RELEASE") && head != QLatin1String("ROLLBACK"))
        db_.connection()->schemaChanged();
    if (same != handle_)
        throw Error(QStringLiteral("O comando mudou a transação: %1").arg(sql));
}

void Transaction::commit()
{
    if (!isActive())
        throw Error(QStringLiteral("A transação não está ativa."));
    detail::Status st;
    handle_->commit(&st);
    st.check(); // a failed commit leaves the transaction active: the caller may roll back
    handle_ = nullptr; // commit released the interface
    ++generation_;
    db_.connection()->transactionEnded();
}

void Transaction::commitRetaining()
{
    if (!isActive())
        throw Error(QStringLiteral("A transação não está ativa."));
    detail::Status st;
    handle_->commitRetaining(&st);
    st.check();
    // The handle stays and isActive remains true, but savepoints taken earlier are gone, which the
    // new generation shows to whoever remembered the old one.
    ++generation_;
    db_.connection()->transactionEnded();
}

void Transaction::rollback()
{
    if (!isActive())
        throw Error(QStringLiteral("A transação não está ativa."));
    detail::Status st;
    handle_->rollback(&st);
    if (st.failed()) {
        // Any failure other than a lost network keeps the handle, so the transaction still counts
        // as active for the caller.
        Error e = st.toError();
        if (e.isNetworkFailure())
            release(); // the connection is gone and the transaction with it
        throw e;
    }
    handle_ = nullptr;
    ++generation_;
    db_.connection()->transactionEnded();
}

void Transaction::rollbackRetaining()
{
    if (!isActive())
        throw Error(QStringLiteral("A transação não está ativa."));
    detail::Status st;
    handle_->rollbackRetaining(&st);
    st.check();
    ++generation_;
    db_.connection()->transactionEnded();
}

// Gives up the interface without asking for a commit or rollback, for when the engine can no
// longer be asked. Repeated calls change nothing, because the handle is null after the first.
void Transaction::release()
{
    if (handle_) {
        handle_->release();
        handle_ = nullptr;
        ++generation_;
        db_.connection()->transactionEnded();
    }
}

} // namespace db
