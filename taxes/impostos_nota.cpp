/*
 * Works out the Brazilian taxes of one invoice item, writing every result back into the
 * ItemNotaTributo it receives, while Dados carries the header, company, customer, product and
 * operation rules and is only read. CalcularImpostosItemNota runs the steps in a fixed order: IPI,
 * ICMS base, Simples credit, interstate ICMS, substitution, PIS/COFINS and the stated tax burden.
 * The steps communicate only through item fields, so each one relies on amounts left by those
 * before it. Amounts are rounded as they are stored, and later steps calculate from the rounded
 * values. A separate table ties column names to the same fields.
 */
#include "taxes/impostos_nota.h"

#include "platform/os/numbers.h"

#include <algorithm>

namespace impostos_nota {

namespace {


// Skips the first character, which is the origin digit, and compares the two that follow: "010"
// and "110" both match "10". A bare two-digit "10" yields "0" and matches no two-digit entry, so
// callers must pass the full three-character code.
bool cstNotaEm(const QString& tributo, std::initializer_list<const char*> lista)
{
    const QString s = tributo.mid(1, 2);
    return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return s == QLatin1String(c); });
}

// The item's amounts as the order items carry them too.
ValoresTributoItem valoresTributoNota(const ItemNotaTributo& item)
{
    // A fresh copy is built from the item's current fields at each call. The weight-based shares
    // prepared for the IPI therefore never reach the ICMS or substitution calculations, which
    // start again from the item's own apportioned amounts.
    ValoresTributoItem v;
    v.total = item.total;
    v.impostoImportacao = item.valorImpostoImportacao;
    v.frete = item.valorFreteRateado;
    v.seguro = item.valorSeguroRateado;
    v.despesa = item.valorDespesaRateado;
    v.desconto = item.valorDescontoRateado;
    return v;
}

// The match is exact, accents and case included. The literal is decoded as UTF-8 because a purpose
// such as "Devolução" holds non-ASCII letters.
bool finalidadeNota(const Dados& d, const char* f)
{
    return d.cabecalho.finalidade == QString::fromUtf8(f);
}

} // namespace

