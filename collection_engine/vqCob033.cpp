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
    // The nosso número with its check digit, and the fine as the bank reads
    // it: code "4", the percentage with two decimals and the day it starts.
    const qint64 multa = ValorComCasas(t.MultaEmPercentual(), 2);
    const bool temMulta = multa > 0 && t.DataVencimento.isValid();
    return Sobrepor(TvqBanco291::DetalheRemessa(cobranca, t, sequencia), {
        {18, 27, zeros()},
        {63, 70, lit(campo::N(t.NossoNumero, 7) + CalcularDigitoNossoNumero(t))},
        {71, 76, zeros()},
        {77, 77, brancos()},
        {78, 78, lit(temMulta ? QStringLiteral("4") : QStringLiteral("0"))},
        {79, 82, num(temMulta ? multa : 0)},
        {83, 84, lit(QStringLiteral("00"))},
        {85, 97, zeros()},
        {98, 101, brancos()},
        {102, 107, temMulta ? ddmmaa(t.DataVencimento.addDays(1)) : zeros()},
    });
}

cnab::Campos TvqBanco033::TrailerRemessa(const TvqCobranca&, int sequencia, int, qint64 totalCentavos)
{
    using namespace cnab;
    // The lines of the file and the sum of the titles' values.
    return {
        {1, 1, lit(QStringLiteral("9"))},
        {2, 7, num(sequencia)},
        {8, 20, num(totalCentavos)},
        {21, 394, zeros()},
        {395, 400, num(sequencia)},
    };
}
