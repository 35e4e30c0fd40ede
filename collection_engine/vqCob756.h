#pragma once

#include "collection_engine/registro_cnab.h"
#include "collection_engine/vqBancoClasse.h"

class TvqBanco756 : public TvqBancoClasse {
public:
    QString GetNomeBanco() override;
    QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo) override;
    QString CalcularDigitoNossoNumero(const TvqTitulo& titulo) override;
    void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                        QString& carteira, QString& especie) override;
    // Dispatches by layout to the writers registered for bank 756.
    bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa) override;
    // CNAB 240 and CNAB 400 returns in bank 001's agreement layouts.
    bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno) override;

    // Check digit of a whole number: 11 minus its remainder of 11, "0" for
    // remainders 0 and 1. Works in 64 bits.
    QString Modulo11(const QString& valor);
};

// The CNAB 400 remittance of bank 756, in the cooperative's own layout.
bool GerarRemessaCnab400Sicoob(TvqCobranca& cobranca, QStringList& remessa);

// The CNAB 240 remittance of bank 756. Bank 399 writes its file as this one
// with the differences of its own layout (vqCob399.cpp).
class RemessaCnab240Sicoob {
public:
    virtual ~RemessaCnab240Sicoob() = default;

    bool Gerar(TvqCobranca& cobranca, QStringList& remessa) const;

protected:
    virtual QString Codigo() const { return QStringLiteral("756"); }
    virtual QString Nome() const { return QStringLiteral("SICOOB"); }

    virtual cnab::Campos HeaderArquivo(const TvqCobranca& cobranca, const TvqTitulo& primeiro) const;
    virtual cnab::Campos HeaderLote(const TvqCobranca& cobranca, const TvqTitulo& primeiro) const;
    virtual cnab::Campos SegmentoP(int sequencia, const TvqTitulo& titulo) const;
    virtual cnab::Campos SegmentoQ(int sequencia, const TvqTitulo& titulo) const;
    // Segments a bank writes after Q; none here.
    virtual void SegmentosSeguintes(int& sequencia, const TvqTitulo& titulo, QStringList& remessa) const;
    // The batch's records, and its titles with the sum of their values.
    virtual cnab::Campos TrailerLote(int registros, int titulos, double total) const;
    virtual cnab::Campos TrailerArquivo(int registros) const;
};
