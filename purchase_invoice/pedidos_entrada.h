#pragma once
// Purchase orders billed into a purchase entry: the quantity a user may
// choose of an order item, the order items chosen imported as entry items,
// one entry item linked to an order item, and the order references of a
// supplier's XML compared with the orders.
#include <QDate>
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

// What pending purchase entries hold of an order line: their items linked
// to it, billed only when the entry closes. `entrada`: the first of them.
struct RetencaoPedidoCompra {
    double quantidade = 0;
    int entrada = 0;
};
RetencaoPedidoCompra RetencaoLinhaPedidoCompra(db::Transaction& tr, int empresa, int pedido, int seq);
// The refusal of a quantity beyond the line: naming the pending entry that
// holds part of it, or the tolerance's message when none does.
QString MensagemLinhaPedidoCompra(int pedido, int seq, const RetencaoPedidoCompra& retido);

// An order item chosen, with the quantity chosen for it.
struct EscolhaPedido {
    int numero = 0, seq = 0;
    double quantidade = 0;
};

// Stores the choice on the order item (A_FATURAR and TIPO_BAIXA only);
// refused (false, nothing written, `recusa` says why) beyond the tolerance,
// what pending entries hold counted as billed.
bool EscolherItemPedido(db::Transaction& tr, int empresa, const EscolhaPedido& e, const QString& tipoBaixa,
                        double tolerancia, QString* recusa = nullptr);

// The taxes an order line charged (a rate the line did not charge, its
// value 0, is not one of them).
struct ImpostosPedido {
    double aliquotaIcms = 0, valorIcms = 0, aliquotaIpi = 0, valorIpi = 0, aliquotaSt = 0, valorSt = 0;
};
// An entry item's rates, bases and values.
struct ImpostosItem {
    double icms = 0, baseIcms = 0, valorIcms = 0;
    double ipi = 0, baseIpi = 0, valorIpi = 0;
    double substituicao = 0, baseSubstituicao = 0, valorSubstituicao = 0;
};
// The order line's taxes over what the entry item bills of it: its rates,
// with the bases and values the item editor derives from them (ICMS with
// the IPI in its base when the entry says so; ST over the net total, as the
// order computes it).
ImpostosItem ImpostosDoPedido(const ImpostosPedido& pedido, double totalLiquido, bool ipiNaBaseIcms);

// The figures a header compares with the sums of its items.
struct FigurasEntrada {
    double baseIcms = 0, valorIcms = 0, baseIpi = 0, valorIpi = 0, baseSt = 0, valorSt = 0, totalProduto = 0;
};
struct CabecalhoImportado {
    FigurasEntrada figuras;
    double frete = 0, despesa = 0, desconto = 0, total = 0;
};
// The total the closing expects of a header: the items' for an expense
// entry; otherwise the products with IPI, ST, freight and expenses, less the
// discount.
double TotalEsperadoEntrada(const CabecalhoImportado& c, bool despesa);
// The header after an import: each figure that held what the items gave
// before (nothing, or an earlier import's sums) takes what they give now,
// and the total likewise; a figure the user typed otherwise stays. A freight
// not typed takes `fretePedido`, the order's freight the entry carries.
CabecalhoImportado CabecalhoAposImportacao(const CabecalhoImportado& cabecalho, const FigurasEntrada& itensAntes,
                                           const FigurasEntrada& itensDepois, double fretePedido, bool despesa);

// The freight of a purchase order an entry of it carries: the order's
// VALOR_FRETE less what its other entries (those with an item billing the
// order) carry, never below 0. An order delivered in parts has its freight
// carried once: the first entry takes it, the others what is left of it.
double FreteDoPedidoNaEntrada(db::Transaction& tr, int empresa, int pedido, int numero);

// The instalments an entry takes of its order: one per day column in use
// (from the first, until one holds 0), due that many days after the date new
// due dates count from, the total split evenly and the last taking what the
// rounding leaves. None without a day or a total.
struct ParcelaPedido {
    int dias = 0;
    QDate vencimento;
    double valor = 0;
};
QList<ParcelaPedido> ParcelasDoPedido(const QDate& emissao, const QList<std::optional<int>>& dias, double total);

// Imports exactly the rows chosen as new entry items (order unit, price,
// nature and taxes, the header's nature when the order item has none; of the
// order item's discount, the part of the item it bills) and
// gives their A_FATURAR back to 0, in the caller's transaction. A row whose
// chosen quantity changed meanwhile (another station) is left alone. The
// header then takes what CabecalhoAposImportacao derives and, when it has no
// due date yet and its items make titles, the instalments of the order of
// the last item billed. Returns the entry items' SEQs.
QList<int> ImportarPedidosEntrada(db::Transaction& tr, int empresa, int numero, const QList<EscolhaPedido>& escolhas,
                                  const itens_entrada::ParametrosItemEntrada& par);

// What of a purchase-order line an entry item is compared with.
struct LinhaPedidoComparada {
    double quantidadeCompra = 0, quantidadeConsumo = 0, valor = 0;
};
// An entry item against the order line it bills: `quantidadeEstoque` is the
// item's quantity in the stock unit, `valor` its price per unit invoiced and
// `fator` that unit's factor to the stock unit. A company that orders in the
// consumption unit (`emUnidadeConsumo`) keeps the order's price per stock
// unit and its quantity in QUANTIDADE_CONSUMO: both sides are compared in
// the stock unit. Otherwise the order's purchase quantity and price are
// compared as they are. Four decimals, as prices and quantities are kept.
struct ComparacaoItemPedido {
    bool quantidadeConfere = false, valorConfere = false;
    double valorPedidoNaNota = 0; // the order's price per unit invoiced
};
ComparacaoItemPedido CompararItemComPedido(const LinhaPedidoComparada& pedido, double quantidadeEstoque, double valor,
                                           double fator, bool emUnidadeConsumo);

// Links a stored entry item to an order item of the same quantity and unit
// value (CompararItemComPedido); the refusal's message, empty when linked.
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
