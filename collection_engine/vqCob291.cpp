#include "collection_engine/vqCob291.h"

#include "collection_engine/retorno.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco291)

namespace cob291 {

using retorno::OcorrenciaCodigo;
using retorno::TextoCodigo;

// Commands and species of banks 291 and 033.
const cnab400::CodigoOcorrencia kComandos[] = {
    {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},          {toRemessaConcederAbatimento, "04"},
    {toRemessaCancelarAbatimento, "05"}, {toRemessaAlterarVencimento, "06"}, {toRemessaProtestar, "09"},
};
const cnab400::CodigoEspecie kEspecies[] = {
    {edDuplicataMercantil, "01"},
    {edOutros, "07"},
};

// Each described occurrence goes by its description.
const OcorrenciaCodigo kOcorrencias[] = {
    {"01", toRetornoRegistroConfirmado},
    {"02", toRetornoRegistroConfirmado},
    {"03", toRetornoRegistroRecusado},
    {"04", toRetornoAbatimentoCancelado},
    {"05", toRetornoVencimentoAlterado},
    {"06", toRetornoLiquidado},
    {"07", toRetornoDadosAlterados},
    {"08", toRetornoLiquidadoEmCartorio},
    {"09", toRetornoBaixado},
    {"10", toRetornoBaixado},
    {"11", toRetornoTituloEmSer},
    {"12", toRetornoAbatimentoConcedido},
    {"13", toRetornoAbatimentoCancelado},
    {"14", toRetornoVencimentoAlterado},
    {"15", toRetornoProtestado},
    {"20", toRetornoProtestoSustado},
    {"21", toRetornoLiquidado},
    {"22", toRetornoLiquidado},
    {"23", toRetornoBaixado},
    {"24", toRetornoBaixado},
    {"25", toRetornoProtestado},
    {"26", toRetornoEncaminhadoACartorio},
    {"27", toRetornoProtestoSustado},
    {"28", toRetornoCustasCartorioDistribuidor},
    {"29", toRetornoProtestoOuSustacaoEstornado},
    {"30", toRetornoComandoRecusado},
    {"31", toRetornoDebitoTarifas},
    {"32", toRetornoDebitoTarifas},
    {"33", toRetornoDadosAlterados},
    {"52", toRetornoComandoRecusado},
    {"54", toRetornoComandoRecusado},
    {"55", toRetornoComandoRecusado},
    {"56", toRetornoComandoRecusado},
    {"59", toRetornoComandoRecusado},
    {"68", toRetornoComandoRecusado},
    {"91", toRetornoProtestado},
    {"99", toRetornoRegistroRecusado},
};

const TextoCodigo kTextosOcorrencia[] = {
    {"02", "02-Entrada Confirmada"},
    {"03", "03-Entrada Rejeitada"},
    {"06", "06-Liquidação Normal"},
    {"08", "08-Liquidação em Cartório"},
    {"09", "09-Baixado Automaticamente (Condição de cadastro)"},
    {"10", "10-Baixado conf. Instrução"},
    {"11", "11-Títulos em Ser (posição mensal da carteira)"},
    {"12", "12-Abatimento concedido"},
    {"13", "13-Abatimento cancelado"},
    {"14", "14-Vencimento alterado"},
    {"15", "15-Protesto confirmado"},
    {"20", "20-Sustação de protesto confirmada"},
    {"28", "28-Debito de Custas Cartorárias"},
    {"30", "30-Alteração de outros dados rejeitados"},
    {"33", "33-Confirmação de Pedido de Alteração de  outros dados"},
    {"52", "52-Pedido de baixa rejeitado"},
    {"54", "54-Instrução de abatimento rejeitada"},
    {"55", "55-Cancelamento de abatimento rejeitado"},
    {"56", "56-Alteração de vencimento rejeitada"},
    {"59", "59-Protesto rejeitado"},
    {"68", "68-Sustação de protesto rejeitado"},
    {"69", "69-Instrução em processamento"},
    {"90", "90-Transferência de Carteira"},
    {"91", "91-Título Protestado"},
};

const TextoCodigo kMotivos[] = {
    {"01", "01-Código do banco inválido"},
    {"02", "02-Código do registro detalhe inválido"},
    {"03", "03-Data da remessa inválida"},
    {"04", "04-Agência/conta/dígito inválido"},
    {"05", "05-Código da carteira inválido"},
    {"06", "06-Nosso número inválido"},
    {"07", "07-Data de vencimento inválido"},
    {"08", "08-Valor do título inválido"},
    {"09", "09-Espécie de título inválido"},
    {"10", "10-Data de emissão inválida"},
    {"11", "11-Código de aceite inválido"},
    {"12", "12-Valor do desconto inválido"},
    {"13", "13-Data de desconto inválida"},
    {"14", "14-CEP inválido"},
    {"15", "15-Instrução 1 inválida"},
    {"16", "16-Instrução 2 inválida"},
    {"17", "17-Taxa de juro inválida"},
    {"18", "18-Valor da mora inválido"},
    {"19", "19-Nome do sacado inválido"},
    {"20", "20-Endereço do sacado inválido"},
    {"21", "21-Cidade do sacado inválido"},
    {"22", "22-Bairro do sacado inválido"},
    {"23", "23-Estado do sacado inválido"},
    {"24", "24-Tipo de inscrição do sacado inválido"},
    {"25", "25-Tipo de fita remessa inválida"},
    {"26", "26-Tipo de moeda inválida"},
    {"27", "27-Valor do IOF inválido"},
    {"28", "28-Agência cobradora inválida"},
    {"29", "29-Razão controle inválido"},
    {"30", "30-Responsabilidade inválida"},
    {"31", "31-Inscrição do Cedente inválido"},
    {"32", "32-CGC do Cedente inválido"},
    {"33", "33-Controle da empresa inválido"},
    {"34", "34-Praça cobradora inválida"},
    {"35", "35-Valor do abatimento inválido"},
    {"36", "36-Sequência do registro inválido"},
    {"37", "37-Data do vencimento inválido"},
    {"38", "38-Espécie de título inválido para cheque"},
    {"39", "39-Custódia/Caução de cheque bloqueado"},
    {"40", "40-Cheque com tipo de cobrança inválido"},
    {"42", "42-Instrução especial inválida"},
    {"43", "43-Taxa de juro inválido p/ Banco. Correspondente"},
    {"44", "44-Mora inválido p/ Banco. Correspondente"},
    {"45", "45-Sacador/avalista invalido para Banco Correspondente"},
    {"46", "46-Instrução especial inválida para Banco Correspondente"},
    {"47", "47-Espécie de título inválido para Banco Correspondente"},
    {"48", "48-CEP não cadastrado"},
    {"49", "49-Cedente - Conta Garantida - ECC"},
    {"50", "50-Número de Título Inválido para Cliente Pré-impresso"},
    {"51", "51-Registro de entrada em duplicidade"},
    {"52", "52-Moeda não identificada"},
    {"53", "53-CPF/CGC do sacado sem correspondente no BCNPag"},
    {"54", "54-Registro com caracter minúsculo - Reg. Aceito"},
    {"55", "55-Seu número  com caracter não EBCDIC - Reg. Aceito"},
    {"56", "56-Nome do Sacado com caracter não EBCDIC - Reg. Aceito"},
    {"57", "57-Endereço do sacado com caracter não EBCDIC - Reg. Aceito"},
    {"58", "58-Cidade do sacado com caracter não EBCDIC - Reg. Aceito"},
    {"59", "59-Bairro do sacado com caracter não EBCDIC - Reg. Aceito"},
    {"60", "60-Estado do sacado com caracter não EBCDIC - Reg. Aceito"},
    {"61", "61-Nome avalista com caracter não EBCDIC - Reg. Aceito"},
    {"62", "62-CGC/CPF do sacado inválido - Reg. Aceito"},
    {"63", "63-CGC/CPF do sacado dígito inválido - Reg. Aceito"},
    {"64", "64-CGC/CPF do sacado inválido - Reg. Rejeitado"},
    {"65", "65-CGC/CPF do sacado digito inválido - Reg. Rejeitado"},
    {"67", "67-CEP não cadastrado para praça BCN"},
    {"68", "68-Praça do CEP não cumpre cartório"},
    {"69", "69-Digito do nosso numero não confere"},
    {"70", "70-IOF maior que valor do título"},
    {"71", "71-Instrução de título bloqueada"},
    {"72", "72-Registro sem  correspondente"},
    {"73", "73-Instrução inválida para código de registro 003"},
    {"74", "74-Inválido para vendor eletrônico"},
    {"75", "75-Inválido envio de títulos com mensagem para Banco correspondente"},
    {"76", "76-Número do CMC7 inválido"},
    {"77", "77-Banco/Agência/Conta de Débito Inv. Ou não cadastrado"},
    {"78", "78-Cobrança caução não aceita alteração Valor menor que o cadastrado"},
    {"79", "79-Protesto inválido para espécie de título"},
    {"80", "80-Protesto inválido - CGC do sacado inválido"},
    {"81", "81-Data emissão maior que data do vencimento"},
    {"82", "82-Banco/Ag. Cobradora não disponível p/ cob. Dólar"},
    {"83", "83-Título não acolhido"},
    {"85", "85-Numero bancário do Banco  Correspondente - Dígito inválido"},
    {"86", "86-Título não possui praça no Bradesco"},
    {"87", "87-Título Vendor - Praça não atendida por BCN/Bradesco"},
    {"88", "88-Sufixo do Cep inválido - Registro aceito"},
};

} // namespace cob291

