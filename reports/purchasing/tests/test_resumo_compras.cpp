// The purchasing reports' figures, apart from any screen.
#include "reports/purchasing/resumo_compras.h"

#include <gtest/gtest.h>

TEST(ResumoCompras, PendingAndInvoicedValueOfAnOrderItem)
{
    const struct {
        const char* status;
        double consumo, faturada, valor, pendente, faturado;
    } casos[] = {
        {"Pendente", 10, 0, 2.5, 25, 0},     // nothing invoiced yet
        {"Pendente", 10, 4, 2.5, 15, 10},    // partly invoiced: the rest still pending
        {"Faturado", 5, 5, 3, 0, 15},        // invoiced: nothing pending
        {"Faturado", 5, 3, 3, 0, 9},         // closed short: the rest is not pending
        {"Cancelado", 5, 0, 3, 0, 0},
    };
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(ValorPendenteItemPedido(QString::fromLatin1(c.status), c.consumo, c.faturada, c.valor),
                         c.pendente)
            << c.status << " " << c.faturada;
        EXPECT_DOUBLE_EQ(ValorFaturadoItemPedido(c.faturada, c.valor), c.faturado) << c.status;
    }
}

TEST(ResumoCompras, GroupKeyOfAStructureCode)
{
    const std::pair<const char*, const char*> casos[] = {
        {"01.02.03.004", "01.  .  ."}, {"01.  .  .   ", "01.  .  ."}, {"01.  .  .", "01.  .  ."},
        {"12.05.  .   ", "12.  .  ."}, {"", ""},                      {"   ", ""}};
    for (const auto& [codigo, grupo] : casos)
        EXPECT_EQ(ChaveGrupoEstrutura(QString::fromLatin1(codigo)), QString::fromLatin1(grupo)) << codigo;
    // The prepared structure and the computed key name the same group.
    EXPECT_EQ(ChaveGrupoEstrutura(QStringLiteral("07.  .  .   ")), ChaveGrupoEstrutura(QStringLiteral("07.99.01.001")));
}

TEST(ResumoCompras, StructureRangeOfThePurchasesByStructure)
{
    const struct {
        const char* codigo;
        std::optional<QString> tipo;
        const char* de;
        const char* ate;
    } casos[] = {
        {"", std::nullopt, "00.00.00.000", "99.99.99.999"},
        {"05.  .  .   ", std::nullopt, "00.00.00.000", "99.99.99.999"},  // not on file
        {"01.  .  .   ", QStringLiteral("Sintético"), "01.  .  .   ", "01.99.99.999"},
        {"01.02.  .   ", QStringLiteral("Sintético"), "01.02.  .   ", "01.02.99.999"},
        {"01.02.03.   ", QStringLiteral(""), "01.02.03.   ", "01.02.03.999"},
        {"01.02.03.004", QStringLiteral("Sintético"), "01.02.03.004", "01.02.03.999"},
        {"01.02.03.004", QStringLiteral("Analítico"), "01.02.03.004", "01.02.03.004"},
        {"01.  .  .   ", QStringLiteral("Analítico"), "01.  .  .   ", "01.  .  .   "},
    };
    for (const auto& c : casos) {
        const auto [de, ate] = FaixaEstruturaCompras(QString::fromLatin1(c.codigo), c.tipo);
        EXPECT_EQ(de, QString::fromLatin1(c.de)) << c.codigo;
        EXPECT_EQ(ate, QString::fromLatin1(c.ate)) << c.codigo;
    }
}

TEST(ResumoCompras, AveragePriceOverTheRoundedFigures)
{
    EXPECT_DOUBLE_EQ(*PrecoMedioCompra(100, 3), 33.333);
    EXPECT_DOUBLE_EQ(*PrecoMedioCompra(10.005, 3), 3.337);     // 10.01 / 3, not 10.005 / 3
    EXPECT_DOUBLE_EQ(*PrecoMedioCompra(-30, 4), -7.5);         // a return bigger than the purchase
    EXPECT_FALSE(PrecoMedioCompra(50, 0).has_value());
    EXPECT_FALSE(PrecoMedioCompra(50, 0.0004).has_value());     // rounds to zero quantity
}

TEST(ResumoCompras, MonthlyTableTotalsAndAverages)
{
    EXPECT_EQ(DivisorMediaMensal(2023, QDate(2024, 3, 15)), 12);
    EXPECT_EQ(DivisorMediaMensal(2024, QDate(2024, 3, 15)), 3);
    EXPECT_EQ(DivisorMediaMensal(2024, QDate(2024, 1, 2)), 1);
    EXPECT_EQ(DivisorMediaMensal(0, QDate(2024, 1, 2)), 12);

    TabelaComprasMensais t(3);
    t.adicionar(QStringLiteral("02.  .  ."), QStringLiteral("TECIDOS"), 1, 100.004);
    t.adicionar(QStringLiteral("02.  .  ."), QStringLiteral("TECIDOS"), 1, 0.004);
    t.adicionar(QStringLiteral("01.  .  ."), QStringLiteral("AVIAMENTOS"), 3, 50);
    // A description that sorts after the totals caption still comes before it.
    t.adicionar(QStringLiteral("03.  .  ."), QStringLiteral("ZIPERES"), 2, 10);
    t.adicionar(QStringLiteral("03.  .  ."), QStringLiteral("ZIPERES"), 13, 999); // no such month
    const auto linhas = t.linhas();
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_EQ(linhas[0].descricao, "AVIAMENTOS");
    EXPECT_EQ(linhas[1].descricao, "TECIDOS");
    EXPECT_EQ(linhas[2].descricao, "ZIPERES");
    EXPECT_EQ(linhas[3].estrutura, "Z");
    EXPECT_EQ(linhas[3].descricao, "T.O.T.A.L. ==>");
    // Each addition is stored rounded; the totals row adds what was found.
    EXPECT_DOUBLE_EQ(linhas[1].meses[0], 100.0);
    EXPECT_DOUBLE_EQ(linhas[1].total, 100.0);
    EXPECT_DOUBLE_EQ(linhas[1].media, 33.33);
    EXPECT_DOUBLE_EQ(linhas[0].meses[1], 0);
    EXPECT_DOUBLE_EQ(linhas[0].media, 16.67);      // months without purchases still divide
    EXPECT_DOUBLE_EQ(linhas[3].meses[0], 100.01);
    EXPECT_DOUBLE_EQ(linhas[3].meses[1], 10);
    EXPECT_DOUBLE_EQ(linhas[3].meses[2], 50);
    EXPECT_DOUBLE_EQ(linhas[3].total, 160.01);
    EXPECT_DOUBLE_EQ(linhas[3].media, 53.34);

    // Nothing found: the totals row alone, with zeros.
    const auto vazia = TabelaComprasMensais(12).linhas();
    ASSERT_EQ(vazia.size(), 1u);
    EXPECT_DOUBLE_EQ(vazia[0].total, 0);
}