// Each entry pairs a column name with a member pointer, so generic code can walk the fields
// without naming them. Numeric fields use the first pointer; text fields leave it null and use the
// second, so a reader must check which one is set before dereferencing. The table is built on the
// first call, and the returned reference stays valid for the rest of the program.
const std::vector<ColunaItemNota>& ColunasItemNota()
{
    using I = ItemNotaTributo;
    static const std::vector<ColunaItemNota> colunas{
        {"TOTAL", &I::total},
        {"VALOR_FRETE_RATEADO", &I::valorFreteRateado},
        {"VALOR_SEGURO_RATEADO", &I::valorSeguroRateado},
        {"VALOR_DESPESA_RATEADO", &I::valorDespesaRateado},
        {"VALOR_DESCONTO_RATEADO", &I::valorDescontoRateado},
        {"ALIQUOTA_IMPORTACAO", &I::aliquotaImportacao},
        {"BASE_CALCULO_IMPORTACAO", &I::baseCalculoImportacao},
        {"VALOR_IMPOSTO_IMPORTACAO", &I::valorImpostoImportacao},
        {"TRIBUTO_IPI", nullptr, &I::tributoIpi},
        {"CENQ", nullptr, &I::cenq},
        {"INDICADOR_PERIODO_APURACAO_IPI", nullptr, &I::indicadorPeriodoApuracaoIpi},
        {"ALIQUOTA_IPI", &I::aliquotaIpi},
        {"BASE_IPI", &I::baseIpi},
        {"VALOR_IPI", &I::valorIpi},
        {"DESCONTO_IPI", &I::descontoIpi},
        {"DESCONTO_IPI_TOTAL", &I::descontoIpiTotal},
        {"TRIBUTO", nullptr, &I::tributo},
        {"TRIBUTO_SIMPLES_NACIONAL", nullptr, &I::tributoSimplesNacional},
        {"MOTIVO_DESONERACAO", nullptr, &I::motivoDesoneracao},
        {"ALIQUOTA_ICMS", &I::aliquotaIcms},
        {"BASE_ICMS", &I::baseIcms},
        {"VALOR_ICMS", &I::valorIcms},
        {"PERCENTUAL_REDUCAO_ICMS", &I::percentualReducaoIcms},
        {"BASE_CALCULO_REDUCAO_ICMS", &I::baseCalculoReducaoIcms},
        {"ALIQUOTA_DEBITO_ICMS", &I::aliquotaDebitoIcms},
        {"BASE_DEBITO_ICMS", &I::baseDebitoIcms},
        {"VALOR_DEBITO_ICMS", &I::valorDebitoIcms},
        {"PERCENTUAL_DIFERIMENTO", &I::percentualDiferimento},
        {"VALOR_ICMS_DIFERIMENTO", &I::valorIcmsDiferimento},
        {"DESCONTO_ICMS", &I::descontoIcms},
        {"DESCONTO_ICMS_TOTAL", &I::descontoIcmsTotal},
        {"VALOR_DESONERACAO", &I::valorDesoneracao},
        {"ALIQUOTA_ICMS_DESTINO", &I::aliquotaIcmsDestino},
        {"ALIQUOTA_INTERESTADUAL", &I::aliquotaInterestadual},
        {"PERCENTUAL_PARTILHA", &I::percentualPartilha},
        {"ALIQUOTA_FCP_DESTINO", &I::aliquotaFcpDestino},
        {"BASE_ICMS_DESTINO", &I::baseIcmsDestino},
        {"VALOR_FCP_DESTINO", &I::valorFcpDestino},
        {"VALOR_ICMS_INTER_ORIGEM", &I::valorIcmsInterOrigem},
        {"VALOR_ICMS_INTER_DESTINO", &I::valorIcmsInterDestino},
        {"PERCENTUAL_ICMS_SUBSTITUICAO", &I::percentualIcmsSubstituicao},
        {"MVA_SUBSTITUICAO_TRIBUTARIA", &I::mvaSubstituicaoTributaria},
        {"PERCENTUAL_REDUCAO_SUBSTITUICAO", &I::percentualReducaoSubstituicao},
        {"PERCENT_CARGA_TRIB_MEDIA_ST", &I::percentCargaTribMediaSt},
        {"BASE_SUBSTITUICAO_TRIBUTARIA", &I::baseSubstituicaoTributaria},
        {"VALOR_SUBSTITUICAO_TRIBUTARIA", &I::valorSubstituicaoTributaria},
        {"BASE_SUBSTITUICAO_OBSERVACAO", &I::baseSubstituicaoObservacao},
        {"VALOR_SUBSTITUICAO_OBSERVACAO", &I::valorSubstituicaoObservacao},
        {"TRIBUTO_PIS", nullptr, &I::tributoPis},
        {"TRIBUTO_COFINS", nullptr, &I::tributoCofins},
        {"ALIQUOTA_PIS", &I::aliquotaPis},
        {"BASE_PIS", &I::basePis},
        {"VALOR_PIS", &I::valorPis},
        {"ALIQUOTA_COFINS", &I::aliquotaCofins},
        {"BASE_COFINS", &I::baseCofins},
        {"VALOR_COFINS", &I::valorCofins},
        {"DESCONTO_PIS_COFINS", &I::descontoPisCofins},
        {"DESCONTO_PIS_COFINS_TOTAL", &I::descontoPisCofinsTotal},
        {"ALIQUOTA_IMPOSTO_NACIONAL", &I::aliquotaImpostoNacional},
        {"ALIQUOTA_IMPOSTO_IMPORTACAO", &I::aliquotaImpostoImportacao},
        {"ALIQUOTA_IMPOSTO_ESTADUAL", &I::aliquotaImpostoEstadual},
        {"ALIQUOTA_IMPOSTO_MUNICIPAL", &I::aliquotaImpostoMunicipal},
        {"VALOR_IMPOSTO_NACIONAL", &I::valorImpostoNacional},
        {"VALOR_IMPOSTO_ESTADUAL", &I::valorImpostoEstadual},
        {"VALOR_IMPOSTO_MUNICIPAL", &I::valorImpostoMunicipal},
    };
    return colunas;
}

// The year comes from the referenced invoice's access key, whose third and fourth characters are
// its two-digit year: a key starting "3523" gives 2023. An empty key, or one without a number in
// that position, falls back to the year of issue.
int AnoOperacaoNota(const QString& chaveReferenciada, int anoEmissao)
{
    const QString chave = chaveReferenciada.trimmed();
    if (chave.isEmpty())
        return anoEmissao;
    bool ok = false;
    const int aa = chave.mid(2, 2).trimmed().toInt(&ok);
    return ok ? 2000 + aa : anoEmissao;
}

