#pragma once
// The sales orders' upgrade steps for databases made before them.
#include "services/passos_atualizacao.h"

// Each order item's share of the order's discount (VALOR_DESCONTO_RATEADO).
// Items stored before hold none (their bases were computed without one)
// until their order is saved again.
PassoAtualizacao PassoDescontoRateadoItemPedido();
// Whether each order item's save reserved its production lot
// (LOTE_LANCADO). Items stored before record nothing: which order screen
// stored them is not kept, so their release goes by the rule of the screen
// that releases them, as before (the general order's always, the garment
// order's by the company's lot kind).
PassoAtualizacao PassoLoteLancadoItemPedido();

void RegistrarAtualizacaoSales();
