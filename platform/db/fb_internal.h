#pragma once
// Private glue to the Firebird object API; not part of the public headers.
#include "platform/db/error.h"

#include <firebird/Interface.h>

#include <QString>
#include <vector>

namespace db {
class Transaction;
}

namespace db::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();

// A status object for one call sequence; check() turns a failure into db::Error.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    bool failed() const;
    void check(const QString& statement = {});
    Error toError() const;

private:
    Firebird::CheckStatusWrapper wrapper_;
};

// The attachment shared by a Database and its copies; the last copy to go
// detaches it, so connections are not left open until the process ends.
struct Connection {
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    Firebird::IAttachment* attachment = nullptr;
    QString connectionString;
    bool remote = false;
    std::vector<Transaction*> transactions;
};

} // namespace db::detail
