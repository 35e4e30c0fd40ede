/*
 * Moves a sales invoice item between its IT_NOTA row and the tax engine. The engine works on a
 * typed ItemNotaTributo, so the row overloads convert the row, let the engine change a copy and
 * write back the differences. LerDadosImpostosNota gathers in a Dados what the engine needs
 * besides the item, from the invoice header to the company parameters. The overload taking a
 * transaction joins both halves, computing only when the read succeeds. The results stay in the
 * caller's item map; storing them is left to the caller.
 */
#include "invoice/impostos_nota.h"

#include "platform/db/query.h"
#include "services/parsis.h"

namespace impostos_nota {

// The inner call goes to the engine's overload, chosen by the type of its first argument. lido
// stays untouched, since it is the yardstick for what GravarItemNotaNaLinha writes back.
void AcompanharImpostoImportacaoNota(QVariantMap& item, double totalAnterior, bool notaImportacao)
{
    const ItemNotaTributo lido = ItemNotaDaLinha(item);
    ItemNotaTributo calculado = lido;
    AcompanharImpostoImportacaoNota(calculado, totalAnterior, notaImportacao);
    GravarItemNotaNaLinha(lido, calculado, item);
}

void CalcularImpostosItemNota(QVariantMap& item, const Dados& d)
{
    const ItemNotaTributo lido = ItemNotaDaLinha(item);
    ItemNotaTributo calculado = lido;
    CalcularImpostosItemNota(calculado, d);
    GravarItemNotaNaLinha(lido, calculado, item);
}

namespace {

// One row of a table by its key; the query stays open for its fields.
bool abrirLinhaImpostoNota(db::Query& q, const QVariantMap& chave)
{
    // Each map key is a parameter name in the SQL, and the value's type decides the binding: {"E",
    // 1} is bound as an int, while anything that is not an int goes as text. A code kept as text
    // must therefore arrive as a QString.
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

// Returns false as soon as the invoice, the nature or the product is not found, with d holding
// just what was read until then, so d is usable only after true. A missing customer, state or
// classification row does not stop it: the matching records keep their defaults from Dados{}.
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
    const auto nd = [&](const char* col) { return nota.field(QLatin1String(col)).asDouble(); };
    // Filled by position, so the order of weight, insurance, expense and freight must follow the
    // record's members. These are the stored header's values, while pesoBrutoItem comes from the
    // row being saved, which may differ from the stored item.
    d.ipiPorPeso.cabecalho = {nd("PESO_BRUTO"), nd("VALOR_SEGURO"), nd("VALOR_DESPESA"), nd("VALOR_FRETE")};
    d.pesoBrutoItem = item.value(QStringLiteral("PESO_BRUTO")).toDouble();
    // The header's nature serves just the full-rate lookup at the end. The rules put into
    // d.natureza come from the item's own nature, which may be a different one.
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

    // The LEFT JOIN keeps a product whose classification code matches nothing; an inner join would
    // drop its row, and the item would be left without computed taxes. The alias keeps the
    // classification's IPI rate apart from the columns of P.*.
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
        // The outputs are written only when the state's row exists. st is given for the customer's
        // state and null for the header's, which keeps the second call from overwriting d.estado.
        // With a customer in SP and a header in PR, d.estado holds the rates of SP and
        // d.estadoDifal those of PR.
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
    // The result is kept because a missing row must reach the rate lookup below as nullopt, not as
    // a default record that looks like real rates.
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

    // Declared outside the block so that the loaded parameters outlive the query, which is
    // destroyed at the block's end.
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
    // The whole text of the option is compared, so its wording is part of the rule: with one
    // letter changed in the stored parameter, the freight silently stops counting in the total.
    e.freteNoTotal =
        pv("CALCULO_FRETE_VENDA").toString() == QLatin1String("Soma o Valor do Frete com o Total dos Produtos");
    e.aliquotaIcmsSimplesNacional = pv("ALIQUOTA_ICMS_SIMPLES_NACIONAL").toDouble();
    e.aliquotaIcmsSimplesForaEst = pv("ALIQUOTA_ICMS_SIMPLES_FORA_EST").toDouble();
    e.aliquotaPis = pv("ALIQUOTA_PIS").toDouble();
    e.aliquotaCofins = pv("ALIQUOTA_COFINS").toDouble();
    e.aliquotaPisImportacao = pv("ALIQUOTA_PIS_IMPORTACAO").toDouble();
    e.aliquotaCofinsImportacao = pv("ALIQUOTA_COFINS_IMPORTACAO").toDouble();
    e.aliquotaReduzidaDifal = pv("ALIQUOTA_REDUZIDA_DIFAL").toDouble();

    // A table name cannot be a bound parameter, so it is put into the SQL text; both calls pass
    // literals. A situation without a row counts as not taxed, and the && keeps field(0) from
    // being read on an empty result.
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
        // A copy is changed, so that d.natureza keeps the item's real exception flag for the tax
        // calculation itself. When no rate comes back, the full rate is 0.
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
    // The engine's column table drives both directions: an entry names a column and points to
    // either a numeric or a text member. A column that is absent or null reads as 0 or as empty
    // text, so the typed item cannot tell a null from a zero.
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
            // Comparing with what was read, not with the map, leaves untouched columns as they
            // came: a null rate reads as 0 and, if the rules leave it at 0, stays null in the row.
            // A rate read as 17 and computed as 12 is replaced. Exact comparison of doubles works
            // because an untouched member is a plain copy.
            if (calculado.*c.numero != lido.*c.numero)
                item.insert(QLatin1String(c.coluna), calculado.*c.numero);
        } else if (calculado.*c.texto != lido.*c.texto) {
            item.insert(QLatin1String(c.coluna), calculado.*c.texto);
        }
    }
}

void CalcularImpostosItemNota(db::Transaction& tr, int empresa, int serie, int numero, QVariantMap& item,
                              double pesoBrutoAnterior)
{
    Dados d;
    if (!LerDadosImpostosNota(tr, empresa, serie, numero, item, d))
        return;
    // Set after the read, because LerDadosImpostosNota starts by resetting d and would wipe it.
    d.ipiPorPeso.pesoItemAnterior = pesoBrutoAnterior;
    CalcularImpostosItemNota(item, d);
}

} // namespace impostos_nota
