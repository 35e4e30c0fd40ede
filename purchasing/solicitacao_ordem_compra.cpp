/*
 * Turns typed purchase-request lines, production shortages and leftover pending items into rows of
 * IT_SOLICITACAO_ORDEM_COMPRA. The typing rules and shortage arithmetic touch no database; the
 * checks run in a transaction handed to them, while the saving, deleting, importing and carry-over
 * operations open their own and commit as their last step. Saving and importing follow the same
 * path: the material must exist, its row is locked, the lookups for a repeated or pending line
 * run, and only then is the line written. That order matters, because a lookup made before the
 * lock could miss a line another station is storing. The refusals found by these checks come back
 * as messages in a result, and leaving before the commit is what keeps the work from being stored.
 */
#include "purchasing/solicitacao_ordem_compra.h"
#include "services/numeracao.h"

#include "frames/grade_detalhe.h"
#include "frames/movimento_base.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "purchasing/leitura_registro.h"
#include "services/procura_travada.h"
#include "services/sistema.h"

#include <QHash>

namespace solicitacao {

int ProximoNumeroSolicitacao(db::Transaction& tr, int empresa)
{
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("SOLICITACAO_ORDEM_COMPRA"), empresa);
}

// Case and outer spaces are ignored, so " a " and "Autorizado" both give the stored spelling. Only
// the whole word or its single first letter matches: "aut" falls through to Pendente. The result
// is one of the four constants, which the SQL here compares literally as 'Pendente'.
QString StatusDigitado(const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t == QLatin1String("AUTORIZADO") || t == QLatin1String("A"))
        return Autorizado;
    if (t == QLatin1String("CANCELADO") || t == QLatin1String("C"))
        return Cancelado;
    if (t == QLatin1String("ENTREGUE") || t == QLatin1String("E"))
        return Entregue;
    return Pendente;
}

std::optional<double> QuantidadeDigitada(double digitada)
{
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with zero and negatives.
    if (!(digitada > 0))
        return std::nullopt;
    const double r = os::roundHalfAway(digitada, 3);
    // Rounding can bring a positive number down to zero, so the test is repeated: 0.0004 becomes
    // 0.000 and is refused, while 0.0006 becomes 0.001 and stays.
    if (!(r > 0))
        return std::nullopt;
    return r;
}

// Two levels of "nothing" must be kept apart by the caller: no optional means the text is refused,
// while an optional holding a null QVariant means the user cleared the order.
std::optional<QVariant> PedidoCompraDigitado(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    const int n = t.toInt(&ok);
    // toInt clears ok for text such as "12a" and for numbers too large for an int, so these are
    // refused together with zero and negatives.
    if (!ok || n <= 0)
        return std::nullopt;
    return QVariant(n);
}

AceiteMaterial AceitarMaterial(db::Transaction& tr, int empresa, int codigo)
{
    AceiteMaterial a;
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, UNIDADE, TIPO_MATERIA_PRIMA, INATIVO FROM PRODUTO "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    if (q.isEmpty())
        return a;
    const QString descricao = q.field("DESCRICAO").asString().trimmed();
    const QString tipo = q.field("TIPO_MATERIA_PRIMA").asString().trimmed();
    if (tipo == QLatin1String("2") && q.field("INATIVO").asString().trimmed() == QLatin1String("1")) {
        a.aceito = true;
        // The description and unit are filled only for an accepted material; a refusal carries the
        // description inside its message, so callers must test aceito before using these fields.
        a.descricao = descricao;
        a.unidade = q.field("UNIDADE").asString().trimmed();
    } else if (tipo == QLatin1String("1")) {
        a.mensagem = QStringLiteral("O Item  ") + descricao +
                     QStringLiteral("\nestá configurado somente como Produto. Para utilizá-lo, configure-o para "
                                    "Matéria-Prima.");
    } else {
        a.mensagem = QStringLiteral("O Item  ") + descricao + QStringLiteral("  está inativo.");
    }
    return a;
}

