#include "taxes/impostos_item.h"

#include "platform/db/record_set.h"
#include "platform/os/numbers.h"

#include <algorithm>
#include <cmath>

namespace {

bool situacaoEm(const QString& s, std::initializer_list<const char*> lista)
{
    for (const char* c : lista)
        if (s == QLatin1String(c))
            return true;
    return false;
}

void zerarPercentuaisSubstituicao(ItemTributo& item)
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

QString DefinirTributoItem(const NaturezaTributoItem& natureza, const ProdutoTributoItem& produto,
                           bool consumidorFinal)
{
    const QString t = (consumidorFinal ? natureza.tributoConsumidor : natureza.tributo).trimmed();
    if (t.isEmpty() || t == QLatin1String("000"))
        return produto.tributo;
    const QString origem = produto.tributo.trimmed().left(1);
    return origem.isEmpty() ? t : origem + t.mid(1, 2);
}

bool ImportadoEmVendaInterestadual(const QString& tributo, const QString& estadoCliente,
                                   const QString& estadoEmpresa, bool consumidorFinal, bool importadoSemSimilar)
{
    const QString uf = estadoCliente.trimmed();
    if (uf.isEmpty() || uf == icms::Exterior || uf == estadoEmpresa || consumidorFinal || importadoSemSimilar)
        return false;
    return situacaoEm(tributo.left(1), {"1", "2", "3", "8"});
}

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

QString AjustarTributoReducao(const ProdutoTributoItem& produto, const QString& tributo, double aliquota,
                              double reducaoSubstituicao)
{
    return AjustaCstReducao(produto, QString(), tributo, aliquota, reducaoSubstituicao).tributo;
}

void AplicarAliquotaImportado(ItemTributo& item, const EmpresaTributoItem& empresa,
                              const ClienteTributoItem& cliente, const EstadoTributoItem& estado,
                              const ProdutoTributoItem& produto, bool consumidorFinal)
{
    if (!ImportadoEmVendaInterestadual(item.tributo, cliente.estado, empresa.estado, consumidorFinal,
                                       produto.importadoSemSimilarNacional))
        return;
    item.aliquotaIcms = estado.aliqIcmsInterProdImportado;
    item.tributo = item.tributo.left(1) + estado.cstIcmsInterProdImportado.mid(1, 2);
}

void BuscarPercentuaisSubstituicao(ItemTributo& item, const NaturezaTributoItem& natureza,
                                   const ProdutoTributoItem& produto, const EmpresaTributoItem& empresa,
                                   const ClienteTributoItem& cliente, const std::optional<EstadoTributoItem>& estado,
                                   const std::optional<NcmTributoItem>& ncm, bool consumidorFinal)
{
    if (!natureza.icms.incideSubstituicaoTributaria || produto.classificacaoFiscal.trimmed().isEmpty() || !ncm ||
        cliente.tipoSubstituicaoTributaria == QLatin1String("Nenhuma")) {
        zerarPercentuaisSubstituicao(item);
        return;
    }
    const EstadoTributoItem e = estado.value_or(EstadoTributoItem{});
    item.aliquotaIcms = cliente.estado != empresa.estado ? e.icmsDestinoEstado : e.icmsOrigemEstado;
    item.percentualIcmsSubstituicao = ncm->icmsSt;
    item.percentCargaTribMediaSt = ncm->percentualCargaTribMedia;
    item.mvaSubstituicaoTributaria =
        cliente.estado == QLatin1String("MG") && consumidorFinal ? 0 : ncm->mva;
    item.percentualReducaoSubstituicao =
        cliente.enquadramentoTributario == icms::SimplesFederal && cliente.estado == empresa.estado
            ? empresa.reducaoSubstituicaoSimples
            : 0;
}

void TributarItem(ItemTributo& item, const NaturezaTributoItem* natureza, const ProdutoTributoItem& produto,
                  const EmpresaTributoItem& empresa, const ClienteTributoItem& cliente,
                  const std::optional<EstadoTributoItem>& estado, const std::optional<NcmTributoItem>& ncm,
                  bool consumidorFinal, std::optional<double> aliquota, bool ajustarReducao)
{
    if (natureza)
        item.tributo = DefinirTributoItem(*natureza, produto, consumidorFinal);
    if (aliquota)
        item.aliquotaIcms = *aliquota;
    if (estado)
        AplicarAliquotaImportado(item, empresa, cliente, *estado, produto, consumidorFinal);
    if (ajustarReducao)
        item.tributo =
            AjustarTributoReducao(produto, item.tributo, item.aliquotaIcms, item.percentualReducaoSubstituicao);
    if (natureza)
        BuscarPercentuaisSubstituicao(item, *natureza, produto, empresa, cliente, estado, ncm, consumidorFinal);
}

QString AvisarSubstituicaoNcm(const ItemTributo& item, const QString& classificacaoFiscal,
                              bool naturezaIncideSt, bool ncmTemLinha)
{
    if (!ncmTemLinha || naturezaIncideSt)
        return {};
    return QStringLiteral("O Produto ") + item.descricaoProduto + QStringLiteral(",\rde Classificação Fiscal (NCM) ") +
           classificacaoFiscal + QStringLiteral(" possui os percentuais para calcular a \rSubstituição Tributária.\r") +
           QStringLiteral("A Natureza de Operação ") + item.naturezaOperacao +
           QStringLiteral(" não está configurada para calcular a\rSubstituição Tributária. Verifique!");
}

namespace {

ValoresTributoItem valoresTributoPedido(const ItemTributo& item)
{
    ValoresTributoItem v;
    v.total = item.total;
    v.frete = item.valorFreteRateado;
    v.seguro = item.valorSeguroRateado;
    v.despesa = item.valorDespesaRateado;
    v.desconto = item.valorDescontoRateado;
    return v;
}

} // namespace

ValoresTributoItem ValoresIpiPorPeso(ValoresTributoItem v, double pesoItem, const RateioPesoIpi& rateio)
{
    const double peso = os::roundHalfAway(rateio.cabecalho.pesoBruto - rateio.pesoItemAnterior + pesoItem, 5);
    const double parte = pesoItem > 0 && peso > 0 ? pesoItem / peso : 0;
    v.frete = rateio.cabecalho.valorFrete * parte;
    v.seguro = rateio.cabecalho.valorSeguro * parte;
    v.despesa = rateio.cabecalho.valorDespesa * parte;
    return v;
}

void CalcularIpiItem(ItemTributo& item, const ProdutoTributoItem& produto, bool freteNoTotal,
                     const RateioPesoIpi* porPeso)
{
    const double aliquota = produto.aliquotaIpiClassificacao > 0 ? produto.aliquotaIpiClassificacao
                            : produto.ipi > 0                    ? produto.ipi
                                                                 : 0;
    if (!(aliquota > 0))
        return;
    const ValoresTributoItem v = porPeso ? ValoresIpiPorPeso(valoresTributoPedido(item), item.pesoBruto, *porPeso)
                                         : valoresTributoPedido(item);
    const IpiTributoItem ipi = CalcularIpiTributo(v, aliquota, freteNoTotal);
    item.baseIpi = ipi.base;
    item.valorIpi = ipi.valor;
}

void CalcularDesoneracaoIpi(ItemTributo& item, const NaturezaTributoItem& natureza,
                            const ClienteTributoItem& cliente)
{
    item.descontoIpi = 0;
    item.descontoIpiTotal = 0;
    if (!natureza.incideIpiSuframa || cliente.motivoDesoneracaoIcms.trimmed().isEmpty())
        return;
    item.descontoIpi = item.valorIpi;
    if (natureza.descontoIpiSuframa)
        item.descontoIpiTotal = item.descontoIpi;
    if (!natureza.tributoIpiSuframa.trimmed().isEmpty())
        item.tributoIpi = natureza.tributoIpiSuframa;
    item.baseIpi = 0;
    item.valorIpi = 0;
}

BaseIcmsSituacaoItem CalcularBaseIcmsSituacao(const ValoresTributoItem& v, double valorIpi, bool consumidorFinal,
                                              const QString& tributo, double aliquota, bool incideIcms,
                                              const ProdutoTributoItem& produto, bool ipiAposReducao)
{
    BaseIcmsSituacaoItem r;
    const QString s = tributo.mid(1, 2);
    if (!incideIcms || situacaoEm(s, {"40", "41", "60"}) || !(aliquota > 0))
        return r;
    if (!situacaoEm(s, {"00", "10", "20", "51", "70", "90"})) {
        r.semAliquota = true;
        return r;
    }
    const double reducao = situacaoEm(s, {"20", "51", "70"}) ? ReducaoAliquotaProduto(produto, aliquota) : 0;
    r.percentualReducao = os::roundHalfAway(reducao, 4);
    const BaseIcmsTributoItem b =
        CalcularBaseIcmsTributo(v, valorIpi, consumidorFinal, r.percentualReducao, ipiAposReducao);
    r.base = b.base;
    r.reduzido = b.reduzido;
    return r;
}

bool AplicarDesoneracaoIcmsSuframa(IcmsSuframaItem& icms, const NaturezaTributoItem& natureza,
                                   const QString& motivoDesoneracaoCliente)
{
    if (!natureza.incideIcmsSuframa || motivoDesoneracaoCliente.trimmed().isEmpty())
        return false;
    icms.descontoIcms = os::roundMoney(icms.valorIcms);
    icms.descontoIcmsTotal = natureza.descontoIcmsSuframa ? icms.descontoIcms : 0;
    if (!natureza.tributoSuframa.trimmed().isEmpty())
        icms.tributo = icms.tributo.left(1) + natureza.tributoSuframa.mid(1, 2);
    if (situacaoEm(icms.tributo.mid(1, 2), {"30", "40", "41", "50", "51"}))
        icms.baseIcms = icms.valorIcms = 0;
    return true;
}

void CalcularBaseIcmsItem(ItemTributo& item, const ProdutoTributoItem& produto, bool consumidorFinal,
                          const OpcoesTributoDocumento& opcoes)
{
    const BaseIcmsSituacaoItem b =
        CalcularBaseIcmsSituacao(valoresTributoPedido(item), item.valorIpi, consumidorFinal, item.tributo,
                                 item.aliquotaIcms, true, produto, opcoes.ipiAposReducao);
    if (b.semAliquota)
        item.aliquotaIcms = 0;
    item.baseIcms = b.base;
    item.baseCalculoReducaoIcms = b.reduzido;
}

void CalcularIcmsItem(ItemTributo& item, const NaturezaTributoItem& natureza, const ClienteTributoItem& cliente,
                      const OpcoesTributoDocumento& opcoes)
{
    item.valorIcms = os::roundMoney(item.baseIcms / 100 * item.aliquotaIcms);
    item.descontoIcms = 0;
    item.descontoIcmsTotal = 0;
    IcmsSuframaItem icms{item.tributo, item.baseIcms, item.valorIcms, 0, 0};
    if (!AplicarDesoneracaoIcmsSuframa(icms, natureza, cliente.motivoDesoneracaoIcms))
        return;
    item.tributo = icms.tributo;
    item.baseIcms = icms.baseIcms;
    item.valorIcms = icms.valorIcms;
    item.descontoIcms = icms.descontoIcms;
    item.descontoIcmsTotal = icms.descontoIcmsTotal;
    if (opcoes.suframaSemValorIcms)
        item.valorIcms = 0;
}

QString CalcularSubstituicaoItem(ItemTributo& item, const NaturezaTributoItem& natureza,
                                 const ProdutoTributoItem& produto, const EmpresaTributoItem& empresa,
                                 const ClienteTributoItem& cliente, const std::optional<EstadoTributoItem>& estado,
                                 bool consumidorFinal, const OpcoesTributoDocumento& opcoes)
{
    if (!natureza.icms.incideSubstituicaoTributaria || !(item.percentualIcmsSubstituicao > 0))
        return {};
    const QString tipo = cliente.tipoSubstituicaoTributaria;
    EntradaSubstituicaoTributo e;
    e.v = valoresTributoPedido(item);
    e.valorIpi = item.valorIpi;
    e.baseIcms = item.baseIcms;
    e.valorIcms = item.valorIcms;
    e.aliquotaIcms = item.aliquotaIcms;
    e.baseReduzidaIcms = item.baseCalculoReducaoIcms;
    e.aliquotaSt = item.percentualIcmsSubstituicao;
    e.mva = item.mvaSubstituicaoTributaria;
    e.reducaoSt = item.percentualReducaoSubstituicao;
    e.cargaMedia = item.percentCargaTribMediaSt;
    e.aliquotaEstado = estado ? estado->icmsOrigemEstado : 0;
    e.tipo = tipo;
    e.difaSt = consumidorFinal && natureza.calculaDifaSt;
    e.ipiNaBaseIcms = consumidorFinal;
    e.regimeEspecialSobreBaseIcms = opcoes.regimeEspecialSobreBaseIcms;
    // The formulas that need the state's own rate refuse the item without it.
    if ((e.difaSt || (tipo == QLatin1String("Normal") && e.cargaMedia > 0)) && !(e.aliquotaEstado > 0))
        return mensagemAliquotaEstado(cliente.estado);
    if (e.difaSt)
        e.aliquotaInterestadual = AliquotaInterestadualDifaSt(item.tributo, empresa.estado, cliente.estado,
                                                              natureza.icms, produto.importadoSemSimilarNacional);
    if (!e.difaSt && tipo != QLatin1String("Normal") && tipo != QLatin1String("Regime Especial")) {
        item.mvaSubstituicaoTributaria = 0;
        item.percentualIcmsSubstituicao = 0;
    }
    const SubstituicaoTributoItem st = CalcularSubstituicaoTributo(e);
    item.baseSubstituicaoTributaria = st.base;
    item.valorSubstituicaoTributaria = st.valor;
    item.baseSubstituicaoObservacao = st.baseObservacao;
    item.valorSubstituicaoObservacao = st.valorObservacao;
    return {};
}

void CalcularDesoneracaoPisCofins(ItemTributo& item, const NaturezaTributoItem& natureza,
                                  const ProdutoTributoItem& produto, const EmpresaTributoItem& empresa,
                                  const ClienteTributoItem& cliente)
{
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
        // The base is the goods value less the item's share of the discount,
        // as the invoice's PIS and COFINS take it.
        const double base = item.total - item.valorDescontoRateado;
        const double pis = !p.isEmpty() && empresa.aliquotaPis > 0 ? base / 100 * empresa.aliquotaPis : 0;
        const double cofins = !c.isEmpty() && empresa.aliquotaCofins > 0 ? base / 100 * empresa.aliquotaCofins : 0;
        item.descontoPisCofins = os::roundMoney(pis + cofins);
    }
    if (natureza.descontoPisCofinsSuframa)
        item.descontoPisCofinsTotal = item.descontoPisCofins;
}

