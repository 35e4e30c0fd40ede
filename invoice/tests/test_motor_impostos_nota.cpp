// The invoice item row and the tax engine's typed item: every column of the
// engine's table is a column of IT_NOTA with the right kind, and the row
// gets back only what the engine changed.
#include "invoice/impostos_nota.h"
#include "tests/support/modulo_teste.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace impostos_nota;

class ColunasItemNotaTributo : public TesteComModulo {};

TEST_P(ColunasItemNotaTributo, CadaColunaExisteNoItemDaNotaComSeuTipo)
{
    std::map<QString, QString> tipos;
    for (const db::ColumnInfo& c : banco.columns(QStringLiteral("IT_NOTA")))
        tipos[c.name.trimmed().toUpper()] = c.typeName.trimmed();
    ASSERT_FALSE(tipos.empty());
    for (const ColunaItemNota& c : ColunasItemNota()) {
        const auto it = tipos.find(QLatin1String(c.coluna));
        ASSERT_NE(it, tipos.end()) << c.coluna;
        const bool texto = it->second == QLatin1String("TEXT") || it->second == QLatin1String("VARYING");
        EXPECT_EQ(texto, c.texto != nullptr) << c.coluna << " " << it->second.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Embutido, ColunasItemNotaTributo, ::testing::Values(testsupport::Engine::Embedded));

TEST(LinhaItemNotaTributo, SoAsColunasQueOMotorMudouVoltamALinha)
{
    Dados d;
    d.empresa.estado = "SP";
    d.cabecalho.estadoCliente = "SP";
    d.natureza.t.icms.incideIcms = true;
    d.natureza.t.tributo = "000";
    d.natureza.utilizaImpostoManual = true; // no IPI block: CENQ and TRIBUTO_IPI stay as they are
    d.produto.t.tributo = "000";
    QVariantMap linha{{"TOTAL", 1000},          {"ALIQUOTA_ICMS", 18},     {"BASE_ICMS", 1000},
                      {"CENQ", QVariant()},     {"DESCRICAO", "PRODUTO"},  {"QUANTIDADE", 4},
                      {"VALOR_ICMS", 999.99}};
    CalcularImpostosItemNota(linha, d);
    EXPECT_EQ(linha.value("VALOR_ICMS").toDouble(), 180);      // changed: written
    EXPECT_EQ(linha.value("BASE_ICMS").toInt(), 1000);         // unchanged: kept as it was
    EXPECT_EQ(linha.value("BASE_ICMS").typeId(), QMetaType::Int);
    EXPECT_TRUE(linha.value("CENQ").isNull());                 // a NULL text stays NULL
    EXPECT_FALSE(linha.contains("TRIBUTO_IPI"));               // never set, still absent
    EXPECT_EQ(linha.value("DESCRICAO").toString(), "PRODUTO"); // not a tax column
    EXPECT_EQ(linha.value("QUANTIDADE").toInt(), 4);
    EXPECT_EQ(linha.value("VALOR_IMPOSTO_ESTADUAL").toDouble(), 0); // a zero burden adds no column
    EXPECT_FALSE(linha.contains("VALOR_IMPOSTO_ESTADUAL"));
}

} // namespace
