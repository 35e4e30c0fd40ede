#include "tests/support/test_database.h"

#include <atomic>

#include "platform/db/query.h"
#include "platform/db/script.h"
#include "platform/db/transaction.h"
#include "schema/schema_scripts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <functional>
#include <mutex>
#include <vector>
#include <stdexcept>

namespace testsupport {

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kelmaris-test-XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("cannot create a temporary folder for the test databases");
    return dir;
}

// Test databases need no synchronous writes: they are thrown away. Their
// page cache is the engine's usual 2,048 pages, which holds nearly the whole
// test database (some 2,100 pages); the program's larger cache was set up
// again by every attachment of a shared embedded engine and by the test
// server for every copy it opens.
db::CreateOptions testOptions()
{
    db::CreateOptions o;
    o.forcedWrites = false;
    o.pageBuffers = 2048;
    return o;
}

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// Makes the test database at `file` (reached through `connection`): a copy of
// the prepared one, or, without it, a new one from the whole schema.
QString createOnce(std::once_flag& flag, QString& result, const QString& file, const QString& connection,
                   const db::Credentials& credentials)
{
    std::call_once(flag, [&] {
        const QString prepared = preparedDatabase();
        if (prepared.isEmpty()) {
            createTestDatabase(connection, credentials);
        } else if (!QFile::copy(prepared, file)) {
            throw std::runtime_error("cannot copy the prepared test database " + prepared.toStdString() +
                                     " to " + file.toStdString());
        }
        result = connection;
    });
    if (result.isEmpty())
        throw std::runtime_error("the test database could not be created");
    return result;
}

} // namespace

std::vector<db::Script> fullSchema()
{
    std::vector<db::Script> scripts;
    for (const auto& s : kelmaris::schemaScripts())
        scripts.push_back({QString::fromStdString(s.file), QString::fromStdString(s.sql)});
    return scripts;
}

QString preparedDatabase()
{
    const QString path = qEnvironmentVariable("KELMARIS_TEST_DATABASE");
    return !path.isEmpty() && QFile::exists(path) ? path : QString();
}

void createTestDatabase(const QString& connection, const db::Credentials& credentials)
{
    db::Database banco = db::createDatabase(connection, credentials, fullSchema(), testOptions());
    // A test executable's attachments come and go (a test that needs one
    // more attaches it): the test server keeps the database open for a few
    // seconds after the last detach, so it is not opened again from the file.
    db::Transaction tr(banco);
    db::Query linger(tr, QStringLiteral("ALTER DATABASE SET LINGER TO 5"));
    linger.execute();
    tr.commit();
    banco.detach();
}

QString scratchFolder()
{
    return folder().path();
}

db::Credentials embeddedCredentials()
{
    return {QStringLiteral("SYSDBA"), QString(), QString()};
}

// The test server's "host/port": the address file the server script writes
// (it moves to a free port when the configured one is taken), else the variable.
QString serverAddress()
{
    const QString arquivo = env("KELMARIS_TEST_SERVER_FILE");
    if (!arquivo.isEmpty()) {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) {
            const QString address = QString::fromUtf8(f.readAll()).trimmed();
            if (!address.isEmpty())
                return address;
        }
    }
    return env("KELMARIS_TEST_SERVER");
}

db::Credentials serverCredentials()
{
    const QString server = serverAddress();
    if (server.isEmpty())
        throw std::runtime_error("KELMARIS_TEST_SERVER is not set: the server tests need the Firebird "
                                 "test server (run them through ctest, which starts it)");
    QString user = env("KELMARIS_TEST_SERVER_USER");
    if (user.isEmpty())
        user = QStringLiteral("SYSDBA");
    return {user, env("KELMARIS_TEST_SERVER_PASSWORD"), QString()};
}

QString scratchDatabase(Engine engine, const QString& fileName)
{
    const QString path = scratchFolder() + QLatin1Char('/') + fileName;
    if (engine == Engine::Embedded)
        return path;
    serverCredentials(); // fails clearly when no server is configured
    return serverAddress() + QLatin1Char(':') + path;
}

QString embeddedDatabase()
{
    static std::once_flag flag;
    static QString path;
    const QString file = QStringLiteral("embedded.fdb");
    return createOnce(flag, path, scratchFolder() + QLatin1Char('/') + file,
                      scratchDatabase(Engine::Embedded, file), embeddedCredentials());
}

QString serverDatabase()
{
    static std::once_flag flag;
    static QString path;
    // The server runs on this machine as this user: it opens a copy in the
    // scratch folder just as it opens a database it restored there.
    const QString file = QStringLiteral("server.fdb");
    return createOnce(flag, path, scratchFolder() + QLatin1Char('/') + file,
                      scratchDatabase(Engine::Server, file), serverCredentials());
}

namespace {

// Attachments a test let go of, kept for the next test of this executable:
// attaching is what costs (a server round trip and the engine's set-up of
// the attachment), and the statements an attachment keeps prepared serve the
// next test's queries of the same text. One no copy refers to any more (no
// test, module or transaction holds it) is free.
std::mutex poolMutex;
std::vector<db::Database> embeddedPool, serverPool;

db::Database fromPool(std::vector<db::Database>& pool, const std::function<db::Database()>& attach)
{
    {
        std::lock_guard<std::mutex> lock(poolMutex);
        for (auto it = pool.begin(); it != pool.end();) {
            if (!it->isAttached()) {
                it = pool.erase(it);
                continue;
            }
            if (it->connection().use_count() == 1)
                return *it;
            ++it;
        }
    }
    db::Database d = attach();
    std::lock_guard<std::mutex> lock(poolMutex);
    pool.push_back(d);
    return d;
}

} // namespace

void detachKeptConnections()
{
    std::lock_guard<std::mutex> lock(poolMutex);
    for (auto* pool : {&embeddedPool, &serverPool}) {
        for (db::Database& d : *pool)
            if (d.isAttached() && d.connection().use_count() == 1)
                d.detach();
        pool->clear();
    }
}

db::Database openEmbedded()
{
    return fromPool(embeddedPool, [] {
        db::Database d;
        d.attach(embeddedDatabase(), embeddedCredentials());
        return d;
    });
}

db::Database openServer()
{
    return fromPool(serverPool, [] {
        db::Database d;
        d.attach(serverDatabase(), serverCredentials());
        return d;
    });
}

QString connectionString(Engine engine)
{
    return engine == Engine::Embedded ? embeddedDatabase() : serverDatabase();
}

db::Credentials credentials(Engine engine)
{
    return engine == Engine::Embedded ? embeddedCredentials() : serverCredentials();
}

db::Database openDatabase(Engine engine)
{
    return engine == Engine::Embedded ? openEmbedded() : openServer();
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::Embedded ? "Embedded" : "Server";
}

int novaEmpresa()
{
    static std::atomic<int> ultima{PrimeiraEmpresaSorteada};
    return ++ultima;
}

} // namespace testsupport
