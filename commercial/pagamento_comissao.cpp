/*
 * Works out the commission on internal control documents, pays it by writing payables titles, and
 * builds the representatives' statements. The list, the payment and both statements get their
 * documents from lerDocumentos, which computes commissions from the items. No payment is stored on
 * the document itself: what was paid is found again in the payables through series and reference
 * prefix, so writing and searching have to use the same values. The statements count settled
 * amounts only, while list and payment also count open titles and committed commissions. The
 * payment runs in its own transaction; the other functions use the caller's.
 */
#include "commercial/pagamento_comissao.h"

#include "commercial/campos_comissao.h"

#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/sistema.h"
#include "treasury/titulos_pagar.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace {

// Series given to new titles. The conditions below name it as a literal, so a different value here
// has to be added there, or new payments would not be found.
const QString SerieControle = QStringLiteral("1");
// Written at the start of each title's reference and searched with STARTING WITH. Changing it
// would make commissions paid earlier look unpaid. It is also set between quotes in
// ComissaoPagaNoControle, so it can't contain an apostrophe.
const QString PrefixoReferenciaControle = QStringLiteral("Ref. Comissão Romaneio");

// The titles a document's commission was paid with, series "1" (and "CI",
// which an earlier version wrote). The reference keeps out the month's
// commitment title of the supplier, numbered month and year under the same
// series, which a document numbered alike would otherwise count as paid.
const char* CondicaoTitulosControle =
    "P.EMPRESA = :EMPRESA AND P.DOCUMENTO = 'CR' AND P.FORNECEDOR = :FORNECEDOR AND P.SERIE IN ('1', 'CI') AND "
    "P.REFERENCIA STARTING WITH :PREFIXO";
// What the statements count as paid is what the payables settled of those
// titles; the payment counts their open balance too.
#define LIQUIDACOES_TITULOS_CONTROLE                                                                           \
    " FROM IT_PAGAR I JOIN PAGAR P ON P.EMPRESA = I.EMPRESA AND P.DOCUMENTO = I.DOCUMENTO AND P.FORNECEDOR = "      \
    "I.FORNECEDOR AND P.NUMERO = I.NUMERO AND P.SERIE = I.SERIE AND P.SEQ = I.SEQ WHERE "
// Ends in "WHERE ", ready for CondicaoTitulosControle to follow. With P.NUMERO in the result it
// also needs a GROUP BY, which the caller appends.
const char* LiquidacoesTitulosControle = "SELECT P.NUMERO, SUM(I.VALOR)" LIQUIDACOES_TITULOS_CONTROLE;
// The same sum without the number, so it gives a single value and can stand as a subquery.
const char* SomaLiquidacoesTitulosControle = "SELECT SUM(I.VALOR)" LIQUIDACOES_TITULOS_CONTROLE;
#undef LIQUIDACOES_TITULOS_CONTROLE

// A document with its representative, as the list and the statements read it.
struct DocumentoControle {
    ControleComissao c;
    int representante = 0;
    QString nomeRepresentante, endereco, cidade, fone;
    // When this is not above 0, no payables are looked up and the paid amount is left as it was
    // created.
    int fornecedor = 0;
};

