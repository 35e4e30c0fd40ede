#include "collection_engine/vqCob275.h"

#include "collection_engine/retorno.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco275)

namespace cob275 {

const cnab400::CodigoOcorrencia kComandos[] = {
    {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},          {toRemessaConcederAbatimento, "04"},
    {toRemessaCancelarAbatimento, "05"}, {toRemessaConcederDesconto, "17"}, {toRemessaAlterarVencimento, "06"},
    {toRemessaProtestar, "09"},          {toRemessaCancelarInstrucaoProtesto, "10"},
    {toRemessaAlterarNumeroControle, "07"},
};
const cnab400::CodigoEspecie kEspecies[] = {
    {edDuplicataMercantil, "01"}, {edDuplicataMercantialIndicacao, "01"}, {edDuplicataRural, "01"},
    {edDuplicataServico, "08"},   {edDuplicataServicoIndicacao, "08"},    {edNotaPromissoria, "02"},
    {edNotaPromissoriaRural, "02"}, {edNotaSeguro, "03"},                 {edRecibo, "05"},
};

// A person's CPF is written as its nine digits, "000" and its two check
// digits; a company's CNPJ as its fourteen digits.
QString inscricao275(TTipoInscricao tipo, const QString& numero)
{
    if (tipo != tiPessoaFisica)
        return N(numero, 14);
    const QString cpf = N(numero, 11);
    return cpf.left(9) + QStringLiteral("000") + cpf.mid(9);
}

} // namespace cob275

QString TvqBanco275::GetNomeBanco()
{
    return QStringLiteral("Banco Real S.A.");
}

QString TvqBanco275::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    return modulo10(N(t.NossoNumero, 15) + N(cb.CodigoAgencia, 4) + N(cb.NumeroConta, 7));
}

QString TvqBanco275::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    return DigitosCampoLivre(cb.CodigoAgencia, 4, QStringLiteral("agência"), TvqDado::Agencia)
        + DigitosCampoLivre(cb.NumeroConta, 7, QStringLiteral("conta"), TvqDado::Conta) + CalcularDigitoNossoNumero(t)
        + DigitosCampoLivre(t.NossoNumero, 13, QStringLiteral("nosso número"), TvqDado::NossoNumero);
}

void TvqBanco275::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    agenciaCodigoCedente = N(cb.CodigoAgencia, 4) + u'/' + N(cb.NumeroConta, 7) + u'-' + cb.DigitoConta;
    nossoNumero = N(t.NossoNumero, 15) + u'-' + t.DigitoNossoNumero();
    carteira = N(t.Carteira, 1);
    especie.clear();
}

bool TvqBanco275::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    return RemessaExigeCnab400(cobranca, remessa);
}

cnab::Campos TvqBanco275::HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro)
{
    using namespace cnab;
    const TvqContaBancaria& cb = primeiro.Cedente.ContaBancaria;
    return {
        {1, 1, lit(QStringLiteral("0"))},
        {2, 26, alfa(QStringLiteral("1REMESSA01COBRANCA"))},
        {27, 27, lit(QStringLiteral("0"))},
        {28, 31, num(cb.CodigoAgencia)},
        {32, 32, lit(QStringLiteral("0"))},
        {33, 39, num(cb.NumeroConta)},
        {40, 46, brancos()},
        {47, 76, alfa(primeiro.Cedente.Nome)},
        {77, 79, num(cb.Banco.Codigo())},
        {80, 94, alfa(GetNomeBanco())},
        {95, 100, ddmmaa(cobranca.DataArquivo.date())},
        {101, 108, lit(QStringLiteral("01600BPI"))},
        {109, 394, brancos()},
        {395, 400, lit(QStringLiteral("000001"))},
    };
}

