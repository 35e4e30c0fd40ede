#pragma once
// The 44-digit access key of an electronic invoice, as the published layout
// composes it: state code, year and month of emission, issuer's CNPJ, model,
// series, number, emission type, numeric code and a modulus-11 check digit.
// Qt Core only: the electronic-document companion builds it too.
#include <QDate>
#include <QString>

struct DadosChaveAcessoNfe {
    int codigoUf = 0;        // IBGE code of the issuer's state
    QDate emissao;
    QString cnpj;            // digits are taken, the rest ignored
    QString modelo;          // "55"
    int serie = 0;
    int numero = 0;
    int tipoEmissao = 1;
    int codigoNumerico = 0;  // CODIGO_NUMERICO, eight digits
};

// IBGE code of a state ("SC" -> 42); 0 for an unknown text.
int CodigoUfIbge(const QString& uf);
// The state of an IBGE state code (the first two digits of a municipality's); empty when unknown.
QString UfCodigoIbge(int codigo);
// Emission type of FORMA_EMISSAO_NFE: "SCAN" 3, "FSDA" 5, anything else 1 (normal).
int TipoEmissaoNfe(const QString& forma);
// Check digit of the first 43 digits: weights 2 to 9 from the right; a
// remainder of 0 or 1 gives 0.
int DigitoChaveAcessoNfe(const QString& digitos43);
// The key; empty when a part does not fit its width (a negative or too long
// value would shift every digit after it).
QString ChaveAcessoNfe(const DadosChaveAcessoNfe& d);
// True for 44 digits whose last one checks.
bool ChaveAcessoNfeValida(const QString& chave);
