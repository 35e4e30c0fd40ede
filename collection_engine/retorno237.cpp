// Return files of bank 237 and of bank 133, which reads them with its own
// code and name: the CNAB 400 reader and its code tables.

#include "collection_engine/layout_retorno.h"
#include "collection_engine/retorno.h"
#include "collection_engine/vqCob237.h"

namespace ret237 {

using retorno::OcorrenciaCodigo;
using retorno::TextoCodigo;

// Gives each code its kind, and some rows a third value. Those rows have the general kind
// toRetornoOutrasOcorrencias, and the value tells them apart: "25" and "55" concern protest, "68"
// and "69" an alteration. Rows without it take the struct's default. Six codes give a refused
// kind, "03", "24", "27", "30", "32" and "99", and these lead the reader to motivo237.
const OcorrenciaCodigo kOcorrencias[] = {
    {"02", toRetornoRegistroConfirmado},
    {"03", toRetornoRegistroRecusado},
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
    {"24", toRetornoRegistroRecusado},
    {"27", toRetornoComandoRecusado},
    {"28", toRetornoDebitoTarifas},
    {"30", toRetornoComandoRecusado},
    {"32", toRetornoComandoRecusado},
    {"33", toRetornoRecebimentoInstrucaoAlterarDados},
    {"34", toRetornoRetiradoDeCartorio},
    {"99", toRetornoRegistroRecusado},
    // Codes of the manual without a kind of their own.
    {"16", toRetornoOutrasOcorrencias},
    {"22", toRetornoOutrasOcorrencias},
    {"25", toRetornoOutrasOcorrencias, ncProtesto},
    {"29", toRetornoOutrasOcorrencias},
    {"35", toRetornoOutrasOcorrencias},
    {"40", toRetornoOutrasOcorrencias},
    {"55", toRetornoOutrasOcorrencias, ncProtesto},
    {"68", toRetornoOutrasOcorrencias, ncAlteracao},
    {"69", toRetornoOutrasOcorrencias, ncAlteracao},
};

// The bank's wording, kept apart from the kind because several codes share one: "09" and "10" are
// both toRetornoBaixado but differ in text. Some codes with a kind have no text here, "16" and
// "99" among them. A new code normally needs a row in each table.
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
    {"23", "23-Entrada do Título em Cartório"},
    {"24", "24-Entrada rejeitada por CEP Irregular"},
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

// Reasons for refused titles, searched with the code exactly as read from the line. They belong to
// this bank's list: "17" is a due date before the issue date here, while bank 104's tables have no
// such code.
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

// The reason of a refusal: its text, or its digits and "Outros motivos".
QString motivo237(const retorno::Linha& l)
{
    // The columns are fixed in the call, with a label for them, and not taken from a layout field;
    // a change of layout must therefore be repeated here. They hold one two-digit reason.
    const QString codigo = l.Codigo(319, 320, "motivo da rejeição");
    // Without this exit, blank columns would give " - Outros motivos", a reason the bank never
    // stated.
    if (codigo.isEmpty())
        return {};
    const QString texto = retorno::TextoDoCodigo(kMotivos, codigo);
    // A code missing from the table is kept visible: "10" becomes "10 - Outros motivos".
    return texto.isEmpty() ? codigo + QStringLiteral(" - Outros motivos") : texto;
}

} // namespace ret237

QString TvqBanco237::DescricaoOcorrencia(const QString& codigo)
{
    // Searches the texts and not the kinds, so a code can be classified and still have no
    // description.
    return retorno::TextoDoCodigo(ret237::kTextosOcorrencia, codigo);
}

bool TvqBanco237::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    // No CNAB 240 reader exists for this bank, so the first place is taken by a refusal built with
    // the bank's name. The place can't be left out: the second callback is the one for CNAB 400.
    return retorno::LerPorTamanho(
        cobranca, retorno, retorno::RecusaCnab240(GetNomeBanco()),
        [this](TvqCobranca& c, const QStringList& l, TvqTituloList& t) { LerRetornoCNAB400(c, l, t); });
}

