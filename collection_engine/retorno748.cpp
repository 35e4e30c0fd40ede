// Return file of bank 748: the CNAB 400 reader and its code tables.

#include "collection_engine/retorno.h"
#include "collection_engine/vqCob748.h"

namespace ret748 {

using retorno::OcorrenciaCodigo;
using retorno::TextoCodigo;

const OcorrenciaCodigo kOcorrencias[] = {
    {"02", toRetornoRegistroConfirmado},
    {"03", toRetornoRegistroRecusado},
    {"24", toRetornoRegistroRecusado},
    {"99", toRetornoRegistroRecusado},
    {"06", toRetornoLiquidado},
    {"09", toRetornoBaixado},
    {"10", toRetornoBaixado},
    {"11", toRetornoTituloEmSer},
    {"12", toRetornoAbatimentoConcedido},
    {"13", toRetornoAbatimentoCancelado},
    {"14", toRetornoVencimentoAlterado},
    {"15", toRetornoLiquidadoEmCartorio},
    {"17", toRetornoLiquidadoSemRegistro},
    {"18", toRetornoAcertoDepositaria},
    {"19", toRetornoRecebimentoInstrucaoProtestar},
    {"20", toRetornoRecebimentoInstrucaoSustarProtesto},
    {"21", toRetornoDadosAlterados},
    {"23", toRetornoEncaminhadoACartorio},
    {"27", toRetornoComandoRecusado},
    {"30", toRetornoComandoRecusado},
    {"32", toRetornoComandoRecusado},
    {"28", toRetornoDebitoTarifas},
    {"33", toRetornoRecebimentoInstrucaoAlterarDados},
    {"34", toRetornoRetiradoDeCartorio},
};

const TextoCodigo kTextosOcorrencia[] = {
    {"02", "02-Entrada Confirmada"},
    {"03", "03-Entrada Rejeitada"},
    {"06", "06-Liquidação  normal"},
    {"09", "09-Baixado Automaticamente via Arquivo"},
    {"10", "10-Baixado conforme instruções da Agência"},
    {"11", "11-Em Ser - Arquivo de Títulos pendentes"},
    {"12", "12-Abatimento Concedido"},
    {"13", "13-Abatimento Cancelado"},
    {"14", "14-Vencimento Alterado"},
    {"15", "15-Liquidação em Cartório"},
    {"17", "17-Liquidação após baixa ou Título não registrado"},
    {"18", "18-Acerto de Depositária"},
    {"19", "19-Confirmação Recebimento Instrução de Protesto"},
    {"20", "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {"21", "21-Acerto do Controle do Participante"},
    {"22", "22-Entrada do Título em Cartório"},
    {"23", "23-Entrada rejeitada por CEP Irregular"},
    {"27", "27-Baixa Rejeitada"},
    {"28", "28-Débito de tarifas/custas"},
    {"30", "30-Alteração de Outros Dados Rejeitados"},
    {"32", "32-Instrução Rejeitada"},
    {"33", "33-Confirmação Pedido Alteração Outros Dados"},
    {"34", "34-Retirado de Cartório e Manutenção Carteira"},
    {"35", "35-Desagendamento do débito automático"},
    {"68", "68-Acerto dos dados do rateio de Crédito"},
    {"69", "69-Cancelamento dos dados do rateio"},
};

const TextoCodigo kMotivos[] = {
    {"00", "00 - Ocorrencia aceita"},
    {"17", "17 - Data de vencimento anterior a data de emissão"},
    {"21", "21 - Espécie do Título inválido"},
    {"24", "24 - Data da emissão inválida"},
    {"38", "38 - Prazo para protesto inválido"},
    {"39", "39 - Pedido para protesto não permitido para título"},
    {"43", "43 - Prazo para baixa e devolução inválido"},
    {"45", "45 - Nome do Sacado inválido"},
    {"46", "46 - Tipo/num. de inscrição do Sacado inválidos"},
    {"47", "47 - Endereço do Sacado não informado"},
    {"48", "48 - CEP irregular"},
    {"50", "50 - CEP referente a Banco correspondente"},
    {"53", "53 - Nº de inscrição do Sacador/avalista inválidos  (CPF/CGC)"},
    {"54", "54 - Sacador/avalista não informado"},
    {"67", "67 - Débito automático agendado"},
    {"68", "68 - Débito não agendado - erro nos dados de remessa"},
    {"69", "69 - Débito não agendado - Sacado não consta no cadastro de autorizante"},
    {"70", "70 - Débito não agendado - Cedente não autorizado pelo Sacado"},
    {"71", "71 - Débito não agendado - Cedente não participa da modalidade de débito automático"},
    {"72", "72 - Débito não agendado - Código de moeda diferente de R$"},
    {"73", "73 - Débito não agendado -  Data de vencimento inválida"},
    {"75", "75 - Débito não agendado - Tipo do número de inscrição do sacado debitado inválido"},
    {"86", "86 - Seu número do documento inválido"},
};

} // namespace ret748

QString TvqBanco748::DescricaoOcorrencia(const QString& codigo)
{
    return retorno::TextoDoCodigo(ret748::kTextosOcorrencia, codigo);
}

QString TvqBanco748::DescricaoMotivoRejeicao(int motivo)
{
    const QString codigo = QString::number(motivo).rightJustified(2, u'0');
    const QString texto = retorno::TextoDoCodigo(ret748::kMotivos, codigo);
    return texto.isEmpty() ? codigo + QStringLiteral(" - Outros motivos") : texto;
}

bool TvqBanco748::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    return retorno::LerPorTamanho(
        cobranca, retorno,
        [this](TvqCobranca&, const QStringList&, TvqTituloList&) {
            throw EvqCobranca(QStringLiteral("A leitura de arquivo de retorno para o %1 não está está disponível para "
                                             "o layout laCNAB240")
                                  .arg(GetNomeBanco()));
        },
        [this](TvqCobranca& c, const QStringList& l, TvqTituloList& t) { LerRetornoCNAB400(c, l, t); });
}