// Looks at the key alone. Unlike AceitarMaterial it reads neither the type nor INATIVO, so passing
// here means only that the code is registered for the company.
bool MaterialExiste(db::Transaction& tr, int empresa, int material)
{
    db::Query q(tr, QStringLiteral("SELECT 1 FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("C"), material);
    q.open();
    return !q.isEmpty();
}

void TravarMaterialSolicitacao(db::Transaction& tr, int empresa, int material)
{
    // The loose material's code stands for many different things, so locking its row would make
    // unrelated requests wait on or refuse each other for no gain.
    if (material == MaterialAvulso)
        return;
    // The checks follow the lock in the caller, which keeps it until the line is stored.
    repeticao::procurarSobTrava(
        tr, QStringLiteral("MATERIAL_SOLICITACAO"), QStringLiteral("Material %1").arg(material),
        QStringLiteral("SELECT CADASTRO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"),
        [&](db::Query& q) {
            q.setInt(QStringLiteral("E"), empresa);
            q.setInt(QStringLiteral("C"), material);
        },
        [] {});
}

// seqProprio keeps a line from finding itself: when item 3 is saved again with its own material,
// SEQ <> 3 leaves only the other lines to match. Items are numbered from 1, so passing 0 for a new
// item excludes none of them.
bool MaterialJaLancado(db::Transaction& tr, int empresa, int numero, int material, int seqProprio)
{
    if (material == MaterialAvulso)
        return false;
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 SEQ FROM IT_SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :EMPRESA "
                                   "AND NUMERO = :NUMERO AND MATERIA_PRIMA = :M AND SEQ <> :SEQ"));
    compras::Chave(q, empresa, numero);
    q.setInt(QStringLiteral("M"), material);
    q.setInt(QStringLiteral("SEQ"), seqProprio);
    q.open();
    return !q.isEmpty();
}