// The documents meeting condicao (on C, RV), their commission computed from
// their items and what titles already cover; only those with a commission
// above 0.
QList<DocumentoControle> lerDocumentos(db::Transaction& tr, const QString& condicao,
                                       const std::function<void(db::Query&)>& vincular, const QString& ordem)
{
    // Two passes over the same condition: the first gathers the items of each document in memory,
    // the second reads the documents and takes their items from there. That avoids one item query
    // per document.
    tr.ensureActive();
    // Both queries use these joins, so a condition can name RV in either. Left joins keep a
    // document whose client or representative is not registered.
    const QString juncoes = QStringLiteral(
        " LEFT JOIN CLIENTE CL ON CL.EMPRESA = C.EMPRESA AND CL.CADASTRO = C.CLIENTE"
        " LEFT JOIN REPRESENTANTE_VENDA RV ON RV.EMPRESA = C.EMPRESA AND RV.CADASTRO = C.REPRESENTANTE");
    db::Query itens(tr, QStringLiteral("SELECT I.EMPRESA, I.NUMERO, I.QUANTIDADE, I.TOTAL, I.PERCENTUAL_COMISSAO "
                                       "FROM IT_CONTROLE_INTERNO I JOIN CONTROLE_INTERNO C ON C.EMPRESA = I.EMPRESA AND "
                                       "C.NUMERO = I.NUMERO") +
                            juncoes + QStringLiteral(" WHERE ") + condicao +
                            QStringLiteral(" ORDER BY I.EMPRESA, I.NUMERO, I.SEQ"));
    // Called once for each of the two queries, so it must bind everything the condition names and
    // must not count on running only once.
    vincular(itens);
    itens.open();
    struct Itens {
        QList<ItemComissaoControle> lista;
        double quantidade = 0;
    };
    // Keyed by company and number, since one call may span companies that use the same numbers.
    QHash<QPair<int, int>, Itens> porDocumento;
    for (itens.first(); !itens.eof(); itens.next()) {
        // The first item of a document creates its entry; later ones add to it.
        Itens& i = porDocumento[{itens.field(QStringLiteral("EMPRESA")).asInt(), itens.field(QStringLiteral("NUMERO")).asInt()}];
        i.lista << ItemComissaoControle{itens.field(QStringLiteral("TOTAL")).asDouble(),
                                        itens.field(QStringLiteral("PERCENTUAL_COMISSAO")).asDouble()};
        i.quantidade += itens.field(QStringLiteral("QUANTIDADE")).asDouble();
    }
    db::Query q(tr, QStringLiteral("SELECT C.EMPRESA, C.NUMERO, C.NUMERO_PEDIDO, C.EMISSAO, C.CLIENTE, CL.NOME AS NOME_CLIENTE, "
                                   "C.ORDEM_COMPRA, C.TOTAL, C.VALOR_DESCONTO, C.TOTAL_PRODUTO, C.REPRESENTANTE, "
                                   "RV.NOME AS NOME_REPRESENTANTE, RV.ENDERECO, RV.BAIRRO, RV.CEP, RV.CIDADE, RV.ESTADO, "
                                   "RV.FONE, RV.FORNECEDOR FROM CONTROLE_INTERNO C") +
                        juncoes + QStringLiteral(" WHERE ") + condicao + QStringLiteral(" ORDER BY ") + ordem);
    vincular(q);
    q.open();
    QList<DocumentoControle> docs;
    QMap<QPair<int, int>, QHash<int, double>> pagos; // (company, supplier) -> number -> covered
    for (q.first(); !q.eof(); q.next()) {
        DocumentoControle d;
        d.c.empresa = q.field(QStringLiteral("EMPRESA")).asInt();
        d.c.numero = q.field(QStringLiteral("NUMERO")).asInt();
        // A document without items gets an empty list and quantity 0.
        const Itens i = porDocumento.value({d.c.empresa, d.c.numero});
        d.c.comissao = os::roundHalfAway(ComissaoControleInterno(i.lista, q.field(QStringLiteral("VALOR_DESCONTO")).asDouble(),
                                                                 q.field(QStringLiteral("TOTAL_PRODUTO")).asDouble()),
                                         2);
        // The test comes after rounding to cents, so a commission of 0.004 is 0.00 by now and the
        // document is left out.
        if (!(d.c.comissao > 0))
            continue;
        d.c.quantidade = i.quantidade;
        d.c.numeroPedido = q.field(QStringLiteral("NUMERO_PEDIDO")).asInt();
        // A null issue date becomes an invalid QDate.
        d.c.emissao = q.field(QStringLiteral("EMISSAO")).isNull() ? QDate()
                                                                   : q.field(QStringLiteral("EMISSAO")).asDate();
        d.c.cliente = q.field(QStringLiteral("CLIENTE")).asInt();
        d.c.nomeCliente = q.field(QStringLiteral("NOME_CLIENTE")).asString();
        d.c.ordemCompra = q.field(QStringLiteral("ORDEM_COMPRA")).asString();
        d.c.total = os::roundHalfAway(q.field(QStringLiteral("TOTAL")).asDouble(), 2);
        d.representante = q.field(QStringLiteral("REPRESENTANTE")).asInt();
        d.nomeRepresentante = q.field(QStringLiteral("NOME_REPRESENTANTE")).asString();
        d.endereco = q.field(QStringLiteral("ENDERECO")).asString() + QStringLiteral(" ") + q.field(QStringLiteral("BAIRRO")).asString();
        d.cidade = q.field(QStringLiteral("CEP")).asString() + QStringLiteral(" ") + q.field(QStringLiteral("CIDADE")).asString() +
                   QStringLiteral(" ") + q.field(QStringLiteral("ESTADO")).asString();
        d.fone = q.field(QStringLiteral("FONE")).asString();
        d.fornecedor = q.field(QStringLiteral("FORNECEDOR")).asInt();
        if (d.fornecedor > 0) {
            const QPair<int, int> chave{d.c.empresa, d.fornecedor};
            // The payables are read once per company and supplier, for all document numbers
            // together, and kept for the documents that follow.
            if (!pagos.contains(chave)) {
                db::Query p(tr, QString::fromLatin1(LiquidacoesTitulosControle) +
                                    QString::fromLatin1(CondicaoTitulosControle) + QStringLiteral(" GROUP BY P.NUMERO"));
                p.setInt(QStringLiteral("EMPRESA"), d.c.empresa);
                p.setInt(QStringLiteral("FORNECEDOR"), d.fornecedor);
                p.setString(QStringLiteral("PREFIXO"), PrefixoReferenciaControle);
                p.open();
                // The entry is created here even if the query returns nothing, so a supplier
                // without payments is not queried again.
                QHash<int, double>& h = pagos[chave];
                for (p.first(); !p.eof(); p.next())
                    h.insert(p.field(0).asInt(), p.field(1).asDouble());
            }
            // A number without settlements gives 0. Open titles are not in this figure;
            // ListarControlesComissao replaces it with one that includes them.
            d.c.pago = os::roundHalfAway(pagos.value(chave).value(d.c.numero), 2);
        }
        docs << d;
    }
    return docs;
}