// Lets the import base follow a changed item total only while the base still equals the old total
// or already equals the new one. With a base of 100, an old total of 100, a new total of 120 and a
// 10% rate, the base becomes 120 and the duty 12. A base of 90 matches neither total, so base and
// duty both stay untouched.
void AcompanharImpostoImportacaoNota(ItemNotaTributo& item, double totalAnterior, bool notaImportacao)
{
    if (!notaImportacao)
        return;
    const double base = item.baseCalculoImportacao;
    const double total = item.total;
    // Compared as stored (two decimals): a typed base stays as typed.
    if (os::roundHalfAway(base, 2) != os::roundHalfAway(totalAnterior, 2) &&
        os::roundHalfAway(base, 2) != os::roundHalfAway(total, 2))
        return;
    item.baseCalculoImportacao = os::roundMoney(total);
    item.valorImpostoImportacao =
        os::roundQuantity(item.baseCalculoImportacao / 100 * item.aliquotaImportacao);
}

void CalcularIpiNota(ItemNotaTributo& item, const Dados& d)
{
    const Natureza& n = d.natureza;
    const double aliquota =
        AliquotaIpiItem(n.t.incideIpi, d.produto.t.aliquotaIpiClassificacao, d.produto.t.ipi, item.aliquotaIpi);
    // The rate is stored even when the item turns out not to be taxed. The test and the
    // calculation below use the unrounded local value, so rounding the stored rate does not alter
    // the tax.
    item.aliquotaIpi = os::roundMoney(aliquota);
    item.indicadorPeriodoApuracaoIpi = d.empresa.indicadorPeriodoApuracaoIpi;
    item.baseIpi = item.valorIpi = 0;
    // A situation set on the operation overrides the product's. The cenq is taken from the same
    // source as the situation, so the two never come from different records.
    if (!n.tributoIpi.trimmed().isEmpty()) {
        item.tributoIpi = n.tributoIpi;
        item.cenq = n.cenq;
    } else {
        item.tributoIpi = d.produto.t.tributoIpi;
        item.cenq = d.produto.cenq;
    }
    const QString tributoIpi = item.tributoIpi.trimmed();
    const bool tributado = tributoIpi == QLatin1String("00") || tributoIpi == QLatin1String("49") ||
                           tributoIpi == QLatin1String("50") || tributoIpi == QLatin1String("99");
    if (n.t.incideIpi && tributado && aliquota > 0) {
        // The IPI base holds the import duty, the item's own share of the
        // discount and its gross-weight share of the header's insurance and
        // expenses; freight only when the company sums it to the products.
        const ValoresTributoItem v = ValoresIpiPorPeso(valoresTributoNota(item), d.pesoBrutoItem, d.ipiPorPeso);
        // Base and value remain at the zeros set above unless the operation charges IPI, the
        // situation is one of the four taxed codes and the rate is positive.
        const IpiTributoItem ipi = CalcularIpiTributo(v, aliquota, d.empresa.freteNoTotal);
        item.baseIpi = os::roundMoney(ipi.base);
        item.valorIpi = os::roundMoney(ipi.valor);
    }
    item.descontoIpi = item.descontoIpiTotal = 0;
    // Relief for a customer with an exemption reason: the IPI just calculated moves to the
    // discount field, then rate, base and value are cleared. The copy must come before the
    // clearing, or the discount would be zero. An IPI of 10 leaves descontoIpi at 10 and valorIpi
    // at 0, and reaches descontoIpiTotal only when the operation's discount flag is set. The ICMS
    // steps that follow then see no IPI.
    if (n.t.incideIpiSuframa && !d.cliente.motivoDesoneracaoIcms.trimmed().isEmpty()) {
        item.descontoIpi = os::roundMoney(item.valorIpi);
        if (n.t.descontoIpiSuframa)
            item.descontoIpiTotal = os::roundMoney(item.descontoIpi);
        item.tributoIpi = n.t.tributoIpiSuframa;
        item.aliquotaIpi = item.baseIpi = item.valorIpi = 0;
    }
}

