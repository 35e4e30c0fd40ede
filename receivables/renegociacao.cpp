/*
 * Lists the titles that can enter or already belong to a renegotiation, saves the renegotiation
 * and undoes it. Saving writes the RENEGOCIACAO_TITULOS row first, then zeroes each newly chosen
 * title and links it to the number, keeping its old balance and situation in side columns.
 * Deleting reads those columns back to reopen the titles, then removes the "RE" titles and, last,
 * the row itself. The two operations mirror each other, so a column changed by one must be
 * restored by the other. Refusals leave as ErroReceber, and the caller's transaction is used
 * throughout.
 */
#include "receivables/renegociacao.h"

#include "services/globais.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "treasury/estorno_pagamento_receber.h"
#include "treasury/cheques_comum.h"

#include <algorithm>
#include <functional>

namespace {

// The sums are subqueries rather than a join, so a title without payment lines still comes back,
// with zeros, and one with several lines comes back once. The text ends inside the WHERE with a
// trailing space: a condition appended to it has to start with AND.
const char* const SomasRenegociacao =
    "SELECT R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ, "
    "(SELECT COALESCE(SUM(I.VALOR), 0) FROM IT_RECEBER I WHERE I.EMPRESA = R.EMPRESA AND I.DOCUMENTO = R.DOCUMENTO "
    "AND I.CLIENTE = R.CLIENTE AND I.NUMERO = R.NUMERO AND I.SERIE = R.SERIE AND I.SEQ = R.SEQ) VALOR_PAGO, "
    "(SELECT COALESCE(SUM(I.JUROS_RECEBIDO), 0) FROM IT_RECEBER I WHERE I.EMPRESA = R.EMPRESA AND "
    "I.DOCUMENTO = R.DOCUMENTO AND I.CLIENTE = R.CLIENTE AND I.NUMERO = R.NUMERO AND I.SERIE = R.SERIE AND "
    "I.SEQ = R.SEQ) JUROS_PAGO, "
    "(SELECT COALESCE(SUM(I.DESCONTO_CONCEDIDO), 0) FROM IT_RECEBER I WHERE I.EMPRESA = R.EMPRESA AND "
    "I.DOCUMENTO = R.DOCUMENTO AND I.CLIENTE = R.CLIENTE AND I.NUMERO = R.NUMERO AND I.SERIE = R.SERIE AND "
    "I.SEQ = R.SEQ) DESCONTO_PAGO FROM RECEBER R WHERE R.EMPRESA = :EMPRESA ";

// `condicao` and `vincular` go together: every parameter named in the first must be set by the
// second, except EMPRESA, which is bound here for all lists.
QList<TituloListaRenegociacao> listarRenegociacao(db::Transaction& tr, const QString& condicao,
                                                 const std::function<void(db::Query&)>& vincular)
{
    tr.ensureActive();
    db::Query q(tr, QString::fromLatin1(SomasRenegociacao) + condicao);
    q.setInt("EMPRESA", EmpresaAtual);
    vincular(q);
    q.open();
    QList<TituloListaRenegociacao> r;
    for (q.first(); !q.eof(); q.next()) {
        const ChaveTitulo chave{q.field("DOCUMENTO").asString(), q.field("CLIENTE").asInt(), q.field("NUMERO").asInt(),
                                q.field("SERIE").asInt(), q.field("SEQ").asInt()};
        // The query brings only the key and the sums; the title itself is read by key in the same
        // transaction. A title that can't be read is left out instead of failing the list.
        const auto t = LerTitulo(tr, chave);
        if (!t)
            continue;
        r.append({*t, q.field("VALOR_PAGO").asDouble(), q.field("JUROS_PAGO").asDouble(),
                  q.field("DESCONTO_PAGO").asDouble()});
    }
    return r;
}

// The titles a renegotiation created: document 'RE', series 1, with the renegotiation's number as
// their own. The client is part of the key, so the number alone does not find them.
const QString ChaveRenegociacaoRE = QStringLiteral("EMPRESA = :EMPRESA AND DOCUMENTO = 'RE' AND CLIENTE = :CLIENTE AND "
                                                   "NUMERO = :NUMERO AND SERIE = 1");

// Used both to load the record and to compare it before an update. Its columns must match those
// renegociacaoDaLinha reads; a field added to one side only would be missing from the other.
const QString SelectRenegociacao = QStringLiteral(
    "SELECT CLIENTE, VENDEDOR, EMISSAO, VALOR, TAXA_JUROS_MENSAL, DATA_CALCULO_JUROS, INSTRUCAO_COBRANCA, CENTRO_CUSTO, "
    "PLANO_CONTAS, OBSERVACAO FROM RENEGOCIACAO_TITULOS WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO");

// Rounds the amounts, trims the texts and turns null dates into invalid ones. The copy the screen
// holds and the row read again at saving both pass through here, so stored padding or stray
// decimals do not look like another user's change.
RenegociacaoGravada renegociacaoDaLinha(db::Query& q)
{
    RenegociacaoGravada r;
    r.cliente = q.field("CLIENTE").asInt();
    r.vendedor = q.field("VENDEDOR").asInt();
    r.emissao = q.field("EMISSAO").isNull() ? QDate() : q.field("EMISSAO").asDate();
    r.valor = os::roundMoney(q.field("VALOR").asDouble());
    r.taxaJurosMensal = os::roundMoney(q.field("TAXA_JUROS_MENSAL").asDouble());
    r.dataCalculoJuros = q.field("DATA_CALCULO_JUROS").isNull() ? QDate() : q.field("DATA_CALCULO_JUROS").asDate();
    r.instrucaoCobranca = q.field("INSTRUCAO_COBRANCA").asInt();
    r.centroCusto = q.field("CENTRO_CUSTO").asInt();
    r.planoContas = q.field("PLANO_CONTAS").asString().trimmed();
    r.observacao = q.field("OBSERVACAO").asString().trimmed();
    return r;
}

} // namespace

