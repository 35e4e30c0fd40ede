/*
 * Checks the commercial rule functions with literal inputs and no database: the supplier link of a
 * representative, monthly targets, price list items, price changes, sales positions and year
 * columns. Two helpers build valid base data by value, and a test then changes single fields of
 * its own copy, so a differing result comes from that change alone. The tests share no state and
 * can run in any order. Expected amounts are worked out by hand, so a change of rounding or of
 * formula shows up here.
 */
#include "commercial/regras_commercial.h"

#include <gtest/gtest.h>

namespace {

DadosVinculoFornecedor dadosParte()
{
    return {QStringLiteral("ALFA REPRESENTACOES"), QStringLiteral("ALFA"), QStringLiteral("123.456.789"),
            QStringLiteral("RUA A"), QStringLiteral("10"), QStringLiteral("CENTRO"), QStringLiteral("01.001-000"),
            QStringLiteral("(011)3333-4444"), QStringLiteral("alfa@exemplo.com.br")};
}

// Crosses five typed numbers with no supplier, an equal one and a differing one. The differences
// expected are the same for valid and invalid numbers: a bad number sets the warning but does not
// stop the comparison.
TEST(VinculoFornecedor, NoneEqualOrDifferingSupplierForEachKindOfNumber)
{
    FornecedorRepresentante igual{7, QString(), dadosParte(), QStringLiteral("SAO PAULO")};
    FornecedorRepresentante diferente = igual;
    diferente.dados.nome = QStringLiteral("ALFA LTDA");
    diferente.dados.ieRg = QStringLiteral("123456789"); // the same digits: no difference
    diferente.dados.email = QStringLiteral("outro@exemplo.com.br");
    // One line per differing field, name before e-mail, each closed by CRLF. The IE/RG is absent
    // because only its punctuation differs.
    const QString linhasDiferentes = QStringLiteral("- Nome do Fornecedor;\r\n- Email do Fornecedor;\r\n");

    // A number with right check digits is searched in its punctuated form; one with a wrong last
    // digit is kept as typed and warned about. The length picks the message: 14 digits CNPJ, 11
    // digits CPF, and empty the combined text.
    struct Numero {
        const char* digitado;
        const char* buscado;
        const char* aviso;
    } numeros[] = {
        {"11222333000181", "11.222.333/0001-81", ""},
        {"11222333000182", "11222333000182", "CNPJ do Fornecedor Inválido."},
        {"52998224725", "529.982.247-25", ""},
        {"52998224726", "52998224726", "CPF do Fornecedor Inválido."},
        {"", "", "CNPJ/CPF do Fornecedor Inválido."},
    };
    for (const Numero& n : numeros) {
        const QString digitado = QString::fromUtf8(n.digitado);
        const VinculoRepresentante nenhum = AvaliarVinculoRepresentante(digitado, dadosParte(), std::nullopt);
        EXPECT_EQ(nenhum.cnpjCpf, QString::fromUtf8(n.buscado)) << n.digitado;
        EXPECT_EQ(nenhum.aviso, QString::fromUtf8(n.aviso)) << n.digitado;
        EXPECT_TRUE(nenhum.oferecerCadastro);

        const VinculoRepresentante mesmo = AvaliarVinculoRepresentante(digitado, dadosParte(), igual);
        EXPECT_FALSE(mesmo.oferecerCadastro);
        EXPECT_TRUE(mesmo.diferencas.isEmpty()) << n.digitado;

        const VinculoRepresentante outro = AvaliarVinculoRepresentante(digitado, dadosParte(), diferente);
        EXPECT_EQ(outro.diferencas, linhasDiferentes) << n.digitado;
    }
}

// The map must lack FANTASIA altogether. QVariantMap::value gives an empty text for a missing key
// as well, so only contains can tell absent from blank.
TEST(VinculoFornecedor, RepresentativeTakesTheSuppliersData)
{
    FornecedorRepresentante f{7, QStringLiteral("11.222.333/0001-81"), dadosParte(), QStringLiteral("CAMPINAS")};
    f.dados.nome = QStringLiteral("ALFA LTDA");
    const QVariantMap c = ColunasRepresentanteDoFornecedor(f);
    EXPECT_EQ(c.value(QStringLiteral("FORNECEDOR")).toInt(), 7);
    EXPECT_EQ(c.value(QStringLiteral("NOME")).toString(), QStringLiteral("ALFA LTDA"));
    EXPECT_EQ(c.value(QStringLiteral("CIDADE")).toString(), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(c.value(QStringLiteral("CNPJ_CPF")).toString(), QStringLiteral("11.222.333/0001-81"));
    // The trade name is the representative's own.
    EXPECT_FALSE(c.contains(QStringLiteral("FANTASIA")));
}

// The faults are tested in the order year, month, value, and only the first is returned: 0/13 with
// value 0 reports the year. No fault comes back as nullopt, turned into the empty text of the
// valid rows.
TEST(MetasRepresentante, FirstFaultIsReported)
{
    struct Caso {
        int ano, mes;
        double valor;
        const char* mensagem;
    } casos[] = {
        {2026, 1, 10, ""},
        {2026, 12, 0.01, ""},
        {0, 5, 10, "Ano não informado. Verifique..."},
        {2026, 0, 10, "Mês não informado ou inválido. Verifique..."},
        {2026, 13, 10, "Mês não informado ou inválido. Verifique..."},
        {2026, 5, 0, "Valor da Meta não informado. Verifique..."},
        {2026, 5, -1, "Valor da Meta não informado. Verifique..."},
        {0, 13, 0, "Ano não informado. Verifique..."},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(VerificarMeta(c.ano, c.mes, c.valor).value_or(QString()), QString::fromUtf8(c.mensagem))
            << c.ano << "/" << c.mes << " " << c.valor;
}

// For a base of 100: 100 + 40% = 140, 18% of it is 25.20, less 12% of 100 = 12, leaves 13.20.
TributacaoListaPreco tributacao()
{
    return {QStringLiteral("3923.10.00"), 40.0, 18.0, 12.0};
}

// Each zero case starts from fresh data and spoils one field. The zeros are rules of their own,
// not results of the formula: an MVA of 0 would otherwise give 18 − 12 = 6, and a missing
// destination rate 25.20. A classification of blanks counts as empty.
TEST(ItemListaPreco, SubstitutionOfTheWorkedExampleAndItsZeroCases)
{
    EXPECT_NEAR(SubstituicaoListaPreco(100, tributacao()), 13.20, 1e-9);
    TributacaoListaPreco t = tributacao();
    t.classificacaoFiscal = QStringLiteral(" ");
    EXPECT_EQ(SubstituicaoListaPreco(100, t), 0);
    t = tributacao();
    t.mva.reset(); // no row for the state
    EXPECT_EQ(SubstituicaoListaPreco(100, t), 0);
    t = tributacao();
    t.mva = 0;
    EXPECT_EQ(SubstituicaoListaPreco(100, t), 0);
    t = tributacao();
    t.icmsDestino.reset();
    EXPECT_EQ(SubstituicaoListaPreco(100, t), 0);
    // A destination rate above what the substitution gives is kept negative.
    t = tributacao();
    t.icmsSt = 5;
    EXPECT_NEAR(SubstituicaoListaPreco(100, t), 7 - 12, 1e-9);
}

// The totals build on one another: 100 + 5 freight + 13.20 = 118.20, + 3 = 121.20, + 2.50 laminate
// = 123.70. The laminated product leaves out freight and substitution: 102.50.
TEST(ItemListaPreco, WithSubstitutionEveryTotalFollows)
{
    ItemListaPreco i;
    i.precoVenda = 100;
    i.valorFrete = 5;
    i.valorLaminado = 2.5;
    i.valorNf = 100;
    const ItemListaPreco r = CalcularItemListaPreco(i, CelulaListaPreco::PrecoVenda, 3, true, tributacao());
    EXPECT_DOUBLE_EQ(r.valorSubstituicao, 13.20);
    EXPECT_DOUBLE_EQ(r.valorVendaTotal, 118.20);
    EXPECT_DOUBLE_EQ(r.valorVendaFrete, 121.20);
    EXPECT_DOUBLE_EQ(r.valorProdutoLaminado, 102.50);
    EXPECT_DOUBLE_EQ(r.valorVendaLaminado, 123.70);
    EXPECT_DOUBLE_EQ(r.valorTotalGeral, 123.70);
}

TEST(ItemListaPreco, WithoutSubstitutionTotalsLeaveItOutAndAnyInputUpdatesAllDependants)
{
    ItemListaPreco i;
    i.precoVenda = 10.005; // rounded half away at the stored amounts
    i.valorFrete = 1;
    i.valorLaminado = 0.5;
    // Kept apart from the price of about 10, so that the 13.20 expected at the end proves the
    // substitution is taken on this amount and not on the price.
    i.valorNf = 100;
    i.valorSubstituicao = 9; // kept as stored: the list does not compute it
    const ItemListaPreco a = CalcularItemListaPreco(i, CelulaListaPreco::PrecoVenda, 2, false, tributacao());
    EXPECT_DOUBLE_EQ(a.valorSubstituicao, 9);
    EXPECT_DOUBLE_EQ(a.valorVendaTotal, 11.01);
    EXPECT_DOUBLE_EQ(a.valorVendaFrete, 13.01);
    EXPECT_DOUBLE_EQ(a.valorProdutoLaminado, 10.51);
    EXPECT_DOUBLE_EQ(a.valorVendaLaminado, 13.51);
    EXPECT_DOUBLE_EQ(a.valorTotalGeral, 13.51);

    // A freight typed afterwards reaches the laminate total too.
    ItemListaPreco b = a;
    // Two more than before, so the totals expected rise from 13.51 to 15.51.
    b.valorFrete = 3;
    const ItemListaPreco c = CalcularItemListaPreco(b, CelulaListaPreco::ValorFrete, 2, false, tributacao());
    EXPECT_DOUBLE_EQ(c.valorVendaLaminado, 15.51);
    EXPECT_DOUBLE_EQ(c.valorTotalGeral, 15.51);

    // The base typed computes the substitution even so.
    const ItemListaPreco d = CalcularItemListaPreco(b, CelulaListaPreco::BaseSt, 2, false, tributacao());
    EXPECT_DOUBLE_EQ(d.valorSubstituicao, 13.20);
}

// The last folder is replaced only when it is exactly "dados" in lower case, and the path keeps
// its own kind of separator. Otherwise the result is the relative folder "temp", also for an empty
// path.
TEST(ItemListaPreco, TemporaryFolderBesideTheDataFolder)
{
    EXPECT_EQ(PastaTemporariaListaPreco(QStringLiteral("\\\\SRV\\Sistema\\dados\\")), QStringLiteral("\\\\SRV\\Sistema\\temp"));
    EXPECT_EQ(PastaTemporariaListaPreco(QStringLiteral("/srv/sistema/dados/")), QStringLiteral("/srv/sistema/temp"));
    EXPECT_EQ(PastaTemporariaListaPreco(QStringLiteral("/srv/sistema/DADOS/")), QStringLiteral("temp"));
    EXPECT_EQ(PastaTemporariaListaPreco(QString()), QStringLiteral("temp"));
}

// The new price keeps three decimals (3.33 + 10% = 3.663) and so does the percentage (1 / 3 =
// 33.333). An old price of 0 gives 0% instead of a division by zero.
TEST(AlteracaoPreco, PercentageAndNewPriceEachGiveTheOther)
{
    EXPECT_DOUBLE_EQ(NovoPrecoPorPercentual(10.00, 12.5), 11.25);
    EXPECT_DOUBLE_EQ(NovoPrecoPorPercentual(10.00, 0), 10.00);
    EXPECT_DOUBLE_EQ(NovoPrecoPorPercentual(10.00, -100), 0);
    EXPECT_DOUBLE_EQ(NovoPrecoPorPercentual(3.33, 10), 3.663);
    EXPECT_DOUBLE_EQ(PercentualPorNovoPreco(10.00, 11.25), 12.5);
    EXPECT_DOUBLE_EQ(PercentualPorNovoPreco(3, 4), 33.333);
    EXPECT_DOUBLE_EQ(PercentualPorNovoPreco(0, 5), 0);
}

TEST(AlteracaoPreco, WorkedExampleCostZeroAndNoInterval)
{
    // The profit is a factor, 11.25 / 7.50 = 1.5, and the limits lie 8% either side of the price:
    // 11.25 × 0.92 and × 1.08. The percentage stays unset unless the last argument asks for it.
    PrecoAlterado p = AlterarPrecoVenda(11.250, 7.50, 8, false);
    EXPECT_DOUBLE_EQ(p.precoVenda, 11.25);
    EXPECT_DOUBLE_EQ(p.lucro, 1.5);
    ASSERT_TRUE(p.precoMinimo && p.precoMaximo);
    EXPECT_DOUBLE_EQ(*p.precoMinimo, 10.35);
    EXPECT_DOUBLE_EQ(*p.precoMaximo, 12.15);
    EXPECT_FALSE(p.percentualLucro.has_value());

    // With cost 0 the profit and its percentage are 0, not a division by zero, and an interval of
    // 0 leaves the limits unset rather than equal to the price.
    p = AlterarPrecoVenda(11.255, 0, 0, true);
    EXPECT_DOUBLE_EQ(p.precoVenda, 11.26);
    EXPECT_EQ(p.lucro, 0);
    EXPECT_FALSE(p.precoMinimo.has_value());
    ASSERT_TRUE(p.percentualLucro.has_value());
    EXPECT_EQ(*p.percentualLucro, 0);

    p = AlterarPrecoVenda(15, 10, 0, true);
    EXPECT_DOUBLE_EQ(*p.percentualLucro, 50);
}

TEST(PosicaoVenda, SumsRoundAtEachAddition)
{
    double soma = 0;
    for (int i = 0; i < 3; ++i)
        soma = SomarArredondado(soma, 0.005, 2);
    EXPECT_DOUBLE_EQ(soma, 0.03); // 0.01 each time, where one rounding of 0.015 would give 0.02
    double q = 0;
    for (int i = 0; i < 3; ++i)
        q = SomarArredondado(q, 0.0005, 3);
    EXPECT_DOUBLE_EQ(q, 0.003);
}

// Each pair holds days × amount and the amount: (30000 + 120000) / 3000 = 50. A zero divisor gives
// a plain "0", without decimals. The invoice commission is 5% of 1000, and a zero in any one of
// its three arguments makes it 0.
TEST(PosicaoVenda, AverageTermAndInvoiceCommission)
{
    EXPECT_EQ(PrazoMedioPosicao({{1000.0 * 30, 1000}, {2000.0 * 60, 2000}}), QStringLiteral("50.00"));
    EXPECT_EQ(PrazoMedioPosicao({}), QStringLiteral("0"));
    EXPECT_EQ(PrazoMedioPosicao({{0, 0}}), QStringLiteral("0"));
    EXPECT_NEAR(ComissaoNotaPosicao(5, 1000, 1100), 50, 1e-9);
    EXPECT_EQ(ComissaoNotaPosicao(5, 1000, 0), 0);
    EXPECT_EQ(ComissaoNotaPosicao(0, 1000, 1000), 0);
    EXPECT_EQ(ComissaoNotaPosicao(5, 0, 1000), 0);
}

// The current year takes column 6 and each year back one less, so 2021 is 1. Both ends are
// clamped: a sale dated 2027 stays in 6 instead of 7, and 2020 or earlier falls in 0.
TEST(DemonstrativoFisico, YearColumnsWithAFutureSale)
{
    struct Caso {
        int ano, coluna;
    } casos[] = {{2026, 6}, {2027, 6}, {2025, 5}, {2021, 1}, {2020, 0}, {1999, 0}};
    for (const Caso& c : casos)
        EXPECT_EQ(ColunaAnoDemonstrativo(c.ano, 2026), c.coluna) << c.ano;
}

} // namespace
