#pragma once

#include "collection_engine/vqBancoClasse.h"

class TvqBanco104 : public TvqBancoClasse {
public:
    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    // Dispatches by layout to the writers registered for bank 104.
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;
    // CNAB 240 and CNAB 400 returns, chosen by the first line's length.
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;

    QString Modulo11_Caixa(const QString& digitos, int base, bool resto);

    // CNAB 240 in the SICOB layout (first title's TipoLayout "SICOB") or SIGCB.
    bool GerarRemessaCNAB240(TvqCobranca& cobranca, QStringList& remessa);
    bool GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa);
    void LerRetornoCNAB240(TvqCobranca& cobranca, const QStringList& retorno, TvqTituloList& titulos);
    void LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& retorno, TvqTituloList& titulos);
};
