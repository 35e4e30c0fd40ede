#pragma once
// The produced quantity of sales-order items recorded by hand, without a
// production order: the items still to produce of one sales order, or of a
// customer's orders of a period, and the quantity typed added to each
// item's QUANTIDADE_PRODUZIDA. Nothing else moves: no stock, no status.
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace db {
class Transaction;
}

struct PedidoBaixaProducao {
    int numero = 0;
    int cliente = 0;
    QString nomeCliente, fantasiaCliente, status;
};
// The company's sales order with its customer; nothing when there is none.
std::optional<PedidoBaixaProducao> LerPedidoBaixaProducao(db::Transaction& tr, int empresa, int numero);

struct LinhaBaixaProducao {
    int numero = 0, seq = 0, produto = 0;
    QString descricao, unidade;
    double quantidade = 0, produzida = 0;
    double aBaixar = 0;
    double pendente() const;
};
// The items of one sales order (whatever its status) with something still
// to produce, by order and sequence.
std::vector<LinhaBaixaProducao> ListarBaixaProducaoPedido(db::Transaction& tr, int empresa, int pedido);
// The same over the customer's orders issued between the two days (both
// included), cancelled orders left out.
std::vector<LinhaBaixaProducao> ListarBaixaProducaoPeriodo(db::Transaction& tr, int empresa, int cliente,
                                                           const QDate& inicial, const QDate& final);

inline const QString MensagemQuantidadeBaixaProducaoInvalida =
    QStringLiteral("Quantidade à Baixar Inválido. Verifique...");
inline const QString PerguntaQuantidadeBaixaProducaoMaior =
    QStringLiteral("A Quantidade à Baixar Informada é Maior que a Quantidade do Pedido. Desejas Alterar a "
                   "Quantidade ?");

// A quantity typed in "Qtde à Baixar": "0" followed by the text must be a
// number (so a minus sign is refused), rounded to three decimals; maior
// when it passes what is still to produce (asked about, not refused).
struct QuantidadeBaixaProducao {
    bool valida = false;
    bool maior = false;
    double valor = 0;
};
QuantidadeBaixaProducao ConferirQuantidadeBaixaProducao(const QString& texto, const LinhaBaixaProducao& linha);

// Adds the quantity to the item's produced quantity as it is stored now
// (the row locked first), rounded to three decimals. What is still to
// produce is taken from the locked row too: a quantity past it is written
// only when `acimaDoPendente` (the user kept it past what was listed);
// otherwise nothing is written and the stored figures come back to ask on.
struct BaixaProducaoItem {
    bool existe = false;  // false: the item is no longer there, nothing written
    bool baixado = false; // the quantity was added
    double quantidade = 0, produzida = 0; // as stored, before the write
};
BaixaProducaoItem BaixarProducaoItemPedido(db::Transaction& tr, int empresa, int pedido, int seq, double quantidade,
                                           bool acimaDoPendente);
