#include "payables/historico_pagar.h"

#include "frames/formularios.h"
#include "services/globais.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QStringList>

#include <algorithm>

namespace {

QDate dataHistoricoPagar(db::Query& q, const char* campo)
{
    const db::Field f = q.field(QLatin1String(campo));
    return f.isNull() ? QDate() : f.asDate();
}
double valorHistoricoPagar(db::Query& q, const char* campo)
{
    const db::Field f = q.field(QLatin1String(campo));
    return f.isNull() ? 0.0 : f.asDouble();
}
QString textoHistoricoPagar(db::Query& q, const char* campo)
{
    const db::Field f = q.field(QLatin1String(campo));
    return f.isNull() ? QString() : f.asString();
}
int inteiroHistoricoPagar(db::Query& q, const char* campo)
{
    const db::Field f = q.field(QLatin1String(campo));
    return f.isNull() ? 0 : f.asInt();
}

// The title of company `empresa` a history query read: its key, dates,
// value, balance, payment and reference.
TituloPagar tituloHistoricoPagar(db::Query& q, int empresa)
{
    TituloPagar t;
    t.empresa = empresa;
    t.chave = {textoHistoricoPagar(q, "DOCUMENTO"), inteiroHistoricoPagar(q, "FORNECEDOR"),
               inteiroHistoricoPagar(q, "NUMERO"), textoHistoricoPagar(q, "SERIE"), inteiroHistoricoPagar(q, "SEQ")};
    t.emissao = dataHistoricoPagar(q, "EMISSAO");
    t.vencimento = dataHistoricoPagar(q, "VENCIMENTO");
    t.valor = valorHistoricoPagar(q, "VALOR");
    t.saldo = valorHistoricoPagar(q, "SALDO");
    t.valorPago = valorHistoricoPagar(q, "VALOR_PAGO");
    t.dataPagamento = dataHistoricoPagar(q, "DATA_PAGAMENTO");
    t.referencia = textoHistoricoPagar(q, "REFERENCIA");
    return t;
}

// " (X.EMPRESA = :EMPRESA_0 AND X.FORNECEDOR = :FORNECEDOR_0) OR ..." over
// the supplier's companies, bound by vincularFornecedores.
QString condicaoFornecedoresHistorico(const QString& apelido, const QList<FornecedorEmpresa>& lista)
{
    QStringList partes;
    for (int i = 0; i < lista.size(); ++i)
        partes << QStringLiteral("(%1.EMPRESA = :EMPRESA_%2 AND %1.FORNECEDOR = :FORNECEDOR_%2)").arg(apelido).arg(i);
    // No company: nothing listed.
    return partes.isEmpty() ? QStringLiteral("(1 = 0)") : QLatin1Char('(') + partes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}
void vincularFornecedoresHistorico(db::Query& q, const QList<FornecedorEmpresa>& lista)
{
    for (int i = 0; i < lista.size(); ++i) {
        q.setInt(QStringLiteral("EMPRESA_%1").arg(i), lista[i].empresa);
        q.setInt(QStringLiteral("FORNECEDOR_%1").arg(i), lista[i].fornecedor);
    }
}

bool colunaExisteHistorico(db::Transaction& tr, const QString& tabela, const QString& coluna)
{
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
    static const ColunasHistorico colunas{QStringLiteral("P.FORNECEDOR_NOME"), QStringLiteral("P.REFERENCIA"),
                                          QStringLiteral("P.VALOR"),           QStringLiteral("P.VENCIMENTO"),
                                          QStringLiteral("P.EMISSAO"),         QStringLiteral("P.DOCUMENTO"),
                                          QStringLiteral("P.NUMERO"),          QStringLiteral("P.SEQ")};
    return colunas;
}

QList<TituloHistoricoPagar> ListarHistoricoPagar(db::Transaction& tr, SituacaoHistorico situacao, ModoHistorico modo,
                                                 const QString& texto, bool crescente, int limite)
{
    const ColunasHistorico& col = ColunasHistoricoPagar();
    const CondicaoHistorico c = CondicaoPesquisaHistorico(col, modo, texto, crescente);
    // The keys whose indexes put the state after the company walk them under a
    // balance filter; the others filter the balance as they walk.
    const bool porSituacao = situacao != SituacaoHistorico::Todos
                             && (modo == ModoHistorico::Fornecedor || modo == ModoHistorico::Emissao
                                 || modo == ModoHistorico::Vencimento);
    const QString ordem = OrdemJanelaHistorico(QStringLiteral("P.EMPRESA"),
                                               porSituacao ? QStringLiteral("P.EM_ABERTO") : QString(), col, modo,
                                               c.ordem, crescente);
    QString sql = QStringLiteral("SELECT FIRST %1 P.DOCUMENTO, P.FORNECEDOR, P.NUMERO, P.SERIE, P.SEQ, P.EMISSAO, "
                                 "P.VENCIMENTO, P.VALOR, P.SALDO, P.VALOR_PAGO, P.DATA_PAGAMENTO, P.REFERENCIA, "
                                 "FO.NOME NOME_FORNECEDOR FROM PAGAR P LEFT JOIN FORNECEDOR FO ON FO.EMPRESA = P.EMPRESA "
                                 "AND FO.CADASTRO = P.FORNECEDOR WHERE P.EMPRESA = :EMPRESA")
                      .arg(limite);
    // EM_ABERTO is 'S' exactly when SALDO > 0 and 'N' when SALDO <= 0; named
    // only where an index walks it, so the other keys keep walking their order.
    if (situacao == SituacaoHistorico::Pendentes)
        sql += porSituacao ? QStringLiteral(" AND P.EM_ABERTO = 'S'") : QStringLiteral(" AND P.SALDO > 0");
    else if (situacao == SituacaoHistorico::Pagos)
        sql += porSituacao ? QStringLiteral(" AND P.EM_ABERTO = 'N'") : QStringLiteral(" AND P.SALDO <= 0");
    sql += c.sql + QStringLiteral(" ORDER BY ") + ordem;
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    for (auto it = c.valores.begin(); it != c.valores.end(); ++it)
        q.setValue(it.key(), it.value());
    q.open();
    QList<TituloHistoricoPagar> r;
    for (q.first(); !q.eof(); q.next()) {
        TituloHistoricoPagar h;
        h.titulo = tituloHistoricoPagar(q, EmpresaAtual);
        h.nomeFornecedor = textoHistoricoPagar(q, "NOME_FORNECEDOR");
        r.append(h);
    }
    if (!crescente)
        std::reverse(r.begin(), r.end());
    return r;
}

LinhaHistorico LinhaHistoricoPagar(const TituloHistoricoPagar& h)
{
    const TituloPagar& t = h.titulo;
    return {h.nomeFornecedor, t.referencia, t.valor, t.vencimento, t.emissao, t.chave.numero, t.chave.seq};
}

QList<FornecedorEmpresa> EmpresasHistoricoFornecedor(db::Transaction& tr, int empresa, int fornecedor,
                                                     bool multiEmpresa, const QString& nomeFormulario)
{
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
    q.setInt("EMPRESA", empresa);
    q.setInt("FORNECEDOR", fornecedor);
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
    vincularFornecedoresHistorico(q, empresas);
    q.open();
    QList<TituloPagar> r;
    for (q.first(); !q.eof(); q.next()) {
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
    db::Query e(tr, QStringLiteral("SELECT X.NUMERO, X.EMPRESA, X.SERIE, X.NOTA, X.EMISSAO, X.RECEBIMENTO, X.NATUREZA, "
                                   "X.TOTAL_PRODUTO, X.TOTAL, X.FORNECEDOR, X.VALOR_FRETE, ")
                        + icms + QStringLiteral(" ICMS FROM ENTRADA X WHERE ")
                        + condicaoFornecedoresHistorico(QStringLiteral("X"), empresas));
    vincularFornecedoresHistorico(e, empresas);
    e.open();
    for (e.first(); !e.eof(); e.next()) {
        NotaHistoricoFornecedor n;
        n.empresa = inteiroHistoricoPagar(e, "EMPRESA");
        n.numero = inteiroHistoricoPagar(e, "NUMERO");
        n.serie = textoHistoricoPagar(e, "SERIE");
        n.nota = inteiroHistoricoPagar(e, "NOTA");
        n.emissao = dataHistoricoPagar(e, "EMISSAO");
        n.recebimento = dataHistoricoPagar(e, "RECEBIMENTO");
        n.cfop = textoHistoricoPagar(e, "NATUREZA");
        n.finalidade = QStringLiteral("Compra");
        n.produtos = valorHistoricoPagar(e, "TOTAL_PRODUTO");
        n.total = valorHistoricoPagar(e, "TOTAL");
        n.frete = valorHistoricoPagar(e, "VALOR_FRETE");
        n.icms = valorHistoricoPagar(e, "ICMS");
        n.fornecedor = inteiroHistoricoPagar(e, "FORNECEDOR");
        r.append(n);
    }
    if (!cnpjCpf.trimmed().isEmpty()) {
        // Returns issued to a customer registered with the supplier's CNPJ/CPF,
        // in the same companies.
        QStringList listaEmpresas;
        for (int i = 0; i < empresas.size(); ++i)
            listaEmpresas << QStringLiteral(":EMPRESA_%1").arg(i);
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
            d.empresa = inteiroHistoricoPagar(n, "EMPRESA");
            d.numero = inteiroHistoricoPagar(n, "NUMERO");
            d.nota = d.numero;
            d.serie = textoHistoricoPagar(n, "SERIE");
            d.emissao = dataHistoricoPagar(n, "EMISSAO");
            d.recebimento = dataHistoricoPagar(n, "DATA_SAIDA");
            d.cfop = textoHistoricoPagar(n, "NATUREZA_OPERACAO");
            d.finalidade = textoHistoricoPagar(n, "FINALIDADE_EMISSAO_NFE");
            d.produtos = valorHistoricoPagar(n, "TOTAL_PRODUTO");
            d.total = valorHistoricoPagar(n, "TOTAL");
            d.frete = valorHistoricoPagar(n, "VALOR_FRETE");
            d.icms = valorHistoricoPagar(n, "ICMS");
            d.fornecedor = inteiroHistoricoPagar(n, "CLIENTE");
            r.append(d);
        }
    }
    // Newest first.
    std::stable_sort(r.begin(), r.end(), [](const NotaHistoricoFornecedor& a, const NotaHistoricoFornecedor& b) {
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
    vincularFornecedoresHistorico(q, empresas);
    q.open();
    QList<PedidoHistoricoFornecedor> r;
    for (q.first(); !q.eof(); q.next())
        r.append({inteiroHistoricoPagar(q, "EMPRESA"), inteiroHistoricoPagar(q, "NUMERO"), inteiroHistoricoPagar(q, "FORNECEDOR"),
                  dataHistoricoPagar(q, "EMISSAO"), valorHistoricoPagar(q, "TOTAL"), textoHistoricoPagar(q, "CONTATO")});
    return r;
}

ComprasFornecedor ResumirComprasFornecedor(const QList<NotaHistoricoFornecedor>& notas)
{
    ComprasFornecedor c;
    const NotaHistoricoFornecedor* primeira = nullptr;
    const NotaHistoricoFornecedor* maior = nullptr;
    const NotaHistoricoFornecedor* ultima = nullptr;
    for (const NotaHistoricoFornecedor& n : notas) {
        if (n.finalidade != QLatin1String("Compra") || !n.emissao.isValid())
            continue;
        if (!primeira || n.emissao < primeira->emissao
            || (n.emissao == primeira->emissao && n.numero < primeira->numero))
            primeira = &n;
        if (!maior || n.total > maior->total)
            maior = &n;
        if (!ultima || n.emissao > ultima->emissao)
            ultima = &n;
    }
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
