// Rules of the general position, the cash-flow forecast, the average terms
// and the break-even point.
#include "reports/management/regras_gerenciais.h"
#include "reports/titles/regras_relatorios_pagar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Day comes before month, as in the comments of these tests, and the year defaults to 2026; cases
// that cross a year pass it explicitly.
QDate d(int dia, int mes, int ano = 2026)
{
    return QDate(ano, mes, dia);
}

} // namespace

// Positivos uses the days above 0 wherever they stand and falls back to one instalment on the base
// date when there are none. AtePrimeiroVazio stops at the first 0, so the 45 after it is ignored
// and a leading 0 gives no instalment.
TEST(RegrasGerenciais, OrderInstalmentsFromPaymentDays)
{
    const struct {
        const char* caso;
        double total;
        std::vector<int> dias;
        PrazoPedido modo;
        std::vector<std::pair<QDate, double>> esperado;
    } casos[] = {
        {"30/60/90", 1000, {30, 60, 90, 0, 0}, PrazoPedido::Positivos,
         {{d(9, 4), 1000.0 / 3}, {d(9, 5), 1000.0 / 3}, {d(8, 6), 1000.0 / 3}}},
        {"all 0: one on the base date", 1000, {0, 0, 0}, PrazoPedido::Positivos, {{d(10, 3), 1000}}},
        {"empty days read 0", 1000, {}, PrazoPedido::Positivos, {{d(10, 3), 1000}}},
        {"30/60/90/0 of 900", 900, {30, 60, 90, 0, 45}, PrazoPedido::AtePrimeiroVazio,
         {{d(9, 4), 300}, {d(9, 5), 300}, {d(8, 6), 300}}},
        {"first day 0: skipped", 900, {0, 30}, PrazoPedido::AtePrimeiroVazio, {}},
        {"a gap: positives only", 900, {30, 0, 60}, PrazoPedido::Positivos, {{d(9, 4), 450}, {d(9, 5), 450}}},
    };
    for (const auto& c : casos) {
        const auto p = ParcelasPedido(c.total, d(10, 3), c.dias, c.modo);
        // The sizes must agree before the loop reads both lists by the same index, so a mismatch
        // ends the test here.
        ASSERT_EQ(p.size(), c.esperado.size()) << c.caso;
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].vencimento, c.esperado[i].first) << c.caso;
            EXPECT_DOUBLE_EQ(p[i].valor, c.esperado[i].second) << c.caso;
        }
    }
    // The analytic line shows each third rounded.
    EXPECT_DOUBLE_EQ(os::roundMoney(ParcelasPedido(1000, d(10, 3), {30, 60, 90}, PrazoPedido::Positivos)[0].valor), 333.33);
}

// One line per month for the part of the budget not yet realized. The due day 31 is brought back
// to the month's end, giving 28/02 and 31/03.
TEST(RegrasGerenciais, UnspentBudgetPerMonth)
{
    // The braces set the twelve months to 0, and months without a budget produce no line. The
    // array counts from 0 for January, while the keys of realizado are month numbers from 1.
    std::array<double, 12> previsto{};
    previsto[1] = 500;  // February
    previsto[2] = 600;  // March
    const FaixaOrcamento faixa{1, 12, d(1, 1), d(31, 12)};
    // In the last case February is overspent (500 - 600) and March exactly met (600 - 600);
    // neither leaves a line, so a negative remainder is not carried on.
    const struct {
        const char* caso;
        std::map<int, double> realizado;
        std::vector<std::pair<QDate, double>> esperado;
    } casos[] = {
        {"nothing realized", {}, {{d(28, 2), 500}, {d(31, 3), 600}}},
        {"500 - 320", {{2, 320}}, {{d(28, 2), 180}, {d(31, 3), 600}}},
        {"covered: nothing", {{2, 600}, {3, 600}}, {}},
    };
    for (const auto& c : casos) {
        const auto linhas = LinhasOrcamento(2026, 31, previsto, faixa, c.realizado, true);
        ASSERT_EQ(linhas.size(), c.esperado.size()) << c.caso;
        for (size_t i = 0; i < linhas.size(); ++i) {
            EXPECT_EQ(linhas[i].vencimento, c.esperado[i].first) << c.caso;
            EXPECT_DOUBLE_EQ(linhas[i].valor, c.esperado[i].second) << c.caso;
        }
    }
    // Day 29 of a leap February stands.
    EXPECT_EQ(VencimentoOrcamento(29, 2, 2028), QDate(2028, 2, 29));
}

