#include "platform/db/tests/scratch_schema.h"

#include "platform/db/script.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class CatalogueTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override { db = dbtest::openScratch(engine()); }
    db::Database db;
};

const db::ColumnInfo* column(const std::vector<db::ColumnInfo>& cols, const QString& name)
{
    for (const auto& c : cols)
        if (c.name == name)
            return &c;
    return nullptr;
}

TEST_P(CatalogueTest, DescribesTablesColumnsIndexesAndObjects)
{
    EXPECT_TRUE(db.tables().contains("T_TIPOS"));
    EXPECT_FALSE(db.tables().contains("V_PAI"));
    EXPECT_FALSE(db.tables().contains("RDB$RELATIONS"));
    EXPECT_TRUE(db.views().contains("V_PAI"));
    EXPECT_TRUE(db.procedures().contains("P_DOBRO"));
    EXPECT_TRUE(db.generators().contains("GEN_T_PAI"));
    EXPECT_EQ(db.triggers("t_filho"), QStringList{"T_FILHO_BI"});
    EXPECT_TRUE(db.triggers().contains("T_FILHO_BI"));
    EXPECT_EQ(db.primaryKey("T_FILHO"), QStringList{"ID"});
    EXPECT_TRUE(db.primaryKey("V_PAI").isEmpty());

    const auto cols = db.columns("T_TIPOS");
    ASSERT_EQ(cols.size(), 11u);
    EXPECT_EQ(cols[0].name, "ID");
    struct Expect {
        const char* name;
        const char* type;
        int size;
        int scale;
    };
    const Expect expected[] = {{"ID", "LONG", 4, 0},        {"TXT", "VARYING", 300, 0},
                               {"FIXO", "TEXT", 5, 0},      {"MEMO", "BLOB", 8, 0},
                               {"VALOR", "DOUBLE", 8, 0},   {"PRECO", "INT64", 8, -2},
                               {"GRANDE", "INT64", 8, 0},   {"DIA", "DATE", 4, 0},
                               {"MOMENTO", "TIMESTAMP", 8, 0}, {"HORA", "TIME", 4, 0},
                               {"PEQUENO", "SHORT", 2, 0}};
    for (const Expect& x : expected) {
        const db::ColumnInfo* c = column(cols, x.name);
        ASSERT_NE(c, nullptr) << x.name;
        EXPECT_EQ(c->typeName, x.type) << x.name;
        EXPECT_EQ(c->size, x.size) << x.name;
        EXPECT_EQ(c->scale, x.scale) << x.name;
    }
    EXPECT_FALSE(column(cols, "ID")->nullable);
    EXPECT_TRUE(column(cols, "TXT")->nullable);
    EXPECT_EQ(column(cols, "MEMO")->subType, 1);
    EXPECT_EQ(column(cols, "PRECO")->precision, 15);
    EXPECT_EQ(column(db.columns("T_PAI"), "SALDO")->defaultSource, "DEFAULT 0");

    const auto idx = db.indexes("T_PAI");
    const db::IndexInfo* byName = nullptr;
    const db::IndexInfo* pk = nullptr;
    const db::IndexInfo* unique = nullptr;
    for (const auto& i : idx) {
        if (i.name == "IDXNOME_T_PAI")
            byName = &i;
        if (i.constraintType == "PRIMARY KEY")
            pk = &i;
        if (i.constraintType == "UNIQUE")
            unique = &i;
    }
    ASSERT_TRUE(byName && pk && unique);
    EXPECT_EQ(byName->segments, QStringList{"NOME"});
    EXPECT_FALSE(byName->unique);
    EXPECT_TRUE(byName->active);
    EXPECT_EQ(pk->segments, QStringList{"ID"});
    EXPECT_TRUE(pk->unique);
    EXPECT_EQ(unique->segments, QStringList{"CODIGO"});
}

