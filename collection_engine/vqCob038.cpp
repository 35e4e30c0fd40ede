#include "collection_engine/vqCob038.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco038)

QString TvqBanco038::GetNomeBanco()
{
    return QStringLiteral("BANESTADO");
}

QString TvqBanco038::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    return modulo11(N(t.NossoNumero, 11), 9, false);
}

QString TvqBanco038::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    return QStringLiteral("1") + DigitosCampoLivre(cb.CodigoAgencia, 3, QStringLiteral("agência"), TvqDado::Agencia)
        + DigitosCampoLivre(cb.NumeroConta, 6, QStringLiteral("conta"), TvqDado::Conta)
        + DigitosCampoLivre(cb.DigitoConta, 1, QStringLiteral("dígito da conta"), TvqDado::DigitoConta)
        + DigitosCampoLivre(t.NossoNumero, 11, QStringLiteral("nosso número"), TvqDado::NossoNumero)
        + t.DigitoNossoNumero() + QStringLiteral("00");
}

void TvqBanco038::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    agenciaCodigoCedente = N(cb.CodigoAgencia, 3) + u'/' + N(cb.NumeroConta, 6) + u'-' + cb.DigitoConta;
    nossoNumero = N(t.NossoNumero, 11) + u'-' + t.DigitoNossoNumero();
    carteira = A(t.Carteira, 3);
    especie.clear();
}
