#pragma once
// The carrier sheet: one page with a carrier's identification, address,
// phones, contact, e-mail and remark.
#include "printing/ficha_cadastro.h"

class FichaTransportadora : public FichaCadastro {
public:
    // Reads the carrier at once, on a transaction of its own.
    FichaTransportadora(int empresa, int transportadora);
};
