/*
 * Bills the chosen lines of purchase orders into a purchase entry, and links or checks existing
 * entry items against order lines. EscolherItemPedido writes the wanted quantity to A_FATURAR;
 * ImportarPedidosEntrada then locks the header and each order line, checks the quantity again,
 * zeroes A_FATURAR and stores the item through itens_entrada. The header and the item sums must be
 * read before the first item is stored, because comparing the two is how derived header figures
 * are told from typed ones. VincularItemPedido attaches a stored item to a pending line and
 * ConferirPedidosXml only reports differences; both judge through CompararItemComPedido.
 * Everything runs in the caller's transaction and no commit is made here.
 */
#include "purchase_invoice/pedidos_entrada.h"

#include "purchase_invoice/detalhes_entrada.h"
#include "purchase_invoice/itens_entrada.h"
#include "purchase_invoice/regras_item_entrada.h"
#include "purchase_invoice/regras_nota_compra.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "taxes/rateio_cabecalho.h"

#include <algorithm>

namespace pedidos_entrada {

namespace {

// Compares at money precision, so binary residue left by sums does not make a derived figure look
// like a typed one.
bool mesmoValor(double a, double b) { return os::roundMoney(a) == os::roundMoney(b); }

// The seven sums come back in the order FigurasEntrada is filled, the same order lerCabecalho
// uses; changing one SELECT means changing the other. An entry without items still gives one row,
// of NULL sums, which read as 0.
FigurasEntrada somarItens(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT SUM(BASE_ICMS), SUM(VALOR_ICMS), SUM(BASE_IPI), SUM(VALOR_IPI), "
                                   "SUM(BASE_SUBSTITUICAO), SUM(VALOR_SUBSTITUICAO), SUM(TOTAL) FROM IT_ENTRADA "
                                   "WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.open();
    const auto soma = [&q](int i) { return q.field(i).isNull() ? 0.0 : os::roundMoney(q.field(i).asDouble()); };
    return {soma(0), soma(1), soma(2), soma(3), soma(4), soma(5), soma(6)};
}

// Gives 0 when the entry does not exist.
int fornecedorEntrada(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT FORNECEDOR FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

// The header as it stood before the import. Mind the two names: valores.despesa is the expense
// amount, while despesa here is a flag saying that the note is of the expense type.
struct CabecalhoLido {
    CabecalhoImportado valores;
    bool despesa = false, ipiNaBaseIcms = false;
    QDate emissao, recebimento;
};

// Locked until the import commits: the totals it writes are moved from these,
// so a change another station makes to the header waits for it, or it for them.
CabecalhoLido lerCabecalho(db::Transaction& tr, int empresa, int numero)
{
    const auto trava = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT BASE_ICMS, VALOR_ICMS, BASE_IPI, VALOR_IPI, BASE_SUBSTITUICAO, VALOR_SUBSTITUICAO, "
                       "TOTAL_PRODUTO, VALOR_FRETE, VALOR_DESPESA, VALOR_DESCONTO, TOTAL, TIPO_NOTA_FISCAL, "
                       "USA_IPI_BASE_ICMS, EMISSAO, RECEBIMENTO FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"),
        [&](db::Query& p) {
            p.setInt("E", empresa);
            p.setInt("N", numero);
        },
        QStringLiteral("Nota Fiscal de Entrada %1").arg(numero));
    const db::Query& q = *trava;
    CabecalhoLido c;
    // A missing header leaves zero figures, false flags and invalid dates instead of failing.
    if (q.isEmpty())
        return c;
    const auto v = [&q](int i) { return q.field(i).asDouble(); };
    // Fields are read by position: 0 to 6 are the figures in the order of somarItens, 7 to 10 the
    // freight, expense, discount and total.
    c.valores.figuras = {v(0), v(1), v(2), v(3), v(4), v(5), v(6)};
    c.valores.frete = v(7);
    c.valores.despesa = v(8);
    c.valores.desconto = v(9);
    c.valores.total = v(10);
    c.despesa = q.field(11).asString() == nota_compra::Despesa;
    c.ipiNaBaseIcms = q.field(12).asString() == QLatin1String("2");
    c.emissao = q.field(13).isNull() ? QDate() : q.field(13).asDateTime().date();
    c.recebimento = q.field(14).isNull() ? QDate() : q.field(14).asDateTime().date();
    return c;
}

// The header takes what the import derived; its due dates, when it has none
// and its items make titles, the order's instalments.
void derivarCabecalho(db::Transaction& tr, int empresa, int numero, const CabecalhoLido& antes,
                      const FigurasEntrada& itensAntes, int pedido)
{
    // A NULL term is kept as an empty optional, not as 0 and not dropped, so that each position
    // survives and ParcelasDoPedido can stop at the first gap.
    QList<std::optional<int>> dias;
    {
        db::Query p(tr, QStringLiteral("SELECT DIAS_01, DIAS_02, DIAS_03, DIAS_04, DIAS_05, DIAS_06, DIAS_07, DIAS_08, "
                                       "DIAS_09, DIAS_10 FROM PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = :P"));
        p.setInt("E", empresa);
        p.setInt("P", pedido);
        p.open();
        if (!p.isEmpty())
            for (int i = 0; i < 10; ++i)
                dias << (p.field(i).isNull() ? std::nullopt : std::optional<int>(p.field(i).asInt()));
    }
    // This entry's own freight is left out of the search by its number, so the result is the same
    // before and after the UPDATE below.
    const double fretePedido = FreteDoPedidoNaEntrada(tr, empresa, pedido, numero);
    // Three moments meet here: the header and the sums from before the import, and the sums read
    // now, with the new items stored.
    const CabecalhoImportado c =
        CabecalhoAposImportacao(antes.valores, itensAntes, somarItens(tr, empresa, numero), fretePedido, antes.despesa);
    // Writes absolute values worked out from the header as first read, so they replace whatever
    // the item stores did to these columns meanwhile. VALOR_DESPESA and VALOR_DESCONTO count in
    // the total but are not written, since the import does not change them.
    db::Query u(tr, QStringLiteral("UPDATE ENTRADA SET BASE_ICMS = :BI, VALOR_ICMS = :VI, BASE_IPI = :BP, VALOR_IPI = "
                                   ":VP, BASE_SUBSTITUICAO = :BS, VALOR_SUBSTITUICAO = :VS, TOTAL_PRODUTO = :TP, "
                                   "VALOR_FRETE = :F, TOTAL = :T WHERE EMPRESA = :E AND NUMERO = :N"));
    u.setDouble("BI", c.figuras.baseIcms);
    u.setDouble("VI", c.figuras.valorIcms);
    u.setDouble("BP", c.figuras.baseIpi);
    u.setDouble("VP", c.figuras.valorIpi);
    u.setDouble("BS", c.figuras.baseSt);
    u.setDouble("VS", c.figuras.valorSt);
    u.setDouble("TP", c.figuras.totalProduto);
    u.setDouble("F", c.frete);
    u.setDouble("T", c.total);
    u.setInt("E", empresa);
    u.setInt("N", numero);
    u.execute();

    // Due dates typed or imported before are the user's; an entry whose
    // items make no title takes none (the closing would refuse them).
    db::Query v(tr, QStringLiteral("SELECT (SELECT COUNT(*) FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = "
                                   ":N), (SELECT COUNT(*) FROM IT_ENTRADA I JOIN NATUREZA_OPERACAO T ON T.EMPRESA = "
                                   "I.EMPRESA AND T.CADASTRO = I.NATUREZA_OPERACAO WHERE I.EMPRESA = :E AND I.NUMERO = "
                                   ":N AND T.GERA_DUPLICATA = '2') FROM RDB$DATABASE"));
    v.setInt("E", empresa);
    v.setInt("N", numero);
    v.open();
    // Field 0 counts the due dates already there, field 1 the items whose nature generates titles.
    // The header UPDATE above stands either way.
    if (v.field(0).asInt() > 0 || v.field(1).asInt() == 0)
        return;
    const QDate emissao = detalhes_entrada::EmissaoNovoVencimento(antes.emissao, antes.recebimento,
                                                                  ParsisEmpresaAtual().USA_RECEBIMENTO_TITULO_PAGAR());
    // Without a base date no due date can be counted, so the entry keeps its new totals and gets
    // no instalments.
    if (!emissao.isValid())
        return;
    // The instalments split the header total just derived, not the order's own total: an entry
    // that bills half an order gets due dates for that half.
    for (const ParcelaPedido& p : ParcelasDoPedido(emissao, dias, c.total))
        detalhes_entrada::GravarVencimentoEntrada(tr, empresa, numero, 0, emissao, p.vencimento, p.dias, p.valor,
                                                  QStringLiteral("NF"));
}

} // namespace

