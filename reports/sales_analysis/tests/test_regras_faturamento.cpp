// The billing reports' rules that need no database, as tables of cases.
#include "reports/sales_analysis/regras_faturamento.h"
#include "reports/sales_orders/regras_vendas_representantes.h"

#include <gtest/gtest.h>

TEST(RegrasFaturamento, MonthsOfAPeriod)
{
    const struct {
        QDate inicial, final;
        QStringList chaves, exibicao;
    } casos[] = {
        {QDate(2024, 1, 15), QDate(2024, 3, 2), {"2024/01", "2024/02", "2024/03"}, {"01/2024", "02/2024", "03/2024"}},
        {QDate(2023, 12, 10), QDate(2024, 1, 5), {"2023/12", "2024/01"}, {"12/2023", "01/2024"}},
        {QDate(2024, 2, 1), QDate(2024, 2, 29), {"2024/02"}, {"02/2024"}},
        {QDate(2024, 5, 1), QDate(2024, 4, 30), {}, {}},
    };
    for (const auto& c : casos) {
        QStringList chaves, exibicao;
        for (const MesPeriodo& m : MesesPeriodo(c.inicial, c.final)) {
            chaves << m.chave;
            exibicao << m.exibicao;
        }
        EXPECT_EQ(chaves, c.chaves) << c.inicial.toString().toStdString();
        EXPECT_EQ(exibicao, c.exibicao) << c.inicial.toString().toStdString();
    }
}

TEST(RegrasFaturamento, SharesAndPendingOrderItems)
{
    // 100 in group A and 300 in group B: 25 % and 75 %; nothing billed: 0 %.
    EXPECT_DOUBLE_EQ(ParticipacaoPercentual(100, 400), 25.0);
    EXPECT_DOUBLE_EQ(ParticipacaoPercentual(300, 400), 75.0);
    EXPECT_DOUBLE_EQ(ParticipacaoPercentual(0, 0), 0.0);
    // A representative's lines of 300 against invoices of 400 and internal control documents of 100.
    EXPECT_DOUBLE_EQ(ParticipacaoPercentual(300, 400 + 100), 60.0);

    const struct {
        std::optional<double> quantidade, faturada, valor, desconto;
        double pendente, total;
    } casos[] = {
        {10, 4, 5, 0, 6, 30},
        {10, std::nullopt, 5, 1, 10, 40},  // never billed: all of it, net of the unit ICMS discount
        {10, 10, 5, 0, 0, 0},
        {std::nullopt, std::nullopt, 5, std::nullopt, 0, 0},
        {3, 1, std::nullopt, std::nullopt, 2, 0},
    };
    for (const auto& c : casos) {
        const PendenciaFaturamento p = PendenciaItemPedido(c.quantidade, c.faturada, c.valor, c.desconto);
        EXPECT_DOUBLE_EQ(p.quantidade, c.pendente);
        EXPECT_DOUBLE_EQ(p.valor, c.total);
    }
}

TEST(RegrasFaturamento, BilledItemTotalCountsEmptyAmountsAsZero)
{
    EXPECT_DOUBLE_EQ(TotalFaturadoItem(100, 10, 5, 3, 8), 110.0);
    EXPECT_DOUBLE_EQ(TotalFaturadoItem(100, std::nullopt, 5, 3, 8), 100.0);
    EXPECT_DOUBLE_EQ(TotalFaturadoItem(100, 10, std::nullopt, std::nullopt, std::nullopt), 110.0);
    EXPECT_DOUBLE_EQ(TotalFaturadoItem(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt), 0.0);
}

TEST(RegrasFaturamento, InvoiceCommissionWithAbatement)
{
    const struct {
        double liquido, comissaoItens;
        std::optional<double> abatimento;
        double base, comissao, taxa, valor;
    } casos[] = {
        {1000, 50, 10, 900, 45, 5.00, 45},
        {1000, 50, std::nullopt, 1000, 50, 5.00, 50},
        {0, 0, 10, 0, 0, 0, 0},               // nothing to take a rate of
        {300, 10, 0, 300, 10, 3.33, 10},      // the amount is the items' commission, not base × shown rate
        {10000, 333.333, std::nullopt, 10000, 333.333, 3.33, 333.33},
        {100000, 1235, std::nullopt, 100000, 1235, 1.24, 1235},
        {10000, 333.333, 10, 9000, 299.9997, 3.33, 300},
        {99.996, 3, 0.004, 100, 3, 3.00, 3},  // base and abatement rounded to two decimals
    };
    for (const auto& c : casos) {
        const ComissaoRepresentanteNota n = CalcularComissaoNota(c.liquido, c.comissaoItens, c.abatimento);
        EXPECT_DOUBLE_EQ(n.base, c.base) << c.liquido;
        EXPECT_NEAR(n.comissao, c.comissao, 1e-9) << c.liquido;
        EXPECT_DOUBLE_EQ(n.taxa, c.taxa) << c.liquido;
        EXPECT_DOUBLE_EQ(n.valor, c.valor) << c.liquido;
    }
}

TEST(RegrasFaturamento, TwelveMonthsRoundedAtEveryAddition)
{
    MesesAno m;
    m.somar(1, 0.004);
    m.somar(1, 0.004); // each addition rounded: 0.00 + 0.004 stays 0.00
    m.somar(3, 930);
    m.somar(12, 10.126);
    m.somar(13, 99); // no such month
    EXPECT_EQ(m.meses[0], std::optional<double>(0.0));
    EXPECT_FALSE(m.meses[1].has_value());
    EXPECT_DOUBLE_EQ(*m.meses[2], 930.0);
    EXPECT_DOUBLE_EQ(*m.meses[11], 10.13);
    EXPECT_DOUBLE_EQ(m.total(), 940.13);
    EXPECT_STREQ(CamposMeses()[2], "MARCO");
}