// The prefix comes first, so cutting at 50 characters never touches the part the searches rely on.
// The fixed text takes 37, which leaves 13 digits for both numbers: 1234 and 567890 give 47.
// Beyond that the end of the order number is lost.
QString referenciaControle(int numero, int pedido)
{
    return (PrefixoReferenciaControle + QStringLiteral(" Nº ") + QString::number(numero) + QStringLiteral(" Pedido Nº ") +
            QString::number(pedido))
        .left(50);
}

} // namespace

// Commission 100.00 with 30.25 paid gives 69.75. It turns negative when more was paid than the
// commission now comes to.
double ControleComissao::saldo() const
{
    return os::roundHalfAway(comissao - pago, 2);
}

// Tells three cases apart: no such representative (no value), a representative whose supplier
// can't be found (fornecedorExiste false), and one who can be paid through an existing supplier.
std::optional<RepresentantePagamentoComissao> LerRepresentanteComissao(db::Transaction& tr, int empresa, int codigo)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT RV.CADASTRO, RV.NOME, RV.FORNECEDOR, FO.CADASTRO AS EXISTE, FO.NOME AS NOME_FORNECEDOR "
                                   "FROM REPRESENTANTE_VENDA RV LEFT JOIN FORNECEDOR FO ON FO.EMPRESA = RV.EMPRESA AND "
                                   "FO.CADASTRO = RV.FORNECEDOR WHERE RV.EMPRESA = :EMPRESA AND RV.CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    RepresentantePagamentoComissao r;
    r.codigo = codigo;
    r.nome = q.field(QStringLiteral("NOME")).asString();
    r.fornecedor = q.field(QStringLiteral("FORNECEDOR")).asInt();
    // The supplier's own key is null when the join finds no row, which also covers a supplier code
    // that points to nothing.
    r.fornecedorExiste = !q.field(QStringLiteral("EXISTE")).isNull();
    r.nomeFornecedor = q.field(QStringLiteral("NOME_FORNECEDOR")).asString();
    return r;
}

// Sums the commission the monthly commitment has already taken from this document's instalments,
// from two sources: instalments committed at invoicing and settlements committed when received.
// Each row goes through ComissaoLinhaEmpenho, and only the total is rounded.
double ComissaoEmpenhadaControle(db::Transaction& tr, int empresa, int numero)
{
    tr.ensureActive();
    // Each committed row counts what the commitment added for it: the
    // instalment's invoice commission, or the settlement's (measured against
    // the whole title in the full-settlement mode).
    const QString documento = QStringLiteral(
        " JOIN CONTROLE_INTERNO C ON C.EMPRESA = R.EMPRESA AND C.NUMERO = R.NUMERO AND C.CLIENTE = R.CLIENTE "
        "WHERE R.EMPRESA = :EMPRESA AND R.DOCUMENTO = 'CI' AND R.NUMERO = :NUMERO AND R.SERIE = 1 AND ");
    // Both queries return the same four columns, V, COMISSAO_REAL, PERC_COMISSAO_DESCONTO_IC and
    // COMISSAO, so one loop can read either. A new column has to be added to both.
    const QString consultas[] = {
        QStringLiteral("SELECT R.VALOR AS V, R.COMISSAO_REAL, R.PERC_COMISSAO_DESCONTO_IC, "
                       "R.VALOR_COMISSAO_FATURA AS COMISSAO FROM RECEBER R") +
            documento + QStringLiteral("R.STATUS_COMISSAO_FATURA = :EMPENHADO"),
        QStringLiteral("SELECT CASE WHEN R.TIPO_COMISSAO = :INTEGRAL THEN R.VALOR ELSE I.VALOR END AS V, "
                       "R.COMISSAO_REAL, R.PERC_COMISSAO_DESCONTO_IC, I.VALOR_COMISSAO_LIQUIDACAO AS COMISSAO "
                       "FROM IT_RECEBER I JOIN RECEBER R ON R.EMPRESA = I.EMPRESA AND R.DOCUMENTO = I.DOCUMENTO AND "
                       "R.CLIENTE = I.CLIENTE AND R.NUMERO = I.NUMERO AND R.SERIE = I.SERIE AND R.SEQ = I.SEQ") +
            documento + QStringLiteral("I.STATUS_COMISSAO_LIQUIDACAO = :EMPENHADO")};
    double total = 0;
    for (const QString& sql : consultas) {
        db::Query q(tr, sql);
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setInt(QStringLiteral("NUMERO"), numero);
        q.setString(QStringLiteral("EMPENHADO"), QStringLiteral("Empenhado"));
        // Only the settlements query has this parameter, so it is bound only where the text
        // contains it.
        if (sql.contains(QStringLiteral(":INTEGRAL")))
            q.setString(QStringLiteral("INTEGRAL"), TipoComissaoLiquidacaoIntegral);
        q.open();
        for (q.first(); !q.eof(); q.next())
            total += ComissaoLinhaEmpenho(q.field(QStringLiteral("V")).asDouble(),
                                          q.field(QStringLiteral("COMISSAO_REAL")).asDouble(),
                                          q.field(QStringLiteral("PERC_COMISSAO_DESCONTO_IC")).asDouble(),
                                          q.field(QStringLiteral("COMISSAO")).asDouble());
    }
    return os::roundHalfAway(total, 2);
}

