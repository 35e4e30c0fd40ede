/*
 * Keeps a balance per invoice item in CONTROLE_OPERACAO_MERCADORIA and the write-offs against it
 * in IT_CONTROLE_OPERACAO_MERCADORIA. Registering an invoice writes its control rows, a write-off
 * adds a child row and lowers the balance, and giving back a document's write-offs deletes those
 * child rows and raises it again. The functions that change rows first lock the control rows
 * already there, in key order, and only then work out new balances. Nothing here commits: the work
 * stands or falls with the caller's transaction.
 */
#include "services/operacao_mercadoria.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/repeticao.h"

#include <QHash>
#include <QMap>

#include <optional>
#include <tuple>

namespace operacao_mercadoria {

// Anything other than "2", an empty text included, counts as VendaSaida.
QString TipoNotaVenda(const QString& notaEntrada)
{
    return notaEntrada == QLatin1String("2") ? VendaEntrada : VendaSaida;
}

} // namespace operacao_mercadoria

namespace {

// The WHERE text of one invoice, shared so that the statements here agree on the key. Its
// parameter names are the ones vincularNotaOperacao binds, and the INSERTs use them too, so a
// renamed parameter has to change in all of these places. Statements on a single item append SEQ
// themselves.
const QString kChaveNotaOperacao = QStringLiteral(
    "EMPRESA = :EMPRESA AND TIPO_NOTA_FISCAL = :TIPO AND NUMERO = :NUMERO AND SERIE = :SERIE AND "
    "CLIENTE_FORNECEDOR = :CF");

void vincularNotaOperacao(db::Query& q, const NotaControleOperacao& n)
{
    q.setInt("EMPRESA", n.empresa);
    q.setString("TIPO", n.tipo);
    q.setInt("NUMERO", n.numero);
    q.setString("SERIE", n.serie);
    q.setInt("CF", n.clienteFornecedor);
}

// One control row's whole key, ordered as the table's primary key.
struct ChaveLinhaOperacao {
    // The company is carried for the statements but left out of tupla(), so two rows that differ
    // only in company compare as the same key. Maps of these keys therefore expect rows of one
    // company.
    NotaControleOperacao nota;
    int seq = 0;
    auto tupla() const { return std::tie(nota.tipo, nota.numero, nota.serie, nota.clienteFornecedor, seq); }
    bool operator<(const ChaveLinhaOperacao& o) const { return tupla() < o.tupla(); }
    bool operator==(const ChaveLinhaOperacao& o) const { return tupla() == o.tupla(); }
};

// Names the row to the user, both for the lock and in the error for a row that is gone.
QString registroLinhaOperacao(const ChaveLinhaOperacao& c)
{
    return QStringLiteral("Controle da Operação das Mercadorias (%1 Nota Fiscal %2 Série %3, item %4)")
        .arg(c.nota.tipo)
        .arg(c.nota.numero)
        .arg(c.nota.serie)
        .arg(c.seq);
}

// Locks one control row and answers its balance; nullopt when there is none.
std::optional<double> travarLinhaOperacao(db::Transaction& tr, const ChaveLinhaOperacao& c)
{
    const auto q = repeticao::abrirComTrava(
        tr, QStringLiteral("SELECT SALDO FROM CONTROLE_OPERACAO_MERCADORIA WHERE ") + kChaveNotaOperacao
                + QStringLiteral(" AND SEQ = :SEQ"),
        [&](db::Query& p) {
            vincularNotaOperacao(p, c.nota);
            p.setInt("SEQ", c.seq);
        },
        registroLinhaOperacao(c));
    // No row and a balance of 0 are different answers: GravarBaixasOperacao stops on the first and
    // carries on with the second.
    if (q->isEmpty())
        return std::nullopt;
    return q->field("SALDO").asDouble();
}

// Expects the caller to hold the row's lock, since the balance is written as an absolute value,
// not as a difference. Rounding to 3 decimals keeps binary residue out of the column: 0.1 + 0.2 is
// stored as 0.3.
void gravarSaldoOperacao(db::Transaction& tr, const ChaveLinhaOperacao& c, double saldo)
{
    db::Query u(tr, QStringLiteral("UPDATE CONTROLE_OPERACAO_MERCADORIA SET SALDO = :SALDO WHERE ") + kChaveNotaOperacao
                        + QStringLiteral(" AND SEQ = :SEQ"));
    vincularNotaOperacao(u, c.nota);
    u.setInt("SEQ", c.seq);
    u.setDouble("SALDO", os::roundHalfAway(saldo, 3));
    u.execute();
}

// Locks the invoice's control rows (all of them, in key order).
void travarNotaOperacao(db::Transaction& tr, const NotaControleOperacao& nota)
{
    // The fixed order matters: two transactions locking the same invoice meet at its first common
    // row, where one waits, instead of each holding a row the other wants.
    db::Query q(tr, QStringLiteral("SELECT SEQ FROM CONTROLE_OPERACAO_MERCADORIA WHERE ") + kChaveNotaOperacao
                        + QStringLiteral(" ORDER BY SEQ"));
    vincularNotaOperacao(q, nota);
    q.open();
    for (q.first(); !q.eof(); q.next())
        travarLinhaOperacao(tr, {nota, q.field("SEQ").asInt()});
}

} // namespace

