/*
 * Reads, checks, prices, taxes, stores and deletes the items of a sales order and keeps the order
 * header's totals and the lots' reservations in step with them. Column tables pair stored names
 * with struct members and drive the SELECT, INSERT, UPDATE and dataset copies. A save locks the
 * header, then the stored item, then the lots, computes the item, writes its row, moves the totals
 * by the difference from the stored contribution and finally moves the lots. Refusals are thrown
 * inside the transaction so that nothing partial remains. The entry rules for typed fields are
 * mostly pure functions, with thin wrappers that load their data.
 */
#include "sales/regras_item_pedido_venda.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "taxes/leitura_icms.h"
#include "sales/pedido_venda.h"
#include "sales/regras_pedido_venda.h"
#include "services/funcoes_negocio.h"
#include "services/parsis.h"
#include "services/repeticao.h"

#include <cmath>

// Opens the row of one item, positioned by company, order and sequence; the result is empty when
// there is no such row. The column names go into the SQL text as they come, so they must be real
// column names from code, while the keys are bound as parameters.
std::unique_ptr<db::Query> AbrirItemPedidoVenda(db::Transaction& tr, const QStringList& colunas, int empresa,
                                                int numero, int seq, bool travar)
{
    const QString sql = QStringLiteral("SELECT %1 FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S")
                            .arg(colunas.join(QStringLiteral(", ")));
    const auto parametros = [&](db::Query& q) {
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("N"), numero);
        q.setInt(QStringLiteral("S"), seq);
    };
    // The locking path needs the parameters as a callback because the helper builds the query
    // itself; the label names the record for the message shown when another station holds it.
    if (travar)
        return repeticao::abrirComTrava(tr, sql, parametros, QStringLiteral("Item %1 do Pedido %2").arg(seq).arg(numero));
    auto q = std::make_unique<db::Query>(tr, sql);
    parametros(*q);
    q->open();
    return q;
}

// Columns that the item's UPDATE leaves out because other operations maintain them. Writing them
// back from a copy read earlier would undo what was billed or produced in the meantime. An INSERT
// still writes them, as there is no earlier value to lose.
const QStringList& ColunasItemPedidoMantidasPorOutros()
{
    static const QStringList c{QStringLiteral("QUANTIDADE_FATURADA"), QStringLiteral("QUANTIDADE_PRODUZIDA")};
    return c;
}

// Builds the statement with one named parameter per column, so the parameter has the column's own
// name. For the columns A and B the insert ends in "VALUES (:EMPRESA, :NUMERO, :SEQ, :A, :B)": the
// join supplies ", :" between names and the template supplies the first colon. The list must not
// be empty, or the SQL is malformed.
QString SqlGravarItemPedidoVenda(const QStringList& colunas, bool novo)
{
    if (novo)
        return QStringLiteral("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, %1) VALUES (:EMPRESA, :NUMERO, :SEQ, :%2)")
            .arg(colunas.join(QStringLiteral(", ")), colunas.join(QStringLiteral(", :")));
    // The UPDATE has no parameter for the columns kept by others, so whoever binds the values must
    // first ask whether the parameter exists, as gravarLinhaItem does.
    QStringList sets;
    for (const QString& c : colunas)
        if (!ColunasItemPedidoMantidasPorOutros().contains(c))
            sets << c + QStringLiteral(" = :") + c;
    return QStringLiteral("UPDATE IT_PEDIDO_VENDA SET %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ")
        .arg(sets.join(QStringLiteral(", ")));
}

