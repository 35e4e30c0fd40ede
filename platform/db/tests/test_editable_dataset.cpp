#include "platform/db/tests/scratch_schema.h"

#include "platform/db/editable_dataset.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

class EditableDatasetTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        db = dbtest::openScratch(engine());
        tr = std::make_unique<db::Transaction>(db);
        db::Query seed(*tr, "insert into T_PAI (ID, NOME) values (:ID, :NOME)");
        for (auto [id, nome] : {std::pair{800, "Pai A"}, std::pair{801, "Pai B"}}) {
            seed.setInt("ID", id);
            seed.setString("NOME", nome);
            seed.execute();
        }
    }
    void TearDown() override
    {
        if (tr && tr->isActive())
            tr->rollback();
    }

    // The items of parent 800, with the parent's name joined in.
    std::unique_ptr<db::EditableDataset> items()
    {
        auto ds = std::make_unique<db::EditableDataset>(*tr);
        ds->setSelectSql("select f.ID, f.PAI, f.DESCRICAO, f.QTD, f.UNITARIO, p.NOME as NOME_PAI "
                         "from T_FILHO f join T_PAI p on p.ID = f.PAI where f.PAI = :PAI order by f.ID");
        ds->setInsertSql("insert into T_FILHO (ID, PAI, DESCRICAO, QTD, UNITARIO) "
                         "values (:ID, :PAI, :DESCRICAO, :QTD, :UNITARIO)");
        ds->setModifySql("update T_FILHO set ID = :ID, DESCRICAO = :DESCRICAO, QTD = :QTD, "
                         "UNITARIO = :UNITARIO where ID = :OLD_ID");
        ds->setDeleteSql("delete from T_FILHO where ID = :OLD_ID");
        ds->setFieldReadOnly("NOME_PAI");
        ds->setInt("PAI", 800);
        return ds;
    }

    QVariantList row(int id)
    {
        db::Query q(*tr, "select DESCRICAO, QTD, UNITARIO from T_FILHO where ID = :ID");
        q.setInt("ID", id);
        q.open();
        if (q.isEmpty())
            return {};
        return {q.field("DESCRICAO").value(), q.field("QTD").value(), q.field("UNITARIO").value()};
    }

    db::Database db;
    std::unique_ptr<db::Transaction> tr;
};

TEST_P(EditableDatasetTest, InsertEditAndDeleteWriteThroughTheStatements)
{
    auto ds = items();
    ds->addCalculatedField("TOTAL", db::FieldType::Double);
    ds->onCalcFields = [](db::RecordSet& r) {
        r.field("TOTAL").setDouble(r.field("QTD").asDouble() * r.field("UNITARIO").asDouble());
    };
    ds->onNewRecord = [](db::RecordSet& r) {
        r.field("PAI").setInt(800);
        r.field("QTD").setDouble(1);
    };
    int posts = 0, deletes = 0;
    ds->afterPost = [&](db::RecordSet&) { ++posts; };
    ds->afterDelete = [&](db::RecordSet&) { ++deletes; };
    ds->open();
    EXPECT_TRUE(ds->isEmpty());

    ds->append();
    EXPECT_EQ(ds->state(), db::DatasetState::Insert);
    EXPECT_EQ(ds->field("QTD").asDouble(), 1.0); // from the new-record hook
    ds->field("ID").setInt(900);
    ds->field("DESCRICAO").setString(QString::fromUtf8("Peça"));
    ds->field("QTD").setDouble(2.5);
    ds->field("UNITARIO").setDouble(4);
    EXPECT_EQ(ds->field("TOTAL").asDouble(), 10.0); // recalculated while editing
    EXPECT_THROW(ds->field("NOME_PAI").setString("x"), db::Error);
    ds->post();
    EXPECT_EQ(ds->state(), db::DatasetState::Browse);
    EXPECT_EQ(row(900), (QVariantList{QString::fromUtf8("Peça"), 2.5, 4.0}));
    EXPECT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->field("TOTAL").asDouble(), 10.0);

    // Editing the key: the update finds the row by its original key.
    ds->edit();
    ds->field("ID").setInt(901);
    ds->field("UNITARIO").setDouble(5);
    ds->post();
    EXPECT_TRUE(row(900).isEmpty());
    EXPECT_EQ(row(901), (QVariantList{QString::fromUtf8("Peça"), 2.5, 5.0}));
    EXPECT_EQ(ds->field("ID").asInt(), 901);
    EXPECT_EQ(ds->lastRowsAffected(), 1);

    // Reopening reads the rows back with the joined and calculated fields.
    ds->open();
    ASSERT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->field("NOME_PAI").asString(), "Pai A");
    EXPECT_EQ(ds->field("TOTAL").asDouble(), 12.5);

    ds->edit();
    ds->field("DESCRICAO").setString("descartada");
    ds->cancel();
    EXPECT_EQ(ds->field("DESCRICAO").asString(), QString::fromUtf8("Peça"));
    EXPECT_EQ(row(901)[0].toString(), QString::fromUtf8("Peça"));

    ds->remove();
    EXPECT_TRUE(row(901).isEmpty());
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(deletes, 1);
}

