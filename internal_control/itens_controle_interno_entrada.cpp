/*
 * Saves and deletes one line of a purchase entry document and keeps everything the line touches in
 * step: stock, the material's purchase data, the received quantity of the purchase order and the
 * document's sums. Both paths lock the header first, load the stored line and work from the
 * difference between what it had posted and what it posts now. The stored line itself carries that
 * memory: ESTOQUE_LANCADO tells whether its quantity entered stock, and PRO_SALDO whether it
 * posted purchase data. The public functions come in pairs, one that commits and may repeat the
 * step, and one that runs inside the caller's transaction.
 */
#include "internal_control/itens_controle_interno_entrada.h"

#include "internal_control/gravacao_mapa.h"
#include "internal_control/regras_controle_interno_entrada.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "purchase_invoice/custo_compra_entrada.h"
#include "purchase_invoice/itens_entrada.h"
#include "services/lancamento_estoque.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "taxes/leitura_icms.h"

#include <optional>

namespace itens_entrada_ci {

using custo_entrada::CabecalhoEntrada;
using custo_entrada::ItemEntrada;
using custo_entrada::ProdutoCompra;
using custo_entrada::SomaItens;

// The text is held as UTF-8, so whoever shows what() has to read it back as UTF-8 to keep the
// accents.
ErroControleEntrada::ErroControleEntrada(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

// The switches are copied into a plain value once, so a whole save or deletion works with one set
// of them. With controleInterno off, a line is still stored but posts neither stock nor purchase
// data.
ParametrosControleEntrada ParametrosControleEntrada::daEmpresaAtual()
{
    const Parsis& s = ParsisEmpresaAtual();
    ParametrosControleEntrada p;
    p.controleInterno = s.FATURAMENTO_OPERACIONAL_ENTRADA() == QLatin1String("Controle Interno");
    p.alteraPrecoCusto = s.ALTERA_PRECO_CUSTO_NOTA_COMPRA();
    p.simplesNacional = VerificarSimplesNacional();
    return p;
}

namespace {

// These readers turn a missing or null column into 0 or an empty text. Where null differs from
// zero, as for PRO_SALDO, the QVariant itself has to be tested.
double num(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toDouble(); }
int inteiro(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toInt(); }
QString txt(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString(); }

// Calls the hook, when one is set, at named points of the work. An exception thrown by the hook
// leaves through the save or the deletion like any other failure there.
void passo(const char* nome)
{
    if (PassoTesteLinhaEntrada)
        PassoTesteLinhaEntrada(QString::fromLatin1(nome));
}

QVariantMap linha(db::Query& q) { return itens_entrada::LinhaComoMapa(q); }

// The header as the cost rules take it, plus the status text, which only conferirStatus looks at.
struct Cabecalho {
    CabecalhoEntrada c;
    QString status;
};

// Locked until the line's step is committed: a station closing the document
// meanwhile waits for the line, or the line for the closing.
Cabecalho lerCabecalho(db::Transaction& tr, int empresa, int numero)
{
    // The query object owns the row read under the lock; q below is only a reference into it, so
    // trava has to live until the row is copied to the map.
    const auto trava = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT NOTA, SERIE, FORNECEDOR, RECEBIMENTO, STATUS, PERC_APROV_CREDITO_ICMS, TOTAL_PRODUTO, "
                       "VALOR_DESCONTO, VALOR_DESCONTO_PRODUTO, VALOR_FRETE, VALOR_CONHEC_FRETE, VALOR_DESPESA "
                       "FROM CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"),
        [&](db::Query& q) {
            q.setInt("E", empresa);
            q.setInt("N", numero);
        },
        QStringLiteral("Controle Interno de Entrada %1").arg(numero));
    db::Query& q = *trava;
    if (q.isEmpty())
        throw ErroControleEntrada(QStringLiteral("Nota Fiscal de Compra não Informado ou Inexistente. Verifique..."));
    const QVariantMap m = linha(q);
    Cabecalho h;
    h.c = itens_entrada::CabecalhoDaLinha(m, numero);
    h.status = txt(m, "STATUS");
    return h;
}

// A closed document's lines cannot change; a reopened one ("Aberto") keeps
// its titles and may be corrected before it is closed again.
void conferirStatus(const Cabecalho& h)
{
    // Only this exact text refuses; an empty or null status passes like an open one. Callers that
    // pass status as false skip the check altogether.
    if (h.status == QStringLiteral("Lançada"))
        throw ErroControleEntrada(
            QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(h.status));
}

using Natureza = itens_entrada::NaturezaEntrada;
Natureza lerNatureza(db::Transaction& tr, int empresa, const QString& codigo)
{
    return itens_entrada::LerNaturezaEntrada(tr, empresa, codigo.trimmed());
}

// FATOR_CONVERSAO of the line's unit; 0 or a missing unit counts as 1.
double fatorUnidade(db::Transaction& tr, int empresa, const QString& unidade)
{
    db::Query f(tr, QStringLiteral("SELECT FATOR_CONVERSAO FROM UNIDADE_MEDIDA WHERE EMPRESA = :E AND CADASTRO = :U"));
    f.setInt("E", empresa);
    f.setString("U", unidade.trimmed());
    f.open();
    // The test is for greater than zero, so a negative factor also counts as 1.
    return !f.isEmpty() && f.field(0).asDouble() > 0 ? f.field(0).asDouble() : 1.0;
}

// The line's purchase data were posted: its snapshot was taken (PRO_SALDO is
// written only then).
bool postouCustos(const QVariantMap& m) { return m.value(QStringLiteral("PRO_SALDO")).isValid() && !m.value(QStringLiteral("PRO_SALDO")).isNull(); }

ItemEntrada paraRegra(const QVariantMap& m, double fator) { return itens_entrada::ItemDaLinha(m, fator); }

// The document's lines of a material that posted purchase data, SEQ order.
std::vector<QVariantMap> linhasComCusto(db::Transaction& tr, int empresa, int numero, int material)
{
    // It reads the table as it stands inside the transaction: before gravarLinha the line being
    // edited appears with its old values, afterwards with the new ones. Callers depend on which
    // side of the write they are.
    db::Query q(tr, QStringLiteral("SELECT * FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N AND "
                                   "MATERIA_PRIMA = :M AND PRO_SALDO IS NOT NULL ORDER BY SEQ"));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.setInt("M", material);
    std::vector<QVariantMap> v;
    for (q.open(); !q.eof(); q.next())
        v.push_back(linha(q));
    return v;
}

SomaItens somar(const std::vector<QVariantMap>& linhas, int semSeq)
{
    SomaItens s;
    for (const QVariantMap& m : linhas)
        if (inteiro(m, "SEQ") != semSeq)
            s.somar(paraRegra(m, 1));
    return s;
}

// The ICMS credit percentage reaches the cost rules only when the line's nature bears ICMS and the
// header's percentage is positive; otherwise it is 0. The nature passed must therefore be that of
// the line being posted or reversed, which may differ between the two.
custo_entrada::ParametrosCusto parametrosCusto(const ParametrosControleEntrada& par, const Natureza& n,
                                               const Cabecalho& h)
{
    custo_entrada::ParametrosCusto p;
    p.simplesNacional = par.simplesNacional;
    p.alteraPrecoCusto = par.alteraPrecoCusto;
    p.hoje = AgoraEstacao().date();
    p.precoCustoNaPrimeira = true;
    p.creditoIcms = n.incideIcms && h.c.percAprovCreditoIcms > 0 ? h.c.percAprovCreditoIcms : 0;
    return p;
}

// Each entry is the material's code and the name reported by the rule, as "15: NAME". Entries add
// up, since a change of material can report for both the old and the new one.
void anotarFalhas(EstadoLinhaEntrada& e, const ProdutoCompra& p)
{
    for (const QString& c : p.divisoesFalhas)
        e.divisoesFalhas << QStringLiteral("%1: %2").arg(p.cadastro).arg(c);
}

// Takes a line's posted purchase data out of its material, while the
// material's last purchase is this document: the line's share goes (other
// lines of the material remain) or the snapshot comes back (none remains).
void retirarCustos(db::Transaction& tr, int empresa, const Cabecalho& h, const QVariantMap& gravado,
                   const Natureza& n, const ParametrosControleEntrada& par, EstadoLinhaEntrada& e)
{
    // Nothing is touched when the material is gone or a later purchase has replaced this document
    // as its last one: the data there now belong to that other purchase. The line's own share is
    // found by summing the other lines without its SEQ, so it makes no difference that the line is
    // still stored.
    const int material = inteiro(gravado, "MATERIA_PRIMA");
    auto p = itens_entrada::TravarProdutoCompra(tr, empresa, material);
    if (!p || !custo_entrada::CompraDestaEntrada(*p, h.c))
        return;
    const ItemEntrada g = paraRegra(gravado, fatorUnidade(tr, empresa, txt(gravado, "UNIDADE")));
    const SomaItens outros = somar(linhasComCusto(tr, empresa, h.c.numero, material), g.seq);
    custo_entrada::EstornarCustoItem(*p, g, outros, h.c, parametrosCusto(par, n, h));
    anotarFalhas(e, *p);
    itens_entrada::GravarProdutoCompra(tr, empresa, *p);
}

// PRO_SALDO is cleared apart from the snapshot columns because its null is what makes postouCustos
// answer no and keeps the line out of linhasComCusto.
void apagarRetrato(QVariantMap& item)
{
    for (const auto& [pro, produto] : custo_entrada::ColunasRetrato())
        item.insert(pro, QVariant());
    item.insert(QStringLiteral("PRO_SALDO"), QVariant());
}

void gravarLinha(db::Transaction& tr, const QVariantMap& item, bool novo)
{
    GravarMapaTabela(tr, QStringLiteral("IT_CONTROLE_INTERNO_ENTRADA"),
                     {QStringLiteral("EMPRESA"), QStringLiteral("NUMERO"), QStringLiteral("SEQ")}, item, novo);
}

// The order item's received quantity moves by the line's stored quantity.
void moverPedido(db::Transaction& tr, int empresa, const QVariantMap& linhaPedido, double quantidade, bool excluindo)
{
    // A line without both an order number and an order sequence came from no order, and nothing is
    // updated.
    const int pedido = inteiro(linhaPedido, "NUMERO_PEDIDO"), seq = inteiro(linhaPedido, "SEQ_PEDIDO");
    if (pedido <= 0 || seq <= 0)
        return;
    passo("pedido");
    // Taking a line out also reopens the order item as 'Pendente' with 'Integral', while adding
    // only moves the quantity. A null quantity counts as 0: adding 12.5 gives 12.5, and removing
    // the line brings it back to 0.
    db::Query q(tr, excluindo
                        ? QStringLiteral("UPDATE IT_PEDIDO_COMPRA SET STATUS = 'Pendente', TIPO_BAIXA = 'Integral', "
                                         "QUANTIDADE_FATURADA = ROUND(COALESCE(QUANTIDADE_FATURADA, 0) - :Q, 3) "
                                         "WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S")
                        : QStringLiteral("UPDATE IT_PEDIDO_COMPRA SET QUANTIDADE_FATURADA = "
                                         "ROUND(COALESCE(QUANTIDADE_FATURADA, 0) + :Q, 3) "
                                         "WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S"));
    q.setDouble("Q", quantidade);
    q.setInt("E", empresa);
    q.setInt("N", pedido);
    q.setInt("S", seq);
    q.execute();
}

// The order of the steps matters: the checks come before any posting, stock moves before the
// snapshot is taken, the old material is released before the new one is read, and the line is
// written before the sums and the material's new cost, which read it from the table. The
// comparison with lido covers only the columns present in editado; a difference in another column
// does not refuse the save.
EstadoLinhaEntrada gravar(db::Transaction& tr, int empresa, int numero, const QVariantMap& editado,
                          const ParametrosControleEntrada& par, bool status, const QVariantMap* lido = nullptr)
{
    EstadoLinhaEntrada e;
    const Cabecalho h = lerCabecalho(tr, empresa, numero);
    if (status)
        conferirStatus(h);
    const int seqEditado = inteiro(editado, "SEQ");
    // A SEQ of 0 means a new line. A positive SEQ that is not stored is also treated as new and
    // keeps the number it came with.
    e.antes = seqEditado > 0 ? LerLinhaEntrada(tr, empresa, numero, seqEditado) : QVariantMap();
    e.itemNovo = e.antes.isEmpty();
    // What the editor writes is still as it loaded it: another station's
    // correction is never written over.
    if (lido && !e.itemNovo)
        for (auto it = editado.begin(); it != editado.end(); ++it)
            if (e.antes.value(it.key()) != lido->value(it.key()))
                throw ErroControleEntrada(
                    QStringLiteral("O Item %1 do Controle Interno de Entrada %2 foi alterado por outro usuário. "
                                   "Verifique...")
                        .arg(seqEditado)
                        .arg(numero));
    // The stored row is the base and the edited columns go over it, so columns the caller did not
    // send keep their stored values instead of being emptied.
    QVariantMap item = e.antes;
    for (auto it = editado.begin(); it != editado.end(); ++it)
        item.insert(it.key(), it.value());
    // The keys come from the arguments, whatever editado holds, so the row written belongs to the
    // header that was locked.
    item.insert("EMPRESA", empresa);
    item.insert("NUMERO", numero);
    if (e.itemNovo) {
        db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND "
                                       "NUMERO = :N"));
        q.setInt("E", empresa);
        q.setInt("N", numero);
        q.open();
        // The header's lock keeps two stations saving through here from drawing the same next
        // number for one document.
        item.insert("SEQ", seqEditado > 0 ? seqEditado : q.field(0).asInt() + 1);
        // An order line's source stays as given; a new line has no snapshot yet.
        apagarRetrato(item);
    }
    const int seq = inteiro(item, "SEQ");
    const int material = inteiro(item, "MATERIA_PRIMA");
    const int materialAntes = inteiro(e.antes, "MATERIA_PRIMA");

    // The amounts: nothing moves for a line that could not post.
    const double fator = fatorUnidade(tr, empresa, txt(item, "UNIDADE"));
    // Bought quantity becomes stock quantity through the unit's factor, while VALOR stays the
    // price per bought unit. Buying 3 at factor 12 for a total of 90 gives QUANTIDADE 36 and VALOR
    // 30, not 2.50. VALOR is always made again from TOTAL, so an edited VALOR does not survive.
    const double qCompra = num(item, "QUANTIDADE_COMPRA");
    const double q = os::roundHalfAway(qCompra * fator, 4);
    item.insert("QUANTIDADE", q);
    item.insert("VALOR", qCompra != 0 ? os::roundHalfAway(num(item, "TOTAL") / qCompra, 4) : 0.0);
    {
        db::Query m(tr, QStringLiteral("SELECT CADASTRO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :M"));
        m.setInt("E", empresa);
        m.setInt("M", material);
        m.open();
        if (material <= 0 || m.isEmpty())
            throw ErroControleEntrada(QStringLiteral("Material não Informado ou Inexistente. Verifique..."));
    }
    // The converted quantity is tested too, because rounding can bring it to zero: 0.0001 bought
    // at factor 0.1 is 0.00001, which becomes 0 at four decimals.
    if (qCompra <= 0 || q <= 0)
        throw ErroControleEntrada(QStringLiteral("Quantidade do Material não Informado ou Inexistente. Verifique..."));
    // A small total over a large quantity is refused here as well: 0.01 over 1000 rounds to a
    // VALOR of 0.
    if (num(item, "VALOR") <= 0)
        throw ErroControleEntrada(QStringLiteral("Valor do Material não Informado ou Inexistente. Verifique..."));
    if (num(item, "TOTAL") <= 0)
        throw ErroControleEntrada(QStringLiteral("Total do Material não Informado ou Inexistente. Verifique..."));

    // A line billed from an order keeps its material and quantity.
    const int pedido = inteiro(item, "NUMERO_PEDIDO");
    // The order number is taken from the merged line, so an order given in this very edit counts.
    // Stored lines whose material was 1 are exempt, and so are new lines.
    if (pedido > 0 && materialAntes != 1 && !e.itemNovo) {
        if (materialAntes > 0 && material != materialAntes)
            throw ErroControleEntrada(
                QStringLiteral("Esse Item foi Faturado com o Pedido Nr %1. Impossível alterar o Código do Produto")
                    .arg(pedido));
        // The converted quantities are compared, not the bought ones: going from 2 at factor 12 to
        // 24 at factor 1 leaves 24 and passes, while a new factor alone can be refused.
        if (num(e.antes, "QUANTIDADE") > 0 && q != num(e.antes, "QUANTIDADE"))
            throw ErroControleEntrada(
                QStringLiteral("Esse Item foi Faturado com o Pedido Nr %1. Impossível alterar a Quantidade do Produto")
                    .arg(pedido));
    }

    const Natureza n = lerNatureza(tr, empresa, txt(item, "NATUREZA_OPERACAO"));
    // When the rule gives no credit, the column is left as it was in the merged line, not set to
    // zero.
    if (const auto credito = regras_entrada_ci::CreditoIcmsItem(num(item, "TOTAL"), n.incideIcms,
                                                                 h.c.percAprovCreditoIcms))
        item.insert("VALOR_APROV_CREDITO_ICMS", *credito);
    // The header's product discount is spread by the line's share of the total before discount.
    // With 900 of products and 100 of discount the base is 1000, so a line of 250 takes 25.
    const double g = h.c.totalProduto + h.c.valorDescontoProduto;
    item.insert("DESCONTO_TOTAL", h.c.valorDescontoProduto > 0 && g != 0
                                      ? os::roundQuantity(h.c.valorDescontoProduto * num(item, "TOTAL") / g)
                                      : 0.0);

    // Stock: from what the stored line posted to what the line posts now.
    e.estoqueAntes = txt(e.antes, "ESTOQUE_LANCADO") == QLatin1String("2") ? num(e.antes, "QUANTIDADE") : 0;
    const bool movimenta = par.controleInterno && n.controlaEstoque;
    const QDateTime agora = AgoraEstacao();
    // The old quantity is given together with the new one so that a correction moves stock once,
    // also when the material changed. A material of 0 says that the stored line had posted
    // nothing. A line that no longer moves stock only gives back what it had posted, to the
    // material it had then.
    if (movimenta)
        LancarEntradaEstoque(tr, material, e.estoqueAntes > 0 ? materialAntes : 0, HistoricoEstoque, q,
                             e.estoqueAntes, agora);
    else if (e.estoqueAntes > 0)
        EstornarEntradaEstoque(tr, materialAntes, HistoricoEstoque, e.estoqueAntes, agora);
    e.estoqueDepois = movimenta ? q : 0;
    // The next save or deletion reads this mark to know whether QUANTIDADE has to be given back,
    // so it must follow what was really posted and not the nature's own flag.
    item.insert("ESTOQUE_LANCADO", movimenta ? QStringLiteral("2") : QStringLiteral("1"));
    // The fiscal books report the nature's own flag, whatever was posted.
    item.insert("MOVIMENTA_ESTOQUE", n.existe ? QVariant(n.movimentaEstoque) : QVariant());
    passo("estoque");

    // The purchase data the stored line posted leave when the line changes
    // material or stops posting them.
    e.custosAntes = !e.itemNovo && postouCustos(e.antes);
    e.custosDepois = par.controleInterno && n.geraFaturamento;
    const bool substituido = materialAntes > 0 && materialAntes != material;
    if (e.custosAntes && (substituido || !e.custosDepois)) {
        // The reversal uses the nature and unit of the stored line, because those are what its
        // costs were posted with; the edited ones may already differ.
        const Natureza na = lerNatureza(tr, empresa, txt(e.antes, "NATUREZA_OPERACAO"));
        auto pa = itens_entrada::TravarProdutoCompra(tr, empresa, materialAntes);
        if (pa && custo_entrada::CompraDestaEntrada(*pa, h.c)) {
            const ItemEntrada ant = paraRegra(e.antes, fatorUnidade(tr, empresa, txt(e.antes, "UNIDADE")));
            // The line is still stored with its old values at this point, so it has to be left out
            // by SEQ or it would be counted among the lines that remain.
            const SomaItens outros = somar(linhasComCusto(tr, empresa, numero, materialAntes), seq);
            if (substituido)
                custo_entrada::LiberarProdutoSubstituido(*pa, ant, outros, h.c, parametrosCusto(par, na, h));
            else
                custo_entrada::EstornarCustoItem(*pa, ant, outros, h.c, parametrosCusto(par, na, h));
            anotarFalhas(e, *pa);
            itens_entrada::GravarProdutoCompra(tr, empresa, *pa);
        }
        if (substituido)
            e.materiaPrimaAnterior = materialAntes;
    }

    // The snapshot of the material before this document, taken only when the
    // line posts purchase data.
    std::optional<ProdutoCompra> p;
    // True when the line posts again to the same material. Its snapshot then stays valid, and the
    // later update has to replace the old amounts instead of adding the new ones on top.
    const bool reposta = e.custosAntes && !substituido && e.custosDepois;
    if (e.custosDepois) {
        p = itens_entrada::TravarProdutoCompra(tr, empresa, material);
        bool controla = false;
        {
            db::Query c(tr, QStringLiteral("SELECT CONTROLA_ESTOQUE FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :M"));
            c.setInt("E", empresa);
            c.setInt("M", material);
            c.open();
            controla = c.field(0).asString() == QLatin1String("2");
        }
        ItemEntrada regra = paraRegra(item, fator);
        // A snapshot carried over from another material, or from a time when the line did not
        // post, must not pass for this material's state before the purchase.
        if (!reposta)
            regra.pro.clear();
        std::vector<ItemEntrada> linhasMaterial;
        for (const QVariantMap& m : linhasComCusto(tr, empresa, numero, material))
            linhasMaterial.push_back(paraRegra(m, 1));
        // The product was read after stock moved, so its balance already includes this line. The
        // quantity is handed over for that reason, and as 0 when the line or the product does not
        // control stock.
        e.novaUltimaCompra = custo_entrada::TirarRetrato(*p, h.c, linhasMaterial, movimenta && controla ? q : 0, regra);
        for (auto it = regra.pro.begin(); it != regra.pro.end(); ++it)
            item.insert(it.key(), it.value());
        // A line that posts needs PRO_SALDO filled, or later saves would take it for one that
        // never did. The balance before the line is the present one less its quantity: 50 after an
        // entry of 12 gives 38.
        if (!postouCustos(item))
            item.insert("PRO_SALDO", os::roundHalfAway(p->saldo - (movimenta && controla ? q : 0), 4));
    } else {
        apagarRetrato(item);
    }

    passo("linha");
    // The line goes first because AtualizarTotaisEntrada sums the stored rows, and so does the
    // regrouping below for a changed material.
    gravarLinha(tr, item, e.itemNovo);
    AtualizarTotaisEntrada(tr, empresa, numero);
    // Only a new line moves its order item; a stored one was already counted there when it was
    // first saved.
    if (e.itemNovo)
        moverPedido(tr, empresa, item, q, false);

    // The material takes this purchase.
    if (p) {
        passo("material");
        // Built again from the item, which now also holds the snapshot taken above.
        const ItemEntrada regra = paraRegra(item, fator);
        const custo_entrada::ParametrosCusto pc = parametrosCusto(par, n, h);
        // Exactly one of three updates runs: the document becomes the material's last purchase, a
        // changed line joins a material the document already holds, or the line's difference is
        // applied to it.
        if (e.novaUltimaCompra) {
            custo_entrada::AtualizarPrimeiraEntrada(*p, regra, h.c, pc);
        } else if (substituido) {
            // A material this document already holds, taken by a changed line:
            // regrouped over its lines, this one included.
            custo_entrada::AtualizarReagrupado(*p, regra, somar(linhasComCusto(tr, empresa, numero, material), 0), h.c,
                                              pc);
        } else {
            // Added to the purchase this document holds: by what the stored
            // line had posted (nothing for a line new to it).
            custo_entrada::ValoresAnteriores a;
            // The braces fill the fields by position, so this order must match the declaration.
            // PIS and COFINS go as one sum. Correcting a line from 10 to 12 passes 10 here, with
            // 12 in regra.
            if (reposta)
                a = {num(e.antes, "QUANTIDADE"),     num(e.antes, "TOTAL"),
                     num(e.antes, "DESCONTO_TOTAL"), num(e.antes, "VALOR_ICMS"),
                     num(e.antes, "VALOR_IPI"),      num(e.antes, "VALOR_SUBSTITUICAO"),
                     num(e.antes, "VALOR_PIS") + num(e.antes, "VALOR_COFINS")};
            custo_entrada::AtualizarIncremental(*p, regra, a, h.c, pc);
        }
        anotarFalhas(e, *p);
        itens_entrada::GravarProdutoCompra(tr, empresa, *p);
    }
    // Read back from the table, so the caller gets the values as the database stored them.
    e.depois = LerLinhaEntrada(tr, empresa, numero, seq);
    return e;
}

