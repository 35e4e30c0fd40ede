/*
 * Carries out the user's actions on a sales order: cancelling, releasing, reversing a release,
 * printing, and checking for an existing production order. Each status action first reads the
 * order in a short transaction, checks its status and asks the user with no transaction open. It
 * then hands the status it relied on to mudarStatusPedido, which locks the row and goes on only if
 * that status still stands, and concluirAcao turns the outcome into a message or a log entry. The
 * exported functions that take a db::Transaction work inside the caller's transaction and leave
 * commit and rollback to it.
 */
#include "sales/acoes_pedido_venda.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/pedido_venda.h"
#include "sales/regras_item_pedido_venda.h"
#include "services/parsis.h"
#include "services/procura_travada.h"
#include "services/repeticao.h"
#include "services/sistema.h"

namespace {

const QString kPedidoInexistenteAcao =
    QStringLiteral("Nº do Pedido de Venda não Informado ou Inexistente. Verifique...");
const QString kEstornoIndefinido = QStringLiteral("Registro a ser estornado não definido. Pressione F4 para consultar");

// A snapshot taken before any dialog, so it may be stale by the time the user answers. Its status
// therefore serves only for the first checks and as the expected value for mudarStatusPedido.
struct PedidoLidoAcao {
    QString status, nomeCliente, numeroOrdemProducao;
    int cliente = 0;
};

// Reads in a transaction of its own that ends before the caller opens a dialog, so no transaction
// stays open while the user thinks. The LEFT JOIN keeps an order whose customer row is missing;
// nullopt means that the order itself does not exist.
std::optional<PedidoLidoAcao> lerPedidoAcao(const db::Database& banco, int empresa, int numero)
{
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT P.STATUS, P.CLIENTE, C.NOME, P.NUMERO_ORDEM_PRODUCAO FROM PEDIDO_VENDA P "
                                   "LEFT JOIN CLIENTE C ON C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE "
                                   "WHERE P.EMPRESA = :E AND P.NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // The initialiser is positional and follows the struct, not the SELECT: the customer name is
    // column 2 and the customer code, last in the struct, is column 1. A change to either order
    // must be matched here.
    PedidoLidoAcao p{q.field(0).asString(), q.field(2).asString(), q.field(3).asString(), q.field(1).asInt()};
    tr.commit();
    return p;
}

QString mensagemStatusAcao(const PedidoLidoAcao& p, const QString& acao, const QString& exigido)
{
    return QStringLiteral("O Pedido do Cliente ") + p.nomeCliente + QStringLiteral(" encontra-se com o Status ") +
           p.status + QStringLiteral("\r\rSomente é Possível ") + acao + QStringLiteral(" com o Status \"") + exigido +
           QStringLiteral("\". Verifique...");
}

// The status change as a guarded update on the locked row, with `antes`
// running first in the same transaction; false when another station changed
// the status meanwhile.
bool mudarStatusPedido(const db::Database& banco, int empresa, int numero, const QString& de, const QString& para,
                       const std::optional<QString>& motivo,
                       const std::function<void(db::Transaction&)>& antes = {})
{
    // Declared outside the repeated body because the result must outlive it; each attempt that
    // reaches a decision overwrites it.
    bool mudou = false;
    db::Transaction tr(banco, db::readCommittedNoWait());
    // The body starts the transaction itself, so it can run again from the beginning. Attempts
    // share the one tr object, and the second lambda rolls back what a broken attempt left active
    // so that the next start finds it idle.
    repeticao::repetir(
        QStringLiteral("Pedido de Venda %1").arg(numero),
        [&] {
            tr.start();
            auto trava = repeticao::abrirComTrava(
                tr, QStringLiteral("SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"),
                [&](db::Query& q) {
                    q.setInt(QStringLiteral("E"), empresa);
                    q.setInt(QStringLiteral("N"), numero);
                },
                QStringLiteral("Pedido de Venda %1").arg(numero));
            // Covers both an order that has vanished and one whose status moved after the caller
            // read it, for example from "Pendente" to "Liberado" while a dialog was open. Leaving
            // before `antes` means that no lot or quote is touched.
            if (trava->isEmpty() || trava->field(0).asString() != de) {
                tr.rollback();
                mudou = false;
                return;
            }
            // Runs under the row lock but before the update, so its work is undone together with
            // the status if the update does not hit its row.
            if (antes)
                antes(tr);
            db::Query u(tr, motivo ? QStringLiteral("UPDATE PEDIDO_VENDA SET STATUS = :PARA, MOTIVO_CANCELAMENTO = :M "
                                                    "WHERE EMPRESA = :E AND NUMERO = :N AND STATUS = :DE")
                                   : QStringLiteral("UPDATE PEDIDO_VENDA SET STATUS = :PARA "
                                                    "WHERE EMPRESA = :E AND NUMERO = :N AND STATUS = :DE"));
            u.setString(QStringLiteral("PARA"), para);
            u.setString(QStringLiteral("DE"), de);
            u.setInt(QStringLiteral("E"), empresa);
            u.setInt(QStringLiteral("N"), numero);
            // Only the first UPDATE text has the :M parameter, so it is bound under the same
            // condition that chose that text.
            if (motivo)
                u.setString(QStringLiteral("M"), *motivo);
            // Company and number should match one row, and the old status in the WHERE guards it
            // once more. A count of 1 commits; 0 rolls back, including what `antes` did, and the
            // caller reports a change by another user.
            mudou = u.execute() == 1;
            if (mudou)
                tr.commit();
            else
                tr.rollback();
        },
        [&] {
            if (tr.isActive())
                tr.rollback();
        });
    return mudou;
}

// Called after mudarStatusPedido has ended its transaction, so the log records only changes
// already committed. When nothing changed, no log is written and the screen is not told to clear.
ResultadoAcaoPedido concluirAcao(bool mudou, const LogAcaoPedido& log, const QString& referencia,
                                 const QString& observacao)
{
    ResultadoAcaoPedido r;
    if (!mudou) {
        r.mensagem = MensagemPedidoAlteradoOutroUsuario;
        return r;
    }
    r.alterado = true;
    r.limparTela = true;
    GravarLogSistema(log.usuario, log.tela, referencia, QStringLiteral("Alteração"), observacao);
    return r;
}

// Runs an action, turning a record still busy at the deadline into its message.
ResultadoAcaoPedido protegerAcao(const std::function<ResultadoAcaoPedido()>& acao)
{
    // Only the busy-record error becomes a message; other exceptions go on to the caller.
    try {
        return acao();
    } catch (const ErroRegistroEmUso& e) {
        ResultadoAcaoPedido r;
        r.mensagem = e.mensagem();
        return r;
    }
}

} // namespace

