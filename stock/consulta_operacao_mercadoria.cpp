#include "stock/consulta_operacao_mercadoria.h"

#include "platform/db/query.h"
#include "services/operacao_mercadoria.h"

namespace {

using namespace operacao_mercadoria;

// The balance condition of a status; a program constant, never typed text.
QString condicaoStatusOperacao(StatusConsultaOperacao status)
{
    switch (status) {
    case StatusConsultaOperacao::Baixados:
        return QStringLiteral(" AND C.SALDO <= 0");
    case StatusConsultaOperacao::Pendentes:
        return QStringLiteral(" AND C.SALDO > 0");
    case StatusConsultaOperacao::Todos:
        break;
    }
    return {};
}

QString cnpjParteConsultaOperacao(db::Transaction& tr, const FiltroConsultaOperacao& f)
{
    db::Query q(tr, f.notasEntrada ? QStringLiteral("SELECT CNPJ_CPF FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = :C")
                                   : QStringLiteral("SELECT CNPJ_CPF FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), f.empresa);
    q.setInt(QStringLiteral("C"), f.parte);
    q.open();
    return q.eof() ? QString() : q.field(QStringLiteral("CNPJ_CPF")).asString();
}

void passoNotasOperacao(db::Transaction& tr, const FiltroConsultaOperacao& f, const QString& cnpj,
                        const QString& tipo, QList<NotaConsultaOperacao>& saida)
{
    const bool compra = tipo == CompraEntrada;
    QString sql = compra
        ? QStringLiteral("SELECT DISTINCT C.NUMERO, E.RECEBIMENTO AS DATA_NOTA, C.NATUREZA_OPERACAO, "
                         "NAT.DESCRICAO, C.CLIENTE_FORNECEDOR, P.NOME, E.TOTAL, C.TIPO_NOTA_FISCAL, C.SERIE, "
                         "C.CNPJ_CPF FROM CONTROLE_OPERACAO_MERCADORIA C "
                         "LEFT JOIN ENTRADA E ON E.EMPRESA = C.EMPRESA AND E.SERIE = C.SERIE AND E.NOTA = C.NUMERO "
                         "AND E.FORNECEDOR = C.CLIENTE_FORNECEDOR "
                         "LEFT JOIN FORNECEDOR P ON P.EMPRESA = C.EMPRESA AND P.CADASTRO = C.CLIENTE_FORNECEDOR ")
        : QStringLiteral("SELECT DISTINCT C.NUMERO, N.EMISSAO AS DATA_NOTA, C.NATUREZA_OPERACAO, "
                         "NAT.DESCRICAO, C.CLIENTE_FORNECEDOR, P.NOME, N.TOTAL, C.TIPO_NOTA_FISCAL, C.SERIE, "
                         "C.CNPJ_CPF FROM CONTROLE_OPERACAO_MERCADORIA C "
                         "LEFT JOIN NOTA N ON N.EMPRESA = C.EMPRESA AND CAST(N.SERIE AS VARCHAR(5)) = C.SERIE "
                         "AND N.NUMERO = C.NUMERO "
                         "LEFT JOIN CLIENTE P ON P.EMPRESA = C.EMPRESA AND P.CADASTRO = C.CLIENTE_FORNECEDOR ");
    sql += QStringLiteral("LEFT JOIN NATUREZA_OPERACAO NAT ON NAT.EMPRESA = C.EMPRESA AND NAT.CADASTRO = C.NATUREZA_OPERACAO "
                          "WHERE C.EMPRESA = :EMPRESA AND C.TIPO_NOTA_FISCAL = :TIPO");
    if (!cnpj.trimmed().isEmpty())
        sql += QStringLiteral(" AND C.CNPJ_CPF = :CNPJ");
    if (!f.natureza.trimmed().isEmpty())
        sql += QStringLiteral(" AND C.NATUREZA_OPERACAO = :NATUREZA");
    sql += condicaoStatusOperacao(f.status);
    sql += compra ? QStringLiteral(" ORDER BY E.RECEBIMENTO DESC, C.NUMERO DESC")
                  : QStringLiteral(" ORDER BY N.EMISSAO DESC, C.NUMERO DESC");
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("EMPRESA"), f.empresa);
    q.setString(QStringLiteral("TIPO"), tipo);
    if (!cnpj.trimmed().isEmpty())
        q.setString(QStringLiteral("CNPJ"), cnpj);
    if (!f.natureza.trimmed().isEmpty())
        q.setString(QStringLiteral("NATUREZA"), f.natureza.trimmed());
    q.open();
    for (; !q.eof(); q.next()) {
        NotaConsultaOperacao n;
        n.tipo = q.field(QStringLiteral("TIPO_NOTA_FISCAL")).asString();
        n.serie = q.field(QStringLiteral("SERIE")).asString();
        n.numero = q.field(QStringLiteral("NUMERO")).asInt();
        n.cnpjCpf = q.field(QStringLiteral("CNPJ_CPF")).asString();
        n.emissao = q.field(QStringLiteral("DATA_NOTA")).asDate();
        n.natureza = q.field(QStringLiteral("NATUREZA_OPERACAO")).asString();
        n.descricaoNatureza = n.natureza + QStringLiteral(" - ") + q.field(QStringLiteral("DESCRICAO")).asString();
        n.codigo = q.field(QStringLiteral("CLIENTE_FORNECEDOR")).asInt();
        n.nome = q.field(QStringLiteral("NOME")).asString();
        n.total = q.field(QStringLiteral("TOTAL")).asDouble();
        saida.append(n);
    }
}

} // namespace

QList<NotaConsultaOperacao> ListarNotasOperacao(db::Transaction& tr, const FiltroConsultaOperacao& filtro)
{
    const QString cnpj = cnpjParteConsultaOperacao(tr, filtro);
    QList<NotaConsultaOperacao> notas;
    if (filtro.notasEntrada) {
        passoNotasOperacao(tr, filtro, cnpj, CompraEntrada, notas);
        passoNotasOperacao(tr, filtro, cnpj, VendaEntrada, notas);
    } else {
        passoNotasOperacao(tr, filtro, cnpj, VendaSaida, notas);
    }
    return notas;
}

QList<MercadoriaConsultaOperacao> ListarMercadoriasOperacao(db::Transaction& tr, int empresa,
                                                            const NotaConsultaOperacao& nota,
                                                            StatusConsultaOperacao status)
{
    QList<MercadoriaConsultaOperacao> linhas;
    QString descricao;
    if (nota.tipo == CompraEntrada)
        descricao = QStringLiteral("IE.DESCRICAO AS DESCRICAO FROM CONTROLE_OPERACAO_MERCADORIA C "
                                   "LEFT JOIN ENTRADA E ON E.EMPRESA = C.EMPRESA AND E.SERIE = C.SERIE AND "
                                   "E.NOTA = C.NUMERO AND E.FORNECEDOR = C.CLIENTE_FORNECEDOR "
                                   "LEFT JOIN IT_ENTRADA IE ON IE.EMPRESA = E.EMPRESA AND IE.NUMERO = E.NUMERO AND "
                                   "IE.SEQ = C.SEQ ");
    else if (nota.tipo == VendaSaida || nota.tipo == VendaEntrada)
        descricao = QStringLiteral("IT.DESCRICAO AS DESCRICAO FROM CONTROLE_OPERACAO_MERCADORIA C "
                                   "LEFT JOIN IT_NOTA IT ON IT.EMPRESA = C.EMPRESA AND "
                                   "CAST(IT.SERIE AS VARCHAR(5)) = C.SERIE AND IT.NUMERO = C.NUMERO AND IT.SEQ = C.SEQ ");
    else
        return linhas;
    db::Query q(tr, QStringLiteral("SELECT C.PRODUTO, C.QUANTIDADE, C.SALDO, I.NUMERO_NOTA_FISCAL, I.DATA, "
                                   "I.QUANTIDADE AS QUANTIDADE_BAIXADA, I.SERIE_NOTA_FISCAL, C.CNPJ_CPF, "
                                   "I.TIPO_NOTA_FISCAL AS TIPO_BAIXA, ") +
                        descricao +
                        QStringLiteral("LEFT JOIN IT_CONTROLE_OPERACAO_MERCADORIA I ON I.EMPRESA = C.EMPRESA AND "
                                       "I.TIPO_NOTA_FISCAL = C.TIPO_NOTA_FISCAL AND I.NUMERO = C.NUMERO AND "
                                       "I.SERIE = C.SERIE AND I.CLIENTE_FORNECEDOR = C.CLIENTE_FORNECEDOR AND "
                                       "I.SEQ = C.SEQ "
                                       "WHERE C.EMPRESA = :EMPRESA AND C.TIPO_NOTA_FISCAL = :TIPO AND "
                                       "C.NUMERO = :NUMERO AND C.SERIE = :SERIE AND C.CLIENTE_FORNECEDOR = :PARTE") +
                        condicaoStatusOperacao(status) + QStringLiteral(" ORDER BY C.SEQ, I.ITEM"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("TIPO"), nota.tipo);
    q.setInt(QStringLiteral("NUMERO"), nota.numero);
    q.setString(QStringLiteral("SERIE"), nota.serie);
    q.setInt(QStringLiteral("PARTE"), nota.codigo);
    q.open();
    // Consecutive control rows of one product show a single goods line;
    // items without a real code (below 2) are told apart by description.
    int produtoAnterior = 0;
    QString descricaoAnterior;
    for (; !q.eof(); q.next()) {
        const int produto = q.field(QStringLiteral("PRODUTO")).asInt();
        const QString desc = q.field(QStringLiteral("DESCRICAO")).asString();
        if ((produto >= 2 && produto != produtoAnterior) || (produto < 2 && desc != descricaoAnterior)) {
            MercadoriaConsultaOperacao m;
            m.codigo = produto;
            m.descricao = desc;
            m.quantidade = q.field(QStringLiteral("QUANTIDADE")).asDouble();
            m.saldo = q.field(QStringLiteral("SALDO")).asDouble();
            linhas.append(m);
            produtoAnterior = produto;
            descricaoAnterior = desc;
        }
        if (q.field(QStringLiteral("NUMERO_NOTA_FISCAL")).asInt() > 0) {
            MercadoriaConsultaOperacao b;
            b.baixa = true;
            b.tipo = q.field(QStringLiteral("TIPO_BAIXA")).asString();
            b.serie = q.field(QStringLiteral("SERIE_NOTA_FISCAL")).asString();
            b.numero = q.field(QStringLiteral("NUMERO_NOTA_FISCAL")).asInt();
            b.cnpjCpf = q.field(QStringLiteral("CNPJ_CPF")).asString();
            b.dataBaixa = q.field(QStringLiteral("DATA")).asDate();
            b.quantidadeBaixada = q.field(QStringLiteral("QUANTIDADE_BAIXADA")).asDouble();
            linhas.append(b);
        }
    }
    return linhas;
}

VisaoNotaOperacao VisaoDaNotaOperacao(const NotaConsultaOperacao& nota)
{
    VisaoNotaOperacao v;
    v.numero = nota.numero;
    v.serie = nota.serie;
    if (nota.tipo == CompraEntrada) {
        v.tela = VisaoNotaOperacao::Tela::Entrada;
        v.cnpjCpf = nota.cnpjCpf;
    } else {
        v.tela = VisaoNotaOperacao::Tela::Saida;
    }
    return v;
}

VisaoNotaOperacao VisaoDaMercadoriaOperacao(const MercadoriaConsultaOperacao& linha)
{
    VisaoNotaOperacao v;
    if (!linha.baixa)
        return v;
    v.numero = linha.numero;
    v.serie = linha.serie;
    // A sales control is written off by purchase invoices; the others by
    // sales invoices.
    if (linha.tipo == VendaSaida) {
        v.tela = VisaoNotaOperacao::Tela::Entrada;
        v.cnpjCpf = linha.cnpjCpf;
    } else {
        v.tela = VisaoNotaOperacao::Tela::Saida;
    }
    return v;
}
