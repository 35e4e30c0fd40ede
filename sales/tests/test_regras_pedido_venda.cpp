// Header rules of the sales order: the nature against the customer's state
// and delivery, the commission decisions, the header rate, the header post's
// totals and the apportionment of the accessory amounts.
#include "sales/regras_pedido_venda.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// The first digit of the nature is what the rows vary: 5 and 1 pass for a customer in SC, 6 and 2
// for one outside it, 7 and 3 for state EX. Each refusal has its own text, so a row also fixes
// which rule answers.
TEST(RegrasPedidoVenda, NatureAgainstCustomerStateAndDelivery)
{
    // The whole text is compared, so the doubled spaces around the code and the \r line breaks are
    // part of the expected result. The other two refusals of this kind use single spaces.
    const QString interno = QStringLiteral(
        "A Natureza de Operação  5101  Somente é Utilizada na Nota Fiscal de Mercado Interno.\rPara Emitir uma Nota "
        "Fiscal de Importação ou Exportação, utilize a Natureza de Operação \"3\" ou \"7\".");
    // The state named first is the customer's own, even when delivery goes elsewhere: the 5101 row
    // for PR delivering to RS expects this same PR text.
    const QString deveSerInterestadual = QStringLiteral(
        "O Cliente ANA está cadastrado no estado de PR.\rA Natureza de Operação 5101 somente é utilizada para "
        "Clientes que Residem no Estado de SC");
    const QString deveSerInterna = QStringLiteral(
        "O Cliente ANA está cadastrado no estado de SC.\rA Natureza de Operação 6101 somente é utilizada para "
        "Clientes que Residem Fora do Estado de SC");
    // An empty esperado means the nature is accepted. An empty entrega means no separate delivery
    // state, so the customer's state decides alone.
    struct Caso {
        const char* natureza;
        const char* cliente;
        const char* entrega;
        QString esperado;
    };
    const Caso casos[] = {
        {"7101", "EX", "", {}},
        {"3101", "EX", "", {}},
        {"5101", "EX", "", interno},
        {"6101", "PR", "", {}},
        {"2101", "PR", "", {}},
        {"5101", "PR", "", deveSerInterestadual},
        {"5101", "SC", "", {}},
        {"1101", "SC", "", {}},
        {"6101", "SC", "", deveSerInterna},
        {"5101", "PR", "SC", {}},  // out-of-state customer delivering in the state: any nature
        {"6101", "SC", "PR", {}},
        {"6101", "PR", "RS", {}},
        {"5101", "PR", "RS", deveSerInterestadual},
        {"6101", "SC", "SC", deveSerInterna},
        {"3101", "PR", "", "A Natureza de Operação  3101  Somente é Utilizada na Nota Fiscal de Importação. Verifique..."},
        {"7101", "SC", "", "A Natureza de Operação  7101  Somente é Utilizada na Nota Fiscal de Exportação. Verifique..."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.natureza) + " " + c.cliente + "/" + c.entrega);
        // The last argument is the state that counts as internal. With SC there, 6101 for an SC
        // customer is refused, yet delivery to PR makes it acceptable.
        EXPECT_EQ(MensagemNaturezaCliente(c.natureza, "ANA", c.cliente, c.entrega, "SC"), c.esperado);
    }
}

