/*
 * Saves and deletes the items of an internal control document and keeps what depends on them in
 * step: production lots, header sums, document total, discount shares and due dates. The public
 * calls that take a Database open their own transaction through executarItem, lock the header and
 * turn a Recusa into a result; those that take a Transaction work inside the caller's and leave
 * the commit to it. An item save reads the old freight, moves the lots, writes the row, then sums
 * the rows into the header and recomputes its total.
 */
#include "internal_control/itens_controle_interno.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "sales/regras_item_pedido_venda.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "services/sistema.h"

#include <QVariant>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Thrown to leave the block without committing. descartar marks an item that was never stored and
// can be dropped, as opposed to one whose data must be corrected. It may come with an empty
// mensagem, so an empty text alone doesn't mean success.
struct Recusa {
    QString mensagem;
    bool descartar = false;
};

using Parametros = std::vector<std::pair<QString, QVariant>>;

// Returns the query already opened, and the fields are read from it, so the pointer must outlive
// the reads.
std::unique_ptr<db::Query> abrir(db::Transaction& tr, const QString& sql, const Parametros& ps)
{
    auto q = std::make_unique<db::Query>(tr, sql);
    for (const auto& [nome, valor] : ps)
        q->setValue(nome, valor);
    q->open();
    return q;
}

void executar(db::Transaction& tr, const QString& sql, const Parametros& ps)
{
    db::Query q(tr, sql);
    for (const auto& [nome, valor] : ps)
        q.setValue(nome, valor);
    q.execute();
}

struct ProdutoItem {
    QString descricao, referencia, controlaLote;
    double precoCusto = 0, pesoBruto = 0, pesoLiquido = 0, volume = 0, cubagem = 0;
};

std::optional<ProdutoItem> lerProduto(db::Transaction& tr, int empresa, int produto)
{
    auto q = abrir(tr,
                   QStringLiteral("SELECT DESCRICAO, REFERENCIA, CONTROLA_LOTE, PRECO_CUSTO, PESO_BRUTO, PESO_LIQUIDO, "
                                  "VOLUME, CUBAGEM FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"),
                   {{QStringLiteral("E"), empresa}, {QStringLiteral("C"), produto}});
    if (q->isEmpty())
        return std::nullopt;
    return ProdutoItem{q->field(0).asString(), q->field(1).asString(),     q->field(2).asString(),
                       q->field(3).asDouble(), q->field(4).asDouble(),     q->field(5).asDouble(),
                       q->field(6).asDouble(), q->field(7).asDouble()};
}

// The header row locked, so two stations never sum one document at once.
bool travarCabecalho(db::Transaction& tr, int empresa, int numero)
{
    auto q = repeticao::abrirComTrava(
        tr, QStringLiteral("SELECT NUMERO FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N"),
        [&](db::Query& p) {
            p.setInt(QStringLiteral("E"), empresa);
            p.setInt(QStringLiteral("N"), numero);
        },
        QStringLiteral("Controle Interno %1").arg(numero));
    return !q->isEmpty();
}

const QString kCabecalhoInexistente = QStringLiteral("Controle Interno não encontrado. Verifique...");

// The lot movements of an item going from `antes` (nothing: new) to `agora`
// (nothing: deleted); refused when a lot of a product that keeps lots has no
// room or is of another reference. A lot that does not exist is skipped.
void moverLotes(db::Transaction& tr, int empresa, const std::optional<ItemControleInterno>& antes,
                const std::optional<ItemControleInterno>& agora, const std::optional<ProdutoItem>& produto)
{
    // A deleted item counts as lot 0 with quantity 0, so the same call covers new, changed and
    // deleted items. The last argument marks a new item.
    const int lote = agora ? agora->lote : 0;
    const double quantidade = agora ? agora->quantidade : 0;
    const auto movimentos = MovimentosLote(lote, quantidade, antes ? antes->lote : 0, antes ? antes->quantidade : 0,
                                           !antes);
    for (const MovimentoLote& m : movimentos) {
        // The lot is locked before its quantities are checked, so the room found is still there
        // when the units are moved.
        const auto l = TravarLoteProducao(tr, empresa, m.lote);
        if (!l)
            continue;
        // Only movements that add units are checked; units given back need no room. removerItem
        // passes no product, so a deletion isn't held up by a lot whose reference has changed.
        if (m.unidades > 0 && produto && produto->controlaLote == QLatin1String("2")) {
            if (l->referencia.trimmed() != produto->referencia.trimmed())
                throw Recusa{QStringLiteral("O Produto ") + produto->descricao + QStringLiteral(" possuí a referência ") +
                             produto->referencia + QStringLiteral("\rO Lote ") + QString::number(m.lote) +
                             QStringLiteral(" esta utilizando a Referência ") + l->referencia +
                             QStringLiteral(". Verifique...")};
            if (auto recusa = RecusaCapacidadeLote(m.lote, l->quantidade, l->faturado, m.unidades))
                throw Recusa{*recusa};
        }
        // Applied before the next lot is read, so a refusal on a second lot leaves the first one
        // moved until the transaction is rolled back.
        MoverLoteProducao(tr, empresa, m.lote, m.unidades, m.unidades);
    }
}

