/*
 * Computes the taxes of one order item from facts about the operation, product, company, customer
 * and state, running no query and keeping its results in the item. The steps feed each other
 * through those fields: tax code and rate first, then IPI and its waiver, the ICMS base, the ICMS
 * value, and substitution last. The PIS/COFINS waiver depends on the item's total alone among the
 * item's amounts. Steps that can refuse or warn return a text, empty when there is nothing to say.
 */
#include "sales/impostos_item_pedido_venda.h"

#include "platform/db/record_set.h"
#include "platform/os/numbers.h"

namespace {

// Two decimals, halves away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
double r2Imposto(double v)
{
    return os::roundHalfAway(v, 2);
}

// Three decimals, for the substitution value worked out from the average tax load.
double r3Imposto(double v)
{
    return os::roundHalfAway(v, 3);
}

// Exact comparison: a code with stray spaces matches nothing.
bool situacaoEm(const QString& s, std::initializer_list<const char*> lista)
{
    for (const char* c : lista)
        if (s == QLatin1String(c))
            return true;
    return false;
}

// Clears the percentages only; the ICMS rate and the amounts stay. With percentualIcmsSubstituicao
// at 0, CalcularSubstituicaoItem returns without computing.
void zerarPercentuaisSubstituicao(ItemPedidoVenda& item)
{
    item.percentCargaTribMediaSt = 0;
    item.percentualIcmsSubstituicao = 0;
    item.mvaSubstituicaoTributaria = 0;
    item.percentualReducaoSubstituicao = 0;
}

QString mensagemAliquotaEstado(const QString& estado)
{
    return QStringLiteral("A alíquota de ICMS do estado ") + estado +
           QStringLiteral(" não está cadastrada. Verifique...");
}

} // namespace

// The row needs the product's tax columns plus C_ALIQUOTA_IPI, the IPI rate of the fiscal
// classification under that alias. The flag importadoSemSimilarNacional is true for the text "2"
// only.
ProdutoTributoItem ProdutoTributoDaLinha(const db::RecordSet& q)
{
    const auto d = [&](const char* c) { return q.field(QLatin1String(c)).asDouble(); };
    const auto s = [&](const char* c) { return q.field(QLatin1String(c)).asString(); };
    ProdutoTributoItem t;
    t.tributo = s("TRIBUTO");
    t.classificacaoFiscal = s("CLASSIFICACAO_FISCAL");
    t.tributoIpi = s("TRIBUTO_IPI");
    t.tributoPis = s("TRIBUTO_PIS");
    t.tributoCofins = s("TRIBUTO_COFINS");
    t.importadoSemSimilarNacional = s("IMPORTADO_SEM_SIMILAR_NACIONAL") == QLatin1String("2");
    t.usaAliquotaDiferenciada = s("USA_ALIQUOTA_DIFERENCIADA");
    t.tipoTratamentoEspecifico = q.field(QStringLiteral("TIPO_TRATAMENTO_ESPECIFICO")).asInt();
    t.reducaoAliquota04 = d("REDUCAO_ALIQUOTA_04");
    t.reducaoAliquota07 = d("REDUCAO_ALIQUOTA_07");
    t.reducaoAliquota12 = d("REDUCAO_ALIQUOTA_12");
    t.reducaoAliquota17 = d("REDUCAO_ALIQUOTA_17");
    t.reducaoAliquota18 = d("REDUCAO_ALIQUOTA_18");
    t.reducaoAliquota19 = d("REDUCAO_ALIQUOTA_19");
    t.ipi = d("IPI");
    t.aliquotaIpiClassificacao = d("C_ALIQUOTA_IPI");
    return t;
}

// The operation's code wins, taken from its final-consumer field when that applies. Blank or "000"
// there leaves the choice to the product: operation "000" with product "060" gives "060".
QString DefinirTributoItem(const NaturezaTributoItem& natureza, const ProdutoTributoItem& produto,
                           bool consumidorFinal)
{
    const QString t = (consumidorFinal ? natureza.tributoConsumidor : natureza.tributo).trimmed();
    if (t.isEmpty() || t == QLatin1String("000"))
        return produto.tributo;
    return t;
}

