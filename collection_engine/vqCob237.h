#pragma once

#include "collection_engine/vqBancoClasse.h"

// Bank 237; bank 133 is the same class under its own code and name.
class TvqBanco237 : public TvqBancoClasse {
public:
    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;
    // CNAB 400 returns; a CNAB 240 file is refused.
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;

    bool GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa);
    void LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& retorno, TvqTituloList& titulos);
    // The text of a return occurrence; empty for a code without one.
    QString DescricaoOcorrencia(const QString& codigo);

protected:
    virtual QString CodigoBanco() const { return QStringLiteral("237"); }
};

class TvqBanco133 : public TvqBanco237 {
public:
    QString GetNomeBanco() override;

protected:
    QString CodigoBanco() const override { return QStringLiteral("133"); }
};
