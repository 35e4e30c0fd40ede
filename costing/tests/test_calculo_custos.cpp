// The cost computations, worked out by hand: the sheet's material lines and
// price, the fixed-cost spread, the customer sheet's prices and the bulk
// cost updates.
#include "costing/calculo_custos.h"

#include <gtest/gtest.h>

using namespace custos;

namespace {

MaterialCusto material(const char* descricao, double custo, std::optional<double> compra = 0, double icms = 0,
                       double ipi = 0)
{
    MaterialCusto m;
    m.descricao = QString::fromUtf8(descricao);
    m.unidade = QStringLiteral("KG");
    m.precoCusto = custo;
    m.compraPreco = compra;
    m.icms = icms;
    m.ipi = ipi;
    return m;
}

const LinhaMaterial* linha(const ResultadoMateriais& r, int codigo, bool servico = false)
{
    for (const LinhaMaterial& l : r.linhas)
        if (l.materiaPrima == codigo && l.servico == servico)
            return &l;
    return nullptr;
}

} // namespace

TEST(ConstruirLinhasMateriais, CompositionSubAssemblyAndServicesByHand)
{
    DadosProduto d;
    d.materiais[10] = material("CHAPA", 4.0, 5.0, 12, 10);
    d.materiais[11] = material("PARAFUSO", 0.5, 0.0, 18, 0);
    d.materiais[20] = material("BASE", 0);
    d.materiais[30] = material("PINTURA", 0);
    d.composicao = {{10, {}, 2}, {11, {}, 4}};
    // The sub-assembly counts three times; its chapa merges with the product's.
    d.subconjuntos = {{20, 3}};
    d.composicaoSubconjunto[20] = {{10, {}, 1}};
    d.servicos = {{30, QStringLiteral("PINTURA"), 2, 10.0}};

    // Standard cost: chapa 5 × 4.000 = 20.000, parafuso 4 × 0.500 = 2.000, service 2 × 10 = 20.
    const ResultadoMateriais padrao = ConstruirLinhasMateriais(d, BaseCusto::CustoPadrao, false);
    ASSERT_EQ(padrao.linhas.size(), 3u);
    const LinhaMaterial* chapa = linha(padrao, 10);
    ASSERT_TRUE(chapa);
    EXPECT_DOUBLE_EQ(chapa->quantidade, 5);
    EXPECT_DOUBLE_EQ(chapa->total, 20);
    EXPECT_DOUBLE_EQ(chapa->valorIcms, 2.4);
    EXPECT_DOUBLE_EQ(chapa->valorIpi, 2);
    EXPECT_DOUBLE_EQ(chapa->percentualCusto, 47.62); // 20 / 42
    const LinhaMaterial* servico = linha(padrao, 30, true);
    ASSERT_TRUE(servico);
    EXPECT_DOUBLE_EQ(servico->total, 20);
    EXPECT_DOUBLE_EQ(servico->valorIcms, 0);
    EXPECT_DOUBLE_EQ(padrao.totalMateriaPrima, 42);
    EXPECT_DOUBLE_EQ(padrao.totalCreditoIcms, 2.76); // 2.40 + 0.36
    EXPECT_DOUBLE_EQ(padrao.totalIpi, 2);
    // Ordered by description.
    EXPECT_EQ(padrao.linhas.front().descricao, "CHAPA");
    EXPECT_EQ(padrao.linhas.back().descricao, "PINTURA");
    EXPECT_TRUE(padrao.problemas.isEmpty()) << padrao.problemas.join("\n").toStdString();

    // Last purchase: chapa at 5.00; the parafuso bought at 0 falls back to standard.
    const ResultadoMateriais compra = ConstruirLinhasMateriais(d, BaseCusto::UltimaCompra, false);
    EXPECT_DOUBLE_EQ(linha(compra, 10)->valor, 5);
    EXPECT_DOUBLE_EQ(linha(compra, 11)->valor, 0.5);
    EXPECT_DOUBLE_EQ(compra.totalMateriaPrima, 47);

    // Simples Nacional: no credit, the lines still show their ICMS.
    const ResultadoMateriais simples = ConstruirLinhasMateriais(d, BaseCusto::CustoPadrao, true);
    EXPECT_DOUBLE_EQ(simples.totalCreditoIcms, 0);
    EXPECT_DOUBLE_EQ(linha(simples, 10)->valorIcms, 2.4);
}

