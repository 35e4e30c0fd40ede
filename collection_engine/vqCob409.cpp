#include "collection_engine/vqCob409.h"

VQ_REGISTRAR_BANCO(TvqBanco409)

namespace cob409 {

using retorno::TextoCodigo;

const cnab400::CodigoOcorrencia kComandos[] = {
    {toRemessaRegistrar, "01"},         {toRemessaBaixar, "02"},    {toRemessaConcederAbatimento, "04"},
    {toRemessaAlterarVencimento, "06"}, {toRemessaProtestar, "09"},
};

const TextoCodigo kTextosOcorrencia[] = {
    {"02", "02-ENTRADA CONFIRMADA"},
    {"03", "03-ENTRADA REJEITADA"},
    {"06", "06-LIQUIDAÇÃO NORMAL"},
    {"07", "07-LIQUIDAÇÃO POR CONTA"},
    {"08", "08-LIQUIDAÇÃO POR SALDO"},
    {"09", "09-BAIXADO AUTOMATICAMENTE"},
    {"10", "10-BAIXADO CONFORME INSTRUÇÃO"},
    {"12", "12-ABATIMENTO CONCEDIDO"},
    {"14", "14-VENCIMENTO ALTERADO"},
    {"16", "16-SEU NUMERO ALTERADO"},
    {"18", "18-DESPESA DE PROTESTO EFETIVADO"},
    {"19", "19-DESPESA DE SUSTAÇÃO DE TÍTULO"},
    {"20", "20-DESPESA COM ENTRADA EM CARTÓRIO"},
    {"21", "21-SOLICITAÇÃO DE SUSTAÇÃO CONFIRMADA"},
    {"22", "22-ENTRADA POR TRANSFERÊNCIA"},
    {"23", "23-EMISSÇO DE CARTA DE PROTESTO"},
    {"30", "30-BAIXA POR TRANSFERÉNCIA"},
    {"31", "31-SUSTAÇÃO EFETIVADA"},
    {"33", "33-PEDIDO DE PROTESTO CONFIRMADO"},
    {"34", "34-INÍCIO DO PROCESSO DE PROTESTO"},
    {"35", "35-TARIFA DE SUSTAÇÃO DE PROTESTO"},
    {"36", "36-TARIFA DE PROTESTO"},
    {"37", "37-TARIFA DE PERMANÊNCIA EM CARTEIRA"},
    {"38", "38-TARIFA DE REAPRESENTAÇÃO"},
    {"39", "39-TARIFA DE GARANTIA DE CRÉDITO"},
    {"41", "41-ENTRADA EM CARTÓRIO CONFIRMADA"},
    {"45", "45-DÉBITO DE TARIFA ACUMULADA"},
    {"77", "77-INSTRUÇÃO REJEITADA"},
    {"86", "86-PAGAMENTO INFORMATIVO"},
    {"87", "87-PAGAMENTO PARCIAL INFORMATIVO"},
    {"88", "88-PAGAMENTO APÓS BAIXA INFORMATIVO"},
    {"89", "89-TÍTULO PAGO EM CARTÓRIO INFORMATIVO"},
    {"98", "98-PAGAMENTO APÓS BAIXA"},
    {"99", "99-PAGAMENTO EM CARTÓRIO"},
};

const TextoCodigo kRejeicoes[] = {
    {"05", "05-Tipo de transação / código do movimento inválido"},
    {"07", "07-Agência / conta e dígito inválido"},
    {"08", "08-Nosso número inválido"},
    {"09", "09-Nosso número duplicado"},
    {"10", "10-Carteira inválida"},
    {"11", "11-Forma de cadastramento do título inválida (Cliente não é troca de fitas)"},
    {"12", "12-Tipo de documento inválido"},
    {"13", "13-Identificação de emissão de bloqueto inválido"},
    {"15", "15-Características cobrança incompatível"},
    {"16", "16-Data de vencimento inválida"},
    {"18", "18-Vencimento fora do prazo de operação"},
};

} // namespace cob409

QString TvqBanco409::GetNomeBanco()
{
    return QStringLiteral("UNIBANCO");
}

std::span<const cnab400::CodigoOcorrencia> TvqBanco409::Comandos() const
{
    return cob409::kComandos;
}

cnab::Campos TvqBanco409::HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro)
{
    using namespace cnab;
    const TvqContaBancaria& cb = primeiro.Cedente.ContaBancaria;
    return Sobrepor(TvqBanco320::HeaderRemessa(cobranca, primeiro), {
        {27, 29, num(cb.CodigoAgencia)},
        {30, 30, num(cb.DigitoAgencia)},
        {31, 36, num(cb.NumeroConta)},
        {37, 37, alfa(cb.DigitoConta)},
        {38, 46, zeros()},
        {80, 94, alfa(GetNomeBanco())},
        {109, 394, zeros()},
    });
}

cnab::Campos TvqBanco409::DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& t, int sequencia)
{
    using namespace cnab;
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    return Sobrepor(TvqBanco320::DetalheRemessa(cobranca, t, sequencia), {
        {18, 20, num(cb.CodigoAgencia)},
        {21, 21, num(cb.DigitoAgencia)},
        // Right-aligned like the header's: zeros after it would make another account.
        {22, 27, num(cb.NumeroConta)},
        {28, 28, alfa(cb.DigitoConta)},
        {29, 37, zeros()},
        {63, 73, lit(NossoNumeroNumerico(t, t.NossoNumero, 11))},
        {74, 103, direitaBranco(t.Instrucoes.join(u'\n'))},
        {104, 107, lit(QStringLiteral("R$14"))},
        {157, 158, lit(QStringLiteral("01"))},
        {159, 160, lit(QStringLiteral("00"))},
        {235, 264, alfa(t.Sacado.Nome)},
        {265, 274, zeros()},
        {352, 381, brancos()},
        {382, 391, zeros()},
        {392, 393, lit(QStringLiteral("00"))},
        {394, 394, lit(QStringLiteral("0"))},
    });
}

cnab::Campos TvqBanco409::TrailerRemessa(const TvqCobranca& cobranca, int sequencia, int, qint64)
{
    using namespace cnab;
    return {
        {1, 1, lit(QStringLiteral("9"))},
        {2, 391, zeros()},
        {392, 394, num(cobranca.NumeroArquivo)},
        {395, 400, num(sequencia)},
    };
}

retorno::Cabecalho400 TvqBanco409::CabecalhoRetorno()
{
    retorno::Cabecalho400 cabecalho = TvqBanco320::CabecalhoRetorno();
    cabecalho.numeroDe = 392;
    cabecalho.numeroAte = 394;
    return cabecalho;
}

void TvqBanco409::LerDetalheRetorno(const retorno::Linha& l, TvqTitulo& t)
{
    using retorno::Destino;
    LerDetalheComum(l, t, cob409::kTextosOcorrencia);
    retorno::LerCampos(l, t, {
        {18, 21, Destino::CodigoAgencia}, {22, 27, Destino::NumeroConta}, {28, 28, Destino::DigitoConta},
        {63, 72, Destino::NossoNumero}, {347, 376, Destino::NomeSacado},
    });
    t.MotivoRejeicaoComando = l.Codigo(380, 381, "motivo da rejeição");
    t.DescricaoMotivoRejeicaoComando = retorno::TextoDoCodigo(cob409::kRejeicoes, t.MotivoRejeicaoComando);
}
