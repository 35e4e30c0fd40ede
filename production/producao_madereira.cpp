/*
 * Generates, fills, closes, writes off and deletes production orders, keeping product stock and
 * the sales orders behind them in step. The listing functions offer what is still to produce;
 * generation then inserts a header, links each sales order to it, sets that order to 'Programado'
 * and sends the items one by one through GravarItemOrdemMadeira, which applies the order screen's
 * own rules. Two header flags steer stock: ESTOQUE_BAIXADO '2' means the items were already taken
 * out, so later changes to an item adjust stock, while MOVIMENTA_ESTOQUE '2' makes the write-off
 * bring the pieces in. Closing, write-off and deletion lock the header before they read the items.
 * Nothing here commits, so an exception leaves the rollback to the caller.
 */
#include "production/producao_madereira.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "production/ordem_producao.h"
#include "services/lancamento_estoque.h"
#include "services/repeticao.h"

#include <QStringList>

#include <algorithm>

namespace {

// The retry, the lock and ErroRegistroAlterado are all given this same text, so they name the
// order alike.
QString registroOrdem(int numero)
{
    return QStringLiteral("Ordem de Produção %1").arg(numero);
}

// The header locked for the caller's transaction; empty when there is none.
struct CabecalhoTravado {
    bool existe = false;
    QString status;
    bool estoqueBaixado = false;
};

// The locked read sits inside the repetition, so the lambda may run more than once before it
// succeeds. An order that does not exist is no error here: existe stays false and the caller has
// to test it.
CabecalhoTravado travarCabecalho(db::Transaction& tr, int empresa, int numero)
{
    CabecalhoTravado c;
    repeticao::repetirNaTransacao(tr, QStringLiteral("TRAVA_ORDEM_PRODUCAO"), registroOrdem(numero), [&] {
        const auto q = repeticao::abrirComTrava(
            tr,
            QStringLiteral("SELECT STATUS, ESTOQUE_BAIXADO FROM ORDEM_PRODUCAO WHERE EMPRESA = :EMPRESA "
                           "AND NUMERO = :NUMERO"),
            [&](db::Query& p) {
                p.setInt("EMPRESA", empresa);
                p.setInt("NUMERO", numero);
            },
            registroOrdem(numero));
        // Each attempt starts from a blank result; otherwise a repetition that finds no row would
        // still report the values of an earlier one.
        c = {};
        if (q->isEmpty())
            return;
        c.existe = true;
        c.status = q->field("STATUS").asString();
        // The flag is stored as text, and '2' is the value FecharOrdemProducaoMadeira writes when
        // it takes the items out of stock. Any other content counts as not taken out.
        c.estoqueBaixado = q->field("ESTOQUE_BAIXADO").asString() == QLatin1String("2");
    });
    return c;
}

// The row (numero, seq) being deleted does not count as naming the order.
void liberarPedidoSeSolto(db::Transaction& tr, int empresa, int pedido, int numero = 0, int seq = 0)
{
    // Only a 'Programado' order goes back to 'Liberado', and only when no production item other
    // than (N, S) names it. Example: sales order 50 is named by items 1 and 2 of production order
    // 7. Deleting item 1 leaves it 'Programado' because item 2 still names it; deleting item 2
    // afterwards releases it. Excluding the row by key makes the result the same whether it is
    // already gone from the table or not.
    db::Query q(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET STATUS = 'Liberado' WHERE EMPRESA = :E AND NUMERO = :P "
                                   "AND STATUS = 'Programado' AND NOT EXISTS (SELECT 1 FROM IT_ORDEM_PRODUCAO I "
                                   "WHERE I.EMPRESA = :E AND I.PEDIDO_NUMERO = :P AND NOT (I.NUMERO = :N AND "
                                   "I.SEQ = :S))"));
    q.setInt("E", empresa);
    q.setInt("P", pedido);
    q.setInt("N", numero);
    q.setInt("S", seq);
    q.execute();
}

// Read afresh for each item, because the item rules know only the order's key. An order that is
// not found counts as not taken out, so nothing is posted for it.
bool estoqueBaixado(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT ESTOQUE_BAIXADO FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.open();
    return !q.isEmpty() && q.field(0).asString() == QLatin1String("2");
}

} // namespace

// Takes every item's quantity out of stock once and marks the order 'Fechada' with ESTOQUE_BAIXADO
// '2'. From then on the item rules adjust stock whenever an item of this order is saved or
// deleted.
ResultadoFechamento FecharOrdemProducaoMadeira(db::Transaction& tr, int empresa, int numero, const QDateTime& agora)
{
    const CabecalhoTravado c = travarCabecalho(tr, empresa, numero);
    if (!c.existe)
        return ResultadoFechamento::Inexistente;
    if (c.status == QLatin1String("Fechada"))
        return ResultadoFechamento::JaFechada;
    // A status that is neither 'Fechada' nor 'Pendente' is answered like a missing order, and the
    // user gets the same message for both.
    if (c.status != QLatin1String("Pendente"))
        return ResultadoFechamento::Inexistente;
    // The header is switched before any stock is posted, and the condition repeats the 'Pendente'
    // test. Unless exactly one row changes, the method leaves without posting, so the items cannot
    // be taken out twice.
    db::Query u(tr, QStringLiteral("UPDATE ORDEM_PRODUCAO SET STATUS = 'Fechada', ESTOQUE_BAIXADO = '2' "
                                   "WHERE EMPRESA = :E AND NUMERO = :N AND STATUS = 'Pendente'"));
    u.setInt("E", empresa);
    u.setInt("N", numero);
    u.execute();
    if (u.rowsAffected() != 1)
        return ResultadoFechamento::JaFechada;
    // Items without a product or with nothing to produce post no movement, yet they do not keep
    // the order from closing.
    db::Query itens(tr, QStringLiteral("SELECT PRODUTO, QUANTIDADE FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E "
                                       "AND NUMERO = :N AND PRODUTO IS NOT NULL AND QUANTIDADE > 0 ORDER BY SEQ"));
    itens.setInt("E", empresa);
    itens.setInt("N", numero);
    itens.open();
    // The two zeros stand where the item rules pass the previous product and the previous
    // quantity: at closing nothing was posted before, so the whole quantity goes out.
    for (itens.first(); !itens.eof(); itens.next())
        LancarSaidaEstoque(tr, itens.field("PRODUTO").asInt(), 0, HistoricoOrdemProducao,
                           itens.field("QUANTIDADE").asDouble(), 0, agora);
    return ResultadoFechamento::Fechada;
}

// An empty text means success. Inexistente leaves the switch for the common return at the end, and
// GravarItemOrdemMadeira borrows that same text when a refused item brings no message of its own.
QString MensagemFechamento(ResultadoFechamento r)
{
    switch (r) {
    case ResultadoFechamento::Fechada:
        return {};
    case ResultadoFechamento::JaFechada:
        return QStringLiteral("A Referida Ordem de Produção já se Encontra \"Fechada\". Verifique...");
    case ResultadoFechamento::Inexistente:
        break;
    }
    return QStringLiteral("Ordem de Produção não Informado ou Inexistente. Verifique...");
}