// Movements are given as date, amount to receive, amount to pay. The walk orders them by date,
// stops after the first negative day and keeps one row per month, the last day reached in it.
TEST(RegrasGerenciais, GeneralPositionForecastWalk)
{
    // 100 available; +50 on day 1, -200 on day 5, -10 on day 9: day 9 goes
    // after the first negative day and day 1 collapses into day 5.
    auto r = CaminharPrevisaoPosicao(100, {{d(1, 5), 50, 0}, {d(9, 5), 0, 10}, {d(5, 5), 0, 200}}, d(14, 4));
    ASSERT_EQ(r.dias.size(), 1u);
    EXPECT_EQ(r.dias[0].vencimento, d(5, 5));
    EXPECT_DOUBLE_EQ(r.dias[0].saldo, -50);
    // The balance goes 100, 150, -50. From 14/04 to 05/05 there are 16 + 5 = 21 days.
    EXPECT_EQ(r.diasPositivos, 21);

    // A month kept per year: May of two years stays twice; June's last day
    // gives the figure, the negative day after it being the last one.
    r = CaminharPrevisaoPosicao(100, {{d(10, 5), 0, 10}, {d(10, 5, 2027), 0, 10}}, d(1, 5));
    ASSERT_EQ(r.dias.size(), 2u);
    EXPECT_DOUBLE_EQ(r.dias[1].saldo, 80);
    // The balance stays positive, so the count runs to the last day forecast: a year of 365 days
    // and 9 more.
    EXPECT_EQ(r.diasPositivos, 374);
    r = CaminharPrevisaoPosicao(100, {{d(2, 6), 0.005, 0}, {d(30, 6), 10, 0}, {d(3, 7), 0, 500}}, d(1, 6));
    ASSERT_EQ(r.dias.size(), 2u);
    // 100 + 0.005 + 10 comes out in cents as 110.01.
    EXPECT_DOUBLE_EQ(r.dias[0].saldo, 110.01);
    EXPECT_EQ(r.dias[1].vencimento, d(3, 7));
    // The negative day opens a month of its own here, so the count ends at June's row: 01/06 to
    // 30/06 is 29 days.
    EXPECT_EQ(r.diasPositivos, 29);

    // Nothing forecast: no day, 0 days.
    r = CaminharPrevisaoPosicao(100, {}, d(1, 6));
    EXPECT_TRUE(r.dias.empty());
    EXPECT_EQ(r.diasPositivos, 0);
}