void DefinirSimplesNacionalNota(ItemNotaTributo& item, const Dados& d)
{
    item.tributoSimplesNacional =
        d.cabecalho.consumidorFinal ? d.natureza.tributoSimplesConsumidor : d.natureza.tributoSimplesNacional;
}

// Import invoices leave at once and keep the ICMS base, situation and reduction already on the
// item. For the others this step sets the situation, rate and base; the ICMS value stays at zero
// until CalcularIcmsInterestadualNota multiplies them.
void CalcularBaseIcmsNota(ItemNotaTributo& item, const Dados& d)
{
    if (d.cabecalho.notaImportacao)
        return;
    item.baseIcms = item.valorIcms = item.percentualReducaoIcms = item.baseCalculoReducaoIcms = 0;
    const bool cf = d.cabecalho.consumidorFinal;
    QString tributo = DefinirTributoItem(d.natureza.t, d.produto.t, cf);
    // The rule of the product's choice, so a save never undoes it.
    if (ImportadoEmVendaInterestadual(tributo, d.cabecalho.estadoCliente, d.empresa.estado, cf,
                                      d.produto.t.importadoSemSimilarNacional)) {
        // The rate has to be replaced before it is read into the local variable below, because
        // both the reduction adjustment and the base calculation use that local.
        item.aliquotaIcms = os::roundMoney(d.estado.aliqIcmsInterProdImportado);
        // Only the two situation digits come from the state; the product's origin digit is kept.
        // For example, "100" combined with a state code of "020" becomes "120".
        tributo = tributo.left(1) + d.estado.cstIcmsInterProdImportado.mid(1, 2);
    }
    const double aliquota = item.aliquotaIcms;
    tributo = AjustaCstReducao(d.produto.t, d.produto.descricao, tributo, aliquota, item.percentualReducaoSubstituicao)
                  .tributo;
    item.tributo = tributo;

    // valorIpi feeds this base, so the IPI step, including its relief, must already have run for
    // the item.
    const BaseIcmsSituacaoItem b = CalcularBaseIcmsSituacao(valoresTributoNota(item), item.valorIpi, cf, tributo,
                                                            aliquota, d.natureza.t.icms.incideIcms, d.produto.t);
    if (b.semAliquota)
        item.aliquotaIcms = 0;
    item.percentualReducaoIcms = b.percentualReducao;
    item.baseCalculoReducaoIcms = os::roundMoney(b.reduzido);
    item.baseIcms = os::roundMoney(b.base);
}

// When a Simples Nacional company sells to a customer under one of the two listed regimes, ICMS is
// stated as a credit on the item total instead of as ordinary ICMS. A 2.5% rate on a total of 200
// gives 5.00. The customer's state selects between the company's in-state and out-of-state rates.
// In every other case the three credit fields are cleared, so nothing from an earlier calculation
// survives.
void CalcularCreditoSimplesNota(ItemNotaTributo& item, const Dados& d)
{
    const Empresa& e = d.empresa;
    const QString& enq = d.cliente.enquadramentoTributario;
    if (e.simplesNacional && d.natureza.t.creditoDebitoIcms &&
        (enq == QLatin1String("Lucro Real") || enq == QLatin1String("Lucro Presumido")) &&
        (e.aliquotaIcmsSimplesNacional > 0 || e.aliquotaIcmsSimplesForaEst > 0)) {
        item.aliquotaDebitoIcms = os::roundMoney(d.cliente.estado != e.estado ? e.aliquotaIcmsSimplesForaEst
                                                                                     : e.aliquotaIcmsSimplesNacional);
        item.baseDebitoIcms = os::roundMoney(item.total);
        item.valorDebitoIcms = os::roundMoney(item.aliquotaDebitoIcms * item.baseDebitoIcms / 100);
        // Clearing the base matters most: the next step may fill the rate again, but the ICMS
        // value it derives from a zero base is still zero.
        item.baseIcms = item.aliquotaIcms = item.valorIcms = item.percentualReducaoIcms =
            item.baseCalculoReducaoIcms = 0;
        return;
    }
    item.aliquotaDebitoIcms = item.baseDebitoIcms = item.valorDebitoIcms = 0;
}