// The figure that decides how much can still be paid. With 40.00 settled, 60.00 still open and
// 25.00 committed it answers 125.00. It depends on the supplier, so titles written to another
// supplier for the same document are not counted.
double ValorPagoControleComissao(db::Transaction& tr, int empresa, int fornecedor, int numero)
{
    tr.ensureActive();
    // What the payables settled of the document's titles plus what they still
    // owe: a title written here and not settled yet is already committed, so
    // paying the document again before it is settled never pays it twice.
    // What the month's commitment took of its instalments was paid there.
    const QString condicao = QString::fromLatin1(CondicaoTitulosControle) + QStringLiteral(" AND P.NUMERO = :NUMERO");
    // RDB$DATABASE holds exactly one row, which makes it a carrier for the two subqueries. A sum
    // over no rows is null, so each is turned into 0 on its own; otherwise one missing part would
    // make the whole result null. Only balances above 0 are added, so a negative one does not
    // lower the amount.
    db::Query p(tr, QStringLiteral("SELECT COALESCE((") + QString::fromLatin1(SomaLiquidacoesTitulosControle) +
                        condicao + QStringLiteral("), 0) + COALESCE((SELECT SUM(P.SALDO) FROM PAGAR P WHERE ") +
                        condicao + QStringLiteral(" AND P.SALDO > 0), 0) FROM RDB$DATABASE"));
    p.setInt(QStringLiteral("EMPRESA"), empresa);
    p.setInt(QStringLiteral("FORNECEDOR"), fornecedor);
    p.setString(QStringLiteral("PREFIXO"), PrefixoReferenciaControle);
    p.setInt(QStringLiteral("NUMERO"), numero);
    p.open();
    const double titulos = p.isEmpty() || p.field(0).isNull() ? 0.0 : p.field(0).asDouble();
    return os::roundHalfAway(titulos + ComissaoEmpenhadaControle(tr, empresa, numero), 2);
}

// Answers a piece of SQL, not a result, for use in the WHERE of another query. The first argument
// is the alias of the receivables table and the second an SQL expression for the supplier; both go
// into the text as they are. With "R" it starts "(R.DOCUMENTO = 'CI' AND EXISTS". It repeats the
// rule of CondicaoTitulosControle, so the two have to change together. An open title is enough to
// match.
QString ComissaoPagaNoControle(const QString& titulo, const QString& fornecedor)
{
    return QStringLiteral("(%1.DOCUMENTO = 'CI' AND EXISTS (SELECT 1 FROM PAGAR PC WHERE PC.EMPRESA = %1.EMPRESA AND "
                          "PC.DOCUMENTO = 'CR' AND PC.FORNECEDOR = %2 AND PC.NUMERO = %1.NUMERO AND PC.SERIE IN ('1', "
                          "'CI') AND PC.REFERENCIA STARTING WITH '%3'))")
        .arg(titulo, fornecedor, PrefixoReferenciaControle);
}

