#include "collection_engine/vqCob422.h"

#include "collection_engine/retorno.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco422)

namespace cob422 {

using retorno::TextoCodigo;

const cnab400::CodigoOcorrencia kComandos[] = {
    {toRemessaRegistrar, "01"},
    {toRemessaConcederAbatimento, "04"},
    {toRemessaProtestar, "09"},
};
const cnab400::CodigoEspecie kEspecies[] = {
    {edDuplicataMercantil, "01"},
    {edOutros, "07"},
};

const TextoCodigo kTextosOcorrencia[] = {
    {"02", "02-ENTRADA CONFIRMADA"},
    {"03", "03-ENTRADA REJEITADA"},
    {"04", "04-TRANSFERÊNCIA DE CARTEIRA (ENTRADA)"},
    {"05", "05-TRANSFERÊNCIA DE CARTEIRA (BAIXA)"},
    {"06", "06-LIQUIDAÇÃO NORMAL"},
    {"07", "07-LIQUIDAÇÃO PARCIAL"},
    {"09", "09-BAIXADO AUTOMATICAMENTE"},
    {"10", "10-BAIXADO CONFORME INSTRUÇÕES"},
    {"11", "11-TÍTULOS EM SER (PARA ARQUIVO MENSAL)"},
    {"12", "12-ABATIMENTO CONCEDIDO"},
    {"13", "13-ABATIMENTO CANCELADO"},
    {"14", "14-VENCIMENTO ALTERADO"},
    {"15", "15-LIQUIDAÇÃO EM CARTÓRIO"},
    {"16", "16-BAIXADO POR ENTREGA FRANCO DE PAGAMENTO"},
    {"19", "19-CONFIRMAÇÃO DE INSTRUÇÃO DE PROTESTO"},
    {"20", "20-CONFIRMAÇÃO DE SUSTAR PROTESTO"},
    {"21", "21-TRANSFERÊNCIA DE CEDENTE"},
    {"23", "23-TÍTULO ENVIADO A CARTÓRIO"},
    {"40", "40-BAIXA DE TÍTULO PROTESTADO"},
    {"41", "41-LIQUIDAÇÃO DE TÍTULO BAIXADO"},
    {"42", "42-TÍTULO RETIRADO DO CARTÓRIO"},
    {"43", "43-DESPESA DE CARTÓRIO"},
    {"51", "51-VALOR DO TÍTULO ALTERADO"},
};

// Reasons of three digits.
const TextoCodigo kMotivos[] = {
    {"001", "001-MOEDA INVÁLIDA"},
    {"002", "002-MOEDA INVÁLIDA PARA CARTEIRA"},
    {"003", "003-CARTEIRA 3 INVÁLIDA PARA TIPO DE MOEDA"},
    {"004", "004-TIPO DE IOF. INVÁLIDO PARA COBRANÇA DE SEGUROS"},
    {"005", "005-TIPO DE IOF. INVÁLIDO PARA VALOR DE IOF (SEGUROS)"},
    {"006", "006-VALOR DE IOF INVÁLIDO (SEGUROS)"},
    {"007", "007-CEP NÃO CORRESPONDE UF"},
    {"008", "008-VALOR JUROS MAIOR QUE 5% DO VALOR DO TÍTULO"},
    {"010", "010-SEU NUMERO - NÃO NUMÉRICO PARA CHEQUE"},
    {"009", "009-USO EXCLUSIVO NÃO NUMÉRICO PARA COBRANCA EXPRESS"},
    {"011", "011-NOSSO NÚMERO FORA DA FAIXA"},
    {"012", "012-CEP DE CIDADE INEXISTENTE"},
    {"013", "013-CEP FORA DE FAIXA DA CIDADE"},
    {"014", "014-UF INVALIDO PARA CEP DA CIDADE"},
    {"015", "015-CEP ZERADO"},
    {"016", "016-CEP NÃO CONSTA NA TABELA SAFRA"},
    {"017", "017-CEP NÃO CONSTA TABELA BCO. CORRESPONDENTE"},
    {"018", "018-DADOS DO CHEQUE NÃO NÚMERICO"},
    {"019", "019-PROTESTO IMPRATICÁVEL"},
    {"020", "020-PRIMEIRA INSTRUÇÃO DE COBRANÇA INVALIDA"},
    {"021", "021-SEGUNDA INSTRUÇÃO DE COBRANÇA INVÁLIDA"},
    {"022", "022-SEGUNDA INSTR. ( 10 ) E TERCEIRA INSTR. INVALIDA"},
    {"023", "023-TERCEIRA INSTRUÇÃO DE COBRANÇA INVÁLIDA"},
    {"024", "024-DIGITO VERIFICADOR  C1 INVÁLIDO"},
    {"025", "025-DIGITO VERIFICADOR  C2 INVÁLIDO"},
    {"026", "026-CÓDIGO DE OPERAÇÃO/OCORRÊNCIA INVÁLIDO"},
    {"027", "027-OPERAÇÃO INVÁLIDA PARA O CLIENTE"},
    {"028", "028-NOSSO NÚMERO NÃO NUMÉRICO OU ZERADO"},
    {"029", "029-NOSSO NÚMERO COM DÍGITO DE CONTROLE ERRADO"},
    {"030", "030-VALOR DO ABATIMENTO NÃO NUMÉRICO OU ZERADO"},
    {"031", "031-SEU NÚMERO EM BRANCO"},
    {"032", "032-CÓDIGO DA CARTEIRA INVÁLIDO"},
    {"033", "033-DIGITO VERIFICADOR C3 INVÁLIDO"},
    {"034", "034-CÓDIGO DO TÍTULO INVÁLIDO"},
    {"035", "035-DATA DE MOVIMENTO INVÁLIDA"},
    {"036", "036-DATA DE EMISSÃO INVÁLIDA"},
    {"037", "037-DATA DE VENCIMENTO INVÁLIDA"},
    {"038", "038-DEPOSITÁRIA INVÁLIDA"},
    {"039", "039-DEPOSITÁRIA INVÁLIDA PARA O CLIENTE"},
    {"040", "040-DEPOSITÁRIA NÃO CADASTRADA NO BANCO"},
    {"041", "041-CÓDIGO DE ACEITE INVÁLIDO"},
    {"042", "042-ESPÉCIE DE TÍTULO INVÁLIDO"},
    {"043", "043-INSTRUÇÃO DE COBRANÇA INVÁLIDA"},
    {"044", "044-VALOR DO TÍTULO NÃO NUMÉRICO OU ZERADO"},
    {"045", "045-DATA  DE OPERAÇÃO INVALIDA"},
    {"046", "046-VALOR DE JUROS NÃO NUMÉRICO OU ZERADO"},
    {"047", "047-DATA LIMITE PARA DESCONTO INVÁLIDA"},
    {"048", "048-VALOR DO DESCONTO INVÁLIDO"},
    {"049", "049-VALOR IOF. NÃO NUMÉRICO OU ZERADO (SEGUROS)"},
    {"050", "050-ABATIMENTO COM VALOR PARA OPERAÇÃO "},
    {"051", "051-CÓDIGO DE INSCRIÇÃO DO SACADO INVÁLIDO"},
    {"052", "052-CÓDIGO DE INSCRIÇÃO / NÚMERO DE INSCRIÇÃO DO SACADO INVÁLIDO"},
    {"053", "053-NÚMERO DE INSCRIÇÃO DO SACADO NÃO NUMÉRICO OU DÍGITO ERRADO"},
    {"054", "054-NOME DO SACADO EM BRANCO"},
    {"055", "055-ENDEREÇO DO SACADO EM BRANCO"},
    {"056", "056-CLIENTE NAO RECADASTRADO"},
    {"057", "057-CLIENTE BLOQUEADO"},
    {"058", "058-PROCESSO DE CARTÓRIO INVÁLIDO"},
    {"059", "059-ESTADO DO SACADO INVÁLIDO"},
    {"060", "060-CEP / ENDEREÇO DIVERGEM DO CORREIO"},
    {"061", "061-INSTRUÇÃO AGENDADA PARA AGÊNCIA"},
    {"062", "062-OPERAÇÃO INVÁLIDA PARA A CARTEIRA"},
    {"063", "063-CÓDIGO NÃO PREVISTO"},
    {"064", "064-TÍTULO INEXISTENTE (TFC)"},
    {"065", "065-OPERAÇÃO JÁ EXISTENTE PARA O TÍTULO"},
    {"066", "066-TÍTULO JÁ EXISTE       (TFC)"},
    {"067", "067-DATA DE VENCIMENTO INVÁLIDA PARA PROTESTO"},
    {"068", "068-CEP DO SACADO NÃO CONSTA NA TABELA"},
    {"069", "069-PRAÇA NÃO ATENDIDA PELO SERVIÇO CARTÓRIO"},
    {"070", "070-AGÊNCIA INVÁLIDA"},
    {"071", "071-CLIENTE NÃO CADASTRADO"},
    {"072", "072-TÍTULO JÁ EXISTE (COB)"},
    {"073", "073-TAXA OPERAÇÃO NÃO NUMÉRICA OU ZERADA  (VENDOR)"},
    {"074", "074-TÍTULO FORA DE SEQÜÊNCIA"},
    {"075", "075-TAXA DE OPERAÇÃO ZERADA   (VENDOR)"},
    {"076", "076-EQUALIZAÇÃO NÃO NUMÉRICA OU INVÁLIDA  (VENDOR)"},
    {"077", "077-TAXA NEGOCIADA NÃO NUMÉRICA OU ZERADA  (VENDOR)"},
    {"078", "078-TÍTULO INEXISTENTE (COB)"},
    {"079", "079-OPERAÇÃO NÃO CONCLUIDA"},
    {"080", "080-TÍTULO JÁ CADASTRADO"},
    {"081", "081-TÍTULO NÃO DESCONTADO"},
    {"082", "082-CÓDIGO NÃO PREVISTO"},
    {"083", "083-PRORROGAÇÃO / ALTERAÇÃO DE VENCIMENTO INVÁLIDA"},
    {"084", "084-MOVIMENTO IGUAL AO CADASTRO DE EXISTÊNCIA DO COB"},
    {"085", "085-CÓDIGO OPERAÇÃO COM PCB INVÁLIDO  ( OPERAÇÃO INVÁLIDA P/ CARTEIRA )"},
    {"086", "086-ABATIMENTO MAIOR QUE VALOR DO TÍTULO"},
    {"087", "087-ALTERAÇÃO DE CARTÓRIO INVÁLIDA"},
    {"088", "088-CÓDIGO NÃO PREVISTO"},
    {"089", "089-ALTERAÇÃO DE DATA DE PROTESTO INVÁLIDA"},
    {"090", "090-MODALIDADE DE VENDOR INVALIDO"},
    {"091", "091-PCB CTO INVALIDA"},
    {"092", "092-DATA DE OPERAÇÃO CTO INVÁLIDA"},
    {"093", "093-BAIXA DE TÍTULO DE OUTRA AGÊNCIA"},
    {"094", "094-ENTRADA TÍTULO COBRANÇA DIRETA INVÁLIDA"},
    {"095", "095-BAIXA TÍTULO COBRANÇA DIRETA INVÁLIDA"},
    {"096", "096-VALOR DO TÍTULO INVÁLIDO"},
    {"097", "097-MOEDA INVÁLIDA PARA BANCO CORRESPONDENTE"},
    {"098", "098-PCB DO TFC DIVERGEM DA PCB DO COB"},
    {"099", "099-INCLUSÃO DE TERCEIRA MOEDA INVÁLIDA"},
};

// The reason's text by its whole value (1 to 99), empty without one.
QString motivo422(const retorno::Linha& l)
{
    const QString codigo = l.Codigo(105, 107, "motivo da rejeição");
    if (codigo.isEmpty())
        return {};
    return retorno::TextoDoCodigo(kMotivos, QString::number(codigo.toInt()).rightJustified(3, u'0'));
}

} // namespace cob422

