/*
 * Computes a company's sales position between two dates from two sources, invoices ("NF") and
 * internal control documents ("CI"), and keeps their figures in separate columns. The results form
 * a drill-down: the position gives one row per reference, a reference opens into product rows, and
 * a product row opens into its documents, so the keys of one level are the arguments of the next.
 * A separate calculation spreads the quantities of one product or reference over months and years.
 * The code here only runs SELECTs, all in the caller's transaction, so levels read in different
 * transactions may see different data.
 */
#include "commercial/posicao_venda.h"

#include "commercial/regras_commercial.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QMap>

#include <algorithm>

namespace {

// Counted invoices: billed or authorised, of a nature that counts as billing.
const char* notaContada = "N.EMPRESA = :EMPRESA AND N.EMISSAO >= :INICIO AND N.EMISSAO < :FIM "
                          "AND N.STATUS IN ('Faturada', 'NFE Autorizada') AND EXISTS (SELECT 1 FROM NATUREZA_OPERACAO NAT "
                          "WHERE NAT.EMPRESA = N.EMPRESA AND NAT.CADASTRO = N.NATUREZA_OPERACAO "
                          "AND NAT.GERA_FATURAMENTO_OPERACIONAL = '2')";

// The period's invoices by their issue date alone: with the company's key
// as well the engine would read every invoice of the company.
const QString planoNotas = QStringLiteral("PLAN (N INDEX (IDXEMISSAO_NOTA_FISCAL))");

// Binds the three parameters that the period queries share, so their SQL must use exactly these
// names. The start is inclusive and the end exclusive: for 1 to 31 March, FIM becomes 1 April, and
// an invoice stamped 31 March 18:00 still counts. A statement that repeats the names, such as the
// UNION below, needs just one call.
void periodo(db::Query& q, int empresa, const QDate& inicio, const QDate& fim)
{
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setDate(QStringLiteral("INICIO"), inicio);
    // The whole last day, whatever time a timestamp carries.
    q.setDate(QStringLiteral("FIM"), fim.addDays(1));
}

// Money is accumulated at two decimals and quantities at three; the two helpers keep those scales
// from being mixed up.
double somar(double a, double b) { return SomarArredondado(a, b, 2); }
double somarQ(double a, double b) { return SomarArredondado(a, b, 3); }

} // namespace

