#include "platform/db/memory_table.h"

#include <gtest/gtest.h>

namespace {

class MemoryTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.addField("CODIGO", db::FieldType::Integer);
        t.addField("NOME", db::FieldType::VarChar, 40);
        t.addField("VALOR", db::FieldType::Double);
        t.addField("DATA", db::FieldType::Date);
        t.addField("MARCADO", db::FieldType::Char, 1);
        t.addIndex("PorNome", "NOME;CODIGO", {}, true);
        t.addIndex("PorValorDesc", "VALOR;CODIGO", "VALOR");
        t.open();
        t.appendRecord({3, "carla", 30.5, QDate(2024, 3, 1), "S"});
        t.appendRecord({1, "Ana", 10.0, QDate(2024, 1, 1), "N"});
        t.appendRecord({2, "bruno", 30.5, QVariant(), "S"});
        t.appendRecord({4, "Ana", 5.25, QDate(2023, 12, 31), "N"});
    }

    QList<int> codes()
    {
        QList<int> out;
        for (t.first(); !t.eof(); t.next())
            out << t.field("CODIGO").asInt();
        return out;
    }

    db::MemoryTable t;
};

TEST_F(MemoryTableTest, SortsByNamedIndexes)
{
    EXPECT_EQ(codes(), (QList<int>{3, 1, 2, 4})); // insertion order
    t.setIndexName("PorNome");
    EXPECT_EQ(codes(), (QList<int>{1, 4, 2, 3}));  // case-insensitive, then by code
    t.setIndexName("PorValorDesc");
    EXPECT_EQ(codes(), (QList<int>{2, 3, 1, 4}));  // value descending, code ascending
    t.setIndexName("");
    EXPECT_EQ(codes(), (QList<int>{3, 1, 2, 4}));
    EXPECT_THROW(t.setIndexName("Nenhum"), db::Error);
}

TEST_F(MemoryTableTest, NearestKeyOnTheActiveIndex)
{
    EXPECT_THROW(t.findNearest({"a"}), db::Error);
    t.setIndexName("PorNome");
    EXPECT_TRUE(t.findNearest({"ANA"}));
    EXPECT_EQ(t.field("CODIGO").asInt(), 1);
    EXPECT_FALSE(t.findNearest({"b"}));
    EXPECT_EQ(t.field("CODIGO").asInt(), 2);
    EXPECT_FALSE(t.findNearest({"zz"}));
    EXPECT_EQ(t.field("CODIGO").asInt(), 3); // past the end: the last row
    EXPECT_TRUE(t.findNearest({"ana", 4}));
    EXPECT_EQ(t.field("CODIGO").asInt(), 4);
    EXPECT_FALSE(t.findKey({"beto"}));
    EXPECT_EQ(t.field("CODIGO").asInt(), 4);   // findKey stays put

    t.setIndexName("PorValorDesc");
    EXPECT_FALSE(t.findNearest({20.0}));
    EXPECT_EQ(t.field("CODIGO").asInt(), 1);   // first value <= 20 in descending order
}