QString TvqBanco422::GetNomeBanco()
{
    return QStringLiteral("Banco Safra");
}

QString TvqBanco422::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    return modulo11(N(t.NossoNumero, 8));
}

QString TvqBanco422::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    return QStringLiteral("7")
        + DigitosCampoLivre(t.Cedente.ContaBancaria.CodigoAgencia, 4, QStringLiteral("agência"), TvqDado::Agencia)
        + DigitosCampoLivre(t.Cedente.CodigoCedente + t.Cedente.DigitoCodigoCedente, 10,
                            QStringLiteral("código do cedente"), TvqDado::CodigoCedente)
        + DigitosCampoLivre(t.NossoNumero, 9, QStringLiteral("nosso número"), TvqDado::NossoNumero)
        + QStringLiteral("2");
}

void TvqBanco422::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    agenciaCodigoCedente = t.Cedente.ContaBancaria.CodigoAgencia + u'/' + t.Cedente.CodigoCedente;
    nossoNumero = N(t.NossoNumero, 9) + u'-' + t.DigitoNossoNumero();
    carteira = N(t.Carteira, 1);
    especie.clear();
}

bool TvqBanco422::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    return RemessaSoCnab400(cobranca, remessa);
}

cnab::Campos TvqBanco422::HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro)
{
    using namespace cnab;
    return cnab400::Juntar({cnab400::InicioHeader(), {
        {27, 40, alfa(primeiro.Cedente.CodigoCedente)},
        {41, 46, brancos()},
        {47, 76, alfa(primeiro.Cedente.Nome)},
        {77, 79, num(primeiro.Cedente.ContaBancaria.Banco.Codigo())},
        {80, 90, alfa(QStringLiteral("BANCO SAFRA"))},
        {91, 94, brancos()},
        {95, 100, ddmmaa(primeiro.DataProcessamento)},
        {101, 391, brancos()},
        {392, 394, num(cobranca.NumeroArquivo)},
        {395, 400, lit(QStringLiteral("000001"))},
    }});
}

