#include "collection_engine/vqCob320.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco320)

namespace cob320 {

using retorno::TextoCodigo;

const cnab400::CodigoOcorrencia kComandos[] = {
    {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},            {toRemessaConcederAbatimento, "04"},
    {toRemessaCancelarAbatimento, "05"}, {toRemessaAlterarVencimento, "06"}, {toRemessaProtestar, "09"},
    {toRemessaDispensarJuros, "11"},
};
const cnab400::CodigoEspecie kEspecies[] = {
    {edDuplicataMercantil, "01"}, {edDuplicataServico, "11"}, {edLetraCambio, "10"},
    {edNotaPromissoria, "02"},    {edOutros, "99"},           {edRecibo, "05"},
};

const TextoCodigo kTextosOcorrencia[] = {
    {"02", "02-ENTRADA CONFIRMADA"},
    {"03", "03-ENTRADA REJEITADA"},
    {"04", "04-TRANSFERÊNCIA DE CARTEIRA - ENTRADA"},
    {"05", "05-TRANSFERÊNCIA DE CARTEIRA - BAIXA"},
    {"06", "06-LIQUIDAÇÃO NORMAL"},
    {"07", "07-LIQUIDAÇÃO POR CONTA"},
    {"08", "08-LIQUIDAÇÃO POR SALDO"},
    {"09", "09-BAIXADO AUTOMATICAMENTE"},
    {"10", "10-BAIXADO CONFORME INSTRUÇÕES"},
    {"11", "11-EM SER (POSIÇÃO EM ABERTO)"},
    {"12", "12-ABATIMENTO CONCEDIDO"},
    {"13", "13-ABATIMENTO CANCELADO"},
    {"14", "14-VENCIMENTO ALTERADO"},
    {"15", "15-LIQUIDAÇÃO EM CARTÓRIO"},
    {"16", "16-DEVOLUÇÃO DO CARTÓRIO"},
    {"17", "17-CONFIRMAÇÃO ENVIO P/ CARTÓRIO"},
    {"18", "18-TÍTULO NÃO PROCESSADO"},
    {"19", "19-BAIXA POR CRÉDITO MANUAL"},
};

const TextoCodigo kRejeicoes[] = {
    {"08", "08-Vencimento não válido"},
    {"12", "12-Ocorrência não cadastrada"},
    {"13", "13-Cep não cadastrado - não atendido"},
    {"14", "14-Agência cobradora não permitida"},
    {"15", "15-Erro digito nosso número"},
    {"16", "16-Título vencido"},
};

} // namespace cob320

QString TvqBanco320::GetNomeBanco()
{
    return QStringLiteral("BICBANCO");
}

QString TvqBanco320::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    return modulo11(N(t.NossoNumero, 14));
}

QString TvqBanco320::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    return QStringLiteral("5")
        + DigitosCampoLivre(t.Cedente.CodigoCedente + t.Cedente.DigitoCodigoCedente, 7,
                            QStringLiteral("código do cedente"), TvqDado::CodigoCedente)
        + QStringLiteral("00")
        + DigitosCampoLivre(t.NossoNumero, 15, QStringLiteral("nosso número"), TvqDado::NossoNumero);
}

void TvqBanco320::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    agenciaCodigoCedente = t.Cedente.ContaBancaria.CodigoAgencia + u'/' + t.Cedente.CodigoCedente;
    nossoNumero = N(t.NossoNumero, 15) + u'-' + t.DigitoNossoNumero();
    carteira = A(t.Carteira, 3);
    especie.clear();
}

bool TvqBanco320::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    return RemessaSoCnab400(cobranca, remessa);
}

std::span<const cnab400::CodigoOcorrencia> TvqBanco320::Comandos() const
{
    return cob320::kComandos;
}

std::span<const cnab400::CodigoEspecie> TvqBanco320::Especies() const
{
    return cob320::kEspecies;
}

cnab::Campos TvqBanco320::HeaderRemessa(const TvqCobranca&, const TvqTitulo& primeiro)
{
    using namespace cnab;
    return cnab400::Juntar({cnab400::InicioHeader(), {
        {27, 36, direitaBranco(primeiro.Cedente.CodigoCedente)},
        {37, 46, brancos()},
        {47, 76, alfa(primeiro.Cedente.Nome)},
        {77, 79, num(primeiro.Cedente.ContaBancaria.Banco.Codigo())},
        {80, 94, alfa(QStringLiteral("BIC BANCO"))},
        {95, 100, ddmmaa(primeiro.DataProcessamento)},
        {101, 105, lit(QStringLiteral("01600"))},
        {106, 108, lit(QStringLiteral("BPI"))},
        {109, 115, zeros()},
        {116, 394, brancos()},
        {395, 400, lit(QStringLiteral("000001"))},
    }});
}

