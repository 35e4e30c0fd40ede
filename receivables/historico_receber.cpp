/*
 * Builds and runs the search that fills one window of the receivable history. A search text
 * becomes a condition on one side of the key, that condition goes into a SELECT over RECEBER, and
 * the rows become Titulo values in ascending order whichever way the window was walked. The shared
 * history functions do the work of each mode; this code supplies the receivable columns, the state
 * filter and the current company. ChavePesquisaTituloAtual turns a listed row back into a key for
 * a further search.
 */
#include "receivables/historico_receber.h"

#include "receivables/baixa_receber.h"
#include "services/globais.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <algorithm>

namespace {

// The names carry the alias R, which must stay the alias of RECEBER in SqlHistoricoReceber,
// because the condition and the order are both built from this table.
const ColunasHistorico ColunasReceber{QStringLiteral("R.CLIENTE_NOME"), QStringLiteral("R.REFERENCIA"),
                                      QStringLiteral("R.VALOR"),        QStringLiteral("R.VENCIMENTO"),
                                      QStringLiteral("R.EMISSAO"),      QStringLiteral("R.DOCUMENTO"),
                                      QStringLiteral("R.NUMERO"),       QStringLiteral("R.SEQ")};

} // namespace

CondicaoHistorico CondicaoPesquisaHistorico(ModoHistorico modo, const QString& texto, bool crescente)
{
    return CondicaoPesquisaHistorico(ColunasReceber, modo, texto, crescente);
}

QString ChavePesquisaTituloAtual(ModoHistorico modo, const Titulo& t)
{
    return ChavePesquisaHistorico(modo, {t.nomeCliente, t.referencia, t.valor, t.vencimento, t.emissao, t.numero, t.seq});
}

QString SqlHistoricoReceber(const db::Database& banco, SituacaoHistorico situacao, ModoHistorico modo,
                            const CondicaoHistorico& c, bool crescente, int limite)
{
    // A state filter walks the indexes that put the title's state after the company.
    const bool porSituacao = situacao != SituacaoHistorico::Todos;
    const QString ordem = OrdemJanelaHistorico(QStringLiteral("R.EMPRESA"),
                                               porSituacao ? QStringLiteral("R.EM_ABERTO") : QString(), ColunasReceber,
                                               modo, c.ordem, crescente);
    // The limit fills %1 before the condition is appended, so a percent sign in c.sql cannot be
    // taken for a placeholder.
    QString sql = QStringLiteral("SELECT FIRST %1 R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ, R.EMISSAO, "
                                 "R.VENCIMENTO, R.VALOR, R.SALDO, R.DATA_RECEBIMENTO, R.REFERENCIA, R.TAXA_JUROS_MENSAL, "
                                 "(SELECT CL.NOME FROM CLIENTE CL WHERE CL.EMPRESA = R.EMPRESA AND CL.CADASTRO = "
                                 "R.CLIENTE) NOME FROM RECEBER R WHERE R.EMPRESA = :EMPRESA")
                      .arg(limite);
    if (situacao == SituacaoHistorico::Pendentes)
        sql += QStringLiteral(" AND R.EM_ABERTO = 'S'");
    else if (situacao == SituacaoHistorico::Pagos)
        sql += QStringLiteral(" AND R.EM_ABERTO = 'N'");
    return sql + c.sql + PlanoJanelaHistorico(banco, QStringLiteral("RECEBER"), QStringLiteral("R"), ordem, c)
           + QStringLiteral(" ORDER BY ") + ordem;
}

QList<Titulo> ListarHistoricoReceber(db::Transaction& tr, SituacaoHistorico situacao, ModoHistorico modo,
                                     const QString& texto, bool crescente, int limite)
{
    const CondicaoHistorico c = CondicaoPesquisaHistorico(modo, texto, crescente);
    const QString sql = SqlHistoricoReceber(tr.database(), situacao, modo, c, crescente, limite);
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    // The statement holds only parameter names for the search values, so they must come from the
    // same c that built it.
    for (auto it = c.valores.begin(); it != c.valores.end(); ++it)
        q.setValue(it.key(), it.value());
    q.open();
    QList<Titulo> r;
    for (q.first(); !q.eof(); q.next()) {
        Titulo t;
        t.empresa = EmpresaAtual;
        LerChaveDatasValorTitulo(q, t);
        t.saldo = q.field("SALDO").asDouble();
        t.referencia = q.field("REFERENCIA").asString();
        t.taxaJurosMensal = q.field("TAXA_JUROS_MENSAL").asDouble();
        t.nomeCliente = q.field("NOME").asString();
        r.append(t);
    }
    // A backward window is read from the key downwards so that FIRST keeps the rows nearest to it:
    // 9, 8, 7 is handed back as 7, 8, 9.
    if (!crescente)
        std::reverse(r.begin(), r.end());
    return r;
}