void escreverItem(db::Transaction& tr, ItemControleInterno& it, bool novo)
{
    // One list of names builds both statements and must agree with the values bound below: a new
    // column has to be added in both places. VALOR_DESCONTO_RATEADO is left out, so saving an item
    // keeps the share that RatearDescontoItensCI last stored.
    const QString colunas = QStringLiteral(
        "PRODUTO, DESCRICAO, UNIDADE, REFERENCIA, LOTE, QUANTIDADE, VALOR, TOTAL, VALOR_FRETE, LAST_VALOR_FRETE, "
        "TOTAL_UNITARIO, PERCENTUAL_COMISSAO, BONIFICADO, EMBALADO, PESO_BRUTO, PESO_LIQUIDO, VOLUME, CUBAGEM, "
        "ULTIMO_CUSTO, MARGEM_CONTRIBUICAO, PEDIDO_NUMERO, PEDIDO_SEQ, LOTE_LANCADO");
    const QStringList nomes = colunas.split(QStringLiteral(", "));
    QString sql;
    if (novo) {
        QStringList ps;
        for (const auto& n : nomes)
            ps << QLatin1Char(':') + n;
        sql = QStringLiteral("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, ") + colunas +
              QStringLiteral(") VALUES (:EMPRESA, :NUMERO, :SEQ, ") + ps.join(QStringLiteral(", ")) +
              QLatin1Char(')');
    } else {
        QStringList sets;
        for (const auto& n : nomes)
            sets << n + QStringLiteral(" = :") + n;
        sql = QStringLiteral("UPDATE IT_CONTROLE_INTERNO SET ") + sets.join(QStringLiteral(", ")) +
              QStringLiteral(" WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ");
    }
    // Texts are cut to 120, 3 and 20 characters, and description and unit are put in capitals, on
    // the way to the row only; the item in memory keeps what it had.
    executar(tr, sql,
             {{QStringLiteral("EMPRESA"), it.empresa},
              {QStringLiteral("NUMERO"), it.numero},
              {QStringLiteral("SEQ"), it.seq},
              {QStringLiteral("PRODUTO"), it.produto},
              {QStringLiteral("DESCRICAO"), it.descricao.toUpper().left(120)},
              {QStringLiteral("UNIDADE"), it.unidade.toUpper().left(3)},
              {QStringLiteral("REFERENCIA"), it.referencia.left(20)},
              {QStringLiteral("LOTE"), db::codeOrNull(it.lote)},
              {QStringLiteral("QUANTIDADE"), it.quantidade},
              {QStringLiteral("VALOR"), it.valor},
              {QStringLiteral("TOTAL"), it.total},
              {QStringLiteral("VALOR_FRETE"), it.valorFrete},
              {QStringLiteral("LAST_VALOR_FRETE"), it.valorFrete},
              {QStringLiteral("TOTAL_UNITARIO"), it.totalUnitario},
              {QStringLiteral("PERCENTUAL_COMISSAO"), it.percentualComissao},
              {QStringLiteral("BONIFICADO"), it.bonificado},
              {QStringLiteral("EMBALADO"), it.embalado},
              {QStringLiteral("PESO_BRUTO"), it.pesoBruto},
              {QStringLiteral("PESO_LIQUIDO"), it.pesoLiquido},
              {QStringLiteral("VOLUME"), it.volume},
              {QStringLiteral("CUBAGEM"), it.cubagem},
              {QStringLiteral("ULTIMO_CUSTO"), it.ultimoCusto},
              {QStringLiteral("MARGEM_CONTRIBUICAO"), it.margemContribuicao},
              {QStringLiteral("PEDIDO_NUMERO"), db::codeOrNull(it.pedidoNumero)},
              {QStringLiteral("PEDIDO_SEQ"), db::codeOrNull(it.pedidoSeq)},
              {QStringLiteral("LOTE_LANCADO"), it.loteLancado.isEmpty() ? QVariant() : QVariant(it.loteLancado)}});
}