TEST(RegrasPedidoVenda, CommissionFromTheRepresentantAndWhetherATypedOneStands)
{
    // A missing representative rate and a zero rate both give 0, so callers need not tell them
    // apart.
    EXPECT_EQ(ComissaoPedidoRepresentante(std::nullopt, true, "2"), 0);
    EXPECT_EQ(ComissaoPedidoRepresentante(0.0, true, "2"), 0);
    // The rate is rounded to two decimals, 3.456 becoming 3.46. With the flag true, code "2" keeps
    // the commission and "1" cancels it; with the flag false the rate stands without a code.
    EXPECT_EQ(ComissaoPedidoRepresentante(3.456, true, "2"), 3.46);
    EXPECT_EQ(ComissaoPedidoRepresentante(3.456, false, ""), 3.46);
    EXPECT_EQ(ComissaoPedidoRepresentante(3.456, true, "1"), 0);

    using Tipo = DecisaoComissao::Tipo;
    const RepresentanteComissao semComissao{4, "JOAO", 0};
    const RepresentanteComissao comComissao{5, "MARIA", 2.5};
    const NaturezaComissao gera{"5101", "VENDA", "2"};
    const NaturezaComissao naoGera{"5949", "REMESSA", "1"};
    struct Caso {
        const char* caso;
        std::optional<RepresentanteComissao> representante;
        std::optional<NaturezaComissao> natureza;
        double comissao;
        Tipo tipo;
        QString mensagem;
    };
    // Typed values are checked against whether commission is allowed, not against the
    // representative's own rate: 3 is accepted although MARIA has 2.5. Only a zero where both
    // representative and nature allow commission leads to a question instead of a refusal.
    const Caso casos[] = {
        {"no representative", std::nullopt, gera, 5, Tipo::Aceita, {}},
        {"no commission, none typed", semComissao, gera, 0, Tipo::Aceita, {}},
        {"no commission, 5 typed", semComissao, gera, 5, Tipo::Recusada,
         "O Representante 4 - JOAO\r\rNão está Configurado para Receber a Comissão na Venda. Verifique..."},
        {"no nature", comComissao, std::nullopt, 0, Tipo::Aceita, {}},
        {"nature pays, none typed", comComissao, gera, 0, Tipo::Perguntar,
         "O Percentual da Comissão do Representante não foi Informado.\r\rDesejas Informar a Comissão ao Representante ?"},
        {"nature pays, typed", comComissao, gera, 3, Tipo::Aceita, {}},
        {"nature pays none, typed", comComissao, naoGera, 3, Tipo::Recusada,
         "A CFOP 5949 - REMESSA\rNão Gera Comissão ao Representante. Verifique..."},
        {"nature pays none, none typed", comComissao, naoGera, 0, Tipo::Aceita, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        const DecisaoComissao d = ValidarComissaoRepresentante(c.representante, c.natureza, c.comissao);
        EXPECT_EQ(d.tipo, c.tipo);
        EXPECT_EQ(d.mensagem, c.mensagem);
    }
}

TEST(RegrasPedidoVenda, HeaderRateOneRuleForCustomerNatureAndSave)
{
    int perguntas = 0;
    // The lookup is passed as a callable and counts its own calls, which lets the test prove that
    // the rate is fetched only when no earlier rule settles it.
    const auto buscar = [&perguntas] {
        ++perguntas;
        return 12.0;
    };
    // A nature without ICMS: 0 when it was just chosen, else the rate stays.
    EXPECT_EQ(AliquotaIcmsCabecalho(false, true, false, true, buscar), 0.0);
    // std::nullopt means leave the header rate as it is, which differs from 0.0, an instruction to
    // overwrite it with zero.
    EXPECT_EQ(AliquotaIcmsCabecalho(false, false, false, true, buscar), std::nullopt);
    EXPECT_EQ(AliquotaIcmsCabecalho(false, false, true, true, buscar), std::nullopt);
    // The third flag forces zero only when the nature has ICMS; the line before sets the same flag
    // without ICMS and the rate stays, so the nature is decided first.
    EXPECT_EQ(AliquotaIcmsCabecalho(true, false, true, true, buscar), 0.0);
    EXPECT_EQ(AliquotaIcmsCabecalho(true, false, false, false, buscar), std::nullopt);
    // The five calls above must settle without the lookup; only the next one, with ICMS, the third
    // flag off and the fourth on, reaches it.
    EXPECT_EQ(perguntas, 0);
    EXPECT_EQ(AliquotaIcmsCabecalho(true, false, false, true, buscar), 12.0);
    EXPECT_EQ(perguntas, 1);
}

TEST(RegrasPedidoVenda, HeaderPostMovesTotalAndBaseByTheChanges)
{
    // The accepted percentage stops short of 100, so a discount can't wipe out the whole order;
    // 99.99 still passes.
    EXPECT_EQ(ValidarPercentualDesconto(100), "Percentual de Desconto Inválido. Verifique...");
    EXPECT_EQ(ValidarPercentualDesconto(-1), "Percentual de Desconto Inválido. Verifique...");
    EXPECT_TRUE(ValidarPercentualDesconto(99.99).isEmpty());

    struct Caso {
        const char* caso;
        bool freteNoTotal, baseMove;
        double frete, seguro, despesa, desconto, percentual;
        double total, base;
    };
    // From a stored order of 1000.00 (base 1000.00) with no accessories.
    const Caso casos[] = {
        {"freight into total and base", true, true, 50, 0, 0, 0, 0, 1050, 1050},
        {"freight kept out of the total", false, true, 50, 0, 0, 0, 0, 1000, 1000},
        {"insurance and expenses, base unmoved", true, false, 0, 10, 5, 0, 0, 1015, 1000},
        {"amount discount", true, true, 0, 0, 0, 100, 0, 900, 1000},
        {"percentage discount", true, true, 0, 0, 0, 0, 10, 900, 1000},
        {"freight and percentage", true, true, 100, 0, 0, 0, 10, 990, 1100},
    };
    // Percentage discounts apply after the accessories and leave the base alone: 1000 plus 100
    // freight is 1100, less 10% gives a total of 990, while the base stays 1100.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.caso);
        CabecalhoPedido c;
        c.total = 1000;
        c.baseIcms = 1000;
        c.valorFrete = k.frete;
        c.valorSeguro = k.seguro;
        c.valorDespesa = k.despesa;
        c.valorDesconto = k.desconto;
        c.percentualDesconto = k.percentual;
        AtualizarCabecalhoPedido(c, k.freteNoTotal, k.baseMove);
        EXPECT_DOUBLE_EQ(c.total, k.total);
        EXPECT_DOUBLE_EQ(c.baseIcms, k.base);
        // A second post with nothing changed keeps the figures.
        AtualizarCabecalhoPedido(c, k.freteNoTotal, k.baseMove);
        // The first post must leave in the header what it has already applied. Otherwise 50 of
        // freight would be added again, giving 1100 instead of 1050, and a 10% discount would
        // compound to 810.
        EXPECT_DOUBLE_EQ(c.total, k.total);
        EXPECT_DOUBLE_EQ(c.baseIcms, k.base);
    }

    CabecalhoPedido c;
    // A negative quantity is brought up to 0 by the post, and the current representative is copied
    // to lastRepresentante.
    c.quantidade = -3;
    c.representante = 8;
    c.baseSubstituicaoObservacao = 1234.5;
    // The notes use a dot for thousands and a comma for decimals, with two places, so 61.725 is
    // expected as 61,73.
    c.valorSubstituicaoObservacao = 61.725;
    AtualizarCabecalhoPedido(c, true, true);
    EXPECT_EQ(c.quantidade, 0);
    EXPECT_EQ(c.lastRepresentante, 8);
    EXPECT_EQ(c.observacao02, "BASE DE CALCULO DO ICMS ANTECIPADO: R$ 1.234,50");
    EXPECT_EQ(c.observacao03, "VALOR DO ICMS ANTECIPADO: R$ 61,73");
}