// The order's freight less what other entries with items of that order already carry, never below
// 0. An order with 100.00 of freight and another entry carrying 60.00 leaves 40.00; if the others
// carry 120.00 the result is 0. EXISTS, not a join, counts an entry's freight once however many of
// its items come from the order.
double FreteDoPedidoNaEntrada(db::Transaction& tr, int empresa, int pedido, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT P.VALOR_FRETE, (SELECT SUM(E.VALOR_FRETE) FROM ENTRADA E WHERE E.EMPRESA = "
                                   "P.EMPRESA AND E.NUMERO <> :N AND EXISTS (SELECT 1 FROM IT_ENTRADA I WHERE "
                                   "I.EMPRESA = E.EMPRESA AND I.NUMERO = E.NUMERO AND TRIM(I.NUMERO_PEDIDO) = :PT)) "
                                   "FROM PEDIDO_COMPRA P WHERE P.EMPRESA = :E AND P.NUMERO = :P"));
    q.setInt("E", empresa);
    q.setInt("P", pedido);
    // IT_ENTRADA keeps the order number as text, so it is compared trimmed against the number
    // written as a string, separately from the integer :P.
    q.setString("PT", QString::number(pedido));
    q.setInt("N", numero);
    q.open();
    // An order that does not exist brings no freight.
    if (q.isEmpty())
        return 0;
    const double carregado = q.field(1).isNull() ? 0.0 : q.field(1).asDouble();
    return std::max(0.0, os::roundMoney(q.field(0).asDouble() - carregado));
}

