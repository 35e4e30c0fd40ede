#pragma once

#include "collection_engine/bancos_boleto.h"

// The bank's check digit and boleto boxes only: its free field is refused,
// so no barcode, digitable line or printed boleto exists for it.
class TvqBanco151 : public TvqBancoSomenteBoleto {
public:
    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;

protected:
    QString CodigoBanco() const override { return QStringLiteral("151"); }
};