namespace {

// The stored row as the movement frame compares it (nothing when absent).
std::optional<QVariantMap> linhaGuardada(db::Transaction& tr, const DeclaracaoMovimento& d, int empresa, int numero,
                                         int seq)
{
    // The column list comes straight from the declaration, so a column added to colunasItens is
    // read here without further change. The names are pasted into the SQL and must therefore
    // remain constants of the program, never typed text.
    db::Query q(tr, QStringLiteral("SELECT %1 FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S")
                        .arg(d.colunasItens.join(QStringLiteral(", "))));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.setInt("S", seq);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // A NULL column is kept as an invalid QVariant instead of being left out, so every declared
    // column has an entry and NULL stays distinct from 0 or an empty text.
    QVariantMap r;
    for (const QString& c : d.colunasItens)
        r.insert(c, q.field(c).isNull() ? QVariant() : q.field(c).value());
    return r;
}

// A row through the order screen's own item rules, with what is stored now
// as the values it was read with.
ItemMovimento itemGuardado(db::Transaction& tr, const DeclaracaoMovimento& d, int empresa, int numero, int seq)
{
    ItemMovimento m;
    m.empresa = empresa;
    m.numero = numero;
    m.seq = seq;
    // A seq of 0 or less is not looked up at all. When no row is found, novo and last keep their
    // defaults, and the callers take the item as a new one.
    if (const std::optional<QVariantMap> l = seq > 0 ? linhaGuardada(tr, d, empresa, numero, seq) : std::nullopt) {
        m.novo = false;
        m.last = *l;
    }
    return m;
}

// An absent number has to reach the table as NULL, not 0: the write-off finds the items without a
// sales order by PEDIDO_NUMERO IS NULL.
QVariant opcional(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant();
}

std::optional<int> linhaPedidoDoProduto(db::Transaction& tr, int empresa, int pedido, int produto)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 SEQ FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :P AND "
                                   "PRODUTO = :PR ORDER BY IIF(COALESCE(QUANTIDADE_PRODUZIDA, 0) < "
                                   "COALESCE(QUANTIDADE, 0), 0, 1), SEQ"));
    q.setInt("E", empresa);
    q.setInt("P", pedido);
    q.setInt("PR", produto);
    q.open();
    return q.isEmpty() ? std::nullopt : std::optional<int>(q.field(0).asInt());
}

} // namespace

// Inserts or changes one item through the movement frame, comparing it with the row stored now so
// that stock moves only by the difference. The item is also an output: its seq and quantity come
// back as they were saved. Every refusal becomes an exception, so a caller looping over items
// stops at the first one that fails.
int GravarItemOrdemMadeira(db::Transaction& tr, ItemOrdemMadeira& item, const QDateTime& agora)
{
    if (item.produto <= 0)
        throw ErroOrdemMadeira(QStringLiteral("Produto não Informado. Verifique..."));
    const DeclaracaoMovimento d = DeclaracaoItensOrdemMadeira();
    ItemMovimento m = itemGuardado(tr, d, item.empresa, item.numero, item.seq);
    // A seq that matches no stored row is not kept; the number the item really receives is read
    // back from m after the save.
    if (m.novo)
        m.seq = 0;
    // The map fills exactly the columns in colunasItens of the declaration, so a column added
    // there needs its value here too. Reference, description and unit are cut to 20, 120 and 3
    // characters rather than refused.
    m.valores = {{QStringLiteral("PRODUTO"), item.produto},
                 {QStringLiteral("REFERENCIA"), item.referencia.left(20)},
                 {QStringLiteral("QUANTIDADE"), item.quantidade},
                 {QStringLiteral("AUTORIZADO"), item.autorizado},
                 {QStringLiteral("MEDIDA"), item.medida},
                 {QStringLiteral("DESCRICAO_PRODUTO"), item.descricao.left(120)},
                 {QStringLiteral("UNIDADE_PRODUTO"), item.unidade.left(3)},
                 {QStringLiteral("EMBALADO"), item.embalado},
                 {QStringLiteral("PEDIDO_NUMERO"), opcional(item.pedidoNumero)},
                 {QStringLiteral("PEDIDO_SEQ"), opcional(item.pedidoSeq)},
                 {QStringLiteral("PESO"), item.peso ? QVariant(*item.peso) : QVariant()}};
    const ResultadoItemMovimento r = GravarItemMovimento(tr, d, m, RegrasItemOrdemMadeira([agora] { return agora; }));
    // The row rules drop an item of an unknown product silently, with an empty text. On the screen
    // that is enough, but here it must throw, or a generated order would lose an item unnoticed.
    if (r.situacao != SituacaoItemMovimento::Gravado)
        throw ErroOrdemMadeira(r.mensagem.isEmpty() ? MensagemFechamento(ResultadoFechamento::Inexistente)
                                                    : r.mensagem);
    // Read back because the rules round the quantity to three places: 1.23456 sent in is 1.235
    // when the method returns.
    item.seq = m.seq;
    item.quantidade = m.numeroDe(QStringLiteral("QUANTIDADE"));
    return item.seq;
}

// Deletes through the frame with the screen's rules, whose estornar step returns the stock and
// frees the sales order. A row that does not exist is passed over without error.
void ExcluirItemOrdemMadeira(db::Transaction& tr, int empresa, int numero, int seq, const QDateTime& agora)
{
    const DeclaracaoMovimento d = DeclaracaoItensOrdemMadeira();
    const ItemMovimento m = itemGuardado(tr, d, empresa, numero, seq);
    if (m.novo)
        return;
    ExcluirItemMovimento(tr, d, m, RegrasItemOrdemMadeira([agora] { return agora; }));
}

