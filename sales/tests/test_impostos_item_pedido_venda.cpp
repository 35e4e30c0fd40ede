// Item rules of the sales order without a database: the tax routines, the
// item total, commission and typed fields, the order-value split, the price
// decision and the totals an item moves.
#include "taxes/impostos_item.h"
#include "sales/regras_item_pedido_venda.h"

#include <gtest/gtest.h>

namespace {

// Builds a product where only the reduction for rate 12 is set. The other columns keep their
// defaults, so a test that needs a second column, such as 18, has to set it on the returned copy.
ProdutoTributoItem produtoReducao12(double reducao)
{
    ProdutoTributoItem p;
    p.reducaoAliquota12 = reducao;
    return p;
}

TEST(ImpostosItemPedido, IcmsBaseFollowsTheRateReductionAndFinalConsumerIpi)
{
    // The first five numbers go into the item and product, and the last is the expected base. The
    // reductions are percentages taken off: 1000 × (1 − 0.3333) = 666.70.
    struct Caso {
        double aliquota, reducao12, reducao18, total, ipi;
        bool consumidorFinal;
        double base;
    };
    // The first two rows differ in IPI and consumer flag. Had the 50 joined before the reduction,
    // the base would be 1050 × 0.6667 = 700.04 instead of 716.70.
    const Caso casos[] = {
        {12, 33.33, 0, 1000, 0, false, 666.70},
        {12, 33.33, 0, 1000, 50, true, 716.70},   // a final consumer's IPI joins after the reduction
        {4, 33.33, 0, 1000, 0, false, 1000.00},   // no reduction for 4 on this product
        {18, 0, 10, 500, 0, false, 450.00},       // 18 reduces like the others
        {12.5, 33.33, 10, 200, 0, false, 200.00}, // a rate without a column keeps the full base
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.aliquota);
        ProdutoTributoItem p = produtoReducao12(c.reducao12);
        p.reducaoAliquota18 = c.reducao18;
        ItemPedidoVenda i;
        // The situation is the same for every row, so the differences between the bases come from
        // the rate, the reductions, the IPI and the consumer flag.
        i.tributo = QStringLiteral("020");
        i.aliquotaIcms = c.aliquota;
        i.total = c.total;
        i.valorIpi = c.ipi;
        CalcularBaseIcmsItem(i, p, c.consumidorFinal, TributoPedido);
        EXPECT_DOUBLE_EQ(i.baseIcms, c.base);
    }
}

TEST(ImpostosItemPedido, SituationSwitchesWithTheReduction)
{
    // The product's base reduction for the rate decides 00/20; the ST
    // reduction decides 10/70.
    struct Caso {
        const char* tributo;
        double aliquota, reducaoSt;
        const char* esperado;
    };
    // The first digit is the origin and survives each switch, as 500 becoming 520 shows. Situation
    // 060 ignores both reductions. The rate 12.0004 still finds the column for 12, so the match
    // allows for small differences, while 12.5 finds none and leaves 000 alone.
    const Caso casos[] = {
        {"000", 12, 0, "020"},  {"020", 7, 0, "000"},  {"120", 12, 0, "120"},  {"000", 12.5, 0, "000"},
        {"010", 12, 0, "010"},  {"010", 7, 50, "070"}, {"070", 12, 0, "010"},  {"070", 7, 50, "070"},
        {"060", 12, 50, "060"}, {"500", 12.0004, 0, "520"},
    };
    // One product serves all the rows: it reduces by 10 at rate 12 and has no reduction at 7. This
    // is why 020 falls back to 000 at rate 7.
    const ProdutoTributoItem p = produtoReducao12(10);
    for (const Caso& c : casos)
        EXPECT_EQ(AjustarTributoReducao(p, c.tributo, c.aliquota, c.reducaoSt), c.esperado)
            << c.tributo << " " << c.aliquota << " " << c.reducaoSt;
}

