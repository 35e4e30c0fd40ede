#pragma once
// The customer sheet: one page with a customer's identification, address,
// phones, contacts, e-mails, sales terms and remarks.
#include "printing/ficha_cadastro.h"

class FichaCliente : public FichaCadastro {
public:
    // Reads the customer at once, on a transaction of its own.
    // With titulosAbertos, the filled sheet: the customer's open titles below.
    FichaCliente(int empresa, int cliente, bool titulosAbertos = false);
};