// The items go one at a time instead of in a single DELETE, since each may have stock to return
// and a sales order to release. The header must go last: the item rules read ESTOQUE_BAIXADO from
// it, and without the header they would find nothing to return. An order that does not exist ends
// quietly.
void ExcluirOrdemMadeira(db::Transaction& tr, int empresa, int numero, const QDateTime& agora)
{
    travarCabecalho(tr, empresa, numero);
    std::vector<int> seqs;
    {
        // The keys are gathered first and the query ends with this block, so no cursor is open on
        // the table while its rows are deleted.
        db::Query q(tr, QStringLiteral("SELECT SEQ FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
        q.setInt("E", empresa);
        q.setInt("N", numero);
        q.open();
        for (q.first(); !q.eof(); q.next())
            seqs.push_back(q.field(0).asInt());
    }
    for (int s : seqs)
        ExcluirItemOrdemMadeira(tr, empresa, numero, s, agora);
    // The sales-order links go with the header (its delete trigger).
    db::Query d(tr, QStringLiteral("DELETE FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N"));
    d.setInt("E", empresa);
    d.setInt("N", numero);
    d.execute();
}

// ---- generation ----

namespace {

// The bound conditions of the filters, on P (order), CL (customer) and PR (product).
QString condicoes(const FiltroGeracao& f)
{
    // Every piece begins with AND because it is appended to a WHERE that already has a condition.
    // The filter values themselves travel as parameters, bound by vincular.
    QString s;
    if (f.regiao)
        s += QStringLiteral(" AND CL.REGIAO = :REGIAO");
    if (f.grupo)
        s += QStringLiteral(" AND PR.GRUPO = :GRUPO");
    if (f.subgrupo)
        s += QStringLiteral(" AND PR.SUBGRUPO = :SUBGRUPO");
    if (!f.estado.isEmpty())
        s += QStringLiteral(" AND CL.ESTADO = :ESTADO");
    if (f.somenteLiberados)
        s += QStringLiteral(" AND P.STATUS = 'Liberado'");
    if (f.pedido > 0)
        s += QStringLiteral(" AND P.NUMERO = :PEDIDO");
    return s;
}

// Mirrors condicoes test for test: a parameter must be bound exactly when its condition was added,
// so a new filter changes both functions. somenteLiberados has no line here because its condition
// carries a literal.
void vincular(db::Query& q, int empresa, const FiltroGeracao& f)
{
    q.setInt("EMPRESA", empresa);
    if (f.regiao)
        q.setInt("REGIAO", *f.regiao);
    if (f.grupo)
        q.setInt("GRUPO", *f.grupo);
    if (f.subgrupo)
        q.setInt("SUBGRUPO", *f.subgrupo);
    if (!f.estado.isEmpty())
        q.setString("ESTADO", f.estado);
    if (f.pedido > 0)
        q.setInt("PEDIDO", f.pedido);
}

// What is left to produce of a sales-order item: ordered less every
// production item of the company that names it.
const char* const PendenteItem =
    "(COALESCE(I.QUANTIDADE, 0) - COALESCE((SELECT SUM(IO.QUANTIDADE) FROM IT_ORDEM_PRODUCAO IO "
    "WHERE IO.EMPRESA = I.EMPRESA AND IO.PEDIDO_NUMERO = I.NUMERO AND IO.PEDIDO_SEQ = I.SEQ), 0))";

// Drawing the number and inserting the header are repeated together, so a number another station
// took in the meantime is replaced by a fresh one, and numero holds that of the last attempt. The
// order starts 'Pendente' with MOVIMENTA_ESTOQUE '1', which means its write-off posts no stock
// entry unless that field is later set to '2'.
int novoCabecalho(db::Transaction& tr, int empresa, const CabecalhoGeracao& cab, const QDateTime& agora)
{
    int numero = 0;
    repeticao::repetirNaTransacao(tr, QStringLiteral("NUMERO_ORDEM_PRODUCAO"), QStringLiteral("Ordem de Produção"),
                                  [&] {
                                      numero = ProximoNumeroOrdemProducao(tr, empresa);
                                      db::Query q(tr, QStringLiteral(
                                                          "INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, EMISSAO, "
                                                          "DESTINO, REGIAO, STATUS, MOVIMENTA_ESTOQUE, "
                                                          "NUMERO_ORDEM_PRODUCAO) VALUES (:E, :N, :D, :DESTINO, "
                                                          ":REGIAO, 'Pendente', '1', :NOP)"));
                                      q.setInt("E", empresa);
                                      q.setInt("N", numero);
                                      // Only the day is stored as the issue date; the time is set
                                      // to midnight.
                                      q.setDateTime("D", QDateTime(agora.date(), QTime(0, 0)));
                                      q.setString("DESTINO", cab.destino.left(20));
                                      // A region below 1 counts as none: 0 is stored as NULL, 3 as
                                      // 3.
                                      q.setValue("REGIAO", cab.regiao && *cab.regiao >= 1 ? QVariant(*cab.regiao)
                                                                                           : QVariant());
                                      q.setString("NOP", QString::number(numero));
                                      q.execute();
                                  });
    return numero;
}

// Links the sales order to the production order, then marks it as scheduled. MATCHING keeps one
// link per pair, so calling this again for the same order adds no second row; the existing one
// only takes a new SEQ after the current highest.
void programarPedido(db::Transaction& tr, int empresa, int numero, int pedido)
{
    db::Query l(tr, QStringLiteral("UPDATE OR INSERT INTO IT_ORDEM_PRODUCAO_PEDIDOS (EMPRESA, ORDEM_PRODUCAO, PEDIDO, "
                                   "SEQ) VALUES (:E, :N, :P, (SELECT COALESCE(MAX(SEQ), 0) + 1 FROM "
                                   "IT_ORDEM_PRODUCAO_PEDIDOS WHERE EMPRESA = :E AND ORDEM_PRODUCAO = :N)) "
                                   "MATCHING (EMPRESA, ORDEM_PRODUCAO, PEDIDO)"));
    l.setInt("E", empresa);
    l.setInt("N", numero);
    l.setInt("P", pedido);
    l.execute();
    // Cancelled and invoiced orders keep their status. The COALESCE is needed because NULL NOT IN
    // (...) is not true in SQL, and an order without a status would otherwise be skipped.
    db::Query s(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET STATUS = 'Programado' WHERE EMPRESA = :E AND NUMERO = :P "
                                   "AND COALESCE(STATUS, '') NOT IN ('Cancelado', 'Faturado')"));
    s.setInt("E", empresa);
    s.setInt("P", pedido);
    s.execute();
}

// Copies colour, grid and the 15 sizes from the sales items in a single UPDATE and starts every
// written-off amount at 0. It finds its source through PEDIDO_NUMERO and PEDIDO_SEQ of the
// production items, so those must already be saved.
void copiarGradePedido(db::Transaction& tr, int empresa, int numero, int pedido)
{
    // The marker %1 stands twice in the text and arg replaces both, giving COR = (SELECT I.COR
    // ...) and so on for each column.
    const auto doItem = [](const QString& coluna) {
        return QStringLiteral("%1 = (SELECT I.%1 FROM IT_PEDIDO_VENDA I WHERE I.EMPRESA = O.EMPRESA AND "
                              "I.NUMERO = O.PEDIDO_NUMERO AND I.SEQ = O.PEDIDO_SEQ)")
            .arg(coluna);
    };
    QStringList sets{doItem(QStringLiteral("COR")), doItem(QStringLiteral("GRADE_PRODUTO")),
                     QStringLiteral("QUANTIDADE_BAIXADA = 0")};
    for (int t = 1; t <= 15; ++t) {
        // The column names end in two digits, so 1 becomes 01 and 15 stays 15.
        const QString n = QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
        sets << doItem(QStringLiteral("QUANTIDADE_TAMANHO_GRADE_") + n)
             << QStringLiteral("QUANTIDADE_BAIXADA_GRADE_%1 = 0").arg(n);
    }
    db::Query u(tr, QStringLiteral("UPDATE IT_ORDEM_PRODUCAO O SET %1 WHERE O.EMPRESA = :E AND O.NUMERO = :N AND "
                                   "O.PEDIDO_NUMERO = :P")
                        .arg(sets.join(QStringLiteral(", "))));
    u.setInt("E", empresa);
    u.setInt("N", numero);
    u.setInt("P", pedido);
    u.execute();
}

// Sums the stored rows rather than the values passed in, because saving may have rounded them. It
// has to run after the last item is written; an order without items gets 0.
void totalizar(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("UPDATE ORDEM_PRODUCAO SET QUANTIDADE = (SELECT COALESCE(SUM(QUANTIDADE), 0) FROM "
                                   "IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N) WHERE EMPRESA = :E AND "
                                   "NUMERO = :N"));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.execute();
}

} // namespace

