#include "platform/db/tests/scratch_schema.h"

#include "platform/db/query.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

enum Kind { Unique, ForeignKey, NotNull, Conversion, Lock };

bool is(const db::Error& e, Kind k)
{
    switch (k) {
    case Unique: return e.isUniqueViolation();
    case ForeignKey: return e.isForeignKey();
    case NotNull: return e.isNotNull();
    case Conversion: return e.isConversion();
    case Lock: return e.isLockConflict();
    }
    return false;
}

// The error the action throws, failing the test when it throws none.
db::Error errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const db::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no db::Error was thrown";
    return db::Error(QString());
}

class ErrorTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override { db = dbtest::openScratch(engine()); }
    db::Database db;
};

TEST_P(ErrorTest, ConstraintAndConversionFailuresAreClassified)
{
    db::Transaction tr(db);
    db::Query seed(tr, "insert into T_PAI (ID, NOME, CODIGO) values (500, 'a', 'C500')");
    seed.execute();

    struct Case {
        const char* name;
        const char* sql;
        std::function<void(db::Query&)> bind;
        Kind kind;
    };
    const Case cases[] = {
        {"duplicate primary key", "insert into T_PAI (ID, NOME) values (500, 'b')", {}, Unique},
        {"duplicate unique", "insert into T_PAI (ID, NOME, CODIGO) values (501, 'b', 'C500')", {}, Unique},
        {"missing parent", "insert into T_FILHO (ID, PAI) values (1, 999999)", {}, ForeignKey},
        {"referenced parent", "delete from T_PAI where ID = 500", {}, ForeignKey},
        {"null in not null", "insert into T_PAI (ID, NOME) values (502, :NOME)",
         [](db::Query& q) { q.setNull("NOME"); }, NotNull},
        {"text into integer", "insert into T_PAI (ID, NOME) values (:ID, 'x')",
         [](db::Query& q) { q.setString("ID", "abc"); }, Conversion},
        {"text too long", "insert into T_PAI (ID, NOME) values (503, :NOME)",
         [](db::Query& q) { q.setString("NOME", QString(31, 'x')); }, Conversion},
        {"character outside the column set", "insert into T_PAI (ID, NOME) values (504, :NOME)",
         [](db::Query& q) { q.setString("NOME", QString::fromUtf8("Ωμέγα")); }, Conversion},
        {"overflow", "insert into T_TIPOS (ID, PEQUENO) values (505, :P)",
         [](db::Query& q) { q.setInt("P", 70000); }, Conversion},
        {"invalid date text", "insert into T_TIPOS (ID, DIA) values (506, :D)",
         [](db::Query& q) { q.setString("D", "31/02/2024x"); }, Conversion},
    };
    // The parent must be referenced for the delete case.
    db::Query child(tr, "insert into T_FILHO (ID, PAI) values (500, 500)");
    child.execute();
    for (const Case& c : cases) {
        db::Query q(tr, c.sql);
        if (c.bind)
            c.bind(q);
        const db::Error e = errorOf([&] { q.execute(); });
        EXPECT_TRUE(e.isEngineError()) << c.name;
        for (Kind k : {Unique, ForeignKey, NotNull, Conversion, Lock})
            EXPECT_EQ(is(e, k), k == c.kind) << c.name << " kind " << k << ": " << e.what();
        EXPECT_FALSE(e.isNetworkFailure()) << c.name;
        EXPECT_FALSE(e.engineText().isEmpty()) << c.name;
        EXPECT_EQ(e.statement(), QString::fromUtf8(c.sql)) << c.name;
    }
    tr.rollback();
}

TEST_P(ErrorTest, SecondWriterWithNowaitGetsLockConflict)
{
    db::Database second = dbtest::openScratch(engine());
    {
        db::Transaction setup(db);
        db::Query q(setup, "update or insert into T_PAI (ID, NOME) values (600, 'lock') matching (ID)");
        q.execute();
        setup.commit();
    }
    db::Transaction first(db, {"read_committed", "rec_version", "nowait"});
    db::Transaction other(second, {"read_committed", "rec_version", "nowait"});
    db::Query a(first, "update T_PAI set SALDO = SALDO + 1 where ID = 600");
    EXPECT_EQ(a.execute(), 1);
    db::Query b(other, "update T_PAI set SALDO = SALDO + 2 where ID = 600");
    const db::Error e = errorOf([&] { b.execute(); });
    EXPECT_TRUE(e.isLockConflict()) << e.what();
    EXPECT_FALSE(e.isUniqueViolation());
    // Row lock taken with a locking select works the same way.
    db::Query c(other, "select ID from T_PAI where ID = 600 with lock");
    EXPECT_TRUE(errorOf([&] { c.open(); }).isLockConflict());
    first.rollback();
    other.rollback();
    EXPECT_EQ(b.execute(), 1);
    other.rollback();
}

