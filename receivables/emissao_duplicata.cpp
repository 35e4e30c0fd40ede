/*
 * Lists titles from RECEBER for printing duplicatas and stores on them what became of the
 * printing, along two separate paths. The 'CI' path lists open titles and later moves the printed
 * ones to another SITUACAO_TITULO. The other looks up an invoice or a CONTROLE_INTERNO record,
 * lists a document's titles with their full key, and uses that key to store the boleto number or
 * the printed mark.
 */
#include "receivables/emissao_duplicata.h"

#include "receivables/baixa_receber.h"
#include "receivables/regras_receber.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace {

} // namespace

// Collects the company's 'CI' titles that are in situation 1 and still have a balance, ordered by
// number and instalment. GravarSituacaoDuplicatas changes that situation, so a title moved to
// another value or to NULL drops out of the next list. The LEFT JOINs keep a title whose customer
// or CONTROLE_INTERNO record is missing.
QList<DuplicataCarteira> ListarDuplicatasCarteira(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT R.NUMERO, R.SEQ, R.EMISSAO, R.VENCIMENTO, R.DIAS, R.VALOR, R.CLIENTE, CI.NUMERO_NOTA, "
                        "C.NOME, C.ENDERECO, C.NUMERO_ENDERECO, C.BAIRRO, C.CEP, C.CIDADE, C.ESTADO, C.CNPJ_CPF, "
                        "C.IE_RG, C.ENDERECO_COBRANCA, C.BAIRRO_COBRANCA, C.CEP_COBRANCA, C.CIDADE_COBRANCA, "
                        "C.ESTADO_COBRANCA, C.CNPJ_CPF_COBRANCA, C.IE_RG_COBRANCA "
                        "FROM RECEBER R "
                        "LEFT JOIN CLIENTE C ON C.EMPRESA = R.EMPRESA AND C.CADASTRO = R.CLIENTE "
                        "LEFT JOIN CONTROLE_INTERNO CI ON CI.EMPRESA = R.EMPRESA AND CI.NUMERO = R.NUMERO "
                        "WHERE R.EMPRESA = :EMPRESA AND R.DOCUMENTO = 'CI' AND R.SITUACAO_TITULO = 1 "
                        "AND R.SALDO > 0 ORDER BY R.NUMERO, R.SEQ"));
    q.setInt("EMPRESA", empresa);
    q.open();
    QList<DuplicataCarteira> lista;
    for (; !q.eof(); q.next()) {
        DuplicataCarteira d;
        d.numero = q.field("NUMERO").asInt();
        d.parcela = q.field("SEQ").asInt();
        d.numeroNota = q.field("NUMERO_NOTA").asString();
        d.emissao = q.field("EMISSAO").asDate();
        d.vencimento = q.field("VENCIMENTO").asDate();
        d.dias = q.field("DIAS").asInt();
        d.valor = os::roundMoney(q.field("VALOR").asDouble());
        d.cliente = q.field("CLIENTE").asInt();
        d.nome = q.field("NOME").asString();
        // Decides between two complete address blocks. Street or district is enough to choose the
        // collection one, and blanks don't count: " " with "Centro" picks it, " " with "" doesn't.
        // The blocks are never mixed, so the tax registrations follow the same choice and a blank
        // collection city isn't filled from the main address.
        const bool cobranca = !q.field("ENDERECO_COBRANCA").asString().trimmed().isEmpty() ||
                              !q.field("BAIRRO_COBRANCA").asString().trimmed().isEmpty();
        if (cobranca) {
            d.endereco = q.field("ENDERECO_COBRANCA").asString();
            d.bairro = q.field("BAIRRO_COBRANCA").asString();
            d.cep = q.field("CEP_COBRANCA").asString();
            d.cidade = q.field("CIDADE_COBRANCA").asString();
            d.estado = q.field("ESTADO_COBRANCA").asString();
            d.cnpjCpf = q.field("CNPJ_CPF_COBRANCA").asString();
            d.ieRg = q.field("IE_RG_COBRANCA").asString();
        } else {
            d.endereco = q.field("ENDERECO").asString();
            d.numeroEndereco = q.field("NUMERO_ENDERECO").asString();
            d.bairro = q.field("BAIRRO").asString();
            d.cep = q.field("CEP").asString();
            d.cidade = q.field("CIDADE").asString();
            d.estado = q.field("ESTADO").asString();
            d.cnpjCpf = q.field("CNPJ_CPF").asString();
            d.ieRg = q.field("IE_RG").asString();
        }
        lista.append(d);
    }
    return lista;
}

