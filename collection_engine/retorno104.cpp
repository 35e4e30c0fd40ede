// Return files of bank 104: CNAB 240 (SICOB and SIGCB) and CNAB 400 readers
// and their code tables.

#include "collection_engine/layout_retorno.h"
#include "collection_engine/retorno.h"
#include "collection_engine/vqCob104.h"

namespace ret104 {

using retorno::OcorrenciaCodigo;
using retorno::TextoCodigo;

// Both readers below hand this same name over next to code 104, so a change here reaches the CNAB
// 240 and the CNAB 400 path alike.
const QString kNomeBanco104 = QStringLiteral("Caixa Econ. Federal");

// Reasons of the CNAB 240 reader, looked up through motivo104. Keys are two characters with a
// leading zero, because motivo104 pads the number to that width before it searches. The list has
// gaps: "04" has no row, so it comes out as "04 - Outros motivos". Each text repeats its code, as
// the fallback does, so both forms look alike to whoever shows them. Keep this table apart from
// kMotivos400_104: code "08" is an invalid nosso numero here and a title already moved that day
// there.
const TextoCodigo kMotivos240_104[] = {
    {"01", "01 - Codigo do banco invalido"},
    {"02", "02 - Código do registro invalido"},
    {"03", "03 - Código do segmento invalido"},
    {"05", "05 - Código de movimento invalido"},
    {"06", "06 - Tipo/numero de inscricao do cedente invalidos"},
    {"07", "07 - Agência/Conta/DV invalido"},
    {"08", "08 - Nosso numero invalido"},
    {"09", "09 - Nosso numero duplicado"},
    {"10", "10 - Carteira invalida"},
    {"11", "11 - Forma de cadastramento do titulo invalido"},
    {"12", "12 - Tipo de documento invalido"},
    {"13", "13 - Identificacao da emissao do bloqueto invalida"},
    {"14", "14 - Identificacao da distribuicao do bloqueto invalida"},
    {"15", "15 - Caracteristicas da cobrança incompativeis"},
    {"16", "16 - Data de vencimento invalida"},
    {"20", "20 - Valor do titulo invalido"},
    {"21", "21 - Especie do titulo invalida"},
    {"23", "23 - Aceite invalido"},
    {"24", "24 - Data da emissao invalida"},
    {"26", "26 - Codigo de juros de mora invalido"},
    {"27", "27 - Valor/Taxa de juros de mora invalido"},
    {"28", "28 - Codigo do desconto invalido"},
    {"29", "29 - Valor do desconto maior ou igual ao valor do titulo"},
    {"30", "30 - Desconto a conceder nao confere"},
    {"32", "32 - Valor do IOF invalido"},
    {"33", "33 - Valor do abatimento invalido"},
    {"37", "37 - Codigo para protesto invalido"},
    {"38", "38 - Prazo para protesto invalido"},
    {"40", "40 - Titulo com ordem de protesto emitida"},
    {"42", "42 - Codigo para baixa/devolucao invalido"},
    {"43", "43 - Prazo para baixa/devolucao invalido"},
    {"44", "44 - Codigo da moeda invalido"},
    {"45", "45 - Nome do sacado nao informado"},
    {"46", "46 - Tipo/numero de inscricao do sacado invalidos"},
    {"47", "47 - Endereco do sacado não informado"},
    {"48", "48 - CEP invalido"},
    {"49", "49 - CEP sem praca de cobranca (nao localizado)"},
    {"52", "52 - Unidade da federacao invalida"},
    {"53", "53 - Tipo/numero de inscricao do sacador/avalista invalidos"},
    {"57", "57 - Codigo da multa invalido"},
    {"58", "58 - Data da multa invalida"},
    {"59", "59 - Valor/Percentual da multa invalido"},
    {"60", "60 - Movimento para titulo nao cadastrado"},
    {"61", "61 - Agencia cobradora invalida"},
    {"62", "62 - Tipo de impressao invalido"},
    {"63", "63 - Entrada para titulo ja cadastrado"},
    {"68", "68 - Movimentacao invalida para o titulo"},
    {"69", "69 - Alteracao de dados invalida"},
    {"70", "70 - Apelido do cliente nao cadastrado"},
    {"71", "71 - Erro na composição do arquivo"},
    {"72", "72 - Lote de servico invalido"},
    {"73", "73 - Codigo do cedente invalido"},
    {"74", "74 - Cedente nao pertence a cobranca eletronica/apelido nao confere com cedente"},
    {"75", "75 - Nome da empresa invalido"},
    {"76", "76 - Nome do banco invalido"},
    {"77", "77 - Codigo da remessa invalido"},
    {"78", "78 - Data/Hora de geracao do arquivo invalida"},
    {"79", "79 - Numero sequencial do arquivo invalido"},
    {"80", "80 - Numero da versao do Layout do arquivo/lote invalido"},
    {"81", "81 - Literal 'REMESSA-TESTE' valida somente para fase de testes"},
    {"82", "82 - Literal 'REMESSA-TESTE' obrigatorio para fase de testes"},
    {"83", "83 - Tipo/numero de inscricao da empresa invalidos"},
    {"84", "84 - Tipo de operacao invalido"},
    {"85", "85 - Tipo de servico invalido"},
    {"86", "86 - Forma de lancamento invalido"},
    {"87", "87 - Numero da remessa invalido"},
    {"88", "88 - Numero da remessa menor/igual que da remessa anterior"},
    {"89", "89 - Lote de servico divergente"},
    {"90", "90 - Numero sequencial do registro invalido"},
    {"91", "91 - Erro na sequência de segmento do registro detalhe"},
    {"92", "92 - Código de movimento divergente entre grupo de segmentos"},
    {"93", "93 - Quantidade de registros no lote invalido"},
    {"94", "94 - Quantidade de registros no lote divergente"},
    {"95", "95 - Quantidade de lotes do arquivo invalido"},
    {"96", "96 - Quantidade de lotes no arquivo divergente"},
    {"97", "97 - Quantidade de registros no arquivo invalido"},
    {"98", "98 - Quantidade de registros no arquivo divergente"},
};

// Used by the CNAB 400 reader alone; the CNAB 240 one takes the shared
// retorno::kOcorrenciasCnab240. Several codes fall on one kind, such as "06" to "12" and "30" on
// toRetornoDadosAlterados, so the kind can't be turned back into the code. "99" is the single row
// whose kind recusado accepts, and therefore the one code in this table that makes the reader
// fetch a rejection reason.
const OcorrenciaCodigo kOcorrencias400_104[] = {
    {"01", toRetornoRegistroConfirmado},
    {"02", toRetornoBaixado},
    {"03", toRetornoAbatimentoConcedido},
    {"04", toRetornoAbatimentoCancelado},
    {"05", toRetornoVencimentoAlterado},
    {"06", toRetornoDadosAlterados},
    {"07", toRetornoDadosAlterados},
    {"08", toRetornoDadosAlterados},
    {"09", toRetornoDadosAlterados},
    {"10", toRetornoDadosAlterados},
    {"11", toRetornoDadosAlterados},
    {"12", toRetornoDadosAlterados},
    {"20", toRetornoTituloEmSer},
    {"21", toRetornoLiquidado},
    {"22", toRetornoLiquidadoEmCartorio},
    {"23", toRetornoBaixadoPorDevolucao},
    {"24", toRetornoBaixadoFrancoPagamento},
    {"25", toRetornoBaixaPorProtesto},
    {"26", toRetornoEncaminhadoACartorio},
    {"27", toRetornoProtestoSustado},
    {"28", toRetornoProtestoOuSustacaoEstornado},
    {"29", toRetornoProtestoOuSustacaoEstornado},
    {"30", toRetornoDadosAlterados},
    {"31", toRetornoManutencaoTituloVencido},
    {"32", toRetornoDebitoTarifas},
    {"33", toRetornoBaixaOuLiquidacaoEstornada},
    {"99", toRetornoRegistroRecusado},
};

// Reasons of the CNAB 400 reader, with the same two-character keys that motivo104 builds. An empty
// text would count as a missing row there, so a new entry needs words as well as a code.
const TextoCodigo kMotivos400_104[] = {
    {"01", "01 - Movimento sem Cedente Correspondente"},
    {"02", "02 - Movimento sem Titulo Correspondente"},
    {"08", "08 - Movimento para Titulo já com Movimentacao no dia"},
    {"09", "09 - Nosso Numero nao Pertence ao Cedente"},
    {"10", "10 - Inclusao de Titulo ja Existente"},
    {"12", "12 - Movimento  Duplicado"},
    {"13", "13 - Entrada Invalida para Cobranca Caucionada (Cedente nao possui conta Caucao)"},
    {"20", "20 - CEP do Sacado nao Encontrado (Nao foi possivel a Determinacao da Agencia Cobradora para o Titulo)"},
    {"21", "21 - Agencia Cobradora nao Encontrada (Agencia Designada para Cobradora nao Cadastrada no Sistema)"},
    {"45", "45 - Data de Vencimento com prazo mais de 1 ano"},
    {"49", "49 - Movimento Invalido para Titulo Baixado/Liquidado"},
    {"50", "50 - Movimento Invalido para Titulo Protestado"},
    {"54", "54 - Faixa de CEP da Agencia Cobradora nao Abrange CEP do Sacado"},
    {"55", "55 - Titulo ja com Opcao de Devolucao"},
    {"56", "56 - Processo de Protesto em Andamento"},
    {"57", "57 - Titulo ja com Opcao de Protesto"},
    {"58", "58 - Processo de Devolucao em Andamento"},
    {"59", "59 - Novo Prazo p/ Protesto/ Devolucao Invalido"},
    {"76", "76 - Alteracao de Prazo de Protesto Invalida"},
    {"77", "77 - Alteracao de  Prazo  de  Devolução  Inválida"},
    {"81", "81 - CEP  do  Sacado  Inválido"},
    {"82", "82 - CGC/CPF  do  Sacado  Inválido  (Dígito  não  Confere)"},
};

// Gate for the rejection columns in both readers. It looks at the kind and not at the bank's code,
// so it must be asked after AplicarOcorrencia has been given the title; a new refusal code needs
// just its row in the occurrence table.
bool recusado(TTipoOcorrencia tipo)
{
    return tipo == toRetornoRegistroRecusado || tipo == toRetornoComandoRecusado;
}

// The reason's text; a code without one keeps its digits and is "Outros motivos".
QString motivo104(std::span<const TextoCodigo> tabela, const QString& codigo)
{
    // toInt reports through this flag whether the text was a number at all. Without it, letters
    // would yield 0 and be searched as "00".
    bool numero = false;
    const int valor = codigo.toInt(&numero);
    // Going through the number evens out the width: "8" and "008" both become "08", the form of
    // the keys. rightJustified pads but doesn't cut, so "100" stays "100" and finds no row. Text
    // that isn't numeric skips the search and leaves a null string.
    const QString texto = numero ? retorno::TextoDoCodigo(tabela, QString::number(valor).rightJustified(2, u'0')) : QString();
    // A null string counts as empty too, so a failed conversion and a missing row end in the same
    // fallback. The fallback uses the code as it was received, not the padded one: "4" gives "4 -
    // Outros motivos". With an empty code, just the suffix is left.
    return texto.isEmpty() ? codigo + QStringLiteral(" - Outros motivos") : texto;
}

} // namespace ret104

