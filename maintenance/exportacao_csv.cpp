/*
 * Holds the SQL of the export sections and writes one section's result, for one company, as a
 * semicolon-separated file. GerarArquivoCsv runs the section's query, cuts long texts and hands
 * the row to LinhaExportacaoCsv, which has CampoExportacaoCsv format and clean the values and then
 * encodes the joined line. Fields are written by position, so the column order of a SELECT is the
 * layout of its file. The bytes go to a QSaveFile, and an exception before its commit leaves an
 * earlier file of that name as it was. The section list is built once and shared by the callers.
 */
#include "maintenance/exportacao_csv.h"

#include "frames/arquivo_csv.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/cp1252.h"
#include "services/funcoes_arquivo.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QSaveFile>

namespace {

// Gives a SQL fragment that is put into a SELECT through arg(). A condition that comes out NULL
// takes the ELSE branch, so a row whose INATIVO is NULL is exported as 'False'.
QString verdadeiroSe(const QString& condicao)
{
    return QStringLiteral("CASE WHEN %1 THEN 'True' ELSE 'False' END").arg(condicao);
}

// Builds the entries in the member order of SecaoCsv: caption, file name, SQL. Every query has to
// contain :EMPRESA, because GerarArquivoCsv binds it whatever the section.
std::vector<SecaoCsv> montarSecoes()
{
    // For the queries whose own table is not filtered by company: they return their rows when
    // PARSIS has the company and none otherwise. It also brings :EMPRESA into SQL that would not
    // have it.
    const QString empresaExiste = QStringLiteral("EXISTS (SELECT 1 FROM PARSIS PS WHERE PS.EMPRESA = :EMPRESA)");
    // An added, dropped or moved column shifts the fields after it; the aliases are not written.
    // Constants such as '' LOGRADOURO keep the place of a field. Some added rows are there to be
    // pointed at: Fornecedor adds 999999, which Produto writes when COMPRA_FORNECEDOR is null, and
    // NCM adds '99999999', which Produto writes for an empty or '00000000' classification. NCM
    // leaves that code out of its first SELECT so that it does not come twice. Both halves of a
    // UNION ALL need the same number of columns.
    return {
        {QStringLiteral("Cliente"), QStringLiteral("Cliente"),
         QStringLiteral("SELECT C.CADASTRO, C.NOME, '' LOGRADOURO, C.ENDERECO, C.NUMERO_ENDERECO, C.COMPLEMENTO, "
                        "C.BAIRRO, C.CIDADE, C.ESTADO, C.CEP, C.FONE, C.FAX, C.CELULAR, C.CNPJ_CPF, C.IE_RG, "
                        "CAST(C.DATA_CADASTRO AS DATE) DATA_CADASTRO, C.CONTATO, C.FANTASIA, C.VENDEDOR, '' PRAZO_PGTO, "
                        "'' TIPO_PGTO, C.EMAIL, %1 INATIVO, C.EMPRESA COD_EMPRESA, '' INS_MUNICIPAL, "
                        "C.EMAIL_DEPTO_FINANCEIRO EMAIL_FINANCEIRO, C.EMAIL_DEPTO_COMPRAS EMAIL_FATURAMENTO, "
                        "C.OBSERVACAO, '' TIPO_CLIENTE, C.NATUREZA COD_NAT_OPE, C.ENQUADRAMENTO_TRIBUTARIO, "
                        "C.CODIGO_CIDADE CODIGO_IBGE_MUNICIPAL FROM CLIENTE C WHERE C.EMPRESA = :EMPRESA "
                        "ORDER BY C.EMPRESA, C.CADASTRO")
             .arg(verdadeiroSe(QStringLiteral("C.INATIVO = '2'")))},
        {QStringLiteral("Fornecedor"), QStringLiteral("Fornecedor"),
         QStringLiteral("SELECT F.CADASTRO, F.NOME, F.ENDERECO, F.BAIRRO, C.NOME NOME_CIDADE, C.ESTADO, F.CEP, F.FONE, "
                        "F.FAX, F.CNPJ_CPF, F.IE_RG, F.CONTATO_VENDA, F.DATA_CADASTRO, F.FANTASIA, F.EMAIL, "
                        "F.NUMERO_ENDERECO, F.COMPLEMENTO, F.CIDADE, '' EMAIL_FATURAMENTO, F.OBSERVACAO "
                        "FROM FORNECEDOR F LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE WHERE F.EMPRESA = :EMPRESA "
                        "UNION ALL SELECT 999999, 'FORNECEDOR NÃO CADASTRADO', '', '', '', '', '', '', '', '', '', '', "
                        "NULL, '', '', '', '', NULL, '', '' FROM PARSIS WHERE EMPRESA = :EMPRESA ORDER BY 1")},
        {QStringLiteral("Grupo de Produtos"), QStringLiteral("Grupo de Produtos"),
         QStringLiteral("SELECT 0 CADASTRO, CAST('' AS VARCHAR(1)) CODIGO_PAI, CAST('0' AS VARCHAR(1)) HIERARQUIA, "
                        "CAST('PRODUTOS' AS VARCHAR(100)) DESCRICAO FROM PARSIS WHERE EMPRESA = :EMPRESA "
                        "UNION ALL SELECT G.CADASTRO, '0', '1', G.DESCRICAO FROM GRUPO_PRODUTO G "
                        "WHERE G.EMPRESA = :EMPRESA ORDER BY 1")},
        {QStringLiteral("NCM"), QStringLiteral("NCM"),
         QStringLiteral("SELECT DISTINCT CF.CADASTRO, CF.DESCRICAO, '' TEXTO, COALESCE(CF.ALIQUOTA_IPI, 0) ALIQUOTA_IPI "
                        "FROM CLASSIFICACAO_FISCAL CF WHERE COALESCE(CF.INATIVO, '') <> '2' AND CF.CADASTRO NOT IN "
                        "('00000000', '99999999', '999999999') AND %1 "
                        "UNION ALL SELECT '99999999', 'OUTROS', '', 0 FROM PARSIS WHERE EMPRESA = :EMPRESA ORDER BY 1")
             .arg(empresaExiste)},
        {QStringLiteral("Tipo de Produto"), QStringLiteral("Tipo de Produto"),
         QStringLiteral("SELECT T.CADASTRO, T.DESCRICAO FROM TIPO_ITEM_PRODUTO T WHERE %1 ORDER BY T.CADASTRO")
             .arg(empresaExiste)},
        // The carrier's city by its name in the carrier's own state: one
        // line per carrier even where two states have a city of that name.
        {QStringLiteral("Transportadora"), QStringLiteral("Transportadora"),
         QStringLiteral("SELECT T.CADASTRO, T.NOME, T.ENDERECO, CI.NOME CIDADE, CI.ESTADO, T.CNPJ_CPF, T.IE_RG, T.FONE, "
                        "T.CONTATO, T.OBSERVACAO, T.FANTASIA, T.EMAIL, '' COMPLEMENTO, T.BAIRRO, T.NUMERO_ENDERECO, "
                        "CI.CADASTRO CODIGO_CIDADE, T.CEP, %1 INATIVO FROM TRANSPORTADORA T "
                        "LEFT JOIN CIDADE CI ON CI.CADASTRO = (SELECT FIRST 1 C.CADASTRO FROM CIDADE C WHERE "
                        "C.NOME = T.CIDADE AND C.ESTADO = T.ESTADO ORDER BY C.CADASTRO) "
                        "WHERE T.EMPRESA = :EMPRESA ORDER BY T.CADASTRO")
             .arg(verdadeiroSe(QStringLiteral("T.INATIVO = '2'")))},
        {QStringLiteral("Unidade de Medida"), QStringLiteral("Unidade de Medida"),
         QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY UM.CADASTRO) CODIGO, UM.DESCRICAO, UM.CADASTRO SIGLA, "
                        "CASE WHEN UM.PERMITE_QUANTIDADE_FRACIONADO = '2' THEN 'False' ELSE 'True' END NUMERO_INTEIRO "
                        "FROM UNIDADE_MEDIDA UM WHERE UM.EMPRESA = :EMPRESA ORDER BY UM.CADASTRO")},
        {QStringLiteral("Produto"), QStringLiteral("Produto"),
         QStringLiteral("SELECT P.CADASTRO, P.DESCRICAO, P.COMPRA_PRECO, COALESCE(P.COMPRA_FORNECEDOR, 999999) "
                        "COMPRA_FORNECEDOR, CASE WHEN COALESCE(TRIM(P.CLASSIFICACAO_FISCAL), '') = '' THEN 0 "
                        "ELSE P.GRUPO END GRUPO, P.PRECO_VENDA, COALESCE(P.REFERENCIA, CAST(P.CADASTRO AS VARCHAR(20))) "
                        "REFERENCIA, CASE WHEN COALESCE(TRIM(P.CLASSIFICACAO_FISCAL), '') IN ('', '00000000') THEN "
                        "'99999999' ELSE P.CLASSIFICACAO_FISCAL END CLASSIFICACAO_FISCAL, '' DATA_CADASTRO, "
                        "P.PERCENTUAL_COMISSAO, 0 DESCONTO_MAXIMO, '' MEDIDA, %1 INATIVO, P.COMPRA_CUSTO_MEDIO, "
                        "COALESCE(P.TIPO_ITEM_PRODUTO, 0) TIPO_ITEM_PRODUTO, P.UNIDADE, 0 ESTOQUE_MINIMO, "
                        "0 ESTOQUE_MAXIMO, P.IPI, P.OBSERVACAO_FATURAMENTO_PRODUTO OBSERVACAO, '' MARCA, 0 ORIGEM, "
                        "'' MARCA_2 FROM PRODUTO P WHERE P.EMPRESA = :EMPRESA ORDER BY P.CADASTRO")
             .arg(verdadeiroSe(QStringLiteral("P.INATIVO = '2'")))},
        {QStringLiteral("Produto (Empresa)"), QStringLiteral("Produto Empresa"),
         QStringLiteral("SELECT P.CADASTRO, P.EMPRESA, P.SALDO, '' LOCAL, '' ESTOQUE_MINIMO, '' ESTOQUE_MAXIMO "
                        "FROM PRODUTO P WHERE P.EMPRESA = :EMPRESA ORDER BY P.CADASTRO")},
        {QStringLiteral("Contas a Receber"), QStringLiteral("Contas a Receber"),
         QStringLiteral("SELECT R.NUMERO, R.SERIE, C.CNPJ_CPF, R.CLIENTE, R.SEQ PARCELA, R.EMISSAO, R.VENCIMENTO, "
                        "R.VALOR, R.DATA_RECEBIMENTO, R.VALOR_RECEBIDO, R.VENDEDOR, R.COMISSAO_REAL, R.BANCO, "
                        "%1 PAGO, R.EMPRESA, '' NOSSO_NUMERO, '' CODIGO_BARRAS, '' LINHA_DIGITAVEL, "
                        "'' DESCONTO_CAIXA_PAGAMENTO, 'False' TITULO_DESCONTADO, R.OBSERVACAO, R.INSTRUCAO_COBRANCA, "
                        "R.EMISSAO EMISSAO_2 FROM RECEBER R LEFT JOIN CLIENTE C ON C.EMPRESA = R.EMPRESA AND "
                        "C.CADASTRO = R.CLIENTE WHERE R.EMPRESA = :EMPRESA ORDER BY R.EMPRESA, R.EMISSAO, R.NUMERO, R.SEQ")
             .arg(verdadeiroSe(QStringLiteral("R.SALDO <= 0")))},
        {QStringLiteral("Contas a Pagar"), QStringLiteral("Contas a Pagar"),
         QStringLiteral("SELECT P.NUMERO, P.SERIE, F.CNPJ_CPF, P.FORNECEDOR, P.SEQ PARCELA, P.EMISSAO, P.VENCIMENTO, "
                        "P.VALOR, P.DATA_PAGAMENTO, P.VALOR_PAGO, '' BANCO, %1 PAGO, P.DATA_PAGAMENTO DATA_PAGAMENTO_2, "
                        "P.EMPRESA, '' DESCRICAO_CAIXA_PAGAMENTO, P.OBSERVACAO, P.EMISSAO EMISSAO_2 FROM PAGAR P "
                        "LEFT JOIN FORNECEDOR F ON F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.FORNECEDOR "
                        "WHERE P.EMPRESA = :EMPRESA ORDER BY P.EMPRESA, P.EMISSAO, P.NUMERO, P.SEQ")
             .arg(verdadeiroSe(QStringLiteral("P.SALDO <= 0")))},
    };
}

