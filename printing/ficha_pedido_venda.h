#pragma once
// The sales order document: header, customer, delivery address, carrier and
// forwarding carrier, one line per item with its taxes, and the totals.
#include "printing/ficha_cadastro.h"

class FichaPedidoVenda : public FichaCadastro {
public:
    // Reads the order at once, on a transaction of its own.
    FichaPedidoVenda(int empresa, int numero);
};