// Each named kind behaves as its name says, seen from two stations.
TEST_P(ErrorTest, TransactionKindsBehaveAsNamed)
{
    db::Database second = dbtest::openScratch(engine());
    auto gravar = [&](int saldo) {
        db::Transaction t(db);
        db::Query q(t, "update or insert into T_PAI (ID, NOME, SALDO) values (601, 'tipo', :S) matching (ID)");
        q.setInt("S", saldo);
        q.execute();
        t.commit();
    };
    auto saldo = [](db::Transaction& t) {
        db::Query q(t, "select SALDO from T_PAI where ID = 601");
        q.open();
        return q.field("SALDO").asInt();
    };
    gravar(1);

    // A read-only kind refuses a write.
    for (const QStringList& leitura : {db::readCommittedReadOnly(), db::snapshotReadOnly()}) {
        db::Transaction t(db, leitura);
        db::Query q(t, "update T_PAI set SALDO = 5 where ID = 601");
        EXPECT_THROW(q.execute(), db::Error) << leitura.join(',').toStdString();
    }

    // A snapshot keeps the picture it started with; read committed sees the new value.
    db::Transaction foto(second, db::snapshotReadOnly());
    db::Transaction corrente(second, db::readCommittedReadOnly());
    EXPECT_EQ(saldo(foto), 1);
    EXPECT_EQ(saldo(corrente), 1);
    gravar(2);
    EXPECT_EQ(saldo(foto), 1);
    EXPECT_EQ(saldo(corrente), 2);
    foto.rollback();
    corrente.rollback();

    // A held row: the no-wait kinds fail at once, the lock timeout after waiting.
    db::Transaction dono(db, db::readCommittedNoWait());
    db::Query prende(dono, "update T_PAI set SALDO = 3 where ID = 601");
    ASSERT_EQ(prende.execute(), 1);
    for (const QStringList& tipo : {db::readCommittedNoWait(), db::snapshotNoWait(), db::readCommittedLockTimeout(2)}) {
        db::Transaction t(second, tipo);
        db::Query q(t, "update T_PAI set SALDO = 4 where ID = 601");
        QElapsedTimer relogio;
        relogio.start();
        const db::Error e = errorOf([&] { q.execute(); });
        EXPECT_TRUE(e.isLockConflict()) << tipo.join(',').toStdString() << ": " << e.what();
        const bool esperou = relogio.elapsed() >= 1000;
        EXPECT_EQ(esperou, tipo.contains(QStringLiteral("wait"))) << tipo.join(QLatin1Char(',')).toStdString() << " " << relogio.elapsed() << " ms";
    }
    dono.rollback();
}

TEST(ErrorKinds, NetworkFailureWhenNoServerListens)
{
    db::Database d;
    // Port 1 on the loopback: nothing listens, the connection is refused.
    const db::Error e = errorOf([&] { d.attach("127.0.0.1/1:/tmp/none.fdb", {"SYSDBA", "x", {}}); });
    EXPECT_TRUE(e.isNetworkFailure()) << e.what();
    EXPECT_FALSE(e.isLockConflict());
    EXPECT_FALSE(d.isAttached());
}

TEST(ErrorKinds, MissingFileIsNotANetworkFailure)
{
    db::Database d;
    const db::Error e = errorOf([&] { d.attach(testsupport::scratchFolder() + "/missing.fdb", {"SYSDBA", {}, {}}); });
    EXPECT_TRUE(e.isEngineError());
    EXPECT_FALSE(e.isNetworkFailure()) << e.what();
}

TEST_P(ErrorTest, ShutDownConnectionIsNetworkFailure)
{
    // A connection shut down by another attachment reports a lost connection.
    db::Database victim = dbtest::openScratch(engine());
    db::Database admin = dbtest::openScratch(engine());
    db::Transaction vt(victim);
    db::Query id(vt, "select current_connection from rdb$database");
    id.open();
    const qint64 connection = id.field(0).asInt64();
    vt.commit();
    {
        db::Transaction at(admin);
        db::Query kill(at, "delete from mon$attachments where mon$attachment_id = :ID");
        kill.setInt64("ID", connection);
        kill.execute();
        at.commit();
    }
    db::Query again(vt, "select 1 from rdb$database");
    const db::Error e = errorOf([&] { again.open(); });
    EXPECT_TRUE(e.isNetworkFailure()) << e.what();
}

KELMARIS_ON_BOTH_ENGINES(ErrorTest);

// A program started while an embedded database is attached (a companion, a
// viewer) must not keep the engine's hold on the file: once this process
// detaches, the next attachment opens it again while that program still runs.
TEST(EmbeddedAttachment, ProgramStartedWhileAttachedDoesNotKeepTheDatabase)
{
    const QString path = testsupport::scratchFolder() + "/filho_anexado.fdb";
    QFile::remove(path);
    db::Database d;
    d.create(path, {"SYSDBA", {}, {}}, {});
    QProcess filho;
    filho.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(filho.waitForStarted());
    d.detach();
    db::Database outro;
    EXPECT_NO_THROW(outro.attach(path, {"SYSDBA", {}, {}}));
    filho.kill();
    filho.waitForFinished();
    if (outro.isAttached())
        outro.detach();
    QFile::remove(path);
}

} // namespace