namespace {

// Item columns as stored, each with its member.
struct ColunaDuploItem {
    // The name serves as SELECT column, as statement parameter and as the key for the dataset
    // callbacks, so it must match the stored column exactly.
    const char* nome;
    double ItemPedidoVenda::*membro;
};
// One entry here is enough for a column to be read, inserted, updated and copied to and from a
// dataset. The order is free because values are fetched and bound by name. A column that also
// moves an order total needs its line in ContribuicaoAtual and AplicarItemTotais too.
const ColunaDuploItem kDuplosItem[] = {
    {"QUANTIDADE", &ItemPedidoVenda::quantidade},
    {"VALOR", &ItemPedidoVenda::valor},
    {"VALOR_PEDIDO", &ItemPedidoVenda::valorPedido},
    {"TOTAL", &ItemPedidoVenda::total},
    {"PERCENTUAL_DESCONTO_01", &ItemPedidoVenda::percentualDesconto01},
    {"PERCENTUAL_DESCONTO_02", &ItemPedidoVenda::percentualDesconto02},
    {"QUANTIDADE_FATURADA", &ItemPedidoVenda::quantidadeFaturada},
    {"QUANTIDADE_PRODUZIDA", &ItemPedidoVenda::quantidadeProduzida},
    {"ALIQUOTA_ICMS", &ItemPedidoVenda::aliquotaIcms},
    {"BASE_ICMS", &ItemPedidoVenda::baseIcms},
    {"VALOR_ICMS", &ItemPedidoVenda::valorIcms},
    {"DESCONTO_ICMS", &ItemPedidoVenda::descontoIcms},
    {"DESCONTO_PIS_COFINS", &ItemPedidoVenda::descontoPisCofins},
    {"DESCONTO_IPI", &ItemPedidoVenda::descontoIpi},
    {"DESCONTO_ICMS_TOTAL", &ItemPedidoVenda::descontoIcmsTotal},
    {"DESCONTO_PIS_COFINS_TOTAL", &ItemPedidoVenda::descontoPisCofinsTotal},
    {"DESCONTO_IPI_TOTAL", &ItemPedidoVenda::descontoIpiTotal},
    {"BASE_IPI", &ItemPedidoVenda::baseIpi},
    {"VALOR_IPI", &ItemPedidoVenda::valorIpi},
    {"PERCENTUAL_ICMS_SUBSTITUICAO", &ItemPedidoVenda::percentualIcmsSubstituicao},
    {"MVA_SUBSTITUICAO_TRIBUTARIA", &ItemPedidoVenda::mvaSubstituicaoTributaria},
    {"PERCENTUAL_REDUCAO_SUBSTITUICAO", &ItemPedidoVenda::percentualReducaoSubstituicao},
    {"BASE_SUBSTITUICAO_TRIBUTARIA", &ItemPedidoVenda::baseSubstituicaoTributaria},
    {"VALOR_SUBSTITUICAO_TRIBUTARIA", &ItemPedidoVenda::valorSubstituicaoTributaria},
    {"BASE_SUBSTITUICAO_OBSERVACAO", &ItemPedidoVenda::baseSubstituicaoObservacao},
    {"VALOR_SUBSTITUICAO_OBSERVACAO", &ItemPedidoVenda::valorSubstituicaoObservacao},
    {"PERCENT_CARGA_TRIB_MEDIA_ST", &ItemPedidoVenda::percentCargaTribMediaSt},
    {"PESO_BRUTO", &ItemPedidoVenda::pesoBruto},
    {"PESO_LIQUIDO", &ItemPedidoVenda::pesoLiquido},
    {"VOLUME", &ItemPedidoVenda::volume},
    {"CUBAGEM", &ItemPedidoVenda::cubagem},
    {"PESO_METRO_CUBICO", &ItemPedidoVenda::pesoMetroCubico},
    {"ULTIMO_CUSTO", &ItemPedidoVenda::ultimoCusto},
    {"MARGEM_CONTRIBUICAO", &ItemPedidoVenda::margemContribuicao},
    {"COMISSAO", &ItemPedidoVenda::comissao},
    {"VALOR_FRETE", &ItemPedidoVenda::valorFrete},
    {"VALOR_UNITARIO_FRETE", &ItemPedidoVenda::valorUnitarioFrete},
    {"VALOR_FRETE_RATEADO", &ItemPedidoVenda::valorFreteRateado},
    {"VALOR_SEGURO_RATEADO", &ItemPedidoVenda::valorSeguroRateado},
    {"VALOR_DESPESA_RATEADO", &ItemPedidoVenda::valorDespesaRateado},
    {"VALOR_DESCONTO_RATEADO", &ItemPedidoVenda::valorDescontoRateado},
};
struct ColunaInteiroItem {
    const char* nome;
    int ItemPedidoVenda::*membro;
};
// The integer columns are bound without asking whether the parameter exists, so none of them may
// be put in ColunasItemPedidoMantidasPorOutros unless gravarLinhaItem gets the same test for
// integers.
const ColunaInteiroItem kInteirosItem[] = {
    {"PRODUTO", &ItemPedidoVenda::produto},
    {"LOTE", &ItemPedidoVenda::lote},
    {"LEGISLACAO", &ItemPedidoVenda::legislacao},
    {"SEQ_ORDEM_COMPRA", &ItemPedidoVenda::seqOrdemCompra},
};
struct ColunaTextoItem {
    const char* nome;
    QString ItemPedidoVenda::*membro;
};
// As with the integers, these are bound unconditionally when the row is saved.
const ColunaTextoItem kTextosItem[] = {
    {"DESCRICAO_PRODUTO", &ItemPedidoVenda::descricaoProduto},
    {"UNIDADE_PRODUTO", &ItemPedidoVenda::unidadeProduto},
    {"REFERENCIA", &ItemPedidoVenda::referencia},
    {"NATUREZA_OPERACAO", &ItemPedidoVenda::naturezaOperacao},
    {"TRIBUTO", &ItemPedidoVenda::tributo},
    {"OBSERVACAO", &ItemPedidoVenda::observacao},
    {"MEDIDA", &ItemPedidoVenda::medida},
    {"COMPLEMENTO_PRODUTO", &ItemPedidoVenda::complementoProduto},
    {"EMBALADO", &ItemPedidoVenda::embalado},
};

// Joins the names of the three tables into the one list used both to read and to write the row, so
// the two sides cannot drift apart.
QStringList colunasItem()
{
    QStringList c;
    for (const auto& d : kDuplosItem)
        c << QLatin1String(d.nome);
    for (const auto& i : kInteirosItem)
        c << QLatin1String(i.nome);
    for (const auto& t : kTextosItem)
        c << QLatin1String(t.nome);
    return c;
}

// Fills the members from the current row. The query must have selected the columns of colunasItem;
// the keys and the last values are not touched here and are left to lerItemPedido.
void lerLinhaItem(db::Query& q, ItemPedidoVenda& item)
{
    for (const auto& d : kDuplosItem)
        item.*d.membro = q.field(QLatin1String(d.nome)).asDouble();
    for (const auto& i : kInteirosItem)
        item.*i.membro = q.field(QLatin1String(i.nome)).asInt();
    for (const auto& t : kTextosItem)
        item.*t.membro = q.field(QLatin1String(t.nome)).asString();
}

// Inserts or updates the item's row from its members. The item must already carry its final
// sequence number, since the keys are bound from it in both cases.
void gravarLinhaItem(db::Transaction& tr, const ItemPedidoVenda& item, bool novo)
{
    db::Query q(tr, SqlGravarItemPedidoVenda(colunasItem(), novo));
    q.setInt(QStringLiteral("EMPRESA"), item.empresa);
    q.setInt(QStringLiteral("NUMERO"), item.numero);
    q.setInt(QStringLiteral("SEQ"), item.seq);
    // On an UPDATE the billed and produced quantities have no parameter, and both are doubles,
    // which is why the test is needed in this loop and not in the next two.
    for (const auto& d : kDuplosItem)
        if (q.hasParam(QLatin1String(d.nome)))
            q.setDouble(QLatin1String(d.nome), item.*d.membro);
    for (const auto& i : kInteirosItem)
        q.setInt(QLatin1String(i.nome), item.*i.membro);
    for (const auto& t : kTextosItem)
        q.setString(QLatin1String(t.nome), item.*t.membro);
    q.execute();
}

// Loads an item together with a snapshot of itself. The snapshot is what a later save subtracts
// from the order totals, so it has to be taken from the stored values before anyone edits the
// item. Returns nothing when the row does not exist.
std::optional<ItemPedidoVenda> lerItemPedido(db::Transaction& tr, int empresa, int numero, int seq, bool travar)
{
    const std::unique_ptr<db::Query> q = AbrirItemPedidoVenda(tr, colunasItem(), empresa, numero, seq, travar);
    if (q->isEmpty())
        return std::nullopt;
    ItemPedidoVenda item;
    item.empresa = empresa;
    item.numero = numero;
    item.seq = seq;
    item.novo = false;
    lerLinhaItem(*q, item);
    // From here on the last values describe the stored row while the other members may be edited.
    item.lastProduto = item.produto;
    item.lastLote = item.lote;
    item.last = ContribuicaoAtual(item);
    return item;
}

// The order header as the item save needs it, locked.
struct CabecalhoItemPedido {
    int cliente = 0;
    QString status;
    bool consumidorFinal = false;
    double percentualDesconto = 0;
    // Carries its own copy of the order's weight and freight, which are also in the totals. The
    // save replaces both in a separate copy before computing the IPI.
    CabecalhoTributoItem tributo;
    TotaisPedidoItens totais;
    double valorDesconto = 0;
};

// Pairs a header column with the member of the totals that holds it.
struct ColunaTotalPedido {
    const char* nome;
    double TotaisPedidoItens::*membro;
};
// The same table selects, reads and rewrites the header columns, so an entry added here is written
// back on each item save and must be kept up to date by AplicarItemTotais.
const ColunaTotalPedido kTotaisPedido[] = {
    {"BASE_ICMS", &TotaisPedidoItens::baseIcms},
    {"VALOR_ICMS", &TotaisPedidoItens::valorIcms},
    {"DESCONTO_ICMS", &TotaisPedidoItens::descontoIcms},
    {"DESCONTO_PIS_COFINS", &TotaisPedidoItens::descontoPisCofins},
    {"DESCONTO_IPI", &TotaisPedidoItens::descontoIpi},
    {"BASE_SUBSTITUICAO_TRIBUTARIA", &TotaisPedidoItens::baseSubstituicaoTributaria},
    {"VALOR_SUBSTITUICAO_TRIBUTARIA", &TotaisPedidoItens::valorSubstituicaoTributaria},
    {"BASE_SUBSTITUICAO_OBSERVACAO", &TotaisPedidoItens::baseSubstituicaoObservacao},
    {"VALOR_SUBSTITUICAO_OBSERVACAO", &TotaisPedidoItens::valorSubstituicaoObservacao},
    {"BASE_IPI", &TotaisPedidoItens::baseIpi},
    {"VALOR_IPI", &TotaisPedidoItens::valorIpi},
    {"TOTAL", &TotaisPedidoItens::total},
    {"TOTAL_PRODUTO", &TotaisPedidoItens::totalProduto},
    {"PESO_BRUTO", &TotaisPedidoItens::pesoBruto},
    {"PESO_METRO_CUBICO", &TotaisPedidoItens::pesoMetroCubico},
    {"PESO_LIQUIDO", &TotaisPedidoItens::pesoLiquido},
    {"VOLUME", &TotaisPedidoItens::volume},
    {"CUBAGEM", &TotaisPedidoItens::cubagem},
    {"QUANTIDADE", &TotaisPedidoItens::quantidade},
    {"VALOR_FRETE", &TotaisPedidoItens::valorFrete},
};

// Reads the header under a lock that lasts until the transaction ends. Totals are later rewritten
// as absolute values computed from this read, so without the lock two stations saving items of the
// same order would lose one of the changes. Returns nothing when the order does not exist.
std::optional<CabecalhoItemPedido> travarCabecalhoItem(db::Transaction& tr, int empresa, int numero)
{
    QStringList colunas;
    for (const auto& c : kTotaisPedido)
        colunas << QLatin1String(c.nome);
    const QString sql = QStringLiteral("SELECT CLIENTE, STATUS, VENDA_A_CONSUMIDOR_FINAL, PERCENTUAL_DESCONTO, VALOR_SEGURO, "
                                       "VALOR_DESPESA, VALOR_DESCONTO, %1 FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N")
                            .arg(colunas.join(QStringLiteral(", ")));
    auto q = repeticao::abrirComTrava(
        tr, sql,
        [&](db::Query& p) {
            p.setInt(QStringLiteral("E"), empresa);
            p.setInt(QStringLiteral("N"), numero);
        },
        QStringLiteral("Pedido de Venda %1").arg(numero));
    if (q->isEmpty())
        return std::nullopt;
    CabecalhoItemPedido c;
    c.cliente = q->field(QStringLiteral("CLIENTE")).asInt();
    // Trimmed because the status is compared with exact texts, and padding from the database would
    // make those comparisons fail.
    c.status = q->field(QStringLiteral("STATUS")).asString().trimmed();
    c.consumidorFinal = q->field(QStringLiteral("VENDA_A_CONSUMIDOR_FINAL")).asString() == QLatin1String("2");
    c.percentualDesconto = q->field(QStringLiteral("PERCENTUAL_DESCONTO")).asDouble();
    c.valorDesconto = q->field(QStringLiteral("VALOR_DESCONTO")).asDouble();
    for (const auto& t : kTotaisPedido)
        c.totais.*t.membro = q->field(QLatin1String(t.nome)).asDouble();
    // The tax calculation reads weight and freight from its own header struct, so they are copied
    // from the totals just read instead of being selected twice.
    c.tributo.pesoBruto = c.totais.pesoBruto;
    c.tributo.valorFrete = c.totais.valorFrete;
    c.tributo.valorSeguro = q->field(QStringLiteral("VALOR_SEGURO")).asDouble();
    c.tributo.valorDespesa = q->field(QStringLiteral("VALOR_DESPESA")).asDouble();
    return c;
}

// Writes the moved totals and, as the header's own save does, its remark
// lines of the ICMS collected in advance.
void gravarTotaisPedido(db::Transaction& tr, int empresa, int numero, const CabecalhoItemPedido& cab,
                        TotaisPedidoItens t, bool freteNoTotal)
{
    // The total from the items as now stored, with the freight this post moved.
    AcessoriosPedido a;
    // The freight comes from the moved totals, while insurance, expenses and discounts are the
    // header's stored ones, which an item save does not change.
    a.frete = t.valorFrete;
    a.seguro = cab.tributo.valorSeguro;
    a.despesa = cab.tributo.valorDespesa;
    a.valorDesconto = cab.valorDesconto;
    a.percentualDesconto = cab.percentualDesconto;
    // Sums the items from the database in this transaction, so the item's row must already have
    // been inserted, updated or deleted. The result replaces the total that AplicarItemTotais
    // derived; since the totals are passed by value, the caller's copy keeps the old figure.
    t.total = TotalPedido(LerSomaItensPedido(tr, empresa, numero), a, freteNoTotal);
    CabecalhoPedido h;
    h.total = t.total;
    // Current and last values are set equal for the discounts, freight, insurance and expenses, so
    // a comparison between them finds no change and the header step has nothing of them to
    // redistribute.
    h.percentualDesconto = h.lastPercDesconto = cab.percentualDesconto;
    h.valorDesconto = h.lastValorDesconto = cab.valorDesconto;
    h.valorFrete = h.lastValorFrete = t.valorFrete;
    h.valorSeguro = h.lastValorSeguro = cab.tributo.valorSeguro;
    h.valorDespesa = h.lastValorDespesa = cab.tributo.valorDespesa;
    h.baseSubstituicaoObservacao = t.baseSubstituicaoObservacao;
    h.valorSubstituicaoObservacao = t.valorSubstituicaoObservacao;
    h.quantidade = t.quantidade;
    AtualizarCabecalhoPedido(h, false, false);
    QStringList sets;
    for (const auto& c : kTotaisPedido)
        sets << QLatin1String(c.nome) + QStringLiteral(" = :") + QLatin1String(c.nome);
    // With no remark text the two remark columns stay out of the UPDATE and keep what they hold;
    // the parameters below are bound under the same condition because they exist only then.
    const bool observacoes = !h.observacao02.isEmpty();
    if (observacoes)
        sets << QStringLiteral("OBSERVACAO_02 = :OBS2, OBSERVACAO_03 = :OBS3");
    db::Query q(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET %1 WHERE EMPRESA = :E AND NUMERO = :N")
                        .arg(sets.join(QStringLiteral(", "))));
    for (const auto& c : kTotaisPedido)
        q.setDouble(QLatin1String(c.nome), t.*c.membro);
    // Bound a second time on purpose of order: the loop has already set QUANTIDADE from the
    // totals, and this value, taken from the header after its update step, replaces it.
    q.setDouble(QStringLiteral("QUANTIDADE"), h.quantidade);
    if (observacoes) {
        q.setString(QStringLiteral("OBS2"), h.observacao02);
        q.setString(QStringLiteral("OBS3"), h.observacao03);
    }
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.execute();
}

// Yes/no columns store "2" for yes. The comparison is exact, so "1", an empty text or anything
// else reads as no.
bool simPedido(const QString& flag)
{
    return flag == QLatin1String("2");
}

// The product as the item save reads it.
struct ProdutoItemPedido {
    ProdutoTributoItem tributo;
    QString descricao, referencia;
    bool controlaLote = false;
    double quantidadeVenda = 0, pesoBruto = 0, pesoLiquido = 0, volume = 0, cubagem = 0, pesoMetroCubico = 0,
           precoCusto = 0;
    // Two candidates for the item's legal text: the fiscal classification's is preferred over the
    // nature's, and the product's own is the last resort. A value below 1 counts as not filled in.
    int legislacao = 0, legislacaoClassificacao = 0;
    // The fractional flag comes from the product's unit of measure, not from the product, and is
    // kept as the stored text; simPedido interprets it.
    QString unidade, permiteQuantidadeFracionado, observacaoFaturamento, espessuraTecnica, tipoProduto, inativo;
    double precoVenda = 0, precoMinimo = 0, precoMaximo = 0, percentualComissao = 0, percentualComissaoRepres = 0;
};

// Loads the product with its fiscal classification and unit in one query. The joins are outer
// joins, so a product whose classification or unit is missing is still found, with those columns
// null. The C_ and U_ aliases keep the joined columns apart from the product's columns of the same
// name. Returns nothing when the product does not exist.
std::optional<ProdutoItemPedido> lerProdutoItem(db::Transaction& tr, int empresa, int produto)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT P.*, C.ALIQUOTA_IPI AS C_ALIQUOTA_IPI, C.LEGISLACAO AS C_LEGISLACAO, "
                        "U.PERMITE_QUANTIDADE_FRACIONADO AS U_FRACIONADO FROM PRODUTO P "
                        "LEFT JOIN CLASSIFICACAO_FISCAL C ON C.CADASTRO = P.CLASSIFICACAO_FISCAL "
                        "LEFT JOIN UNIDADE_MEDIDA U ON U.EMPRESA = P.EMPRESA AND U.CADASTRO = P.UNIDADE "
                        "WHERE P.EMPRESA = :E AND P.CADASTRO = :P"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("P"), produto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const auto d = [&](const char* c) { return q.field(QLatin1String(c)).asDouble(); };
    const auto s = [&](const char* c) { return q.field(QLatin1String(c)).asString(); };
    ProdutoItemPedido p;
    // The tax data is extracted from the same row, so the query has to keep the product's columns
    // and the aliased classification rate.
    p.tributo = ProdutoTributoDaLinha(q);
    p.descricao = s("DESCRICAO");
    p.referencia = s("REFERENCIA");
    p.controlaLote = simPedido(s("CONTROLA_LOTE"));
    p.quantidadeVenda = d("QUANTIDADE_VENDA");
    p.pesoBruto = d("PESO_BRUTO");
    p.pesoLiquido = d("PESO_LIQUIDO");
    p.volume = d("VOLUME");
    p.cubagem = d("CUBAGEM");
    p.pesoMetroCubico = d("PESO_METRO_CUBICO");
    p.precoCusto = d("PRECO_CUSTO");
    p.legislacao = q.field(QStringLiteral("LEGISLACAO")).asInt();
    p.legislacaoClassificacao = q.field(QStringLiteral("C_LEGISLACAO")).asInt();
    p.unidade = s("UNIDADE");
    p.permiteQuantidadeFracionado = s("U_FRACIONADO");
    p.observacaoFaturamento = s("OBSERVACAO_FATURAMENTO_PRODUTO");
    p.espessuraTecnica = s("ESPESSURA_TECNICA");
    p.tipoProduto = s("TIPO_PRODUTO");
    p.inativo = s("INATIVO");
    p.precoVenda = d("PRECO_VENDA");
    p.precoMinimo = d("PRECO_MINIMO");
    p.precoMaximo = d("PRECO_MAXIMO");
    p.percentualComissao = d("PERCENTUAL_COMISSAO");
    p.percentualComissaoRepres = d("PERCENTUAL_COMISSAO_REPRES");
    return p;
}

// Loads the operation nature of the item with its tax flags. Returns nothing for an unknown code,
// which the item save turns into a refusal and the field rules treat as a nature not accepted.
std::optional<NaturezaTributoItem> lerNaturezaItem(db::Transaction& tr, int empresa, const QString& codigo)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("C"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const auto s = [&](const char* c) { return q.field(QLatin1String(c)).asString(); };
    const auto b = [&](const char* c) { return simPedido(s(c)); };
    NaturezaTributoItem n;
    n.icms.cadastro = codigo;
    n.icms.excecaoAliquota12Sc = b("EXCECAO_ALIQUOTA_12_SC");
    n.icms.geraPartilhaIcms = b("GERA_PARTILHA_ICMS");
    n.icms.devolucao = b("DEVOLUCAO");
    n.icms.incideIcms = b("INCIDE_ICMS");
    n.icms.incideSubstituicaoTributaria = b("INCIDE_SUBSTITUICAO_TRIBUTARIA");
    n.incideIpi = b("INCIDE_IPI");
    n.creditoDebitoIcms = b("CREDITO_DEBITO_ICMS");
    n.calculaDifaSt = b("CALCULA_DIFA_ST");
    n.notaFiscalExportacao = b("NOTA_FISCAL_EXPORTACAO");
    n.tributo = s("TRIBUTO");
    n.tributoConsumidor = s("TRIBUTO_CONSUMIDOR");
    n.tributoPis = s("TRIBUTO_PIS");
    n.tributoCofins = s("TRIBUTO_COFINS");
    // Kept as text instead of a yes/no flag because its two values are tested separately: "2" lets
    // a commission be calculated and "1" sets it to 0 when the nature is changed. Any other
    // content does neither of the two.
    n.geraComissao = s("GERA_COMISSAO");
    n.incideIcmsSuframa = b("INCIDE_ICMS_SUFRAMA");
    n.descontoIcmsSuframa = b("DESCONTO_ICMS_SUFRAMA");
    n.incidePisCofinsSuframa = b("INCIDE_PIS_COFINS_SUFRAMA");
    n.descontoPisCofinsSuframa = b("DESCONTO_PIS_COFINS_SUFRAMA");
    n.incideIpiSuframa = b("INCIDE_IPI_SUFRAMA");
    n.descontoIpiSuframa = b("DESCONTO_IPI_SUFRAMA");
    n.tributoSuframa = s("TRIBUTO_SUFRAMA");
    n.tributoIpiSuframa = s("TRIBUTO_IPI_SUFRAMA");
    n.legislacao = q.field(QStringLiteral("LEGISLACAO")).asInt();
    return n;
}

