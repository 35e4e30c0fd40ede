#pragma once
// A document header's amounts spread over its items in proportion to their
// totals: the share of each item enters its tax bases, so a sales order and
// the invoice that bills it spread them by the same rule.
#include <QVector>

#include <array>

// One header amount H over the item totals (in the items' order), with P the
// header's products total: each share is H / P × item total, two decimals;
// a running sum that passes H is cut back on the item that passed it, and
// what is left below H goes to the last item, so the shares add up exactly to
// H. P = 0 puts the whole amount on the last item.
QVector<double> RatearValorCabecalho(const QVector<double>& totaisItens, double totalProduto, double valor);

// Order of the amounts: discount, freight, insurance, expenses.
using ValoresRateio = std::array<double, 4>;
struct RateioItem {
    ValoresRateio parcelas{};
    double produtor = 0; // VALOR_PRODUTOR_RATEADO, three decimals
};
// Item totals in grid order, the header TOTAL_PRODUTO (P), the header
// amounts and VALOR_PRODUTOR. Each amount is spread by RatearValorCabecalho;
// the producer fund has no running sum (0 when P is 0).
QVector<RateioItem> RatearValoresCabecalho(const QVector<double>& totaisItens, double totalProduto,
                                           const ValoresRateio& cabecalho, double valorProdutor);

// An order amount (its discount, freight, insurance or expenses, or an
// item's share of them) billed in parts: the part an invoice takes when it
// bills `agora` of the order's `total` goods, `antes` being billed by other
// invoices. Each part is what the billed share reaches less what the earlier
// ones reached, both to the cent, so the parts add up to `valor` and the
// invoice that bills the last of the goods takes the remainder.
double ParteValorPedido(double valor, double total, double antes, double agora);
