#pragma once

// What the bank classes that serve the printed boleto only (038, 151, 244,
// 347) have in common: they write no remittance and read no return, and
// three of them show the agency and the nosso número in the same boxes.

#include "collection_engine/vqBancoClasse.h"

class TvqBancoSomenteBoleto : public TvqBancoClasse {
public:
    // Refused with the bank's code and name: these banks exchange no files.
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;

protected:
    virtual QString CodigoBanco() const = 0;
};

// Agency box: agency (4 digits) "." beneficiary code (11 digits) "." its digit.
QString CaixaAgenciaPontoCedente(const TvqTitulo& titulo);
// Nosso-número box: the number (10 digits) "." its check digit.
QString CaixaNossoNumeroPontoDigito(const TvqTitulo& titulo);