// Lists the documents with a commission above 0 that meet the condition below. An instalment
// without settlements qualifies through the null test, since the left join gives it a row with no
// settlement status.
QList<ControleComissao> ListarControlesComissao(db::Transaction& tr, int empresa, int representante, int fornecedor)
{
    // Listed while some "CI" instalment of the document, with its settlements,
    // holds commissions not committed (an empty status is no match).
    const QString condicao = QStringLiteral(
        "C.EMPRESA = :EMPRESA AND C.REPRESENTANTE = :REPRESENTANTE AND EXISTS (SELECT 1 FROM RECEBER R "
        "LEFT JOIN IT_RECEBER IR ON IR.EMPRESA = R.EMPRESA AND IR.DOCUMENTO = R.DOCUMENTO AND IR.CLIENTE = R.CLIENTE "
        "AND IR.NUMERO = R.NUMERO AND IR.SERIE = R.SERIE WHERE R.EMPRESA = C.EMPRESA AND R.DOCUMENTO = 'CI' AND "
        "R.CLIENTE = C.CLIENTE AND R.NUMERO = C.NUMERO AND R.SERIE = 1 AND R.STATUS_COMISSAO_FATURA <> 'Empenhado' "
        "AND (IR.STATUS_COMISSAO_LIQUIDACAO <> 'Empenhado' OR IR.STATUS_COMISSAO_LIQUIDACAO IS NULL))");
    QList<ControleComissao> lista;
    // Taken by reference because the paid amount is replaced before the document is added.
    for (DocumentoControle& d : lerDocumentos(
             tr, condicao,
             [&](db::Query& q) {
                 q.setInt(QStringLiteral("EMPRESA"), empresa);
                 q.setInt(QStringLiteral("REPRESENTANTE"), representante);
             },
             QStringLiteral("C.NUMERO"))) {
        // The list's supplier is the one the screen pays through, and its
        // balance is what the payment will see.
        d.c.pago = fornecedor > 0 ? ValorPagoControleComissao(tr, empresa, fornecedor, d.c.numero) : 0.0;
        // A fully paid document is listed too, with a balance of 0.
        lista << d.c;
    }
    return lista;
}

// Shows how an amount would spread over the listed documents without touching the database. It
// uses the same DistribuirPagamentoComissao as the payment, but all lines at once and with the
// amounts read when the list was made.
DistribuicaoComissao SimularPagamentoComissao(const QList<ControleComissao>& lista,
                                              const QList<PedidoPagamentoComissao::Documento>& documentos, double valor)
{
    QList<LinhaPagamentoComissao> linhas;
    // Marks are matched to the list by position, not by number, so both must be in the same order.
    // With three documents listed and two marks given, the third counts as unmarked.
    for (qsizetype i = 0; i < lista.size(); ++i)
        linhas << LinhaPagamentoComissao{i < documentos.size() ? documentos[i].marcado : false, lista[i].comissao,
                                         lista[i].pago};
    return DistribuirPagamentoComissao(linhas, valor);
}