cnab::Campos TvqBanco422::DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& t, int sequencia)
{
    using namespace cnab;
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    return cnab400::Juntar({
        cnab400::InicioDetalhe(t),
        {
            {18, 31, alfa(t.Cedente.CodigoCedente)},
            {32, 37, brancos()},
            {38, 62, alfa(t.SeuNumero)},
            {63, 71, lit(NossoNumeroAlfa(t, t.NossoNumero, 9))},
            {72, 101, brancos()},
            {102, 102, lit(QStringLiteral("0"))},
            {103, 104, lit(QStringLiteral("00"))},
            {105, 105, brancos()},
            {106, 107, lit(QStringLiteral("00"))},
            {108, 108, alfa(t.Carteira)},
        },
        Sobrepor(cnab400::DadosTitulo(t, cnab400::CodigoOuZeros(cob422::kComandos, t.TipoOcorrencia),
                                      cnab400::CodigoOuZeros(cob422::kEspecies, t.EspecieDocumento)), {
            {143, 146, alfa(cb.CodigoAgencia)},
            {147, 147, direitaBranco(cb.DigitoAgencia)},
        }),
        {{157, 160, lit(QStringLiteral("0000"))}},
        // No discount date: blanks, not a zero date.
        Sobrepor(cnab400::JurosDescontoIofAbatimento(t),
                 {{174, 179, t.DataDesconto.isValid() ? ddmmaa(t.DataDesconto) : brancos()}}),
        Sobrepor(cnab400::Sacado(t), {
            {315, 324, alfa(t.Sacado.Endereco.Bairro)},
            {325, 326, brancos()},
        }),
        {
            {352, 388, brancos()},
            {389, 391, num(cb.Banco.Codigo())},
            {392, 394, num(cobranca.NumeroArquivo)},
            {395, 400, num(sequencia)},
        },
    });
}