// Balances start at 1000: +200 - 500 = 700, -900 = -200, +400 = 200. The plain cut drops the
// negative day together with its 900 from the totals. With N = 3 the window up to 13/05 decides
// instead, and the negative 12/05 stays.
TEST(RegrasGerenciais, SyntheticWalkCutsBeforeTheNegativeDay)
{
    const std::vector<DiaPrevisao> dias{{d(10, 5), 200, 500}, {d(12, 5), 0, 900}, {d(15, 5), 400, 0}};
    const struct {
        const char* caso;
        int n;
        bool corte;
        std::vector<double> saldos;
        double pagar, receber, saldo;
        bool rotulo;
        int diasPositivos;
    } casos[] = {
        {"cut", 0, true, {700}, 500, 200, 700, true, 0},
        {"no cut", 0, false, {700, -200, 200}, 1400, 600, 200, false, 0},
        {"N = 3, cut: 15/05 out of the window", 3, true, {700, -200}, 1400, 200, -200, false, 0},
        {"N = 3, no cut: all kept", 3, false, {700, -200, 200}, 1400, 600, 200, false, 0},
    };
    for (const auto& c : casos) {
        // The walk removes days and writes balances in the vector it is given, so each case works
        // on its own copy.
        auto t = dias;
        const auto r = CaminharSintetico(t, {1000, d(10, 5), c.n, c.corte});
        ASSERT_EQ(t.size(), c.saldos.size()) << c.caso;
        for (size_t i = 0; i < t.size(); ++i)
            EXPECT_DOUBLE_EQ(t[i].saldo, c.saldos[i]) << c.caso;
        EXPECT_DOUBLE_EQ(r.totalPagar, c.pagar) << c.caso;
        EXPECT_DOUBLE_EQ(r.totalReceber, c.receber) << c.caso;
        EXPECT_DOUBLE_EQ(r.saldo, c.saldo) << c.caso;
        EXPECT_EQ(r.rotuloVisivel, c.rotulo) << c.caso;
        EXPECT_EQ(r.diasPositivos, c.diasPositivos) << c.caso;
    }
    EXPECT_EQ(ResultadoCaminhada{}.rotulo(), QStringLiteral("Saldo Positivo durante 0 Dias"));

    // A first day already negative stays; the days before a later cut count.
    std::vector<DiaPrevisao> negativo{{d(10, 5), 0, 2000}, {d(11, 5), 5000, 0}};
    // 1000 - 2000 leaves -1000 on the very first day. No cut is made there, so the following day
    // is kept too.
    auto r = CaminharSintetico(negativo, {1000, d(10, 5), 0, true});
    ASSERT_EQ(negativo.size(), 2u);
    EXPECT_DOUBLE_EQ(negativo[0].saldo, -1000);
    std::vector<DiaPrevisao> positivos{{d(11, 5), 10, 0}, {d(20, 5), 0, 5}, {d(21, 5), 0, 5000}};
    r = CaminharSintetico(positivos, {1000, d(10, 5), 0, true});
    ASSERT_EQ(positivos.size(), 2u);
    // The balances 1010 and 1005 are kept and the day that would fall to -3990 is cut, leaving 10
    // days from 10/05 to 20/05.
    EXPECT_EQ(r.diasPositivos, 10);
}

TEST(RegrasGerenciais, AnalyticWalkKeepsTheNegativeDayWhole)
{
    const auto linha = [](const QDate& v, const char* tipo, double pagar, double receber) {
        LinhaAnalitica l;
        l.vencimento = v;
        l.tipo = QString::fromLatin1(tipo);
        l.pagar = pagar;
        l.receber = receber;
        return l;
    };
    const std::vector<LinhaAnalitica> linhas{linha(d(10, 5), "A", 0, 200), linha(d(10, 5), "C", 500, 0),
                                             linha(d(12, 5), "C", 900, 0), linha(d(15, 5), "A", 0, 400)};
    auto t = linhas;
    auto r = CaminharAnalitico(t, {1000, d(10, 5), 0, true});
    QStringList tipos;
    for (const auto& l : t)
        tipos << l.tipo + (l.saldo ? QString::number(*l.saldo) : QString());
    // 12/05 closes at -200 with its own H row, and 15/05 is gone.
    EXPECT_EQ(tipos.join(' '), QStringLiteral("A C H700 I C H-200"));
    EXPECT_DOUBLE_EQ(t[2].pagar, 500);
    EXPECT_DOUBLE_EQ(t[2].receber, 200);
    EXPECT_EQ(t[2].nome, TextoTotalDia);
    EXPECT_DOUBLE_EQ(t[5].pagar, 900);
    EXPECT_DOUBLE_EQ(r.totalPagar, 1400);
    EXPECT_DOUBLE_EQ(r.totalReceber, 200);
    EXPECT_DOUBLE_EQ(r.saldo, -200);
    EXPECT_TRUE(r.rotuloVisivel);
    EXPECT_EQ(r.rotulo(), QStringLiteral("Saldo Positivo durante 0 Dias"));

    // Without the cut every day stays with its total.
    t = linhas;
    r = CaminharAnalitico(t, {1000, d(10, 5), 0, false});
    // Four lines, a total for each of three days and two separators; none follows the last day.
    EXPECT_EQ(t.size(), 4u + 3 + 2);
    EXPECT_DOUBLE_EQ(*t.back().saldo, 200);
    EXPECT_DOUBLE_EQ(r.totalReceber, 600);
    EXPECT_FALSE(r.rotuloVisivel);

    // N = 3 with the cut: the window ends on 13/05.
    t = linhas;
    r = CaminharAnalitico(t, {1000, d(10, 5), 3, true});
    EXPECT_EQ(t.back().tipo, QStringLiteral("H"));
    EXPECT_EQ(t.back().vencimento, d(12, 5));
    EXPECT_DOUBLE_EQ(r.totalPagar, 1400);

    // No lines: nothing added.
    std::vector<LinhaAnalitica> vazio;
    // With nothing to walk, the balance returned is the opening 1000.
    r = CaminharAnalitico(vazio, {1000, d(10, 5), 0, true});
    EXPECT_TRUE(vazio.empty());
    EXPECT_DOUBLE_EQ(r.saldo, 1000);
}