// The order's tax values only decide whether a tax applies; the amounts are worked out again from
// its rates over totalLiquido, since an entry may bill just part of the line. A rate with a zero
// value in the order charges nothing.
ImpostosItem ImpostosDoPedido(const ImpostosPedido& pedido, double totalLiquido, bool ipiNaBaseIcms)
{
    ImpostosItem r;
    // IPI has to come before ICMS, whose calculation receives r.valorIpi along with the flag that
    // puts IPI in its base. When the order charged no IPI, that argument is 0.
    if (pedido.valorIpi > 0) {
        const regras_item_entrada::BaseValor ipi = regras_item_entrada::Ipi(pedido.aliquotaIpi, totalLiquido, 0);
        r.ipi = pedido.aliquotaIpi;
        r.baseIpi = ipi.base;
        r.valorIpi = ipi.valor;
    }
    if (pedido.valorIcms > 0) {
        const regras_item_entrada::BaseValor icms =
            regras_item_entrada::Icms(pedido.aliquotaIcms, totalLiquido, r.valorIpi, 0, ipiNaBaseIcms);
        r.icms = pedido.aliquotaIcms;
        r.baseIcms = icms.base;
        r.valorIcms = icms.valor;
    }
    // Needs the rate as well as the value, because the amount is computed from the rate alone:
    // over a net total of 200.00 at 10 percent the base is 200.00 and the value 20.00.
    if (pedido.valorSt > 0 && pedido.aliquotaSt > 0) {
        r.substituicao = pedido.aliquotaSt;
        r.baseSubstituicao = os::roundMoney(totalLiquido);
        r.valorSubstituicao = os::roundMoney(totalLiquido * pedido.aliquotaSt / 100);
    }
    return r;
}

// The total a header should show for its own figures. An expense note counts the products alone.
// Otherwise products 1000, IPI 50, ST 20, freight 30, expense 10 and discount 15 give 1095.00. The
// ICMS value is not added.
double TotalEsperadoEntrada(const CabecalhoImportado& c, bool despesa)
{
    if (despesa)
        return os::roundMoney(c.figuras.totalProduto);
    return os::roundMoney(c.figuras.totalProduto + c.figuras.valorIpi + c.figuras.valorSt + c.frete + c.despesa -
                          c.desconto);
}

// Decides figure by figure whether the header follows its items or keeps what was typed. It works
// on copies and touches no database, so derivarCabecalho can write the result in one UPDATE.
CabecalhoImportado CabecalhoAposImportacao(const CabecalhoImportado& cabecalho, const FigurasEntrada& itensAntes,
                                           const FigurasEntrada& itensDepois, double fretePedido, bool despesa)
{
    CabecalhoImportado r = cabecalho;
    // A figure moves only while it is zero or equal to the items' sum before the import. With
    // items going from 500 to 800, a header of 500 or 0 becomes 800, but one of 510 stays 510,
    // because it was not derived from the items.
    const auto derivar = [](double& figura, double antes, double depois) {
        if (mesmoValor(figura, 0) || mesmoValor(figura, antes))
            figura = os::roundMoney(depois);
    };
    derivar(r.figuras.baseIcms, itensAntes.baseIcms, itensDepois.baseIcms);
    derivar(r.figuras.valorIcms, itensAntes.valorIcms, itensDepois.valorIcms);
    derivar(r.figuras.baseIpi, itensAntes.baseIpi, itensDepois.baseIpi);
    derivar(r.figuras.valorIpi, itensAntes.valorIpi, itensDepois.valorIpi);
    derivar(r.figuras.baseSt, itensAntes.baseSt, itensDepois.baseSt);
    derivar(r.figuras.valorSt, itensAntes.valorSt, itensDepois.valorSt);
    derivar(r.figuras.totalProduto, itensAntes.totalProduto, itensDepois.totalProduto);
    // The order's freight only fills an empty one; a freight already in the header is kept and not
    // added to.
    if (mesmoValor(r.frete, 0) && fretePedido > 0)
        r.frete = os::roundMoney(fretePedido);
    // The test uses the untouched cabecalho, not r: the old total must be compared with the old
    // figures. Against the new ones a consistent header would look typed and its total would stay
    // behind. A total that already differed from its own figures is kept.
    if (mesmoValor(cabecalho.total, 0) || mesmoValor(cabecalho.total, TotalEsperadoEntrada(cabecalho, despesa)))
        r.total = TotalEsperadoEntrada(r, despesa);
    return r;
}