TEST(ConstruirLinhasMateriais, EmptyProductRoundingAndMissingPricesListed)
{
    const ResultadoMateriais vazio = ConstruirLinhasMateriais(DadosProduto{}, BaseCusto::CustoPadrao, false);
    ASSERT_EQ(vazio.linhas.size(), 1u);
    EXPECT_EQ(vazio.linhas[0].materiaPrima, 0);
    EXPECT_DOUBLE_EQ(vazio.totalMateriaPrima, 0);

    // Three lines of 0.333: the total is the rounded sum of the stored lines.
    DadosProduto d;
    for (int c : {1, 2, 3}) {
        d.materiais[c] = material("M", 0.333);
        d.composicao.push_back({c, {}, 1});
    }
    EXPECT_DOUBLE_EQ(ConstruirLinhasMateriais(d, BaseCusto::CustoPadrao, false).totalMateriaPrima, 1.00);

    // A material not on file and one without price are listed, never dropped in silence.
    DadosProduto f;
    f.materiais[1] = material("SEM PRECO", 0);
    f.materiais[1].precoCusto.reset();
    f.composicao = {{1, {}, 1}, {99, QStringLiteral("SUMIU"), 2}};
    const ResultadoMateriais r = ConstruirLinhasMateriais(f, BaseCusto::CustoPadrao, false);
    ASSERT_EQ(r.problemas.size(), 2);
    EXPECT_TRUE(r.problemas[0].contains("SEM PRECO ( 1 )"));
    EXPECT_TRUE(r.problemas[1].contains("SUMIU ( 99 ) não cadastrado"));
    EXPECT_EQ(r.linhas.size(), 2u);
}

TEST(CalcularPlanilha, WorkedExampleAndDivisorsAtOrAbove100)
{
    ValoresPlanilha e;
    e.totalMateriaPrima = 100;
    e.totalCreditoIcms = 12;
    e.percentualFrete = 5;
    e.percentualLucro = 15;
    const std::vector<LinhaVariavel> variaveis{
        {1, QStringLiteral("ICMS"), 10, 0}, {2, QStringLiteral("COMISSAO"), 8, 0}, {3, QStringLiteral("EMBALAGEM"), 0, 2}};
    const std::vector<CustoFixoRegistro> fixos{{1, QStringLiteral("ALUGUEL"), 6000, 6}, {2, QStringLiteral("LUZ"), 900, 2}};

    const ResultadoPlanilha r = CalcularPlanilha(e, variaveis, fixos);
    const ValoresPlanilha& v = r.valores;
    EXPECT_DOUBLE_EQ(v.totalFrete, 5);
    EXPECT_DOUBLE_EQ(v.percentualCreditoIcms, 12);
    EXPECT_DOUBLE_EQ(v.totalComposicao, 93);
    EXPECT_DOUBLE_EQ(v.totalDespesaFixa, 8);
    EXPECT_DOUBLE_EQ(v.totalComposicaoDespesaFixa, 101);
    EXPECT_DOUBLE_EQ(v.percentualDespesaVariavel, 0.82);
    ASSERT_TRUE(v.precoVenda);
    EXPECT_DOUBLE_EQ(*v.precoVenda, 153.73);
    EXPECT_DOUBLE_EQ(v.valorLucro, 23.06);
    EXPECT_DOUBLE_EQ(v.markup, 1.54);
    EXPECT_DOUBLE_EQ(r.variaveis[0].valor, 15.37);
    EXPECT_DOUBLE_EQ(r.variaveis[1].valor, 12.30);
    EXPECT_DOUBLE_EQ(r.variaveis[2].valor, 2);
    EXPECT_DOUBLE_EQ(v.totalDespesaVariavel, 29.67);
    EXPECT_DOUBLE_EQ(r.fixos[0].percentual, 3.90); // 6 / 153.73
    EXPECT_DOUBLE_EQ(r.fixos[1].percentual, 1.30);
    EXPECT_DOUBLE_EQ(v.percentualDespesaFixa, 5.20);
    EXPECT_TRUE(r.problemas.isEmpty());

    // Empty product: everything 0, no division by zero.
    const ResultadoPlanilha zero = CalcularPlanilha(ValoresPlanilha{}, {}, {});
    EXPECT_DOUBLE_EQ(zero.valores.precoVenda.value_or(-1), 0);
    EXPECT_DOUBLE_EQ(zero.valores.markup, 0);
    EXPECT_DOUBLE_EQ(zero.valores.percentualCreditoIcms, 0);

    for (double lucro : {82.0, 87.0}) { // P + L = 100 and 105
        ValoresPlanilha c = e;
        c.percentualLucro = lucro;
        const ResultadoPlanilha s = CalcularPlanilha(c, variaveis, fixos);
        EXPECT_FALSE(s.valores.precoVenda) << lucro;
        EXPECT_DOUBLE_EQ(s.valores.valorLucro, 0);
        EXPECT_DOUBLE_EQ(s.valores.markup, 0);
        EXPECT_DOUBLE_EQ(s.variaveis[0].valor, 0);
        EXPECT_DOUBLE_EQ(s.variaveis[2].valor, 2);
        EXPECT_DOUBLE_EQ(s.fixos[0].percentual, 0);
        EXPECT_EQ(s.problemas, QStringList{MensagemPercentuais100()});
    }
}