// The product's reduction percentage for an ICMS rate. A rate outside the table, or a stored value
// that is not positive, gives 0, so callers can use the result in a formula without checking it.
double ReducaoAliquotaProduto(const ProdutoTributoItem& p, double aliquota)
{
    const std::pair<double, double> porAliquota[] = {
        {4, p.reducaoAliquota04},  {7, p.reducaoAliquota07},  {12, p.reducaoAliquota12},
        {17, p.reducaoAliquota17}, {18, p.reducaoAliquota18}, {19, p.reducaoAliquota19},
    };
    for (const auto& [a, reducao] : porAliquota)
        if (icms::mesmaAliquota(a, aliquota))
            return reducao > 0 ? reducao : 0;
    return 0;
}

// Keeps the last two digits of the code in step with the reduction and the first digit as it is.
// 00 and 20 follow the product's reduction for the rate, 10 and 70 the substitution reduction. So
// "100" with a reduction becomes "120", "170" without one becomes "110", and codes outside these
// four return unchanged.
QString AjustarTributoReducao(const ProdutoTributoItem& produto, const QString& tributo, double aliquota,
                              double reducaoSubstituicao)
{
    const QString o = tributo.left(1);
    const QString s = tributo.mid(1, 2);
    const bool reduz = situacaoEm(s, {"00", "20"}) ? ReducaoAliquotaProduto(produto, aliquota) > 0
                                                  : reducaoSubstituicao > 0 && situacaoEm(s, {"10", "70"});
    if (reduz) {
        if (s == QLatin1String("00"))
            return o + QStringLiteral("20");
        if (s == QLatin1String("10"))
            return o + QStringLiteral("70");
    } else {
        if (s == QLatin1String("20"))
            return o + QStringLiteral("00");
        if (s == QLatin1String("70"))
            return o + QStringLiteral("10");
    }
    return tributo;
}

// Applies the state's interstate rate and code for imported products. The item's code must already
// be set, since its first digit decides whether the rule applies and is kept: "200" with the
// state's "020" becomes "220". Sales within the company's state, to a final consumer, or of a
// product flagged importadoSemSimilarNacional are left alone.
void AplicarAliquotaImportado(ItemPedidoVenda& item, const EmpresaTributoItem& empresa,
                              const ClienteTributoItem& cliente, const EstadoTributoItem& estado,
                              const ProdutoTributoItem& produto, bool consumidorFinal)
{
    if (cliente.estado == empresa.estado || consumidorFinal || produto.importadoSemSimilarNacional)
        return;
    if (!situacaoEm(item.tributo.left(1), {"1", "2", "6", "7"}))
        return;
    item.aliquotaIcms = estado.aliqIcmsInterProdImportado;
    item.tributo = item.tributo.left(1) + estado.cstIcmsInterProdImportado.mid(1, 2);
}

void BuscarPercentuaisSubstituicao(ItemPedidoVenda& item, const NaturezaTributoItem& natureza,
                                   const ProdutoTributoItem& produto, const EmpresaTributoItem& empresa,
                                   const ClienteTributoItem& cliente, const std::optional<EstadoTributoItem>& estado,
                                   const std::optional<NcmTributoItem>& ncm, bool consumidorFinal)
{
    // When no substitution applies the percentages are zeroed, so values the item brought along
    // cannot trigger the calculation later. The ICMS rate is not changed on this path.
    if (!natureza.icms.incideSubstituicaoTributaria || produto.classificacaoFiscal.trimmed().isEmpty() || !ncm ||
        cliente.tipoSubstituicaoTributaria == QLatin1String("Nenhuma")) {
        zerarPercentuaisSubstituicao(item);
        return;
    }
    const EstadoTributoItem e = estado.value_or(EstadoTributoItem{});
    // Replaces the item's ICMS rate as well: the destination rate between states, the origin rate
    // inside one. AplicarAliquotaImportado writes the same field, so whichever runs last decides
    // the rate.
    item.aliquotaIcms = cliente.estado != empresa.estado ? e.icmsDestinoEstado : e.icmsOrigemEstado;
    item.percentualIcmsSubstituicao = ncm->icmsSt;
    item.percentCargaTribMediaSt = ncm->percentualCargaTribMedia;
    // A final consumer in MG gets no margin, whatever the NCM says.
    item.mvaSubstituicaoTributaria =
        cliente.estado == QLatin1String("MG") && consumidorFinal ? 0 : ncm->mva;
    // Only a Simples customer in the company's own state gets the company's reduction of the
    // margin.
    item.percentualReducaoSubstituicao =
        cliente.enquadramentoTributario == icms::SimplesFederal && cliente.estado == empresa.estado
            ? empresa.reducaoSubstituicaoSimples
            : 0;
}