// Whether the stored item's save moved its lot, as it recorded; an item
// stored before that was recorded goes by the company's lot kind.
bool loteLancado(const ItemControleInterno& it, const ParametrosItemControleInterno& p)
{
    const QString l = it.loteLancado.trimmed();
    return l.isEmpty() ? p.loteProducao : l == QLatin1String("2");
}

// Undoes the lot movement only if the row's own save had made it; otherwise units would be given
// back that were never moved. The header sums are left to the caller.
void removerItem(db::Transaction& tr, const ItemControleInterno& it, const ParametrosItemControleInterno& p)
{
    if (loteLancado(it, p))
        moverLotes(tr, it.empresa, it, std::nullopt, std::nullopt);
    executar(tr, QStringLiteral("DELETE FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S"),
             {{QStringLiteral("E"), it.empresa}, {QStringLiteral("N"), it.numero}, {QStringLiteral("S"), it.seq}});
}

// The item's checks, computation and row, its lot and the header sums, in tr.
// Returns true when a stored item was taken out (quantity 0).
bool gravarItem(db::Transaction& tr, ItemControleInterno& it, const ParametrosItemControleInterno& p,
                const std::function<void(db::Transaction&)>& conferirLida = {})
{
    // The lock comes first: the old item, the old freight and MAX(SEQ) below are all read under
    // it, so another save of this document can't change them in between.
    if (!travarCabecalho(tr, it.empresa, it.numero))
        throw Recusa{kCabecalhoInexistente};
    // Runs once the lock is held, so what the caller's function compares can't change before the
    // write; a throw from it stops the save. A new item has nothing stored to compare.
    if (it.seq > 0 && conferirLida)
        conferirLida(tr);
    std::optional<ItemControleInterno> antes;
    // A seq whose row has gone leaves antes empty, and the item is then saved as a new one with a
    // new SEQ.
    if (it.seq > 0)
        antes = LerItemControleInterno(tr, it.empresa, it.numero, it.seq);
    // Read before any row changes: SomarItensControleInterno needs the old sum to know how much
    // freight this save adds or takes.
    const double freteAntes = FreteItensControleInterno(tr, it.empresa, it.numero);
    const auto produto = lerProduto(tr, it.empresa, it.produto);
    // Without a product a stored item is deleted and the sums follow; a new one is discarded with
    // no text, which GravarItemCINaTransacao replaces with its own.
    if (!produto) {
        if (antes) {
            removerItem(tr, *antes, p);
            SomarItensControleInterno(tr, it.empresa, it.numero, p.total, freteAntes);
            return true;
        }
        throw Recusa{QString(), true};
    }
    // Written as a negation so that NaN counts as no quantity too. A stored item saved with 0 is
    // deleted, a new one is refused.
    if (!(it.quantidade > 0)) {
        if (!antes)
            throw Recusa{MensagemQuantidadeItemCI, true};
        removerItem(tr, *antes, p);
        SomarItensControleInterno(tr, it.empresa, it.numero, p.total, freteAntes);
        return true;
    }
    it.quantidade = os::roundQuantity(it.quantidade);
    const auto totais = TotaisItemCI(it.quantidade, it.valor, it.valorFrete, p.total.descontaFreteProduto);
    // A typed total is kept, rounded to cents, even if it isn't quantity times value; otherwise
    // the computed one replaces whatever the item brought.
    if (!it.totalDigitado)
        it.total = totais.total;
    else
        it.total = os::roundMoney(it.total);
    it.totalUnitario = p.total.descontaFreteProduto ? totais.totalUnitario : 0;
    // What the stored item moved goes back by its record; the lot kind of
    // now says whether the item moves its lot from here on.
    const std::optional<ItemControleInterno> lancado = antes && loteLancado(*antes, p) ? antes : std::nullopt;
    if (lancado || p.loteProducao)
        moverLotes(tr, it.empresa, lancado, p.loteProducao ? std::optional<ItemControleInterno>(it) : std::nullopt,
                   produto);
    it.loteLancado = p.loteProducao ? QStringLiteral("2") : QStringLiteral("1");
    it.pesoBruto = os::roundQuantity(produto->pesoBruto * it.quantidade);
    it.pesoLiquido = os::roundQuantity(produto->pesoLiquido * it.quantidade);
    it.volume = os::roundQuantity(produto->volume * it.quantidade);
    it.cubagem = os::roundQuantity(produto->cubagem * it.quantidade);
    it.ultimoCusto = os::roundQuantity(produto->precoCusto);
    // Total less cost: 10 units with a total of 150.00 and a unit cost of 12.00 give (15.00 -
    // 12.00) x 10 = 30.00. A quantity rounded to 0 makes the division give infinity or NaN, and
    // the margin is then stored as 0.
    it.margemContribuicao = os::roundQuantity((it.total / it.quantidade - it.ultimoCusto) * it.quantidade);
    if (!std::isfinite(it.margemContribuicao))
        it.margemContribuicao = 0;
    if (it.bonificado.isEmpty())
        it.bonificado = QStringLiteral("Não");
    const bool novo = !antes;
    if (novo) {
        auto q = abrir(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N"),
                       {{QStringLiteral("E"), it.empresa}, {QStringLiteral("N"), it.numero}});
        // Items 1, 2 and 5 give 6: gaps left by deletions aren't filled. The header lock keeps two
        // saves from taking the same number.
        it.seq = q->field(0).asInt() + 1;
    }
    escreverItem(tr, it, novo);
    // The row must be written by now, because the sums are made by the database over the stored
    // items.
    SomarItensControleInterno(tr, it.empresa, it.numero, p.total, freteAntes);
    return false;
}