// Bands are 15 days wide: 1 to 15 is the first and 106 to 120 the eighth. A term of 0 joins the
// first band; terms above 120 and negative ones share the ninth.
TEST(RegrasGerenciais, TermBandsSharesAndAverage)
{
    const struct {
        int dias, faixa;
    } faixas[] = {{0, 1}, {15, 1}, {16, 2}, {30, 2}, {31, 3}, {60, 4}, {105, 7}, {120, 8}, {121, 9}, {-1, 9}};
    for (const auto& f : faixas)
        EXPECT_EQ(FaixaPrazo(f.dias), f.faixa) << f.dias;
    EXPECT_EQ(LegendaFaixaPrazo(1), QStringLiteral(" 01 à  15 Dias "));
    EXPECT_EQ(LegendaFaixaPrazo(7), QStringLiteral(" 91 à 105 Dias "));
    EXPECT_EQ(LegendaFaixaPrazo(8), QStringLiteral("106 à 120 Dias "));
    EXPECT_EQ(LegendaFaixaPrazo(9), QStringLiteral("Mais de 120 Dias"));

    // Entries hold days, value and value x days. The average weighs by value: (30000 + 180000) /
    // 4000 = 52.5, where a plain mean of 30 and 60 would give 45. Totals are indexed by band - 1,
    // so 30 days lands in totais[1].
    auto p = CalcularPrazosMedios({{30, 1000, 30000}, {60, 3000, 180000}});
    EXPECT_DOUBLE_EQ(p.totais[1], 1000);
    EXPECT_DOUBLE_EQ(p.totais[3], 3000);
    EXPECT_DOUBLE_EQ(p.percentuais[1], 25);
    EXPECT_DOUBLE_EQ(p.percentuais[3], 75);
    EXPECT_DOUBLE_EQ(p.valor, 4000);
    EXPECT_DOUBLE_EQ(p.prazoMedio, 52.5);
    // A term before the issue date lowers the average, in the last band.
    p = CalcularPrazosMedios({{0, 100, 0}, {-10, 100, -1000}});
    EXPECT_DOUBLE_EQ(p.totais[0], 100);
    EXPECT_DOUBLE_EQ(p.totais[8], 100);
    EXPECT_DOUBLE_EQ(p.prazoMedio, -5);
    // Nothing: shares and term 0.
    p = CalcularPrazosMedios({});
    EXPECT_DOUBLE_EQ(p.percentuais[0], 0);
    EXPECT_DOUBLE_EQ(p.prazoMedio, 0);
    // A third each: three decimals.
    p = CalcularPrazosMedios({{1, 1, 1}, {20, 1, 20}, {40, 1, 40}});
    EXPECT_DOUBLE_EQ(p.percentuais[0], 33.333);
}

