/*
 * Splits an order into discounted instalments and works out the commission share and the interest
 * kept on them. The compound path runs from JurosDuplicataDescontada through
 * JurosCompostosDuplicata and RatearJurosPedido to JurosCompostosPedido, so a title's interest is
 * a slice of one rounded order figure. The simple path looks at a single title and its dates.
 * Nothing is stored between calls, so the order's values must come in the same order as the index
 * that picks a title.
 */
#include "receivables/regras_desconto_duplicata.h"

#include "services/funcoes_negocio.h"
#include "services/funcoes_texto.h"
#include "platform/os/numbers.h"

#include <algorithm>
#include <cmath>

QList<ParcelaDescontoDuplicata> ParcelasDuplicataDescontada(const PedidoDescontoDuplicata& pedido,
                                                            const QDate& emissao)
{
    QList<ParcelaDescontoDuplicata> parcelas;
    // Day counts of zero or less are skipped without leaving a gap in seq: 0, 30, 60 gives
    // instalments 1 and 2.
    for (int d : pedido.dias)
        if (d > 0 && parcelas.size() < 12)
            parcelas.append({static_cast<int>(parcelas.size()) + 1, d, emissao.addDays(d), 0});
    if (parcelas.isEmpty())
        return parcelas;
    const double base = (pedido.totalProduto - pedido.valorDesconto) / parcelas.size();
    // The rounding to 6 places comes before the cut, so a value held as 33.9999999999 becomes 34
    // and not 33.
    auto valorParcela = [&](double v) {
        return pedido.naoGerarTituloQuebrado ? std::trunc(os::roundHalfAway(v, 6)) : os::roundHalfAway(v, 2);
    };
    double soma = 0;
    for (ParcelaDescontoDuplicata& p : parcelas) {
        const double v =
            p.seq == 1 ? base + pedido.valorFrete + pedido.valorSeguro + pedido.valorDespesa : base;
        p.valor = valorParcela(v);
        soma += p.valor;
    }
    // Three instalments of 100.00 give 33.33 each and 99.99 in all, so the first becomes 33.34.
    // With whole values the others stay whole and the first takes the cents too.
    parcelas[0].valor = os::roundHalfAway(parcelas[0].valor + (pedido.total - soma), 2);
    return parcelas;
}

double ComissaoRealDuplicataDescontada(double comissao, double totalProduto, double total)
{
    if (total == 0)
        return 0;
    // With 5% over products of 1000 and a total of 1100, the commission is 50, which is 4.545% of
    // the total.
    return os::roundHalfAway(comissao / 100 * totalProduto / total * 100, 3);
}

double JurosSimplesDuplicata(double valor, double taxaMensal, const QDate& emissao, const QDate& vencimento)
{
    if (!emissao.isValid() || !vencimento.isValid())
        return 0;
    const qint64 dias = emissao.daysTo(vencimento);
    if (dias < 1 || taxaMensal <= 0)
        return 0;
    return JurosAtrasoDia(taxaMensal, valor) * static_cast<double>(dias);
}

namespace {

double SomaValoresDesconto(const QList<double>& valores)
{
    double s = 0;
    for (double v : valores)
        s += v;
    return s;
}

} // namespace

QList<double> RatearJurosPedido(const QList<double>& valoresPedido, double taxaMensal)
{
    QList<double> partes(valoresPedido.size(), 0.0);
    const double soma = SomaValoresDesconto(valoresPedido);
    const double juros = JurosCompostosPedido(valoresPedido, taxaMensal);
    if (soma <= 0 || juros <= 0)
        return partes;
    // In cents, by value; the cents left go to the largest remainders, so the
    // titles add up to the order's interest.
    const qint64 centavos = std::llround(juros * 100);
    qint64 dados = 0;
    QList<QPair<double, int>> restos;
    for (int i = 0; i < valoresPedido.size(); ++i) {
        const double exato = static_cast<double>(centavos) * std::max(0.0, valoresPedido[i]) / soma;
        // The small allowance keeps a share held as 332.9999999999 from losing a cent to floor.
        const qint64 inteiro = static_cast<qint64>(std::floor(exato + 1e-9));
        partes[i] = static_cast<double>(inteiro);
        dados += inteiro;
        restos.append({exato - static_cast<double>(inteiro), i});
    }
    // The sort is stable, so equal remainders favour the earlier title: 10.00 over three equal
    // values gives 3.34, 3.33 and 3.33.
    std::stable_sort(restos.begin(), restos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int k = 0; dados < centavos && k < restos.size(); ++k, ++dados)
        partes[restos[k].second] += 1;
    for (double& p : partes)
        p /= 100.0;
    return partes;
}

double JurosCompostosDuplicata(int indice, const QList<double>& valoresPedido, double taxaMensal)
{
    const QList<double> partes = RatearJurosPedido(valoresPedido, taxaMensal);
    // An index outside the list, such as the default -1, yields 0.
    return indice >= 0 && indice < partes.size() ? partes[indice] : 0.0;
}

double JurosCompostosPedido(const QList<double>& valoresPedido, double taxaMensal)
{
    const double soma = SomaValoresDesconto(valoresPedido);
    if (soma <= 0 || taxaMensal <= 0 || valoresPedido.isEmpty())
        return 0;
    const int n = static_cast<int>(valoresPedido.size());
    // Three instalments of 340.02 on a sum of 1000 leave 20.06 of interest.
    return std::max(0.0, os::roundHalfAway(n * ValorParcelaPrice(n, taxaMensal, soma) - soma, 2));
}

double JurosDuplicataDescontada(const QString& formula, double valor, double taxaMensal, const QDate& emissao,
                                const QDate& vencimento, const QList<double>& valoresPedido, int indicePedido)
{
    if (formula == FormulaJurosSimples)
        return os::roundHalfAway(JurosSimplesDuplicata(valor, taxaMensal, emissao, vencimento), 2);
    // The title's own value and dates play no part here; only its place in the order counts.
    if (formula == FormulaJurosCompostos)
        return JurosCompostosDuplicata(indicePedido, valoresPedido, taxaMensal);
    return 0;
}

double PercentualDescontadoDuplicata(double juros, double base)
{
    if (base == 0)
        return 0;
    return os::roundHalfAway(juros * (100 / base), 2);
}