TEST(RegrasPedidoVenda, ApportionmentSharesAddUpToTheHeaderAmounts)
{
    // Three items of 100, 100 and 100.01; the first with 2 units at 1.50 freight each.
    const std::vector<ItemRateio> itens{{100, 1.5, 2}, {100, 0, 1}, {100.01, 0, 3}};
    const std::vector<Rateio> r = RatearAcessoriosPedido(10, 1, 0.05, 300.01, itens);
    // ASSERT stops the test here on a wrong size, since r[0] and r[1] are indexed below.
    ASSERT_EQ(r.size(), 3u);
    double frete = 0, seguro = 0, despesa = 0;
    for (const Rateio& p : r) {
        frete += p.frete;
        seguro += p.seguro;
        despesa += p.despesa;
    }
    // Rounded shares alone would miss the header amount: three insurance shares of 0.333 make
    // 0.999. The leftover 0.001 has to land on an item for the sum to reach 1.
    EXPECT_NEAR(frete, 10, 1e-9);
    EXPECT_NEAR(seguro, 1, 1e-9);
    EXPECT_NEAR(despesa, 0.05, 1e-9);
    // The first item's own freight (3.00) plus a third of the rest (7.00).
    EXPECT_NEAR(r[0].frete, 3 + 7 * 100 / 300.01, 0.0005);
    EXPECT_NEAR(r[1].frete, 7 * 100 / 300.01, 0.0005);
    // Insurance of 1 * 100 / 300.01 is 0.33332, kept at three decimals. The tight tolerance also
    // shows that the rounding leftover does not go to the first item.
    EXPECT_NEAR(r[0].seguro, 0.333, 1e-9);

    // An order total of 0 gives no proportion to divide by, so every share is 0, including the
    // 3.00 of freight the first item carries itself.
    for (const Rateio& p : RatearAcessoriosPedido(10, 1, 1, 0, itens)) {
        EXPECT_EQ(p.frete, 0);
        EXPECT_EQ(p.seguro, 0);
        EXPECT_EQ(p.despesa, 0);
    }
}

} // namespace
