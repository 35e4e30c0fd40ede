#pragma once

#include "collection_engine/cnab400.h"

class TvqBanco021 : public TvqBancoCnab400 {
public:
    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    // Both check digits of the nosso número, as the remittance and the boleto carry them.
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;

    // Modulo 10 with weights 2 and 1 from the right, a product above 9 less 9.
    QString CalcularDigitoModulo10(const QString& digitos);
    // Modulo 11 with weights 2 to 7 over the digits followed by the first
    // digit; a remainder of 1 raises the first digit (9 becomes 0) and counts again.
    QString CalcularDigitoModulo11(const QString& digitos, int& primeiroDigito);
    // The first digit, possibly raised, and the second.
    QString CalcularDuploDigito(const QString& digitos);

protected:
    QString CodigoBanco() const override { return QStringLiteral("021"); }
    cnab::Campos HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro) override;
    cnab::Campos DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& titulo, int sequencia) override;
};
