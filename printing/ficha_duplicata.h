#pragma once
// The trade bills of one document drawn as a report: one bill per title, each
// on a page of its own, with the issuer, the bill's numbers and dates, the
// payer and the value.
#include "printing/ficha_cadastro.h"

class FichaDuplicata : public FichaCadastro {
public:
    // The titles of the document (kind, customer, number, series) of the
    // company; no title: not found.
    FichaDuplicata(int empresa, const QString& documento, int cliente, int numero, int serie);
};