void TvqBanco237::LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos)
{
    using layout_retorno::CampoDe;
    const layout_cnab::Layout& layout = layout_retorno::Bradesco400();
    retorno::Leitura400 l400;
    l400.layout = &layout;
    // Code and name are asked of the object instead of written out, because bank 133 uses this
    // same reader; a literal "237" would impose the wrong identity on its files.
    l400.cabecalho = retorno::Cabecalho400{.codigo = CodigoBanco(), .nome = GetNomeBanco(), .mensagemComLayout = false};
    l400.lerHeader = [&layout](const retorno::Linha& h, TvqCobranca& c, TvqCedente& cedente) {
        const retorno::Registro& r = layout_retorno::RegistroDe(layout, "header");
        cedente.Nome = h.Texto(CampoDe(r, "nome do cedente"));
        c.DataArquivo = QDateTime(h.Data(CampoDe(r, "data do arquivo")), QTime(0, 0));
        // The number of the bank's notice serves as the file number here, where banks 104 and 341
        // use the file's sequential number.
        c.NumeroArquivo = static_cast<int>(h.Numero(CampoDe(r, "aviso bancário")));
    };
    // Just the record named "detalhe" makes a title, so other record types of the layout don't.
    // The name is compared as text and must stay equal to the one in the layout.
    l400.ehTitulo = [](const retorno::Registro& r) { return r.nome == u"detalhe"; };
    // Captures the object for DescricaoOcorrencia; the tables are plain constants and need no
    // capture.
    l400.lerDetalhe = [this](const retorno::Linha& l, const retorno::Registro& r, TvqTitulo& t) {
        TvqContaBancaria& conta = t.Cedente.ContaBancaria;
        t.Cedente.TipoInscricao = retorno::InscricaoDe(l.Trecho(2, 3), u"01", u"02");
        t.Cedente.NumeroCPFCGC = l.Texto(CampoDe(r, "inscrição da empresa"));
        t.Carteira = l.Texto(CampoDe(r, "carteira"));
        conta.CodigoAgencia = l.Texto(CampoDe(r, "agência"));
        conta.NumeroConta = l.Texto(CampoDe(r, "conta corrente"));
        conta.DigitoConta = l.Texto(CampoDe(r, "dígito da conta"));
        t.NumeroDocumento = l.Texto(CampoDe(r, "controle do participante"));
        t.NossoNumero = l.Codigo(CampoDe(r, "nosso número"));
        // Read once and used twice, so description and kind can't come from different codes. "06"
        // gives the text "06-Liquidação  normal" and the kind toRetornoLiquidado.
        const QString ocorrencia = l.Codigo(CampoDe(r, "código de ocorrência"));
        t.DescricaoOcorrenciaOriginal = DescricaoOcorrencia(ocorrencia);
        retorno::AplicarOcorrencia(ret237::kOcorrencias, ocorrencia, t);
        t.DataOcorrencia = l.Data(CampoDe(r, "data da ocorrência"));
        t.DataVencimento = l.Data(CampoDe(r, "vencimento"));
        t.ValorDocumento = l.Valor(CampoDe(r, "valor do título"));
        t.ValorDespesaCobranca = l.Valor(CampoDe(r, "tarifa"));
        // A second expense, held apart from the tariff in ValorDespesaCobranca; neither is added
        // to the other here.
        t.ValorOutrasDespesas = l.Valor(CampoDe(r, "outras despesas"));
        t.ValorIOF = l.Valor(CampoDe(r, "IOF"));
        t.ValorAbatimento = l.Valor(CampoDe(r, "abatimento"));
        t.ValorDesconto = l.Valor(CampoDe(r, "desconto"));
        t.ValorPago = l.Valor(CampoDe(r, "valor pago"));
        t.ValorMoraJuros = l.Valor(CampoDe(r, "juros de mora"));
        t.ValorOutrosCreditos = l.Valor(CampoDe(r, "outros créditos"));
        t.DataCredito = l.Data(CampoDe(r, "data do crédito"));
        // Has to follow AplicarOcorrencia, which is given the title to classify. For any other
        // kind the columns aren't looked at, so a code such as "00 - Ocorrencia aceita" doesn't
        // end up as a reason on an accepted title.
        if (t.TipoOcorrencia == toRetornoRegistroRecusado || t.TipoOcorrencia == toRetornoComandoRecusado)
            t.MotivoRejeicaoComando = ret237::motivo237(l);
    };
    retorno::LerArquivo400(cobranca, linhas, titulos, l400);
}
