#include "invoice/impostos_nota.h"

#include "invoice/regras_item_nota.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/parsis.h"

#include <algorithm>

namespace impostos_nota {

namespace {

double valorImpostoNota(const QVariantMap& item, const char* coluna)
{
    return item.value(QLatin1String(coluna)).toDouble();
}

QString textoImpostoNota(const QVariantMap& item, const char* coluna)
{
    return item.value(QLatin1String(coluna)).toString();
}

// Stores an amount rounded as it is computed (two decimals unless told).
double gravarImpostoNota(QVariantMap& item, const char* coluna, double valor, int casas = 2)
{
    const double v = os::roundHalfAway(valor, casas);
    item.insert(QLatin1String(coluna), v);
    return v;
}

void zerarImpostoNota(QVariantMap& item, std::initializer_list<const char*> colunas)
{
    for (const char* c : colunas)
        item.insert(QLatin1String(c), 0.0);
}

bool cstNotaEm(const QString& tributo, std::initializer_list<const char*> lista)
{
    const QString s = tributo.mid(1, 2);
    return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return s == QLatin1String(c); });
}

// The item's amounts as the order items carry them too.
ValoresTributoItem valoresTributoNota(const QVariantMap& item)
{
    ValoresTributoItem v;
    v.total = valorImpostoNota(item, "TOTAL");
    v.impostoImportacao = valorImpostoNota(item, "VALOR_IMPOSTO_IMPORTACAO");
    v.frete = valorImpostoNota(item, "VALOR_FRETE_RATEADO");
    v.seguro = valorImpostoNota(item, "VALOR_SEGURO_RATEADO");
    v.despesa = valorImpostoNota(item, "VALOR_DESPESA_RATEADO");
    v.desconto = valorImpostoNota(item, "VALOR_DESCONTO_RATEADO");
    return v;
}

bool finalidadeNota(const Dados& d, const char* f)
{
    return d.cabecalho.finalidade == QString::fromUtf8(f);
}

} // namespace

void AcompanharImpostoImportacaoNota(QVariantMap& item, double totalAnterior, bool notaImportacao)
{
    if (!notaImportacao)
        return;
    const double base = valorImpostoNota(item, "BASE_CALCULO_IMPORTACAO");
    const double total = valorImpostoNota(item, "TOTAL");
    // Compared as stored (two decimals): a typed base stays as typed.
    if (os::roundHalfAway(base, 2) != os::roundHalfAway(totalAnterior, 2) &&
        os::roundHalfAway(base, 2) != os::roundHalfAway(total, 2))
        return;
    const double seguida = gravarImpostoNota(item, "BASE_CALCULO_IMPORTACAO", total, 2);
    gravarImpostoNota(item, "VALOR_IMPOSTO_IMPORTACAO",
                      seguida / 100 * valorImpostoNota(item, "ALIQUOTA_IMPORTACAO"), 3);
}

void CalcularIpiNota(QVariantMap& item, const Dados& d)
{
    const Natureza& n = d.natureza;
    const double aliquota = AliquotaIpiItem(n.t.incideIpi, d.produto.t.aliquotaIpiClassificacao, d.produto.t.ipi,
                                            valorImpostoNota(item, "ALIQUOTA_IPI"));
    gravarImpostoNota(item, "ALIQUOTA_IPI", aliquota);
    item.insert(QStringLiteral("INDICADOR_PERIODO_APURACAO_IPI"), d.empresa.indicadorPeriodoApuracaoIpi);
    zerarImpostoNota(item, {"BASE_IPI", "VALOR_IPI"});
    if (!n.tributoIpi.trimmed().isEmpty()) {
        item.insert(QStringLiteral("TRIBUTO_IPI"), n.tributoIpi);
        item.insert(QStringLiteral("CENQ"), n.cenq);
    } else {
        item.insert(QStringLiteral("TRIBUTO_IPI"), d.produto.t.tributoIpi);
        item.insert(QStringLiteral("CENQ"), d.produto.cenq);
    }
    const QString tributoIpi = textoImpostoNota(item, "TRIBUTO_IPI").trimmed();
    const bool tributado = tributoIpi == QLatin1String("00") || tributoIpi == QLatin1String("49") ||
                           tributoIpi == QLatin1String("50") || tributoIpi == QLatin1String("99");
    if (n.t.incideIpi && tributado && aliquota > 0) {
        // The IPI base holds the import duty and the item's own shares of the
        // header's insurance, expenses and discount; freight only when the
        // company sums it to the products.
        const IpiTributoItem ipi = CalcularIpiTributo(valoresTributoNota(item), aliquota, d.empresa.freteNoTotal);
        gravarImpostoNota(item, "BASE_IPI", ipi.base);
        gravarImpostoNota(item, "VALOR_IPI", ipi.valor);
    }
    zerarImpostoNota(item, {"DESCONTO_IPI", "DESCONTO_IPI_TOTAL"});
    if (n.t.incideIpiSuframa && !d.cliente.motivoDesoneracaoIcms.trimmed().isEmpty()) {
        const double desconto = gravarImpostoNota(item, "DESCONTO_IPI", valorImpostoNota(item, "VALOR_IPI"));
        if (n.t.descontoIpiSuframa)
            gravarImpostoNota(item, "DESCONTO_IPI_TOTAL", desconto);
        item.insert(QStringLiteral("TRIBUTO_IPI"), n.t.tributoIpiSuframa);
        zerarImpostoNota(item, {"ALIQUOTA_IPI", "BASE_IPI", "VALOR_IPI"});
    }
}