// The result is what a caller hands back in the request's `armazenada`, so that GravarRenegociacao
// can tell whether the row has changed since.
std::optional<RenegociacaoGravada> LerRenegociacaoGravada(db::Transaction& tr, int numero)
{
    return LerLinhaEmpresa(tr, SelectRenegociacao, numero, renegociacaoDaLinha);
}

QString MensagemRenegociacaoAlterada(int numero)
{
    return MensagemAlteradoPorOutroUsuario(QStringLiteral("Renegociação Nº %1").arg(numero));
}

// GravarRenegociacao sets SALDO to 0, so titles already renegotiated drop out of this list without
// a test on their link.
QList<TituloListaRenegociacao> ListarTitulosAbertosCliente(db::Transaction& tr, int cliente)
{
    return listarRenegociacao(
        tr,
        QStringLiteral("AND R.CLIENTE = :CLIENTE AND R.SALDO > 0 ORDER BY R.VENCIMENTO, R.DOCUMENTO, R.NUMERO, "
                       "R.SERIE, R.SEQ"),
        [&](db::Query& q) { q.setInt("CLIENTE", cliente); });
}

// Runs one query per key. A key whose title no longer exists adds nothing, so the result can be
// shorter than `chaves`, and callers must not match the two by position.
QList<TituloListaRenegociacao> ListarTitulosChaves(db::Transaction& tr, const QList<ChaveTitulo>& chaves)
{
    QList<TituloListaRenegociacao> r;
    for (const ChaveTitulo& c : chaves)
        r += listarRenegociacao(tr,
                                QStringLiteral("AND R.DOCUMENTO = :DOCUMENTO AND R.CLIENTE = :CLIENTE AND "
                                               "R.NUMERO = :NUMERO AND R.SERIE = :SERIE AND R.SEQ = :SEQ"),
                                [&](db::Query& q) {
                                    q.setString("DOCUMENTO", c.documento);
                                    q.setInt("CLIENTE", c.cliente);
                                    q.setInt("NUMERO", c.numero);
                                    q.setInt("SERIE", c.serie);
                                    q.setInt("SEQ", c.seq);
                                });
    // The separate queries come back in the order of `chaves`; sorting by title key gives the
    // order ListarTitulosRenegociacao gets from its ORDER BY.
    std::sort(r.begin(), r.end(), [](const TituloListaRenegociacao& a, const TituloListaRenegociacao& b) {
        return ChaveDe(a.titulo) < ChaveDe(b.titulo);
    });
    return r;
}

