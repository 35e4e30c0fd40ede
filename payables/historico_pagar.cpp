/*
 * Reads the payable and supplier histories with SELECTs run in the caller's transaction. For the
 * title window a search condition becomes a statement limited to a number of rows, and the rows
 * read are put in ascending order. For a supplier, one call answers pairs of company and supplier
 * code, and that list then drives the title, invoice and order queries through a shared condition
 * and a shared binding of its parameters. The purchase summary works in memory on the invoice
 * list. The title window takes its company from the global EmpresaAtual, while the supplier
 * queries use the pairs they are given.
 */
#include "payables/historico_pagar.h"

#include "frames/formularios.h"
#include "services/globais.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QStringList>

#include <algorithm>

namespace {

// The title of company `empresa` a history query read: its key, dates,
// value, balance, payment and reference.
TituloPagar tituloHistoricoPagar(db::Query& q, int empresa)
{
    // Both title queries must select each column read here under these names. TituloPagar fields
    // that neither of them selects, such as juro and desconto, keep their defaults, so they must
    // not be relied on in a history.
    TituloPagar t;
    t.empresa = empresa;
    t.chave = {q.field("DOCUMENTO").asString(), q.field("FORNECEDOR").asInt(),
               q.field("NUMERO").asInt(), q.field("SERIE").asString(), q.field("SEQ").asInt()};
    t.emissao = q.field("EMISSAO").asDate();
    t.vencimento = q.field("VENCIMENTO").asDate();
    t.valor = q.field("VALOR").asDouble();
    t.saldo = q.field("SALDO").asDouble();
    t.valorPago = q.field("VALOR_PAGO").asDouble();
    t.dataPagamento = q.field("DATA_PAGAMENTO").asDate();
    t.referencia = q.field("REFERENCIA").asString();
    return t;
}

// " (X.EMPRESA = :EMPRESA_0 AND X.FORNECEDOR = :FORNECEDOR_0) OR ..." over
// the supplier's companies, bound by vincularFornecedores.
QString condicaoFornecedoresHistorico(const QString& apelido, const QList<FornecedorEmpresa>& lista)
{
    // Both %2 marks take the same index, so pair 1 of the list becomes :EMPRESA_1 and
    // :FORNECEDOR_1. The pair must stay together, since the same supplier code can belong to
    // someone else in another company.
    QStringList partes;
    for (int i = 0; i < lista.size(); ++i)
        partes << QStringLiteral("(%1.EMPRESA = :EMPRESA_%2 AND %1.FORNECEDOR = :FORNECEDOR_%2)").arg(apelido).arg(i);
    // No company: nothing listed.
    return partes.isEmpty() ? QStringLiteral("(1 = 0)") : QLatin1Char('(') + partes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}
void vincularFornecedoresHistorico(db::Query& q, const QList<FornecedorEmpresa>& lista)
{
    // Needs the same list, in the same order, that built the condition. An empty list binds
    // nothing, which fits the (1 = 0) condition, as that one names no parameters.
    for (int i = 0; i < lista.size(); ++i) {
        q.setInt(QStringLiteral("EMPRESA_%1").arg(i), lista[i].empresa);
        q.setInt(QStringLiteral("FORNECEDOR_%1").arg(i), lista[i].fornecedor);
    }
}

bool colunaExisteHistorico(db::Transaction& tr, const QString& tabela, const QString& coluna)
{
    // Firebird keeps unquoted names in upper case in its system tables and the comparison is
    // exact, so table and column must be passed in upper case.
    db::Query q(tr, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :TABELA "
                                   "AND RDB$FIELD_NAME = :CAMPO"));
    q.setString("TABELA", tabela);
    q.setString("CAMPO", coluna);
    q.open();
    return !q.isEmpty();
}

} // namespace

const ColunasHistorico& ColunasHistoricoPagar()
{
    // Built once and shared by reference. The P. prefix ties these names to the alias of PAGAR in
    // SqlHistoricoPagar, so alias and names must change together.
    static const ColunasHistorico colunas{QStringLiteral("P.FORNECEDOR_NOME"), QStringLiteral("P.REFERENCIA"),
                                          QStringLiteral("P.VALOR"),           QStringLiteral("P.VENCIMENTO"),
                                          QStringLiteral("P.EMISSAO"),         QStringLiteral("P.DOCUMENTO"),
                                          QStringLiteral("P.NUMERO"),          QStringLiteral("P.SEQ")};
    return colunas;
}

