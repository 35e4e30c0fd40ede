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
