// Return files of bank 341: the CNAB 400 reader and its code tables.

#include "collection_engine/layout_retorno.h"
#include "collection_engine/retorno.h"
#include "collection_engine/vqCob341.h"

namespace ret341 {

using retorno::OcorrenciaCodigo;
using retorno::TextoCodigo;

// The rows are grouped by kind and not sorted by code: "32" comes after "56", and "04" after "46".
// A search must not rely on their order. About half the codes are charges and share
// toRetornoDebitoTarifas. The third value refines the general kind at the end of the list: "15"
// and "24" are refusals by ncRecusa while their kind stays toRetornoOutrasOcorrencias, so code
// that tests the kind alone doesn't see them as refused.
const OcorrenciaCodigo kOcorrencias[] = {
    {"02", toRetornoRegistroConfirmado},
    {"03", toRetornoRegistroRecusado},
    {"06", toRetornoLiquidado},
    {"08", toRetornoLiquidado},
    {"09", toRetornoBaixado},
    {"11", toRetornoTituloEmSer},
    {"12", toRetornoAbatimentoConcedido},
    {"13", toRetornoAbatimentoCancelado},
    {"14", toRetornoVencimentoAlterado},
    {"16", toRetornoComandoRecusado},
    {"17", toRetornoComandoRecusado},
    {"19", toRetornoRecebimentoInstrucaoProtestar},
    {"20", toRetornoRecebimentoInstrucaoSustarProtesto},
    {"23", toRetornoEncaminhadoACartorio},
    {"26", toRetornoDebitoTarifas},
    {"27", toRetornoDebitoTarifas},
    {"28", toRetornoDebitoTarifas},
    {"29", toRetornoDebitoTarifas},
    {"30", toRetornoDebitoTarifas},
    {"33", toRetornoDebitoTarifas},
    {"36", toRetornoDebitoTarifas},
    {"37", toRetornoDebitoTarifas},
    {"38", toRetornoDebitoTarifas},
    {"39", toRetornoDebitoTarifas},
    {"40", toRetornoDebitoTarifas},
    {"41", toRetornoDebitoTarifas},
    {"42", toRetornoDebitoTarifas},
    {"43", toRetornoDebitoTarifas},
    {"44", toRetornoDebitoTarifas},
    {"48", toRetornoDebitoTarifas},
    {"51", toRetornoDebitoTarifas},
    {"52", toRetornoDebitoTarifas},
    {"53", toRetornoDebitoTarifas},
    {"54", toRetornoDebitoTarifas},
    {"55", toRetornoDebitoTarifas},
    {"56", toRetornoDebitoTarifas},
    {"32", toRetornoProtestado},
    {"34", toRetornoDespesasProtesto},
    {"45", toRetornoDespesasProtesto},
    {"35", toRetornoDespesasSustacaoProtesto},
    {"46", toRetornoDespesasSustacaoProtesto},
    // Codes of the manual without a kind of their own.
    {"04", toRetornoOutrasOcorrencias, ncAlteracao},
    {"05", toRetornoOutrasOcorrencias, ncBaixa},
    {"07", toRetornoOutrasOcorrencias, ncLiquidacao},
    {"10", toRetornoOutrasOcorrencias, ncBaixa},
    {"15", toRetornoOutrasOcorrencias, ncRecusa},
    {"18", toRetornoOutrasOcorrencias},
    {"21", toRetornoOutrasOcorrencias, ncProtesto},
    {"24", toRetornoOutrasOcorrencias, ncRecusa},
    {"25", toRetornoOutrasOcorrencias},
    {"47", toRetornoOutrasOcorrencias, ncBaixa},
    {"57", toRetornoOutrasOcorrencias},
};

// Wording of the bank for each code, which keeps what the kinds merge: "06" and "08" are both
// toRetornoLiquidado, and the text still tells a normal settlement from one at the notary's
// office. "07" has a kind but no row here.
const TextoCodigo kTextosOcorrencia[] = {
    {"02", "02-ENTRADA CONFIRMADA"},
    {"03", "03-ENTRADA REJEITADA (NOTA 20 - TABELA 1)"},
    {"04", "04-ALTERAÇÃO DE DADOS - NOVA ENTRADA"},
    {"05", "05-ALTERAÇÃO DE DADOS - BAIXA"},
    {"06", "06-LIQUIDAÇÃO NORMAL"},
    {"08", "08-LIQUIDAÇÃO EM CARTÓRIO"},
    {"09", "09-BAIXA SIMPLES"},
    {"10", "10-BAIXA POR TER SIDO LIQUIDADO"},
    {"11", "11-EM SER (SÓ NO RETORNO MENSAL)"},
    {"12", "12-ABATIMENTO CONCEDIDO"},
    {"13", "13-ABATIMENTO CANCELADO"},
    {"14", "14-VENCIMENTO ALTERADO"},
    {"15", "15-BAIXAS REJEITADAS (NOTA 20 - TABELA 4)"},
    {"16", "16-INSTRUÇÕES REJEITADAS (NOTA 20 - TABELA 3)"},
    {"17", "17-ALTERAÇÃO DE DADOS REJEITADOS (NOTA 20 - TABELA 2)"},
    {"18", "18-COBRANÇA CONTRATUAL - ABATIMENTO E BAIXA BLOQUEADOS(NOTA 20 - TABELA 5)"},
    {"19", "19-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE PROTESTO"},
    {"20", "20-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE SUSTAÇÃO DE PROTESTO /TARIFA"},
    {"21", "21-CONFIRMA RECEBIMENTO DE INSTRUÇÃO DE NÃO PROTESTAR"},
    {"23", "23-PROTESTO ENVIADO A CARTÓRIO/TARIFA"},
    {"24", "24-INSTRUÇÃO DE PROTESTO REJEITADA / SUSTADA / PENDENTE (NOTA 20 - TABELA 7)"},
    {"25", "25-ALEGAÇÕES DO SACADO (NOTA 20 - TABELA 6)"},
    {"26", "26-TARIFA DE AVISO DE COBRANÇA"},
    {"27", "27-TARIFA DE EXTRATO POSIÇÃO (B40X)"},
    {"28", "28-TARIFA DE RELAÇÃO DAS LIQUIDAÇÕES"},
    {"29", "29-TARIFA DE MANUTENÇÃO DE TÍTULOS VENCIDOS"},
    {"30", "30-DÉBITO MENSAL DE TARIFAS (PARA ENTRADAS E BAIXAS)"},
    {"32", "32-BAIXA POR TER SIDO PROTESTADO"},
    {"33", "33-CUSTAS DE PROTESTO"},
    {"34", "34-CUSTAS DE SUSTAÇÃO"},
    {"35", "35-CUSTAS DE CARTÓRIO DISTRIBUIDOR"},
    {"36", "36-CUSTAS DE EDITAL"},
    {"37", "37-TARIFA DE EMISSÃO DE BLOQUETO/TARIFA DE ENVIO DE DUPLICATA"},
    {"38", "38-TARIFA DE INSTRUÇÃO"},
    {"39", "39-TARIFA DE OCORRÊNCIAS"},
    {"40", "40-TARIFA MENSAL DE EMISSÃO DE BLOQUETO/TARIFA MENSAL DE ENVIO DE DUPLICATA"},
    {"41", "41-DÉBITO MENSAL DE TARIFAS - EXTRATO DE POSIÇÃO (B4EP/B4OX)"},
    {"42", "42-DÉBITO MENSAL DE TARIFAS - OUTRAS INSTRUÇÕES"},
    {"43", "43-DÉBITO MENSAL DE TARIFAS - MANUTENÇÃO DE TÍTULOS VENCIDOS"},
    {"44", "44-DÉBITO MENSAL DE TARIFAS - OUTRAS OCORRÊNCIAS"},
    {"45", "45-DÉBITO MENSAL DE TARIFAS - PROTESTO"},
    {"46", "46-DÉBITO MENSAL DE TARIFAS - SUSTAÇÃO DE PROTESTO"},
    {"47", "47-BAIXA COM TRANSFERÊNCIA PARA DESCONTO"},
    {"48", "48-CUSTAS DE SUSTAÇÃO JUDICIAL"},
    {"51", "51-TARIFA MENSAL REF A ENTRADAS BANCOS CORRESPONDENTES NA CARTEIRA"},
    {"52", "52-TARIFA MENSAL BAIXAS NA CARTEIRA"},
    {"53", "53-TARIFA MENSAL BAIXAS EM BANCOS CORRESPONDENTES NA CARTEIRA"},
    {"54", "54-TARIFA MENSAL  DE LIQUIDAÇÕES NA CARTEIRA"},
    {"55", "55-TARIFA MENSAL DE LIQUIDAÇÕES EM BANCOS CORRESPONDENTES NA CARTEIRA"},
    {"56", "56-CUSTAS DE IRREGULARIDADE"},
    {"57", "57-INSTRUÇÃO CANCELADA(NOTA 20 - TABELA 8)"},
};

// Unlike the reasons of banks 104 and 237, these texts don't begin with their code. The reader
// keeps the raw codes in MotivoRejeicaoComando and the text in DescricaoMotivoRejeicaoComando, so
// the two must be read together to know which code a text belongs to.
const TextoCodigo kMotivos[] = {
    {"03", "AG. COBRADORA - NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA  PELO CEP OU CEP INVÁLIDO"},
    {"04", "ESTADO - SIGLA DO ESTADO INVÁLIDA"},
    {"05", "DATA VENCIMENTO - PRAZO DA OPERAÇÃO MENOR QUE PRAZO MÍNIMO OU MAIOR QUE O MÁXIMO"},
    {"07", "VALOR DO TÍTULO - VALOR DO TÍTULO MAIOR QUE 10.000.000,00"},
    {"08", "NOME DO SACADO - NÃO INFORMADO OU DESLOCADO"},
    {"09", "AGÊNCIA/CONTA - AGÊNCIA ENCERRADA"},
    {"10", "LOGRADOURO - NÃO INFORMADO OU DESLOCADO"},
    {"11", "CEP\t- CEP NÃO NUMÉRICO"},
    {"12", "SACADOR / AVALISTA - NOME NÃO INFORMADO OU DESLOCADO (BANCOS CORRESPONDENTES)"},
    {"13", "ESTADO/CEP - CEP INCOMPATÍVEL COM A SIGLA DO ESTADO"},
    {"14", "NOSSO NÚMERO - NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
    {"15", "NOSSO NÚMERO - NOSSO NÚMERO EM DUPLICIDADE NO MESMO MOVIMENTO"},
    {"18", "DATA DE ENTRADA - DATA DE ENTRADA INVÁLIDA PARA OPERAR COM ESTA CARTEIRA"},
    {"19", "OCORRÊNCIA - OCORRÊNCIA INVÁLIDA"},
    {"21", "AG. COBRADORA - CARTEIRA NÃO ACEITA DEPOSITÁRIA CORRESPONDENTE/ESTADO DA AGÊNCIA DIFERENTE DO ESTADO DO SACADO/AG. COBRADORA NÃO CONSTA NO CADASTRO OU  ENCERRANDO"},
    {"22", "CARTEIRA - CARTEIRA NÃO PERMITIDA (NECESSÁRIO CADASTRAR FAIXA LIVRE)"},
    {"27", "CGC INAPTO - CGC DO CEDENTE INAPTO"},
    {"29", "CÓDIGO EMPRESA - CATEGORIA DA CONTA INVÁLIDA"},
    {"35", "VALOR DO IOF - IOF MAIOR QUE 5%"},
    {"36", "QTDADE DE MOEDA - QUANTIDADE DE MOEDA INCOMPATÍVEL COM VALOR DO TÍTULO"},
    {"37", "CGC/CPF DO SACADO - NÃO NUMÉRICO OU IGUAL A ZEROS"},
    {"42", "NOSSO NÚMERO - NOSSO NÚMERO FORA DE FAIXA"},
    {"52", "AG. COBRADORA - EMPRESA NÃO ACEITA BANCO CORRESPONDENTE  - COBRANÇA MENSAGEM"},
    {"53", "AG. COBRADORA - EMPRESA NÃO ACEITA BANCO CORRESPONDENTE"},
    {"54", "DATA DE VENCTO - BANCO CORRESPONDENTE - TÍTULO COM VENCIMENTO INFERIOR A 15 DIAS"},
    {"55", "DEP/BCO CORRESP - CEP NÃO PERTENCE A DEPOSITÁRIA INFORMADA"},
    {"56", "DT VENCTO/BCO CORRESP - VENCTO SUPERIOR A 180 DIAS DA DATA DE ENTRADA"},
    {"57", "DATA DE VENCTO - CEP SÓ DEPOSITÁRIA BCO DO BRASIL COM VENCTO INFERIOR A 8 DIAS"},
    {"60", "ABATIMENTO - VALOR DO ABATIMENTO INVÁLIDO"},
    {"61", "JUROS DE MORA - JUROS DE MORA MAIOR QUE O PERMITIDO"},
    {"62", "DESCONTO - VALOR DO DESCONTO MAIOR QUE O VALOR DO TÍTULO"},
    {"63", "IMPORTÂNCIA POR DIA DE DESCONTO - NÃO PERMITIDO"},
    {"64", "EMISSÃO DO TÍTULO - DATA DE EMISSÃO DO TÍTULO INVÁLIDA (VENDOR)"},
    {"65", "TAXA FINANCTO - TAXA INVÁLIDA (VENDOR)"},
    {"66", "DATA DE VENCTO - INVALIDA/FORA DE PRAZO DE OPERAÇÃO (MÍNIMO OU MÁXIMO)"},
    {"67", "VALOR/QTIDADE - VALOR DO TÍTULO/QUANTIDADE DE MOEDA INVÁLIDO"},
    {"68", "CARTEIRA - CARTEIRA INVÁLIDA"},
    {"98", "FLASH INVÁLIDO - REGISTRO MENSAGEM SEM FLASH CADASTRADO OU FLASH INFORMADO DIFERENTE DO CADASTRADO"},
    {"99", "FLASH INVÁLIDO - CONTA DE COBRANÇA COM FLASH CADASTRADO E SEM REGISTRO DE MENSAGEM CORRESPONDENTE"},
};

// Species of the detail; any other code, and blanks, are edOutros.
struct EspecieCodigo {
    // Plain ASCII digits, which is what allows the comparison through QLatin1String.
    const char* codigo;
    TEspecieDocumento especie;
};
// The codes jump from "09" to "13"; "10", "11" and "12" therefore end as edOutros.
const EspecieCodigo kEspecies[] = {
    {"01", edDuplicataMercantil}, {"02", edNotaPromissoria}, {"03", edNotaSeguro}, {"04", edMensalidadeEscolar},
    {"05", edRecibo},             {"06", edContrato},        {"07", edCosseguros}, {"08", edDuplicataServico},
    {"09", edLetraCambio},        {"13", edNotaDebito},
};

// Turns the text of the species field into the enum and can't fail: an unexpected code doesn't
// stop the file, it just loses its detail.
TEspecieDocumento especie341(const QString& codigo)
{
    // A plain walk that stops at the first equal code. The codes are unique, so the order of the
    // rows doesn't matter. The comparison is on the whole text, so "1" doesn't match "01".
    for (const EspecieCodigo& e : kEspecies)
        if (codigo == QLatin1String(e.codigo))
            return e.especie;
    return edOutros;
}

} // namespace ret341

QString TvqBanco341::VerificaOcorrenciaOriginal(const QString& codigo)
{
    // Independent of the kind; the detail reader calls it with the same code it then classifies.
    return retorno::TextoDoCodigo(ret341::kTextosOcorrencia, codigo);
}

// Passes a single reader, the CNAB 400 one, where banks 104 and 237 fill two places.
bool TvqBanco341::LerRetorno(TvqCobranca& cobranca, const QStringList& retorno)
{
    // The header's checks come first, a CNAB 240 file among what they refuse.
    return retorno::LerRetornoCompleto(
        cobranca, retorno,
        [this](TvqCobranca& c, const QStringList& l, TvqTituloList& t) { LerRetornoCNAB400(c, l, t); });
}

// Collects what is particular to this bank in a Leitura400 and lets retorno::LerArquivo400 do the
// reading. The detail callback differs from the other two banks' in three ways: the account
// doubles as the cedente's code, the species is decoded, and the rejection field is read for every
// title.
void TvqBanco341::LerRetornoCNAB400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos)
{
    using layout_retorno::CampoDe;
    const layout_cnab::Layout& layout = layout_retorno::Itau400();
    retorno::Leitura400 l400;
    l400.layout = &layout;
    // Names its verification mode explicitly, where banks 104 and 237 keep the default of
    // Cabecalho400. The fields are set by designated initializers, which C++ requires in the order
    // of declaration, so a new one can't simply be added at the end.
    l400.cabecalho = retorno::Cabecalho400{.codigo = QStringLiteral("341"), .nome = GetNomeBanco(),
                                           .verificacao = retorno::Cabecalho400::Verificacao::CabecalhoETamanho,
                                           .mensagemComLayout = false};
    l400.lerHeader = [&layout](const retorno::Linha& h, TvqCobranca& c, TvqCedente& cedente) {
        const retorno::Registro& r = layout_retorno::RegistroDe(layout, "header");
        cedente.Nome = h.Texto(CampoDe(r, "nome do cedente"));
        // The header holds a day without an hour; midnight fills the rest, and an invalid date
        // leaves DataArquivo invalid.
        c.DataArquivo = QDateTime(h.Data(CampoDe(r, "data do arquivo")), QTime(0, 0));
        c.NumeroArquivo = static_cast<int>(h.Numero(CampoDe(r, "sequencial do arquivo")));
    };
    // Each record offered counts as a title, as with bank 104; there is no filter by record name.
    l400.ehTitulo = [](const retorno::Registro&) { return true; };
    // Captures the object because the description comes from a member function. The occurrence and
    // reason tables are reached by name.
    l400.lerDetalhe = [this](const retorno::Linha& l, const retorno::Registro& r, TvqTitulo& t) {
        TvqContaBancaria& conta = t.Cedente.ContaBancaria;
        t.Cedente.TipoInscricao = retorno::InscricaoDe(l.Trecho(2, 3), u"01", u"02");
        t.Cedente.NumeroCPFCGC = l.Texto(CampoDe(r, "inscrição da empresa"));
        conta.CodigoAgencia = l.Texto(CampoDe(r, "agência"));
        conta.NumeroConta = l.Texto(CampoDe(r, "conta"));
        // The cedente's code is taken from the account number, not from columns of its own, so the
        // account has to be read first. A change to how NumeroConta is read changes the cedente's
        // code as well.
        t.Cedente.CodigoCedente = conta.NumeroConta;
        conta.DigitoConta = l.Texto(CampoDe(r, "dígito da conta"));
        // Same dependence for the check digit: DigitoConta must already be filled.
        t.Cedente.DigitoCodigoCedente = conta.DigitoConta;
        // The company's own text goes to SeuNumero here, while NumeroDocumento has a separate
        // field further down. Bank 104's CNAB 400 reader puts its "uso da empresa" in
        // NumeroDocumento.
        t.SeuNumero = l.Texto(CampoDe(r, "uso da empresa"));
        t.NossoNumero = l.Codigo(CampoDe(r, "nosso número"));
        t.Carteira = l.Texto(CampoDe(r, "carteira"));
        // A fixed value and not something read: this reader takes just the payer's name from the
        // line, neither the type nor the number of a registration.
        t.Sacado.TipoInscricao = tiOutro;
        // Blank or unlisted species give edOutros, so the field always gets a value.
        t.EspecieDocumento = ret341::especie341(l.Texto(CampoDe(r, "espécie")));
        // Kept in a variable so that description and kind come from the same code. For "09" they
        // are "09-BAIXA SIMPLES" and toRetornoBaixado.
        const QString ocorrencia = l.Codigo(CampoDe(r, "código de ocorrência"));
        t.DescricaoOcorrenciaOriginal = VerificaOcorrenciaOriginal(ocorrencia);
        retorno::AplicarOcorrencia(ret341::kOcorrencias, ocorrencia, t);
        t.DataOcorrencia = l.Data(CampoDe(r, "data da ocorrência"));
        t.NumeroDocumento = l.Texto(CampoDe(r, "número do documento"));
        t.DataVencimento = l.Data(CampoDe(r, "vencimento"));
        t.ValorDocumento = l.Valor(CampoDe(r, "valor do título"));
        t.ValorDespesaCobranca = l.Valor(CampoDe(r, "tarifa"));
        t.ValorIOF = l.Valor(CampoDe(r, "IOF"));
        t.ValorAbatimento = l.Valor(CampoDe(r, "abatimento"));
        t.ValorDesconto = l.Valor(CampoDe(r, "desconto"));
        // The amount paid comes from the field for the principal; interest and other credits are
        // stored separately below and aren't added to it.
        t.ValorPago = l.Valor(CampoDe(r, "valor principal"));
        t.ValorMoraJuros = l.Valor(CampoDe(r, "juros de mora"));
        t.ValorOutrosCreditos = l.Valor(CampoDe(r, "outros créditos"));
        t.DataCredito = l.Data(CampoDe(r, "data do crédito"));
        t.Sacado.Nome = l.Texto(CampoDe(r, "nome do sacado"));
        // Four reasons of two digits; the last one with a text stands.
        const layout_cnab::Campo& erros = CampoDe(r, "erros");
        // Stores the whole field as read, all pairs together, and without asking whether the title
        // was refused. Since "15" and "24" carry their refusal in the third value and not in the
        // kind, a test on the kind like the one for bank 237 would drop their codes.
        t.MotivoRejeicaoComando = l.Texto(erros);
        // Start and end come from the layout field, so the pairs follow it if it moves. With
        // "03080000" the texts of "03" and "08" are found, "00" has none, and the description
        // becomes that of "08", "NOME DO SACADO - NÃO INFORMADO OU DESLOCADO".
        const QStringList motivos = retorno::TextosDosPares(l, erros.inicio, erros.Fim(), "motivos da rejeição", ret341::kMotivos);
        // The test for an empty list is needed because last() requires at least one element. A
        // title without known reasons gets an empty description, which also clears any earlier
        // one.
        t.DescricaoMotivoRejeicaoComando = motivos.isEmpty() ? QString() : motivos.last();
    };
    // The reading starts here. The lambdas refer to local names of this method, so l400 must not
    // be kept beyond it.
    retorno::LerArquivo400(cobranca, linhas, titulos, l400);
}