cnab::Campos TvqBanco320::DetalheRemessa(const TvqCobranca&, const TvqTitulo& t, int sequencia)
{
    using namespace cnab;
    return cnab400::Juntar({
        cnab400::InicioDetalhe(t),
        {
            {18, 27, direitaBranco(t.Cedente.CodigoCedente)},
            {28, 37, brancos()},
            {38, 62, alfa(t.SeuNumero)},
            {63, 70, lit(NossoNumeroNumerico(t, t.NossoNumero, 8))},
            {71, 107, brancos()},
            {108, 108, alfa(t.Carteira)},
        },
        cnab400::DadosTitulo(t, cnab400::CodigoOuZeros(Comandos(), t.TipoOcorrencia),
                             cnab400::CodigoOuZeros(Especies(), t.EspecieDocumento)),
        {{157, 160, lit(QStringLiteral("0000"))}},
        cnab400::JurosDescontoIofAbatimento(t),
        cnab400::Sacado(t),
        {
            {352, 391, brancos()},
            {392, 393, lit(QStringLiteral("00"))},
            {394, 394, lit(QStringLiteral("9"))},
            {395, 400, num(sequencia)},
        },
    });
}

bool TvqBanco320::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    return retorno::LerRetorno400(cobranca, retorno, CabecalhoRetorno(),
                                  [this](const retorno::Linha& l, TvqTitulo& t) { LerDetalheRetorno(l, t); });
}

void TvqBanco320::LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos)
{
    retorno::LerDetalhes400(cobranca, linhas, titulos, CabecalhoRetorno(),
                            [this](const retorno::Linha& l, TvqTitulo& t) { LerDetalheRetorno(l, t); });
}

retorno::Cabecalho400 TvqBanco320::CabecalhoRetorno()
{
    const retorno::Cabecalho400 cabecalho{.codigo = CodigoBanco(), .nome = GetNomeBanco(), .numeroDe = 109,
                                          .numeroAte = 115};
    return cabecalho;
}

void TvqBanco320::LerDetalheComum(const retorno::Linha& l, TvqTitulo& t,
                                  std::span<const retorno::TextoCodigo> textosOcorrencia)
{
    using retorno::Destino;
    retorno::LerCampos(l, t, {
        {38, 62, Destino::SeuNumero}, {108, 108, Destino::Carteira}, {111, 116, Destino::DataOcorrencia},
        {111, 116, Destino::DataCredito}, {117, 126, Destino::NumeroDocumento}, {153, 165, Destino::ValorDocumento},
        {176, 188, Destino::ValorDespesaCobranca}, {228, 240, Destino::ValorAbatimento},
        {241, 253, Destino::ValorDesconto}, {267, 279, Destino::ValorMoraJuros},
    });
    t.OcorrenciaOriginal = l.Codigo(109, 110, "ocorrência");
    t.DescricaoOcorrenciaOriginal = retorno::TextoDoCodigo(textosOcorrencia, t.OcorrenciaOriginal);
    t.TipoOcorrencia = retorno::TipoDoCodigo(retorno::kOcorrenciasCnab400, t.OcorrenciaOriginal);
}

void TvqBanco320::LerDetalheRetorno(const retorno::Linha& l, TvqTitulo& t)
{
    using retorno::Destino;
    LerDetalheComum(l, t, cob320::kTextosOcorrencia);
    retorno::LerCampos(l, t, {
        {63, 70, Destino::NossoNumero}, {169, 172, Destino::CodigoAgencia}, {173, 173, Destino::DigitoConta},
        {215, 227, Destino::ValorIOF}, {280, 292, Destino::ValorOutrosCreditos},
    });
    t.MotivoRejeicaoComando = l.Codigo(135, 136, "motivo da rejeição");
    t.DescricaoMotivoRejeicaoComando = retorno::TextoDoCodigo(cob320::kRejeicoes, t.MotivoRejeicaoComando);
}