// Replaces the invoice's control rows by the given items, so it serves a first registration and a
// later change alike. With no items the old rows are just removed.
void RegistrarControleOperacao(db::Transaction& tr, const NotaControleOperacao& nota, const QString& natureza,
                               const QString& cnpjCpf, const QVector<ItemControleOperacao>& itens)
{
    // Locked before the sums are read, because a write-off locks the same rows and could otherwise
    // fall between the sum and the rewrite.
    travarNotaOperacao(tr, nota);
    // What was written off each item before: it stays, and the new balance counts it.
    QHash<int, double> baixado;
    {
        db::Query q(tr, QStringLiteral("SELECT SEQ, SUM(QUANTIDADE) FROM IT_CONTROLE_OPERACAO_MERCADORIA WHERE ")
                            + kChaveNotaOperacao + QStringLiteral(" GROUP BY SEQ"));
        vincularNotaOperacao(q, nota);
        q.open();
        for (q.first(); !q.eof(); q.next())
            baixado.insert(q.field(0).asInt(), q.field(1).asDouble());
    }
    db::Query d(tr, QStringLiteral("DELETE FROM CONTROLE_OPERACAO_MERCADORIA WHERE ") + kChaveNotaOperacao);
    vincularNotaOperacao(d, nota);
    d.execute();
    db::Query ins(tr, QStringLiteral("INSERT INTO CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, NUMERO, "
                                     "SERIE, CLIENTE_FORNECEDOR, SEQ, NATUREZA_OPERACAO, CNPJ_CPF, PRODUTO, "
                                     "QUANTIDADE, SALDO) VALUES (:EMPRESA, :TIPO, :NUMERO, :SERIE, :CF, :SEQ, "
                                     ":NATUREZA, :CNPJ, :PRODUTO, :QUANTIDADE, :SALDO)"));
    for (const ItemControleOperacao& item : itens) {
        vincularNotaOperacao(ins, nota);
        ins.setInt("SEQ", item.seq);
        ins.setString("NATUREZA", natureza);
        ins.setString("CNPJ", cnpjCpf);
        ins.setInt("PRODUTO", item.produto);
        ins.setDouble("QUANTIDADE", item.quantidade);
        // An item of 10 with 4 already written off comes back with 6; one without write-offs gets
        // its full quantity. Lowering that item to 3 gives -1, as nothing is clamped here.
        ins.setDouble("SALDO", os::roundHalfAway(item.quantidade - baixado.value(item.seq), 3));
        ins.execute();
    }
}

bool ControleOperacaoRegistrado(db::Transaction& tr, const NotaControleOperacao& nota)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 SEQ FROM CONTROLE_OPERACAO_MERCADORIA WHERE ") + kChaveNotaOperacao);
    vincularNotaOperacao(q, nota);
    q.open();
    return !q.isEmpty();
}

// Counts over all items of the invoice. COUNT gives one row even when nothing matches, so the
// field can be read without testing for an empty result.
int ContarBaixasControleOperacao(db::Transaction& tr, const NotaControleOperacao& nota)
{
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM IT_CONTROLE_OPERACAO_MERCADORIA WHERE ") + kChaveNotaOperacao);
    vincularNotaOperacao(q, nota);
    q.open();
    return q.field(0).asInt();
}

