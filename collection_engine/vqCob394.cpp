#include "collection_engine/vqCob394.h"

VQ_REGISTRAR_BANCO(TvqBanco394)

namespace cob394 {

using retorno::TextoCodigo;

const cnab400::CodigoOcorrencia kComandos[] = {
    {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},            {toRemessaConcederAbatimento, "04"},
    {toRemessaCancelarAbatimento, "05"}, {toRemessaConcederDesconto, "18"},  {toRemessaCancelarDesconto, "19"},
    {toRemessaAlterarVencimento, "06"},  {toRemessaProtestar, "09"},         {toRemessaCancelarInstrucaoProtesto, "10"},
};
const cnab400::CodigoEspecie kEspecies[] = {
    {edDuplicataMercantil, "01"},
    {edOutros, "07"},
};

// From code 49 on, the bank's texts carry numbers of their own.
const TextoCodigo kTextosOcorrencia[] = {
    {"02", "02-Entrada confirmada"},
    {"03", "03-Transação rejeitada"},
    {"04", "04-Transf. de carteira (entrada)"},
    {"05", "05-Transf. de carteira (Baixa)"},
    {"06", "06-Liquidação normal"},
    {"07", "07-Liquidação por conta"},
    {"08", "08-Liquidação por saldo"},
    {"09", "09-Baixa automática"},
    {"10", "10-Baixa por instrução"},
    {"11", "11-Em ser"},
    {"12", "12-Abatimento concedido"},
    {"13", "13-Abatimento cancelado"},
    {"14", "14-Vencimento alterado"},
    {"15", "15-Liquidação em cartório"},
    {"16", "16-Liquidação por compensação"},
    {"17", "17-Outras liquidações"},
    {"18", "18-Juros dispensados"},
    {"19", "19-Tarifas bancárias"},
    {"20", "20-Outras baixas"},
    {"21", "21-Liquidação - baixado / devolvido"},
    {"22", "22-Entrada por transferência"},
    {"23", "23-Campo especial alterado"},
    {"24", "24-Confirmação recebimento instrução não protestar"},
    {"25", "25-Enviado para cartório"},
    {"26", "26-Protesto sustado"},
    {"27", "27-Protesto não sustado"},
    {"28", "28-Protesto devolvido para cartório"},
    {"29", "29-Débito custas cartoriais"},
    {"30", "30-Baixa por transferência"},
    {"31", "31-Entrada de sustação de protesto"},
    {"32", "32-Instrução de protesto acatada"},
    {"33", "33-Entrada de pedido de protesto"},
    {"34", "34-Emissão de carta de protesto"},
    {"35", "35-Cancelamento de protesto"},
    {"36", "36-Confirmação de recebimento de instrução protestar"},
    {"37", "37-Confirmação de recebimento de instrução sustar protesto e baixar o título"},
    {"38", "38-Confirmação de recebimento de instrução sustar protesto"},
    {"39", "39-Desconto concedido"},
    {"40", "40-Desconto cancelado"},
    {"41", "41-Protesto efetivado"},
    {"42", "42-Liquidação parcial"},
    {"43", "43-Outras tarifas"},
    {"44", "44-Pagamento de título protestado"},
    {"45", "45-Baixa por liquidação"},
    {"46", "46-Baixa por ter sido protestado"},
    {"49", "47-Pedido de baixa acatado"},
    {"50", "48-Pedido de baixa rejeitado"},
    {"51", "49-Pedido de alteração rejeitado"},
    {"52", "50-Pedido de alteração acatada"},
    {"53", "51-Prazo de devolução alterado"},
    {"54", "52-Alteração com reemissão de bloquete confirmada"},
    {"55", "53-Alteração da opção de protesto para devolução confirmada"},
    {"56", "54-Alteração da opção de devolução para protesto confirmada"},
    {"86", "55-Pagamento"},
    {"87", "56-Cobrança parcial"},
    {"88", "57-Pagamento após a baixa"},
    {"98", "58-Amortizações"},
    {"99", "59-Outros"},
};

} // namespace cob394

QString TvqBanco394::GetNomeBanco()
{
    return QStringLiteral("BMC");
}

std::span<const cnab400::CodigoOcorrencia> TvqBanco394::Comandos() const
{
    return cob394::kComandos;
}

std::span<const cnab400::CodigoEspecie> TvqBanco394::Especies() const
{
    return cob394::kEspecies;
}

cnab::Campos TvqBanco394::HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro)
{
    using namespace cnab;
    return Sobrepor(TvqBanco320::HeaderRemessa(cobranca, primeiro), {
        {27, 46, alfa(primeiro.Cedente.CodigoCedente)},
        {80, 94, alfa(GetNomeBanco())},
        {109, 114, num(cobranca.NumeroArquivo)},
        {115, 394, brancos()},
    });
}

cnab::Campos TvqBanco394::DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& t, int sequencia)
{
    using namespace cnab;
    return Sobrepor(TvqBanco320::DetalheRemessa(cobranca, t, sequencia), {
        {18, 37, alfa(t.Cedente.CodigoCedente)},
        {63, 76, lit(NossoNumeroNumerico(t, t.NossoNumero, 14))},
        {77, 107, brancos()},
        {392, 393, brancos()},
    });
}

cnab::Campos TvqBanco394::TrailerRemessa(const TvqCobranca& cobranca, int sequencia, int titulos, qint64 totalCentavos)
{
    using namespace cnab;
    return {
        {1, 2, lit(QStringLiteral("91"))},
        {3, 10, num(titulos)},
        {11, 23, num(totalCentavos)},
        {24, 391, brancos()},
        {392, 394, num(cobranca.NumeroArquivo)},
        {395, 400, num(sequencia)},
    };
}

retorno::Cabecalho400 TvqBanco394::CabecalhoRetorno()
{
    retorno::Cabecalho400 cabecalho = TvqBanco320::CabecalhoRetorno();
    cabecalho.numeroAte = 114;
    return cabecalho;
}

void TvqBanco394::LerDetalheRetorno(const retorno::Linha& l, TvqTitulo& t)
{
    using retorno::Destino;
    LerDetalheComum(l, t, cob394::kTextosOcorrencia);
    retorno::LerCampos(l, t, {
        {63, 76, Destino::NossoNumero}, {169, 172, Destino::CodigoAgencia}, {173, 173, Destino::DigitoConta},
        {215, 227, Destino::ValorIOF}, {280, 292, Destino::ValorOutrosCreditos},
    });
    // The bank's reasons are a text of their own.
    t.MotivoRejeicaoComando = l.Texto(302, 351);
    t.DescricaoMotivoRejeicaoComando = t.MotivoRejeicaoComando;
}
