/*
 * Lists the current company's open payable titles and marks or withdraws the receipt of their
 * invoices. A clicked column becomes an ORDER BY clause that the listing appends to its query, and
 * each row read carries the full title key by which the confirmation is later written. The state
 * sits in one column, where '2' means confirmed and anything else, NULL included, counts as
 * pending. The write tests balance and state again, since a title may have changed after it was
 * listed.
 */
#include "payables/confirmacao_fatura_pagar.h"

#include "treasury/baixa_pagar.h"
#include "services/globais.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

// The match is exact and case-sensitive. Each clause must begin with "ORDER BY P.", because
// ListarConfirmacaoFatura replaces any other text, the empty answer included, with the initial
// order.
QString OrdemConfirmacaoFatura(const QString& coluna)
{
    static const QList<QPair<QString, QString>> ordens = {
        {QStringLiteral("DOCUMENTO"), QStringLiteral("ORDER BY P.EMPRESA, P.DOCUMENTO, P.NUMERO, P.SERIE, P.SEQ")},
        {QStringLiteral("NUMERO"), QStringLiteral("ORDER BY P.EMPRESA, P.NUMERO, P.SERIE, P.SEQ")},
        {QStringLiteral("SEQ"), QStringLiteral("ORDER BY P.EMPRESA, P.SEQ, P.NUMERO")},
        {QStringLiteral("FORNECEDOR"), QStringLiteral("ORDER BY P.EMPRESA, P.FORNECEDOR, P.NUMERO, P.SEQ")},
        {QStringLiteral("NOME_FORNECEDOR"), OrdemInicialConfirmacaoFatura},
        {QStringLiteral("EMISSAO"), QStringLiteral("ORDER BY P.EMPRESA, P.EMISSAO, P.NUMERO, P.SEQ")},
        {QStringLiteral("VENCIMENTO"), QStringLiteral("ORDER BY P.EMPRESA, P.VENCIMENTO, P.NUMERO, P.SEQ")},
        {QStringLiteral("VALOR"), QStringLiteral("ORDER BY P.EMPRESA, P.VALOR, P.NUMERO, P.SEQ")},
        {QStringLiteral("SALDO"), QStringLiteral("ORDER BY P.EMPRESA, P.SALDO, P.NUMERO, P.SEQ")},
    };
    for (const auto& [c, o] : ordens)
        if (c == coluna)
            return o;
    return {};
}

QList<TituloConfirmacaoFatura> ListarConfirmacaoFatura(db::Transaction& tr, FiltroConfirmacaoFatura filtro,
                                                       const QString& ordem)
{
    tr.ensureActive();
    QString condicao;
    if (filtro == FiltroConfirmacaoFatura::Pendentes)
        condicao = QStringLiteral(" AND COALESCE(P.CONFIRMACAO_RECEBIMENTO_FATURA, '1') <> '2'");
    else if (filtro == FiltroConfirmacaoFatura::Confirmados)
        condicao = QStringLiteral(" AND P.CONFIRMACAO_RECEBIMENTO_FATURA = '2'");
    // The order is one of the program's own clauses, never typed text.
    const QString clausula = ordem.startsWith(QLatin1String("ORDER BY P.")) ? ordem : OrdemInicialConfirmacaoFatura;
    // The LEFT JOIN keeps titles whose supplier has no FORNECEDOR row. The initial order sorts by
    // F.NOME, so the alias F must stay.
    db::Query q(tr, QStringLiteral("SELECT P.DOCUMENTO, P.NUMERO, P.SEQ, P.FORNECEDOR, P.SERIE, F.NOME NOME_FORNECEDOR, "
                                   "P.EMISSAO, P.VENCIMENTO, P.VALOR, P.SALDO, P.CONFIRMACAO_RECEBIMENTO_FATURA FROM "
                                   "PAGAR P LEFT JOIN FORNECEDOR F ON F.EMPRESA = P.EMPRESA AND F.CADASTRO = "
                                   "P.FORNECEDOR WHERE P.EMPRESA = :EMPRESA AND P.SALDO > 0")
                        + condicao + QLatin1Char(' ') + clausula);
    q.setInt("EMPRESA", EmpresaAtual);
    q.open();
    QList<TituloConfirmacaoFatura> r;
    for (q.first(); !q.eof(); q.next()) {
        TituloConfirmacaoFatura t;
        t.chave = {q.field("DOCUMENTO").asString(), q.field("FORNECEDOR").asInt(), q.field("NUMERO").asInt(),
                   q.field("SERIE").asString(), q.field("SEQ").asInt()};
        t.nomeFornecedor = q.field("NOME_FORNECEDOR").asString();
        t.emissao = q.field("EMISSAO").asDate();
        t.vencimento = q.field("VENCIMENTO").asDate();
        t.valor = q.field("VALOR").asDouble();
        t.saldo = q.field("SALDO").asDouble();
        t.confirmado = q.field("CONFIRMACAO_RECEBIMENTO_FATURA").asString() == QLatin1String("2");
        r << t;
    }
    return r;
}

// The WHERE does the checking: the title must still have a balance and its state must differ from
// the new one. Withdrawing from a title whose state is NULL compares '1' with '1', matches no row
// and is refused, just as confirming twice is.
void ConfirmarRecebimentoFatura(db::Transaction& tr, const ChaveTituloPagar& chave, bool confirmar, const QDate& data)
{
    tr.ensureActive();
    db::Query u(tr, QStringLiteral("UPDATE PAGAR SET CONFIRMACAO_RECEBIMENTO_FATURA = :NOVA, "
                                   "DATA_CONFIRMACAO_RECTO_FATURA = :DATA WHERE EMPRESA = :EMPRESA AND DOCUMENTO = "
                                   ":DOCUMENTO AND FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND SERIE = :SERIE "
                                   "AND SEQ = :SEQ AND SALDO > 0 AND COALESCE(CONFIRMACAO_RECEBIMENTO_FATURA, '1') "
                                   "<> :NOVA"));
    VincularChaveTituloPagar(u, chave);
    u.setString("NOVA", confirmar ? QStringLiteral("2") : QStringLiteral("1"));
    if (confirmar)
        u.setDate("DATA", data);
    else
        u.setNull("DATA");
    if (u.execute() != 1)
        throw ErroPagar(MensagemTituloPagarAlterado(chave));
}

// "123/2" gives number 123 and instalment 2. The comparison is by text, so "0123/2" finds nothing.
// Supplier, document type and series play no part: when several rows share number and instalment,
// the first in list order wins.
int ProcurarNumeroConfirmacaoFatura(const QList<TituloConfirmacaoFatura>& titulos, const QString& texto)
{
    const int barra = texto.indexOf(QLatin1Char('/'));
    if (barra < 0)
        return -1;
    const QString numero = texto.left(barra).trimmed(), seq = texto.mid(barra + 1).trimmed();
    for (int i = 0; i < titulos.size(); ++i)
        if (QString::number(titulos[i].chave.numero) == numero && QString::number(titulos[i].chave.seq) == seq)
            return i;
    return -1;
}
