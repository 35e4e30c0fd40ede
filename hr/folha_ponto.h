#pragma once
// Time sheets: a day row measured against the employee's working-hour
// schedule (normal, missing, extra, holiday-extra hours and the paid weekly
// rest), the printed sheet's rows with their totals, and what the day grid
// proposes (the next day, the schedule's times, the weekday).
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

// One day row of a sheet: times "hh:mm" or empty; the reason empty,
// "ATESTADO", "FALTA" or "FERIADO".
struct DiaFolhaPonto {
    QDate dia;
    QString entrada01, saida01, entrada02, saida02;
    QString motivo;
};

// A schedule row by column name (HORARIO_TRABALHO); an employee without a
// schedule has every text empty.
using LinhaHorarioTrabalho = QMap<QString, QString>;

// The company's two switches ("2" in PARSIS): subtract the coffee breaks;
// Saturday is never a scheduled working day.
struct ChavesFolhaPonto {
    bool usaHorarioCafe = false;
    bool sabadoHoraExtra = false;
};
// The current company's switches.
ChavesFolhaPonto ChavesFolhaPontoEmpresa();

// The amounts of one day (or of a sheet), in minutes.
struct HorasDia {
    int hn = 0;    // normal hours: the day's scheduled time
    int hf = 0;    // missing
    int he = 0;    // extra
    int he100 = 0; // extra on a holiday
    int dsr = 0;   // paid weekly rest
    void somar(const HorasDia& outro);
    // "hh:mm" of each, in the order printed: HN, HF, HE, HE 100%, DSR.
    QStringList textos() const;
    bool operator==(const HorasDia&) const = default;
};

// Saturday is a working day of the schedule: some Saturday hours and the
// switch off (the texts compared as they stand).
bool SabadoDiaUtil(const LinhaHorarioTrabalho& horario, const ChavesFolhaPonto& chaves);
// One day row against the schedule.
HorasDia CalcularHorasDia(const DiaFolhaPonto& dia, const LinhaHorarioTrabalho& horario,
                          const ChavesFolhaPonto& chaves);

// The printed sheet: a line per day row in the order given, each with its
// amounts, and their totals.
struct LinhaFolhaPontoImpressa {
    DiaFolhaPonto dia;
    QString diaSemana;
    HorasDia horas;
};
struct FolhaPontoImpressa {
    QList<LinhaFolhaPontoImpressa> linhas;
    HorasDia total;
};
FolhaPontoImpressa MontarFolhaPontoImpressa(const QList<DiaFolhaPonto>& dias, const LinhaHorarioTrabalho& horario,
                                           const ChavesFolhaPonto& chaves, const QStringList& diasSemana = {});

// "Dom" to "Sab"; empty for no date.
QString DiaSemanaFolhaPonto(const QDate& dia);
// The day a new row proposes: the day after the latest stored, else the
// period's first day, else today.
QDate ProximoDiaFolhaPonto(const std::optional<QDate>& ultimoGuardado, const QDate& periodoInicial,
                           const QDate& hoje);
// The four times the schedule proposes for the day (Saturday's hours on a
// Saturday, 00:00 on a Sunday, the weekday periods otherwise).
std::array<QString, 4> HorariosPropostosFolhaPonto(const LinhaHorarioTrabalho& horario, const QDate& dia);
// Fills the row's times from the schedule when it has a date and none of
// its four times is typed; true when it did.
bool ProporHorariosFolhaPonto(DiaFolhaPonto& linha, const std::optional<LinhaHorarioTrabalho>& horario);
// A time text with nothing typed in it ("", "  :  ").
bool HoraVazia(const QString& texto);
// A day outside the sheet's period, or entered twice: the warning told (the
// row is kept); empty when there is none.
QString AvisoDiaFolhaPonto(const QDate& dia, const QDate& inicial, const QDate& final, bool repetido);

inline const QString MotivoAtestado = QStringLiteral("ATESTADO");
inline const QString MotivoFalta = QStringLiteral("FALTA");
inline const QString MotivoFeriado = QStringLiteral("FERIADO");

namespace db {
class Transaction;
}
// The schedule of the employee of the company (FUNCIONARIO.HORARIO);
// nothing when he has none or it is not on file.
std::optional<LinhaHorarioTrabalho> LerHorarioFuncionario(db::Transaction& tr, int empresa, int funcionario);