// Removes the control rows together with their write-offs. The result counts the write-offs
// deleted, not the control rows.
int ExcluirControleOperacao(db::Transaction& tr, const NotaControleOperacao& nota)
{
    travarNotaOperacao(tr, nota);
    db::Query d(tr, QStringLiteral("DELETE FROM CONTROLE_OPERACAO_MERCADORIA WHERE ") + kChaveNotaOperacao);
    vincularNotaOperacao(d, nota);
    d.execute();
    db::Query i(tr, QStringLiteral("DELETE FROM IT_CONTROLE_OPERACAO_MERCADORIA WHERE ") + kChaveNotaOperacao);
    vincularNotaOperacao(i, nota);
    i.execute();
    return static_cast<int>(i.rowsAffected());
}

// Undoes the write-offs one document made, in three passes: collect them by control row, lock
// those rows, then raise balances and delete. Each type should appear once in tipos, since a
// repeated one would be read again and its quantities added twice. Returns the number of
// write-offs deleted.
int DevolverBaixasDocumento(db::Transaction& tr, int empresa, const QStringList& tipos, const QString& cnpjCpf,
                            int numeroNota, const QString& serieNota)
{
    struct Devolucao {
        double quantidade = 0;
        QVector<int> itens;
    };
    QMap<ChaveLinhaOperacao, Devolucao> porLinha; // key order: the lock order
    for (const QString& tipo : tipos) {
        // The join is needed because CNPJ_CPF is filtered on the control row; the write-offs
        // inserted here do not carry it.
        db::Query q(tr, QStringLiteral(
                            "SELECT I.NUMERO, I.SERIE, I.CLIENTE_FORNECEDOR, I.SEQ, I.ITEM, I.QUANTIDADE "
                            "FROM IT_CONTROLE_OPERACAO_MERCADORIA I JOIN CONTROLE_OPERACAO_MERCADORIA C ON "
                            "C.EMPRESA = I.EMPRESA AND C.TIPO_NOTA_FISCAL = I.TIPO_NOTA_FISCAL AND C.NUMERO = I.NUMERO "
                            "AND C.SERIE = I.SERIE AND C.CLIENTE_FORNECEDOR = I.CLIENTE_FORNECEDOR AND C.SEQ = I.SEQ "
                            "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO_NOTA_FISCAL = :NOTA AND I.SERIE_NOTA_FISCAL = "
                            ":SERIE_NOTA AND C.TIPO_NOTA_FISCAL = :TIPO AND C.CNPJ_CPF = :CNPJ"));
        q.setInt("EMPRESA", empresa);
        q.setInt("NOTA", numeroNota);
        q.setString("SERIE_NOTA", serieNota);
        q.setString("TIPO", tipo);
        q.setString("CNPJ", cnpjCpf);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const ChaveLinhaOperacao c{{empresa, tipo, q.field("NUMERO").asInt(), q.field("SERIE").asString(),
                                        q.field("CLIENTE_FORNECEDOR").asInt()},
                                       q.field("SEQ").asInt()};
            // Several write-offs of the document on one row are summed, so its balance is written
            // once: 2 and 3 returned to a balance of 5 give 10.
            Devolucao& d = porLinha[c];
            d.quantidade += q.field("QUANTIDADE").asDouble();
            d.itens << q.field("ITEM").asInt();
        }
    }
    QMap<ChaveLinhaOperacao, double> saldos;
    // All rows are locked before the first change. One that vanished since the query counts as 0;
    // its balance update then matches nothing.
    for (auto it = porLinha.cbegin(); it != porLinha.cend(); ++it)
        saldos.insert(it.key(), travarLinhaOperacao(tr, it.key()).value_or(0.0));
    int removidas = 0;
    db::Query del(tr, QStringLiteral("DELETE FROM IT_CONTROLE_OPERACAO_MERCADORIA WHERE ") + kChaveNotaOperacao
                          + QStringLiteral(" AND SEQ = :SEQ AND ITEM = :ITEM"));
    for (auto it = porLinha.cbegin(); it != porLinha.cend(); ++it) {
        gravarSaldoOperacao(tr, it.key(), saldos.value(it.key()) + it->quantidade);
        for (int item : it->itens) {
            vincularNotaOperacao(del, it.key().nota);
            del.setInt("SEQ", it.key().seq);
            del.setInt("ITEM", item);
            del.execute();
            removidas += static_cast<int>(del.rowsAffected());
        }
    }
    return removidas;
}

