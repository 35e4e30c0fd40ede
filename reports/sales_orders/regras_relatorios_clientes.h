#pragma once
// Rules of the customer listings and of the billing forecast, free of any
// screen: the address texts of a customer line and the spread of an order's
// total over the term columns by the days of its instalments.
#include <QString>

#include <array>

namespace relatoriosclientes {

// The customer listing's address: street, ", " number, ". " district, each
// part only when it is not blank ("RUA A, 10. CENTRO", "RUA A. CENTRO").
QString EnderecoListagem(const QString& endereco, const QString& numero, const QString& bairro);
// The address column by city: the street and ", " number when the number is
// not blank, else the street alone.
QString EnderecoPorCidade(const QString& endereco, const QString& numero);
// The trade name when it is not blank, else the name.
QString NomeOuFantasia(const QString& fantasia, const QString& nome);

} // namespace relatoriosclientes

namespace previsaofaturamento {

// The eight term columns: "A Vista", "30 Dias" ... "180 Dias", "Mais 180".
constexpr int ClassesPrazo = 8;
// The column of an instalment due after `dias` days: 1 cash, 2-30, 31-60,
// 61-90, 91-120, 121-150, 151-180, above 180; -1 for no instalment (0 or less).
int ClassePrazo(int dias);
// An order's total over the columns: each column gets total x k / n, k its
// instalments and n all of them, rounded to cents; nothing without instalments.
std::array<double, ClassesPrazo> DistribuirTotal(double total, const std::array<int, 8>& dias);
// a / b x 100, 0 when b is 0 (a profit percentage, a column's share).
double Percentual(double a, double b);

} // namespace previsaofaturamento
