/*
 * Works out the quantity, value, freight and delivery address printed for an order item, as plain
 * functions that keep no state.
 */
#include "reports/sales_orders/regras_pedidos_detalhados.h"

#include "platform/os/numbers.h"

namespace pedidosdetalhados {

ColunasItem ColunasPorStatus(const QString& status, double quantidade, const QVariant& faturada, double valor,
                             double total)
{
    // The match is exact, including case; any other status falls through to the ordered figures,
    // whose total is passed on unrounded.
    if (status == QLatin1String("Faturado") || status == QLatin1String("Cancelado")) {
        const double f = faturada.isNull() ? 0 : faturada.toDouble();
        return {f, os::roundMoney(f * valor)};
    }
    return {quantidade, total};
}

ColunasItem ColunasAFaturar(double quantidade, const QVariant& faturada, double valor)
{
    // With 10 ordered, 4 billed and a price of 2.50, the balance is 6 and its value 15.00.
    const double saldo = quantidade - (faturada.isNull() ? 0 : faturada.toDouble());
    return {saldo, os::roundMoney(saldo * valor)};
}

double FreteItem(double quantidade, double fretePorUnidade)
{
    return os::roundMoney(quantidade * fretePorUnidade);
}

QString EnderecoEntrega(const QString& endereco, const QString& numero, const QString& bairro, const QString& cep,
                        const QString& cidade, const QString& estado)
{
    // Only the street decides; other blank parts still print with their separators.
    if (endereco.trimmed().isEmpty())
        return QString();
    const QString s = QStringLiteral(" - ");
    return QStringLiteral("End. Entrega: ") + endereco + QStringLiteral(", ") + numero + s + bairro + s + cep + s +
           cidade + s + estado;
}

} // namespace pedidosdetalhados
