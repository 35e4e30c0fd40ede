#pragma once

#include "collection_engine/vqCob320.h"

// Bank 745: bank 320's boleto, its own CNAB 400 layout and return texts, the
// occurrences mapped as bank 756 maps its CNAB 400 ones.
class TvqBanco745 : public TvqBanco320 {
public:
    QString GetNomeBanco() override;
    // CNAB 400 only; a CNAB 240 file is refused.
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;

protected:
    QString CodigoBanco() const override { return QStringLiteral("745"); }
    cnab::Campos HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro) override;
    cnab::Campos DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& titulo, int sequencia) override;
    std::span<const cnab400::CodigoOcorrencia> Comandos() const override;
    std::span<const cnab400::CodigoEspecie> Especies() const override;
    retorno::Cabecalho400 CabecalhoRetorno() override;
    void LerDetalheRetorno(const retorno::Linha& detalhe, TvqTitulo& titulo) override;
};
