/*
 * Deletes a stored purchase entry and answers the questions asked beforehand: which header is
 * stored, which payable titles belong to it and whether their cheques allow it to go. The deletion
 * locks the header, reads it again and compares it with the caller's copy, then repeats the cheque
 * and payment check before removing the first row. From there it works from the outside in:
 * status, items, detail rows, goods operations, titles, and the header at the end. The listing of
 * the titles and the check share one condition on PAGAR, so both look at the same titles. Refusals
 * inside the deletion are thrown as ErroPagar, which leaves the rollback to the caller.
 */
#include "purchase_invoice/exclusao_nota_compra.h"
#include "purchase_invoice/devolucao_compra.h"
#include "purchase_invoice/itens_entrada.h"

#include "treasury/baixa_pagar.h"
#include "purchase_invoice/regras_nota_compra.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/lancamento_estoque.h"
#include "services/operacao_mercadoria.h"
#include "services/parsis.h"
#include "services/relogio.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// The titles' condition on PAGAR (alias P) for an entry; binds :EMPRESA,
// :FORNECEDOR, :NOTA and :SERIE.
QString condicaoTitulos(const OrigemTitulosNotaCompra& origem)
{
    // The alias P is required because the check joins IT_PAGAR, which has the same key columns.
    // NUMERO here is the supplier's invoice number, not the entry's own number.
    QString c = QStringLiteral("P.EMPRESA = :EMPRESA AND P.DOCUMENTO = 'NF' AND P.FORNECEDOR = :FORNECEDOR AND "
                               "P.NUMERO = :NOTA AND P.SERIE = :SERIE");
    // Each switch narrows the match: with both off, a title of any origin with the same supplier,
    // number and series counts as the entry's.
    if (origem.tipoDocumento)
        c += QStringLiteral(" AND P.ORIGEM_DOCUMENTO = 'NC'");
    // Reuses :NOTA, so the same four binds serve whichever switches are on.
    if (origem.numeroDocumento)
        c += QStringLiteral(" AND P.ORIGEM_NUMERO = :NOTA");
    return c;
}

// Goes with condicaoTitulos: a query built on that condition needs these four values set before it
// is opened.
void vincularTitulos(db::Query& q, const NotaCompraArmazenada& n)
{
    q.setInt("EMPRESA", n.empresa);
    q.setInt("FORNECEDOR", n.fornecedor);
    q.setInt("NOTA", n.nota);
    q.setString("SERIE", n.serie);
}

// For statements keyed by the entry itself. The SQL must hold both :EMPRESA and :NUMERO, and
// NUMERO is the entry's number, unlike the :NOTA of the titles.
void executar(db::Transaction& tr, const QString& sql, const NotaCompraArmazenada& n)
{
    db::Query q(tr, sql);
    q.setInt("EMPRESA", n.empresa);
    q.setInt("NUMERO", n.numero);
    q.execute();
}

// What the closing registered or wrote off goes, whatever the nature says
// now: a nature changed since the closing leaves nothing behind.
void excluirOperacoesMercadoria(db::Transaction& tr, const NotaCompraArmazenada& n)
{
    // The goods control is keyed by invoice number, series and supplier, while the write-offs
    // below are found by the supplier's CNPJ/CPF. Both therefore need the header values as stored,
    // not just the entry number.
    ExcluirControleOperacao(tr, {n.empresa, operacao_mercadoria::CompraEntrada, n.nota, n.serie, n.fornecedor});
    DevolverBaixasDocumento(tr, n.empresa, {operacao_mercadoria::VendaSaida}, n.cnpjCpfFornecedor, n.nota, n.serie);
}

} // namespace

OrigemTitulosNotaCompra OrigemTitulosNotaCompra::daEmpresaAtual()
{
    const Parsis& p = ParsisEmpresaAtual();
    return {p.UTILIZA_TIPO_DOC_DESPESAS(), p.UTILIZA_NUMERO_DOC_DESPESAS()};
}

