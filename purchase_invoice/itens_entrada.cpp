/*
 * Writes, reverses and deletes the items of a purchase entry, keeping stock, product cost data and
 * header totals in step with the stored rows. Each step locks the entry's header first, then reads
 * the stored item, because the effects are computed from what that row posted before to what it
 * posts now. Saving posts stock, takes the product's snapshot, writes the row, refreshes the
 * totals and only then hands the purchase to the cost rules. The rules work on plain structures,
 * so the helpers turn rows into them and write the product back. The functions work on the
 * caller's transaction and contain no commit.
 */
#include "purchase_invoice/itens_entrada.h"

#include "purchase_invoice/custo_compra_entrada.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/lancamento_estoque.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "taxes/leitura_icms.h"

#include <QStringList>

#include <cmath>
#include <mutex>

namespace itens_entrada {

using custo_entrada::CabecalhoEntrada;
using custo_entrada::ItemEntrada;
using custo_entrada::ProdutoCompra;
using custo_entrada::SomaItens;

ErroItemEntrada::ErroItemEntrada(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

// Copies the settings into a plain value, which the item steps take as an argument instead of
// consulting the settings themselves.
ParametrosItemEntrada ParametrosItemEntrada::daEmpresaAtual()
{
    const Parsis& s = ParsisEmpresaAtual();
    ParametrosItemEntrada p;
    // The match is exact, and any other text gives false. When true, lerCabecalho treats every
    // entry as operational, whatever its own flag says.
    p.faturamentoOperacionalNota = s.FATURAMENTO_OPERACIONAL_ENTRADA() == QLatin1String("Nota Fiscal");
    p.alteraPrecoCusto = s.ALTERA_PRECO_CUSTO_NOTA_COMPRA();
    p.atualizaPrecoVenda = s.ATUALIZA_PRECO_NOTA_COMPRA();
    p.simplesNacional = VerificarSimplesNacional();
    return p;
}

namespace {

// A missing column and a NULL both read as 0 here (and as empty text in txt), so a column left out
// of a SELECT goes unnoticed instead of failing.
double num(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toDouble(); }
QString txt(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString(); }

// One row as a map (NULL as an invalid value).
QVariantMap linha(db::Query& q)
{
    // The map is keyed by the field names as the query reports them, and lookups are
    // case-sensitive, so they must match the upper-case names used below.
    QVariantMap m;
    for (int i = 0; i < q.fieldCount(); ++i) {
        const auto& f = q.field(i);
        m.insert(f.name(), f.isNull() ? QVariant() : f.value());
    }
    return m;
}

// The item table's stored columns, from the catalogue (once).
const QStringList& colunasItem(db::Transaction& tr)
{
    // The list is shared by all callers. The lock covers the first fill; later readers may use the
    // returned reference without it, because a filled list is not changed again. An empty answer
    // is not kept and is asked for again, while a column added to the table later is not seen by a
    // running process.
    static QStringList colunas;
    static std::mutex m;
    std::lock_guard<std::mutex> g(m);
    if (colunas.isEmpty())
        for (const auto& c : tr.database().columns(QStringLiteral("IT_ENTRADA")))
            colunas << c.name;
    return colunas;
}

// The header as the cost rules want it, plus what decides whether an item may be changed and what
// it posts.
struct Cabecalho {
    CabecalhoEntrada c;
    QString status;
    // True when ENTRADA_OPERACIONAL is "2" or the company setting makes every entry operational.
    // Without it an item posts neither stock nor costs.
    bool operacional = false;
    bool situacaoEspecial = false; // SITUACAO_DOCUMENTO_FISCAL 6 or 7: no cost data
};

// Locked until the item's step ends: a launch or a closing another station
// commits meanwhile is waited for, and its status decides the step.
Cabecalho lerCabecalho(db::Transaction& tr, int empresa, int numero, const ParametrosItemEntrada& par)
{
    // The SELECT must name each column that CabecalhoDaLinha reads, since one left out would
    // silently become zero or empty in the cost rules.
    const auto q = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT NUMERO, NOTA, SERIE, FORNECEDOR, RECEBIMENTO, STATUS, ENTRADA_OPERACIONAL, "
                       "SITUACAO_DOCUMENTO_FISCAL, PERC_APROV_CREDITO_ICMS, TOTAL_PRODUTO, VALOR_DESCONTO, "
                       "VALOR_DESCONTO_PRODUTO, VALOR_FRETE, VALOR_CONHEC_FRETE, VALOR_DESPESA FROM ENTRADA "
                       "WHERE EMPRESA = :E AND NUMERO = :N"),
        [&](db::Query& p) {
            p.setInt("E", empresa);
            p.setInt("N", numero);
        },
        QStringLiteral("Nota Fiscal de Entrada %1").arg(numero));
    if (q->isEmpty())
        throw ErroItemEntrada(QStringLiteral("Nota Fiscal de Compra não Informado ou Inexistente. Verifique..."));
    const QVariantMap m = linha(*q);
    Cabecalho h;
    h.c = CabecalhoDaLinha(m, numero);
    h.status = txt(m, "STATUS");
    h.operacional = txt(m, "ENTRADA_OPERACIONAL") == QLatin1String("2") || par.faturamentoOperacionalNota;
    const int situacao = m.value("SITUACAO_DOCUMENTO_FISCAL").toInt();
    h.situacaoEspecial = situacao == 6 || situacao == 7;
    return h;
}

using Natureza = NaturezaEntrada;
// An unknown code gives a value-initialised result, which the callers take as a nature that posts
// nothing.
Natureza lerNatureza(db::Transaction& tr, int empresa, const QString& codigo)
{
    db::Query q(tr, QStringLiteral("SELECT INCIDE_ICMS, CONTROLA_ESTOQUE, GERA_FATURAMENTO_OPERACIONAL, MOVIMENTA_ESTOQUE "
                                   "FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt("E", empresa);
    q.setString("C", codigo);
    q.open();
    if (q.isEmpty())
        return {};
    // Flags are stored as text, and only "2" means yes.
    const auto dois = [&](int i) { return q.field(i).asString() == QLatin1String("2"); };
    // The initialiser is positional: the order of the SELECT and the order of the structure's
    // fields must change together.
    return {true, dois(0), dois(1), dois(2), q.field(3).asString()};
}

// The product's row, locked; nothing when it does not exist.
std::optional<ProdutoCompra> travarProduto(db::Transaction& tr, int empresa, int produto, bool* controlaEstoque = nullptr)
{
    // Items may carry no product, so a code of zero or less is answered without a query.
    if (produto <= 0)
        return std::nullopt;
    auto q = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT %1, SALDO, CONTROLA_ESTOQUE FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P")
            .arg(custo_entrada::ColunasProduto().join(QStringLiteral(", "))),
        [&](db::Query& p) {
            p.setInt("E", empresa);
            p.setInt("P", produto);
        },
        QStringLiteral("Produto %1").arg(produto));
    if (q->isEmpty())
        return std::nullopt;
    ProdutoCompra p;
    p.cadastro = produto;
    // The columns read here are the ones gravarProduto writes, both taken from ColunasProduto, so
    // a column added there is loaded and saved alike.
    for (const QString& c : custo_entrada::ColunasProduto())
        p.c.insert(c, q->field(c).isNull() ? QVariant() : q->field(c).value());
    // The balance is held outside the column map. gravarProduto writes the map alone, so a change
    // made to this field is not saved.
    p.saldo = q->field(QStringLiteral("SALDO")).asDouble();
    if (controlaEstoque)
        *controlaEstoque = q->field(QStringLiteral("CONTROLA_ESTOQUE")).asString() == QLatin1String("2");
    return p;
}

// Writes the whole column set, changed or not. The product must therefore come from travarProduto
// in the same transaction; an older copy would overwrite what others saved since. A column missing
// from the map goes out as an invalid value, not as "leave unchanged".
void gravarProduto(db::Transaction& tr, int empresa, const ProdutoCompra& p)
{
    QStringList sets;
    for (const QString& c : custo_entrada::ColunasProduto())
        sets << c + QStringLiteral(" = :") + c;
    db::Query q(tr, QStringLiteral("UPDATE PRODUTO SET %1 WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO")
                        .arg(sets.join(QStringLiteral(", "))));
    for (const QString& c : custo_entrada::ColunasProduto())
        q.setValue(c, p.c.value(c));
    q.setInt("EMPRESA", empresa);
    q.setInt("CADASTRO", p.cadastro);
    q.execute();
}

// The factor is an argument because it is looked up by FatorConversaoItem, not read from the row.
// The quantity is taken as it stands, already in the stock unit.
ItemEntrada paraRegra(const QVariantMap& m, double fator)
{
    ItemEntrada i;
    i.seq = m.value("SEQ").toInt();
    i.produto = m.value("MATERIA_PRIMA").toInt();
    i.quantidade = num(m, "QUANTIDADE");
    i.valor = num(m, "VALOR");
    i.total = num(m, "TOTAL");
    i.descontoTotal = num(m, "DESCONTO_TOTAL");
    i.descontoRateado = num(m, "VALOR_DESCONTO_RATEADO");
    i.icms = num(m, "ICMS");
    i.valorIcms = num(m, "VALOR_ICMS");
    i.valorIpi = num(m, "VALOR_IPI");
    i.valorSubstituicao = num(m, "VALOR_SUBSTITUICAO");
    i.valorPis = num(m, "VALOR_PIS");
    i.valorCofins = num(m, "VALOR_COFINS");
    i.fator = fator;
    i.percentualLucro = num(m, "PERCENTUAL_LUCRO");
    i.precoVenda = num(m, "PRECO_VENDA");
    i.baseStRetidoXml = num(m, "BASE_ICMS_ST_RETIDO_XML");
    i.aliqStRetidoXml = num(m, "ALIQ_ICMS_ST_RETIDO_XML");
    i.valorStRetidoXml = num(m, "VALOR_ICMS_ST_RETIDO_XML");
    i.valorSubstitutoXml = num(m, "VALOR_ICMS_SUBSTITUTO_XML");
    i.tributoIpi = txt(m, "TRIBUTO_IPI");
    for (const auto& [pro, produto] : custo_entrada::ColunasRetrato())
        i.pro.insert(pro, m.value(pro));
    // PRO_SALDO is carried by hand next to the ColunasRetrato pairs, just as GravarItemEntrada
    // removes it by hand from a new row.
    i.pro.insert(QStringLiteral("PRO_SALDO"), m.value(QStringLiteral("PRO_SALDO")));
    return i;
}

// The entry's items of one product, in SEQ order (what the purchase-data
// rules look at: the cost of a store does not grow with the entry).
std::vector<QVariantMap> itensDaEntrada(db::Transaction& tr, int empresa, int numero, int produto)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N AND MATERIA_PRIMA = :P "
                                   "ORDER BY SEQ"));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.setInt("P", produto);
    std::vector<QVariantMap> v;
    for (q.open(); !q.eof(); q.next())
        v.push_back(linha(q));
    return v;
}