TEST_P(CatalogueTest, TypeNamesAreTheCataloguesOwn)
{
    // Every field type the engine's catalogue names reads under that name,
    // and a code it does not name under none.
    db::Transaction tr(db, {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("read")});
    db::Query q(tr, QStringLiteral("select rdb$type, rdb$type_name from rdb$types "
                                   "where rdb$field_name = 'RDB$FIELD_TYPE' order by rdb$type"));
    int named = 0;
    for (q.open(); !q.eof(); q.next(), ++named)
        EXPECT_EQ(db::catalogueTypeName(q.field(0).asInt()), q.field(1).asString().trimmed()) << q.field(0).asInt();
    tr.commit();
    EXPECT_GE(named, 15);
    EXPECT_EQ(db::catalogueTypeName(0), QString());
    EXPECT_EQ(db::catalogueTypeName(11), QString());
}

TEST_P(CatalogueTest, GeneratorsAdvanceAndCanBeSet)
{
    db.setGenerator("gen_t_pai", 41);
    EXPECT_EQ(db.generatorValue("GEN_T_PAI"), 41);
    EXPECT_EQ(db.nextValue("GEN_T_PAI"), 42);
    EXPECT_EQ(db.nextValue("GEN_T_PAI", 10), 52);
    EXPECT_EQ(db.generatorValue("GEN_T_PAI"), 52);
    EXPECT_THROW(db.nextValue("NAO_EXISTE"), db::Error);
    // A name that is not a plain identifier is quoted, never spliced as SQL.
    EXPECT_EQ(db::Database::quoteIdentifier("x\"; drop table t; --"), "\"x\"\"; drop table t; --\"");
    EXPECT_THROW(db.nextValue("GEN_T_PAI, 1) from rdb$database; --"), db::Error);
}

TEST_P(CatalogueTest, ScriptWithProcedureAndTriggerRuns)
{
    // The scratch schema was created by the script runner: its procedure and
    // trigger work, and their bodies kept every ';' and ':variable'.
    db::Transaction tr(db);
    db::Query pai(tr, "insert into T_PAI (ID, NOME) values (700, 'p')");
    pai.execute();
    db::Query filho(tr, "insert into T_FILHO (ID, PAI) values (700, 700) returning DESCRICAO");
    filho.execute();
    EXPECT_EQ(filho.field("DESCRICAO").asString(), QString::fromUtf8("sem descrição"));
    db::Query p(tr, "select Y, TXT from P_DOBRO(5)");
    EXPECT_THROW(p.open(), db::Error); // executable procedure: no rows to select
    tr.rollback();
}

TEST_P(CatalogueTest, CreatesDatabaseAndReportsTheFailingStatement)
{
    const QString path = testsupport::scratchDatabase(engine(), QStringLiteral("created_%1.fdb").arg(int(engine())));
    std::vector<db::Script> scripts = {
        {"one", "create table A (X integer not null primary key, T varchar(10));\n"
                "SET TERM ^ ;\ncreate trigger A_BI for A before insert as begin new.T = 'ok;'; end^\nSET TERM ; ^"},
        {"two", "insert into A (X) values (1);"},
    };
    {
        db::Database created = db::createDatabase(path, testsupport::credentials(engine()), scripts);
        db::Transaction tr(created);
        db::Query q(tr, "select T, (select rdb$character_set_name from rdb$database) as CS, "
                        "mon$page_size as PS, mon$sql_dialect as DIALECT, mon$page_buffers as PB "
                        "from A cross join mon$database");
        q.open();
        EXPECT_EQ(q.field("T").asString(), "ok;");
        EXPECT_EQ(q.field("CS").asString().trimmed(), "WIN1252");
        EXPECT_EQ(q.field("PS").asInt(), 8192);
        EXPECT_EQ(q.field("DIALECT").asInt(), 3);
        EXPECT_EQ(q.field("PB").asInt(), 16384);
        tr.commit();
        created.drop();
    }

    scripts.push_back({"three", "create table B (Y integer);\ncreate table A (Z integer);\ncreate table C (W integer);"});
    try {
        db::createDatabase(path, testsupport::credentials(engine()), scripts);
        FAIL() << "the script should have failed";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.statement().contains("[three] create table A (Z integer)")) << e.what();
        EXPECT_TRUE(e.isEngineError());
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("create table A (Z integer)"));
    }
    // The half-built database was removed.
    db::Database d;
    EXPECT_THROW(d.attach(path, testsupport::credentials(engine())), db::Error);
}

KELMARIS_ON_BOTH_ENGINES(CatalogueTest);

} // namespace