TEST_P(EditableDatasetTest, BeforePostRefusalKeepsTheEditAndWritesNothing)
{
    auto ds = items();
    ds->beforePost = [](db::RecordSet& r) {
        if (r.field("DESCRICAO").asString().trimmed().isEmpty())
            throw db::Error(QString::fromUtf8("Descrição não informado."));
    };
    ds->open();
    ds->append();
    ds->field("ID").setInt(910);
    ds->field("PAI").setInt(800);
    EXPECT_THROW(ds->post(), db::Error);
    EXPECT_EQ(ds->state(), db::DatasetState::Insert);
    EXPECT_TRUE(row(910).isEmpty());
    ds->field("DESCRICAO").setString("agora sim");
    ds->post();
    EXPECT_EQ(row(910)[0].toString(), "agora sim");

    // An engine refusal (duplicate key) also keeps the record in insert state.
    ds->append();
    ds->field("ID").setInt(910);
    ds->field("PAI").setInt(800);
    ds->field("DESCRICAO").setString("duplicado");
    try {
        ds->post();
        FAIL() << "duplicate key accepted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.what();
    }
    EXPECT_EQ(ds->state(), db::DatasetState::Insert);
    ds->cancel();
    EXPECT_EQ(ds->recordCount(), 1);
}

TEST_P(EditableDatasetTest, FieldEventsTransformValidateAndNotify)
{
    auto ds = items();
    ds->setTextSetter("DESCRICAO", [](db::Field, const QString& typed) { return QVariant(typed.trimmed().toUpper()); });
    ds->setValidator("QTD", [](db::Field f) {
        if (f.asDouble() < 0)
            throw db::Error("Quantidade negativa.");
    });
    QStringList changes;
    ds->setOnChange("QTD", [&](db::Field f) { changes << f.asString(); });
    ds->open();
    ds->append();
    ds->field("ID").setInt(920);
    ds->field("PAI").setInt(800);
    ds->field("DESCRICAO").setText("  parafuso ");
    EXPECT_EQ(ds->field("DESCRICAO").asString(), "PARAFUSO");
    ds->field("QTD").setText("3");
    EXPECT_THROW(ds->field("QTD").setDouble(-1), db::Error);
    EXPECT_EQ(ds->field("QTD").asDouble(), 3.0); // the refused value is not kept
    ds->field("QTD").setText("");               // empty text clears a number
    EXPECT_TRUE(ds->field("QTD").isNull());
    ds->field("QTD").setDouble(1.2345);         // NUMERIC(15,3) keeps three decimals
    EXPECT_EQ(ds->field("QTD").asDouble(), 1.235);
    EXPECT_THROW(ds->field("QTD").setText("abc"), db::Error);
    EXPECT_EQ(changes, (QStringList{"3", "", "1.235"}));
    ds->post();
    EXPECT_EQ(row(920), (QVariantList{"PARAFUSO", 1.235, QVariant()}));
}

KELMARIS_ON_BOTH_ENGINES(EditableDatasetTest);

// Two stations on one row of every column type: each has its own connection
// and a read-committed, no-wait transaction, as the screens do.
class RowVersionGuardTest : public testsupport::DatabaseTest {
protected:
    static constexpr int Id = 7001;
    const QStringList params{"read_committed", "rec_version", "nowait"};

