#pragma once

#include "collection_engine/vqBancoClasse.h"

// Bank 001. Bank 085 (vqCob085.h) is this class with its own code, name and
// the differences of its layouts.
class TvqBanco001 : public TvqBancoClasse {
public:
    // The CNAB 240 remittance variants: the bank's own layout, the layout of
    // the credit cooperatives that clear through it (chosen by the first
    // title's TipoLayout) and the layout of the cooperatives' central (085).
    enum class Layout240 { Banco, Cooperativa, Central };

    QString GetNomeBanco() override;
    QString Modulo11_BB(const QString& valor, int base, bool resto);
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    // Dispatches by layout to the writers registered for the bank's code.
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;
    // CNAB 240 and CNAB 400 returns, chosen by the first line's length.
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;

    bool GerarRemessaCNAB240(TvqCobranca& cobranca, QStringList& remessa);
    bool GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa);
    void LerRetornoCNAB240(TvqCobranca& cobranca, const QStringList& retorno, TvqTituloList& titulos);
    void LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& retorno, TvqTituloList& titulos);
    // Texts of the return codes; empty for a blank code or one without a text.
    QString DescricaoOcorrencia(const QString& codigo, TLayoutArquivo layout);
    QString DescricaoMotivoRejeicao(const QString& ocorrencia, const QString& motivo, TLayoutArquivo layout);

protected:
    virtual QString CodigoBanco() const { return QStringLiteral("001"); }
    virtual Layout240 LayoutRemessa240(const TvqTitulo& primeiro) const;
};
