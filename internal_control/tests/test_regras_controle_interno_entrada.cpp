// Rules of the entry internal control document without a database: natures
// by the supplier's state, the material accepted, amounts and PIS/COFINS,
// the close's tolerance and apportionment, order due days and titles.
#include "internal_control/regras_controle_interno_entrada.h"

#include <gtest/gtest.h>

using namespace regras_entrada_ci;

TEST(RegrasControleEntrada, NaturezaPeloEstadoDoFornecedor)
{
    struct Caso {
        const char* natureza;
        const char* estadoFornecedor;
        bool aceita;
        const char* trecho;
    } casos[] = {
        {"", "SP", true, ""},
        {"1.102", "PR", true, ""},
        {"2.102", "PR", false, "Residem Fora do Estado de \"PR\".\n\nPara o Fornecedor  ACME Utilize a Natureza de "
                               "Operação que Começa com o Dígito \"1\"."},
        {"3.102", "PR", false, "Fora do Estado"},
        {"2.102", "SP", true, ""},
        {"3.949", "SP", true, ""},
        {"1.102", "SP", false, "Residem Dentro do Estado de \"PR\".\n\nPara o Fornecedor  ACME Utilize a Natureza de "
                               "Operação que Começa com o Dígito \"2\" ou \"3\"."},
        {"5.102", "PR", false, "A Natureza de Operação  5.102  Somente é Utilizada na Nota Fiscal de Saída. Verifique..."},
        {"5.102", "", false, "Saída"},
        {"2.102", "", true, ""},
    };
    for (const Caso& c : casos) {
        const AceiteNatureza a = ValidarNaturezaEntrada(QString::fromUtf8(c.natureza), QStringLiteral("ACME"),
                                                        QString::fromUtf8(c.estadoFornecedor), QStringLiteral("PR"));
        EXPECT_EQ(a.aceita, c.aceita) << c.natureza << " " << c.estadoFornecedor;
        EXPECT_TRUE(a.mensagem.contains(QString::fromUtf8(c.trecho))) << a.mensagem.toStdString();
        EXPECT_EQ(a.mensagem.isEmpty(), c.aceita);
    }
}

TEST(RegrasControleEntrada, MaterialAceitoOuRecusadoComSuaMensagem)
{
    const auto material = [](int cadastro, const char* inativo, const char* tipo, const char* item, const char* ncm) {
        return MaterialEntrada{true, cadastro, QStringLiteral("PARAFUSO"), QString::fromLatin1(inativo),
                               QString::fromLatin1(tipo), QString::fromLatin1(item), QString::fromLatin1(ncm)};
    };
    struct Caso {
        MaterialEntrada m;
        bool sped;
        bool aceito;
        const char* mensagem;
    } casos[] = {
        {material(7, "1", "2", "", ""), false, true, ""},
        {material(7, "1", "2", "0", ""), true, false, "O Item  PARAFUSO  Não possue Código do NCM Cadastrado."},
        {material(7, "1", "2", "6", "7318"), true, true, ""},
        {material(7, "1", "2", "99", ""), true, true, ""},
        {material(7, "1", "2", "7", ""), true, true, ""},
        {material(7, "1", "2", "11", "7318"), true, false, "O Item  PARAFUSO  Não possue Código do NCM Cadastrado."},
        {material(1, "1", "2", "", ""), false, false,
         "O Item  PARAFUSO\nnão pode ser Utilizado no Lançamento da Nota Fiscal.\nPressione a Tecla F4 para Selecionar "
         "outro Material.\nO código 1 é reservado ao item livre dos documentos. Um Produto cadastrado com ele é "
         "duplicado para outro código com F12 no \"Cadastro de Produtos\"; lance o novo código."},
        {material(7, "2", "2", "", ""), false, false, "O Item  PARAFUSO  está inativo."},
        {material(7, "1", "1", "", ""), false, false,
         "O Item  PARAFUSO\nestá configurado somente como Produto.\nPara utilizá-lo na Nota Fiscal de Compra, "
         "configure-o para Material."},
        {MaterialEntrada{}, false, false, ""},
    };
    for (const Caso& c : casos) {
        const AceiteMaterialEntrada a = AceitarMaterialEntrada(c.m, c.sped);
        EXPECT_EQ(a.aceito, c.aceito) << c.m.cadastro << " " << c.m.tipoItemProduto.toStdString();
        EXPECT_EQ(a.mensagem, QString::fromUtf8(c.mensagem));
    }
}

