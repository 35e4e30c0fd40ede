/*
 * Moves a product's last-purchase columns as items of an entry invoice are saved, changed or
 * deleted. Each operation checks the nature gates, reads the PRODUTO row into a map, applies
 * CustoRegras to that map and writes it back in one UPDATE. PreparaCustoCompraProduto fills the
 * PRO_* snapshot in the item, which the other two operations later use to rebuild the average cost
 * or to restore the product. What ties the steps together is custoCompraDestaNota: it tells
 * whether the product's columns already describe this invoice, and so whether they are replaced,
 * moved or left alone. Most rules read columns that an earlier rule has just written, so their
 * order matters.
 */
#include "invoice/custo_compra_nota.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "taxes/leitura_icms.h"
#include "services/parsis.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace itens_nota {

namespace {

// The item's snapshot column of each product purchase column.
const std::vector<std::pair<const char*, const char*>>& custoPares()
{
    // This one table drives the product's SELECT and UPDATE, the items' SELECT, the snapshot and
    // the restore. A pair added here takes part in all of them, so both columns must exist in
    // IT_NOTA and PRODUTO.
    static const std::vector<std::pair<const char*, const char*>> pares = {
        {"PRO_COMPRA_QUANTIDADE", "COMPRA_QUANTIDADE"},
        {"PRO_COMPRA_PRECO", "COMPRA_PRECO"},
        {"PRO_COMPRA_TOTAL", "COMPRA_TOTAL"},
        {"PRO_COMPRA_DATA", "COMPRA_DATA"},
        {"PRO_COMPRA_DESCONTO", "COMPRA_DESCONTO"},
        {"PRO_COMPRA_DESCONTO_TOTAL", "COMPRA_DESCONTO_TOTAL"},
        {"PRO_COMPRA_FRETE", "COMPRA_FRETE"},
        {"PRO_COMPRA_CONHECIMENTO_FRETE", "COMPRA_CONHECIMENTO_FRETE"},
        {"PRO_COMPRA_VALOR_IPI", "COMPRA_VALOR_IPI"},
        {"PRO_COMPRA_VALOR_ICMS", "COMPRA_VALOR_ICMS"},
        {"PRO_COMPRA_VALOR_SUBSTITU", "COMPRA_VALOR_SUBSTITUICAO"},
        {"PRO_COMPRA_VALOR_PIS_COFINS", "COMPRA_VALOR_PIS_COFINS"},
        {"PRO_COMPRA_OUTRAS_DESPESA", "COMPRA_OUTRAS_DESPESAS"},
        {"PRO_COMPRA_ENTRADA", "COMPRA_ENTRADA"},
        {"PRO_COMPRA_TIPO_ENTRADA", "COMPRA_TIPO_ENTRADA"},
        {"PRO_COMPRA_NOTA", "COMPRA_NOTA"},
        {"PRO_COMPRA_SERIE", "COMPRA_SERIE"},
        {"PRO_COMPRA_SEQ", "COMPRA_SEQ"},
        {"PRO_COMPRA_FORNECEDOR", "COMPRA_FORNECEDOR"},
        {"PRO_ULTIMO_CUSTO", "COMPRA_ULTIMO_CUSTO"},
        {"PRO_CUSTO_MEDIO", "COMPRA_CUSTO_MEDIO"},
    };
    return pares;
}

// The product columns written back, then those only read.
const QStringList& custoColunasProduto()
{
    static const QStringList c = [] {
        QStringList l;
        for (const auto& [item, produto] : custoPares())
            l << QLatin1String(produto);
        // These two have no snapshot column in the item: they are read and written with the
        // product, but restaurar never gives them back.
        l << QStringLiteral("PRECO_CUSTO") << QStringLiteral("PRECO_VENDA");
        return l;
    }();
    return c;
}

// A null or absent column counts as 0, so sums and differences need no null test of their own.
double custoNum(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toDouble(); }

// a / b, nothing when it cannot be computed (the rule's fallback applies).
std::optional<double> custoDividir(double a, double b)
{
    if (b == 0)
        return std::nullopt;
    // An overflow to infinity or a NaN operand is treated like a zero divisor, so neither reaches
    // a product column through setDiv.
    const double r = a / b;
    return std::isfinite(r) ? std::optional(r) : std::nullopt;
}

// Reads the product into a map keyed by column name, the form that CustoRegras edits and
// custoGravarProduto writes. Nothing is returned when the company has no such product, and the
// callers then leave it alone.
std::optional<QVariantMap> custoLerProduto(db::Transaction& tr, int empresa, int produto)
{
    db::Query q(tr, QStringLiteral("SELECT %1, SALDO, PERCENTUAL_LUCRO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P")
                        .arg(custoColunasProduto().join(QStringLiteral(", "))));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("P"), produto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    QVariantMap m;
    // Nulls stay as invalid variants instead of becoming 0, because custoCompraDestaNota tells a
    // product never purchased by its null COMPRA_ENTRADA. SALDO and PERCENTUAL_LUCRO are added
    // only here, outside the shared list, so the UPDATE does not touch them.
    for (const QString& c : custoColunasProduto() + QStringList{QStringLiteral("SALDO"), QStringLiteral("PERCENTUAL_LUCRO")})
        m.insert(c, q.field(c).isNull() ? QVariant() : q.field(c).value());
    // custoGravarProduto takes its key from this entry.
    m.insert(QStringLiteral("CADASTRO"), produto);
    return m;
}

// Writes the whole column list, changed or not. The map must therefore come from custoLerProduto:
// a column missing from it would be bound as an invalid variant.
void custoGravarProduto(db::Transaction& tr, int empresa, const QVariantMap& p)
{
    QStringList sets;
    // Each parameter bears its column's name; EMPRESA and CADASTRO are not in the list, so the key
    // parameters cannot clash with them.
    for (const QString& c : custoColunasProduto())
        sets << c + QStringLiteral(" = :") + c;
    db::Query q(tr, QStringLiteral("UPDATE PRODUTO SET %1 WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO")
                        .arg(sets.join(QStringLiteral(", "))));
    for (const QString& c : custoColunasProduto())
        q.setValue(c, p.value(c));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), p.value(QStringLiteral("CADASTRO")).toInt());
    q.execute();
}