// A sales order is listed when at least one of its items is neither fully invoiced nor fully
// produced. The product filters stand inside the EXISTS, so it is that same item that must belong
// to the group or subgroup asked for. An order whose customer is not found still appears, unless
// region or state is filtered.
std::vector<PedidoPendente> ListarPedidosPendentes(db::Transaction& tr, int empresa, const FiltroGeracao& f)
{
    db::Query q(tr, QStringLiteral("SELECT P.NUMERO, P.EMISSAO, P.TOTAL, P.CLIENTE, CL.NOME, P.CUBAGEM "
                                   "FROM PEDIDO_VENDA P LEFT JOIN CLIENTE CL ON CL.EMPRESA = P.EMPRESA AND "
                                   "CL.CADASTRO = P.CLIENTE WHERE P.EMPRESA = :EMPRESA AND "
                                   "COALESCE(P.STATUS, '') <> 'Cancelado' AND EXISTS (SELECT 1 FROM IT_PEDIDO_VENDA I "
                                   "JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO "
                                   "WHERE I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO AND "
                                   "COALESCE(I.QUANTIDADE_FATURADA, 0) <> COALESCE(I.QUANTIDADE, 0) AND "
                                   "COALESCE(I.QUANTIDADE_PRODUZIDA, 0) <> COALESCE(I.QUANTIDADE, 0)%1) "
                                   "ORDER BY P.NUMERO")
                        .arg(condicoes(f)));
    vincular(q, empresa, f);
    q.open();
    std::vector<PedidoPendente> r;
    // The values follow the members of PedidoPendente, not the order of the SELECT: TOTAL is
    // column 2 but goes in fifth, after the customer's name.
    for (q.first(); !q.eof(); q.next())
        r.push_back({q.field(0).asInt(), q.field(1).asDateTime(), q.field(3).asInt(),
                     q.field(4).asString(), q.field(2).asDouble(),
                     q.field(5).asDouble()});
    return r;
}

// Measures what is left by the production items already opened, not by what has been produced. For
// 10 ordered and 6 on an open production order it offers 4, although QUANTIDADE_PRODUZIDA grows
// only at the write-off. The sort by sales order keeps the items of one order together, which
// GerarOrdemProducaoItens uses to link each order once.
std::vector<ItemPendente> ListarItensPendentes(db::Transaction& tr, int empresa, const FiltroGeracao& f)
{
    db::Query q(tr, QStringLiteral("SELECT P.NUMERO, I.SEQ, P.EMISSAO, P.CLIENTE, CL.NOME, I.PRODUTO, PR.GRUPO, "
                                   "PR.SUBGRUPO, PR.DESCRICAO, PR.REFERENCIA, PR.UNIDADE, PR.PESO_PRODUCAO, "
                                   "%1 PENDENTE FROM PEDIDO_VENDA P JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA "
                                   "AND I.NUMERO = P.NUMERO JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND "
                                   "PR.CADASTRO = I.PRODUTO LEFT JOIN CLIENTE CL ON CL.EMPRESA = P.EMPRESA AND "
                                   "CL.CADASTRO = P.CLIENTE WHERE P.EMPRESA = :EMPRESA AND "
                                   "COALESCE(P.STATUS, '') <> 'Cancelado' AND "
                                   "COALESCE(I.QUANTIDADE_FATURADA, 0) <> COALESCE(I.QUANTIDADE, 0) AND "
                                   "%1 > 0%2 ORDER BY P.NUMERO, I.PRODUTO, I.SEQ")
                        .arg(QString::fromLatin1(PendenteItem), condicoes(f)));
    vincular(q, empresa, f);
    q.open();
    std::vector<ItemPendente> r;
    for (q.first(); !q.eof(); q.next()) {
        ItemPendente i;
        i.pedido = q.field(0).asInt();
        i.seqPedido = q.field(1).asInt();
        i.emissao = q.field(2).asDateTime();
        i.cliente = q.field(3).asInt();
        i.nomeCliente = q.field(4).asString();
        i.produto = q.field(5).asInt();
        if (!q.field(6).isNull())
            i.grupo = q.field(6).asInt();
        if (!q.field(7).isNull())
            i.subgrupo = q.field(7).asInt();
        i.descricao = q.field(8).asString();
        i.referencia = q.field(9).asString();
        i.unidade = q.field(10).asString();
        // A product without a production weight counts as 0 and so adds nothing to
        // PesoSelecionado.
        i.pesoProducao = q.field(11).isNull() ? 0 : os::roundHalfAway(q.field(11).asDouble(), 2);
        // Both start equal: quantidade may then be changed by the user, while quantidadeOriginal
        // stays as the limit for VerificarQuantidadeGeracao.
        i.quantidade = i.quantidadeOriginal = os::roundHalfAway(q.field(12).asDouble(), 2);
        r.push_back(i);
    }
    return r;
}

// With 5 pending, 5 is accepted, 5.01 is too much and 0 is refused. The test is written as a
// negation so that a value that is not a number is refused as well. GerarOrdemProducaoItens takes
// its quantities as given, so they have to pass here first.
QString VerificarQuantidadeGeracao(double digitada, double original)
{
    if (digitada > original)
        return QStringLiteral("Quantidade Maior do que a Informada no Pedido de Venda. Verifique...");
    if (!(digitada > 0))
        return QStringLiteral("Quantidade Negativa ou Nula. Verifique...");
    return {};
}

// The sum is rounded once at the end. Two items of 0.5 units at 0.25 each weigh 0.125 apiece and
// give 0.25; rounding each one first would give 0.26.
double PesoSelecionado(const std::vector<ItemPendente>& selecionados)
{
    double s = 0;
    for (const ItemPendente& i : selecionados)
        s += i.quantidade * i.pesoProducao;
    return os::roundHalfAway(s, 2);
}

// Adds the volume of the whole sales order as its header states it, even when a product filter
// selected the order for only one of its items.
double CubagemSelecionada(const std::vector<PedidoPendente>& selecionados)
{
    double s = 0;
    for (const PedidoPendente& p : selecionados)
        s += p.cubagem;
    return os::roundHalfAway(s, 2);
}

