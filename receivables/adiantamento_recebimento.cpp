/*
 * Stores, checks, reads and deletes customer advances, keeping each row in step with the account
 * postings it caused. Saving a new advance runs the field checks, confirms the account belongs to
 * the customer, inserts the row under a settled number and then posts the credits. Saving a stored
 * one locks and compares it first, then updates only columns that need no posting. Deleting locks
 * the row and its advance account, checks balance and cheques, removes the row and posts the
 * reversal. All of it runs in the transaction the caller passes in, and refusals are thrown as
 * ErroReceber, so the caller must roll back when one escapes.
 */
#include "receivables/adiantamento_recebimento.h"
#include "services/numeracao.h"

#include "receivables/baixa_receber.h"
#include "receivables/regras_receber.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/mensagens.h"
#include "services/repeticao.h"
#include "treasury/cheques_recebidos.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "treasury/cheques_comum.h"

namespace {

// Reads the query's current row by column name, so the query must already be open and not empty.
// Both the plain read and the locking read use it; since the change check compares whole structs,
// a new field has to be filled here too.
AdiantamentoRecebimento adiantamentoDaLinha(db::Query& q)
{
    AdiantamentoRecebimento a;
    a.numero = q.field("NUMERO").asInt();
    a.data = q.field("DATA").asDate();
    a.cliente = q.field("CLIENTE").asInt();
    a.nomeCliente = q.field("NOME_CLIENTE").asString();
    a.contaAdiantamento = q.field("CONTA_ADIANTAMENTO").asInt();
    a.contaDeposito = q.field("CONTA_DEPOSITO").asInt();
    a.historico = q.field("HISTORICO").asString();
    a.valor = q.field("VALOR").asDouble();
    a.status = q.field("STATUS").asString();
    a.numeroPedidoVenda = q.field("NUMERO_PEDIDO_VENDA").asInt();
    a.tipoPagamento = q.field("TIPO_PAGAMENTO").asString();
    return a;
}

// Shared by the plain and the locking read, so both see the same columns. Whoever runs it must
// bind EMPRESA and NUMERO.
const QString SelectAdiantamento =
    QStringLiteral("SELECT * FROM ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO");

// Reads the advance through the locking helper, so that what the caller checks afterwards still
// holds when it writes. Saving a stored advance and deleting one both start here. A number that
// does not exist in the current company gives nullopt, and each caller words its own refusal.
std::optional<AdiantamentoRecebimento> travarAdiantamento(db::Transaction& tr, int numero)
{
    auto q = repeticao::abrirComTrava(
        tr, SelectAdiantamento,
        [&](db::Query& p) {
            p.setInt("EMPRESA", EmpresaAtual);
            p.setInt("NUMERO", numero);
        },
        QStringLiteral("Adiantamento Nº %1").arg(numero));
    if (q->isEmpty())
        return std::nullopt;
    return adiantamentoDaLinha(*q);
}

// The reference text written on the account postings, for example "CLIENTE X ( 42 )" for customer
// 42.
QString referenciaAdiantamento(const AdiantamentoRecebimento& a)
{
    return QStringLiteral("%1 ( %2 )").arg(a.nomeCliente).arg(a.cliente);
}

// Decides whether the receiving account is posted as well. Both conditions count: cash with no
// receiving account, or another payment kind with one, posts to the advance account alone.
bool adiantamentoEmDinheiro(const AdiantamentoRecebimento& a)
{
    return a.contaDeposito > 0 && a.tipoPagamento == AdiantamentoDinheiro;
}

// Posts the advance, or its reversal when estorno is true. Both directions go through the same
// accounts, amount and date, and differ only in the history prefix and the posting type. A
// reversal therefore mirrors the original only while account, amount, date and kind are unchanged,
// which is why ConferirAdiantamento freezes them.
void lancarAdiantamento(db::Transaction& tr, const AdiantamentoRecebimento& a, bool estorno)
{
    // Advance 12 with history "SINAL" gives "Adiantamento: 12- SINAL", and its reversal "Estorno
    // adiantamento: 12- SINAL". The number must therefore be final before this runs.
    const QString historico = (estorno ? QStringLiteral("Estorno adiantamento: ") : QStringLiteral("Adiantamento: "))
                              + QString::number(a.numero) + QStringLiteral("- ") + a.historico;
    const QString tipo = estorno ? QStringLiteral("estorno receita") : QStringLiteral("receita");
    const QString data = a.data.toString(QStringLiteral("dd/MM/yyyy"));
    try {
        LancarContaCorrente(tr, a.contaAdiantamento, historico, referenciaAdiantamento(a), tipo, QStringLiteral(" "),
                            data, os::roundMoney(a.valor), 0);
        // A cash advance of 500 posts 500 to the advance account and 500 to the receiving account;
        // one paid by cheque posts only the first 500 here.
        if (adiantamentoEmDinheiro(a))
            LancarContaCorrente(tr, a.contaDeposito, historico, referenciaAdiantamento(a), tipo, QStringLiteral(" "),
                                data, os::roundMoney(a.valor), 0);
    } catch (const ErroLancamentoConta& e) {
        // Rethrown as the receivables error, so callers of this module handle a failed posting
        // like its other refusals.
        throw ErroReceber(e.mensagem());
    }
}

// Binds every parameter of the INSERT. STATUS is not among them because the statement writes it as
// a literal.
void vincularAdiantamento(db::Query& q, const AdiantamentoRecebimento& a)
{
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", a.numero);
    q.setDate("DATA", a.data);
    q.setOptionalInt("CLIENTE", a.cliente);
    // Upper case and the cut to 70 characters, like the 100 for the history below, are repeated in
    // the UPDATE of GravarAdiantamentoRecebimento; change both places together.
    q.setString("NOME_CLIENTE", a.nomeCliente.toUpper().left(70));
    q.setInt("CONTA_ADIANTAMENTO", a.contaAdiantamento);
    q.setOptionalInt("CONTA_DEPOSITO", a.contaDeposito);
    q.setString("HISTORICO", a.historico.toUpper().left(100));
    q.setDouble("VALOR", os::roundMoney(a.valor));
    q.setOptionalInt("NUMERO_PEDIDO_VENDA", a.numeroPedidoVenda);
    q.setString("TIPO_PAGAMENTO", a.tipoPagamento);
}

// Writes the row only. The postings are left to the caller, because this may run again under
// another number before one is accepted.
void inserirAdiantamento(db::Transaction& tr, const AdiantamentoRecebimento& a)
{
    db::Query ins(tr, QStringLiteral("INSERT INTO ADIANTAMENTO_RECEBIMENTO (EMPRESA, NUMERO, DATA, CLIENTE, "
                                     "NOME_CLIENTE, CONTA_ADIANTAMENTO, CONTA_DEPOSITO, HISTORICO, VALOR, STATUS, "
                                     "NUMERO_PEDIDO_VENDA, TIPO_PAGAMENTO) VALUES (:EMPRESA, :NUMERO, :DATA, :CLIENTE, "
                                     ":NOME_CLIENTE, :CONTA_ADIANTAMENTO, :CONTA_DEPOSITO, :HISTORICO, :VALOR, "
                                     "'Executado', :NUMERO_PEDIDO_VENDA, :TIPO_PAGAMENTO)"));
    vincularAdiantamento(ins, a);
    ins.execute();
}

} // namespace

