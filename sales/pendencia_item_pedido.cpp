/*
 * Computes an item's uninvoiced quantity, signed or floored at zero, and its unit value.
 */
#include "sales/pendencia_item_pedido.h"

#include <algorithm>

double QuantidadePendenteItem(double quantidade, std::optional<double> faturada)
{
    return quantidade - faturada.value_or(0.0);
}

double QuantidadeAFaturarItem(double quantidade, std::optional<double> faturada)
{
    // With 10 ordered and 12 invoiced, pending is -2 but this gives 0.
    return std::max(0.0, QuantidadePendenteItem(quantidade, faturada));
}

double ValorUnitarioItem(double total, double quantidade)
{
    // Zero quantity yields 0, avoiding an infinite or NaN price.
    return quantidade == 0.0 ? 0.0 : total / quantidade;
}