QString EnderecoDuplicata(const DuplicataCarteira& d)
{
    return d.endereco + QStringLiteral(", ") + d.numeroEndereco;
}

// Returns how many rows were changed, which falls short of the list when a title is no longer
// there. One statement is reused, with its five parameters bound again for each title; an empty
// list returns 0.
int GravarSituacaoDuplicatas(db::Transaction& tr, int empresa, const QList<DuplicataCarteira>& impressas,
                             const QVariant& situacao)
{
    db::Query u(tr, QStringLiteral("UPDATE RECEBER SET SITUACAO_TITULO = :SITUACAO WHERE EMPRESA = :EMPRESA "
                                   "AND DOCUMENTO = 'CI' AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = 1 "
                                   "AND SEQ = :SEQ"));
    int movidas = 0;
    for (const DuplicataCarteira& d : impressas) {
        // A null variant stores NULL, leaving the title without a situation; toInt alone would
        // turn it into 0.
        u.setValue(QStringLiteral("SITUACAO"), situacao.isNull() ? QVariant() : QVariant(situacao.toInt()));
        u.setInt("EMPRESA", empresa);
        u.setInt("CLIENTE", d.cliente);
        u.setInt("NUMERO", d.numero);
        u.setInt("SEQ", d.parcela);
        u.execute();
        movidas += static_cast<int>(u.rowsAffected());
    }
    return movidas;
}