void DefinirSimplesNacionalNota(QVariantMap& item, const Dados& d)
{
    item.insert(QStringLiteral("TRIBUTO_SIMPLES_NACIONAL"), d.cabecalho.consumidorFinal
                                                                ? d.natureza.tributoSimplesConsumidor
                                                                : d.natureza.tributoSimplesNacional);
}

void CalcularBaseIcmsNota(QVariantMap& item, const Dados& d)
{
    if (d.cabecalho.notaImportacao)
        return;
    zerarImpostoNota(item, {"BASE_ICMS", "VALOR_ICMS", "PERCENTUAL_REDUCAO_ICMS", "BASE_CALCULO_REDUCAO_ICMS"});
    const bool cf = d.cabecalho.consumidorFinal;
    QString tributo = DefinirTributoItem(d.natureza.t, d.produto.t, cf);
    const QString origem = tributo.left(1);
    if (d.cabecalho.estadoCliente != d.empresa.estado && !cf && !d.produto.t.importadoSemSimilarNacional &&
        (origem == QLatin1String("1") || origem == QLatin1String("2") || origem == QLatin1String("6") ||
         origem == QLatin1String("7"))) {
        gravarImpostoNota(item, "ALIQUOTA_ICMS", d.estado.aliqIcmsInterProdImportado);
        tributo = origem + d.estado.cstIcmsInterProdImportado.mid(1, 2);
    }
    double aliquota = valorImpostoNota(item, "ALIQUOTA_ICMS");
    tributo = AjustaCstReducao(d.produto.t, d.produto.descricao, tributo, aliquota).tributo;
    item.insert(QStringLiteral("TRIBUTO"), tributo);

    if (!d.natureza.t.icms.incideIcms || cstNotaEm(tributo, {"40", "41", "60"}) || !(aliquota > 0))
        return;
    if (!cstNotaEm(tributo, {"00", "10", "20", "51", "70", "90"})) {
        zerarImpostoNota(item, {"ALIQUOTA_ICMS", "BASE_ICMS"});
        return;
    }
    const double reducao = cstNotaEm(tributo, {"20", "51", "70"}) ? ReducaoAliquotaProduto(d.produto.t, aliquota) : 0;
    const double percentual = gravarImpostoNota(item, "PERCENTUAL_REDUCAO_ICMS", reducao, 4);
    const BaseIcmsTributoItem b =
        CalcularBaseIcmsTributo(valoresTributoNota(item), valorImpostoNota(item, "VALOR_IPI"), cf, percentual);
    gravarImpostoNota(item, "BASE_CALCULO_REDUCAO_ICMS", b.reduzido);
    gravarImpostoNota(item, "BASE_ICMS", b.base);
}

void CalcularCreditoSimplesNota(QVariantMap& item, const Dados& d)
{
    const Empresa& e = d.empresa;
    const QString& enq = d.cliente.enquadramentoTributario;
    if (e.simplesNacional && d.natureza.t.creditoDebitoIcms &&
        (enq == QLatin1String("Lucro Real") || enq == QLatin1String("Lucro Presumido")) &&
        (e.aliquotaIcmsSimplesNacional > 0 || e.aliquotaIcmsSimplesForaEst > 0)) {
        const double aliquota = gravarImpostoNota(
            item, "ALIQUOTA_DEBITO_ICMS",
            d.cliente.estado != e.estado ? e.aliquotaIcmsSimplesForaEst : e.aliquotaIcmsSimplesNacional);
        const double base = gravarImpostoNota(item, "BASE_DEBITO_ICMS", valorImpostoNota(item, "TOTAL"));
        gravarImpostoNota(item, "VALOR_DEBITO_ICMS", aliquota * base / 100);
        zerarImpostoNota(item,
                         {"BASE_ICMS", "ALIQUOTA_ICMS", "VALOR_ICMS", "PERCENTUAL_REDUCAO_ICMS",
                          "BASE_CALCULO_REDUCAO_ICMS"});
        return;
    }
    zerarImpostoNota(item, {"ALIQUOTA_DEBITO_ICMS", "BASE_DEBITO_ICMS", "VALOR_DEBITO_ICMS"});
}