    void SetUp() override
    {
        a = dbtest::openScratch(engine());
        b = dbtest::openScratch(engine());
        outra("delete from T_TIPOS where ID = :ID", {});
        outra("insert into T_TIPOS (ID, TXT, FIXO, MEMO, VALOR, PRECO, GRANDE, DIA, MOMENTO, HORA, PEQUENO) "
              "values (:ID, 'cliente', 'AB', 'obs', 1.5, 10.25, 5000000000, '2024-03-01', "
              "'2024-03-01 10:11:12.3456', '08:30:00', 7)",
              {});
    }
    void TearDown() override { outra("delete from T_TIPOS where ID = :ID", {}); }

    // A change committed by the other station.
    void outra(const QString& sql, const QVariantMap& valores)
    {
        db::Transaction tr(b, params);
        db::Query q(tr, sql);
        q.setInt("ID", Id);
        for (auto it = valores.begin(); it != valores.end(); ++it)
            q.setValue(it.key(), it.value());
        q.execute();
        tr.commit();
    }
    QVariant gravado(const char* coluna)
    {
        db::Transaction tr(b, params);
        db::Query q(tr, QStringLiteral("select %1 from T_TIPOS where ID = :ID").arg(QLatin1String(coluna)));
        q.setInt("ID", Id);
        q.open();
        return q.isEmpty() ? QVariant(QStringLiteral("<nenhum>")) : q.field(0).value();
    }

    std::unique_ptr<db::EditableDataset> linha(db::Transaction& tr)
    {
        auto ds = std::make_unique<db::EditableDataset>(tr, "select * from T_TIPOS where ID = :ID");
        ds->setModifySql("update T_TIPOS set TXT = :TXT, FIXO = :FIXO, MEMO = :MEMO, VALOR = :VALOR, "
                         "PRECO = :PRECO, GRANDE = :GRANDE, DIA = :DIA, MOMENTO = :MOMENTO, HORA = :HORA, "
                         "PEQUENO = :PEQUENO where ID = :OLD_ID");
        ds->setDeleteSql("delete from T_TIPOS where ID = :OLD_ID");
        ds->setInt("ID", Id);
        ds->open();
        return ds;
    }
    bool alterar(db::EditableDataset& ds, const char* campo, const QVariant& valor)
    {
        ds.edit();
        ds.field(campo).setValue(valor);
        try {
            ds.post();
            return true;
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.isRecordChanged()) << e.what();
            EXPECT_EQ(e.engineText(),
                      QString::fromUtf8("O registro foi alterado por outro usuário. Os dados atuais serão carregados."));
            return false;
        }
    }

    db::Database a, b;
};

TEST_P(RowVersionGuardTest, OwnSavesPassAndAChangeFromAnotherStationIsRefusedAndShown)
{
    db::Transaction tr(a, params);
    auto ds = linha(tr);
    ASSERT_EQ(ds->recordCount(), 1);

    // Values the engine stores otherwise than typed (padded text, rounded
    // numeric) are read back, so saving again is not taken for a conflict.
    ASSERT_TRUE(alterar(*ds, "FIXO", "xy"));
    ASSERT_TRUE(alterar(*ds, "PRECO", 10.005));
    tr.commit();
    ASSERT_TRUE(alterar(*ds, "TXT", "cliente 2"));
    ASSERT_TRUE(alterar(*ds, "MEMO", "observação longa"));
    tr.commit();
    EXPECT_EQ(gravado("TXT").toString(), "cliente 2");

    // The other station changes one column; this one saves another: refused,
    // nothing of either lost, and the row shows what is stored.
    outra("update T_TIPOS set VALOR = 99.5 where ID = :ID", {});
    EXPECT_FALSE(alterar(*ds, "TXT", "sobrescreveria"));
    EXPECT_EQ(ds->state(), db::DatasetState::Browse);
    EXPECT_EQ(ds->field("VALOR").asDouble(), 99.5);
    EXPECT_EQ(ds->field("TXT").asString(), "cliente 2");
    EXPECT_EQ(gravado("TXT").toString(), "cliente 2");
    EXPECT_EQ(gravado("VALOR").toDouble(), 99.5);

    // The row is not left locked by the refused save while this transaction
    // goes on: the other station still writes it at once.
    ASSERT_TRUE(tr.isActive());
    outra("update T_TIPOS set PEQUENO = 8 where ID = :ID", {});
    EXPECT_FALSE(alterar(*ds, "TXT", "de novo")); // PEQUENO changed too
    EXPECT_EQ(ds->field("PEQUENO").asInt(), 8);

    // Saved again on what is now shown, the change goes through.
    EXPECT_TRUE(alterar(*ds, "TXT", "cliente 3"));
    tr.commit();
    EXPECT_EQ(gravado("TXT").toString(), "cliente 3");
    EXPECT_EQ(gravado("VALOR").toDouble(), 99.5);

    // A row the other station deleted is not written back: it leaves the rows.
    outra("delete from T_TIPOS where ID = :ID", {});
    EXPECT_FALSE(alterar(*ds, "TXT", "ressuscitaria"));
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_EQ(gravado("TXT").toString(), "<nenhum>");
}

