#pragma once

#include "collection_engine/vqCob320.h"

// Bank 409: bank 320's boleto, its own CNAB 400 layout and return texts.
class TvqBanco409 : public TvqBanco320 {
public:
    QString GetNomeBanco() override;

protected:
    QString CodigoBanco() const override { return QStringLiteral("409"); }
    cnab::Campos HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro) override;
    cnab::Campos DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& titulo, int sequencia) override;
    cnab::Campos TrailerRemessa(const TvqCobranca& cobranca, int sequencia, int titulos, qint64 totalCentavos) override;
    std::span<const cnab400::CodigoOcorrencia> Comandos() const override;
    retorno::Cabecalho400 CabecalhoRetorno() override;
    void LerDetalheRetorno(const retorno::Linha& detalhe, TvqTitulo& titulo) override;
};
