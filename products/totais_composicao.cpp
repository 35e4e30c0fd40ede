/*
 * Adds up what a product costs to make from its sub-assemblies, outside services and materials,
 * and compares the total with the product's cost price. LerEntradaTotaisComposicao gathers the
 * rows and the company's switches from the database, and CalcularTotaisComposicao then works on
 * that data alone, without a query. The switches and the standard-product mark decide which cost
 * each part uses and which pair of columns goes with it. Two further routines serve changes to a
 * composition: one finds whether a new sub-assembly would close a cycle, the other brings the
 * stored material values up to date.
 */
#include "products/totais_composicao.h"

#include "frames/ponto_salvamento.h"
#include "services/parsis.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"

#include <QSet>

namespace {

// The first two columns use the total stored with the line; the other two multiply the quantity by
// the material's present cost, so they follow price changes without the line being saved again.
double totalColunaMaterial(ColunasValorComposicao c, const MaterialTotais& m)
{
    switch (c) {
    case ColunasValorComposicao::ValorMaterial:
    case ColunasValorComposicao::CustoPadrao:
        return m.totalMaterial;
    case ColunasValorComposicao::PrecoCusto:
        return m.quantidade * m.precoCusto;
    case ColunasValorComposicao::CustoMedio:
        return m.quantidade * m.custoMedio;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new column is not handled.
    return 0;
}

} // namespace

// Names the unit value field of a column; CampoTotalColuna names the matching total, and the two
// must be extended together.
QString CampoValorColuna(ColunasValorComposicao c)
{
    switch (c) {
    case ColunasValorComposicao::ValorMaterial: return QStringLiteral("VALOR_MATERIAL");
    case ColunasValorComposicao::CustoPadrao: return QStringLiteral("CUSTO_PADRAO");
    case ColunasValorComposicao::PrecoCusto: return QStringLiteral("PRECO_CUSTO");
    case ColunasValorComposicao::CustoMedio: return QStringLiteral("CUSTO_MEDIO");
    }
    return {};
}

QString CampoTotalColuna(ColunasValorComposicao c)
{
    switch (c) {
    case ColunasValorComposicao::ValorMaterial: return QStringLiteral("TOTAL_MATERIAL");
    case ColunasValorComposicao::CustoPadrao: return QStringLiteral("TOTAL");
    case ColunasValorComposicao::PrecoCusto: return QStringLiteral("TOTAL_PRECO_CUSTO");
    case ColunasValorComposicao::CustoMedio: return QStringLiteral("TOTAL_CUSTO_MEDIO");
    }
    return {};
}

// The standard-product mark wins over usaPrecoCustoMatBase: such a product shows the average cost
// or the cost price, never the stored material value.
ColunasValorComposicao ColunasComposicaoProduto(const ChavesTotaisComposicao& chaves, bool produtoPadrao)
{
    if (produtoPadrao)
        return chaves.usaCustoMedio ? ColunasValorComposicao::CustoMedio : ColunasValorComposicao::PrecoCusto;
    return chaves.usaPrecoCustoMatBase ? ColunasValorComposicao::PrecoCusto : ColunasValorComposicao::ValorMaterial;
}

// Subconjuntos, total and variacao may stay unset, which callers must tell apart from zero.
TotaisComposicao CalcularTotaisComposicao(const EntradaTotaisComposicao& e)
{
    const ChavesTotaisComposicao& k = e.chaves;
    TotaisComposicao t;
    t.colunas = ColunasComposicaoProduto(k, e.produtoPadrao);

    // In this mode every sub-assembly needs a precoCalculado, which LerEntradaTotaisComposicao
    // does not fill in. These prices are added as they are, without the row's quantity. A single
    // missing one leaves the sum unset, and with it the total and the variation, rather than
    // showing a partial amount.
    if (k.calculaPcSubconjunto) {
        double soma = 0;
        bool completo = true;
        for (const SubconjuntoTotais& s : e.subconjuntos) {
            if (!s.precoCalculado)
                completo = false;
            else
                soma += *s.precoCalculado;
        }
        // A product without sub-assemblies ends up here with 0, so it still gets a total.
        if (completo)
            t.subconjuntos = soma;
    } else {
        // Each sub-assembly counts as many times as the row takes it.
        double soma = 0;
        // The source of the cost depends on the switches: stored material values outside the
        // technical base; within it, the sub-assembly's own cost price or the sum of its materials
        // at cost price. Two units of one worth 10 add 20.
        for (const SubconjuntoTotais& s : e.subconjuntos) {
            if (!k.baseTecnica)
                soma += s.quantidade * s.somaValorMaterial;
            else if (k.utilizaPcProdutoSubconjunto)
                soma += s.quantidade * s.precoCustoProduto;
            else
                soma += s.quantidade * s.somaPrecoCusto;
        }
        t.subconjuntos = soma;
    }

    for (const ServicoTotais& s : e.servicos)
        t.maoDeObra += s.quantidade * (k.baseTecnica && k.usaCustoMaterialMaoDeObra ? s.precoCustoItem : s.precoCusto);

    // When this holds, the materials add up the same column that is shown. Otherwise the technical
    // base decides between the stored total and the quantity times average cost or cost price.
    const bool pelaColuna = k.usaPrecoCustoMatBase || e.produtoPadrao;
    for (const MaterialTotais& m : e.materiais) {
        if (pelaColuna)
            t.materiais += totalColunaMaterial(t.colunas, m);
        else if (!k.baseTecnica)
            t.materiais += m.totalMaterial;
        else
            t.materiais += m.quantidade * (k.usaCustoMedio ? m.custoMedio : m.precoCusto);
    }

    // The total is the sum of the values as shown.
    t.maoDeObra = os::roundHalfAway(t.maoDeObra, 3);
    if (t.subconjuntos) {
        t.subconjuntos = os::roundHalfAway(*t.subconjuntos, 3);
        t.total = os::roundHalfAway(*t.subconjuntos + t.maoDeObra + t.materiais, 3);
        // The variation is a percentage of the product's cost price: a total of 110 against 100
        // gives 10. With a cost price of 0 it stays unset, which avoids the division by zero.
        if (e.precoCustoProduto != 0)
            t.variacao = os::roundHalfAway((*t.total - e.precoCustoProduto) / e.precoCustoProduto * 100, 3);
    }
    t.materiais = os::roundHalfAway(t.materiais, 3);
    return t;
}

// Reads the switches afresh on each call, so one calculation should keep to one copy of them, as
// LerEntradaTotaisComposicao does by storing them in its result.
ChavesTotaisComposicao ChavesTotaisComposicaoEmpresa()
{
    ChavesTotaisComposicao k;
    // The parameter holds the option's full text, accents included. A change to that wording would
    // silently turn the technical base off.
    k.baseTecnica = ParsisEmpresaAtual().texto(parsis::Coluna::TIPO_BASE_COMPOSICAO_PRODUTO).trimmed() ==
                    QStringLiteral("Base da Composição Técnica");
    k.calculaPcSubconjunto = ParametroAtivo(QStringLiteral("CALCULA_PC_PRODUTO_SUBCONJUNTO"));
    k.utilizaPcProdutoSubconjunto = ParametroAtivo(QStringLiteral("UTILIZA_PC_PRODUTO_SUBCONJUNTO"));
    k.usaCustoMaterialMaoDeObra = ParametroAtivo(QStringLiteral("USA_CUSTO_MATERIAL_MAO_DE_OBRA"));
    k.usaCustoMedio = ParametroAtivo(QStringLiteral("USA_CUSTO_MEDIO_COMP_PRODUTO"));
    k.usaPrecoCustoMatBase = ParametroAtivo(QStringLiteral("USA_PRECO_CUSTO_MAT_BASE_COMP"));
    return k;
}

EntradaTotaisComposicao LerEntradaTotaisComposicao(db::Transaction& tr, int empresa, int produto)
{
    EntradaTotaisComposicao e;
    e.chaves = ChavesTotaisComposicaoEmpresa();
    tr.ensureActive();
    // All four queries use the same two parameter names, so one helper can fill and open each of
    // them.
    const auto preparar = [&](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setInt(QStringLiteral("PRODUTO"), produto);
        q.open();
    };
    db::Query p(tr, QStringLiteral("SELECT PRECO_CUSTO, PRODUTO_PADRAO FROM PRODUTO WHERE EMPRESA = :EMPRESA "
                                   "AND CADASTRO = :PRODUTO"));
    preparar(p);
    // If the product has no record, its cost price and standard mark keep their defaults and the
    // composition is still read.
    if (!p.isEmpty()) {
        e.precoCustoProduto = p.field("PRECO_CUSTO").asDouble();
        // The mark is stored as text, and "2" means yes.
        e.produtoPadrao = p.field(QStringLiteral("PRODUTO_PADRAO")).asString() == QLatin1String("2");
    }
    // The left join keeps a line whose material has no product record; an inner join would drop
    // its stored total from the sum.
    db::Query m(tr, QStringLiteral("SELECT C.QUANTIDADE, C.TOTAL_MATERIAL, M.PRECO_CUSTO, M.COMPRA_CUSTO_MEDIO "
                                   "FROM PRODUTO_COMPOSICAO C LEFT JOIN PRODUTO M ON M.EMPRESA = C.EMPRESA "
                                   "AND M.CADASTRO = C.MATERIA_PRIMA WHERE C.EMPRESA = :EMPRESA "
                                   "AND C.PRODUTO = :PRODUTO ORDER BY C.SEQ"));
    preparar(m);
    for (m.first(); !m.eof(); m.next())
        e.materiais << MaterialTotais{m.field("QUANTIDADE").asDouble(), m.field("TOTAL_MATERIAL").asDouble(),
                                      m.field("PRECO_CUSTO").asDouble(), m.field("COMPRA_CUSTO_MEDIO").asDouble()};
    // Both sums cover the sub-assembly's direct materials, one at the stored value and one at the
    // present cost price. They go one level down: sub-assemblies inside it are not included. Each
    // sum is null when it has no materials.
    db::Query s(tr, QStringLiteral(
                        "SELECT I.SEQ, I.QUANTIDADE, P.PRECO_CUSTO, "
                        "(SELECT SUM(PC.QUANTIDADE * PC.VALOR_MATERIAL) FROM PRODUTO_COMPOSICAO PC "
                        "WHERE PC.EMPRESA = I.EMPRESA AND PC.PRODUTO = I.SUBCONJUNTO) AS SOMA_VALOR, "
                        "(SELECT SUM(PC.QUANTIDADE * M.PRECO_CUSTO) FROM PRODUTO_COMPOSICAO PC LEFT JOIN PRODUTO M "
                        "ON M.EMPRESA = PC.EMPRESA AND M.CADASTRO = PC.MATERIA_PRIMA "
                        "WHERE PC.EMPRESA = I.EMPRESA AND PC.PRODUTO = I.SUBCONJUNTO) AS SOMA_CUSTO "
                        "FROM PRODUTO_SUBCONJUNTO_COMPOSICAO I LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA "
                        "AND P.CADASTRO = I.SUBCONJUNTO WHERE I.EMPRESA = :EMPRESA AND I.PRODUTO = :PRODUTO "
                        "ORDER BY I.SEQ"));
    preparar(s);
    for (s.first(); !s.eof(); s.next()) {
        SubconjuntoTotais l;
        l.seq = s.field(QStringLiteral("SEQ")).asInt();
        l.quantidade = s.field("QUANTIDADE").asDouble();
        l.precoCustoProduto = s.field("PRECO_CUSTO").asDouble();
        l.somaValorMaterial = s.field("SOMA_VALOR").asDouble();
        l.somaPrecoCusto = s.field("SOMA_CUSTO").asDouble();
        e.subconjuntos << l;
    }
    // Both tables have a PRECO_CUSTO, so the item's is renamed to keep the two apart when read by
    // name.
    db::Query v(tr, QStringLiteral("SELECT S.QUANTIDADE, S.PRECO_CUSTO, M.PRECO_CUSTO AS CUSTO_ITEM "
                                   "FROM PRODUTO_SERVICO_TERCERIALIZADO S LEFT JOIN PRODUTO M ON M.EMPRESA = S.EMPRESA "
                                   "AND M.CADASTRO = S.MATERIA_PRIMA WHERE S.EMPRESA = :EMPRESA "
                                   "AND S.PRODUTO = :PRODUTO ORDER BY S.SEQ"));
    preparar(v);
    for (v.first(); !v.eof(); v.next())
        e.servicos << ServicoTotais{v.field("QUANTIDADE").asDouble(), v.field("PRECO_CUSTO").asDouble(),
                                    v.field("CUSTO_ITEM").asDouble()};
    return e;
}

// Tells whether adding componente to produto would make the product contain itself. It walks down
// from componente level by level: with 2 to be added to 1, where 2 contains 3 and 3 contains 1,
// the walk reaches 1 and returns true.
bool SubconjuntoFormaCiclo(db::Transaction& tr, int empresa, int produto, int componente)
{
    // A product placed directly in itself is the shortest cycle and needs no query.
    if (componente == produto)
        return true;
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT DISTINCT SUBCONJUNTO FROM PRODUTO_SUBCONJUNTO_COMPOSICAO "
                                   "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO AND SUBCONJUNTO IS NOT NULL"));
    // Each product is visited once, so a cycle already stored elsewhere ends the walk too.
    QSet<int> vistos{componente};
    QList<int> pendentes{componente};
    while (!pendentes.isEmpty()) {
        const int atual = pendentes.takeFirst();
        // The same query runs again for each product, so it is closed before it takes new
        // parameters.
        q.close();
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setInt(QStringLiteral("PRODUTO"), atual);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const int sub = q.field(0).asInt();
            if (sub == produto)
                return true;
            if (!vistos.contains(sub)) {
                // Marked when queued, not when taken out, so a part used by several others is not
                // queued twice.
                vistos.insert(sub);
                pendentes << sub;
            }
        }
    }
    return false;
}

