#pragma once
// The hours a machine is available on a weekday: "hh:mm" texts (two-digit
// hours, ":", two-digit minutes) that the hour reports cut by position.
// What is typed through the "##:##" mask is read by NormalizarHora (hr/horas.h):
// blanks count as "0", so "8_:__" is 80:00 and no time of day.
#include "hr/horas.h"

struct DiaHoraDisponivel {
    const char* coluna;   // "HORA_DISPONIVEL_SEGUNDA"
    const char* rotulo;   // "Segunda"
    const char* mensagem; // refused value
};
// Monday to Sunday, in the order the screen checks them.
const DiaHoraDisponivel (&DiasHoraDisponivel())[7];
