#pragma once
// The quarterly expenses by cost centre: per cost centre and account, the
// budget and the actual expense of each month of a quarter, the quarter's
// totals and the year's up to its last month, an account's share in a cost
// centre applied to both; and the hourly cost of a centre's month. Pure
// functions of the grouped rows.
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

// The payables of one company, cost centre, account and month.
struct RealizadoMesCentro {
    int empresa = 0;
    int centro = 0;
    QString descricaoCentro;
    QString tipoCentro;
    QString conta;
    QString descricaoConta;
    int mes = 0;
    double valor = 0;
};

// (company, cost centre, account) and (company, account).
using ChaveAlocacao = std::tuple<int, int, QString>;
using ChaveOrcamento = std::pair<int, QString>;

struct LinhaTrimestral {
    int empresa = 0;
    int centro = 0;
    QString descricaoCentro;
    QString tipoCentro;
    QString conta;
    QString descricaoConta;
    std::array<double, 3> orcado{};
    std::array<double, 3> realizado{};
    double trimestreOrcado = 0;
    double trimestreRealizado = 0;
    double anoOrcado = 0;
    double anoRealizado = 0;
};

// The first month of the quarter of a combo index (0 to 3; any other: the fourth).
int PrimeiroMesTrimestre(int indice);

// One line per company, cost centre and account with payables in the
// quarter beginning at primeiroMes, ordered by the centre's type, the centre
// and the account. `realizados` runs from January to the quarter's last
// month; an allocated share (none: 100 %) multiplies the actual and the
// budget alike; the budget of an account is its company's twelve planned
// months. Amounts in cents.
std::vector<LinhaTrimestral> MontarDespesasTrimestrais(const std::vector<RealizadoMesCentro>& realizados, int primeiroMes,
                                                       const std::map<ChaveAlocacao, double>& alocacoes,
                                                       const std::map<ChaveOrcamento, std::array<double, 12>>& orcamentos);

// A month's sum over a centre's hours worked; 0 when there are none.
double CustoHora(double soma, double horas);