// Undoes what the items hold, in order: the optional production hook, then the lots item by item,
// then the invoiced quantities if zerarFaturada asks for it. It does not change the order's
// status, which is the caller's task.
void CancelarItensPedidoVenda(db::Transaction& tr, int empresa, int numero, bool zerarFaturada)
{
    if (AntesCancelarPedidoVendaProducao)
        AntesCancelarPedidoVendaProducao(tr, empresa, numero);
    // The item numbers are collected first and the inner block closes the query before any lot is
    // released, so LiberarLoteItemPedido does not work on the transaction under an open cursor.
    // Items 1, 2 and 5 give three calls in that order.
    QList<int> seqs;
    {
        db::Query itens(tr, QStringLiteral("SELECT SEQ FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N "
                                           "ORDER BY SEQ"));
        itens.setInt(QStringLiteral("E"), empresa);
        itens.setInt(QStringLiteral("N"), numero);
        itens.open();
        for (itens.first(); !itens.eof(); itens.next())
            seqs << itens.field(0).asInt();
    }
    for (int seq : seqs)
        LiberarLoteItemPedido(tr, empresa, numero, seq);
    if (!zerarFaturada)
        return;
    db::Query zera(tr, QStringLiteral("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_FATURADA = 0 "
                                      "WHERE EMPRESA = :E AND NUMERO = :N"));
    zera.setInt(QStringLiteral("E"), empresa);
    zera.setInt(QStringLiteral("N"), numero);
    zera.execute();
}