// Splits a total over the order's payment terms, each due date being emissao plus its days. Gives
// an empty list when there is no usable term, the total rounds to zero or less, or the date is
// invalid.
QList<ParcelaPedido> ParcelasDoPedido(const QDate& emissao, const QList<std::optional<int>>& dias, double total)
{
    QList<int> usados;
    for (const std::optional<int>& d : dias) {
        // The first empty or non-positive term ends the list and later ones are ignored: 30, 60,
        // empty, 90 gives two instalments, at 30 and 60 days.
        if (!d || *d <= 0)
            break;
        usados << *d;
    }
    QList<ParcelaPedido> r;
    if (usados.isEmpty() || !(os::roundMoney(total) > 0) || !emissao.isValid())
        return r;
    // Every instalment but the last takes this rounded share and the last takes the remainder, so
    // the sum matches the total to the cent: 100.00 in three gives 33.33, 33.33 and 33.34, and
    // 200.00 gives 66.67, 66.67 and 66.66.
    const double parcela = os::roundMoney(total / usados.size());
    double acumulado = 0;
    for (qsizetype i = 0; i < usados.size(); ++i) {
        const bool ultima = i + 1 == usados.size();
        const double valor = ultima ? os::roundMoney(total - acumulado) : parcela;
        acumulado = os::roundMoney(acumulado + valor);
        r << ParcelaPedido{usados[i], emissao.addDays(usados[i]), valor};
    }
    return r;
}

// The tolerance is a percentage over the ordered quantity. For 100 ordered with tolerance 5 the
// limit is 105: with 60 already billed, 45 more is accepted and 45.0001 refused. Both sides are
// rounded to 4 places so that binary residue does not refuse an exact fit.
bool QuantidadeAFaturarAceita(double pedido, double faturado, double aFaturar, double tolerancia)
{
    const double limite = os::roundHalfAway(pedido * (1 + tolerancia / 100), 4);
    return os::roundHalfAway(aFaturar + faturado, 4) <= limite;
}

// Adds up what entries not yet 'Lançada' hold of an order line; their quantity has to be counted
// beside QUANTIDADE_FATURADA. An item matches by SEQ_PEDIDO or by NITEMPED, and counts once when
// both match. IS DISTINCT FROM also takes entries whose STATUS is NULL, which a plain <> would
// drop.
RetencaoPedidoCompra RetencaoLinhaPedidoCompra(db::Transaction& tr, int empresa, int pedido, int seq)
{
    db::Query q(tr, QStringLiteral("SELECT I.NUMERO, COALESCE(I.QUANTIDADE, 0) FROM IT_ENTRADA I JOIN ENTRADA E ON "
                                   "E.EMPRESA = I.EMPRESA AND E.NUMERO = I.NUMERO WHERE I.EMPRESA = :E AND "
                                   "TRIM(I.NUMERO_PEDIDO) = :P AND (I.SEQ_PEDIDO = :S OR I.NITEMPED = :S) AND "
                                   "E.STATUS IS DISTINCT FROM 'Lançada' ORDER BY I.NUMERO"));
    q.setInt("E", empresa);
    q.setString("P", QString::number(pedido));
    q.setInt("S", seq);
    q.open();
    RetencaoPedidoCompra r;
    for (q.first(); !q.eof(); q.next()) {
        // Keeps the lowest entry number, thanks to the ORDER BY, for the message to name; 0 means
        // that no pending entry holds the line.
        if (r.entrada == 0)
            r.entrada = q.field(0).asInt();
        r.quantidade += q.field(1).asDouble();
    }
    r.quantidade = os::roundHalfAway(r.quantidade, 4);
    return r;
}

// Names the pending entry only when one really holds some quantity; otherwise the line is simply
// over its limit and the general message is enough. When several entries hold it, the first is
// named with the quantity of all of them.
QString MensagemLinhaPedidoCompra(int pedido, int seq, const RetencaoPedidoCompra& retido)
{
    if (retido.entrada == 0 || retido.quantidade <= 0)
        return MensagemQuantidadeAFaturar;
    return QStringLiteral("O Item %1 do Pedido de Compra Nº %2 já se encontra na Nota Fiscal de Entrada Nº %3, ainda "
                          "não Lançada (%4 a faturar). %5")
        .arg(seq)
        .arg(pedido)
        .arg(retido.entrada)
        .arg(os::formatNumber(retido.quantidade, 3), MensagemQuantidadeAFaturar);
}

