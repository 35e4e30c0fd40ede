#pragma once
// The questions every way of releasing or cancelling a sales order asks, so
// that the order screens and the order history ask the same.
#include <QString>
#include <optional>

// Releasing an order: the administrator's password when the company lets only
// administrators release (SOMENTE_ADM_LIBERA_PV); true when it may go on.
bool SenhaLiberacaoPedidoVenda();
// Cancelling an order: the reason typed (upper case); nothing when left with Esc.
std::optional<QString> MotivoCancelamentoPedidoVenda();
