#pragma once
// The yearly budget of the monthly fixed expenses: one line per expense with
// a plan for each month, the amounts really spent (the payable titles of the
// accounts linked to the expense, by month of their due date), the revenue
// forecast against the real revenue, and the adjustment that lowers a
// month's plan to what was spent.
#include "platform/os/numbers.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace db {
class Transaction;
}

namespace orcamento {

using Meses = std::array<double, 12>;

// The month part of the budget's column names, January first ("MARCO"
// without the cedilla): MARCO_PREVISTO, MARCO_PREVISTO_ORIGINAL, FATURAMENTO_MARCO.
QString ColunaMes(int mes); // 1..12
QString ColunaPrevisto(int mes);
QString ColunaPrevistoOriginal(int mes);
QString ColunaFaturamento(int mes);

// The twelve months summed, to the cent.
double SomaMeses(const Meses& meses);

enum class TipoGasto { Fixos, Variaveis, Todos };
// "Custo Fixo", "Custo Variável"; empty for Todos.
QString TextoTipoGasto(TipoGasto tipo);
inline const QString CustoFixo = QStringLiteral("Custo Fixo");
inline const QString CustoVariavel = QStringLiteral("Custo Variável");

// A variable cost with a share of the billing takes its plan from the
// revenue forecast: each month the forecast / 100 × the share, to the cent.
bool PrevistoPeloFaturamento(const QString& tipoGasto, double percentual);
Meses PrevistoDoFaturamento(const Meses& faturamento, double percentual);

// One month of one line closed by the balance adjustment. A plan of 0 or
// one already reached by what was spent stays; otherwise the plan becomes
// what was spent and the original plan is kept, unless one is kept already.
struct AcertoMes {
    bool altera = false;
    double previsto = 0;
    double original = 0;
};
AcertoMes AcertarMes(double previsto, double realizado, std::optional<double> originalGuardado);

struct LinhaOrcamento {
    int gasto = 0;
    QString descricao;
    Meses previsto{};
    Meses realizado{};
    double totalPrevisto() const { return SomaMeses(previsto); }
    double totalRealizado() const { return SomaMeses(realizado); }
};

// The total boxes of the screen, kept by differences as lines are posted
// and removed: each change takes out what the line added before.
struct TotaisOrcamento {
    Meses previsto{};
    Meses realizado{};
    double totalPrevisto = 0;
    double totalRealizado = 0;
    // antes: the line as last added (nullptr for a new one); depois: as it is
    // now (nullptr when removed).
    void aplicar(const LinhaOrcamento* antes, const LinhaOrcamento* depois);
};

struct GastoFixoMensal {
    int codigo = 0;
    QString descricao;
    QString tipo;
    double percentualFaturamento = 0;
};
std::optional<GastoFixoMensal> LerGastoFixoMensal(db::Transaction& tr, int empresa, int codigo);

// What was spent per expense and month of the year: one grouped query over
// the titles due in the year (a date range), only expenses of the kind.
QHash<int, Meses> LerRealizadoGastos(db::Transaction& tr, int empresa, int ano, TipoGasto tipo);
// The receivable titles issued in each month of the year.
Meses LerFaturamentoRealizado(db::Transaction& tr, int empresa, int ano);

int ProximoNumeroOrcamento(db::Transaction& tr, int empresa);
// The stored years of the company, newest first.
QList<int> AnosOrcamento(db::Transaction& tr, int empresa);

struct Orcamento {
    bool existe = false; // the year has a header
    Meses faturamento{};
    QList<LinhaOrcamento> linhas; // ordered by the expense's description
    QHash<int, Meses> realizado;  // every expense of the kind listed
    // Stored lines whose expense no longer exists (listed only under Todos).
    QList<int> descartadas;
};
Orcamento CarregarOrcamento(db::Transaction& tr, int empresa, int ano, TipoGasto tipo);

// Stores the lines of the kind shown (the other kind's stored lines stay),
// with the header (created when missing; the forecasts written when given).
// Each expense's stored original plans are carried over. Refused, with
// nothing written, for an expense given twice, unknown, or of the other kind,
// and when `lido`, the year as the screen loaded it, is no longer what is
// stored (its header locked): another station changed it meanwhile.
QString GravarOrcamento(db::Transaction& tr, int empresa, int ano, TipoGasto tipo, const QList<LinhaOrcamento>& linhas,
                        const std::optional<Meses>& faturamento, const QDate& hoje,
                        const std::optional<Orcamento>& lido = std::nullopt);
QString MensagemOrcamentoAlterado(int ano);

// Copies the stored year into the next (header forecasts when asked, every
// line of every kind). Refused when the next year exists or the year has no line.
QString CopiarOrcamentoProximoAno(db::Transaction& tr, int empresa, int ano, bool faturamento, const QDate& hoje);

// Deletes the year with its lines of every kind; false when it has no header.
bool ExcluirOrcamento(db::Transaction& tr, int empresa, int ano);

struct ResultadoAcerto {
    int linhasAlteradas = 0;
    bool faturamentoAlterado = false;
};
// Lowers the month's plan of every line to what was spent (AcertarMes),
// recomputing the line's total; with the revenue budget, the month's
// forecast to the real revenue. Runs in the caller's transaction.
ResultadoAcerto AcertarSaldosOrcamento(db::Transaction& tr, int empresa, int ano, int mes, bool faturamento);

} // namespace orcamento