QString CalcularImpostosPedidoItem(ItemTributo& item, const NaturezaTributoItem& natureza,
                                   const ProdutoTributoItem& produto, const EmpresaTributoItem& empresa,
                                   const ClienteTributoItem& cliente, const std::optional<EstadoTributoItem>& estado,
                                   bool consumidorFinal, bool freteNoTotal, const OpcoesTributoDocumento& opcoes,
                                   const RateioPesoIpi* ipiPorPeso)
{
    item.baseIcms = item.valorIcms = item.baseSubstituicaoTributaria = item.valorSubstituicaoTributaria = 0;
    item.baseIpi = item.valorIpi = item.baseCalculoReducaoIcms = 0;
    if (natureza.incideIpi) {
        CalcularIpiItem(item, produto, freteNoTotal, ipiPorPeso);
        CalcularDesoneracaoIpi(item, natureza, cliente);
    }
    // The situation follows the product's reduction for the item's own rate,
    // which reduces the base; the operation's interstate rate then replaces
    // it for the value, as on the invoice.
    item.tributo = AjustarTributoReducao(produto, item.tributo, item.aliquotaIcms, item.percentualReducaoSubstituicao);
    if (natureza.icms.incideIcms && !empresa.simplesNacional)
        CalcularBaseIcmsItem(item, produto, consumidorFinal, opcoes);
    const double interestadual = icms::aliquotaInterestadual(item.tributo, empresa.estado, cliente.estado,
                                                             natureza.icms, produto.importadoSemSimilarNacional);
    if (interestadual > 0)
        item.aliquotaIcms = interestadual;
    CalcularIcmsItem(item, natureza, cliente, opcoes);
    const QString st =
        CalcularSubstituicaoItem(item, natureza, produto, empresa, cliente, estado, consumidorFinal, opcoes);
    if (!st.isEmpty())
        return st;
    CalcularDesoneracaoPisCofins(item, natureza, produto, empresa, cliente);
    return {};
}