QString SqlHistoricoPagar(const db::Database& banco, SituacaoHistorico situacao, ModoHistorico modo,
                          const CondicaoHistorico& c, bool crescente, int limite)
{
    const ColunasHistorico& col = ColunasHistoricoPagar();
    // The keys whose indexes put the state after the company walk them under a
    // balance filter; the others filter the balance as they walk.
    const bool porSituacao = situacao != SituacaoHistorico::Todos
                             && (modo == ModoHistorico::Fornecedor || modo == ModoHistorico::Emissao
                                 || modo == ModoHistorico::Vencimento);
    // The same order text goes to the plan and to ORDER BY, so the index asked for and the order
    // of the rows cannot drift apart. EM_ABERTO takes part only when the filter below names it
    // too.
    const QString ordem = OrdemJanelaHistorico(QStringLiteral("P.EMPRESA"),
                                               porSituacao ? QStringLiteral("P.EM_ABERTO") : QString(), col, modo,
                                               c.ordem, crescente);
    // The supplier's name comes from a subselect and not from a join, so a title whose supplier
    // record is gone still appears, with a null name. The row limit is written into the text,
    // while the company stays a parameter.
    QString sql = QStringLiteral("SELECT FIRST %1 P.DOCUMENTO, P.FORNECEDOR, P.NUMERO, P.SERIE, P.SEQ, P.EMISSAO, "
                                 "P.VENCIMENTO, P.VALOR, P.SALDO, P.VALOR_PAGO, P.DATA_PAGAMENTO, P.REFERENCIA, "
                                 "(SELECT FO.NOME FROM FORNECEDOR FO WHERE FO.EMPRESA = P.EMPRESA AND FO.CADASTRO = "
                                 "P.FORNECEDOR) NOME_FORNECEDOR FROM PAGAR P WHERE P.EMPRESA = :EMPRESA")
                      .arg(limite);
    // EM_ABERTO is 'S' exactly when SALDO > 0 and 'N' when SALDO <= 0; named
    // only where an index walks it, so the other keys keep walking their order.
    if (situacao == SituacaoHistorico::Pendentes)
        sql += porSituacao ? QStringLiteral(" AND P.EM_ABERTO = 'S'") : QStringLiteral(" AND P.SALDO > 0");
    else if (situacao == SituacaoHistorico::Pagos)
        sql += porSituacao ? QStringLiteral(" AND P.EM_ABERTO = 'N'") : QStringLiteral(" AND P.SALDO <= 0");
    // The condition's text follows the WHERE terms directly, so it has to bring its own leading
    // AND. The plan must stand between the WHERE and the ORDER BY, where Firebird's syntax expects
    // it. Example: paid titles by due date are filtered with EM_ABERTO = 'N', and by a key without
    // such an index with SALDO <= 0.
    return sql + c.sql + PlanoJanelaHistorico(banco, QStringLiteral("PAGAR"), QStringLiteral("P"), ordem, c)
           + QStringLiteral(" ORDER BY ") + ordem;
}

QList<TituloHistoricoPagar> ListarHistoricoPagar(db::Transaction& tr, SituacaoHistorico situacao, ModoHistorico modo,
                                                 const QString& texto, bool crescente, int limite)
{
    // Condition and statement must get the same key and direction. Otherwise the rows would be cut
    // on one side of the searched value and ordered for the other.
    const CondicaoHistorico c = CondicaoPesquisaHistorico(ColunasHistoricoPagar(), modo, texto, crescente);
    const QString sql = SqlHistoricoPagar(tr.database(), situacao, modo, c, crescente, limite);
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    // The condition carries its own parameter names and values, so this loop serves whatever key
    // was searched without knowing it.
    for (auto it = c.valores.begin(); it != c.valores.end(); ++it)
        q.setValue(it.key(), it.value());
    q.open();
    QList<TituloHistoricoPagar> r;
    for (q.first(); !q.eof(); q.next()) {
        TituloHistoricoPagar h;
        h.titulo = tituloHistoricoPagar(q, EmpresaAtual);
        h.nomeFornecedor = q.field("NOME_FORNECEDOR").asString();
        r.append(h);
    }
    // FIRST cuts the rows in the order of the statement, so the descending read is what brings the
    // rows nearest to the value. The turn can only come afterwards: with a limit of 3, rows read
    // as 7, 6, 5 are answered as 5, 6, 7.
    if (!crescente)
        std::reverse(r.begin(), r.end());
    return r;
}