// Records the quantity the user wants to bill from one order line. This check takes no lock, so it
// is an early answer for the user; ImportarPedidosEntrada repeats it with the line locked. On
// refusal it returns false, writes nothing and fills recusa when that pointer is given.
bool EscolherItemPedido(db::Transaction& tr, int empresa, const EscolhaPedido& e, const QString& tipoBaixa,
                        double tolerancia, QString* recusa)
{
    db::Query q(tr, QStringLiteral("SELECT QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA FROM IT_PEDIDO_COMPRA WHERE EMPRESA "
                                   "= :E AND NUMERO = :N AND SEQ = :S"));
    q.setInt("E", empresa);
    q.setInt("N", e.numero);
    q.setInt("S", e.seq);
    q.open();
    if (q.isEmpty()) {
        if (recusa)
            *recusa = MensagemQuantidadeAFaturar;
        return false;
    }
    // What pending entries hold is billed as soon as they close.
    const RetencaoPedidoCompra retido = RetencaoLinhaPedidoCompra(tr, empresa, e.numero, e.seq);
    if (!QuantidadeAFaturarAceita(q.field(0).asDouble(), q.field(1).asDouble() + retido.quantidade, e.quantidade,
                                  tolerancia)) {
        if (recusa)
            *recusa = MensagemLinhaPedidoCompra(e.numero, e.seq, retido);
        return false;
    }
    // Only the choice is written: the billed quantity is the database's.
    db::Query u(tr, QStringLiteral("UPDATE IT_PEDIDO_COMPRA SET A_FATURAR = :Q, TIPO_BAIXA = :T WHERE EMPRESA = :E AND "
                                   "NUMERO = :N AND SEQ = :S"));
    // Rounded to 4 places exactly as ImportarPedidosEntrada rounds it for its A_FATURAR = :Q
    // guard. With a different rounding there, a valid choice would be skipped as if changed.
    u.setDouble("Q", os::roundHalfAway(e.quantidade, 4));
    // Whatever is not "Parcial" is stored as "Integral".
    u.setString("T", tipoBaixa == QLatin1String("Parcial") ? QStringLiteral("Parcial") : QStringLiteral("Integral"));
    u.setInt("E", empresa);
    u.setInt("N", e.numero);
    u.setInt("S", e.seq);
    u.execute();
    return true;
}

