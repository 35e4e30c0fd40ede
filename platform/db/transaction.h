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

private:
    friend class Database;
    void release();

    Database db_;
    QStringList params_;
    Firebird::ITransaction* handle_ = nullptr;
};

} // namespace db
