#include "collection_engine/vqCob479.h"

#include "collection_engine/retorno.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco479)

namespace cob479 {

using retorno::OcorrenciaCodigo;

const cnab400::CodigoOcorrencia kComandos[] = {
    {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},           {toRemessaConcederAbatimento, "04"},
    {toRemessaCancelarAbatimento, "05"}, {toRemessaConcederDesconto, "71"}, {toRemessaCancelarDesconto, "72"},
    {toRemessaAlterarVencimento, "74"},  {toRemessaProtestar, "09"},        {toRemessaCancelarInstrucaoProtesto, "18"},
    {toRemessaDispensarJuros, "14"},     {toRemessaAlterarNumeroControle, "08"},
};
const cnab400::CodigoEspecie kEspecies[] = {
    {edDuplicataMercantil, "DM"}, {edDuplicataServico, "DS"}, {edMensalidadeEscolar, "RE"},
    {edRecibo, "RE"},             {edNotaDebito, "ND"},       {edNotaSeguro, "NS"},
};

const OcorrenciaCodigo kOcorrencias[] = {
    {"02", toRetornoRegistroConfirmado},
    {"03", toRetornoRegistroRecusado},
    {"06", toRetornoLiquidado},
    {"09", toRetornoBaixado},
    {"90", toRetornoBaixado},
    {"10", toRetornoComandoRecusado},
    {"14", toRetornoComandoRecusado},
    {"16", toRetornoComandoRecusado},
    {"18", toRetornoComandoRecusado},
    {"20", toRetornoComandoRecusado},
    {"21", toRetornoComandoRecusado},
    {"23", toRetornoComandoRecusado},
    {"26", toRetornoComandoRecusado},
    {"28", toRetornoComandoRecusado},
    {"30", toRetornoComandoRecusado},
    {"32", toRetornoComandoRecusado},
    {"11", toRetornoTituloEmSer},
    {"13", toRetornoVencimentoAlterado},
    {"15", toRetornoProtestado},
    {"17", toRetornoAbatimentoConcedido},
    {"19", toRetornoProtestoSustado},
    {"22", toRetornoAbatimentoCancelado},
    {"24", toRetornoLiquidadoEmCartorio},
    {"25", toRetornoDadosAlterados},
    {"29", toRetornoLiquidadoParcialmente},
    {"31", toRetornoJurosDispensados},
    {"33", toRetornoEncaminhadoACartorio},
    {"36", toRetornoDespesasProtesto},
    {"91", toRetornoBaixaSolicitada},
    {"92", toRetornoBaixaPorProtesto},
};

} // namespace cob479

QString TvqBanco479::GetNomeBanco()
{
    return QStringLiteral("Bank Boston");
}

QString TvqBanco479::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    return modulo11(N(t.NossoNumero, 8));
}

QString TvqBanco479::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    return DigitosCampoLivre(t.Cedente.CodigoCedente, 9, QStringLiteral("código do cedente"), TvqDado::CodigoCedente)
        + DigitosCampoLivre(t.NossoNumero, 15, QStringLiteral("nosso número"), TvqDado::NossoNumero)
        + QStringLiteral("9");
}

void TvqBanco479::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    agenciaCodigoCedente = t.Cedente.ContaBancaria.CodigoAgencia + u'/' + t.Cedente.CodigoCedente + u'-'
        + t.Cedente.DigitoCodigoCedente;
    nossoNumero = N(t.NossoNumero, 14) + u'-' + t.DigitoNossoNumero();
    carteira = A(t.Carteira, 3);
    especie.clear();
}

bool TvqBanco479::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    return RemessaExigeCnab400(cobranca, remessa);
}

cnab::Campos TvqBanco479::HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro)
{
    using namespace cnab;
    return cnab400::Juntar({cnab400::InicioHeader(), {
        {27, 29, lit(QStringLiteral("001"))},
        {30, 37, num(primeiro.Cedente.CodigoCedente)},
        {38, 46, brancos()},
        {47, 76, alfa(primeiro.Cedente.Nome)},
        {77, 79, lit(CodigoBanco())},
        {80, 94, alfa(QStringLiteral("BANKBOSTON"))},
        {95, 100, ddmmaa(cobranca.DataArquivo.date())},
        {101, 108, lit(QStringLiteral("01600BPI"))},
        {109, 199, brancos()},
        {200, 207, zeros()},
        {208, 394, brancos()},
        {395, 400, lit(QStringLiteral("000001"))},
    }});
}

