#include "collection_engine/vqCob353.h"

#include "collection_engine/vqCob320.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco353)

namespace cob353 {

using retorno::TextoCodigo;

const cnab400::CodigoOcorrencia kComandos[] = {
    {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},            {toRemessaConcederAbatimento, "04"},
    {toRemessaCancelarAbatimento, "05"}, {toRemessaAlterarVencimento, "06"}, {toRemessaProtestar, "09"},
    {toRemessaAlterarNumeroControle, "07"},
};
const cnab400::CodigoEspecie kEspecies[] = {
    {edApoliceSeguro, "03"},    {edDuplicataMercantil, "01"}, {edDuplicataServico, "06"},
    {edNotaPromissoria, "02"},  {edRecibo, "05"},
};

const TextoCodigo kTextosOcorrencia[] = {
    {"01", "01-TÍTULO NÃO EXISTE"},
    {"02", "02-ENTRADA TÍT. CONFIRMADA"},
    {"03", "03-ENTRADA TÍT. REJEITADA"},
    {"06", "06-LIQUIDAÇÃO"},
    {"07", "07-LIQUIDAÇÃO POR CONTA"},
    {"08", "08-LIQUIDAÇÃO POR SALDO"},
    {"09", "09-BAIXA AUTOMÁTICA"},
    {"10", "10-TÍT. BAIX. CONF. INSTRUÇÃO"},
    {"11", "11-EM SER"},
    {"12", "12-ABATIMENTO CONCEDIDO"},
    {"13", "13-ABATIMENTO CANCELADO"},
    {"14", "14-PRORROGAÇÃO DE VENCIMENTO"},
    {"15", "15-CONFIRMAÇÃO DE PROTESTO"},
    {"16", "16-TÍT. JÁ BAIXADO/LIQUIDADO"},
    {"17", "17-LIQUIDADO EM CARTÓRIO"},
};

} // namespace cob353

QString TvqBanco353::GetNomeBanco()
{
    return QStringLiteral("Banco Santander");
}

QString TvqBanco353::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    return modulo11(N(t.NossoNumero, 7));
}

QString TvqBanco353::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    return DigitosCampoLivre(cb.CodigoAgencia, 4, QStringLiteral("agência"), TvqDado::Agencia)
        + DigitosCampoLivre(cb.NumeroConta, 8, QStringLiteral("conta"), TvqDado::Conta)
        + DigitosCampoLivre(t.NossoNumero, 7, QStringLiteral("nosso número"), TvqDado::NossoNumero)
        + A(t.DigitoNossoNumero(), 1) + QStringLiteral("00000");
}

void TvqBanco353::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    agenciaCodigoCedente = N(cb.CodigoAgencia, 4) + u'/' + N(cb.NumeroConta, 8) + u'-' + cb.DigitoConta;
    nossoNumero = N(t.NossoNumero, 7) + u'-' + t.DigitoNossoNumero();
    carteira = A(t.Carteira, 3);
    especie.clear();
}

bool TvqBanco353::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    return RemessaSoCnab400(cobranca, remessa);
}

cnab::Campos TvqBanco353::HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro)
{
    using namespace cnab;
    const TvqContaBancaria& cb = primeiro.Cedente.ContaBancaria;
    return cnab400::Juntar({cnab400::InicioHeader(), {
        {27, 29, num(cb.CodigoAgencia)},
        {30, 30, num(cb.DigitoAgencia)},
        {31, 37, num(cb.NumeroConta)},
        {38, 38, alfa(cb.DigitoConta)},
        {39, 46, alfa(primeiro.Cedente.CodigoCedente)},
        {47, 76, alfa(primeiro.Cedente.Nome)},
        {77, 79, num(cb.Banco.Codigo())},
        {80, 94, alfa(QStringLiteral("SANTANDER"))},
        {95, 100, ddmmaa(primeiro.DataProcessamento)},
        {101, 116, zeros()},
        {117, 391, brancos()},
        {392, 394, num(cobranca.NumeroArquivo)},
        {395, 400, lit(QStringLiteral("000001"))},
    }});
}

