#include "collection_engine/vqCob389.h"

#include "collection_engine/retorno.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco389)

QString TvqBanco389::GetNomeBanco()
{
    return QStringLiteral("Banco Mercantil Brasil");
}

QString TvqBanco389::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    return modulo11(N(t.Cedente.ContaBancaria.CodigoAgencia, 4) + N(t.NossoNumero, 10));
}

QString TvqBanco389::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    return DigitosCampoLivre(t.Cedente.ContaBancaria.CodigoAgencia, 4, QStringLiteral("agência"), TvqDado::Agencia)
        + DigitosCampoLivre(t.NossoNumero, 10, QStringLiteral("nosso número"), TvqDado::NossoNumero)
        + A(t.DigitoNossoNumero(), 1)
        + DigitosCampoLivre(t.Cedente.CodigoCedente, 9, QStringLiteral("código do cedente"), TvqDado::CodigoCedente)
        + QStringLiteral("2");
}

void TvqBanco389::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    agenciaCodigoCedente = N(t.Cedente.ContaBancaria.CodigoAgencia, 4) + QStringLiteral(" / ")
        + N(t.Cedente.CodigoCedente, 9);
    nossoNumero = N(t.NossoNumero, 10) + t.DigitoNossoNumero();
    carteira = A(t.Carteira, 3);
    especie.clear();
}

// The bank has one layout: it is written whatever the collection is set to.
bool TvqBanco389::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    remessa.clear();
    return GerarRemessaCNAB400(cobranca, remessa);
}

cnab::Campos TvqBanco389::HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro)
{
    using namespace cnab;
    const TvqContaBancaria& cb = primeiro.Cedente.ContaBancaria;
    return cnab400::Juntar({cnab400::InicioHeader(), {
        {27, 30, num(cb.CodigoAgencia)},
        {31, 45, num(primeiro.Cedente.NumeroCPFCGC)},
        {46, 46, brancos()},
        {47, 76, alfa(primeiro.Cedente.Nome)},
        {77, 79, num(cb.Banco.Codigo())},
        {80, 94, alfa(QStringLiteral("BANCANTIL"))},
        {95, 100, ddmmaa(cobranca.DataArquivo.date())},
        {101, 381, brancos()},
        {382, 386, lit(QStringLiteral("01600"))},
        {387, 389, brancos()},
        {390, 394, alfa(QString::number(cobranca.NumeroArquivo))},
        {395, 400, lit(QStringLiteral("000001"))},
    }});
}

cnab::Campos TvqBanco389::DetalheRemessa(const TvqCobranca&, const TvqTitulo& t, int sequencia)
{
    using namespace cnab;
    // The detail carries every title as a registration ("01"): another
    // command would register the title again.
    if (t.TipoOcorrencia != toRemessaRegistrar)
        throw EvqCobranca(QStringLiteral("Ocorrência não disponível para %1").arg(GetNomeBanco()));
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    return cnab400::Juntar({
        cnab400::InicioDetalhe(t),
        {
            {18, 21, num(cb.CodigoAgencia)},
            {22, 28, num(cb.NumeroConta)},
            {29, 37, num(t.Cedente.CodigoCedente + t.Cedente.DigitoCodigoCedente)},
            {38, 62, alfa(t.SeuNumero)},
            {63, 66, num(cb.NumeroConta)},
            {67, 76, lit(NossoNumeroNumerico(t, t.NossoNumero, 10))},
            {77, 77, num(t.DigitoNossoNumero())},
            {78, 82, brancos()},
            {83, 97, num(t.Cedente.NumeroCPFCGC)},
            {98, 107, zeros()},
            {108, 108, lit(QStringLiteral("1"))},
        },
        Sobrepor(cnab400::DadosTitulo(t, QStringLiteral("01"), QStringLiteral("03"), t.SeuNumero), {
            {150, 150, lit(QStringLiteral("N"))},
        }),
        {
            {157, 160, lit(QStringLiteral("0000"))},
            {161, 218, zeros()},
        },
        cnab400::Sacado(t),
        {
            {352, 393, brancos()},
            {394, 394, lit(QStringLiteral("1"))},
            {395, 400, num(sequencia)},
        },
    });
}

bool TvqBanco389::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    using retorno::Destino;
    const retorno::Cabecalho400 cabecalho{.codigo = CodigoBanco(), .nome = GetNomeBanco(),
                                          .verificacao = retorno::Cabecalho400::Verificacao::SoCabecalho,
                                          .mensagemComLayout = false, .numeroDe = 390, .numeroAte = 394};
    return retorno::LerRetorno400(cobranca, retorno, cabecalho, [](const retorno::Linha& l, TvqTitulo& t) {
        retorno::LerCampos(l, t, {
            {18, 21, Destino::CodigoAgencia}, {24, 30, Destino::NumeroConta}, {29, 37, Destino::CodigoCedente},
            {38, 62, Destino::SeuNumero}, {67, 76, Destino::NossoNumero}, {111, 116, Destino::DataOcorrencia},
            {153, 165, Destino::ValorDocumento}, {176, 188, Destino::ValorDespesaCobranca},
            {215, 227, Destino::ValorIOF}, {228, 240, Destino::ValorAbatimento}, {241, 253, Destino::ValorDesconto},
            {267, 279, Destino::ValorMoraJuros}, {280, 292, Destino::ValorOutrosCreditos},
            {296, 301, Destino::DataCredito},
        });
        // The detail carries no occurrence of its own.
        t.TipoOcorrencia = toRetornoOutrasOcorrencias;
    });
}
