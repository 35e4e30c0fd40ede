#include "tests/support/test_database.h"

#include "platform/db/client_config.h"
#include "platform/db/query.h"
#include "schema/schema_scripts.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using FixtureDatabase = testsupport::DatabaseTest;

TEST_P(FixtureDatabase, HoldsEveryTableOfTheSchemaAndAcceptsSeveralConnections)
{
    static const QRegularExpression createTable(QStringLiteral("CREATE\\s+TABLE\\s+([A-Za-z0-9_$]+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList expected;
    for (const auto& s : kelmaris::schemaScripts()) {
        auto it = createTable.globalMatch(QString::fromStdString(s.sql));
        while (it.hasNext())
            expected << it.next().captured(1).toUpper();
    }
    db::Database first = open();
    db::Database second = open();
    EXPECT_EQ(first.isRemote(), engine() == testsupport::Engine::Server);
    const QStringList tables = first.tables();
    for (const QString& t : expected)
        EXPECT_TRUE(tables.contains(t)) << t.toStdString();

    // The two connections are independent attachments of the same database.
    db::Transaction a(first), b(second);
    db::Query qa(a, "select current_connection from rdb$database");
    db::Query qb(b, "select current_connection from rdb$database");
    qa.open();
    qb.open();
    EXPECT_NE(qa.field(0).asInt64(), qb.field(0).asInt64());
    EXPECT_EQ(first.connectionString(), second.connectionString());
}

// A connection nobody detached ends with its last copy: the engine no longer
// lists it, so a station that opens connections for a while leaves none behind.
TEST_P(FixtureDatabase, LastCopyOfAConnectionDetachesIt)
{
    db::Database observer = open();
    qint64 id = 0;
    {
        // Attached here, not taken from the test's connections (those are
        // kept for the next test).
        db::Database passing;
        passing.attach(testsupport::connectionString(engine()), testsupport::credentials(engine()));
        db::Database copy = passing;
        db::Transaction t(copy);
        db::Query q(t, "select current_connection from rdb$database");
        q.open();
        id = q.field(0).asInt64();
    }
    db::Transaction t(observer);
    db::Query q(t, "select count(*) from mon$attachments where mon$attachment_id = :ID");
    q.setInt64("ID", id);
    q.open();
    EXPECT_EQ(q.field(0).asInt(), 0);
}

KELMARIS_ON_BOTH_ENGINES(FixtureDatabase);

// The engine's own query tool, in a process of its own, counting the rows of
// RDB$DATABASE in an embedded file: its output.
QString contarEmOutroProcesso(const QString& arquivo)
{
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), arquivo});
    isql.write("SELECT COUNT(*) AS QUANTOS FROM RDB$DATABASE;\n");
    isql.closeWriteChannel();
    EXPECT_TRUE(isql.waitForFinished(60000));
    return QString::fromLocal8Bit(isql.readAll());
}

// A test process holds its embedded databases alone (tests/support/test_main.cpp,
// unless its executable is declared SHARED_FILES or the build has its
// accelerators off): another process is refused a file while this one has it
// open, and opens it once this one let it go. In the shared mode the other
// process opens it at once.
TEST(AcessoEmbutido, TestProcessHoldsItsEmbeddedDatabaseAloneUntilItLetsGo)
{
    const QRegularExpression contou(QStringLiteral("QUANTOS\\s+=+\\s+1\\b"));
    const QString arquivo = testsupport::scratchFolder() + QStringLiteral("/acesso_exclusivo.fdb");
    db::Database banco;
    banco.create(arquivo, testsupport::embeddedCredentials());
    const QString enquantoAberto = contarEmOutroProcesso(arquivo);
    if (!qEnvironmentVariableIsEmpty("KELMARIS_TEST_SHARED_FILES")) {
        EXPECT_EQ(db::embeddedAccess(), db::EmbeddedAccess::Shared);
        EXPECT_TRUE(enquantoAberto.contains(contou)) << enquantoAberto.toStdString();
    } else {
        EXPECT_EQ(db::embeddedAccess(), db::EmbeddedAccess::Exclusive);
        EXPECT_TRUE(enquantoAberto.contains(QStringLiteral("\"lock\" operation"))) << enquantoAberto.toStdString();
        EXPECT_FALSE(enquantoAberto.contains(QStringLiteral("QUANTOS"))) << enquantoAberto.toStdString();
    }
    banco.detach();
    const QString aberto = contarEmOutroProcesso(arquivo);
    EXPECT_TRUE(aberto.contains(contou)) << aberto.toStdString();
}

} // namespace
