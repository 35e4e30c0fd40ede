#pragma once
// The sales orders' upgrade steps for databases made before them.
#include "services/passos_atualizacao.h"

// Each order item's share of the order's discount (VALOR_DESCONTO_RATEADO).
// Items stored before hold none (their bases were computed without one)
// until their order is saved again.
PassoAtualizacao PassoDescontoRateadoItemPedido();

void RegistrarAtualizacaoSales();