bool TvqBanco104::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    // The order of the two callbacks carries the meaning: the CNAB 240 reader first, the CNAB 400
    // reader second. They have the same signature, so the compiler wouldn't notice a swap.
    return retorno::LerPorTamanho(
        cobranca, retorno,
        [this](TvqCobranca& c, const QStringList& l, TvqTituloList& t) { LerRetornoCNAB240(c, l, t); },
        [this](TvqCobranca& c, const QStringList& l, TvqTituloList& t) { LerRetornoCNAB400(c, l, t); });
}

// Fills a Leitura240 with this bank's layout, identity and callbacks, and leaves the walk through
// the lines to retorno::LerArquivo240. Nothing is read from the lines before that last call; the
// lambdas just tell how a header, a segment T or a segment U becomes fields.
void TvqBanco104::LerRetornoCNAB240(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos)
{
    using layout_retorno::CampoDe;
    using layout_retorno::SegmentoT;
    // The SIGCB layout is the base for every file, SICOB ones included: the header records are
    // taken from it in both cases. Segment T is the one record looked up in both layouts, since
    // the two differ in where the title's number lies.
    const layout_cnab::Layout& sigcb = layout_retorno::Febraban240(SegmentoT::CaixaSigcb);
    const retorno::Registro& tSigcb = layout_retorno::RegistroDe(sigcb, "segmento T");
    const retorno::Registro& tSicob =
        layout_retorno::RegistroDe(layout_retorno::Febraban240(SegmentoT::CaixaSicob), "segmento T");
    retorno::Leitura240 l240;
    l240.layout = &sigcb;
    l240.codigo = QStringLiteral("104");
    l240.nome = ret104::kNomeBanco104;
    l240.minimoLinhas = 4;
    // The two headers share the work: the file header fills the cedente, the lot header gives the
    // date and number of the return. Fields with a name in the layout are found through CampoDe;
    // the others are given by column, both ends included.
    l240.lerHeaders = [&sigcb](const retorno::Linha& h, const retorno::Linha& lote, TvqCobranca& c, TvqCedente& cedente) {
        const retorno::Registro& r = layout_retorno::RegistroDe(sigcb, "header de arquivo");
        const retorno::Registro& rl = layout_retorno::RegistroDe(sigcb, "header de lote");
        // A single column, so the codes to compare with are one character long. The CNAB 400
        // detail reads two columns and needs "01" and "02"; the literals must follow the width of
        // the slice.
        cedente.TipoInscricao = retorno::InscricaoDe(h.Trecho(18, 18), u"1", u"2");
        cedente.NumeroCPFCGC = h.Texto(CampoDe(r, "inscrição da empresa"));
        // Columns 33 to 47 are 15 characters of code, and the check digit follows on its own in
        // column 48.
        cedente.CodigoCedente = h.Texto(33, 47);
        cedente.DigitoCodigoCedente = h.Texto(48, 48);
        cedente.ContaBancaria.CodigoAgencia = h.Texto(CampoDe(r, "agência"));
        cedente.ContaBancaria.DigitoAgencia = h.Texto(CampoDe(r, "dígito da agência"));
        cedente.ContaBancaria.NumeroConta = h.Texto(CampoDe(r, "conta"));
        cedente.ContaBancaria.DigitoConta = h.Texto(CampoDe(r, "dígito da conta"));
        cedente.Nome = h.Texto(CampoDe(r, "nome da empresa"));
        // The record gives a day without an hour, so midnight completes the QDateTime. An invalid
        // date makes the whole value invalid, not midnight of some default day.
        c.DataArquivo = QDateTime(lote.Data(CampoDe(rl, "data da gravação")), QTime(0, 0));
        c.NumeroArquivo = static_cast<int>(lote.Numero(CampoDe(rl, "número do retorno")));
    };
    // SIGCB identifies the title by the modality ("11", "14", "21" or "24")
    // and 15 digits from position 40; SICOB has its 10-digit number in 47-56.
    l240.registroT = [&tSigcb, &tSicob](const retorno::Linha& l) -> const retorno::Registro& {
        // The choice is made for each line and not once for the file, so the answer depends on
        // nothing read earlier. With "14" in columns 40-41 the line is read as SIGCB; with "00" it
        // is read as SICOB.
        const QStringView modalidade = l.Trecho(40, 41);
        // This sigcb is a local flag that hides the layout of the same name outside the lambda.
        // Any modality missing from this list sends the line to the SICOB positions without an
        // error.
        const bool sigcb = modalidade == u"11" || modalidade == u"14" || modalidade == u"21" || modalidade == u"24";
        // Both branches are references to records found before the reading began, and the lambda's
        // declared return type keeps them so; with a deduced type, a Registro would be copied for
        // each line.
        return sigcb ? tSigcb : tSicob;
    };
    l240.lerT = [](const retorno::Linha& l, const retorno::Registro& r, TvqTitulo& t) {
        // Must come before the refusal test, which reads t.TipoOcorrencia.
        retorno::AplicarOcorrencia(retorno::kOcorrenciasCnab240, l.Codigo(CampoDe(r, "código de movimento")), t);
        // The reason is taken for refusals alone; for other kinds this reader leaves
        // MotivoRejeicaoComando as it was. Columns 214-215 hold one two-digit code, so a title
        // gets one reason here.
        if (ret104::recusado(t.TipoOcorrencia))
            t.MotivoRejeicaoComando = ret104::motivo104(ret104::kMotivos240_104, l.Texto(214, 215));
        // The record passed in decides the columns, so this one line serves the 15-digit SIGCB
        // number and the 10-digit SICOB number.
        t.NossoNumero = l.Codigo(CampoDe(r, "nosso número"));
        t.SeuNumero = l.Texto(CampoDe(r, "número do documento"));
        t.DataVencimento = l.Data(CampoDe(r, "vencimento"));
        t.ValorDocumento = l.Valor(CampoDe(r, "valor do título"));
        t.Sacado.TipoInscricao = retorno::InscricaoDe(l.Trecho(133, 133), u"1", u"2");
        // Columns 135 to 148, 14 characters, given by position and not by a field of the record;
        // they stay the same whichever segment T was chosen.
        t.Sacado.NumeroCPFCGC = l.Texto(135, 148);
        t.Sacado.Nome = l.Texto(CampoDe(r, "nome do sacado"));
        t.ValorDespesaCobranca = l.Valor(CampoDe(r, "tarifa"));
    };
    // Segment U needs nothing of this bank's own, so the shared reader is plugged in without a
    // lambda around it.
    l240.lerU = retorno::LerSegmentoU;
    retorno::LerArquivo240(cobranca, linhas, titulos, l240);
}

