#pragma once
// The sales representative's sheet: identification and address, phones,
// commission, bank, supplier, correspondence address and remarks.
#include "printing/ficha_cadastro.h"

class FichaRepresentante : public FichaCadastro {
public:
    // Reads the representative at once, on a transaction of its own.
    FichaRepresentante(int empresa, int representante);
};