// A returned text is the refusal and nullopt means the order may be used, which includes no order
// at all (any number below 1). The header and its items are looked up separately so that a missing
// order and an order without this material give different messages.
std::optional<QString> ValidarPedidoCompraItem(db::Transaction& tr, int empresa, int pedido, int material)
{
    if (pedido < 1)
        return std::nullopt;
    db::Query q(tr, QStringLiteral("SELECT 1 FROM PEDIDO_COMPRA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(q, empresa, pedido);
    q.open();
    if (q.isEmpty())
        return QStringLiteral("Nº do Pedido de Compra Inexistente. Verifique...");
    db::Query i(tr, QStringLiteral("SELECT FIRST 1 1 FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :EMPRESA "
                                   "AND NUMERO = :NUMERO AND MATERIA_PRIMA = :M"));
    compras::Chave(i, empresa, pedido);
    i.setInt(QStringLiteral("M"), material);
    i.open();
    if (i.isEmpty())
        return QStringLiteral("O Material NÃO se encontra Lançado no Pedido de Compra Nº %1. Verifique...").arg(pedido);
    return std::nullopt;
}

std::optional<PendenteOutra> MaterialPendenteOutraSolicitacao(db::Transaction& tr, int empresa, int numero,
                                                              int material)
{
    if (material == MaterialAvulso)
        return std::nullopt;
    // The type condition sits in the join and not in the WHERE: a pending line whose product is of
    // another type, or is gone, is still reported, only with a blank description. NUMERO is bound
    // to the current request here in order to leave it out.
    db::Query q(tr, QStringLiteral(
                        "SELECT FIRST 1 I.NUMERO, M.DESCRICAO FROM IT_SOLICITACAO_ORDEM_COMPRA I "
                        "LEFT JOIN PRODUTO M ON M.EMPRESA = I.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA "
                        "AND M.TIPO_MATERIA_PRIMA = '2' "
                        "WHERE I.EMPRESA = :EMPRESA AND I.MATERIA_PRIMA = :M AND I.STATUS_ORDEM_COMPRA = 'Pendente' "
                        "AND I.NUMERO <> :NUMERO AND I.NUMERO >= 1 ORDER BY I.NUMERO"));
    compras::Chave(q, empresa, numero);
    q.setInt(QStringLiteral("M"), material);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return PendenteOutra{q.field("NUMERO").asInt(), q.field("DESCRICAO").asString().trimmed()};
}

QString MensagemJaLancado(const QString& descricao)
{
    return QStringLiteral("O Material  ") + descricao + QStringLiteral("  já se Encontra Lançado. Verifique...");
}

QString MensagemPendenteOutra(const PendenteOutra& p)
{
    return QStringLiteral(" O Material:   ") + p.descricao +
           QStringLiteral("\n já se Encontra Lançado na Solicitação de Nº %1. Verifique...").arg(p.numero);
}

namespace {

int ProximoSeq(db::Transaction& tr, int empresa, int numero)
{
    // MAX over no rows still returns one row, holding null, so field 0 can be read without an
    // isEmpty test and the first item of a request gets 1. The result is only a candidate until
    // the insert succeeds, since another transaction may compute the same one.
    db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_SOLICITACAO_ORDEM_COMPRA "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(q, empresa, numero);
    q.open();
    return q.field(0).asInt() + 1;
}

// The item's columns, for its insert and its update.
// The item's key and typed columns; with `situacao`, its status and order too.
void VincularItem(db::Query& q, const Item& item, bool situacao = true)
{
    compras::Chave(q, item.empresa, item.numero);
    q.setInt(QStringLiteral("SEQ"), item.seq);
    q.setInt(QStringLiteral("M"), item.materiaPrima);
    // Texts are cut to fixed lengths before binding, so a longer description, unit or remark is
    // stored shortened and not refused. The INSERT and the UPDATE must both use these same
    // parameter names.
    q.setValue(QStringLiteral("D"), db::textOrNull(item.descricao.left(120)));
    q.setValue(QStringLiteral("U"), db::textOrNull(item.unidade.left(3)));
    q.setDouble(QStringLiteral("Q"), item.quantidade);
    q.setValue(QStringLiteral("O"), db::textOrNull(item.observacao.left(TamanhoObservacaoItem)));
    // An UPDATE that leaves the status and order alone has no :S and :P in its text, so they must
    // not be bound for it. The flag passed here has to agree with the way that statement was
    // built.
    if (!situacao)
        return;
    q.setString(QStringLiteral("S"), item.status);
    q.setValue(QStringLiteral("P"), db::codeOrNull(item.pedidoCompra));
}

void InserirItem(db::Transaction& tr, const Item& item)
{
    db::Query q(tr, QStringLiteral(
                        "INSERT INTO IT_SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, "
                        "DESCRICAO_MATERIA_PRIMA, UNIDADE_MATERIA_PRIMA, QUANTIDADE, STATUS_ORDEM_COMPRA, "
                        "NUMERO_PEDIDO_COMPRA, OBSERVACAO) VALUES (:EMPRESA, :NUMERO, :SEQ, :M, :D, :U, :Q, :S, :P, :O)"));
    VincularItem(q, item);
    q.execute();
}

// Upper case of the letters a to z only, as the remark has always been stored.
QString MaiusculasAZ(const QString& t)
{
    QString r = t;
    // QString::toUpper would also change accented letters; this loop leaves them, so "ação"
    // becomes "AçãO". It works on a copy, and the text passed in keeps its case.
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

} // namespace

// Every refusal returns before the commit, so gravado is true only once the line is stored. The
// item is the caller's own object and is changed along the way: its remark is put in upper case
// even when the save is refused, and a new item receives its seq.
ResultadoItem GravarItem(const db::Database& banco, Item& item, const std::function<void(db::Transaction&)>& conferirLida)
{
    ResultadoItem r;
    item.observacao = MaiusculasAZ(item.observacao);
    // Read committed: the checks see what another station stored up to the
    // material's lock.
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    // Tested before the lock because the lock is taken on the material's own PRODUTO row, which
    // has to be there.
    if (!MaterialExiste(tr, item.empresa, item.materiaPrima))
        return r; // a blank or unregistered material never stays
    if (!(item.quantidade > 0)) {
        r.mensagem = QStringLiteral("Quantidade do Material não Informado ou Inválido. Verifique...");
        return r;
    }
    // From here to the commit the order is fixed: lock, lookups, write. Moving either lookup above
    // the lock would let two stations both find nothing and both store the material.
    TravarMaterialSolicitacao(tr, item.empresa, item.materiaPrima);
    if (MaterialJaLancado(tr, item.empresa, item.numero, item.materiaPrima, item.seq)) {
        r.mensagem = MensagemJaLancado(item.descricao);
        // Only a repeated material asks for the row's edit to be dropped; after the other refusals
        // descartar stays false, so the caller can keep what was typed.
        r.descartar = true;
        return r;
    }
    if (auto recusa = ValidarPedidoCompraItem(tr, item.empresa, item.pedidoCompra, item.materiaPrima)) {
        r.mensagem = *recusa;
        return r;
    }
    if (auto outra = MaterialPendenteOutraSolicitacao(tr, item.empresa, item.numero, item.materiaPrima)) {
        r.mensagem = MensagemPendenteOutra(*outra);
        return r;
    }
    if (item.seq > 0) {
        // Runs after the lock and the checks and in the same transaction as the UPDATE. If it
        // throws, control leaves before anything is written.
        if (conferirLida)
            conferirLida(tr);
        // The status and order are also set by the entries that deliver the
        // order (and by the buyer on another station): a line saved for its
        // quantity or remark leaves them as stored, and a status the user
        // changed is written only over the one read.
        const bool mudouSituacao =
            !item.lida || item.status != item.lida->status || item.pedidoCompra != item.lida->pedidoCompra;
        // Three cases follow. With no lida, the status and order are written as given, without a
        // guard. With lida unchanged, both columns stay out of the UPDATE. With lida changed, for
        // example Pendente read and Autorizado chosen, they are written only where the row still
        // holds Pendente and the order that was read.
        const bool guardada = mudouSituacao && item.lida;
        db::Query q(tr, QStringLiteral("UPDATE IT_SOLICITACAO_ORDEM_COMPRA SET MATERIA_PRIMA = :M, "
                                       "DESCRICAO_MATERIA_PRIMA = :D, UNIDADE_MATERIA_PRIMA = :U, QUANTIDADE = :Q, "
                                       "OBSERVACAO = :O%1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ%2")
                            .arg(mudouSituacao ? QStringLiteral(", STATUS_ORDEM_COMPRA = :S, NUMERO_PEDIDO_COMPRA = :P")
                                               : QString(),
                                 guardada ? QStringLiteral(" AND COALESCE(STATUS_ORDEM_COMPRA, '') = :SL AND "
                                                                "COALESCE(NUMERO_PEDIDO_COMPRA, 0) = :PL")
                                               : QString()));
        VincularItem(q, item, mudouSituacao);
        // :SL and :PL exist in the statement only when the guard was added. COALESCE in that guard
        // makes a null order match the 0 that Item uses for none; a plain comparison with null
        // would never be true.
        if (guardada) {
            q.setString(QStringLiteral("SL"), item.lida->status);
            q.setInt(QStringLiteral("PL"), item.lida->pedidoCompra);
        }
        // The WHERE names one item by its key, so a count other than 1 means the row is gone or
        // its status or order no longer matches what was read. Returning here skips the commit.
        if (q.execute() != 1) {
            r.mensagem = MensagemItemAlterado;
            return r;
        }
    } else {
        // Another station may store the same number first: the next one.
        NumeracaoLivre n(QStringLiteral("IT_SOLICITACAO_ORDEM_COMPRA"), QStringLiteral("SEQ"));
        n.registro = QStringLiteral("Item da Solicitação");
        // A function and not a fixed value, so each draw reads MAX(SEQ) again and can move past a
        // number taken in the meantime.
        n.proximo = [&] { return ProximoSeq(tr, item.empresa, item.numero); };
        GravarComNumeroLivre(tr, n, 0, [&](int seq) {
            // Set before the insert because InserirItem binds item.seq; the caller then finds the
            // stored number in its own item.
            item.seq = seq;
            InserirItem(tr, item);
        });
    }
    tr.commit();
    r.gravado = true;
    return r;
}

void ExcluirItem(const db::Database& banco, int empresa, int numero, int seq, const std::function<void(db::Transaction&)>& conferirLida)
{
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    // Must come before the DELETE, as afterwards there is no row left to compare with the one that
    // was read.
    if (conferirLida)
        conferirLida(tr);
    db::Query q(tr, QStringLiteral("DELETE FROM IT_SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :EMPRESA "
                                   "AND NUMERO = :NUMERO AND SEQ = :SEQ"));
    compras::Chave(q, empresa, numero);
    q.setInt(QStringLiteral("SEQ"), seq);
    // The row count is not looked at: when the item is already gone and no conferirLida objects,
    // the call ends normally with nothing deleted.
    q.execute();
    tr.commit();
}

void ExcluirItensSolicitacao(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("DELETE FROM IT_SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(q, empresa, numero);
    q.execute();
}

void ExcluirSolicitacao(const db::Database& banco, int empresa, int numero)
{
    db::Transaction tr(banco);
    // The items go before their header, both under the one commit below, so a failure in between
    // does not leave items without a request.
    ExcluirItensSolicitacao(tr, empresa, numero);
    db::Query q(tr, QStringLiteral("DELETE FROM SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(q, empresa, numero);
    q.execute();
    tr.commit();
}

QList<Compra> UltimasCompras(db::Transaction& tr, int empresa, int material)
{
    QList<Compra> r;
    if (material < 1)
        return r;
    // The supplier is an outer join, so a purchase whose supplier is not on file still takes one
    // of the three places, with a blank name. The invoice number settles the order of invoices
    // received on the same date.
    db::Query q(tr, QStringLiteral("SELECT FIRST 3 F.NOME, I.VALOR FROM IT_ENTRADA I "
                                   "JOIN ENTRADA E ON E.EMPRESA = I.EMPRESA AND E.NUMERO = I.NUMERO "
                                   "LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR "
                                   "WHERE I.EMPRESA = :EMPRESA AND I.MATERIA_PRIMA = :M "
                                   "ORDER BY E.RECEBIMENTO DESC, E.NUMERO DESC"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("M"), material);
    q.open();
    for (; !q.eof(); q.next())
        r << Compra{q.field("NOME").asString().trimmed(), q.field("VALOR").asDouble()};
    return r;
}

QList<LinhaExplosao> ExplosaoOrdemProducao(db::Transaction& tr, int empresa, int ordem)
{
    // Every order line counts: two equal lines need the material twice.
    db::Query q(tr, QStringLiteral(
                        "SELECT IO.SEQ, 0 AS NIVEL, C.SEQ AS SEQ_C, IO.PRODUTO, C.MATERIA_PRIMA, C.DESCRICAO_MATERIAL, "
                        "M.SALDO, M.UNIDADE, C.QUANTIDADE, IO.QUANTIDADE AS QUANTIDADE_OP "
                        "FROM IT_ORDEM_PRODUCAO IO "
                        "JOIN PRODUTO_COMPOSICAO C ON C.EMPRESA = IO.EMPRESA AND C.PRODUTO = IO.PRODUTO "
                        "LEFT JOIN PRODUTO M ON M.EMPRESA = C.EMPRESA AND M.CADASTRO = C.MATERIA_PRIMA "
                        "WHERE IO.EMPRESA = :EMPRESA AND IO.NUMERO = :NUMERO "
                        "UNION ALL "
                        "SELECT IO.SEQ, 1 AS NIVEL, C.SEQ AS SEQ_C, S.SUBCONJUNTO, C.MATERIA_PRIMA, C.DESCRICAO_MATERIAL, "
                        "M.SALDO, M.UNIDADE, C.QUANTIDADE * COALESCE(S.QUANTIDADE, 1), IO.QUANTIDADE "
                        "FROM IT_ORDEM_PRODUCAO IO "
                        "JOIN PRODUTO_SUBCONJUNTO_COMPOSICAO S ON S.EMPRESA = IO.EMPRESA AND S.PRODUTO = IO.PRODUTO "
                        "JOIN PRODUTO SP ON SP.EMPRESA = S.EMPRESA AND SP.CADASTRO = S.SUBCONJUNTO "
                        "JOIN PRODUTO_COMPOSICAO C ON C.EMPRESA = S.EMPRESA AND C.PRODUTO = S.SUBCONJUNTO "
                        "LEFT JOIN PRODUTO M ON M.EMPRESA = C.EMPRESA AND M.CADASTRO = C.MATERIA_PRIMA "
                        "WHERE IO.EMPRESA = :EMPRESA AND IO.NUMERO = :NUMERO "
                        "ORDER BY 1, 2, 3"));
    compras::Chave(q, empresa, ordem);
    q.open();
    QList<LinhaExplosao> r;
    for (; !q.eof(); q.next()) {
        LinhaExplosao l;
        l.produto = q.field("PRODUTO").asInt();
        l.materiaPrima = q.field("MATERIA_PRIMA").asInt();
        l.descricaoMaterial = q.field("DESCRICAO_MATERIAL").asString().trimmed();
        l.unidade = q.field("UNIDADE").asString().trimmed();
        l.saldo = q.field("SALDO").asDouble();
        // Read by position: columns count from 0 and QUANTIDADE is the ninth of the SELECT. Adding
        // or moving a column before it in either half of the UNION means changing this index.
        l.quantidade = q.field(8).asDouble();
        l.quantidadeOp = q.field("QUANTIDADE_OP").asDouble();
        r << l;
    }
    return r;
}

QList<Falta> FaltasDaOrdem(const QList<LinhaExplosao>& linhas)
{
    QList<Falta> somas;
    // Maps a material to its index in somas. An index stays valid while the list grows, whereas a
    // pointer or reference to an element could be left dangling by an append.
    QHash<int, qsizetype> posicao;
    for (const LinhaExplosao& l : linhas) {
        auto it = posicao.find(l.materiaPrima);
        if (it == posicao.end()) {
            it = posicao.insert(l.materiaPrima, somas.size());
            Falta f;
            // Description, unit and balance are taken from the material's first row; later rows
            // add only to the need.
            f.materiaPrima = l.materiaPrima;
            f.descricao = l.descricaoMaterial;
            f.unidade = l.unidade;
            f.saldo = l.saldo;
            somas << f;
        }
        // Needs are added up before the balance is used, so the same stock is not counted twice.
        // With a balance of 12 and rows of 2 x 10 and 1 x 5, the need is 25 and 13 are missing;
        // row by row, the 12 would cover the second need as well and only 8 would show.
        somas[*it].necessidade += l.quantidade * l.quantidadeOp;
    }
    QList<Falta> r;
    for (Falta& f : somas) {
        // Rounding comes before the test, so a remainder such as 0.004 becomes 0.00 and makes no
        // item. A negative balance adds to the shortage: a need of 5 against -3 gives 8.
        const double falta = os::roundHalfAway(f.necessidade - f.saldo, 2);
        if (falta > 0) {
            f.quantidade = falta;
            r << f;
        }
    }
    return r;
}

// One transaction covers all the materials. A refused material is skipped with its message and the
// others still go in, but an exception ends the call before the commit, so none of them stay.
ResultadoImportacao ImportarFaltas(const db::Database& banco, int empresa, int numero, int ordem)
{
    ResultadoImportacao r;
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    const QList<Falta> faltas = FaltasDaOrdem(ExplosaoOrdemProducao(tr, empresa, ordem));
    int seq = ProximoSeq(tr, empresa, numero);
    for (const Falta& f : faltas) {
        // An unregistered material is left out without a message, as in GravarItem, and so appears
        // in neither list of the result.
        if (!MaterialExiste(tr, empresa, f.materiaPrima))
            continue;
        TravarMaterialSolicitacao(tr, empresa, f.materiaPrima);
        // No line is being edited, so 0 is passed and every stored item of the request is
        // compared.
        if (MaterialJaLancado(tr, empresa, numero, f.materiaPrima, 0)) {
            r.recusadas << MensagemJaLancado(f.descricao);
            continue;
        }
        if (auto outra = MaterialPendenteOutraSolicitacao(tr, empresa, numero, f.materiaPrima)) {
            r.recusadas << MensagemPendenteOutra(*outra);
            continue;
        }
        Item item;
        item.empresa = empresa;
        item.numero = numero;
        // The number advances only for a line that is inserted, so refusals leave no gaps:
        // starting at 4 with the second of three materials refused, the other two get 4 and 5.
        item.seq = seq++;
        item.materiaPrima = f.materiaPrima;
        item.descricao = f.descricao;
        item.unidade = f.unidade;
        item.quantidade = f.quantidade;
        item.observacao = ObservacaoImportacao(ordem);
        // GravarItem opens and commits its own transaction, so it cannot be used inside this one.
        // Its quantity check is not needed here because FaltasDaOrdem returns only amounts above
        // 0; status and order keep the defaults of Item, Pendente and none.
        InserirItem(tr, item);
        r.importadas << f;
    }
    tr.commit();
    return r;
}

QString ObservacaoCancelada(const QString& observacao, int novoNumero)
{
    // The column keeps room for the note after a remark as long as one is typed.
    return observacao + QStringLiteral(" (Cancelado para Gerar Nova Solicitação. N° %1)").arg(novoNumero);
}

ResultadoNovaSolicitacao GerarNovaSolicitacao(const db::Database& banco, int empresa, int usuario, const QDate& hoje)
{
    ResultadoNovaSolicitacao r;
    db::Transaction tr(banco);
    tr.start();
    // numero and seq are the key of the old item, needed later to cancel it; item is the copy for
    // the new request, whose own number and seq are filled once the header exists. observacao is
    // the old remark, kept apart because the copy gets a different one.
    struct Pendencia {
        int numero, seq;
        Item item;
        QString observacao;
    };
    QList<Pendencia> pendentes;
    {
        db::Query q(tr, QStringLiteral("SELECT NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, OBSERVACAO, NUMERO_PEDIDO_COMPRA, "
                                       "DESCRICAO_MATERIA_PRIMA, UNIDADE_MATERIA_PRIMA FROM IT_SOLICITACAO_ORDEM_COMPRA "
                                       "WHERE EMPRESA = :EMPRESA AND STATUS_ORDEM_COMPRA = 'Pendente' "
                                       "ORDER BY NUMERO, SEQ"));
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.open();
        for (; !q.eof(); q.next()) {
            Pendencia p{q.field("NUMERO").asInt(), q.field("SEQ").asInt(), {}, {}};
            p.item.empresa = empresa;
            p.item.materiaPrima = q.field("MATERIA_PRIMA").asInt();
            p.item.quantidade = q.field("QUANTIDADE").asDouble();
            p.item.pedidoCompra = q.field("NUMERO_PEDIDO_COMPRA").asInt();
            p.item.descricao = q.field("DESCRICAO_MATERIA_PRIMA").asString().trimmed();
            p.item.unidade = q.field("UNIDADE_MATERIA_PRIMA").asString().trimmed();
            const db::Field o = q.field(QStringLiteral("OBSERVACAO"));
            p.observacao = o.asString();
            pendentes << p;
        }
    }
    // Leaves before the header is inserted, so no empty request is created and no number is used
    // up.
    if (pendentes.isEmpty())
        return r;
    // The header first, its number drawn as it is inserted: a request saved
    // meanwhile by another station moves this one to the next number.
    r.numero = GravarComProximoNumeroDaEmpresa(
        tr, QStringLiteral("SOLICITACAO_ORDEM_COMPRA"), empresa, QStringLiteral("Solicitação de Ordem de Compra"), 0,
        [&](int numero) {
            db::Query q(tr, QStringLiteral("INSERT INTO SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, EMISSAO, "
                                           "USUARIO_SISTEMA) VALUES (:EMPRESA, :NUMERO, :EMISSAO, :U)"));
            compras::Chave(q, empresa, numero);
            // With a valid date and an invalid time, QDateTime takes midnight, so the issue date
            // is stored without an hour.
            q.setDateTime(QStringLiteral("EMISSAO"), QDateTime(hoje, QTime()));
            q.setInt(QStringLiteral("U"), usuario);
            q.execute();
        });
    // The request was created just above and has no items yet, so counting starts at 1 without
    // asking ProximoSeq. Items from several requests are renumbered in one run, in the order of
    // their old number and seq.
    int seq = 1;
    // Built once and bound again for each item. The status test in the WHERE lets it touch only an
    // item that is still pending.
    db::Query cancelar(tr, QStringLiteral("UPDATE IT_SOLICITACAO_ORDEM_COMPRA SET STATUS_ORDEM_COMPRA = 'Cancelado', "
                                          "OBSERVACAO = :O WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ "
                                          "AND STATUS_ORDEM_COMPRA = 'Pendente'"));
    for (Pendencia& p : pendentes) {
        p.item.numero = r.numero;
        p.item.seq = seq++;
        p.item.status = Pendente;
        // The two remarks point at each other: the new item names the request it came from, and
        // the cancelled one keeps its own remark followed by the new request's number.
        p.item.observacao = QStringLiteral("Importado da Ordem de Compra N° %1").arg(p.numero);
        InserirItem(tr, p.item);
        compras::Chave(cancelar, empresa, p.numero);
        cancelar.setInt(QStringLiteral("SEQ"), p.seq);
        cancelar.setString(QStringLiteral("O"), ObservacaoCancelada(p.observacao, r.numero));
        // Another station changed the item meanwhile: nothing is carried.
        if (cancelar.execute() != 1)
            throw db::Error(QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro usuário. "
                                           "Verifique..."));
        ++r.itens;
    }
    // Until this point neither the new header, the copies nor the cancellations are final, so a
    // conflict on the last item undoes the earlier ones too.
    tr.commit();
    return r;
}

} // namespace solicitacao