// Runs passo in a transaction of its own and turns what goes wrong into a result: a Recusa gives
// its message and descartado, a record in use gives its message alone. Exceptions of other types
// go through to the caller. r is cleared at each attempt, and gravado is set only after the block
// has ended normally.
template <typename Passo>
ResultadoItemControleInterno executarItem(const db::Database& banco, int numero, const Passo& passo)
{
    ResultadoItemControleInterno r;
    db::Transaction tr(banco, db::readCommittedNoWait());
    try {
        repeticao::repetirComCommit(tr, QStringLiteral("Controle Interno %1").arg(numero), [&] {
            r = {};
            passo(tr, r);
        });
        r.gravado = true;
    } catch (const Recusa& recusa) {
        r.mensagem = recusa.mensagem;
        r.descartado = recusa.descartar;
    } catch (const ErroRegistroEmUso& e) {
        r = {};
        r.mensagem = e.mensagem();
    }
    return r;
}

} // namespace

ParametrosItemControleInterno ParametrosItemControleInternoAtual()
{
    ParametrosItemControleInterno p;
    p.loteProducao = ParsisEmpresaAtual().TIPO_LOTE().trimmed() == QLatin1String("Lote Producao");
    p.total = ParametrosTotalControleInternoAtual();
    return p;
}

// Fields are read by position, so the SELECT and the assignments must change together.
// totalDigitado isn't among the columns and keeps its default: a caller that saves the item again
// decides whether its total counts as typed.
std::optional<ItemControleInterno> LerItemControleInterno(db::Transaction& tr, int empresa, int numero, int seq)
{
    auto q = abrir(tr,
                   QStringLiteral("SELECT PRODUTO, DESCRICAO, UNIDADE, REFERENCIA, LOTE, QUANTIDADE, VALOR, TOTAL, "
                                  "VALOR_FRETE, TOTAL_UNITARIO, PERCENTUAL_COMISSAO, BONIFICADO, EMBALADO, PESO_BRUTO, "
                                  "PESO_LIQUIDO, VOLUME, CUBAGEM, ULTIMO_CUSTO, MARGEM_CONTRIBUICAO, PEDIDO_NUMERO, "
                                  "PEDIDO_SEQ, VALOR_DESCONTO_RATEADO, LOTE_LANCADO FROM IT_CONTROLE_INTERNO "
                                  "WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S"),
                   {{QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero}, {QStringLiteral("S"), seq}});
    if (q->isEmpty())
        return std::nullopt;
    ItemControleInterno it;
    it.empresa = empresa;
    it.numero = numero;
    it.seq = seq;
    it.produto = q->field(0).asInt();
    it.descricao = q->field(1).asString();
    it.unidade = q->field(2).asString();
    it.referencia = q->field(3).asString();
    it.lote = q->field(4).asInt();
    it.quantidade = q->field(5).asDouble();
    it.valor = q->field(6).asDouble();
    it.total = q->field(7).asDouble();
    it.valorFrete = q->field(8).asDouble();
    it.totalUnitario = q->field(9).asDouble();
    it.percentualComissao = q->field(10).asDouble();
    it.bonificado = q->field(11).asString();
    it.embalado = q->field(12).asString();
    it.pesoBruto = q->field(13).asDouble();
    it.pesoLiquido = q->field(14).asDouble();
    it.volume = q->field(15).asDouble();
    it.cubagem = q->field(16).asDouble();
    it.ultimoCusto = q->field(17).asDouble();
    it.margemContribuicao = q->field(18).asDouble();
    it.pedidoNumero = q->field(19).asInt();
    it.pedidoSeq = q->field(20).asInt();
    it.valorDescontoRateado = q->field(21).asDouble();
    it.loteLancado = q->field(22).asString();
    return it;
}

