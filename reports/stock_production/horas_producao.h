#pragma once
// The hours of the daily production control as the production maps read
// them: texts of hours, ":" and two minute digits added up in whole minutes,
// the month's day titles and scheduled hours, the idle time and its share,
// and the labour cost of a lot per machine.
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The machine code of the total line of the hours maps.
inline constexpr int LinhaTotalHorasProducao = 99999999;

// "hh:mm" with any number of hour digits (surrounding blanks ignored) in
// minutes; an empty text is 0; anything else (no ":", letters, one minute
// digit) is no hours text.
std::optional<int> LerHorasProducao(const QString& texto);
// Minutes as hours, ":" and minutes, at least two hour digits: 6750 gives "112:30".
QString EscreverHorasProducao(int minutos);
// The idle time (scheduled less worked, may be negative): the whole hours
// toward zero with their sign, padded to two characters, ":" and the
// minutes: -90 gives "-1:30", 150 "02:30"; under an hour of excess keeps its
// sign: -30 gives "-00:30".
QString EscreverHorasOciosas(int minutos);

// What stops a generation on a text that is no hours text.
QString MensagemHorarioInvalidoControle(const QString& texto, int numero);
QString MensagemHorarioInvalidoMaquina(const QString& texto, int maquina);

// The first day of the month and the first day of the next one; an invalid
// pair when the year or month names no month.
struct PeriodoMes {
    QDate inicio;
    QDate fim; // exclusive
};
PeriodoMes PeriodoDoMes(int ano, int mes);

// The 31 day titles of a month ("Seg 01"), empty past its last day.
QStringList TitulosDiasMes(int ano, int mes);

// The minutes a machine is scheduled in a month: the weekday's minutes
// (Monday first, Sunday last) summed over the month's dates.
int MinutosProgramadosMes(int ano, int mes, const std::array<int, 7>& segundaADomingo);

// The idle share of the scheduled time, 100 / scheduled x (scheduled - worked),
// to three decimals; 0 when nothing was scheduled.
double PercentualOciosidade(int programado, int trabalhado);

// The labour of a lot on one machine: its minutes, and each hours text's
// whole hours (as minutes) and its minutes times the hourly rate of its
// record, kept apart.
struct MaoObraMaquina {
    int minutos = 0;
    double valorHoras = 0;
    double valorMinutos = 0;
    void adicionar(int minutosTexto, double valorHora);
    // The machine's cost: the hours part and the minutes part each rounded
    // to a whole number (a half to the even one), their sum / 60 to cents.
    double valor() const;
};
// The time per unit of a lot of `quantidade` units: whole minutes of the
// division as an hours text, empty under one minute or without units.
QString HoraUnitariaLote(int minutos, int quantidade);
// The cost per unit, rounded to cents; 0 without units.
double CustoUnitarioLote(double total, int quantidade);