// Warns when the NCM has substitution percentages but the operation does not charge substitution.
// It only builds the text; the item is not changed.
QString AvisarSubstituicaoNcm(const ItemPedidoVenda& item, const QString& classificacaoFiscal,
                              bool naturezaIncideSt, bool ncmTemLinha)
{
    if (!ncmTemLinha || naturezaIncideSt)
        return {};
    return QStringLiteral("O Produto ") + item.descricaoProduto + QStringLiteral(",\rde Classificação Fiscal (NCM) ") +
           classificacaoFiscal + QStringLiteral(" possui os percentuais para calcular a \rSubstituição Tributária.\r") +
           QStringLiteral("A Natureza de Operação ") + item.naturezaOperacao +
           QStringLiteral(" não está configurada para calcular a\rSubstituição Tributária. Verifique!");
}

void CalcularIpiItem(ItemPedidoVenda& item, const ProdutoTributoItem& produto, const CabecalhoTributoItem& pedido,
                     bool freteNoTotal)
{
    // The classification's IPI rate goes before the product's own.
    const double aliquota = produto.aliquotaIpiClassificacao > 0 ? produto.aliquotaIpiClassificacao
                            : produto.ipi > 0                    ? produto.ipi
                                                                 : 0;
    if (!(aliquota > 0))
        return;
    // Insurance, expenses and, when asked, freight are shared by weight; the test also avoids
    // dividing by zero. An item of total 100 weighing 2 out of 10, with insurance 10 and expenses
    // 5, has base 103; freight of 20 makes it 107. At 10% the IPI is then 10.70.
    if (pedido.pesoBruto != 0) {
        const double parte = item.pesoBruto / pedido.pesoBruto;
        item.baseIpi = r2Imposto(item.total + pedido.valorSeguro * parte + pedido.valorDespesa * parte);
        if (freteNoTotal)
            item.baseIpi = r2Imposto(item.baseIpi + pedido.valorFrete * parte);
    } else {
        item.baseIpi = r2Imposto(item.total);
    }
    item.valorIpi = r2Imposto(item.baseIpi / 100 * aliquota);
}

// Runs after CalcularIpiItem, because it moves valorIpi into the discount and then zeroes it. From
// there on the ICMS base and the substitution see no IPI. A second run without recomputing the IPI
// would find 0 and lose the discount.
void CalcularDesoneracaoIpi(ItemPedidoVenda& item, const NaturezaTributoItem& natureza,
                            const ClienteTributoItem& cliente)
{
    item.descontoIpi = 0;
    item.descontoIpiTotal = 0;
    if (!natureza.incideIpiSuframa || cliente.motivoDesoneracaoIcms.trimmed().isEmpty())
        return;
    item.descontoIpi = item.valorIpi;
    // descontoIpi holds the waived amount either way; descontoIpiTotal stays 0 unless the
    // operation asks for it.
    if (natureza.descontoIpiSuframa)
        item.descontoIpiTotal = item.descontoIpi;
    if (!natureza.tributoIpiSuframa.trimmed().isEmpty())
        item.tributoIpi = natureza.tributoIpiSuframa;
    item.baseIpi = 0;
    item.valorIpi = 0;
}

// Takes the product's reduction for the item's rate off the total, and adds the IPI for a final
// consumer, so rate and IPI must be settled before. Total 200 with a 10% reduction gives 180; with
// IPI of 20 and a final consumer, 200.
void CalcularBaseIcmsItem(ItemPedidoVenda& item, const ProdutoTributoItem& produto, bool consumidorFinal)
{
    const double reducao = item.total / 100 * ReducaoAliquotaProduto(produto, item.aliquotaIcms);
    item.baseIcms = r2Imposto(item.total - reducao);
    if (consumidorFinal)
        item.baseIcms = r2Imposto(item.valorIpi + (item.total - reducao));
}

