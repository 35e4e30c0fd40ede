#pragma once
// The open titles of one customer: the list, or the receipt of the titles
// the caller marked (SELECIONA_REGISTRO "2"), one line per title with the
// total of their balances.
#include "printing/ficha_cadastro.h"

class FichaTitulosAbertos : public FichaCadastro {
public:
    // Reads at once, on a transaction of its own.
    FichaTitulosAbertos(int empresa, int cliente, bool recibo);
};
