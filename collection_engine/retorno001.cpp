// Return files of bank 001's agreements: CNAB 240 and CNAB 400 readers and
// their code tables. Bank 085 reads them with its own code and name, bank 756
// with its own code, name and texts.

#include "collection_engine/retorno.h"
#include "collection_engine/vqCob001.h"

namespace ret001 {

using retorno::TextoCodigo;

// Texts for the CNAB 240 occurrence codes, used for display only: lerT classifies the title
// through retorno::kOcorrenciasCnab240, so a row added here changes what the user reads and not
// how the title is treated. Keys are two characters with the leading zero, and each text repeats
// its own code.
const TextoCodigo kTextosOcorrencia240[] = {
    {"02", "02-Entrada confirmada"},
    {"03", "03-Entrada rejeitada"},
    {"04", "04-Transferencia de carteira/entrada"},
    {"05", "05-Transferencia de carteira/baixa"},
    {"06", "06-Liquidação"},
    {"09", "09-Baixa"},
    {"11", "11-Titulos em carteira /em ser/"},
    {"12", "12-Confirmação recebimento instrução de abatimento"},
    {"13", "13-Confirmação recebimento instrução de cancelamento abatimento"},
    {"14", "14-Confirmação recebimento instrução alteração de vencimento"},
    {"15", "15-Franco de pagamento"},
    {"17", "17-Liquidação após baixa ou liquidação título não registrado"},
    {"19", "19-Confirmação de recebimento de instruções para protesto"},
    {"20", "20-Confirmação recebimento instrução de sustção/cancelamento de protesto"},
    {"23", "23-Remessa a cartorio"},
    {"24", "24-Retirada de cartorio e manutenção em carteira"},
    {"25", "25-Protestado e baixado /baixa por ter sido protestado/"},
    {"26", "26-Instrução rejeitada"},
    {"27", "27-Confirmação do pedido de alteração de outros dados"},
    {"28", "28-Manutenção de tarifas/custas"},
    {"29", "29-Ocorrencias do sacado"},
    {"30", "30-Alteração de dados rejeitada"},
};

// Kept apart from the CNAB 240 texts because the two layouts give the same number different
// meanings: 15 is "Franco de pagamento" there and "Liquidação em Cartório" here, and 20 is a
// protest instruction there and a debit to the account here. The occurrence type comes from
// kOcorrencias400, not from these texts.
const TextoCodigo kTextosOcorrencia400[] = {
    {"02", "02-Confirmação de Entrada de Título"},
    {"03", "03-Comando recusado"},
    {"05", "05-Liquidado sem registro"},
    {"06", "06-Liquidação Normal"},
    {"07", "07-Liquidação por Conta"},
    {"08", "08-Liquidação por Saldo"},
    {"09", "09-Baixa de Título"},
    {"10", "10-Baixa Solicitada"},
    {"11", "11-Titulos em Ser"},
    {"12", "12-Abatimento Concedido"},
    {"13", "13-Abatimento Cancelado"},
    {"14", "14-Alteração de Vencimento do Titulo"},
    {"15", "15-Liquidação em Cartório"},
    {"19", "19-Confirmação de recebimento de instruções para protesto"},
    {"20", "20-Débito em Conta"},
    {"21", "21-Alteração do Nome do Sacado"},
    {"22", "22-Alteração do Endereço do Sacado"},
    {"23", "23-Indicação de encaminhamento a cartório"},
    {"24", "24-Sustar Protesto"},
    {"25", "25-Dispensar Juros"},
    {"28", "28-Manutenção de titulo vencido"},
    {"72", "72-Alteração de tipo de cobrança"},
    {"96", "96-Despesas de Protesto"},
    {"97", "97-Despesas de Sustação de Protesto"},
    {"98", "98-Débito de Custas Antecipadas"},
};

// Rejection reasons of the CNAB 400 return (the bank's list of refused commands).
const TextoCodigo kMotivos400[] = {
    {"01", "01-Identificação inválida"},
    {"02", "02-Variação da carteira inválida"},
    {"03", "03-Valor dos juros por um dia inválido"},
    {"04", "04-Valor do desconto inválido"},
    {"05", "05-Espécie de título inválida para carteira"},
    {"06", "06-Espécie de valor variável inválido"},
    {"07", "07-Prefixo da agência usuária inválido"},
    {"08", "08-Valor do título/apólice inválido"},
    {"09", "09-Data de vencimento inválida"},
    {"10", "10-Fora do prazo"},
    {"11", "11-Inexistência de margem para desconto"},
    {"12", "12-O banco não tem agência na praça do sacado"},
    {"13", "13-Razões cadastrais"},
    {"14", "14-Sacado interligado com o sacador"},
    {"15", "15-Título sacado contra órgão do poder público"},
    {"16", "16-Título preenchido de forma irregular"},
    {"17", "17-Título rasurado"},
    {"18", "18-Endereço do sacado não localizado ou incompleto"},
    {"19", "19-Código do cedente inválido"},
    {"20", "20-Nome/endereço do cliente não informado"},
    {"21", "21-Carteira inválida"},
    {"22", "22-Quantidade de valor variável inválida"},
    {"23", "23-Faixa nosso número excedida"},
    {"24", "24-Valor do abatimento inválido"},
    {"25", "25-Novo número do título dado pelo cedente inválido"},
    {"26", "26-Valor do IOF de seguro inválido"},
    {"27", "27-Nome do sacado/cedente inválido"},
    {"28", "28-Data do novo vencimento inválida"},
    {"29", "29-Endereço não informado"},
    {"30", "30-Registro de título já liquidado"},
    {"31", "31-Número do borderô inválido"},
    {"32", "32-Nome da pessoa autorizada inválido"},
    {"33", "33-Nosso número já existente"},
    {"34", "34-Número da prestação do contrato inválido"},
    {"35", "35-Percentual de desconto inválido"},
    {"36", "36-Dias para fichamento de protesto inválido"},
    {"37", "37-Data de emissão do título inválida"},
    {"38", "38-Data do vencimento anterior à data da emissão do título"},
    {"39", "39-Comando de alteração indevido para a carteira"},
    {"40", "40-Tipo de moeda inválido"},
    {"41", "41-Abatimento não permitido"},
    {"42", "42-CEP/UF inválido/não compatíveis"},
    {"43", "43-Código de unidade variável incompatível com a data de emissão do título"},
    {"44", "44-Dados para débito ao sacado inválidos"},
    {"45", "45-Carteira/variação encerrada"},
    {"46", "46-Convenio encerrado"},
    {"47", "47-Título tem valor diverso do informado"},
    {"48", "48-Motivo de baixa inválido para a carteira"},
    {"49", "49-Abatimento a cancelar não consta do título"},
    {"50", "50-Comando incompatível com a carteira"},
    {"51", "51-Código do convenente inválido"},
    {"52", "52-Abatimento igual ou maior que o valor do título"},
    {"53", "53-Título já se encontra na situação pretendida"},
    {"54", "54-Título fora do prazo admitido para a conta 1"},
    {"55", "55-Novo vencimento fora dos limites"},
    {"56", "56-Título não pertence ao convenente"},
    {"57", "57-Variação incompatível com a carteira"},
    {"58", "58-Impossível a transferência para a carteira indicada"},
    {"59", "59-Título vencido em transferência para a carteira 51"},
    {"60", "60-Título com prazo superior a 179 dias em variação única para carteira 51"},
    {"61", "61-Título já foi fichado para protesto"},
    {"62", "62-Alteração da situação de débito inválida para o código de responsabilidade"},
    {"63", "63-DV do nosso número inválido"},
    {"64", "64-Título não passível de débito/baixa - situação anormal"},
    {"65", "65-Título com ordem de não protestar - não pode ser encaminhado a cartório"},
    {"66", "66-Título/carne rejeitado"},
    {"80", "80-Nosso número inválido"},
    {"81", "81-Data para concessão do desconto inválida"},
    {"82", "82-CEP do sacado inválido"},
    {"83", "83-Carteira/variação não localizada no cedente"},
    {"84", "84-Título não localizado na existência"},
    {"99", "99-Outros motivos"},
};

// Rejection reasons of CNAB 240 occurrences 02, 03, 26 and 30 (FEBRABAN's
// list, with the bank's 88 and 99).
const TextoCodigo kMotivosRejeicao240[] = {
    {"01", "01-Código do banco inválido"},
    {"02", "02-Código do registro detalhe inválido"},
    {"03", "03-Código do segmento inválido"},
    {"04", "04-Código de movimento não permitido para carteira"},
    {"05", "05-Código de movimento inválido"},
    {"06", "06-Tipo/número de inscrição do cedente inválidos"},
    {"07", "07-Agência/conta/DV inválido"},
    {"08", "08-Nosso número inválido"},
    {"09", "09-Nosso número duplicado"},
    {"10", "10-Carteira inválida"},
    {"11", "11-Forma de cadastramento do título inválido"},
    {"12", "12-Tipo de documento inválido"},
    {"13", "13-Identificação da emissão do bloqueto inválida"},
    {"14", "14-Identificação da distribuição do bloqueto inválida"},
    {"15", "15-Características da cobrança incompatíveis"},
    {"16", "16-Data de vencimento inválida"},
    {"17", "17-Data de vencimento anterior à data de emissão"},
    {"18", "18-Vencimento fora do prazo de operação"},
    {"19", "19-Título a cargo de bancos correspondentes com vencimento inferior a XX dias"},
    {"20", "20-Valor do título inválido"},
    {"21", "21-Espécie do título inválida"},
    {"22", "22-Espécie do título não permitida para a carteira"},
    {"23", "23-Aceite inválido"},
    {"24", "24-Data da emissão inválida"},
    {"25", "25-Data da emissão posterior à data de entrada"},
    {"26", "26-Código de juros de mora inválido"},
    {"27", "27-Valor/taxa de juros de mora inválido"},
    {"28", "28-Código do desconto inválido"},
    {"29", "29-Valor do desconto maior ou igual ao valor do título"},
    {"30", "30-Desconto a conceder não confere"},
    {"31", "31-Concessão de desconto - já existe desconto anterior"},
    {"32", "32-Valor do IOF inválido"},
    {"33", "33-Valor do abatimento inválido"},
    {"34", "34-Valor do abatimento maior ou igual ao valor do título"},
    {"35", "35-Valor do abatimento a conceder não confere"},
    {"36", "36-Concessão de abatimento - já existe abatimento anterior"},
    {"37", "37-Código para protesto inválido"},
    {"38", "38-Prazo para protesto inválido"},
    {"39", "39-Pedido de protesto não permitido para o título"},
    {"40", "40-Título com ordem de protesto emitida"},
    {"41", "41-Pedido de cancelamento/sustação para títulos sem instrução de protesto"},
    {"42", "42-Código para baixa/devolução inválido"},
    {"43", "43-Prazo para baixa/devolução inválido"},
    {"44", "44-Código da moeda inválido"},
    {"45", "45-Nome do sacado não informado"},
    {"46", "46-Tipo/número de inscrição do sacado inválidos"},
    {"47", "47-Endereço do sacado não informado"},
    {"48", "48-CEP inválido"},
    {"49", "49-CEP sem praça de cobrança (não localizado)"},
    {"50", "50-CEP referente a um banco correspondente"},
    {"51", "51-CEP incompatível com a unidade da federação"},
    {"52", "52-Unidade da federação inválida"},
    {"53", "53-Tipo/número de inscrição do sacador/avalista inválidos"},
    {"54", "54-Sacador/avalista não informado"},
    {"55", "55-Nosso número no banco correspondente não informado"},
    {"56", "56-Código do banco correspondente não informado"},
    {"57", "57-Código da multa inválido"},
    {"58", "58-Data da multa inválida"},
    {"59", "59-Valor/percentual da multa inválido"},
    {"60", "60-Movimento para título não cadastrado"},
    {"61", "61-Alteração da agência cobradora/DV inválida"},
    {"62", "62-Tipo de impressão inválido"},
    {"63", "63-Entrada para título já cadastrada"},
    {"64", "64-Número da linha inválido"},
    {"65", "65-Código do banco para débito inválido"},
    {"66", "66-Agência/conta/DV para débito inválido"},
    {"67", "67-Dados para débito incompatível com a identificação da emissão do bloqueto"},
    {"68", "68-Débito automático agendado"},
    {"69", "69-Débito não agendado - erro nos dados da remessa"},
    {"70", "70-Débito não agendado - sacado não consta do cadastro de autorizante"},
    {"71", "71-Débito não agendado - cedente não autorizado pelo sacado"},
    {"72", "72-Débito não agendado - cedente não participa da modalidade débito automático"},
    {"73", "73-Débito não agendado - código de moeda diferente de real"},
    {"74", "74-Débito não agendado - data de vencimento inválida"},
    {"75", "75-Débito não agendado, conforme seu pedido, título não registrado"},
    {"76", "76-Débito não agendado, tipo/número de inscrição do debitado inválido"},
    {"77", "77-Transferência para desconto não permitida para a carteira do título"},
    {"78", "78-Data inferior ou igual ao vencimento para débito automático"},
    {"79", "79-Data de juros de mora inválida"},
    {"80", "80-Data do desconto inválida"},
    {"81", "81-Tentativas de débito esgotadas - baixado"},
    {"82", "82-Tentativas de débito esgotadas - pendente"},
    {"83", "83-Limite excedido"},
    {"84", "84-Número de autorização inexistente"},
    {"85", "85-Título com pagamento vinculado"},
    {"86", "86-Seu número inválido"},
    {"88", "88-Arquivo em duplicidade"},
    {"99", "99-Contrato inexistente"},
};

// Occurrence 28: tariffs and costs.
const TextoCodigo kMotivosTarifa240[] = {
    {"01", "01-Tarifa de extrato de posição"},
    {"02", "02-Tarifa de manutençaõ de título vencido"},
    {"03", "03-Tarifa de sustação"},
    {"04", "04-Tarifa de Protesto"},
    {"05", "05-Tarifa de outras insturções"},
    {"06", "06-Tarifa de outras ocorrencias"},
    {"07", "07-Tarifa de envio de duplicata ao sacado"},
    {"08", "08-Custas de protesto"},
    {"09", "09-Custas de sustação de protestos"},
    {"10", "10-Custas de cartório distribuidor"},
    {"11", "11-Custas de edital"},
    {"12", "12-Tarifa sobre devolução de título vencido"},
    {"13", "13-Tarifa sobre registro cobrada na baixa/liquidação"},
    {"14", "14-Tarifa sobre reapresentação automática"},
    {"15", "15-Tarifa sobre rateio de crédito"},
    {"16", "16-Tarifa sobre informações via fax"},
    {"17", "17-Tarifa sobre prorrogação de vencimento"},
    {"18", "18-Tarifa sobre alteração de abatimento/desconto"},
    {"19", "19-Tarifa sobre arquivo mensal (em ser)"},
    {"20", "20-Tarifa de emissão de bloquto pré-emitido pelo banco"},
};

// Occurrences 06, 09 and 17: how the title was settled or written off.
const TextoCodigo kMotivosLiquidacao240[] = {
    {"01", "01-Por saldo"},
    {"02", "02-Por Conta"},
    {"03", "03-No próprio banco"},
    {"04", "04-Compensação eletônica"},
    {"05", "05-Compensação convencional"},
    {"06", "06-Por meio eletônico"},
    {"07", "07-Após feriado local"},
    {"08", "08-Em cartório"},
    {"09", "09-Comandada banco"},
    {"10", "10-Comandada cliente arquivo"},
    {"11", "11-Comandada cliente on-line"},
    {"12", "12-Decurso prazo - Cliente"},
    {"13", "13-Decurso prazo - Banco"},
    {"14", "14-Protestado"},
    {"15", "15-Título excluído"},
};

// The commands of the CNAB 400 return in Banco do Brasil's layout, which
// Sicoob keeps; the settlements are 05 to 08 and 15.
const retorno::OcorrenciaCodigo kOcorrencias400[] = {
    {"02", toRetornoRegistroConfirmado},
    {"03", toRetornoComandoRecusado},
    {"05", toRetornoLiquidadoSemRegistro},
    {"06", toRetornoLiquidado},
    {"07", toRetornoLiquidadoPorConta},
    {"08", toRetornoLiquidadoSaldoRestante},
    {"09", toRetornoBaixado},
    {"10", toRetornoBaixaSolicitada},
    {"11", toRetornoTituloEmSer},
    {"12", toRetornoAbatimentoConcedido},
    {"13", toRetornoAbatimentoCancelado},
    {"14", toRetornoVencimentoAlterado},
    {"15", toRetornoLiquidadoEmCartorio},
    {"16", toRetornoDadosAlterados},
    {"19", toRetornoRecebimentoInstrucaoProtestar},
    {"20", toRetornoDebitoEmConta},
    {"21", toRetornoNomeSacadoAlterado},
    {"22", toRetornoEnderecoSacadoAlterado},
    {"23", toRetornoEncaminhadoACartorio},
    {"24", toRetornoProtestoSustado},
    {"25", toRetornoJurosDispensados},
    {"26", toRetornoDadosAlterados},
    {"27", toRetornoDadosAlterados},
    {"28", toRetornoManutencaoTituloVencido},
    {"31", toRetornoDescontoConcedido},
    {"32", toRetornoDescontoCancelado},
    {"33", toRetornoDadosAlterados},
    {"34", toRetornoDadosAlterados},
    {"35", toRetornoDadosAlterados},
    {"36", toRetornoDadosAlterados},
    {"37", toRetornoDadosAlterados},
    {"38", toRetornoDadosAlterados},
    {"39", toRetornoDadosAlterados},
    {"41", toRetornoDadosAlterados},
    {"42", toRetornoDadosAlterados},
    {"44", toRetornoBaixaOuLiquidacaoEstornada},
    {"46", toRetornoOutrasOcorrencias},
    {"48", toRetornoDadosAlterados},
    {"72", toRetornoTipoCobrancaAlterado},
    {"73", toRetornoDadosAlterados},
    {"96", toRetornoDespesasProtesto},
    {"97", toRetornoDespesasSustacaoProtesto},
    {"98", toRetornoDebitoCustasAntecipadas},
    {"99", toRetornoRegistroRecusado},
};

// Compares the whole string, so the code must already have its leading zero: "06" matches "06" but
// "6" does not. An empty code matches none of the lists used in this file.
bool umDe(const QString& codigo, std::initializer_list<const char*> codigos)
{
    for (const char* c : codigos)
        if (codigo == QLatin1String(c))
            return true;
    return false;
}

} // namespace ret001