// Undoes the postings from what the stored line recorded, not from today's switches: a line that
// entered stock gives it back even if the company has since turned the posting off.
EstadoLinhaEntrada excluir(db::Transaction& tr, int empresa, int numero, int seq, const ParametrosControleEntrada& par,
                           bool status)
{
    EstadoLinhaEntrada e;
    const Cabecalho h = lerCabecalho(tr, empresa, numero);
    if (status)
        conferirStatus(h);
    e.antes = LerLinhaEntrada(tr, empresa, numero, seq);
    // A line that is not stored is no error: the empty state returns and nothing is written, the
    // document's sums included.
    if (e.antes.isEmpty())
        return e;
    const int material = inteiro(e.antes, "MATERIA_PRIMA");
    const Natureza n = lerNatureza(tr, empresa, txt(e.antes, "NATUREZA_OPERACAO"));
    e.custosAntes = postouCustos(e.antes);
    e.estoqueAntes = txt(e.antes, "ESTOQUE_LANCADO") == QLatin1String("2") ? num(e.antes, "QUANTIDADE") : 0;
    if (e.custosAntes) {
        passo("material");
        retirarCustos(tr, empresa, h, e.antes, n, par, e);
    }
    if (e.estoqueAntes > 0 && material > 0)
        EstornarEntradaEstoque(tr, material, HistoricoEstoque, e.estoqueAntes, AgoraEstacao());
    passo("estoque");
    moverPedido(tr, empresa, e.antes, num(e.antes, "QUANTIDADE"), true);
    passo("linha");
    db::Query d(tr, QStringLiteral("DELETE FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N AND "
                                   "SEQ = :S"));
    d.setInt("E", empresa);
    d.setInt("N", numero);
    d.setInt("S", seq);
    d.execute();
    // It has to come after the DELETE, since it sums the rows still in the table.
    AtualizarTotaisEntrada(tr, empresa, numero);
    return e;
}

} // namespace

