#pragma once
// The purchase list of quote assemblies: the company, the list's header
// (dates, quote range, remark) and its materials grouped with their
// quantities summed.
#include "printing/ficha_cadastro.h"

class FichaOrcamentoCompraMontagem : public FichaCadastro {
public:
    FichaOrcamentoCompraMontagem(int empresa, int numero);
};

// The list to DestinoImpressao: 1 preview, 2 and 3 print; told when it has no rows.
void ImprimirOrcamentoCompraMontagem(int empresa, int numero, QWidget* dono);
