// An order item and the invoice item that bills it, given the same inputs,
// carry the same IPI, ICMS and tax substitution.
#include "invoice/impostos_nota.h"
#include "sales/item_pedido_venda.h"
#include "taxes/impostos_item.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Rows are filled by position, so a field added in the middle shifts the numbers of the existing
// rows without a compile error. desconto stands last with a default, so rows without a discount
// can end at valorObs.
struct CasoPedidoNota {
    const char* nome;
    const char *estadoCliente, *tributo, *tipoSt;
    bool consumidorFinal = false, incideIcms = true, incideIpi = true, incideSt = true, difaSt = false;
    double total = 1000, aliquotaIcms = 18, ipi = 10, reducao12 = 0;
    double frete = 20, seguro = 10, despesa = 5;
    double aliquotaSt = 18, mva = 40, reducaoSt = 0, carga = 0;
    // What the invoice must also store.
    double baseIpi, baseIcms, valorIcms, baseSt, valorSt, baseObs, valorObs;
    double desconto = 0; // the item's share of the header discount
};

TEST(ImpostosPedidoNota, PedidoENotaCalculamOMesmo)
{
    // The reduced-rate row works out as 1000 less 33.33 % = 666.70, at 12 % 80.00; adding 40 % of
    // 1000 gives 1066.70, whose 18 % less 80.00 is 112.01. That lands in the observation pair
    // while the ST pair stays 0. The row without ICMS base expects 1400 × 18 % = 252 less 1000 ×
    // 18 % = 180, so 72, although its own ICMS value is 0.
    const CasoPedidoNota casos[] = {
        // Base IPI 1035 (freight summed); ICMS 1035 × 18 %; ST (1035 + 103.50) × 1.4.
        {"interna com st", "SP", "000", "Normal", false, true, true, true, false, 1000, 18, 10, 0, 20, 10, 5, 18, 40, 0, 0,
         1035, 1035, 186.30, 1593.90, 100.60, 0, 0},
        // SP → BA final consumer: DIFAL of ST at 18 − 7 on the operation.
        {"difal st", "BA", "000", "Normal", true, true, true, true, true, 1000, 7, 5, 0, 0, 0, 0, 18, 0, 0, 0,
         1000, 1050, 73.50, 1050, 115.50, 0, 0},
        // A 12 % rate reduced by 33.33 %, special ST regime.
        {"reducao e regime especial", "PR", "020", "Regime Especial",
         false, true, false, true, false, 1000, 12, 0, 33.33, 0, 0, 0, 18, 40, 0, 0, 0, 666.70, 80.00, 0, 0,
         1066.70, 112.01},
        // No ICMS base: the goods value still enters the ST base.
        {"st sem base icms", "SP", "010", "Normal", false, false, false, true, false, 1000, 18, 0, 0, 0, 0, 0,
         18, 40, 0, 0, 0, 0, 0, 1400, 72, 0, 0},
        // The share of the header discount comes off every base: IPI
        // 1000 + 20 + 10 + 5 − 50; ST (985 + 98.50) × 1.4 less the ICMS.
        {"desconto do cabecalho", "SP", "000", "Normal", false, true, true, true, false, 1000, 18, 10, 0, 20, 10, 5, 18,
         40, 0, 0, 985, 985, 177.30, 1516.90, 95.74, 0, 0, 50},
    };
    for (const CasoPedidoNota& c : casos) {
        SCOPED_TRACE(c.nome);
        NaturezaTributoItem natureza;
        natureza.icms.cadastro = QStringLiteral("5102");
        natureza.icms.incideIcms = c.incideIcms;
        natureza.icms.incideSubstituicaoTributaria = c.incideSt;
        natureza.incideIpi = c.incideIpi;
        natureza.calculaDifaSt = c.difaSt;
        natureza.tributo = natureza.tributoConsumidor = c.tributo;
        ProdutoTributoItem produto;
        produto.tributo = c.tributo;
        produto.tributoIpi = QStringLiteral("50");
        produto.ipi = c.ipi;
        produto.reducaoAliquota12 = c.reducao12;
        const ClienteTributoItem cliente{c.estadoCliente, c.tipoSt};
        const EmpresaTributoItem empresa{QStringLiteral("SP")};
        const EstadoTributoItem estado{18, 12};

        // The order's item save.
        ItemPedidoVenda pedido;
        pedido.total = c.total;
        pedido.tributo = c.tributo;
        pedido.aliquotaIcms = c.aliquotaIcms;
        pedido.valorFreteRateado = c.frete;
        pedido.valorSeguroRateado = c.seguro;
        pedido.valorDespesaRateado = c.despesa;
        pedido.valorDescontoRateado = c.desconto;
        pedido.percentualIcmsSubstituicao = c.aliquotaSt;
        pedido.mvaSubstituicaoTributaria = c.mva;
        pedido.percentualReducaoSubstituicao = c.reducaoSt;
        pedido.percentCargaTribMediaSt = c.carga;
        // The item is the whole document: its weight share is all of the header's amounts.
        pedido.pesoBruto = 10;
        // The inner amounts go in as insurance, expense and freight, not in the freight-first
        // order of the case.
        const RateioPesoIpi rateio{{10, c.seguro, c.despesa, c.frete}, 10};
        // IPI goes first because its value feeds the later bases: 50 of IPI lifts the final
        // consumer's ICMS base from 1000 to 1050, and 103.50 enters the ST base of the first row.
        if (natureza.incideIpi)
            CalcularIpiItem(pedido, produto, true, &rateio);
        const double interestadual =
            icms::aliquotaInterestadual(pedido.tributo, empresa.estado, cliente.estado, natureza.icms, false);
        // A result of zero or less keeps the rate given by the case. A positive one replaces it
        // before the ICMS is calculated, and the invoice map below starts from this same final
        // rate.
        if (interestadual > 0)
            pedido.aliquotaIcms = interestadual;
        if (natureza.icms.incideIcms)
            CalcularBaseIcmsItem(pedido, produto, c.consumidorFinal);
        CalcularIcmsItem(pedido, natureza, cliente);
        // The ICMS must be ready by now, since the ST is what remains after deducting it: 1593.90
        // × 18 % = 286.90, less 186.30, is 100.60. An empty text means no refusal; any other ends
        // the whole test, not just this row.
        ASSERT_EQ(CalcularSubstituicaoItem(pedido, natureza, produto, empresa, cliente, estado, c.consumidorFinal),
                  QString());

        // The invoice's item save.
        impostos_nota::Dados d;
        d.empresa.estado = empresa.estado;
        d.empresa.freteNoTotal = true;
        d.cabecalho.estadoCliente = c.estadoCliente;
        d.cabecalho.consumidorFinal = c.consumidorFinal;
        d.cabecalho.anoOperacao = 2026;
        // Nature, product, state and weight shares are the ones the order used, so a difference in
        // the results comes from the calculations and not from their input.
        d.natureza.t = natureza;
        d.produto.t = produto;
        d.cliente.estado = c.estadoCliente;
        d.cliente.tipoSubstituicaoTributaria = c.tipoSt;
        d.estado = estado;
        d.ipiPorPeso = rateio;
        d.pesoBrutoItem = 10;
        // Holds inputs alone; the bases and values compared below are left for the calculation to
        // write into this same map.
        QVariantMap nota{{"TOTAL", c.total},
                         {"ALIQUOTA_ICMS", pedido.aliquotaIcms},
                         {"VALOR_FRETE_RATEADO", c.frete},
                         {"VALOR_SEGURO_RATEADO", c.seguro},
                         {"VALOR_DESPESA_RATEADO", c.despesa},
                         {"VALOR_DESCONTO_RATEADO", c.desconto},
                         {"PERCENTUAL_ICMS_SUBSTITUICAO", c.aliquotaSt},
                         {"MVA_SUBSTITUICAO_TRIBUTARIA", c.mva},
                         {"PERCENTUAL_REDUCAO_SUBSTITUICAO", c.reducaoSt},
                         {"PERCENT_CARGA_TRIB_MEDIA_ST", c.carga}};
        impostos_nota::CalcularImpostosItemNota(nota, d);

        // A column missing from the map reads as 0, which equals an order field left at 0.
        const auto n = [&](const char* coluna) { return nota.value(QLatin1String(coluna)).toDouble(); };
        // These seven pin the order to the figures of the case; the comparisons after them tie the
        // invoice to the order. EXPECT_DOUBLE_EQ tolerates just a few units in the last place, so
        // amounts must already be rounded to cents: 100.602 would fail against 100.60.
        EXPECT_DOUBLE_EQ(pedido.baseIpi, c.baseIpi);
        EXPECT_DOUBLE_EQ(pedido.baseIcms, c.baseIcms);
        EXPECT_DOUBLE_EQ(pedido.valorIcms, c.valorIcms);
        EXPECT_DOUBLE_EQ(pedido.baseSubstituicaoTributaria, c.baseSt);
        EXPECT_DOUBLE_EQ(pedido.valorSubstituicaoTributaria, c.valorSt);
        EXPECT_DOUBLE_EQ(pedido.baseSubstituicaoObservacao, c.baseObs);
        EXPECT_DOUBLE_EQ(pedido.valorSubstituicaoObservacao, c.valorObs);
        EXPECT_DOUBLE_EQ(n("BASE_IPI"), pedido.baseIpi);
        // The case gives no figure for the IPI value, so this line checks that both sides agree,
        // not the amount itself.
        EXPECT_DOUBLE_EQ(n("VALOR_IPI"), pedido.valorIpi);
        EXPECT_DOUBLE_EQ(n("BASE_ICMS"), pedido.baseIcms);
        EXPECT_DOUBLE_EQ(n("VALOR_ICMS"), pedido.valorIcms);
        EXPECT_DOUBLE_EQ(n("BASE_SUBSTITUICAO_TRIBUTARIA"), pedido.baseSubstituicaoTributaria);
        EXPECT_DOUBLE_EQ(n("VALOR_SUBSTITUICAO_TRIBUTARIA"), pedido.valorSubstituicaoTributaria);
        EXPECT_DOUBLE_EQ(n("BASE_SUBSTITUICAO_OBSERVACAO"), pedido.baseSubstituicaoObservacao);
        EXPECT_DOUBLE_EQ(n("VALOR_SUBSTITUICAO_OBSERVACAO"), pedido.valorSubstituicaoObservacao);
    }
}

} // namespace