// Fills the totals first and the rows per reference afterwards, from separate queries. The totals
// come from the document headers while the reference rows add up items, with the invoice ones net
// of the ICMS discount, so the rows need not add up to the totals. Several statements name their
// indexes in a PLAN clause, and Firebird rejects such a statement when an index it names no longer
// exists.
PosicaoVenda CalcularPosicaoVenda(db::Transaction& tr, int empresa, const QDate& inicio, const QDate& fim)
{
    tr.ensureActive();
    PosicaoVenda p;
    TotaisPosicaoVenda& t = p.totais;
    // Declared outside the block because the invoice commission is only combined with that of the
    // internal control documents after both have been read.
    double comissaoNotas = 0;
    {
        // One pass over the period's billed invoices gives the three sums,
        // each with its own condition: counted nature (products and total),
        // output invoice (ICMS and IPI), commission on positive amounts.
        db::Query q(tr, QStringLiteral("SELECT IIF(EXISTS (SELECT 1 FROM NATUREZA_OPERACAO NAT "
                                       "WHERE NAT.EMPRESA = N.EMPRESA AND NAT.CADASTRO = N.NATUREZA_OPERACAO "
                                       "AND NAT.GERA_FATURAMENTO_OPERACIONAL = '2'), 1, 0), N.NOTA_ENTRADA, "
                                       "N.TOTAL_PRODUTO, N.TOTAL, N.VALOR_ICMS, N.VALOR_IPI, N.COMISSAO FROM NOTA N "
                                       "WHERE N.EMPRESA = :EMPRESA AND N.EMISSAO >= :INICIO AND N.EMISSAO < :FIM "
                                       "AND N.STATUS IN ('Faturada', 'NFE Autorizada') ") + planoNotas);
        periodo(q, empresa, inicio, fim);
        // These sums stay unrounded until the loop ends. Rounding at each invoice would lose small
        // parts: three values of 0.004 give 0.012, stored as 0.01, while rounding each one first
        // would give 0.00.
        double produto = 0, total = 0, icms = 0, ipi = 0, comissao = 0;
        for (q.openForward(); !q.eof(); q.fetchNext()) {
            // The flag is read per row instead of filtering in the WHERE, because an invoice whose
            // nature does not count still has to reach the tax and commission sums below. With
            // flag 0, NOTA_ENTRADA '1' and ICMS 18, it adds 18 to the ICMS and nothing to the
            // products or the total.
            if (q.field(0).asInt() == 1) {
                produto += q.field(2).asDouble();
                total += q.field(3).asDouble();
            }
            if (q.field(1).asString() == QLatin1String("1")) {
                icms += q.field(4).asDouble();
                ipi += q.field(5).asDouble();
            }
            // Runs for every invoice read, whatever its nature, so the commission may include an
            // invoice that is absent from totalNota01.
            comissao += ComissaoNotaPosicao(q.field(6).asDouble(), q.field(2).asDouble(), q.field(3).asDouble());
        }
        t.produtoNota01 = SomarArredondado(0, produto, 2);
        t.totalNota01 = SomarArredondado(0, total, 2);
        t.icms = SomarArredondado(0, icms, 2);
        t.ipi = SomarArredondado(0, ipi, 2);
        comissaoNotas = SomarArredondado(0, comissao, 2);
    }
    double comissaoCi = 0;
    {
        // Internal control documents are taken by company and date alone, with no condition on
        // status or nature. COMISSAO is used as a percentage of the total: 2000 at 3 gives (2000 /
        // 100) * 3 = 60.
        db::Query q(tr, QStringLiteral("SELECT SUM(C.TOTAL_PRODUTO), SUM(C.TOTAL), SUM((C.TOTAL / 100) * C.COMISSAO) "
                                       "FROM CONTROLE_INTERNO C WHERE C.EMPRESA = :EMPRESA AND C.EMISSAO >= :INICIO "
                                       "AND C.EMISSAO < :FIM PLAN (C INDEX (IDXEMISSAO_CONTROLE_INTERNO))"));
        periodo(q, empresa, inicio, fim);
        // An aggregate without GROUP BY returns exactly one row, so the fields are read without
        // testing for the end; in a period without documents the three sums are null.
        q.open();
        t.produtoNota02 = SomarArredondado(0, q.field(0).asDouble(), 2);
        t.totalNota02 = SomarArredondado(0, q.field(1).asDouble(), 2);
        comissaoCi = SomarArredondado(0, q.field(2).asDouble(), 2);
    }
    // Adds the parts already rounded, so that each total matches the two figures it is made of.
    // Raw parts of 10.004 and 10.004 become 10.00 + 10.00 = 20.00, where adding before rounding
    // would give 20.01.
    t.totalProdutos = somar(t.produtoNota01, t.produtoNota02);
    t.faturamento = somar(t.totalNota01, t.totalNota02);
    t.comissao = somar(comissaoNotas, comissaoCi);
    {
        // Both kinds of titles; UNION ALL keeps two equal partial sums apart
        // (the quotient is the same either way). The kind is compared as an
        // expression so the titles are read by their issue date, not by the
        // key's company and kind (every title of that kind).
        db::Query q(tr, QStringLiteral(
                            "SELECT SUM((R.VENCIMENTO - R.EMISSAO) * R.VALOR), SUM(R.VALOR) FROM RECEBER R "
                            "LEFT JOIN NOTA N ON N.EMPRESA = R.EMPRESA AND N.SERIE = R.SERIE AND N.NUMERO = R.NUMERO "
                            "LEFT JOIN NATUREZA_OPERACAO NAT ON NAT.EMPRESA = N.EMPRESA AND NAT.CADASTRO = N.NATUREZA_OPERACAO "
                            "WHERE R.EMPRESA = :EMPRESA AND R.DOCUMENTO || '' = 'NF' AND R.EMISSAO >= :INICIO "
                            "AND R.EMISSAO < :FIM AND NAT.GERA_FATURAMENTO_OPERACIONAL = '2' "
                            "PLAN JOIN (JOIN (R INDEX (IDXEMISSAO_RECEBER), N INDEX (PK_NOTA)), NAT INDEX (PK_NATUREZA_OPERACAO)) "
                            "UNION ALL "
                            "SELECT SUM((R.VENCIMENTO - R.EMISSAO) * R.VALOR), SUM(R.VALOR) FROM RECEBER R "
                            "WHERE R.EMPRESA = :EMPRESA AND R.DOCUMENTO || '' = 'CI' AND R.EMISSAO >= :INICIO "
                            "AND R.EMISSAO < :FIM PLAN (R INDEX (IDXEMISSAO_RECEBER))"));
        // Each half yields the days to maturity weighted by amount, and the amount. Titles of 1000
        // due in 30 days and 3000 due in 60 give 210000 and 4000, a quotient of 52.5 days. The
        // condition on NAT in the WHERE also drops "NF" titles whose invoice or nature is not
        // found, in spite of the outer joins.
        periodo(q, empresa, inicio, fim);
        q.open();
        QList<ParcelaPrazo> parcelas;
        // Two rows arrive even when a kind has no titles, since each half is an aggregate without
        // GROUP BY; that row then holds null sums.
        for (q.first(); !q.eof(); q.next())
            parcelas << ParcelaPrazo{q.field(0).asDouble(), q.field(1).asDouble()};
        t.prazoMedio = PrazoMedioPosicao(parcelas);
    }
    // The map merges both sources by reference and keeps its keys sorted, which is why the list
    // taken from it at the end needs no sort of its own.
    QMap<QString, LinhaReferenciaPosicao> refs;
    // Finds the row of a reference or creates it, and returns it by reference so that the caller
    // adds straight into the map. The description is set only on creation: a reference present in
    // both sources keeps the one the invoice query gave, and the second pass fills just its CI
    // columns.
    const auto linha = [&refs](const QString& ref, const QString& descricao) -> LinhaReferenciaPosicao& {
        auto it = refs.find(ref);
        if (it == refs.end())
            it = refs.insert(ref, LinhaReferenciaPosicao{ref, descricao});
        return it.value();
    };
    {
        // The documents of the period drive the join (an outer join keeps
        // the engine from reading every item of the company first); a
        // document without items gives a group without items, left out.
        db::Query q(tr, QStringLiteral("SELECT COALESCE(I.REFERENCIA, ''), MAX(R.DESCRICAO), SUM(I.QUANTIDADE), "
                                       "SUM(I.TOTAL), SUM(I.DESCONTO_ICMS), COUNT(I.NUMERO) FROM NOTA N "
                                       "LEFT JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO "
                                       "LEFT JOIN REFERENCIA R ON R.EMPRESA = I.EMPRESA AND R.REFERENCIA = I.REFERENCIA "
                                       "WHERE %1 GROUP BY 1 "
                                       "PLAN SORT (JOIN (JOIN (N INDEX (IDXEMISSAO_NOTA_FISCAL), I INDEX (PK_IT_NOTA)), "
                                       "R INDEX (PK_REFERENCIA)))")
                            .arg(QLatin1String(notaContada)));
        periodo(q, empresa, inicio, fim);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            // COUNT on an item column skips the null rows of the outer join, so it is 0 only when
            // the whole group has no items. The '' group may mix documents without items and items
            // without a reference; its count is then above 0 and the row stays.
            if (q.field(5).asInt() == 0)
                continue;
            LinhaReferenciaPosicao& l = linha(q.field(0).asString(), q.field(1).asString());
            l.quantidadeNf = somarQ(l.quantidadeNf, q.field(2).asDouble());
            // Invoice items count net of the ICMS discount: a total of 500 with a discount of 20
            // adds 480. The product and document levels subtract it too, so the amounts agree on
            // the way down.
            l.totalNf = somar(l.totalNf, q.field(3).asDouble() - q.field(4).asDouble());
        }
    }
    {
        // Internal control items take their reference from the product register, whereas invoice
        // items carry their own. An item whose product is not registered, or has no reference,
        // therefore falls into the '' group.
        db::Query q(tr, QStringLiteral("SELECT COALESCE(P.REFERENCIA, ''), MAX(R.DESCRICAO), SUM(I.QUANTIDADE), SUM(I.TOTAL), "
                                       "COUNT(I.NUMERO) FROM CONTROLE_INTERNO C "
                                       "LEFT JOIN IT_CONTROLE_INTERNO I ON I.EMPRESA = C.EMPRESA AND I.NUMERO = C.NUMERO "
                                       "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
                                       "LEFT JOIN REFERENCIA R ON R.EMPRESA = P.EMPRESA AND R.REFERENCIA = P.REFERENCIA "
                                       "WHERE C.EMPRESA = :EMPRESA AND C.EMISSAO >= :INICIO AND C.EMISSAO < :FIM GROUP BY 1 "
                                       "PLAN SORT (JOIN (JOIN (JOIN (C INDEX (IDXEMISSAO_CONTROLE_INTERNO), "
                                       "I INDEX (PK_IT_CONTROLE_INTERNO)), P INDEX (PK_PRODUTO)), R INDEX (PK_REFERENCIA)))"));
        periodo(q, empresa, inicio, fim);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            if (q.field(4).asInt() == 0)
                continue;
            LinhaReferenciaPosicao& l = linha(q.field(0).asString(), q.field(1).asString());
            l.quantidadeCi = somarQ(l.quantidadeCi, q.field(2).asDouble());
            l.totalCi = somar(l.totalCi, q.field(3).asDouble());
        }
    }
    p.referencias = refs.values();
    return p;
}