TEST_F(MemoryTableTest, FilterEditAndRemoveKeepTheOrder)
{
    t.setIndexName("PorNome");
    t.setFilter([](const db::RowRef& r) { return r.field("MARCADO").asString() == "S"; });
    EXPECT_EQ(codes(), (QList<int>{2, 3}));
    EXPECT_EQ(t.recordCount(), 2);

    // A new row enters the sorted view where it belongs.
    t.appendRecord({5, "Bia", 1.0, QDate(), "S"});
    EXPECT_EQ(t.field("CODIGO").asInt(), 5);
    EXPECT_EQ(codes(), (QList<int>{5, 2, 3}));

    // Changing the sort field moves the row.
    ASSERT_TRUE(t.locate("CODIGO", 5));
    t.edit();
    t.field("NOME").setString("Zeca");
    t.post();
    EXPECT_EQ(t.field("CODIGO").asInt(), 5);
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_EQ(codes(), (QList<int>{2, 3, 5}));

    // A change that fails the filter hides the row.
    ASSERT_TRUE(t.locate("CODIGO", 2));
    t.edit();
    t.field("MARCADO").setString("N");
    t.post();
    EXPECT_EQ(codes(), (QList<int>{3, 5}));

    t.first();
    t.remove();
    EXPECT_EQ(t.field("CODIGO").asInt(), 5);
    t.setFilter({});
    EXPECT_EQ(codes(), (QList<int>{1, 4, 2, 5}));
    EXPECT_TRUE(t.field("DATA").isNull());
    ASSERT_TRUE(t.locate("CODIGO", 1));
    EXPECT_EQ(t.field("DATA").asDate(), QDate(2024, 1, 1));
    EXPECT_EQ(t.field("VALOR").asString(), "10");
    t.emptyTable();
    EXPECT_TRUE(t.isEmpty());
}

TEST_F(MemoryTableTest, TypedFieldsRejectWhatTheyCannotHold)
{
    t.append();
    EXPECT_THROW(t.field("CODIGO").setString("12a"), db::Error);
    EXPECT_THROW(t.field("DATA").setString("32/01/2024"), db::Error);
    t.field("DATA").setString("29/02/2024");
    t.field("VALOR").setString("1.234,56");
    EXPECT_EQ(t.field("DATA").asDate(), QDate(2024, 2, 29));
    EXPECT_EQ(t.field("VALOR").asDouble(), 1234.56);
    t.cancel();
    EXPECT_EQ(t.recordCount(), 4);
}

// Text typed in the program's forms is read once, the thousands dot kept as
// such; a number or date field's rule receives the value read with the text
// as typed, and a rule that would read a text again is refused outright.
TEST_F(MemoryTableTest, TypedTextIsReadOnceAndRulesReceiveTheValue)
{
    t.append();
    const struct {
        const char* campo;
        const char* texto;
        QVariant valor;
    } lidos[] = {{"VALOR", "12,90", 12.9}, {"VALOR", "1.234,56", 1234.56}, {"VALOR", "2,5", 2.5},
                 {"VALOR", "-3", -3.0},    {"VALOR", "", QVariant()},       {"DATA", "15/03/2027", QDate(2027, 3, 15)},
                 {"CODIGO", "1.234", 1234}};
    for (const auto& l : lidos) {
        SCOPED_TRACE(l.texto);
        t.field(QLatin1String(l.campo)).setText(QLatin1String(l.texto));
        EXPECT_EQ(t.field(QLatin1String(l.campo)).value(), l.valor);
    }
    // A point is no decimal mark: "2.5" does not read as 25.
    for (const char* ilegivel : {"1,2,3", "abc", "2,5x", "2.5"}) {
        SCOPED_TRACE(ilegivel);
        EXPECT_THROW(t.field("VALOR").setText(QLatin1String(ilegivel)), db::Error);
    }
    QList<db::Typed> recebidos;
    t.setValueSetter("VALOR", [&recebidos](db::Field, const db::Typed& d) {
        recebidos << d;
        return d.value;
    });
    t.field("VALOR").setText("1.234,5");
    ASSERT_EQ(recebidos.size(), 1);
    EXPECT_EQ(recebidos[0].text, "1.234,5");
    EXPECT_EQ(recebidos[0].value, 1234.5);
    EXPECT_EQ(t.field("VALOR").asDouble(), 1234.5);
    const auto relido = [](db::Field, const QString& texto) { return QVariant(texto); };
    EXPECT_THROW(t.setTextSetter("VALOR", relido), db::Error);
    EXPECT_THROW(t.setTextSetter("DATA", relido), db::Error);
    t.setTextSetter("CODIGO", relido); // a count or a code: its digits
    t.field("CODIGO").setText("007");
    EXPECT_EQ(t.field("CODIGO").asInt(), 7);
    t.cancel();
}

} // namespace