// The nature gates: the item's nature is an import nature (A) and the
// company bills operational entries by invoice on a nature that does (B).
struct CustoPortas {
    bool importacao = false, faturamento = false;
};
CustoPortas custoPortas(db::Transaction& tr, int empresa, const QString& natureza, const ParametrosCustoCompra& p)
{
    db::Query q(tr, QStringLiteral("SELECT NOTA_FISCAL_IMPORTACAO, GERA_FATURAMENTO_OPERACIONAL FROM NATUREZA_OPERACAO "
                                   "WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("C"), natureza);
    q.open();
    // An unknown nature closes both gates, and the item then leaves purchase data untouched.
    if (q.isEmpty())
        return {};
    return {q.field(0).asString() == QLatin1String("2"),
            p.faturamentoOperacionalNota && q.field(1).asString() == QLatin1String("2")};
}

// Header amounts that the rules share among the items. The defaults stand when the invoice row is
// not found.
struct CustoCabecalho {
    int numero = 0, cliente = 0;
    QString serie;
    QVariant emissao;
    double totalProduto = 0, desconto = 0, frete = 0, despesa = 0;
};
CustoCabecalho custoLerCabecalho(db::Transaction& tr, int empresa, int serie, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT EMISSAO, CLIENTE, TOTAL_PRODUTO, VALOR_DESCONTO, VALOR_FRETE, VALOR_DESPESA "
                                   "FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    CustoCabecalho c;
    c.numero = numero;
    c.serie = QString::number(serie);
    // Number and series are already set, but totalProduto stays 0, so parcela gives nothing and
    // the fallback of each column applies.
    if (q.isEmpty())
        return c;
    c.emissao = q.field(0).isNull() ? QVariant() : QVariant(q.field(0).asDateTime().date());
    c.cliente = q.field(1).asInt();
    c.totalProduto = q.field(2).asDouble();
    c.desconto = q.field(3).asDouble();
    c.frete = q.field(4).asDouble();
    c.despesa = q.field(5).asDouble();
    return c;
}

// The items of the invoice, by series and number (two series share
// numbers), in SEQ order.
std::vector<QVariantMap> custoItensNota(db::Transaction& tr, int empresa, int serie, int numero)
{
    QStringList colunas = {QStringLiteral("SEQ"), QStringLiteral("PRODUTO"), QStringLiteral("TOTAL"),
                           QStringLiteral("VALOR"), QStringLiteral("VALOR_ICMS"), QStringLiteral("VALOR_IPI"),
                           QStringLiteral("VALOR_SUBSTITUICAO_TRIBUTARIA"), QStringLiteral("VALOR_PIS"),
                           QStringLiteral("VALOR_COFINS"), QStringLiteral("PRO_SALDO")};
    // The snapshot columns come along, so that another item's snapshot can be copied in
    // PreparaCustoCompraProduto.
    for (const auto& [item, produto] : custoPares())
        colunas << QLatin1String(item);
    db::Query q(tr, QStringLiteral("SELECT %1 FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N "
                                   "ORDER BY SEQ")
                        .arg(colunas.join(QStringLiteral(", "))));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numero);
    std::vector<QVariantMap> itens;
    for (q.open(); !q.eof(); q.next()) {
        QVariantMap m;
        for (const QString& c : colunas)
            m.insert(c, q.field(c).isNull() ? QVariant() : q.field(c).value());
        itens.push_back(std::move(m));
    }
    return itens;
}

// Conversion factor of a unit, 0 when the unit is unknown; callers take a factor that is not
// positive as no conversion.
double custoFator(db::Transaction& tr, int empresa, const QString& unidade)
{
    db::Query q(tr, QStringLiteral("SELECT FATOR_CONVERSAO FROM UNIDADE_MEDIDA WHERE EMPRESA = :E AND CADASTRO = :U"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("U"), unidade);
    q.open();
    return q.isEmpty() ? 0.0 : q.field(0).asDouble();
}

double custoPisCofins(const QVariantMap& i) { return custoNum(i, "VALOR_PIS") + custoNum(i, "VALOR_COFINS"); }

// Sums of the items of one product.
struct CustoSomas {
    // Filled by somar, one call per item. The two `ultimo` fields keep the latest call's values,
    // so after a walk over custoItensNota they belong to the highest SEQ summed.
    int itens = 0;
    double total = 0, icms = 0, ipi = 0, st = 0, pisCofins = 0;
    double ultimoValor = 0;
    int ultimoSeq = 0;
    void somar(const QVariantMap& i)
    {
        ++itens;
        total += custoNum(i, "TOTAL");
        icms += custoNum(i, "VALOR_ICMS");
        ipi += custoNum(i, "VALOR_IPI");
        st += custoNum(i, "VALOR_SUBSTITUICAO_TRIBUTARIA");
        pisCofins += custoPisCofins(i);
        ultimoValor = custoNum(i, "VALOR");
        ultimoSeq = i.value(QStringLiteral("SEQ")).toInt();
    }
};

// The rules on one product row, with the header of the invoice.
struct CustoRegras {
    // References, not copies: each rule edits the caller's map in place, and product, header and
    // parameters must outlive this object. Nothing reaches the database until custoGravarProduto.
    QVariantMap& p;
    const CustoCabecalho& cab;
    const ParametrosCustoCompra& par;

    double v(const char* c) const { return custoNum(p, c); }
    // Stores the rounded value, so later rules that read the column through v work with the
    // rounded figure.
    void set(const char* c, double valor, int casas) { p.insert(QLatin1String(c), os::roundHalfAway(valor, casas)); }
    // A division that fails leaves the column with the fallback.
    void setDiv(const char* c, std::optional<double> valor, int casas, std::optional<double> reserva)
    {
        // A computed value is rounded; a fallback goes in as given. With neither, the column keeps
        // what it held.
        if (valor)
            set(c, *valor, casas);
        else if (reserva)
            p.insert(QLatin1String(c), *reserva);
    }
    // Header amount H shared over base B, per unit of COMPRA_QUANTIDADE.
    std::optional<double> parcela(double h, double base) const
    {
        // Freight 50 on products of 1000 is 0.05; over a base of 200 that is 10, and with
        // COMPRA_QUANTIDADE 10 the share is 1.00 per unit. COMPRA_QUANTIDADE must already hold the
        // new quantity when this runs.
        const auto a = custoDividir(h, cab.totalProduto);
        return a ? custoDividir(*a * base, v("COMPRA_QUANTIDADE")) : std::nullopt;
    }
    // Freight, discount and expenses over the base; fallback 0 or the
    // column's value (nothing).
    void parcelas(double baseDesconto, double baseFrete, bool zeroNaFalha)
    {
        const std::optional<double> z = zeroNaFalha ? std::optional(0.0) : std::nullopt;
        // Both discount columns get the same share, and ultimoCusto subtracts both.
        setDiv("COMPRA_DESCONTO", parcela(cab.desconto, baseDesconto), 3, z);
        setDiv("COMPRA_DESCONTO_TOTAL", parcela(cab.desconto, baseDesconto), 3, z);
        setDiv("COMPRA_FRETE", parcela(cab.frete, baseFrete), 3, z);
        setDiv("COMPRA_OUTRAS_DESPESAS", parcela(cab.despesa, baseFrete), 3, z);
        set("COMPRA_CONHECIMENTO_FRETE", 0, 3);
    }
    // The per-unit taxes and header shares of a product's items on this
    // invoice (fallback 0); PIS plus COFINS with its own decimals.
    void dasSomas(const CustoSomas& s, int casasPisCofins)
    {
        // The caller sets COMPRA_QUANTIDADE first: it is the divisor of the taxes here and,
        // through parcela, of the header shares.
        const double q = v("COMPRA_QUANTIDADE");
        setDiv("COMPRA_VALOR_ICMS", custoDividir(s.icms, q), 3, 0.0);
        setDiv("COMPRA_VALOR_IPI", custoDividir(s.ipi, q), 3, 0.0);
        setDiv("COMPRA_VALOR_SUBSTITUICAO", custoDividir(s.st, q), 3, 0.0);
        setDiv("COMPRA_VALOR_PIS_COFINS", custoDividir(s.pisCofins, q), casasPisCofins, 0.0);
        setDiv("COMPRA_DESCONTO", parcela(cab.desconto, s.total), 3, 0.0);
        setDiv("COMPRA_DESCONTO_TOTAL", parcela(cab.desconto, s.total), 3, 0.0);
        // Reads the COMPRA_DESCONTO_TOTAL written just above, so the discount has to be computed
        // before freight and expenses.
        setDiv("COMPRA_FRETE", parcela(cab.frete, s.total - v("COMPRA_DESCONTO_TOTAL")), 3, 0.0);
        setDiv("COMPRA_OUTRAS_DESPESAS", parcela(cab.despesa, s.total - v("COMPRA_DESCONTO_TOTAL")), 3, 0.0);
        set("COMPRA_CONHECIMENTO_FRETE", 0, 3);
    }
    // Rebuilds the last cost from the per-unit columns, so price, taxes and header shares must be
    // final before the call. With price 10, ICMS 1.80, PIS plus COFINS 0.20, freight 1 and 0.50 in
    // each discount column, the regular regime gives 10 - 1.80 + (1 - 1) - 0.20 = 8.000;
    // simplesNacional does not subtract ICMS.
    void ultimoCusto()
    {
        const double comum = v("COMPRA_FRETE") + v("COMPRA_CONHECIMENTO_FRETE") + v("COMPRA_OUTRAS_DESPESAS") -
                             v("COMPRA_DESCONTO") - v("COMPRA_DESCONTO_TOTAL");
        const double c = par.simplesNacional ? v("COMPRA_PRECO") + v("COMPRA_VALOR_IPI") +
                                                   v("COMPRA_VALOR_SUBSTITUICAO") + comum + v("COMPRA_VALOR_PIS_COFINS")
                                             : v("COMPRA_PRECO") - v("COMPRA_VALOR_SUBSTITUICAO") -
                                                   v("COMPRA_VALOR_ICMS") + comum - v("COMPRA_VALOR_PIS_COFINS");
        set("COMPRA_ULTIMO_CUSTO", c, 3);
    }
    // Copies the last cost, so it belongs after ultimoCusto.
    void precoCusto()
    {
        if (par.alteraPrecoCusto)
            p.insert(QStringLiteral("PRECO_CUSTO"), v("COMPRA_ULTIMO_CUSTO"));
    }
    void precoVenda(double valorItem)
    {
        // An item value of 100 with a margin of 30 percent gives 130.00. A value or margin that is
        // zero or negative leaves the sale price as it is.
        if (par.atualizaPrecoVenda && valorItem > 0 && v("PERCENTUAL_LUCRO") > 0)
            set("PRECO_VENDA", valorItem * (v("PERCENTUAL_LUCRO") / 100 + 1), 2);
    }
    // (PRO_SALDO × PRO_CUSTO_MEDIO + COMPRA_QUANTIDADE × last cost) / divisor.
    void custoMedio(const QVariantMap& item, double divisor, std::optional<double> reserva)
    {
        // Stock and average come from the item's snapshot, the state before this invoice, and the
        // purchase from the current columns. With 10 in stock at 5.00 and 10 bought at 7.00, a
        // divisor of 20 gives 6.000. Quantity and last cost must be up to date first.
        const auto m = custoDividir(custoNum(item, "PRO_SALDO") * custoNum(item, "PRO_CUSTO_MEDIO") +
                                        v("COMPRA_QUANTIDADE") * v("COMPRA_ULTIMO_CUSTO"),
                                    divisor);
        setDiv("COMPRA_CUSTO_MEDIO", m, 3, reserva);
    }
    // A per-unit tax column moved from `antes` to `agora` of the item.
    void porUnidade(const char* c, double agora, double antes, double quantidadeAntes, double quantidadeAgora, int casas)
    {
        // Turns the per-unit tax back into a total, swaps the item's part and divides again: 2.00
        // on 10 units is 20; an item going from 8 to 18 makes 30, and over 12 units that is 2.50.
        // A new quantity of 0 leaves the column unchanged.
        setDiv(c, custoDividir(v(c) * quantidadeAntes + agora - antes, quantidadeAgora), casas, std::nullopt);
    }
    // Gives back the snapshot, nulls included. Number, series, supplier and COMPRA_SEQ return too,
    // so the product points again at the purchase the snapshot describes.
    void restaurar(const QVariantMap& item)
    {
        for (const auto& [i, c] : custoPares())
            p.insert(QLatin1String(c), item.value(QLatin1String(i)));
    }
};

// The unit price of the purchase: the item's price per consumption unit,
// less its share of the header's discount.
double custoPrecoUnitario(db::Transaction& tr, int empresa, const QVariantMap& item)
{
    const double fator = custoFator(tr, empresa, item.value(QStringLiteral("UNIDADE")).toString());
    // VALOR 120 with factor 12 gives 10 per unit; a shared discount of 6 over QUANTIDADE 12 takes
    // off 0.50, leaving 9.5000.
    const double valor = fator > 0 ? custoNum(item, "VALOR") / fator : custoNum(item, "VALOR");
    // With a zero quantity there is no share to compute and the price goes without discount.
    const auto rateio = custoDividir(custoNum(item, "VALOR_DESCONTO_RATEADO"), custoNum(item, "QUANTIDADE"));
    return os::roundHalfAway(valor - rateio.value_or(0), 4);
}

// The product's last purchase is this invoice: its kind, number, series and
// supplier (another supplier's document may share the number and series).
bool custoCompraDestaNota(const QVariantMap& produto, const CustoCabecalho& cab)
{
    const QVariant entrada = produto.value(QStringLiteral("COMPRA_ENTRADA"));
    const QString serieCompra = produto.value(QStringLiteral("COMPRA_SERIE")).toString().trimmed();
    bool serieNumerica = false;
    // Series are compared as numbers, so "001" matches series 1. An empty or non-numeric series
    // converts to 0, and serieNumerica, set by that conversion and tested after it, keeps it from
    // matching series 0.
    return !entrada.isNull() && entrada.toInt() == cab.numero && serieCompra.toInt(&serieNumerica) == cab.serie.toInt() &&
           serieNumerica &&
           produto.value(QStringLiteral("COMPRA_FORNECEDOR")).toInt() == cab.cliente &&
           produto.value(QStringLiteral("COMPRA_TIPO_ENTRADA")).toString() == QLatin1String("NF");
}

} // namespace

// Gathers the current company's choices into one value, so the update rules take them as an
// argument instead of reading PARSIS themselves.
ParametrosCustoCompra ParametrosCustoCompra::daEmpresaAtual()
{
    const Parsis& s = ParsisEmpresaAtual();
    ParametrosCustoCompra p;
    p.faturamentoOperacionalNota = s.FATURAMENTO_OPERACIONAL_ENTRADA() == QLatin1String("Nota Fiscal");
    p.alteraPrecoCusto = s.ALTERA_PRECO_CUSTO_NOTA_COMPRA();
    p.atualizaPrecoVenda = s.ATUALIZA_PRECO_NOTA_COMPRA();
    p.simplesNacional = VerificarSimplesNacional();
    return p;
}

// Changes only the item's map. When the nature is not an import nature or the product is not
// found, the PRO_* columns stay as the caller passed them.
void PreparaCustoCompraProduto(db::Transaction& tr, int empresa, int serie, int numero, QVariantMap& item)
{
    // Default parameters are enough here: they affect only the billing gate, and this step looks
    // at the import gate alone.
    if (!custoPortas(tr, empresa, item.value(QStringLiteral("NATUREZA_OPERACAO")).toString(), {}).importacao)
        return;
    const auto produto = custoLerProduto(tr, empresa, item.value(QStringLiteral("PRODUTO")).toInt());
    if (!produto)
        return;
    if (!custoCompraDestaNota(*produto, custoLerCabecalho(tr, empresa, serie, numero))) {
        // The product's last purchase is another document: the snapshot.
        for (const auto& [i, c] : custoPares()) {
            // COMPRA_TOTAL is rounded as money, which turns a null total into 0; other doubles are
            // rounded as quantities, while integers, dates, text and nulls pass unchanged.
            const QVariant v = produto->value(QLatin1String(c));
            const QString coluna = QLatin1String(i);
            if (coluna == QLatin1String("PRO_COMPRA_TOTAL"))
                item.insert(coluna, os::roundMoney(v.toDouble()));
            else if (v.typeId() == QMetaType::Double)
                item.insert(coluna, os::roundQuantity(v.toDouble()));
            else
                item.insert(coluna, v);
        }
        // The stock without this item: a SALDO of 30 and a quantity of 10 give 20, the weight of
        // the old average in custoMedio.
        item.insert(QStringLiteral("PRO_SALDO"),
                    os::roundQuantity(custoNum(*produto, "SALDO") - custoNum(item, "QUANTIDADE")));
        return;
    }
    // This invoice is already the product's last purchase: the snapshot of
    // the item that holds it.
    const int seq = produto->value(QStringLiteral("COMPRA_SEQ")).toInt();
    // The product's columns now hold this invoice's own figures, so a snapshot taken from them
    // could not undo it. The item named by COMPRA_SEQ has the state from before; when that is the
    // item being saved, its stored snapshot is carried over. If no item has that SEQ, nothing is
    // copied.
    for (const QVariantMap& outro : custoItensNota(tr, empresa, serie, numero))
        if (outro.value(QStringLiteral("SEQ")).toInt() == seq) {
            for (const auto& [i, c] : custoPares())
                item.insert(QLatin1String(i), outro.value(QLatin1String(i)));
            item.insert(QStringLiteral("PRO_SALDO"), outro.value(QStringLiteral("PRO_SALDO")));
            return;
        }
}

// Handles up to two products: first the one the item left, then the one it has now. The second
// takes one of three paths: first purchase on this invoice, product moved onto this item, or same
// product with changed figures.
void AtualizaCustoCompraProduto(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& item,
                                const QVariantMap& anterior, const ParametrosCustoCompra& par)
{
    const CustoPortas portas = custoPortas(tr, empresa, item.value(QStringLiteral("NATUREZA_OPERACAO")).toString(), par);
    if (!portas.importacao)
        return;
    const CustoCabecalho cab = custoLerCabecalho(tr, empresa, serie, numero);
    const int seq = item.value(QStringLiteral("SEQ")).toInt();
    const int codigo = item.value(QStringLiteral("PRODUTO")).toInt();
    const int produtoAnterior = anterior.value(QStringLiteral("PRODUTO")).toInt();
    // An empty `anterior` gives product 0, so a new item never counts as a change of product.
    const bool trocouProduto = produtoAnterior > 0 && produtoAnterior != codigo;
    // The product the item left: this invoice's other items of it, else its snapshot.
    if (trocouProduto && portas.faturamento) {
        if (auto antigo = custoLerProduto(tr, empresa, produtoAnterior)) {
            CustoSomas s;
            // This item is left out by SEQ, so the sums do not depend on whether its stored row
            // still has the old product.
            for (const QVariantMap& i : custoItensNota(tr, empresa, serie, numero))
                if (i.value(QStringLiteral("PRODUTO")).toInt() == produtoAnterior &&
                    i.value(QStringLiteral("SEQ")).toInt() != seq)
                    s.somar(i);
            CustoRegras r{*antigo, cab, par};
            if (s.itens > 0) {
                // Lowered before dasSomas, which divides by it.
                r.set("COMPRA_QUANTIDADE", r.v("COMPRA_QUANTIDADE") - custoNum(anterior, "QUANTIDADE"), 4);
                const double fator = custoFator(tr, empresa, item.value(QStringLiteral("UNIDADE")).toString());
                // The price comes from the last remaining item of the product, the one with the
                // highest SEQ.
                r.set("COMPRA_PRECO", fator > 0 ? s.ultimoValor / fator : s.ultimoValor, 4);
                r.dasSomas(s, 3);
                // Has to follow dasSomas, since it reads the discount column that call writes.
                r.set("COMPRA_TOTAL",
                      r.v("COMPRA_TOTAL") - (custoNum(anterior, "TOTAL") + r.v("COMPRA_DESCONTO_TOTAL")), 2);
                // The purchase now belongs to a remaining item, where PreparaCustoCompraProduto
                // will look for the snapshot.
                antigo->insert(QStringLiteral("COMPRA_SEQ"), s.ultimoSeq);
                r.ultimoCusto();
                // The weights come from the snapshot in the stored row, which belongs to the
                // product being left; the new item's snapshot describes another product. With
                // SALDO 0 the average becomes the last cost.
                r.custoMedio(anterior, r.v("SALDO"), r.v("COMPRA_ULTIMO_CUSTO"));
            } else {
                r.restaurar(anterior);
            }
            custoGravarProduto(tr, empresa, *antigo);
        }
    }
    // The block above needs this gate as well, so with it closed nothing is written at all.
    if (!portas.faturamento)
        return;
    auto produto = custoLerProduto(tr, empresa, codigo);
    if (!produto)
        return;
    CustoRegras r{*produto, cab, par};
    const double q = custoNum(item, "QUANTIDADE");
    const double preco = custoPrecoUnitario(tr, empresa, item);
    if (!custoCompraDestaNota(*produto, cab)) {
        // The first purchase of the product on this invoice.
        r.set("COMPRA_QUANTIDADE", q, 4);
        // Quantity and total come first because the parcela calls below use them as divisor and
        // base.
        r.set("COMPRA_TOTAL", custoNum(item, "TOTAL"), 2);
        // Number, kind, series and supplier are what custoCompraDestaNota compares; all four must
        // be set for the next save to recognize this invoice as the last purchase.
        produto->insert(QStringLiteral("COMPRA_ENTRADA"), numero);
        produto->insert(QStringLiteral("COMPRA_TIPO_ENTRADA"), QStringLiteral("NF"));
        produto->insert(QStringLiteral("COMPRA_NOTA"), numero);
        produto->insert(QStringLiteral("COMPRA_SERIE"), cab.serie);
        if (anterior.isEmpty())
            produto->insert(QStringLiteral("COMPRA_SEQ"), seq);
        produto->insert(QStringLiteral("COMPRA_DATA"), cab.emissao);
        produto->insert(QStringLiteral("COMPRA_PRECO"), preco);
        produto->insert(QStringLiteral("COMPRA_FORNECEDOR"), cab.cliente);
        r.setDiv("COMPRA_FRETE", r.parcela(cab.frete, r.v("COMPRA_TOTAL")), 3, std::nullopt);
        r.setDiv("COMPRA_DESCONTO_TOTAL", r.parcela(cab.desconto, r.v("COMPRA_TOTAL")), 3, std::nullopt);
        r.setDiv("COMPRA_OUTRAS_DESPESAS", r.parcela(cab.despesa, r.v("COMPRA_TOTAL")), 3, std::nullopt);
        const auto d = custoDividir(cab.desconto, cab.totalProduto);
        r.setDiv("COMPRA_DESCONTO", d ? custoDividir(*d * custoNum(item, "TOTAL"), q) : std::nullopt, 3, std::nullopt);
        r.set("COMPRA_CONHECIMENTO_FRETE", 0, 3);
        r.setDiv("COMPRA_VALOR_ICMS", custoDividir(custoNum(item, "VALOR_ICMS"), q), 3, std::nullopt);
        r.setDiv("COMPRA_VALOR_IPI", custoDividir(custoNum(item, "VALOR_IPI"), q), 3, std::nullopt);
        r.setDiv("COMPRA_VALOR_SUBSTITUICAO", custoDividir(custoNum(item, "VALOR_SUBSTITUICAO_TRIBUTARIA"), q), 3,
                 std::nullopt);
        r.setDiv("COMPRA_VALOR_PIS_COFINS", custoDividir(custoPisCofins(item), q), 2, std::nullopt);
        // The last cost from the item itself; the discount share counts
        // twice, as discount and total discount do in the general rule.
        std::optional<double> ultimo;
        // The shares here are over products plus discount. With 950 and 50, a freight of 100 and
        // an item of 200 for 10 units, freight is 100 / 1000 * 200 / 10 = 2.00 and the discount
        // 1.00 per unit, so the common part is 2 - 2 * 1 = 0. A zero sum or quantity leaves
        // `ultimo` empty.
        if (const auto base = custoDividir(1.0, cab.totalProduto + cab.desconto); base && q != 0) {
            const auto s = [&](double h) { return h * *base * custoNum(item, "TOTAL") / q; };
            const double comum = s(cab.frete) + s(cab.despesa) - 2 * s(cab.desconto);
            ultimo = par.simplesNacional ? custoNum(item, "VALOR") + custoNum(item, "VALOR_IPI") / q +
                                               custoNum(item, "VALOR_SUBSTITUICAO_TRIBUTARIA") / q + comum
                                         : custoNum(item, "VALOR") - custoNum(item, "VALOR_ICMS") / q -
                                               custoNum(item, "VALOR_SUBSTITUICAO_TRIBUTARIA") / q -
                                               custoPisCofins(item) / q + comum;
            if (!std::isfinite(*ultimo))
                ultimo.reset();
        }
        // Without a computable cost, the item's own VALOR stands in.
        r.set("COMPRA_ULTIMO_CUSTO", ultimo.value_or(custoNum(item, "VALOR")), 3);
        // COMPRA_CUSTO_MEDIO still holds the average from before this purchase. SALDO 30, quantity
        // 10, old average 5 and last cost 8 give (20 * 5 + 10 * 8) / 30 = 6.000. With no earlier
        // stock or no earlier average, the last cost is the average.
        const double restante = r.v("SALDO") - q;
        if (r.v("COMPRA_CUSTO_MEDIO") > 0 && restante > 0)
            r.setDiv("COMPRA_CUSTO_MEDIO",
                     custoDividir(restante * r.v("COMPRA_CUSTO_MEDIO") + q * r.v("COMPRA_ULTIMO_CUSTO"), r.v("SALDO")),
                     3, std::nullopt);
        else
            r.set("COMPRA_CUSTO_MEDIO", r.v("COMPRA_ULTIMO_CUSTO"), 3);
        r.precoVenda(custoNum(item, "VALOR"));
    } else if (trocouProduto) {
        // A product this invoice had already bought, now on this item too.
        CustoSomas s;
        // Stored rows supply the other items only; this item is added from memory below, so its
        // new figures count once.
        for (const QVariantMap& i : custoItensNota(tr, empresa, serie, numero))
            if (i.value(QStringLiteral("PRODUTO")).toInt() == codigo && i.value(QStringLiteral("SEQ")).toInt() != seq)
                s.somar(i);
        s.somar(item);
        // The product did not have this item before, so its whole quantity is added, ahead of the
        // divisions in dasSomas.
        r.set("COMPRA_QUANTIDADE", r.v("COMPRA_QUANTIDADE") + q, 4);
        produto->insert(QStringLiteral("COMPRA_PRECO"), preco);
        r.dasSomas(s, 2);
        r.set("COMPRA_TOTAL", r.v("COMPRA_TOTAL") + custoNum(item, "TOTAL") - r.v("COMPRA_DESCONTO_TOTAL"), 2);
        r.ultimoCusto();
        r.precoCusto();
        // The item's snapshot was copied from the item that holds it, so the average starts from
        // the state before the invoice and not from one that already includes it.
        r.custoMedio(item, r.v("SALDO"), r.v("COMPRA_ULTIMO_CUSTO"));
        r.precoVenda(custoNum(item, "VALOR"));
    } else {
        // The same product: moved by the item's change against its stored row.
        const double qa = custoNum(anterior, "QUANTIDADE");
        // A new item of a product already on this invoice comes here too: `anterior` is empty, its
        // figures read as 0 and the item is added whole, so 10 units plus 5 become 15. The old
        // quantity is kept because the per-unit taxes were computed with it.
        const double cq = r.v("COMPRA_QUANTIDADE");
        const struct {
            const char* coluna;
            double agora, antes;
            int casas;
        } taxas[] = {
            {"COMPRA_VALOR_ICMS", custoNum(item, "VALOR_ICMS"), custoNum(anterior, "VALOR_ICMS"), 3},
            {"COMPRA_VALOR_IPI", custoNum(item, "VALOR_IPI"), custoNum(anterior, "VALOR_IPI"), 3},
            {"COMPRA_VALOR_SUBSTITUICAO", custoNum(item, "VALOR_SUBSTITUICAO_TRIBUTARIA"),
             custoNum(anterior, "VALOR_SUBSTITUICAO_TRIBUTARIA"), 3},
            {"COMPRA_VALOR_PIS_COFINS", custoPisCofins(item), custoPisCofins(anterior), 2},
        };
        // Skipped when neither quantity nor tax changed, so saving again does not round anew: a
        // PIS plus COFINS of 0.125, stored with three decimals by the path of a product left,
        // would become 0.13.
        for (const auto& t : taxas)
            if (q != qa || t.agora != t.antes)
                r.porUnidade(t.coluna, t.agora, t.antes, cq, cq + q - qa, t.casas);
        // Updated after the taxes, which needed the old quantity, and before parcelas, which
        // divides by the new one.
        r.set("COMPRA_QUANTIDADE", cq + q - qa, 4);
        r.set("COMPRA_TOTAL", r.v("COMPRA_TOTAL") + custoNum(item, "TOTAL") - custoNum(anterior, "TOTAL"), 2);
        r.parcelas(r.v("COMPRA_TOTAL"), r.v("COMPRA_TOTAL"), false);
        // COMPRA_SEQ is not touched on this path: it goes on naming the item whose snapshot
        // PreparaCustoCompraProduto copies.
        produto->insert(QStringLiteral("COMPRA_TIPO_ENTRADA"), QStringLiteral("NF"));
        produto->insert(QStringLiteral("COMPRA_NOTA"), numero);
        produto->insert(QStringLiteral("COMPRA_SERIE"), cab.serie);
        produto->insert(QStringLiteral("COMPRA_DATA"), cab.emissao);
        produto->insert(QStringLiteral("COMPRA_PRECO"), preco);
        produto->insert(QStringLiteral("COMPRA_FORNECEDOR"), cab.cliente);
        r.ultimoCusto();
        r.precoCusto();
        // Uses the snapshot's average, not the product's, which already includes this invoice;
        // starting from that one would count the purchase again at each save.
        if (custoNum(item, "PRO_CUSTO_MEDIO") > 0 && r.v("SALDO") - q > 0)
            r.custoMedio(item, r.v("SALDO"), std::nullopt);
        else
            r.set("COMPRA_CUSTO_MEDIO", r.v("COMPRA_ULTIMO_CUSTO"), 3);
        r.precoVenda(custoNum(item, "VALOR"));
    }
    // The three paths only edit the map; this is their single write.
    custoGravarProduto(tr, empresa, *produto);
}

// Does nothing unless both gates are open and the product's last purchase is still this invoice,
// so a later purchase from another document is not overwritten.
void EstornaCustoCompraProduto(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& gravado,
                               const ParametrosCustoCompra& par, bool notaInteira)
{
    const CustoPortas portas =
        custoPortas(tr, empresa, gravado.value(QStringLiteral("NATUREZA_OPERACAO")).toString(), par);
    if (!portas.importacao || !portas.faturamento)
        return;
    const int codigo = gravado.value(QStringLiteral("PRODUTO")).toInt();
    auto produto = custoLerProduto(tr, empresa, codigo);
    if (!produto)
        return;
    const CustoCabecalho cab = custoLerCabecalho(tr, empresa, serie, numero);
    if (!custoCompraDestaNota(*produto, cab))
        return;
    const int seq = gravado.value(QStringLiteral("SEQ")).toInt();
    bool outro = false;
    // With notaInteira the list is empty, so `outro` stays false and the item restores its
    // snapshot instead of recomputing shares for items that are going as well. Once a restored
    // snapshot names another document, further items of the same product stop at the test above.
    for (const QVariantMap& i : notaInteira ? std::vector<QVariantMap>() : custoItensNota(tr, empresa, serie, numero))
        if (i.value(QStringLiteral("PRODUTO")).toInt() == codigo && i.value(QStringLiteral("SEQ")).toInt() != seq) {
            outro = true;
            break;
        }
    CustoRegras r{*produto, cab, par};
    if (!outro) {
        r.restaurar(gravado);
        custoGravarProduto(tr, empresa, *produto);
        return;
    }
    // The others keep this invoice as the purchase, without this item.
    const double qa = custoNum(gravado, "QUANTIDADE");
    // Quantity and total are reduced first: parcelas takes the total as base and the quantity as
    // divisor.
    r.set("COMPRA_QUANTIDADE", r.v("COMPRA_QUANTIDADE") - qa, 4);
    r.set("COMPRA_TOTAL", r.v("COMPRA_TOTAL") - custoNum(gravado, "TOTAL"), 2);
    r.parcelas(r.v("COMPRA_TOTAL"), r.v("COMPRA_TOTAL"), false);
    const double cq = r.v("COMPRA_QUANTIDADE");
    const struct {
        const char* coluna;
        double valor;
        int casas;
    } taxas[] = {
        {"COMPRA_VALOR_ICMS", custoNum(gravado, "VALOR_ICMS"), 3},
        {"COMPRA_VALOR_IPI", custoNum(gravado, "VALOR_IPI"), 3},
        {"COMPRA_VALOR_SUBSTITUICAO", custoNum(gravado, "VALOR_SUBSTITUICAO_TRIBUTARIA"), 3},
        {"COMPRA_VALOR_PIS_COFINS", custoPisCofins(gravado), 2},
    };
    // Here `cq` is already the reduced quantity, so cq + qa is the old one. A tax of 2.00 on 15
    // units is 30; removing an item of 5 units with tax 8 leaves 22 over 10, or 2.200 per unit.
    for (const auto& t : taxas)
        r.porUnidade(t.coluna, 0, t.valor, cq + qa, cq, t.casas);
    r.ultimoCusto();
    // SALDO still counts the item, hence the subtraction: 30 less 5 gives a divisor of 25. With 15
    // in stock before at 5.00 and 10 units left at a last cost of 8.00, the average is (75 + 80) /
    // 25 = 6.200.
    if (custoNum(gravado, "PRO_CUSTO_MEDIO") > 0 && r.v("SALDO") - qa > 0)
        r.custoMedio(gravado, r.v("SALDO") - qa, std::nullopt);
    else
        r.set("COMPRA_CUSTO_MEDIO", r.v("COMPRA_ULTIMO_CUSTO"), 3);
    custoGravarProduto(tr, empresa, *produto);
}

} // namespace itens_nota
