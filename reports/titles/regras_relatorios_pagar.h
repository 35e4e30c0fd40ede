#pragma once
// Rules of the payables reports: the part of a fixed expense's monthly budget
// the month's titles have not covered yet, and the five levels of a chart of
// accounts code. Pure functions: no database, no screen.
#include <QDate>
#include <QString>

#include <array>
#include <map>
#include <vector>

// The months of one budget year a period takes, and the due dates whose
// titles count as realized for them.
struct FaixaOrcamento {
    int mesInicial = 1, mesFinal = 12;
    QDate realizadoDe, realizadoAte;
};

// The year of the initial date from its month to December, the year of the
// final date from January to its month, both months when the two are one
// year, and every year in between whole.
FaixaOrcamento FaixaOrcamentoAno(int ano, const QDate& inicial, const QDate& final);

// The due date of a budget line: the expense's due day in the month, or the
// month's last day when that day does not exist in it (31 in April, none).
QDate VencimentoOrcamento(int dia, int mes, int ano);

struct LinhaOrcamento {
    QDate vencimento;
    double valor = 0;  // rounded to cents
};

// The budget lines of one fixed expense in one year. previsto: the twelve
// monthly amounts; realizado: the month's titles (any value) for the months
// that have any. A month in the range with a budget above 0 gives:
//  - no titles: the whole budget only when listarOrcadas ("Listar Contas Orçadas");
//  - titles totalling above 0: the budget minus them only when listarOrcadas;
//  - titles totalling 0 or less: the budget minus them;
// and no line when that amount is not above 0.
std::vector<LinhaOrcamento> LinhasOrcamento(int ano, int diaVencimento, const std::array<double, 12>& previsto,
                                            const FaixaOrcamento& faixa, const std::map<int, double>& realizado,
                                            bool listarOrcadas);

// The code of a chart of accounts level (1 to 5) as the chart keeps it: the
// account's code cut after that level and completed with the mask's dots and
// blanks ("01.02.  .  .   " for level 2 of "01.02.03.04.005").
QString NivelPlanoContas(const QString& codigo, int nivel);
// The deepest level a code fills, 2 to 5 (a code shorter than level 3 counts as 2).
int ProfundidadePlanoContas(const QString& codigo);