// Plain read without the locking helper, suited to showing an advance; code about to change the
// row goes through travarAdiantamento.
std::optional<AdiantamentoRecebimento> LerAdiantamentoRecebimento(db::Transaction& tr, int numero)
{
    return LerLinhaEmpresa(tr, SelectAdiantamento, numero, adiantamentoDaLinha);
}

// Gives a number to propose. The final one is settled only at the insert, where another station
// may already have taken this one.
int ProximoNumeroAdiantamento(db::Transaction& tr)
{
    return ProximoNumeroEmpresa(tr, QStringLiteral("ADIANTAMENTO_RECEBIMENTO"));
}

// With advances 3, 5 and 9 stored and numero 5, Anterior gives 3, Proximo gives 9 and AteONumero
// gives 5; with numero 7, AteONumero also gives 5.
int PassoAdiantamentoRecebimento(db::Transaction& tr, int numero, PassoAdiantamento passo)
{
    const QString sql = passo == PassoAdiantamento::Anterior
                            ? QStringLiteral("SELECT MAX(NUMERO) FROM ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :EMPRESA "
                                             "AND NUMERO < :NUMERO")
                        : passo == PassoAdiantamento::Proximo
                            ? QStringLiteral("SELECT MIN(NUMERO) FROM ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :EMPRESA "
                                             "AND NUMERO > :NUMERO")
                            : QStringLiteral("SELECT MAX(NUMERO) FROM ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :EMPRESA "
                                             "AND NUMERO <= :NUMERO");
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    // MAX and MIN return one row even when nothing matches, holding NULL, so there is no empty
    // result to test for.
    return q.field(0).asInt();
}

