// Instalments, commission and discount interest of discounted bills.
#include "receivables/regras_desconto_duplicata.h"
#include "services/funcoes_texto.h"

#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

namespace {

struct CasoParcelas {
    const char* nome;
    PedidoDescontoDuplicata pedido;
    QList<int> diasEsperados;
    QList<double> valoresEsperados;
};

QList<int> DiasDoze()
{
    QList<int> d;
    for (int i = 1; i <= 12; ++i)
        d << 30 * i;
    return d;
}

} // namespace

TEST(RegrasDescontoDuplicata, InstalmentsFollowTheDayCountsAboveZero)
{
    const QDate emissao(2024, 3, 1);
    const QList<CasoParcelas> casos = {
        {"freight on the first", {1000, 0, 15, 0, 0, 1015, {30, 60}, false}, {30, 60}, {515.00, 500.00}},
        {"whole units, cents on the first", {1000, 0, 0, 0, 0, 1000, {30, 60, 90}, true}, {30, 60, 90}, {334, 333, 333}},
        {"rounded to cents", {1000, 0, 0, 0, 0, 1000, {30, 60, 90}, false}, {30, 60, 90}, {333.34, 333.33, 333.33}},
        {"a gap is skipped", {900, 100, 0, 10, 5, 815, {30, 0, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false}, {30, 60},
         {415.00, 400.00}},
        {"twelve day counts", {1200, 0, 0, 0, 0, 1200, DiasDoze(), false}, DiasDoze(),
         QList<double>(12, 100.0)},
        {"no day count", {1000, 0, 0, 0, 0, 1000, {0, 0}, false}, {}, {}},
    };
    for (const CasoParcelas& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto parcelas = ParcelasDuplicataDescontada(c.pedido, emissao);
        ASSERT_EQ(parcelas.size(), c.valoresEsperados.size());
        double soma = 0;
        for (int i = 0; i < parcelas.size(); ++i) {
            EXPECT_EQ(parcelas[i].seq, i + 1);
            EXPECT_EQ(parcelas[i].dias, c.diasEsperados[i]);
            EXPECT_EQ(parcelas[i].vencimento, emissao.addDays(c.diasEsperados[i]));
            EXPECT_DOUBLE_EQ(parcelas[i].valor, c.valoresEsperados[i]);
            soma += parcelas[i].valor;
        }
        if (!parcelas.isEmpty())
            EXPECT_NEAR(soma, c.pedido.total, 1e-9);
    }
}

TEST(RegrasDescontoDuplicata, RealCommissionIsTheProductsShareOfTheTotal)
{
    EXPECT_DOUBLE_EQ(ComissaoRealDuplicataDescontada(5, 1000, 1015), 4.926);
    EXPECT_DOUBLE_EQ(ComissaoRealDuplicataDescontada(5, 1000, 1000), 5.0);
    EXPECT_DOUBLE_EQ(ComissaoRealDuplicataDescontada(5, 1000, 0), 0.0);
}

TEST(RegrasDescontoDuplicata, InterestBySimpleAndCompoundFormula)
{
    const QDate emissao(2024, 3, 1);
    // 1,000.00 over 30 days at 2 % a month: 20.00, balance 980.00, 2.00 %.
    const double simples = JurosDuplicataDescontada(FormulaJurosSimples, 1000, 2, emissao, emissao.addDays(30), {});
    EXPECT_DOUBLE_EQ(simples, 20.00);
    EXPECT_DOUBLE_EQ(1000 - simples, 980.00);
    EXPECT_DOUBLE_EQ(PercentualDescontadoDuplicata(simples, 1000), 2.00);
    EXPECT_DOUBLE_EQ(JurosDuplicataDescontada(FormulaJurosSimples, 1000, 2, emissao, emissao, {}), 0.0);
    // A thirtieth of the rate a day: 60 days at 6 % on 5,000.00 is 600.00 (3.333 % a day gave 599.94).
    EXPECT_DOUBLE_EQ(JurosDuplicataDescontada(FormulaJurosSimples, 5000, 6, emissao, emissao.addDays(60), {}), 600.00);
    EXPECT_DOUBLE_EQ(JurosDuplicataDescontada(FormulaJurosSimples, 1000, 0, emissao, emissao.addDays(30), {}), 0.0);

    // Two equal titles: P = 515.05, 15.05 each, 30.10 for the order.
    EXPECT_NEAR(ValorParcelaPrice(2, 2, 1000), 515.0495, 1e-4);
    EXPECT_DOUBLE_EQ(JurosDuplicataDescontada(FormulaJurosCompostos, 500, 2, emissao, {}, {500, 500}, 1), 15.05);
    EXPECT_DOUBLE_EQ(JurosCompostosPedido({500, 500}, 2), 30.10);
    // Unequal titles share the order's interest by value.
    EXPECT_DOUBLE_EQ(JurosCompostosDuplicata(0, {150, 100}, 2), 4.51);
    EXPECT_DOUBLE_EQ(JurosCompostosDuplicata(1, {150, 100}, 2), 3.01);
    EXPECT_DOUBLE_EQ(JurosCompostosDuplicata(0, {}, 2), 0.0);
    // The titles add up to the order's interest as the lot map shows it: 1,000.00
    // in six titles at 2 % a month is 71.15, not 71.16 from an instalment rounded first.
    struct Caso {
        QList<double> valores;
        double taxa, pedido;
    };
    for (const Caso& c : {Caso{{166.67, 166.67, 166.67, 166.67, 166.66, 166.66}, 2, 71.15},
                          Caso{{100, 100, 100}, 1, 6.02}, Caso{{1000.01, 0.01, 999.98}, 3.5, 141.61},
                          Caso{{333.33, 333.33, 333.34, 333.33, 333.33, 333.34, 333.33, 333.33, 333.34, 333.33, 333.33,
                                333.33},
                               2.5, 679.38}}) {
        EXPECT_DOUBLE_EQ(JurosCompostosPedido(c.valores, c.taxa), c.pedido) << c.valores.size();
        double soma = 0;
        for (int i = 0; i < c.valores.size(); ++i) {
            const double parte = JurosCompostosDuplicata(i, c.valores, c.taxa);
            EXPECT_LE(std::abs(parte - c.pedido * c.valores[i] / std::accumulate(c.valores.begin(), c.valores.end(), 0.0)),
                      0.01);
            soma += parte;
        }
        EXPECT_NEAR(soma, c.pedido, 1e-9) << c.valores.size();
    }

    // No formula, or an unknown one, and a zero base.
    EXPECT_DOUBLE_EQ(JurosDuplicataDescontada(QString(), 1000, 2, emissao, emissao.addDays(30), {1000}), 0.0);
    EXPECT_DOUBLE_EQ(JurosDuplicataDescontada("Outra", 1000, 2, emissao, emissao.addDays(30), {1000}), 0.0);
    EXPECT_DOUBLE_EQ(PercentualDescontadoDuplicata(15, 0), 0.0);
}