void CalcularIcmsItem(ItemPedidoVenda& item, const NaturezaTributoItem& natureza, const ClienteTributoItem& cliente)
{
    // The freight share is taxed here without entering baseIcms: base 180 plus freight 20 at 18%
    // gives 36.
    item.valorIcms = r2Imposto((item.baseIcms + item.valorFreteRateado) / 100 * item.aliquotaIcms);
    item.descontoIcms = 0;
    item.descontoIcmsTotal = 0;
    if (!natureza.incideIcmsSuframa || cliente.motivoDesoneracaoIcms.trimmed().isEmpty())
        return;
    // Unlike the IPI waiver, valorIcms and the base keep their amounts here; the substitution
    // still subtracts that ICMS. Only the last two digits of the code change.
    item.descontoIcms = item.valorIcms;
    if (natureza.descontoIcmsSuframa)
        item.descontoIcmsTotal = item.descontoIcms;
    if (!natureza.tributoSuframa.trimmed().isEmpty())
        item.tributo = item.tributo.left(1) + natureza.tributoSuframa.mid(1, 2);
}

QString CalcularSubstituicaoItem(ItemPedidoVenda& item, const NaturezaTributoItem& natureza,
                                 const ProdutoTributoItem& produto, const EmpresaTributoItem& empresa,
                                 const ClienteTributoItem& cliente, const std::optional<EstadoTributoItem>& estado,
                                 bool consumidorFinal)
{
    if (!natureza.icms.incideSubstituicaoTributaria || !(item.percentualIcmsSubstituicao > 0))
        return {};
    const double acessorios = item.valorFreteRateado + item.valorSeguroRateado + item.valorDespesaRateado;
    // A missing state counts as rate 0. The branches that need the rate then refuse with a
    // message; the others go on without it.
    const double aliquotaEstado = estado ? estado->icmsOrigemEstado : 0;
    const double pST = item.percentualIcmsSubstituicao;

    // Rate difference for a final consumer: no margin is used. The interstate rate is subtracted
    // only for codes 010 and 060, otherwise the full state rate is charged. Total 100 plus IPI 10
    // gives base 110; with 18% in the state and 12% interstate the value is 6.60.
    if (consumidorFinal && natureza.calculaDifaSt) {
        if (!(aliquotaEstado > 0))
            return mensagemAliquotaEstado(cliente.estado);
        const double interestadual =
            situacaoEm(item.tributo, {"010", "060"})
                ? icms::aliquotaInterestadual(QStringLiteral("060"), empresa.estado, cliente.estado, natureza.icms,
                                              produto.importadoSemSimilarNacional)
                : 0;
        item.baseSubstituicaoTributaria = r2Imposto(item.total + item.valorIpi + acessorios);
        item.valorSubstituicaoTributaria =
            r2Imposto(item.baseSubstituicaoTributaria / 100 * (aliquotaEstado - interestadual));
        return {};
    }

    const double mva = item.mvaSubstituicaoTributaria;
    const double reducao = item.percentualReducaoSubstituicao;
    // The reduction is a percentage of the margin, not points off it: margin 40 with reduction 70
    // becomes 12.
    const double m = reducao > 0 ? mva - mva * reducao / 100 : mva;
    const bool comBase = item.baseIcms > 0;
    double v = 0, i = 0;
    // With no ICMS base but a positive rate, v and i stand in for the base and the own ICMS: total
    // 100 at 18% gives 100 and 18. With no rate either, both stay 0.
    if (!comBase && item.aliquotaIcms > 0) {
        v = item.total;
        i = r2Imposto(item.total / 100 * item.aliquotaIcms);
    }
    const double carga = item.percentCargaTribMediaSt;
    const QString tipo = cliente.tipoSubstituicaoTributaria;

    if (tipo == QLatin1String("Normal")) {
        const double proprio = comBase ? item.valorIcms : i;
        // With an average load the value comes first and the base is derived from it. Base 100
        // plus IPI 10 at a load of 5% gives 5.50; with own ICMS 18 and a state rate of 18% the
        // base is 23.50 / 18 * 100 = 130.56. The rate is the divisor, hence the refusal at 0.
        if (carga > 0) {
            if (!(aliquotaEstado > 0))
                return mensagemAliquotaEstado(cliente.estado);
            const double base = comBase ? item.baseIcms : v;
            item.valorSubstituicaoTributaria = r3Imposto((base + item.valorIpi + acessorios) * carga / 100);
            item.baseSubstituicaoTributaria =
                r2Imposto((proprio + item.valorSubstituicaoTributaria) / aliquotaEstado * 100);
        } else {
            // Here the margin goes on top of base, IPI and accessories, and the own ICMS comes off
            // the tax. Base 100, IPI 10 and margin 40 give 154; at 18% that is 27.72, less own
            // ICMS 18, so 9.72.
            if (comBase) {
                const double s = item.baseIcms + item.valorIpi + acessorios;
                item.baseSubstituicaoTributaria = r2Imposto(s + m * s / 100);
            } else {
                item.baseSubstituicaoTributaria = r2Imposto(v + item.valorIpi + acessorios +
                                                            m * (item.total + item.valorIpi + acessorios) / 100);
            }
            item.valorSubstituicaoTributaria = r2Imposto(item.baseSubstituicaoTributaria / 100 * pST - proprio);
        }
    } else if (tipo == QLatin1String("Regime Especial")) {
        // The special regime fills only the Observacao fields, leaves accessories out and puts the
        // margin on the goods without the IPI: 100 + 10 + 40 = 150, at 18% less own ICMS 18 gives
        // 9.
        if (comBase) {
            item.baseSubstituicaoObservacao = r2Imposto(item.baseIcms + item.valorIpi + m * item.baseIcms / 100);
            item.valorSubstituicaoObservacao = r2Imposto(item.baseSubstituicaoObservacao / 100 * pST - item.valorIcms);
        } else {
            item.baseSubstituicaoObservacao = r2Imposto(item.valorIpi + v + m * item.total / 100);
            item.valorSubstituicaoObservacao = r2Imposto(item.baseSubstituicaoObservacao / 100 * pST - i);
        }
    } else {
        // Another customer type owes no substitution: percentages and amounts are cleared together
        // so none is left from before.
        item.mvaSubstituicaoTributaria = 0;
        item.percentualIcmsSubstituicao = 0;
        item.baseSubstituicaoTributaria = 0;
        item.valorSubstituicaoTributaria = 0;
        item.baseSubstituicaoObservacao = 0;
        item.valorSubstituicaoObservacao = 0;
    }
    return {};
}

