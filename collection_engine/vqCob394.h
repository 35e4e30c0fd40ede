#pragma once

#include "collection_engine/vqCob320.h"

// Bank 394: bank 320's boleto, its own CNAB 400 layout and return texts.
class TvqBanco394 : public TvqBanco320 {
public:
    QString GetNomeBanco() override;

protected:
    QString CodigoBanco() const override { return QStringLiteral("394"); }
    cnab::Campos HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro) override;
    cnab::Campos DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& titulo, int sequencia) override;
    cnab::Campos TrailerRemessa(const TvqCobranca& cobranca, int sequencia, int titulos, qint64 totalCentavos) override;
    std::span<const cnab400::CodigoOcorrencia> Comandos() const override;
    std::span<const cnab400::CodigoEspecie> Especies() const override;
    retorno::Cabecalho400 CabecalhoRetorno() override;
    void LerDetalheRetorno(const retorno::Linha& detalhe, TvqTitulo& titulo) override;
};