// Returns at the first failed check, with the message and the name of the screen field it
// concerns, so the order of the tests decides what the user sees first. With lido null the
// comparisons against the stored advance are skipped and only the required fields count.
ConferenciaAdiantamento ConferirAdiantamento(const AdiantamentoRecebimento& a, const AdiantamentoRecebimento* lido,
                                             bool exigeContaDeposito)
{
    if (a.numero <= 0)
        return {MensagemCampoObrigatorio(QStringLiteral("Número do Adiantamento")), QStringLiteral("edtnumero")};
    if (!a.data.isValid())
        return {QStringLiteral("Data do Adiantamento não Informada ou Inválida. Verifique..."), QStringLiteral("edtdata")};
    if (a.cliente <= 0)
        return {MensagemCampoObrigatorio(QStringLiteral("Cliente do Adiantamento")), QStringLiteral("edtcliente")};
    if (a.contaAdiantamento <= 0)
        return {MensagemCampoObrigatorio(QStringLiteral("Conta de Adiantamento")),
                QStringLiteral("edtconta_adiantamento")};
    // The credit already sits in the stored account; moving the advance to another one would make
    // a later deletion reverse the wrong account.
    if (lido && lido->contaAdiantamento != a.contaAdiantamento)
        return {QStringLiteral("Conta de Adiantamento alterada.\rNão é possível alterar a Conta de Adiantamento.\rPara "
                               "alterar a conta é necessário excluir o registro e lançar novamente."),
                QStringLiteral("edtconta_adiantamento")};
    // The caller decides whether a receiving account is mandatory. When it is not, neither its
    // presence nor a change to it is checked.
    if (exigeContaDeposito) {
        if (a.contaDeposito <= 0)
            return {MensagemCampoObrigatorio(QStringLiteral("Conta de Depósito")), QStringLiteral("edtconta_deposito")};
        if (lido && lido->contaDeposito != a.contaDeposito)
            return {QStringLiteral("Conta de Depósito alterada.\rNão é possível alterar a Conta de Depósito.\rPara "
                                   "alterar a conta é necessário excluir o registro e lançar novamente."),
                    QStringLiteral("edtconta_deposito")};
    }
    if (a.historico.trimmed().isEmpty())
        return {MensagemCampoObrigatorio(QStringLiteral("Histórico do Adiantamento")), QStringLiteral("edthistorico")};
    if (a.tipoPagamento.trimmed().isEmpty())
        return {MensagemCampoObrigatorio(QStringLiteral("Tipo Pagamento")), QStringLiteral("cbtipo_pagamento")};
    // Tested after rounding, so a positive amount that rounds to zero is refused as missing.
    if (os::roundMoney(a.valor) <= 0)
        return {MensagemCampoObrigatorio(QStringLiteral("Valor do Adiantamento")), QStringLiteral("edtvalor")};
    if (lido && os::roundMoney(lido->valor) != 0 && os::roundMoney(lido->valor) != os::roundMoney(a.valor))
        return {QStringLiteral("Valor de Depósito alterada.\rNão é possível alterar o Valor de Depósito.\rPara alterar "
                               "o Valor é necessário excluir o registro e lançar novamente."),
                QStringLiteral("edtvalor")};
    // The kind decides whether the receiving account was posted, and so
    // what the deletion reverses.
    if (lido && lido->tipoPagamento.trimmed() != a.tipoPagamento.trimmed())
        return {QStringLiteral("Tipo Adiantamento alterado.\rNão é possível alterar o Tipo Adiantamento.\rPara alterar "
                               "o Tipo é necessário excluir o registro e lançar novamente."),
                QStringLiteral("cbtipo_pagamento")};
    // The postings carry this date, and the reversal is posted with the date of the stored row.
    if (lido && lido->data != a.data)
        return {QStringLiteral("Data do Depósito alterada.\rNão é possível alterar a Data do Depósito.\rPara alterar a "
                               "Data é necessário excluir o registro e lançar novamente."),
                QStringLiteral("edtdata")};
    // An empty erro is the signal that every check passed.
    return {};
}

