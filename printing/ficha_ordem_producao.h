#pragma once
// The production order document of the fixed print hub: the order's header
// and its items grouped by product subgroup, with the quantities summed.
#include "printing/ficha_cadastro.h"

class FichaOrdemProducao : public FichaCadastro {
public:
    // Reads at once, on a transaction of its own. An order without items
    // counts as not found.
    FichaOrdemProducao(int empresa, int numero);
};