// Adds the quote to the item work: it goes back to "Pendente". CancelarPedidoVenda passes this as
// the `antes` step, so it runs while the order row is locked and still has its old status.
void CancelarPedidoVendaNaTransacao(db::Transaction& tr, int empresa, int numero, bool zerarFaturada)
{
    CancelarItensPedidoVenda(tr, empresa, numero, zerarFaturada);
    AtualizarOrcamentoPedido(tr, empresa, numero, QStringLiteral("Pendente"));
}

// The counterpart of CancelarPedidoVendaNaTransacao: reserves the lots again and marks the quote
// as sold. It must run before the caller restores the order's status, since that later step may
// set the quote's final state.
void DesfazerCancelamentoPedidoVenda(db::Transaction& tr, int empresa, int numero)
{
    ReservarLotesPedido(tr, empresa, numero, false);
    // The status set back next hands its "Pendente" or "Faturado" to the quote itself.
    AtualizarOrcamentoPedido(tr, empresa, numero, QStringLiteral("Vendido"));
}

// Accepts any status except "Cancelado", and so passes the status just read, rather than a fixed
// one, as the value that must still hold under the lock.
ResultadoAcaoPedido CancelarPedidoVenda(const db::Database& banco, int empresa, int numero,
                                        const DialogosAcaoPedido& d, const LogAcaoPedido& log)
{
    return protegerAcao([&] {
        ResultadoAcaoPedido r;
        const auto pedido = lerPedidoAcao(banco, empresa, numero);
        if (!pedido) {
            r.mensagem = kPedidoInexistenteAcao;
            r.limparTela = true;
            return r;
        }
        if (pedido->status == QLatin1String("Cancelado")) {
            r.mensagem = QStringLiteral("O Pedido de Venda já se encontra Cancelado. Verifique...");
            return r;
        }
        // A missing callback, a closed dialog and a reason made only of spaces all end in the same
        // message, with the order untouched.
        const std::optional<QString> motivo = d.motivoCancelamento ? d.motivoCancelamento() : std::nullopt;
        if (!motivo || motivo->trimmed().isEmpty()) {
            r.mensagem = QStringLiteral("Motivo do Cancelamento do Pedido de Venda não Informado");
            return r;
        }
        // The reason is put in capitals before it is cut, because capitals can lengthen a text
        // ("ß" becomes "SS"); cutting last keeps it within 100 characters.
        const bool mudou = mudarStatusPedido(
            banco, empresa, numero, pedido->status, QStringLiteral("Cancelado"), motivo->toUpper().left(100),
            [&](db::Transaction& tr) { CancelarPedidoVendaNaTransacao(tr, empresa, numero); });
        return concluirAcao(mudou, log, QStringLiteral("Nr. Pedido ") + QString::number(numero),
                            pedido->nomeCliente + QStringLiteral(" ( ") + QString::number(pedido->cliente) +
                                QStringLiteral(" ). Cancelamento do Pedido."));
    });
}

// Moves an order from "Pendente" to "Liberado". Refusing the password or the confirmation returns
// a result with no message set, so the caller sees neither a change nor an error.
ResultadoAcaoPedido LiberarPedidoVenda(const db::Database& banco, int empresa, int numero, bool somenteAdministrador,
                                       const DialogosAcaoPedido& d, const LogAcaoPedido& log)
{
    return protegerAcao([&] {
        ResultadoAcaoPedido r;
        // The password comes before the read, so a refused user learns nothing about the order,
        // not even whether it exists.
        if (somenteAdministrador && !d.senhaSupervisor())
            return r;
        const auto pedido = lerPedidoAcao(banco, empresa, numero);
        if (!pedido) {
            r.mensagem = kPedidoInexistenteAcao;
            r.limparTela = true;
            return r;
        }
        if (pedido->status != QLatin1String("Pendente")) {
            r.mensagem = mensagemStatusAcao(*pedido, QStringLiteral("Liberar Pedidos para o Faturamento"),
                                            QStringLiteral("Pendente"));
            return r;
        }
        if (!d.confirmar(QStringLiteral("Desejas Realmente Liberar o Pedido ? ")))
            return r;
        const bool mudou =
            mudarStatusPedido(banco, empresa, numero, QStringLiteral("Pendente"), QStringLiteral("Liberado"), std::nullopt);
        return concluirAcao(mudou, log, QStringLiteral("Nr. Pedido %1 Liberado").arg(numero),
                            pedido->nomeCliente + QStringLiteral(" ( ") + QString::number(pedido->cliente) +
                                QStringLiteral(" )"));
    });
}