void CalcularIcmsInterestadualNota(QVariantMap& item, const Dados& d)
{
    const Natureza& n = d.natureza;
    const QString origem = d.empresa.estado;
    const QString destino = d.cabecalho.estadoCliente;
    const bool cf = d.cabecalho.consumidorFinal;
    QString tributo = textoImpostoNota(item, "TRIBUTO");

    // Goods for use or fixed assets of a contributor: a 10 is judged as 60.
    QString codigoInterestadual = tributo;
    if (cf && d.cliente.tipoIe == icms::Contribuinte && n.consumoAtivoImobilizado && cstNotaEm(tributo, {"10"}))
        codigoInterestadual = tributo.left(1) + QStringLiteral("60");

    const double aliquotaDestino = gravarImpostoNota(
        item, "ALIQUOTA_ICMS_DESTINO",
        icms::aliquotaInterestadualConsumidorFinal(tributo, origem, destino, n.t.icms, d.estadoDifal,
                                                   d.classificacao.convenio5291));
    const double interestadual = gravarImpostoNota(
        item, "ALIQUOTA_INTERESTADUAL",
        icms::aliquotaInterestadual(codigoInterestadual, origem, destino, n.t.icms,
                                    d.produto.t.importadoSemSimilarNacional));
    const double partilha = gravarImpostoNota(
        item, "PERCENTUAL_PARTILHA",
        icms::partilhaIcmsAno(tributo, origem, destino, n.t.icms, cf, d.cabecalho.tipoIe, d.cabecalho.anoOperacao));
    const double aliquotaFcp = gravarImpostoNota(
        item, "ALIQUOTA_FCP_DESTINO",
        icms::aliquotaFcp(tributo, origem, destino, valorImpostoNota(item, "ALIQUOTA_ICMS"), n.t.icms, cf,
                          d.cabecalho.tipoIe, d.estadoDifal));

    if (!n.utilizaImpostoManual && !finalidadeNota(d, "Complementar") && !finalidadeNota(d, "Devolução") &&
        interestadual > 0)
        gravarImpostoNota(item, "ALIQUOTA_ICMS", interestadual);
    const double aliquota = valorImpostoNota(item, "ALIQUOTA_ICMS");
    double valorIcms = gravarImpostoNota(item, "VALOR_ICMS", valorImpostoNota(item, "BASE_ICMS") / 100 * aliquota);

    if (!n.diferimento) {
        zerarImpostoNota(item, {"VALOR_ICMS_DIFERIMENTO"});
    } else {
        const double p = gravarImpostoNota(item, "PERCENTUAL_DIFERIMENTO", n.percentualDiferimento);
        const double diferido = gravarImpostoNota(item, "VALOR_ICMS_DIFERIMENTO", p / 100 * valorIcms);
        valorIcms = gravarImpostoNota(item, "VALOR_ICMS", valorIcms - diferido);
    }

    zerarImpostoNota(item, {"DESCONTO_ICMS", "DESCONTO_ICMS_TOTAL", "VALOR_DESONERACAO"});
    item.insert(QStringLiteral("MOTIVO_DESONERACAO"), QString());
    if (n.t.incideIcmsSuframa && !d.cliente.motivoDesoneracaoIcms.trimmed().isEmpty()) {
        const double desconto = gravarImpostoNota(item, "DESCONTO_ICMS", valorIcms);
        if (n.t.descontoIcmsSuframa)
            gravarImpostoNota(item, "DESCONTO_ICMS_TOTAL", desconto);
        if (!n.t.tributoSuframa.trimmed().isEmpty())
            tributo = tributo.left(1) + n.t.tributoSuframa.mid(1, 2);
        item.insert(QStringLiteral("TRIBUTO"), tributo);
        if (cstNotaEm(tributo, {"30", "40", "41", "50", "51"}))
            zerarImpostoNota(item, {"BASE_ICMS", "VALOR_ICMS"});
    } else if (cstNotaEm(tributo, {"20", "30", "40", "41", "50", "70", "90"})) {
        // 20, 70 and 90 keep their own ICMS; only the exempt situations lose it.
        if (cstNotaEm(tributo, {"30", "40", "41", "50"}))
            zerarImpostoNota(item, {"BASE_ICMS", "VALOR_ICMS"});
        // The relieved amount is stated with its reason, never alone.
        const QString motivo = d.produto.motivoDesoneracaoIcms.trimmed();
        if (!motivo.isEmpty()) {
            item.insert(QStringLiteral("MOTIVO_DESONERACAO"), motivo);
            gravarImpostoNota(item, "VALOR_DESONERACAO",
                              valorImpostoNota(item, "TOTAL") * d.aliquotaCheia / 100 -
                                  valorImpostoNota(item, "VALOR_ICMS"));
        }
    }

    // The DIFAL is charged on the value of the operation.
    const double valorOperacao = os::roundHalfAway(
        valorImpostoNota(item, "TOTAL") + valorImpostoNota(item, "VALOR_IPI") + valoresTributoNota(item).acessorios(), 2);
    const double baseDestino = gravarImpostoNota(
        item, "BASE_ICMS_DESTINO",
        icms::baseReduzidaDifal(tributo, valorImpostoNota(item, "BASE_ICMS"), valorOperacao, aliquotaDestino,
                                d.produto.aliquotaReduzidaDifal, d.empresa.aliquotaReduzidaDifal));
    gravarImpostoNota(item, "VALOR_FCP_DESTINO", CalcularPercentual(baseDestino, aliquotaFcp));

    zerarImpostoNota(item, {"VALOR_ICMS_INTER_ORIGEM", "VALOR_ICMS_INTER_DESTINO"});
    // Only a non-contributor final consumer shares the difference.
    if (!(partilha > 0))
        return;
    if (!d.classificacao.convenio5291) {
        const double icmsItem = valorImpostoNota(item, "VALOR_ICMS");
        gravarImpostoNota(item, "VALOR_ICMS_INTER_ORIGEM",
                          CalcularValorPartilha(QStringLiteral("Origem"), baseDestino, aliquotaDestino, icmsItem,
                                                partilha));
        gravarImpostoNota(item, "VALOR_ICMS_INTER_DESTINO",
                          CalcularValorPartilha(QStringLiteral("Destino"), baseDestino, aliquotaDestino, icmsItem,
                                                partilha));
    } else {
        const double diferenca = std::max(0.0, aliquotaDestino / 100 * baseDestino -
                                                   valorImpostoNota(item, "ALIQUOTA_ICMS") / 100 *
                                                       valorImpostoNota(item, "BASE_ICMS"));
        gravarImpostoNota(item, "VALOR_ICMS_INTER_DESTINO", partilha / 100 * diferenca);
        gravarImpostoNota(item, "VALOR_ICMS_INTER_ORIGEM", diferenca * (100 - partilha) / 100);
    }
}

