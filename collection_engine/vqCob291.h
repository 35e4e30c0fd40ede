#pragma once

#include "collection_engine/cnab400.h"

// Bank 291. Bank 033 (vqCob033.h) is this class with its own code, name,
// header and the start of its detail, and reads no return file.
class TvqBanco291 : public TvqBancoCnab400 {
public:
    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;

    void LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& retorno, TvqTituloList& titulos);

protected:
    QString CodigoBanco() const override { return QStringLiteral("291"); }
    cnab::Campos HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro) override;
    cnab::Campos DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& titulo, int sequencia) override;
};
