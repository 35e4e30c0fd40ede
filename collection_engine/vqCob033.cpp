#include "collection_engine/vqCob033.h"

VQ_REGISTRAR_BANCO(TvqBanco033)

QString TvqBanco033::GetNomeBanco()
{
    return QStringLiteral("BANESPA");
}

bool TvqBanco033::LerRetorno(TvqCobranca& cobranca, const QStringList&)
{
    cobranca.Titulos.Clear();
    throw EvqCobranca(QStringLiteral("Processamento de arquivo retorno não está disponível para o banco %1 - %2")
                          .arg(CodigoBanco(), GetNomeBanco()));
}

cnab::Campos TvqBanco033::HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro)
{
    using namespace cnab;
    return Sobrepor(TvqBanco291::HeaderRemessa(cobranca, primeiro), {
        {27, 27, lit(QStringLiteral("0"))},
        {28, 46, brancos()},
        {109, 394, brancos()},
    });
}

cnab::Campos TvqBanco033::DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& t, int sequencia)
{
    using namespace cnab;
    // The beneficiary's CPF or CNPJ and ten zeros, as wide as bank 291's
    // block, so the record keeps its 400 characters.
    return Sobrepor(TvqBanco291::DetalheRemessa(cobranca, t, sequencia), {
        {18, 27, zeros()},
    });
}