// Opens one order with everything the given sales orders still lack, ordered less produced: 10
// ordered with 4 produced gives an item of 6. An empty selection is refused before a number is
// drawn. An item that cannot be saved throws, and the caller must then roll back the header and
// links already written.
int GerarOrdemProducaoPedidos(db::Transaction& tr, int empresa, const std::vector<int>& pedidos,
                              const CabecalhoGeracao& cab, const QDateTime& agora)
{
    if (pedidos.empty())
        throw ErroOrdemMadeira(QStringLiteral("Nenhum Pedido Selecionado. Verifique!"));
    const int numero = novoCabecalho(tr, empresa, cab, agora);
    for (int p : pedidos) {
        programarPedido(tr, empresa, numero, p);
        db::Query q(tr, QStringLiteral("SELECT I.NUMERO, I.SEQ, I.PRODUTO, I.REFERENCIA, I.DESCRICAO_PRODUTO, "
                                       "I.UNIDADE_PRODUTO, I.MEDIDA, I.EMBALADO, COALESCE(I.QUANTIDADE, 0) - "
                                       "COALESCE(I.QUANTIDADE_PRODUZIDA, 0) FALTA FROM IT_PEDIDO_VENDA I "
                                       "JOIN PEDIDO_VENDA P ON P.EMPRESA = I.EMPRESA AND P.NUMERO = I.NUMERO "
                                       "WHERE I.EMPRESA = :E AND I.NUMERO = :P AND I.PRODUTO IS NOT NULL AND "
                                       "COALESCE(P.STATUS, '') <> 'Cancelado' AND "
                                       "COALESCE(I.QUANTIDADE, 0) - COALESCE(I.QUANTIDADE_PRODUZIDA, 0) > 0 "
                                       "ORDER BY I.PRODUTO, I.SEQ"));
        q.setInt("E", empresa);
        q.setInt("P", p);
        q.open();
        std::vector<ItemOrdemMadeira> itens;
        for (q.first(); !q.eof(); q.next()) {
            ItemOrdemMadeira i;
            i.empresa = empresa;
            i.numero = numero;
            i.produto = q.field("PRODUTO").asInt();
            i.referencia = q.field("REFERENCIA").asString();
            i.descricao = q.field("DESCRICAO_PRODUTO").asString();
            i.unidade = q.field("UNIDADE_PRODUTO").asString();
            i.medida = q.field("MEDIDA").asString();
            i.embalado = q.field("EMBALADO").asString();
            i.pedidoNumero = q.field("NUMERO").asInt();
            i.pedidoSeq = q.field("SEQ").asInt();
            i.quantidade = os::roundHalfAway(q.field("FALTA").asDouble(), 3);
            itens.push_back(i);
        }
        for (ItemOrdemMadeira& i : itens)
            GravarItemOrdemMadeira(tr, i, agora);
        // Runs once the items of this sales order are saved, because the copy only updates rows
        // that already name it.
        if (cab.faccao)
            copiarGradePedido(tr, empresa, numero, p);
    }
    totalizar(tr, empresa, numero);
    return numero;
}

// Opens one order with just the chosen items, in the quantities the user left on them. The sales
// orders are linked in a first pass and the items written in a second, so links follow the order
// of selection.
int GerarOrdemProducaoItens(db::Transaction& tr, int empresa, const std::vector<ItemPendente>& itens,
                            const CabecalhoGeracao& cab, const QDateTime& agora)
{
    if (itens.empty())
        throw ErroOrdemMadeira(QStringLiteral("Nenhum Pedido Selecionado. Verifique!"));
    const int numero = novoCabecalho(tr, empresa, cab, agora);
    std::optional<int> anterior;
    for (const ItemPendente& s : itens) {
        // Only the preceding item is compared. For sales orders 5, 5, 8, 5 the link is made for 5,
        // 8 and 5 again, and the last call still leaves a single link for 5.
        if (!anterior || *anterior != s.pedido)
            programarPedido(tr, empresa, numero, s.pedido);
        anterior = s.pedido;
    }
    for (const ItemPendente& s : itens) {
        ItemOrdemMadeira i;
        i.empresa = empresa;
        i.numero = numero;
        i.produto = s.produto;
        i.referencia = s.referencia;
        i.descricao = s.descricao;
        i.unidade = s.unidade;
        i.quantidade = s.quantidade;
        i.pedidoNumero = s.pedido;
        i.pedidoSeq = s.seqPedido;
        GravarItemOrdemMadeira(tr, i, agora);
    }
    totalizar(tr, empresa, numero);
    return numero;
}

// ---- write-off per sales order ----

std::vector<LinhaBaixa> ListarBaixasMadeira(db::Transaction& tr, int empresa, FiltroBaixa filtro)
{
    // The filter acts on items before they are grouped, so the sums cover only the items that
    // pass. With items of 10 written off in full and 5 written off by 2, the pending list shows 5
    // and 2, while the unfiltered one shows 15 and 12. A NULL amount is tested apart because a
    // comparison with NULL is never true.
    QString condicao;
    if (filtro == FiltroBaixa::Pendentes)
        condicao = QStringLiteral(" AND (I.QUANTIDADE_BAIXADA < I.QUANTIDADE OR I.QUANTIDADE_BAIXADA IS NULL)");
    else if (filtro == FiltroBaixa::Baixados)
        condicao = QStringLiteral(" AND I.QUANTIDADE_BAIXADA >= I.QUANTIDADE");
    // One row stands for each pair of sales order and production order, the same pair
    // BaixarOrdemMadeira takes as its arguments.
    db::Query q(tr, QStringLiteral("SELECT I.PEDIDO_NUMERO, I.NUMERO, P.EMISSAO, P.CLIENTE, C.NOME, "
                                   "SUM(I.QUANTIDADE), SUM(I.QUANTIDADE_BAIXADA), O.MOVIMENTA_ESTOQUE, "
                                   "O.NUMERO_ORDEM_PRODUCAO FROM IT_ORDEM_PRODUCAO I JOIN ORDEM_PRODUCAO O ON "
                                   "O.EMPRESA = I.EMPRESA AND O.NUMERO = I.NUMERO LEFT JOIN PEDIDO_VENDA P ON "
                                   "P.EMPRESA = I.EMPRESA AND P.NUMERO = I.PEDIDO_NUMERO LEFT JOIN CLIENTE C ON "
                                   "C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE WHERE I.EMPRESA = :E%1 "
                                   "GROUP BY I.PEDIDO_NUMERO, I.NUMERO, P.EMISSAO, P.CLIENTE, C.NOME, "
                                   "O.MOVIMENTA_ESTOQUE, O.NUMERO_ORDEM_PRODUCAO "
                                   "ORDER BY I.PEDIDO_NUMERO DESCENDING, C.NOME, I.NUMERO")
                        .arg(condicao));
    q.setInt("E", empresa);
    q.open();
    std::vector<LinhaBaixa> r;
    for (q.first(); !q.eof(); q.next()) {
        LinhaBaixa l;
        // Items that belong to no sales order form a group of their own, where pedido stays empty.
        if (!q.field(0).isNull())
            l.pedido = q.field(0).asInt();
        l.ordemProducao = q.field(1).asInt();
        l.emissao = q.field(2).asDateTime();
        l.cliente = q.field(3).asInt();
        l.nomeCliente = q.field(4).asString();
        l.quantidade = q.field(5).asDouble();
        l.quantidadeBaixada = q.field(6).asDouble();
        l.movimentaEstoque = q.field(7).asString() == QLatin1String("2");
        l.numeroOrdemProducao = q.field(8).asString();
        r.push_back(l);
    }
    return r;
}