// The last purchase cost is preferred; zero or a negative one counts as no purchase, and the cost
// price is used.
double ValorEntradaMaterial(double compraUltimoCusto, double precoCusto)
{
    return compraUltimoCusto > 0 ? compraUltimoCusto : precoCusto;
}

// Returns true when the lines are up to date, changed or not, and false when another transaction
// holds one of them. Other database errors are thrown to the caller.
bool AtualizarValoresComposicao(db::Transaction& tr, int empresa, int produto)
{
    tr.ensureActive();
    // The inner join leaves out lines whose material has no product record, so their stored values
    // stay untouched.
    db::Query q(tr, QStringLiteral("SELECT C.SEQ, C.QUANTIDADE, C.VALOR_MATERIAL, C.TOTAL_MATERIAL, "
                                   "M.COMPRA_ULTIMO_CUSTO, M.PRECO_CUSTO FROM PRODUTO_COMPOSICAO C "
                                   "JOIN PRODUTO M ON M.EMPRESA = C.EMPRESA AND M.CADASTRO = C.MATERIA_PRIMA "
                                   "WHERE C.EMPRESA = :EMPRESA AND C.PRODUTO = :PRODUTO ORDER BY C.SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("PRODUTO"), produto);
    q.open();
    struct Mudanca {
        int seq;
        double valor;
        double total;
    };
    // The changes are collected first, so no row is updated while the query is still reading the
    // same table.
    QList<Mudanca> mudancas;
    for (q.first(); !q.eof(); q.next()) {
        const double valor = ValorEntradaMaterial(q.field("COMPRA_ULTIMO_CUSTO").asDouble(), q.field("PRECO_CUSTO").asDouble());
        // The line total is kept to two decimals: 2.5 * 1.333 = 3.3325 is stored as 3.33.
        const double total = os::roundHalfAway(q.field("QUANTIDADE").asDouble() * valor, 2);
        // Null is tested on its own, so a line that was never valued is written even when the new
        // value is 0. Lines that already match are skipped and need no lock.
        if (q.field(QStringLiteral("VALOR_MATERIAL")).isNull() || q.field(QStringLiteral("TOTAL_MATERIAL")).isNull() ||
            q.field("VALOR_MATERIAL").asDouble() != valor || q.field("TOTAL_MATERIAL").asDouble() != total)
            mudancas << Mudanca{q.field(QStringLiteral("SEQ")).asInt(), valor, total};
    }
    // Returns before the savepoint, so a composition that is already current causes no write.
    if (mudancas.isEmpty())
        return true;
    PontoSalvamento passo(tr, "ATUALIZA_VALORES_COMPOSICAO");
    db::Query u(tr, QStringLiteral("UPDATE PRODUTO_COMPOSICAO SET VALOR_MATERIAL = :VALOR, TOTAL_MATERIAL = :TOTAL "
                                   "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO AND SEQ = :SEQ"));
    try {
        for (const Mudanca& m : mudancas) {
            u.setDouble(QStringLiteral("VALOR"), m.valor);
            u.setDouble(QStringLiteral("TOTAL"), m.total);
            u.setInt(QStringLiteral("EMPRESA"), empresa);
            u.setInt(QStringLiteral("PRODUTO"), produto);
            u.setInt(QStringLiteral("SEQ"), m.seq);
            u.execute();
        }
    } catch (const db::Error& erro) {
        // Another station is changing these rows: it refreshes them itself.
        if (erro.isLockConflict())
            return false;
        throw;
    }
    // Reached only after every update went through; a lock conflict or another error leaves the
    // block without concluding the savepoint.
    passo.concluir();
    return true;
}
