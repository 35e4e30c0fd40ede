#pragma once
// The 44-digit access key of an electronic invoice or transport bill: its
// parts and its modulus-11 check digit, over the key builder the
// electronic-document companion shares (invoice/chave_acesso_nfe.h).
#include <QString>

struct PartesChaveAcesso {
    QString estado;   // IBGE code of the issuer's state, positions 1-2
    QString ano;      // year of emission, two digits, positions 3-4
    QString mes;      // positions 5-6
    QString cnpj;     // issuer's CNPJ, positions 7-20
    QString modelo;   // "55" or "57", positions 21-22
    int serie = 0;    // positions 23-25
    int numero = 0;   // positions 26-34
};

// The digits of the key without its blanks; the parts of a key of 44 digits
// (empty parts for anything else).
PartesChaveAcesso DividirChaveAcesso(const QString& chave);

// The check digit of the first 43 characters: weights 2 to 9 from the right,
// remainders 0 and 1 give 0, the others 11 minus the remainder. Digits, and
// in the CNPJ's positions (7-20) also upper-case letters, which weigh their
// character code minus 48. -1 for anything else.
int DigitoChaveAcesso(const QString& chave43);

// 44 digits whose last one is the check digit of the other 43.
bool ChaveAcessoValida(const QString& chave);

// A whole key: state, year and month (yymm), CNPJ, model, series, number,
// emission form and the numeric code, followed by its check digit.
QString MontarChaveAcesso(int estado, const QString& anoMes, const QString& cnpj, const QString& modelo, int serie,
                          int numero, int formaEmissao, int codigoNumerico);