TEST_P(RowVersionGuardTest, DeleteOfARowChangedMeanwhileIsRefused)
{
    db::Transaction tr(a, params);
    auto ds = linha(tr);
    outra("update T_TIPOS set TXT = 'alterado na outra' where ID = :ID", {});
    try {
        ds->remove();
        FAIL() << "a row changed by another station was deleted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isRecordChanged()) << e.what();
    }
    tr.commit();
    EXPECT_EQ(gravado("TXT").toString(), "alterado na outra");
    ASSERT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->field("TXT").asString(), "alterado na outra");

    // Unchanged since it was shown, it goes.
    ds->remove();
    tr.commit();
    EXPECT_EQ(gravado("TXT").toString(), "<nenhum>");
}

TEST_P(RowVersionGuardTest, ARowBeingChangedByAnotherStationIsReportedAsLocked)
{
    db::Transaction tr(a, params);
    auto ds = linha(tr);
    db::Transaction pendente(b, params);
    db::Query q(pendente, "update T_TIPOS set TXT = 'pendente' where ID = :ID");
    q.setInt("ID", Id);
    q.execute();
    ds->edit();
    ds->field("TXT").setValue("minha");
    try {
        ds->post();
        FAIL() << "saved over an uncommitted change";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
    }
    EXPECT_EQ(ds->state(), db::DatasetState::Edit); // what was typed stays to try again
    pendente.rollback();
    ds->post();
    tr.commit();
    EXPECT_EQ(gravado("TXT").toString(), "minha");
}

// A station whose transaction waits for locks saves a row another station
// is changing: its locked read waits, the other station commits, and the
// engine then reads the row's new version (not an update conflict, not an
// empty answer). The save is refused as for any change made meanwhile, and
// the row stays, showing what is stored; saved again, it goes through.
TEST_P(RowVersionGuardTest, ARowChangedWhileItWasBeingLockedIsShownAsStored)
{
    db::Transaction tr(a, {"read_committed", "rec_version", "lock_timeout=30"});
    auto ds = linha(tr);
    int estacao = 0;
    {
        db::Query c(tr, "select current_connection from rdb$database");
        c.open();
        estacao = c.field(0).asInt();
    }
    db::Transaction pendente(b, params);
    db::Query u(pendente, "update T_TIPOS set VALOR = 42 where ID = :ID");
    u.setInt("ID", Id);
    u.execute();

    std::optional<db::Error> erro;
    std::thread salvar([&] {
        ds->edit();
        ds->field("TXT").setValue("minha");
        try {
            ds->post();
        } catch (const db::Error& e) {
            erro = e;
        }
    });
    // The other station commits once this one's locked read waits for it.
    const auto esperando = [&] {
        db::Transaction t(b, params);
        db::Query m(t, "select count(*) from MON$STATEMENTS where MON$ATTACHMENT_ID = :A and MON$STATE = 1 "
                       "and MON$SQL_TEXT containing 'WITH LOCK'");
        m.setInt("A", estacao);
        m.open();
        return m.field(0).asInt() > 0;
    };
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!esperando() && std::chrono::steady_clock::now() < limite)
        std::this_thread::yield();
    pendente.commit();
    salvar.join();

    ASSERT_TRUE(erro) << "saved over a change committed while it waited";
    EXPECT_TRUE(erro->isRecordChanged()) << erro->what();
    ASSERT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->state(), db::DatasetState::Browse);
    EXPECT_EQ(ds->field("VALOR").asDouble(), 42.0);
    EXPECT_EQ(gravado("TXT").toString(), "cliente");
    EXPECT_TRUE(alterar(*ds, "TXT", "minha"));
    tr.commit();
    EXPECT_EQ(gravado("TXT").toString(), "minha");
    EXPECT_EQ(gravado("VALOR").toDouble(), 42.0);
}