// Gathers all that differs between agreements into one value, so that the functions in namespace
// convenio need no bank class. Another bank can start from this result and replace single fields.
// The fields segmento240 and posicao22 are not set here though both readers depend on them, so
// they keep whatever LeituraConvenio gives them by default.
LeituraConvenio LeituraConvenio001(const QString& codigo, const QString& nome)
{
    LeituraConvenio leitura;
    leitura.codigo = codigo;
    leitura.nome = nome;
    // The occurrence texts go in as a pair, one per layout, and DescricaoOcorrencia picks between
    // them.
    leitura.ocorrencias240 = ret001::kTextosOcorrencia240;
    leitura.ocorrencias400 = ret001::kTextosOcorrencia400;
    leitura.motivos400 = ret001::kMotivos400;
    // CNAB 240 needs three reason tables, since the meaning of a reason depends on the occurrence
    // it comes with. CNAB 400 has the single list above.
    leitura.rejeicoes240 = ret001::kMotivosRejeicao240;
    leitura.tarifas240 = ret001::kMotivosTarifa240;
    leitura.liquidacoes240 = ret001::kMotivosLiquidacao240;
    // Lets the CNAB 240 reader keep a number of exactly 17 characters whole. With false, the same
    // field would be cut to its first 11 columns. It has no effect on segment T variants other
    // than Febraban, nor on CNAB 400.
    leitura.numeroDe17Digitos = true;
    // Held as a pointer and dereferenced by LerRetornoCNAB400 without a null test, so whoever
    // replaces it must supply a real layout that outlives the reading.
    leitura.layout400 = &layout_retorno::BancoBrasil400();
    // This table decides the occurrence type of a CNAB 400 title, while ocorrencias400 supplies
    // only its text. A new command needs a row in each to be both classified and described.
    leitura.tabela400 = ret001::kOcorrencias400;
    return leitura;
}