IpiTributoItem CalcularIpiTributo(const ValoresTributoItem& v, double aliquota, bool freteNoTotal)
{
    IpiTributoItem r;
    double base = v.total + v.impostoImportacao + v.seguro + v.despesa - v.desconto;
    if (freteNoTotal)
        base += v.frete;
    r.base = os::roundMoney(base);
    r.valor = os::roundMoney(aliquota * r.base / 100);
    return r;
}

BaseIcmsTributoItem CalcularBaseIcmsTributo(const ValoresTributoItem& v, double valorIpi, bool consumidorFinal,
                                            double percentualReducao, bool ipiAposReducao)
{
    double bruta = v.total + v.impostoImportacao + v.acessorios();
    const double ipi = consumidorFinal ? valorIpi : 0;
    if (!ipiAposReducao)
        bruta += ipi;
    bruta = os::roundMoney(bruta);
    BaseIcmsTributoItem r;
    r.reduzido = os::roundMoney(percentualReducao * bruta / 100);
    r.base = os::roundMoney(bruta - r.reduzido + (ipiAposReducao ? ipi : 0));
    return r;
}

double AliquotaInterestadualDifaSt(const QString& tributo, const QString& estadoEmpresa, const QString& estadoCliente,
                                   const icms::Natureza& natureza, bool importadoSemSimilarNacional)
{
    icms::Natureza comPartilha = natureza;
    comPartilha.geraPartilhaIcms = true;
    return icms::aliquotaInterestadual(tributo, estadoEmpresa, estadoCliente, comPartilha,
                                       importadoSemSimilarNacional);
}