AdiantamentoRecebimento GravarAdiantamentoRecebimento(db::Transaction& tr, const AdiantamentoRecebimento& entrada,
                                                      bool novo, const std::optional<AdiantamentoRecebimento>& carregado)
{
    tr.ensureActive();
    // Work on a copy: the number, the receiving account and the status may differ from what was
    // typed, and the caller gets the stored version back.
    AdiantamentoRecebimento a = entrada;
    std::optional<AdiantamentoRecebimento> lido;
    if (!novo) {
        lido = travarAdiantamento(tr, a.numero);
        // The comparison covers all fields of the struct, so a change to any of them since the
        // screen loaded refuses the save. Without carregado only the row's existence is checked.
        if (!lido || (carregado && *lido != *carregado))
            throw ErroReceber(QStringLiteral("O Adiantamento Nº %1 foi alterado por outro usuário. Nada foi gravado. "
                                             "Verifique...")
                                  .arg(a.numero));
        // What was posted stays as it was stored.
        a.contaDeposito = entrada.contaDeposito > 0 ? entrada.contaDeposito : lido->contaDeposito;
    }
    // Number 0 asks for the next free one, but the checks refuse a number below 1. A 1 stands in
    // until the insert settles the real number, which is taken from entrada and not from this
    // value.
    const int numeroTemporario = a.numero > 0 ? a.numero : 1;
    a.numero = numeroTemporario;
    // The receiving account is demanded only when the stored advance has one. A new advance may
    // come without it and then posts to the advance account alone.
    const ConferenciaAdiantamento c = ConferirAdiantamento(a, lido ? &*lido : nullptr, lido && lido->contaDeposito > 0);
    if (!c.erro.isEmpty())
        throw ErroReceber(c.erro);
    // The advance account must be one of the customer's advance accounts.
    db::Query conta(tr, QStringLiteral("SELECT PESSOA, TIPO_CONTA FROM CONTA WHERE EMPRESA = :EMPRESA AND "
                                       "CADASTRO = :CADASTRO"));
    conta.setInt("EMPRESA", EmpresaAtual);
    conta.setInt("CADASTRO", a.contaAdiantamento);
    conta.open();
    // A missing account, one with no owner, one of another customer and one of another type all
    // get the same refusal. It also applies to updates, so a changed customer must own the account
    // already stored.
    if (conta.isEmpty() || conta.field("PESSOA").isNull() || conta.field("PESSOA").asInt() != a.cliente
        || conta.field("TIPO_CONTA").asString() != ContaAdiantamentoCliente)
        throw ErroReceber(QStringLiteral("A Conta de Adiantamento não pertence ao Cliente. Verifique..."));
    if (!novo) {
        db::Query upd(tr, QStringLiteral("UPDATE ADIANTAMENTO_RECEBIMENTO SET CLIENTE = :CLIENTE, "
                                         "NOME_CLIENTE = :NOME_CLIENTE, HISTORICO = :HISTORICO, "
                                         "NUMERO_PEDIDO_VENDA = :NUMERO_PEDIDO_VENDA, TIPO_PAGAMENTO = :TIPO_PAGAMENTO "
                                         "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND DATA = :DATA AND "
                                         "VALOR = :VALOR AND CONTA_ADIANTAMENTO = :CONTA_ADIANTAMENTO"));
        upd.setInt("EMPRESA", EmpresaAtual);
        upd.setInt("NUMERO", a.numero);
        // Date, amount and account come from the stored row and serve only to find it again; the
        // UPDATE does not set them. If the row no longer matches, no line is changed and the count
        // below refuses the save.
        upd.setDate("DATA", lido->data);
        upd.setDouble("VALOR", lido->valor);
        upd.setInt("CONTA_ADIANTAMENTO", lido->contaAdiantamento);
        upd.setOptionalInt("CLIENTE", a.cliente);
        upd.setString("NOME_CLIENTE", a.nomeCliente.toUpper().left(70));
        upd.setString("HISTORICO", a.historico.toUpper().left(100));
        upd.setOptionalInt("NUMERO_PEDIDO_VENDA", a.numeroPedidoVenda);
        upd.setString("TIPO_PAGAMENTO", a.tipoPagamento);
        if (upd.execute() != 1)
            throw ErroReceber(QStringLiteral("O Adiantamento Nº %1 foi alterado por outro usuário. Nada foi gravado. "
                                             "Verifique...")
                                  .arg(a.numero));
        a.status = QStringLiteral("Executado");
        return a;
    }
    // A new one: under the number asked, or the next free one when none was
    // asked or another station took it meanwhile (tried once more).
    // Under the number asked while it is free, else the next free one.
    a.numero = GravarComProximoNumeroDaEmpresa(tr, QStringLiteral("ADIANTAMENTO_RECEBIMENTO"), EmpresaAtual,
                                               QStringLiteral("Adiantamento"), std::max(entrada.numero, 0),
                                               [&](int numero) {
                                                   // Runs once for each number tried, so the number is
                                                   // set before the insert binds it.
                                                   a.numero = numero;
                                                   inserirAdiantamento(tr, a);
                                               });
    // Posted only after the insert has succeeded, since the history text contains the final
    // number.
    lancarAdiantamento(tr, a, false);
    a.status = QStringLiteral("Executado");
    return a;
}