// Two steps are covered. DefinirTributoItem joins the product's origin digit to the nature's last
// two digits, and AplicarAliquotaImportado may then replace the rate and those two digits for
// imported goods.
TEST(ImpostosItemPedido, SituationFromNatureOrProductAndImportedGoods)
{
    NaturezaTributoItem n;
    ProdutoTributoItem p;
    p.tributo = "100";
    n.tributo = "000";
    // A final consumer sale takes this situation instead of the ordinary one: origin 1 from the
    // product's 100 with 60 from here gives 160.
    n.tributoConsumidor = "060";
    EXPECT_EQ(DefinirTributoItem(n, p, false), "100");
    EXPECT_EQ(DefinirTributoItem(n, p, true), "160");
    // The nature states the situation; the origin stays the product's.
    n.tributo = "010";
    EXPECT_EQ(DefinirTributoItem(n, p, false), "110");

    const EmpresaTributoItem empresa{"SC"};
    // When the imported goods rule applies, the item takes the rate 4 and the ending 90 from this
    // state, keeping its own origin digit: 300 becomes 390.
    const EstadoTributoItem estado{17, 12, 4, "090"};
    struct Caso {
        const char* tributo;
        const char* estadoCliente;
        bool consumidorFinal, semSimilar;
        double aliquota;
        const char* resultado;
    };
    // Origins 1, 3 and 8 switch to rate 4, while 6 and 7 do not. The remaining rows hold origin 1
    // and change one condition each: a client abroad, a client in the company's own state, a final
    // consumer, or goods without a national equivalent. Each of these alone is enough to keep rate
    // 12.
    const Caso casos[] = {
        {"100", "PR", false, false, 4, "190"}, {"300", "PR", false, false, 4, "390"},
        {"800", "PR", false, false, 4, "890"}, {"600", "PR", false, false, 12, "600"},
        {"700", "PR", false, false, 12, "700"}, {"100", "EX", false, false, 12, "100"},
        {"100", "SC", false, false, 12, "100"}, {"100", "PR", true, false, 12, "100"},
        {"100", "PR", false, true, 12, "100"},
    };
    for (const Caso& c : casos) {
        ItemPedidoVenda i;
        i.tributo = c.tributo;
        // Starting from 12 makes an untouched item recognisable: the rows expecting 12 check that
        // the call left the rate as it was.
        i.aliquotaIcms = 12;
        ProdutoTributoItem prod;
        prod.importadoSemSimilarNacional = c.semSimilar;
        AplicarAliquotaImportado(i, empresa, ClienteTributoItem{c.estadoCliente}, estado, prod, c.consumidorFinal);
        EXPECT_EQ(i.tributo, c.resultado) << c.tributo << c.estadoCliente;
        EXPECT_DOUBLE_EQ(i.aliquotaIcms, c.aliquota);
    }
}

// BuscarPercentuaisSubstituicao fills the percentages that CalcularSubstituicaoItem later works
// with. It only looks up rates and margins; no base or value is checked here.
TEST(ImpostosItemPedido, SubstitutionPercentagesFromTheNcmTable)
{
    NaturezaTributoItem n;
    n.icms.incideSubstituicaoTributaria = true;
    ProdutoTributoItem p;
    p.classificacaoFiscal = "9403";
    // The 30 is the reduction that reaches the item in the Simples Federal row. The other rows
    // expect 0, so it depends on the client's classification.
    const EmpresaTributoItem empresa{"SC", false, 30};
    const EstadoTributoItem estado{18, 12};
    // These are the margin 40, the ST rate 17 and the average burden 5, in that order, as the
    // expected columns below show.
    const NcmTributoItem ncm{40, 17, 5};
    struct Caso {
        const char* estado;
        const char* tipo;
        const char* enquadramento;
        bool consumidorFinal, temNcm;
        double aliquota, st, mva, reducao;
    };
    // A client in the company's state SC gets the state's 18 and one outside it gets 12. The two
    // MG rows differ only in the consumer flag, which drops the margin from 40 to 0 but keeps the
    // ST rate 17. With type Nenhuma or no NCM row, the item's own 7 stays and the percentages are
    // zero.
    const Caso casos[] = {
        {"PR", "Normal", "", false, true, 12, 17, 40, 0},
        {"SC", "", "Simples Federal", false, true, 18, 17, 40, 30}, // empty type goes on
        {"MG", "Normal", "", true, true, 12, 17, 0, 0},
        {"MG", "Normal", "", false, true, 12, 17, 40, 0},
        {"PR", "Nenhuma", "", false, true, 7, 0, 0, 0},
        {"PR", "Normal", "", false, false, 7, 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.estado) + c.tipo);
        ItemPedidoVenda i;
        i.aliquotaIcms = 7;
        // A leftover 99 proves that the reduction is overwritten on every path, including the ones
        // where no substitution applies. Without it, a value from an earlier calculation could
        // survive unnoticed.
        i.percentualReducaoSubstituicao = 99;
        BuscarPercentuaisSubstituicao(i, n, p, empresa, ClienteTributoItem{c.estado, c.tipo, c.enquadramento}, estado,
                                      c.temNcm ? std::optional(ncm) : std::nullopt, c.consumidorFinal);
        EXPECT_DOUBLE_EQ(i.aliquotaIcms, c.aliquota);
        EXPECT_DOUBLE_EQ(i.percentualIcmsSubstituicao, c.st);
        EXPECT_DOUBLE_EQ(i.mvaSubstituicaoTributaria, c.mva);
        EXPECT_DOUBLE_EQ(i.percentualReducaoSubstituicao, c.reducao);
        // The burden has no column of its own. It is expected to be 5 whenever an NCM row exists
        // and the type is not Nenhuma, so the row with the empty type also expects 5.
        EXPECT_DOUBLE_EQ(i.percentCargaTribMediaSt, c.temNcm && std::string(c.tipo) != "Nenhuma" ? 5 : 0);
    }
}

