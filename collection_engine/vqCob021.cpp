#include "collection_engine/vqCob021.h"

#include "collection_engine/retorno.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco021)

QString TvqBanco021::GetNomeBanco()
{
    return QStringLiteral("BANESTES");
}

QString TvqBanco021::CalcularDigitoModulo10(const QString& digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const QChar c = digitos.at(i);
        if (c < u'0' || c > u'9')
            throw EvqCobranca(QStringLiteral("\"%1\" não é um número inteiro válido").arg(digitos));
        int produto = (c.unicode() - u'0') * peso;
        if (produto > 9)
            produto -= 9;
        soma += produto;
        peso = peso == 2 ? 1 : 2;
    }
    return QString::number((10 - soma % 10) % 10);
}

QString TvqBanco021::CalcularDigitoModulo11(const QString& digitos, int& primeiroDigito)
{
    for (;;) {
        const int r = modulo11(digitos + QString::number(primeiroDigito), 7, true).toInt();
        if (r == 0)
            return QStringLiteral("0");
        if (r > 1)
            return QString::number(11 - r);
        // The first digit weighs 2: raising it moves the remainder away from 1.
        primeiroDigito = (primeiroDigito + 1) % 10;
    }
}

QString TvqBanco021::CalcularDuploDigito(const QString& digitos)
{
    int primeiro = CalcularDigitoModulo10(digitos).toInt();
    const QString segundo = CalcularDigitoModulo11(digitos, primeiro);
    return QString::number(primeiro) + segundo;
}

QString TvqBanco021::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    const QString numero = N(t.NossoNumero, 8);
    const QString primeiro = modulo11(numero, 9);
    return primeiro + modulo11(numero + primeiro, 10);
}

QString TvqBanco021::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    const QString chave = DigitosCampoLivre(t.NossoNumero, 8, QStringLiteral("nosso número"), TvqDado::NossoNumero)
        + DigitosCampoLivre(t.Cedente.ContaBancaria.NumeroConta, 11, QStringLiteral("conta"), TvqDado::Conta)
        + QStringLiteral("2") + CodigoBanco();
    return chave + CalcularDuploDigito(chave);
}

void TvqBanco021::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    agenciaCodigoCedente = N(t.Cedente.ContaBancaria.CodigoAgencia, 4) + u'/' + N(t.Cedente.CodigoCedente, 11) + u'-'
        + t.Cedente.DigitoCodigoCedente;
    nossoNumero = N(t.NossoNumero, 8) + u'-' + t.DigitoNossoNumero();
    carteira = N(t.Carteira, 1);
    especie.clear();
}

bool TvqBanco021::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    // The bank has one layout: a collection set for another still gets it.
    return GerarRemessaCNAB400(cobranca, remessa);
}

cnab::Campos TvqBanco021::HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro)
{
    using namespace cnab;
    const TvqContaBancaria& cb = primeiro.Cedente.ContaBancaria;
    return cnab400::Juntar({cnab400::InicioHeader(), {
        {27, 36, num(cb.NumeroConta)},
        {37, 37, alfa(cb.DigitoConta)},
        {38, 46, brancos()},
        {47, 76, alfa(primeiro.Cedente.Nome)},
        {77, 79, num(cb.Banco.Codigo())},
        {80, 87, alfa(GetNomeBanco())},
        {88, 94, brancos()},
        {95, 100, ddmmaa(cobranca.DataArquivo.date())},
        {101, 394, brancos()},
        {395, 400, lit(QStringLiteral("000001"))},
    }});
}

cnab::Campos TvqBanco021::DetalheRemessa(const TvqCobranca&, const TvqTitulo& t, int sequencia)
{
    using namespace cnab;
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    return cnab400::Juntar({
        cnab400::InicioDetalhe(t),
        {
            {18, 27, num(cb.NumeroConta)},
            {28, 28, alfa(cb.DigitoConta)},
            {29, 37, brancos()},
            {38, 62, alfa(t.SeuNumero)},
            {63, 70, lit(NossoNumeroNumerico(t, t.NossoNumero, 8))},
            {71, 72, num(CalcularDigitoNossoNumero(t))},
            {73, 88, brancos()},
            {89, 92, lit(QStringLiteral("0000"))},
            {93, 107, brancos()},
            {108, 108, num(t.Carteira)},
        },
        Sobrepor(cnab400::DadosTitulo(t, QStringLiteral("01"), QStringLiteral("05"), t.SeuNumero), {
            {127, 129, lit(QStringLiteral("000"))},
            {130, 139, centavos(t.ValorDocumento)},
            {150, 150, lit(QStringLiteral("N"))},
        }),
        {
            {157, 161, lit(QStringLiteral("00009"))},
            {162, 173, zeros()},
            {174, 179, brancos()},
            {180, 218, zeros()},
        },
        cnab400::Sacado(t),
        {
            {352, 391, alfa(t.Instrucoes.join(u'\n'))},
            {392, 394, lit(QStringLiteral("000"))},
            {395, 400, num(sequencia)},
        },
    });
}

bool TvqBanco021::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    using retorno::Destino;
    const retorno::Cabecalho400 cabecalho{.codigo = CodigoBanco(), .nome = GetNomeBanco(),
                                          .verificacao = retorno::Cabecalho400::Verificacao::SoCabecalho,
                                          .mensagemComLayout = false, .numeroDe = 101, .numeroAte = 107};
    return retorno::LerRetorno400(cobranca, retorno, cabecalho, [](const retorno::Linha& l, TvqTitulo& t) {
        retorno::LerCampos(l, t, {
            {18, 28, Destino::CodigoCedente}, {18, 28, Destino::NumeroConta}, {38, 62, Destino::SeuNumero},
            {63, 70, Destino::NossoNumero}, {111, 116, Destino::DataOcorrencia}, {153, 165, Destino::ValorDocumento},
            {176, 188, Destino::ValorDespesaCobranca}, {189, 201, Destino::ValorOutrasDespesas},
            {215, 227, Destino::ValorIOF}, {228, 240, Destino::ValorAbatimento}, {241, 253, Destino::ValorDesconto},
            {267, 279, Destino::ValorMoraJuros}, {280, 292, Destino::ValorOutrosCreditos},
        });
        // The detail carries no occurrence of its own: each title is read as
        // "other occurrences", none is taken for a settlement.
        t.TipoOcorrencia = toRetornoOutrasOcorrencias;
    });
}