QString TvqBanco291::GetNomeBanco()
{
    return QStringLiteral("BCN");
}

QString TvqBanco291::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    return modulo11(N(t.NossoNumero, 7));
}

QString TvqBanco291::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    return DigitosCampoLivre(t.Cedente.ContaBancaria.CodigoAgencia, 3, QStringLiteral("agência"), TvqDado::Agencia)
        + DigitosCampoLivre(t.Cedente.CodigoCedente, 7, QStringLiteral("código do cedente"), TvqDado::CodigoCedente)
        + DigitosCampoLivre(t.NossoNumero, 13, QStringLiteral("nosso número"), TvqDado::NossoNumero)
        + QStringLiteral("17");
}

void TvqBanco291::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    agenciaCodigoCedente = N(t.Cedente.ContaBancaria.CodigoAgencia, 3) + u'/' + N(t.Cedente.CodigoCedente, 6) + u'-'
        + t.Cedente.DigitoCodigoCedente;
    nossoNumero = N(t.NossoNumero, 7) + u'-' + t.DigitoNossoNumero();
    carteira = A(t.Carteira, 3);
    especie.clear();
}

bool TvqBanco291::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    return RemessaSoCnab400(cobranca, remessa);
}

cnab::Campos TvqBanco291::HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro)
{
    using namespace cnab;
    const TvqContaBancaria& cb = primeiro.Cedente.ContaBancaria;
    return cnab400::Juntar({cnab400::InicioHeader(), {
        {27, 36, brancos()},
        {37, 38, num(cb.CodigoAgencia)},
        {39, 39, num(cb.DigitoAgencia)},
        {40, 45, num(cb.NumeroConta)},
        {46, 46, alfa(cb.DigitoConta)},
        {47, 76, alfa(primeiro.Cedente.Nome)},
        {77, 79, num(cb.Banco.Codigo())},
        {80, 94, alfa(GetNomeBanco())},
        {95, 100, ddmmaa(primeiro.DataProcessamento)},
        {101, 105, lit(QStringLiteral("01600"))},
        {106, 108, lit(QStringLiteral("BPI"))},
        {109, 388, brancos()},
        {389, 394, num(cobranca.NumeroArquivo)},
        {395, 400, lit(QStringLiteral("000001"))},
    }});
}