// Converts with a factor of 1, since QUANTIDADE was multiplied by the real factor when the row was
// saved.
std::vector<ItemEntrada> paraRegras(const std::vector<QVariantMap>& itens)
{
    std::vector<ItemEntrada> v;
    for (const QVariantMap& m : itens)
        v.push_back(paraRegra(m, 1));
    return v;
}

// The items of a product, leaving one SEQ out (0: none).
SomaItens somarProduto(const std::vector<QVariantMap>& itens, int produto, int semSeq)
{
    // Zero works as "none" because numbering continues from the highest SEQ plus one. With items
    // 1, 2 and 3 of a product, leaving out 2 sums 1 and 3.
    SomaItens s;
    for (const QVariantMap& m : itens)
        if (m.value("MATERIA_PRIMA").toInt() == produto && m.value("SEQ").toInt() != semSeq)
            s.somar(paraRegra(m, 1));
    return s;
}

// The ICMS credit of the header comes off the last cost each way computes
// (nature with ICMS, item with a rate), before the average takes it: the
// stock bought before keeps its own cost.
custo_entrada::ParametrosCusto parametrosCusto(const ParametrosItemEntrada& par, const Natureza& n, double icms,
                                               const Cabecalho& h)
{
    // The date is the station's current one, not the entry's receipt date, which travels in the
    // header.
    custo_entrada::ParametrosCusto p{par.simplesNacional, par.alteraPrecoCusto, par.atualizaPrecoVenda,
                                     AgoraEstacao().date()};
    if (n.incideIcms && icms > 0)
        p.creditoIcms = h.c.percAprovCreditoIcms;
    return p;
}