double FreteItensControleInterno(db::Transaction& tr, int empresa, int numero)
{
    auto q = abrir(tr,
                   QStringLiteral("SELECT SUM(QUANTIDADE * COALESCE(VALOR_FRETE, 0)) FROM IT_CONTROLE_INTERNO "
                                  "WHERE EMPRESA = :E AND NUMERO = :N"),
                   {{QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero}});
    return q->field(0).asDouble();
}

// Call it after the rows have changed, with the freight sum taken before the change; any error in
// that old sum would be added to or taken from the header's freight.
void SomarItensControleInterno(db::Transaction& tr, int empresa, int numero, const ParametrosTotalControleInterno& p,
                               double freteItensAntes)
{
    const Parametros chave{{QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero}};
    auto s = abrir(tr,
                   QStringLiteral("SELECT SUM(TOTAL), SUM(TOTAL_UNITARIO), SUM(PESO_BRUTO), SUM(PESO_LIQUIDO), "
                                  "SUM(VOLUME), SUM(CUBAGEM), SUM(QUANTIDADE), "
                                  "SUM(QUANTIDADE * COALESCE(VALOR_FRETE, 0)) FROM IT_CONTROLE_INTERNO "
                                  "WHERE EMPRESA = :E AND NUMERO = :N"),
                   chave);
    // gravarItem fills TOTAL_UNITARIO only when the freight is discounted and stores 0 otherwise,
    // so the flag here must be the one the items were saved with.
    const double produtos = p.descontaFreteProduto ? s->field(1).asDouble() : s->field(0).asDouble();
    // The freight is typed on the header too: it moves by what the items'
    // unit freight adds or takes since before the change.
    const double deltaFrete = os::roundMoney(s->field(7).asDouble()) - os::roundMoney(freteItensAntes);
    auto h = abrir(tr, QStringLiteral("SELECT VALOR_FRETE FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N"),
                   chave);
    // A header freight of 50.00, with items that went from 20.00 to 35.00, becomes 65.00: the
    // 30.00 that didn't come from items stay.
    const double frete = os::roundMoney(h->field(0).asDouble() + deltaFrete);
    executar(tr,
             QStringLiteral("UPDATE CONTROLE_INTERNO SET TOTAL_PRODUTO = :P, PESO_BRUTO = :PB, PESO_LIQUIDO = :PL, "
                            "VOLUME = :V, CUBAGEM = :C, QUANTIDADE = :Q, "
                            "VALOR_FRETE = :F WHERE EMPRESA = :E AND NUMERO = :N"),
             {{QStringLiteral("P"), os::roundMoney(produtos)},
              {QStringLiteral("PB"), os::roundQuantity(s->field(2).asDouble())},
              {QStringLiteral("PL"), os::roundQuantity(s->field(3).asDouble())},
              {QStringLiteral("V"), os::roundQuantity(s->field(4).asDouble())},
              {QStringLiteral("C"), os::roundQuantity(s->field(5).asDouble())},
              {QStringLiteral("Q"), os::roundQuantity(s->field(6).asDouble())},
              {QStringLiteral("F"), frete},
              {QStringLiteral("E"), empresa},
              {QStringLiteral("N"), numero}});
    // Last, since it reads back the TOTAL_PRODUTO and VALOR_FRETE just written.
    TotalizarControleInterno(tr, empresa, numero, p);
}

