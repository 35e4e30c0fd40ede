/*
 * Fills, prices, stores and deletes the service rows of an invoice while keeping four totals of
 * the NOTA header in step with them. While a row is edited, the functions change only a
 * QVariantMap keyed by column name, reading the product register to fill it. A save works on a
 * copy of that map: it recomputes the amounts, moves the header by the difference from the stored
 * row, writes the row, then checks the legislation limit. A delete runs the same header step with
 * an empty current row. Both work inside a savepoint of the caller's transaction and finish with a
 * retaining commit.
 */
#include "invoice/servicos_nota.h"

#include "frames/linha_mapa.h"
#include "frames/ponto_salvamento.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/repeticao.h"

namespace servicos_nota {

namespace {

// A column absent from the map reads as 0. The header arithmetic relies on this, as it passes an
// empty map for a row that is not stored yet or is being removed.
double valorServico(const QVariantMap& m, const char* coluna) { return m.value(QLatin1String(coluna)).toDouble(); }

// Binds the invoice key, so a statement using this helper must name its parameters :E, :S and :N.
void chaveServico(db::Query& q, int empresa, int serie, int numero)
{
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numero);
}

// Quantity, total and nature stay as they were; only the fields that identify and price the
// service are emptied. Without comAliquota the row also keeps its ISS rate.
void limparServico(QVariantMap& s, bool comAliquota)
{
    s.insert(QStringLiteral("SERVICO"), QVariant());
    s.insert(QStringLiteral("DESCRICAO_SERVICO"), QString());
    s.insert(QStringLiteral("UNIDADE_SERVICO"), QString());
    s.insert(QStringLiteral("VALOR"), 0.0);
    if (comAliquota)
        s.insert(QStringLiteral("ALIQUOTA_ISS"), 0.0);
}

void preencherServico(QVariantMap& s, const ProdutoServico& p, bool comAliquota)
{
    s.insert(QStringLiteral("SERVICO"), p.codigo);
    s.insert(QStringLiteral("DESCRICAO_SERVICO"), p.descricao);
    s.insert(QStringLiteral("UNIDADE_SERVICO"), p.unidade);
    s.insert(QStringLiteral("VALOR"), p.precoVenda);
    if (comAliquota)
        s.insert(QStringLiteral("ALIQUOTA_ISS"), p.iss);
}

// A product that may not be billed as a service: the message telling why.
QString recusaServico(const ProdutoServico& p)
{
    // Tested before the active flag, so an inactive product of type "1" still gets the message
    // about its type.
    if (p.tipoProduto == QLatin1String("1"))
        return QStringLiteral("O Item  ") + p.descricao +
               QStringLiteral("\nestá configurado somente como Material. Para utilizá-lo, configure-o para Produto.");
    // INATIVO holds "1" for an active product. A type other than "1" and "2" is refused here too,
    // with the same text as an inactive one.
    if (p.tipoProduto != QLatin1String("2") || p.inativo != QLatin1String("1"))
        return QStringLiteral("O Item  ") + p.descricao + QStringLiteral("  está inativo.");
    return QString();
}

// Shared by the typed code and the lookup. An unknown code and an accepted one both return an
// empty message; a caller tells them apart by SERVICO, which is null after a clear.
QString escolherServico(db::Transaction& tr, int empresa, QVariantMap& s, int codigo, bool comAliquota)
{
    const auto p = LerProdutoServico(tr, empresa, codigo);
    if (!p) {
        limparServico(s, comAliquota);
        return QString();
    }
    const QString recusa = recusaServico(*p);
    if (!recusa.isEmpty()) {
        limparServico(s, comAliquota);
        return recusa;
    }
    preencherServico(s, *p, comAliquota);
    return QString();
}

// The header's service totals, locked: every service save and delete writes
// them, so two stations never move one invoice's totals at once.
struct CabecalhoServico {
    TotaisServico totais;
    QString natureza;
};

std::optional<CabecalhoServico> travarCabecalhoServico(db::Transaction& tr, int empresa, int serie, int numero)
{
    // The totals are read under the lock and not taken from the screen, so the difference is
    // applied to what the database holds now. The field numbers below follow the order of this
    // SELECT.
    auto q = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT BASE_ISS, VALOR_ISS, TOTAL_SERVICO, TOTAL, NATUREZA_OPERACAO FROM NOTA "
                       "WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"),
        [&](db::Query& p) { chaveServico(p, empresa, serie, numero); }, QStringLiteral("Nota Fiscal %1").arg(numero));
    if (q->isEmpty())
        return std::nullopt;
    CabecalhoServico c;
    c.totais = {q->field(0).asDouble(), q->field(1).asDouble(), q->field(2).asDouble(), q->field(3).asDouble()};
    c.natureza = q->field(4).asString();
    return c;
}

