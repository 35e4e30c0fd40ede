#pragma once
// The timber production order of the fixed print hub: the order number,
// its products by product subgroup with the quantities summed, the remark.
#include "printing/ficha_cadastro.h"

class FichaOrdemProducao : public FichaCadastro {
public:
    // Reads at once, on a transaction of its own. An order without items
    // counts as not found.
    FichaOrdemProducao(int empresa, int numero);
};