cnab::Campos TvqBanco291::DetalheRemessa(const TvqCobranca&, const TvqTitulo& t, int sequencia)
{
    using namespace cnab;
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    return cnab400::Juntar({
        cnab400::InicioDetalhe(t),
        {
            {18, 27, brancos()},
            {28, 29, num(cb.CodigoAgencia)},
            {30, 30, num(cb.DigitoAgencia)},
            {31, 36, num(cb.NumeroConta)},
            {37, 37, alfa(cb.DigitoConta)},
            {38, 62, alfa(t.SeuNumero)},
            {63, 74, brancos()},
            {75, 82, lit(NossoNumeroAlfa(t, t.NossoNumero, 8))},
            {83, 107, brancos()},
            {108, 108, alfa(t.Carteira)},
        },
        cnab400::DadosTitulo(t, cnab400::CodigoOuZeros(cob291::kComandos, t.TipoOcorrencia),
                             cnab400::CodigoOuZeros(cob291::kEspecies, t.EspecieDocumento)),
        {{157, 160, lit(QStringLiteral("0000"))}},
        cnab400::JurosDescontoIofAbatimento(t),
        cnab400::Sacado(t),
        {{352, 394, brancos()}, {395, 400, num(sequencia)}},
    });
}

bool TvqBanco291::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    return retorno::LerPorTamanho(
        cobranca, retorno, retorno::RecusaCnab240(GetNomeBanco()),
        [this](TvqCobranca& c, const QStringList& l, TvqTituloList& t) { LerRetornoCNAB400(c, l, t); });
}

void TvqBanco291::LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos)
{
    using retorno::Destino;
    const retorno::Cabecalho400 cabecalho{.codigo = CodigoBanco(), .nome = GetNomeBanco(), .numeroDe = 389,
                                          .numeroAte = 394};
    retorno::LerDetalhes400(cobranca, linhas, titulos, cabecalho, [](const retorno::Linha& l, TvqTitulo& t) {
        retorno::LerCampos(l, t, {
            {38, 62, Destino::SeuNumero}, {108, 108, Destino::Carteira}, {111, 116, Destino::DataOcorrencia},
            {111, 116, Destino::DataCredito}, {117, 126, Destino::NumeroDocumento}, {139, 146, Destino::NossoNumero},
            {153, 165, Destino::ValorDocumento}, {169, 172, Destino::CodigoAgencia}, {173, 173, Destino::DigitoConta},
            {202, 214, Destino::ValorDespesaCobranca}, {215, 227, Destino::ValorIOF},
            {228, 240, Destino::ValorAbatimento}, {241, 253, Destino::ValorDesconto},
            {267, 279, Destino::ValorMoraJuros}, {280, 292, Destino::ValorOutrosCreditos},
        });
        t.OcorrenciaOriginal = l.Codigo(109, 110, "ocorrência");
        t.DescricaoOcorrenciaOriginal = retorno::TextoDoCodigo(cob291::kTextosOcorrencia, t.OcorrenciaOriginal);
        t.TipoOcorrencia = retorno::TipoDoCodigo(cob291::kOcorrencias, t.OcorrenciaOriginal);
        // Five reasons of two digits; the last one with a text stands.
        const QStringList motivos = retorno::TextosDosPares(l, 299, 308, "motivos da rejeição", cob291::kMotivos);
        t.MotivoRejeicaoComando = motivos.isEmpty() ? QString() : motivos.last();
    });
}
