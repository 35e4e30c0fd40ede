#pragma once
// Physical inventories: a record of items with quantity, unit cost and
// value, filled by hand or imported from the current balances. Nothing of it
// moves stock.
#include "frames/movimento_base.h"

#include <functional>
#include <optional>

namespace db {
class Query;
class Transaction;
}

// What the import takes: one item type, and which balances (none ticked:
// every balance).
struct FiltroInventario {
    std::optional<int> tipoItem;
    bool positivo = true;
    bool zerado = false;
    bool negativo = false;
};
// The conditions the filter adds to the import's item query (program text on
// the alias PR; the item type is bound as :TIPO_ITEM_PRODUTO).
QString CondicaoFiltroInventario(const FiltroInventario& filtro);
void VincularFiltroInventario(db::Query& consulta, const FiltroInventario& filtro);

// The unit cost an imported item takes: a product's cost price when it has
// one, else the average purchase cost when there is one, else the cost price.
double CustoInventario(const QString& tipoProduto, double precoCusto, double compraCustoMedio);

DeclaracaoMovimento DeclaracaoInventario();
RegrasItemMovimento RegrasInventario();

// Adds every active stock-controlled item the filter lets through and that
// the inventory does not hold yet, then writes the header total (the sum of
// the positive item values), all on the caller's transaction (nothing
// committed). progresso(feitos, total) runs after each item; a throw from it
// stops the import. Answers the number of items added.
int ImportarInventario(db::Transaction& tr, int empresa, int numero, const FiltroInventario& filtro,
                       const std::function<void(int feitos, int total)>& progresso = {});

// The header total sums the positive item values only: what it leaves out
// (the count and sum of the items of negative value), said on the screen
// beside it; empty when nothing is left out.
QString AvisoTotalInventario(db::Transaction& tr, int empresa, int numero);
// The inventory records what was counted and moves no stock.
inline const QString AvisoInventarioSemEstoque =
    QStringLiteral("O inventário registra as quantidades e valores contados; não altera o estoque dos produtos.");