TEST(RegrasControleEntrada, TotalEPisCofinsPelaNatureza)
{
    const double total = TotalItemEntrada(3, 2.5, 0.5);
    EXPECT_DOUBLE_EQ(total, 7.00);
    EXPECT_DOUBLE_EQ(PisCofinsDoTotal(total, 1.65, 7.6).pis, 0.12);
    EXPECT_DOUBLE_EQ(PisCofinsDoTotal(total, 1.65, 7.6).cofins, 0.53);
    EXPECT_DOUBLE_EQ(PisCofinsDoTotal(total, 0, 7.6).pis, 0);
    // Choosing a nature: only the taxes it credits.
    const PisCofinsItem so = PisCofinsDaNatureza(total, {true, false, false}, 1.65, 7.6);
    EXPECT_DOUBLE_EQ(so.pis, 0.12);
    EXPECT_DOUBLE_EQ(so.cofins, 0);
    const PisCofinsItem nenhum = PisCofinsDaNatureza(total, {false, false, true}, 1.65, 7.6);
    EXPECT_DOUBLE_EQ(nenhum.pis + nenhum.cofins, 0);
    // Typing is allowed by either switch.
    EXPECT_TRUE((FlagsPisCofins{false, false, true}).pisEditavel());
    EXPECT_TRUE((FlagsPisCofins{false, false, true}).cofinsEditavel());
    EXPECT_TRUE((FlagsPisCofins{true, false, false}).pisEditavel());
    EXPECT_FALSE((FlagsPisCofins{true, false, false}).cofinsEditavel());
    // The line's ICMS credit.
    EXPECT_DOUBLE_EQ(*CreditoIcmsItem(250, true, 20), 50);
    EXPECT_FALSE(CreditoIcmsItem(250, false, 20));
    EXPECT_FALSE(CreditoIcmsItem(250, true, 0));
}

TEST(RegrasControleEntrada, ToleranciaDoFechamento)
{
    EXPECT_TRUE(DentroTolerancia(100.10, 100));
    EXPECT_TRUE(DentroTolerancia(100, 100.10));
    EXPECT_FALSE(DentroTolerancia(100.11, 100));
    EXPECT_FALSE(DentroTolerancia(100, 100.11));
    EXPECT_TRUE(DentroTolerancia(0.1, 0));

    CabecalhoFechamento c;
    c.totalProduto = 100;
    c.total = 110.10;
    c.valorFrete = 10;
    c.baseIcms = 10.05; // the freight, within the tolerance
    EXPECT_TRUE(ConferirTotaisFechamento(c, {0, 0, 100}).empty());
    c.total = 110.11;
    auto v = ConferirTotaisFechamento(c, {0, 0, 100});
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].campo, CampoFechamento::Total);
    EXPECT_TRUE(v[0].mensagem.endsWith(QStringLiteral("Diferença == >  0,11")));
    // Any other base is refused; the products total asks.
    c.total = 110;
    c.baseIcms = 50;
    v = ConferirTotaisFechamento(c, {0, 0, 99.5});
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].campo, CampoFechamento::BaseIcms);
    EXPECT_TRUE(v[0].mensagem.contains(QStringLiteral("Base do ICMS dos Itens da Nota Fiscal ==>  0,00")));
    EXPECT_EQ(v[1].campo, CampoFechamento::TotalProduto);
    EXPECT_TRUE(v[1].pergunta);
}

