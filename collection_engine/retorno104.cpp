// Return files of bank 104: CNAB 240 (SICOB and SIGCB) and CNAB 400 readers
// and their code tables.

#include "collection_engine/retorno.h"
#include "collection_engine/vqCob104.h"

namespace ret104 {

using retorno::OcorrenciaCodigo;
using retorno::TextoCodigo;

const QString kNomeBanco104 = QStringLiteral("Caixa Econ. Federal");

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

bool recusado(TTipoOcorrencia tipo)
{
    return tipo == toRetornoRegistroRecusado || tipo == toRetornoComandoRecusado;
}

// The reason's text; a code without one keeps its digits and is "Outros motivos".
QString motivo104(std::span<const TextoCodigo> tabela, const QString& codigo)
{
    bool numero = false;
    const int valor = codigo.toInt(&numero);
    const QString texto = numero ? retorno::TextoDoCodigo(tabela, QString::number(valor).rightJustified(2, u'0')) : QString();
    return texto.isEmpty() ? codigo + QStringLiteral(" - Outros motivos") : texto;
}

} // namespace ret104

bool TvqBanco104::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    return retorno::LerPorTamanho(
        cobranca, retorno,
        [this](TvqCobranca& c, const QStringList& l, TvqTituloList& t) { LerRetornoCNAB240(c, l, t); },
        [this](TvqCobranca& c, const QStringList& l, TvqTituloList& t) { LerRetornoCNAB400(c, l, t); });
}

void TvqBanco104::LerRetornoCNAB240(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos)
{
    const QString codigo = QStringLiteral("104");
    retorno::VerificarTamanho(cobranca, linhas, 240, 4);
    retorno::Cursor cursor(linhas, 240);
    const retorno::Linha header = cursor.Proxima();
    retorno::VerificarHeader240(cobranca, header, codigo, ret104::kNomeBanco104);
    const retorno::Linha lote = cursor.Proxima();
    retorno::VerificarLote240(lote);

    TvqCedente cedente;
    cedente.TipoInscricao = retorno::InscricaoDe(header.Trecho(18, 18), u"1", u"2");
    cedente.NumeroCPFCGC = header.Texto(19, 32);
    cedente.CodigoCedente = header.Texto(33, 47);
    cedente.DigitoCodigoCedente = header.Texto(48, 48);
    cedente.ContaBancaria.CodigoAgencia = header.Texto(53, 57);
    cedente.ContaBancaria.DigitoAgencia = header.Texto(58, 58);
    cedente.ContaBancaria.NumeroConta = header.Texto(59, 70);
    cedente.ContaBancaria.DigitoConta = header.Texto(71, 71);
    cedente.Nome = header.Texto(73, 102);
    cedente.ContaBancaria.Banco.SetCodigo(header.Texto(1, 3));
    cobranca.DataArquivo = QDateTime(lote.DataDDMMAAAA(192, 199, "data do arquivo"), QTime(0, 0));
    cobranca.NumeroArquivo = static_cast<int>(lote.Inteiro(184, 191, "número do arquivo"));

    const auto novo = [&cedente] {
        TvqTitulo t;
        t.Cedente = cedente;
        return t;
    };
    const auto lerT = [](const retorno::Linha& l, TvqTitulo& t) {
        t.OcorrenciaOriginal = l.Texto(16, 17);
        t.TipoOcorrencia = retorno::TipoDoCodigo(retorno::kOcorrenciasCnab240, t.OcorrenciaOriginal);
        if (ret104::recusado(t.TipoOcorrencia))
            t.MotivoRejeicaoComando = ret104::motivo104(ret104::kMotivos240_104, l.Texto(214, 215));
        // SIGCB carries the 17 digits the boleto prints ("14" and 15 digits)
        // from position 41; SICOB has blanks there and its number in 47-56.
        const QString sigcb = l.Texto(41, 57);
        bool digitos = sigcb.size() == 17;
        for (QChar c : sigcb)
            digitos = digitos && c.isDigit();
        t.NossoNumero = digitos ? sigcb : l.Texto(47, 56);
        t.SeuNumero = l.Texto(59, 69);
        t.DataVencimento = l.DataDDMMAAAA(74, 81, "vencimento");
        t.ValorDocumento = l.Centavos(82, 96, "valor do título");
        t.Sacado.TipoInscricao = retorno::InscricaoDe(l.Trecho(133, 133), u"1", u"2");
        t.Sacado.NumeroCPFCGC = l.Texto(135, 148);
        t.Sacado.Nome = l.Texto(149, 188);
        t.ValorDespesaCobranca = l.Centavos(199, 213, "tarifa");
    };
    retorno::LerSegmentosTU(cursor, titulos, novo, lerT, retorno::LerSegmentoU);
}

void TvqBanco104::LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos)
{
    const QString codigo = QStringLiteral("104");
    retorno::VerificarTamanho(cobranca, linhas, 400, 3);
    retorno::Cursor cursor(linhas, 400);
    const retorno::Linha header = cursor.Proxima();
    retorno::VerificarHeader400(cobranca, header, codigo, ret104::kNomeBanco104);
    const QString nomeCedente = header.Texto(47, 76);
    cobranca.DataArquivo = QDateTime(header.DataDDMMAA(95, 100, "data do arquivo"), QTime(0, 0));
    cobranca.NumeroArquivo = static_cast<int>(header.Inteiro(390, 394, "número do arquivo"));

    while (!cursor.Fim()) {
        const retorno::Linha l = cursor.Proxima();
        if (l.Em(1) != u'1')
            continue;
        TvqTitulo t = retorno::TituloDetalhe400(l, nomeCedente, codigo);
        t.Cedente.ContaBancaria.NumeroConta = l.Texto(22, 32);
        t.Cedente.ContaBancaria.DigitoConta = l.Texto(33, 33);
        t.NumeroDocumento = l.Texto(38, 62);
        t.NossoNumero = l.Texto(63, 72);
        t.Carteira = l.Texto(107, 108);
        t.OcorrenciaOriginal = l.Texto(109, 110);
        t.TipoOcorrencia = retorno::TipoDoCodigo(ret104::kOcorrencias400_104, t.OcorrenciaOriginal);
        if (ret104::recusado(t.TipoOcorrencia))
            t.MotivoRejeicaoComando = ret104::motivo104(ret104::kMotivos400_104, l.Texto(80, 82));
        t.DataOcorrencia = l.DataDDMMAA(111, 116, "data da ocorrência");
        t.ValorDocumento = l.Centavos(153, 165, "valor do título");
        t.ValorDespesaCobranca = l.Centavos(176, 188, "tarifa");
        t.ValorIOF = l.Centavos(215, 227, "IOF");
        t.ValorAbatimento = l.Centavos(228, 240, "abatimento");
        t.ValorDesconto = l.Centavos(241, 253, "desconto");
        t.ValorMoraJuros = l.Centavos(267, 279, "juros");
        t.ValorOutrosCreditos = l.Centavos(280, 292, "outros créditos");
        t.DataCredito = l.DataDDMMAA(294, 299, "data do crédito");
        titulos.Adicionar(std::move(t));
    }
}