// Reads one header and answers nullopt when the entry does not exist. The left join lets an entry
// through whose supplier is no longer registered; it then has no supplier name.
std::optional<NotaCompraArmazenada> LerNotaCompra(db::Transaction& tr, int empresa, int numero)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT N.FORNECEDOR, N.NOTA, N.SERIE, N.STATUS, N.NATUREZA, N.CNPJ_CPF_FORNECEDOR, "
                                   "N.IDENTIFICACAO_XML, N.RECEBIMENTO, F.NOME FROM ENTRADA N LEFT JOIN FORNECEDOR F ON "
                                   "F.EMPRESA = N.EMPRESA AND F.CADASTRO = N.FORNECEDOR WHERE N.EMPRESA = :EMPRESA AND "
                                   "N.NUMERO = :NUMERO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    NotaCompraArmazenada n;
    n.empresa = empresa;
    n.numero = numero;
    n.fornecedor = q.field("FORNECEDOR").asInt();
    n.nota = q.field("NOTA").asInt();
    // Text columns are trimmed so that padding cannot upset the comparison of the series with an
    // earlier read or of the status with its constants.
    n.serie = q.field("SERIE").asString().trimmed();
    n.status = q.field("STATUS").asString().trimmed();
    n.natureza = q.field("NATUREZA").asString().trimmed();
    n.cnpjCpfFornecedor = q.field("CNPJ_CPF_FORNECEDOR").asString().trimmed();
    n.identificacaoXml = q.field("IDENTIFICACAO_XML").asString().trimmed();
    n.recebimento = q.field("RECEBIMENTO").asDate();
    n.nomeFornecedor = q.field("NOME").asString().trimmed();
    return n;
}

QList<ChaveTituloPagar> TitulosNotaCompra(db::Transaction& tr, const NotaCompraArmazenada& nota,
                                          const OrigemTitulosNotaCompra& origem)
{
    db::Query q(tr, QStringLiteral("SELECT P.SEQ FROM PAGAR P WHERE ") + condicaoTitulos(origem)
                        + QStringLiteral(" ORDER BY P.SEQ"));
    vincularTitulos(q, nota);
    q.open();
    QList<ChaveTituloPagar> r;
    for (q.first(); !q.eof(); q.next())
        r << ChaveTituloPagar{QStringLiteral("NF"), nota.fornecedor, nota.nota, nota.serie, q.field("SEQ").asInt()};
    return r;
}

// Looks at the cheques first and counts the payments last. A refusal returns early, so pagamentos
// has been counted only when recusa is empty.
SituacaoExclusaoNotaCompra ConferirExclusaoNotaCompra(db::Transaction& tr, const NotaCompraArmazenada& nota,
                                                      const OrigemTitulosNotaCompra& origem)
{
    tr.ensureActive();
    SituacaoExclusaoNotaCompra s;
    // The common tail of two queries: it starts with a space and ends inside the WHERE, so a
    // further AND can be appended to it.
    const QString titulos = QStringLiteral(" FROM IT_PAGAR I JOIN PAGAR P ON P.EMPRESA = I.EMPRESA AND P.DOCUMENTO = "
                                           "I.DOCUMENTO AND P.FORNECEDOR = I.FORNECEDOR AND P.NUMERO = I.NUMERO AND "
                                           "P.SERIE = I.SERIE AND P.SEQ = I.SEQ WHERE ")
                            + condicaoTitulos(origem);
    // DISTINCT counts cheques, not payments: three payments made with cheque 15 give one row,
    // while payments with cheques 15 and 16 give two and are refused.
    db::Query c(tr, QStringLiteral("SELECT DISTINCT I.CHEQUE_EMITIDO") + titulos
                        + QStringLiteral(" AND I.CHEQUE_EMITIDO IS NOT NULL AND I.CHEQUE_EMITIDO > 0"));
    vincularTitulos(c, nota);
    c.open();
    QList<int> cheques;
    for (c.first(); !c.eof(); c.next())
        cheques << c.field(0).asInt();
    if (cheques.size() > 1) {
        s.recusa = QStringLiteral("A Referida Compra de Produto foi Pago com %1 Cheques Emitidos. Impossível Excluir o "
                                  "Registro")
                       .arg(cheques.size());
        return s;
    }
    if (cheques.size() == 1) {
        // Counts the company's payment rows carrying this cheque without the title condition. One
        // row passes; two or more refuse.
        db::Query u(tr, QStringLiteral("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :EMPRESA AND CHEQUE_EMITIDO = :C"));
        u.setInt("EMPRESA", nota.empresa);
        u.setInt("C", cheques.first());
        u.open();
        if (u.field(0).asInt() > 1) {
            s.recusa = QStringLiteral("A Referida Compra de Produto possuí um Cheque que foi Pago em Diversos Títulos. "
                                      "Impossível Excluir o Registro");
            return s;
        }
    }
    db::Query p(tr, QStringLiteral("SELECT COUNT(*)") + titulos);
    vincularTitulos(p, nota);
    p.open();
    s.pagamentos = p.field(0).asInt();
    return s;
}