SubstituicaoTributoItem CalcularSubstituicaoTributo(const EntradaSubstituicaoTributo& e)
{
    SubstituicaoTributoItem r;
    if (!(e.aliquotaSt > 0))
        return r;
    const double total = e.v.total;
    const double ipi = e.valorIpi;
    const double operacao = total + ipi + e.v.acessorios();
    const double rEstado = e.aliquotaEstado;
    const auto naoNegativo = [](double v) { return std::max(0.0, v); };

    if (e.difaSt) {
        r.base = os::roundMoney(operacao);
        r.valor = e.aliquotaInterestadual > 0 ? os::roundMoney(naoNegativo(r.base / 100 * (rEstado - e.aliquotaInterestadual)))
                                              : 0;
        return r;
    }
    const double m = e.reducaoSt > 0 ? e.mva - e.reducaoSt / 100 * e.mva : e.mva;
    const bool comBase = e.baseIcms > 0;
    // Without an ICMS base the own ICMS is what the item's rate would give on
    // the goods value.
    const double proprioSemBase = e.aliquotaIcms > 0 ? os::roundMoney(e.aliquotaIcms * total / 100) : 0;
    if (e.tipo == QLatin1String("Normal")) {
        const double p = total - e.baseReduzidaIcms + ipi + e.v.acessorios();
        const double proprio = comBase ? e.valorIcms : proprioSemBase;
        if (e.cargaMedia > 0) {
            if (!(rEstado > 0))
                return r;
            r.valor = naoNegativo(os::roundHalfAway(p * e.cargaMedia / 100, 3));
            r.base = os::roundMoney((r.valor + proprio) / rEstado * 100);
            return r;
        }
        r.base = os::roundMoney(comBase ? p + m * p / 100 : operacao + m * operacao / 100);
        r.valor = os::roundMoney(naoNegativo(r.base / 100 * e.aliquotaSt - proprio));
    } else if (e.tipo == QLatin1String("Regime Especial") && e.regimeEspecialSobreBaseIcms) {
        // The IPI once (a final consumer's ICMS base already holds it); the
        // goods value stays in a base without ICMS.
        const double ipiFora = e.ipiNaBaseIcms ? 0 : ipi;
        r.baseObservacao = os::roundMoney(comBase ? e.baseIcms + ipiFora + m * e.baseIcms / 100
                                                  : ipi + total + m * total / 100);
        r.valorObservacao =
            os::roundMoney(naoNegativo(r.baseObservacao / 100 * e.aliquotaSt - (comBase ? e.valorIcms : proprioSemBase)));
    } else if (e.tipo == QLatin1String("Regime Especial")) {
        r.baseObservacao = os::roundMoney(comBase ? m * total / 100 + e.baseIcms
                                             : ipi + total + e.v.frete + e.v.seguro + e.v.despesa + m * total / 100);
        r.valorObservacao =
            os::roundMoney(naoNegativo(r.baseObservacao / 100 * e.aliquotaSt - (comBase ? e.valorIcms : proprioSemBase)));
    }
    return r;
}