// Fifteen significant digits hide the binary noise of a double: 0.1 + 0.2 comes out as 0,3 and not
// 0,30000000000000004. QString::number writes a point whatever the locale, so replacing it gives
// the decimal comma on any station.
QString numeroCsv(double v)
{
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

const std::vector<SecaoCsv>& SecoesCsv()
{
    // Built on the first call and kept until the program ends, so callers may hold references to
    // the sections.
    static const std::vector<SecaoCsv> secoes = montarSecoes();
    return secoes;
}

// Formats by the type of the value first and cleans the text afterwards, so the cleaning also
// covers what the formatting produced. The order of the cleaning steps matters.
QString CampoExportacaoCsv(const QVariant& valor)
{
    // Stays empty for an invalid or null value, which the last line then turns into one blank.
    QString texto;
    if (valor.isValid() && !valor.isNull()) {
        switch (valor.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
            texto = numeroCsv(valor.toDouble());
            break;
        // In Qt's date formats MM is the month and mm the minutes, so the capitals have to stay.
        case QMetaType::QDate:
            texto = valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            break;
        case QMetaType::QDateTime:
            // Only the date of a date and time.
            texto = valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
            break;
        // Texts, integers and the remaining types take Qt's own conversion, without the decimal
        // comma.
        default:
            texto = valor.toString();
        }
    }
    // The line feed becomes a blank and the carriage return vanishes, so "a\r\nb" gives "a b" with
    // a single blank between the words.
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    texto.remove(QLatin1Char('\r'));
    // A semicolon inside a value would end the field early and push the rest of the row one column
    // to the right.
    texto.replace(QLatin1Char(';'), QLatin1Char(','));
    texto.remove(QLatin1Char('"'));
    // Trimmed before the emptiness test, so a text of nothing but blanks or line breaks also ends
    // as one blank.
    texto = texto.trimmed();
    // Asked of the value's type, not of the text: a double of -12.5 skips this step and stays
    // -12,5.
    if (valor.metaType().id() == QMetaType::QString)
        texto = NeutralizarFormulaCsv(texto);
    return texto.isEmpty() ? QStringLiteral(" ") : texto;
}

// The last field gets its semicolon too: the values "A", null and 2.5 give "A; ;2,5;" before the
// line end.
QByteArray LinhaExportacaoCsv(const QVariantList& campos)
{
    QString linha;
    for (const QVariant& c : campos)
        linha += CampoExportacaoCsv(c) + QLatin1Char(';');
    // Encoded once for the joined line; the line end is plain ASCII and is added as bytes.
    return os::toCp1252(linha) + QByteArrayLiteral("\r\n");
}

// A query without rows still leaves an empty file and answers 0. The caller's transaction is used
// and is neither committed nor rolled back here.
int GerarArquivoCsv(db::Transaction& tr, const SecaoCsv& secao, int empresa, const QString& pasta,
                    const std::function<void(int, int)>& linha)
{
    // Takes nome and not caixa: the section captioned "Produto (Empresa)" is written to "Produto
    // Empresa.csv".
    const QString caminho = QDir(pasta).filePath(secao.nome + QStringLiteral(".csv"));
    QSaveFile arquivo(caminho);
    // Opened before the query runs, so a folder that cannot be written to fails without reading
    // the table.
    if (!AbrirArquivoPessoal(arquivo))
        throw db::Error(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    db::Query q(tr, secao.sql);
    q.setInt("EMPRESA", empresa);
    q.open();
    // Taken once before the loop and passed unchanged to each call of linha.
    const int total = q.recordCount();
    int feitas = 0;
    QVariantList campos;
    for (q.first(); !q.eof(); q.next()) {
        // The list is reused from row to row; without the clear, each line would repeat the fields
        // of the rows before it.
        campos.clear();
        for (int i = 0; i < q.fieldCount(); ++i) {
            QVariant v = q.field(i).value();
            // Long texts are cut where the importer stops reading.
            if (v.metaType().id() == QMetaType::QString && v.toString().size() > 5000)
                v = v.toString().left(5000);
            // The cut comes before the cleaning in CampoExportacaoCsv, so the 5000 characters are
            // counted on the stored text.
            campos << v;
        }
        // A negative result is QSaveFile's sign of failure. The throw skips commit, and the
        // destructor then discards the temporary file.
        if (arquivo.write(LinhaExportacaoCsv(campos)) < 0)
            throw db::Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
        ++feitas;
        // The callback defaults to an empty function, and calling an empty std::function throws.
        if (linha)
            linha(feitas, total);
    }
    q.close();
    // Data may still be buffered after the last write, so a full disk can show up here first; the
    // rows count as exported once this succeeds.
    if (!arquivo.commit())
        throw db::Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    return feitas;
}