// Returns the SEQs of the items stored, in the order of the choices. A choice that is no longer
// valid is skipped silently, while one over the line's limit throws ErroItemEntrada. Items stored
// for earlier choices are not undone here then, so the caller has to roll back its transaction.
QList<int> ImportarPedidosEntrada(db::Transaction& tr, int empresa, int numero, const QList<EscolhaPedido>& escolhas,
                                  const itens_entrada::ParametrosItemEntrada& par)
{
    // Fallback for order lines that carry no nature of their own.
    QString naturezaNota;
    {
        db::Query h(tr, QStringLiteral("SELECT NATUREZA FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"));
        h.setInt("E", empresa);
        h.setInt("N", numero);
        h.open();
        naturezaNota = h.isEmpty() ? QString() : h.field(0).asString();
    }
    CabecalhoLido cabecalho;
    // The block only reads and overwrites cabecalho as a whole, so running it again leaves nothing
    // of an earlier attempt.
    repeticao::repetirNaTransacao(tr, QStringLiteral("CABECALHO_PEDIDOS_ENTRADA"),
                                  QStringLiteral("Nota Fiscal de Entrada %1").arg(numero),
                                  [&] { cabecalho = lerCabecalho(tr, empresa, numero); });
    // Must be read before the loop stores anything. Read later, these sums would include the new
    // items, and a header that followed its old items would be taken for a typed one.
    const FigurasEntrada itensAntes = somarItens(tr, empresa, numero);
    int ultimoPedido = 0;
    QList<int> seqs;
    const double tolerancia = ParsisEmpresaAtual().PERC_QUANTIDADE_PEDIDO_COMPRA();
    for (const EscolhaPedido& e : escolhas) {
        // The line locked, then checked again with what the pending entries
        // hold: two stations cannot both take its last units.
        double quantidadePedido = 0, jaFaturado = 0;
        {
            const auto linha = repeticao::abrirComTrava(
                tr,
                QStringLiteral("SELECT QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E "
                               "AND NUMERO = :N AND SEQ = :S"),
                [&](db::Query& q) {
                    q.setInt("E", empresa);
                    q.setInt("N", e.numero);
                    q.setInt("S", e.seq);
                },
                QStringLiteral("Pedido de Compra Nº %1").arg(e.numero));
            // A line that no longer exists passes through here; the guarded UPDATE below then
            // changes no row and the choice is skipped.
            if (!linha->isEmpty()) {
                // Items this loop has already stored count as well, as long as this entry is not
                // 'Lançada', so the same order line chosen twice cannot pass its limit.
                const RetencaoPedidoCompra retido = RetencaoLinhaPedidoCompra(tr, empresa, e.numero, e.seq);
                quantidadePedido = linha->field(0).asDouble();
                jaFaturado = linha->field(1).asDouble() + retido.quantidade;
                if (!QuantidadeAFaturarAceita(quantidadePedido, jaFaturado, e.quantidade, tolerancia))
                    throw itens_entrada::ErroItemEntrada(MensagemLinhaPedidoCompra(e.numero, e.seq, retido));
            }
        }
        // The choice is consumed first, guarded: a row another station
        // changed since it was chosen is not billed.
        db::Query c(tr, QStringLiteral("UPDATE IT_PEDIDO_COMPRA SET A_FATURAR = 0 WHERE EMPRESA = :E AND NUMERO = :N "
                                       "AND SEQ = :S AND A_FATURAR = :Q"));
        c.setInt("E", empresa);
        c.setInt("N", e.numero);
        c.setInt("S", e.seq);
        c.setDouble("Q", os::roundHalfAway(e.quantidade, 4));
        // The quantity is tested first so that a zero choice never reaches the UPDATE, where it
        // would match a line whose A_FATURAR is already 0 and store an empty item.
        if (e.quantidade <= 0 || c.execute() != 1)
            continue;
        db::Query q(tr, QStringLiteral("SELECT MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, VALOR, DESCONTO, "
                                       "NATUREZA_OPERACAO, ALIQUOTA_ICMS, VALOR_ICMS, ALIQUOTA_IPI, VALOR_IPI, "
                                       "ALIQUOTA_ST, VALOR_ST FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = :N "
                                       "AND SEQ = :S"));
        q.setInt("E", empresa);
        q.setInt("N", e.numero);
        q.setInt("S", e.seq);
        q.open();
        const double quantidade = os::roundHalfAway(e.quantidade, 4);
        const double valor = os::roundHalfAway(q.field(3).asDouble(), 4);
        const QString natureza = q.field(5).asString().trimmed();
        const auto num = [&q](int i) { return q.field(i).asDouble(); };
        // The line's discount by the part of the line billed: billed in
        // parts, each entry takes its share and the last the remainder.
        const double desconto = ParteValorPedido(num(4), quantidadePedido, jaFaturado, quantidade);
        // The discount comes off before rounding to cents: 2.5 at 4.1234 is 10.3085, less 0.50 is
        // 9.8085, stored as 9.81. The taxes below are worked out over this rounded total.
        const double total = os::roundHalfAway(quantidade * valor - desconto, 2);
        // The taxes the order charged, over what this entry bills of the line.
        const ImpostosItem impostos =
            ImpostosDoPedido({num(6), num(7), num(8), num(9), num(10), num(11)}, total, cabecalho.ipiNaBaseIcms);
        // No SEQ is given, so GravarItemEntrada stores a new item. NUMERO_PEDIDO and SEQ_PEDIDO
        // are what RetencaoLinhaPedidoCompra and FreteDoPedidoNaEntrada later search by; without
        // them the line would look free to bill again.
        QVariantMap item{{"MATERIA_PRIMA", q.field(0).asInt()},
                         {"DESCRICAO", q.field(1).asString()},
                         {"UNIDADE", q.field(2).asString()},
                         {"NATUREZA_OPERACAO", natureza.isEmpty() ? naturezaNota : natureza},
                         {"QUANTIDADE_COMPRA", quantidade},
                         {"VALOR", valor},
                         {"TOTAL", total},
                         {"NUMERO_PEDIDO", QString::number(e.numero)},
                         {"SEQ_PEDIDO", e.seq},
                         {"ITEM_CONFERIDO", QStringLiteral("1")},
                         {"INDICADOR_PERIODO_APURACAO_IPI", ParsisEmpresaAtual().INDICADOR_PERIODO_APURACAO_IPI()},
                         {"ICMS", impostos.icms},
                         {"BASE_ICMS", impostos.baseIcms},
                         {"VALOR_ICMS", impostos.valorIcms},
                         {"IPI", impostos.ipi},
                         {"BASE_IPI", impostos.baseIpi},
                         {"VALOR_IPI", impostos.valorIpi},
                         {"SUBSTITUICAO", impostos.substituicao},
                         {"BASE_SUBSTITUICAO", impostos.baseSubstituicao},
                         {"VALOR_SUBSTITUICAO", impostos.valorSubstituicao}};
        // Looked up by the nature already resolved in the item, so the note's nature serves when
        // the line has none. If it is not registered, the four tax codes are left out of the map
        // instead of being stored as blanks.
        db::Query n(tr, QStringLiteral("SELECT TRIBUTO, TRIBUTO_IPI, TRIBUTO_PIS, TRIBUTO_COFINS FROM NATUREZA_OPERACAO "
                                       "WHERE EMPRESA = :E AND CADASTRO = :C"));
        n.setInt("E", empresa);
        n.setString("C", item.value("NATUREZA_OPERACAO").toString());
        n.open();
        if (!n.isEmpty()) {
            item.insert("TRIBUTO_ICMS", n.field(0).asString());
            item.insert("TRIBUTO_IPI", n.field(1).asString());
            item.insert("TRIBUTO_PIS", n.field(2).asString());
            item.insert("TRIBUTO_COFINS", n.field(3).asString());
        }
        seqs << itens_entrada::GravarItemEntrada(tr, empresa, numero, item, par);
        // An entry without a freight type takes the one its order was bought under.
        db::Query f(tr, QStringLiteral("UPDATE ENTRADA SET TIPO_FRETE = (SELECT P.TIPO_FRETE FROM PEDIDO_COMPRA P WHERE "
                                       "P.EMPRESA = :E AND P.NUMERO = :P) WHERE EMPRESA = :E AND NUMERO = :N AND "
                                       "TIPO_FRETE IS NULL"));
        // The IS NULL condition makes the first order with a freight type win; if that order has
        // none, the column stays NULL and a later order can still fill it.
        f.setInt("E", empresa);
        f.setInt("P", e.numero);
        f.setInt("N", numero);
        f.execute();
        // Set only after an item is stored, so the header takes freight and payment terms from the
        // last order really billed, not from a skipped choice.
        ultimoPedido = e.numero;
    }
    // When nothing was stored the header keeps its figures untouched.
    if (!seqs.isEmpty())
        derivarCabecalho(tr, empresa, numero, cabecalho, itensAntes, ultimoPedido);
    return seqs;
}