TEST(RegrasControleEntrada, VencimentosContraTotalEDiasDoPedido)
{
    EXPECT_FALSE(ConferirVencimentosFechamento(100, 100, true));
    EXPECT_FALSE(ConferirVencimentosFechamento(100.1, 100.1, true));
    const auto maior = ConferirVencimentosFechamento(100.01, 100, true);
    ASSERT_TRUE(maior);
    EXPECT_FALSE(maior->pergunta);
    const auto menor = ConferirVencimentosFechamento(0, 100, true);
    ASSERT_TRUE(menor);
    EXPECT_TRUE(menor->pergunta);
    EXPECT_EQ(ConferirVencimentosFechamento(10, 100, false)->mensagem,
              QStringLiteral("A Referida Nota Fiscal não Permite Lançar Vencimentos. Verifique..."));
    EXPECT_FALSE(ConferirVencimentosFechamento(0, 100, false));

    std::array<std::optional<int>, 10> pedido;
    for (int i = 0; i < 10; ++i)
        pedido[static_cast<size_t>(i)] = 30 * (i + 1);
    EXPECT_FALSE(DivergenciaDiasPedido({30, 60, 90}, pedido));
    EXPECT_EQ(DivergenciaDiasPedido({30, 61, 90}, pedido), 2);
    std::vector<int> onze;
    for (int i = 0; i < 11; ++i)
        onze.push_back(30 * (i + 1));
    EXPECT_EQ(DivergenciaDiasPedido(onze, pedido), 11); // no order day beyond the tenth
    onze.pop_back();
    EXPECT_FALSE(DivergenciaDiasPedido(onze, pedido));
    EXPECT_STREQ(ColunasDiasPedido()[9], "DIAS_10");

    EXPECT_TRUE(NumeroRedigitadoConfere(QStringLiteral("00123"), 123));
    EXPECT_FALSE(NumeroRedigitadoConfere(QString(), 123));
    EXPECT_TRUE(NumeroRedigitadoConfere(QString(), 0));
    EXPECT_FALSE(NumeroRedigitadoConfere(QStringLiteral("12a"), 12));
}

TEST(RegrasControleEntrada, RateioComRestoNoUltimoItem)
{
    const auto v = RatearFechamento(10, 0, 1, 300, {100, 100, 100});
    ASSERT_EQ(v.size(), 3u);
    EXPECT_DOUBLE_EQ(v[0].frete, 3.333);
    EXPECT_DOUBLE_EQ(v[1].frete, 3.333);
    EXPECT_DOUBLE_EQ(v[2].frete, 3.334);
    EXPECT_DOUBLE_EQ(v[0].desconto + v[1].desconto + v[2].desconto, 1);
    EXPECT_DOUBLE_EQ(v[2].despesa, 0);
    for (const auto& r : RatearFechamento(10, 5, 1, 0, {100, 50}))
        EXPECT_DOUBLE_EQ(r.frete + r.despesa + r.desconto, 0);
}

TEST(RegrasControleEntrada, TitulosSemLacunasEReferencia)
{
    EXPECT_EQ(ReferenciaTituloEntrada(true, QStringLiteral("dp"), 123), QStringLiteral("DP 123"));
    EXPECT_EQ(ReferenciaTituloEntrada(false, QStringLiteral("dp"), 123), QStringLiteral("CE 123"));
    const QDate e(2026, 3, 1);
    // Instalment 2 deleted: the titles are 1 and 2.
    const auto t = TitulosFechamento({{1, e, e.addDays(30), 50.005, "CE"}, {3, e, e.addDays(90), 49.994, "CE"}}, 77,
                                     false);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].seq, 1);
    EXPECT_EQ(t[1].seq, 2);
    EXPECT_EQ(t[1].dias, 90);
    EXPECT_DOUBLE_EQ(t[0].valor, 50.01);
    EXPECT_DOUBLE_EQ(t[1].valor, 49.99);
    EXPECT_EQ(t[1].referencia, QStringLiteral("CE 77"));
}
