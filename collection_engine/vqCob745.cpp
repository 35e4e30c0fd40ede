#include "collection_engine/vqCob745.h"

VQ_REGISTRAR_BANCO(TvqBanco745)

namespace cob745 {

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
    {"03", "03-TRANSAÇÃO REJEITADA"},
    {"06", "06-LIQUIDAÇÃO/PAGAMENTO"},
    {"10", "10-BAIXA"},
    {"11", "11-Em Ser (a vencer)"},
    {"12", "12-ABATIMENTO CONCEDIDO"},
    {"14", "14-VENCIMENTO ALTERADO"},
    {"15", "15-PAGO EM CARTÓRIO"},
    {"23", "23-TÍTULO ENVIADO A CARTÓRIO"},
    {"34", "34-TÍTULO RETIRADO DE CARTÓRIO"},
    {"51", "51-CUSTO DE DISTRIBUIÇÃO"},
    {"52", "52-CUSTO DE PROTESTO"},
    {"53", "53-CUSTO DE SUSTAÇÃO"},
};

const TextoCodigo kMotivos[] = {
    {"16", "16-Id.registro de dados diferente de 1 (pos 1)"},
    {"22", "22-Número bancário inválido (pos 63)"},
    {"24", "24-Código de carteira inválido (pos 108)"},
    {"25", "25-Id.ocorrência inválido (pos.109)"},
    {"26", "26-Seu número inválido (pos 111)"},
    {"27", "27-Data de vencimento inválida (pos 121)"},
    {"28", "28-Valor do título inválido (pos 127)"},
    {"29", "29-Banco cobrador inválido (pos 140)"},
    {"31", "31-Espécie de título inválida (pos 148)"},
    {"32", "32-Código de aceite diferente de N (pos 150)"},
    {"33", "33-Data de emissão inválida (pos 151)"},
    {"34", "34-Código de instrução inválido (pos 157)"},
    {"41", "41-Id.inscrição sacado inválida (pos 219)"},
    {"43", "43-Falta nome do sacado (pos 235)"},
    {"44", "44-Falta endereço do sacado (pos 275)"},
    {"46", "46-Cep inválido (pos 330)"},
    {"47", "47-Falta Cidade do sacado (pos 335)"},
    {"48", "48-Falta sigla da UF do sacado (pos 350)"},
    {"49", "49-Sigla UF incompatível com o CEP"},
    {"50", "50-Número de seq. de dados inválida (pos 395)"},
    {"52", "52-Id.de trailler diferente de 9"},
    {"53", "53-Erro de sequência do trailler (pos 395)"},
    {"57", "57-Carteira incompatível (pos 108)"},
    {"58", "58-Dias de instrução inválidos (pos 159)"},
    {"62", "62-Valor do desconto maior que o valor do título"},
    {"63", "63-Data do desconto inválida na inclusão"},
    {"68", "68-Alteração inválida (título caucionado)"},
    {"69", "69-Data desconto inválida na alteração"},
    {"71", "71-Alteração para título não cadastrado"},
    {"74", "74-Alteração para título já baixado"},
    {"75", "75-Alteração para título já pago"},
    {"76", "76-Instrução para protesto de título já em cartório"},
    {"78", "78-Alteração de vencimento inválida"},
    {"79", "79-Alteração para desc.por antecipação inválida"},
    {"80", "80-Data de instrução de desconto inválida"},
};

} // namespace cob745

QString TvqBanco745::GetNomeBanco()
{
    return QStringLiteral("CITIBANK");
}

std::span<const cnab400::CodigoOcorrencia> TvqBanco745::Comandos() const
{
    return cob745::kComandos;
}

std::span<const cnab400::CodigoEspecie> TvqBanco745::Especies() const
{
    return cob745::kEspecies;
}

cnab::Campos TvqBanco745::HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro)
{
    using namespace cnab;
    return Sobrepor(TvqBanco320::HeaderRemessa(cobranca, primeiro), {
        {27, 46, alfa(primeiro.Cedente.CodigoCedente)},
        {80, 94, alfa(GetNomeBanco())},
        {109, 394, brancos()},
    });
}

cnab::Campos TvqBanco745::DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& t, int sequencia)
{
    using namespace cnab;
    return Sobrepor(TvqBanco320::DetalheRemessa(cobranca, t, sequencia), {
        {18, 37, alfa(t.Cedente.CodigoCedente)},
        {63, 64, lit(QStringLiteral("00"))},
        {65, 76, lit(NossoNumeroNumerico(t, t.NossoNumero, 12))},
        {77, 107, zeros()},
    });
}

bool TvqBanco745::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    return retorno::LerPorTamanho(
        cobranca, retorno, retorno::RecusaCnab240(GetNomeBanco()),
        [this](TvqCobranca& c, const QStringList& l, TvqTituloList& t) { LerRetornoCNAB400(c, l, t); });
}

retorno::Cabecalho400 TvqBanco745::CabecalhoRetorno()
{
    retorno::Cabecalho400 cabecalho = TvqBanco320::CabecalhoRetorno();
    cabecalho.numeroDe = 0; // the header's file number is not read
    return cabecalho;
}

void TvqBanco745::LerDetalheRetorno(const retorno::Linha& l, TvqTitulo& t)
{
    using retorno::Destino;
    LerDetalheComum(l, t, cob745::kTextosOcorrencia);
    retorno::LerCampos(l, t, {
        {65, 76, Destino::NossoNumero}, {169, 173, Destino::CodigoAgencia}, {215, 227, Destino::ValorIOF},
    });
    // Every reason with a text, each followed by a blank.
    QString motivos;
    for (const QString& texto : retorno::TextosDosPares(l, 302, 321, "motivos da rejeição", cob745::kMotivos))
        motivos += texto + u' ';
    t.MotivoRejeicaoComando = motivos;
}