CstItem CstEscolhaProduto(const EscolhaCst& e)
{
    CstItem r;
    NaturezaTributoItem natureza;
    natureza.tributo = natureza.tributoConsumidor = e.tributoNatureza;
    ProdutoTributoItem produto;
    produto.tributo = e.tributoProduto;
    r.tributo = DefinirTributoItem(natureza, produto, false);
    if (ImportadoEmVendaInterestadual(r.tributo, e.estadoCliente, e.estadoEmpresa, e.consumidorFinal,
                                      e.importadoSemSimilar)) {
        r.aliquotaIcms = e.aliquotaImportado;
        r.tributo = r.tributo.left(1) + e.cstImportado.mid(1, 2);
    }
    return r;
}

AjusteCst AjustaCstReducao(const ProdutoTributoItem& produto, const QString& descricaoProduto, const QString& tributo,
                           double aliquota, double reducaoSubstituicao)
{
    const QString o = tributo.left(1);
    const QString s = tributo.mid(1, 2);
    if (s != QLatin1String("00") && s != QLatin1String("20") && s != QLatin1String("10") && s != QLatin1String("70"))
        return {tributo, {}};
    bool temColuna = false;
    for (double a : {4.0, 7.0, 12.0, 17.0, 18.0, 19.0})
        temColuna = temColuna || icms::mesmaAliquota(a, aliquota);
    const bool st = s == QLatin1String("10") || s == QLatin1String("70");
    const bool reduz = st ? reducaoSubstituicao > 0 : ReducaoAliquotaProduto(produto, aliquota) > 0;
    const bool comReducao = s == QLatin1String("20") || s == QLatin1String("70");
    const bool semReducao = !comReducao;
    if (reduz && semReducao)
        return {o + (s == QLatin1String("00") ? QStringLiteral("20") : QStringLiteral("70")), {}};
    if (!reduz && comReducao) {
        const QString novo = o + (s == QLatin1String("20") ? QStringLiteral("00") : QStringLiteral("10"));
        QString aviso;
        if (!temColuna && !st)
            aviso = QStringLiteral("O Produto ") + descricaoProduto +
                    QStringLiteral(" não possui Redução da Base de Cálculo para a Alíquota de ") +
                    os::formatNumber(aliquota, 2) + QStringLiteral("%.\rA Situação Tributária passou de ") + tributo +
                    QStringLiteral(" para ") + novo + QStringLiteral(". Verifique...");
        return {novo, aviso};
    }
    return {tributo, {}};
}