LinhaHistorico LinhaHistoricoPagar(const TituloHistoricoPagar& h)
{
    // The values are placed by position and must follow the field order of LinhaHistorico. The two
    // dates side by side, or the two integers at the end, would swap without a compiler error.
    const TituloPagar& t = h.titulo;
    return {h.nomeFornecedor, t.referencia, t.valor, t.vencimento, t.emissao, t.chave.numero, t.chave.seq};
}

QList<FornecedorEmpresa> EmpresasHistoricoFornecedor(db::Transaction& tr, int empresa, int fornecedor,
                                                     bool multiEmpresa, const QString& nomeFormulario)
{
    // The pair asked for always comes first and is not checked against the database, so the answer
    // is never empty. Without the multi-company option no query runs.
    QList<FornecedorEmpresa> r{{empresa, fornecedor}};
    if (!multiEmpresa)
        return r;
    // Other companies know the supplier by its CNPJ/CPF, each under a code
    // of its own, and show it only to a user who may open the screen there.
    db::Query q(tr, QStringLiteral("SELECT O.EMPRESA, O.CADASTRO FROM FORNECEDOR F JOIN FORNECEDOR O ON "
                                   "O.CNPJ_CPF = F.CNPJ_CPF AND O.EMPRESA <> F.EMPRESA WHERE F.EMPRESA = :EMPRESA "
                                   "AND F.CADASTRO = :FORNECEDOR AND TRIM(F.CNPJ_CPF) <> '' AND ")
                        + CondicaoPrivilegioTela(QStringLiteral("O.EMPRESA"))
                        + QStringLiteral(" ORDER BY O.EMPRESA, O.CADASTRO"));
    // The join asks for a different EMPRESA, so the current company is not listed twice. Another
    // company that holds two suppliers with this CNPJ/CPF yields two pairs, one for each code. A
    // null CNPJ/CPF matches nothing, because SQL equality with null is not true.
    q.setInt("EMPRESA", empresa);
    q.setInt("FORNECEDOR", fornecedor);
    // Fills the parameters that CondicaoPrivilegioTela put into the statement, so the names in
    // this map must agree with that condition.
    const QVariantMap privilegio = ValoresPrivilegioTela(nomeFormulario);
    for (auto it = privilegio.begin(); it != privilegio.end(); ++it)
        q.setValue(it.key(), it.value());
    q.open();
    for (q.first(); !q.eof(); q.next())
        r.append({q.field("EMPRESA").asInt(), q.field("CADASTRO").asInt()});
    return r;
}

QList<TituloPagar> TitulosHistoricoFornecedor(db::Transaction& tr, const QList<FornecedorEmpresa>& empresas)
{
    db::Query q(tr, QStringLiteral("SELECT X.EMPRESA, X.DOCUMENTO, X.FORNECEDOR, X.NUMERO, X.SERIE, X.SEQ, X.EMISSAO, "
                                   "X.VENCIMENTO, X.VALOR, X.DATA_PAGAMENTO, X.VALOR_PAGO, X.SALDO, X.REFERENCIA "
                                   "FROM PAGAR X WHERE ")
                        + condicaoFornecedoresHistorico(QStringLiteral("X"), empresas)
                        + QStringLiteral(" ORDER BY X.EMPRESA, X.VENCIMENTO DESC, X.DOCUMENTO, X.NUMERO, X.SERIE, X.SEQ"));
    // The condition above only names the parameters, so this must run before the query is opened.
    vincularFornecedoresHistorico(q, empresas);
    q.open();
    QList<TituloPagar> r;
    for (q.first(); !q.eof(); q.next()) {
        // Rows of several companies come mixed in one result, so the company is read from each row
        // and not from EmpresaAtual. Open and paid titles both come, as the query has no balance
        // filter.
        r.append(tituloHistoricoPagar(q, q.field("EMPRESA").asInt()));
    }
    return r;
}

