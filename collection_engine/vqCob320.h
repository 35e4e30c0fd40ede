#pragma once

#include "collection_engine/cnab400.h"
#include "collection_engine/retorno.h"

// Bank 320. Banks 394, 409 and 745 share its nosso-número digit, free field
// and boleto boxes, and write their CNAB 400 files as this one with the
// differences of their own layouts.
class TvqBanco320 : public TvqBancoCnab400 {
public:
    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;

    void LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& retorno, TvqTituloList& titulos);

    // The fields of a return detail that banks 320, 394, 409, 745 and 353
    // read at the same positions, the occurrence described by the bank's
    // texts and mapped as bank 756 maps its CNAB 400 ones.
    static void LerDetalheComum(const retorno::Linha& detalhe, TvqTitulo& titulo,
                                std::span<const retorno::TextoCodigo> textosOcorrencia);

protected:
    QString CodigoBanco() const override { return QStringLiteral("320"); }
    cnab::Campos HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro) override;
    cnab::Campos DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& titulo, int sequencia) override;

    // The bank's command and species codes.
    virtual std::span<const cnab400::CodigoOcorrencia> Comandos() const;
    virtual std::span<const cnab400::CodigoEspecie> Especies() const;

    // The return: its header and the fields of a detail after those the
    // banks read alike (LerDetalheComum).
    virtual retorno::Cabecalho400 CabecalhoRetorno();
    virtual void LerDetalheRetorno(const retorno::Linha& detalhe, TvqTitulo& titulo);
};
