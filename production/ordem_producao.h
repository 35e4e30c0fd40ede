#pragma once
// Production orders of both lines (timber and garment): one number sequence
// per company, when an item or an order counts as pending, and the status a
// saved material requisition gives its order.
#include <QString>
#include <optional>

namespace db {
class Transaction;
}

// The company's highest order number plus one (1 for the first order);
// every screen that creates orders, of either line, numbers them by it.
int ProximoNumeroOrdemProducao(db::Transaction& tr, int empresa);

// An item is written off once its written-off quantity reaches its quantity.
// The timber write-off also counts an item never written off (empty) as
// pending; the garment write-off only one written off below its quantity.
bool ItemPendenteMadeira(double quantidade, std::optional<double> baixada);
bool ItemPendenteFaccao(double quantidade, std::optional<double> baixada);
// The order lookup compares the summed quantities of an order's items (empty
// sums read as 0, so an order without items is not pending).
bool OrdemPendente(std::optional<double> somaQuantidade, std::optional<double> somaBaixada);

