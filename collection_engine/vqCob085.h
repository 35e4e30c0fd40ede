#pragma once

#include "collection_engine/vqCob001.h"

// Bank 085, the central of the credit cooperatives: bank 001's class with
// its own code, name, free field, boleto boxes and CNAB 240 layout.
class TvqBanco085 : public TvqBanco001 {
public:
    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;

protected:
    QString CodigoBanco() const override { return QStringLiteral("085"); }
    Layout240 LayoutRemessa240(const TvqTitulo&) const override { return Layout240::Central; }
};