// Opens one reference into its products. A blank reference is a valid argument: it selects the
// items without one, matching the '' row of the position. Invoice and internal control figures of
// the same product share a row.
QList<LinhaProdutoPosicao> ProdutosPosicaoVenda(db::Transaction& tr, int empresa, const QDate& inicio, const QDate& fim,
                                                const QString& referencia)
{
    tr.ensureActive();
    const bool semReferencia = referencia.trimmed().isEmpty();
    // Builds the filter for the column each query uses. For a blank reference the text has no
    // :REFERENCIA parameter, so the binding below must stay under the same test.
    const auto condicao = [semReferencia](const char* coluna) {
        return semReferencia ? QStringLiteral("(%1 IS NULL OR TRIM(%1) = '')").arg(QLatin1String(coluna))
                             : QStringLiteral("%1 = :REFERENCIA").arg(QLatin1String(coluna));
    };
    QList<LinhaProdutoPosicao> linhas;
    // Holds positions rather than pointers, because appending to the list may move its rows in
    // memory.
    QMap<int, int> porCodigo; // product -> row
    {
        db::Query q(tr, QStringLiteral("SELECT I.PRODUTO, I.DESCRICAO, I.UNIDADE, SUM(I.QUANTIDADE), SUM(I.DESCONTO_ICMS), "
                                       "SUM(I.TOTAL) FROM NOTA N "
                                       "JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO "
                                       "WHERE %1 AND %2 GROUP BY I.PRODUTO, I.DESCRICAO, I.UNIDADE")
                            .arg(QLatin1String(notaContada), condicao("I.REFERENCIA")));
        periodo(q, empresa, inicio, fim);
        if (!semReferencia)
            q.setString(QStringLiteral("REFERENCIA"), referencia);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const int produto = q.field(0).asInt();
            // The query groups by description and unit too, so one product can come back several
            // times. Its groups are folded into one row under the first description and unit met:
            // 5 pieces under one text and 3 under another give a single row of 8.
            if (!porCodigo.contains(produto)) {
                porCodigo.insert(produto, linhas.size());
                linhas << LinhaProdutoPosicao{produto, q.field(1).asString(), q.field(2).asString()};
            }
            LinhaProdutoPosicao& l = linhas[porCodigo.value(produto)];
            l.quantidadeNf = somarQ(l.quantidadeNf, q.field(3).asDouble());
            l.totalNf = somar(l.totalNf, q.field(5).asDouble() - q.field(4).asDouble());
        }
    }
    {
        db::Query q(tr, QStringLiteral("SELECT I.PRODUTO, I.DESCRICAO, I.UNIDADE, SUM(I.QUANTIDADE), SUM(I.TOTAL) "
                                       "FROM CONTROLE_INTERNO C "
                                       "JOIN IT_CONTROLE_INTERNO I ON I.EMPRESA = C.EMPRESA AND I.NUMERO = C.NUMERO "
                                       "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
                                       "WHERE C.EMPRESA = :EMPRESA AND C.EMISSAO >= :INICIO AND C.EMISSAO < :FIM AND %1 "
                                       "GROUP BY I.PRODUTO, I.DESCRICAO, I.UNIDADE")
                            .arg(condicao("P.REFERENCIA")));
        periodo(q, empresa, inicio, fim);
        if (!semReferencia)
            q.setString(QStringLiteral("REFERENCIA"), referencia);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const int produto = q.field(0).asInt();
            int indice;
            // The generic product 1 is told apart by the description typed on each item.
            if (produto == 1) {
                // The row gets a null product and stays out of porCodigo, so each description and
                // unit has its own row, apart from any invoice row of product 1. The null is also
                // what makes DocumentosPosicaoVenda search by description.
                indice = linhas.size();
                linhas << LinhaProdutoPosicao{QVariant(), q.field(1).asString(), q.field(2).asString()};
            } else {
                // A product already listed by the invoices receives its CI figures on that same
                // row; only one not yet seen adds a row.
                if (!porCodigo.contains(produto)) {
                    porCodigo.insert(produto, linhas.size());
                    linhas << LinhaProdutoPosicao{produto, q.field(1).asString(), q.field(2).asString()};
                }
                indice = porCodigo.value(produto);
            }
            LinhaProdutoPosicao& l = linhas[indice];
            l.quantidadeCi = somarQ(l.quantidadeCi, q.field(3).asDouble());
            l.totalCi = somar(l.totalCi, q.field(4).asDouble());
        }
    }
    // Must come last, since sorting invalidates the positions in porCodigo. Equal descriptions
    // keep their order, with the rows created by invoices first. QString compares character codes,
    // not the language's alphabet, so an accented initial sorts after Z.
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const LinhaProdutoPosicao& a, const LinhaProdutoPosicao& b) { return a.descricao < b.descricao; });
    return linhas;
}