void CalcularSubstituicaoNota(QVariantMap& item, const Dados& d)
{
    zerarImpostoNota(item, {"BASE_SUBSTITUICAO_TRIBUTARIA", "VALOR_SUBSTITUICAO_TRIBUTARIA",
                            "BASE_SUBSTITUICAO_OBSERVACAO", "VALOR_SUBSTITUICAO_OBSERVACAO"});
    EntradaSubstituicaoTributo e;
    e.aliquotaSt = valorImpostoNota(item, "PERCENTUAL_ICMS_SUBSTITUICAO");
    if (!d.natureza.t.icms.incideSubstituicaoTributaria || !(e.aliquotaSt > 0))
        return;
    e.v = valoresTributoNota(item);
    e.valorIpi = valorImpostoNota(item, "VALOR_IPI");
    e.baseIcms = valorImpostoNota(item, "BASE_ICMS");
    e.valorIcms = valorImpostoNota(item, "VALOR_ICMS");
    e.aliquotaIcms = valorImpostoNota(item, "ALIQUOTA_ICMS");
    e.baseReduzidaIcms = valorImpostoNota(item, "BASE_CALCULO_REDUCAO_ICMS");
    e.mva = valorImpostoNota(item, "MVA_SUBSTITUICAO_TRIBUTARIA");
    e.reducaoSt = valorImpostoNota(item, "PERCENTUAL_REDUCAO_SUBSTITUICAO");
    e.cargaMedia = valorImpostoNota(item, "PERCENT_CARGA_TRIB_MEDIA_ST");
    e.aliquotaEstado = d.estado.icmsOrigemEstado;
    e.tipo = d.cliente.tipoSubstituicaoTributaria;
    e.difaSt = d.cabecalho.consumidorFinal && d.natureza.t.calculaDifaSt;
    if (e.difaSt)
        e.aliquotaInterestadual =
            AliquotaInterestadualDifaSt(textoImpostoNota(item, "TRIBUTO"), d.empresa.estado, d.cabecalho.estadoCliente,
                                        d.natureza.t.icms, d.produto.t.importadoSemSimilarNacional);
    const SubstituicaoTributoItem st = CalcularSubstituicaoTributo(e);
    const bool carga = !e.difaSt && e.tipo == QLatin1String("Normal") && e.cargaMedia > 0;
    gravarImpostoNota(item, "BASE_SUBSTITUICAO_TRIBUTARIA", st.base);
    gravarImpostoNota(item, "VALOR_SUBSTITUICAO_TRIBUTARIA", st.valor, carga ? 3 : 2);
    gravarImpostoNota(item, "BASE_SUBSTITUICAO_OBSERVACAO", st.baseObservacao);
    gravarImpostoNota(item, "VALOR_SUBSTITUICAO_OBSERVACAO", st.valorObservacao);
}