// Writes off quantities against control rows on behalf of the document numeroNota/serieNota.
// Entries of zero or less are skipped and not counted in the result.
int GravarBaixasOperacao(db::Transaction& tr, const QVector<BaixaOperacao>& baixas, int numeroNota,
                         const QString& serieNota, const QDate& data)
{
    QVector<BaixaOperacao> validas;
    for (const BaixaOperacao& b : baixas)
        if (b.quantidade > 0)
            validas << b;
    // Every row first, locked in key order; balances followed from the locked values.
    QMap<ChaveLinhaOperacao, double> saldos;
    // The map gives each row once, already in lock order, even when several write-offs name it;
    // the 0.0 only holds the place until the lock has read the balance.
    for (const BaixaOperacao& b : validas)
        saldos.insert({b.controle, b.seq}, 0.0);
    for (auto it = saldos.begin(); it != saldos.end(); ++it) {
        const auto saldo = travarLinhaOperacao(tr, it.key());
        // Checked for every row before anything is inserted, so a missing row stops the call with
        // no write-off written.
        if (!saldo)
            throw ErroOperacaoMercadoria(
                QStringLiteral("O %1 não existe mais. Verifique...").arg(registroLinhaOperacao(it.key())));
        it.value() = *saldo;
    }
    db::Query item(tr, QStringLiteral("SELECT MAX(ITEM) FROM IT_CONTROLE_OPERACAO_MERCADORIA WHERE ")
                           + kChaveNotaOperacao + QStringLiteral(" AND SEQ = :SEQ"));
    db::Query ins(tr, QStringLiteral("INSERT INTO IT_CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, NUMERO, "
                                     "SERIE, CLIENTE_FORNECEDOR, SEQ, ITEM, DATA, QUANTIDADE, NUMERO_NOTA_FISCAL, "
                                     "SERIE_NOTA_FISCAL) VALUES (:EMPRESA, :TIPO, :NUMERO, :SERIE, :CF, :SEQ, :ITEM, "
                                     ":DATA, :QUANTIDADE, :NOTA, :SERIE_NOTA)"));
    for (const BaixaOperacao& b : validas) {
        const ChaveLinhaOperacao c{b.controle, b.seq};
        vincularNotaOperacao(item, b.controle);
        item.setInt("SEQ", b.seq);
        item.open();
        // MAX is null for an item without write-offs, so numbering starts at 1. It is read again
        // for each entry, which lets a second write-off of the same row see the first and take the
        // next number.
        const int proximo = (item.isEmpty() || item.field(0).isNull() ? 0 : item.field(0).asInt()) + 1;
        item.close();
        // Rounded once and used for both the child row and the balance, so the two cannot drift
        // apart.
        const double q = os::roundHalfAway(b.quantidade, 3);
        vincularNotaOperacao(ins, b.controle);
        ins.setInt("SEQ", b.seq);
        ins.setInt("ITEM", proximo);
        ins.setDate("DATA", data);
        ins.setDouble("QUANTIDADE", q);
        ins.setInt("NOTA", numeroNota);
        ins.setString("SERIE_NOTA", serieNota);
        ins.execute();
        double& saldo = saldos[c];
        // The running balance carries over between entries on the same row: from 10, write-offs of
        // 2.5 and 4 store 7.5 and then 3.5. The quantity is not compared with the balance here.
        saldo = os::roundHalfAway(saldo - q, 3);
        gravarSaldoOperacao(tr, c, saldo);
    }
    return static_cast<int>(validas.size());
}

// Keeps the text twice: as UTF-8 for what() and as a QString for the screens.
ErroOperacaoMercadoria::ErroOperacaoMercadoria(const QString& mensagem)
    : std::runtime_error(mensagem.toStdString()), mensagem(mensagem)
{
}

int AbrirBaixaOperacaoMercadoria(const PedidoBaixaOperacao& pedido)
{
    // With no hook set the answer is 0.
    return GanchoBaixaOperacaoMercadoria ? GanchoBaixaOperacaoMercadoria(pedido) : 0;
}