// Writes absolute values, not increments. They must come from totals read under the lock in the
// same transaction, or another station's change would be overwritten.
void gravarTotaisServico(db::Transaction& tr, int empresa, int serie, int numero, const TotaisServico& t)
{
    db::Query q(tr, QStringLiteral("UPDATE NOTA SET BASE_ISS = :B, VALOR_ISS = :V, TOTAL_SERVICO = :TS, TOTAL = :T "
                                   "WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"));
    q.setDouble(QStringLiteral("B"), t.baseIss);
    q.setDouble(QStringLiteral("V"), t.valorIss);
    q.setDouble(QStringLiteral("TS"), t.totalServico);
    q.setDouble(QStringLiteral("T"), t.total);
    chaveServico(q, empresa, serie, numero);
    q.execute();
}

// The legislation of a service: the header nature's when it names one, else
// the product's. Nothing when the nature does not exist.
std::optional<LegislacaoServico> legislacaoServico(db::Transaction& tr, int empresa, const QString& natureza,
                                                   const ProdutoServico& p)
{
    db::Query n(tr, QStringLiteral("SELECT LEGISLACAO, INCIDE_ICMS FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND "
                                   "CADASTRO = :C"));
    n.setInt(QStringLiteral("E"), empresa);
    n.setString(QStringLiteral("C"), natureza);
    n.open();
    if (n.isEmpty())
        return std::nullopt;
    LegislacaoServico l;
    // A nature with legislation 5 wins over a product with 8; a nature with 0 leaves the product's
    // 8.
    l.codigo = n.field(0).asInt() >= 1 ? n.field(0).asInt() : p.legislacao;
    l.incideIcms = n.field(1).asString() == QLatin1String("2");
    // A code with no LEGISLACAO row is still returned, with empty description and observation.
    if (l.codigo >= 1) {
        db::Query q(tr, QStringLiteral("SELECT DESCRICAO, OBSERVACAO FROM LEGISLACAO WHERE EMPRESA = :E AND "
                                       "CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("C"), l.codigo);
        q.open();
        if (!q.isEmpty()) {
            l.descricao = q.field(0).asString();
            l.observacao = q.field(1).asString();
        }
    }
    return l;
}

// Writes the whole row on an update as well: a column absent from the map is bound as an empty
// QVariant, not left out of the statement. Pass a complete row, never just the changed columns.
void gravarLinhaServico(db::Transaction& tr, const QVariantMap& s, bool novo)
{
    QStringList sets;
    // Skips the four key columns, which belong in the WHERE clause. This depends on them standing
    // first in colunas().
    for (const QString& c : colunas().mid(4))
        sets << c + QStringLiteral(" = :") + c;
    // The leading colon in ":%2" serves the first parameter and the ", :" separator the others,
    // giving ":EMPRESA, :SERIE, ...". Each parameter has its column's name, so one binding loop
    // serves both statements.
    const QString sql =
        novo ? QStringLiteral("INSERT INTO IT_NOTA_SERVICO (%1) VALUES (:%2)")
                   .arg(colunas().join(QStringLiteral(", ")), colunas().join(QStringLiteral(", :")))
             : QStringLiteral("UPDATE IT_NOTA_SERVICO SET %1 WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND "
                              "NUMERO = :NUMERO AND SEQ = :SEQ")
                   .arg(sets.join(QStringLiteral(", ")));
    db::Query q(tr, sql);
    for (const QString& c : colunas())
        q.setValue(c, s.value(c));
    q.execute();
}

} // namespace

// This single list drives the SELECT, INSERT and UPDATE of the service row as well as the map
// keys, so a new column is added here once. It must go after the first four entries.
const QStringList& colunas()
{
    static const QStringList lista = {
        QStringLiteral("EMPRESA"), QStringLiteral("SERIE"), QStringLiteral("NUMERO"), QStringLiteral("SEQ"),
        QStringLiteral("SERVICO"), QStringLiteral("DESCRICAO_SERVICO"), QStringLiteral("UNIDADE_SERVICO"),
        QStringLiteral("QUANTIDADE"), QStringLiteral("VALOR"), QStringLiteral("TOTAL"), QStringLiteral("ALIQUOTA_ISS"),
        QStringLiteral("BASE_ISS"), QStringLiteral("VALOR_ISS"), QStringLiteral("ULTIMO_CUSTO"),
        QStringLiteral("MARGEM_CONTRIBUICAO"), QStringLiteral("PEDIDO_NUMERO"), QStringLiteral("PEDIDO_SEQ"),
        QStringLiteral("REFERENCIA"), QStringLiteral("LEGISLACAO"), QStringLiteral("DESCRICAO_LEGISLACAO"),
        QStringLiteral("OBSERVACAO_LEGISLACAO"), QStringLiteral("PERCENTUAL_COMISSAO"),
        QStringLiteral("CLASSIFICACAO_FISCAL"), QStringLiteral("NATUREZA_OPERACAO"), QStringLiteral("CODIGO_NCM")};
    return lista;
}

std::optional<ProdutoServico> LerProdutoServico(db::Transaction& tr, int empresa, int codigo)
{
    // The fields are read by position below, so a column added in the middle shifts the numbers
    // after it.
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, REFERENCIA, "
                                   "CLASSIFICACAO_FISCAL, NATUREZA_OPERACAO, NATUREZA_OPERACAO_ENTRADA, PRECO_VENDA, "
                                   "PRECO_CUSTO, ISS, LEGISLACAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("P"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    ProdutoServico p;
    p.codigo = codigo;
    p.descricao = q.field(0).asString();
    p.unidade = q.field(1).asString();
    p.tipoProduto = q.field(2).asString();
    p.inativo = q.field(3).asString();
    p.referencia = q.field(4).asString();
    p.classificacao = q.field(5).asString();
    p.natureza = q.field(6).asString();
    p.naturezaEntrada = q.field(7).asString();
    p.precoVenda = q.field(8).asDouble();
    p.precoCusto = q.field(9).asDouble();
    p.iss = q.field(10).asDouble();
    p.legislacao = q.field(11).asInt();
    return p;
}

QString EscolherServicoCodigo(db::Transaction& tr, int empresa, QVariantMap& servico, const QString& texto)
{
    // The leading zero turns an empty field into code 0, and "12" still reads as 12. Text that is
    // not a number, such as "12a", also gives 0, so it is looked up as code 0. The ISS rate
    // already in the row is left alone.
    return escolherServico(tr, empresa, servico, (QStringLiteral("0") + texto.trimmed()).toInt(), false);
}

QString EscolherServicoPesquisa(db::Transaction& tr, int empresa, QVariantMap& servico, int codigo)
{
    if (codigo <= 0)
        return QString();
    return escolherServico(tr, empresa, servico, codigo, true);
}

void SairColunaServico(db::Transaction& tr, int empresa, QVariantMap& servico, const QString& naturezaCabecalho,
                       bool notaEntrada)
{
    const int codigo = servico.value(QStringLiteral("SERVICO")).toInt();
    // The free-text service keeps the description, price and nature entered in the row.
    if (codigo == 1)
        return;
    const auto p = LerProdutoServico(tr, empresa, codigo);
    if (!p) {
        limparServico(servico, true);
        return;
    }
    preencherServico(servico, *p, true);
    // A quantity already entered survives a change of service. TOTAL is not recomputed here, so it
    // stays stale until CalcularTotalServico or the save runs.
    if (valorServico(servico, "QUANTIDADE") == 0)
        servico.insert(QStringLiteral("QUANTIDADE"), 1.0);
    const QString doProduto = (notaEntrada ? p->naturezaEntrada : p->natureza).trimmed();
    const bool semNatureza = servico.value(QStringLiteral("NATUREZA_OPERACAO")).toString().trimmed().isEmpty();
    // With product nature A and header nature B, a row without a nature gets A. A row that already
    // has one gets B, as does a row whose product has none.
    servico.insert(QStringLiteral("NATUREZA_OPERACAO"),
                   !doProduto.isEmpty() && semNatureza ? doProduto : naturezaCabecalho);
    servico.insert(QStringLiteral("CLASSIFICACAO_FISCAL"), p->classificacao);
}

void CalcularTotalServico(QVariantMap& servico)
{
    // For example, 10.333 x 2 = 20.666 is stored as 20.67.
    servico.insert(QStringLiteral("TOTAL"),
                   os::roundHalfAway(valorServico(servico, "VALOR") * valorServico(servico, "QUANTIDADE"), 2));
}

// Needs VALOR, QUANTIDADE and ALIQUOTA_ISS already in the row; the price is not taken from the
// product again, so an edited one is kept. With value 50, quantity 3 and rate 5, TOTAL and
// BASE_ISS are 150 and VALOR_ISS is 7.50; when the nature does not bear the tax, base and ISS are
// 0.
void CalcularServico(QVariantMap& s, const ProdutoServico& p, const LegislacaoServico& legislacao)
{
    s.insert(QStringLiteral("REFERENCIA"), p.referencia);
    s.insert(QStringLiteral("CLASSIFICACAO_FISCAL"), p.classificacao);
    CalcularTotalServico(s);
    const double total = valorServico(s, "TOTAL");
    const double aliquota = valorServico(s, "ALIQUOTA_ISS");
    // The header nature says whether the invoice's services bear the tax.
    const double base = legislacao.incideIcms ? total : 0;
    s.insert(QStringLiteral("BASE_ISS"), base);
    s.insert(QStringLiteral("VALOR_ISS"), legislacao.incideIcms ? os::roundHalfAway(base / 100 * aliquota, 2) : 0.0);
    // Without a legislation the three fields are not touched, so a row that had one keeps it.
    if (legislacao.codigo >= 1) {
        s.insert(QStringLiteral("LEGISLACAO"), legislacao.codigo);
        s.insert(QStringLiteral("DESCRICAO_LEGISLACAO"), legislacao.descricao);
        s.insert(QStringLiteral("OBSERVACAO_LEGISLACAO"), legislacao.observacao);
    }
    const double custo = os::roundHalfAway(p.precoCusto, 3);
    s.insert(QStringLiteral("ULTIMO_CUSTO"), custo);
    // A service's margin leaves out one unit's cost (product items keep the whole).
    s.insert(QStringLiteral("MARGEM_CONTRIBUICAO"),
             os::roundHalfAway(custo * valorServico(s, "QUANTIDADE") - p.precoCusto, 3));
}

// A header total of 500 with a row stored at 100 and now worth 150 becomes 550; the same row, if
// new, would give 650. TOTAL_SERVICO and the invoice TOTAL move by the same amount. Rounding each
// result stops binary residue from building up over repeated saves.
TotaisServico TotaisPendentesServico(const TotaisServico& c, const QVariantMap& atual, const QVariantMap& anterior)
{
    const auto delta = [&](const char* coluna) { return valorServico(atual, coluna) - valorServico(anterior, coluna); };
    TotaisServico t;
    t.baseIss = os::roundHalfAway(c.baseIss + delta("BASE_ISS"), 2);
    t.valorIss = os::roundHalfAway(c.valorIss + delta("VALOR_ISS"), 2);
    t.totalServico = os::roundHalfAway(c.totalServico + delta("TOTAL"), 2);
    t.total = os::roundHalfAway(c.total + delta("TOTAL"), 2);
    return t;
}

std::optional<QVariantMap> LerServicoNota(db::Transaction& tr, int empresa, int serie, int numero, int seq)
{
    db::Query q(tr, QStringLiteral("SELECT %1 FROM IT_NOTA_SERVICO WHERE EMPRESA = :E AND SERIE = :S AND "
                                   "NUMERO = :N AND SEQ = :Q")
                        .arg(colunas().join(QStringLiteral(", "))));
    chaveServico(q, empresa, serie, numero);
    q.setInt(QStringLiteral("Q"), seq);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return LinhaComoMapa(q, colunas());
}

int ProximoSeqServicoNota(db::Transaction& tr, int empresa, int serie, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_NOTA_SERVICO WHERE EMPRESA = :E AND SERIE = :S AND "
                                   "NUMERO = :N"));
    chaveServico(q, empresa, serie, numero);
    q.open();
    // If the highest number is 7 the next is 8. Gaps lower down are not refilled, but the number
    // of a deleted last row is used again.
    return q.field(0).asInt() + 1;
}