// Loads what the taxes need to know of the customer. An unknown customer gives an empty struct
// instead of nothing, so callers do not test for it; the state and NCM lookups that follow then
// run with an empty state. The fields are read by position and must follow the SELECT.
ClienteTributoItem lerClienteItem(db::Transaction& tr, int empresa, int cliente)
{
    db::Query q(tr, QStringLiteral("SELECT ESTADO, TIPO_SUBSTITUICAO_TRIBUTARIA, ENQUADRAMENTO_TRIBUTARIO, "
                                   "MOTIVO_DESONERACAO_ICMS FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("C"), cliente);
    q.open();
    ClienteTributoItem c;
    if (!q.isEmpty()) {
        c.estado = q.field(0).asString();
        c.tipoSubstituicaoTributaria = q.field(1).asString();
        c.enquadramentoTributario = q.field(2).asString();
        c.motivoDesoneracaoIcms = q.field(3).asString();
    }
    return c;
}

// Loads the ICMS rates kept for a state. The result is built by position from the four selected
// columns, so the SELECT and the struct's member order must change together. Returns nothing for a
// state without a row.
std::optional<EstadoTributoItem> lerEstadoItem(db::Transaction& tr, int empresa, const QString& estado)
{
    db::Query q(tr, QStringLiteral("SELECT ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO, ALIQ_ICMS_INTER_PROD_IMPORTADO, "
                                   "CST_ICMS_INTER_PROD_IMPORTADO FROM ALIQUOTA_ESTADO WHERE EMPRESA = :E AND ESTADO = :U"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("U"), estado);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return EstadoTributoItem{q.field(0).asDouble(), q.field(1).asDouble(), q.field(2).asDouble(), q.field(3).asString()};
}

// Loads the tax substitution figures of a fiscal classification for the customer's state. A
// classification registered for other states only gives nothing here. The three values are placed
// by position.
std::optional<NcmTributoItem> lerNcmItem(db::Transaction& tr, int empresa, const QString& ncm, const QString& estado)
{
    db::Query q(tr, QStringLiteral("SELECT MVA, ICMS_ST, PERCENTUAL_CARGA_TRIB_MEDIA FROM IMPOSTOS_CLASSIFICACAO_FISCAL "
                                   "WHERE EMPRESA = :E AND CLASSIFICACAO_FISCAL = :C AND ESTADO = :U"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("C"), ncm);
    q.setString(QStringLiteral("U"), estado);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return NcmTributoItem{q.field(0).asDouble(), q.field(1).asDouble(), q.field(2).asDouble()};
}

// Counts the different legal texts of the order's stored items, ignoring items without one. Items
// with the texts 4, 4, 7 and 0 give 2. It reads the table, so the item being saved is counted only
// after its row is written.
int contarLegislacoes(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT COUNT(DISTINCT LEGISLACAO) FROM IT_PEDIDO_VENDA "
                                   "WHERE EMPRESA = :E AND NUMERO = :N AND LEGISLACAO > 0"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    return q.field(0).asInt();
}

// Takes the highest sequence plus one: items 1, 2 and 5 give 6, and gaps are not filled. The order
// header must be locked by the caller, otherwise two stations could read the same maximum and
// choose the same number.
int proximaSeqItem(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    return q.field(0).asInt() + 1;
}

const QString kMensagemPedidoInexistente =
    QStringLiteral("Nº do Pedido de Venda não Informado ou Inexistente. Verifique...");
const QString kMensagemQuantidadeItem = QStringLiteral("Quantidade do Pedido não informado. Verifique...");

// Thrown inside the save's transaction to refuse the item: the transaction
// is rolled back, nothing is kept.
struct RecusaItemPedido {
    // May be empty when a new row without a product is dropped, in which case there is nothing to
    // tell the user.
    QString mensagem;
    bool descartar = false; // a new row: dropped rather than refused
    bool fechado = false;   // the order's status refuses it
    bool limite = false;    // the customer's credit does not cover the total
};

// The items of an order its header may not change (cancelled, or billed or
// scheduled where the company keeps those) are not changed either, read
// under the header's lock: another station may have closed it meanwhile.
void recusarPeloStatus(const CabecalhoItemPedido& cab, const ParametrosItemPedido& p)
{
    // The billed and scheduled statuses are refused or not according to the company's parameters.
    // The third member marks the refusal as one of a closed order, so the caller can tell it from
    // a fault in the item.
    if (const QString recusa = MotivoNaoAlterarPedido(cab.status, p.alteraFaturado, p.alteraProgramado);
        !recusa.isEmpty())
        throw RecusaItemPedido{recusa, false, true};
}

} // namespace

// Copies out of the item the amounts that take part in the order's totals. Taken once from the
// stored item and once from the edited one, the two copies give the difference to move. An amount
// missing here would not reach the totals. The freight is the value per unit and is multiplied by
// the quantity later.
ContribuicaoItem ContribuicaoAtual(const ItemPedidoVenda& i)
{
    ContribuicaoItem c;
    c.quantidade = i.quantidade;
    c.total = i.total;
    c.baseIcms = i.baseIcms;
    c.valorIcms = i.valorIcms;
    c.descontoIcms = i.descontoIcms;
    c.descontoIcmsTotal = i.descontoIcmsTotal;
    c.baseIpi = i.baseIpi;
    c.valorIpi = i.valorIpi;
    c.descontoIpi = i.descontoIpi;
    c.descontoIpiTotal = i.descontoIpiTotal;
    c.descontoPisCofins = i.descontoPisCofins;
    c.descontoPisCofinsTotal = i.descontoPisCofinsTotal;
    c.baseSubstituicaoTributaria = i.baseSubstituicaoTributaria;
    c.valorSubstituicaoTributaria = i.valorSubstituicaoTributaria;
    c.baseSubstituicaoObservacao = i.baseSubstituicaoObservacao;
    c.valorSubstituicaoObservacao = i.valorSubstituicaoObservacao;
    c.pesoBruto = i.pesoBruto;
    c.pesoLiquido = i.pesoLiquido;
    c.volume = i.volume;
    c.cubagem = i.cubagem;
    c.pesoMetroCubico = i.pesoMetroCubico;
    c.valorFrete = i.valorFrete;
    return c;
}

// Rounds a typed number to the given decimals, halves away from zero: 2.3457 at 3 decimals gives
// 2.346. The negated comparison refuses NaN as well as negative numbers, because a comparison with
// NaN is false.
std::optional<double> NumeroDigitadoItem(double digitado, int casas)
{
    if (!(digitado >= 0))
        return std::nullopt;
    return os::roundHalfAway(digitado, casas);
}

// The quantity is tested after rounding to three decimals, as it will be stored: 0.0004 becomes 0
// and is refused, 0.0006 becomes 0.001 and is accepted.
RegraCampoItem LerQuantidadeItem(double digitada)
{
    const std::optional<double> v = NumeroDigitadoItem(digitada, 3);
    if (!v || !(*v > 0))
        return {false, 0, MensagemQuantidadeItem};
    return {true, *v, {}};
}

// The limit is tested after rounding to two decimals, so 100.004 is accepted as 100 and 100.006 is
// refused as 100.01. Zero is a valid discount.
RegraCampoItem LerPercentualDescontoItem(double digitado)
{
    const std::optional<double> v = NumeroDigitadoItem(digitado, 2);
    if (!v || *v > 100)
        return {false, 0, MensagemPercentualDescontoItem};
    return {true, *v, {}};
}

// Multiplies first and rounds the product once: 3 units of 0.1234 at 2 decimals give 0.37, whereas
// rounding the unit value first would give 0.36.
double CubagemItem(double quantidade, double cubagemProduto, int casasCubagem)
{
    return os::roundHalfAway(quantidade * cubagemProduto, casasCubagem);
}

// Turns the typed text into the stored "Sim" or "Não". The single letters are accepted in either
// case, the whole words only as written, so "sim" gives nothing and the entry is refused.
std::optional<QString> LerEmbaladoItem(const QString& texto)
{
    if (texto.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 || texto == QLatin1String("Sim"))
        return QStringLiteral("Sim");
    if (texto.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0 || texto == QStringLiteral("Não"))
        return QStringLiteral("Não");
    return std::nullopt;
}

// Computes the total from the price times the quantity, or times the cubage when the company
// charges by it; in that case the item's cubage must be up to date first. The two discounts are
// applied one after the other with rounding in between: 10 units at 10.00 with 10% and 5% give
// 100, then 90, then 85.50, not 85. A discount of 0 or less is skipped.
void CalcularTotalItem(ItemPedidoVenda& item, bool totalPelaCubagem)
{
    double total = os::roundMoney(item.valor * (totalPelaCubagem ? item.cubagem : item.quantidade));
    for (double desconto : {item.percentualDesconto01, item.percentualDesconto02})
        if (desconto > 0)
            total = os::roundMoney(total - desconto / 100 * total);
    item.total = total;
}

// Chooses the commission percentage. A nature that gives no commission, or a missing product,
// gives 0. When the company uses commissions by product, the product's percentage for the
// representative's type is taken if it is above 0. In the other cases, including an unknown type,
// the order's percentage applies. The type texts are compared exactly.
double CalcularComissaoItem(const ComissaoItemEntrada& e)
{
    if (!e.naturezaGeraComissao || !e.produtoExiste)
        return 0;
    if (!e.utilizaComissaoProduto)
        return os::roundMoney(e.comissaoPedido);
    if (e.percentualComissao > 0 && e.tipoRepresentante == QLatin1String("VENDEDOR FIXO"))
        return os::roundMoney(e.percentualComissao);
    if (e.percentualComissaoRepres > 0 && e.tipoRepresentante == QLatin1String("REPRESENTANTE"))
        return os::roundMoney(e.percentualComissaoRepres);
    return os::roundMoney(e.comissaoPedido);
}

// Compares the typed commission with the order's. A different one needs permission, and an equal
// one is put to the validation callback if there is one. The first member stays true even when the
// entry is not taken: the value then becomes 0, with a message or without, instead of the field
// holding the user back.
RegraCampoItem LerComissaoItem(std::optional<double> digitada, double comissaoPedido, bool alterarComissao,
                               const std::function<bool(double)>& validar)
{
    const QString& invalido = MensagemComissaoInvalida;
    const std::optional<double> v = digitada ? std::optional(os::roundMoney(*digitada)) : std::nullopt;
    // An empty optional differs from any number, so an entry left blank takes this branch. It also
    // means that below this block the value is certain to exist and can be read without a test.
    if (v != os::roundMoney(comissaoPedido)) {
        if (!alterarComissao)
            return {true, 0,
                    QStringLiteral("Percentual da Comissão do Representante Informado nos Itens é Diferente do "
                                   "Informado no Pedido. Verifique...")};
        if (!v)
            return {true, 0, invalido};
        return {true, *v, {}};
    }
    // Reached when the typed value equals the order's after rounding; a refusal by the callback
    // zeroes the commission without a message from here.
    if (validar && !validar(*v))
        return {true, 0, {}};
    return {true, *v, {}};
}

// Splits the price typed with everything included into item value and freight, by finding which
// sum of list amounts it equals. With a list price of 100, freight 10 and packaging 5, a packed
// item typed as 115 gives 105 and 10, and 105 gives 105 and 0. When packaging is not recognised in
// the price, 110 gives 100 and 10, and another value gives 100 and 0, both with the third member
// true. An unpacked item is compared with 110 and 100 alone.
DivisaoValorPedido DividirValorPedido(double valorPedido, bool embalado, double precoLista, double freteLista,
                                      double embalagemLista)
{
    const double a = os::roundMoney(valorPedido);
    // Both sides are rounded to money before the comparison, since sums of doubles such as price
    // plus freight would rarely be exactly equal.
    const auto igual = [a](double x) { return a == os::roundMoney(x); };
    const double p = precoLista, f = freteLista, e = embalagemLista;
    DivisaoValorPedido d;
    // The order of the tests decides ties: when freight and packaging are the same amount, the
    // typed price is read as price plus packaging, not as price plus freight.
    if (embalado) {
        if (igual(p + f + e))
            d = {p + e, f, false};
        else if (igual(p + e))
            d = {p + e, 0, false};
        else if (igual(p + f))
            d = {p, f, true};
        else
            d = {p, 0, true};
    } else {
        // Packaging plays no part for an unpacked item, so a price that includes it matches
        // neither sum and is marked.
        if (igual(p + f))
            d = {p, f, false};
        else if (igual(p))
            d = {p, 0, false};
        else
            d = {p, 0, true};
    }
    d.valor = os::roundPrice(d.valor);
    d.valorFrete = os::roundPrice(d.valorFrete);
    return d;
}

namespace {

// Pads the number on the left to a fixed width so that the amounts line up under each other in the
// question.
QString valorQuestaoPreco(double v, int largura)
{
    return os::formatNumber(v, 2, true).rightJustified(largura, QLatin1Char(' '));
}

// Builds the question for a price outside the product's limits, with "\r" as the line break. The
// sale price shown is the registered one, not the one typed, and it is the price the item falls
// back to when the user answers no in DecidirPrecoItem.
QString questaoPrecoLimite(const QString& descricao, bool abaixo, double minimo, double maximo, double venda)
{
    return QStringLiteral("O Produto ") + descricao +
           (abaixo ? QStringLiteral(" se encontra abaixo do Preço Mínimo.") : QStringLiteral(" se encontra acima do Preço Máximo.")) +
           QStringLiteral("\rR$ Preço Mínimo...: ") + valorQuestaoPreco(minimo, 10) +
           QStringLiteral("\rR$ Preço Máximo..: ") + valorQuestaoPreco(maximo, 10) +
           QStringLiteral("\rR$ Preço Venda...: ") + valorQuestaoPreco(venda, abaixo ? 10 : 11) +
           QStringLiteral("\rDesejas Continuar mesmo assim ?");
}

} // namespace

// Decides the price that stays after the user types one. The result is the price to use, which may
// differ from the typed one, or nothing when the entry is refused. With a price table the list
// price is the reference; without one the product's minimum and maximum are. The dialogs are
// callbacks, and a password given for a price below the list is remembered in senhaLiberada, so
// the caller must keep that variable between calls.
std::optional<double> DecidirPrecoItem(const PrecoItemEntrada& e, bool& senhaLiberada, const DialogosPreco& d)
{
    const double digitado = e.digitado;
    if (e.temTabela) {
        if (!e.precoTabela)
            return std::nullopt;
        const double lista = *e.precoTabela;
        // A price below the list needs the administrator's password once. After it has been
        // released, a lower price fails this test and the next and is returned as typed.
        if (digitado < lista && !senhaLiberada) {
            d.avisar(QStringLiteral("O Valor Digitado é menor do que o Valor da Lista de Tabela de Preço.\r\r"
                                    "Por favor, Informe a Senha de Administrador do Sistema."));
            if (!d.senha())
                return std::nullopt;
            senhaLiberada = true;
            return digitado;
        }
        // A difference of up to 0.10 above the list passes without a question: with a list price
        // of 10.00, 10.10 is accepted and 10.11 asks. The difference is rounded first because
        // 10.10 - 10.00 is not exactly 0.10 in binary. Answering no brings back the list price.
        if (os::roundPrice(digitado - lista) > 0.10) {
            if (d.confirmar(QStringLiteral("O Valor Digitado é maior do que o Valor da Lista de Tabela de Preço.\r\r"
                                           "Deseja continuar mesmo assim?")))
                return digitado;
            return os::roundMoney(lista);
        }
        return digitado;
    }
    // A product that could not be read has no sale price, so there is nothing to compare with or
    // fall back to, and the entry is refused.
    if (!e.precoVenda)
        return std::nullopt;
    const double minimo = e.precoMinimo.value_or(0), maximo = e.precoMaximo.value_or(0), venda = *e.precoVenda;
    // A minimum of 0 means that there is no lower limit. Answering no puts the registered sale
    // price in the item; answering yes may still require the password.
    if (minimo > 0 && digitado < minimo) {
        if (!d.confirmar(questaoPrecoLimite(e.descricaoProduto, true, minimo, maximo, venda)))
            return venda;
        // Refusing the password after confirming the low price gives the entry up altogether: the
        // caller may supply a callback that removes the item, and no price is returned.
        if (e.utilizaSenhaPrecoMinimo && !d.senha()) {
            if (d.excluirItem)
                d.excluirItem();
            return std::nullopt;
        }
        return digitado;
    }
    // A maximum of 0 normally means no upper limit. With maximoZeroPergunta set it is taken
    // literally, so a typed price above 0 asks the question.
    if ((maximo > 0 || e.maximoZeroPergunta) && digitado > maximo)
        return d.confirmar(questaoPrecoLimite(e.descricaoProduto, false, minimo, maximo, venda)) ? digitado : venda;
    return digitado;
}

// Applies the lower price limits to the net value left by a discount, which the caller passes in
// the typed field. It answers yes or no and suggests no other price. Unlike DecidirPrecoItem, it
// accepts an item missing from the price table and does not look at upper limits. The password
// release is shared with that function through senhaLiberada.
bool DescontoItemAceito(const PrecoItemEntrada& e, bool& senhaLiberada, const DialogosPreco& d)
{
    const double liquido = e.digitado;
    if (e.temTabela) {
        if (!e.precoTabela || liquido >= *e.precoTabela || senhaLiberada)
            return true;
        d.avisar(QStringLiteral("O Valor Líquido do Item é menor do que o Valor da Lista de Tabela de Preço.\r\r"
                                "Por favor, Informe a Senha de Administrador do Sistema."));
        if (!d.senha())
            return false;
        senhaLiberada = true;
        return true;
    }
    const double minimo = e.precoMinimo.value_or(0);
    // No minimum, or a net value exactly at the minimum, passes without a question.
    if (minimo <= 0 || liquido >= minimo)
        return true;
    return d.confirmar(questaoPrecoLimite(e.descricaoProduto, true, minimo, e.precoMaximo.value_or(0),
                                          e.precoVenda.value_or(0)))
           && (!e.utilizaSenhaPrecoMinimo || d.senha());
}

// Applies both discounts in sequence to the unit price and rounds only at the end, to six
// decimals: 10.00 with 10% and 5% gives 9.00 and then 8.55. CalcularTotalItem rounds after each
// step instead, so this value times the quantity may differ from the item's total.
double PrecoLiquidoItem(const ItemPedidoVenda& item)
{
    double liquido = item.valor;
    for (double desconto : {item.percentualDesconto01, item.percentualDesconto02})
        if (desconto > 0)
            liquido -= desconto / 100 * liquido;
    return os::roundHalfAway(liquido, 6);
}

// Has three outcomes: nothing means that the product may be sold, an empty text means that it does
// not exist and is refused without a message, and any other text is the reason to show. Callers
// must therefore test for a value and not for an empty text.
std::optional<QString> RecusaProdutoItem(bool existe, const QString& descricao, const QString& tipoProduto,
                                         const QString& inativo)
{
    if (!existe)
        return QString();
    if (tipoProduto == QLatin1String("2") && inativo == QLatin1String("1"))
        return std::nullopt;
    // Tested before the inactive message, so an inactive material is reported as a material. What
    // is left after this test is refused as inactive.
    if (tipoProduto == QLatin1String("1"))
        return QStringLiteral("O Item  ") + descricao +
               QStringLiteral("\restá configurado somente como Material. Para utilizá-lo, configure-o para Produto.");
    return QStringLiteral("O Item  ") + descricao + QStringLiteral("  está inativo.");
}

// Checks a typed lot against the product. A missing product or lot gives the default result; a
// product without lot control and a lot of another reference give lot 0 with a message, told apart
// by the last member. The references are compared exactly.
RegraLoteItem LerLoteItem(const QString& texto, bool produtoExiste, const QString& descricaoProduto,
                          const QString& referenciaProduto, bool controlaLote, bool loteExiste,
                          const QString& referenciaLote)
{
    if (!produtoExiste || !loteExiste)
        return {};
    if (!controlaLote)
        return {0, QStringLiteral("O Produto ") + descricaoProduto + QStringLiteral(" não controla Lote. Verifique..."), false};
    if (referenciaLote != referenciaProduto)
        return {0,
                QStringLiteral("O Produto ") + descricaoProduto + QStringLiteral(" possuí a referência ") +
                    referenciaProduto + QStringLiteral("\rO Lote ") + texto +
                    QStringLiteral(" esta utilizando a Referência ") + referenciaLote + QStringLiteral(". Verifique..."),
                true};
    // The leading zero makes a blank text convert to 0 and leaves other numbers as they are: "12"
    // becomes "012", read in decimal as 12.
    return {(QStringLiteral("0") + texto.trimmed()).toInt(), {}, false};
}

// Loads the product and the lot, without locking them, and leaves the decision to LerLoteItem. A
// product or lot that is not found is passed on as a false flag with empty texts.
RegraLoteItem LerLoteDigitadoItem(db::Transaction& tr, int empresa, int produto, const QString& texto)
{
    const auto p = lerProdutoItem(tr, empresa, produto);
    db::Query l(tr, QStringLiteral("SELECT REFERENCIA FROM LOTE WHERE EMPRESA = :E AND NUMERO = :N"));
    l.setInt(QStringLiteral("E"), empresa);
    // Converts the text the same way as LerLoteItem, so the lot looked up is the one that is
    // returned.
    l.setInt(QStringLiteral("N"), (QStringLiteral("0") + texto.trimmed()).toInt());
    l.open();
    return LerLoteItem(texto, p.has_value(), p ? p->descricao : QString(), p ? p->referencia : QString(),
                       p && p->controlaLote, !l.isEmpty(), l.isEmpty() ? QString() : l.field(0).asString());
}

// Decides what to do when the user leaves the lot field: clear the lot when the product is missing
// or does not use lots, offer to enter one when the lot does not exist, refuse a lot of another
// reference, or let it pass with the default result. Nothing is locked or changed here; the
// balance is checked when the item is saved.
SaidaLoteItem VerificarSaidaLoteItem(db::Transaction& tr, int empresa, int produto, int lote)
{
    const auto p = lerProdutoItem(tr, empresa, produto);
    if (!p || !p->controlaLote)
        return {SaidaLoteItem::LimparLote, {}};
    db::Query l(tr, QStringLiteral("SELECT REFERENCIA FROM LOTE WHERE EMPRESA = :E AND NUMERO = :N"));
    l.setInt(QStringLiteral("E"), empresa);
    l.setInt(QStringLiteral("N"), lote);
    l.open();
    if (l.isEmpty())
        return {SaidaLoteItem::PerguntarLote, QStringLiteral("O Produto ") + p->descricao +
                                                  QStringLiteral(" controla Lote.\rDesejas Informar um Lote a este Produto ?")};
    if (l.field(0).asString() != p->referencia)
        return {SaidaLoteItem::Recusar, QStringLiteral("O Produto ") + p->descricao + QStringLiteral(" possuí a referência ") +
                                            p->referencia + QStringLiteral("\rO Lote ") + QString::number(lote) +
                                            QStringLiteral(" está utilizando a Referência ") + l.field(0).asString() +
                                            QStringLiteral(". Verifique...")};
    return {};
}

// Reports which registration data the product lacks, looking only for what the company uses. A
// product that does not exist returns with nothing marked and an empty description.
FaltasProdutoItem VerificarFaltasProdutoItem(db::Transaction& tr, int empresa, int produto, bool usaCubagemProduto,
                                             bool usaCodigoBarraProduto)
{
    FaltasProdutoItem f;
    const auto p = lerProdutoItem(tr, empresa, produto);
    if (!p)
        return f;
    f.descricao = p->descricao;
    f.cubagem = usaCubagemProduto && p->cubagem == 0;
    // The lowest sequence alone is examined: a blank first barcode counts as missing even if a
    // later one is filled in.
    if (usaCodigoBarraProduto) {
        db::Query b(tr, QStringLiteral("SELECT FIRST 1 CODIGO_BARRA FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND "
                                       "PRODUTO = :P ORDER BY SEQ"));
        b.setInt(QStringLiteral("E"), empresa);
        b.setInt(QStringLiteral("P"), produto);
        b.open();
        f.codigoBarra = b.isEmpty() || b.field(0).asString().trimmed().isEmpty();
    }
    return f;
}

// Gives the reference that a lot must have for this product, or nothing when the product is
// missing or is not controlled by lot. An empty text is a real answer and is different from
// nothing.
std::optional<QString> ReferenciaLoteProduto(db::Transaction& tr, int empresa, int produto)
{
    const auto p = lerProdutoItem(tr, empresa, produto);
    if (!p || !p->controlaLote)
        return std::nullopt;
    return p->referencia;
}

// Looks the price up again after the packed option changes, since the table price depends on it.
// Without a product the item's current price is returned unchanged.
double PrecoEmbaladoItem(db::Transaction& tr, const ItemPedidoVenda& item, int tabelaPrecoVenda)
{
    const auto p = item.produto > 0 ? lerProdutoItem(tr, item.empresa, item.produto) : std::nullopt;
    if (!p)
        return item.valor;
    return os::roundPrice(ObterPrecoTabelaVenda(item.produto, item.descricaoProduto, tabelaPrecoVenda, p->precoVenda, item.embalado));
}

// The answer belongs to the product's unit of measure. A product or unit that is not found counts
// as not allowing fractions.
bool PermiteQuantidadeFracionada(db::Transaction& tr, int empresa, int produto)
{
    const auto p = lerProdutoItem(tr, empresa, produto);
    return p && simPedido(p->permiteQuantidadeFracionado);
}

// Returns the reason for refusing a fractional quantity, or an empty text when it is allowed.
// Where fractions are not permitted, 2.5 is refused and 2.0 is accepted.
QString RecusaQuantidadeFracionada(double quantidade, const QString& unidade, bool permiteFracao)
{
    // Read at the quantity's three decimals: 2,0001 typed is stored as 2.
    const double q = os::roundHalfAway(quantidade, 3);
    if (permiteFracao || q == std::trunc(q))
        return {};
    return QStringLiteral("A Unidade de Medida \"") + unidade.trimmed() +
           QStringLiteral("\" não permite quantidade fracionada: ") + os::formatNumber(q, 3) +
           QStringLiteral(" não é uma quantidade inteira.\rInforme uma quantidade inteira ou marque \"Permite Efetuar "
                          "Compras e Vendas com Quantidade Fracionária\" no Cadastro da Unidade de Medida.");
}

// The same rule when the unit's code is known instead of the product. A blank unit is not checked,
// but a code without a registration counts as one that forbids fractions.
QString RecusaQuantidadeFracionadaUnidade(db::Transaction& tr, int empresa, const QString& unidade, double quantidade)
{
    if (unidade.trimmed().isEmpty())
        return {};
    db::Query q(tr, QStringLiteral("SELECT PERMITE_QUANTIDADE_FRACIONADO FROM UNIDADE_MEDIDA "
                                   "WHERE EMPRESA = :E AND CADASTRO = :U"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("U"), unidade.trimmed());
    q.open();
    return RecusaQuantidadeFracionada(quantidade, unidade, !q.isEmpty() && simPedido(q.field(0).asString()));
}

// Gives a warning text when the quantity is not a whole number of sale packs, and an empty text
// otherwise. It does not refuse the item by itself. A pack size of 0 or less turns the check off,
// which also avoids the division by zero.
QString AvisoMultiploVenda(const QString& descricao, double quantidade, double quantidadeVenda)
{
    if (!(quantidadeVenda > 0))
        return {};
    // The quotient is taken at decimal precision: 0.3 / 0.1 is 3 multiples, not 2.
    const double resto = quantidade - quantidadeVenda * std::trunc(os::roundHalfAway(quantidade / quantidadeVenda, 9));
    // The remainder is rounded so that the noise of the subtraction does not count. With packs of
    // 3, a quantity of 7 holds 2 packs and leaves 1, which warns; 6 leaves 0.
    if (!(os::roundHalfAway(resto, 6) > 0))
        return {};
    return QStringLiteral("O Produto ") + descricao + QStringLiteral(" está configurado para ser vendido em multiplos de ") +
           os::formatNumber(quantidadeVenda, 2) + QStringLiteral(". Verifique...");
}

// Moves the order's totals by the difference between the item's present and former contribution
// instead of summing the items again. A new item passes an empty former contribution and a deleted
// one an empty present contribution. The totals passed in must still include the former
// contribution exactly once, or the result is off by it.
void AplicarItemTotais(TotaisPedidoItens& t, const ContribuicaoItem& agora, const ContribuicaoItem& antes,
                       double percentualDescontoAnterior, double percentualDesconto, int casasCubagem)
{
    // Rounding after each movement keeps small binary errors from building up over many saves. The
    // number of decimals differs by kind of amount, and the cubage uses the company's setting.
    const auto mover = [&](double& total, double ContribuicaoItem::*m, int casas) {
        total = os::roundHalfAway(total + agora.*m - antes.*m, casas);
    };
    mover(t.baseIcms, &ContribuicaoItem::baseIcms, 2);
    mover(t.valorIcms, &ContribuicaoItem::valorIcms, 2);
    mover(t.descontoIcms, &ContribuicaoItem::descontoIcms, 2);
    mover(t.descontoPisCofins, &ContribuicaoItem::descontoPisCofins, 2);
    mover(t.descontoIpi, &ContribuicaoItem::descontoIpi, 2);
    mover(t.baseSubstituicaoTributaria, &ContribuicaoItem::baseSubstituicaoTributaria, 2);
    mover(t.valorSubstituicaoTributaria, &ContribuicaoItem::valorSubstituicaoTributaria, 2);
    mover(t.baseSubstituicaoObservacao, &ContribuicaoItem::baseSubstituicaoObservacao, 2);
    mover(t.valorSubstituicaoObservacao, &ContribuicaoItem::valorSubstituicaoObservacao, 2);
    mover(t.baseIpi, &ContribuicaoItem::baseIpi, 2);
    mover(t.valorIpi, &ContribuicaoItem::valorIpi, 2);
    mover(t.totalProduto, &ContribuicaoItem::total, 2);
    mover(t.pesoBruto, &ContribuicaoItem::pesoBruto, 5);
    mover(t.pesoLiquido, &ContribuicaoItem::pesoLiquido, 5);
    mover(t.volume, &ContribuicaoItem::volume, 5);
    mover(t.pesoMetroCubico, &ContribuicaoItem::pesoMetroCubico, 3);
    mover(t.cubagem, &ContribuicaoItem::cubagem, casasCubagem);
    mover(t.quantidade, &ContribuicaoItem::quantidade, 3);
    // The item's freight is per unit, so it is multiplied by the respective quantity. With an
    // order freight of 50, an item going from 2 to 3 units at 10 each gives 50 + 30 - 20 = 60.
    t.valorFrete = os::roundQuantity(t.valorFrete + agora.valorFrete * agora.quantidade - antes.valorFrete * antes.quantidade);

    const auto delta = [&](double ContribuicaoItem::*m) { return agora.*m - antes.*m; };
    // The stored total already has the discount taken off, so it is first brought back to the
    // gross value: a total of 90 with 10% is 90 * 100 / 90 = 100. Adding an item of 50 gives 150,
    // and taking the 10% off again gives 135. A former discount of 100% leaves nothing to divide
    // by, and the gross value is taken as 0.
    const double restante = 100 - percentualDescontoAnterior;
    const double bruto = t.total == 0 || !(restante > 0) ? 0 : os::roundMoney(t.total * 100 / restante);
    double total = bruto + delta(&ContribuicaoItem::total) + delta(&ContribuicaoItem::valorIpi) +
                   delta(&ContribuicaoItem::valorSubstituicaoTributaria) - delta(&ContribuicaoItem::descontoIcmsTotal) -
                   delta(&ContribuicaoItem::descontoPisCofinsTotal) - delta(&ContribuicaoItem::descontoIpiTotal);
    t.total = os::roundMoney(total - total * percentualDesconto / 100);
}

// Refuses changing or clearing the lot of a stored item that already has billed units, because
// those units were billed against the former lot. An item that had no lot may still receive one.
// An empty text means that the change is allowed.
QString RecusaLoteItemFaturado(bool novo, int lote, int loteAnterior, double quantidadeFaturada)
{
    if (novo || loteAnterior <= 0 || lote == loteAnterior || !(os::roundQuantity(quantidadeFaturada) > 0))
        return {};
    return QStringLiteral("O Item do Pedido já possui quantidade faturada no Lote %1. Impossível alterar o Lote. "
                          "Verifique...")
        .arg(loteAnterior);
}

// Shared by reserving, releasing and counting billed units, so the same quantity converts to the
// same number of units in each of them. With the default rounding mode 2.5 gives 2 and 3.5 gives
// 4; a quantity below 0.5 gives 0.
int UnidadesLote(double quantidade)
{
    // EMPENHADA counts whole units; halves go to the even unit.
    return static_cast<int>(std::nearbyint(os::roundQuantity(quantidade)));
}

// Lists how many units to add to or take from each lot for an item change. Changing from 10 to 15
// on lot 7 gives +5 on lot 7; moving from 10 on lot 7 to 15 on lot 8 gives -10 on lot 7 and +15 on
// lot 8. A lot number of 0 means no lot, and movements of 0 units are left out.
std::vector<MovimentoLote> MovimentosLote(int lote, double quantidade, int loteAnterior, double quantidadeAnterior,
                                          bool novo)
{
    std::vector<MovimentoLote> m;
    if (novo || lote == loteAnterior) {
        // The units are subtracted after each quantity has been converted, so that what was
        // reserved is exactly what is given back. For a new reservation the former quantity is
        // ignored.
        const int unidades = UnidadesLote(quantidade) - (novo ? 0 : UnidadesLote(quantidadeAnterior));
        if (lote > 0 && unidades != 0)
            m.push_back({lote, unidades});
        return m;
    }
    // The former lot is released before the new one is reserved, each with its own quantity in
    // full.
    if (loteAnterior > 0 && UnidadesLote(quantidadeAnterior) != 0)
        m.push_back({loteAnterior, -UnidadesLote(quantidadeAnterior)});
    if (lote > 0 && UnidadesLote(quantidade) != 0)
        m.push_back({lote, UnidadesLote(quantidade)});
    return m;
}

// The last line shows what the balance would become: a lot of 100 with 90 reserved and 15 more
// asked for shows -5.
QString MensagemLoteExcedido(int lote, int quantidadeLote, int empenhada, int unidades)
{
    return QStringLiteral("Não é possível lançar um item de pedido com quantidade superior ao Lote Empenhado. "
                          "Verifique... \rLote Nrº ") +
           QString::number(lote) + QStringLiteral("\rQuantidade..: ") + QString::number(quantidadeLote) +
           QStringLiteral("\rEmpenhada..: ") + QString::number(empenhada) + QStringLiteral("\rDiferença..: ") +
           QString::number(quantidadeLote - (empenhada + unidades));
}

// Reads a lot and locks it until the transaction ends, so that a balance checked now still holds
// when the reservation is written. Returns nothing when the lot does not exist. The item save may
// call it twice for the same lot within its transaction.
std::optional<LoteProducao> TravarLoteProducao(db::Transaction& tr, int empresa, int lote)
{
    auto q = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT REFERENCIA, QUANTIDADE, EMPENHADA, FATURADO FROM LOTE WHERE EMPRESA = :E AND NUMERO = :N"),
        [&](db::Query& p) {
            p.setInt(QStringLiteral("E"), empresa);
            p.setInt(QStringLiteral("N"), lote);
        },
        QStringLiteral("Lote %1").arg(lote));
    if (q->isEmpty())
        return std::nullopt;
    return LoteProducao{q->field(0).asString(), q->field(1).asInt(), q->field(2).asInt(), q->field(3).asInt()};
}

// Adds to the lot's counters in the database instead of writing totals computed here; negative
// numbers give units back. Counters that are null start from 0. It checks no balance, so the
// caller must lock and test the lot first.
void MoverLoteProducao(db::Transaction& tr, int empresa, int lote, int empenhada, int faturado)
{
    db::Query q(tr, QStringLiteral("UPDATE LOTE SET EMPENHADA = COALESCE(EMPENHADA, 0) + :U, FATURADO = "
                                   "COALESCE(FATURADO, 0) + :F WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("U"), empenhada);
    q.setInt(QStringLiteral("F"), faturado);
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), lote);
    q.execute();
}

// Gathers the current company's settings into one struct, so the save depends on its parameter and
// not on global settings read along the way.
ParametrosItemPedido ParametrosItemPedidoAtual()
{
    const Parsis& s = ParsisEmpresaAtual();
    ParametrosItemPedido p;
    p.empresa.estado = s.ESTADO();
    p.empresa.simplesNacional = s.REGIME_TRIBUTARIO() == 1;
    p.empresa.reducaoSubstituicaoSimples = s.REDUCAO_SUBSTITUICAO_SIMPLES();
    p.empresa.aliquotaPis = s.ALIQUOTA_PIS();
    p.empresa.aliquotaCofins = s.ALIQUOTA_COFINS();
    // These settings are stored as the text of the chosen option, so a change in the wording of an
    // option must be repeated here or the setting would silently read as off.
    p.freteNoTotal = s.CALCULO_FRETE_VENDA() == QStringLiteral("Soma o Valor do Frete com o Total dos Produtos");
    // Whether freight enters the order's total is decided by a separate rule from whether it
    // enters the item's calculation, although both start from the same setting.
    p.freteNoTotalPedido = FreteNoTotalPedido(s.CALCULO_FRETE_VENDA());
    p.pesoBrutoPelaCubagem = s.FORMULA_CALCULO_PESO_BRUTO_PV() == QStringLiteral("Cubagem do Produto X Peso Bruto");
    p.casasCubagem = s.CASAS_DECIMAIS_CUBAGEM();
    p.totalPelaCubagem = s.USA_CUBAGEM_ITEM_PV_TOTAL();
    p.alteraFaturado = s.PERMITE_ALTERAR_PEDIDO_FATURADO();
    p.alteraProgramado = s.PERMITE_ALTERAR_PEDIDO_PROGRAM();
    return p;
}

// Fills an item from a source that gives values by column name, such as a dataset row. The last
// values and the new-row mark are left as they were; the save reads them again from the database.
void LerColunasItem(ItemPedidoVenda& item, const std::function<QVariant(const QString&)>& valor)
{
    for (const auto& d : kDuplosItem)
        item.*d.membro = valor(QLatin1String(d.nome)).toDouble();
    for (const auto& i : kInteirosItem)
        item.*i.membro = valor(QLatin1String(i.nome)).toInt();
    for (const auto& t : kTextosItem)
        item.*t.membro = valor(QLatin1String(t.nome)).toString();
    item.empresa = valor(QStringLiteral("EMPRESA")).toInt();
    item.numero = valor(QStringLiteral("NUMERO")).toInt();
    item.seq = valor(QStringLiteral("SEQ")).toInt();
}

// The counterpart of LerColunasItem. The sequence is written because the save may have chosen it,
// while the company and order number are not handed back.
void EscreverColunasItem(const ItemPedidoVenda& item, const std::function<void(const QString&, const QVariant&)>& definir)
{
    for (const auto& d : kDuplosItem)
        definir(QLatin1String(d.nome), item.*d.membro);
    for (const auto& i : kInteirosItem)
        definir(QLatin1String(i.nome), item.*i.membro);
    for (const auto& t : kTextosItem)
        definir(QLatin1String(t.nome), item.*t.membro);
    definir(QStringLiteral("SEQ"), item.seq);
}

// Reads without a lock, for display or for restoring an item. The values may be changed by another
// station afterwards, so the save does its own locked read.
std::optional<ItemPedidoVenda> LerItemPedidoVenda(db::Transaction& tr, int empresa, int numero, int seq)
{
    return lerItemPedido(tr, empresa, numero, seq, false);
}

double CalcularFreteUnitarioTotal(db::Transaction& tr, int empresa, int numero)
{
    // The unit freight times the quantity: the freight the order's header
    // carries; a sum of unit values would match no amount of the order.
    db::Query q(tr, QStringLiteral("SELECT SUM(VALOR_FRETE * QUANTIDADE) FROM IT_PEDIDO_VENDA "
                                   "WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    return os::roundMoney(q.field(0).asDouble());
}

// Tells whether the item's save reserved units on its lot. "1" means that it did not. Callers
// compare with "1", so an empty text, as for a row where this was not recorded, counts as
// reserved.
QString LoteLancadoItemPedido(db::Transaction& tr, int empresa, int numero, int seq)
{
    db::Query q(tr, QStringLiteral("SELECT LOTE_LANCADO FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND "
                                   "SEQ = :S"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.setInt(QStringLiteral("S"), seq);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString().trimmed();
}

// Records "2" when the lot was reserved and "1" when it was not. It updates an existing row, so it
// has no effect if called before the item is inserted.
void MarcarLoteLancadoItemPedido(db::Transaction& tr, int empresa, int numero, int seq, bool lancado)
{
    db::Query q(tr, QStringLiteral("UPDATE IT_PEDIDO_VENDA SET LOTE_LANCADO = :L WHERE EMPRESA = :E AND NUMERO = :N "
                                   "AND SEQ = :S"));
    q.setString(QStringLiteral("L"), lancado ? QStringLiteral("2") : QStringLiteral("1"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.setInt(QStringLiteral("S"), seq);
    q.execute();
}

// Gives back what an item holds reserved on its lot. With comFaturadas the whole quantity is
// released, otherwise the units already billed stay: 10 units with 4 billed release 6. The item's
// row must still exist, and its record of the reservation is left unchanged, so a caller that
// keeps the row must not release it a second time.
void LiberarLoteItemPedido(db::Transaction& tr, int empresa, int numero, int seq, bool comFaturadas)
{
    const auto item = lerItemPedido(tr, empresa, numero, seq, false);
    if (!item || item->lote <= 0 || LoteLancadoItemPedido(tr, empresa, numero, seq) == QLatin1String("1"))
        return;
    // A cancelled order gave its reservations back when it was cancelled.
    db::Query status(tr, QStringLiteral("SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"));
    status.setInt(QStringLiteral("E"), empresa);
    status.setInt(QStringLiteral("N"), numero);
    status.open();
    if (!status.isEmpty() && status.field(0).asString() == QLatin1String("Cancelado"))
        return;
    // The units are tested first so that a quantity that rounds to 0 does not lock the lot
    // needlessly. A lot that no longer exists has nothing to be released from.
    if (UnidadesLote(item->quantidade) == 0 || !TravarLoteProducao(tr, empresa, item->lote))
        return;
    // Read under the lot's lock, so an invoice item saved or cancelled at once
    // is counted either here or by its own posting.
    const int unidades = UnidadesLote(item->quantidade) -
                         (comFaturadas ? 0 : UnidadesFaturadasNoLote(tr, empresa, numero, seq, item->lote));
    // More units billed than ordered would give a negative number here, and releasing it would add
    // a reservation.
    if (unidades > 0)
        MoverLoteProducao(tr, empresa, item->lote, -unidades, 0);
}

// Counts the units of an order item that invoices have already taken from the given lot. Call it
// with the lot locked, so that the count and the lot's counters belong to the same moment.
int UnidadesFaturadasNoLote(db::Transaction& tr, int empresa, int numero, int seq, int lote)
{
    db::Query parsis(tr, QStringLiteral("SELECT TIPO_LOTE FROM PARSIS WHERE EMPRESA = :E"));
    parsis.setInt(QStringLiteral("E"), empresa);
    parsis.open();
    // An invoice item counts here when its save moved the lot, as it recorded;
    // one stored before that was recorded goes by the company's lot kind.
    const bool loteProducao =
        !parsis.isEmpty() && parsis.field(0).asString().trimmed() == QLatin1String("Lote Producao");
    // Invoices that were cancelled, voided or denied do not count, nor do invoice items with an
    // internal control number above 0.
    db::Query q(tr, QStringLiteral("SELECT I.LOTE, I.QUANTIDADE, I.LOTE_LANCADO FROM IT_NOTA I JOIN NOTA N ON "
                                   "N.EMPRESA = I.EMPRESA "
                                   "AND N.SERIE = I.SERIE AND N.NUMERO = I.NUMERO WHERE I.EMPRESA = :E AND "
                                   "I.NUMERO_PEDIDO_VENDA = :N AND I.SEQ_PEDIDO_VENDA = :S AND "
                                   "COALESCE(I.NUMERO_CONTROLE_INTERNO, 0) <= 0 AND N.STATUS NOT IN ('Cancelada', "
                                   "'NFE Cancelada', 'NFE Inutilizada', 'NFE Denegada')"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.setInt(QStringLiteral("S"), seq);
    q.open();
    int unidades = 0;
    // The lot is stored as text in the invoice item and is compared as a number, so "007" matches
    // 7. Each invoice item is converted to units by itself, as its own posting would do: two items
    // of 2.5 count 2 + 2 = 4, not 5.
    for (q.first(); !q.eof(); q.next())
        if (q.field(0).asString().trimmed().toInt() == lote &&
            (q.field(2).isNull() || q.field(2).asString().trimmed().isEmpty() ? loteProducao
                                                                              : q.field(2).asString() == QLatin1String("2")))
            unidades += UnidadesLote(q.field(1).asDouble());
    return unidades;
}

// Reserves the lots of an order's items again, as the reverse of LiberarLoteItemPedido, and must
// be called with the same comFaturadas as the release to restore the same units. It runs in the
// caller's transaction. A lot without balance throws after earlier items may already have been
// reserved, so the caller has to roll back.
void ReservarLotesPedido(db::Transaction& tr, int empresa, int numero, bool comFaturadas)
{
    // The items are collected first, so that the cursor over them is closed before lots are locked
    // and rows updated.
    std::vector<ItemPedidoVenda> comLote;
    {
        db::Query q(tr, QStringLiteral("SELECT SEQ FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND LOTE > 0 "
                                       "ORDER BY SEQ"));
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
        for (q.first(); !q.eof(); q.next())
            if (auto item = lerItemPedido(tr, empresa, numero, q.field(0).asInt(), false))
                comLote.push_back(*item);
    }
    for (const ItemPedidoVenda& item : comLote) {
        // Items that hold no whole unit, or whose save reserved nothing, had nothing released and
        // are passed over.
        if (UnidadesLote(item.quantidade) == 0 ||
            LoteLancadoItemPedido(tr, empresa, numero, item.seq) == QLatin1String("1"))
            continue;
        // The lot is read again for each item, so when two items share a lot the second one sees
        // the reservation just written for the first.
        const auto lote = TravarLoteProducao(tr, empresa, item.lote);
        if (!lote)
            continue;
        // Counted under the lot's lock, as the release counts them.
        const int unidades =
            UnidadesLote(item.quantidade) -
            (comFaturadas ? 0 : UnidadesFaturadasNoLote(tr, empresa, numero, item.seq, item.lote));
        if (!comFaturadas && unidades <= 0)
            continue; // the release gave nothing back
        const auto produto = lerProdutoItem(tr, empresa, item.produto);
        // The balance is checked only for products controlled by lot. A lot of 100 with 95
        // reserved accepts 5 more units and refuses 6.
        if (produto && produto->controlaLote && unidades > 0 && lote->quantidade < lote->empenhada + unidades)
            throw ErroLoteSemSaldo(MensagemLoteExcedido(item.lote, lote->quantidade, lote->empenhada, unidades));
        MoverLoteProducao(tr, empresa, item.lote, unidades, 0);
        // Records the reservation, so that a later release or change of this item gives these
        // units back.
        MarcarLoteLancadoItemPedido(tr, empresa, numero, item.seq, true);
    }
}

namespace {

// The item's checks and computations (the steps of the screen's before-post),
// its row, the order totals and the lots, inside `tr`. Refusals throw.
void gravarItemNaTransacao(db::Transaction& tr, ItemPedidoVenda& item, const ParametrosItemPedido& p,
                           ResultadoItemPedido& r, const std::function<void(db::Transaction&)>& conferirLida = {})
{
    // The header is locked before the item and the lots. Keeping this order in each operation
    // makes two stations that work on the same order meet at the header, and the status and totals
    // read here stay valid until the end.
    const auto cab = travarCabecalhoItem(tr, item.empresa, item.numero);
    if (!cab)
        throw RecusaItemPedido{kMensagemPedidoInexistente};
    recusarPeloStatus(*cab, p);
    // Lets the caller check, under the header's lock, that the item is still as it was when read.
    // It refuses by throwing and is not called for a new item.
    if (!item.novo && conferirLida)
        conferirLida(tr);
    // What the item added until now is what is stored, whatever the caller holds.
    std::optional<ItemPedidoVenda> gravado;
    if (!item.novo)
        gravado = lerItemPedido(tr, item.empresa, item.numero, item.seq, true);
    // Whether the row is inserted or updated follows from what is stored. An item that was opened
    // for editing and deleted meanwhile becomes a new one and is inserted under its former
    // sequence.
    item.novo = !gravado;
    // The former contribution must be the one currently included in the header's totals; a
    // snapshot older than the stored row would move the totals by the wrong difference. The billed
    // and produced quantities also come from the database, because other operations change them.
    if (gravado) {
        item.lastProduto = gravado->produto;
        item.lastLote = gravado->lote;
        item.last = gravado->last;
        item.quantidadeFaturada = gravado->quantidadeFaturada;
        item.quantidadeProduzida = gravado->quantidadeProduzida;
    } else {
        // Nothing of a new item is in the totals yet, so its former contribution is empty and its
        // full amounts are added.
        item.lastProduto = item.lastLote = 0;
        item.last = {};
    }
    // Rounded before any check or calculation, so that the total, weights, taxes and lots are all
    // based on the quantity that will be stored.
    item.quantidade = os::roundQuantity(item.quantidade);

    // 1. Product and quantity: a new row without them is dropped; a stored
    // item keeps what it has.
    const auto produto = item.produto > 0 ? lerProdutoItem(tr, item.empresa, item.produto) : std::nullopt;
    if (!produto || !(item.quantidade > 0)) {
        const QString m = produto ? kMensagemQuantidadeItem
                                  : QStringLiteral("Produto do Item do Pedido não informado ou inexistente. Verifique...");
        // A new row without a product is dropped with no message, and one with a product but
        // without a quantity is dropped with a message. For a stored item the refusal carries the
        // message and is not marked as dropped.
        throw RecusaItemPedido{item.novo && !produto ? QString() : m, item.novo};
    }
    // The quantity may go down to what is already billed but no further: with 5 billed, 5 is
    // accepted and 4 is refused.
    if (item.quantidade < os::roundQuantity(item.quantidadeFaturada))
        throw RecusaItemPedido{MensagemItemFaturado};
    if (const QString lote = RecusaLoteItemFaturado(item.novo, item.lote, item.lastLote, item.quantidadeFaturada);
        !lote.isEmpty())
        throw RecusaItemPedido{lote};
    // 2. Sale multiple.
    const QString multiplo = AvisoMultiploVenda(item.descricaoProduto, item.quantidade, produto->quantidadeVenda);
    // Only a warning: the item is still saved, and the text returns with the result.
    if (!multiplo.isEmpty())
        r.avisos << multiplo;
    // 3. Nature.
    const auto natureza = lerNaturezaItem(tr, item.empresa, item.naturezaOperacao);
    if (!natureza)
        throw RecusaItemPedido{QStringLiteral("Natureza de Operação do Produto não Informado. Verifique...")};
    // 4. Total.
    item.cubagem = CubagemItem(item.quantidade, produto->cubagem, p.casasCubagem);
    // Must follow the cubage, which is the multiplier when the company totals by it.
    CalcularTotalItem(item, p.totalPelaCubagem);
    // 5 and 6. Lots: every lot touched is locked and checked before any is
    // written, so a refused item leaves them as they were.
    // What the stored item reserved goes by its record: an item whose save
    // reserved nothing (a garment order's under another lot kind) gives
    // nothing back.
    const bool reservouAntes =
        !item.novo && LoteLancadoItemPedido(tr, item.empresa, item.numero, item.seq) != QLatin1String("1");
    // An item that reserved nothing before is treated as new, so its whole quantity is reserved.
    // Going from 10 to 12 on the same lot adds 2 units when the 10 were reserved and 12 when they
    // were not.
    const auto movimentos = MovimentosLote(item.lote, item.quantidade, reservouAntes ? item.lastLote : 0,
                                           reservouAntes ? item.last.quantidade : 0, !reservouAntes);
    std::vector<MovimentoLote> aGravar;
    // The lot's reference is checked even when no units move, since the product may have been
    // changed while the lot and quantity stayed the same.
    if (item.lote > 0 && produto->controlaLote) {
        if (const auto lote = TravarLoteProducao(tr, item.empresa, item.lote)) {
            if (lote->referencia != produto->referencia)
                throw RecusaItemPedido{QStringLiteral("O Produto ") + produto->descricao +
                                       QStringLiteral(" possuí a referência ") + produto->referencia +
                                       QStringLiteral("\rO Lote ") + QString::number(item.lote) +
                                       QStringLiteral(" está utilizando a Referência ") + lote->referencia +
                                       QStringLiteral(". Verifique...")};
        }
    }
    // Locks and checks without writing. A lot that does not exist is left out of the list and the
    // item is saved without a reservation on it.
    for (const MovimentoLote& m : movimentos) {
        const auto lote = TravarLoteProducao(tr, item.empresa, m.lote);
        if (!lote)
            continue;
        // The balance matters when the item's own lot takes more units. Returning units to a lot
        // is accepted whatever its balance. With a quantity of 100 and 90 reserved, 10 more units
        // fit and 11 do not.
        if (m.lote == item.lote && produto->controlaLote && m.unidades > 0 &&
            lote->quantidade < lote->empenhada + m.unidades)
            throw RecusaItemPedido{MensagemLoteExcedido(m.lote, lote->quantidade, lote->empenhada, m.unidades)};
        aGravar.push_back(m);
    }
    // 7 to 10. Customer and the ST the nature asks for.
    const ClienteTributoItem cliente = lerClienteItem(tr, item.empresa, cab->cliente);
    const NaturezaTributoItem& nat = *natureza;
    // A customer without a type of tax substitution cannot be charged it, so an item that carries
    // an ST percentage under such a nature is refused.
    if (nat.icms.incideSubstituicaoTributaria && item.percentualIcmsSubstituicao > 0) {
        const QString tipo = cliente.tipoSubstituicaoTributaria.trimmed();
        if (tipo.isEmpty() || tipo == QLatin1String("Nenhuma"))
            throw RecusaItemPedido{QStringLiteral("Para Calcular a Substituição Tributária é Necessário Informar o "
                                                  "Tipo da Substituição Tributária\r\"Normal\" ou \"Regime Especial\" "
                                                  "no Cadastro do Cliente. Verifique...")};
    }
    const auto ncm = lerNcmItem(tr, item.empresa, produto->tributo.classificacaoFiscal, cliente.estado);
    // The nature asks for ST, but neither the item nor the classification's average burden for the
    // customer's state gives a figure to calculate it from. One of the three is enough to pass.
    if (nat.icms.incideSubstituicaoTributaria && item.mvaSubstituicaoTributaria == 0 &&
        item.percentualIcmsSubstituicao == 0 && (!ncm || ncm->percentualCargaTribMedia == 0))
        throw RecusaItemPedido{QStringLiteral("A Natureza de Operacão: ") + item.naturezaOperacao +
                               QStringLiteral(" exige a incidência de Subst. Tributária. Verifique...")};
    const QString avisoNcm = AvisarSubstituicaoNcm(item, produto->tributo.classificacaoFiscal,
                                                   nat.icms.incideSubstituicaoTributaria, ncm.has_value());
    if (!avisoNcm.isEmpty())
        r.avisos << avisoNcm;
    // 11. Legal text.
    item.legislacao = produto->legislacaoClassificacao >= 1 ? produto->legislacaoClassificacao
                      : nat.legislacao >= 1                 ? nat.legislacao
                                                            : produto->legislacao;
    // 12. Weights, cubage and cost, before the taxes: the IPI shares the
    // order's amounts by the weight this save stores.
    const double q = item.quantidade;
    // By quantity, 4 units of 2.5 weigh 10; by cubage, the item's cubage is multiplied by the
    // product's weight. A product without cubage falls back to the quantity, as the other formula
    // would give 0.
    item.pesoBruto = os::roundPrice(p.pesoBrutoPelaCubagem && produto->cubagem > 0 ? item.cubagem * produto->pesoBruto
                                                                           : q * produto->pesoBruto);
    item.pesoLiquido = os::roundPrice(q * produto->pesoLiquido);
    item.volume = os::roundPrice(q * produto->volume);
    // The product's volume enters this figure except when the nature is for an export invoice.
    item.pesoMetroCubico = os::roundQuantity(nat.notaFiscalExportacao ? q * produto->pesoMetroCubico
                                                          : q * produto->pesoMetroCubico * produto->volume);
    // The product's cost at the moment of the save is stored in the item, so later changes of the
    // cost do not alter items already sold.
    item.ultimoCusto = os::roundQuantity(produto->precoCusto);
    item.margemContribuicao = os::roundQuantity(q * item.ultimoCusto);
    // 13. IPI, interstate rate, ICMS, ST or DIFAL, PIS/COFINS relief. The
    // order's weight and freight as this save moves them.
    TotaisPedidoItens movidos = cab->totais;
    // A provisional copy of the totals, made to learn the order's weight and freight with this
    // item included. The item's taxes are not final yet, so the tax totals in this copy must not
    // be stored; they are calculated again from the header's values below.
    AplicarItemTotais(movidos, ContribuicaoAtual(item), item.last, cab->percentualDesconto, cab->percentualDesconto,
                      p.casasCubagem);
    RateioPesoIpi ipiPorPeso{cab->tributo, item.pesoBruto};
    // The item's weight is already the new one, so the order's weight must include it too.
    // Otherwise the item's share would be taken from a total to which it does not belong.
    ipiPorPeso.cabecalho.pesoBruto = movidos.pesoBruto;
    ipiPorPeso.cabecalho.valorFrete = movidos.valorFrete;
    const auto estado = lerEstadoItem(tr, item.empresa, cliente.estado);
    // Writes the taxes into the item and returns a text when the item has to be refused. Nothing
    // has been written to the database by this save up to here.
    const QString st = CalcularImpostosPedidoItem(item, nat, produto->tributo, p.empresa, cliente, estado,
                                                  cab->consumidorFinal, p.freteNoTotal, TributoPedido, &ipiPorPeso);
    if (!st.isEmpty())
        throw RecusaItemPedido{st};
    // 18. The row, the order totals and the lots.
    if (item.novo) {
        // A sequence set by the caller is respected; the next free one is taken while the header
        // is locked.
        if (item.seq <= 0)
            item.seq = proximaSeqItem(tr, item.empresa, item.numero);
        // A new item, or a copy of another one, must not start with quantities billed or produced
        // elsewhere.
        item.quantidadeFaturada = 0;
        item.quantidadeProduzida = 0;
    }
    // The row goes first: the reservation mark updates it, the order's total sums it and the count
    // of legal texts includes it.
    gravarLinhaItem(tr, item, item.novo);
    // Written also for items without a lot, so that if one receives a lot later the record says
    // the item belongs to this way of reserving.
    MarcarLoteLancadoItemPedido(tr, item.empresa, item.numero, item.seq, true);
    // Starts again from the totals as read from the header, because the item's contribution now
    // includes its final taxes. Starting from the provisional copy would count the item twice.
    TotaisPedidoItens totais = cab->totais;
    AplicarItemTotais(totais, ContribuicaoAtual(item), item.last, cab->percentualDesconto, cab->percentualDesconto,
                      p.casasCubagem);
    gravarTotaisPedido(tr, item.empresa, item.numero, *cab, totais, p.freteNoTotalPedido);
    // The lots were locked and checked above, so these writes cannot exceed the balance that was
    // seen.
    for (const MovimentoLote& m : aGravar)
        MoverLoteProducao(tr, item.empresa, m.lote, m.unidades, 0);
    // Checked after the row is written so that this item is included. The fourth different legal
    // text refuses the save, and the row, totals and lots written just before are undone by the
    // rollback.
    if (contarLegislacoes(tr, item.empresa, item.numero) > 3)
        throw RecusaItemPedido{QStringLiteral("Somente é permitido lançar no máximo 3 Legislações no Pedido. Verifique..."),
                               item.novo};
    r.totalFrete = CalcularFreteUnitarioTotal(tr, item.empresa, item.numero);
    // 19. The LAST_ values are now what is stored.
    item.novo = false;
    // The caller may go on editing the same object, and its next difference must start from what
    // was just stored.
    item.lastProduto = item.produto;
    item.lastLote = item.lote;
    item.last = ContribuicaoAtual(item);
}

// Runs a step of the item rules on its own transaction, retried while another
// station holds a row it locks; a refusal rolls everything back.
ResultadoItemPedido executarItemPedido(const db::Database& banco, const QString& registro,
                                       const std::function<void(db::Transaction&, ResultadoItemPedido&)>& passo)
{
    // Declared outside the attempts so that the result survives them, including a refusal.
    ResultadoItemPedido r;
    // Without waiting, a row held by another station fails at once instead of blocking, and the
    // repetition decides whether to try again.
    db::Transaction tr(banco, db::readCommittedNoWait());
    try {
        repeticao::repetir(
            registro,
            [&] {
                // Cleared on each attempt, otherwise the warnings of a failed attempt would appear
                // again in the next one.
                r = {};
                tr.start();
                try {
                    passo(tr, r);
                    tr.commit();
                    r.gravado = true;
                } catch (const RecusaItemPedido& recusa) {
                    // A refusal is handled inside the attempt and ends it normally, so it is not
                    // repeated: the item would be refused again. Lock conflicts are not caught
                    // here and reach the repetition.
                    tr.rollback();
                    r.mensagem = recusa.mensagem;
                    r.descartado = recusa.descartar;
                    r.pedidoFechado = recusa.fechado;
                    r.limiteCredito = recusa.limite;
                }
            },
            [&] {
                // Clean-up after a failed attempt, so that the next one can start the same
                // transaction again.
                if (tr.isActive())
                    tr.rollback();
            });
    } catch (const ErroRegistroEmUso& e) {
        // The record stayed in use: nothing was saved, and the result holds just the message
        // naming it.
        r = {};
        r.mensagem = e.mensagem();
    }
    return r;
}

} // namespace

// Saves an item inside a transaction that belongs to the caller, returning an empty text on
// success or the reason for the refusal. Some refusals come after rows were written, so the caller
// must roll back on a non-empty text. Warnings are not passed on, and the customer's credit is not
// checked here.
QString GravarItemPedidoNaTransacao(db::Transaction& tr, ItemPedidoVenda& item, const ParametrosItemPedido& p)
{
    ResultadoItemPedido r;
    try {
        gravarItemNaTransacao(tr, item, p, r);
    } catch (const RecusaItemPedido& recusa) {
        // A dropped row has no message of its own, but an empty text would mean success to the
        // caller, so a text is supplied.
        return recusa.mensagem.isEmpty() ? QStringLiteral("Produto do Item do Pedido não informado ou inexistente. "
                                                          "Verifique...")
                                         : recusa.mensagem;
    }
    return {};
}

// Gives the order's total as stored, or 0 when the order does not exist, so that for a new order
// any positive total counts as an increase.
double TotalPedidoGuardado(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT TOTAL FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    return q.isEmpty() ? 0.0 : q.field(0).asDouble();
}

// Asks whether the customer's credit covers the order's total as now stored in this transaction,
// so it has to run after the totals are written. An empty text means no objection. Without a limit
// function, or for a missing or cancelled order, there is nothing to ask. With 500 before, 480
// passes without asking and 520 asks about the full 520.
QString RecusaLimiteCreditoPedido(db::Transaction& tr, int empresa, int numero, double antes,
                                  const LimiteCreditoPedido& limite)
{
    if (!limite)
        return {};
    db::Query q(tr, QStringLiteral("SELECT CLIENTE, TOTAL, STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    if (q.isEmpty() || q.field(2).asString().trimmed() == QLatin1String("Cancelado"))
        return {};
    const double total = q.field(1).asDouble();
    // Lowering the total needs nobody's release.
    if (os::roundHalfAway(total, 2) <= os::roundHalfAway(antes, 2))
        return {};
    return limite(q.field(0).asInt(), total);
}

// Saves an item in a transaction of its own, with repetition on lock conflicts and the credit
// check before the commit. On success the item holds the stored values; on a refusal a stored item
// is read again from the database and a new one returns to what was typed.
ResultadoItemPedido GravarItemPedidoVenda(const db::Database& banco, ItemPedidoVenda& item,
                                          const ParametrosItemPedido& p, const LimiteCreditoPedido& limite,
                                          const std::function<void(db::Transaction&)>& conferirLida)
{
    // The save changes the item as it goes, such as its sequence, taxes and new-row mark, so each
    // attempt must begin from this untouched copy.
    ItemPedidoVenda original = item;
    ResultadoItemPedido r = executarItemPedido(
        banco, QStringLiteral("Pedido de Venda %1").arg(item.numero), [&](db::Transaction& tr, ResultadoItemPedido& res) {
            item = original;
            // Read before the item is saved, since afterwards the header already holds the new
            // total. It is skipped when there is no limit to check.
            const double antes = limite ? TotalPedidoGuardado(tr, original.empresa, original.numero) : 0.0;
            gravarItemNaTransacao(tr, item, p, res, conferirLida);
            // The total the item leaves stored is covered before it commits.
            if (const QString recusa = RecusaLimiteCreditoPedido(tr, original.empresa, original.numero, antes, limite);
                !recusa.isEmpty()) {
                // Marked so that the caller can tell a lack of credit, which someone may release,
                // from an error in the item.
                RecusaItemPedido recusaLimite{recusa};
                recusaLimite.limite = true;
                throw recusaLimite;
            }
        });
    if (!r.gravado) {
        // A refused item returns to what is stored; a new one stays as typed.
        item = original;
        if (!original.novo) {
            // The transaction of the save has ended with its rollback, so the stored item is read
            // in a new one. If the row no longer exists, the item stays as it was typed.
            db::Transaction tr(banco, db::readCommittedNoWait());
            tr.start();
            if (auto guardado = LerItemPedidoVenda(tr, original.empresa, original.numero, original.seq))
                item = *guardado;
            tr.commit();
        }
    }
    return r;
}

// Deletes an item, gives its lot reservation back and takes its amounts out of the order's totals,
// all in one transaction. The locks are taken in the same order as in the save: header, item, lot.
ResultadoItemPedido ExcluirItemPedidoVenda(const db::Database& banco, int empresa, int numero, int seq,
                                           const ParametrosItemPedido& p, const std::function<void(db::Transaction&)>& conferirLida)
{
    return executarItemPedido(
        banco, QStringLiteral("Pedido de Venda %1").arg(numero), [&](db::Transaction& tr, ResultadoItemPedido& r) {
            const auto cab = travarCabecalhoItem(tr, empresa, numero);
            if (!cab)
                throw RecusaItemPedido{kMensagemPedidoInexistente};
            recusarPeloStatus(*cab, p);
            if (conferirLida)
                conferirLida(tr);
            const auto item = lerItemPedido(tr, empresa, numero, seq, true);
            if (!item)
                throw RecusaItemPedido{QStringLiteral("Item do Pedido não encontrado. Verifique...")};
            // An item with billed units stays, because invoices refer to it by order and sequence.
            if (item->quantidadeFaturada > 0)
                throw RecusaItemPedido{MensagemItemFaturado};
            // Must come before the DELETE, because the release reads the lot, the quantity and the
            // reservation mark from the item's row.
            LiberarLoteItemPedido(tr, empresa, numero, seq);
            TotaisPedidoItens totais = cab->totais;
            // An empty present contribution takes away everything that the stored item had added.
            // The discount is passed twice because it does not change here.
            AplicarItemTotais(totais, {}, item->last, cab->percentualDesconto, cab->percentualDesconto, p.casasCubagem);
            db::Query del(tr, QStringLiteral("DELETE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S"));
            del.setInt(QStringLiteral("E"), empresa);
            del.setInt(QStringLiteral("N"), numero);
            del.setInt(QStringLiteral("S"), seq);
            // The row must be gone before the totals are written, since the order's total and the
            // freight are summed from the items that remain.
            del.execute();
            gravarTotaisPedido(tr, empresa, numero, *cab, totais, p.freteNoTotalPedido);
            r.totalFrete = CalcularFreteUnitarioTotal(tr, empresa, numero);
        });
}

// Recalculates the item's cubage after a change of quantity. Without a product it becomes 0. When
// the company totals by cubage, the item's total has to be calculated again afterwards.
void AtualizarCubagemItem(db::Transaction& tr, ItemPedidoVenda& item, int casasCubagem)
{
    const auto produto = item.produto > 0 ? lerProdutoItem(tr, item.empresa, item.produto) : std::nullopt;
    item.cubagem = CubagemItem(item.quantidade, produto ? produto->cubagem : 0, casasCubagem);
}

// Adds to the save's parameters the settings that are used while the fields are being filled in.
ParametrosCamposItem ParametrosCamposItemAtual()
{
    const Parsis& s = ParsisEmpresaAtual();
    ParametrosCamposItem p;
    p.item = ParametrosItemPedidoAtual();
    p.usaObsFaturamentoProduto = s.USA_OBS_FATURAMENTO_PRODUTO();
    p.usaComplementoProduto = s.USA_COMPLEMENTO_PRODUTO();
    p.utilizaComissaoProduto = s.UTILIZA_COMISSAO_PRODUTO();
    p.utilizaTabelaPrecoVenda = s.UTILIZA_TABELA_PRECO_VENDA();
    p.utilizaSenhaPrecoMinimo = s.UTILIZA_SENHA_PRECO_MINIMO();
    p.usaSetorComposicaoProduto = s.USA_SETOR_COMPOSICAO_PRODUTO();
    return p;
}

// Clears what came from the product, along with the quantity, for when the product is missing.
// Members not named here, such as the nature and the lot, keep their values.
void LimparProdutoItem(ItemPedidoVenda& item)
{
    item.produto = 0;
    item.descricaoProduto.clear();
    item.unidadeProduto.clear();
    item.observacao.clear();
    item.valor = 0;
    item.comissao = 0;
    item.percentCargaTribMediaSt = 0;
    item.percentualIcmsSubstituicao = 0;
    item.mvaSubstituicaoTributaria = 0;
    item.percentualReducaoSubstituicao = 0;
    item.quantidade = 0;
}

// Follows the convention of RecusaProdutoItem: nothing when the product may be used, and an empty
// text when it does not exist.
std::optional<QString> VerificarProdutoItem(db::Transaction& tr, int empresa, int produto)
{
    const auto p = lerProdutoItem(tr, empresa, produto);
    return RecusaProdutoItem(p.has_value(), p ? p->descricao : QString(), p ? p->tipoProduto : QString(),
                             p ? p->inativo : QString());
}

namespace {

// The ICMS rate of the item's nature for the order's customer (0 under
// Simples Nacional); nothing when the nature has no ICMS.
std::optional<double> aliquotaNaturezaItem(const NaturezaTributoItem& n, const ProdutoTributoItem& produto,
                                           const PedidoCamposItem& pedido, const ParametrosCamposItem& p)
{
    // A nature that does not charge ICMS but does generate its credit or debit still needs a rate.
    if (!n.icms.incideIcms && !n.creditoDebitoIcms)
        return std::nullopt;
    // Comes after the nature's test, so under Simples Nacional a nature without ICMS still gives
    // nothing, which leaves the item's rate alone, while one with ICMS gives 0.
    if (p.item.empresa.simplesNacional)
        return 0.0;
    return BuscarAliquotaIcms(pedido.cliente, pedido.consumidorFinal ? QStringLiteral("2") : QStringLiteral("1"),
                              n.icms.cadastro, produto.usaAliquotaDiferenciada, produto.tipoTratamentoEspecifico);
}

// The taxes the order's customer and the item's nature give the item's
// product: its situation, its ICMS rate (imported goods to another state
// their own), the 00/20 and 10/70 switch and the ST percentages of the NCM
// table. The nature read (nothing when it does not exist).
std::optional<NaturezaTributoItem> tributarItemPedido(db::Transaction& tr, ItemPedidoVenda& item,
                                                      const ProdutoTributoItem& produto, const PedidoCamposItem& pedido,
                                                      const ParametrosCamposItem& p)
{
    // The customer's state is the key of both the state rates and the NCM percentages, so the
    // customer is read first.
    const ClienteTributoItem cliente = lerClienteItem(tr, item.empresa, pedido.cliente);
    const auto natureza = lerNaturezaItem(tr, item.empresa, item.naturezaOperacao);
    // An unknown nature is passed on as null, and its ICMS rate and NCM percentages are not looked
    // up, as they have no meaning without it.
    TributarItem(item, natureza ? &*natureza : nullptr, produto, p.item.empresa, cliente,
                 lerEstadoItem(tr, item.empresa, cliente.estado),
                 natureza ? lerNcmItem(tr, item.empresa, produto.classificacaoFiscal, cliente.estado) : std::nullopt,
                 pedido.consumidorFinal, natureza ? aliquotaNaturezaItem(*natureza, produto, pedido, p) : std::nullopt,
                 true);
    return natureza;
}

} // namespace

// Answers which ICMS rate and tax situation an imported product gets in a sale to another state,
// without changing an item. It gives nothing when the sale is not of that kind or when the
// customer's state has no rates registered. A product that is not found is evaluated with default
// tax data.
std::optional<ImportadoItemPedido> AliquotaImportadoItemPedido(db::Transaction& tr, int empresa, int produto,
                                                               const QString& tributo, int cliente,
                                                               bool consumidorFinal, const QString& estadoEmpresa)
{
    const auto p = lerProdutoItem(tr, empresa, produto);
    const ProdutoTributoItem tributoProduto = p ? p->tributo : ProdutoTributoItem{};
    const ClienteTributoItem c = lerClienteItem(tr, empresa, cliente);
    if (!ImportadoEmVendaInterestadual(tributo, c.estado, estadoEmpresa, consumidorFinal,
                                       tributoProduto.importadoSemSimilarNacional))
        return std::nullopt;
    const auto estado = lerEstadoItem(tr, empresa, c.estado);
    if (!estado)
        return std::nullopt;
    // The rule works on an item, so a temporary one is used, holding just the tax situation and
    // the company's state that this question depends on.
    ItemTributo item;
    item.tributo = tributo;
    EmpresaTributoItem e;
    e.estado = estadoEmpresa;
    AplicarAliquotaImportado(item, e, c, *estado, tributoProduto, consumidorFinal);
    return ImportadoItemPedido{item.aliquotaIcms, item.tributo};
}

// Fills in the item after a product is chosen: texts, price, freight, taxes, cubage, total and
// commission. The item's company, order, sequence, nature and packed option must be set
// beforehand, since the lookups use them. Returns warnings to show; the question about a repeated
// product goes through the callback. Nothing is stored here.
QStringList PreencherProdutoItem(db::Transaction& tr, ItemPedidoVenda& item, const PedidoCamposItem& pedido,
                                 const ParametrosCamposItem& p, const std::function<bool(const QString&)>& confirmar)
{
    QStringList avisos;
    const auto produto = lerProdutoItem(tr, item.empresa, item.produto);
    if (!produto) {
        LimparProdutoItem(item);
        return avisos;
    }
    item.descricaoProduto = produto->descricao;
    item.unidadeProduto = produto->unidade;
    item.referencia = produto->referencia;
    // The product's own price is handed over together with the price table and the packed option,
    // and the choice between them is made in that function.
    item.valor = os::roundPrice(ObterPrecoTabelaVenda(item.produto, item.descricaoProduto, pedido.tabelaPrecoVenda,
                                             produto->precoVenda, item.embalado));
    item.permiteQuantidadeFracionado = produto->permiteQuantidadeFracionado;
    item.valorUnitarioFrete = item.valorFrete =
        os::roundPrice(ObterFreteTabelaVenda(item.produto, item.descricaoProduto, pedido.tabelaPrecoVenda));

    // The nature that was read is kept because the commission below depends on it.
    const auto natureza = tributarItemPedido(tr, item, produto->tributo, pedido, p);
    if (p.usaObsFaturamentoProduto)
        item.observacao = produto->observacaoFaturamento;
    if (p.usaComplementoProduto)
        item.medida = produto->espessuraTecnica;
    item.tributoIpi = produto->tributo.tributoIpi;
    // While no quantity has been typed the cubage is left alone.
    if (item.quantidade > 0) {
        item.quantidade = os::roundQuantity(item.quantidade);
        item.cubagem = CubagemItem(item.quantidade, produto->cubagem, p.item.casasCubagem);
    }
    // Comes after the price and the cubage, as it multiplies one of them by the other or by the
    // quantity.
    CalcularTotalItem(item, p.item.totalPelaCubagem);
    // An unknown nature counts as one that gives no commission, so the item gets 0.
    item.comissao = CalcularComissaoItem({natureza && natureza->geraComissao == QLatin1String("2"), true,
                                          p.utilizaComissaoProduto, pedido.comissao, pedido.tipoRepresentante,
                                          produto->percentualComissao, produto->percentualComissaoRepres});
    // VerificarProdutoRepetido: product 1 is the free product, typed many times.
    if (item.produto > 1) {
        // The item's own sequence is excluded, so editing a stored item does not report it as its
        // own repetition.
        db::Query repetido(tr, QStringLiteral("SELECT FIRST 1 SEQ FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N "
                                              "AND PRODUTO = :P AND SEQ <> :S"));
        repetido.setInt(QStringLiteral("E"), item.empresa);
        repetido.setInt(QStringLiteral("N"), item.numero);
        repetido.setInt(QStringLiteral("P"), item.produto);
        repetido.setInt(QStringLiteral("S"), item.seq);
        repetido.open();
        if (!repetido.isEmpty() &&
            !confirmar(QStringLiteral("O Produto ( ") + QString::number(item.produto) + QStringLiteral(" ) ") +
                       item.descricaoProduto +
                       QStringLiteral(" Já se Encontra Lançado no Pedido de Venda.\r\rDesejas Incluir o Produto Mesmo Assim ?"))) {
            // Declining empties the product and the amounts so that another one can be chosen, and
            // the warning about production sectors is skipped.
            item.produto = 0;
            item.referencia.clear();
            item.descricaoProduto.clear();
            item.unidadeProduto.clear();
            item.quantidade = item.valor = item.total = 0;
            return avisos;
        }
    }
    // Only a warning; the product stays in the item.
    if (ContarSetoresProduto(tr, item.empresa, item.produto, p.usaSetorComposicaoProduto) == 0)
        avisos << QStringLiteral("O Produto selecionado não possui nenhum Setor de Produção cadastrado. Verifique...");
    return avisos;
}

// Applies the taxes again after the order's customer or the item's nature has changed, leaving
// price, quantity and total as they are. It returns false, with the item untouched, when the
// product does not exist.
bool RecalcularTributosItemPedido(db::Transaction& tr, ItemPedidoVenda& item, const PedidoCamposItem& pedido,
                                  const ParametrosCamposItem& p)
{
    const auto produto = lerProdutoItem(tr, item.empresa, item.produto);
    if (!produto)
        return false;
    tributarItemPedido(tr, item, produto->tributo, pedido, p);
    return true;
}

// Applies a typed nature to the item. The nature must exist and fit the customer's state and the
// place of delivery. When it is not accepted, the item's nature is emptied; the message is filled
// in if the customer check refused it and stays empty for an unknown code, so callers should look
// at the item's nature to see whether it was taken.
RegraNaturezaItem AplicarNaturezaItem(db::Transaction& tr, ItemPedidoVenda& item, const QString& texto,
                                      const PedidoCamposItem& pedido, const ParametrosCamposItem& p)
{
    RegraNaturezaItem r;
    // Codes are compared in upper case, so "5102a" finds "5102A".
    const QString codigo = texto.toUpper();
    const auto natureza = lerNaturezaItem(tr, item.empresa, codigo);
    const auto produto = lerProdutoItem(tr, item.empresa, item.produto);
    const ProdutoTributoItem tributoProduto = produto ? produto->tributo : ProdutoTributoItem{};
    bool aceita = natureza.has_value();
    if (aceita) {
        db::Query c(tr, QStringLiteral("SELECT NOME, ESTADO FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
        c.setInt(QStringLiteral("E"), item.empresa);
        c.setInt(QStringLiteral("C"), pedido.cliente);
        c.open();
        // Without a registered customer there is no state to compare with, and the nature is
        // accepted on its existence alone.
        if (!c.isEmpty()) {
            r.mensagem = MensagemNaturezaCliente(codigo, c.field(0).asString(), c.field(1).asString(),
                                                 pedido.estadoEntrega, p.item.empresa.estado);
            aceita = r.mensagem.isEmpty();
        }
    }
    if (!aceita) {
        item.naturezaOperacao.clear();
    } else {
        item.naturezaOperacao = codigo;
        item.tributo = DefinirTributoItem(*natureza, tributoProduto, pedido.consumidorFinal);
        // A nature without ICMS leaves both the item's rate and the header's unset by this step,
        // instead of writing 0.
        if (const auto aliquota = aliquotaNaturezaItem(*natureza, tributoProduto, pedido, p)) {
            item.aliquotaIcms = *aliquota;
            r.aliquotaCabecalho = *aliquota;
        }
        const ClienteTributoItem cliente = lerClienteItem(tr, item.empresa, pedido.cliente);
        BuscarPercentuaisSubstituicao(item, *natureza, tributoProduto, p.item.empresa, cliente,
                                      lerEstadoItem(tr, item.empresa, cliente.estado),
                                      lerNcmItem(tr, item.empresa, tributoProduto.classificacaoFiscal, cliente.estado),
                                      pedido.consumidorFinal);
        // Zeroes the commission for a nature marked as giving none. With another mark the present
        // commission stays, as it is not recalculated here.
        if (natureza->geraComissao == QLatin1String("1"))
            item.comissao = 0;
    }
    // Runs last because it looks at the situation, the rate and the reduction together, which the
    // steps above may have changed. It also runs when the nature was refused, on the values the
    // item already had.
    item.tributo = AjustarTributoReducao(tributoProduto, item.tributo, item.aliquotaIcms,
                                         item.percentualReducaoSubstituicao);
    return r;
}

// Gathers what DecidirPrecoItem and DescontoItemAceito need for a typed or net price. Values that
// were not found stay empty instead of 0, so those functions can tell a missing table line or
// product from a price of 0.
PrecoItemEntrada EntradaPrecoItem(db::Transaction& tr, int empresa, int produto, int tabelaPrecoVenda,
                                  double digitado, const ParametrosCamposItem& p)
{
    PrecoItemEntrada e;
    e.digitado = digitado;
    e.utilizaSenhaPrecoMinimo = p.utilizaSenhaPrecoMinimo;
    // A table number above 0 means that the order uses a price table, even if the product has no
    // line in it; DecidirPrecoItem then refuses the price.
    e.temTabela = tabelaPrecoVenda > 0;
    if (e.temTabela) {
        if (const auto linha = LerLinhaListaPreco(produto, tabelaPrecoVenda))
            e.precoTabela = linha->precoVenda;
    }
    if (const auto prod = lerProdutoItem(tr, empresa, produto)) {
        e.precoMinimo = prod->precoMinimo;
        e.precoMaximo = prod->precoMaximo;
        e.precoVenda = prod->precoVenda;
        e.descricaoProduto = prod->descricao;
    }
    return e;
}

// Loads the product's line in the price table and splits the typed price by it. It gives nothing
// when the company does not use price tables or the product has no line, and the caller then has
// no division to apply.
std::optional<DivisaoValorPedido> DividirValorPedidoItem(int produto, int tabelaPrecoVenda, double valorPedido,
                                                         bool embalado, const ParametrosCamposItem& p)
{
    if (!p.utilizaTabelaPrecoVenda)
        return std::nullopt;
    const auto linha = LerLinhaListaPreco(produto, tabelaPrecoVenda);
    if (!linha)
        return std::nullopt;
    return DividirValorPedido(valorPedido, embalado, linha->precoVenda, linha->valorFrete, linha->valorEmbalagem);
}