namespace convenio {

// Every layout other than laCNAB240 is read with the CNAB 400 texts. The layout matters even for a
// code present in both: "14" gives an instruction receipt in one and a due date change in the
// other.
QString DescricaoOcorrencia(const LeituraConvenio& leitura, const QString& codigo, TLayoutArquivo layout)
{
    return retorno::TextoDoCodigo(layout == laCNAB240 ? leitura.ocorrencias240 : leitura.ocorrencias400, codigo);
}

// Normalises the reason to two digits, then chooses the table by layout and, in CNAB 240, by
// occurrence. Reason "03" shows why both are needed: it is an invalid segment code with occurrence
// 03, "Tarifa de sustação" with 28, "No próprio banco" with 06, and an invalid daily interest
// value in CNAB 400.
QString DescricaoMotivoRejeicao(const LeituraConvenio& leitura, const QString& ocorrencia, const QString& motivo,
                                TLayoutArquivo layout)
{
    // The reason is one whole number of two digits.
    bool numero = false;
    // Going through an integer treats "7", " 7" and "07" alike. A blank or non-numeric reason
    // leaves numero false.
    const int valor = motivo.trimmed().toInt(&numero);
    // Unused reason positions may hold blanks or zeros; both end here with an empty text, which
    // the CNAB 240 reader takes as "no reason" and leaves out.
    if (!numero || valor == 0)
        return {};
    // Restores the form of the table keys: 7 becomes "07" and 33 stays "33". Without the padding,
    // reasons 1 to 9 would not equal any key.
    const QString codigo = QString::number(valor).rightJustified(2, u'0');
    // The occurrence is not consulted in CNAB 400. LerRetornoCNAB400 makes that choice beforehand,
    // asking for a reason only when the title's nature is a refusal.
    if (layout != laCNAB240)
        return retorno::TextoDoCodigo(leitura.motivos400, codigo);
    // The occurrence is compared as text, so callers must pass it with two digits. The three
    // groups tested from here on do not overlap, so their order does not matter.
    if (ret001::umDe(ocorrencia, {"02", "03", "26", "30"}))
        return retorno::TextoDoCodigo(leitura.rejeicoes240, codigo);
    if (ocorrencia == QLatin1String("28"))
        return retorno::TextoDoCodigo(leitura.tarifas240, codigo);
    if (ret001::umDe(ocorrencia, {"06", "09", "17"}))
        return retorno::TextoDoCodigo(leitura.liquidacoes240, codigo);
    // Other occurrences, such as 14 or 23, have no reason table. Their reason digits are dropped
    // rather than explained with a text from the wrong list.
    return {};
}

// Offers both readers to retorno::LerPorTamanho and returns its result unchanged. The agreement's
// settings reach either reader through the captures, so both work with the same codes, name and
// tables.
bool LerRetorno(const LeituraConvenio& leitura, TvqCobranca& cobranca, const QStringList& linhas)
{
    // The lambdas hold leitura by reference, and TvqBanco001::LerRetorno passes a temporary that
    // ends with its own call. They must therefore run inside this call and not be stored for
    // later.
    return retorno::LerPorTamanho(
        cobranca, linhas,
        [&leitura](TvqCobranca& c, const QStringList& l, TvqTituloList& t) { LerRetornoCNAB240(leitura, c, l, t); },
        [&leitura](TvqCobranca& c, const QStringList& l, TvqTituloList& t) { LerRetornoCNAB400(leitura, c, l, t); });
}

// Describes the file to retorno::LerArquivo240 through a Leitura240: layout, expected bank code
// and name, and one callback for each part of the file. The last line starts the reading. The
// callbacks refer to leitura and to local references of this function, so l240 must not be kept
// beyond it.
void LerRetornoCNAB240(const LeituraConvenio& leitura, TvqCobranca& cobranca, const QStringList& linhas,
                       TvqTituloList& titulos)
{
    using layout_retorno::CampoDe;
    // segmento240 selects the layout here and the way of reading "nosso número" in lerT below. A
    // new variant of segment T has to be considered in both places.
    const layout_cnab::Layout& layout = layout_retorno::Febraban240(leitura.segmento240);
    // Looked up once by its name in the layout, then returned for each segment T line by the
    // registroT callback.
    const retorno::Registro& registroT = layout_retorno::RegistroDe(layout, "segmento T");
    retorno::Leitura240 l240;
    l240.layout = &layout;
    l240.codigo = leitura.codigo;
    l240.nome = leitura.nome;
    // Fills the assignor and the file data from the file header alone; the second header line is
    // received but left unnamed and unused. Most fields are found by name in the layout, while the
    // registration type and the assignor code use fixed columns, so these two do not follow a
    // change in the layout.
    l240.lerHeaders = [&layout](const retorno::Linha& h, const retorno::Linha&, TvqCobranca& c, TvqCedente& cedente) {
        const retorno::Registro& r = layout_retorno::RegistroDe(layout, "header de arquivo");
        // One column here, hence "1" and "2". The CNAB 400 detail has two columns for the same
        // information and compares with "01" and "02".
        cedente.TipoInscricao = retorno::InscricaoDe(h.Trecho(18, 18), u"1", u"2");
        cedente.NumeroCPFCGC = h.Texto(CampoDe(r, "inscrição da empresa"));
        // Both ends of the range count, so this takes 16 columns, 33 to 48, as one code.
        cedente.CodigoCedente = h.Texto(33, 48);
        cedente.ContaBancaria.CodigoAgencia = h.Texto(CampoDe(r, "agência"));
        cedente.ContaBancaria.DigitoAgencia = h.Texto(CampoDe(r, "dígito da agência"));
        cedente.ContaBancaria.NumeroConta = h.Texto(CampoDe(r, "conta"));
        cedente.ContaBancaria.DigitoConta = h.Texto(CampoDe(r, "dígito da conta"));
        cedente.Nome = h.Texto(CampoDe(r, "nome da empresa"));
        // The field holds only a date, so the time is set to midnight. An invalid date gives an
        // invalid QDateTime, whatever the time.
        c.DataArquivo = QDateTime(h.Data(CampoDe(r, "data do arquivo")), QTime(0, 0));
        // The cast narrows the value, so the layout field must stay short enough for its number to
        // fit an int.
        c.NumeroArquivo = static_cast<int>(h.Numero(CampoDe(r, "número do arquivo")));
    };
    // The variant of segment T belongs to the agreement, not to the line, so the line is ignored.
    // The explicit return type keeps the result a reference; without it the lambda would return a
    // copy of the record.
    l240.registroT = [&registroT](const retorno::Linha&) -> const retorno::Registro& { return registroT; };
    // Reads one segment T into a title. The occurrence comes first because the description, the
    // classification and the choice of reason table all depend on it.
    l240.lerT = [&leitura](const retorno::Linha& l, const retorno::Registro& r, TvqTitulo& t) {
        const QString ocorrencia = l.Codigo(CampoDe(r, "código de movimento"));
        t.DescricaoOcorrenciaOriginal = DescricaoOcorrencia(leitura, ocorrencia, laCNAB240);
        // Classification uses the shared CNAB 240 table, not a field of leitura. Only the texts
        // can vary by agreement here, whereas CNAB 400 takes its classification table from
        // leitura.tabela400.
        retorno::AplicarOcorrencia(retorno::kOcorrenciasCnab240, ocorrencia, t);
        const layout_cnab::Campo& numero = CampoDe(r, "nosso número");
        if (leitura.segmento240 == layout_retorno::SegmentoT::Febraban) {
            // 38-57 hold the number with its digit (11 + 1) or, for a 7-digit
            // convênio of bank 001, the whole 17-digit number.
            // Digits left-aligned; the check digit of a 6-digit convênio's number may be "X".
            const QString completo = l.Texto(numero);
            // A working copy for the digit test only. For "12345678901X" the test sees
            // "12345678901", while completo keeps all 12 characters for the length test below.
            QString texto = completo;
            if (texto.endsWith(u'X'))
                texto.chop(1);
            // The number must start in column 38, because the shorter form is cut by column
            // further on. One blank in front would shift the number and put only 10 of its digits
            // in 38-48. A field with nothing but "X" is empty after the chop and also fails.
            bool digitos = !texto.isEmpty() && l.Em(38) != u' ';
            // Once false, digitos stays false, so one blank or letter within the number is enough
            // to refuse it. The explicit range admits only ASCII digits; QChar::isDigit would also
            // accept those of other scripts.
            for (QChar c : texto)
                digitos = digitos && c >= u'0' && c <= u'9';
            // The message quotes the columns of the line itself, not the shortened texto, so that
            // the reader sees the number with its "X" and its position.
            if (!digitos)
                l.Recusar(numero, QStringLiteral("\"%1\" não é um nosso número").arg(l.Trecho(38, 57)));
            // A 17-character number is kept whole if the agreement allows it. Otherwise columns 38
            // to 48 are taken, which leaves the check digit in column 49 out: "12345678901X"
            // becomes "12345678901".
            t.NossoNumero = leitura.numeroDe17Digitos && completo.size() == 17 ? completo : l.Texto(38, 48);
        } else {
            t.NossoNumero = l.Codigo(numero);
        }
        // In CNAB 240 SeuNumero comes from the document number. The CNAB 400 reader fills it from
        // the participant's control field and puts the title number in NumeroDocumento.
        t.SeuNumero = l.Texto(CampoDe(r, "número do documento"));
        t.DataVencimento = l.Data(CampoDe(r, "vencimento"));
        t.ValorDocumento = l.Valor(CampoDe(r, "valor do título"));
        t.Sacado.TipoInscricao = retorno::InscricaoDe(l.Trecho(133, 133), u"1", u"2");
        t.Sacado.NumeroCPFCGC = l.Texto(CampoDe(r, "inscrição do sacado"));
        t.Sacado.Nome = l.Texto(CampoDe(r, "nome do sacado"));
        t.ValorDespesaCobranca = l.Valor(CampoDe(r, "tarifa"));
        // Up to five reasons of two digits.
        QStringList motivos;
        // Steps through the pairs 214-215, 216-217, 218-219, 220-221 and 222-223. With occurrence
        // 03 and "0103000000" in these columns, the first two pairs give texts and the three "00"
        // pairs give none.
        for (int p = 214; p < 224; p += 2) {
            const QString texto = DescricaoMotivoRejeicao(leitura, ocorrencia, l.Texto(p, p + 1), laCNAB240);
            // Skipping empty texts keeps the join below free of stray separators when fewer than
            // five reasons are present.
            if (!texto.isEmpty())
                motivos.append(texto);
        }
        // Despite the field's name, this is not limited to rejections: a settlement 06 with reason
        // 01 gets "01-Por saldo", and occurrence 28 gets its tariff. With no reasons the result is
        // an empty string.
        t.MotivoRejeicaoComando = motivos.join(QStringLiteral("; "));
    };
    // Adds segment U to the title, then clears the credit date unless the occurrence is a
    // settlement. The clearing must follow LerSegmentoU, or a date read from the segment would
    // remain. It also relies on the title's nature being set already, which is why segment T has
    // to be applied first.
    l240.lerU = [](const retorno::Linha& l, const retorno::Registro& r, TvqTitulo& t) {
        retorno::LerSegmentoU(l, r, t);
        if (t.NaturezaOcorrencia != ncLiquidacao)
            t.DataCredito = QDate();
    };
    // Nothing is read before this point; the assignments above only prepare l240.
    retorno::LerArquivo240(cobranca, linhas, titulos, l240);
}

// CNAB 400 counterpart of the reader above, with the same lifetime rule for its callbacks. Here a
// single detail line carries the whole title, so one callback takes the place of the T and U pair.
void LerRetornoCNAB400(const LeituraConvenio& leitura, TvqCobranca& cobranca, const QStringList& linhas,
                       TvqTituloList& titulos)
{
    using layout_retorno::CampoDe;
    const layout_cnab::Layout& layout = *leitura.layout400;
    retorno::Leitura400 l400;
    l400.layout = &layout;
    // Designated initialisers set only the code and the name; any other member of Cabecalho400
    // keeps its default.
    l400.cabecalho = retorno::Cabecalho400{.codigo = leitura.codigo, .nome = leitura.nome};
    // Takes only the name, date and sequence number from the header. The assignor's registration,
    // branch and account digit are read from the detail lines, into each title's own Cedente.
    l400.lerHeader = [&layout](const retorno::Linha& h, TvqCobranca& c, TvqCedente& cedente) {
        const retorno::Registro& r = layout_retorno::RegistroDe(layout, "header");
        cedente.Nome = h.Texto(CampoDe(r, "nome do cedente"));
        c.DataArquivo = QDateTime(h.Data(CampoDe(r, "data do arquivo")), QTime(0, 0));
        c.NumeroArquivo = static_cast<int>(h.Numero(CampoDe(r, "sequencial do retorno")));
    };
    // Titles are recognised by the role the layout gives to the record, so a layout with several
    // kinds of detail needs no change here.
    l400.ehTitulo = [](const retorno::Registro& r) { return r.papel == layout_cnab::Papel::Detalhe; };
    // Reads a detail line into a title. Column 22 goes to the account digit or to the branch digit
    // according to leitura.posicao22, so exactly one of the two is filled from it.
    l400.lerDetalhe = [&leitura](const retorno::Linha& l, const retorno::Registro& r, TvqTitulo& t) {
        TvqContaBancaria& conta = t.Cedente.ContaBancaria;
        t.Cedente.TipoInscricao = retorno::InscricaoDe(l.Trecho(2, 3), u"01", u"02");
        t.Cedente.NumeroCPFCGC = l.Texto(CampoDe(r, "inscrição do cedente"));
        conta.CodigoAgencia = l.Texto(CampoDe(r, "prefixo da agência"));
        (leitura.posicao22 == retorno::Destino::DigitoConta ? conta.DigitoConta : conta.DigitoAgencia) = l.Texto(22, 22);
        // The participant's control is the assignor's own reference, kept apart from the title
        // number that goes to NumeroDocumento below.
        t.SeuNumero = l.Texto(CampoDe(r, "controle do participante"));
        t.NossoNumero = l.Codigo(CampoDe(r, "nosso número"));
        t.Carteira = l.Texto(CampoDe(r, "carteira"));
        const QString ocorrencia = l.Codigo(CampoDe(r, "comando"));
        t.DescricaoOcorrenciaOriginal = DescricaoOcorrencia(leitura, ocorrencia, laCNAB400);
        // Must run before the refusal test that follows, which looks at the nature of this title.
        // For any other nature the field with the reasons is not consulted and
        // MotivoRejeicaoComando is left as it was.
        retorno::AplicarOcorrencia(leitura.tabela400, ocorrencia, t);
        // The reasons of a refused command come in the nature of receipt.
        if (t.NaturezaOcorrencia == ncRecusa)
            t.MotivoRejeicaoComando =
                DescricaoMotivoRejeicao(leitura, ocorrencia, l.Texto(CampoDe(r, "natureza do recebimento")), laCNAB400);
        t.DataOcorrencia = l.Data(CampoDe(r, "data da ocorrência"));
        // The credit date is kept for every occurrence in this layout; only the CNAB 240 reader
        // clears it for titles that were not settled.
        t.DataCredito = l.Data(CampoDe(r, "data do crédito"));
        t.NumeroDocumento = l.Texto(CampoDe(r, "número do título"));
        t.DataVencimento = l.Data(CampoDe(r, "vencimento"));
        t.ValorDocumento = l.Valor(CampoDe(r, "valor do título"));
        t.ValorDespesaCobranca = l.Valor(CampoDe(r, "tarifa"));
        t.ValorOutrasDespesas = l.Valor(CampoDe(r, "outras despesas"));
        t.ValorIOF = l.Valor(CampoDe(r, "IOF"));
        t.ValorAbatimento = l.Valor(CampoDe(r, "abatimento"));
        t.ValorDesconto = l.Valor(CampoDe(r, "desconto"));
        t.ValorPago = l.Valor(CampoDe(r, "valor recebido"));
        t.ValorMoraJuros = l.Valor(CampoDe(r, "juros de mora"));
        t.ValorOutrosCreditos = l.Valor(CampoDe(r, "outros recebimentos"));
        // The setting that sends column 22 to the account digit also marks the agreements whose
        // lines carry the payer's name, in the 30 columns from 347 to 376. For the others
        // Sacado.Nome is not touched. Changing posicao22 therefore affects both fields.
        if (leitura.posicao22 == retorno::Destino::DigitoConta)
            t.Sacado.Nome = l.Texto(347, 376);
    };
    retorno::LerArquivo400(cobranca, linhas, titulos, l400);
}

} // namespace convenio

