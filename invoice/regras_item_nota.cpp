/*
 * Works out what one typed or received value changes in an invoice item, held as a map from column
 * name to value, and decides prices, discounts and commission. The functions that take the map
 * store the new value first and then recompute dependent columns from the map, so each relies on
 * the columns already there being current. The price checks leave the map alone: they take plain
 * numbers, ask through the callbacks in DialogosPrecoNota and return the outcome for the caller to
 * apply. No state is kept between calls.
 */
#include "invoice/regras_item_nota.h"

#include "platform/os/numbers.h"
#include "services/funcoes_texto.h"
#include "taxes/icms.h"

#include <cmath>

namespace regras_item_nota {

namespace {

// A column that is missing or not numeric reads as 0, so a half-filled item gives zero amounts
// instead of an error.
double numRegra(const QVariantMap& m, const QString& c) { return m.value(c).toDouble(); }

const QString kQuantidade = QStringLiteral("QUANTIDADE");

} // namespace

// The unit weights are rounded before they are multiplied, so the stored totals agree with the
// stored units: 0.123456 becomes 0.12346, and 100 units weigh 12.346.
void CalculaPesoItem(QVariantMap& item, double bruto, double liquido)
{
    const double b = os::roundPrice(bruto), l = os::roundPrice(liquido);
    const double q = numRegra(item, kQuantidade);
    item.insert(QStringLiteral("PESO_BRUTO_UNITARIO"), b);
    item.insert(QStringLiteral("PESO_LIQUIDO_UNITARIO"), l);
    item.insert(QStringLiteral("PESO_BRUTO"), os::roundPrice(b * q));
    item.insert(QStringLiteral("PESO_LIQUIDO"), os::roundPrice(l * q));
}

// The amount covers the whole quantity, not one unit: 3 units at 19.99 with 5 percent give 2.9985,
// stored as 3.00. DescontoAceito divides it by the quantity again.
void CalculaValorDescontoItem(QVariantMap& item)
{
    const double v = numRegra(item, kQuantidade) * numRegra(item, QStringLiteral("VALOR")) *
                     numRegra(item, QStringLiteral("DESCONTO")) / 100;
    // A product that is infinite or not a number is stored as 0, so it can't spread into later
    // sums.
    item.insert(QStringLiteral("VALOR_DESCONTO"), std::isfinite(v) ? os::roundMoney(v) : 0.0);
}

// Without a product the retained ST columns keep their earlier values. The rate is copied as it
// is, while the base and both amounts are per unit and grow with the quantity. VALOR_DESCONTO is
// not touched here.
void QuantidadeAlterada(QVariantMap& item, const std::optional<StRetidoProduto>& p)
{
    const double q = numRegra(item, kQuantidade);
    if (p) {
        item.insert(QStringLiteral("BASE_ICMS_ST_RETIDO"), p->base * q);
        item.insert(QStringLiteral("ALIQ_ICMS_ST_RETIDO"), p->aliquota);
        item.insert(QStringLiteral("VALOR_ICMS_ST_RETIDO"), p->valor * q);
        item.insert(QStringLiteral("VALOR_ICMS_SUBSTITUTO"), p->valorSubstituto * q);
    }
    // The item's own unit weights go back in, so in effect only the two total weights move with
    // the quantity.
    CalculaPesoItem(item, numRegra(item, QStringLiteral("PESO_BRUTO_UNITARIO")),
                    numRegra(item, QStringLiteral("PESO_LIQUIDO_UNITARIO")));
}

void QuantidadeDigitada(QVariantMap& item, double quantidade, const std::optional<StRetidoProduto>& p)
{
    // The quantity must be in the map before the two calls below, because both read it from there.
    item.insert(kQuantidade, quantidade);
    QuantidadeAlterada(item, p);
    CalculaValorDescontoItem(item);
}

void DescontoDigitado(QVariantMap& item, double desconto)
{
    item.insert(QStringLiteral("DESCONTO"), desconto);
    CalculaValorDescontoItem(item);
}

// Works in the opposite direction to CalculaPesoItem: the typed total stands and the unit weight
// is derived. A total of 10 for 3 units keeps 10 and stores 3.33333 a unit; with no quantity the
// unit weight is 0.
void PesoTotalDigitado(QVariantMap& item, bool bruto, double peso)
{
    const QString total = bruto ? QStringLiteral("PESO_BRUTO") : QStringLiteral("PESO_LIQUIDO");
    const QString unitario = total + QStringLiteral("_UNITARIO");
    const double p = os::roundMoney(peso);
    const double q = numRegra(item, kQuantidade);
    item.insert(total, p);
    item.insert(unitario, q > 0 ? os::roundPrice(p / q) : 0.0);
}

// Case and outer spaces don't matter. Whatever is not "sim" or "s", empty text included, becomes
// "Não".
QString Bonificado(const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    return t == QLatin1String("SIM") || t == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não");
}

void IcmsDigitado(QVariantMap& item, const QString& coluna, double valor)
{
    // Stored before the product below is taken, so the same formula serves whichever of the two
    // columns was typed. A base of 333.33 at 18 percent gives 59.9994, stored as 60.00.
    item.insert(coluna, os::roundMoney(valor));
    item.insert(QStringLiteral("VALOR_ICMS"), os::roundMoney(numRegra(item, QStringLiteral("BASE_ICMS")) / 100 *
                                                             numRegra(item, QStringLiteral("ALIQUOTA_ICMS"))));
}

void IpiDigitado(QVariantMap& item, const QString& coluna, double valor, bool complementar)
{
    item.insert(coluna, os::roundMoney(valor));
    // A rate typed on an invoice that is not complementary is stored, but VALOR_IPI keeps its
    // amount.
    if (coluna == QLatin1String("BASE_IPI") || complementar)
        item.insert(QStringLiteral("VALOR_IPI"), os::roundMoney(numRegra(item, QStringLiteral("BASE_IPI")) / 100 *
                                                                numRegra(item, QStringLiteral("ALIQUOTA_IPI"))));
}

void ImpostoImportacaoDigitado(QVariantMap& item, const QString& coluna, double valor, bool notaImportacao)
{
    item.insert(coluna, os::roundMoney(valor));
    // A typed base recomputes the tax on every invoice, a typed rate only on an import invoice.
    if (coluna == QLatin1String("BASE_CALCULO_IMPORTACAO") || notaImportacao)
        item.insert(QStringLiteral("VALOR_IMPOSTO_IMPORTACAO"),
                    os::roundQuantity(numRegra(item, QStringLiteral("BASE_CALCULO_IMPORTACAO")) / 100 *
                                   numRegra(item, QStringLiteral("ALIQUOTA_IMPORTACAO"))));
}

// Real total 5500 over invoice total 1000 gives the factor 5.5, so an invoice value of 2 becomes a
// price of 11, and 3 units a TOTAL of 33. The import tax columns are not recomputed here, although
// CalculaImpostoImportacaoItem takes its base from TOTAL.
QString ValorInvoiceDigitado(QVariantMap& item, double valorInvoice, double totalReal, double totalInvoice)
{
    item.insert(QStringLiteral("VALOR_UNITARIO_INVOICE"), os::roundHalfAway(valorInvoice, 6));
    // Without the invoice total there is no factor: the price stays as it is.
    if (!(totalInvoice > 0))
        return QStringLiteral("Informe o Total da Invoice da Importação para converter o Valor Unitário da Invoice. "
                              "Verifique...");
    const double fator = os::roundHalfAway(totalReal / totalInvoice, 6);
    const double valor = os::roundPrice(os::roundHalfAway(valorInvoice, 6) * fator);
    item.insert(QStringLiteral("VALOR"), valor);
    item.insert(QStringLiteral("TOTAL"), os::roundQuantity(valor * numRegra(item, kQuantidade)));
    return QString();
}

// TOTAL must be current before this call. On other invoices the three columns are overwritten with
// 0, which also clears values left from an earlier calculation.
void CalculaImpostoImportacaoItem(QVariantMap& item, bool notaImportacao, double aliquotaProduto)
{
    double aliquota = 0, base = 0, valor = 0;
    if (notaImportacao) {
        aliquota = os::roundQuantity(aliquotaProduto);
        base = os::roundQuantity(numRegra(item, QStringLiteral("TOTAL")));
        valor = os::roundQuantity(base / 100 * aliquota);
    }
    item.insert(QStringLiteral("ALIQUOTA_IMPORTACAO"), aliquota);
    item.insert(QStringLiteral("BASE_CALCULO_IMPORTACAO"), base);
    item.insert(QStringLiteral("VALOR_IMPOSTO_IMPORTACAO"), valor);
}

namespace {
// Ends with the question itself, so callers put only the sentence naming the product and the limit
// in front. Both the minimum and the maximum question use it.
QString linhasPrecoProduto(const PrecoProduto& p)
{
    const auto valor = [](double v) { return CompletarEspacosEsquerda(os::formatNumber(v, 2), 10); };
    return QStringLiteral("\rR$ Preço Mínimo...: ") + valor(p.minimo) + QStringLiteral("\rR$ Preço Máximo...: ") +
           valor(p.maximo) + QStringLiteral("\rR$ Preço Venda....: ") + valor(p.venda) +
           QStringLiteral("\rDesejas Continuar mesmo assim ?");
}
} // namespace

// A minimum of 0 or less means no limit, and a price equal to the minimum is not below it. The
// password is asked only after the question is answered yes. The confirmar callback must be set
// whenever a limit can be crossed; a missing senhaSupervisor counts as a refusal.
PrecoMinimo ConferirPrecoMinimo(double unitario, const PrecoProduto& p, bool senhaPrecoMinimo,
                                const DialogosPrecoNota& d)
{
    if (p.minimo <= 0 || unitario >= p.minimo)
        return PrecoMinimo::NaoAbaixo;
    if (!d.confirmar(QStringLiteral("O Produto ") + p.descricao + QStringLiteral(" se encontra abaixo do Preço Mínimo.") +
                     linhasPrecoProduto(p)))
        return PrecoMinimo::NaoConfirmado;
    if (!senhaPrecoMinimo)
        return PrecoMinimo::Aceito;
    return d.senhaSupervisor && d.senhaSupervisor() ? PrecoMinimo::Aceito : PrecoMinimo::SenhaRecusada;
}

// With minimum 10, maximum 20 and sale price 15, typing 8 gives 8 if accepted, 15 if the question
// is declined and precoAtual if the password is refused. Typing 25 gives 25 or 15 by the answer
// alone, as the maximum has no password.
double PrecoDigitado(double digitado, double precoAtual, const PrecoProduto& p, bool usaMinimoMaximo,
                     bool senhaPrecoMinimo, const DialogosPrecoNota& d)
{
    if (!usaMinimoMaximo)
        return digitado;
    switch (ConferirPrecoMinimo(digitado, p, senhaPrecoMinimo, d)) {
    case PrecoMinimo::Aceito:
        return digitado;
    case PrecoMinimo::NaoConfirmado:
        return p.venda;
    case PrecoMinimo::SenhaRecusada:
        // A refused password leaves the price as it was; the item stays.
        return precoAtual;
    // Only a price that is not below the minimum goes on to the maximum check.
    case PrecoMinimo::NaoAbaixo:
        break;
    }
    const auto linhas = [&] { return linhasPrecoProduto(p); };
    if (p.maximo > 0 && digitado > p.maximo)
        return d.confirmar(QStringLiteral("O Produto ") + p.descricao +
                           QStringLiteral(" se encontra acima do Preço Máximo.") + linhas())
                   ? digitado
                   : p.venda;
    return digitado;
}

bool DescontoAceito(double valor, double quantidade, double valorDesconto, const PrecoProduto& p,
                    bool usaMinimoMaximo, bool senhaPrecoMinimo, const DialogosPrecoNota& d)
{
    // Without a discount there is nothing to ask, and the quantity must be positive because it
    // divides the amount below.
    if (!usaMinimoMaximo || valorDesconto <= 0 || quantidade <= 0)
        return true;
    // A price of 12 with a discount of 30 over 10 units is 9 net, which a minimum of 10 would
    // question. Rounding to six decimals keeps binary residue from making a net price equal to the
    // minimum look lower.
    const double liquido = os::roundHalfAway(valor - valorDesconto / quantidade, 6);
    const PrecoMinimo r = ConferirPrecoMinimo(liquido, p, senhaPrecoMinimo, d);
    return r == PrecoMinimo::NaoAbaixo || r == PrecoMinimo::Aceito;
}


// The product's rate replaces the header's only when it is above 0 and the representative type
// matches exactly. With 5 in the header and 3 for a "VENDEDOR FIXO" the result is 3; with 0 on the
// product it stays 5.
double ComissaoItem(const ComissaoItemNota& c)
{
    if (!c.naturezaGeraComissao || !c.produtoExiste)
        return 0;
    double v = c.comissaoCabecalho;
    if (c.comissaoPorProduto) {
        if (c.comissaoVendedor > 0 && c.tipoRepresentante == QLatin1String("VENDEDOR FIXO"))
            v = c.comissaoVendedor;
        else if (c.comissaoRepresentante > 0 && c.tipoRepresentante == QLatin1String("REPRESENTANTE"))
            v = c.comissaoRepresentante;
    }
    return os::roundMoney(v);
}

} // namespace regras_item_nota