// CNAB 400 counterpart of the method above: one header instead of two, and one detail line for
// each title instead of the T and U pair. It, too, only prepares callbacks until LerArquivo400 is
// called.
void TvqBanco104::LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos)
{
    using layout_retorno::CampoDe;
    // Checked before any layout is looked up. One or two lines are refused with the same message
    // as none; three lines are the least that pass.
    if (linhas.size() < 3)
        throw EvqCobranca(QStringLiteral("O retorno está vazio. Não há dados para processar"));
    const layout_cnab::Layout& layout = layout_retorno::Caixa400();
    retorno::Leitura400 l400;
    l400.layout = &layout;
    l400.cabecalho = retorno::Cabecalho400{.codigo = QStringLiteral("104"), .nome = ret104::kNomeBanco104};
    l400.lerHeader = [&layout](const retorno::Linha& h, TvqCobranca& c, TvqCedente& cedente) {
        const retorno::Registro& r = layout_retorno::RegistroDe(layout, "header");
        cedente.Nome = h.Texto(CampoDe(r, "nome do cedente"));
        c.DataArquivo = QDateTime(h.Data(CampoDe(r, "data do arquivo")), QTime(0, 0));
        c.NumeroArquivo = static_cast<int>(h.Numero(CampoDe(r, "sequencial do arquivo")));
    };
    // Any record handed to this test counts as a title; bank 237, by contrast, filters by the
    // record's name.
    l400.ehTitulo = [](const retorno::Registro&) { return true; };
    l400.lerDetalhe = [](const retorno::Linha& l, const retorno::Registro& r, TvqTitulo& t) {
        TvqContaBancaria& conta = t.Cedente.ContaBancaria;
        // Columns 2 and 3 form a two-digit code here, hence "01" and "02" where the CNAB 240
        // headers have "1" and "2".
        t.Cedente.TipoInscricao = retorno::InscricaoDe(l.Trecho(2, 3), u"01", u"02");
        t.Cedente.NumeroCPFCGC = l.Texto(CampoDe(r, "inscrição do cedente"));
        conta.CodigoAgencia = l.Texto(CampoDe(r, "agência"));
        conta.NumeroConta = l.Texto(CampoDe(r, "conta"));
        conta.DigitoConta = l.Texto(CampoDe(r, "dígito da conta"));
        // The company's own text goes to NumeroDocumento. The CNAB 240 reader stores its "número
        // do documento" in SeuNumero instead, so code that matches titles of both formats has to
        // look at both fields.
        t.NumeroDocumento = l.Texto(CampoDe(r, "uso da empresa"));
        t.NossoNumero = l.Codigo(CampoDe(r, "nosso número"));
        t.Carteira = l.Texto(CampoDe(r, "carteira"));
        // The kind comes from this bank's own table, and the test on the next line depends on it.
        retorno::AplicarOcorrencia(ret104::kOcorrencias400_104, l.Codigo(CampoDe(r, "código de ocorrência")), t);
        if (ret104::recusado(t.TipoOcorrencia))
            t.MotivoRejeicaoComando = ret104::motivo104(ret104::kMotivos400_104, l.Texto(CampoDe(r, "código de rejeição")));
        t.DataOcorrencia = l.Data(CampoDe(r, "data da ocorrência"));
        t.DataVencimento = l.Data(CampoDe(r, "vencimento"));
        t.ValorDocumento = l.Valor(CampoDe(r, "valor do título"));
        t.ValorDespesaCobranca = l.Valor(CampoDe(r, "tarifa"));
        t.ValorIOF = l.Valor(CampoDe(r, "IOF"));
        t.ValorAbatimento = l.Valor(CampoDe(r, "abatimento"));
        t.ValorDesconto = l.Valor(CampoDe(r, "desconto"));
        t.ValorPago = l.Valor(CampoDe(r, "valor pago"));
        t.ValorMoraJuros = l.Valor(CampoDe(r, "juros"));
        // The fine has no field to itself: it is kept under other credits, apart from the interest
        // in ValorMoraJuros.
        t.ValorOutrosCreditos = l.Valor(CampoDe(r, "multa"));
        t.DataCredito = l.Data(CampoDe(r, "data do crédito"));
    };
    retorno::LerArquivo400(cobranca, linhas, titulos, l400);
}