// Checks everything before removing anything: first the advance, then the account balance, then
// the cheques. Cheques go before the advance row, and the reversal comes last, built from the copy
// read at the start because the row is gone by then.
AdiantamentoRecebimento ExcluirAdiantamentoRecebimento(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    const auto a = travarAdiantamento(tr, numero);
    if (!a)
        throw ErroReceber(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
    // What the settlements took from the advance account cannot be given back.
    auto conta = repeticao::abrirComTrava(
        tr, QStringLiteral("SELECT SALDO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"),
        [&](db::Query& p) {
            p.setInt("EMPRESA", EmpresaAtual);
            p.setInt("CADASTRO", a->contaAdiantamento);
        },
        QStringLiteral("Conta Nº %1").arg(a->contaAdiantamento));
    // A missing account or a null balance counts as 0, which refuses the deletion of an advance
    // with a positive amount. If 500 was advanced and settlements used 120 of an account holding
    // nothing else, 380 is less than 500 and the deletion stops. The balance is that of the whole
    // account, including other advances credited to it.
    const double saldo = conta->isEmpty() || conta->field("SALDO").isNull() ? 0.0 : conta->field("SALDO").asDouble();
    if (os::roundMoney(saldo) < os::roundMoney(a->valor))
        throw ErroReceber(
            QStringLiteral("O Adiantamento já foi utilizado em baixas de títulos. Impossível excluir. Verifique..."));
    if (a->tipoPagamento == AdiantamentoCheques) {
        // WITH LOCK holds the cheque rows as they are fetched, so a status found pending in the
        // loop cannot be changed by another station before the cheques are deleted.
        db::Query ch(tr, QStringLiteral("SELECT NUMERO, STATUS FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                        "DOCUMENTO = 'AR' AND NUMBER = :NUMBER ORDER BY NUMERO WITH LOCK"));
        ch.setInt("EMPRESA", EmpresaAtual);
        ch.setInt("NUMBER", numero);
        ch.open();
        // One cheque that is no longer pending refuses the whole deletion, before any cheque has
        // been removed.
        for (ch.first(); !ch.eof(); ch.next())
            if (ch.field("STATUS").asString() != ChequePendente)
                throw ErroReceber(QStringLiteral("O adiantamento do cliente possui cheque(s) com status diferente de "
                                                 "Pendente.\rFavor verificar estornar o Cheque Recebido."));
        try {
            ExcluirChequesRecebidosOnde(tr,
                                        QStringLiteral("CH.EMPRESA = :EMPRESA AND CH.DOCUMENTO = 'AR' AND "
                                                       "CH.NUMBER = :NUMBER AND CH.STATUS = 'Pendente'"),
                                        [&](db::Query& q) {
                                            q.setInt("EMPRESA", EmpresaAtual);
                                            q.setInt("NUMBER", numero);
                                        });
        } catch (const ErroMovimentoConta& e) {
            throw ErroReceber(e.mensagem());
        }
    }
    db::Query del(tr, QStringLiteral("DELETE FROM ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    del.setInt("EMPRESA", EmpresaAtual);
    del.setInt("NUMERO", numero);
    // The reversal must follow exactly one deleted row; otherwise credits would be taken back for
    // an advance that was not removed.
    if (del.execute() != 1)
        throw ErroReceber(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
    lancarAdiantamento(tr, *a, true);
    return *a;
}

// Here the history comes first and the advance number goes in the brackets, as in "SINAL ( 12 )",
// unlike the posting reference, which shows the customer.
QString ReferenciaLogAdiantamento(const AdiantamentoRecebimento& a)
{
    return QStringLiteral("%1 ( %2 )").arg(a.historico).arg(a.numero);
}
