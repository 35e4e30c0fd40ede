#pragma once

#include "collection_engine/vqBancoClasse.h"

class TvqBanco001 : public TvqBancoClasse {
public:
    QString GetNomeBanco() override;
    QString Modulo11_BB(const QString& valor, int base, bool resto);
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    // Dispatches by layout to the writers registered for bank 001.
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;
};
