#include "tests/support/test_database.h"
#include "tests/support/modelo_banco.h"

#include "platform/db/query.h"
#include "platform/db/service_backup.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using testsupport::runSql;

QList<QStringList> linhas(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.open();
    QList<QStringList> r;
    for (q.first(); !q.eof(); q.next()) {
        QStringList l;
        for (int i = 0; i < q.fieldCount(); ++i)
            l << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString());
        r << l;
    }
    return r;
}

// The file behind a connection string, as this test sees it.
QString arquivo(const QString& conexao)
{
    return db::Database::isRemoteConnectionString(conexao) ? conexao.mid(conexao.indexOf(QLatin1Char(':')) + 1)
                                                           : conexao;
}

class CopiaBanco : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        origem = testsupport::scratchDatabase(engine(), QUuid::createUuid().toString(QUuid::Id128) + ".fdb");
        destino = testsupport::scratchDatabase(engine(), QUuid::createUuid().toString(QUuid::Id128) + ".fdb");
        banco.create(origem, testsupport::credentials(engine()));
        runSql(banco, "CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60) CHARACTER SET WIN1252)");
        // The rows written by the engine itself: 20,000 statements sent one
        // by one took the test server more than a processor second a case.
        db::Transaction tr(banco);
        db::Query bloco(tr);
        bloco.setParamCheck(false); // :I is the block's own variable
        bloco.setSql("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 20000) DO BEGIN "
                     "INSERT INTO ITEM (ID, NOME) VALUES (:I, 'AÇÃO ' || :I); I = I + 1; END END");
        bloco.execute();
        tr.commit();
    }
    void TearDown() override
    {
        QElapsedTimer espera;
        espera.start();
        while (banco.isAttached()) {
            try {
                banco.drop();
            } catch (const db::Error&) {
                if (espera.elapsed() > 60000)
                    throw;
                QThread::msleep(50);
            }
        }
        QFile::remove(arquivo(destino));
    }

    QString origem, destino;
    db::Database banco;
};

TEST_P(CopiaBanco, CopyWhileAnotherConnectionWritesHoldsWhatWasCommitted)
{
    db::Database outra;
    outra.attach(origem, testsupport::credentials(engine()));
    db::Transaction pendente(outra);
    db::Query muda(pendente, "UPDATE ITEM SET NOME = 'NÃO GRAVADO' WHERE ID = 1");
    muda.execute();

    std::atomic<bool> parar{false};
    std::atomic<int> escritos{0};
    std::thread escritor([&] {
        db::Database estacao;
        estacao.attach(origem, testsupport::credentials(engine()));
        for (int id = 20001; !parar.load(); ++id) {
            db::Transaction tr(estacao);
            db::Query q(tr, "INSERT INTO ITEM (ID, NOME) VALUES (:ID, 'NOVO')");
            q.setInt("ID", id);
            q.execute();
            tr.commit();
            ++escritos;
        }
        estacao.detach();
    });
    while (escritos.load() < 10)
        std::this_thread::yield();

    qint64 ultimo = 0;
    bool crescente = true;
    const bool ok = db::copyDatabase(origem, testsupport::credentials(engine()), destino,
                                     testsupport::credentials(engine()), [&](qint64 movidos) {
                                         crescente = crescente && movidos > ultimo;
                                         ultimo = movidos;
                                         return true;
                                     });
    const int depois = escritos.load();
    while (escritos.load() < depois + 5)
        std::this_thread::yield();
    parar = true;
    escritor.join();
    pendente.rollback();
    outra.detach();
    ASSERT_TRUE(ok);
    EXPECT_TRUE(crescente);
    EXPECT_GT(ultimo, 0);

    db::Database copia;
    copia.attach(destino, testsupport::credentials(engine()));
    const auto l = linhas(copia, "SELECT ID, NOME FROM ITEM ORDER BY ID");
    copia.detach();
    ASSERT_GE(l.size(), 20000);
    EXPECT_EQ(l.first(), (QStringList{"1", "AÇÃO 1"}));
    const int maior = l.last().first().toInt();
    EXPECT_EQ(l.size(), maior) << "every row committed before the last copied one is there";
    EXPECT_LT(maior, 20000 + escritos.load()) << "rows committed after the copy began are not";
}

TEST_P(CopiaBanco, ExistingTargetIsRefusedAndAStoppedCopyAnswersFalse)
{
    // An existing database is never overwritten.
    db::Database existente;
    existente.create(destino, testsupport::credentials(engine()));
    runSql(existente, "CREATE TABLE FICA (ID INTEGER)");
    existente.detach();
    EXPECT_THROW(db::copyDatabase(origem, testsupport::credentials(engine()), destino, testsupport::credentials(engine())),
                 db::Error);
    db::Database ainda;
    ainda.attach(destino, testsupport::credentials(engine()));
    EXPECT_TRUE(ainda.tables().contains("FICA"));
    ainda.drop();

    // Stopped by its caller half way.
    EXPECT_FALSE(db::copyDatabase(origem, testsupport::credentials(engine()), destino,
                                  testsupport::credentials(engine()), [](qint64 movidos) { return movidos < 4096; }));
    // The source goes on as before.
    EXPECT_EQ(linhas(banco, "SELECT COUNT(*) FROM ITEM").first().first(), QString("20000"));
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(CopiaBanco);