// Relies on the link column alone, so it finds the old titles although their balance is now 0.
// Once ExcluirRenegociacao clears the link, they are no longer found.
QList<TituloListaRenegociacao> ListarTitulosRenegociacao(db::Transaction& tr, int numero)
{
    return listarRenegociacao(tr,
                              QStringLiteral("AND R.NUMERO_RENEGOCIACAO_TITULO = :RENEGOCIACAO ORDER BY R.DOCUMENTO, "
                                             "R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ"),
                              [&](db::Query& q) { q.setInt("RENEGOCIACAO", numero); });
}

int ProximoNumeroRenegociacao(db::Transaction& tr)
{
    return ProximoNumeroEmpresa(tr, QStringLiteral("RENEGOCIACAO_TITULOS"));
}

// The caller must take the number from the result's `item`, not from the request, because a new
// record may end up with another one. Without `armazenada` an update skips the comparison with the
// stored row.
ResultadoReceber GravarRenegociacao(db::Transaction& tr, const PedidoRenegociacao& p)
{
    tr.ensureActive();
    ResultadoReceber r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("RENEGOCIACAO"), QStringLiteral("Renegociação"), [&] {
        // Starts every run of the block with an empty result, so nothing is carried over from an
        // earlier run.
        r = ResultadoReceber();
        int numero = p.numero;
        if (p.novo) {
            if (p.numeroAutomatico) {
                // Asked for inside the block, so a repeated run looks up the number again instead
                // of insisting on one that may have been taken.
                numero = ProximoNumeroRenegociacao(tr);
            } else {
                db::Query e(tr, QStringLiteral("SELECT FIRST 1 1 FROM RENEGOCIACAO_TITULOS WHERE EMPRESA = :EMPRESA "
                                               "AND NUMERO = :NUMERO"));
                e.setInt("EMPRESA", EmpresaAtual);
                e.setInt("NUMERO", numero);
                e.open();
                // Taken by another station since it was typed: the next free one.
                if (!e.isEmpty())
                    numero = ProximoNumeroRenegociacao(tr);
            }
        }
        // A stored one is written whole: another station's change since the
        // screen loaded it is never written over.
        if (!p.novo && p.armazenada
            && !LinhaEmpresaComoLida(tr, SelectRenegociacao, numero, renegociacaoDaLinha, *p.armazenada,
                                     QStringLiteral("Renegociação Nº %1").arg(numero)))
            throw ErroReceber(MensagemRenegociacaoAlterada(numero));
        // Both statements use the same parameter names, so the single set of bindings below serves
        // insert and update alike. A new column needs adding to both texts and to the bindings.
        db::Query w(tr, p.novo ? QStringLiteral("INSERT INTO RENEGOCIACAO_TITULOS (EMPRESA, NUMERO, CLIENTE, VENDEDOR, "
                                                "EMISSAO, VALOR, TAXA_JUROS_MENSAL, DATA_CALCULO_JUROS, "
                                                "INSTRUCAO_COBRANCA, CENTRO_CUSTO, PLANO_CONTAS, OBSERVACAO) VALUES "
                                                "(:EMPRESA, :NUMERO, :CLIENTE, :VENDEDOR, :EMISSAO, :VALOR, :TAXA, "
                                                ":DATA_CALCULO, :INSTRUCAO, :CENTRO_CUSTO, :PLANO_CONTAS, :OBSERVACAO)")
                               : QStringLiteral("UPDATE RENEGOCIACAO_TITULOS SET CLIENTE = :CLIENTE, VENDEDOR = :VENDEDOR, "
                                                "EMISSAO = :EMISSAO, VALOR = :VALOR, TAXA_JUROS_MENSAL = :TAXA, "
                                                "DATA_CALCULO_JUROS = :DATA_CALCULO, INSTRUCAO_COBRANCA = :INSTRUCAO, "
                                                "CENTRO_CUSTO = :CENTRO_CUSTO, PLANO_CONTAS = :PLANO_CONTAS, "
                                                "OBSERVACAO = :OBSERVACAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        w.setInt("EMPRESA", EmpresaAtual);
        w.setInt("NUMERO", numero);
        w.setInt("CLIENTE", p.cliente);
        w.setInt("VENDEDOR", p.vendedor);
        w.setDate("EMISSAO", p.emissao);
        w.setDouble("VALOR", os::roundMoney(p.valor));
        w.setDouble("TAXA", os::roundMoney(p.taxaJurosMensal));
        w.setDate("DATA_CALCULO", p.dataCalculoJuros);
        w.setInt("INSTRUCAO", p.instrucaoCobranca);
        w.setInt("CENTRO_CUSTO", p.centroCusto);
        w.setString("PLANO_CONTAS", p.planoContas.left(20));
        // Stored in capitals and cut to 80 characters, so the stored remark can differ from the
        // one typed.
        w.setString("OBSERVACAO", p.observacao.toUpper().left(80));
        // An update that finds no row means the renegotiation was deleted meanwhile. Stopping here
        // keeps the titles below from being linked to a number that no longer exists.
        if (w.execute() != 1)
            throw ErroReceber(QStringLiteral("A Renegociação Nº %1 foi excluída por outro usuário. Nada foi gravado. "
                                             "Verifique...")
                                  .arg(numero));
        const int situacao = ParsisEmpresaAtual().inteiro(parsis::Coluna::SITUACAO_RENEGOCIACAO_TITULO);
        for (const Titulo& t : p.titulos) {
            // Titles linked by an earlier save are already closed. Without this skip the update
            // below, which wants an empty link and a positive balance, would match no row and
            // refuse the whole save.
            if (t.numeroRenegociacao > 0)
                continue;
            const JurosTitulo j = JurosRenegociacao(t, p.dataCalculoJuros, p.taxaJurosMensal, p.graceDias);
            // SALDO and SITUACAO_TITULO are copied to their side columns in the same statement
            // that replaces them. A title owing 500.00 with 20.00 of interest keeps 500.00 in
            // VALOR_RENEGOCIACAO_TITULO, and that is the balance a deletion gives back, without
            // the interest.
            db::Query u(tr, QStringLiteral(
                                "UPDATE RECEBER SET VALOR_RENEGOCIACAO_TITULO = SALDO, JUROS_RENEGOCIACAO_TITULO = "
                                ":JUROS, SALDO_RENEGOCIACAO_TITULO = :SALDO_ATUAL, NUMERO_RENEGOCIACAO_TITULO = "
                                ":RENEGOCIACAO, SALDO = 0, SALDO_LIQUIDO = 0, SITUACAO_ANTERIOR = SITUACAO_TITULO, "
                                "SITUACAO_TITULO = :SITUACAO WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND "
                                "CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ AND "
                                "NUMERO_RENEGOCIACAO_TITULO IS NULL AND SALDO = :LIDO AND SALDO > 0"));
            VincularChaveTituloReceber(u, {t.documento, t.cliente, t.numero, t.serie, t.seq});
            u.setDouble("JUROS", j.juros);
            u.setDouble("SALDO_ATUAL", j.saldoAtual);
            u.setInt("RENEGOCIACAO", numero);
            u.setOptionalInt("SITUACAO", situacao);
            // The balance as the screen read it is part of the condition, so a payment made since
            // then leaves no row to update.
            u.setDouble("LIDO", t.saldo);
            // One title paid, changed or linked elsewhere stops the save, since the renegotiated
            // amount was worked out with it.
            if (u.execute() != 1)
                throw ErroReceber(MensagemTituloAlterado(t));
        }
        r.item = numero;
    });
    return r;
}

// An empty text means deletion is allowed. One cheque already passed on, on any line of the "RE"
// titles, is enough to refuse; cheques with another status do not count here.
QString RecusaExclusaoRenegociacao(db::Transaction& tr, int cliente, int numero)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 1 FROM IT_RECEBER_CHEQUE_RECEBIDO I JOIN CHEQUE_RECEBIDO C ON "
                                   "C.EMPRESA = I.EMPRESA AND C.NUMERO = I.CHEQUE_RECEBIDO WHERE I.EMPRESA = :EMPRESA "
                                   "AND I.DOCUMENTO = 'RE' AND I.CLIENTE = :CLIENTE AND I.NUMERO = :NUMERO AND "
                                   "I.SERIE = 1 AND C.STATUS = 'Repassado'"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CLIENTE", cliente);
    q.setInt("NUMERO", numero);
    q.open();
    if (q.isEmpty())
        return {};
    return QStringLiteral("A Receita possuí Cheques que já foram Repassados ao Fornecedor.\r"
                          "Impossível Excluir a Renegociação do Cliente. Verifique...");
}