// The header's running totals: the sums of the stored items.
const char* const ColunasTotais[][2] = {{"TOTAL_PRODUTO_LANCADO", "TOTAL"}, {"BASE_PIS", "BASE_PIS"},
                                        {"VALOR_PIS", "VALOR_PIS"},         {"BASE_COFINS", "BASE_COFINS"},
                                        {"VALOR_COFINS", "VALOR_COFINS"}};

// Returns one sum per ColunasTotais pair, in that order, and the callers match them by index. An
// entry without items still gives a row of zeros, thanks to COALESCE over the aggregate.
std::vector<double> somasItens(db::Transaction& tr, int empresa, int numero)
{
    QStringList s;
    for (const auto& c : ColunasTotais)
        s << QStringLiteral("COALESCE(SUM(%1), 0)").arg(QLatin1String(c[1]));
    db::Query q(tr, QStringLiteral("SELECT %1 FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N").arg(s.join(", ")));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.open();
    std::vector<double> v;
    for (int i = 0; i < q.fieldCount(); ++i)
        v.push_back(os::roundMoney(q.field(i).asDouble()));
    return v;
}

// Recomputes the totals from the stored items instead of adding differences, so running it twice
// does no harm. It has to run after the item's INSERT, UPDATE or DELETE, or the header would keep
// the sums from before.
void atualizarTotais(db::Transaction& tr, int empresa, int numero)
{
    const std::vector<double> v = somasItens(tr, empresa, numero);
    QStringList sets;
    // The single argument fills both places, giving for example "BASE_PIS = :BASE_PIS", which is
    // why the values below are bound under the header's column names.
    for (const auto& c : ColunasTotais)
        sets << QStringLiteral("%1 = :%1").arg(QLatin1String(c[0]));
    db::Query q(tr, QStringLiteral("UPDATE ENTRADA SET %1 WHERE EMPRESA = :E AND NUMERO = :N").arg(sets.join(", ")));
    for (size_t i = 0; i < v.size(); ++i)
        q.setDouble(QLatin1String(ColunasTotais[i][0]), v[i]);
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.execute();
}