// Turns the ICMS base into a value, then applies deferral and relief, and finally works out the
// destination state's share. The order matters, because the sharing formulas read the situation,
// base and value as those earlier adjustments left them.
void CalcularIcmsInterestadualNota(ItemNotaTributo& item, const Dados& d)
{
    const Natureza& n = d.natureza;
    const QString origem = d.empresa.estado;
    const QString destino = d.cabecalho.estadoCliente;
    const bool cf = d.cabecalho.consumidorFinal;
    QString tributo = item.tributo;

    // Goods for use or fixed assets of a contributor: a 10 is judged as 60.
    QString codigoInterestadual = tributo;
    // Only the interstate rate lookup receives the substituted code. The item's own situation is
    // unchanged, and the destination rate, sharing percentage and FCP are still looked up with it.
    if (cf && d.cliente.tipoIe == icms::Contribuinte && n.consumoAtivoImobilizado && cstNotaEm(tributo, {"10"}))
        codigoInterestadual = tributo.left(1) + QStringLiteral("60");

    const double aliquotaDestino = item.aliquotaIcmsDestino = os::roundMoney(icms::aliquotaInterestadualConsumidorFinal(tributo, origem, destino, n.t.icms, d.estadoDifal,
                                                   d.classificacao.convenio5291));
    const double interestadual = item.aliquotaInterestadual = os::roundMoney(icms::aliquotaInterestadual(
        codigoInterestadual, origem, destino, n.t.icms, d.produto.t.importadoSemSimilarNacional));
    const double partilha = item.percentualPartilha = os::roundMoney(icms::partilhaIcmsAno(tributo, origem, destino, n.t.icms, cf, d.cabecalho.tipoIe, d.cabecalho.anoOperacao));
    // This reads the item's ICMS rate before the interstate rate may replace it just below.
    // Swapping the two steps would change the argument given to the FCP lookup.
    const double aliquotaFcp = item.aliquotaFcpDestino = os::roundMoney(icms::aliquotaFcp(
        tributo, origem, destino, item.aliquotaIcms, n.t.icms, cf, d.cabecalho.tipoIe, d.estadoDifal));

    // Manual taxation, complementary invoices and returns keep the rate already on the item.
    // Elsewhere a positive interstate rate replaces it, while zero means there is none to apply
    // and the existing rate stands.
    if (!n.utilizaImpostoManual && !finalidadeNota(d, "Complementar") && !finalidadeNota(d, "Devolução") &&
        interestadual > 0)
        item.aliquotaIcms = os::roundMoney(interestadual);
    const double aliquota = item.aliquotaIcms;
    double valorIcms = item.valorIcms = os::roundMoney(item.baseIcms / 100 * aliquota);

    if (!n.diferimento) {
        item.valorIcmsDiferimento = 0;
    } else {
        const double p = item.percentualDiferimento = os::roundMoney(n.percentualDiferimento);
        // The deferred part leaves the ICMS due but not the base. An ICMS of 180 with 50% deferral
        // stores 90 as deferred and 90 as valorIcms.
        const double diferido = item.valorIcmsDiferimento = os::roundMoney(p / 100 * valorIcms);
        valorIcms = item.valorIcms = os::roundMoney(valorIcms - diferido);
    }

    item.descontoIcms = item.descontoIcmsTotal = item.valorDesoneracao = 0;
    item.motivoDesoneracao = QString();
    IcmsSuframaItem suframa{tributo, item.baseIcms, item.valorIcms, 0, 0};
    // The helper works on a local copy, and its results reach the item only when the relief
    // applies. The local situation is updated together with the item's because the DIFAL base
    // further down still depends on it.
    if (AplicarDesoneracaoIcmsSuframa(suframa, n.t, d.cliente.motivoDesoneracaoIcms)) {
        tributo = item.tributo = suframa.tributo;
        item.baseIcms = suframa.baseIcms;
        item.valorIcms = suframa.valorIcms;
        item.descontoIcms = suframa.descontoIcms;
        item.descontoIcmsTotal = suframa.descontoIcmsTotal;
    } else if (cstNotaEm(tributo, {"20", "30", "40", "41", "50", "70", "90"})) {
        // 20, 70 and 90 keep their own ICMS; only the exempt situations lose it.
        if (cstNotaEm(tributo, {"30", "40", "41", "50"}))
            item.baseIcms = item.valorIcms = 0;
        // The relieved amount is stated with its reason, never alone.
        const QString motivo = d.produto.motivoDesoneracaoIcms.trimmed();
        if (!motivo.isEmpty()) {
            item.motivoDesoneracao = motivo;
            // The relieved amount is what the full rate would have charged less what remains
            // charged. On a total of 1000 with a full rate of 18%, situation 20 with an ICMS of
            // 120 states 60, while situation 40, whose ICMS was just zeroed, states the whole 180.
            item.valorDesoneracao = os::roundMoney(item.total * d.aliquotaCheia / 100 - item.valorIcms);
        }
    }

    // The DIFAL is charged on the value of the operation.
    const double valorOperacao =
        os::roundHalfAway(item.total + item.valorIpi + valoresTributoNota(item).acessorios(), 2);
    const double baseDestino = item.baseIcmsDestino =
        os::roundMoney(icms::baseReduzidaDifal(tributo, item.baseIcms, valorOperacao, aliquotaDestino,
                                                      d.produto.aliquotaReduzidaDifal, d.empresa.aliquotaReduzidaDifal));
    // Stored before the sharing test below, so the FCP value does not depend on whether the
    // difference is shared.
    item.valorFcpDestino = os::roundMoney(CalcularPercentual(baseDestino, aliquotaFcp));

    item.valorIcmsInterOrigem = item.valorIcmsInterDestino = 0;
    // Only a non-contributor final consumer shares the difference.
    if (!(partilha > 0))
        return;
    if (!d.classificacao.convenio5291) {
        const double icmsItem = item.valorIcms;
        item.valorIcmsInterOrigem = os::roundMoney(CalcularValorPartilha(QStringLiteral("Origem"), baseDestino, aliquotaDestino, icmsItem, partilha));
        item.valorIcmsInterDestino = os::roundMoney(CalcularValorPartilha(QStringLiteral("Destino"), baseDestino, aliquotaDestino, icmsItem, partilha));
    } else {
        // The origin's part is recomputed from rate and base rather than read from valorIcms, so a
        // deferral does not widen the difference. With both bases at 1000 and rates of 18% and
        // 12%, the difference is 60; an 80% share gives 48 to the destination and 12 to the
        // origin. A negative difference counts as zero.
        const double diferenca =
            std::max(0.0, aliquotaDestino / 100 * baseDestino - item.aliquotaIcms / 100 * item.baseIcms);
        item.valorIcmsInterDestino = os::roundMoney(partilha / 100 * diferenca);
        item.valorIcmsInterOrigem = os::roundMoney(diferenca * (100 - partilha) / 100);
    }
}