// Writes off all that is left of the items one production order holds for one sales order, or of
// those without a sales order when pedido is empty. Each item's remainder is added to the produced
// quantity of its sales line and, if the order moves stock, entered in stock. The header's status
// is not tested, so an order already 'Fechada' can still be written off for another sales order.
ResultadoBaixa BaixarOrdemMadeira(db::Transaction& tr, int empresa, int ordem, std::optional<int> pedido,
                                  const QDateTime& agora)
{
    if (ordem < 1)
        return ResultadoBaixa::SemOrdem;
    const CabecalhoTravado c = travarCabecalho(tr, empresa, ordem);
    if (!c.existe)
        return ResultadoBaixa::SemOrdem;
    bool movimenta = false;
    {
        db::Query h(tr, QStringLiteral("SELECT MOVIMENTA_ESTOQUE FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N"));
        h.setInt("E", empresa);
        h.setInt("N", ordem);
        h.open();
        movimenta = h.field(0).asString() == QLatin1String("2");
    }
    struct Aberto {
        int seq, produto;
        std::optional<int> pedidoSeq;
        double falta, quantidade, antes;
    };
    // The open items are collected before anything is updated, which keeps the query from running
    // over rows that the loop below changes.
    std::vector<Aberto> abertos;
    {
        db::Query q(tr, QStringLiteral("SELECT SEQ, PRODUTO, PEDIDO_SEQ, QUANTIDADE, COALESCE(QUANTIDADE_BAIXADA, 0) "
                                       "FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N AND %1 ORDER BY SEQ")
                            .arg(pedido ? QStringLiteral("PEDIDO_NUMERO = :P") : QStringLiteral("PEDIDO_NUMERO IS NULL")));
        q.setInt("E", empresa);
        q.setInt("N", ordem);
        if (pedido)
            q.setInt("P", *pedido);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const double quantidade = q.field(3).asDouble();
            const double antes = q.field(4).asDouble();
            // Only the remainder is posted later: 10 ordered with 4 written off gives 6. Rounding
            // to three places clears the tiny differences of floating-point subtraction, so 0.3
            // less 0.30000000000000004 is nothing left, and an item beyond its quantity is skipped
            // too.
            const double falta = os::roundHalfAway(quantidade - antes, 3);
            if (falta > 0)
                abertos.push_back({q.field(0).asInt(), q.field(1).asInt(),
                                   q.field(2).isNull() ? std::optional<int>() : q.field(2).asInt(), falta, quantidade,
                                   antes});
        }
    }
    // The same answer is given when the production order has no item at all for this sales order.
    if (abertos.empty())
        return ResultadoBaixa::JaBaixada;
    for (const Aberto& a : abertos) {
        // The condition on ANTES lets the row change only if its written-off quantity is still the
        // one read above. Otherwise the remainder would be out of date, and the exception makes
        // the caller undo the items already handled.
        db::Query u(tr, QStringLiteral("UPDATE IT_ORDEM_PRODUCAO SET QUANTIDADE_BAIXADA = QUANTIDADE WHERE EMPRESA = :E "
                                       "AND NUMERO = :N AND SEQ = :S AND COALESCE(QUANTIDADE_BAIXADA, 0) = :ANTES"));
        u.setInt("E", empresa);
        u.setInt("N", ordem);
        u.setInt("S", a.seq);
        u.setDouble("ANTES", a.antes);
        u.execute();
        if (u.rowsAffected() != 1)
            throw ErroRegistroAlterado(registroOrdem(ordem));
        // An item of an earlier system names the order but not its line: the
        // quantity goes to one line of the product, the first still short of
        // its quantity (else the first), never to each line of it.
        const std::optional<int> linhaPedido = pedido && !a.pedidoSeq
                                                   ? linhaPedidoDoProduto(tr, empresa, *pedido, a.produto)
                                                   : a.pedidoSeq;
        // Without a sales order, or when the product is on none of its lines, the item is still
        // written off but no produced quantity grows.
        if (pedido && linhaPedido) {
            // The produced quantity grows on the locked row, by what this write-off adds.
            db::Query p(tr, QStringLiteral("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_PRODUZIDA = "
                                           "COALESCE(QUANTIDADE_PRODUZIDA, 0) + :Q WHERE EMPRESA = :E AND "
                                           "NUMERO = :P AND SEQ = :S"));
            p.setDouble("Q", a.falta);
            p.setInt("E", empresa);
            p.setInt("P", *pedido);
            p.setInt("S", *linhaPedido);
            p.execute();
        }
        // The entry takes the remainder and not the full quantity, since an earlier partial
        // write-off may already have been made. It is posted under a different history from the
        // one used for taking items out at closing.
        if (movimenta && a.produto > 0)
            LancarEntradaEstoque(tr, a.produto, 0, HistoricoBaixaOrdemProducao, a.falta, 0, agora);
    }
    // ESTOQUE_BAIXADO is left as it was. An order that reaches 'Fechada' this way is answered as
    // already closed by FecharOrdemProducaoMadeira, which then takes nothing out of stock.
    db::Query s(tr, QStringLiteral("UPDATE ORDEM_PRODUCAO SET STATUS = 'Fechada' WHERE EMPRESA = :E AND NUMERO = :N"));
    s.setInt("E", empresa);
    s.setInt("N", ordem);
    s.execute();
    return ResultadoBaixa::Baixada;
}

// An empty text means success. When the items had no sales order, the number's place in the last
// message stays blank.
QString MensagemBaixa(ResultadoBaixa r, std::optional<int> pedido)
{
    switch (r) {
    case ResultadoBaixa::Baixada:
        return {};
    case ResultadoBaixa::SemOrdem:
        return QStringLiteral("Ordem de Produção não selecionada. Verifique...");
    case ResultadoBaixa::JaBaixada:
        break;
    }
    return QStringLiteral("O Pedido %1 já se encontra Baixado. Verifique...")
        .arg(pedido ? QString::number(*pedido) : QString());
}

// Returns to stock what closing took out for the items of a cancelled sales order; orders whose
// stock was not taken out are left alone. Neither the items nor the flag are changed, so nothing
// records that the return was made: the caller must run it once per cancellation.
void EstornarSaidasPedidoCancelado(db::Transaction& tr, int empresa, int pedido, const QDateTime& agora)
{
    db::Query q(tr, QStringLiteral("SELECT I.PRODUTO, I.QUANTIDADE FROM IT_ORDEM_PRODUCAO I JOIN ORDEM_PRODUCAO O ON "
                                   "O.EMPRESA = I.EMPRESA AND O.NUMERO = I.NUMERO WHERE I.EMPRESA = :E AND "
                                   "I.PEDIDO_NUMERO = :P AND O.ESTOQUE_BAIXADO = '2' AND I.PRODUTO IS NOT NULL AND "
                                   "I.QUANTIDADE > 0 ORDER BY I.NUMERO, I.SEQ"));
    q.setInt("E", empresa);
    q.setInt("P", pedido);
    q.open();
    for (q.first(); !q.eof(); q.next())
        EstornarSaidaEstoque(tr, q.field(0).asInt(), HistoricoOrdemProducao, q.field(1).asDouble(), agora);
}

// ---- the order screen ----

