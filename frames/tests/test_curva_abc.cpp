// The ABC classification as a table of rankings: the measures given, the
// shares, running sums and classes expected in ranking order.
#include "frames/curva_abc.h"

#include <gtest/gtest.h>

namespace {

struct CasoAbc {
    const char* nome;
    std::vector<double> medidas; // key = position given
    double denominador;
    OpcoesCurvaAbc opcoes;
    std::vector<int> ordem;      // keys in ranking order
    std::vector<double> acumulados;
    const char* classes;
};

std::vector<LinhaCurvaAbc> linhas(const std::vector<double>& medidas)
{
    std::vector<LinhaCurvaAbc> r;
    for (size_t i = 0; i < medidas.size(); ++i)
        r.push_back({{int(i)}, medidas[i], 1, medidas[i]});
    return r;
}

const OpcoesCurvaAbc Valor{};
const OpcoesCurvaAbc Limitada{true, true};
const OpcoesCurvaAbc Quantidade{false, false};

const CasoAbc casos[] = {
    {"one line", {40}, 40, Valor, {0}, {100}, "C"},
    {"two equal lines rank by key", {50, 50}, 100, Valor, {0, 1}, {50, 100}, "AC"},
    {"first line of 85 is B", {15, 85}, 100, Valor, {1, 0}, {85, 100}, "BC"},
    {"first line of 96 is C", {4, 96}, 100, Valor, {1, 0}, {96, 100}, "CC"},
    {"exactly 80 and 95 stay A and B", {80, 15, 5}, 100, Valor, {0, 1, 2}, {80, 95, 100}, "ABC"},
    {"80.001 is B and 95.001 is C", {80.001, 15, 4.999}, 100, Valor, {0, 1, 2}, {80.001, 95.001, 100}, "BCC"},
    {"no denominator: every share 0", {10, -10}, 0, Valor, {0, 1}, {0, 0}, "AA"},
    {"rounded shares capped at 100", {33.3336, 33.3336, 33.3336}, 100, Limitada, {0, 1, 2}, {33.334, 66.668, 100}, "AAC"},
    {"unrounded shares of three thirds", {1, 1, 1}, 3, Quantidade, {0, 1, 2}, {100.0 / 3, 200.0 / 3, 100}, "AAC"},
};

} // namespace

TEST(CurvaAbc, RankingSharesAndClasses)
{
    for (const CasoAbc& c : casos) {
        SCOPED_TRACE(c.nome);
        const CurvaAbc r = ClassificarCurvaAbc(linhas(c.medidas), c.denominador, c.opcoes);
        ASSERT_EQ(r.posicoes.size(), c.ordem.size());
        for (size_t i = 0; i < c.ordem.size(); ++i) {
            const PosicaoCurvaAbc& p = r.posicoes[i];
            EXPECT_EQ(p.seq, int(i) + 1);
            EXPECT_EQ(int(p.linha), c.ordem[i]) << "position " << i;
            EXPECT_NEAR(p.acumulado, c.acumulados[i], 1e-9) << "position " << i;
            EXPECT_EQ(p.classe, QLatin1Char(c.classes[i])) << "position " << i;
        }
    }
}

TEST(CurvaAbc, ClassSummaryCountsAndSumsEachClass)
{
    std::vector<LinhaCurvaAbc> l{{{1}, 70, 7, 70}, {{2}, 20, 2, 20}, {{3}, 6, 6, 6}, {{4}, 4, 1, 4}};
    const CurvaAbc r = ClassificarCurvaAbc(l, 100);
    // 70 (A), 90 (B), 96 (C), 100 (C)
    EXPECT_EQ(r.classes[0].itens, 1);
    EXPECT_EQ(r.classes[1].itens, 1);
    EXPECT_EQ(r.classes[2].itens, 2);
    EXPECT_DOUBLE_EQ(r.classes[2].quantidade, 7);
    EXPECT_DOUBLE_EQ(r.classes[2].total, 10);
    EXPECT_EQ(r.geral.itens, 4);
    EXPECT_DOUBLE_EQ(r.geral.quantidade, 16);
    EXPECT_DOUBLE_EQ(r.geral.total, 100);
    // The shares are rounded to three decimals on value curves.
    const CurvaAbc tercos = ClassificarCurvaAbc({{{1}, 1, 0, 1}, {{2}, 2, 0, 2}}, 3);
    EXPECT_DOUBLE_EQ(tercos.posicoes[0].percentual, 66.667);
    EXPECT_DOUBLE_EQ(tercos.posicoes[1].percentual, 33.333);
    EXPECT_DOUBLE_EQ(tercos.posicoes[1].acumulado, 100.0);
}

TEST(CurvaAbc, RowColourFollowsTheClassBoundaries)
{
    EXPECT_EQ(CorClasseCurvaAbc(80), QColor(Qt::black));
    EXPECT_EQ(CorClasseCurvaAbc(80.001), QColor(Qt::blue));
    EXPECT_EQ(CorClasseCurvaAbc(95), QColor(Qt::blue));
    EXPECT_EQ(CorClasseCurvaAbc(95.001), QColor(Qt::red));
}