// Works only from the header's stored values, so it can be called alone after a change to freight,
// expense, insurance or discount, as the order import does. A missing document is passed over
// without an error.
void TotalizarControleInterno(db::Transaction& tr, int empresa, int numero, const ParametrosTotalControleInterno& p)
{
    const Parametros chave{{QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero}};
    auto h = abrir(tr,
                   QStringLiteral("SELECT TOTAL_PRODUTO, VALOR_FRETE, VALOR_DESPESA, VALOR_SEGURO, VALOR_DESCONTO, "
                                  "VALOR_SUBSTITUICAO_TRIBUTARIA FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N"),
                   chave);
    if (h->isEmpty())
        return;
    const ValoresControleInterno v{h->field(0).asDouble(), h->field(1).asDouble(), h->field(2).asDouble(),
                                   h->field(3).asDouble(), h->field(4).asDouble(), h->field(5).asDouble()};
    executar(tr, QStringLiteral("UPDATE CONTROLE_INTERNO SET TOTAL = :T WHERE EMPRESA = :E AND NUMERO = :N"),
             {{QStringLiteral("T"), TotalControleInterno(v, p)}, {QStringLiteral("E"), empresa},
              {QStringLiteral("N"), numero}});
}

ResultadoItemControleInterno GravarItemControleInterno(const db::Database& banco, ItemControleInterno& item,
                                                       const ParametrosItemControleInterno& p,
                                                       const std::function<void(db::Transaction&)>& conferirLida)
{
    // gravarItem changes the item as it computes (rounded quantity, totals, SEQ), so each attempt
    // starts again from the caller's values, and a failed save hands them back.
    const ItemControleInterno original = item;
    auto r = executarItem(banco, item.numero, [&](db::Transaction& tr, ResultadoItemControleInterno& res) {
        item = original;
        res.removido = gravarItem(tr, item, p, conferirLida);
    });
    // gravarItem removes without a message. A removal for lack of quantity gets its text here; one
    // for a missing product leaves it empty, and removido alone tells of it.
    if (r.removido && r.mensagem.isEmpty() && !(original.quantidade > 0))
        r.mensagem = MensagemQuantidadeItemCI;
    if (!r.gravado)
        item = original;
    return r;
}

// Returns the refusal, or an empty text when the item was written or a stored one was removed. A
// refusal can come after a lot has already moved, so the caller has to give up the transaction and
// not just skip the item.
QString GravarItemCINaTransacao(db::Transaction& tr, ItemControleInterno& item, const ParametrosItemControleInterno& p)
{
    try {
        gravarItem(tr, item, p);
        return QString();
    } catch (const Recusa& recusa) {
        return recusa.mensagem.isEmpty() ? QStringLiteral("Produto %1 não cadastrado. Verifique...").arg(item.produto)
                                         : recusa.mensagem;
    }
}

// Takes no header lock, so the caller must hold it already. somar is false when the whole document
// goes, since sums on a header about to be deleted serve nothing. An item that doesn't exist is
// passed over.
void ExcluirItemCINaTransacao(db::Transaction& tr, int empresa, int numero, int seq,
                              const ParametrosItemControleInterno& p, bool somar)
{
    const auto it = LerItemControleInterno(tr, empresa, numero, seq);
    if (!it)
        return;
    const double freteAntes = somar ? FreteItensControleInterno(tr, empresa, numero) : 0;
    removerItem(tr, *it, p);
    if (somar)
        SomarItensControleInterno(tr, empresa, numero, p.total, freteAntes);
}

ResultadoItemControleInterno ExcluirItemControleInterno(const db::Database& banco, int empresa, int numero, int seq,
                                                        const ParametrosItemControleInterno& p,
                                                        const std::function<void(db::Transaction&)>& conferirLida)
{
    return executarItem(banco, numero, [&](db::Transaction& tr, ResultadoItemControleInterno&) {
        if (!travarCabecalho(tr, empresa, numero))
            throw Recusa{kCabecalhoInexistente};
        // Runs under the lock and before the deletion, so it can stop it by throwing. An item
        // already gone isn't a refusal: the result still says gravado.
        if (conferirLida)
            conferirLida(tr);
        ExcluirItemCINaTransacao(tr, empresa, numero, seq, p);
    });
}