// Cost data the stored row posted are taken back (the product's purchase
// still names this entry); then its stock.
void estornar(db::Transaction& tr, int empresa, const Cabecalho& h, const QVariantMap& gravado,
              const ParametrosItemEntrada& par)
{
    const int produto = gravado.value("MATERIA_PRIMA").toInt();
    const Natureza n = lerNatureza(tr, empresa, txt(gravado, "NATUREZA_OPERACAO"));
    // Costs are touched only while the product's last purchase is this entry. If a later purchase
    // has replaced it, the cost data stay and only the stock is taken back.
    if (auto p = travarProduto(tr, empresa, produto); p && custo_entrada::CompraDestaEntrada(*p, h.c)) {
        const ItemEntrada g = paraRegra(gravado, 1);
        // The row being reversed is still in the table, so its SEQ is left out. The rule needs
        // what the other items of the same product in this entry still account for.
        const SomaItens outros = somarProduto(itensDaEntrada(tr, empresa, h.c.numero, produto), produto, g.seq);
        custo_entrada::EstornarCustoItem(*p, g, outros, h.c, parametrosCusto(par, n, g.icms, h));
        gravarProduto(tr, empresa, *p);
    }
    // The row's own flag decides, not the present nature or header, which may have changed since.
    // A row of 24 marked "2" takes back 24; marked "1", it takes back nothing.
    const double lancada = txt(gravado, "ESTOQUE_LANCADO") == QLatin1String("2") ? num(gravado, "QUANTIDADE") : 0;
    if (produto > 0 && lancada > 0)
        EstornarEntradaEstoque(tr, produto, HistoricoEstoque, lancada, AgoraEstacao());
}

// Steps passed here should keep their working state inside the lambda, as the two below do, so
// that a run starts from the rows as they are at that moment.
void noSavepoint(db::Transaction& tr, const QString& nome, const std::function<void()>& passo)
{
    repeticao::repetirNaTransacao(tr, nome, QStringLiteral("Nota Fiscal de Entrada"), passo);
}

} // namespace

// Stock units in one purchase unit. The supplier's own conversion for the product comes first,
// then the general factor of the unit, then 1. A factor of zero or less counts as not filled in
// and falls through to the next source.
double FatorConversaoItem(db::Transaction& tr, int empresa, int produto, int fornecedor, const QString& unidade)
{
    db::Query p(tr, QStringLiteral("SELECT UNIDADE FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"));
    p.setInt("E", empresa);
    p.setInt("P", produto);
    p.open();
    // The supplier's table is asked only when the invoice unit differs from the product's. Equal
    // units skip just this lookup and still go through UNIDADE_MEDIDA below.
    if (!p.isEmpty() && p.field(0).asString().trimmed() != unidade.trimmed()) {
        db::Query u(tr, QStringLiteral("SELECT UNIDADE_CONVERSAO FROM PRODUTO_UNIDADE_COMPRA WHERE EMPRESA = :E AND "
                                       "PRODUTO = :P AND FORNECEDOR = :F AND UNIDADE = :U"));
        u.setInt("E", empresa);
        u.setInt("P", produto);
        u.setInt("F", fornecedor);
        u.setString("U", unidade.trimmed());
        u.open();
        // Four decimals are kept, so 0.33333 becomes 0.3333 before it multiplies a quantity.
        if (!u.isEmpty() && u.field(0).asDouble() > 0)
            return os::roundHalfAway(u.field(0).asDouble(), 4);
    }
    db::Query f(tr, QStringLiteral("SELECT FATOR_CONVERSAO FROM UNIDADE_MEDIDA WHERE EMPRESA = :E AND CADASTRO = :U"));
    f.setInt("E", empresa);
    f.setString("U", unidade.trimmed());
    f.open();
    if (!f.isEmpty() && f.field(0).asDouble() > 0)
        return os::roundHalfAway(f.field(0).asDouble(), 4);
    return 1;
}

// An empty map means that the item does not exist; callers test isEmpty instead of catching an
// error.
QVariantMap LerItemEntrada(db::Transaction& tr, int empresa, int numero, int seq)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S"));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.setInt("S", seq);
    q.open();
    return q.isEmpty() ? QVariantMap() : linha(q);
}