// Lists the documents behind one product row, one line per document even when several of its items
// carry the product. The description of the row matters as well as its code, because it can be the
// search key.
QList<LinhaDocumentoPosicao> DocumentosPosicaoVenda(db::Transaction& tr, int empresa, const QDate& inicio,
                                                    const QDate& fim, const LinhaProdutoPosicao& produto)
{
    tr.ensureActive();
    QList<LinhaDocumentoPosicao> docs;
    // A row without a product becomes code 0, which falls under the description search of the
    // second query.
    const int codigo = produto.produto.isNull() ? 0 : produto.produto.toInt();
    {
        db::Query q(tr, QStringLiteral("SELECT N.CLIENTE, N.NOME_CLIENTE, N.EMISSAO, N.NUMERO, SUM(I.QUANTIDADE), "
                                       "SUM(I.TOTAL) - SUM(COALESCE(I.DESCONTO_ICMS, 0)) FROM NOTA N "
                                       "JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO "
                                       "WHERE %1 AND I.PRODUTO = :PRODUTO "
                                       "GROUP BY N.CLIENTE, N.NOME_CLIENTE, N.EMISSAO, N.NUMERO")
                            .arg(QLatin1String(notaContada)));
        periodo(q, empresa, inicio, fim);
        q.setInt(QStringLiteral("PRODUTO"), codigo);
        q.open();
        for (q.first(); !q.eof(); q.next())
            docs << LinhaDocumentoPosicao{q.field(0).asInt(), q.field(1).asString(), q.field(2).asDate(),
                                          QStringLiteral("NF"), q.field(3).asInt(), SomarArredondado(0, q.field(4).asDouble(), 3),
                                          SomarArredondado(0, q.field(5).asDouble(), 2)};
    }
    {
        // Codes 0 and 1 do not identify an article, so their internal control items are matched by
        // description. The same flag picks the condition and the parameter bound below; the two
        // must change together, as the SQL contains only one of the names.
        const bool porDescricao = codigo < 2;
        db::Query q(tr, QStringLiteral("SELECT C.CLIENTE, CL.NOME, C.EMISSAO, C.NUMERO, SUM(I.QUANTIDADE), SUM(I.TOTAL) "
                                       "FROM CONTROLE_INTERNO C "
                                       "JOIN IT_CONTROLE_INTERNO I ON I.EMPRESA = C.EMPRESA AND I.NUMERO = C.NUMERO "
                                       "LEFT JOIN CLIENTE CL ON CL.EMPRESA = C.EMPRESA AND CL.CADASTRO = C.CLIENTE "
                                       "WHERE C.EMPRESA = :EMPRESA AND C.EMISSAO >= :INICIO AND C.EMISSAO < :FIM AND %1 "
                                       "GROUP BY C.CLIENTE, CL.NOME, C.EMISSAO, C.NUMERO")
                            .arg(porDescricao ? QStringLiteral("I.DESCRICAO = :DESCRICAO")
                                              : QStringLiteral("I.PRODUTO = :PRODUTO")));
        periodo(q, empresa, inicio, fim);
        if (porDescricao)
            q.setString(QStringLiteral("DESCRICAO"), produto.descricao);
        else
            q.setInt(QStringLiteral("PRODUTO"), codigo);
        q.open();
        for (q.first(); !q.eof(); q.next())
            docs << LinhaDocumentoPosicao{q.field(0).asInt(), q.field(1).asString(), q.field(2).asDate(),
                                          QStringLiteral("CI"), q.field(3).asInt(), SomarArredondado(0, q.field(4).asDouble(), 3),
                                          SomarArredondado(0, q.field(5).asDouble(), 2)};
    }
    // Orders by date, kind and number. The kind is compared as text, so on the same day CI 50
    // comes before NF 10, although the invoices were appended first.
    std::stable_sort(docs.begin(), docs.end(), [](const LinhaDocumentoPosicao& a, const LinhaDocumentoPosicao& b) {
        if (a.emissao != b.emissao)
            return a.emissao < b.emissao;
        if (a.documento != b.documento)
            return a.documento < b.documento;
        return a.numero < b.numero;
    });
    return docs;
}

