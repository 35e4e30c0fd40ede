#pragma once
// Private glue to the Firebird object API; not part of the public headers.
#include "platform/db/database.h"
#include "platform/db/error.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QHash>
#include <QMultiHash>
#include <QString>
#include <atomic>
#include <mutex>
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
    // Clears what an earlier call left, so one status serves a loop of calls.
    void reset() { wrapper_.init(); }
    Error toError() const;

private:
    Firebird::CheckStatusWrapper wrapper_;
};

// A prepared statement with what its prepare told about it.
struct PreparedStatement {
    Firebird::IStatement* handle = nullptr;
    Firebird::IMessageMetadata* in = nullptr;
    Firebird::IMessageMetadata* out = nullptr;
    unsigned type = 0;

    // Frees the statement on the engine and forgets it.
    void free();
};

// The attachment shared by a Database and its copies; the last copy to go
// detaches it (its transactions are gone by then: each holds a copy).
struct Connection {
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    Firebird::IAttachment* attachment = nullptr;
    QString connectionString;
    bool remote = false;
    std::vector<Transaction*> transactions;

    // Statements no query uses any more, kept prepared for the next query of
    // the same text: preparing costs the engine a compilation and a server a
    // round trip. A change of the schema (or of the attachment) makes them
    // stale: the generation moves on and statements of an older one are freed.
    // An idle prepared statement of this text, or an empty one; *generation
    // is the one a statement prepared now belongs to.
    PreparedStatement takeStatement(const QByteArray& text, unsigned* generation);
    // Keeps a statement a query no longer uses (frees it when stale or when
    // no longer of this attachment).
    void keepStatement(const QByteArray& text, PreparedStatement statement, unsigned generation,
                       Firebird::IAttachment* preparedOn);
    void dropStatements();
    // A table's indexes as the catalogue gave them, kept like the prepared
    // statements: until the schema changes. False when none are kept.
    bool keptIndexes(const QString& table, std::vector<IndexInfo>* indexes);
    void keepIndexes(const QString& table, const std::vector<IndexInfo>& indexes, unsigned generation);
    unsigned currentGeneration();
    // A statement changed (or may have changed) the schema in a transaction.
    void schemaChanged();
    // A transaction ended: a schema change in it is now visible to prepares.
    void transactionEnded();
    // A schema change was committed outside any Query (a script): this
    // connection's statements and every other connection's of this process
    // are stale.
    void schemaCommitted();

private:
    struct Idle {
        PreparedStatement statement;
        quint64 used = 0;
    };
    static constexpr int kMaxIdle = 256;
    void dropStatementsLocked();
    void checkSchemaCommitsLocked();
    QHash<QString, std::vector<IndexInfo>> indexes_;
    void schemaCommittedLocked();
    // Stations normally hold a connection each; a shared one stays sound.
    std::mutex mutex_;
    unsigned generation_ = 0;
    // Schema changed in a transaction not yet ended: what is prepared before
    // the end may still see the old layout.
    bool schemaChangePending_ = false;
    // Schema changes committed by any connection of this process: another
    // connection's statements prepared before one (a table's triggers, its
    // columns) would go on running the old layout, so a connection that sees
    // the count move frees what it keeps.
    static std::atomic<unsigned> schemaCommits_;
    unsigned schemaCommitsSeen_ = schemaCommits_.load();
    QMultiHash<QByteArray, Idle> idle_;
    quint64 uses_ = 0;
};

// The engine opens the database and its lock files without close-on-exec, so
// a program this process starts (a companion, a viewer, a helper) would keep
// the engine's lock on the file: while it runs, attaching the database again
// is refused as if another engine held it. Called after every attachment.
void keepEngineFilesFromChildren();

} // namespace db::detail