// The unpaid part of what was due, to two decimals: (300 - 100) / 300 is 66.67 %. Receiving more
// than was due gives a negative figure, and nothing due gives 0 instead of a division by 0.
TEST(RegrasGerenciais, DelinquencyPercentage)
{
    const struct {
        double devido, recebido, esperado;
    } casos[] = {{1000, 1000, 0}, {1000, 0, 100}, {1000, 1200, -20}, {0, 50, 0}, {300, 100, 66.67}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(PercentualInadimplencia(c.devido, c.recebido), c.esperado) << c.devido << " " << c.recebido;
}

// Sales, material and variable cost move together in steps of 1 % of the starting figures while
// the fixed cost stands still. The first case contributes 400 against 300 fixed, so 75 % is
// enough: 25 steps down.
TEST(RegrasGerenciais, BreakEvenSearch)
{
    // A profit: 25 steps down.
    auto p = CalcularPontoEquilibrio(1000, 400, 200, 300);
    EXPECT_TRUE(p.existe);
    EXPECT_EQ(p.passos, 25);
    EXPECT_DOUBLE_EQ(p.faturamento, 750);
    EXPECT_DOUBLE_EQ(p.materiaPrima, 300);
    EXPECT_DOUBLE_EQ(p.custoVariavel, 150);
    EXPECT_DOUBLE_EQ(p.contribuicao, 300);
    EXPECT_DOUBLE_EQ(p.lucro, 0);
    EXPECT_DOUBLE_EQ(p.percentualContribuicao, 40);
    // A loss: 50 steps up.
    p = CalcularPontoEquilibrio(1000, 500, 300, 300);
    EXPECT_EQ(p.passos, 50);
    EXPECT_DOUBLE_EQ(p.faturamento, 1500);
    EXPECT_DOUBLE_EQ(p.contribuicao, 300);
    EXPECT_DOUBLE_EQ(p.lucro, 0);
    // Non-round figures: every step taken from the panel, as exact decimals
    // would give it (no drift from adding 1 % a hundred times).
    p = CalcularPontoEquilibrio(1234.56, 617.28, 123.46, 250);
    EXPECT_TRUE(p.existe);
    {
        // Expected by hand in cents: the first n with contribution - 250 <= 0.
        int n = 0;
        // Any value above 0 lets the loop start. At 49 steps 1.86 is still left over; at 50 the
        // result is -3.09, so the search ends past zero and not exactly on it.
        double lucro = 1;
        long s = 0;
        while (lucro > 0) {
            ++n;
            s = std::lround(123456.0 * (100 - n) / 100);
            const long m = std::lround(61728.0 * (100 - n) / 100);
            const long v = std::lround(12346.0 * (100 - n) / 100);
            lucro = double(s - m - v - 25000);
        }
        EXPECT_EQ(p.passos, n);
        EXPECT_DOUBLE_EQ(p.faturamento, s / 100.0);
    }
    // A contribution of 0 or below has no break-even: no endless search.
    for (const double mp : {800.0, 900.0}) {
        p = CalcularPontoEquilibrio(1000, mp, 200, 300);
        EXPECT_FALSE(p.existe) << mp;
        EXPECT_DOUBLE_EQ(p.faturamento, 0) << mp;
    }
    // No sales and a loss: the current position with a profit of 0.
    p = CalcularPontoEquilibrio(0, 0, 0, 300);
    EXPECT_TRUE(p.existe);
    EXPECT_DOUBLE_EQ(p.faturamento, 0);
    EXPECT_DOUBLE_EQ(p.custoFixo, 300);
    EXPECT_DOUBLE_EQ(p.lucro, 0);
}

// Without rateia the months of the table are added and a negative one is left out: 2025 gives 7800
// - 200, February's -50 counting as 0. With it, a twelfth of the yearly 1200 counts per month and
// the table is not used.
TEST(RegrasGerenciais, FixedCostBudgetOfAPeriod)
{
    std::array<double, 12> previsto{};
    for (int m = 0; m < 12; ++m)
        previsto[size_t(m)] = 100 * (m + 1);
    previsto[1] = -50;
    // 15/11 of one year to 10/02 two years on: November and December, the
    // middle year whole, January and February.
    const QDate inicial(2024, 11, 15), final(2026, 2, 10);
    const struct {
        int ano;
        bool rateia;
        double esperado;
    } casos[] = {{2024, false, 1100 + 1200}, {2025, false, 7800 - 200}, {2026, false, 100},
                 {2024, true, 2 * 100}, {2025, true, 12 * 100}, {2026, true, 2 * 100}};
    for (const auto& c : casos) {
        // The period is clipped to the year, giving months 11 to 12, 1 to 12 and 1 to 2. Months
        // count whole, although the period starts on a 15th and ends on a 10th.
        const FaixaOrcamento f = FaixaOrcamentoAno(c.ano, inicial, final);
        EXPECT_DOUBLE_EQ(OrcamentoPeriodo(previsto, 1200, c.rateia, f.mesInicial, f.mesFinal), c.esperado)
            << c.ano << c.rateia;
    }
    // A twelfth of 1000, the sum rounded at every month.
    EXPECT_DOUBLE_EQ(OrcamentoPeriodo(previsto, 1000, true, 1, 3), 249.99);
    EXPECT_DOUBLE_EQ(OrcamentoPeriodo(previsto, 1000, true, 1, 1), 83.33);
}
