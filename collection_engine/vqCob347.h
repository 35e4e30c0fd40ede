#pragma once

#include "collection_engine/bancos_boleto.h"

class TvqBanco347 : public TvqBancoSomenteBoleto {
public:
    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    // This bank's refusal of a return speaks of its "arquivo remessa".
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;

protected:
    QString CodigoBanco() const override { return QStringLiteral("347"); }
};