DeclaracaoMovimento DeclaracaoItensOrdemMadeira()
{
    // Describes the item table to the movement frame, and both the screen and the functions above
    // that save or delete items work from it. colunasItens lists the stored columns; SALDO, VOLUME
    // and NUMERO_PALLETS come from the product by the join and are only shown.
    DeclaracaoMovimento m;
    m.tabela = QStringLiteral("ORDEM_PRODUCAO");
    m.tabelaItens = QStringLiteral("IT_ORDEM_PRODUCAO");
    m.colunasItens = {QStringLiteral("PRODUTO"),          QStringLiteral("REFERENCIA"),
                      QStringLiteral("QUANTIDADE"),       QStringLiteral("AUTORIZADO"),
                      QStringLiteral("MEDIDA"),           QStringLiteral("DESCRICAO_PRODUTO"),
                      QStringLiteral("UNIDADE_PRODUTO"),  QStringLiteral("EMBALADO"),
                      QStringLiteral("PEDIDO_NUMERO"),    QStringLiteral("PEDIDO_SEQ"),
                      QStringLiteral("PESO")};
    // The stock rules need these two as they were before an edit, so selectItens fetches them a
    // second time as LAST_PRODUTO and LAST_QUANTIDADE.
    m.colunasLast = {QStringLiteral("PRODUTO"), QStringLiteral("QUANTIDADE")};
    m.selectItens = QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.PRODUTO, I.REFERENCIA, I.DESCRICAO_PRODUTO, I.UNIDADE_PRODUTO, "
        "I.QUANTIDADE, I.AUTORIZADO, I.PRODUTO LAST_PRODUTO, I.QUANTIDADE LAST_QUANTIDADE, I.MEDIDA, "
        "I.PEDIDO_NUMERO, I.PEDIDO_SEQ, I.EMBALADO, I.PESO, PR.SALDO, PR.VOLUME, PR.NUMERO_PALLETS "
        "FROM IT_ORDEM_PRODUCAO I LEFT JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO "
        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.SEQ");
    m.colunaCodigo = QStringLiteral("PRODUTO");
    m.colunasPuladas = {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("UNIDADE_PRODUTO"),
                        QStringLiteral("SALDO")};
    m.colunaQuantidade = QStringLiteral("QUANTIDADE");
    m.perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item da Ordem de Produção ?");
    m.prefixoReferenciaLog = QStringLiteral("Número ");
    return m;
}