TEST(RatearCustosFixos, SpreadBySalesShareLabourSurchargeAndMissingRoles)
{
    LinhaRateio a;
    a.chave = QStringLiteral("REF-A");
    a.quantidadeVendaMensal = 10;
    a.totalVendaMensal = 300;
    a.horasMaoObraDireta = 10;
    a.valorMaoObraDireta = 5;
    LinhaRateio b = a;
    b.chave = QStringLiteral("REF-B");
    b.quantidadeVendaMensal = 4;
    b.totalVendaMensal = 100;
    LinhaRateio ruim = a;
    ruim.chave = QStringLiteral("REF-C");
    ruim.totalVendaMensal = 0;

    const ResultadoRateio r = RatearCustosFixos({a, b, ruim}, {0, 40, 0, 0, 0, 20});
    ASSERT_EQ(r.linhas.size(), 3u);
    EXPECT_DOUBLE_EQ(r.linhas[0].percentualVendaMensal, 75);
    EXPECT_DOUBLE_EQ(r.linhas[1].percentualVendaMensal, 25);
    EXPECT_DOUBLE_EQ(r.linhas[0].percentualPool[1], 10);
    EXPECT_DOUBLE_EQ(r.linhas[1].percentualPool[1], 10);
    EXPECT_DOUBLE_EQ(r.linhas[0].valorPool[1], 3);   // 10 % of 30.00
    EXPECT_DOUBLE_EQ(r.linhas[1].valorPool[1], 2.5); // 10 % of 25.00
    EXPECT_DOUBLE_EQ(r.linhas[0].totalMaoObraDireta, 60); // 50 + 20 %
    EXPECT_DOUBLE_EQ(r.linhas[0].percentualMaoObraDireta, 200);
    EXPECT_DOUBLE_EQ(r.linhas[0].total, 63);
    EXPECT_DOUBLE_EQ(r.linhas[0].percentualTotal, 210);
    // The invalid line is listed and kept, never spread.
    EXPECT_FALSE(r.linhas[2].valida);
    EXPECT_DOUBLE_EQ(r.linhas[2].percentualVendaMensal, 0);
    ASSERT_EQ(r.problemas.size(), 1);
    EXPECT_EQ(r.problemas[0], "REF-C: Total da Venda Mensal não informado. Verifique...");

    // Three pools only: the other roles count 0.
    const ResultadoRateio tres = RatearCustosFixos({a}, {10, 20, 30});
    EXPECT_DOUBLE_EQ(tres.pools[3], 0);
    EXPECT_DOUBLE_EQ(tres.pools[5], 0);
    EXPECT_DOUBLE_EQ(tres.linhas[0].totalMaoObraDireta, 50);
    EXPECT_DOUBLE_EQ(tres.linhas[0].percentualPool[2], 10); // 30 / 300

    EXPECT_DOUBLE_EQ(CustoUnitarioProduto(1000, 0), 0);
    EXPECT_DOUBLE_EQ(CustoUnitarioProduto(1000, 3), 333.33);
}

