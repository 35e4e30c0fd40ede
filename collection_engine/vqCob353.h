#pragma once

#include "collection_engine/cnab400.h"
#include "collection_engine/retorno.h"

class TvqBanco353 : public TvqBancoCnab400 {
public:
    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;

protected:
    QString CodigoBanco() const override { return QStringLiteral("353"); }
    cnab::Campos HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro) override;
    cnab::Campos DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& titulo, int sequencia) override;
    // Count and total of the titles.
    cnab::Campos TrailerRemessa(const TvqCobranca& cobranca, int sequencia, int titulos, qint64 totalCentavos) override;
};