// Compares an entry item with its order line at 4 decimal places. valorPedidoNaNota is the order's
// price expressed in the unit of the note, for showing beside the item's price.
ComparacaoItemPedido CompararItemComPedido(const LinhaPedidoComparada& pedido, double quantidadeEstoque, double valor,
                                           double fator, bool emUnidadeConsumo)
{
    const auto r4 = [](double v) { return os::roundHalfAway(v, 4); };
    // A zero or negative factor counts as 1, which also keeps the division below defined.
    if (!(fator > 0))
        fator = 1;
    ComparacaoItemPedido c;
    // Here the order's price is per consumption unit and the note's per purchase unit, so the
    // factor converts between them. With factor 12, a note price of 24.00 gives 2.00 and matches
    // an order price of 2.00, which shown in the note's unit is 24.00 again.
    if (emUnidadeConsumo) {
        c.quantidadeConfere = r4(pedido.quantidadeConsumo) == r4(quantidadeEstoque);
        c.valorConfere = r4(pedido.valor) == r4(valor / fator);
        c.valorPedidoNaNota = r4(pedido.valor * fator);
    } else {
        c.quantidadeConfere = r4(pedido.quantidadeCompra) == r4(quantidadeEstoque);
        c.valorConfere = r4(pedido.valor) == r4(valor);
        c.valorPedidoNaNota = r4(pedido.valor);
    }
    return c;
}

// Links an item already in the entry to a pending order line. Returns an empty string on success,
// or the message for the user; each refusal returned this way comes before anything is written.
QString VincularItemPedido(db::Transaction& tr, int empresa, int numero, int seqItem, const EscolhaPedido& e,
                           const itens_entrada::ParametrosItemEntrada& par)
{
    const QVariantMap item = itens_entrada::LerItemEntrada(tr, empresa, numero, seqItem);
    if (item.isEmpty())
        return QStringLiteral("Material não Informado ou Inexistente. Verifique...");
    // The column is text: blank or non-numeric content converts to 0 and counts as having no
    // order.
    if (item.value("NUMERO_PEDIDO").toString().trimmed().toLongLong() > 0)
        return QStringLiteral("O item selecionado já possui um Pedido de Compra informado. Verifique...");
    const int produto = item.value("MATERIA_PRIMA").toInt();
    // Read under the line's lock: another station linking it meanwhile is
    // waited for, and its link leaves the line billed.
    std::unique_ptr<db::Query> q;
    // q is declared outside the block because its row is still read after the block ends.
    repeticao::repetirNaTransacao(
        tr, QStringLiteral("VINCULAR_ITEM_PEDIDO"), QStringLiteral("Pedido de Compra %1").arg(e.numero), [&] {
            q = repeticao::abrirComTrava(
                tr,
                QStringLiteral("SELECT QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, VALOR FROM IT_PEDIDO_COMPRA WHERE "
                               "EMPRESA = :E AND NUMERO = :N AND SEQ = :S AND MATERIA_PRIMA = :P AND A_FATURAR > 0"),
                [&](db::Query& l) {
                    l.setInt("E", empresa);
                    l.setInt("N", e.numero);
                    l.setInt("S", e.seq);
                    l.setInt("P", produto);
                },
                QStringLiteral("Pedido de Compra %1").arg(e.numero));
        });
    // The WHERE also asks for the item's own product and A_FATURAR > 0, so a line of another
    // product, or one already consumed, ends here too.
    if (q->isEmpty())
        return QStringLiteral("Nenhum Pedido de Compra pendente foi localizado. Verifique...");
    const ComparacaoItemPedido c = CompararItemComPedido(
        {q->field(0).asDouble(), q->field(1).asDouble(), q->field(2).asDouble()}, item.value("QUANTIDADE").toDouble(),
        item.value("VALOR").toDouble(),
        itens_entrada::FatorConversaoItem(tr, empresa, produto, fornecedorEntrada(tr, empresa, numero),
                                          item.value("UNIDADE").toString()),
        ParsisEmpresaAtual().USA_UNIDADE_CONSUMO_PED_COMPRA());
    // Both must match to 4 decimals; the quantity tolerance of the import does not apply to a
    // link.
    if (!c.quantidadeConfere || !c.valorConfere)
        return QStringLiteral("O Valor Digitado não Confere com o Valor do Item no Pedido de Compra. Verifique...");
    // Giving the stored SEQ updates that item instead of adding one. If the store throws, the
    // UPDATE below does not run and the order line stays pending.
    itens_entrada::GravarItemEntrada(tr, empresa, numero,
                                     {{"SEQ", seqItem}, {"NUMERO_PEDIDO", QString::number(e.numero)}, {"SEQ_PEDIDO", e.seq}},
                                     par);
    db::Query z(tr, QStringLiteral("UPDATE IT_PEDIDO_COMPRA SET A_FATURAR = 0 WHERE EMPRESA = :E AND NUMERO = :N AND "
                                   "SEQ = :S"));
    z.setInt("E", empresa);
    z.setInt("N", e.numero);
    z.setInt("S", e.seq);
    z.execute();
    return {};
}

