#pragma once
// The expense sheet: one expense of the company with its supplier, document,
// title status, cost centre and chart account, each with its description.
#include "printing/ficha_cadastro.h"

class FichaDespesa : public FichaCadastro {
public:
    // No expense under the number: not found.
    FichaDespesa(int empresa, int numero);
};