double AliquotaIpiItem(bool naturezaIncideIpi, double aliquotaClassificacao, double ipiProduto, double atual)
{
    if (!naturezaIncideIpi)
        return atual;
    return os::roundMoney(aliquotaClassificacao > 0 ? aliquotaClassificacao : ipiProduto > 0 ? ipiProduto : 0);
}

// ---- The quote item's taxes ----

void CalcularImpostosOrcamentoItem(ItemTributo& item, const std::optional<NaturezaImpostoOrcamento>& natureza,
                                   const ProdutoTributoItem& produto, const CompradorImpostoOrcamento& comprador)
{
    item.baseIcms = item.valorIcms = item.descontoIcms = item.baseIpi = item.valorIpi = 0;
    item.baseSubstituicaoTributaria = item.valorSubstituicaoTributaria = 0;
    item.baseSubstituicaoObservacao = item.valorSubstituicaoObservacao = 0;
    if (!natureza)
        return;
    NaturezaTributoItem n;
    n.icms.incideIcms = natureza->incideIcms;
    n.icms.incideSubstituicaoTributaria = natureza->incideSubstituicao;
    n.icms.geraPartilhaIcms = natureza->geraPartilhaIcms;
    n.icms.devolucao = natureza->devolucao;
    n.incideIpi = natureza->incideIpi;
    n.incideIcmsSuframa = natureza->incideIcmsSuframa;
    n.tributoSuframa = natureza->tributoSuframa;
    // The quote's save takes the nature's situation for every buyer.
    n.tributo = n.tributoConsumidor = natureza->tributo;
    item.tributo = DefinirTributoItem(n, produto, comprador.consumidorFinal);
    EmpresaTributoItem empresa;
    empresa.estado = comprador.estadoEmpresa;
    const ClienteTributoItem cliente{comprador.estado, comprador.tipoSubstituicaoTributaria.trimmed(), QString(),
                                     comprador.suframa};
    // Without a state row no formula that needs one runs: the quote keeps no
    // average burden and no DIFAL.
    CalcularImpostosPedidoItem(item, n, produto, empresa, cliente, std::nullopt, comprador.consumidorFinal, true,
                               TributoOrcamento);
}