// Each row runs one formula of CalcularSubstituicaoItem. Results land in one of two pairs of
// fields: the ST base and value that are charged, or the observation base and value that are only
// noted. The other pair must stay at zero.
TEST(ImpostosItemPedido, SubstitutionDifalAndSpecialRegime)
{
    NaturezaTributoItem n;
    n.icms.incideSubstituicaoTributaria = true;
    n.icms.geraPartilhaIcms = true;
    const ProdutoTributoItem p;
    const EmpresaTributoItem empresa{"SP"};
    // The DIFAL rows need an interstate rate of 7 for SP to BA, which is neither the 12 given here
    // nor the item's 12. Using 12 would give 110 × 6 % = 6.60 instead of 12.10.
    const std::optional<EstadoTributoItem> estado = EstadoTributoItem{18, 12};
    struct Caso {
        const char* nome;
        const char* tipo;
        bool consumidorFinal, difal;
        const char* tributo;
        double baseIcms, valorIcms, total, ipi, mva, reducao, carga, aliquota;
        double baseSt, valorSt, baseObs, valorObs;
    };
    // In the row negativa the sum is 110 × 18 % = 19.80, less own ICMS of 30, which is −10.20. The
    // value is held at 0, but the base of 110.00 is still kept.
    const Caso casos[] = {
        // ST rate 18; m = 40 − 20 = 20; base 120.00; 21.60 − 12 = 9.60
        {"normal", "Normal", false, false, "010", 100, 12, 100, 0, 40, 50, 0, 12, 120.00, 9.60, 0, 0},
        // average burden: (100 + 10) × 5 % = 5.500; base (12 + 5.5) / 18 × 100 = 97.22
        {"carga", "Normal", false, false, "010", 100, 12, 100, 10, 40, 0, 5, 12, 97.22, 5.50, 0, 0},
        // no ICMS base and no rate: the goods value still enters; 100 + 40 = 140; 25.20 − 0
        {"sem base", "Normal", false, false, "010", 0, 0, 100, 0, 40, 0, 0, 0, 140.00, 25.20, 0, 0},
        // no ICMS base with a rate: v = 100, i = 12; 100 + 40 = 140; 25.20 − 12
        {"sem base com aliquota", "Normal", false, false, "010", 0, 0, 100, 0, 40, 0, 0, 12, 140.00, 13.20, 0, 0},
        // DIFAL to a final consumer: (18 − 7) on total + IPI
        {"difal 010", "Normal", true, true, "010", 100, 12, 100, 10, 40, 0, 0, 12, 110.00, 12.10, 0, 0},
        // the operation's interstate rate whatever the situation
        {"difal 000", "Normal", true, true, "000", 100, 12, 100, 10, 40, 0, 0, 12, 110.00, 12.10, 0, 0},
        // own ICMS above what the ST gives: nothing withheld
        {"negativa", "Normal", false, false, "010", 100, 30, 100, 0, 10, 0, 0, 12, 110.00, 0, 0, 0},
        // noted only: the margin on the ICMS base, the IPI added; 100 + 10 + 40; 27 − 12
        {"regime especial", "Regime Especial", false, false, "010", 100, 12, 100, 10, 40, 0, 0, 12, 0, 0, 150.00, 15.00},
        {"nenhuma", "Nenhuma", false, false, "010", 100, 12, 100, 0, 40, 0, 0, 12, 0, 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The nature is copied for each row so that the DIFAL switch is set on a fresh one and the
        // shared nature stays unchanged.
        NaturezaTributoItem nat = n;
        nat.calculaDifaSt = c.difal;
        ItemPedidoVenda i;
        i.tributo = c.tributo;
        i.baseIcms = c.baseIcms;
        i.valorIcms = c.valorIcms;
        i.total = c.total;
        i.valorIpi = c.ipi;
        // The margin, reduction, burden and ST rate are set by hand here. They are the fields
        // BuscarPercentuaisSubstituicao fills, so in this order of work the lookup must come
        // before the calculation.
        i.mvaSubstituicaoTributaria = c.mva;
        i.percentualReducaoSubstituicao = c.reducao;
        i.percentCargaTribMediaSt = c.carga;
        i.percentualIcmsSubstituicao = 18;
        i.aliquotaIcms = c.aliquota;
        // The return value is a message for the user. An empty string means the calculation went
        // through, so it is checked before the amounts.
        EXPECT_EQ(CalcularSubstituicaoItem(i, nat, p, empresa, ClienteTributoItem{"BA", c.tipo}, estado,
                                           c.consumidorFinal, TributoPedido),
                  QString());
        EXPECT_DOUBLE_EQ(i.baseSubstituicaoTributaria, c.baseSt);
        EXPECT_DOUBLE_EQ(i.valorSubstituicaoTributaria, c.valorSt);
        EXPECT_DOUBLE_EQ(i.baseSubstituicaoObservacao, c.baseObs);
        EXPECT_DOUBLE_EQ(i.valorSubstituicaoObservacao, c.valorObs);
    }
}

// The refusal comes back as text, and the caller has to check it. A zero ST value on its own would
// look the same as an item that owes nothing.
TEST(ImpostosItemPedido, FormulaNeedingAMissingStateRateRefusesInsteadOfStoringZero)
{
    NaturezaTributoItem n;
    n.icms.incideSubstituicaoTributaria = true;
    n.calculaDifaSt = true;
    ItemPedidoVenda i;
    // The item has an ST rate of its own, yet both calls below are refused, so this rate does not
    // stand in for the state's missing one.
    i.percentualIcmsSubstituicao = 17;
    i.total = 100;
    i.percentCargaTribMediaSt = 5;
    const QString msg = QStringLiteral("A alíquota de ICMS do estado BA não está cadastrada. Verifique...");
    EXPECT_EQ(CalcularSubstituicaoItem(i, n, {}, {"SP"}, {"BA", "Normal"}, std::nullopt, true), msg);
    // A state that is registered with rate 0 is refused with the same message as a state that is
    // not found at all.
    EXPECT_EQ(CalcularSubstituicaoItem(i, n, {}, {"SP"}, {"BA", "Normal"}, EstadoTributoItem{0, 12}, false), msg);
    // Without ST incidence nothing is computed nor refused.
    n.icms.incideSubstituicaoTributaria = false;
    EXPECT_EQ(CalcularSubstituicaoItem(i, n, {}, {"SP"}, {"BA", "Normal"}, std::nullopt, true), QString());
}

// The item is carried from step to step: IPI first, then the IPI relief, the ICMS relief and the
// PIS/COFINS relief. Changing an amount early in the test shifts the expected numbers further
// down.
TEST(ImpostosItemPedido, IpiByTheItemsSharesAndSuframaReliefs)
{
    ProdutoTributoItem p;
    p.ipi = 10;
    ItemPedidoVenda i;
    i.total = 200;
    // With a total weight of 0 the division for the share must be skipped. The base stays at the
    // goods value of 200, although amounts to be shared are present.
    const RateioPesoIpi semPeso{{0, 50, 30, 40}, 0}; // the order weighs nothing: no shares
    CalcularIpiItem(i, p, true, &semPeso);
    EXPECT_DOUBLE_EQ(i.baseIpi, 200.00);
    EXPECT_DOUBLE_EQ(i.valorIpi, 20.00);
    i.pesoBruto = 25; // a quarter of the order's weight
    // A quarter of 40, 20 and 8 is 10 + 5 + 2 = 17, which gives the base 217. With the flag false
    // the quarter of 8 stays out, giving 215, and 215 × 5 % = 10.75.
    const RateioPesoIpi quarto{{100, 40, 20, 8}, 25};
    CalcularIpiItem(i, p, true, &quarto);
    EXPECT_DOUBLE_EQ(i.baseIpi, 217.00);
    p.aliquotaIpiClassificacao = 5; // the NCM's rate comes first
    CalcularIpiItem(i, p, false, &quarto);
    EXPECT_DOUBLE_EQ(i.baseIpi, 215.00);
    EXPECT_DOUBLE_EQ(i.valorIpi, 10.75);

    NaturezaTributoItem n;
    n.incideIpiSuframa = n.descontoIpiSuframa = true;
    n.tributoIpiSuframa = "55";
    n.incideIcmsSuframa = true;
    n.tributoSuframa = "040";
    n.incidePisCofinsSuframa = n.descontoPisCofinsSuframa = true;
    n.tributoPis = "06";
    // The two clients differ only in the last field, the relief reason. Being in AM is not enough:
    // without a reason, the IPI of 10.75 stays charged and nothing is discounted.
    ClienteTributoItem semMotivo{"AM"}, suframa{"AM", "", "", "7"};
    // The reliefs work on a copy, which then runs through all the remaining steps. The IPI relief
    // moves the whole amount from the value to the discount, leaving 0 charged.
    ItemPedidoVenda a = i;
    CalcularDesoneracaoIpi(a, n, semMotivo);
    EXPECT_DOUBLE_EQ(a.valorIpi, 10.75);
    EXPECT_DOUBLE_EQ(a.descontoIpi, 0);
    CalcularDesoneracaoIpi(a, n, suframa);
    EXPECT_DOUBLE_EQ(a.descontoIpi, 10.75);
    EXPECT_DOUBLE_EQ(a.descontoIpiTotal, 10.75);
    EXPECT_DOUBLE_EQ(a.valorIpi, 0);
    EXPECT_EQ(a.tributoIpi, "55");

    a.tributo = "000";
    a.baseIcms = 100;
    a.aliquotaIcms = 12;
    // The relief is 100 × 12 % = 12.00, computed before the base is cleared. Unlike IPI, no
    // discount switch is set for ICMS on this nature, so the relief is recorded but the total
    // discount stays 0.
    CalcularIcmsItem(a, n, suframa);
    // The relief is the value on the base (the freight share is in it
    // already); the SUFRAMA situation 40 then keeps no base or value.
    EXPECT_DOUBLE_EQ(a.valorIcms, 0);
    EXPECT_DOUBLE_EQ(a.baseIcms, 0);
    EXPECT_DOUBLE_EQ(a.descontoIcms, 12.00);
    EXPECT_DOUBLE_EQ(a.descontoIcmsTotal, 0);
    EXPECT_EQ(a.tributo, "040");

    // PIS from the nature (product "01" gives way), COFINS with no situation at all.
    ProdutoTributoItem prodPis;
    prodPis.tributoPis = "01";
    // The total is raised from 200 to get round figures. PIS alone gives 1000 × 1.65 % = 16.50.
    // Once COFINS has a situation too, 9.25 % gives 92.50.
    a.total = 1000;
    CalcularDesoneracaoPisCofins(a, n, prodPis, EmpresaTributoItem{"SP", false, 0, 1.65, 7.6}, suframa);
    EXPECT_DOUBLE_EQ(a.descontoPisCofins, 16.50);
    EXPECT_DOUBLE_EQ(a.descontoPisCofinsTotal, 16.50);
    n.tributoCofins = "06";
    CalcularDesoneracaoPisCofins(a, n, prodPis, EmpresaTributoItem{"SP", false, 0, 1.65, 7.6}, suframa);
    EXPECT_DOUBLE_EQ(a.descontoPisCofins, 92.50);
    // The share of the order's discount comes off the base, as on the invoice.
    a.valorDescontoRateado = 100;
    CalcularDesoneracaoPisCofins(a, n, prodPis, EmpresaTributoItem{"SP", false, 0, 1.65, 7.6}, suframa);
    EXPECT_DOUBLE_EQ(a.descontoPisCofins, 83.25);
    // A client without a relief reason clears the 83.25 left by the previous call, so
    // recalculating after a change of client leaves no old discount behind.
    CalcularDesoneracaoPisCofins(a, n, prodPis, EmpresaTributoItem{"SP", false, 0, 1.65, 7.6}, semMotivo);
    EXPECT_DOUBLE_EQ(a.descontoPisCofins, 0);
}

TEST(RegrasItemPedido, TotalCommissionAndTypedFields)
{
    ItemPedidoVenda i;
    i.valor = 10;
    i.quantidade = 10;
    i.cubagem = 0.25;
    i.percentualDesconto01 = 10;
    i.percentualDesconto02 = 10;
    // The discounts apply one after the other: 10 × 10 = 100, then 90, then 81. Adding them up to
    // 20 % would give 80.
    CalcularTotalItem(i, false);
    EXPECT_DOUBLE_EQ(i.total, 81.00);
    i.percentualDesconto01 = i.percentualDesconto02 = 0;
    // With the flag on, the price multiplies the cubage instead of the quantity: 10 × 0.25 = 2.50.
    // The quantity of 10 is not applied again.
    CalcularTotalItem(i, true);
    EXPECT_DOUBLE_EQ(i.total, 2.50);

    // The 5 is the order's percentage, 3 the fixed seller's and 4 the representative's. The type
    // of seller picks between 3 and 4, switching off product commission falls back to 5, and a
    // nature that earns no commission wins over everything with 0.
    ComissaoItemEntrada c{true, true, true, 5, "VENDEDOR FIXO", 3, 4};
    EXPECT_DOUBLE_EQ(CalcularComissaoItem(c), 3);
    c.tipoRepresentante = "REPRESENTANTE";
    EXPECT_DOUBLE_EQ(CalcularComissaoItem(c), 4);
    c.utilizaComissaoProduto = false;
    EXPECT_DOUBLE_EQ(CalcularComissaoItem(c), 5);
    c.naturezaGeraComissao = false;
    EXPECT_DOUBLE_EQ(CalcularComissaoItem(c), 0);

    // The validity check is passed in as a function, so these two stand for an accepted and a
    // refused percentage. A refusal gives 0 even when the typed value equals the order's.
    const auto valida = [](double) { return true; };
    const auto recusa = [](double) { return false; };
    EXPECT_DOUBLE_EQ(LerComissaoItem(5, 5, false, valida).valor, 5);
    EXPECT_DOUBLE_EQ(LerComissaoItem(5, 5, false, recusa).valor, 0);
    EXPECT_DOUBLE_EQ(LerComissaoItem(5.5, 5.5, false, valida).valor, 5.5);
    // The order's 2,5 typed "2,50": the same percentage, not a different one.
    const RegraCampoItem igual = LerComissaoItem(2.50, 2.5, false, valida);
    EXPECT_DOUBLE_EQ(igual.valor, 2.5);
    EXPECT_TRUE(igual.mensagem.isEmpty());
    // Typing 4 against the order's 5 gives 0 and a message. The same pair is accepted below when
    // the third argument allows a different percentage.
    const RegraCampoItem diferente = LerComissaoItem(4, 5, false, valida);
    EXPECT_DOUBLE_EQ(diferente.valor, 0);
    EXPECT_EQ(diferente.mensagem, "Percentual da Comissão do Representante Informado nos Itens é Diferente do "
                                  "Informado no Pedido. Verifique...");
    EXPECT_DOUBLE_EQ(LerComissaoItem(4, 5, true, valida).valor, 4);
    EXPECT_EQ(LerComissaoItem(std::nullopt, 5, true, valida).mensagem,
              "Percentual da Comissão do Representante Inválido. Verifique...");

    struct Quantidade {
        double digitada; // nothing typed: 0
        bool aceito;
        double valor;
    };
    // Zero and negative quantities are refused and come back as 0. Accepted ones are rounded to
    // three decimals, so 1.23456 becomes 1.235.
    for (const Quantidade& q : {Quantidade{2.5, true, 2.5}, Quantidade{3, true, 3}, Quantidade{0, false, 0},
                                Quantidade{-1, false, 0}, Quantidade{1.23456, true, 1.235}}) {
        const RegraCampoItem r = LerQuantidadeItem(q.digitada);
        EXPECT_EQ(r.aceito, q.aceito) << q.digitada;
        EXPECT_DOUBLE_EQ(r.valor, q.valor) << q.digitada;
        if (!r.aceito)
            EXPECT_EQ(r.mensagem, "Quantidade do Produto Inválido. Verifique...");
    }
    EXPECT_DOUBLE_EQ(CubagemItem(2.5, 0.1, 3), 0.25);
    EXPECT_TRUE(LerPercentualDescontoItem(0).aceito);
    // Both ends of the range, 0 and 100, are valid; only values outside them are refused.
    EXPECT_TRUE(LerPercentualDescontoItem(100).aceito);
    for (const double d : {-1.0, 100.01})
        EXPECT_EQ(LerPercentualDescontoItem(d).mensagem, "Percentual de Desconto Inválido. Verifique...") << d;

    // The single letter may be lower case, but the whole word must match its spelling: Sim is read
    // and sim is not. An unknown text gives an empty result rather than a default answer.
    EXPECT_EQ(LerEmbaladoItem("s"), QString("Sim"));
    EXPECT_EQ(LerEmbaladoItem("Sim"), QString("Sim"));
    EXPECT_EQ(LerEmbaladoItem("N"), QString("Não"));
    EXPECT_EQ(LerEmbaladoItem("Não"), QString("Não"));
    EXPECT_FALSE(LerEmbaladoItem("sim"));
    EXPECT_FALSE(LerEmbaladoItem("x"));

    EXPECT_EQ(AvisoMultiploVenda("MESA", 10, 4),
              "O Produto MESA está configurado para ser vendido em multiplos de 4,00. Verifique...");
    EXPECT_EQ(AvisoMultiploVenda("MESA", 12, 4), QString());
    // In floating point 0.3 / 0.1 comes out slightly below 3, so a strict test for a whole number
    // would warn wrongly here. The comparison needs a tolerance.
    EXPECT_EQ(AvisoMultiploVenda("MESA", 0.3, 0.1), QString());
}

TEST(RegrasItemPedido, OrderValueSplitAgainstThePriceList)
{
    struct Caso {
        double valorPedido;
        bool embalado;
        double valor, frete;
        bool diferente;
    };
    // The list price is 10.00, the freight 1.50 and the packing 0.80. Packed, 12.30 splits into
    // 10.80 and 1.50. When the value fits no combination, the row is marked different and the
    // value falls back to 10.00, as with 12.30 unpacked. Packed at 11.50 is also different, since
    // the packing is missing, but its freight is still recognised.
    const Caso casos[] = {
        {12.30, true, 10.80, 1.50, false}, {10.80, true, 10.80, 0, false}, {11.50, true, 10.00, 1.50, true},
        {9.00, true, 10.00, 0, true},      {10.00, true, 10.00, 0, true},  {11.50, false, 10.00, 1.50, false},
        {10.00, false, 10.00, 0, false},   {12.30, false, 10.00, 0, true},
    };
    for (const Caso& c : casos) {
        const DivisaoValorPedido d = DividirValorPedido(c.valorPedido, c.embalado, 10.00, 1.50, 0.80);
        EXPECT_DOUBLE_EQ(d.valor, c.valor) << c.valorPedido << c.embalado;
        EXPECT_DOUBLE_EQ(d.valorFrete, c.frete) << c.valorPedido << c.embalado;
        EXPECT_EQ(d.diferente, c.diferente) << c.valorPedido << c.embalado;
    }
}

TEST(RegrasItemPedido, PriceAgainstListAndLimits)
{
    QStringList perguntas;
    QList<bool> respostas, senhas;
    // The dialogs are replaced by functions that log what was asked and take the next queued
    // answer. Taking from an empty list is not allowed, so each call that opens a dialog needs its
    // answer queued first.
    const DialogosPreco d{[&](const QString& q) {
                              perguntas << q;
                              return respostas.takeFirst();
                          },
                          [&] {
                              perguntas << "senha";
                              return senhas.takeFirst();
                          },
                          [&](const QString& m) { perguntas << m; }};
    // The decision receives this flag and sets it once the password is accepted. It must live
    // longer than a single call for the release to carry over to the next price.
    bool liberada = false;
    PrecoItemEntrada lista{0, true, 10.00};
    // A difference of 0.05 above the list passes without a question, while 0.20 asks. Answering no
    // returns the list price, and answering yes keeps the typed one.
    lista.digitado = 10.05;
    EXPECT_EQ(DecidirPrecoItem(lista, liberada, d), 10.05);
    EXPECT_TRUE(perguntas.isEmpty());
    lista.digitado = 10.20;
    respostas = {false};
    EXPECT_EQ(DecidirPrecoItem(lista, liberada, d), 10.00);
    respostas = {true};
    EXPECT_EQ(DecidirPrecoItem(lista, liberada, d), 10.20);
    perguntas.clear();
    lista.digitado = 9.00;
    // Below the list, a yes or no is not enough: the password decides. A refusal returns no price
    // and leaves the release flag off.
    senhas = {false};
    EXPECT_EQ(DecidirPrecoItem(lista, liberada, d), std::nullopt);
    EXPECT_FALSE(liberada);
    senhas = {true};
    EXPECT_EQ(DecidirPrecoItem(lista, liberada, d), 9.00);
    EXPECT_TRUE(liberada);
    EXPECT_EQ(perguntas.first(), "O Valor Digitado é menor do que o Valor da Lista de Tabela de Preço.\r\r"
                                 "Por favor, Informe a Senha de Administrador do Sistema.");
    perguntas.clear();
    // The release given for 9.00 is still in force, so an even lower price passes with no dialog.
    lista.digitado = 8.00;
    EXPECT_EQ(DecidirPrecoItem(lista, liberada, d), 8.00);
    EXPECT_TRUE(perguntas.isEmpty());
    // The release is still on at this point, yet a product without a list price gets no price: the
    // password covers a low price, not a missing one.
    lista.precoTabela.reset(); // not in the list
    EXPECT_EQ(DecidirPrecoItem(lista, liberada, d), std::nullopt);

    // Without a list: minimum 5.00 with the password switch on.
    liberada = false;
    PrecoItemEntrada semLista;
    semLista.precoMinimo = 5;
    semLista.precoMaximo = 1000;
    semLista.precoVenda = 7;
    semLista.descricaoProduto = "MESA";
    semLista.utilizaSenhaPrecoMinimo = true;
    semLista.digitado = 4;
    // Below the minimum there are two steps, first the question and then the password, so both
    // queues need an entry.
    respostas = {true};
    senhas = {false};
    EXPECT_EQ(DecidirPrecoItem(semLista, liberada, d), std::nullopt); // refused password keeps the price
    EXPECT_EQ(perguntas.last(), "senha");
    // ... or takes the item away where the screen says so.
    int excluidos = 0;
    // The copy keeps the same log and queues and adds only the removal action. That action is
    // optional: the original dialogs run the refused case without it.
    DialogosPreco excluindo = d;
    excluindo.excluirItem = [&excluidos] { ++excluidos; };
    respostas = {true};
    senhas = {false};
    EXPECT_EQ(DecidirPrecoItem(semLista, liberada, excluindo), std::nullopt);
    EXPECT_EQ(excluidos, 1);
    // With the password accepted, the typed 4 stands and the removal count stays at 1.
    respostas = {true};
    senhas = {true};
    EXPECT_EQ(DecidirPrecoItem(semLista, liberada, excluindo), 4);
    EXPECT_EQ(excluidos, 1);
    EXPECT_EQ(perguntas[perguntas.size() - 2],
              "O Produto MESA se encontra abaixo do Preço Mínimo.\rR$ Preço Mínimo...:       5,00\r"
              "R$ Preço Máximo..:   1.000,00\rR$ Preço Venda...:       7,00\rDesejas Continuar mesmo assim ?");
    // Answering no falls back to the sale price of 7, both below the minimum and above the
    // maximum, rather than to the limit itself.
    respostas = {false};
    EXPECT_EQ(DecidirPrecoItem(semLista, liberada, d), 7);
    semLista.digitado = 1200;
    respostas = {false};
    EXPECT_EQ(DecidirPrecoItem(semLista, liberada, d), 7);
    EXPECT_TRUE(perguntas.last().contains("R$ Preço Venda...:        7,00\r")); // 11 wide above the maximum
    // No maximum: no question, unless every price above 0 is asked about.
    semLista.precoMaximo = 0;
    perguntas.clear();
    EXPECT_EQ(DecidirPrecoItem(semLista, liberada, d), 1200);
    EXPECT_TRUE(perguntas.isEmpty());
    semLista.maximoZeroPergunta = true;
    respostas = {false};
    EXPECT_EQ(DecidirPrecoItem(semLista, liberada, d), 7);
    EXPECT_TRUE(perguntas.last().startsWith("O Produto MESA se encontra acima do Preço Máximo."));
    // With no sale price to fall back on, the result is empty, not the typed 1200.
    semLista.precoVenda.reset();
    EXPECT_EQ(DecidirPrecoItem(semLista, liberada, d), std::nullopt);
}

TEST(RegrasItemPedido, TotalsGrossUpByTheSavedDiscountAndLotMovesInWholeUnits)
{
    TotaisPedidoItens t;
    t.total = 900;
    ContribuicaoItem novo;
    novo.total = 100;
    // The saved total already has 10 % off, so it is first brought back: 900 / 0.9 = 1000. Then
    // the item is added and the discount applied again: 1100 × 0.9 = 990. Adding 100 directly and
    // discounting would take the 10 % off the old items twice.
    AplicarItemTotais(t, novo, {}, 10, 10, 3);
    EXPECT_DOUBLE_EQ(t.total, 990.00);
    // Item with IPI, ST and a relief off the total, then removed again.
    TotaisPedidoItens u;
    ContribuicaoItem c;
    c.total = 100;
    c.valorIpi = 10;
    c.valorSubstituicaoTributaria = 5;
    c.descontoIcmsTotal = 12;
    c.quantidade = 2;
    // The freight is per unit, so two units add 3.00 to the order's freight. The total is 100 + 10
    // + 5 − 12 = 103 and does not include it.
    c.valorFrete = 1.5;
    AplicarItemTotais(u, c, {}, 0, 0, 3);
    EXPECT_DOUBLE_EQ(u.total, 103.00);
    EXPECT_DOUBLE_EQ(u.totalProduto, 100.00);
    EXPECT_DOUBLE_EQ(u.valorFrete, 3.00);
    // Removal passes the item as the old contribution with an empty new one. An edit would pass
    // both, so the old amounts must be the ones that were added.
    AplicarItemTotais(u, {}, c, 0, 0, 3);
    EXPECT_DOUBLE_EQ(u.total, 0);
    EXPECT_DOUBLE_EQ(u.valorFrete, 0);
    EXPECT_DOUBLE_EQ(u.quantidade, 0);

    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Anything past the half, such
    // as 2.501, goes up.
    EXPECT_EQ(UnidadesLote(2.5), 2);
    EXPECT_EQ(UnidadesLote(3.5), 4);
    EXPECT_EQ(UnidadesLote(2.501), 3);
    struct Caso {
        int lote;
        double q;
        int loteAnt;
        double qAnt;
        bool novo;
        std::vector<std::pair<int, int>> movimentos;
    };
    // A positive number takes units from a lot and a negative one gives them back. The same lot
    // moves only the difference, a changed lot returns the old units before taking the new ones,
    // and lot 0 takes none. Quantities are rounded first, so going from 3 to 3.4 moves nothing.
    const Caso casos[] = {
        {12, 5, 0, 0, true, {{12, 5}}},         {12, 5, 12, 3, false, {{12, 2}}},
        {12, 2, 12, 3, false, {{12, -1}}},      {8, 3, 7, 3, false, {{7, -3}, {8, 3}}},
        {0, 3, 7, 3, false, {{7, -3}}},         {12, 3.4, 12, 3, false, {}},
        {12, 2.5, 0, 0, true, {{12, 2}}},
    };
    for (const Caso& c : casos) {
        // Lot and units are collected as pairs so that the whole list can be compared at once,
        // including the order of the movements.
        std::vector<std::pair<int, int>> m;
        for (const MovimentoLote& x : MovimentosLote(c.lote, c.q, c.loteAnt, c.qAnt, c.novo))
            m.emplace_back(x.lote, x.unidades);
        EXPECT_EQ(m, c.movimentos) << c.lote << " " << c.q;
    }
    // The difference is what would remain after this item: 100 − 96 − 5 = −1. The message shows
    // the 96 already committed, without the 5 being asked for.
    EXPECT_EQ(MensagemLoteExcedido(12, 100, 96, 5),
              "Não é possível lançar um item de pedido com quantidade superior ao Lote Empenhado. Verifique... \r"
              "Lote Nrº 12\rQuantidade..: 100\rEmpenhada..: 96\rDiferença..: -1");
}

} // namespace
