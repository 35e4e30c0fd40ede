// The internal control's pure rules: totals, discount shares, commission,
// typed price and total, lot room and due dates.
#include "internal_control/regras_controle_interno.h"

#include <gtest/gtest.h>

namespace {

ParametrosTotalControleInterno chaves(bool destacado, bool desconta, bool somaSt)
{
    return {destacado, desconta, somaSt};
}

} // namespace

TEST(RegrasControleInterno, TotalPelasChavesDeFreteEST)
{
    // P 100, F 10, D 5, S 2, X 7, ST 3.
    const ValoresControleInterno v{100, 10, 5, 2, 7, 3};
    const struct {
        bool destacado, desconta, somaSt;
        double total;
    } casos[] = {
        {false, false, false, 110}, {false, true, false, 110}, {true, false, false, 100},
        {true, true, false, 110},   {false, false, true, 113}, {true, false, true, 103},
        {true, true, true, 113},
    };
    for (const auto& c : casos) {
        const auto p = chaves(c.destacado, c.desconta, c.somaSt);
        EXPECT_DOUBLE_EQ(TotalControleInterno(v, p), c.total) << c.destacado << c.desconta << c.somaSt;
        // "% Desc." over the same base: 10 % of what the total adds before the discount.
        EXPECT_DOUBLE_EQ(DescontoPercentualControleInterno(v, 10, p), (c.total + 7) / 10);
    }
    EXPECT_DOUBLE_EQ(TotalControleInterno({10.005, 0, 0, 0, 0, 0}, {}), 10.01);
    EXPECT_DOUBLE_EQ(DescontoPercentualControleInterno(v, 1.0 / 3, {}), 0.39);
}

TEST(RegrasControleInterno, RateioDoDescontoComRestoNoPrimeiro)
{
    const struct {
        double desconto, totalProduto;
        std::vector<double> itens, partes;
    } casos[] = {
        {10, 30, {10, 10, 10}, {3.334, 3.333, 3.333}},
        {10, 0, {10, 10, 10}, {0, 0, 0}},
        {0, 30, {10, 20}, {0, 0}},
        {5, 20, {5, 15}, {1.25, 3.75}},
        {10, 30, {}, {}},
    };
    for (const auto& c : casos) {
        const auto partes = RatearDescontoControleInterno(c.desconto, c.totalProduto, c.itens);
        ASSERT_EQ(partes.size(), c.partes.size());
        for (size_t i = 0; i < partes.size(); ++i)
            EXPECT_DOUBLE_EQ(partes[i], c.partes[i]) << c.desconto << " item " << i;
    }
}

TEST(RegrasControleInterno, ComissaoDoItem)
{
    const struct {
        bool usaProduto;
        const char* tipo;
        double produto, repres;
        bool referencia;
        double esperado;
    } casos[] = {
        {false, "VENDEDOR FIXO", 7, 8, false, 5},  {true, "VENDEDOR FIXO", 7, 8, false, 7},
        {true, "REPRESENTANTE", 7, 8, false, 8},   {true, "REPRESENTANTE", 7, 0, false, 5},
        {true, "VENDEDOR FIXO", 0, 8, false, 5},   {true, "", 7, 8, false, 5},
        {true, "REPRESENTANTE", 7, 8, true, 7},    {true, "REPRESENTANTE", 0, 8, true, 5},
        {false, "VENDEDOR FIXO", 7, 8, true, 5},
    };
    for (const auto& c : casos) {
        ComissaoItemControleInterno e{c.usaProduto, QString::fromLatin1(c.tipo), c.produto, c.repres, 5.004};
        EXPECT_DOUBLE_EQ(ComissaoItemCI(e, c.referencia), c.esperado) << c.tipo << c.produto << c.referencia;
    }
}

TEST(RegrasControleInterno, PrecoDigitadoContraMinimoEMaximo)
{
    const struct {
        double digitado;
        bool senhaLigada;
        bool respostaSim, senhaCerta;
        DecisaoPrecoItem::Acao acao;
        double valor;
        int perguntas, senhas;
    } casos[] = {
        {8, false, false, false, DecisaoPrecoItem::PrecoVenda, 12, 1, 0},
        {8, false, true, false, DecisaoPrecoItem::Digitado, 8, 1, 0},
        {8, true, true, true, DecisaoPrecoItem::Digitado, 8, 1, 1},
        {8, true, true, false, DecisaoPrecoItem::Anterior, 0, 1, 1},
        {8, true, false, true, DecisaoPrecoItem::PrecoVenda, 12, 1, 0},
        {20, true, true, false, DecisaoPrecoItem::Digitado, 20, 1, 0},
        {20, false, false, false, DecisaoPrecoItem::PrecoVenda, 12, 1, 0},
        {12, true, false, false, DecisaoPrecoItem::Digitado, 12, 0, 0},
    };
    for (const auto& c : casos) {
        int perguntas = 0, senhas = 0;
        QString pergunta;
        const PrecoItemControleInterno e{c.digitado, 10, 15, 12, QStringLiteral("PARAFUSO"), c.senhaLigada};
        const auto d = DecidirPrecoItemCI(
            e,
            [&](const QString& t) {
                ++perguntas;
                pergunta = t;
                return c.respostaSim;
            },
            [&] {
                ++senhas;
                return c.senhaCerta;
            });
        EXPECT_EQ(d.acao, c.acao) << c.digitado << c.senhaLigada << c.respostaSim << c.senhaCerta;
        EXPECT_DOUBLE_EQ(d.valor, c.valor);
        EXPECT_EQ(perguntas, c.perguntas);
        EXPECT_EQ(senhas, c.senhas);
        if (c.digitado == 8 && perguntas)
            EXPECT_EQ(pergunta, QStringLiteral("O Produto PARAFUSO se encontra abaixo do Preço Mínimo.\r\r"
                                               "R$ Preço Mínimo...:      10,00\rR$ Preço Máximo..:      15,00\r"
                                               "R$ Preço Venda...:      12,00\r\rDesejas Continuar mesmo assim ?"));
    }
}

