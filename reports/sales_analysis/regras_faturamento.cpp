#include "reports/sales_analysis/regras_faturamento.h"

#include "platform/os/numbers.h"
#include "sales/pendencia_item_pedido.h"

#include <cmath>

MesPeriodo MesDaData(const QDate& data)
{
    return {QStringLiteral("%1/%2").arg(data.year(), 4, 10, QLatin1Char('0')).arg(data.month(), 2, 10, QLatin1Char('0')),
            QStringLiteral("%1/%2").arg(data.month(), 2, 10, QLatin1Char('0')).arg(data.year(), 4, 10, QLatin1Char('0'))};
}

QList<MesPeriodo> MesesPeriodo(const QDate& inicial, const QDate& final)
{
    QList<MesPeriodo> meses;
    if (!inicial.isValid() || !final.isValid())
        return meses;
    QDate mes(inicial.year(), inicial.month(), 1);
    const QDate ultimo(final.year(), final.month(), 1);
    for (; mes <= ultimo; mes = mes.addMonths(1))
        meses << MesDaData(mes);
    return meses;
}

PendenciaFaturamento PendenciaItemPedido(std::optional<double> quantidade, std::optional<double> faturada,
                                         std::optional<double> valorUnitario, std::optional<double> descontoIcms)
{
    const double pendente = QuantidadePendenteItem(quantidade.value_or(0), faturada);
    return {pendente, pendente * valorUnitario.value_or(0) - pendente * descontoIcms.value_or(0)};
}

double TotalFaturadoItem(std::optional<double> total, std::optional<double> substituicao, std::optional<double> ipi,
                         std::optional<double> frete, std::optional<double> desconto)
{
    return total.value_or(0) + substituicao.value_or(0) + ipi.value_or(0) + frete.value_or(0) - desconto.value_or(0);
}

ComissaoRepresentanteNota CalcularComissaoNota(double totalLiquido, double comissaoItens, std::optional<double> abatimento)
{
    ComissaoRepresentanteNota c;
    c.abatimento = os::roundMoney(abatimento.value_or(0));
    c.base = os::roundMoney(totalLiquido);
    c.comissao = comissaoItens;
    if (c.abatimento > 0) {
        c.base = os::roundMoney(c.base - c.abatimento / 100.0 * c.base);
        c.comissao -= c.comissao * c.abatimento / 100.0;
    }
    // The amount is the items' commission; the rate only shows what it is of the base.
    c.valor = os::roundMoney(c.comissao);
    if (c.base != 0)
        c.taxa = os::roundMoney(c.comissao / c.base * 100.0);
    return c;
}

void MesesAno::somar(int mes, double valor)
{
    if (mes < 1 || mes > 12)
        return;
    auto& m = meses[static_cast<size_t>(mes - 1)];
    m = os::roundMoney(m.value_or(0) + valor);
}

double MesesAno::total() const
{
    double t = 0;
    for (const auto& m : meses)
        t += m.value_or(0);
    return os::roundMoney(t);
}

const std::array<const char*, 12>& CamposMeses()
{
    static const std::array<const char*, 12> campos{"JANEIRO", "FEVEREIRO", "MARCO",    "ABRIL",   "MAIO",     "JUNHO",
                                                    "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    return campos;
}