// Gathers the item's final IPI and ICMS figures for the substitution calculation, so it must
// follow the interstate step. The results are cleared first: an operation without substitution, or
// a rate that is not positive, leaves zeros instead of old amounts.
void CalcularSubstituicaoNota(ItemNotaTributo& item, const Dados& d)
{
    item.baseSubstituicaoTributaria = item.valorSubstituicaoTributaria = 0;
    item.baseSubstituicaoObservacao = item.valorSubstituicaoObservacao = 0;
    EntradaSubstituicaoTributo e;
    e.aliquotaSt = item.percentualIcmsSubstituicao;
    if (!d.natureza.t.icms.incideSubstituicaoTributaria || !(e.aliquotaSt > 0))
        return;
    e.v = valoresTributoNota(item);
    e.valorIpi = item.valorIpi;
    e.baseIcms = item.baseIcms;
    e.valorIcms = item.valorIcms;
    e.aliquotaIcms = item.aliquotaIcms;
    e.baseReduzidaIcms = item.baseCalculoReducaoIcms;
    e.mva = item.mvaSubstituicaoTributaria;
    e.reducaoSt = item.percentualReducaoSubstituicao;
    e.cargaMedia = item.percentCargaTribMediaSt;
    e.aliquotaEstado = d.estado.icmsOrigemEstado;
    e.tipo = d.cliente.tipoSubstituicaoTributaria;
    e.difaSt = d.cabecalho.consumidorFinal && d.natureza.t.calculaDifaSt;
    // The interstate rate is needed only in this mode, which requires both a final consumer and
    // the operation's flag; otherwise the input keeps its default.
    if (e.difaSt)
        e.aliquotaInterestadual = AliquotaInterestadualDifaSt(item.tributo, d.empresa.estado,
                                                              d.cabecalho.estadoCliente, d.natureza.t.icms,
                                                              d.produto.t.importadoSemSimilarNacional);
    const SubstituicaoTributoItem st = CalcularSubstituicaoTributo(e);
    const bool carga = !e.difaSt && e.tipo == QLatin1String("Normal") && e.cargaMedia > 0;
    item.baseSubstituicaoTributaria = os::roundMoney(st.base);
    // The average-burden case keeps a third decimal in the tax value: 12.3456 is stored as 12.346
    // there and as 12.35 otherwise. Its base is rounded like the others.
    item.valorSubstituicaoTributaria = os::roundHalfAway(st.valor, carga ? 3 : 2);
    item.baseSubstituicaoObservacao = os::roundMoney(st.baseObservacao);
    item.valorSubstituicaoObservacao = os::roundMoney(st.valorObservacao);
}