void CalcularDesoneracaoPisCofins(ItemPedidoVenda& item, const NaturezaTributoItem& natureza,
                                  const ProdutoTributoItem& produto, const EmpresaTributoItem& empresa,
                                  const ClienteTributoItem& cliente)
{
    // A product code of "01" gives way to a different code of the operation, and an empty one
    // takes the operation's; otherwise the product's stands. Product "01" with operation "06"
    // gives "06".
    const auto situacao = [](const QString& doProduto, const QString& daNatureza) {
        if (doProduto == QLatin1String("01") && daNatureza != QLatin1String("01"))
            return daNatureza;
        return doProduto.isEmpty() ? daNatureza : doProduto;
    };
    const QString p = situacao(produto.tributoPis, natureza.tributoPis).trimmed();
    const QString c = situacao(produto.tributoCofins, natureza.tributoCofins).trimmed();
    item.descontoPisCofins = 0;
    item.descontoPisCofinsTotal = 0;
    if (natureza.incidePisCofinsSuframa && !cliente.motivoDesoneracaoIcms.trimmed().isEmpty()) {
        // The codes matter here only by being filled in; the rates are the company's. The sum is
        // rounded once: total 200 at 1.65% and 7.6% gives 3.30 + 15.20 = 18.50.
        const double pis = !p.isEmpty() && empresa.aliquotaPis > 0 ? item.total / 100 * empresa.aliquotaPis : 0;
        const double cofins =
            !c.isEmpty() && empresa.aliquotaCofins > 0 ? item.total / 100 * empresa.aliquotaCofins : 0;
        item.descontoPisCofins = r2Imposto(pis + cofins);
    }
    if (natureza.descontoPisCofinsSuframa)
        item.descontoPisCofinsTotal = item.descontoPisCofins;
}
