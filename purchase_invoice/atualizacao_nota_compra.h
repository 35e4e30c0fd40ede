#pragma once
// The steps the purchase entries add to the recorded schema upgrade.
#include "maintenance/atualizacao_esquema.h"

// Entries stored before the lookup ordered by the supplier's name take it
// from the supplier register.
PassoAtualizacao PassoNomeFornecedorEntrada();
// The mark of a return whose sales orders closing already changed.
PassoAtualizacao PassoDevolucaoPedidoVendaEntrada();
// The supplier's own product code kept whole (the XML's cProd, up to 60).
PassoAtualizacao PassoCodigoProdutoFornecedor();
void RegistrarAtualizacaoPurchaseInvoice();