// Extracts an order number from free text: "PED-00123/4" gives 1234, since the digits are joined
// across separators. The leading "0" makes text without digits give 0, and the cut at 18
// characters keeps the number within 64 bits.
qint64 SomenteNumeros(const QString& texto)
{
    QString d = QStringLiteral("0");
    for (QChar c : texto)
        if (c.isDigit())
            d += c;
    return d.left(18).toLongLong();
}

// Compares each item with the order its XML named and only reports: nothing is written or locked.
// Each item gives one line, in SEQ order, and an empty mensagem means that it agrees with the
// order.
QList<ConferenciaPedidoXml> ConferirPedidosXml(db::Transaction& tr, int empresa, int numero)
{
    QList<ConferenciaPedidoXml> linhas;
    const int fornecedor = fornecedorEntrada(tr, empresa, numero);
    const bool emUnidadeConsumo = ParsisEmpresaAtual().USA_UNIDADE_CONSUMO_PED_COMPRA();
    db::Query q(tr, QStringLiteral("SELECT SEQ, MATERIA_PRIMA, QUANTIDADE, VALOR, XPED, NITEMPED, UNIDADE FROM "
                                   "IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    for (q.open(); !q.eof(); q.next()) {
        ConferenciaPedidoXml l;
        l.seq = q.field(0).asInt();
        l.materiaPrima = q.field(1).asInt();
        l.xped = q.field(4).asString();
        l.nitemped = q.field(5).asInt();
        const double quantidade = q.field(2).asDouble(), valor = q.field(3).asDouble();
        // An item number of 0 lifts the SEQ condition, so the product's first line in that order
        // is taken; otherwise the exact line is required.
        db::Query p(tr, QStringLiteral("SELECT FIRST 1 MATERIA_PRIMA, QUANTIDADE_COMPRA, VALOR, QUANTIDADE_CONSUMO FROM "
                                       "IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = :N AND MATERIA_PRIMA = :P AND "
                                       "(:S = 0 OR SEQ = :S) ORDER BY SEQ"));
        p.setInt("E", empresa);
        p.setInt64("N", SomenteNumeros(l.xped));
        p.setInt("P", l.materiaPrima);
        p.setInt("S", l.nitemped);
        p.open();
        // Its default values are not consulted when no order line is found, because the message
        // chain below stops at the missing order first.
        ComparacaoItemPedido c;
        if (!p.isEmpty()) {
            l.pedidoMateriaPrima = p.field(0).asInt();
            l.pedidoQuantidade = p.field(1).asDouble();
            l.pedidoValor = p.field(2).asDouble();
            c = CompararItemComPedido({l.pedidoQuantidade, p.field(3).asDouble(), l.pedidoValor}, quantidade, valor,
                                      itens_entrada::FatorConversaoItem(tr, empresa, l.materiaPrima, fornecedor,
                                                                        q.field(6).asString()),
                                      emUnidadeConsumo);
        }
        // Only the first problem is reported, from the missing reference down to the price. The
        // blank test comes first because a blank xped was searched as order 0 and would otherwise
        // be reported as an order not found.
        if (l.xped.trimmed().isEmpty())
            l.mensagem = QStringLiteral("Campo xped não informado no arquivo xml");
        else if (!l.pedidoMateriaPrima)
            l.mensagem = QStringLiteral("Pedido de Compra \"%1\" não encontrado").arg(l.xped);
        else if (*l.pedidoMateriaPrima != l.materiaPrima)
            l.mensagem = QStringLiteral("Material inconsistente");
        else if (!c.quantidadeConfere)
            l.mensagem = QStringLiteral("Quantidade inconsistente");
        else if (!c.valorConfere)
            l.mensagem = QStringLiteral("Valor unitário inconsistente");
        linhas << l;
    }
    return linhas;
}

} // namespace pedidos_entrada