int ProximoNumeroControleInterno(db::Transaction& tr, int empresa)
{
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("CONTROLE_INTERNO"), empresa);
}

// Splits the header's discount over the items and stores each share on its row. It uses
// TOTAL_PRODUTO and the item totals as stored, so it has to follow the last item change.
void RatearDescontoItensCI(db::Transaction& tr, int empresa, int numero)
{
    const Parametros chave{{QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero}};
    auto h = abrir(tr,
                   QStringLiteral("SELECT VALOR_DESCONTO, TOTAL_PRODUTO FROM CONTROLE_INTERNO "
                                  "WHERE EMPRESA = :E AND NUMERO = :N"),
                   chave);
    if (h->isEmpty())
        return;
    const double desconto = h->field(0).asDouble(), totalProduto = h->field(1).asDouble();
    std::vector<int> seqs;
    std::vector<double> totais;
    {
        // The rows are read into memory and the query closed before the updates begin, since these
        // change the same table. partes[i] belongs to seqs[i], because both lists are filled in
        // the same pass.
        auto q = abrir(tr,
                       QStringLiteral("SELECT SEQ, TOTAL FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N "
                                      "ORDER BY SEQ"),
                       chave);
        for (q->first(); !q->eof(); q->next()) {
            seqs.push_back(q->field(0).asInt());
            totais.push_back(q->field(1).asDouble());
        }
    }
    const auto partes = RatearDescontoControleInterno(desconto, totalProduto, totais);
    for (size_t i = 0; i < seqs.size(); ++i)
        executar(tr,
                 QStringLiteral("UPDATE IT_CONTROLE_INTERNO SET VALOR_DESCONTO_RATEADO = :V "
                                "WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S"),
                 {{QStringLiteral("V"), partes[i]}, {QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero},
                  {QStringLiteral("S"), seqs[i]}});
}

std::optional<BaseVencimentosCI> LerBaseVencimentosCI(db::Transaction& tr, int empresa, int numero)
{
    QStringList colunas;
    for (int i = 1; i <= 16; ++i)
        colunas << QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
    auto q = abrir(tr,
                   QStringLiteral("SELECT TOTAL, ") + colunas.join(QStringLiteral(", ")) +
                       QStringLiteral(" FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N"),
                   {{QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero}});
    if (q->isEmpty())
        return std::nullopt;
    BaseVencimentosCI b;
    b.total = q->field(0).asDouble();
    for (int i = 0; i < 16; ++i)
        b.dias[i] = q->field(i + 1).asInt();
    return b;
}

// Brings the due dates in line with the document. With none stored it makes them; stored ones are
// remade only if they still match what the old days generate, and otherwise kept, with a notice
// returned when they differ from the total. An empty return means there is nothing to tell, also
// for a missing document.
QString GerarVencimentosControleInterno(db::Transaction& tr, int empresa, int numero,
                                        const std::optional<BaseVencimentosCI>& anterior, ModoParcelas modo,
                                        const QDate& hoje)
{
    const Parametros chave{{QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero}};
    const auto agora = LerBaseVencimentosCI(tr, empresa, numero);
    if (!agora)
        return QString();
    std::vector<VencimentoControleInterno> guardados;
    {
        auto q = abrir(tr,
                       QStringLiteral("SELECT SEQ, EMISSAO, VENCIMENTO, DIAS, VALOR FROM IT_CONTROLE_INTERNO_VENCIMENTO "
                                      "WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"),
                       chave);
        for (q->first(); !q->eof(); q->next())
            guardados.push_back({q->field(0).asInt(), q->field(1).asDate(), q->field(2).asDate(), q->field(3).asInt(),
                                 q->field(4).asDouble()});
    }
    QDate base = hoje;
    if (!guardados.empty()) {
        // Rows that are still what the stored days made of the total they add
        // up to follow the document (item changes have moved the stored total
        // since); rows the user changed stay as they are.
        double somados = 0;
        for (const auto& g : guardados)
            somados += g.valor;
        // Suppose the rows hold 50.00 and 50.00: the old days are applied to 100.00, not to a
        // stored total that may already be 120.00. If that gives the same rows, they are remade
        // for 120.00. Without anterior the list is empty, so existing rows count as changed by the
        // user.
        const auto feitos = anterior ? GerarVencimentosCI(anterior->dias, somados, modo, guardados[0].emissao)
                                     : std::vector<VencimentoControleInterno>{};
        bool seguem = feitos.size() == guardados.size();
        // Values are compared in whole cents, so noise in the doubles isn't taken for an edit:
        // 33.33 and 33.3300001 both give 3333.
        for (size_t i = 0; seguem && i < feitos.size(); ++i)
            seguem = feitos[i].dias == guardados[i].dias && feitos[i].vencimento == guardados[i].vencimento &&
                     std::llround(feitos[i].valor * 100) == std::llround(guardados[i].valor * 100);
        if (!seguem)
            return VencimentosDiferemDoTotal(guardados, agora->total) ? AvisoVencimentosDiferentes : QString();
        // The first row's issue date is kept, so remaking the rows on a later day doesn't push the
        // due dates forward.
        base = guardados[0].emissao.isValid() ? guardados[0].emissao : hoje;
    }
    const auto novos = GerarVencimentosCI(agora->dias, agora->total, modo, base);
    executar(tr, QStringLiteral("DELETE FROM IT_CONTROLE_INTERNO_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = :N"), chave);
    for (const auto& v : novos)
        executar(tr,
                 QStringLiteral("INSERT INTO IT_CONTROLE_INTERNO_VENCIMENTO (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, "
                                "DIAS, VALOR) VALUES (:E, :N, :S, :EM, :V, :D, :VL)"),
                 {{QStringLiteral("E"), empresa},
                  {QStringLiteral("N"), numero},
                  {QStringLiteral("S"), v.seq},
                  {QStringLiteral("EM"), QDateTime(v.emissao, QTime(0, 0))},
                  {QStringLiteral("V"), QDateTime(v.vencimento, QTime(0, 0))},
                  {QStringLiteral("D"), v.dias},
                  {QStringLiteral("VL"), v.valor}});
    return QString();
}

