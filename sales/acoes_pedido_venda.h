#pragma once
// Actions on a stored sales order as a whole: cancel with a reason, release
// for invoicing, reverse a release, and the choice of documents to print.
// Each reads the order again; a status change is one transaction with the
// order row locked and a guarded update, and the system log row is written
// after the commit. The questions go to the caller's dialogs.
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QString>
#include <functional>
#include <optional>

struct ResultadoAcaoPedido {
    bool alterado = false;   // the status changed (the screen is then cleared)
    bool limparTela = false; // clear the screen (changed, or the order is gone)
    QString mensagem;        // shown: why nothing changed
};

struct DialogosAcaoPedido {
    std::function<bool(const QString&)> confirmar; // "&Sim" = true
    std::function<bool()> senhaSupervisor;         // SolicitarSenhaPrevencao
    // The cancellation reason prompt (upper case); nothing when left with Esc.
    std::function<std::optional<QString>()> motivoCancelamento;
};

// Who is logged, for the system log row.
struct LogAcaoPedido {
    int usuario = 0;
    int tela = 0;
};

inline const QString MensagemPedidoAlteradoOutroUsuario =
    QStringLiteral("O Pedido de Venda foi alterado por outro usuário. Verifique...");

// btnCancelarClick: any status but "Cancelado" becomes "Cancelado" with the
// reason (upper case, at most 100 characters); the items' invoiced
// quantities become 0 and their lot reservations are released, all in one
// transaction.
// What a cancellation does to the items, inside the caller's transaction:
// their lot reservations released and, with zerarFaturada, their invoiced
// quantities made 0.
void CancelarItensPedidoVenda(db::Transaction& tr, int empresa, int numero, bool zerarFaturada = true);
// Every step of an order's cancellation but its status, inside the caller's
// transaction and before its guarded change to "Cancelado" (a cancelled order
// holds no lot): the items' (CancelarItensPedidoVenda) and the quote it came
// from open again.
void CancelarPedidoVendaNaTransacao(db::Transaction& tr, int empresa, int numero, bool zerarFaturada = true);
// The same steps taken back, for a cancelled order whose status the caller
// sets back to another one in the same transaction: its lots reserve again
// what the cancellation released (ErroLoteSemSaldo when a lot has no room
// left) and its quote is sold again. Production items the cancellation
// removed stay removed, their stock exits given back.
void DesfazerCancelamentoPedidoVenda(db::Transaction& tr, int empresa, int numero);
// Set by production at start-up: run by CancelarItensPedidoVenda, in the same
// transaction, before the production items naming the order are removed.
inline std::function<void(db::Transaction&, int empresa, int numero)> AntesCancelarPedidoVendaProducao;
// Whether the sales order's production order may be generated: not when a
// production item or link already names the order, nor when the number it
// would take is held by an order of another origin. The text tells why.
enum class SituacaoOrdemProducaoPedido { Livre, JaGerada, NumeroEmUso };
SituacaoOrdemProducaoPedido VerificarOrdemProducaoPedido(db::Transaction& tr, int empresa, int pedido);
// The same, read after the sales order's row is locked in `tr`, which then
// stores the production order: two stations generating it meet at that lock,
// and the later one finds the earlier's.
SituacaoOrdemProducaoPedido VerificarOrdemProducaoPedidoTravado(db::Transaction& tr, int empresa, int pedido);
QString MensagemOrdemProducaoPedido(SituacaoOrdemProducaoPedido s, int pedido);
ResultadoAcaoPedido CancelarPedidoVenda(const db::Database& banco, int empresa, int numero,
                                        const DialogosAcaoPedido& d, const LogAcaoPedido& log);

// btnliberarClick: "Pendente" to "Liberado". somenteAdministrador: the
// company asks the supervisor password first (refused: nothing, silently).
// Started from the button, the screen saves the order first and does not call
// this when that save is refused.
ResultadoAcaoPedido LiberarPedidoVenda(const db::Database& banco, int empresa, int numero, bool somenteAdministrador,
                                       const DialogosAcaoPedido& d, const LogAcaoPedido& log);

// btnestornoClick: "Liberado" back to "Pendente". numero 0: the order shown
// was never stored.
ResultadoAcaoPedido EstornarPedidoVenda(const db::Database& banco, int empresa, int numero,
                                        const DialogosAcaoPedido& d, const LogAcaoPedido& log);

// btnimprimirClick: the documents offered, in order, each printed through the
// customer print hub for a document number.
enum class DocumentoPedido { PedidoVenda, OrdemMontagem, Producao, ChecklistEngenharia, CotacaoTransporte };
struct ParametrosImpressaoPedido {
    bool geraProducaoPedidoVenda = false;   // GERA_PRODUCAO_PEDIDO_VENDA
    bool imprimeOrdemProducaoPedido = false; // IMPRIME_ORDEM_PRODUCAO_PEDIDO
    bool imprimeChecklistEngenharia = false; // IMPRIME_CHECKLIST_ENGENHARIA
};
ParametrosImpressaoPedido ParametrosImpressaoPedidoAtual();
struct DialogosImpressaoPedido {
    std::function<bool(const QString&)> confirmar;
    // TfrmDestino with its e-mail choice; false when cancelled (nothing printed).
    std::function<bool()> destino;
    // The hub's print of that document; numeroDocumento goes to NumeroDocumento.
    std::function<void(DocumentoPedido, int numeroDocumento)> imprimir;
};
ResultadoAcaoPedido ImprimirPedidoVenda(const db::Database& banco, int empresa, int numero,
                                        const ParametrosImpressaoPedido& p, const DialogosImpressaoPedido& d);
