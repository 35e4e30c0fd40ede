#pragma once
// A transaction with named parameters as the datasets use them:
// "read_committed", "rec_version", "no_rec_version", "nowait", "wait",
// "concurrency", "consistency", "read", "write", "lock_timeout=N".
// No parameters means the engine default (concurrency, write, wait).
#include "platform/db/database.h"

#include <QStringList>

namespace Firebird {
class ITransaction;
}

namespace db {

// The kinds of transaction the program uses, named once here: screens and
// routines pick one of these instead of writing the option list.
//
// readCommitted: sees what other stations committed; a write that meets a row
//   another station holds waits until that station ends.
// readCommittedNoWait: the same, but such a write fails at once with a lock
//   conflict, so that the user is told the record is in use.
// readCommittedReadOnly: a read of what was committed; writes nothing.
// readCommittedLockTimeout: a write that waits at most so many seconds for a
//   held row before failing with a lock conflict.
// snapshotReadOnly: one fixed picture of the database for a long read (a
//   report, a file), untouched by what others commit meanwhile.
// snapshotNoWait: a fixed picture that writes; a held row fails at once.
QStringList readCommitted();
QStringList readCommittedNoWait();
QStringList readCommittedReadOnly();
QStringList readCommittedLockTimeout(int seconds);
QStringList snapshotReadOnly();
QStringList snapshotNoWait();

class Transaction {
public:
    explicit Transaction(const Database& database, const QStringList& params = {});
    ~Transaction(); // rolls back what was not committed
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void setParams(const QStringList& params);
    const QStringList& params() const { return params_; }
    const Database& database() const { return db_; }

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool isActive() const { return handle_ != nullptr; }
    // Starts the transaction when it is not active (what statements call).
    void ensureActive();
    // Runs a statement that takes no parameters and returns nothing
    // (savepoints), starting the transaction when needed: one round trip to
    // a server, where preparing and executing it takes three.
    void executeImmediate(const QString& sql);

    Firebird::ITransaction* handle() const { return handle_; }
    // Changes whenever the transaction's work ends (commit or rollback,
    // retaining or not): a savepoint taken before a change is gone after it.
    quint64 generation() const { return generation_; }

private:
    friend class Database;
    void release();

    Database db_;
    QStringList params_;
    Firebird::ITransaction* handle_ = nullptr;
    quint64 generation_ = 0;
};

} // namespace db
