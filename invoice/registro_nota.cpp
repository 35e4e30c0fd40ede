/*
 * Builds the SQL that reads, inserts, updates and deletes one invoice header, all from a single
 * column table, so that the statements cannot drift apart. Each table entry carries bit flags
 * saying where the column is left out or how it is read; colunasSem turns them into name lists,
 * and the sql functions turn the lists into text. The functions only return strings and lists, and
 * the caller prepares the statements and binds the parameters, whose names equal the column names.
 * The end of the file classifies invoice states: which ones block an invoice and which ones refuse
 * its saving.
 */
#include "invoice/registro_nota.h"

namespace registro_nota {

namespace {

// Adding a line here puts the column into the SELECT at once, and into the INSERT and UPDATE
// unless a flag keeps it out. The name goes into the SQL unchanged and also names the parameter,
// so it must be an exact column of NOTA. Flags combine with |: CODIGO_NUMERICO is inserted but not
// updated, while MOTIVO_CANCELAMENTO is only read.
const ColunaNota kColunasNota[] = {
    {"EMPRESA", 0},
    {"SERIE", 0},
    {"NUMERO", 0},
    {"CODIGO_NUMERICO", SemAlteracao},
    {"STATUS", 0},
    {"STATUS_FATURAMENTO", 0},
    {"NOTA_ENTRADA", 0},
    {"MODELO_DOCUMENTO_FISCAL", 0},
    {"SITUACAO_DOCUMENTO_FISCAL", 0},
    {"FINALIDADE_EMISSAO_NFE", 0},
    {"FORMA_EMISSAO_NFE", 0},
    {"DATA_ENTRADA_NFE_SCAN", SomenteData},
    {"JUSTIFICATIVA_NFE_SCAN", 0},
    {"NSU_NOTA_FISCAL", 0},
    {"EMISSAO", SomenteData},
    {"DATA_SAIDA", SomenteData},
    {"HORA_SAIDA", 0},
    {"NUMERO_PEDIDO", 0},
    {"ORDEM_COMPRA_PEDIDO", 0},
    {"MODELO_NOTA_REFERENCIADA", 0},
    {"IDENTIFICACAO_XML", 0},
    {"IDENTIFICACAO_XML_COMPLEMENTAR", 0},
    {"PROTOCOLO_ENVIO_NFE", 0},
    {"PROTOCOLO_CANCELA_NFE", 0},
    {"PROTOCOLO_INUTILIZACAO_NFE", 0},
    {"MOTIVO_CANCELAMENTO_NFE", 0},
    {"MOTIVO_CANCELAMENTO", SemInclusao | SemAlteracao},
    {"LOTE_NFE", 0},
    {"ARQUIVO_XML", 0},
    // The electronic-invoice program's own, written through its view.
    {"ARQUIVO_XML_CANCELAMENTO", SemInclusao | SemAlteracao},
    {"ENVIO_EMAIL_NFE", SemInclusao | SemAlteracao},
    {"CLIENTE", 0},
    {"NOME_CLIENTE", 0},
    {"ENDERECO_CLIENTE", 0},
    {"NUMERO_ENDERECO_CLIENTE", 0},
    {"COMPLEMENTO_ENDERECO_CLIENTE", 0},
    {"BAIRRO_CLIENTE", 0},
    {"CEP_CLIENTE", 0},
    {"CIDADE_CLIENTE", 0},
    {"CODIGO_CIDADE_CLIENTE", 0},
    {"ESTADO_CLIENTE", 0},
    {"CODIGO_ESTADO_CLIENTE", 0},
    {"PAIS_CLIENTE", 0},
    {"NOME_PAIS_CLIENTE", 0},
    {"CNPJ_CPF_CLIENTE", 0},
    {"IE_RG_CLIENTE", 0},
    {"TIPO_IE", 0},
    {"FONE_CLIENTE", 0},
    {"CONTATO", 0},
    {"SUFRAMA_CLIENTE", 0},
    {"LOCAL_ENTREGA", 0},
    {"CNPJ_CPF_ENTREGA", 0},
    {"IE_LOCAL_ENTREGA", 0},
    {"ENDERECO_ENTREGA", 0},
    {"NUMERO_ENDERECO_ENTREGA", 0},
    {"COMPLEMENTO_ENTREGA", 0},
    {"BAIRRO_ENTREGA", 0},
    {"CEP_ENTREGA", 0},
    {"CIDADE_ENTREGA", 0},
    {"CODIGO_CIDADE_ENTREGA", 0},
    {"ESTADO_ENTREGA", 0},
    {"CODIGO_ESTADO_ENTREGA", 0},
    {"PAIS_ENTREGA", 0},
    {"NOME_PAIS_ENTREGA", 0},
    {"FONE_LOCAL_ENTREGA", SemInclusao | SemAlteracao},
    {"ENDERECO_COBRANCA", 0},
    {"BAIRRO_COBRANCA", 0},
    {"CEP_COBRANCA", 0},
    {"CIDADE_COBRANCA", 0},
    {"ESTADO_COBRANCA", 0},
    {"VENDA_A_CONSUMIDOR_FINAL", 0},
    {"CONSUMO_FINS_AGRICOLA", 0},
    {"CODIGO_TTD", 0},
    {"NATUREZA_OPERACAO", 0},
    {"DESCRICAO_NATUREZA_OPERACAO", 0},
    {"DESCRICAO_NATUREZA_NOTA_FISCAL", 0},
    {"UTILIZA_PRECO_CUSTO", 0},
    {"NOTA_FISCAL_EXPORTACAO", 0},
    {"NOTA_FISCAL_IMPORTACAO", 0},
    {"NOTA_FISCAL_PRODUTOR", 0},
    {"ALIQUOTA_ICMS", 0},
    {"LEGISLACAO", 0},
    {"OBSERVACAO_LEGISLACAO", 0},
    {"REPRESENTANTE", 0},
    {"NOME_REPRESENTANTE", 0},
    {"TIPO_REPRESENTANTE", 0},
    {"COMISSAO", 0},
    {"TIPO_COMISSAO", 0},
    {"TABELA_PRECO_VENDA", 0},
    {"TAXA_CONVERSAO_DOLAR", 0},
    {"MODALIDADE_FRETE", 0},
    {"TRANSPORTADORA", 0},
    {"NOME_TRANSPORTADORA", 0},
    {"ENDERECO_TRANSPORTADORA", 0},
    {"BAIRRO_TRANSPORTADORA", 0},
    {"CEP_TRANSPORTADORA", 0},
    {"CIDADE_TRANSPORTADORA", 0},
    {"ESTADO_TRANSPORTADORA", 0},
    {"CNPJ_CPF_TRANSPORTADORA", 0},
    {"IE_RG_TRANSPORTADORA", 0},
    {"RNTC_TRANSPORTADORA", 0},
    {"PLACA", 0},
    {"UF_PLACA", 0},
    {"PLACA_REBOQUE", 0},
    {"UF_PLACA_REBOQUE", 0},
    {"MOTORISTA", 0},
    {"NOME_MOTORISTA", 0},
    {"DOCUMENTO_MOTORISTA", SemAlteracao},
    {"REDESPACHO", 0},
    {"NOME_REDESPACHO", 0},
    {"ENDERECO_REDESPACHO", 0},
    {"BAIRRO_REDESPACHO", 0},
    {"CEP_REDESPACHO", 0},
    {"CIDADE_REDESPACHO", 0},
    {"ESTADO_REDESPACHO", 0},
    {"CNPJ_CPF_REDESPACHO", 0},
    {"IE_RG_REDESPACHO", 0},
    {"FONE_REDESPACHO", 0},
    {"TIPO_REDESPACHO", 0},
    {"QUANTIDADE", 0},
    {"ESPECIE", 0},
    {"MARCA", 0},
    {"NUMERO_NOTA", 0},
    {"VOLUME", 0},
    {"CUBAGEM", 0},
    {"PESO_BRUTO", 0},
    {"PESO_LIQUIDO", 0},
    {"TOTAL_PRODUTO", 0},
    {"TOTAL_SERVICO", 0},
    {"TOTAL", 0},
    {"VALOR_DESCONTO", 0},
    {"TOTAL_DESCONTO", 0},
    {"VALOR_FRETE", 0},
    {"VALOR_SEGURO", 0},
    {"VALOR_DESPESA", 0},
    {"BASE_ICMS", 0},
    {"VALOR_ICMS", 0},
    {"DESCONTO_ICMS", 0},
    {"VALOR_ICMS_DIFERIMENTO", 0},
    {"BASE_DEBITO_ICMS", 0},
    {"VALOR_DEBITO_ICMS", 0},
    {"BASE_SUBSTITUICAO_TRIBUTARIA", 0},
    {"VALOR_SUBSTITUICAO_TRIBUTARIA", 0},
    {"BASE_SUBSTITUICAO_OBSERVACAO", 0},
    {"VALOR_SUBSTITUICAO_OBSERVACAO", 0},
    {"BASE_IPI", 0},
    {"VALOR_IPI", 0},
    {"DESCONTO_IPI", 0},
    {"VALOR_IPI_DEVOLUCAO", 0},
    {"BASE_PIS", 0},
    {"VALOR_PIS", 0},
    {"BASE_COFINS", 0},
    {"VALOR_COFINS", 0},
    {"DESCONTO_PIS_COFINS", 0},
    {"BASE_ISS", 0},
    {"VALOR_ISS", 0},
    {"BASE_CALCULO_IMPORTACAO", 0},
    {"VALOR_IMPOSTO_IMPORTACAO", 0},
    {"VALOR_FCP_DESTINO", 0},
    {"VALOR_ICMS_INTER_ORIGEM", 0},
    {"VALOR_ICMS_INTER_DESTINO", 0},
    {"VALOR_IMPOSTO_NACIONAL", 0},
    {"VALOR_IMPOSTO_ESTADUAL", 0},
    {"VALOR_IMPOSTO_MUNICIPAL", 0},
    {"VALOR_PRODUTOR", 0},
    {"BASE_RETENCAO_IR", 0},
    {"VALOR_RETENCAO_IR", 0},
    {"BANCO", 0},
    {"NOME_BANCO", 0},
    {"INSTRUCAO_COBRANCA", 0},
    {"DESCRICAO_INSTRUCAO_COBRANCA", 0},
    {"PLANO_CONTAS", 0},
    {"CENTRO_CUSTO", 0},
    {"INDICADOR_FORMA_PAGAMENTO", 0},
    {"VALOR_ENTRADA", 0},
    {"DIAS_01", 0},
    {"DIAS_02", 0},
    {"DIAS_03", 0},
    {"DIAS_04", 0},
    {"DIAS_05", 0},
    {"DIAS_06", 0},
    {"DIAS_07", 0},
    {"DIAS_08", 0},
    {"DIAS_09", 0},
    {"DIAS_10", 0},
    {"DIAS_11", 0},
    {"DIAS_12", 0},
    {"DIAS_13", 0},
    {"DIAS_14", 0},
    {"DIAS_15", 0},
    {"DIAS_16", 0},
    {"OBSERVACAO_EXTRA_01", 0},
    {"OBSERVACAO_EXTRA_02", 0},
    {"OBSERVACAO_EXTRA_03", 0},
    {"OBSERVACAO_EXTRA_04", SemAlteracao},
    {"OBSERVACAO_EXTRA_05", SemAlteracao},
    {"OBSERVACAO_EXTRA_06", SemAlteracao},
    {"OBSERVACAO_PEDIDO", 0},
    {"NUMERO_DOCUMENTO_IMPORTACAO", 0},
    {"DATA_REGISTRO_IMPORTACAO", SomenteData},
    {"LOCAL_DESEMBARACO_IMPORTACAO", 0},
    {"UF_DESEMBARACO_IMPORTACAO", 0},
    {"DATA_DESEMBARACO_IMPORTACAO", SomenteData},
    {"VIA_TRANSPORTE", 0},
    {"FORMA_IMPORTACAO", 0},
    {"TOTAL_IMPORTACAO_INVOICE", 0},
    {"TOTAL_IMPORTACAO_REAL", 0},
    {"NAVIO_EXPORTACAO", SemInclusao | SemAlteracao},
    {"NOME_NAVIO_EXPORTACAO", SemInclusao | SemAlteracao},
    {"PORTO_EMBARQUE_EXPORTACAO", SemInclusao | SemAlteracao},
    {"NOME_PORTO_EMBARQUE_EXPORTACAO", SemInclusao | SemAlteracao},
    {"PORTO_DESTINO_EXPORTACAO", SemInclusao | SemAlteracao},
    {"NOME_PORTO_DESTINO_EXPORTACAO", SemInclusao | SemAlteracao},
    {"UF_EMBARQUE", SemInclusao | SemAlteracao},
    {"LOCAL_EMBARQUE", SemInclusao | SemAlteracao},
    {"MARKS_NUMBERS_EXPORTACAO", 0},
    {"CONTRATO_EXPORTACAO", 0},
    {"PALLETS_EXPORTACAO", SemInclusao | SemAlteracao},
    {"NCM_EXPORTACAO", SemInclusao | SemAlteracao},
    // What the authorisation did, recorded by the database's own rule.
    {"BAIXA_PEDIDO_AUTORIZACAO", SemInclusao | SemAlteracao},
    {"LOTE_PRODUCAO_AUTORIZACAO", SemInclusao | SemAlteracao},
};

// Copies of stored values kept beside the row; never written back.
const char* const kCopiasNota[][2] = {
    {"LAST_CLIENTE", "CLIENTE"},
    {"LAST_VALOR_DESCONTO", "VALOR_DESCONTO"},
    {"LAST_VALOR_FRETE", "VALOR_FRETE"},
    {"LAST_VALOR_SEGURO", "VALOR_SEGURO"},
    {"LAST_VALOR_DESPESA", "VALOR_DESPESA"},
    {"LAST_NATUREZA_OPERACAO", "NATUREZA_OPERACAO"},
    {"LAST_REPRESENTANTE", "REPRESENTANTE"},
    {"LAST_VALOR_PRODUTOR", "VALOR_PRODUTOR"},
    {"LAST_TOTAL", "TOTAL"},
    {"LAST_ALIQUOTA_ICMS", "ALIQUOTA_ICMS"},
    {"TAXA_CONVERSAO_DOLAR_NOVA", "TAXA_CONVERSAO_DOLAR"},
};

// Drops a column when it has at least one of the flags in exclusao, and keeps the table's order. A
// mask of 0 matches no flag and so returns each column; SomenteData affects the result only if the
// caller asks for it.
QStringList colunasSem(int exclusao)
{
    QStringList r;
    for (const auto& c : kColunasNota)
        if (!(c.exclusao & exclusao))
            r << QString::fromLatin1(c.nome);
    return r;
}

} // namespace

// Hands out the static table itself, which lives as long as the program and must not be freed. It
// has no end marker, so a caller that walks it needs quantidade; null is accepted when the size is
// not wanted.
const ColunaNota* colunas(int* quantidade)
{
    if (quantidade)
        *quantidade = static_cast<int>(std::size(kColunasNota));
    return kColunasNota;
}

QStringList nomesColunas()
{
    return colunasSem(0);
}

// Columns flagged only SemAlteracao remain in this list, which makes the insert the one statement
// here that writes them: CODIGO_NUMERICO, DOCUMENTO_MOTORISTA and OBSERVACAO_EXTRA_04 to 06.
QStringList colunasInclusao()
{
    return colunasSem(SemInclusao);
}

// Both flags are excluded, so a column that the insert leaves out is not written by the update
// either.
QStringList colunasAlteracao()
{
    QStringList r = colunasSem(SemInclusao | SemAlteracao);
    // The three key columns carry no flag because the insert needs them. They are taken out here
    // so that an ordinary update cannot move the row to another key.
    r.removeAll(QStringLiteral("EMPRESA"));
    r.removeAll(QStringLiteral("SERIE"));
    r.removeAll(QStringLiteral("NUMERO"));
    return r;
}

// Selects the stored columns, then the LAST_ copies, then descriptions from related tables, for
// the one invoice given by EMPRESA, SERIE and NUMERO. Only the first group comes from
// kColunasNota, which is why the other two never enter the write statements.
QString sqlLeitura()
{
    QStringList campos;
    // Date-only columns are cast and keep their name through the alias: EMISSAO becomes
    // "CAST(N.EMISSAO AS DATE) AS EMISSAO", with one argument filling both places. Other columns
    // become plain "N.STATUS". The N prefix is needed because joined tables have columns of the
    // same name, such as EMPRESA.
    for (const auto& c : kColunasNota)
        campos << ((c.exclusao & SomenteData) ? QStringLiteral("CAST(N.%1 AS DATE) AS %1").arg(QString::fromLatin1(c.nome))
                                              : QStringLiteral("N.") + QString::fromLatin1(c.nome));
    // The pairs hold the alias first and the stored column second, so the arguments are swapped:
    // the first pair gives "N.CLIENTE AS LAST_CLIENTE". Right after reading, copy and column hold
    // the same value.
    for (const auto& c : kCopiasNota)
        campos << QStringLiteral("N.%1 AS %2").arg(QString::fromLatin1(c[1]), QString::fromLatin1(c[0]));
    // Several of the joined tables call their text DESCRICAO, so each gets an alias of its own;
    // without them the fields could not be told apart by name.
    campos << QStringLiteral("CC.DESCRICAO AS DESCRICAO_CENTRO_CUSTO")
           << QStringLiteral("PC.DESCRICAO AS DESCRICAO_PLANO_CONTAS")
           << QStringLiteral("IC.SITUACAO_TITULO") << QStringLiteral("IC.VENDA_CARTAO_CREDITO")
           << QStringLiteral("MF.DESCRICAO AS DESCRICAO_MODALIDADE_FRETE")
           << QStringLiteral("IFP.DESCRICAO AS DESCRICAO_INDICADOR_PAGAMENTO")
           << QStringLiteral("MD.DESCRICAO AS DESCRICAO_NOTA_REFERENCIADA")
           << QStringLiteral("CI.CODIGO_ESTADO_IBGE") << QStringLiteral("CL.EMAIL AS EMAIL_CLIENTE")
           << QStringLiteral("LT.DESCRICAO_LISTA AS DESCRICAO_TABELA_PRECO_VENDA")
           << QStringLiteral("AE.INSCRICAO_ESTADUAL_ST");
    // Outer joins keep the invoice readable when it has no cost centre, carrier terms or price
    // list; those fields then come back null. A join added here must match at most one row, or the
    // invoice would be returned twice. The city is reached through PARSIS, so CODIGO_ESTADO_IBGE
    // belongs to the company's city and not to the customer's.
    return QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")) +
           QStringLiteral(
               " FROM NOTA N"
               " LEFT OUTER JOIN CENTRO_CUSTO CC ON (CC.EMPRESA = N.EMPRESA AND CC.CADASTRO = N.CENTRO_CUSTO)"
               " LEFT OUTER JOIN PLANO_CONTAS PC ON (PC.EMPRESA = N.EMPRESA AND PC.CADASTRO = N.PLANO_CONTAS)"
               " LEFT OUTER JOIN INSTRUCAO_COBRANCA IC ON (IC.EMPRESA = N.EMPRESA AND IC.CADASTRO = N.INSTRUCAO_COBRANCA)"
               " LEFT OUTER JOIN MODALIDADE_FRETE MF ON (MF.CADASTRO = N.MODALIDADE_FRETE)"
               " LEFT OUTER JOIN INDICADOR_FORMA_PAGAMENTO IFP ON (IFP.CADASTRO = N.INDICADOR_FORMA_PAGAMENTO)"
               " LEFT OUTER JOIN MODELO_DOCUMENTO_FISCAL MD ON (MD.CADASTRO = N.MODELO_NOTA_REFERENCIADA)"
               " LEFT OUTER JOIN PARSIS PS ON (PS.EMPRESA = N.EMPRESA)"
               " LEFT OUTER JOIN CIDADE CI ON (CI.CADASTRO = PS.CODIGO_CIDADE)"
               " LEFT OUTER JOIN CLIENTE CL ON (CL.EMPRESA = N.EMPRESA AND CL.CADASTRO = N.CLIENTE)"
               " LEFT OUTER JOIN LISTA_TABELA_PRECO LT ON (LT.EMPRESA = N.EMPRESA AND LT.NUMERO = N.TABELA_PRECO_VENDA)"
               " LEFT OUTER JOIN ALIQUOTA_ESTADO AE ON (AE.EMPRESA = N.EMPRESA AND AE.ESTADO = N.ESTADO_CLIENTE)"
               " WHERE N.EMPRESA = :EMPRESA AND N.SERIE = :SERIE AND N.NUMERO = :NUMERO");
}

// The colon before %2 serves the first parameter and the separator ", :" the rest: EMPRESA and
// SERIE give "(EMPRESA, SERIE) VALUES (:EMPRESA, :SERIE)". Both halves come from the same list, so
// columns and parameters stay in step.
QString sqlInclusao()
{
    const QStringList c = colunasInclusao();
    return QStringLiteral("INSERT INTO NOTA (%1) VALUES (:%2)")
        .arg(c.join(QStringLiteral(", ")), c.join(QStringLiteral(", :")));
}

QString sqlAlteracao()
{
    return sqlAlteracao(colunasAlteracao());
}

// Lets a caller update just some columns. The names are placed in the SQL as they are, so they
// must be columns of NOTA, and the list needs at least one, since an empty SET is not valid SQL.
// For STATUS and TOTAL it writes "STATUS = :STATUS, TOTAL = :TOTAL".
QString sqlAlteracao(const QStringList& colunas)
{
    QStringList sets;
    for (const QString& c : colunas)
        sets << QStringLiteral("%1 = :%1").arg(c);
    // The row is found by the key it was read with. The OLD_ prefix keeps these parameters apart
    // from those of the SET part, so a list that did include NUMERO could bind the new and the old
    // value separately.
    return QStringLiteral("UPDATE NOTA SET ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE EMPRESA = :OLD_EMPRESA AND SERIE = :OLD_SERIE AND NUMERO = :OLD_NUMERO");
}

// Uses the same OLD_ parameters as the update, so both can be bound from the same key values.
QString sqlExclusao()
{
    return QStringLiteral("DELETE FROM NOTA WHERE EMPRESA = :OLD_EMPRESA AND SERIE = :OLD_SERIE AND NUMERO = :OLD_NUMERO");
}

} // namespace registro_nota

namespace status_nota {

// Compares the exact text, so an empty or unknown status does not block.
bool Bloqueia(const QString& status)
{
    return status == Cancelada || status == NfeAutorizada || status == NfeInutilizada || status == NfeCancelada ||
           status == NfeDenegada;
}

// Differs from Bloqueia in one state: an authorised NF-e is blocked there but not refused here. A
// new final state has to be considered in both functions.
bool RecusaGravacao(const QString& status)
{
    return status == Cancelada || status == NfeInutilizada || status == NfeCancelada || status == NfeDenegada;
}

} // namespace status_nota