cnab::Campos TvqBanco422::TrailerRemessa(const TvqCobranca& cobranca, int sequencia, int titulos, qint64 totalCentavos)
{
    using namespace cnab;
    return {
        {1, 1, lit(QStringLiteral("9"))},
        {2, 368, brancos()},
        {369, 376, num(titulos)},
        {377, 391, num(totalCentavos)},
        {392, 394, num(cobranca.NumeroArquivo)},
        {395, 400, num(sequencia)},
    };
}

bool TvqBanco422::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    // A CNAB 240 file is taken as such and gives no titles.
    return retorno::LerPorTamanho(
        cobranca, retorno, retorno::RecusaCnab240(GetNomeBanco()),
        [this](TvqCobranca& c, const QStringList& l, TvqTituloList& t) { LerRetornoCNAB400(c, l, t); });
}

void TvqBanco422::LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos)
{
    using retorno::Destino;
    const retorno::Cabecalho400 cabecalho{.codigo = CodigoBanco(), .nome = GetNomeBanco(), .numeroDe = 392,
                                          .numeroAte = 394};
    retorno::LerDetalhes400(cobranca, linhas, titulos, cabecalho, [](const retorno::Linha& l, TvqTitulo& t) {
        retorno::LerCampos(l, t, {
            {38, 62, Destino::SeuNumero}, {63, 71, Destino::NossoNumero}, {108, 108, Destino::Carteira},
            {111, 116, Destino::DataOcorrencia}, {111, 116, Destino::DataCredito},
            {117, 126, Destino::NumeroDocumento}, {153, 165, Destino::ValorDocumento},
            {169, 172, Destino::CodigoAgencia}, {173, 173, Destino::DigitoConta},
            {176, 188, Destino::ValorDespesaCobranca}, {215, 227, Destino::ValorIOF},
            {228, 240, Destino::ValorAbatimento}, {241, 253, Destino::ValorDesconto},
            {267, 279, Destino::ValorMoraJuros}, {280, 292, Destino::ValorOutrosCreditos},
        });
        t.OcorrenciaOriginal = l.Codigo(109, 110, "ocorrência");
        t.DescricaoOcorrenciaOriginal = retorno::TextoDoCodigo(cob422::kTextosOcorrencia, t.OcorrenciaOriginal);
        t.TipoOcorrencia = retorno::TipoDoCodigo(retorno::kOcorrenciasCnab400, t.OcorrenciaOriginal);
        t.MotivoRejeicaoComando = cob422::motivo422(l);
    });
}