TEST(CalcularPrecosRegime, CustomerSheetFiguresByHand)
{
    TaxasRegime sn;
    sn.custo = 100;
    sn.imposto = 12.11;
    sn.comissaoInterna = 4.5;
    sn.comissaoRepres = 6;
    sn.custoFixo = 19;
    sn.margemLucro = 15;
    sn.precoFechado = 300;
    sn.prazo = 30;
    const PrecosRegime p = CalcularPrecosRegime(sn, 3, 5);
    EXPECT_DOUBLE_EQ(p.totalCdvAliquota, 22.61);
    EXPECT_DOUBLE_EQ(p.precoSemMargem.value(), 230.4678);
    EXPECT_DOUBLE_EQ(p.precoComMargem.value(), 250.5085);
    EXPECT_DOUBLE_EQ(p.precoEquilibrado.value(), 171.2622);
    EXPECT_DOUBLE_EQ(p.comMargemAVista.value(), 242.9932);
    EXPECT_DOUBLE_EQ(p.comMargemPrazo[0].value(), 245.1592);
    EXPECT_DOUBLE_EQ(p.semMargemAVista.value(), 230.4678);
    EXPECT_DOUBLE_EQ(p.lucroPrecoFechado.value(), 66.17);
    EXPECT_DOUBLE_EQ(p.percentualPrecoFechado.value(), 22.7388);
    EXPECT_DOUBLE_EQ(p.valores[0], 27.9097); // 12.11 % of 230.4678
    EXPECT_TRUE(p.problemas.isEmpty());

    // Each divisor at 100 %: no price from it.
    TaxasRegime cheio = sn;
    cheio.margemLucro = 100 - 19 - 22.61;
    const PrecosRegime c = CalcularPrecosRegime(cheio, 3, 5);
    EXPECT_FALSE(c.precoSemMargem);
    EXPECT_FALSE(c.precoComMargem);
    EXPECT_FALSE(c.comMargemPrazo[7]);
    EXPECT_TRUE(c.precoEquilibrado);
    EXPECT_EQ(c.problemas, QStringList{MensagemPercentuais100()});
    const PrecosRegime n = CalcularPrecosRegime(sn, 50, 50);
    EXPECT_TRUE(n.precoSemMargem);
    EXPECT_FALSE(n.precoComMargem);
    EXPECT_FALSE(n.comMargemAVista);
    TaxasRegime equilibrio = sn;
    equilibrio.custoFixo = 100 - 22.61;
    EXPECT_FALSE(CalcularPrecosRegime(equilibrio, 3, 5).precoEquilibrado);
    // A term long enough to eat the price leaves the closed-price results empty.
    TaxasRegime longo = sn;
    longo.prazo = 800;
    EXPECT_FALSE(CalcularPrecosRegime(longo, 3, 5).lucroPrecoFechado);
    // No closed price: both results 0.
    longo.precoFechado = 0;
    EXPECT_DOUBLE_EQ(CalcularPrecosRegime(longo, 3, 5).lucroPrecoFechado.value(), 0);

    const CreditoCliente cli = CalcularCreditoCliente(300, 7, 1.65, 7.6);
    EXPECT_DOUBLE_EQ(cli.icms, 21);
    EXPECT_DOUBLE_EQ(cli.precoLiquido, 300 - 21 - 4.95 - 22.8);
}

