#pragma once
// The sales quote document: the buyer, the nature, one line per item (with
// its detailing), the tax totals, the commercial terms and the remarks.
#include "printing/ficha_cadastro.h"

class FichaOrcamento : public FichaCadastro {
public:
    // Reads the quote at once, on a transaction of its own.
    FichaOrcamento(int empresa, int numero);
};
