#include "collection_engine/bancos_boleto.h"

bool TvqBancoSomenteBoleto::GerarRemessa(TvqCobranca&, QStringList&)
{
    throw EvqCobranca(QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2")
                          .arg(CodigoBanco(), GetNomeBanco()));
}

bool TvqBancoSomenteBoleto::LerRetorno(TvqCobranca&, const QStringList&)
{
    throw EvqCobranca(QStringLiteral("Processamento de arquivo retorno não está disponível para o banco %1 - %2")
                          .arg(CodigoBanco(), GetNomeBanco()));
}

QString CaixaAgenciaPontoCedente(const TvqTitulo& t)
{
    return campo::N(t.Cedente.ContaBancaria.CodigoAgencia, 4) + u'.' + campo::N(t.Cedente.CodigoCedente, 11) + u'.'
        + t.Cedente.DigitoCodigoCedente;
}

QString CaixaNossoNumeroPontoDigito(const TvqTitulo& t)
{
    return campo::N(t.NossoNumero, 10) + u'.' + t.DigitoNossoNumero();
}
