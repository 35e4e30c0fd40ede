// The stock at the end of a past day, the unit value by price basis, the
// balance-sign filter and the reorder suggestion.
#include "reports/stock_production/estoque_na_data.h"

#include <gtest/gtest.h>

namespace estoque_na_data_teste {

LinhaEstoqueNaData item(int codigo, double saldo, const QString& tipo = {}, double quantidade = 0)
{
    LinhaEstoqueNaData l;
    l.cadastro = codigo;
    l.descricao = QStringLiteral("ITEM %1").arg(codigo);
    l.saldo = saldo;
    l.precos = {0, 2.5, 0, 0};
    l.tipo = tipo;
    l.quantidade = quantidade;
    return l;
}

} // namespace estoque_na_data_teste
using estoque_na_data_teste::item;

TEST(EstoqueNaData, MovementsAfterTheDayAreUndone)
{
    EstoqueNaData e(BasePrecoEstoque::CustoMedio);
    e.mesclar(item(1, 20));
    e.mesclar(item(2, 5));
    e.mesclar(item(0, 99));                                   // no code: skipped
    e.mesclar(item(1, 20, QStringLiteral("Entrada"), 10));    // a purchase after the day
    e.mesclar(item(1, 20, QStringLiteral("Saída"), 4));       // a requisition after the day
    e.mesclar(item(2, 5, QStringLiteral("Saída"), 0.0004));   // rounds away
    // A movement of an item the item rows did not give: added from the row.
    e.mesclar(item(3, 7, QStringLiteral("Entrada"), 2));
    ASSERT_EQ(e.itens().size(), 3u);
    EXPECT_DOUBLE_EQ(e.itens()[0].saldo, 14);
    EXPECT_DOUBLE_EQ(e.itens()[0].total, 14 * 2.5);
    EXPECT_DOUBLE_EQ(e.itens()[1].saldo, 5);
    EXPECT_EQ(e.itens()[2].cadastro, 3);
    EXPECT_DOUBLE_EQ(e.itens()[2].saldo, 5);
}

