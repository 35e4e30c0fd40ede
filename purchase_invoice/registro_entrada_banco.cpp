#include "purchase_invoice/registro_entrada_banco.h"
#include "services/sistema.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "purchase_invoice/regras_registro_entrada.h"
#include "services/globais.h"

namespace registro_entrada {
namespace banco_registro {

void vincularDocumento(db::Query& q, const DocumentoTitulosPagar& doc)
{
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("DOCUMENTO", doc.tipoDocumento);
    q.setInt("FORNECEDOR", doc.fornecedor);
    q.setInt("NUMERO", doc.numero);
    q.setString("SERIE", doc.serie);
}

const QString ChaveDocumento = QStringLiteral("EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND FORNECEDOR = "
                                              ":FORNECEDOR AND NUMERO = :NUMERO AND SERIE = :SERIE");

void excluirRegistro(db::Transaction& tr, const QString& tabela, int numero)
{
    db::Query q(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO").arg(tabela));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.execute();
}

} // namespace banco_registro

using namespace banco_registro;

int ProximoNumeroRegistro(db::Transaction& tr)
{
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("REGISTRO_ENTRADA"), EmpresaAtual);
}

std::optional<DocumentoTitulosPagar> PrepararTitulosRegistro(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    db::Query r(tr, QStringLiteral("SELECT FORNECEDOR, EMISSAO, TICKET_BALANCA, PLANO_CONTAS, CENTRO_CUSTO, "
                                   "SITUACAO_TITULO FROM REGISTRO_ENTRADA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    r.setInt("EMPRESA", EmpresaAtual);
    r.setInt("NUMERO", numero);
    r.open();
    if (r.isEmpty())
        return std::nullopt;
    db::Query i(tr, QStringLiteral("SELECT VALOR_TOTAL FROM IT_REGISTRO_ENTRADA WHERE EMPRESA = :EMPRESA AND NUMERO = "
                                   ":NUMERO ORDER BY SEQ"));
    i.setInt("EMPRESA", EmpresaAtual);
    i.setInt("NUMERO", numero);
    i.open();
    QList<double> valores;
    for (i.first(); !i.eof(); i.next())
        valores << i.field(0).asDouble();
    DocumentoTitulosPagar d;
    d.tipoDocumento = QStringLiteral("EN");
    d.fornecedor = r.field("FORNECEDOR").asInt();
    d.numero = numero;
    d.serie = QStringLiteral("1");
    d.valorDocumento = TotalTitulosRegistro(valores);
    d.emissao = r.field("EMISSAO").asDate();
    d.nomeDocumento = ReferenciaTitulosRegistro(numero, r.field("TICKET_BALANCA").asString());
    d.referenciaDocumento.clear();
    d.planoContas = r.field("PLANO_CONTAS").asString();
    d.centroCusto = r.field("CENTRO_CUSTO").asInt();
    d.situacaoTitulo = r.field("SITUACAO_TITULO").asInt();
    d.origemDocumento.clear();
    d.origemNumero = 0;
    return d;
}

int AtualizarTitulosRegistro(db::Transaction& tr, const DocumentoTitulosPagar& doc)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("UPDATE PAGAR SET EMISSAO = CASE WHEN EMISSAO = VENCIMENTO THEN VENCIMENTO ELSE "
                                   ":EMISSAO END, REFERENCIA = :REFERENCIA, OBSERVACAO = :OBSERVACAO, CENTRO_CUSTO = "
                                   ":CENTRO_CUSTO, PLANO_CONTAS = :PLANO_CONTAS, SITUACAO_TITULO = :SITUACAO_TITULO WHERE ")
                        + ChaveDocumento);
    vincularDocumento(q, doc);
    q.setDate("EMISSAO", doc.emissao);
    q.setString("REFERENCIA", doc.nomeDocumento);
    q.setString("OBSERVACAO", doc.referenciaDocumento);
    if (doc.centroCusto > 0)
        q.setInt("CENTRO_CUSTO", doc.centroCusto);
    else
        q.setValue("CENTRO_CUSTO", QVariant());
    q.setString("PLANO_CONTAS", doc.planoContas);
    if (doc.situacaoTitulo > 0)
        q.setInt("SITUACAO_TITULO", doc.situacaoTitulo);
    else
        q.setValue("SITUACAO_TITULO", QVariant());
    return q.execute();
}

QList<ChaveTituloPagar> TitulosRegistro(db::Transaction& tr, const DocumentoTitulosPagar& doc)
{
    db::Query q(tr, QStringLiteral("SELECT SEQ FROM PAGAR WHERE ") + ChaveDocumento + QStringLiteral(" ORDER BY SEQ"));
    vincularDocumento(q, doc);
    q.open();
    QList<ChaveTituloPagar> r;
    for (q.first(); !q.eof(); q.next())
        r << ChaveTituloPagar{doc.tipoDocumento, doc.fornecedor, doc.numero, doc.serie, q.field(0).asInt()};
    return r;
}

SituacaoExclusaoPagar SituacaoExclusaoRegistro(db::Transaction& tr, int numero)
{
    const auto doc = PrepararTitulosRegistro(tr, numero);
    if (!doc) {
        SituacaoExclusaoPagar s;
        s.recusa = MensagemRegistroNaoDefinido;
        return s;
    }
    // Received cheques passed on to the supplier stay where they went.
    return SituacaoExclusaoTitulosPagar(tr, TitulosRegistro(tr, *doc), true, true);
}

QList<RegistroLogPagar> ExcluirRegistroEntrada(db::Transaction& tr, int numero, std::optional<int> pagamentosLidos)
{
    tr.ensureActive();
    db::Query trava(tr, QStringLiteral("UPDATE REGISTRO_ENTRADA SET NUMERO = NUMERO WHERE EMPRESA = :EMPRESA AND "
                                       "NUMERO = :NUMERO"));
    trava.setInt("EMPRESA", EmpresaAtual);
    trava.setInt("NUMERO", numero);
    if (trava.execute() != 1)
        throw ErroPagar(MensagemRegistroNaoDefinido);
    const auto doc = PrepararTitulosRegistro(tr, numero);
    if (!doc)
        throw ErroPagar(MensagemRegistroNaoDefinido);
    excluirRegistro(tr, QStringLiteral("IT_REGISTRO_ENTRADA"), numero);
    QList<RegistroLogPagar> logs = ExcluirTitulosPagar(tr, TitulosRegistro(tr, *doc), true, true, pagamentosLidos);
    excluirRegistro(tr, QStringLiteral("REGISTRO_ENTRADA"), numero);
    logs << RegistroLogPagar{QStringLiteral("( %1 )").arg(numero), QStringLiteral("Exclusão"),
                             QStringLiteral("%1 ( %2 )").arg(NomeFornecedorPagar(tr, doc->fornecedor)).arg(doc->fornecedor)};
    return logs;
}

QString SqlConsultaRegistro(const ConsultaRegistro& c)
{
    QString sql = QStringLiteral("SELECT R.EMPRESA, R.NUMERO, R.EMISSAO, R.FORNECEDOR, F.NOME AS NOME_FORNECEDOR FROM "
                                 "REGISTRO_ENTRADA R LEFT OUTER JOIN FORNECEDOR F ON F.EMPRESA = R.EMPRESA AND "
                                 "F.CADASTRO = R.FORNECEDOR WHERE R.EMPRESA = :EMPRESA AND ");
    if (c.porFornecedor) {
        if (c.texto.startsWith(QLatin1Char('*')))
            sql += QStringLiteral("F.NOME LIKE :TEXTO");
        else
            sql += c.crescente ? QStringLiteral("F.NOME >= :TEXTO") : QStringLiteral("F.NOME < :TEXTO");
        sql += QStringLiteral(" ORDER BY F.NOME, R.NUMERO");
    } else {
        sql += c.crescente ? QStringLiteral("R.NUMERO >= :NUMERO") : QStringLiteral("R.NUMERO < :NUMERO");
        sql += QStringLiteral(" ORDER BY R.NUMERO");
    }
    return sql;
}

void VincularConsultaRegistro(db::Query& q, const ConsultaRegistro& c)
{
    q.setInt("EMPRESA", EmpresaAtual);
    if (c.porFornecedor) {
        q.setString("TEXTO", c.texto.startsWith(QLatin1Char('*')) ? QStringLiteral("%") + c.texto.mid(1) + QStringLiteral("%")
                                                                  : c.texto);
    } else {
        bool ok = false;
        const qlonglong n = (QStringLiteral("0") + c.texto.left(10).trimmed()).toLongLong(&ok);
        q.setInt64("NUMERO", ok ? n : 0);
    }
}

QString SqlImpressaoRegistro()
{
    return QStringLiteral(
        "SELECT R.NUMERO, R.EMISSAO, R.TICKET_BALANCA, R.PLACA, R.MOTORISTA, R.NOME_MOTORISTA, R.FORNECEDOR, "
        "F.NOME AS NOME_FORNECEDOR, R.TRANSPORTADORA, T.NOME AS NOME_TRANSPORTADORA, R.EMPREITEIRO, E.NOME AS "
        "NOME_EMPREITEIRO, R.CARREGADOR, C.NOME AS NOME_CARREGADOR, R.PROPRIEDADE, P.DESCRICAO AS "
        "DESCRICAO_PROPRIEDADE, I.PRODUTO, PR.DESCRICAO AS DESCRICAO_PRODUTO, I.PESO_BRUTO, I.PESO_TARA, "
        "I.PESO_LIQUIDO_FINAL, I.VALOR_UNITARIO, I.VALOR_TOTAL, R.PLACA_REBOQUE_1, R.PLACA_REBOQUE_2, R.OBSERVACAO "
        "FROM REGISTRO_ENTRADA R "
        "LEFT OUTER JOIN IT_REGISTRO_ENTRADA I ON I.EMPRESA = R.EMPRESA AND I.NUMERO = R.NUMERO "
        "LEFT OUTER JOIN FORNECEDOR F ON F.EMPRESA = R.EMPRESA AND F.CADASTRO = R.FORNECEDOR "
        "LEFT OUTER JOIN TRANSPORTADORA T ON T.EMPRESA = R.EMPRESA AND T.CADASTRO = R.TRANSPORTADORA "
        "LEFT OUTER JOIN FORNECEDOR E ON E.EMPRESA = R.EMPRESA AND E.CADASTRO = R.EMPREITEIRO "
        "LEFT OUTER JOIN FORNECEDOR C ON C.EMPRESA = R.EMPRESA AND C.CADASTRO = R.CARREGADOR "
        "LEFT OUTER JOIN IT_FORNECEDOR_PROPRIEDADE P ON P.EMPRESA = R.EMPRESA AND P.CADASTRO = R.FORNECEDOR AND "
        "P.SEQ = R.PROPRIEDADE "
        "LEFT OUTER JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO "
        "WHERE R.EMPRESA = :EMPRESA AND R.NUMERO = :NUMERO ORDER BY I.SEQ");
}

} // namespace registro_entrada