// The sheet's figures keep four decimals, an exact half going to the even
// neighbour (a half away from zero would store 0.1001 and 1.0001 below).
TEST(CalcularPrecosRegime, FiguresKeepFourDecimalsHalvesToEven)
{
    const CreditoCliente par = CalcularCreditoCliente(1.0005, 10, 0, 0); // 0.10005
    EXPECT_DOUBLE_EQ(par.icms, 0.1);
    EXPECT_DOUBLE_EQ(par.precoLiquido, 0.9005);
    const CreditoCliente impar = CalcularCreditoCliente(1.0015, 10, 0, 0); // 0.10015
    EXPECT_DOUBLE_EQ(impar.icms, 0.1002);
    EXPECT_DOUBLE_EQ(impar.precoLiquido, 0.9013);

    TaxasRegime t;
    t.custo = 0.500025;
    t.custoFixo = 50;
    const PrecosRegime p = CalcularPrecosRegime(t, 0, 0); // 0.500025 / 0.5 = 1.00005
    EXPECT_DOUBLE_EQ(p.precoSemMargem.value(), 1.0);
    EXPECT_DOUBLE_EQ(p.precoEquilibrado.value(), 1.0);
    EXPECT_DOUBLE_EQ(p.custoFixoValor, 0.5); // 50 % of the stored 1.0000
}

TEST(AtualizacaoCustos, MaterialPercentageAndProductCosts)
{
    EXPECT_DOUBLE_EQ(NovoCustoPorPercentual(2.5, 10), 2.75);
    EXPECT_DOUBLE_EQ(NovoCustoPorPercentual(2.5, -10), 2.25);
    EXPECT_DOUBLE_EQ(PercentualPorNovoCusto(2.5, 2), -20);
    EXPECT_DOUBLE_EQ(NovoCustoPorPercentual(0, 15), 0);
    EXPECT_DOUBLE_EQ(PercentualPorNovoCusto(0, 3), 0);

    DadosProduto d;
    d.materiais[1] = material("A", 1.5);
    d.materiais[2] = material("B", 3.0);
    d.materiais[1].custoMedio = 2.0;
    d.materiais[2].custoMedio = 0; // no average: standard cost
    d.composicao = {{1, {}, 2}, {2, {}, 1}};
    EXPECT_DOUBLE_EQ(CalcularCustoComposicao(d, false).custo, 6);
    EXPECT_DOUBLE_EQ(CalcularCustoComposicao(d, true).custo, 7);
    EXPECT_FALSE(CalcularCustoComposicao(d, true).incompleto);

    // A sub-assembly of 2.00 used twice, always at standard cost.
    d.subconjuntos = {{9, 2}};
    d.composicaoSubconjunto[9] = {{1, {}, 1}, {2, {}, 0}};
    d.materiais[9] = material("SUB", 0);
    EXPECT_DOUBLE_EQ(CalcularCustoComposicao(d, true).custo, 10);
    d.composicao.push_back({77, QStringLiteral("FALTA"), 1});
    const CustoComposicao falta = CalcularCustoComposicao(d, false);
    EXPECT_TRUE(falta.incompleto);
    EXPECT_EQ(falta.problemas.size(), 1);

    const PrecosProduto p = NovoPrecoVenda(50, 10);
    EXPECT_DOUBLE_EQ(p.precoMinimo.value(), 45);
    EXPECT_DOUBLE_EQ(p.precoMaximo.value(), 55);
    EXPECT_FALSE(NovoPrecoVenda(50, 0).precoMinimo);
    EXPECT_DOUBLE_EQ(LucroProduto(50, 20), 2.5);
    EXPECT_DOUBLE_EQ(LucroProduto(50, 0), 0);
    EXPECT_DOUBLE_EQ(PercentualVariacao(4, 5), 25);
    EXPECT_DOUBLE_EQ(PercentualVariacao(0, 5), 0);
}
