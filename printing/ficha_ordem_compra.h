#pragma once
// The simple purchase order on one A4 page for signature: the company, the
// order's number, supplier and issue date, one line per material with its
// quantity, the remark, the quantities' total and the buyer's signature line.
#include "printing/ficha_cadastro.h"

class FichaOrdemCompra : public FichaCadastro {
public:
    // Reads the order with its lines at once, on a transaction of its own.
    FichaOrdemCompra(int empresa, int numero);
};