void CalcularPisCofinsNota(QVariantMap& item, const Dados& d)
{
    struct Tributo {
        const char *situacao, *aliquota, *base, *valor;
        QString doProduto, daNatureza;
        bool incide;
        double importacao, diferenciada, geral;
    };
    const Classificacao& c = d.classificacao;
    const Tributo tributos[] = {
        {"TRIBUTO_PIS", "ALIQUOTA_PIS", "BASE_PIS", "VALOR_PIS", d.produto.t.tributoPis, d.natureza.t.tributoPis,
         d.incidePis, d.empresa.aliquotaPisImportacao, c.aliquotaDiferenciadaPis, d.empresa.aliquotaPis},
        {"TRIBUTO_COFINS", "ALIQUOTA_COFINS", "BASE_COFINS", "VALOR_COFINS", d.produto.t.tributoCofins,
         d.natureza.t.tributoCofins, d.incideCofins, d.empresa.aliquotaCofinsImportacao,
         c.aliquotaDiferenciadaCofins, d.empresa.aliquotaCofins},
    };
    const bool agricola = d.cabecalho.consumoFinsAgricola && c.reducaoBasePisCofins > 0;
    for (const Tributo& t : tributos) {
        item.insert(QLatin1String(t.situacao), SituacaoPisCofinsNota(t.doProduto, t.daNatureza));
        zerarImpostoNota(item, {t.aliquota, t.base, t.valor});
        if (!t.incide && !d.natureza.t.incidePisCofinsSuframa)
            continue;
        // The base never held the IPI, so nothing of it is taken away.
        double base = valorImpostoNota(item, "TOTAL") - valorImpostoNota(item, "VALOR_DESCONTO_RATEADO");
        if (d.natureza.descontaIcmsDoPisCofins)
            base -= valorImpostoNota(item, "VALOR_ICMS");
        base = os::roundHalfAway(base, 2);
        if (agricola)
            base = c.reducaoBasePisCofins * base / 100;
        base = gravarImpostoNota(item, t.base, base);
        double aliquota = t.geral;
        if (d.cabecalho.notaEntrada && d.cabecalho.notaImportacao && t.importacao > 0)
            aliquota = t.importacao;
        else if (agricola)
            aliquota = t.diferenciada;
        aliquota = gravarImpostoNota(item, t.aliquota, aliquota);
        gravarImpostoNota(item, t.valor, aliquota * base / 100);
    }
}

void CalcularDesoneracaoPisCofinsNota(QVariantMap& item, const Dados& d)
{
    zerarImpostoNota(item, {"DESCONTO_PIS_COFINS", "DESCONTO_PIS_COFINS_TOTAL"});
    if (!d.natureza.t.incidePisCofinsSuframa)
        return;
    const double desconto = gravarImpostoNota(
        item, "DESCONTO_PIS_COFINS", valorImpostoNota(item, "VALOR_COFINS") + valorImpostoNota(item, "VALOR_PIS"));
    if (d.natureza.t.descontoPisCofinsSuframa)
        gravarImpostoNota(item, "DESCONTO_PIS_COFINS_TOTAL", desconto);
    zerarImpostoNota(item,
                     {"ALIQUOTA_PIS", "BASE_PIS", "VALOR_PIS", "ALIQUOTA_COFINS", "BASE_COFINS", "VALOR_COFINS"});
}

void CalcularCargaTributariaNota(QVariantMap& item, const Dados& d)
{
    const Classificacao& c = d.classificacao;
    // Foreign goods bear the import rate on every invoice, not only on imports.
    const QString origem = d.produto.t.tributo.left(1);
    const bool nacional = origem.isEmpty() || origem == QLatin1String("0") || origem == QLatin1String("3") ||
                          origem == QLatin1String("4") || origem == QLatin1String("5");
    const double federal = nacional ? c.aliquotaImpostoNacional : c.aliquotaImpostoImportacao;
    gravarImpostoNota(item, "ALIQUOTA_IMPOSTO_NACIONAL", nacional ? c.aliquotaImpostoNacional : 0, 3);
    gravarImpostoNota(item, "ALIQUOTA_IMPOSTO_IMPORTACAO", nacional ? 0 : c.aliquotaImpostoImportacao, 3);
    const double estadual = gravarImpostoNota(item, "ALIQUOTA_IMPOSTO_ESTADUAL", c.aliquotaImpostoEstadual, 3);
    const double municipal = gravarImpostoNota(item, "ALIQUOTA_IMPOSTO_MUNICIPAL", c.aliquotaImpostoMunicipal, 3);
    const double total = valorImpostoNota(item, "TOTAL");
    // The federal burden is stated in one value, whatever the origin.
    gravarImpostoNota(item, "VALOR_IMPOSTO_NACIONAL", total * os::roundHalfAway(federal, 3) / 100);
    gravarImpostoNota(item, "VALOR_IMPOSTO_ESTADUAL", total * estadual / 100);
    gravarImpostoNota(item, "VALOR_IMPOSTO_MUNICIPAL", total * municipal / 100);
}

void CalcularImpostosItemNota(QVariantMap& item, const Dados& d)
{
    const bool complementar = finalidadeNota(d, "Complementar");
    if (!d.natureza.utilizaImpostoManual && !complementar) {
        CalcularIpiNota(item, d);
        DefinirSimplesNacionalNota(item, d);
        CalcularBaseIcmsNota(item, d);
    }
    CalcularCreditoSimplesNota(item, d);
    CalcularIcmsInterestadualNota(item, d);
    if (!complementar)
        CalcularSubstituicaoNota(item, d);
    CalcularPisCofinsNota(item, d);
    CalcularDesoneracaoPisCofinsNota(item, d);
    CalcularCargaTributariaNota(item, d);
}