TEST(RegrasControleInterno, TotaisDoItemTotalDigitadoEFrete)
{
    auto t = TotaisItemCI(3, 10.005, 1, false);
    EXPECT_DOUBLE_EQ(t.total, 30.02);
    EXPECT_DOUBLE_EQ(t.totalUnitario, 0);
    t = TotaisItemCI(3, 9, 1, true);
    EXPECT_DOUBLE_EQ(t.total, 30);
    EXPECT_DOUBLE_EQ(t.totalUnitario, 30);
    // Raising the unit freight from 0 to 1 takes it out of the price: 10 per unit all the same.
    EXPECT_DOUBLE_EQ(PrecoSemFreteItemCI(10, 1, 0), 9);
    EXPECT_DOUBLE_EQ(TotaisItemCI(1, PrecoSemFreteItemCI(10, 1, 0), 1, true).total, 10);

    auto d = LerTotalDigitadoItemCI(100, 3);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->total, 100);
    EXPECT_DOUBLE_EQ(d->valor, 33.3333);
    // A typed total stands as typed, whatever price × quantity gives back.
    d = LerTotalDigitadoItemCI(1234.56, 1000);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->total, 1234.56);
    EXPECT_DOUBLE_EQ(d->valor, 1.2346);
    EXPECT_FALSE(LerTotalDigitadoItemCI(100, 0));
    EXPECT_FALSE(LerTotalDigitadoItemCI(0, 3));
}

TEST(RegrasControleInterno, CapacidadeDoLote)
{
    EXPECT_FALSE(RecusaCapacidadeLote(10, 100, 90, 10));
    EXPECT_FALSE(RecusaCapacidadeLote(10, 100, 120, -5));
    const auto recusa = RecusaCapacidadeLote(10, 100, 95, 6);
    ASSERT_TRUE(recusa);
    EXPECT_EQ(*recusa, QStringLiteral("Não é possível lançar um Item do Controle Interno com quantidade superior ao "
                                      "Lote Faturado. Verifique... \rLote Nrº 10\rQuantidade..: 100\r"
                                      "Faturado..: 95\rDiferença..: -1"));
}

TEST(RegrasControleInterno, VencimentosEmCentavos)
{
    const QDate hoje(2026, 3, 10);
    const struct {
        std::array<int, 16> dias;
        double total;
        ModoParcelas modo;
        std::vector<double> valores;
        std::vector<int> prazos;
    } casos[] = {
        {{30, 60, 90}, 100, ModoParcelas::InteirosNoPrimeiro, {34, 33, 33}, {30, 60, 90}},
        {{30, 60, 90}, 100, ModoParcelas::InteirosNoUltimo, {33, 33, 34}, {30, 60, 90}},
        {{30, 60, 90}, 100, ModoParcelas::Centavos, {33.33, 33.33, 33.34}, {30, 60, 90}},
        {{30, 60}, 100.50, ModoParcelas::InteirosNoPrimeiro, {50.50, 50}, {30, 60}},
        {{0, 0, 0, 0, 28}, 77.77, ModoParcelas::Centavos, {77.77}, {28}},
        {{0, 0, 0}, 77.77, ModoParcelas::Centavos, {}, {}},
        {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160}, 1, ModoParcelas::Centavos,
         {0.06, 0.06, 0.06, 0.06, 0.06, 0.06, 0.06, 0.06, 0.06, 0.06, 0.06, 0.06, 0.06, 0.06, 0.06, 0.1},
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160}},
    };
    for (const auto& c : casos) {
        const auto v = GerarVencimentosCI(c.dias, c.total, c.modo, hoje);
        ASSERT_EQ(v.size(), c.valores.size()) << c.total;
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_EQ(v[i].seq, int(i) + 1);
            EXPECT_DOUBLE_EQ(v[i].valor, c.valores[i]) << c.total << " parcela " << i;
            EXPECT_EQ(v[i].dias, c.prazos[i]);
            EXPECT_EQ(v[i].emissao, hoje);
            EXPECT_EQ(v[i].vencimento, hoje.addDays(c.prazos[i]));
        }
        EXPECT_FALSE(VencimentosDiferemDoTotal(v, c.total));
    }
    auto v = GerarVencimentosCI({30, 60}, 100, ModoParcelas::Centavos, hoje);
    v[0].valor = 60;
    EXPECT_TRUE(VencimentosDiferemDoTotal(v, 100));
}