// Looks for three obstacles in turn and returns the message of the first found: a receivable of
// the document, a NUMERO_NOTA on its header, or an invoice item that points to it. An empty text
// means the deletion may go on.
QString RecusaExclusaoControleInterno(db::Transaction& tr, int empresa, int numero)
{
    auto t = abrir(tr,
                   QStringLiteral("SELECT FIRST 1 1 FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'CI' AND NUMERO = :N "
                                  "AND SERIE = 1"),
                   {{QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero}});
    if (!t->isEmpty())
        return MensagemTitulosControleInterno;
    auto n = abrir(tr,
                   QStringLiteral("SELECT 1 FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N "
                                  "AND TRIM(COALESCE(NUMERO_NOTA, '')) <> ''"),
                   {{QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero}});
    if (!n->isEmpty())
        return MensagemControleInternoFaturado;
    auto i = abrir(tr,
                   QStringLiteral("SELECT FIRST 1 1 FROM IT_NOTA WHERE EMPRESA = :E AND NUMERO_CONTROLE_INTERNO = :N"),
                   {{QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero}});
    if (!i->isEmpty())
        return MensagemControleInternoFaturado;
    return QString();
}

QString ExcluirControleInterno(const db::Database& banco, int empresa, int numero,
                               const ParametrosItemControleInterno& p)
{
    auto r = executarItem(banco, numero, [&](db::Transaction& tr, ResultadoItemControleInterno&) {
        if (!travarCabecalho(tr, empresa, numero))
            throw Recusa{kCabecalhoInexistente};
        const QString recusa = RecusaExclusaoControleInterno(tr, empresa, numero);
        if (!recusa.isEmpty())
            throw Recusa{recusa};
        std::vector<int> seqs;
        {
            // The numbers are collected first, so no query is still open on the table while its
            // rows are deleted.
            auto q = abrir(tr,
                           QStringLiteral("SELECT SEQ FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N "
                                          "ORDER BY SEQ"),
                           {{QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero}});
            for (q->first(); !q->eof(); q->next())
                seqs.push_back(q->field(0).asInt());
        }
        // Items go one by one and not in a single DELETE, so that each gives back the lot units it
        // had moved.
        for (int seq : seqs)
            ExcluirItemCINaTransacao(tr, empresa, numero, seq, p, false);
        const Parametros chave{{QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero}};
        executar(tr, QStringLiteral("DELETE FROM IT_CONTROLE_INTERNO_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = :N"), chave);
        executar(tr, QStringLiteral("DELETE FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N"), chave);
    });
    return r.gravado ? QString() : r.mensagem;
}
