/*
 * Reads the sales and purchase invoices an entry refers to and answers questions about them,
 * through the transaction the caller passes in and without committing it. The two readers return a
 * struct whose achada flag stays false when no row matches; its status can then be tested by the
 * validity functions and, if refused, worded by the message functions. The duplicate checks share
 * one query builder, which ReferenciaDuplicada uses across the company and
 * ReferenciaRepetidaNaEntrada narrows to one entry. Texts are only built here; showing them is
 * left to the caller.
 */
#include "purchase_invoice/documentos_referenciados.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"

#include <memory>

namespace documentos_referenciados {

// The freight modality comes through a LEFT JOIN, so an invoice without one is still found. When
// no invoice matches, the struct goes back with its defaults, so achada has to be tested before
// any other field is used.
NotaVenda LerNotaVenda(db::Transaction& tr, int empresa, int serie, int numeroNota)
{
    NotaVenda n;
    db::Query q(tr, QStringLiteral(
                        "SELECT N.SERIE, N.NUMERO, N.STATUS, N.CLIENTE, N.NOME_CLIENTE, N.CIDADE_CLIENTE, "
                        "N.ESTADO_CLIENTE, CAST(N.EMISSAO AS DATE) EMISSAO, N.TOTAL, N.MODALIDADE_FRETE, "
                        "M.DESCRICAO DESCRICAO_MODALIDADE, N.TRANSPORTADORA, N.NOME_TRANSPORTADORA, N.REDESPACHO, "
                        "N.NOME_REDESPACHO, N.TIPO_REDESPACHO FROM NOTA N LEFT JOIN MODALIDADE_FRETE M ON "
                        "M.CADASTRO = N.MODALIDADE_FRETE WHERE N.EMPRESA = :E AND N.SERIE = :S AND N.NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numeroNota);
    q.open();
    if (q.isEmpty())
        return n;
    n.achada = true;
    n.serie = q.field("SERIE").asInt();
    n.numero = q.field("NUMERO").asInt();
    n.status = q.field("STATUS").asString().trimmed();
    n.cliente = q.field("CLIENTE").asInt();
    n.nomeCliente = q.field("NOME_CLIENTE").asString().trimmed();
    n.cidadeCliente = q.field("CIDADE_CLIENTE").asString().trimmed();
    n.estadoCliente = q.field("ESTADO_CLIENTE").asString().trimmed();
    n.emissao = q.field("EMISSAO").asDate();
    n.total = q.field("TOTAL").asDouble();
    // Left unset for NULL, so that a stored 0 can be told from an invoice with no modality.
    if (!q.field(QStringLiteral("MODALIDADE_FRETE")).isNull())
        n.modalidadeFrete = q.field("MODALIDADE_FRETE").asInt();
    n.descricaoModalidadeFrete = q.field("DESCRICAO_MODALIDADE").asString().trimmed();
    n.transportadora = q.field("TRANSPORTADORA").asInt();
    n.nomeTransportadora = q.field("NOME_TRANSPORTADORA").asString().trimmed();
    n.redespacho = q.field("REDESPACHO").asInt();
    n.nomeRedespacho = q.field("NOME_REDESPACHO").asString().trimmed();
    n.tipoRedespacho = q.field("TIPO_REDESPACHO").asString().trimmed();
    return n;
}

// numeroEntrada is the entry's internal number, not the supplier's invoice number, which comes
// back in nota. Supplier and city are LEFT JOINs, so an entry whose supplier record is missing
// still returns with achada true.
NotaCompra LerNotaCompra(db::Transaction& tr, int empresa, int numeroEntrada)
{
    NotaCompra n;
    db::Query q(tr, QStringLiteral(
                        "SELECT E.NUMERO, E.NOTA, E.SERIE, E.STATUS, E.FORNECEDOR, E.CNPJ_CPF_FORNECEDOR, "
                        "CAST(E.EMISSAO AS DATE) EMISSAO, E.TOTAL, F.NOME, F.ENDERECO, F.BAIRRO, C.NOME NOME_CIDADE "
                        "FROM ENTRADA E LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = "
                        "E.FORNECEDOR LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE WHERE E.EMPRESA = :E AND "
                        "E.NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numeroEntrada);
    q.open();
    if (q.isEmpty())
        return n;
    n.achada = true;
    n.numero = q.field("NUMERO").asInt();
    n.nota = q.field("NOTA").asInt();
    n.serie = q.field("SERIE").asString().trimmed();
    n.status = q.field("STATUS").asString().trimmed();
    n.fornecedor = q.field("FORNECEDOR").asInt();
    n.cnpjCpfFornecedor = q.field("CNPJ_CPF_FORNECEDOR").asString().trimmed();
    n.nomeFornecedor = q.field("NOME").asString().trimmed();
    n.enderecoFornecedor = q.field("ENDERECO").asString().trimmed();
    n.bairroFornecedor = q.field("BAIRRO").asString().trimmed();
    n.cidadeFornecedor = q.field("NOME_CIDADE").asString().trimmed();
    n.emissao = q.field("EMISSAO").asDate();
    // Brought to cents, so 1234.567 is returned as 1234.57; the sales reader above hands its total
    // on as stored.
    n.total = os::roundHalfAway(q.field("TOTAL").asDouble(), 2);
    return n;
}

// The comparison is exact, case and blanks included. LerNotaVenda trims the status it returns; one
// taken from elsewhere has to be trimmed first.
bool NotaVendaValida(const QString& status)
{
    return status == QLatin1String("Faturada") || status == QLatin1String("NFE Autorizada");
}

// The literal has to be a QStringLiteral: QLatin1String would take the bytes of the ç in a UTF-8
// source as two characters and not match.
bool NotaCompraValida(const QString& status) { return status == QStringLiteral("Lançada"); }

QString MensagemStatusNotaVenda(const NotaVenda& n)
{
    // Both values go in through one arg call, so a %2 inside the client's name is not taken for a
    // placeholder.
    return QStringLiteral("A Nota Fiscal do Cliente %1 se encontra %2. Verifique...").arg(n.nomeCliente, n.status);
}

QString MensagemStatusNotaCompra(const NotaCompra& n)
{
    return QStringLiteral("A Nota Fiscal do Fornecedor %1 se encontra %2. Verifique...").arg(n.nomeFornecedor, n.status);
}

int NumeroEntradaPorDocumento(db::Transaction& tr, int empresa, const QString& serie, int nota, const QString& cnpjCpf)
{
    if (serie.trimmed().isEmpty() || cnpjCpf.trimmed().isEmpty() || nota <= 0)
        return -1;
    // FIRST 1 with the order by number makes the answer repeatable: if entries 12 and 30 both hold
    // the document, 12 is returned.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM ENTRADA WHERE EMPRESA = :E AND CNPJ_CPF_FORNECEDOR = :C "
                                   "AND NOTA = :N AND SERIE = :S ORDER BY NUMERO"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("C"), cnpjCpf.trimmed());
    q.setInt(QStringLiteral("N"), nota);
    q.setString(QStringLiteral("S"), serie.trimmed());
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

namespace {

// The first reference of the company's entries to one document (for "Venda"
// its series and number, for "Compra" the entry's internal number), with
// `filtro` narrowing where it is looked for.
std::unique_ptr<db::Query> primeiraReferencia(db::Transaction& tr, int empresa, const QString& tipoReferencia, int serie,
                                              int numeroNota, int numeroCompra, const QString& filtro = {})
{
    // Any type other than Venda is looked up as a purchase, an empty one included.
    const bool venda = tipoReferencia == Venda;
    // filtro is joined to the WHERE clause as it stands, so it has to begin with " AND " and name
    // its own parameters. The query is returned unopened, which lets the caller bind those first.
    auto q = std::make_unique<db::Query>(
        tr, QStringLiteral("SELECT FIRST 1 R.NUMERO, R.SEQ, E.NOTA, CAST(E.EMISSAO AS DATE) EMISSAO FROM "
                           "IT_ENTRADA_NOTA_REFERENCIADA R LEFT JOIN ENTRADA E ON E.EMPRESA = R.EMPRESA AND E.NUMERO = "
                           "R.NUMERO WHERE R.EMPRESA = :E AND ") +
                (venda ? QStringLiteral("R.SERIE_NOTA_FISCAL = :S AND R.NUMERO_NOTA_FISCAL = :N")
                       : QStringLiteral("R.NUMERO_NOTA_FISCAL_COMPRA = :N")) +
                filtro + QStringLiteral(" ORDER BY R.NUMERO, R.SEQ"));
    q->setInt(QStringLiteral("E"), empresa);
    if (venda)
        q->setInt(QStringLiteral("S"), serie);
    q->setInt(QStringLiteral("N"), venda ? numeroNota : numeroCompra);
    return q;
}

} // namespace

// Only the first reference in order of entry and sequence is judged. For row 3 of entry 50, a
// first hit at entry 50 row 3 is the row itself and gives Livre, entry 50 row 1 gives MesmaNota,
// and entry 40 gives OutraNota with that entry's invoice number and date.
Duplicidade ReferenciaDuplicada(db::Transaction& tr, int empresa, int numeroEntrada, int seq,
                                const QString& tipoReferencia, int serie, int numeroNota, int numeroCompra)
{
    const auto q = primeiraReferencia(tr, empresa, tipoReferencia, serie, numeroNota, numeroCompra);
    q->open();
    Duplicidade d;
    if (q->isEmpty())
        return d;
    const int achadaNumero = q->field("NUMERO").asInt();
    if (achadaNumero == numeroEntrada) {
        if (q->field("SEQ").asInt() != seq)
            d.tipo = Duplicidade::MesmaNota;
        return d;
    }
    d.tipo = Duplicidade::OutraNota;
    d.nota = q->field("NOTA").asInt();
    d.emissao = q->field("EMISSAO").asDate();
    return d;
}

// Since the filter excludes seq and stays inside the entry, a returned row is already a repetition
// and its contents need not be read.
bool ReferenciaRepetidaNaEntrada(db::Transaction& tr, int empresa, int numeroEntrada, int seq,
                                 const QString& tipoReferencia, int serie, int numeroNota, int numeroCompra)
{
    const auto q = primeiraReferencia(tr, empresa, tipoReferencia, serie, numeroNota, numeroCompra,
                                      QStringLiteral(" AND R.NUMERO = :NUMERO AND R.SEQ <> :SEQ"));
    q->setInt(QStringLiteral("NUMERO"), numeroEntrada);
    q->setInt(QStringLiteral("SEQ"), seq);
    q->open();
    return !q->isEmpty();
}

QString PerguntaReferenciaEmOutraNota(const Duplicidade& d)
{
    return QStringLiteral("A Nota Fiscal Referênciada já se Encontra Lançada na Nota Fiscal do Fornecedor Nº %1 emitida "
                          "em %2.\r\n\r\nDesejas Abortar o Lançamento da Nota Fiscal Referênciada ?")
        .arg(d.nota)
        .arg(d.emissao.toString(QStringLiteral("dd/MM/yyyy")));
}

std::optional<int> ConhecimentoDaNotaVenda(db::Transaction& tr, int empresa, int serie, int numeroNota, int numeroEntrada)
{
    if (serie <= 0 || numeroNota <= 0)
        return std::nullopt;
    // Leaving numeroEntrada out keeps a freight bill that is being saved again from finding
    // itself.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM ENTRADA WHERE EMPRESA = :E AND SERIE_NOTA_FISCAL_SAIDA = "
                                   ":S AND NUMERO_NOTA_FISCAL_SAIDA = :N AND NUMERO <> :NUMERO ORDER BY NUMERO"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numeroNota);
    q.setInt(QStringLiteral("NUMERO"), numeroEntrada);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(0).asInt();
}

QString PerguntaConhecimentoExistente(int numeroNota)
{
    return QStringLiteral("A Nota Fiscal de Venda Nº %1 já possuí um Conhecimento de Frete Lançado.\r\nDesejas Abortar o "
                          "Lançamento do Conhecimento de Frete ?")
        .arg(numeroNota);
}

QString MensagemModalidadeFrete(const QString& descricao)
{
    return QStringLiteral("O Indicador do Tipo do Frete \" %1 \" \r\nNão é de Responsabilidade de Lançamento da Empresa. "
                          "A Importação será Abortada.")
        .arg(descricao);
}

// A base of 1500.00 at 12 gives 15 × 12 = 180.00, and 333.33 at 7 gives 23.3331, returned as
// 23.33.
double ValorIcmsDocumento(double base, double aliquota) { return os::roundHalfAway(base / 100.0 * aliquota, 2); }

} // namespace documentos_referenciados
