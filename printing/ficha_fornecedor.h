#pragma once
// The supplier sheet: one page with a supplier's data, the names of what it
// refers to and its representative. A code with no supplier gives the sheet
// with its fields empty.
#include "printing/ficha_cadastro.h"

class FichaFornecedor : public FichaCadastro {
public:
    // Reads the supplier at once, on a transaction of its own.
    FichaFornecedor(int empresa, int fornecedor);
};