// The reverse of LiberarPedidoVenda, from "Liberado" back to "Pendente"; lots and quote are not
// touched here.
ResultadoAcaoPedido EstornarPedidoVenda(const db::Database& banco, int empresa, int numero,
                                        const DialogosAcaoPedido& d, const LogAcaoPedido& log)
{
    return protegerAcao([&] {
        ResultadoAcaoPedido r;
        // A number of zero or less skips the database. Both cases share one message, but only that
        // one clears the screen: 0 clears it, while an unknown 123 leaves it as it is.
        const auto pedido = numero > 0 ? lerPedidoAcao(banco, empresa, numero) : std::nullopt;
        if (!pedido) {
            r.mensagem = kEstornoIndefinido;
            r.limparTela = numero <= 0;
            return r;
        }
        if (pedido->status != QLatin1String("Liberado")) {
            r.mensagem = mensagemStatusAcao(*pedido, QStringLiteral("Estornar Pedidos"), QStringLiteral("Liberado"));
            return r;
        }
        if (!d.confirmar(QStringLiteral("Desejas Realmente Estornar o Pedido Liberado ? ")))
            return r;
        const bool mudou =
            mudarStatusPedido(banco, empresa, numero, QStringLiteral("Liberado"), QStringLiteral("Pendente"), std::nullopt);
        return concluirAcao(mudou, log, QStringLiteral("Nr. Pedido %1 Estornado").arg(numero),
                            pedido->nomeCliente + QStringLiteral(" ( ") + QString::number(pedido->cliente) +
                                QStringLiteral(" )"));
    });
}

// The values are matched to the struct by position, so their order must follow its declaration.
ParametrosImpressaoPedido ParametrosImpressaoPedidoAtual()
{
    const Parsis& s = ParsisEmpresaAtual();
    return {s.GERA_PRODUCAO_PEDIDO_VENDA(), s.IMPRIME_ORDEM_PRODUCAO_PEDIDO(), s.IMPRIME_CHECKLIST_ENGENHARIA()};
}

// Offers the documents one after another and changes nothing in the order. Declining one does not
// stop those that follow.
ResultadoAcaoPedido ImprimirPedidoVenda(const db::Database& banco, int empresa, int numero,
                                        const ParametrosImpressaoPedido& p, const DialogosImpressaoPedido& d)
{
    ResultadoAcaoPedido r;
    const auto pedido = lerPedidoAcao(banco, empresa, numero);
    if (!pedido) {
        r.mensagem = kPedidoInexistenteAcao;
        r.limparTela = true;
        return r;
    }
    // The destination is asked for each document separately, so cancelling it skips only that
    // document.
    const auto comDestino = [&](DocumentoPedido documento, int numeroDocumento) {
        if (d.destino())
            d.imprimir(documento, numeroDocumento);
    };
    if (d.confirmar(QStringLiteral("Desejas Imprimir o Pedido do Cliente ? ")))
        comDestino(DocumentoPedido::PedidoVenda, numero);
    bool ok = false;
    // The leading zero lets an empty field parse as 0 instead of failing: "" gives "0", "123"
    // gives "0123" and so 123, since the base is ten. Text such as "12A" fails and also ends as 0,
    // meaning no production order.
    int ordemProducao = (QStringLiteral("0") + pedido->numeroOrdemProducao.trimmed()).toInt(&ok);
    if (!ok)
        ordemProducao = 0;
    // The two branches exclude each other. Without production generation the assembly order is
    // printed, falling back to the sales order's number when no production number is stored; with
    // generation, the production document needs a stored number. Otherwise nothing is asked.
    if (!p.geraProducaoPedidoVenda && p.imprimeOrdemProducaoPedido) {
        if (d.confirmar(QStringLiteral("Desejas Imprimir a Ordem de Produção ? ")))
            comDestino(DocumentoPedido::OrdemMontagem, ordemProducao > 0 ? ordemProducao : numero);
    } else if (p.geraProducaoPedidoVenda && ordemProducao > 0) {
        if (d.confirmar(QStringLiteral("Deseja Imprimir a Ordem de Produção?")))
            comDestino(DocumentoPedido::Producao, ordemProducao);
    }
    if (p.imprimeChecklistEngenharia && d.confirmar(QStringLiteral("Desejas Imprimir o Checklist da Engenharia ? ")))
        comDestino(DocumentoPedido::ChecklistEngenharia, numero);
    // Goes out without confirmation or destination, even when the user declined everything above.
    d.imprimir(DocumentoPedido::CotacaoTransporte, numero);
    return r;
}

