#include "commercial/regras_comissao.h"

#include <gtest/gtest.h>

namespace {

TEST(PeriodoEmpenho, NumberDueDateDaysAndMonthName)
{
    struct Caso {
        QDate inicial, final;
        int dia;
        int numero;
        QDate vencimento;
        int dias;
        const char* mes;
    } casos[] = {
        {{2024, 1, 15}, {2024, 2, 15}, 10, 22024, {2024, 2, 10}, -5, "Fevereiro"},
        // December rolls over to January of the next year.
        {{2023, 12, 1}, {2023, 12, 31}, 10, 122023, {2024, 1, 10}, 10, "Dezembro"},
        // A due day past the month's end falls on its last day (leap and common years).
        {{2024, 1, 1}, {2024, 1, 31}, 31, 12024, {2024, 2, 29}, 29, "Janeiro"},
        {{2023, 1, 1}, {2023, 1, 31}, 30, 12023, {2023, 2, 28}, 28, "Janeiro"},
    };
    for (const Caso& c : casos) {
        const auto p = CalcularPeriodoEmpenho(c.inicial, c.final, c.dia);
        ASSERT_TRUE(p.has_value()) << c.mes;
        EXPECT_EQ(p->numeroTitulo, c.numero) << c.mes;
        EXPECT_EQ(p->emissao, c.final);
        EXPECT_EQ(p->vencimento, c.vencimento) << c.mes;
        EXPECT_EQ(p->dias, c.dias) << c.mes;
        EXPECT_EQ(p->referencia, QStringLiteral("Comissão Referente ao Mês de ") + QString::fromUtf8(c.mes));
    }
    EXPECT_FALSE(CalcularPeriodoEmpenho({2024, 1, 1}, {2024, 1, 31}, 0).has_value());
    EXPECT_FALSE(CalcularPeriodoEmpenho(QDate(), {2024, 1, 31}, 10).has_value());
}

TEST(ComissaoEmpenho, RowCommissionWithAndWithoutAbatement)
{
    // Abatement: 5% over (1000 − 10%) = 45, whatever was stored.
    EXPECT_DOUBLE_EQ(ComissaoLinhaEmpenho(1000, 5, 10, 50), 45);
    EXPECT_DOUBLE_EQ(ComissaoLinhaEmpenho(1000, 5, 0, 50), 50);
    EXPECT_DOUBLE_EQ(ComissaoLinhaEmpenho(1000, 5, -1, 12.345), 12.345);
}

TEST(ComissaoEmpenho, WithholdingOnlyAboveTheMinimumAndOnlyOnInvoices)
{
    struct Caso {
        double notas, outros, percentual, minimo, valor;
    } casos[] = {
        {1000, 0, 1.5, 10, 985},    // 15 withheld
        {1000, 0, 1.5, 15, 1000},   // equal to the minimum: nothing
        {1000, 0, 1.5, 20, 1000},   // below it: nothing
        {1000, 500, 1.5, 10, 1485}, // "CI" commissions never reduced
        {0, 500, 1.5, 0, 500},
        {1000, 0, 0, 0, 1000},      // no percentage
    };
    for (const Caso& c : casos) {
        TotaisFornecedorEmpenho t;
        t.somar(QStringLiteral("NF"), c.notas);
        t.somar(QStringLiteral("CI"), c.outros);
        EXPECT_DOUBLE_EQ(t.valor(c.percentual, c.minimo), c.valor) << c.notas << " " << c.minimo;
    }
    // Summed unrounded, rounded once: 3 × 0.3335 = 1.0005 → 1.00.
    TotaisFornecedorEmpenho t;
    for (int i = 0; i < 3; ++i)
        t.somar(QStringLiteral("DP"), 0.3335);
    EXPECT_DOUBLE_EQ(t.valor(0, 0), 1.0);
}

TEST(ComissaoEmpenho, FullSettlementAtThreeDecimals)
{
    EXPECT_TRUE(LiquidacaoIntegral(100, 100));
    EXPECT_TRUE(LiquidacaoIntegral(99.9996, 100)); // 100.000
    EXPECT_FALSE(LiquidacaoIntegral(99.9994, 100));
    EXPECT_FALSE(LiquidacaoIntegral(60, 100));
}

TEST(ComissaoControle, ItemsWithDiscountSpreadAndAZeroProductTotal)
{
    const QList<ItemComissaoControle> itens{{600, 5}, {400, 10}, {100, 0}};
    EXPECT_DOUBLE_EQ(ComissaoControleInterno(itens, 0, 1100), 70);
    // 110 off 1100: each base 10% lower.
    EXPECT_DOUBLE_EQ(ComissaoControleInterno(itens, 110, 1100), 63);
    // A discount over a product total of 0: no base, no commission.
    EXPECT_DOUBLE_EQ(ComissaoControleInterno(itens, 50, 0), 0);
    EXPECT_DOUBLE_EQ(ComissaoControleInterno({}, 0, 0), 0);
}

TEST(ComissaoControle, SpreadOfAnAmountOverTickedDocuments)
{
    struct Caso {
        const char* nome;
        QList<LinhaPagamentoComissao> linhas;
        double valor;
        QList<double> pagamentos;
        QList<bool> creditados;
        double sobra;
    } casos[] = {
        {"100 over 60/30/50", {{true, 60, 0}, {true, 30, 0}, {true, 50, 0}}, 100, {60, 30, 10}, {true, true, false}, 0},
        {"more than every balance", {{true, 60, 0}, {true, 30, 10}}, 200, {60, 20}, {true, true}, 120},
        // Unticked: passed over; a settled one before the amount ran out is credited.
        {"unticked and settled", {{false, 60, 0}, {true, 40, 40}, {true, 50, 20}}, 10, {0, 0, 10}, {false, true, false}, 0},
        // Rows after the amount ran out are not looked at.
        {"amount used up", {{true, 10, 0}, {true, 20, 20}}, 10, {10, 0}, {true, false}, 0},
    };
    for (const Caso& c : casos) {
        const DistribuicaoComissao d = DistribuirPagamentoComissao(c.linhas, c.valor);
        ASSERT_EQ(d.linhas.size(), c.linhas.size()) << c.nome;
        for (qsizetype i = 0; i < c.linhas.size(); ++i) {
            EXPECT_DOUBLE_EQ(d.linhas[i].valor, c.pagamentos[i]) << c.nome << " " << i;
            EXPECT_EQ(d.linhas[i].creditado, c.creditados[i]) << c.nome << " " << i;
        }
        EXPECT_DOUBLE_EQ(d.sobra, c.sobra) << c.nome;
    }
}

} // namespace