// A code of 0 or less is answered without a query. The product must exist in the item's own
// company; whether it is active is not looked at.
bool ProdutoDoItemExiste(db::Transaction& tr, const ItemMovimento& item)
{
    const int produto = item.inteiroDe(QStringLiteral("PRODUTO"));
    if (produto <= 0)
        return false;
    db::Query q(tr, QStringLiteral("SELECT 1 FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt("E", item.empresa);
    q.setInt("C", produto);
    q.open();
    return !q.isEmpty();
}

// Builds the four steps the frame calls for an item: whether to drop it, how to complete it, what
// to post and what to take back. In the first, no value means the row stays, an empty text drops
// it silently and any other text drops it with that message. The time comes as a function so that
// each posting asks for it at its own moment.
RegrasItemMovimento RegrasItemOrdemMadeira(std::function<QDateTime()> agora)
{
    RegrasItemMovimento r;
    // A row without product is not kept (nothing told); one without quantity is told.
    r.remover = [](db::Transaction& tr, const ItemMovimento& item) -> std::optional<QString> {
        if (!ProdutoDoItemExiste(tr, item))
            return QString();
        if (!(item.numeroDe(QStringLiteral("QUANTIDADE")) > 0))
            return QStringLiteral("Quantidade do Produto não Informado. Verifique...");
        return std::nullopt;
    };
    r.conferir = [](db::Transaction&, ItemMovimento& item) -> QString {
        // Rounded here, before the row is stored and posted, so that stock and table receive the
        // same three-place quantity.
        item.valores[QStringLiteral("QUANTIDADE")] =
            os::roundHalfAway(item.numeroDe(QStringLiteral("QUANTIDADE")), 3);
        if (item.textoDe(QStringLiteral("AUTORIZADO")).isEmpty())
            item.valores[QStringLiteral("AUTORIZADO")] = QStringLiteral("Sim");
        if (item.textoDe(QStringLiteral("EMBALADO")).isEmpty())
            item.valores[QStringLiteral("EMBALADO")] = QStringLiteral("Não");
        return {};
    };
    // While the order is open nothing is posted, because closing will take out the whole quantity.
    // Afterwards an edit passes the new values with the old ones: changing an item from 10 to 12
    // sends 12 and 10, and a new item sends zeros as its old values.
    r.lancar = [agora](db::Transaction& tr, const ItemMovimento& item) {
        if (!estoqueBaixado(tr, item.empresa, item.numero))
            return;
        LancarSaidaEstoque(tr, item.inteiroDe(QStringLiteral("PRODUTO")),
                           item.novo ? 0 : item.inteiroAnterior(QStringLiteral("PRODUTO")), HistoricoOrdemProducao,
                           item.numeroDe(QStringLiteral("QUANTIDADE")),
                           item.novo ? 0 : item.anterior(QStringLiteral("QUANTIDADE")), agora());
    };
    // Works from the values stored before, since those are what was taken out, and ignores
    // anything typed meanwhile. Releasing the sales order does not depend on stock and happens for
    // open orders too.
    r.estornar = [agora](db::Transaction& tr, const ItemMovimento& guardado) {
        const int produto = guardado.inteiroAnterior(QStringLiteral("PRODUTO"));
        const double quantidade = guardado.anterior(QStringLiteral("QUANTIDADE"));
        if (estoqueBaixado(tr, guardado.empresa, guardado.numero) && produto > 0 && quantidade > 0)
            EstornarSaidaEstoque(tr, produto, HistoricoOrdemProducao, quantidade, agora());
        // A row loaded by itemGuardado has every stored column in last, but colunasLast does not
        // list PEDIDO_NUMERO. When it is missing there, the item's current value is used.
        const QVariant pedido = guardado.last.contains(QStringLiteral("PEDIDO_NUMERO"))
                                    ? guardado.last.value(QStringLiteral("PEDIDO_NUMERO"))
                                    : guardado.valor(QStringLiteral("PEDIDO_NUMERO"));
        if (!pedido.isNull() && pedido.isValid() && pedido.toInt() > 0)
            liberarPedidoSeSolto(tr, guardado.empresa, pedido.toInt(), guardado.numero, guardado.seq);
    };
    return r;
}

std::vector<LinhaImportacao> ListarImportacaoOrdemMadeira(db::Transaction& tr, int empresa, ModoImportacao modo,
                                                          int numero)
{
    // A single sales order is listed whatever its status, while a load leaves out its cancelled
    // orders. Items whose product is not registered do not appear, because the product is joined
    // without LEFT.
    db::Query q(tr, QStringLiteral("SELECT P.PREVISAO_ENTREGA, P.OBSERVACAO_PRODUCAO, I.PRODUTO, PR.REFERENCIA, "
                                   "PR.DESCRICAO, PR.UNIDADE, PR.SALDO, I.QUANTIDADE, PR.ESPESSURA_TECNICA, "
                                   "I.EMBALADO, P.NUMERO, I.SEQ, PR.VOLUME, PR.NUMERO_PALLETS, PR.PESO_LIQUIDO "
                                   "FROM PEDIDO_VENDA P JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND "
                                   "I.NUMERO = P.NUMERO JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND "
                                   "PR.CADASTRO = I.PRODUTO WHERE P.EMPRESA = :EMPRESA AND %1 "
                                   "ORDER BY I.PRODUTO, P.NUMERO, I.SEQ")
                        .arg(modo == ModoImportacao::Pedido
                                 ? QStringLiteral("P.NUMERO = :NUMERO")
                                 : QStringLiteral("P.NUMERO_CARGA = :NUMERO AND COALESCE(P.STATUS, '') <> 'Cancelado'")));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", numero);
    q.open();
    const auto dbl = [&q](int i) { return q.field(i).asDouble(); };
    std::vector<LinhaImportacao> r;
    for (q.first(); !q.eof(); q.next()) {
        LinhaImportacao l;
        if (!q.field(0).isNull())
            l.previsaoEntrega = q.field(0).asDateTime().date();
        l.observacaoProducao = q.field(1).asBlobText();
        l.produto = q.field(2).asInt();
        l.referencia = q.field(3).asString();
        l.descricao = q.field(4).asString();
        l.unidade = q.field(5).asString();
        l.saldo = os::roundHalfAway(dbl(6), 2);
        // Quantities keep three places, as the item rules store them; the other figures are
        // rounded to two.
        l.quantidade = os::roundHalfAway(dbl(7), 3);
        l.complemento = q.field(8).asString();
        l.embalado = q.field(9).asString();
        l.pedido = q.field(10).asInt();
        l.seqPedido = q.field(11).asInt();
        l.volume = os::roundHalfAway(dbl(12), 2);
        l.pallets = os::roundHalfAway(dbl(13), 2);
        l.peso = os::roundHalfAway(dbl(14), 2);
        r.push_back(l);
    }
    return r;
}

QString MensagemImportacaoVazia(ModoImportacao modo)
{
    return modo == ModoImportacao::Pedido
               ? QStringLiteral("Não existem Pedidos de Venda com este Número.\rPor favor, verifique...")
               : QStringLiteral("Não existem Pedidos de Venda com este Número de Carga.\rPor favor, verifique...");
}

// Takes hours from the first two characters and minutes from the fourth and fifth, whatever
// separates them. From 08:30 to 10:15 this is 2 * 60 + 15 - 30 = 105. Blank parts count as 0, and
// an end earlier than the start gives a negative number, as no day is added.
int MinutosEntre(const QString& inicio, const QString& fim)
{
    const auto parte = [](const QString& t, int de) { return t.mid(de, 2).trimmed().toInt(); };
    return (parte(fim, 0) - parte(inicio, 0)) * 60 + parte(fim, 3) - parte(inicio, 3);
}

// 105 becomes 01:45. Hours are padded to two digits but not limited to them, so 6000 becomes
// 100:00. The callers here pass only values above 0.
QString TextoMinutos(int minutos)
{
    return QStringLiteral("%1:%2").arg(minutos / 60, 2, 10, QLatin1Char('0')).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

// Sector codes are texts: numeric ones come first by value, then the rest as text, so 2 precedes
// 10 and 10 precedes A. Equal numbers written differently, such as 02 and 2, are settled by the
// text, which keeps the order definite for sorting.
bool SetorAntes(const QString& a, const QString& b)
{
    bool na = false, nb = false;
    const int ia = a.trimmed().toInt(&na), ib = b.trimmed().toInt(&nb);
    if (na != nb)
        return na;
    if (na && ia != ib)
        return ia < ib;
    return a < b;
}

// Gives the quantities for each product and sector and, when tempos is set, the recorded and
// estimated times as well. The DISTINCT matters: a product with two time rows for one sector would
// otherwise join twice and double its item quantity. Products with no sector times do not appear.
std::vector<LinhaSetorOrdem> CalcularTemposSetor(db::Transaction& tr, int empresa, int numero, bool tempos)
{
    // One row per item product and sector; the item quantity is the product's total in the order.
    db::Query q(tr, QStringLiteral(
                        "SELECT I.PRODUTO, MAX(I.DESCRICAO_PRODUTO), T.SETOR, MAX(S.DESCRICAO), SUM(I.QUANTIDADE), "
                        "(SELECT COALESCE(SUM(X.QUANTIDADE), 0) FROM IT_ORDEM_PRODUCAO_SETOR X WHERE X.EMPRESA = "
                        "I.EMPRESA AND X.NUMERO = I.NUMERO AND X.PRODUTO = I.PRODUTO AND X.SETOR = T.SETOR) "
                        "FROM IT_ORDEM_PRODUCAO I JOIN (SELECT DISTINCT EMPRESA, PRODUTO, SETOR FROM "
                        "PRODUTO_TEMPO_SETOR) T ON T.EMPRESA = I.EMPRESA AND T.PRODUTO = I.PRODUTO "
                        "LEFT JOIN SETOR S ON S.EMPRESA = T.EMPRESA AND S.CADASTRO = T.SETOR "
                        "WHERE I.EMPRESA = :E AND I.NUMERO = :N GROUP BY I.EMPRESA, I.NUMERO, I.PRODUTO, T.SETOR"));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.open();
    std::vector<LinhaSetorOrdem> r;
    for (q.first(); !q.eof(); q.next()) {
        LinhaSetorOrdem l;
        l.produto = q.field(0).asInt();
        l.descricaoProduto = q.field(1).asString();
        l.setor = q.field(2).asString();
        l.descricaoSetor = q.field(3).asString();
        l.quantidadeProduto = q.field(4).asDouble();
        l.quantidadeSetor = q.field(5).asDouble();
        r.push_back(l);
    }
    q.close();
    // Sorted here and not by the query, because sectors compared as plain text would put 10 before
    // 2.
    std::stable_sort(r.begin(), r.end(), [](const LinhaSetorOrdem& a, const LinhaSetorOrdem& b) {
        if (a.produto != b.produto)
            return a.produto < b.produto;
        return SetorAntes(a.setor, b.setor);
    });
    if (!tempos)
        return r;
    // Both queries are created once and opened again for each row with new parameters, which is
    // why each is closed at the end of its turn.
    db::Query estimado(tr, QStringLiteral("SELECT TEMPO FROM PRODUTO_TEMPO_SETOR WHERE EMPRESA = :E AND PRODUTO = :P "
                                          "AND SETOR = :S"));
    db::Query gravado(tr, QStringLiteral("SELECT INICIO, FIM FROM IT_ORDEM_PRODUCAO_SETOR WHERE EMPRESA = :E AND "
                                         "NUMERO = :N AND PRODUTO = :P AND SETOR = :S"));
    for (LinhaSetorOrdem& l : r) {
        // Minutes per unit times the item quantity, rounded once to whole
        // minutes: 2,5 minutes a unit on 100 units are 250, not 300.
        double minutosEstimadosExatos = 0;
        estimado.setInt("E", empresa);
        estimado.setInt("P", l.produto);
        estimado.setString("S", l.setor);
        estimado.open();
        for (estimado.first(); !estimado.eof(); estimado.next())
            minutosEstimadosExatos += estimado.field(0).asDouble() * l.quantidadeProduto;
        estimado.close();
        const auto minutosEstimados = static_cast<long long>(os::roundHalfAway(minutosEstimadosExatos, 0));
        // A sector may have several recordings for a product, and their minutes add up: 08:00 to
        // 09:30 and 13:00 to 13:15 make 105, shown as 01:45.
        int minutosGravados = 0;
        gravado.setInt("E", empresa);
        gravado.setInt("N", numero);
        gravado.setInt("P", l.produto);
        gravado.setString("S", l.setor);
        gravado.open();
        for (gravado.first(); !gravado.eof(); gravado.next())
            minutosGravados += MinutosEntre(gravado.field(0).asString(), gravado.field(1).asString());
        gravado.close();
        // A sum of 0 or less leaves the text unset, so a sector without recordings shows no time
        // instead of 00:00.
        if (minutosGravados > 0)
            l.tempo = TextoMinutos(minutosGravados);
        if (minutosEstimados > 0)
            l.tempoEstimado = TextoMinutos(static_cast<int>(minutosEstimados));
    }
    return r;
}
