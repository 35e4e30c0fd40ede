#include "purchase_invoice/custo_compra_entrada.h"

#include "platform/os/numbers.h"

#include <cmath>
#include <optional>

namespace custo_entrada {

namespace {

const QString QTD = QStringLiteral("COMPRA_QUANTIDADE");
const QString PRECO = QStringLiteral("COMPRA_PRECO");
const QString TOTAL = QStringLiteral("COMPRA_TOTAL");
const QString DATA = QStringLiteral("COMPRA_DATA");
const QString DESC = QStringLiteral("COMPRA_DESCONTO");
const QString DESCT = QStringLiteral("COMPRA_DESCONTO_TOTAL");
const QString FRETE = QStringLiteral("COMPRA_FRETE");
const QString CONHEC = QStringLiteral("COMPRA_CONHECIMENTO_FRETE");
const QString IPI = QStringLiteral("COMPRA_VALOR_IPI");
const QString ICMS = QStringLiteral("COMPRA_VALOR_ICMS");
const QString SUBST = QStringLiteral("COMPRA_VALOR_SUBSTITUICAO");
const QString PISCOF = QStringLiteral("COMPRA_VALOR_PIS_COFINS");
const QString OUTRAS = QStringLiteral("COMPRA_OUTRAS_DESPESAS");
const QString ULTIMO = QStringLiteral("COMPRA_ULTIMO_CUSTO");
const QString MEDIO = QStringLiteral("COMPRA_CUSTO_MEDIO");
const QString PRECO_CUSTO = QStringLiteral("PRECO_CUSTO");
const QString DATA_PRECO_CUSTO = QStringLiteral("DATA_ALTERACAO_PRECO_CUSTO");

std::optional<double> dividir(double a, double b)
{
    if (b == 0)
        return std::nullopt;
    const double r = a / b;
    return std::isfinite(r) ? std::optional(r) : std::nullopt;
}

// Sets the column when the value could be computed; else the fallback, or
// the column as it was.
void talvez(ProdutoCompra& p, const QString& c, std::optional<double> v, int casas,
            std::optional<double> reserva = std::nullopt)
{
    if (v)
        p.set(c, *v, casas);
    else {
        p.divisoesFalhas << c;
        if (reserva)
            p.set(c, *reserva, casas);
    }
}

// h / TP × base / CQ: a header amount's share per unit.
std::optional<double> parcela(double h, double tp, double base, double cq)
{
    const auto a = dividir(h, tp);
    return a ? dividir(*a * base, cq) : std::nullopt;
}

// The product's cost from its per-unit columns. Outside Simples Nacional the
// taxes credited come off; under it IPI and ST, paid on top of the price,
// are added, and PIS/COFINS, already inside the price and never credited,
// is not (adding it would charge the same purchase twice, and differently
// by the way the item took).
void custoProduto(ProdutoCompra& p, const ParametrosCusto& par)
{
    const double comum =
        p.num(FRETE) + p.num(CONHEC) + p.num(OUTRAS) - p.num(DESC) - p.num(DESCT);
    const double c = par.simplesNacional
                         ? p.num(PRECO) + p.num(IPI) + p.num(SUBST) + comum
                         : p.num(PRECO) - p.num(SUBST) - p.num(ICMS) + comum - p.num(PISCOF);
    p.set(ULTIMO, c, 3);
}

void precoCusto(ProdutoCompra& p, const ParametrosCusto& par)
{
    if (!par.alteraPrecoCusto)
        return;
    p.c.insert(PRECO_CUSTO, p.num(ULTIMO));
    p.c.insert(DATA_PRECO_CUSTO, par.hoje);
}

// The credit comes off the last cost just computed, never off a value
// given back nor the average's older part.
void creditar(ProdutoCompra& p, const ParametrosCusto& par)
{
    if (par.creditoIcms > 0)
        p.c.insert(ULTIMO, DescontarCreditoIcms(par.creditoIcms, p.num(ULTIMO)));
}

void precoUnitario(ProdutoCompra& p, const ItemEntrada& i)
{
    const double rateio = dividir(i.descontoRateado, i.quantidade).value_or(0);
    p.set(PRECO, (i.fator > 0 ? i.valor / i.fator : i.valor) - rateio, 4);
}

void dadosDocumento(ProdutoCompra& p, const CabecalhoEntrada& cab)
{
    p.setTexto(QStringLiteral("COMPRA_TIPO_ENTRADA"), QStringLiteral("NF"));
    p.setTexto(QStringLiteral("COMPRA_NOTA"), cab.nota);
    p.setTexto(QStringLiteral("COMPRA_SERIE"), cab.serie);
    p.setTexto(DATA, cab.recebimento.isValid() ? QVariant(cab.recebimento) : QVariant());
}

// (PRO_SALDO × PRO_CUSTO_MEDIO + CQ × CUC) / divisor.
std::optional<double> medioDoRetrato(const ProdutoCompra& p, const ItemEntrada& i, double divisor)
{
    return dividir(i.pro.value(QStringLiteral("PRO_SALDO")).toDouble() *
                           i.pro.value(QStringLiteral("PRO_CUSTO_MEDIO")).toDouble() +
                       p.num(QTD) * p.num(ULTIMO),
                   divisor);
}

// Per-unit taxes and header shares of a product's items on this entry.
void dasSomas(ProdutoCompra& p, const SomaItens& s, const CabecalhoEntrada& cab, int casasPisCofins)
{
    const double cq = p.num(QTD);
    talvez(p, ICMS, dividir(s.icms, cq), 3, 0.0);
    talvez(p, IPI, dividir(s.ipi, cq), 3, 0.0);
    talvez(p, SUBST, dividir(s.st, cq), 3, 0.0);
    talvez(p, PISCOF, dividir(s.pisCofins, cq), casasPisCofins, 0.0);
    talvez(p, DESC, parcela(cab.valorDesconto, cab.totalProduto, s.total, cq), 3, 0.0);
    talvez(p, DESCT, parcela(cab.valorDescontoProduto, cab.totalProduto, s.total, cq), 3, 0.0);
    const double base = s.total - p.num(DESCT);
    talvez(p, FRETE, parcela(cab.valorFrete, cab.totalProduto, base, cq), 3, 0.0);
    talvez(p, CONHEC, parcela(cab.valorConhecFrete, cab.totalProduto, base, cq), 3, 0.0);
    talvez(p, OUTRAS, parcela(cab.valorDespesa, cab.totalProduto, base, cq), 3, 0.0);
}

// The header shares over the product's purchase total (may fail each).
void parcelasDoTotal(ProdutoCompra& p, const CabecalhoEntrada& cab)
{
    const double ct = p.num(TOTAL), cq = p.num(QTD);
    talvez(p, FRETE, parcela(cab.valorFrete, cab.totalProduto, ct, cq), 3);
    talvez(p, CONHEC, parcela(cab.valorConhecFrete, cab.totalProduto, ct, cq), 3);
    talvez(p, DESC, parcela(cab.valorDesconto, cab.totalProduto, ct, cq), 3);
    talvez(p, DESCT, parcela(cab.valorDescontoProduto, cab.totalProduto, ct, cq), 3);
    talvez(p, OUTRAS, parcela(cab.valorDespesa, cab.totalProduto, ct, cq), 3);
}

// What follows every way: sale price, the ST retained by the supplier, the
// IPI code the product lacks.
void complementos(ProdutoCompra& p, const ItemEntrada& i, const ParametrosCusto& par)
{
    if (par.atualizaPrecoVenda && i.precoVenda > 0 && i.percentualLucro > 0) {
        p.set(QStringLiteral("PERCENTUAL_LUCRO"), i.percentualLucro, 2);
        p.set(QStringLiteral("PRECO_VENDA"), i.precoVenda, 2);
        // The markup at the three decimals the product register keeps: its
        // third decimal is half a point of price.
        p.set(QStringLiteral("LUCRO"), p.num(QStringLiteral("PERCENTUAL_LUCRO")) / 100 + 1, 3);
    }
    if (i.quantidade > 0 && (i.baseStRetidoXml > 0 || i.aliqStRetidoXml > 0 || i.valorStRetidoXml > 0 ||
                             i.valorSubstitutoXml > 0)) {
        p.set(QStringLiteral("BASE_ICMS_ST_RETIDO"), i.baseStRetidoXml / i.quantidade, 2);
        p.set(QStringLiteral("ALIQ_ICMS_ST_RETIDO"), i.aliqStRetidoXml, 2);
        p.set(QStringLiteral("VALOR_ICMS_ST_RETIDO"), i.valorStRetidoXml / i.quantidade, 2);
        p.set(QStringLiteral("VALOR_ICMS_SUBSTITUTO"), i.valorSubstitutoXml / i.quantidade, 2);
    }
    if (p.c.value(QStringLiteral("TRIBUTO_IPI")).toString().trimmed().isEmpty() && !i.tributoIpi.trimmed().isEmpty())
        p.setTexto(QStringLiteral("TRIBUTO_IPI"), i.tributoIpi);
}

} // namespace

const std::vector<std::pair<QString, QString>>& ColunasRetrato()
{
    static const std::vector<std::pair<QString, QString>> pares = {
        {"PRO_COMPRA_QUANTIDADE", QTD},       {"PRO_COMPRA_PRECO", PRECO},
        {"PRO_COMPRA_TOTAL", TOTAL},          {"PRO_COMPRA_DATA", DATA},
        {"PRO_COMPRA_DESCONTO", DESC},        {"PRO_COMPRA_DESCONTO_TOTAL", DESCT},
        {"PRO_COMPRA_FRETE", FRETE},          {"PRO_COMPRA_CONHECIMENTO_FRETE", CONHEC},
        {"PRO_COMPRA_VALOR_IPI", IPI},        {"PRO_COMPRA_VALOR_ICMS", ICMS},
        {"PRO_COMPRA_VALOR_SUBSTITU", SUBST}, {"PRO_COMPRA_VALOR_PIS_COFINS", PISCOF},
        {"PRO_COMPRA_OUTRAS_DESPESA", OUTRAS}, {"PRO_COMPRA_ENTRADA", "COMPRA_ENTRADA"},
        {"PRO_COMPRA_TIPO_ENTRADA", "COMPRA_TIPO_ENTRADA"}, {"PRO_COMPRA_NOTA", "COMPRA_NOTA"},
        {"PRO_COMPRA_SERIE", "COMPRA_SERIE"}, {"PRO_COMPRA_SEQ", "COMPRA_SEQ"},
        {"PRO_COMPRA_FORNECEDOR", "COMPRA_FORNECEDOR"}, {"PRO_ULTIMO_CUSTO", ULTIMO},
        {"PRO_CUSTO_MEDIO", MEDIO},           {"PRO_PRECO_CUSTO", PRECO_CUSTO},
        {"PRO_DATA_ALTERACAO_PRECO_CUSTO", DATA_PRECO_CUSTO},
    };
    return pares;
}

const QStringList& ColunasProduto()
{
    static const QStringList l = [] {
        QStringList c;
        for (const auto& [item, produto] : ColunasRetrato())
            c << produto;
        c << QStringLiteral("PERCENTUAL_LUCRO") << QStringLiteral("PRECO_VENDA") << QStringLiteral("LUCRO")
          << QStringLiteral("BASE_ICMS_ST_RETIDO") << QStringLiteral("ALIQ_ICMS_ST_RETIDO")
          << QStringLiteral("VALOR_ICMS_ST_RETIDO") << QStringLiteral("VALOR_ICMS_SUBSTITUTO")
          << QStringLiteral("TRIBUTO_IPI");
        return c;
    }();
    return l;
}

void ProdutoCompra::set(const QString& coluna, double valor, int casas)
{
    c.insert(coluna, os::roundHalfAway(valor, casas));
}

void SomaItens::somar(const ItemEntrada& i)
{
    ++itens;
    total += i.total;
    icms += i.valorIcms;
    ipi += i.valorIpi;
    st += i.valorSubstituicao;
    pisCofins += i.pisCofins();
    ultimoValor = i.valor;
    ultimoSeq = i.seq;
}

double DescontarCreditoIcms(double percentual, double valor)
{
    return percentual > 0 ? valor - valor * percentual / 100 : valor;
}

bool CompraDestaEntrada(const ProdutoCompra& p, const CabecalhoEntrada& cab)
{
    const QVariant e = p.c.value(QStringLiteral("COMPRA_ENTRADA"));
    return e.isValid() && !e.isNull() && e.toInt() == cab.numero &&
           p.c.value(QStringLiteral("COMPRA_TIPO_ENTRADA")).toString() == QLatin1String("NF") &&
           p.c.value(QStringLiteral("COMPRA_NOTA")).toInt() == cab.nota &&
           p.c.value(QStringLiteral("COMPRA_SERIE")).toString().trimmed() == cab.serie.trimmed() &&
           p.c.value(QStringLiteral("COMPRA_FORNECEDOR")).toInt() == cab.fornecedor;
}

bool TirarRetrato(const ProdutoCompra& p, const CabecalhoEntrada& cab, const std::vector<ItemEntrada>& itensEntrada,
                  double quantidadeLancada, ItemEntrada& item)
{
    if (CompraDestaEntrada(p, cab)) {
        const int seq = p.c.value(QStringLiteral("COMPRA_SEQ")).toInt();
        for (const ItemEntrada& o : itensEntrada)
            if (o.seq == seq && o.seq != item.seq) {
                item.pro = o.pro;
                break;
            }
        return false;
    }
    // Kept as read: giving them back must leave the product exactly as it was.
    item.pro.clear();
    for (const auto& [i, c] : ColunasRetrato())
        item.pro.insert(i, p.c.value(c));
    item.pro.insert(QStringLiteral("PRO_SALDO"), os::roundHalfAway(p.saldo - quantidadeLancada, 4));
    return true;
}

void RestaurarRetrato(ProdutoCompra& p, const ItemEntrada& item)
{
    for (const auto& [i, c] : ColunasRetrato())
        p.c.insert(c, item.pro.value(i));
}

void AtualizarIncremental(ProdutoCompra& p, const ItemEntrada& i, const ValoresAnteriores& a,
                          const CabecalhoEntrada& cab, const ParametrosCusto& par)
{
    const double cq = p.num(QTD), q = i.quantidade;
    const struct {
        const QString& coluna;
        double agora, antes;
        int casas;
    } taxas[] = {{ICMS, i.valorIcms, a.icms, 3},
                 {IPI, i.valorIpi, a.ipi, 3},
                 {SUBST, i.valorSubstituicao, a.st, 3},
                 {PISCOF, i.pisCofins(), a.pisCofins, 2}};
    for (const auto& t : taxas)
        if (q != a.quantidade || t.agora != t.antes)
            talvez(p, t.coluna, dividir(t.agora + p.num(t.coluna) * cq - t.antes, q + cq - a.quantidade), t.casas);
    p.set(QTD, q + cq - a.quantidade, 4);
    p.set(TOTAL, i.total + p.num(TOTAL) - a.total - i.descontoTotal + a.descontoTotal, 2);
    parcelasDoTotal(p, cab);
    dadosDocumento(p, cab);
    precoUnitario(p, i);
    p.setTexto(QStringLiteral("COMPRA_FORNECEDOR"), cab.fornecedor);
    custoProduto(p, par);
    precoCusto(p, par);
    creditar(p, par);
    const double medioRetrato = i.pro.value(QStringLiteral("PRO_CUSTO_MEDIO")).toDouble();
    if (medioRetrato > 0 && p.saldo - q > 0)
        talvez(p, MEDIO, medioDoRetrato(p, i, p.saldo), 3);
    else
        p.set(MEDIO, p.num(ULTIMO), 3);
    complementos(p, i, par);
}

void AtualizarReagrupado(ProdutoCompra& p, const ItemEntrada& i, const SomaItens& s, const CabecalhoEntrada& cab,
                         const ParametrosCusto& par)
{
    if (s.itens == 0)
        return;
    p.set(QTD, i.quantidade + p.num(QTD), 4);
    precoUnitario(p, i);
    dasSomas(p, s, cab, 2);
    p.set(TOTAL, p.num(TOTAL) + i.total - p.num(DESCT), 2);
    dadosDocumento(p, cab);
    p.setTexto(QStringLiteral("COMPRA_FORNECEDOR"), cab.fornecedor);
    custoProduto(p, par);
    precoCusto(p, par);
    creditar(p, par);
    talvez(p, MEDIO, medioDoRetrato(p, i, p.saldo), 3, p.num(ULTIMO));
    complementos(p, i, par);
}

void AtualizarPrimeiraEntrada(ProdutoCompra& p, const ItemEntrada& i, const CabecalhoEntrada& cab,
                              const ParametrosCusto& par)
{
    const double q = i.quantidade, v = i.valor;
    p.set(QTD, q, 4);
    p.set(TOTAL, i.total - i.descontoTotal, 2);
    p.setTexto(QStringLiteral("COMPRA_ENTRADA"), cab.numero);
    // The item that now holds the purchase, so that the entry's later items
    // of the product find the snapshot.
    p.setTexto(QStringLiteral("COMPRA_SEQ"), i.seq);
    dadosDocumento(p, cab);
    precoUnitario(p, i);
    p.setTexto(QStringLiteral("COMPRA_FORNECEDOR"), cab.fornecedor);
    const double ct = p.num(TOTAL), cq = p.num(QTD);
    talvez(p, FRETE, parcela(cab.valorFrete, cab.totalProduto, ct, cq), 3);
    talvez(p, CONHEC, parcela(cab.valorConhecFrete, cab.totalProduto, ct, cq), 3);
    talvez(p, DESC, parcela(cab.valorDesconto, cab.totalProduto, i.total, q), 3);
    talvez(p, DESCT, parcela(cab.valorDescontoProduto, cab.totalProduto, ct, cq), 3);
    talvez(p, OUTRAS, parcela(cab.valorDespesa, cab.totalProduto, ct, cq), 3);
    talvez(p, ICMS, dividir(i.valorIcms, q), 3);
    talvez(p, IPI, dividir(i.valorIpi, q), 3);
    talvez(p, SUBST, dividir(i.valorSubstituicao, q), 3);
    talvez(p, PISCOF, dividir(i.pisCofins(), q), 2);
    // The item's cost, term by term; any failed division gives the unit value.
    std::optional<double> custo;
    {
        const double base = cab.totalProduto + cab.valorDescontoProduto;
        const auto termo = [&](double h) -> std::optional<double> {
            const auto a = dividir(i.total * h, base);
            return a ? dividir(*a, q) : std::nullopt;
        };
        const auto ipi = dividir(i.valorIpi, q), st = dividir(i.valorSubstituicao, q),
                   icms = dividir(i.valorIcms, q), pc = dividir(i.pisCofins(), q);
        const auto f = termo(cab.valorFrete), cf = termo(cab.valorConhecFrete), de = termo(cab.valorDespesa),
                   d = termo(cab.valorDesconto), dp = termo(cab.valorDescontoProduto);
        if (ipi && st && icms && pc && f && cf && de && d && dp) {
            const double comum = *f + *cf + *de - *d - *dp;
            custo = par.simplesNacional ? v + *ipi + *st + comum : v - *icms - *st - *pc + comum;
        }
    }
    if (!custo)
        p.divisoesFalhas << ULTIMO;
    p.set(ULTIMO, custo.value_or(v), 3);
    if (par.precoCustoNaPrimeira)
        precoCusto(p, par);
    creditar(p, par);
    // The balance before this entry is the snapshot's.
    const double antes = i.pro.value(QStringLiteral("PRO_SALDO")).toDouble();
    if (p.num(MEDIO) > 0 && antes > 0)
        talvez(p, MEDIO, dividir(antes * p.num(MEDIO) + q * p.num(ULTIMO), p.saldo), 3);
    else
        p.set(MEDIO, p.num(ULTIMO), 3);
    complementos(p, i, par);
}

bool LiberarProdutoSubstituido(ProdutoCompra& p, const ItemEntrada& anterior, const SomaItens& s,
                               const CabecalhoEntrada& cab, const ParametrosCusto& par)
{
    if (s.itens == 0) {
        RestaurarRetrato(p, anterior);
        return false;
    }
    p.set(QTD, p.num(QTD) - anterior.quantidade, 4);
    p.set(PRECO, anterior.fator > 0 ? s.ultimoValor / anterior.fator : s.ultimoValor, 4);
    dasSomas(p, s, cab, 3);
    p.set(TOTAL, p.num(TOTAL) - (anterior.total + p.num(DESCT)), 2);
    p.setTexto(QStringLiteral("COMPRA_SEQ"), s.ultimoSeq);
    custoProduto(p, par);
    creditar(p, par);
    talvez(p, MEDIO, medioDoRetrato(p, anterior, p.saldo), 3, p.num(ULTIMO));
    return true;
}

bool EstornarCustoItem(ProdutoCompra& p, const ItemEntrada& g, const SomaItens& s, const CabecalhoEntrada& cab,
                       const ParametrosCusto& par)
{
    if (s.itens == 0) {
        RestaurarRetrato(p, g);
        return false;
    }
    const double lq = g.quantidade;
    p.set(QTD, p.num(QTD) - lq, 4);
    p.set(TOTAL, p.num(TOTAL) - g.total + g.descontoTotal, 2);
    parcelasDoTotal(p, cab);
    const double cq = p.num(QTD);
    const struct {
        const QString& coluna;
        double valor;
        int casas;
    } taxas[] = {{ICMS, g.valorIcms, 3}, {IPI, g.valorIpi, 3}, {SUBST, g.valorSubstituicao, 3},
                 {PISCOF, g.pisCofins(), 2}};
    for (const auto& t : taxas)
        talvez(p, t.coluna, dividir((lq + cq) * p.num(t.coluna) - t.valor, cq), t.casas);
    custoProduto(p, par);
    creditar(p, par);
    if (g.pro.value(QStringLiteral("PRO_CUSTO_MEDIO")).toDouble() > 0 && p.saldo - lq > 0)
        talvez(p, MEDIO, medioDoRetrato(p, g, p.saldo - lq), 3);
    else
        p.set(MEDIO, p.num(ULTIMO), 3);
    // The snapshot stays reachable through an item that is still there.
    if (p.c.value(QStringLiteral("COMPRA_SEQ")).toInt() == g.seq)
        p.setTexto(QStringLiteral("COMPRA_SEQ"), s.ultimoSeq);
    return true;
}

} // namespace custo_entrada
