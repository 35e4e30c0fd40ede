#pragma once
// The purchasing tables' upgrade steps for databases made before them.
#include "services/passos_atualizacao.h"

// Lines of simple purchase orders and items of return requests whose header
// was deleted before it took them along are removed: a later document that
// takes the number again would show them as its own.
PassoAtualizacao PassoLinhasDocumentosCompraExcluidos();

// The orders' issue and number counted down, which the lookup's supplier
// orders list by (newest first) through an index.
PassoAtualizacao PassoOrdemPedidosCompra();

void RegistrarAtualizacaoPurchasing();
