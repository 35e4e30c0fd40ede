#pragma once
// The purchase return request: the company, the supplier with its address,
// CNPJ/CPF and e-mail, the nature, carrier and freight type, the items with
// their taxes and the header's bases, values, weights and totals.
#include "printing/ficha_cadastro.h"

class FichaSolicitacaoDevolucao : public FichaCadastro {
public:
    FichaSolicitacaoDevolucao(int empresa, int numero);
};

// The request to DestinoImpressao: 1 preview, 2 and 3 print, 4 a PDF mailed
// to the supplier's e-mail (or one asked for). Told when it has no rows.
void ImprimirSolicitacaoDevolucao(int empresa, int numero, QWidget* dono);