// Pays the marked documents one after another in the order given until the amount is used up. Each
// is locked, read again, given its share and written before the next one starts. Either all of it
// is committed or, on any exception, nothing is.
ResultadoPagamentoComissao PagarComissaoControles(db::Database& banco, const PedidoPagamentoComissao& p,
                                                  const std::function<void(int numero)>& antesDocumento)
{
    ResultadoPagamentoComissao r;
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    try {
        double restante = os::roundHalfAway(p.valor, 2);
        for (const PedidoPagamentoComissao::Documento& doc : p.documentos) {
            // Once the amount is used up, the remaining documents are neither locked nor read.
            if (!(restante > 0))
                break;
            if (!doc.marcado)
                continue;
            // Runs before the document is locked but inside the transaction, so an exception
            // thrown by it undoes the documents already paid in this run.
            if (antesDocumento)
                antesDocumento(doc.numero);
            // The document first, so that two payments of it follow one another.
            db::Query trava(tr, QStringLiteral("SELECT NUMERO FROM CONTROLE_INTERNO WHERE EMPRESA = :EMPRESA AND "
                                               "NUMERO = :NUMERO WITH LOCK"));
            trava.setInt(QStringLiteral("EMPRESA"), p.empresa);
            trava.setInt(QStringLiteral("NUMERO"), doc.numero);
            trava.open();
            // A document that no longer exists is passed over and its share stays available for
            // the next ones.
            if (trava.isEmpty())
                continue;
            const QList<DocumentoControle> lidos = lerDocumentos(
                tr, QStringLiteral("C.EMPRESA = :EMPRESA AND C.NUMERO = :NUMERO"),
                [&](db::Query& q) {
                    q.setInt(QStringLiteral("EMPRESA"), p.empresa);
                    q.setInt(QStringLiteral("NUMERO"), doc.numero);
                },
                QStringLiteral("C.NUMERO"));
            // Commission and paid amount are read afresh under the lock, not taken from the
            // screen's list, so a payment made since the list was shown is counted.
            LinhaPagamentoComissao linha;
            // lerDocumentos leaves out documents without a commission above 0, so an empty result
            // means there is nothing to pay.
            linha.comissao = lidos.isEmpty() ? 0.0 : lidos[0].c.comissao;
            // Sees the titles written earlier in this same transaction too, so a document that
            // appears twice in the request is measured with its first payment included.
            linha.pago = ValorPagoControleComissao(tr, p.empresa, p.fornecedor, doc.numero);
            // One line at a time against what is left, so earlier documents have first claim on
            // the amount.
            const PagamentoLinhaComissao pagamento = DistribuirPagamentoComissao({linha}, restante).linhas.value(0);
            if (pagamento.valor > 0) {
                // Each further payment of a document becomes the next parcel under the same
                // number: after 1 and 2 comes 3. The lock on the document keeps two payments from
                // reading the same maximum.
                db::Query s(tr, QStringLiteral("SELECT MAX(SEQ) FROM PAGAR WHERE EMPRESA = :EMPRESA AND DOCUMENTO = 'CR' "
                                               "AND FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND SERIE = :SERIE"));
                s.setInt(QStringLiteral("EMPRESA"), p.empresa);
                s.setInt(QStringLiteral("FORNECEDOR"), p.fornecedor);
                s.setInt(QStringLiteral("NUMERO"), doc.numero);
                s.setString(QStringLiteral("SERIE"), SerieControle);
                s.open();
                TituloPagarNovo t;
                t.empresa = p.empresa;
                t.chave = ChaveTituloPagar{QStringLiteral("CR"), p.fornecedor, doc.numero, SerieControle,
                                           s.field(0).asInt() + 1};
                t.emissao = p.hoje;
                // Due on the day it is issued.
                t.vencimento = p.hoje;
                t.hora = p.hora;
                t.valor = pagamento.valor;
                // Starts with the prefix by which ValorPagoControleComissao and the statements
                // recognise the title.
                t.referencia = referenciaControle(doc.numero, doc.numeroPedido);
                t.observacao = p.observacao.trimmed().left(50);
                t.planoContas = p.planoContas;
                t.situacaoTitulo = 1;
                InserirTituloPagar(tr, t);
                // These lists reach the caller only after the commit; when something throws, the
                // result is lost along with the changes.
                r.titulos << TituloPagamentoComissao{doc.numero, t.chave.seq, pagamento.valor};
                // Carries two amounts: what this document was credited, and the total of the whole
                // payment it belongs to. The entries are only returned here, not stored.
                r.historicos << HistoricoComissao{t.observacao + QStringLiteral("  Valor Creditado  ") +
                                                      os::formatNumber(pagamento.valor, 2),
                                                  QStringLiteral("Inclusão"),
                                                  QStringLiteral("Valor Total Pago  ") + os::formatNumber(p.valor, 2) +
                                              QStringLiteral("  à  ") + p.nomeFornecedor + QStringLiteral(" ( ") +
                                              QString::number(p.fornecedor) + QStringLiteral(" )")};
            }
            // Tested apart from the amount, because the status does not depend on a title having
            // been written in this pass. Once 'Creditado', the document no longer meets the
            // 'Pendente' condition of the two statements.
            if (pagamento.creditado) {
                db::Query u(tr, QStringLiteral("UPDATE CONTROLE_INTERNO SET STATUS_COMISSAO_REPRESENTANTE = 'Creditado' "
                                               "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
                u.setInt(QStringLiteral("EMPRESA"), p.empresa);
                u.setInt(QStringLiteral("NUMERO"), doc.numero);
                u.execute();
                r.creditados << doc.numero;
            }
            // Rounded after each step so that binary remainders don't build up. A leftover of a
            // fraction of a cent would pass the test for more than 0 and keep the loop going.
            restante = os::roundHalfAway(restante - pagamento.valor, 2);
        }
        // What the marked documents could not absorb: 500.00 paid on balances of 300.00 and 150.00
        // leaves 50.00 when each is paid in full.
        r.sobra = restante;
        tr.commit();
    } catch (...) {
        // The failure may come from the commit itself, so the state is checked before rolling
        // back. The exception then goes on to the caller.
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    return r;
}

// Joins two kinds of lines: pending documents ("Extrato") and payments to the representatives'
// suppliers ("Pagamento"). The dates limit the payments only; pending documents appear whatever
// their age. The two kinds are read separately and brought together by the sort at the end.
QList<LinhaExtratoComissao> ExtratoComissaoDetalhado(db::Transaction& tr, int empresa, int representanteInicial,
                                                     int representanteFinal, const QDate& inicial, const QDate& final)
{
    QList<LinhaExtratoComissao> linhas;
    // Company 0 means all companies: the condition is left out, and the parameter must then not be
    // bound, which is why the same test returns at each binding.
    const QString porEmpresa = empresa != 0 ? QStringLiteral("C.EMPRESA = :EMPRESA AND ") : QString();
    for (const DocumentoControle& d : lerDocumentos(
             tr,
             porEmpresa + QStringLiteral("C.REPRESENTANTE BETWEEN :INICIAL AND :FINAL AND "
                                         "C.STATUS_COMISSAO_REPRESENTANTE = 'Pendente'"),
             [&](db::Query& q) {
                 if (empresa != 0)
                     q.setInt(QStringLiteral("EMPRESA"), empresa);
                 q.setInt(QStringLiteral("INICIAL"), representanteInicial);
                 q.setInt(QStringLiteral("FINAL"), representanteFinal);
             },
             QStringLiteral("RV.NOME, C.REPRESENTANTE, C.EMPRESA, C.NUMERO"))) {
        LinhaExtratoComissao l;
        l.empresa = d.c.empresa;
        l.representante = d.representante;
        l.nomeRepresentante = d.nomeRepresentante;
        l.endereco = d.endereco;
        l.cidade = d.cidade;
        l.fone = d.fone;
        l.tipo = QStringLiteral("Extrato");
        l.numero = d.c.numero;
        l.numeroPedido = d.c.numeroPedido;
        l.data = d.c.emissao;
        l.cliente = d.c.cliente;
        l.nomeCliente = d.c.nomeCliente;
        l.ordemCompra = d.c.ordemCompra;
        l.quantidade = d.c.quantidade;
        l.total = d.c.total;
        l.comissao = d.c.comissao;
        // Measured against settled amounts only, so it can be higher than the balance the payment
        // list shows for the same document.
        l.saldo = d.c.saldo();
        linhas << l;
    }

    // Representatives without a supplier have no payables to look for and get no payment lines.
    db::Query rv(tr, QStringLiteral("SELECT EMPRESA, CADASTRO, NOME, ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, FONE, FORNECEDOR "
                                    "FROM REPRESENTANTE_VENDA WHERE ") +
                         (empresa != 0 ? QStringLiteral("EMPRESA = :EMPRESA AND ") : QString()) +
                         QStringLiteral("CADASTRO BETWEEN :INICIAL AND :FINAL AND FORNECEDOR > 0 ORDER BY CADASTRO"));
    if (empresa != 0)
        rv.setInt(QStringLiteral("EMPRESA"), empresa);
    rv.setInt(QStringLiteral("INICIAL"), representanteInicial);
    rv.setInt(QStringLiteral("FINAL"), representanteFinal);
    rv.open();
    // Reads every settlement of the supplier in the period, not only those of commission titles.
    // The document type and prefix are tested in the join, not in the WHERE: a settlement of some
    // other title stays in the statement, just without order number and client. One query object
    // is bound and opened again for each representative.
    db::Query pg(tr, QStringLiteral(
                         "SELECT P.DOCUMENTO, P.NUMERO, P.SEQ, I.DATA, I.VALOR, P.OBSERVACAO, CI.NUMERO_PEDIDO, CI.CLIENTE, "
                         "CL.NOME FROM IT_PAGAR I JOIN PAGAR P ON P.EMPRESA = I.EMPRESA AND P.DOCUMENTO = I.DOCUMENTO AND "
                         "P.FORNECEDOR = I.FORNECEDOR AND P.NUMERO = I.NUMERO AND P.SERIE = I.SERIE AND P.SEQ = I.SEQ "
                         "LEFT JOIN CONTROLE_INTERNO CI ON CI.EMPRESA = P.EMPRESA AND CI.NUMERO = P.NUMERO AND "
                         "P.DOCUMENTO = 'CR' AND P.REFERENCIA STARTING WITH :PREFIXO "
                         "LEFT JOIN CLIENTE CL ON CL.EMPRESA = CI.EMPRESA AND CL.CADASTRO = CI.CLIENTE "
                         "WHERE I.EMPRESA = :EMPRESA AND I.FORNECEDOR = :FORNECEDOR AND "
                         "I.DATA >= :INICIO AND I.DATA < :FIM ORDER BY I.DATA, P.DOCUMENTO, P.NUMERO, P.SERIE, P.SEQ"));
    for (rv.first(); !rv.eof(); rv.next()) {
        pg.setString(QStringLiteral("PREFIXO"), PrefixoReferenciaControle);
        pg.setInt(QStringLiteral("EMPRESA"), rv.field(0).asInt());
        pg.setInt(QStringLiteral("FORNECEDOR"), rv.field(QStringLiteral("FORNECEDOR")).asInt());
        pg.setDateTime(QStringLiteral("INICIO"), QDateTime(inicial, QTime(0, 0)));
        // The end is midnight of the day after, compared with "less than", so settlements at any
        // hour of the final day are included. A final day of the 31st gives the 1st at 00:00.
        pg.setDateTime(QStringLiteral("FIM"), QDateTime(final.addDays(1), QTime(0, 0)));
        pg.open();
        for (pg.first(); !pg.eof(); pg.next()) {
            LinhaExtratoComissao l;
            // Taken from the representative's row, because the parameter may be 0 for all
            // companies.
            l.empresa = rv.field(0).asInt();
            l.representante = rv.field(QStringLiteral("CADASTRO")).asInt();
            l.nomeRepresentante = rv.field(QStringLiteral("NOME")).asString();
            l.endereco = rv.field(QStringLiteral("ENDERECO")).asString() + QStringLiteral(" ") + rv.field(QStringLiteral("BAIRRO")).asString();
            l.cidade = rv.field(QStringLiteral("CEP")).asString() + QStringLiteral(" ") + rv.field(QStringLiteral("CIDADE")).asString() +
                       QStringLiteral(" ") + rv.field(QStringLiteral("ESTADO")).asString();
            l.fone = rv.field(QStringLiteral("FONE")).asString();
            l.tipo = QStringLiteral("Pagamento");
            l.documento = pg.field(QStringLiteral("DOCUMENTO")).asString();
            l.numero = pg.field(QStringLiteral("NUMERO")).asInt();
            l.parcela = pg.field(QStringLiteral("SEQ")).asInt();
            l.numeroPedido = pg.field(QStringLiteral("NUMERO_PEDIDO")).asInt();
            l.data = pg.field(QStringLiteral("DATA")).asDate();
            l.cliente = pg.field(QStringLiteral("CLIENTE")).asInt();
            l.nomeCliente = pg.field(QStringLiteral("NOME")).asString();
            l.observacao = pg.field(QStringLiteral("OBSERVACAO")).asString();
            l.valorPago = os::roundHalfAway(pg.field(QStringLiteral("VALOR")).asDouble(), 2);
            linhas << l;
        }
    }
    // Groups by representative, where name comes first and the code separates people of equal
    // name. "Extrato" sorts before "Pagamento", so changing either text can change the order of
    // the sections. Within a section lines go by date and number; full ties, such as parcels
    // settled on one day, keep the order of their query.
    std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaExtratoComissao& a, const LinhaExtratoComissao& b) {
        return std::tie(a.nomeRepresentante, a.representante, a.tipo, a.data, a.numero) <
               std::tie(b.nomeRepresentante, b.representante, b.tipo, b.data, b.numero);
    });
    return linhas;
}

// Adds up the pending documents into one line per representative. It uses the same documents,
// commissions and settled amounts as the detailed statement, for a single company.
QList<LinhaResumoComissao> ExtratoComissaoResumido(db::Transaction& tr, int empresa)
{
    QList<LinhaResumoComissao> linhas;
    for (const DocumentoControle& d : lerDocumentos(
             tr, QStringLiteral("C.EMPRESA = :EMPRESA AND C.STATUS_COMISSAO_REPRESENTANTE = 'Pendente'"),
             [&](db::Query& q) { q.setInt(QStringLiteral("EMPRESA"), empresa); },
             QStringLiteral("RV.NOME, C.REPRESENTANTE, C.NUMERO"))) {
        // Searched by code, since names may repeat. New lines are appended as they turn up, so the
        // result keeps the query's order by name.
        auto it = std::find_if(linhas.begin(), linhas.end(),
                               [&](const LinhaResumoComissao& l) { return l.representante == d.representante; });
        if (it == linhas.end()) {
            linhas << LinhaResumoComissao{d.representante, d.nomeRepresentante};
            // Appending may move the list's storage, which makes the old iterator invalid; it is
            // taken again and points to the new line.
            it = linhas.end() - 1;
        }
        it->total = os::roundHalfAway(it->total + d.c.total, 2);
        it->comissao = os::roundHalfAway(it->comissao + d.c.comissao, 2);
        it->pago = os::roundHalfAway(it->pago + d.c.pago, 2);
        // Recomputed from the running totals after each document: commissions of 50.00 and 30.00
        // with 20.00 paid end at 60.00.
        it->saldo = os::roundHalfAway(it->comissao - it->pago, 2);
    }
    return linhas;
}
