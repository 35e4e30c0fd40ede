#pragma once
// The customer sheet: one page with a customer's identification, address,
// phones, sales terms, contacts and remarks; for a customer that does not
// exist, the same sheet without data, to be filled in by hand.
#include "printing/ficha_cadastro.h"

class FichaCliente : public FichaCadastro {
public:
    // Reads the customer at once, on a transaction of its own.
    FichaCliente(int empresa, int cliente);
};

// The sheets of a customer and of a carrier share their head: the data
// fields with the C_ prefix, the address as street, ", " and number.
namespace fichacadastro {
// "Data Cadastro..:" (when the sheet has the date), the title, "Nº ", name,
// trade name, address line, district, postal code, city, state, CNPJ/CPF,
// IE/RG, phone and fax; without dados only the captions. Answers the y below.
double cabecalhoClienteTransportadora(report::Band& banda, double largura, const QString& titulo, bool dados,
                                      bool dataCadastro);
} // namespace fichacadastro