QList<NotaHistoricoFornecedor> NotasHistoricoFornecedor(db::Transaction& tr, const QList<FornecedorEmpresa>& empresas,
                                                        const QString& cnpjCpf)
{
    QList<NotaHistoricoFornecedor> r;
    // The items' ICMS where the entry items keep it.
    const QString icms = colunaExisteHistorico(tr, QStringLiteral("IT_ENTRADA"), QStringLiteral("VALOR_ICMS"))
                             ? QStringLiteral("(SELECT SUM(I.VALOR_ICMS) FROM IT_ENTRADA I WHERE I.EMPRESA = X.EMPRESA "
                                              "AND I.NUMERO = X.NUMERO)")
                             : QStringLiteral("CAST(0 AS DOUBLE PRECISION)");
    // Where IT_ENTRADA has no VALOR_ICMS, naming it would make the whole statement fail, so a zero
    // of the same kind takes its place. The ICMS alias exists either way and the reading below
    // stays the same. There is no ORDER BY because the final sort orders purchases and returns
    // together.
    db::Query e(tr, QStringLiteral("SELECT X.NUMERO, X.EMPRESA, X.SERIE, X.NOTA, X.EMISSAO, X.RECEBIMENTO, X.NATUREZA, "
                                   "X.TOTAL_PRODUTO, X.TOTAL, X.FORNECEDOR, X.VALOR_FRETE, ")
                        + icms + QStringLiteral(" ICMS FROM ENTRADA X WHERE ")
                        + condicaoFornecedoresHistorico(QStringLiteral("X"), empresas));
    vincularFornecedoresHistorico(e, empresas);
    e.open();
    for (e.first(); !e.eof(); e.next()) {
        NotaHistoricoFornecedor n;
        n.empresa = e.field("EMPRESA").asInt();
        n.numero = e.field("NUMERO").asInt();
        n.serie = e.field("SERIE").asString();
        n.nota = e.field("NOTA").asInt();
        n.emissao = e.field("EMISSAO").asDate();
        n.recebimento = e.field("RECEBIMENTO").asDate();
        n.cfop = e.field("NATUREZA").asString();
        // ResumirComprasFornecedor picks the purchases by this exact text. A change here alone
        // would leave that summary empty.
        n.finalidade = QStringLiteral("Compra");
        n.produtos = e.field("TOTAL_PRODUTO").asDouble();
        n.total = e.field("TOTAL").asDouble();
        n.frete = e.field("VALOR_FRETE").asDouble();
        n.icms = e.field("ICMS").asDouble();
        n.fornecedor = e.field("FORNECEDOR").asInt();
        r.append(n);
    }
    // A blank number cannot tie a customer to the supplier: it would match the customers
    // registered without one, and bring their returns into this history.
    if (!cnpjCpf.trimmed().isEmpty()) {
        // Returns issued to a customer registered with the supplier's CNPJ/CPF,
        // in the same companies.
        QStringList listaEmpresas;
        // Only the companies count here, since the customer is found by CNPJ/CPF. A company that
        // stands twice in the list is bound twice, but IN does not repeat its rows. The list needs
        // at least one pair, which EmpresasHistoricoFornecedor provides.
        for (int i = 0; i < empresas.size(); ++i)
            listaEmpresas << QStringLiteral(":EMPRESA_%1").arg(i);
        // COALESCE turns a null NOTA_ENTRADA into '1', so those invoices stay. Compared directly,
        // null <> '2' would be unknown and the row would drop out.
        db::Query n(tr, QStringLiteral("SELECT N.EMPRESA, N.NUMERO, N.SERIE, N.EMISSAO, N.DATA_SAIDA, N.NATUREZA_OPERACAO, "
                                       "N.TOTAL_PRODUTO, N.TOTAL, N.CLIENTE, N.FINALIDADE_EMISSAO_NFE, N.VALOR_FRETE, "
                                       "(SELECT SUM(IT.VALOR_ICMS) FROM IT_NOTA IT WHERE IT.EMPRESA = N.EMPRESA AND "
                                       "IT.SERIE = N.SERIE AND IT.NUMERO = N.NUMERO) ICMS FROM NOTA N JOIN CLIENTE F ON "
                                       "F.EMPRESA = N.EMPRESA AND F.CADASTRO = N.CLIENTE WHERE F.CNPJ_CPF = :CNPJ_CPF "
                                       "AND N.EMPRESA IN (")
                            + listaEmpresas.join(QStringLiteral(", "))
                            + QStringLiteral(") AND COALESCE(N.NOTA_ENTRADA, '1') <> '2' AND "
                                             "N.FINALIDADE_EMISSAO_NFE = :FINALIDADE"));
        n.setString("CNPJ_CPF", cnpjCpf);
        n.setString("FINALIDADE", QStringLiteral("Devolução"));
        for (int i = 0; i < empresas.size(); ++i)
            n.setInt(QStringLiteral("EMPRESA_%1").arg(i), empresas[i].empresa);
        n.open();
        for (n.first(); !n.eof(); n.next()) {
            NotaHistoricoFornecedor d;
            d.empresa = n.field("EMPRESA").asInt();
            d.numero = n.field("NUMERO").asInt();
            // The query reads a single number for a return, so it serves both as the key and as
            // the invoice number shown.
            d.nota = d.numero;
            d.serie = n.field("SERIE").asString();
            d.emissao = n.field("EMISSAO").asDate();
            // For a return this field holds the date the goods left, not a date of receipt.
            d.recebimento = n.field("DATA_SAIDA").asDate();
            d.cfop = n.field("NATUREZA_OPERACAO").asString();
            d.finalidade = n.field("FINALIDADE_EMISSAO_NFE").asString();
            d.produtos = n.field("TOTAL_PRODUTO").asDouble();
            d.total = n.field("TOTAL").asDouble();
            d.frete = n.field("VALOR_FRETE").asDouble();
            d.icms = n.field("ICMS").asDouble();
            // For a return this is the customer's code in that company, so it must not be used to
            // look up a record in FORNECEDOR.
            d.fornecedor = n.field("CLIENTE").asInt();
            r.append(d);
        }
    }
    // Newest first.
    std::stable_sort(r.begin(), r.end(), [](const NotaHistoricoFornecedor& a, const NotaHistoricoFornecedor& b) {
        // The comparison must stay strict, as the sort requires. Being stable, the sort keeps
        // invoices of the same date in the order they were added, purchases before returns.
        return a.emissao > b.emissao;
    });
    return r;
}

