#pragma once

#include "collection_engine/vqBancoClasse.h"

// Bank 399: CNAB 240 remittance only, no return reader.
class TvqBanco399 : public TvqBancoClasse {
public:
    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    // Writes CNAB 240 only; any other layout writes nothing (false).
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;
};