// Saves one item, new or changed, and returns its SEQ. The edited map may hold only some columns,
// and the others keep their stored values. Passing the row as the editor loaded it turns on the
// check for changes by others; null skips that check. Refusals are thrown as ErroItemEntrada.
int GravarItemEntrada(db::Transaction& tr, int empresa, int numero, const QVariantMap& editado,
                      const ParametrosItemEntrada& par, const QVariantMap* lido)
{
    int seqGravado = 0;
    noSavepoint(tr, QStringLiteral("GRAVAR_ITEM_ENTRADA"), [&] {
        // This comes before any read of the items: the header's lock makes stations saving items
        // of the same entry take turns, which the SEQ numbering and the totals rely on.
        const Cabecalho h = lerCabecalho(tr, empresa, numero, par);
        if (h.status == QStringLiteral("Lançada"))
            throw ErroItemEntrada(
                QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(h.status));
        const int seqEditado = editado.value("SEQ").toInt();
        // A SEQ that is given but not stored counts as a new item and keeps the number it came
        // with.
        const QVariantMap anterior = seqEditado > 0 ? LerItemEntrada(tr, empresa, numero, seqEditado) : QVariantMap();
        const bool novo = anterior.isEmpty();
        // What the editor writes is still as it loaded it: another station's
        // correction is never written over.
        if (!novo && lido)
            for (auto it = editado.begin(); it != editado.end(); ++it)
                if (anterior.value(it.key()) != lido->value(it.key()))
                    throw ErroItemEntrada(
                        QStringLiteral("O Item %1 da Nota Fiscal de Entrada %2 foi alterado por outro usuário. "
                                       "Verifique...")
                            .arg(seqEditado)
                            .arg(numero));
        // Starts from the stored row and lays the edited values over it.
        QVariantMap item = anterior;
        for (auto it = editado.begin(); it != editado.end(); ++it)
            item.insert(it.key(), it.value());
        // Set after the merge so that the edited map cannot carry the item into another company or
        // entry.
        item.insert("EMPRESA", empresa);
        item.insert("NUMERO", numero);
        if (novo) {
            db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"));
            q.setInt("E", empresa);
            q.setInt("N", numero);
            q.open();
            // With 7 as the highest SEQ the new item gets 8. Two stations cannot both get 8,
            // because the header is locked until the step ends.
            item.insert("SEQ", seqEditado > 0 ? seqEditado : q.field(0).asInt() + 1);
            // A new row takes no snapshot but its own.
            for (const auto& [pro, produto] : custo_entrada::ColunasRetrato())
                item.remove(pro);
            item.remove("PRO_SALDO");
        }
        const int seq = item.value("SEQ").toInt();
        const int produto = item.value("MATERIA_PRIMA").toInt();
        const int produtoAnterior = anterior.value("MATERIA_PRIMA").toInt();

        // Quantity in the stock unit, by the item's one factor.
        const double fator = FatorConversaoItem(tr, empresa, produto, h.c.fornecedor, txt(item, "UNIDADE"));
        const double qCompra = num(item, "QUANTIDADE_COMPRA");
        // The quantity is always derived, so a QUANTIDADE sent by the editor is overwritten. Three
        // boxes with a factor of 12 give 36.
        item.insert("QUANTIDADE", os::roundHalfAway(qCompra * fator, 4));

        // An item billed from an order keeps its product and quantity.
        const QString pedido = txt(item, "NUMERO_PEDIDO").trimmed();
        // Text that is not a positive number counts as no order, and a stored product with code 1
        // is exempt. A new row passes both tests, having no earlier product or quantity.
        // Quantities are compared in the stock unit: 2 boxes of 12 changed to 24 single units are
        // still 24 and are accepted, but 3 boxes are refused.
        if (!pedido.isEmpty() && pedido.toLongLong() > 0 && produtoAnterior != 1) {
            if (produtoAnterior > 0 && produto != produtoAnterior)
                throw ErroItemEntrada(QStringLiteral("Esse Item foi Faturado com o Pedido Nr %1. Impossível alterar o "
                                                     "Código do Produto")
                                          .arg(pedido));
            if (num(anterior, "QUANTIDADE") > 0 && num(item, "QUANTIDADE") != num(anterior, "QUANTIDADE"))
                throw ErroItemEntrada(QStringLiteral("Esse Item foi Faturado com o Pedido Nr %1. Impossível alterar a "
                                                     "Quantidade do Produto")
                                          .arg(pedido));
        }

        const Natureza n = lerNatureza(tr, empresa, txt(item, "NATUREZA_OPERACAO"));
        // Net of the item's own DESCONTO only; its share of the header's product discount is
        // worked out below and is not part of this base.
        const double liquido = num(item, "TOTAL") - num(item, "DESCONTO");
        if (n.incideIcms && num(item, "ICMS") > 0 && h.c.percAprovCreditoIcms > 0)
            item.insert("VALOR_APROV_CREDITO_ICMS",
                        liquido - custo_entrada::DescontarCreditoIcms(h.c.percAprovCreditoIcms, liquido));
        // The price is per purchase unit, not per stock unit: a total of 120 for 3 boxes gives 40,
        // even when QUANTIDADE is 36. A zero quantity gives a price of 0 instead of a division by
        // zero, and the row then fails the next test.
        item.insert("VALOR", qCompra != 0 ? os::roundHalfAway(num(item, "TOTAL") / qCompra, 4) : 0.0);
        const double q = num(item, "QUANTIDADE");
        // A row that fails this is still stored, but it posts no stock and does not reach the
        // product's cost.
        const bool valido = q > 0 && num(item, "VALOR") > 0 && num(item, "TOTAL") > 0;
        // The header's product discount is shared out by each item's part of the total before that
        // discount. With a discount of 10 and TOTAL_PRODUTO of 90, the base is 100, and an item of
        // 50 takes 10 * 50 / 100 = 5.
        item.insert("DESCONTO_TOTAL",
                    h.c.valorDescontoProduto > 0 && h.c.totalProduto + h.c.valorDescontoProduto != 0
                        ? os::roundQuantity(h.c.valorDescontoProduto * num(item, "TOTAL") /
                                (h.c.totalProduto + h.c.valorDescontoProduto))
                        : 0.0);

        // Stock: from what the stored row posted to what this row posts.
        bool produtoExiste = false, produtoControla = false;
        {
            db::Query p(tr, QStringLiteral("SELECT CONTROLA_ESTOQUE FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"));
            p.setInt("E", empresa);
            p.setInt("P", produto);
            p.open();
            produtoExiste = !p.isEmpty() && produto > 0;
            produtoControla = produtoExiste && p.field(0).asString() == QLatin1String("2");
        }
        // The product's own stock flag is not part of this decision; it only affects the quantity
        // reported to the snapshot further down.
        const bool movimenta = produtoExiste && valido && h.operacional && n.controlaEstoque;
        // What the stored row really posted, by its own flag. It is the starting point for the
        // stock change, so it must be taken from the earlier row and not from the merged one.
        const double lancadaAntes =
            txt(anterior, "ESTOQUE_LANCADO") == QLatin1String("2") ? num(anterior, "QUANTIDADE") : 0;
        const QDateTime agora = AgoraEstacao();
        // One call carries both sides of the change: for a row going from 24 to 36 it receives 36
        // as new and 24 as old, with the earlier product. Zeros stand for "nothing posted before".
        // A row that no longer moves stock has its earlier posting reversed, and one that never
        // did needs no call.
        if (movimenta)
            LancarEntradaEstoque(tr, produto, lancadaAntes > 0 ? produtoAnterior : 0, HistoricoEstoque, q,
                                 lancadaAntes > 0 ? lancadaAntes : 0, agora);
        else if (lancadaAntes > 0 && produtoAnterior > 0)
            EstornarEntradaEstoque(tr, produtoAnterior, HistoricoEstoque, lancadaAntes, agora);
        // The next save or deletion reads this flag to know what to take back, so it has to record
        // what was done just now, not what the nature asks for.
        item.insert("ESTOQUE_LANCADO", movimenta ? QStringLiteral("2") : QStringLiteral("1"));
        // The fiscal books report the nature's own flag, whatever was posted.
        item.insert("MOVIMENTA_ESTOQUE", n.existe ? QVariant(n.movimentaEstoque) : QVariant());

        // Decides whether this item may touch purchase costs at all: an operational entry, a
        // nature that generates operational billing and an ordinary document situation.
        const bool custos = h.operacional && n.geraFaturamento && !h.situacaoEspecial;
        const custo_entrada::ParametrosCusto pc = parametrosCusto(par, n, num(item, "ICMS"), h);

        // A product the item no longer carries.
        const bool substituido = produtoAnterior > 0 && produtoAnterior != produto;
        if (substituido && custos) {
            if (auto pa = travarProduto(tr, empresa, produtoAnterior);
                pa && custo_entrada::CompraDestaEntrada(*pa, h.c)) {
                // The earlier item is converted with the factor of its own product and unit, since
                // the new product may have another.
                const ItemEntrada ant = paraRegra(anterior, FatorConversaoItem(tr, empresa, produtoAnterior,
                                                                               h.c.fornecedor, txt(anterior, "UNIDADE")));
                // The table still holds the row under its old product here, so its SEQ is left
                // out. What remains are the other items of this entry that still carry that
                // product.
                custo_entrada::LiberarProdutoSubstituido(
                    *pa, ant, somarProduto(itensDaEntrada(tr, empresa, numero, produtoAnterior), produtoAnterior, seq),
                    h.c, pc);
                gravarProduto(tr, empresa, *pa);
            }
        }

        // The snapshot of the product before this entry.
        std::optional<ProdutoCompra> p;
        // Set by TirarRetrato and kept for the choice of cost rule after the row is written.
        bool compraForaNota = true;
        if (produtoExiste) {
            // Read after the stock calls above, so the product comes as they left it. The lock
            // then lasts through the cost update at the end.
            p = travarProduto(tr, empresa, produto);
            ItemEntrada regra = paraRegra(item, fator);
            // Tells the snapshot how much of the balance comes from this item. For a product
            // without stock control it is zero, even when the movement was launched.
            const double lancadaAgora = movimenta && produtoControla ? q : 0;
            // A changed row that kept its product and purchase keeps its own snapshot.
            compraForaNota = custo_entrada::TirarRetrato(*p, h.c, paraRegras(itensDaEntrada(tr, empresa, numero, produto)),
                                                         lancadaAgora, regra);
            // The snapshot goes into the item before the row is written, so it is stored with it
            // and a later reversal can read it back.
            for (auto it = regra.pro.begin(); it != regra.pro.end(); ++it)
                item.insert(it.key(), it.value());
        }

        // The row.
        QStringList colunas;
        // Only keys that are real columns reach the SQL, and extra values in the edited map are
        // ignored. A column absent from the map is left out instead of being written as NULL.
        for (const QString& c : colunasItem(tr))
            if (item.contains(c))
                colunas << c;
        if (novo) {
            QStringList params;
            for (const QString& c : colunas)
                params << QStringLiteral(":") + c;
            db::Query ins(tr, QStringLiteral("INSERT INTO IT_ENTRADA (%1) VALUES (%2)")
                                  .arg(colunas.join(", "), params.join(", ")));
            for (const QString& c : colunas)
                ins.setValue(c, item.value(c));
            ins.execute();
        } else {
            // The three key columns are not assigned, but they stay in the list because the loop
            // below also binds them for the WHERE clause.
            QStringList sets;
            for (const QString& c : colunas)
                if (c != QLatin1String("EMPRESA") && c != QLatin1String("NUMERO") && c != QLatin1String("SEQ"))
                    sets << QStringLiteral("%1 = :%1").arg(c);
            db::Query up(tr, QStringLiteral("UPDATE IT_ENTRADA SET %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                            "AND SEQ = :SEQ")
                                 .arg(sets.join(", ")));
            for (const QString& c : colunas)
                up.setValue(c, item.value(c));
            up.execute();
        }
        atualizarTotais(tr, empresa, numero);

        // The product takes this purchase.
        if (custos && valido && p) {
            // Read again now that the row is written, so the list includes this item as saved.
            // That is why the regrouped sum leaves nothing out.
            const std::vector<QVariantMap> itens = itensDaEntrada(tr, empresa, numero, produto);
            const ItemEntrada regra = paraRegra(item, fator);
            // A product whose purchase was not yet this entry starts afresh. One that has just
            // replaced another in this row is rebuilt from all its items in the entry. Otherwise
            // only the change from the stored values to the new ones is applied.
            if (compraForaNota) {
                custo_entrada::AtualizarPrimeiraEntrada(*p, regra, h.c, pc);
            } else if (substituido) {
                custo_entrada::AtualizarReagrupado(*p, regra, somarProduto(itens, produto, 0), h.c, pc);
            } else {
                // What the stored row posted counts only when its nature posted costs.
                custo_entrada::ValoresAnteriores a;
                const bool mesmaNatureza =
                    txt(anterior, "NATUREZA_OPERACAO") == txt(item, "NATUREZA_OPERACAO");
                // If the earlier nature posted no costs, the old values stay at their defaults and
                // the whole item counts as new. For a row going from 10 to 12, the rule then gets
                // 12 with nothing to deduct, instead of 12 against 10. The earlier nature is
                // looked up only when the code changed.
                if (!novo && num(anterior, "QUANTIDADE") > 0 &&
                    (mesmaNatureza || lerNatureza(tr, empresa, txt(anterior, "NATUREZA_OPERACAO")).geraFaturamento))
                    a = {num(anterior, "QUANTIDADE"), num(anterior, "TOTAL"), num(anterior, "DESCONTO_TOTAL"),
                         num(anterior, "VALOR_ICMS"), num(anterior, "VALOR_IPI"), num(anterior, "VALOR_SUBSTITUICAO"),
                         num(anterior, "VALOR_PIS") + num(anterior, "VALOR_COFINS")};
                custo_entrada::AtualizarIncremental(*p, regra, a, h.c, pc);
            }
            // Saved under the lock taken before the snapshot, so no other station's change can
            // fall between that read and this write.
            gravarProduto(tr, empresa, *p);
        }
        seqGravado = seq;
    });
    return seqGravado;
}

// Takes back the item's costs and stock but leaves the row, its ESTOQUE_LANCADO flag and the
// header totals as they are. The caller must then remove or rewrite the row, because a second call
// would take the same quantity back again. The entry's status is not checked here.
void EstornarItemEntrada(db::Transaction& tr, int empresa, int numero, int seq, const ParametrosItemEntrada& par)
{
    const QVariantMap gravado = LerItemEntrada(tr, empresa, numero, seq);
    if (gravado.isEmpty())
        return;
    estornar(tr, empresa, lerCabecalho(tr, empresa, numero, par), gravado, par);
}

// Undoes what the item posted and removes it. The remaining items keep their SEQ: after deleting 3
// of 7, the next new item gets 8.
void ExcluirItemEntrada(db::Transaction& tr, int empresa, int numero, int seq, const ParametrosItemEntrada& par)
{
    noSavepoint(tr, QStringLiteral("EXCLUIR_ITEM_ENTRADA"), [&] {
        const Cabecalho h = lerCabecalho(tr, empresa, numero, par);
        if (h.status == QStringLiteral("Lançada"))
            throw ErroItemEntrada(
                QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(h.status));
        const QVariantMap gravado = LerItemEntrada(tr, empresa, numero, seq);
        // An item already gone is no error: nothing is reversed and the totals stay untouched.
        if (gravado.isEmpty())
            return;
        estornar(tr, empresa, h, gravado, par);
        db::Query d(tr, QStringLiteral("DELETE FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S"));
        d.setInt("E", empresa);
        d.setInt("N", numero);
        d.setInt("S", seq);
        d.execute();
        atualizarTotais(tr, empresa, numero);
    });
}

// Compares without correcting anything. An empty list means that the totals agree, or that the
// entry does not exist.
QStringList ConferirTotaisEntrada(db::Transaction& tr, int empresa, int numero)
{
    const std::vector<double> itens = somasItens(tr, empresa, numero);
    QStringList sel;
    for (const auto& c : ColunasTotais)
        sel << QStringLiteral("COALESCE(%1, 0)").arg(QLatin1String(c[0]));
    db::Query q(tr, QStringLiteral("SELECT %1 FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N").arg(sel.join(", ")));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.open();
    QStringList diferencas;
    if (q.isEmpty())
        return diferencas;
    for (size_t i = 0; i < itens.size(); ++i) {
        const double cab = os::roundMoney(q.field(static_cast<int>(i)).asDouble());
        // Both sides are already rounded to money, so the tolerance only absorbs floating-point
        // noise and a difference of one cent is still reported. The text gives the header's value
        // first, then the sum of the items.
        if (std::abs(cab - itens[i]) > 0.001)
            diferencas << QStringLiteral("%1: %2 x %3")
                              .arg(QLatin1String(ColunasTotais[i][0]), os::formatNumber(cab, 2),
                                   os::formatNumber(itens[i], 2));
    }
    return diferencas;
}

// The lock belongs to the caller's transaction. Pair it with GravarProdutoCompra in that same
// transaction, and expect nothing for a code that is zero, negative or unknown.
std::optional<ProdutoCompra> TravarProdutoCompra(db::Transaction& tr, int empresa, int produto)
{
    return travarProduto(tr, empresa, produto);
}

void GravarProdutoCompra(db::Transaction& tr, int empresa, const ProdutoCompra& p)
{
    gravarProduto(tr, empresa, p);
}

ItemEntrada ItemDaLinha(const QVariantMap& m, double fator)
{
    return paraRegra(m, fator);
}

QVariantMap LinhaComoMapa(db::Query& q)
{
    return linha(q);
}

// The number comes from the caller, not from the map. The time of RECEBIMENTO is dropped, and a
// NULL there gives an invalid date, which users of the header have to expect.
CabecalhoEntrada CabecalhoDaLinha(const QVariantMap& m, int numero)
{
    CabecalhoEntrada c;
    c.numero = numero;
    c.nota = m.value("NOTA").toInt();
    c.serie = txt(m, "SERIE");
    c.fornecedor = m.value("FORNECEDOR").toInt();
    c.recebimento = m.value("RECEBIMENTO").toDateTime().date();
    c.totalProduto = num(m, "TOTAL_PRODUTO");
    c.valorDesconto = num(m, "VALOR_DESCONTO");
    c.valorDescontoProduto = num(m, "VALOR_DESCONTO_PRODUTO");
    c.valorFrete = num(m, "VALOR_FRETE");
    c.valorConhecFrete = num(m, "VALOR_CONHEC_FRETE");
    c.valorDespesa = num(m, "VALOR_DESPESA");
    c.percAprovCreditoIcms = num(m, "PERC_APROV_CREDITO_ICMS");
    return c;
}

NaturezaEntrada LerNaturezaEntrada(db::Transaction& tr, int empresa, const QString& codigo)
{
    return lerNatureza(tr, empresa, codigo);
}

} // namespace itens_entrada