bool PrepararServicoNota(db::Transaction& tr, int empresa, int serie, int numero, QVariantMap& servico)
{
    const auto p = LerProdutoServico(tr, empresa, servico.value(QStringLiteral("SERVICO")).toInt());
    if (!p)
        return false;
    db::Query n(tr, QStringLiteral("SELECT NATUREZA_OPERACAO FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND "
                                   "NUMERO = :N"));
    chaveServico(n, empresa, serie, numero);
    n.open();
    // Tax and legislation follow the nature of the stored header, not the row's own
    // NATUREZA_OPERACAO. When that nature does not exist the default applies: no ISS and no
    // legislation, not even the product's.
    const auto legislacao = legislacaoServico(tr, empresa, n.isEmpty() ? QString() : n.field(0).asString(), *p);
    CalcularServico(servico, *p, legislacao.value_or(LegislacaoServico{}));
    servico.insert(QStringLiteral("EMPRESA"), empresa);
    servico.insert(QStringLiteral("SERIE"), serie);
    servico.insert(QStringLiteral("NUMERO"), numero);
    return true;
}

TotaisServico LancarServicoNota(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& servico,
                                const QVariantMap& anterior)
{
    const auto cab = travarCabecalhoServico(tr, empresa, serie, numero);
    // Without a header row nothing is written and the totals returned are all zero.
    if (!cab)
        return {};
    const TotaisServico t = TotaisPendentesServico(cab->totais, servico, anterior);
    gravarTotaisServico(tr, empresa, serie, numero, t);
    return t;
}

