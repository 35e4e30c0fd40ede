#pragma once

#include "collection_engine/vqBancoClasse.h"

class TvqBanco104 : public TvqBancoClasse {
public:
    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    // Dispatches by layout to the writers registered for bank 104.
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;

    QString Modulo11_Caixa(const QString& digitos, int base, bool resto);
};