// Tells whether a production order can take the sales order's own number. The links to this order
// are checked first because its own production order may carry that same number: for order 500, a
// linked production order 500 must give JaGerada, not NumeroEmUso.
SituacaoOrdemProducaoPedido VerificarOrdemProducaoPedido(db::Transaction& tr, int empresa, int pedido)
{
    // RDB$DATABASE is Firebird's one-row system table, so the query returns one row if either link
    // exists and none otherwise, however many items are linked.
    db::Query g(tr, QStringLiteral("SELECT FIRST 1 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM IT_ORDEM_PRODUCAO "
                                   "WHERE EMPRESA = :E AND PEDIDO_NUMERO = :N) OR EXISTS (SELECT 1 FROM "
                                   "IT_ORDEM_PRODUCAO_PEDIDOS WHERE EMPRESA = :E AND PEDIDO = :N)"));
    g.setInt(QStringLiteral("E"), empresa);
    g.setInt(QStringLiteral("N"), pedido);
    g.open();
    if (!g.isEmpty())
        return SituacaoOrdemProducaoPedido::JaGerada;
    db::Query o(tr, QStringLiteral("SELECT FIRST 1 1 FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N"));
    o.setInt(QStringLiteral("E"), empresa);
    o.setInt(QStringLiteral("N"), pedido);
    o.open();
    return o.isEmpty() ? SituacaoOrdemProducaoPedido::Livre : SituacaoOrdemProducaoPedido::NumeroEmUso;
}

// Runs the same check as the callback of a search under lock on the sales order's row, so that two
// stations do not both find the number free. It uses the caller's tr and does not end it.
SituacaoOrdemProducaoPedido VerificarOrdemProducaoPedidoTravado(db::Transaction& tr, int empresa, int pedido)
{
    SituacaoOrdemProducaoPedido situacao = SituacaoOrdemProducaoPedido::Livre;
    repeticao::procurarSobTrava(
        tr, QStringLiteral("ORDEM_PRODUCAO_PEDIDO"), QStringLiteral("Pedido de Venda %1").arg(pedido),
        QStringLiteral("SELECT NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"),
        [&](db::Query& q) {
            q.setInt(QStringLiteral("E"), empresa);
            q.setInt(QStringLiteral("N"), pedido);
        },
        [&] { situacao = VerificarOrdemProducaoPedido(tr, empresa, pedido); });
    return situacao;
}

// Livre gives an empty string, which callers can read as no objection. The switch has no default,
// so a compiler can warn when a new state is left out.
QString MensagemOrdemProducaoPedido(SituacaoOrdemProducaoPedido s, int pedido)
{
    switch (s) {
    case SituacaoOrdemProducaoPedido::Livre:
        break;
    case SituacaoOrdemProducaoPedido::JaGerada:
        return QStringLiteral("Já existe uma Ordem de Produção gerada para esse Pedido de Venda. Verifique...");
    case SituacaoOrdemProducaoPedido::NumeroEmUso:
        return QStringLiteral("A Ordem de Produção Nº %1 já existe e não é deste Pedido de Venda. Verifique...")
            .arg(pedido);
    }
    return {};
}