TotaisServico EstornarServicoNota(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& gravado)
{
    // An empty current row makes each difference negative: a stored TOTAL of 100 takes 100 off the
    // header.
    return LancarServicoNota(tr, empresa, serie, numero, QVariantMap(), gravado);
}

QString ConferirLegislacoesServico(db::Transaction& tr, int empresa, int serie, int numero)
{
    // Distinct codes are counted, so ten items sharing one legislation count as 1. Three different
    // ones pass and the fourth is refused.
    db::Query q(tr, QStringLiteral("SELECT COUNT(DISTINCT LEGISLACAO) FROM IT_NOTA WHERE EMPRESA = :E AND "
                                   "SERIE = :S AND NUMERO = :N AND LEGISLACAO IS NOT NULL"));
    chaveServico(q, empresa, serie, numero);
    q.open();
    if (q.field(0).asInt() >= 4)
        return QStringLiteral("Somente é permitido lançar no máximo 3 Legislações na Nota Fiscal. Verifique...");
    return QString();
}

ResultadoServicoNota GravarServicoNota(db::Transaction& trnota, int empresa, int serie, int numero,
                                       QVariantMap& servico)
{
    ResultadoServicoNota r;
    // The caller's row changes only after the commit; a refused save leaves what the user entered
    // as it was.
    QVariantMap trabalho = servico;
    // A service not kept (its product gone, the legislation limit) leaves
    // row and header as they were.
    PontoSalvamento passo(trnota, "SERVICO_NOTA");
    const int seq = trabalho.value(QStringLiteral("SEQ")).toInt();
    // The stored row decides between update and insert, and gives the amounts to take out of the
    // header. SEQ 5 already stored is updated by difference; SEQ 5 not stored is inserted as 5
    // with its full amounts.
    const auto gravado = seq > 0 ? LerServicoNota(trnota, empresa, serie, numero, seq) : std::nullopt;
    if (!PrepararServicoNota(trnota, empresa, serie, numero, trabalho))
        return r;
    // A new row takes the next number unless it brings its own (a copied invoice keeps its rows' numbers).
    if (!gravado && seq <= 0)
        trabalho.insert(QStringLiteral("SEQ"), ProximoSeqServicoNota(trnota, empresa, serie, numero));
    const TotaisServico totais =
        LancarServicoNota(trnota, empresa, serie, numero, trabalho, gravado.value_or(QVariantMap()));
    gravarLinhaServico(trnota, trabalho, !gravado);
    r.mensagem = ConferirLegislacoesServico(trnota, empresa, serie, numero);
    // Returning before concluir() abandons the savepoint, which undoes the header update and the
    // row written just above.
    if (!r.mensagem.isEmpty())
        return r;
    passo.concluir();
    // Commits everything pending in the caller's transaction, not only this service, and keeps the
    // transaction open for further work on the invoice.
    trnota.commitRetaining();
    servico = trabalho;
    r.totais = totais;
    r.gravado = true;
    return r;
}

ResultadoServicoNota ExcluirServicoNota(db::Transaction& trnota, int empresa, int serie, int numero, int seq)
{
    ResultadoServicoNota r;
    PontoSalvamento passo(trnota, "SERVICO_NOTA");
    // The row is read before the delete because its stored amounts, not those on the screen, are
    // what the header contains. If no such row exists, gravado stays false and the totals stay
    // zero, though the commit below still happens.
    if (const auto gravado = LerServicoNota(trnota, empresa, serie, numero, seq)) {
        r.totais = EstornarServicoNota(trnota, empresa, serie, numero, *gravado);
        db::Query d(trnota, QStringLiteral("DELETE FROM IT_NOTA_SERVICO WHERE EMPRESA = :E AND SERIE = :S AND "
                                           "NUMERO = :N AND SEQ = :Q"));
        chaveServico(d, empresa, serie, numero);
        d.setInt(QStringLiteral("Q"), seq);
        d.execute();
        r.gravado = true;
    }
    passo.concluir();
    trnota.commitRetaining();
    return r;
}

} // namespace servicos_nota