QList<PedidoHistoricoFornecedor> PedidosHistoricoFornecedor(db::Transaction& tr,
                                                            const QList<FornecedorEmpresa>& empresas)
{
    db::Query q(tr, QStringLiteral("SELECT X.EMPRESA, X.NUMERO, X.FORNECEDOR, X.EMISSAO, X.TOTAL, X.CONTATO "
                                   "FROM PEDIDO_COMPRA X WHERE ")
                        + condicaoFornecedoresHistorico(QStringLiteral("X"), empresas)
                        + QStringLiteral(" ORDER BY X.EMPRESA, X.EMISSAO DESC"));
    // Orders are found by the same pairs as titles and invoices, so the supplier's code of each
    // company is matched only inside that company.
    vincularFornecedoresHistorico(q, empresas);
    q.open();
    QList<PedidoHistoricoFornecedor> r;
    for (q.first(); !q.eof(); q.next())
        r.append({q.field("EMPRESA").asInt(), q.field("NUMERO").asInt(), q.field("FORNECEDOR").asInt(),
                  q.field("EMISSAO").asDate(), q.field("TOTAL").asDouble(), q.field("CONTATO").asString()});
    return r;
}

ComprasFornecedor ResumirComprasFornecedor(const QList<NotaHistoricoFornecedor>& notas)
{
    ComprasFornecedor c;
    // These point into the caller's list, which stays unchanged during the call, so no invoice is
    // copied.
    const NotaHistoricoFornecedor* primeira = nullptr;
    const NotaHistoricoFornecedor* maior = nullptr;
    const NotaHistoricoFornecedor* ultima = nullptr;
    for (const NotaHistoricoFornecedor& n : notas) {
        // Undated invoices are left out along with the returns, because an invalid date would
        // disturb the comparisons for first and last.
        if (n.finalidade != QLatin1String("Compra") || !n.emissao.isValid())
            continue;
        if (!primeira || n.emissao < primeira->emissao
            || (n.emissao == primeira->emissao && n.numero < primeira->numero))
            primeira = &n;
        // The strict comparison keeps the invoice met first when totals are equal. In a list
        // ordered newest first, 500.00 on 10 May stays ahead of 500.00 on 2 March, so the date
        // answered is 10 May.
        if (!maior || n.total > maior->total)
            maior = &n;
        // Among invoices of the same latest date, the one met first gives valorUltima; their
        // totals are not added.
        if (!ultima || n.emissao > ultima->emissao)
            ultima = &n;
    }
    // The first invoice counted sets all three pointers, so they are either all set or all null.
    // When null, the dates stay invalid and the values 0.
    if (primeira)
        c.primeira = primeira->emissao;
    if (maior) {
        c.maior = maior->emissao;
        c.valorMaior = maior->total;
    }
    if (ultima) {
        c.ultima = ultima->emissao;
        c.valorUltima = ultima->total;
    }
    return c;
}