// An empty map means that the line is not stored; gravar and excluir decide on that between a new
// line, a correction and nothing to do.
QVariantMap LerLinhaEntrada(db::Transaction& tr, int empresa, int numero, int seq)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N AND "
                                   "SEQ = :S"));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.setInt("S", seq);
    q.open();
    return q.isEmpty() ? QVariantMap() : linha(q);
}

// The sums are made from all the stored lines each time, not moved by a difference, and are
// rounded once at the end. After the last line is deleted COALESCE turns the null sums into 0.
// Both tax bases are set to 0 on every call.
void AtualizarTotaisEntrada(db::Transaction& tr, int empresa, int numero)
{
    db::Query s(tr, QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0), COALESCE(SUM(VALOR_PIS), 0), "
                                   "COALESCE(SUM(VALOR_COFINS), 0) FROM IT_CONTROLE_INTERNO_ENTRADA "
                                   "WHERE EMPRESA = :E AND NUMERO = :N"));
    s.setInt("E", empresa);
    s.setInt("N", numero);
    s.open();
    db::Query u(tr, QStringLiteral("UPDATE CONTROLE_INTERNO_ENTRADA SET TOTAL_PRODUTO_LANCADO = :T, VALOR_PIS = :P, "
                                   "VALOR_COFINS = :C, BASE_PIS = 0, BASE_COFINS = 0 WHERE EMPRESA = :E AND NUMERO = :N"));
    u.setDouble("T", os::roundMoney(s.field(0).asDouble()));
    u.setDouble("P", os::roundMoney(s.field(1).asDouble()));
    u.setDouble("C", os::roundMoney(s.field(2).asDouble()));
    u.setInt("E", empresa);
    u.setInt("N", numero);
    u.execute();
}