TEST(EstoqueNaData, AfterTheDayStartsAtTheNextMidnight)
{
    EXPECT_EQ(InicioAposDia(QDate(2024, 2, 29)), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(InicioAposDia(QDate(2023, 12, 31)), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
}

TEST(EstoqueNaData, CostRuleByPriceBasis)
{
    using B = BasePrecoEstoque;
    const struct {
        B base;
        PrecosItemEstoque precos;  // standard, average, last, sale
        bool produto;
        double esperado;
    } casos[] = {
        {B::CustoPadrao, {1.2345, 2, 3, 4}, false, 1.235},
        {B::CustoPadrao, {0, 2, 3, 4}, false, 2},
        {B::CustoMedio, {1, 2, 3, 4}, false, 2},
        {B::CustoMedio, {1, 0, 3, 4}, false, 1},
        {B::CustoMedio, {0, 0, 3, 4}, false, 3},
        {B::CustoMedio, {0, 0, 0, 0}, false, 0},
        {B::CustoMedio, {0, -1, 0, -2}, false, -2},   // the last of the order whatever its value
        {B::UltimoCusto, {1, 2, 3, 4}, false, 3},
        {B::UltimoCusto, {1, 2, 0, 4}, false, 2},
        {B::UltimoCusto, {1, 0, 0, 4}, false, 1},
        {B::PrecoVenda, {1, 2, 3, 4}, false, 4},
        {B::PrecoVenda, {0, 2, 3, 0}, false, 2},
        {B::PrecoVenda, {0, 0, 0, 0}, false, 0},
        // A product with a positive standard cost, whatever the basis.
        {B::PrecoVenda, {1.5, 2, 3, 4}, true, 1.5},
        {B::UltimoCusto, {1.5, 2, 3, 4}, true, 1.5},
        {B::UltimoCusto, {0, 2, 3, 4}, true, 3},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(CustoItemEstoque(c.base, c.precos, c.produto), c.esperado)
            << static_cast<int>(c.base) << " " << c.precos.precoCusto << " " << c.produto;
}

TEST(EstoqueNaData, BalanceSignFilter)
{
    const struct {
        SinaisSaldo sinais;
        std::vector<int> ficam;
    } casos[] = {
        {{false, false, false}, {1, 2, 3, 4}},
        {{true, false, false}, {1}},
        {{false, true, false}, {2, 4}},
        {{false, false, true}, {3}},
        {{true, false, true}, {1, 3}},
    };
    for (const auto& c : casos) {
        EstoqueNaData e(BasePrecoEstoque::CustoMedio);
        e.mesclar(item(1, 3));
        e.mesclar(item(2, 0));
        e.mesclar(item(3, -1));
        e.mesclar(item(4, 0.0004));  // zero once rounded to three decimals
        e.filtrar(c.sinais);
        std::vector<int> ficam;
        for (const auto& i : e.itens())
            ficam.push_back(i.cadastro);
        EXPECT_EQ(ficam, c.ficam);
        // The lookup follows the rows that are left.
        if (!e.itens().empty()) {
            const int ultimo = e.itens().back().cadastro;
            e.mesclar(item(ultimo, 0, QStringLiteral("Entrada"), 1));
            EXPECT_EQ(e.itens().size(), c.ficam.size());
        }
    }
}

TEST(EstoqueNaData, ReorderSuggestionAndCost)
{
    EXPECT_DOUBLE_EQ(SugestaoReposicaoMinimo(10, 4, 3), 3);
    EXPECT_DOUBLE_EQ(SugestaoReposicaoMinimo(10, 4, 0), 6);
    EXPECT_DOUBLE_EQ(SugestaoReposicaoMinimo(10, -5, 0), 10);
    EXPECT_DOUBLE_EQ(SugestaoReposicaoMinimo(1, 0.3333, 0.1111), 0.556);
    EXPECT_DOUBLE_EQ(CustoReposicaoMinimo(0, 2.5), 2.5);
    EXPECT_DOUBLE_EQ(CustoReposicaoMinimo(1.2345, 2.5), 1.235);
    EXPECT_DOUBLE_EQ(CustoReposicaoMinimo(0, 0), 0);
    EXPECT_DOUBLE_EQ(CustoReposicaoMinimo(0, -3), 0);
}

TEST(EstoqueNaData, BalanceUnitValue)
{
    const struct {
        double ultimo, medio, padrao, esperado;
    } casos[] = {{3, 2, 1, 3}, {0, 2, 1, 2}, {0, 0, 1, 1}, {-1, 0, 0, 0}, {0, 0, 0, 0}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(CustoBalanceteEstoque(c.ultimo, c.medio, c.padrao), c.esperado) << c.ultimo << c.medio;
}

// The stock card: opening from today's balance, the period's lines in day
// order with entries first, the running balance and each entry's cost.
TEST(FichaEstoque, OpeningLinesRunningBalanceAndCosts)
{
    const QDate d1(2024, 3, 1), d2(2024, 3, 10);
    const auto dia = [](int d) { return QDate(2024, 3, d); };
    // Recorded in source order: a stock entry, purchases 7 and 9, an entry
    // adjustment, a requisition and an exit adjustment.
    const std::vector<MovimentoFichaEstoque> movimentos = {
        {dia(5), true, 3, 2},      // stock entry 2
        {dia(5), true, 10, 7},     // purchase 7
        {dia(12), true, 6, 9},     // purchase 9, after the period
        {dia(2), true, 1, 0},      // entry adjustment
        {dia(5), false, 4, 0},     // requisition: after the entries of its day
        {dia(8), false, 2.5, 0},   // exit adjustment
    };
    const std::vector<CompraFichaEstoque> compras = {{dia(5), 7, 1.1}, {dia(12), 9, 1.25}};
    const FichaEstoque f = MontarFichaEstoque(20, 1.4, d1, d2, movimentos, compras);
    // Opening: 20 − (3 + 10 + 6 + 1) + (4 + 2.5) = 6.5
    const struct {
        QDate data;
        const char* tipo;
        double entrada, saida, saldo, custo;
    } esperado[] = {{d1, "", 0, 0, 6.5, 1.1},          // the first purchase from D1 on
                    {dia(2), "Entrada", 1, 0, 7.5, 1.1},  // next purchase: 7
                    {dia(5), "Entrada", 3, 0, 10.5, 1.1}, // stock entry 2: next purchase 7
                    {dia(5), "Entrada", 10, 0, 20.5, 1.25}, // purchase 7: next is 9
                    {dia(5), "Saída", 0, 4, 16.5, 0},
                    {dia(8), "Saída", 0, 2.5, 14, 0}};
    ASSERT_EQ(f.linhas.size(), std::size(esperado));
    for (std::size_t i = 0; i < f.linhas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.linhas[i].data, esperado[i].data);
        EXPECT_EQ(f.linhas[i].tipo, QString::fromUtf8(esperado[i].tipo));
        EXPECT_DOUBLE_EQ(f.linhas[i].entrada, esperado[i].entrada);
        EXPECT_DOUBLE_EQ(f.linhas[i].saida, esperado[i].saida);
        EXPECT_DOUBLE_EQ(f.linhas[i].estoqueFinal, esperado[i].saldo);
        EXPECT_DOUBLE_EQ(f.linhas[i].custoMedio, esperado[i].custo);
    }
    EXPECT_DOUBLE_EQ(f.totalEntradas, 14);
    EXPECT_DOUBLE_EQ(f.totalSaidas, 6.5);
    ASSERT_TRUE(f.custoFinal.has_value());
    EXPECT_DOUBLE_EQ(*f.custoFinal, 1.25);

    // The last purchase's entry has none after it: today's average cost.
    const FichaEstoque ate12 = MontarFichaEstoque(20, 1.4, d1, dia(12), movimentos, compras);
    EXPECT_DOUBLE_EQ(ate12.linhas.back().custoMedio, 1.4);
    EXPECT_DOUBLE_EQ(*ate12.custoFinal, 1.4);
    EXPECT_DOUBLE_EQ(ate12.linhas.back().estoqueFinal, 20);  // the period reaches today's balance
}

TEST(FichaEstoque, EdgesOfThePeriod)
{
    const auto dia = [](int d) { return QDate(2024, 3, d); };
    // Nothing since D1: the opening line only, today's balance, no cost.
    FichaEstoque f = MontarFichaEstoque(8, 2, dia(1), dia(10), {{dia(1).addDays(-1), true, 5, 3}}, {});
    ASSERT_EQ(f.linhas.size(), 1u);
    EXPECT_DOUBLE_EQ(f.linhas[0].estoqueFinal, 8);
    EXPECT_DOUBLE_EQ(f.linhas[0].custoMedio, 0);
    EXPECT_FALSE(f.custoFinal.has_value());
    // An initial date after the final one: the opening line only, the movement undone.
    f = MontarFichaEstoque(8, 2, dia(10), dia(1), {{dia(12), true, 5, 3}}, {{dia(12), 3, 1.5}});
    ASSERT_EQ(f.linhas.size(), 1u);
    EXPECT_DOUBLE_EQ(f.linhas[0].estoqueFinal, 3);
    EXPECT_DOUBLE_EQ(f.linhas[0].custoMedio, 1.5);
    // Two purchases received on the first day: the lower entry number gives the opening cost.
    f = MontarFichaEstoque(0, 0, dia(1), dia(1), {}, {{dia(1), 12, 4}, {dia(1), 11, 3}, {dia(2), 1, 9}});
    EXPECT_DOUBLE_EQ(f.linhas[0].custoMedio, 3);
}