// ---- The garment order's taxes ----

std::optional<double> AliquotaIcmsClienteFaccao(const ClienteAliquotaFaccao& cliente,
                                                const std::optional<EstadoAliquotaFaccao>& estado,
                                                const QString& estadoEmpresa, bool naturezaComIcms,
                                                bool simplesNacional, bool consumidorFinal)
{
    if (!estado)
        return std::nullopt;
    if (!naturezaComIcms || simplesNacional)
        return 0.0;
    const bool interestadual = cliente.estado != estadoEmpresa && cliente.tipoPessoa == QStringLiteral("Jurídica") &&
                               !cliente.ieRg.trimmed().isEmpty();
    if (interestadual)
        return consumidorFinal ? estado->destinoConsumidorFinal : estado->destino;
    return consumidorFinal ? estado->origemConsumidorFinal : estado->origem;
}

void IcmsSuframaFaccao(double base, double aliquota, bool suframa, double& valorIcms, double& descontoIcms)
{
    const double icms = os::roundMoney(base / 100 * aliquota);
    valorIcms = suframa ? 0 : icms;
    descontoIcms = suframa ? icms : 0;
}

ImpostoItemFaccao CalcularImpostoItemFaccao(const EntradaImpostoFaccao& e)
{
    ItemTributo item;
    item.total = e.total;
    item.pesoBruto = e.pesoBrutoItem;
    item.aliquotaIcms = e.aliquotaIcms;
    // The garment product's IPI rate is its own.
    ProdutoTributoItem produto;
    produto.tributo = e.tributo;
    produto.ipi = e.ipiProduto;
    produto.reducaoAliquota04 = e.reducao04;
    produto.reducaoAliquota07 = e.reducao07;
    produto.reducaoAliquota12 = e.reducao12;
    produto.reducaoAliquota17 = e.reducao17;
    produto.reducaoAliquota18 = e.reducao18;
    produto.reducaoAliquota19 = e.reducao19;
    // The garment order keeps no shares per item: its IPI takes its
    // gross-weight share of the order's amounts.
    RateioPesoIpi pedido;
    pedido.cabecalho.pesoBruto = e.pesoBrutoPedido;
    pedido.cabecalho.valorFrete = e.valorFrete;
    pedido.cabecalho.valorSeguro = e.valorSeguro;
    pedido.cabecalho.valorDespesa = e.valorDespesa;
    pedido.pesoItemAnterior = e.pesoBrutoAnterior;
    NaturezaTributoItem n;
    n.icms.incideIcms = e.incideIcms;
    n.incideIpi = e.incideIpi;
    n.incideIcmsSuframa = e.incideIcmsSuframa;
    item.tributo = e.tributo;
    const ClienteTributoItem cliente{QString(), QString(), QString(),
                                     e.clienteSuframa ? QStringLiteral("SUFRAMA") : QString()};
    // The order's own steps, as CalcularImpostosPedidoItem runs them for one
    // rate and no ST: the IPI takes the shares, the ICMS base does not, since
    // the order adds its freight, insurance and expenses to its own ICMS base
    // at every write; in the item too they would count twice.
    if (n.incideIpi) {
        CalcularIpiItem(item, produto, true, &pedido);
        CalcularDesoneracaoIpi(item, n, cliente);
    }
    const QString situacao = item.tributo.mid(1, 2);
    if (situacao != QLatin1String("10") && situacao != QLatin1String("70"))
        item.tributo = AjustarTributoReducao(produto, item.tributo, item.aliquotaIcms, 0);
    if (n.icms.incideIcms)
        CalcularBaseIcmsItem(item, produto, e.consumidorFinal, TributoFaccao);
    CalcularIcmsItem(item, n, cliente, TributoFaccao);
    ImpostoItemFaccao r;
    r.baseIpi = item.baseIpi;
    r.valorIpi = item.valorIpi;
    r.baseIcms = item.baseIcms;
    r.valorIcms = item.valorIcms;
    r.descontoIcms = item.descontoIcms;
    r.tributo = item.tributo;
    return r;
}

ImpostoPedidoCompra CalcularImpostosPedidoCompraItem(const EntradaImpostoPedidoCompra& e)
{
    ImpostoPedidoCompra r;
    ValoresTributoItem v;
    v.total = e.total;
    if (e.naturezaConhecida && e.incideIcms && e.aliquotaIcms > 0) {
        const BaseIcmsTributoItem base = CalcularBaseIcmsTributo(v, 0, false, 0);
        r.baseIcms = base.base;
        r.valorIcms = os::roundMoney(base.base * e.aliquotaIcms / 100);
    }
    // ST on the order is the rate over the line's total: the supplier's
    // margin is not known until its invoice.
    if (e.naturezaConhecida && e.incideSt && e.aliquotaSt > 0) {
        r.baseSt = os::roundMoney(e.total);
        r.valorSt = os::roundMoney(e.total * e.aliquotaSt / 100);
    }
    if (e.aliquotaIpi > 0) {
        const IpiTributoItem ipi = CalcularIpiTributo(v, e.aliquotaIpi, false);
        r.baseIpi = ipi.base;
        r.valorIpi = ipi.valor;
    }
    return r;
}