cnab::Campos TvqBanco275::DetalheRemessa(const TvqCobranca&, const TvqTitulo& t, int sequencia)
{
    using namespace cnab;
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    const QString comando = cnab400::CodigoDe(cob275::kComandos, t.TipoOcorrencia);
    if (comando.isEmpty())
        throw EvqCobranca(QStringLiteral("Ocorrência de remessa inválida ou não disponível para o banco %1 - %2")
                              .arg(CodigoBanco(), GetNomeBanco()));
    const QString especie = cnab400::CodigoDe(cob275::kEspecies, t.EspecieDocumento);
    const int diasProtesto = cnab400::DiasProtesto(t);
    return cnab400::Juntar({
        {
            {1, 1, lit(QStringLiteral("1"))},
            {2, 3, lit(CodigoInscricao(t.Cedente.TipoInscricao))},
            {4, 17, lit(cob275::inscricao275(t.Cedente.TipoInscricao, t.Cedente.NumeroCPFCGC))},
            {18, 18, lit(QStringLiteral("0"))},
            {19, 22, num(cb.CodigoAgencia)},
            {23, 23, lit(QStringLiteral("0"))},
            {24, 30, num(cb.NumeroConta)},
            {31, 37, brancos()},
            {38, 62, alfa(t.SeuNumero)},
            {63, 64, lit(QStringLiteral("00"))},
            {65, 71, lit(NossoNumeroNumerico(t, t.NossoNumero, 7))},
            {72, 88, zeros()},
            {89, 95, brancos()},
            {96, 104, zeros()},
            {105, 107, brancos()},
            {108, 108, num(t.Carteira)},
            {109, 110, lit(comando)},
            {111, 120, alfa(t.SeuNumero)},
            {121, 126, ddmmaa(t.DataVencimento)},
            {127, 139, centavos(t.ValorDocumento)},
            {140, 142, num(cb.Banco.Codigo())},
            {143, 147, lit(QStringLiteral("00000"))},
            {148, 149, lit(especie.isEmpty() ? QStringLiteral("99") : especie)},
            {150, 150, lit(Aceite(t.AceiteDocumento))},
            {151, 156, ddmmaa(t.DataDocumento)},
            // Protest days in two digits, only beyond three days; a numeric
            // field, zero-filled as the bank reads it ("05", never "5 ").
            {157, 158, diasProtesto > 3 ? num(diasProtesto) : lit(QStringLiteral("00"))},
            {159, 160, brancos()},
            {161, 161, lit(QStringLiteral("0"))},
            {162, 173, centavos(t.JurosPorDia())},
            {174, 179, t.DataDesconto.isValid() ? ddmmaa(t.DataDesconto) : lit(QStringLiteral("999999"))},
            {180, 192, centavos(t.ValorDesconto)},
            {193, 205, centavos(t.ValorIOF)},
            {206, 218, centavos(t.ValorAbatimento)},
        },
        Sobrepor(cnab400::Sacado(t), {
            {221, 234, lit(cob275::inscricao275(t.Sacado.TipoInscricao, t.Sacado.NumeroCPFCGC))},
        }),
        {
            {352, 391, brancos()},
            {392, 392, lit(QStringLiteral("0"))},
            {393, 394, lit(QStringLiteral("07"))},
            {395, 400, num(sequencia)},
        },
    });
}

cnab::Campos TvqBanco275::TrailerRemessa(const TvqCobranca&, int sequencia, int titulos, qint64 totalCentavos)
{
    using namespace cnab;
    return {
        {1, 1, lit(QStringLiteral("9"))},
        {2, 7, num(titulos)},
        {8, 20, num(totalCentavos)},
        {21, 394, brancos()},
        {395, 400, num(sequencia)},
    };
}

bool TvqBanco275::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    using retorno::Destino;
    const retorno::Cabecalho400 cabecalho{.codigo = CodigoBanco(), .nome = GetNomeBanco(), .mensagemComLayout = false,
                                          .numeroDe = 109, .numeroAte = 116};
    return retorno::LerRetorno400(cobranca, retorno, cabecalho, [](const retorno::Linha& l, TvqTitulo& t) {
        retorno::LerCampos(l, t, {
            {19, 22, Destino::CodigoAgencia}, {24, 30, Destino::NumeroConta}, {24, 30, Destino::CodigoCedente},
            {45, 59, Destino::NossoNumero}, {108, 108, Destino::Carteira}, {111, 116, Destino::DataOcorrencia},
            {153, 165, Destino::ValorDocumento}, {215, 227, Destino::ValorIOF}, {228, 240, Destino::ValorAbatimento},
            {241, 253, Destino::ValorDesconto}, {267, 279, Destino::ValorMoraJuros},
            {280, 292, Destino::ValorOutrosCreditos}, {296, 301, Destino::DataCredito},
        });
        // The detail carries no occurrence of its own: each title is read as
        // "other occurrences", none is taken for a settlement.
        t.TipoOcorrencia = toRetornoOutrasOcorrencias;
    });
}