// The single source of settings for the five methods below, so a change made here reaches
// descriptions and readers alike. The value is built anew on each call, with the code and name the
// object reports at that moment.
LeituraConvenio TvqBanco001::LeituraRetorno()
{
    return LeituraConvenio001(CodigoBanco(), GetNomeBanco());
}

// The convenio:: prefix is required in this and the following methods: without it the name would
// resolve to the member itself, which takes different arguments.
QString TvqBanco001::DescricaoOcorrencia(const QString& codigo, TLayoutArquivo layout)
{
    return convenio::DescricaoOcorrencia(LeituraRetorno(), codigo, layout);
}

// The occurrence must be the two-digit code from the file. It affects the result only for
// laCNAB240.
QString TvqBanco001::DescricaoMotivoRejeicao(const QString& ocorrencia, const QString& motivo, TLayoutArquivo layout)
{
    return convenio::DescricaoMotivoRejeicao(LeituraRetorno(), ocorrencia, motivo, layout);
}

// Goes straight to the readers in namespace convenio, not through the two member functions below.
// Changing only those members would not alter what this method reads.
bool TvqBanco001::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    return convenio::LerRetorno(LeituraRetorno(), cobranca, retorno);
}

// Reads the lines as CNAB 240 without the choice made by LerPorTamanho, so the caller must already
// know the layout. The temporary from LeituraRetorno lives until the end of the statement, which
// covers all use of the references held by the callbacks.
void TvqBanco001::LerRetornoCNAB240(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos)
{
    convenio::LerRetornoCNAB240(LeituraRetorno(), cobranca, linhas, titulos);
}

// The same direct entry for CNAB 400. The record layout is the one in the settings' layout400, so
// it follows LeituraRetorno and is not chosen here.
void TvqBanco001::LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos)
{
    convenio::LerRetornoCNAB400(LeituraRetorno(), cobranca, linhas, titulos);
}
