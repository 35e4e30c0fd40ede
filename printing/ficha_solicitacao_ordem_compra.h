#pragma once
// The purchase request: the company, the supplier block, the materials with
// their unit, quantity and status and the values of their last three
// purchases, and the user who saved it.
#include "printing/ficha_cadastro.h"

class FichaSolicitacaoOrdemCompra : public FichaCadastro {
public:
    FichaSolicitacaoOrdemCompra(int empresa, int numero, bool somentePendentes);
};

// Asks whether only the pending materials print, then the destination
// (no text mode): 1 preview, 2 and 3 print. Told when nothing is left.
void ImprimirSolicitacaoOrdemCompra(int empresa, int numero, QWidget* dono);
