/*
 * Turns sale and commission figures into classified, summed amounts. The net value of an item is
 * the base its commission is taken on; the three Bloco functions choose the statement block of a
 * row, and ResumoComissao::somar uses that block to pick the sum a commission joins. The functions
 * are pure, and nothing here rounds, so rounding is left to whoever prints or stores the results.
 * The running sums of ResumoComissao are the one state kept between calls.
 */
#include "reports/sales_orders/regras_vendas_representantes.h"

#include "commercial/regras_comissao.h"
#include "invoice/nota_faturada.h"

bool ItemVendaComissionado(const QString& statusNota, const QString& geraComissao,
                           const QString& geraFaturamentoOperacional)
{
    return geraComissao == QLatin1String("2") &&
           NotaFaturada(statusNota, geraFaturamentoOperacional, QString(), false);
}

double ValorLiquidoItemVenda(std::optional<double> total, std::optional<double> descontoIcms,
                             std::optional<double> descontoRateado)
{
    return total.value_or(0) - descontoIcms.value_or(0) - descontoRateado.value_or(0);
}

double ComissaoItemVenda(std::optional<double> percentual, double valorLiquido)
{
    return percentual.value_or(0) * valorLiquido / 100.0;
}

QString TextoVencimentosNota(const QList<int>& dias)
{
    // Every term after the first carries its "/", so a first term of 0
    // leaves a leading "/" ("/30/60 Dias").
    QString texto;
    for (qsizetype i = 0; i < dias.size(); ++i)
        if (dias[i] > 0)
            texto += (i == 0 ? QString() : QStringLiteral("/")) + QString::number(dias[i]);
    return texto + QStringLiteral(" Dias");
}

QString TextoBlocoComissao(BlocoComissao bloco)
{
    switch (bloco) {
    case BlocoComissao::Atrasada:
        return QStringLiteral("Comissão Atrasada ==>");
    case BlocoComissao::DoMes:
        return QStringLiteral("Comissão do Mês ==>");
    case BlocoComissao::ACreditar:
        return QStringLiteral("Comissões a Creditar ==>");
    case BlocoComissao::Nenhum:
        break;
    }
    return QString();
}

BlocoComissao BlocoTituloFatura(const QDate& emissao, const QDate& inicial, const QDate& final)
{
    // Both ends of the period count. The validity test matters because an invalid QDate compares
    // equal to another invalid one.
    return emissao.isValid() && emissao >= inicial && emissao <= final ? BlocoComissao::DoMes : BlocoComissao::Nenhum;
}

BlocoComissao BlocoSaldoLiquidacao(const QDate& vencimento, double saldo, const QDate& final)
{
    // Written as a negated test so that a NaN balance is refused along with zero and negative
    // ones.
    if (!(saldo > 0))
        return BlocoComissao::Nenhum;
    // The comparison is strict: a title due on the final date itself goes to ACreditar, and so
    // does one without a valid due date.
    return vencimento.isValid() && vencimento < final ? BlocoComissao::Atrasada : BlocoComissao::ACreditar;
}

BlocoComissao BlocoLiquidacao(const QString& status, const QDate& dataEmpenho, const QDate& final)
{
    // A committed settlement of another date stops here with Nenhum; it must not fall through to
    // ACreditar.
    if (status == QLatin1String("Empenhado"))
        return dataEmpenho.isValid() && dataEmpenho == final ? BlocoComissao::DoMes : BlocoComissao::Nenhum;
    if (status == QLatin1String("Creditado"))
        return BlocoComissao::Nenhum;
    return BlocoComissao::ACreditar;
}

AbatimentoComissao AbaterComissao(double comissao, double recebido, double percentualAbatimento)
{
    // A zero, negative or NaN percentage changes nothing. With 10 per cent, a commission of 200
    // and 1000 received become 180, 20 taken off and 900.
    if (!(percentualAbatimento > 0))
        return {comissao, 0, recebido};
    const double abatido = comissao * percentualAbatimento / 100.0;
    return {comissao - abatido, abatido, recebido - recebido * percentualAbatimento / 100.0};
}

void ResumoComissao::somar(BlocoComissao bloco, const QString& documento, double comissao)
{
    // The document matters just for DoMes, where "NF" decides whether the amount will enter the
    // base of the income tax.
    switch (bloco) {
    case BlocoComissao::Atrasada:
        atrasada += comissao;
        break;
    case BlocoComissao::DoMes:
        (documento == QLatin1String("NF") ? mesNotas : mesOutros) += comissao;
        break;
    case BlocoComissao::ACreditar:
        aCreditar += comissao;
        break;
    case BlocoComissao::Nenhum:
        break;
    }
}

double ResumoComissao::irpf(double percentualIrpf, double valorMinimoIrpf) const
{
    return RetencaoIrpfEmpenho(mesNotas, percentualIrpf, valorMinimoIrpf);
}

double ResumoComissao::liquidoMes(double percentualIrpf, double valorMinimoIrpf) const
{
    return brutoMes() - irpf(percentualIrpf, valorMinimoIrpf);
}

double ResumoComissao::total(double percentualIrpf, double valorMinimoIrpf) const
{
    // The tax comes off the month's part alone; the late and to-credit sums enter whole.
    return atrasada + liquidoMes(percentualIrpf, valorMinimoIrpf) + aCreditar;
}

double ParticipacaoPercentual(double parte, double total)
{
    return total == 0 ? 0.0 : parte / total * 100.0;
}

double PrecoMedioControle(double total, double quantidade)
{
    // A negative total gives 0, but a negative quantity under a positive total gives a negative
    // price.
    return total > 0 && quantidade != 0 ? total / quantidade : 0.0;
}
