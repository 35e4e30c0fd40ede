#pragma once

#include "collection_engine/vqBancoClasse.h"

class TvqBanco341 : public TvqBancoClasse {
public:
    bool GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa);

    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;
    // CNAB 400 returns.
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;

    void LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& retorno, TvqTituloList& titulos);
    // The text of a return occurrence; empty for blanks and a code without one.
    QString VerificaOcorrenciaOriginal(const QString& codigo);
};