void TvqBanco748::LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos)
{
    const QString codigo = QStringLiteral("748");
    retorno::VerificarTamanho(cobranca, linhas, 400, 1);
    retorno::Cursor cursor(linhas, 400);
    const retorno::Linha header = cursor.Proxima();
    if (!header.Contem(1, 19, u"02RETORNO01COBRANCA"))
        throw EvqCobranca(cobranca.NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança"));
    if (!header.Contem(77, 79, codigo))
        retorno::RecusarBanco(codigo, GetNomeBanco());

    const QString nomeCedente = header.Texto(47, 76);
    cobranca.DataArquivo = QDateTime(header.DataDDMMAA(95, 100, "data do arquivo"), QTime(0, 0));
    cobranca.NumeroArquivo = static_cast<int>(header.Inteiro(109, 113, "número do arquivo"));

    while (!cursor.Fim()) {
        const retorno::Linha l = cursor.Proxima();
        if (l.Em(1) != u'1')
            continue;
        TvqTitulo t = retorno::TituloDetalhe400(l, nomeCedente, codigo);
        TvqContaBancaria& cb = t.Cedente.ContaBancaria;
        t.Carteira = l.Texto(22, 24);
        cb.CodigoAgencia = l.Texto(25, 29);
        cb.NumeroConta = l.Texto(30, 36);
        cb.DigitoConta = l.Texto(37, 37);
        t.NumeroDocumento = l.Texto(38, 62);
        t.NossoNumero = l.Texto(71, 81);
        t.OcorrenciaOriginal = l.Texto(109, 110);
        t.DescricaoOcorrenciaOriginal = DescricaoOcorrencia(t.OcorrenciaOriginal);
        t.TipoOcorrencia = retorno::TipoDoCodigo(ret748::kOcorrencias, t.OcorrenciaOriginal);
        t.DataOcorrencia = l.DataDDMMAA(111, 116, "data da ocorrência");
        t.ValorDocumento = l.Centavos(153, 165, "valor do título");
        t.ValorDespesaCobranca = l.Centavos(176, 188, "despesa de cobrança");
        t.ValorOutrasDespesas = l.Centavos(189, 201, "outras despesas");
        t.ValorIOF = l.Centavos(215, 227, "IOF");
        t.ValorAbatimento = l.Centavos(228, 240, "abatimento");
        t.ValorDesconto = l.Centavos(241, 253, "desconto");
        t.ValorMoraJuros = l.Centavos(267, 279, "juros");
        t.ValorOutrosCreditos = l.Centavos(280, 292, "outros créditos");
        t.DataCredito = l.DataDDMMAA(296, 301, "data do crédito");
        if (t.TipoOcorrencia == toRetornoRegistroRecusado || t.TipoOcorrencia == toRetornoComandoRecusado)
            t.MotivoRejeicaoComando = DescricaoMotivoRejeicao(static_cast<int>(l.Inteiro(319, 320, "motivo")));
        titulos.Adicionar(std::move(t));
    }
}
