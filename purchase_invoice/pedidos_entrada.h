#pragma once
// Purchase orders billed into a purchase entry: the quantity a user may
// choose of an order item, the order items chosen imported as entry items,
// one entry item linked to an order item, and the order references of a
// supplier's XML compared with the orders.
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}
namespace itens_entrada {
struct ParametrosItemEntrada;
}

namespace pedidos_entrada {

inline const QString MensagemQuantidadeAFaturar =
    QStringLiteral("A quantidade a faturar deve ser menor ou igual a quantidade ainda não faturada");

// What is billed plus what is chosen stays within the order (in its
// consumption unit) and the company's tolerance in percent.
bool QuantidadeAFaturarAceita(double pedido, double faturado, double aFaturar, double tolerancia);

// An order item chosen, with the quantity chosen for it.
struct EscolhaPedido {
    int numero = 0, seq = 0;
    double quantidade = 0;
};

// Stores the choice on the order item (A_FATURAR and TIPO_BAIXA only);
// refused (false, nothing written) beyond the tolerance.
bool EscolherItemPedido(db::Transaction& tr, int empresa, const EscolhaPedido& e, const QString& tipoBaixa,
                        double tolerancia);

// Imports exactly the rows chosen as new entry items (order unit, price and
// nature, the header's nature when the order item has none) and gives their
// A_FATURAR back to 0, in the caller's transaction. A row whose chosen
// quantity changed meanwhile (another station) is left alone. Returns the
// entry items' SEQs.
QList<int> ImportarPedidosEntrada(db::Transaction& tr, int empresa, int numero, const QList<EscolhaPedido>& escolhas,
                                  const itens_entrada::ParametrosItemEntrada& par);

// Links a stored entry item to an order item of the same quantity and unit
// value; the refusal's message, empty when linked.
QString VincularItemPedido(db::Transaction& tr, int empresa, int numero, int seqItem, const EscolhaPedido& e,
                           const itens_entrada::ParametrosItemEntrada& par);

// The digits of a text as a number ("PC-0123" -> 123; none -> 0).
qint64 SomenteNumeros(const QString& texto);

// One entry item against the order its XML names.
struct ConferenciaPedidoXml {
    int seq = 0, materiaPrima = 0;
    QString xped;
    int nitemped = 0;
    std::optional<int> pedidoMateriaPrima;
    double pedidoQuantidade = 0, pedidoValor = 0;
    QString mensagem;
};
QList<ConferenciaPedidoXml> ConferirPedidosXml(db::Transaction& tr, int empresa, int numero);

} // namespace pedidos_entrada
