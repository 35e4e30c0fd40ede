#pragma once
// The sales quote document: the issuer, the customer, the commercial terms
// (with the equipment when the company uses it), one line per item with its
// discounts and taxes and its detailing (with the NCM when the company asks
// for it), the totals and the remarks.
#include "printing/ficha_cadastro.h"

class FichaOrcamento : public FichaCadastro {
public:
    // Reads the quote at once, on a transaction of its own, with the
    // company's switches as they stand.
    FichaOrcamento(int empresa, int numero);
    // The height of the information band, in screen pixels: 124 with the
    // equipment line, 102 without.
    static int alturaInformacoes(bool equipamento) { return equipamento ? 124 : 102; }
};