cnab::Campos TvqBanco353::DetalheRemessa(const TvqCobranca&, const TvqTitulo& t, int sequencia)
{
    using namespace cnab;
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    const TvqEndereco& e = t.Sacado.Endereco;
    return cnab400::Juntar({
        cnab400::InicioDetalhe(t),
        {
            {18, 20, num(cb.CodigoAgencia)},
            {21, 21, num(cb.DigitoAgencia)},
            {22, 28, num(cb.NumeroConta)},
            {29, 29, alfa(cb.DigitoConta)},
            {30, 54, alfa(t.SeuNumero)},
            {55, 62, lit(NossoNumeroNumerico(t, t.NossoNumero, 8))},
            {63, 68, zeros()},
            {69, 69, brancos()},
            {70, 70, lit(QStringLiteral("0"))},
            {71, 74, lit(QStringLiteral("0000"))},
            {75, 76, lit(QStringLiteral("00"))},
            {77, 89, zeros()},
            {90, 93, brancos()},
            {94, 99, zeros()},
            {100, 100, alfa(t.Carteira)},
            {101, 102, num(cnab400::CodigoOuZeros(cob353::kComandos, t.TipoOcorrencia))},
            {103, 112, alfa(t.NumeroDocumento)},
            {113, 118, ddmmaa(t.DataVencimento)},
            {119, 131, centavos(t.ValorDocumento)},
            {132, 134, num(cb.Banco.Codigo())},
            {135, 139, lit(QStringLiteral("00000"))},
            {140, 141, num(cnab400::CodigoOuZeros(cob353::kEspecies, t.EspecieDocumento))},
            {142, 142, lit(Aceite(t.AceiteDocumento))},
            {143, 148, ddmmaa(t.DataDocumento)},
            {149, 152, lit(QStringLiteral("0000"))},
            {153, 165, centavos(t.JurosPorDia())},
            {166, 171, ddmmaa(t.DataDesconto)},
            {172, 184, centavos(t.ValorDesconto)},
            {185, 197, centavos(t.ValorIOF)},
            {198, 210, centavos(t.ValorAbatimento)},
            {211, 212, lit(CodigoInscricao(t.Sacado.TipoInscricao))},
            {213, 226, num(t.Sacado.NumeroCPFCGC)},
            {227, 266, alfa(t.Sacado.Nome)},
            {267, 306, alfa(EnderecoCompleto(e))},
            {307, 318, alfa(e.Bairro)},
            {319, 326, esquerdaZero(e.CEP())},
            {327, 341, alfa(e.Cidade)},
            {342, 343, direitaBranco(e.Estado())},
            // Blanks up to the record's last fields at 393-400.
            {344, 392, brancos()},
            {393, 393, lit(QStringLiteral("0"))},
            {394, 394, brancos()},
            {395, 400, num(sequencia)},
        },
    });
}

cnab::Campos TvqBanco353::TrailerRemessa(const TvqCobranca&, int sequencia, int titulos, qint64 totalCentavos)
{
    using namespace cnab;
    return {
        {1, 1, lit(QStringLiteral("9"))},
        {2, 9, num(titulos)},
        {10, 24, num(totalCentavos)},
        {25, 394, zeros()},
        {395, 400, num(sequencia)},
    };
}

bool TvqBanco353::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    using retorno::Destino;
    const retorno::Cabecalho400 cabecalho{.codigo = CodigoBanco(), .nome = GetNomeBanco(), .numeroDe = 392,
                                          .numeroAte = 394};
    return retorno::LerRetorno400(cobranca, retorno, cabecalho, [](const retorno::Linha& l, TvqTitulo& t) {
        TvqBanco320::LerDetalheComum(l, t, cob353::kTextosOcorrencia);
        retorno::LerCampos(l, t, {
            {63, 70, Destino::NossoNumero}, {169, 172, Destino::CodigoAgencia}, {173, 173, Destino::DigitoConta},
            {215, 227, Destino::ValorIOF}, {280, 292, Destino::ValorOutrosCreditos},
        });
    });
}