// The step may run more than once, so everything it needs is read again inside gravar and e is
// replaced whole on each run; nothing from a failed attempt stays in the answer. editado and lido
// must stay unchanged until the call returns.
EstadoLinhaEntrada GravarLinhaEntrada(db::Transaction& tr, int empresa, int numero, const QVariantMap& editado,
                                      const ParametrosControleEntrada& par, const QVariantMap* lido)
{
    EstadoLinhaEntrada e;
    repeticao::repetirComCommit(tr, QStringLiteral("Controle Interno de Entrada %1").arg(numero),
                                [&] { e = gravar(tr, empresa, numero, editado, par, true, lido); });
    return e;
}

// Neither commits nor repeats: the caller owns the transaction and has to roll it back when this
// throws. No comparison with an earlier reading is made, and status false lets a closed document's
// line be written.
EstadoLinhaEntrada GravarLinhaEntradaNaTransacao(db::Transaction& tr, int empresa, int numero,
                                                 const QVariantMap& editado, const ParametrosControleEntrada& par,
                                                 bool status)
{
    return gravar(tr, empresa, numero, editado, par, status);
}

// Returns only after the commit, with the status always checked. In the answer, antes holds the
// line as it was, or is empty when there was none to delete.
EstadoLinhaEntrada ExcluirLinhaEntrada(db::Transaction& tr, int empresa, int numero, int seq,
                                       const ParametrosControleEntrada& par)
{
    EstadoLinhaEntrada e;
    repeticao::repetirComCommit(tr, QStringLiteral("Controle Interno de Entrada %1").arg(numero),
                                [&] { e = excluir(tr, empresa, numero, seq, par, true); });
    return e;
}

// The counterpart for a caller with its own transaction, for whom stock, costs, order and sums
// become final only with that caller's commit.
EstadoLinhaEntrada ExcluirLinhaEntradaNaTransacao(db::Transaction& tr, int empresa, int numero, int seq,
                                                  const ParametrosControleEntrada& par, bool status)
{
    return excluir(tr, empresa, numero, seq, par, status);
}

} // namespace itens_entrada_ci