// Runs in a fixed order: lock, compare, check, then the stages named through etapa. An empty
// pagamentosLidos skips the payment comparison, whereas 0 is a real expectation of no payments.
ResultadoExclusaoNotaCompra ExcluirNotaFiscalCompra(db::Transaction& tr, const NotaCompraArmazenada& lida,
                                                    const OrigemTitulosNotaCompra& origem,
                                                    const std::function<void(const QString&)>& passo,
                                                    std::optional<int> pagamentosLidos)
{
    tr.ensureActive();
    const auto etapa = [&](const char* nome) {
        if (passo)
            passo(QString::fromLatin1(nome));
    };
    const QString alterada = QStringLiteral("A Nota Fiscal de Entrada %1 foi alterada ou excluída por outro usuário. "
                                            "Verifique...")
                                 .arg(lida.numero);
    // The header locked first, then compared with what the screen read.
    {
        // Assigning NUMERO to itself changes no data but takes the row's write lock until the
        // transaction ends. A row count other than 1 means the entry is gone.
        db::Query trava(tr, QStringLiteral("UPDATE ENTRADA SET NUMERO = NUMERO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        trava.setInt("EMPRESA", lida.empresa);
        trava.setInt("NUMERO", lida.numero);
        if (trava.execute() != 1)
            throw ErroPagar(alterada);
    }
    const auto atual = LerNotaCompra(tr, lida.empresa, lida.numero);
    // Only the fields that identify the invoice are compared, because titles and goods records are
    // found through them. Status and the rest may differ: from here on the freshly read header is
    // used, not the caller's.
    if (!atual || atual->fornecedor != lida.fornecedor || atual->nota != lida.nota || atual->serie != lida.serie)
        throw ErroPagar(alterada);
    const NotaCompraArmazenada& n = *atual;
    // If the user agreed to delete with 0 payments and one was made since, the count under lock is
    // 1 and the deletion stops here, before anything has been changed.
    if (pagamentosLidos && PagamentosTitulosPagarTravados(tr, TitulosNotaCompra(tr, n, origem)) != *pagamentosLidos)
        throw ErroPagar(alterada);
    // Repeated although the screen may have asked already, since a cheque may have been issued in
    // between.
    const SituacaoExclusaoNotaCompra s = ConferirExclusaoNotaCompra(tr, n, origem);
    if (!s.recusa.isEmpty())
        throw ErroPagar(s.recusa);

    // The order lines billed by the entry are given back by its status trigger.
    etapa("status");
    if (n.status == nota_compra::Lancada) {
        db::Query q(tr, QStringLiteral("UPDATE ENTRADA SET STATUS = :STATUS WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        q.setString("STATUS", nota_compra::Pendente);
        q.setInt("EMPRESA", n.empresa);
        q.setInt("NUMERO", n.numero);
        q.execute();
    }

    etapa("itens");
    {
        // The items are copied to a list before the loop below reverses and deletes them, so no
        // cursor is being walked over the rows that are going.
        db::Query itens(tr, QStringLiteral("SELECT SEQ, MATERIA_PRIMA, QUANTIDADE, ESTOQUE_LANCADO FROM IT_ENTRADA "
                                           "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"));
        itens.setInt("EMPRESA", n.empresa);
        itens.setInt("NUMERO", n.numero);
        itens.open();
        QList<ItemEntradaArmazenado> lidos;
        for (itens.first(); !itens.eof(); itens.next())
            lidos << ItemEntradaArmazenado{itens.field("SEQ").asInt(),
                                           itens.field("MATERIA_PRIMA").asInt(),
                                           itens.field("QUANTIDADE").asDouble(),
                                           itens.field("ESTOQUE_LANCADO").asString().trimmed() == QLatin1String("2")};
        for (const ItemEntradaArmazenado& i : lidos) {
            // The reversal must come before the DELETE: it is given only the item's key, and what
            // it has to undo is stored in the row.
            itens_entrada::EstornarItemEntrada(tr, n.empresa, n.numero, i.seq,
                                               itens_entrada::ParametrosItemEntrada::daEmpresaAtual());
            db::Query d(tr, QStringLiteral("DELETE FROM IT_ENTRADA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
            d.setInt("EMPRESA", n.empresa);
            d.setInt("NUMERO", n.numero);
            d.setInt("SEQ", i.seq);
            d.execute();
        }
    }
    etapa("detalhes");
    // A table name cannot be a bound parameter, so it is put into the text; it comes only from
    // this fixed list.
    for (const char* tabela : {"IT_ENTRADA_LEGISLACAO", "IT_ENTRADA_VENCIMENTO", "IT_ENTRADA_NOTA_REFERENCIADA",
                               "IT_ENTRADA_CENTRO_CUSTO"})
        executar(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO").arg(QLatin1String(tabela)),
                 n);

    etapa("operacoes");
    excluirOperacoesMercadoria(tr, n);

    etapa("titulos");
    ResultadoExclusaoNotaCompra r;
    // The titles are listed again from the locked header. The logs of the titles come first in the
    // result, then those of the customer's return, then the entry's own row.
    r.logs = ExcluirTitulosPagar(tr, TitulosNotaCompra(tr, n, origem));
    // What a customer's return settled on the sales invoice goes with it.
    r.logs << devolucao_compra::DesfazerBaixaDevolucao(tr, n.empresa, n.numero);
    // And what it did to the sales orders.
    r.logs << devolucao_compra::DesfazerPedidosDevolucao(tr, n.empresa, n.numero);

    etapa("cabecalho");
    // The header goes after its details and after the undo steps above, which still refer to the
    // entry by its number.
    executar(tr, QStringLiteral("DELETE FROM ENTRADA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"), n);
    // The last arg call fills two placeholders in one pass, so a percent sign in the series cannot
    // be taken for the date's place.
    r.logs << RegistroLogPagar{QStringLiteral("Numero..: %1 Nota..: %2 / %3 Recto..: %4")
                                   .arg(n.numero)
                                   .arg(n.nota)
                                   .arg(n.serie, n.recebimento.toString(QStringLiteral("dd/MM/yyyy"))),
                               QStringLiteral("Exclusão"),
                               QStringLiteral("%1 ( %2 )").arg(n.nomeFornecedor).arg(n.fornecedor)};
    return r;
}

// Only builds the name; it does not look whether the file exists. An empty server folder or a
// refused key gives an empty text, which callers must test before using it as a path.
QString ArquivoXmlNotaCompra(const QString& pastaServidor, int empresa, const QString& identificacaoXml)
{
    if (pastaServidor.isEmpty() || !ChaveAcesso::NomeArquivoSeguro(identificacaoXml))
        return {};
    // The company number is padded to three digits: company 7 gives Empresa_007, and 1234 stays
    // Empresa_1234.
    const QString pasta = QDir(pastaServidor).filePath(
        QStringLiteral("Arquivo_XML_Compra/Empresa_%1").arg(empresa, 3, 10, QLatin1Char('0')));
    const QString arquivo = QDir(pasta).filePath(identificacaoXml + QStringLiteral(".xml"));
    // Never outside the company's folder, whatever the key held.
    if (QFileInfo(arquivo).absolutePath() != QDir(pasta).absolutePath())
        return {};
    return arquivo;
}
