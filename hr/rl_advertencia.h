#pragma once
// The warning letter: one page naming the company, the employee and his
// work card, the fixed reason (an unexcused absence) with the day of the
// occurrence, and the lines for the signatures of the employee and two
// witnesses. The warning's remark stays off the letter.
#include "printing/ficha_cadastro.h"

class CartaAdvertencia : public FichaCadastro {
public:
    // The warning numero of the company.
    CartaAdvertencia(int empresa, int numero);
};
