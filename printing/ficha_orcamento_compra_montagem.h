#pragma once
// The purchase budget of an assembly range: the company, the range of
// quotes and dates it covers, its materials with their quantities summed
// and its remark.
#include "printing/ficha_cadastro.h"

class FichaOrcamentoCompraMontagem : public FichaCadastro {
public:
    FichaOrcamentoCompraMontagem(int empresa, int numero);
};

// The list to DestinoImpressao: 1 preview, 2 and 3 print; told when it has no rows.
void ImprimirOrcamentoCompraMontagem(int empresa, int numero, QWidget* dono);
