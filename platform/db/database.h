#pragma once
// A connection to a Firebird database, embedded (a plain file path) or on a
// server ("host/port:path"). Copies share the same attachment.
#include "platform/db/error.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace db {

namespace detail {
struct Connection;
}

struct Credentials {
    QString user;
    QString password;
    QString role;
};

struct CreateOptions {
    int pageSize = 8192;
    QString defaultCharacterSet = QStringLiteral("WIN1252");
    // Synchronous writes of the finished database. createDatabase() always
    // loads the schema without them (much faster) and switches them on at the end.
    bool forcedWrites = true;
    // Page cache kept in the database header: the engine's default of 2,048
    // pages is too small for a month's documents of a company with years of
    // history, which then rereads the same pages query after query.
    int pageBuffers = 16384;
};

struct ColumnInfo {
    QString name;
    QString typeName;     // catalogue type name: "TEXT", "VARYING", "LONG", "INT64", "DOUBLE", "BLOB" ...
    int size = 0;         // characters for CHAR/VARCHAR, bytes otherwise
    int length = 0;       // bytes as stored
    int precision = 0;
    int scale = 0;        // negative for NUMERIC/DECIMAL
    int subType = 0;
    bool nullable = true;
    QString defaultSource;
    QString domain;
};

// The catalogue's name of a stored field type (RDB$TYPES under
// RDB$FIELD_TYPE: 14 "TEXT", 37 "VARYING", 261 "BLOB" ...); empty for a code
// it does not name. The codes are the engine's on-disk ones.
QString catalogueTypeName(int fieldType);

struct IndexInfo {
    QString name;
    bool unique = false;
    bool descending = false;
    bool active = true;
    QString constraintType; // "PRIMARY KEY", "UNIQUE", "FOREIGN KEY" or empty
    QStringList segments;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = default;
    Database& operator=(const Database&) = default;

    // Attaches with lc_ctype UTF8; connectionString is a file path (embedded)
    // or "host/port:path" / "host:path" (server).
    void attach(const QString& connectionString, const Credentials& credentials);
    // Creates a database (dialect 3) and leaves it attached.
    void create(const QString& connectionString, const Credentials& credentials,
                const CreateOptions& options = {});
    // Attaches and sets the database's synchronous writes on or off (owner only).
    void attachSettingForcedWrites(const QString& connectionString, const Credentials& credentials, bool on);
    // Rolls back the transactions still active and detaches.
    void detach();
    // Removes the database file; the connection must be attached and is closed.
    void drop();

    bool isAttached() const;
    QString connectionString() const;
    // True when attached through a server, false for the embedded engine.
    bool isRemote() const;
    static bool isRemoteConnectionString(const QString& connectionString);

    // Catalogue (user objects only).
    QStringList tables() const;
    QStringList views() const;
    QStringList procedures() const;
    QStringList generators() const;
    QStringList triggers(const QString& table = {}) const;
    std::vector<ColumnInfo> columns(const QString& table) const;
    std::vector<IndexInfo> indexes(const QString& table) const;
    QStringList primaryKey(const QString& table) const;
    // An active index of `table` whose segments are exactly `columns`, in
    // their order, ascending or descending; empty when the table has none.
    // The catalogue is read once per table until the schema changes.
    QString orderIndex(const QString& table, const QStringList& columns, bool descending) const;

    // Generators; each call runs in its own short transaction.
    qint64 nextValue(const QString& generator, qint64 step = 1) const;
    qint64 generatorValue(const QString& generator) const;
    void setGenerator(const QString& generator, qint64 value) const;

    // Quotes a name from the program or the catalogue for splicing into SQL.
    static QString quoteIdentifier(const QString& name);

    Firebird::IAttachment* attachment() const;
    const std::shared_ptr<detail::Connection>& connection() const { return c_; }

private:
    void open(const QString& connectionString, const Credentials& credentials, bool create,
              const CreateOptions& options, int forcedWrites = -1);
    QStringList names(const QString& sql, const QString& parameter = {}) const;

    std::shared_ptr<detail::Connection> c_;
};

} // namespace db
