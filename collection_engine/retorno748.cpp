// Return file of bank 748: the CNAB 400 reader and its code tables.

#include "collection_engine/layout_retorno.h"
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
    // Codes of the manual without a kind of their own.
    {"29", toRetornoOutrasOcorrencias},
    {"35", toRetornoOutrasOcorrencias},
    {"36", toRetornoOutrasOcorrencias},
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
        cobranca, retorno, retorno::RecusaCnab240(GetNomeBanco()),
        [this](TvqCobranca& c, const QStringList& l, TvqTituloList& t) { LerRetornoCNAB400(c, l, t); });
}

void TvqBanco748::LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos)
{
    using layout_retorno::CampoDe;
    const layout_cnab::Layout& layout = layout_retorno::Sicredi400();
    retorno::Leitura400 l400;
    l400.layout = &layout;
    l400.cabecalho = retorno::Cabecalho400{.codigo = QStringLiteral("748"), .nome = GetNomeBanco(), .mensagemComLayout = false};
    // The header has no beneficiary name; its code and CPF or CNPJ go to every title.
    l400.lerHeader = [&layout](const retorno::Linha& h, TvqCobranca& c, TvqCedente& cedente) {
        const retorno::Registro& r = layout_retorno::RegistroDe(layout, "header");
        cedente.CodigoCedente = h.Texto(CampoDe(r, "código do beneficiário"));
        cedente.NumeroCPFCGC = h.Texto(CampoDe(r, "CPF/CNPJ do beneficiário"));
        cedente.TipoInscricao = cedente.NumeroCPFCGC.startsWith(QStringLiteral("000")) ? tiPessoaFisica : tiPessoaJuridica;
        c.DataArquivo = QDateTime(h.Data(CampoDe(r, "data do arquivo")), QTime(0, 0));
        c.NumeroArquivo = static_cast<int>(h.Numero(CampoDe(r, "número do retorno")));
    };
    l400.ehTitulo = [](const retorno::Registro&) { return true; };
    l400.lerDetalhe = [this](const retorno::Linha& l, const retorno::Registro& r, TvqTitulo& t) {
        t.NossoNumero = l.DigitosAEsquerda(CampoDe(r, "nosso número"));
        const QString ocorrencia = l.Codigo(CampoDe(r, "ocorrência"));
        t.DescricaoOcorrenciaOriginal = DescricaoOcorrencia(ocorrencia);
        retorno::AplicarOcorrencia(ret748::kOcorrencias, ocorrencia, t);
        t.DataOcorrencia = l.Data(CampoDe(r, "data da ocorrência"));
        t.SeuNumero = l.Texto(CampoDe(r, "seu número"));
        t.NumeroDocumento = t.SeuNumero;
        t.DataVencimento = l.Data(CampoDe(r, "vencimento"));
        t.ValorDocumento = l.Valor(CampoDe(r, "valor do título"));
        t.ValorDespesaCobranca = l.Valor(CampoDe(r, "despesas de cobrança"));
        t.ValorOutrasDespesas = l.Valor(CampoDe(r, "despesas de custas de protesto"));
        t.ValorAbatimento = l.Valor(CampoDe(r, "abatimento"));
        t.ValorDesconto = l.Valor(CampoDe(r, "desconto"));
        t.ValorPago = l.Valor(CampoDe(r, "valor pago"));
        t.ValorMoraJuros = l.Valor(CampoDe(r, "juros"));
        t.ValorMulta = l.Valor(CampoDe(r, "multa"));
        t.DataCredito = l.Data(CampoDe(r, "data prevista do crédito"));
        if (t.TipoOcorrencia == toRetornoRegistroRecusado || t.TipoOcorrencia == toRetornoComandoRecusado) {
            const layout_cnab::Campo& motivos = CampoDe(r, "motivos da ocorrência");
            t.MotivoRejeicaoComando = DescricaoMotivoRejeicao(static_cast<int>(l.Inteiro(motivos.inicio, motivos.inicio + 1, "motivo")));
        }
    };
    retorno::LerArquivo400(cobranca, linhas, titulos, l400);
}
