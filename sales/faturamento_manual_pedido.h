#pragma once
// Marking sales orders invoiced or changing their status by hand, without a
// screen: the pending orders the write-off lists, the write-off of one order,
// what a manual status change does for each current and chosen status, and
// that change written. Each order is one transaction whose header is updated
// only while it still has the status read; the history row follows the commit.
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "sales/acoes_pedido_venda.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

struct PedidoPendenteBaixa {
    int pedido = 0;
    QDate emissao;
    int cliente = 0;
    QString nomeCliente;
    double total = 0, quantidade = 0, totalPendente = 0;
    QString status; // as read: the write-off changes the order only while it stands
};
// Orders of the company (of one customer when cliente > 0) with items not
// fully invoiced, cancelled ones left out, by number.
QList<PedidoPendenteBaixa> ListarPedidosPendentesBaixa(db::Transaction& tr, int empresa, int cliente);

// The answer of the date prompt: a whole dd/mm/yyyy date, or nothing.
std::optional<QDate> LerDataFaturamento(const QString& texto);
// The answer of the number prompt: "0" followed by the text; 0 when not a number.
int LerNumeroNotaFaturamento(const QString& texto);

inline const QString MensagemDataFaturamentoInvalida =
    QStringLiteral("Data do Faturamento não informada ou inválida. Verifique...");

struct FaturamentoManual {
    int numeroNota = 0;
    QDate data;
    int serie = 0; // PARSIS.NOTA_SERIE
};

struct ResultadoPedidoManual {
    bool gravado = false;
    QString mensagem; // why not
};

// Write-off of one order: every item fully invoiced, the order "Faturado"
// with the invoice given, then the history row ("Baixando Pedido de Venda
// Manualmente").
ResultadoPedidoManual BaixarPedidoVendaManual(const db::Database& banco, int empresa, int pedido,
                                              const QString& statusLido, const FaturamentoManual& nota);

// The five statuses the manual change offers, in the dialog's order.
const QStringList& StatusPedidoManual();

// What choosing a status does to an order of the current status.
struct PlanoAlteracaoStatus {
    enum class Acao {
        Recusar,             // mensagem says why; nothing is written
        SomenteStatus,       // the status alone
        DesfazerFaturamento, // items with nothing invoiced, invoice data cleared
        Faturar,             // items fully invoiced; the invoice data may be asked
        Cancelar,            // lots released; from "Faturado" as DesfazerFaturamento
    } acao = Acao::Recusar;
    QString mensagem;
};
// ordemProducao: the production order the order is part of (0: none);
// notaAutorizada: an authorised or invoiced invoice has items of the order.
PlanoAlteracaoStatus PlanejarAlteracaoStatus(int pedido, const QString& atual, const QString& escolhido,
                                             int ordemProducao, bool notaAutorizada);

// The facts the plan needs, read for the order.
int OrdemProducaoDoPedido(db::Transaction& tr, int empresa, int pedido);
bool PedidoComNotaAutorizada(db::Transaction& tr, int empresa, int pedido);

// "Número 15, Status Anterior = Pendente, Status Novo = Liberado"
QString ReferenciaAlteracaoStatus(int pedido, const QString& atual, const QString& escolhido);

struct AlteracaoStatusPedido {
    int empresa = 0, pedido = 0;
    QString atual, escolhido;
    PlanoAlteracaoStatus::Acao acao = PlanoAlteracaoStatus::Acao::Recusar;
    std::optional<FaturamentoManual> nota; // Faturar: the invoice given (none: status alone)
    QString motivo;                        // Cancelar: the reason, as the order screen's cancel asks it
};
// Writes a planned change in one transaction, the order updated only while
// it has the status read, then the history row ("Alteração do Status Pedido
// de Venda Manualmente"). The guards of the plan are checked again on the
// locked order.
ResultadoPedidoManual AplicarAlteracaoStatus(const db::Database& banco, const AlteracaoStatusPedido& alteracao);
