#pragma once
// An approved quote of a registered customer made into a new sales order:
// the header and every item in one transaction, each item passing through
// the order's item save (taxes, commission, checks). The order screen calls
// it from F11 and when opened by the quote's "Gerar Pedido".
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <functional>
#include <QString>
#include <QVariantMap>

// What the order screen has typed that the quote does not carry.
struct PedidoImportacaoOrcamento {
    int representante = 0;
    double comissao = 0; // the order's commission, copied to every item
    int numero = 0;      // the number typed for the new order (0: the next one)
    // Further columns of PEDIDO_VENDA typed on the new order (column -> value),
    // stored with it; the quote's own columns and the totals its items move
    // are the import's.
    QVariantMap cabecalho;
    // Asked before the commit with the customer and the new order's total:
    // a message (the customer's credit does not cover it) refuses the import.
    std::function<QString(int cliente, double total)> limiteCredito;
};

struct ResultadoImportacaoOrcamento {
    bool importado = false;
    int numeroPedido = 0;
    QString mensagem; // why not (empty with importado false: the quote does not exist)
    bool limiteCredito = false; // refused: the customer's credit does not cover the order
};

inline const QString MensagemOrcamentoSemCliente =
    QStringLiteral("O Orçamento não possui Cliente cadastrado. Verifique...");
inline const QString MensagemOrcamentoNaoAprovado = QStringLiteral("O pedido deve estar como aprovado");
QString MensagemOrcamentoJaEmPedido(int pedido);

// The order (not cancelled) the quote already became, 0 when none: a quote
// makes one order, whichever way it is asked (the quote's "Gerar Pedido", the
// order's import), whatever its status says meanwhile.
int PedidoDoOrcamento(db::Transaction& tr, int empresa, int numeroOrcamento);

// Imports the quote into a new order under the next order number. A refused
// item stores nothing at all. OrcamentoParaPedido is cleared whatever happens.
ResultadoImportacaoOrcamento ImportarOrcamento(const db::Database& banco, int empresa, int numeroOrcamento,
                                               const PedidoImportacaoOrcamento& pedido, const QDate& hoje);