DocumentoDuplicatas LerDocumentoDuplicatas(db::Transaction& tr, DocumentoExpedicao tipo, int empresa, int numero,
                                           int serie)
{
    const bool nota = tipo == DocumentoExpedicao::NotaFiscal;
    // NotaFiscal reads NOTA and any other type CONTROLE_INTERNO, where serie plays no part and so
    // isn't bound. Both statements return CLIENTE and NOME_CLIENTE, which lets the reading below
    // serve either.
    db::Query q(tr, nota ? QStringLiteral("SELECT CLIENTE, NOME_CLIENTE FROM NOTA WHERE EMPRESA = :EMPRESA "
                                          "AND SERIE = :SERIE AND NUMERO = :NUMERO")
                         : QStringLiteral("SELECT CI.CLIENTE, C.NOME AS NOME_CLIENTE FROM CONTROLE_INTERNO CI "
                                          "LEFT JOIN CLIENTE C ON C.EMPRESA = CI.EMPRESA AND C.CADASTRO = CI.CLIENTE "
                                          "WHERE CI.EMPRESA = :EMPRESA AND CI.NUMERO = :NUMERO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", numero);
    if (nota)
        q.setInt("SERIE", serie);
    q.open();
    DocumentoDuplicatas d;
    if (q.isEmpty())
        return d;
    d.encontrado = true;
    d.cliente = q.field("CLIENTE").asInt();
    d.nomeCliente = q.field("NOME_CLIENTE").asString();
    return d;
}

// Lists a document's titles without naming a customer; each row brings its own customer in the
// key. With jaImpressas true, printed and unprinted ones come together; with false just those
// marked '1' remain, which leaves out titles that MarcarDuplicatasImpressas has set to '2'.
QList<TituloExpedicao> ListarTitulosExpedicao(db::Transaction& tr, int empresa, const QString& documento, int numero,
                                              int serie, bool jaImpressas)
{
    db::Query q(tr, QStringLiteral("SELECT R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ, R.EMISSAO, "
                                   "R.VENCIMENTO, R.DIAS, R.VALOR, C.NOME AS NOME_CLIENTE, R.IMPRESSAO_DUPLICATA, "
                                   "R.NUMERO_BOLETO, R.SALDO, R.CONTA FROM RECEBER R "
                                   "LEFT JOIN CLIENTE C ON C.EMPRESA = R.EMPRESA AND C.CADASTRO = R.CLIENTE "
                                   "WHERE R.EMPRESA = :EMPRESA AND R.DOCUMENTO = :DOCUMENTO AND R.NUMERO = :NUMERO "
                                   "AND R.SERIE = :SERIE%1 "
                                   "ORDER BY R.EMPRESA, R.DOCUMENTO, R.SERIE, R.NUMERO, R.SEQ, R.CLIENTE")
                        .arg(jaImpressas ? QString() : QStringLiteral(" AND R.IMPRESSAO_DUPLICATA = '1'")));
    q.setInt("EMPRESA", empresa);
    q.setString("DOCUMENTO", documento);
    q.setInt("NUMERO", numero);
    q.setInt("SERIE", serie);
    q.open();
    QList<TituloExpedicao> lista;
    for (; !q.eof(); q.next()) {
        TituloExpedicao t;
        t.chave = {q.field("DOCUMENTO").asString(), q.field("CLIENTE").asInt(),
                   q.field("NUMERO").asInt(), q.field("SERIE").asInt(),
                   q.field("SEQ").asInt()};
        t.emissao = q.field("EMISSAO").asDate();
        t.vencimento = q.field("VENCIMENTO").asDate();
        t.dias = q.field("DIAS").asInt();
        t.valor = q.field("VALOR").asDouble();
        t.nomeCliente = q.field("NOME_CLIENTE").asString();
        t.impressaoDuplicata = q.field("IMPRESSAO_DUPLICATA").asString();
        t.numeroBoleto = q.field("NUMERO_BOLETO").asString();
        t.saldo = q.field("SALDO").asDouble();
        t.conta = q.field("CONTA").asInt();
        lista.append(t);
    }
    return lista;
}

namespace {

// With SEQ included this picks a single instalment; without it an update would spread to the rest
// of the document's titles.
const QString ChaveReceberExpedicao = QStringLiteral(
    "EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = :SERIE "
    "AND SEQ = :SEQ");

void vincularChaveExpedicao(db::Query& q, int empresa, const ChaveTitulo& c)
{
    q.setInt("EMPRESA", empresa);
    q.setString("DOCUMENTO", c.documento);
    q.setInt("CLIENTE", c.cliente);
    q.setInt("NUMERO", c.numero);
    q.setInt("SERIE", c.serie);
    q.setInt("SEQ", c.seq);
}

// Shared by the boleto number and the printed mark. atribuicao goes into the SQL as plain text and
// has to be a fixed "COLUMN = :VALOR" written in the code; the data travels in valor as a bound
// parameter.
void atualizarTituloExpedicao(db::Transaction& tr, int empresa, const TituloExpedicao& t, const char* atribuicao,
                              const QVariant& valor)
{
    db::Query u(tr, QStringLiteral("UPDATE RECEBER SET %1 WHERE %2").arg(QString::fromLatin1(atribuicao),
                                                                         ChaveReceberExpedicao));
    u.setValue(QStringLiteral("VALOR"), valor);
    vincularChaveExpedicao(u, empresa, t.chave);
    u.execute();
}

} // namespace

// Works on the number in capitals, cut to its first 20 characters: 25 characters lose the last 5.
// A number needs an account on the title, whereas a blank one is accepted without it, so clearing
// the field never asks for an account.
void GravarNumeroBoleto(db::Transaction& tr, int empresa, const TituloExpedicao& t, const QString& numeroBoleto)
{
    const QString numero = numeroBoleto.toUpper().left(20);
    if (!numero.trimmed().isEmpty()) {
        // The account as stored now, not as the list read it.
        db::Query q(tr, QStringLiteral("SELECT CONTA FROM RECEBER WHERE ") + ChaveReceberExpedicao);
        vincularChaveExpedicao(q, empresa, t.chave);
        q.open();
        if (q.isEmpty() || q.field("CONTA").asInt() <= 0)
            throw ErroReceber(QStringLiteral("Para informar o número do boleto, é necessário informar a conta. "
                                             "Verifique..."));
    }
    atualizarTituloExpedicao(tr, empresa, t, "NUMERO_BOLETO = :VALOR",
                             db::textOrNull(numero));
}

// Writes '2' whatever the mark was before, so repeating it for a reprint leaves the same value. An
// empty list writes nothing.
void MarcarDuplicatasImpressas(db::Transaction& tr, int empresa, const QList<TituloExpedicao>& titulos)
{
    for (const TituloExpedicao& t : titulos)
        atualizarTituloExpedicao(tr, empresa, t, "IMPRESSAO_DUPLICATA = :VALOR", QStringLiteral("2"));
}