// A check before the write reads the parent under its lock and refuses the
// row (the parent no longer takes rows): the lock goes with the refusal, so
// the other station changes the parent at once while this transaction stays
// open; what the transaction did before the row stays in it, and a check that
// ended the transaction itself refuses as it would.
TEST_P(RowVersionGuardTest, AChecksLockGoesWithItsRefusalAndTheEarlierWorkStays)
{
    const auto limpar = [&] {
        db::Transaction t(b, params);
        db::Query d(t, "delete from T_PAI where ID in (7101, 7102)");
        d.execute();
        t.commit();
    };
    limpar();
    {
        db::Transaction t(b, params);
        db::Query i(t, "insert into T_PAI (ID, NOME) values (7101, 'pai')");
        i.execute();
        t.commit();
    }
    const auto paiLivre = [&] {
        db::Transaction t(b, params);
        db::Query u(t, "update T_PAI set NOME = 'outra' where ID = 7101");
        try {
            u.execute();
            t.rollback();
            return true;
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.isLockConflict()) << e.what();
            return false;
        }
    };
    db::Transaction tr(a, params);
    db::Query anterior(tr, "insert into T_PAI (ID, NOME) values (7102, 'anterior')");
    anterior.execute();
    auto ds = linha(tr);
    enum class Antes { Recusa, ConfirmaERecusa, Aceita } antes = Antes::Recusa;
    const auto conferir = [&](db::RecordSet&) {
        if (antes == Antes::ConfirmaERecusa)
            tr.commitRetaining();
        db::Query trava(tr, "select NOME from T_PAI where ID = 7101 with lock");
        trava.open();
        if (antes != Antes::Aceita)
            throw db::Error(QStringLiteral("o pai não aceita linhas"));
    };
    ds->beforePost = conferir;
    ds->beforeDelete = conferir;
    const auto tentar = [&](const std::function<void()>& passo) {
        try {
            passo();
            return QStringLiteral("gravado");
        } catch (const db::Error& e) {
            return e.engineText().isEmpty() ? QString::fromUtf8(e.what()) : e.engineText();
        }
    };
    const auto postar = [&] {
        ds->edit();
        ds->field("TXT").setValue("recusada");
        ds->post();
    };
    EXPECT_EQ(tentar(postar), QStringLiteral("o pai não aceita linhas"));
    ds->cancel();
    EXPECT_TRUE(paiLivre()) << "after a refused post";
    EXPECT_EQ(tentar([&] { ds->remove(); }), QStringLiteral("o pai não aceita linhas"));
    EXPECT_TRUE(paiLivre()) << "after a refused removal";
    EXPECT_EQ(gravado("TXT").toString(), "cliente");
    {
        db::Query q(tr, "select NOME from T_PAI where ID = 7102");
        q.open();
        ASSERT_FALSE(q.isEmpty()) << "the transaction's earlier work was undone";
    }
    // The check committed what came before it, then refused.
    antes = Antes::ConfirmaERecusa;
    EXPECT_EQ(tentar(postar), QStringLiteral("o pai não aceita linhas"));
    ds->cancel();
    // Accepted, the row and its check's lock stay until the commit.
    antes = Antes::Aceita;
    EXPECT_EQ(tentar(postar), QStringLiteral("gravado"));
    EXPECT_FALSE(paiLivre());
    tr.commit();
    EXPECT_TRUE(paiLivre());
    EXPECT_EQ(gravado("TXT").toString(), "recusada");
    limpar();
}

KELMARIS_ON_BOTH_ENGINES(RowVersionGuardTest);

} // namespace
