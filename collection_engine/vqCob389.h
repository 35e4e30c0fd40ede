#pragma once

#include "collection_engine/cnab400.h"

class TvqBanco389 : public TvqBancoCnab400 {
public:
    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;
    // Registrations only, in CNAB 400.
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;

protected:
    QString CodigoBanco() const override { return QStringLiteral("389"); }
    cnab::Campos HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro) override;
    cnab::Campos DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& titulo, int sequencia) override;
};