// Adds up the quantities of one product or one reference by month and year, with invoices and
// internal control documents together in the same cells.
DemonstrativoFisico CalcularDemonstrativoFisico(db::Transaction& tr, int empresa, bool porReferencia,
                                                const QString& codigo, int anoAtual)
{
    tr.ensureActive();
    DemonstrativoFisico d;
    d.anoAtual = anoAtual;
    const QString condicaoNota = porReferencia ? QStringLiteral("P.REFERENCIA = :CODIGO") : QStringLiteral("I.PRODUTO = :CODIGO");
    const QString sqlNota = QStringLiteral(
        "SELECT EXTRACT(YEAR FROM N.EMISSAO), EXTRACT(MONTH FROM N.EMISSAO), SUM(I.QUANTIDADE) FROM NOTA N "
        "JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO "
        "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
        "WHERE N.EMPRESA = :EMPRESA AND N.EMISSAO >= :INICIO AND N.STATUS IN ('Faturada', 'NFE Autorizada') "
        "AND EXISTS (SELECT 1 FROM NATUREZA_OPERACAO NAT WHERE NAT.EMPRESA = N.EMPRESA "
        "AND NAT.CADASTRO = N.NATUREZA_OPERACAO AND NAT.GERA_FATURAMENTO_OPERACIONAL = '2') AND %1 GROUP BY 1, 2 ORDER BY 1, 2")
                                .arg(condicaoNota);
    const QString sqlCi = QStringLiteral(
        "SELECT EXTRACT(YEAR FROM C.EMISSAO), EXTRACT(MONTH FROM C.EMISSAO), SUM(I.QUANTIDADE) FROM CONTROLE_INTERNO C "
        "JOIN IT_CONTROLE_INTERNO I ON I.EMPRESA = C.EMPRESA AND I.NUMERO = C.NUMERO "
        "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
        "WHERE C.EMPRESA = :EMPRESA AND C.EMISSAO >= :INICIO AND %1 GROUP BY 1, 2 ORDER BY 1, 2")
                              .arg(condicaoNota);
    for (const QString& sql : {sqlNota, sqlCi}) {
        db::Query q(tr, sql);
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        // Starts on 1 January five years back: 2024 reads from 1 January 2019. There is no upper
        // limit in the SQL, so the column test below decides which years are kept.
        q.setDate(QStringLiteral("INICIO"), QDate(anoAtual - 5, 1, 1));
        // The parameter type follows the column compared. A product code that is not a number
        // converts to 0 and so searches for product 0.
        if (porReferencia)
            q.setString(QStringLiteral("CODIGO"), codigo);
        else
            q.setInt(QStringLiteral("CODIGO"), codigo.toInt());
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const int coluna = ColunaAnoDemonstrativo(q.field(0).asInt(), anoAtual);
            const int mes = q.field(1).asInt();
            // Guards the array indexes: a column below 1 means the year has no place in the table.
            // March in column 2 lands in quantidades[2][1].
            if (coluna < 1 || mes < 1 || mes > 12)
                continue;
            double& celula = d.quantidades[mes - 1][coluna - 1];
            celula = SomarArredondado(celula, q.field(2).asDouble(), 3);
            // The totals gather the unrounded quantities and are rounded once, after both queries
            // have run.
            d.totais[coluna - 1] += q.field(2).asDouble();
        }
    }
    for (double& t : d.totais)
        t = SomarArredondado(0, t, 3);
    return d;
}