// The product's situation normally wins, but its "01" gives way to a different one on the
// operation. Product "01" with operation "06" gives "06", product "04" with operation "01" gives
// "04", and a blank product takes the operation's code.
QString SituacaoPisCofinsNota(const QString& doProduto, const QString& daNatureza)
{
    if (doProduto == QLatin1String("01") && daNatureza != QLatin1String("01"))
        return daNatureza;
    return doProduto.trimmed().isEmpty() ? daNatureza : doProduto;
}

void CalcularPisCofinsNota(ItemNotaTributo& item, const Dados& d)
{
    // One row per tax, with member pointers naming the item fields to fill, so PIS and COFINS go
    // through the same loop and cannot drift apart in their rules.
    struct Tributo {
        QString ItemNotaTributo::*situacao;
        double ItemNotaTributo::*aliquota, ItemNotaTributo::*base, ItemNotaTributo::*valor;
        QString doProduto, daNatureza;
        bool incide;
        double importacao, diferenciada, geral;
    };
    using I = ItemNotaTributo;
    const Classificacao& c = d.classificacao;
    const Tributo tributos[] = {
        {&I::tributoPis, &I::aliquotaPis, &I::basePis, &I::valorPis, d.produto.t.tributoPis, d.natureza.t.tributoPis,
         d.incidePis, d.empresa.aliquotaPisImportacao, c.aliquotaDiferenciadaPis, d.empresa.aliquotaPis},
        {&I::tributoCofins, &I::aliquotaCofins, &I::baseCofins, &I::valorCofins, d.produto.t.tributoCofins,
         d.natureza.t.tributoCofins, d.incideCofins, d.empresa.aliquotaCofinsImportacao,
         c.aliquotaDiferenciadaCofins, d.empresa.aliquotaCofins},
    };
    const bool agricola = d.cabecalho.consumoFinsAgricola && c.reducaoBasePisCofins > 0;
    for (const Tributo& t : tributos) {
        item.*t.situacao = SituacaoPisCofinsNota(t.doProduto, t.daNatureza);
        item.*t.aliquota = item.*t.base = item.*t.valor = 0;
        // The situation is already stored and the amounts cleared when a tax is skipped. Under the
        // Suframa flag the tax is calculated even if it is not charged, because
        // CalcularDesoneracaoPisCofinsNota needs the amounts to state the discount.
        if (!t.incide && !d.natureza.t.incidePisCofinsSuframa)
            continue;
        // The base is the total less the discount, and less ICMS and IPI when the operation says
        // so. A total of 1000 with a discount of 50 and a deducted ICMS of 120 gives 830. The ICMS
        // used is the one left after deferral and relief.
        double base = item.total - item.valorDescontoRateado;
        if (d.natureza.descontaIcmsDoPisCofins)
            base -= item.valorIcms;
        if (d.natureza.descontaIpiDoPisCofins)
            base -= item.valorIpi;
        base = os::roundHalfAway(base, 2);
        // The classification's "Redução base de cálculo" is the share of the
        // base taken off, as every base reduction of the system.
        if (agricola)
            base = base * (100 - std::min(c.reducaoBasePisCofins, 100.0)) / 100;
        base = item.*t.base = os::roundMoney(base);
        // The general rate is the fallback. A positive import rate on an incoming import invoice
        // takes precedence over the agricultural one, although the agricultural base reduction
        // above still applies. A reduction of 60 turns a base of 1000 into 400.
        double aliquota = t.geral;
        if (d.cabecalho.notaEntrada && d.cabecalho.notaImportacao && t.importacao > 0)
            aliquota = t.importacao;
        else if (agricola)
            aliquota = t.diferenciada;
        aliquota = item.*t.aliquota = os::roundMoney(aliquota);
        item.*t.valor = os::roundMoney(aliquota * base / 100);
    }
}

