#pragma once
// Times of day and durations kept as "hh:mm" texts, the arithmetic in whole
// minutes, and the check of a working-hour schedule before it is saved.
#include <QString>
#include <QList>

#include <functional>
#include <optional>

// A time typed through the "##:##" mask: every character other than the
// digits 1 to 9 and the colon becomes "0" (the mask's blanks are zeros). The
// normalised text when it reads as a time of day (00:00 to 23:59), nothing
// otherwise (an empty text included).
std::optional<QString> NormalizarHora(const QString& texto);
// The same for a duration: any two-digit hours, minutes 00 to 59.
std::optional<QString> NormalizarDuracao(const QString& texto);

// "hh:mm" (any number of hour digits) in minutes; 0 when it is not such a text.
int HoraParaMinutos(const QString& texto);
// Minutes as "hh:mm", the hours never cut: 6000 gives "100:00".
QString MinutosParaHora(int minutos);

// The checked fields of a schedule, in the order the save checks them.
struct CampoHorarioTrabalho {
    QString coluna;
    QString mensagemDigitada; // told when a wrong time is typed
    QString mensagemGravacao; // told when the save finds it wrong
    bool duracao = false;     // a duration, not a time of day
    bool opcional = false;    // may stay empty
};
const QList<CampoHorarioTrabalho>& CamposHorarioTrabalho();

struct FalhaHorarioTrabalho {
    QString coluna;
    QString mensagem;
};
// The first field of the schedule (valor reads a column's text) that stops
// its save: a time that is no valid time (empty included), a DSR that is no
// duration, then a period or break that ends before it starts (periods do
// not cross midnight), told with the message of its end. Nothing when the
// schedule may be saved.
std::optional<FalhaHorarioTrabalho>
VerificarHorarioTrabalho(const std::function<QString(const QString& coluna)>& valor);
