/*
 * Reads, saves and deletes a sales order and its items, keeping the order's totals, taxes and lot
 * reservations in step with the item rows. An item step runs in one transaction: it locks the
 * order row, then the item row, checks, writes the row and moves the order by the difference
 * between the item's former and present amounts. GravarCabecalhoFaccao then works the order's ICMS
 * out from what is stored, so it has to come after those writes. A refusal inside an item step is
 * thrown and undoes the whole step. Deleting an order also removes its titles, payments and
 * cheques.
 */
#include "sales/pedido_venda_faccao.h"

#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "taxes/impostos_item.h"
#include "sales/pedido_venda.h"
#include "services/numeracao.h"
#include "sales/regras_item_pedido_venda.h"
#include "taxes/icms.h"
#include "services/lancamento_conta.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "services/funcoes_negocio.h"
#include "services/retencao_cheque.h"
#include "receivables/baixa_receber.h"

#include <cmath>

namespace {

// Flags are stored as text, "2" for yes and "1" for no. The match is exact, so an empty text, "1"
// or " 2" all read as no.
bool simFaccao(const QString& flag)
{
    return flag == QLatin1String("2");
}

// The number counts from 1 and is padded to two digits: 3 gives QUANTIDADE_TAMANHO_GRADE_03 and 12
// gives QUANTIDADE_TAMANHO_GRADE_12.
QString colunaTamanho(int n)
{
    return QStringLiteral("QUANTIDADE_TAMANHO_GRADE_%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Item columns besides the key, with their members.
struct DuploFaccao {
    // Serves both as the column name in the SQL and as the name of the parameter bound on saving.
    const char* nome;
    double ItemPedidoFaccao::*membro;
};
// One row here drives the reading, the writing and the change check of a column, so a column added
// to the table is covered in all three. The member has to be the one that belongs to the named
// column, as nothing else ties them together.
const DuploFaccao kDuplosFaccao[] = {
    {"QUANTIDADE", &ItemPedidoFaccao::quantidade},
    {"VALOR", &ItemPedidoFaccao::valor},
    {"TOTAL", &ItemPedidoFaccao::total},
    {"COMISSAO", &ItemPedidoFaccao::comissao},
    {"A_FATURAR", &ItemPedidoFaccao::aFaturar},
    {"QUANTIDADE_FATURADA", &ItemPedidoFaccao::quantidadeFaturada},
    {"QUANTIDADE_PRODUZIDA", &ItemPedidoFaccao::quantidadeProduzida},
    {"ALIQUOTA_ICMS", &ItemPedidoFaccao::aliquotaIcms},
    {"BASE_ICMS", &ItemPedidoFaccao::baseIcms},
    {"VALOR_ICMS", &ItemPedidoFaccao::valorIcms},
    {"DESCONTO_ICMS", &ItemPedidoFaccao::descontoIcms},
    {"BASE_IPI", &ItemPedidoFaccao::baseIpi},
    {"VALOR_IPI", &ItemPedidoFaccao::valorIpi},
    {"PESO_BRUTO", &ItemPedidoFaccao::pesoBruto},
    {"PESO_LIQUIDO", &ItemPedidoFaccao::pesoLiquido},
    {"VOLUME", &ItemPedidoFaccao::volume},
    {"CUBAGEM", &ItemPedidoFaccao::cubagem},
    {"ULTIMO_CUSTO", &ItemPedidoFaccao::ultimoCusto},
    {"MARGEM_CONTRIBUICAO", &ItemPedidoFaccao::margemContribuicao},
};
struct InteiroFaccao {
    const char* nome;
    int ItemPedidoFaccao::*membro;
};
// Bound on saving without asking whether the statement has the parameter, unlike the doubles, so a
// column added here has to be one that both the insert and the update carry.
const InteiroFaccao kInteirosFaccao[] = {
    {"PRODUTO", &ItemPedidoFaccao::produto}, {"GRADE_PRODUTO", &ItemPedidoFaccao::gradeProduto},
    {"COR", &ItemPedidoFaccao::cor},         {"LOTE", &ItemPedidoFaccao::lote},
    {"LEGISLACAO", &ItemPedidoFaccao::legislacao},
};
struct TextoFaccao {
    const char* nome;
    QString ItemPedidoFaccao::*membro;
};
// Bound without a parameter check, like the integers. A difference in any of these texts counts as
// a change to the item, with no way to have it ignored.
const TextoFaccao kTextosFaccao[] = {
    {"DESCRICAO_PRODUTO", &ItemPedidoFaccao::descricaoProduto},
    {"UNIDADE_PRODUTO", &ItemPedidoFaccao::unidadeProduto},
    {"REFERENCIA", &ItemPedidoFaccao::referencia},
    {"NATUREZA_OPERACAO", &ItemPedidoFaccao::naturezaOperacao},
    {"TRIBUTO", &ItemPedidoFaccao::tributo},
    {"TAMANHO", &ItemPedidoFaccao::tamanho},
};

// Builds the column list from the three tables plus the sizes. The per-size quantities to invoice
// are asked for only by the insert: leaving them out of reads and updates keeps an edit of the
// item from overwriting what is stored in them.
QStringList colunasFaccao(bool comAFaturarGrade)
{
    QStringList c;
    for (const auto& d : kDuplosFaccao)
        c << QLatin1String(d.nome);
    for (const auto& i : kInteirosFaccao)
        c << QLatin1String(i.nome);
    for (const auto& t : kTextosFaccao)
        c << QLatin1String(t.nome);
    for (int n = 1; n <= TamanhosGrade; ++n) {
        c << colunaTamanho(n);
        if (comAFaturarGrade)
            c << QStringLiteral("QUANTIDADE_A_FATURAR_GRADE_%1").arg(n, 2, 10, QLatin1Char('0'));
    }
    return c;
}

// Whether the stored item's save reserved its lot, as it recorded; an item
// stored before that was recorded goes by the company's lot kind.
bool reservouLoteFaccao(db::Transaction& tr, const ItemPedidoFaccao& gravado, const ParametrosItemFaccao& p)
{
    // An empty text means that nothing was recorded for the item, which is a different answer from
    // a recorded "no". Only the empty case falls back to the company's present lot kind.
    const QString l = LoteLancadoItemPedido(tr, gravado.empresa, gravado.numero, gravado.seq);
    return l.isEmpty() ? p.loteProducao : l == QLatin1String("2");
}

// Reads one item by its key, locking the row when `travar` is set, and gives nullopt when there is
// no such row. The result carries in `lido` a frozen copy of what was read, which a later save
// compares with the row to notice another station's change.
std::optional<ItemPedidoFaccao> lerItemFaccao(db::Transaction& tr, int empresa, int numero, int seq, bool travar)
{
    const std::unique_ptr<db::Query> q = AbrirItemPedidoVenda(tr, colunasFaccao(false), empresa, numero, seq, travar);
    if (q->isEmpty())
        return std::nullopt;
    ItemPedidoFaccao item;
    item.empresa = empresa;
    item.numero = numero;
    item.seq = seq;
    item.novo = false;
    for (const auto& d : kDuplosFaccao)
        item.*d.membro = q->field(QLatin1String(d.nome)).asDouble();
    for (const auto& i : kInteirosFaccao)
        item.*i.membro = q->field(QLatin1String(i.nome)).asInt();
    for (const auto& t : kTextosFaccao)
        item.*t.membro = q->field(QLatin1String(t.nome)).asString();
    // Columns are numbered from 1 and the array from 0, so size 01 goes to index 0.
    for (int n = 1; n <= TamanhosGrade; ++n)
        item.tamanhos[n - 1] = q->field(colunaTamanho(n)).asDouble();
    // The copy is taken before `lido` is assigned, so the snapshot holds no snapshot of its own
    // and repeated reads do not build a chain.
    item.lido = std::make_shared<const ItemPedidoFaccao>(item);
    return item;
}

// Whether two readings of an item's row hold the same columns; `ignoradas`
// are not compared.
bool mesmasColunasFaccao(const ItemPedidoFaccao& a, const ItemPedidoFaccao& b, const QStringList& ignoradas = {})
{
    // Doubles are compared exactly, with no tolerance. That works because both sides are meant to
    // be readings of the same stored columns; comparing against figures typed or calculated in
    // memory could report changes that are only rounding.
    for (const auto& d : kDuplosFaccao)
        if (a.*d.membro != b.*d.membro && !ignoradas.contains(QLatin1String(d.nome)))
            return false;
    for (const auto& i : kInteirosFaccao)
        if (a.*i.membro != b.*i.membro)
            return false;
    for (const auto& t : kTextosFaccao)
        if (a.*t.membro != b.*t.membro)
            return false;
    // The sizes always count: `ignoradas` is looked up for the double columns alone.
    return a.tamanhos == b.tamanhos;
}

// Columns other writers move while the item stays the one read: the invoices
// and production (the quantities), and what is left to invoice, which the
// save moves from what is stored.
const QStringList& colunasMantidasPorOutrosFaccao()
{
    // Built on the first call and shared afterwards, since the list does not depend on the item or
    // the company.
    static const QStringList c = ColunasItemPedidoMantidasPorOutros() + QStringList{QStringLiteral("A_FATURAR")};
    return c;
}

// Inserts or updates the row according to item.novo, so the flag has to be still as it came when
// this runs; the save clears it only afterwards. The whole item is written, which is why the save
// checks for another station's change first.
void gravarItemFaccao(db::Transaction& tr, const ItemPedidoFaccao& item)
{
    db::Query q(tr, SqlGravarItemPedidoVenda(colunasFaccao(item.novo), item.novo));
    q.setInt(QStringLiteral("EMPRESA"), item.empresa);
    q.setInt(QStringLiteral("NUMERO"), item.numero);
    q.setInt(QStringLiteral("SEQ"), item.seq);
    // The statement may leave out some of these columns, so each one is bound only when its
    // parameter is there.
    for (const auto& d : kDuplosFaccao)
        if (q.hasParam(QLatin1String(d.nome)))
            q.setDouble(QLatin1String(d.nome), item.*d.membro);
    for (const auto& i : kInteirosFaccao)
        q.setInt(QLatin1String(i.nome), item.*i.membro);
    for (const auto& t : kTextosFaccao)
        q.setString(QLatin1String(t.nome), item.*t.membro);
    for (int n = 1; n <= TamanhosGrade; ++n) {
        q.setDouble(colunaTamanho(n), item.tamanhos[n - 1]);
        const QString aFaturar = QStringLiteral("QUANTIDADE_A_FATURAR_GRADE_%1").arg(n, 2, 10, QLatin1Char('0'));
        // A new item starts with nothing to invoice per size. An update does not list these
        // columns, so the parameter is missing and the stored quantities stay.
        if (q.hasParam(aFaturar))
            q.setDouble(aFaturar, 0);
    }
    q.execute();
}

// The order row as the item steps move it, locked.
struct CabecalhoFaccao {
    int cliente = 0;
    QString status;
    QString natureza;
    bool consumidorFinal = false;
    double aliquotaIcms = 0;
    double baseIcms = 0, valorIcms = 0, descontoIcms = 0, baseIpi = 0, valorIpi = 0, totalProduto = 0, total = 0;
    double pesoBruto = 0, pesoLiquido = 0, volume = 0, cubagem = 0, quantidade = 0;
    // The order's accessory amounts. The item steps do not change them, but the item taxes share
    // them and the ICMS recalculation needs them as its earlier values.
    double valorFrete = 0, valorSeguro = 0, valorDespesa = 0, valorDesconto = 0;
};

// Reads the order row under a lock held until the transaction ends, so the totals read here cannot
// be moved by another station before this one writes them. Gives nullopt when the order does not
// exist. The item steps call it before touching the item, which keeps the locks in one order for
// all of them.
std::optional<CabecalhoFaccao> travarCabecalhoFaccao(db::Transaction& tr, int empresa, int numero)
{
    auto q = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT CLIENTE, STATUS, NATUREZA_OPERACAO, VENDA_A_CONSUMIDOR_FINAL, ALIQUOTA_ICMS, BASE_ICMS, VALOR_ICMS, "
                       "DESCONTO_ICMS, BASE_IPI, VALOR_IPI, TOTAL_PRODUTO, TOTAL, PESO_BRUTO, PESO_LIQUIDO, VOLUME, "
                       "CUBAGEM, QUANTIDADE, VALOR_FRETE, VALOR_SEGURO, VALOR_DESPESA, VALOR_DESCONTO "
                       "FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"),
        [&](db::Query& p) {
            p.setInt(QStringLiteral("E"), empresa);
            p.setInt(QStringLiteral("N"), numero);
        },
        QStringLiteral("Pedido de Venda %1").arg(numero));
    if (q->isEmpty())
        return std::nullopt;
    const auto d = [&](const char* c) { return q->field(QLatin1String(c)).asDouble(); };
    CabecalhoFaccao c;
    c.cliente = q->field(QStringLiteral("CLIENTE")).asInt();
    // Trimmed so that padding in the stored text does not get in the way of the status rules.
    c.status = q->field(QStringLiteral("STATUS")).asString().trimmed();
    c.natureza = q->field(QStringLiteral("NATUREZA_OPERACAO")).asString();
    c.consumidorFinal = simFaccao(q->field(QStringLiteral("VENDA_A_CONSUMIDOR_FINAL")).asString());
    c.aliquotaIcms = d("ALIQUOTA_ICMS");
    c.baseIcms = d("BASE_ICMS");
    c.valorIcms = d("VALOR_ICMS");
    c.descontoIcms = d("DESCONTO_ICMS");
    c.baseIpi = d("BASE_IPI");
    c.valorIpi = d("VALOR_IPI");
    c.totalProduto = d("TOTAL_PRODUTO");
    c.total = d("TOTAL");
    c.pesoBruto = d("PESO_BRUTO");
    c.pesoLiquido = d("PESO_LIQUIDO");
    c.volume = d("VOLUME");
    c.cubagem = d("CUBAGEM");
    c.quantidade = d("QUANTIDADE");
    c.valorFrete = d("VALOR_FRETE");
    c.valorSeguro = d("VALOR_SEGURO");
    c.valorDespesa = d("VALOR_DESPESA");
    c.valorDesconto = d("VALOR_DESCONTO");
    return c;
}

struct NaturezaFaccao {
    bool incideIcms = false, incideIpi = false, incideIcmsSuframa = false;
    QString tributo;
    // From 1 upwards it takes the place of the product's legislation; at zero the product's is
    // used.
    int legislacao = 0;
};

// Reads the tax flags of an operation nature. The fields are taken by position, so the select list
// and the assignments have to change together. Without a nature the caller skips the tax
// calculation and the item's tax amounts stay at zero.
std::optional<NaturezaFaccao> lerNaturezaFaccao(db::Transaction& tr, int empresa, const QString& codigo)
{
    db::Query q(tr, QStringLiteral("SELECT INCIDE_ICMS, INCIDE_IPI, INCIDE_ICMS_SUFRAMA, TRIBUTO, LEGISLACAO "
                                   "FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("C"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    NaturezaFaccao n;
    n.incideIcms = simFaccao(q.field(0).asString());
    n.incideIpi = simFaccao(q.field(1).asString());
    n.incideIcmsSuframa = simFaccao(q.field(2).asString());
    n.tributo = q.field(3).asString();
    n.legislacao = q.field(4).asInt();
    return n;
}

// Any text that is not blank in the customer's SUFRAMA column counts as a registration; its form
// is not checked. A customer that is not found counts as not registered.
bool clienteSuframaFaccao(db::Transaction& tr, int empresa, int cliente)
{
    db::Query q(tr, QStringLiteral("SELECT SUFRAMA FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("C"), cliente);
    q.open();
    return !q.isEmpty() && !q.field(0).asString().trimmed().isEmpty();
}

// What an item takes from its product: descriptions, tax rate and reductions, cost, and the
// weights and volumes of one unit, which the save multiplies by the quantity.
struct ProdutoFaccao {
    QString descricao, referencia, tributo;
    double ipi = 0, reducao04 = 0, reducao07 = 0, reducao12 = 0, reducao17 = 0, reducao18 = 0, reducao19 = 0;
    double precoCusto = 0;
    double pesoBruto = 0, pesoLiquido = 0, volume = 0, cubagem = 0;
    int legislacao = 0, grade = 0;
    bool controlaLote = false;
};

// Gives nullopt when the product is not registered for the company, which ends the save of the
// item.
std::optional<ProdutoFaccao> lerProdutoFaccao(db::Transaction& tr, int empresa, int produto)
{
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, REFERENCIA, TRIBUTO, IPI, REDUCAO_ALIQUOTA_07, REDUCAO_ALIQUOTA_12, "
                                   "REDUCAO_ALIQUOTA_17, PRECO_CUSTO, PESO_BRUTO, PESO_LIQUIDO, VOLUME, CUBAGEM, "
                                   "LEGISLACAO, GRADE_PRODUTO, CONTROLA_LOTE, REDUCAO_ALIQUOTA_04, REDUCAO_ALIQUOTA_18, "
                                   "REDUCAO_ALIQUOTA_19 "
                                   "FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("P"), produto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    ProdutoFaccao p;
    // Fields are read by their position in the select above, so a column put in the middle of it
    // would shift all those after it; new ones belong at the end.
    p.descricao = q.field(0).asString();
    p.referencia = q.field(1).asString();
    p.tributo = q.field(2).asString();
    p.ipi = q.field(3).asDouble();
    p.reducao07 = q.field(4).asDouble();
    p.reducao12 = q.field(5).asDouble();
    p.reducao17 = q.field(6).asDouble();
    p.precoCusto = q.field(7).asDouble();
    p.pesoBruto = q.field(8).asDouble();
    p.pesoLiquido = q.field(9).asDouble();
    p.volume = q.field(10).asDouble();
    p.cubagem = q.field(11).asDouble();
    p.legislacao = q.field(12).asInt();
    p.grade = q.field(13).asInt();
    p.controlaLote = simFaccao(q.field(14).asString());
    // The 04, 18 and 19 reductions sit at the end of the select, so their positions do not follow
    // the order of the rates.
    p.reducao04 = q.field(15).asDouble();
    p.reducao18 = q.field(16).asDouble();
    p.reducao19 = q.field(17).asDouble();
    return p;
}

// Tells whether the grid is registered for the company; a product with grid 0 passes only if a
// grid 0 is registered.
bool gradeExisteFaccao(db::Transaction& tr, int empresa, int grade)
{
    db::Query q(tr, QStringLiteral("SELECT 1 FROM GRADE_PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("C"), grade);
    q.open();
    return !q.isEmpty();
}

// The totals an item adds to its order.
struct ParteItemFaccao {
    // All zeros stands for an item that adds nothing: it is the former part of a new item and the
    // present part of a deleted one, so inserting, editing and deleting share the same arithmetic.
    double total = 0, baseIcms = 0, valorIcms = 0, descontoIcms = 0, baseIpi = 0, valorIpi = 0;
    double pesoBruto = 0, pesoLiquido = 0, volume = 0, cubagem = 0, quantidade = 0;
};
ParteItemFaccao parteItem(const ItemPedidoFaccao& i)
{
    // Filled by position, so this order has to match the order of the fields in ParteItemFaccao.
    // They are all doubles, and a swap would compile and put one amount in another's total.
    return {i.total,     i.baseIcms,    i.valorIcms, i.descontoIcms, i.baseIpi,   i.valorIpi,
            i.pesoBruto, i.pesoLiquido, i.volume,    i.cubagem,      i.quantidade};
}

// Moves the order's totals from what the item added (`antes`) to what it
// adds now, and writes them with the order's ICMS from its base.
void moverTotaisFaccao(db::Transaction& tr, int empresa, int numero, CabecalhoFaccao c, const ParteItemFaccao& agora,
                       const ParteItemFaccao& antes)
{
    // Present minus former. An item going from 100 to 130 moves the order by 30, a new one of 130
    // by 130, and a deleted one of 130 by -130.
    const auto dif = [&](double ParteItemFaccao::*m) { return agora.*m - antes.*m; };
    c.baseIcms = os::roundMoney(c.baseIcms + dif(&ParteItemFaccao::baseIcms));
    c.baseIpi = os::roundMoney(c.baseIpi + dif(&ParteItemFaccao::baseIpi));
    c.valorIpi = os::roundMoney(c.valorIpi + dif(&ParteItemFaccao::valorIpi));
    // The product total leaves out the IPI, while the order's total includes it, and both are net
    // of the ICMS discount. A new item of 200 with IPI 20 and discount 14 adds 186 here and 206 to
    // the total below.
    c.totalProduto =
        os::roundMoney(c.totalProduto + dif(&ParteItemFaccao::total) - dif(&ParteItemFaccao::descontoIcms));
    c.total = os::roundMoney(c.total + dif(&ParteItemFaccao::total) + dif(&ParteItemFaccao::valorIpi) -
                          dif(&ParteItemFaccao::descontoIcms));
    c.pesoBruto = os::roundPrice(c.pesoBruto + dif(&ParteItemFaccao::pesoBruto));
    c.pesoLiquido = os::roundPrice(c.pesoLiquido + dif(&ParteItemFaccao::pesoLiquido));
    c.volume = os::roundPrice(c.volume + dif(&ParteItemFaccao::volume));
    c.cubagem = os::roundPrice(c.cubagem + dif(&ParteItemFaccao::cubagem));
    c.quantidade = os::roundQuantity(c.quantidade + dif(&ParteItemFaccao::quantidade));
    // VALOR_ICMS and DESCONTO_ICMS are not written here. They are not moved by a difference but
    // recalculated from the base, which therefore has to be stored before the call below reads it.
    db::Query q(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET BASE_ICMS = :BI, BASE_IPI = :BP, VALOR_IPI = :VP, "
                                   "TOTAL_PRODUTO = :TP, TOTAL = :T, PESO_BRUTO = :PB, PESO_LIQUIDO = :PL, VOLUME = :V, "
                                   "CUBAGEM = :CU, QUANTIDADE = :Q WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setDouble(QStringLiteral("BI"), c.baseIcms);
    q.setDouble(QStringLiteral("BP"), c.baseIpi);
    q.setDouble(QStringLiteral("VP"), c.valorIpi);
    q.setDouble(QStringLiteral("TP"), c.totalProduto);
    q.setDouble(QStringLiteral("T"), c.total);
    q.setDouble(QStringLiteral("PB"), c.pesoBruto);
    q.setDouble(QStringLiteral("PL"), c.pesoLiquido);
    q.setDouble(QStringLiteral("V"), c.volume);
    q.setDouble(QStringLiteral("CU"), c.cubagem);
    q.setDouble(QStringLiteral("Q"), c.quantidade);
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.execute();
    // The accessory amounts just read are passed as the earlier ones, so their change comes out as
    // zero and the call only works out the ICMS again, without adding the freight to the total a
    // second time.
    const AcessoriosPedidoFaccao semMudanca{c.valorFrete, c.valorSeguro, c.valorDespesa, c.valorDesconto};
    GravarCabecalhoFaccao(tr, empresa, numero, semMudanca);
}

// Counts the different legislations among the order's items; items with none (zero) do not count.
// With legislations 1, 1, 2 and 0 the result is 2. COUNT gives a row even for an order without
// items, so there is no empty case to handle.
int contarLegislacoesFaccao(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT COUNT(DISTINCT LEGISLACAO) FROM IT_PEDIDO_VENDA "
                                   "WHERE EMPRESA = :E AND NUMERO = :N AND LEGISLACAO > 0"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    return q.field(0).asInt();
}

// Thrown inside an item step: everything is rolled back.
struct RecusaItemFaccao {
    // May be empty: the step is then refused without a text, as happens when the item has no valid
    // product.
    QString mensagem;
    // Tells the caller that the refusal came from a change made elsewhere, not from a rule about
    // the item's own data.
    bool alterado = false;
};

// The stored item read locked is no longer the one this station read.
[[noreturn]] void recusarItemAlteradoFaccao()
{
    throw RecusaItemFaccao{QString::fromUtf8(db::Error::recordChanged().what()), true};
}

// The items of an order its header may not change (cancelled, or billed
// where the company keeps billed orders) are not changed either, read under
// the header's lock: another station may have closed it meanwhile.
void recusarPeloStatusFaccao(const CabecalhoFaccao& cab, const ParametrosItemFaccao& p)
{
    if (const QString recusa = MotivoNaoAlterarPedido(cab.status, p.alteraFaturado, true); !recusa.isEmpty())
        throw RecusaItemFaccao{recusa};
}

// Runs an item step in its own transaction and turns every RecusaItemFaccao into a result. The
// step may be run again when a record is in use, so it must not rely on anything left in memory by
// an earlier attempt. Other exceptions than a refusal or a record in use are left to the caller.
ResultadoItemFaccao executarItemFaccao(const db::Database& banco, int numero,
                                       const std::function<void(db::Transaction&)>& passo)
{
    ResultadoItemFaccao r;
    db::Transaction tr(banco, db::readCommittedNoWait());
    try {
        repeticao::repetir(
            QStringLiteral("Pedido de Venda %1").arg(numero),
            [&] {
                // Clears what an earlier attempt left, so the result speaks only of the last one.
                r = {};
                tr.start();
                try {
                    passo(tr);
                    tr.commit();
                    // Set after the commit: if the commit throws, the result does not claim that
                    // the item was stored.
                    r.gravado = true;
                } catch (const RecusaItemFaccao& recusa) {
                    // The refusal is caught inside the repeated body, so it ends the attempt
                    // normally. Let out of it, a rule that refuses the item would go through the
                    // handling meant for locked records.
                    tr.rollback();
                    r.mensagem = recusa.mensagem;
                    r.alterado = recusa.alterado;
                }
            },
            [&] {
                // An attempt that failed halfway leaves the transaction open, and it has to be
                // closed before start can be called again.
                if (tr.isActive())
                    tr.rollback();
            });
    } catch (const ErroRegistroEmUso& e) {
        // The record stayed in use: the caller gets the message with `gravado` and `alterado` both
        // unset.
        r = {};
        r.mensagem = e.mensagem();
    }
    return r;
}

// Shared by the item save, the item deletion and the header save.
const QString kPedidoInexistenteFaccao =
    QStringLiteral("Nº do Pedido de Venda não Informado ou Inexistente. Verifique...");

// Completes and stores one item inside the caller's transaction. The steps depend on each other:
// the weights come before the taxes that share amounts by weight, the lots are checked before
// anything is written, and the row is stored before the totals that sum over the rows. The item is
// changed along the way even if it ends up refused, so the caller has to keep a copy to go back
// to.
void gravarItemNaTransacaoFaccao(db::Transaction& tr, ItemPedidoFaccao& item, const ParametrosItemFaccao& p)
{
    const auto cab = travarCabecalhoFaccao(tr, item.empresa, item.numero);
    if (!cab)
        throw RecusaItemFaccao{kPedidoInexistenteFaccao};
    recusarPeloStatusFaccao(*cab, p);
    std::optional<ItemPedidoFaccao> gravado;
    if (!item.novo) {
        // Locked, so the row compared with `lido` is still the same when it is written further
        // down.
        gravado = lerItemFaccao(tr, item.empresa, item.numero, item.seq, true);
        // The item is written whole: never over another station's change,
        // and one deleted meanwhile is not stored again as a new one.
        if (!gravado || (item.lido && !mesmasColunasFaccao(*gravado, *item.lido, colunasMantidasPorOutrosFaccao())))
            recusarItemAlteradoFaccao();
    }
    // For a new item this is a blank one, so the former lot, quantity and weight can be used below
    // without asking each time whether there was a stored row.
    const ItemPedidoFaccao antes = gravado ? *gravado : ItemPedidoFaccao{};
    if (gravado) {
        // The invoices and production may have moved these since the screen read them. If the
        // screen shows 0 invoiced and the row now has 10, the item goes on with 10 and the check
        // against the invoiced quantity uses 10.
        item.quantidadeFaturada = gravado->quantidadeFaturada;
        item.quantidadeProduzida = gravado->quantidadeProduzida;
    } else {
        item.quantidadeFaturada = item.quantidadeProduzida = 0;
        // Filled in only when the item brings none of its own. The taxes further down go by the
        // order's nature in either case.
        if (item.naturezaOperacao.isEmpty())
            item.naturezaOperacao = cab->natureza;
    }

    // 1. Product.
    const auto produto = item.produto > 0 ? lerProdutoFaccao(tr, item.empresa, item.produto) : std::nullopt;
    // Covers both a product code of zero or less and a code that is not registered. No message
    // goes with it.
    if (!produto)
        throw RecusaItemFaccao{};
    // 2. Total, quantity to invoice and grid.
    item.quantidade = os::roundQuantity(item.quantidade);
    item.valor = os::roundMoney(item.valor);
    // Quantity and price are rounded first, so the total agrees with the figures that are stored:
    // 10 at 12.50 gives 125.00.
    item.total = os::roundMoney(item.quantidade * item.valor);
    // The grid is taken from the product on each save, whatever the item brought.
    item.gradeProduto = produto->grade;
    // 3. Size grid.
    if (p.utilizaGrade) {
        if (!gradeExisteFaccao(tr, item.empresa, item.gradeProduto))
            throw RecusaItemFaccao{QStringLiteral("O Produto ") + item.referencia + QLatin1Char(' ') +
                                   item.descricaoProduto +
                                   QStringLiteral(" não possuí nenhuma Grade Cadastrada. Verifique...")};
        // The size quantities were spread over the former product's grid, so a change of product
        // needs them confirmed again. The confirmation holds for one save: the flag is cleared
        // once the item is stored.
        if (gravado && gravado->produto > 0 && gravado->produto != item.produto && !item.gradeConfirmada)
            throw RecusaItemFaccao{MensagemGradeProdutoAlterado};
    }
    // 4. Production lot: checked, then reserved with the rest of the item.
    std::vector<MovimentoLote> movimentos;
    // What the stored item reserved goes back by its record; the lot kind of
    // now says whether the item reserves from here on.
    const bool reservouAntes = gravado && reservouLoteFaccao(tr, *gravado, p);
    // Entered also when the company no longer uses production lots but the stored item had
    // reserved one, since that reservation still has to be given back.
    if (p.loteProducao || reservouAntes) {
        if (p.loteProducao && produto->controlaLote && item.lote > 0) {
            if (const auto lote = TravarLoteProducao(tr, item.empresa, item.lote)) {
                // The lot is produced for one reference, so it cannot serve a product that has
                // another. The comparison is exact.
                if (lote->referencia != produto->referencia)
                    throw RecusaItemFaccao{QStringLiteral("O Produto ") + produto->descricao +
                                           QStringLiteral(" possuí a referência ") + produto->referencia +
                                           QStringLiteral("\rO Lote ") + QString::number(item.lote) +
                                           QStringLiteral(" está utilizando a Referência ") + lote->referencia +
                                           QStringLiteral(". Verifique...")};
            }
        }
        // The check takes what the save really adds to the item's lot (all
        // of the quantity when the lot changed).
        for (const MovimentoLote& m :
             MovimentosLote(p.loteProducao ? item.lote : 0, p.loteProducao ? item.quantidade : 0,
                            reservouAntes ? antes.lote : 0, reservouAntes ? antes.quantidade : 0, !reservouAntes)) {
            // Locks the lot before its reserved quantity is read, so two items of different orders
            // cannot both take the same remaining pieces.
            const auto lote = TravarLoteProducao(tr, item.empresa, m.lote);
            // A lot without a record has no balance to check or move, so its movement is left out.
            if (!lote)
                continue;
            // Only an increase on the item's present lot is limited, and only for products that
            // control their lot; giving pieces back always passes. With a lot of 100 and 90
            // reserved, adding 10 is accepted (100 is not above 100) and adding 11 is refused.
            if (m.lote == item.lote && produto->controlaLote && m.unidades > 0 &&
                lote->empenhada + m.unidades > lote->quantidade)
                throw RecusaItemFaccao{MensagemLoteExcedido(m.lote, lote->quantidade, lote->empenhada, m.unidades)};
            // Kept for the end: the lots are moved only after all the checks and the item's row.
            movimentos.push_back(m);
        }
    }
    // The acceptance checks, before anything is written.
    if (!(item.quantidade > 0))
        throw RecusaItemFaccao{MensagemQuantidadeItemFaccao};
    if (!(item.valor > 0))
        throw RecusaItemFaccao{MensagemValorItemFaccao};
    // Not implied by the two checks above: a small quantity at a small price can round to a total
    // of zero.
    if (!(item.total > 0))
        throw RecusaItemFaccao{MensagemTotalItemFaccao};
    // With 40 invoiced, the quantity may go down to 40 but not to 39.
    if (item.quantidade < os::roundQuantity(item.quantidadeFaturada))
        throw RecusaItemFaccao{MensagemItemFaturado};
    if (const QString lote = RecusaLoteItemFaturado(item.novo, item.lote, antes.lote, item.quantidadeFaturada);
        !lote.isEmpty())
        throw RecusaItemFaccao{lote};
    // Moves what is left to invoice by the change in quantity instead of setting it anew, so what
    // the invoices already took stays taken. With 60 left of 100, raising the quantity to 120
    // leaves 80 and lowering it to 50 leaves 10. The floor of zero applies when the reduction is
    // larger than what is left.
    item.aFaturar = gravado ? os::roundQuantity(std::max(0.0, gravado->aFaturar + item.quantidade - gravado->quantidade))
                            : item.quantidade;
    // Weights (the gross weight by the cubage the item had), before the
    // taxes: the IPI shares the order's amounts by the weight this save stores.
    const double q = item.quantidade;
    // For 10 pieces at a gross weight of 0.4 the usual formula gives 4. By the cubage formula, an
    // item with cubage 2 gives 0.8, and the quantity has no direct part in it. A product without
    // cubage uses the usual formula in both settings.
    item.pesoBruto = os::roundPrice(p.pesoBrutoPelaCubagem && produto->cubagem > 0 ? item.cubagem * produto->pesoBruto
                                                                             : q * produto->pesoBruto);
    item.pesoLiquido = os::roundPrice(q * produto->pesoLiquido);
    item.volume = os::roundPrice(q * produto->volume);
    // Has to stay after the gross weight, which reads the item's cubage before this line replaces
    // it.
    item.cubagem = os::roundPrice(q * produto->cubagem);
    // 5 and 6. Taxes.
    item.baseIcms = item.valorIcms = item.descontoIcms = item.baseIpi = item.valorIpi = 0;
    // The order's rate is the starting point. An item that keeps it is taxed in the order's own
    // ICMS calculation; one that leaves it is summed apart in GravarCabecalhoFaccao, which tells
    // them apart by comparing this column with the order's rate.
    item.aliquotaIcms = cab->aliquotaIcms;
    if (const auto nat = lerNaturezaFaccao(tr, item.empresa, cab->natureza)) {
        // A nature with legislation 5 gives 5 whatever the product has; a nature with 0 leaves the
        // product's.
        item.legislacao = nat->legislacao >= 1 ? nat->legislacao : produto->legislacao;
        // The nature's situation, else the product's; the origin digit is the
        // product's, where the goods come from, as on the general order and
        // the invoice.
        NaturezaTributoItem situacaoNatureza;
        situacaoNatureza.tributo = nat->tributo;
        ProdutoTributoItem situacaoProduto;
        situacaoProduto.tributo = produto->tributo;
        item.tributo = DefinirTributoItem(situacaoNatureza, situacaoProduto, false);
        // Imported goods sold to another state take the interstate rate for
        // imported goods, by the rule of the invoice that bills the order.
        if (const auto importado =
                AliquotaImportadoItemPedido(tr, item.empresa, item.produto, item.tributo, cab->cliente,
                                            cab->consumidorFinal, ParsisEmpresaAtual().ESTADO())) {
            // Rate and tax situation are replaced together, and before the input below is filled,
            // because the calculation takes both from the item.
            item.aliquotaIcms = os::roundMoney(importado->aliquotaIcms);
            item.tributo = importado->tributo;
        }
        EntradaImpostoFaccao e;
        e.total = item.total;
        e.aliquotaIcms = item.aliquotaIcms;
        e.consumidorFinal = cab->consumidorFinal;
        e.incideIcms = nat->incideIcms;
        e.incideIpi = nat->incideIpi;
        e.incideIcmsSuframa = nat->incideIcmsSuframa;
        e.clienteSuframa = clienteSuframaFaccao(tr, item.empresa, cab->cliente);
        e.tributo = item.tributo;
        e.ipiProduto = produto->ipi;
        e.reducao04 = produto->reducao04;
        e.reducao07 = produto->reducao07;
        e.reducao12 = produto->reducao12;
        e.reducao17 = produto->reducao17;
        e.reducao18 = produto->reducao18;
        e.reducao19 = produto->reducao19;
        e.pesoBrutoItem = item.pesoBruto;
        // The order's weight read from the row still counts this item at its former weight. The
        // former weight goes along with the new one so the calculation can tell them apart; it is
        // zero for a new item.
        e.pesoBrutoAnterior = antes.pesoBruto;
        e.pesoBrutoPedido = cab->pesoBruto;
        e.valorFrete = cab->valorFrete;
        e.valorSeguro = cab->valorSeguro;
        e.valorDespesa = cab->valorDespesa;
        const ImpostoItemFaccao imposto = CalcularImpostoItemFaccao(e);
        item.baseIcms = imposto.baseIcms;
        item.valorIcms = imposto.valorIcms;
        item.descontoIcms = imposto.descontoIcms;
        item.baseIpi = imposto.baseIpi;
        item.valorIpi = imposto.valorIpi;
        // The calculation may hand back another tax situation than the one it was given, and that
        // is the one stored.
        item.tributo = imposto.tributo;
    }
    // 8. Cost.
    item.ultimoCusto = os::roundQuantity(produto->precoCusto);
    // Holds the cost of the whole quantity: a unit cost of 3 for 10 pieces gives 30. The selling
    // price does not enter.
    item.margemContribuicao = os::roundQuantity(item.ultimoCusto * q);
    // 9. The row, the order's totals and the lots.
    if (item.novo && item.seq <= 0) {
        db::Query s(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"));
        s.setInt(QStringLiteral("E"), item.empresa);
        s.setInt(QStringLiteral("N"), item.numero);
        s.open();
        // One above the highest in use, so an order with items 1, 2 and 5 gets 6 and gaps are not
        // filled. The lock on the order row keeps two stations saving through here from taking the
        // same number. A new item that already brings a number above zero keeps it.
        item.seq = s.field(0).asInt() + 1;
    }
    // Before the totals: the order's ICMS is summed from the item rows that have a rate of their
    // own, and this item has to be among them with its new amounts.
    gravarItemFaccao(tr, item);
    // Records how this save treated the lot, so a later save or deletion gives back the right
    // thing even if the company's lot kind changes in between.
    MarcarLoteLancadoItemPedido(tr, item.empresa, item.numero, item.seq, p.loteProducao);
    // The former part comes from the row locked above and not from the caller's copy, so the
    // totals move from what the order really contains.
    moverTotaisFaccao(tr, item.empresa, item.numero, *cab, parteItem(item),
                      gravado ? parteItem(*gravado) : ParteItemFaccao{});
    // The same movements that were checked above, on lots locked since then. Negative units give
    // back what the item had reserved.
    for (const MovimentoLote& m : movimentos)
        MoverLoteProducao(tr, item.empresa, m.lote, m.unidades, 0);
    // Counted after the row is written so that this item is included. A fourth legislation is
    // refused here, and the rollback takes back the row, the totals and the lots.
    if (contarLegislacoesFaccao(tr, item.empresa, item.numero) > 3)
        throw RecusaItemFaccao{MensagemLegislacoesFaccao};
    // From here on the item exists, so saving the same object again updates it instead of
    // inserting it twice.
    item.novo = false;
    item.gradeConfirmada = false;
    // What the engine stored is what the next save of the item compares.
    if (const auto guardado = lerItemFaccao(tr, item.empresa, item.numero, item.seq, false))
        item.lido = guardado->lido;
}

} // namespace

// Takes the typed quantities for the sizes the grid has and sets the others to zero. Typing 10, 5
// and 3 where the second position does not exist gives 10, 0 and 3, with a total of 13. When the
// total is not above zero there is nothing to confirm and the result is nullopt.
std::optional<GradeConfirmada> ConfirmarGradeTamanhos(const QuantidadesTamanho& digitadas,
                                                      const std::array<bool, TamanhosGrade>& posicaoExiste)
{
    GradeConfirmada g;
    for (int n = 0; n < TamanhosGrade; ++n) {
        // A quantity typed in a position the grid lacks is dropped, so it reaches neither the
        // sizes nor the total.
        g.quantidades[n] = posicaoExiste[n] ? os::roundQuantity(digitadas[n]) : 0;
        g.total += g.quantidades[n];
    }
    g.total = os::roundQuantity(g.total);
    if (!(g.total > 0))
        return std::nullopt;
    return g;
}

// Collects the current company's settings that change how an item is saved. Passing them as a
// value keeps one set of rules for a whole operation.
ParametrosItemFaccao ParametrosItemFaccaoAtual()
{
    const Parsis& s = ParsisEmpresaAtual();
    ParametrosItemFaccao p;
    p.utilizaGrade = s.UTILIZA_GRADE_PRODUTO();
    // Compared as exact text, here and for the weight formula below: any other wording in the
    // setting turns the option off.
    p.loteProducao = s.TIPO_LOTE() == QStringLiteral("Lote Producao");
    p.pesoBrutoPelaCubagem = s.FORMULA_CALCULO_PESO_BRUTO_PV() == QStringLiteral("Cubagem do Produto X Peso Bruto");
    p.alteraFaturado = s.PERMITE_ALTERAR_PEDIDO_FATURADO();
    return p;
}

// Reads without locking, for showing the item. The snapshot in `lido` is what later lets a save or
// a deletion find out that the row changed in the meantime.
std::optional<ItemPedidoFaccao> LerItemPedidoFaccao(db::Transaction& tr, int empresa, int numero, int seq)
{
    return lerItemFaccao(tr, empresa, numero, seq, false);
}

// Saves one item and leaves `item` matching the outcome: as stored when it succeeds, and when it
// fails, as the database still holds it. `descartado` tells the caller that there is no stored row
// behind the item, so it should not stay in the list.
ResultadoItemFaccao GravarItemPedidoFaccao(const db::Database& banco, ItemPedidoFaccao& item,
                                           const ParametrosItemFaccao& p)
{
    const ItemPedidoFaccao original = item;
    ResultadoItemFaccao r = executarItemFaccao(banco, item.numero, [&](db::Transaction& tr) {
        // Each attempt starts from the item as the caller gave it. The step fills in the number,
        // taxes and weights as it goes, and a repeated attempt must not take the leftovers of the
        // previous one as input.
        item = original;
        gravarItemNaTransacaoFaccao(tr, item, p);
    });
    if (!r.gravado) {
        // Stays as the result for a new item, and for a stored one that can no longer be read.
        item = original;
        r.descartado = original.novo;
        if (!original.novo) {
            db::Transaction tr(banco, db::readCommittedNoWait());
            tr.start();
            // After a refused change the caller gets the row as it is now, with a fresh snapshot,
            // so the next attempt compares against the present state. A row that is gone was
            // deleted elsewhere.
            if (auto guardado = lerItemFaccao(tr, original.empresa, original.numero, original.seq, false))
                item = *guardado;
            else
                r.descartado = true;
            tr.commit();
        }
    }
    return r;
}

namespace {

// The item's lot released and its amounts taken out of the order, in `tr`.
void excluirItemNaTransacaoFaccao(db::Transaction& tr, int empresa, int numero, int seq, const ParametrosItemFaccao& p,
                                  bool mesmoFaturado, const ItemPedidoFaccao* lido = nullptr)
{
    // Order row first and item row second, the same sequence as in the save, so the two cannot
    // block each other on one order.
    const auto cab = travarCabecalhoFaccao(tr, empresa, numero);
    if (!cab)
        throw RecusaItemFaccao{kPedidoInexistenteFaccao};
    // The whole order's deletion takes its items whatever its status.
    if (!mesmoFaturado)
        recusarPeloStatusFaccao(*cab, p);
    const auto item = lerItemFaccao(tr, empresa, numero, seq, true);
    // Removed only as it was read: what another station changed is seen first.
    if (lido && (!item || !mesmasColunasFaccao(*item, *lido)))
        recusarItemAlteradoFaccao();
    if (!item)
        throw RecusaItemFaccao{QStringLiteral("Item do Pedido não encontrado. Verifique...")};
    // Part of the item is already on an invoice. Only the deletion of the whole order goes past
    // this.
    if (!mesmoFaturado && item->quantidadeFaturada > 0)
        throw RecusaItemFaccao{MensagemItemFaturado};
    // Called with the item's key alone, while the row that holds the lot and the quantity still
    // exists, so it has to come before the delete.
    if (reservouLoteFaccao(tr, *item, p))
        LiberarLoteItemPedido(tr, empresa, numero, seq);
    db::Query d(tr, QStringLiteral("DELETE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S"));
    d.setInt(QStringLiteral("E"), empresa);
    d.setInt(QStringLiteral("N"), numero);
    d.setInt(QStringLiteral("S"), seq);
    d.execute();
    // After the delete, so the sum of items with their own rate no longer includes this one. The
    // blank present part takes out everything the item had added.
    moverTotaisFaccao(tr, empresa, numero, *cab, ParteItemFaccao{}, parteItem(*item));
}

} // namespace

// Removes one item under the item rules: a closed order or an item with invoiced quantity is
// refused. A null `lido` skips the check for changes made elsewhere.
ResultadoItemFaccao ExcluirItemPedidoFaccao(const db::Database& banco, int empresa, int numero, int seq,
                                            const ParametrosItemFaccao& p, const ItemPedidoFaccao* lido)
{
    return executarItemFaccao(banco, numero, [&](db::Transaction& tr) {
        excluirItemNaTransacaoFaccao(tr, empresa, numero, seq, p, false, lido);
    });
}

// Brings the total and the ICMS of the stored order up to date. The row must already hold the new
// freight, insurance, expense and discount, with `anteriores` being the amounts its total already
// includes; only the difference is added. Calling it twice with the same earlier amounts would
// therefore add the change twice. A new order passes zeros, so its amounts enter in full.
void GravarCabecalhoFaccao(db::Transaction& tr, int empresa, int numero, const AcessoriosPedidoFaccao& anteriores)
{
    db::Query q(tr, QStringLiteral("SELECT P.TOTAL, P.BASE_ICMS, P.ALIQUOTA_ICMS, P.VALOR_FRETE, P.VALOR_SEGURO, "
                                   "P.VALOR_DESPESA, P.VALOR_DESCONTO, N.INCIDE_ICMS, N.INCIDE_ICMS_SUFRAMA, C.SUFRAMA "
                                   "FROM PEDIDO_VENDA P "
                                   "LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = P.EMPRESA AND N.CADASTRO = P.NATUREZA_OPERACAO "
                                   "LEFT JOIN CLIENTE C ON C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE "
                                   "WHERE P.EMPRESA = :E AND P.NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    if (q.isEmpty())
        return;
    const double frete = q.field(3).asDouble(), seguro = q.field(4).asDouble(), despesa = q.field(5).asDouble(),
                 desconto = q.field(6).asDouble();
    // The discount counts against the others: freight going from 30 to 50 and discount from 0 to
    // 10 give 20 - 10, a change of 10.
    const double mudanca = (frete - anteriores.frete) + (despesa - anteriores.despesa) +
                           (seguro - anteriores.seguro) - (desconto - anteriores.desconto);
    const double total = os::roundMoney(q.field(0).asDouble() + mudanca);
    double base = q.field(1).asDouble();
    // The accessory amounts enter the ICMS base only when the nature charges ICMS without the
    // Suframa flag and the company's tax regime is not 1. In the other cases the base stays as the
    // items made it.
    const bool naturezaSuframa = simFaccao(q.field(8).asString());
    if (!naturezaSuframa && simFaccao(q.field(7).asString()) && ParsisEmpresaAtual().REGIME_TRIBUTARIO() != 1)
        base = os::roundMoney(base + mudanca);
    // Items at a rate of their own (imported goods) bring their own ICMS; the
    // order's rate takes the rest of the base.
    const double aliquota = q.field(2).asDouble();
    db::Query proprias(tr, QStringLiteral("SELECT SUM(BASE_ICMS), SUM(VALOR_ICMS), SUM(DESCONTO_ICMS) FROM IT_PEDIDO_VENDA "
                                          "WHERE EMPRESA = :E AND NUMERO = :N AND ALIQUOTA_ICMS <> :A"));
    proprias.setInt(QStringLiteral("E"), empresa);
    proprias.setInt(QStringLiteral("N"), numero);
    proprias.setDouble(QStringLiteral("A"), aliquota);
    proprias.open();
    const auto soma = [&proprias](int i) { return proprias.field(i).asDouble(); };
    double valorIcms = 0, descontoIcms = 0;
    // With a base of 1000, of which 200 belongs to items at their own rate, the order's rate is
    // applied to 800. The Suframa treatment needs both the nature's flag and a registration on the
    // customer.
    IcmsSuframaFaccao(os::roundMoney(base - soma(0)), aliquota,
                      naturezaSuframa && !q.field(9).asString().trimmed().isEmpty(), valorIcms, descontoIcms);
    // The ICMS of the items at their own rate is added as it was stored on their rows, not
    // calculated again.
    valorIcms = os::roundMoney(valorIcms + soma(1));
    descontoIcms = os::roundMoney(descontoIcms + soma(2));
    db::Query u(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET TOTAL = :T, BASE_ICMS = :B, VALOR_ICMS = :V, "
                                   "DESCONTO_ICMS = :D WHERE EMPRESA = :E AND NUMERO = :N"));
    u.setDouble(QStringLiteral("T"), total);
    u.setDouble(QStringLiteral("B"), base);
    u.setDouble(QStringLiteral("V"), valorIcms);
    u.setDouble(QStringLiteral("D"), descontoIcms);
    u.setInt(QStringLiteral("E"), empresa);
    u.setInt(QStringLiteral("N"), numero);
    u.execute();
}

// Deletes an order with its items, titles, payments and cheques. The checks run twice: once to
// decide whether to ask, and again under a new lock after the answer, since the order may have
// changed while the question was open. The deletion itself is one transaction, so a refusal by the
// receivables rules leaves the order complete.
ResultadoExclusaoFaccao ExcluirPedidoFaccao(const db::Database& banco, int empresa, int numero,
                                            bool permiteAlterarFaturado, const ParametrosItemFaccao& p,
                                            const DialogosExclusaoFaccao& d)
{
    ResultadoExclusaoFaccao r;
    db::Transaction tr(banco, db::readCommittedNoWait());
    struct Pagamento {
        int seq = 0, conta = 0;
        double valor = 0;
        bool financeiro = false;
        QString referencia;
    };
    std::vector<Pagamento> pagamentos;
    // Binds the key that ties the receivables to the order: document "PV", the customer, the order
    // number and series 1. It reads r.cliente, so `conferir` has to have found the order first,
    // and the statement must use all five parameters.
    const auto chave = [&](db::Query& q) {
        q.setInt(QStringLiteral("E"), empresa);
        q.setString(QStringLiteral("D"), QStringLiteral("PV"));
        q.setInt(QStringLiteral("C"), r.cliente);
        q.setInt(QStringLiteral("N"), numero);
        q.setInt(QStringLiteral("S"), 1);
    };
    // The order read under its lock and every check that keeps it; false
    // with the refusal in r.mensagem (empty: nothing to delete).
    const auto conferir = [&]() -> bool {
        QString status;
        {
            // Waits on the order's row under the same lock the item steps take, so no item can be
            // saved or removed while the deletion goes on.
            auto q = repeticao::abrirComTrava(
                tr,
                QStringLiteral("SELECT STATUS, CLIENTE FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"),
                [&](db::Query& p) {
                    p.setInt(QStringLiteral("E"), empresa);
                    p.setInt(QStringLiteral("N"), numero);
                },
                QStringLiteral("Pedido de Venda %1").arg(numero));
            if (q->isEmpty()) {
                r.mensagem = QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar");
                return false;
            }
            status = q->field(0).asString();
            r.cliente = q->field(1).asInt();
            db::Query nome(tr, QStringLiteral("SELECT NOME FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
            nome.setInt(QStringLiteral("E"), empresa);
            nome.setInt(QStringLiteral("C"), r.cliente);
            nome.open();
            if (!nome.isEmpty())
                r.nomeCliente = nome.field(0).asString();
        }
        r.mensagem = MotivoNaoExcluirPedido(status, permiteAlterarFaturado);
        if (!r.mensagem.isEmpty())
            return false;
        // Cheques that already left the company keep the order.
        {
            // The sort puts a cheque passed on to a supplier first, so its specific message is
            // given even when there are others. A cheque with no status counts as not pending and
            // also keeps the order.
            db::Query q(tr, QStringLiteral("SELECT CH.STATUS FROM IT_RECEBER_CHEQUE_RECEBIDO I JOIN CHEQUE_RECEBIDO CH "
                                           "ON CH.EMPRESA = I.EMPRESA AND CH.NUMERO = I.CHEQUE_RECEBIDO "
                                           "WHERE I.EMPRESA = :E AND I.DOCUMENTO = :D AND I.CLIENTE = :C AND I.NUMERO = :N "
                                           "AND I.SERIE = :S AND COALESCE(CH.STATUS, '') <> 'Pendente' "
                                           "ORDER BY CASE WHEN CH.STATUS = 'Repassado' THEN 0 ELSE 1 END"));
            chave(q);
            q.open();
            if (!q.isEmpty()) {
                const QString s = q.field(0).asString();
                r.mensagem = s == QLatin1String("Repassado")
                                 ? QStringLiteral("O Pedido do Cliente possuí Cheques que já foram Repassados ao Fornecedor.")
                                 : QStringLiteral("O Pedido do Cliente possuí Cheques com o Status ") + s + QLatin1Char('.');
                r.mensagem += QStringLiteral("\rImpossível Excluir o Pedido do Cliente. Verifique...");
                return false;
            }
        }
        // A pending cheque of the order that a pending deposit or transfer holds stays with it.
        r.mensagem = RecusaChequesRetidosOnde(tr,
                                              QStringLiteral("CH.EMPRESA = :E AND CH.DOCUMENTO = :D AND CH.CLIENTE = :C "
                                                             "AND CH.NUMBER = :N AND CH.SERIE = :S"),
                                              chave);
        // Asked only when the cheques raised no objection, so the first reason found is the one
        // shown.
        if (r.mensagem.isEmpty())
            r.mensagem = RecusaComissaoComprometida(tr, QStringLiteral("PV"), r.cliente, numero, 1, 0, 0);
        if (!r.mensagem.isEmpty())
            return false;
        // The list is filled on both runs of the checks; without clearing it the second run would
        // hold the payments twice.
        pagamentos.clear();
        {
            // The outer joins keep a payment in the list even when its payment form or its title
            // is not found, so the number of payments is not understated.
            db::Query q(tr, QStringLiteral("SELECT I.SEQ, I.CONTA, I.VALOR, F.TIPO_BAIXA, R.REFERENCIA FROM IT_RECEBER I "
                                           "LEFT JOIN FORMA_PAGAMENTO F ON F.EMPRESA = I.EMPRESA AND F.CADASTRO = I.FORMA_PAGAMENTO "
                                           "LEFT JOIN RECEBER R ON R.EMPRESA = I.EMPRESA AND R.DOCUMENTO = I.DOCUMENTO "
                                           "AND R.CLIENTE = I.CLIENTE AND R.NUMERO = I.NUMERO AND R.SERIE = I.SERIE "
                                           "AND R.SEQ = I.SEQ WHERE I.EMPRESA = :E AND I.DOCUMENTO = :D AND I.CLIENTE = :C "
                                           "AND I.NUMERO = :N AND I.SERIE = :S ORDER BY I.SEQ, I.ITEM"));
            chave(q);
            q.open();
            for (q.first(); !q.eof(); q.next())
                pagamentos.push_back({q.field(0).asInt(), q.field(1).asInt(), q.field(2).asDouble(),
                                      q.field(3).asString() == QLatin1String("Financeiro"), q.field(4).asString()});
        }
        return true;
    };
    tr.start();
    const bool excluivel = conferir();
    // The question is read with nothing held: the order is locked and
    // checked again once it is answered.
    tr.rollback();
    if (!excluivel)
        return r;
    // Taken now because the second run of the checks refills the list. It is the number the user
    // was asked about, and the one compared before the titles are deleted.
    const std::size_t pagamentosPerguntados = pagamentos.size();
    r.perguntado = true;
    const QString pergunta =
        pagamentos.empty()
            ? QStringLiteral("Confirma a exclusão permanente do registro?")
            : QStringLiteral("O Pedido do Cliente possui Títulos que já foram Pagos Parcialmente ou Integralmente.\r"
                             "Confirma a exclusão permanente do Pedido do Cliente com os Títulos e seus Pagamentos ?");
    // Without a dialog to ask, the answer counts as no. The empty message with `perguntado` set
    // tells a declined question from a refusal.
    if (!d.confirmar || !d.confirmar(!pagamentos.empty(), pergunta)) {
        r.mensagem.clear();
        return r;
    }
    tr.start();
    // The refusal this time comes after the question was answered, so the caller finds
    // `perguntado` set together with a message.
    if (!conferir()) {
        tr.rollback();
        return r;
    }
    // Items with their lot reservations.
    QList<int> seqs;
    {
        db::Query q(tr, QStringLiteral("SELECT SEQ FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
        // All the numbers are collected before the first deletion, so the query is not being
        // walked while its rows disappear.
        for (q.first(); !q.eof(); q.next())
            seqs << q.field(0).asInt();
    }
    // Goes through the item deletion and not a single DELETE, so each item gives its lot
    // reservation back. The status and invoiced checks are skipped, as the order's own rules have
    // already decided.
    for (int seq : seqs)
        excluirItemNaTransacaoFaccao(tr, empresa, numero, seq, p, true);
    {
        db::Query c(tr, QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = :D "
                                       "AND CLIENTE = :C AND NUMERO = :N AND SERIE = :S"));
        chave(c);
        c.open();
        // Counted before the titles are deleted, so the caller can tell how many went with the
        // order.
        r.titulos = c.field(0).asInt();
    }
    // The payments are undone by the receivables' own rules: each posting on
    // the kind of account it went to, the deposits and cheques given back.
    try {
        // Paid or reversed while the question was open: refused, not taken along.
        ConferirPagamentosDocumentoReceber(tr, QStringLiteral("PV"), r.cliente, numero,
                                           static_cast<int>(pagamentosPerguntados));
        ExcluirTitulosDocumento(tr, QStringLiteral("PV"), r.cliente, numero, 1, 0);
    } catch (const ErroReceber& e) {
        // Takes back the item deletions and lot releases as well, leaving the order as it was
        // before the answer.
        tr.rollback();
        r.mensagem = e.mensagem();
        return r;
    }
    // The payment rows and their links to cheques go before the titles they belong to.
    for (const char* tabela : {"IT_RECEBER", "IT_RECEBER_CHEQUE_RECEBIDO", "RECEBER"}) {
        db::Query q(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :E AND DOCUMENTO = :D AND CLIENTE = :C "
                                       "AND NUMERO = :N AND SERIE = :S")
                            .arg(QLatin1String(tabela)));
        chave(q);
        q.execute();
    }
    {
        // After the links to the cheques were removed above. In this table the number's column is
        // NUMBER, not NUMERO.
        db::Query q(tr, QStringLiteral("DELETE FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND DOCUMENTO = :D "
                                       "AND CLIENTE = :C AND NUMBER = :N AND SERIE = :S"));
        chave(q);
        q.execute();
    }
    // Last, once nothing that carries its number is left in the tables above.
    db::Query cab(tr, QStringLiteral("DELETE FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"));
    cab.setInt(QStringLiteral("E"), empresa);
    cab.setInt(QStringLiteral("N"), numero);
    cab.execute();
    tr.commit();
    r.excluido = true;
    r.mensagem.clear();
    return r;
}

// Works out the ICMS rate for an order from the customer's state, the nature and the company, or
// gives nullopt when the customer is not found. With `naGravacao` the nature counts as charging
// ICMS whatever its flag and the final consumer choice is ignored; otherwise both take part.
std::optional<double> AliquotaIcmsPedidoFaccao(db::Transaction& tr, int empresa, int cliente, const QString& natureza,
                                               bool consumidorFinal, bool naGravacao)
{
    db::Query c(tr, QStringLiteral("SELECT C.ESTADO, C.TIPO_PESSOA, C.IE_RG, A.ICMS_ORIGEM_ESTADO, A.ICMS_DESTINO_ESTADO, "
                                   "A.ICMS_ORIGEM_ESTADO_CONS_FINAL, A.ICMS_DESTINO_ESTADO_CONS_FINAL, A.ESTADO "
                                   "FROM CLIENTE C LEFT JOIN ALIQUOTA_ESTADO A ON A.EMPRESA = C.EMPRESA AND A.ESTADO = C.ESTADO "
                                   "WHERE C.EMPRESA = :E AND C.CADASTRO = :C"));
    c.setInt(QStringLiteral("E"), empresa);
    c.setInt(QStringLiteral("C"), cliente);
    c.open();
    if (c.isEmpty())
        return std::nullopt;
    std::optional<EstadoAliquotaFaccao> estado;
    // The joined state is null when the customer's state has no row of rates. That is passed on as
    // no rates at all, which is not the same as rates of zero.
    if (!c.field(7).isNull())
        estado = EstadoAliquotaFaccao{c.field(3).asDouble(), c.field(4).asDouble(), c.field(5).asDouble(),
                                      c.field(6).asDouble()};
    const auto nat = lerNaturezaFaccao(tr, empresa, natureza);
    return AliquotaIcmsClienteFaccao({c.field(0).asString(), c.field(1).asString(), c.field(2).asString()}, estado,
                                     ParsisEmpresaAtual().ESTADO(), naGravacao || (nat && nat->incideIcms),
                                     ParsisEmpresaAtual().REGIME_TRIBUTARIO() == 1, !naGravacao && consumidorFinal);
}

namespace {

// The select, the insert and the update are all built from this list. A column added here also
// needs its binding in ligarCabecalhoFaccao and its reading in LerCabecalhoPedidoFaccao, or it
// would be left unbound on saving and never seen on loading.
const char* const kColunasCabecalhoFaccao[] = {
    "NUMERO_PEDIDO", "CLIENTE", "CONTATO", "REPRESENTANTE", "EMISSAO", "COMISSAO", "TRANSPORTADORA", "REDESPACHO",
    "TIPO_REDESPACHO", "MODALIDADE_FRETE", "BANCO", "INSTRUCAO_COBRANCA", "NATUREZA_OPERACAO", "ALIQUOTA_ICMS",
    "PREVISAO_ENTREGA", "TIPO_VENDA", "VALOR_DESCONTO", "VALOR_FRETE", "VALOR_SEGURO", "VALOR_DESPESA",
    "VENDA_A_CONSUMIDOR_FINAL", "OBSERVACAO_01", "OBSERVACAO_02", "OBSERVACAO_03", "STATUS", "NUMERO_LOTE_FABRICACAO",
    "OBSERVACAO", "MOTIVO_CANCELAMENTO", "TABELA_PRECO_VENDA"};

QString colunaDias(int n)
{
    return QStringLiteral("DIAS_%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Binds the header for both the insert and the update. Amounts are rounded here, so what is stored
// may differ slightly from what was typed.
void ligarCabecalhoFaccao(db::Query& q, const CabecalhoPedidoFaccao& c)
{
    // An invalid date is how an empty one is represented, and it is stored as null.
    const auto data = [&](const char* nome, const QDate& d) {
        if (d.isValid())
            q.setDate(QLatin1String(nome), d);
        else
            q.setNull(QLatin1String(nome));
    };
    q.setString(QStringLiteral("NUMERO_PEDIDO"), c.numeroPedido);
    q.setInt(QStringLiteral("CLIENTE"), c.cliente);
    q.setString(QStringLiteral("CONTATO"), c.contato);
    q.setInt(QStringLiteral("REPRESENTANTE"), c.representante);
    data("EMISSAO", c.emissao);
    q.setDouble(QStringLiteral("COMISSAO"), os::roundMoney(c.comissao));
    q.setInt(QStringLiteral("TRANSPORTADORA"), c.transportadora);
    q.setInt(QStringLiteral("REDESPACHO"), c.redespacho);
    q.setString(QStringLiteral("TIPO_REDESPACHO"), c.tipoRedespacho);
    // Null means no freight mode was chosen, and zero stays available as a chosen value.
    if (c.modalidadeFrete)
        q.setInt(QStringLiteral("MODALIDADE_FRETE"), *c.modalidadeFrete);
    else
        q.setNull(QStringLiteral("MODALIDADE_FRETE"));
    q.setInt(QStringLiteral("BANCO"), c.banco);
    q.setInt(QStringLiteral("INSTRUCAO_COBRANCA"), c.instrucaoCobranca);
    q.setString(QStringLiteral("NATUREZA_OPERACAO"), c.naturezaOperacao);
    q.setDouble(QStringLiteral("ALIQUOTA_ICMS"), c.aliquotaIcms);
    data("PREVISAO_ENTREGA", c.previsaoEntrega);
    q.setString(QStringLiteral("TIPO_VENDA"), c.tipoVenda);
    q.setDouble(QStringLiteral("VALOR_DESCONTO"), os::roundMoney(c.valorDesconto));
    q.setDouble(QStringLiteral("VALOR_FRETE"), os::roundMoney(c.valorFrete));
    q.setDouble(QStringLiteral("VALOR_SEGURO"), os::roundMoney(c.valorSeguro));
    q.setDouble(QStringLiteral("VALOR_DESPESA"), os::roundMoney(c.valorDespesa));
    // The writing side of simFaccao: "2" for yes, "1" for no.
    q.setString(QStringLiteral("VENDA_A_CONSUMIDOR_FINAL"), c.consumidorFinal ? QStringLiteral("2") : QStringLiteral("1"));
    q.setString(QStringLiteral("OBSERVACAO_01"), c.observacao01);
    q.setString(QStringLiteral("OBSERVACAO_02"), c.observacao02);
    q.setString(QStringLiteral("OBSERVACAO_03"), c.observacao03);
    // A stored order's status belongs to its actions and the invoicing: only a new one is given it here.
    if (q.hasParam(QStringLiteral("STATUS")))
        q.setString(QStringLiteral("STATUS"), c.status);
    bool loteNumero = false;
    // The field is text on the screen and a number in the table. " 12 " is stored as 12, while
    // "A12" or an empty text is stored as null.
    const int loteFabricacao = c.numeroLoteFabricacao.trimmed().toInt(&loteNumero);
    if (loteNumero)
        q.setInt(QStringLiteral("NUMERO_LOTE_FABRICACAO"), loteFabricacao);
    else
        q.setNull(QStringLiteral("NUMERO_LOTE_FABRICACAO"));
    q.setString(QStringLiteral("OBSERVACAO"), c.observacao);
    q.setString(QStringLiteral("MOTIVO_CANCELAMENTO"), c.motivoCancelamento);
    q.setInt(QStringLiteral("TABELA_PRECO_VENDA"), c.tabelaPrecoVenda);
    for (int n = 1; n <= 16; ++n)
        q.setInt(colunaDias(n), c.dias[n - 1]);
}

QStringList colunasCabecalhoFaccao()
{
    QStringList c;
    for (const char* n : kColunasCabecalhoFaccao)
        c << QLatin1String(n);
    for (int n = 1; n <= 16; ++n)
        c << colunaDias(n);
    return c;
}

} // namespace

// Reads the header for the screen, and again during a save to compare with what the screen loaded.
// Fields that are not read here, such as the entry date, keep their defaults on both readings and
// so raise no false difference.
std::optional<CabecalhoPedidoFaccao> LerCabecalhoPedidoFaccao(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT %1 FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N")
                        .arg(colunasCabecalhoFaccao().join(QStringLiteral(", "))));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const auto s = [&](const char* n) { return q.field(QLatin1String(n)).asString(); };
    const auto i = [&](const char* n) { return q.field(QLatin1String(n)).asInt(); };
    const auto d = [&](const char* n) { return q.field(QLatin1String(n)).asDouble(); };
    CabecalhoPedidoFaccao c;
    c.empresa = empresa;
    c.numero = numero;
    c.numeroPedido = s("NUMERO_PEDIDO");
    c.cliente = i("CLIENTE");
    c.contato = s("CONTATO");
    c.representante = i("REPRESENTANTE");
    c.emissao = q.field(QStringLiteral("EMISSAO")).asDate();
    c.comissao = d("COMISSAO");
    c.transportadora = i("TRANSPORTADORA");
    c.redespacho = i("REDESPACHO");
    c.tipoRedespacho = s("TIPO_REDESPACHO");
    // Left unset when the column is null, so that a stored zero is still told apart from no
    // choice.
    if (!q.field(QStringLiteral("MODALIDADE_FRETE")).isNull())
        c.modalidadeFrete = i("MODALIDADE_FRETE");
    c.banco = i("BANCO");
    c.instrucaoCobranca = i("INSTRUCAO_COBRANCA");
    c.naturezaOperacao = s("NATUREZA_OPERACAO");
    c.aliquotaIcms = d("ALIQUOTA_ICMS");
    c.previsaoEntrega = q.field(QStringLiteral("PREVISAO_ENTREGA")).asDate();
    c.tipoVenda = s("TIPO_VENDA");
    c.valorDesconto = d("VALOR_DESCONTO");
    c.valorFrete = d("VALOR_FRETE");
    c.valorSeguro = d("VALOR_SEGURO");
    c.valorDespesa = d("VALOR_DESPESA");
    c.consumidorFinal = simFaccao(s("VENDA_A_CONSUMIDOR_FINAL"));
    c.observacao01 = s("OBSERVACAO_01");
    c.observacao02 = s("OBSERVACAO_02");
    c.observacao03 = s("OBSERVACAO_03");
    c.status = s("STATUS");
    c.numeroLoteFabricacao = s("NUMERO_LOTE_FABRICACAO");
    c.observacao = s("OBSERVACAO");
    c.motivoCancelamento = s("MOTIVO_CANCELAMENTO");
    c.tabelaPrecoVenda = i("TABELA_PRECO_VENDA");
    for (int n = 1; n <= 16; ++n)
        c.dias[n - 1] = q.field(colunaDias(n)).asInt();
    return c;
}

// Stores the header of a new or existing order and then brings its total and ICMS up to date. For
// an existing one the order of steps matters: lock the row, check the status, compare with `lido`,
// write, and recalculate from the accessory amounts the row had before. A refusal comes back in
// r.mensagem with `gravado` unset.
ResultadoCabecalhoFaccao GravarPedidoFaccao(const db::Database& banco, const CabecalhoPedidoFaccao& c, bool novo,
                                            bool numeroLivre, bool sequencialUnico, bool permiteAlterarFaturado,
                                            const std::optional<CabecalhoPedidoFaccao>& lido)
{
    ResultadoCabecalhoFaccao r;
    const QStringList colunas = colunasCabecalhoFaccao();
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    try {
        if (novo) {
            // Zero asks for the next free number; otherwise the number on the header is requested.
            // The insert is a callback because more than one number may be tried, so it has to use
            // the number it receives and not c.numero.
            r.numero = InserirPedidoNumerado(tr, c.empresa, sequencialUnico, numeroLivre ? 0 : c.numero, [&](int numero) {
                // Columns and parameters are joined from the same list, so they stay in the same
                // order. The totals start at zero: the accessory amounts are added right after,
                // and the items add theirs when they are saved. Freight of 50 and a discount of 10
                // make a first total of 40.
                db::Query q(tr, QStringLiteral("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, QUANTIDADE, PESO_BRUTO, "
                                               "PESO_LIQUIDO, VOLUME, CUBAGEM, BASE_ICMS, VALOR_ICMS, DESCONTO_ICMS, "
                                               "BASE_IPI, VALOR_IPI, TOTAL_PRODUTO, TOTAL, DUPLICATA_DESCONTADA, "
                                               "DATA_LANCAMENTO, %1) VALUES (:EMPRESA, :NUMERO, 0, 0, 0, 0, 0, 0, 0, 0, "
                                               "0, 0, 0, 0, '1', :DATA_LANCAMENTO, :%2)")
                                    .arg(colunas.join(QStringLiteral(", ")), colunas.join(QStringLiteral(", :"))));
                q.setInt(QStringLiteral("EMPRESA"), c.empresa);
                q.setInt(QStringLiteral("NUMERO"), numero);
                // An order without a valid entry date takes its issue date.
                q.setDate(QStringLiteral("DATA_LANCAMENTO"), c.dataLancamento.isValid() ? c.dataLancamento : c.emissao);
                ligarCabecalhoFaccao(q, c);
                q.execute();
                // The accessory amounts enter the total (and the ICMS base).
                GravarCabecalhoFaccao(tr, c.empresa, numero, {});
            });
        } else {
            r.numero = c.numero;
            // Locks the row and keeps its freight, insurance, expense and discount as they are
            // before the update, since afterwards the earlier amounts could no longer be read.
            const auto guardado = travarCabecalhoFaccao(tr, c.empresa, c.numero);
            if (!guardado) {
                r.mensagem = kPedidoInexistenteFaccao;
                return r;
            }
            {
                db::Query s(tr, QStringLiteral("SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"));
                s.setInt(QStringLiteral("E"), c.empresa);
                s.setInt(QStringLiteral("N"), c.numero);
                s.open();
                if (const QString recusa = MotivoNaoAlterarPedido(s.field(0).asString(), permiteAlterarFaturado, true);
                    !recusa.isEmpty()) {
                    r.mensagem = recusa;
                    return r;
                }
            }
            // The header is written whole: another station's change since
            // the screen loaded it is never written over.
            if (lido && LerCabecalhoPedidoFaccao(tr, c.empresa, c.numero) != lido) {
                r.mensagem = QString::fromUtf8(db::Error::recordChanged().what());
                // Lets the caller tell this case from a refusal by status and load the order
                // again.
                r.alterado = true;
                return r;
            }
            // STATUS is left out of the update, so a save of the header cannot undo a status set
            // by billing or cancelling. The binding notices that the parameter is missing and
            // skips it.
            QStringList sets;
            for (const QString& col : colunas)
                if (col != QLatin1String("STATUS"))
                    sets << col + QStringLiteral(" = :") + col;
            db::Query q(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                                .arg(sets.join(QStringLiteral(", "))));
            q.setInt(QStringLiteral("EMPRESA"), c.empresa);
            q.setInt(QStringLiteral("NUMERO"), c.numero);
            ligarCabecalhoFaccao(q, c);
            q.execute();
            // Runs after the update, so the row holds the new accessory amounts while those read
            // at the start are passed as the earlier ones. Freight going from 30 to 50 raises the
            // total by 20.
            GravarCabecalhoFaccao(tr, c.empresa, c.numero,
                                  {guardado->valorFrete, guardado->valorSeguro, guardado->valorDespesa,
                                   guardado->valorDesconto});
        }
        tr.commit();
    } catch (const ErroNumeroTomado&) {
        // Every number tried was taken by another station meanwhile.
        r.mensagem = QStringLiteral(
            "Registros Duplicados. O Registro está sendo utilizado por outro usuário. Verifique...");
        return r;
    }
    r.gravado = true;
    return r;
}