// Moves the PIS and COFINS just calculated into the discount, then clears their rates, bases and
// values. PIS of 6.50 and COFINS of 30.00 give a discount of 36.50. Running it before
// CalcularPisCofinsNota would discount outdated amounts and leave the new ones charged.
void CalcularDesoneracaoPisCofinsNota(ItemNotaTributo& item, const Dados& d)
{
    item.descontoPisCofins = item.descontoPisCofinsTotal = 0;
    if (!d.natureza.t.incidePisCofinsSuframa)
        return;
    item.descontoPisCofins = os::roundMoney(item.valorCofins + item.valorPis);
    if (d.natureza.t.descontoPisCofinsSuframa)
        item.descontoPisCofinsTotal = os::roundMoney(item.descontoPisCofins);
    item.aliquotaPis = item.basePis = item.valorPis = 0;
    item.aliquotaCofins = item.baseCofins = item.valorCofins = 0;
}

void CalcularCargaTributariaNota(ItemNotaTributo& item, const Dados& d)
{
    const Classificacao& c = d.classificacao;
    // Foreign goods bear the import rate on every invoice, not only on imports.
    const QString origem = d.produto.t.tributo.left(1);
    // Origin digits 0, 3, 4 and 5, or a product without a situation code, count as national; any
    // other digit counts as foreign. The digit comes from the product's registration, not from the
    // situation calculated for the item.
    const bool nacional = origem.isEmpty() || origem == QLatin1String("0") || origem == QLatin1String("3") ||
                          origem == QLatin1String("4") || origem == QLatin1String("5");
    const double federal = nacional ? c.aliquotaImpostoNacional : c.aliquotaImpostoImportacao;
    // The federal rate goes into one of two columns and the other is set to zero. Foreign goods
    // with a 15% import rate and a total of 200 show 0 as the national rate and 15 as the import
    // rate, yet their 30.00 is stored in valorImpostoNacional.
    item.aliquotaImpostoNacional = os::roundQuantity(nacional ? c.aliquotaImpostoNacional : 0);
    item.aliquotaImpostoImportacao = os::roundQuantity(nacional ? 0 : c.aliquotaImpostoImportacao);
    const double estadual = item.aliquotaImpostoEstadual = os::roundQuantity(c.aliquotaImpostoEstadual);
    const double municipal = item.aliquotaImpostoMunicipal = os::roundQuantity(c.aliquotaImpostoMunicipal);
    // The federal burden is stated in one value, whatever the origin.
    item.valorImpostoNacional = os::roundMoney(item.total * os::roundHalfAway(federal, 3) / 100);
    item.valorImpostoEstadual = os::roundMoney(item.total * estadual / 100);
    item.valorImpostoMunicipal = os::roundMoney(item.total * municipal / 100);
}

// Entry point that recalculates a whole item. Manual taxation and complementary invoices keep the
// IPI, Simples situation and ICMS base already on the item, but the later steps still run over
// them. Only complementary invoices skip substitution, leaving its fields as they were.
void CalcularImpostosItemNota(ItemNotaTributo& item, const Dados& d)
{
    const bool complementar = finalidadeNota(d, "Complementar");
    if (!d.natureza.utilizaImpostoManual && !complementar) {
        CalcularIpiNota(item, d);
        DefinirSimplesNacionalNota(item, d);
        CalcularBaseIcmsNota(item, d);
    }
    // Must come after the ICMS base, which it may erase, and before the interstate step, which
    // turns whatever base remains into the ICMS value.
    CalcularCreditoSimplesNota(item, d);
    CalcularIcmsInterestadualNota(item, d);
    if (!complementar)
        CalcularSubstituicaoNota(item, d);
    CalcularPisCofinsNota(item, d);
    CalcularDesoneracaoPisCofinsNota(item, d);
    CalcularCargaTributariaNota(item, d);
}

} // namespace impostos_nota
