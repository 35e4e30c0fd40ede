// The needs of production lots: quantities summed per material over both
// composition passes, the need in purchase units, the suggestion against
// the stock and its value.
#include "reports/stock_production/necessidade_lotes.h"

#include <gtest/gtest.h>

namespace {

LinhaNecessidadeLote linha(int material, double quantidade, double saldo, double conversao, const char* controla,
                           double preco = 2.5, const char* estrutura = "01", const char* descricao = "M")
{
    LinhaNecessidadeLote l;
    l.materiaPrima = material;
    l.quantidade = quantidade;
    l.saldo = saldo;
    l.conversao = conversao;
    l.controlaEstoque = QString::fromLatin1(controla);
    l.precoCusto = preco;
    l.estrutura = QString::fromLatin1(estrutura);
    l.descricaoEstrutura = QStringLiteral("EST ") + l.estrutura;
    l.descricao = QString::fromLatin1(descricao);
    return l;
}

} // namespace

TEST(NecessidadeLotes, SuggestionAndValueOfOneMaterial)
{
    const struct {
        const char* caso;
        LinhaNecessidadeLote linha;
        double sugestao, total;
    } casos[] = {
        // 30 consumption units at 10 per purchase unit: 3 to buy, 1 in stock.
        {"controlled, short", linha(7, 30, 1, 10, "2"), 2, 10 * 2 * 2.5},
        {"stock equal to the need", linha(7, 30, 3, 10, "2"), 0, 0},
        {"stock above the need", linha(7, 30, 50, 10, "2"), 0, 0},
        {"not controlled: the whole need, stock ignored", linha(7, 30, 50, 10, "1"), 3, 10 * 3 * 2.5},
        {"conversion 0: consumption units are purchase units", linha(7, 30, 4, 0, "2"), 26, 26 * 2.5},
        {"negative conversion likewise", linha(7, 30, 0, -2, "1"), 30, 30 * 2.5},
        {"need rounded to three decimals", linha(7, 1.0005, 0, 0, "1", 1), 1.001, 1},
        {"value rounded to two decimals", linha(7, 3, 0, 0, "1", 0.335), 3, 1.01},
    };
    for (const auto& c : casos) {
        NecessidadeLotes n;
        n.adicionar(c.linha);
        const auto r = n.ordenadas();
        ASSERT_EQ(r.size(), 1u) << c.caso;
        EXPECT_DOUBLE_EQ(r[0].sugestao, c.sugestao) << c.caso;
        EXPECT_DOUBLE_EQ(r[0].total, c.total) << c.caso;
        EXPECT_DOUBLE_EQ(r[0].estoque, c.linha.saldo) << c.caso;
        EXPECT_DOUBLE_EQ(r[0].valor, c.linha.precoCusto) << c.caso;
    }
}

TEST(NecessidadeLotes, MaterialMetTwiceFollowsTheSum)
{
    NecessidadeLotes n;
    // Two lots (or the product and a sub-assembly) sharing material 7: each
    // alone is covered by the stock of 2 purchase units, together not.
    n.adicionar(linha(7, 15, 2, 10, "2"));
    n.adicionar(linha(9, 4, 0, 0, "1", 1, "00", "A"));
    n.adicionar(linha(0, 99, 0, 0, "1"));  // a product without composition
    n.adicionar(linha(7, 15, 2, 10, "2"));
    const auto r = n.ordenadas();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].material.materiaPrima, 9) << "structure description first";
    EXPECT_EQ(r[1].material.materiaPrima, 7);
    EXPECT_DOUBLE_EQ(r[1].quantidade, 30);
    EXPECT_DOUBLE_EQ(r[1].sugestao, 1);
    EXPECT_DOUBLE_EQ(r[1].total, 25);
}

TEST(NecessidadeLotes, OrderForPrinting)
{
    NecessidadeLotes n;
    n.adicionar(linha(3, 1, 0, 0, "1", 1, "02", "B"));
    n.adicionar(linha(2, 1, 0, 0, "1", 1, "01", "Z"));
    n.adicionar(linha(5, 1, 0, 0, "1", 1, "02", "A"));
    n.adicionar(linha(4, 1, 0, 0, "1", 1, "02", "A"));
    std::vector<int> codigos;
    for (const auto& m : n.ordenadas())
        codigos.push_back(m.material.materiaPrima);
    EXPECT_EQ(codigos, (std::vector<int>{2, 4, 5, 3}));
    EXPECT_TRUE(NecessidadeLotes().vazia());
}
