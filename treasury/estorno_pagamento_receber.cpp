/*
 * Takes one payment off a receivable title inside the caller's transaction. The title row is read
 * and locked, then the payment line; both must exist and the commission check must pass before
 * anything is written. The new balance and totals come from those two rows, the line and its
 * cheque link are deleted, and the title is updated according to the lines that remain. A
 * reversing account posting comes last, if the caller asks for it and the payment method calls for
 * it.
 */
#include "treasury/estorno_pagamento_receber.h"

#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "treasury/movimentos_conta.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <algorithm>

namespace {

// Starts with a blank so it can follow a table name directly, and more text (AND ITEM, WITH LOCK)
// can be appended. A statement built on it needs VincularChaveTituloReceber before it runs.
const char* const CondicaoTituloReceber = " WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE "
                                          "AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ";

} // namespace

void VincularChaveTituloReceber(db::Query& q, const ChaveTituloReceber& t)
{
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("DOCUMENTO", t.documento);
    q.setInt("CLIENTE", t.cliente);
    q.setInt("NUMERO", t.numero);
    q.setInt("SERIE", t.serie);
    q.setInt("SEQ", t.seq);
}

bool EstornarPagamentoReceber(db::Transaction& tr, const ChaveTituloReceber& titulo, int item,
                              LancamentoEstornoReceber lancamento, const QString& referenciaLancamento)
{
    tr.ensureActive();
    const QString condicao = QString::fromLatin1(CondicaoTituloReceber);
    // The title first, locked: two undoings of its lines add up instead of
    // one overwriting the other.
    db::Query rec(tr, QStringLiteral("SELECT SALDO_LIQUIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, VALOR_RECEBIDO, "
                                     "REFERENCIA, VALOR, VALOR_DESPESA FROM RECEBER")
                          + condicao + QStringLiteral(" WITH LOCK"));
    VincularChaveTituloReceber(rec, titulo);
    rec.open();
    db::Query pag(tr, QStringLiteral("SELECT I.DATA, I.VALOR, I.JUROS_RECEBIDO, I.DESCONTO_CONCEDIDO, I.CONTA, "
                                     "I.JUROS_COBRADOS_SALDO, "
                                     "F.TIPO_BAIXA FROM IT_RECEBER I LEFT JOIN FORMA_PAGAMENTO F ON "
                                     "F.EMPRESA = I.EMPRESA AND F.CADASTRO = I.FORMA_PAGAMENTO "
                                     "WHERE I.EMPRESA = :EMPRESA AND I.DOCUMENTO = :DOCUMENTO AND I.CLIENTE = :CLIENTE "
                                     "AND I.NUMERO = :NUMERO AND I.SERIE = :SERIE AND I.SEQ = :SEQ AND I.ITEM = :ITEM"));
    VincularChaveTituloReceber(pag, titulo);
    pag.setInt("ITEM", item);
    pag.open();
    if (rec.isEmpty() || pag.isEmpty())
        return false;
    // A payment whose commission the representative's payable holds stays.
    const QString comissao =
        RecusaComissaoComprometida(tr, titulo.documento, titulo.cliente, titulo.numero, titulo.serie, titulo.seq, item);
    // Thrown before the first write, so the title and its lines are still as they were.
    if (!comissao.isEmpty())
        throw ErroMovimentoConta(comissao);

    const double valor = os::roundMoney(pag.field("VALOR").asDouble());
    const double juros = os::roundMoney(pag.field("JUROS_RECEBIDO").asDouble());
    const double desconto = os::roundMoney(pag.field("DESCONTO_CONCEDIDO").asDouble());
    // The interest the line charged to the balance goes with it (what it
    // received when no charge was stored with it).
    const double cobrados = pag.field("JUROS_COBRADOS_SALDO").isNull()
                                ? juros
                                : os::roundMoney(pag.field("JUROS_COBRADOS_SALDO").asDouble());
    // The value and the discount had lowered the balance and the charged interest had raised it,
    // so they go back the opposite way. With a balance of 0, a value of 105, no discount and 5 of
    // interest charged, the title returns to 0 + 105 + 0 - 5 = 100.
    double saldoLiquido = os::roundMoney(rec.field("SALDO_LIQUIDO").asDouble() + valor + desconto - cobrados);
    double jurosTitulo = rec.field("JUROS_RECEBIDO").asDouble();
    double descontoTitulo = rec.field("DESCONTO_CONCEDIDO").asDouble();
    double recebido = rec.field("VALOR_RECEBIDO").asDouble();
    if (juros > 0)
        jurosTitulo = os::roundMoney(jurosTitulo - juros);
    if (desconto > 0)
        descontoTitulo = os::roundMoney(descontoTitulo - desconto);
    // A received total of 0 is left there instead of going negative.
    if (recebido > 0)
        recebido = os::roundMoney(recebido - valor);

    db::Query del(tr, QStringLiteral("DELETE FROM IT_RECEBER") + condicao + QStringLiteral(" AND ITEM = :ITEM"));
    VincularChaveTituloReceber(del, titulo);
    del.setInt("ITEM", item);
    del.execute();
    db::Query link(tr, QStringLiteral("DELETE FROM IT_RECEBER_CHEQUE_RECEBIDO") + condicao
                           + QStringLiteral(" AND ITEM = :ITEM"));
    VincularChaveTituloReceber(link, titulo);
    link.setInt("ITEM", item);
    link.execute();

    // Runs after the DELETE in the same transaction, so it sees the lines that remain. The one
    // taken has the highest ITEM, whatever its date.
    db::Query ultima(tr, QStringLiteral("SELECT FIRST 1 DATA FROM IT_RECEBER") + condicao
                             + QStringLiteral(" ORDER BY ITEM DESC"));
    VincularChaveTituloReceber(ultima, titulo);
    ultima.open();

    db::Query upd(tr, QStringLiteral("UPDATE RECEBER SET SALDO_LIQUIDO = :SALDO_LIQUIDO, SALDO = :SALDO, "
                                     "JUROS_RECEBIDO = :JUROS, DESCONTO_CONCEDIDO = :DESCONTO, "
                                     "VALOR_RECEBIDO = :RECEBIDO, DATA_RECEBIMENTO = :DATA")
                          + condicao);
    VincularChaveTituloReceber(upd, titulo);
    // No payment left: the title is owed as it was issued.
    if (ultima.isEmpty())
        saldoLiquido = os::roundMoney(rec.field("VALOR").asDouble() + rec.field("VALOR_DESPESA").asDouble());
    upd.setDouble("SALDO_LIQUIDO", saldoLiquido);
    // SALDO_LIQUIDO may be stored negative while SALDO stops at 0: -3.00 gives a SALDO of 0.
    upd.setDouble("SALDO", std::max(0.0, saldoLiquido));
    upd.setDouble("JUROS", jurosTitulo);
    upd.setDouble("DESCONTO", descontoTitulo);
    upd.setDouble("RECEBIDO", recebido);
    // Lines may remain while the received total is down to 0 or below; the receipt date is cleared
    // then too.
    if (ultima.isEmpty() || recebido <= 0)
        upd.setNull("DATA");
    else
        upd.setValue("DATA", ultima.field("DATA").value());
    upd.execute();

    // pag and rec still hold the rows read before the changes, and the account, day and reference
    // come from them. A REFERENCIA of 4501 with SEQ 2 gives "Estorno 4501 Parc. 2".
    if (lancamento == LancamentoEstornoReceber::ConformeFormaPagamento
        && pag.field("TIPO_BAIXA").asString() == QLatin1String("Financeiro") && valor > 0)
        LancarContaCorrente(tr, pag.field("CONTA").asInt(),
                            QStringLiteral("Estorno %1 Parc. %2").arg(rec.field("REFERENCIA").asString()).arg(titulo.seq),
                            referenciaLancamento, QStringLiteral("estorno receita"), {},
                            pag.field("DATA").asDate().toString(QStringLiteral("dd/MM/yyyy")), valor, 0);
    return true;
}