int QuantidadePagamentosRenegociacao(db::Transaction& tr, int cliente, int numero)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM IT_RECEBER WHERE ") + ChaveRenegociacaoRE);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CLIENTE", cliente);
    q.setInt("NUMERO", numero);
    q.open();
    // COUNT(*) returns a row even when there are no payments, so the field can be read without an
    // empty check and gives 0.
    return q.field(0).asInt();
}

// All checks run before the first write: the row must exist, no cheque may have been passed on
// and, when `pagamentosLidos` is given, the payments are checked against it. Without that value
// this last check is skipped.
ResultadoReceber ExcluirRenegociacao(db::Transaction& tr, int numero, std::optional<int> pagamentosLidos)
{
    tr.ensureActive();
    ResultadoReceber r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("EXCLUSAO_RENEGOCIACAO"),
                                  QStringLiteral("Renegociação Nº %1").arg(numero), [&] {
        r = ResultadoReceber();
        auto row = repeticao::abrirComTrava(
            tr, QStringLiteral("SELECT CLIENTE FROM RENEGOCIACAO_TITULOS WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
            [&](db::Query& q) {
                q.setInt("EMPRESA", EmpresaAtual);
                q.setInt("NUMERO", numero);
            },
            QStringLiteral("Renegociação Nº %1").arg(numero));
        if (row->isEmpty())
            throw ErroReceber(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        // Taken from the stored row, not from the caller, because it selects the titles to reopen
        // and the "RE" titles to delete.
        const int cliente = row->field("CLIENTE").asInt();
        const QString recusa = RecusaExclusaoRenegociacao(tr, cliente, numero);
        if (!recusa.isEmpty())
            throw ErroReceber(recusa);
        if (pagamentosLidos)
            ConferirPagamentosDocumentoReceber(tr, QStringLiteral("RE"), cliente, numero, *pagamentosLidos);
        // The old titles come back with what they owed; only rows still
        // linked to this number are touched.
        db::Query reabrir(tr, QStringLiteral(
                                  "UPDATE RECEBER SET SALDO = COALESCE(VALOR_RENEGOCIACAO_TITULO, 0), SALDO_LIQUIDO = "
                                  "COALESCE(VALOR_RENEGOCIACAO_TITULO, 0), SITUACAO_TITULO = SITUACAO_ANTERIOR, "
                                  "NUMERO_RENEGOCIACAO_TITULO = NULL, VALOR_RENEGOCIACAO_TITULO = 0, "
                                  "JUROS_RENEGOCIACAO_TITULO = 0, SALDO_RENEGOCIACAO_TITULO = 0 WHERE EMPRESA = "
                                  ":EMPRESA AND NUMERO_RENEGOCIACAO_TITULO = :RENEGOCIACAO AND CLIENTE = :CLIENTE"));
        reabrir.setInt("EMPRESA", EmpresaAtual);
        reabrir.setInt("RENEGOCIACAO", numero);
        reabrir.setInt("CLIENTE", cliente);
        // The row count is not tested: a renegotiation with no linked titles can still be deleted.
        reabrir.execute();
        // The "RE" titles with their payments (postings reversed), links and cheques.
        ExcluirTitulosDocumento(tr, QStringLiteral("RE"), cliente, numero, 1, 0);
        ExcluirChequesDocumento(tr, QStringLiteral("RE"), cliente, numero);
        db::Query del(tr, QStringLiteral("DELETE FROM RENEGOCIACAO_TITULOS WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        del.setInt("EMPRESA", EmpresaAtual);
        del.setInt("NUMERO", numero);
        // Unlike the reopening above, this must hit exactly one row, the one opened at the start
        // of the block.
        if (del.execute() != 1)
            throw ErroReceber(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        r.item = numero;
        // The series is written as a fixed 1 because the "RE" titles of a renegotiation carry that
        // series.
        r.logs.append({QStringLiteral("Doc..: RE Cliente..: %1 Numero..: %2 Serie..: 1").arg(cliente).arg(numero),
                       QStringLiteral("Exclusão"), QStringLiteral("Exclusão dos Títulos")});
    });
    return r;
}
