/*
 * Formats customer addresses and names for listings, and spreads an invoicing total over payment
 * term classes, using stateless functions.
 */
#include "reports/sales_orders/regras_relatorios_clientes.h"

#include "platform/os/numbers.h"

namespace relatoriosclientes {

QString EnderecoListagem(const QString& endereco, const QString& numero, const QString& bairro)
{
    QString r = endereco.trimmed();
    // A separator is added only when text precedes it, so a lone number prints without a leading
    // comma.
    if (!numero.trimmed().isEmpty())
        r += (r.isEmpty() ? QString() : QStringLiteral(", ")) + numero.trimmed();
    if (!bairro.trimmed().isEmpty())
        r += (r.isEmpty() ? QString() : QStringLiteral(". ")) + bairro.trimmed();
    return r;
}

QString EnderecoPorCidade(const QString& endereco, const QString& numero)
{
    if (numero.trimmed().isEmpty())
        return endereco;
    return endereco + QStringLiteral(", ") + numero;
}

QString NomeOuFantasia(const QString& fantasia, const QString& nome)
{
    return fantasia.trimmed().isEmpty() ? nome : fantasia;
}

} // namespace relatoriosclientes

namespace previsaofaturamento {

int ClassePrazo(int dias)
{
    // Zero or negative days mark an unused term, which DistribuirTotal skips.
    if (dias <= 0)
        return -1;
    if (dias == 1)
        return 0;
    if (dias > 180)
        return 7;
    return (dias + 29) / 30; // 2-30 -> 1, 31-60 -> 2, ... 151-180 -> 6
}

std::array<double, ClassesPrazo> DistribuirTotal(double total, const std::array<int, 8>& dias)
{
    // k counts the terms in each class. ClassesPrazo must be at least 8, since ClassePrazo returns
    // up to 7.
    std::array<int, ClassesPrazo> k{};
    int n = 0;
    for (int d : dias) {
        const int c = ClassePrazo(d);
        if (c >= 0) {
            ++k[c];
            ++n;
        }
    }
    std::array<double, ClassesPrazo> r{};
    if (n == 0)
        return r;
    // A total of 100 over terms of 28, 30 and 60 days gives 66.67 to class 1 and 33.33 to class 2.
    for (int c = 0; c < ClassesPrazo; ++c)
        if (k[c] > 0)
            r[c] = os::roundHalfAway(total * k[c] / n, 2);
    return r;
}

double Percentual(double a, double b)
{
    return b == 0 ? 0 : a / b * 100;
}

} // namespace previsaofaturamento
