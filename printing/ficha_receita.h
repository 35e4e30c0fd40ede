#pragma once
// The revenue document: one revenue of the company with its customer (city
// and state from the postal code), representative, collection instruction,
// title status, cost centre and chart account, each with its description.
#include "printing/ficha_cadastro.h"

class FichaReceita : public FichaCadastro {
public:
    // No revenue under the number: not found.
    FichaReceita(int empresa, int numero);
};
