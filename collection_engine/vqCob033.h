#pragma once

#include "collection_engine/vqCob291.h"

// Bank 033: bank 291's class with its own code and name, the header without
// the account and the file number, and the beneficiary's block of its detail.
class TvqBanco033 : public TvqBanco291 {
public:
    QString GetNomeBanco() override;
    // The bank's return files are not read: always refused.
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;

protected:
    QString CodigoBanco() const override { return QStringLiteral("033"); }
    cnab::Campos HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro) override;
    cnab::Campos DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& titulo, int sequencia) override;
    cnab::Campos TrailerRemessa(const TvqCobranca& cobranca, int sequencia, int titulos, qint64 totalCentavos) override;
};