namespace {

// One row of a table by its key; the query stays open for its fields.
bool abrirLinhaImpostoNota(db::Query& q, const QVariantMap& chave)
{
    for (auto it = chave.begin(); it != chave.end(); ++it) {
        if (it.value().typeId() == QMetaType::Int)
            q.setInt(it.key(), it.value().toInt());
        else
            q.setString(it.key(), it.value().toString());
    }
    q.open();
    return !q.isEmpty();
}

} // namespace

bool LerDadosImpostosNota(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& item,
                          Dados& d)
{
    const auto sim = [](const QString& v) { return v == QLatin1String("2"); };
    d = Dados{};

    db::Query nota(tr, QStringLiteral("SELECT * FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"));
    if (!abrirLinhaImpostoNota(nota, {{"E", empresa}, {"S", serie}, {"N", numero}}))
        return false;
    const auto ns = [&](const char* c) { return nota.field(QLatin1String(c)).asString(); };
    Cabecalho& c = d.cabecalho;
    c.estadoCliente = ns("ESTADO_CLIENTE");
    c.consumidorFinal = sim(ns("VENDA_A_CONSUMIDOR_FINAL"));
    c.tipoIe = ns("TIPO_IE");
    c.finalidade = ns("FINALIDADE_EMISSAO_NFE");
    c.notaImportacao = sim(ns("NOTA_FISCAL_IMPORTACAO"));
    c.notaEntrada = sim(ns("NOTA_ENTRADA"));
    c.consumoFinsAgricola = sim(ns("CONSUMO_FINS_AGRICOLA"));
    const int cliente = nota.field(QStringLiteral("CLIENTE")).asInt();
    const QString naturezaCabecalho = ns("NATUREZA_OPERACAO");
    QString chave;
    {
        db::Query ref(tr, QStringLiteral("SELECT FIRST 1 IDENTIFICACAO_ARQUIVO_XML FROM IT_NOTA_REFERENCIADA "
                                         "WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N ORDER BY SEQ"));
        if (abrirLinhaImpostoNota(ref, {{"E", empresa}, {"S", serie}, {"N", numero}}))
            chave = ref.field(0).asString();
    }
    c.anoOperacao = AnoOperacaoNota(chave, nota.field(QStringLiteral("EMISSAO")).asDate().year());

    db::Query nat(tr, QStringLiteral("SELECT * FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
    if (!abrirLinhaImpostoNota(nat, {{"E", empresa}, {"C", item.value(QStringLiteral("NATUREZA_OPERACAO")).toString()}}))
        return false;
    const auto ts = [&](const char* col) { return nat.field(QLatin1String(col)).asString(); };
    const auto tb = [&](const char* col) { return sim(ts(col)); };
    Natureza& n = d.natureza;
    n.t.icms.cadastro = item.value(QStringLiteral("NATUREZA_OPERACAO")).toString();
    n.t.icms.excecaoAliquota12Sc = tb("EXCECAO_ALIQUOTA_12_SC");
    n.t.icms.geraPartilhaIcms = tb("GERA_PARTILHA_ICMS");
    n.t.icms.devolucao = tb("DEVOLUCAO");
    n.t.icms.incideIcms = tb("INCIDE_ICMS");
    n.t.icms.incideSubstituicaoTributaria = tb("INCIDE_SUBSTITUICAO_TRIBUTARIA");
    n.t.incideIpi = tb("INCIDE_IPI");
    n.t.creditoDebitoIcms = tb("CREDITO_DEBITO_ICMS");
    n.t.calculaDifaSt = tb("CALCULA_DIFA_ST");
    n.t.tributo = ts("TRIBUTO");
    n.t.tributoConsumidor = ts("TRIBUTO_CONSUMIDOR");
    n.t.tributoPis = ts("TRIBUTO_PIS");
    n.t.tributoCofins = ts("TRIBUTO_COFINS");
    n.t.incideIcmsSuframa = tb("INCIDE_ICMS_SUFRAMA");
    n.t.descontoIcmsSuframa = tb("DESCONTO_ICMS_SUFRAMA");
    n.t.incidePisCofinsSuframa = tb("INCIDE_PIS_COFINS_SUFRAMA");
    n.t.descontoPisCofinsSuframa = tb("DESCONTO_PIS_COFINS_SUFRAMA");
    n.t.incideIpiSuframa = tb("INCIDE_IPI_SUFRAMA");
    n.t.descontoIpiSuframa = tb("DESCONTO_IPI_SUFRAMA");
    n.t.tributoSuframa = ts("TRIBUTO_SUFRAMA");
    n.t.tributoIpiSuframa = ts("TRIBUTO_IPI_SUFRAMA");
    n.utilizaImpostoManual = tb("UTILIZA_IMPOSTO_MANUAL");
    n.tributoIpi = ts("TRIBUTO_IPI");
    n.cenq = ts("CENQ");
    n.tributoSimplesNacional = ts("TRIBUTO_SIMPLES_NACIONAL");
    n.tributoSimplesConsumidor = ts("TRIBUTO_SIMPLES_CONSUMIDOR");
    n.consumoAtivoImobilizado = tb("CONSUMO_ATIVO_IMOBILIZADO");
    n.diferimento = tb("DIFERIMENTO");
    n.percentualDiferimento = nat.field(QStringLiteral("PERCENTUAL_DIFERIMENTO")).asDouble();
    n.descontaIcmsDoPisCofins = tb("DESCONTA_ICMS_DO_PIS_COFINS");
    n.descontaIpiDoPisCofins = tb("DESCONTA_IPI_DO_PIS_COFINS");

    db::Query prod(tr, QStringLiteral("SELECT P.*, C.ALIQUOTA_IPI AS C_ALIQUOTA_IPI FROM PRODUTO P "
                                      "LEFT JOIN CLASSIFICACAO_FISCAL C ON C.CADASTRO = P.CLASSIFICACAO_FISCAL "
                                      "WHERE P.EMPRESA = :E AND P.CADASTRO = :P"));
    if (!abrirLinhaImpostoNota(prod, {{"E", empresa}, {"P", item.value(QStringLiteral("PRODUTO")).toInt()}}))
        return false;
    const auto ps = [&](const char* col) { return prod.field(QLatin1String(col)).asString(); };
    const auto pd = [&](const char* col) { return prod.field(QLatin1String(col)).asDouble(); };
    d.produto.t = ProdutoTributoDaLinha(prod);
    const ProdutoTributoItem& t = d.produto.t;
    d.produto.descricao = ps("DESCRICAO");
    d.produto.cenq = ps("CENQ");
    d.produto.motivoDesoneracaoIcms = ps("MOTIVO_DESONERACAO_ICMS");
    d.produto.aliquotaReduzidaDifal = pd("ALIQUOTA_REDUZIDA_DIFAL");

    db::Query cli(tr, QStringLiteral("SELECT ESTADO, TIPO_IE, ENQUADRAMENTO_TRIBUTARIO, TIPO_SUBSTITUICAO_TRIBUTARIA, "
                                     "MOTIVO_DESONERACAO_ICMS FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
    const bool clienteExiste = abrirLinhaImpostoNota(cli, {{"E", empresa}, {"C", cliente}});
    if (clienteExiste) {
        d.cliente = Cliente{cli.field(0).asString(), cli.field(1).asString(), cli.field(2).asString(),
                            cli.field(3).asString(), cli.field(4).asString()};
    }

    // The customer's state row: ST and the imported-goods rate read the
    // customer's state, the DIFAL rules the header's.
    const auto lerEstado = [&](const QString& uf, icms::AliquotaEstado& difal, EstadoTributoItem* st) {
        db::Query e(tr, QStringLiteral("SELECT * FROM ALIQUOTA_ESTADO WHERE EMPRESA = :E AND ESTADO = :U"));
        if (!abrirLinhaImpostoNota(e, {{"E", empresa}, {"U", uf}}))
            return false;
        const auto ed = [&](const char* col) { return e.field(QLatin1String(col)).asDouble(); };
        difal = icms::AliquotaEstado{ed("ICMS_ORIGEM_ESTADO"),          ed("ICMS_DESTINO_ESTADO"),
                                     ed("ICMS_ORIGEM_ESTADO_CONS_FINAL"), ed("ICMS_DESTINO_ESTADO_CONS_FINAL"),
                                     ed("ALIQUOTA_DIFERENCIADA"),        ed("ICMS_ORIG_CONS_FINAL_CONV_5291"),
                                     ed("ALIQUOTA_FCP")};
        if (st)
            *st = EstadoTributoItem{ed("ICMS_ORIGEM_ESTADO"), ed("ICMS_DESTINO_ESTADO"),
                                    ed("ALIQ_ICMS_INTER_PROD_IMPORTADO"),
                                    e.field(QStringLiteral("CST_ICMS_INTER_PROD_IMPORTADO")).asString()};
        return true;
    };
    icms::AliquotaEstado estadoCliente;
    const bool temEstadoCliente = lerEstado(d.cliente.estado, estadoCliente, &d.estado);
    lerEstado(c.estadoCliente, d.estadoDifal, nullptr);

    if (!t.classificacaoFiscal.trimmed().isEmpty()) {
        db::Query cf(tr, QStringLiteral("SELECT * FROM CLASSIFICACAO_FISCAL WHERE CADASTRO = :C"));
        if (abrirLinhaImpostoNota(cf, {{"C", t.classificacaoFiscal}})) {
            const auto cd = [&](const char* col) { return cf.field(QLatin1String(col)).asDouble(); };
            d.classificacao = Classificacao{sim(cf.field(QStringLiteral("CONVENIO_52_91")).asString()),
                                            cd("REDUCAO_BASE_PIS_COFINS"),
                                            cd("ALIQUOTA_DIFERENCIADA_PIS"),
                                            cd("ALIQUOTA_DIFERENCIADA_COFINS"),
                                            cd("ALIQUOTA_IMPOSTO_NACIONAL"),
                                            cd("ALIQUOTA_IMPOSTO_IMPORTACAO"),
                                            cd("ALIQUOTA_IMPOSTO_ESTADUAL"),
                                            cd("ALIQUOTA_IMPOSTO_MUNICIPAL")};
        }
    }

    Parsis parsis;
    {
        db::Query par(tr, QStringLiteral("SELECT * FROM PARSIS WHERE EMPRESA = :E"));
        abrirLinhaImpostoNota(par, {{"E", empresa}});
        parsis.carregar(par);
    }
    const auto pv = [&](const char* col) { return parsis.valor(QLatin1String(col)); };
    Empresa& e = d.empresa;
    e.estado = pv("ESTADO").toString();
    e.simplesNacional = pv("REGIME_TRIBUTARIO").toInt() == 1;
    e.indicadorPeriodoApuracaoIpi = pv("INDICADOR_PERIODO_APURACAO_IPI").toString();
    e.freteNoTotal =
        pv("CALCULO_FRETE_VENDA").toString() == QLatin1String("Soma o Valor do Frete com o Total dos Produtos");
    e.aliquotaIcmsSimplesNacional = pv("ALIQUOTA_ICMS_SIMPLES_NACIONAL").toDouble();
    e.aliquotaIcmsSimplesForaEst = pv("ALIQUOTA_ICMS_SIMPLES_FORA_EST").toDouble();
    e.aliquotaPis = pv("ALIQUOTA_PIS").toDouble();
    e.aliquotaCofins = pv("ALIQUOTA_COFINS").toDouble();
    e.aliquotaPisImportacao = pv("ALIQUOTA_PIS_IMPORTACAO").toDouble();
    e.aliquotaCofinsImportacao = pv("ALIQUOTA_COFINS_IMPORTACAO").toDouble();
    e.aliquotaReduzidaDifal = pv("ALIQUOTA_REDUZIDA_DIFAL").toDouble();

    const auto incide = [&](const char* tabela, const QString& situacao) {
        db::Query q(tr, QStringLiteral("SELECT INCIDE FROM %1 WHERE EMPRESA = :E AND CADASTRO = :C")
                            .arg(QLatin1String(tabela)));
        return abrirLinhaImpostoNota(q, {{"E", empresa}, {"C", situacao}}) && sim(q.field(0).asString());
    };
    d.incidePis = incide("TRIBUTO_PIS", SituacaoPisCofinsNota(t.tributoPis, n.t.tributoPis));
    d.incideCofins = incide("TRIBUTO_COFINS", SituacaoPisCofinsNota(t.tributoCofins, n.t.tributoCofins));

    // The full rate a relieved item would pay: no forced 12 %, no
    // differentiated rate.
    if (clienteExiste) {
        icms::Natureza semForcar = n.t.icms;
        semForcar.excecaoAliquota12Sc = true;
        const auto r = icms::aliquotaIcms(icms::Empresa{e.estado, e.simplesNacional, e.aliquotaReduzidaDifal},
                                          icms::Cliente{d.cliente.estado, d.cliente.enquadramentoTributario,
                                                        d.cliente.tipoIe},
                                          semForcar,
                                          temEstadoCliente ? std::optional(estadoCliente) : std::nullopt,
                                          naturezaCabecalho, c.consumidorFinal, false, 0);
        d.aliquotaCheia = r.value_or(0);
    }
    return true;
}

ItemNotaTributo ItemNotaDaLinha(const QVariantMap& item)
{
    ItemNotaTributo t;
    for (const ColunaItemNota& c : ColunasItemNota()) {
        const QVariant v = item.value(QLatin1String(c.coluna));
        if (c.numero)
            t.*c.numero = v.toDouble();
        else
            t.*c.texto = v.toString();
    }
    return t;
}

void GravarItemNotaNaLinha(const ItemNotaTributo& lido, const ItemNotaTributo& calculado, QVariantMap& item)
{
    for (const ColunaItemNota& c : ColunasItemNota()) {
        if (c.numero) {
            if (calculado.*c.numero != lido.*c.numero)
                item.insert(QLatin1String(c.coluna), calculado.*c.numero);
        } else if (calculado.*c.texto != lido.*c.texto) {
            item.insert(QLatin1String(c.coluna), calculado.*c.texto);
        }
    }
}

void CalcularImpostosItemNota(db::Transaction& tr, int empresa, int serie, int numero, QVariantMap& item)
{
    Dados d;
    if (LerDadosImpostosNota(tr, empresa, serie, numero, item, d))
        CalcularImpostosItemNota(item, d);
}

} // namespace impostos_nota
