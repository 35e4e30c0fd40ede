#pragma once
// What a cost centre records per month: its payroll split over accounts,
// its hours (available, worked) with the actual cost of a worked hour, and
// the employees' hour cost with each centre's average labour cost.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {
class Transaction;
}
struct RegistroLogPagar;

namespace centrocusto {

// ---- Payroll ----

// The supplier under which a payroll entry's "FP" titles are keyed.
inline constexpr int FornecedorFolhaPagamento = 231;
inline const QString DocumentoFolhaPagamento = QStringLiteral("FP");

// The entry's total: the sum of its stored lines, to the cent.
double TotalSalario(const QList<double>& valores);
// Another entry of the company for that year, month and centre (0: none).
int FolhaDoPeriodo(db::Transaction& tr, int empresa, int ano, int mes, int centro, int exceto);
// The same read after the centre's row is locked in `tr`, before the entry
// is stored: two stations storing one period meet at that lock.
int FolhaDoPeriodoTravada(db::Transaction& tr, int empresa, int ano, int mes, int centro, int exceto);
// Another hours row of the company for that year, month and centre (0: none);
// the locked form reads it after the centre's row is locked in `tr`, where the
// row is stored: two stations storing one period meet at that lock, and the
// later one finds the earlier's.
int HorasDoPeriodo(db::Transaction& tr, int empresa, int ano, int mes, int centro, int exceto);
int HorasDoPeriodoTravado(db::Transaction& tr, int empresa, int ano, int mes, int centro, int exceto);
// Another depreciation row of the company for that year (none: a row without
// year), month, centre and account (0: none); the locked form reads it after
// the centre's row is locked in `tr`, where the row is stored.
int DepreciacaoDoPeriodo(db::Transaction& tr, int empresa, std::optional<int> ano, int mes, int centro,
                         const QString& planoContas, int exceto);
int DepreciacaoDoPeriodoTravada(db::Transaction& tr, int empresa, std::optional<int> ano, int mes, int centro,
                                const QString& planoContas, int exceto);
// What the entry's titles have been paid.
double TotalPagoFolha(db::Transaction& tr, int empresa, int fornecedor, int numero);
// The net salary may change unless paid titles hang on a stored one.
bool PodeAlterarSalarioLiquido(double pago, double liquidoGuardado, double liquidoNovo);
// Why the entry cannot be deleted (empty: it can), and how many payments
// its titles have, for the question asked first.
struct SituacaoExclusaoFolha {
    QString recusa;
    int pagamentos = 0;
};
SituacaoExclusaoFolha VerificarExclusaoFolha(db::Transaction& tr, int empresa, int numero);
// The entry's titles deleted (payments reversed, the one cheque deleted),
// the entry left to the caller, in the caller's transaction. pagamentosLidos:
// the payments VerificarExclusaoFolha counted for the question; titles paid
// or reversed meanwhile refuse the deletion (ExcluirTitulosPagar).
QList<RegistroLogPagar> ExcluirTitulosFolha(db::Transaction& tr, int empresa, int numero,
                                            std::optional<int> pagamentosLidos = std::nullopt);
// Deletes the entry with its lines and its titles (payments reversed, the one
// cheque deleted), in the caller's transaction. Answers the titles' history
// rows for after the commit. Throws ErroPagar when refused.
QList<RegistroLogPagar> ExcluirFolhaPagamento(db::Transaction& tr, int empresa, int numero);

// ---- Hours ----

struct HorasVariante {
    double maquinaInstalada = 0, homemInstalada = 0, extra = 0, recebidaBanco = 0, paradaBanco = 0, falta = 0;
};
// Machine and man hours, overtime and hours received, less hours parked and absences.
double HorasDisponiveis(const HorasVariante& h);
double HorasTrabalhadas(double percentualOcupacao, double horasDisponiveis);

struct ContaCustoCentro {
    QString planoContas;
    double soma = 0;
    std::optional<double> percentual; // the centre's share of the account; none: all of it
};
// The titles' amounts weighted by the centre's share, over the hours worked;
// nothing when no hour was worked.
std::optional<double> CustoHoraRealizado(const QList<ContaCustoCentro>& contas, double horasTrabalhadas);
// The same from the titles issued in the month with the centre.
std::optional<double> CalcularCustoHoraRealizado(db::Transaction& tr, int empresa, int centro, int ano, int mes,
                                                 double horasTrabalhadas);

// ---- Employees' hour cost ----

struct RegistroLogCusto {
    QString referencia;
};
struct ResultadoCustoHora {
    QList<RegistroLogCusto> funcionarios;
    QList<RegistroLogCusto> centros;
    // Employees whose unhealthy-work addition was left out: no monthly hours.
    QStringList semHorasInsalubridade;
};
// Every employee's hour cost again, copied into the centres' employee lines,
// and each centre's average labour cost; in the caller's transaction.
// progresso(feitos, total) after each employee and centre.
ResultadoCustoHora AtualizarCustoHoraFuncionarios(db::Transaction& tr, int empresa,
                                                  const std::function<void(int, int)>& progresso = {});

} // namespace centrocusto