cnab::Campos TvqBanco479::DetalheRemessa(const TvqCobranca&, const TvqTitulo& t, int sequencia)
{
    using namespace cnab;
    const QString comando = cnab400::CodigoDe(cob479::kComandos, t.TipoOcorrencia);
    if (comando.isEmpty())
        throw EvqCobranca(QStringLiteral("Ocorrência não disponível para %1").arg(GetNomeBanco()));
    const QString especie = cnab400::CodigoDe(cob479::kEspecies, t.EspecieDocumento);
    const TvqEndereco& e = t.Sacado.Endereco;
    return cnab400::Juntar({
        cnab400::InicioDetalhe(t),
        {
            {18, 37, brancos()},
            {38, 62, alfa(t.SeuNumero)},
            {63, 71, lit(NossoNumeroNumerico(t, t.NossoNumero, 9))},
            {72, 80, centavos(t.ValorDesconto)},
            {81, 81, brancos()},
            {82, 85, lit(QStringLiteral("R$  "))},
            {86, 105, brancos()},
            {106, 106, lit(QStringLiteral("3"))},
            {107, 108, lit(comando)},
            {109, 118, alfa(t.SeuNumero)},
            {119, 124, ddmmaa(t.DataVencimento)},
            {125, 137, centavos(t.ValorDocumento)},
            {138, 140, num(t.Cedente.ContaBancaria.Banco.Codigo())},
            {141, 145, lit(QStringLiteral("00000"))},
            {146, 147, lit(especie.isEmpty() ? QStringLiteral("OT") : especie)},
            {148, 148, lit(QStringLiteral("N"))},
            {149, 154, ddmmaa(t.DataDocumento)},
            {155, 156, lit(QStringLiteral("00"))},
            {157, 158, brancos()},
            {159, 164, ddmmaa(t.DataDesconto)},
            {165, 177, centavos(t.ValorDesconto)},
            {178, 190, centavos(t.ValorIOF)},
            {191, 203, centavos(t.ValorAbatimento)},
            {204, 205, lit(CodigoInscricao(t.Sacado.TipoInscricao))},
            {206, 219, num(t.Sacado.NumeroCPFCGC)},
            {220, 259, alfa(t.Sacado.Nome)},
            {260, 296, alfa(EnderecoCompleto(e) + QStringLiteral(" - ") + e.Bairro)},
            {297, 308, brancos()},
            {309, 316, esquerdaZero(e.CEP())},
            {317, 331, alfa(e.Cidade)},
            {332, 333, direitaBranco(e.Estado())},
            {334, 376, brancos()},
            {377, 378, lit(QStringLiteral("07"))},
            // The bank's detail ends at 384; the sequence goes to 395-400
            // like every record's, blanks before it.
            {379, 394, brancos()},
            {395, 400, num(sequencia)},
        },
    });
}

bool TvqBanco479::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    using retorno::Destino;
    const retorno::Cabecalho400 cabecalho{.codigo = CodigoBanco(), .nome = GetNomeBanco(),
                                          .verificacao = retorno::Cabecalho400::Verificacao::SoCabecalho,
                                          .mensagemComLayout = false, .numeroDe = 391, .numeroAte = 394, .nomeDe = 38,
                                          .codigoCedenteDe = 30, .codigoCedenteAte = 37};
    return retorno::LerRetorno400(cobranca, retorno, cabecalho, [](const retorno::Linha& l, TvqTitulo& t) {
        retorno::LerCampos(l, t, {
            {38, 62, Destino::SeuNumero}, {63, 71, Destino::NossoNumero}, {111, 116, Destino::DataOcorrencia},
            {153, 165, Destino::ValorDocumento}, {215, 227, Destino::ValorIOF}, {228, 240, Destino::ValorDesconto},
            {267, 279, Destino::ValorMoraJuros}, {286, 291, Destino::DataCredito}, {292, 331, Destino::NomeSacado},
        });
        t.TipoOcorrencia = retorno::TipoDoCodigo(cob479::kOcorrencias, l.Codigo(109, 110, "ocorrência"));
    });
}
