#pragma once
// The sales internal control document: the customer, the representative and
// carrier, one line per item, the totals and the due dates.
#include "printing/ficha_cadastro.h"

class FichaControleInterno : public FichaCadastro {
public:
    // Reads the document at once, on a transaction of its own.
    FichaControleInterno(int empresa, int numero);
};
