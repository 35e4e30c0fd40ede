#pragma once
// State registration (inscrição estadual) check: the number's length, fixed
// digits and check digits under the published rule of each state, old and
// new formats where a state has two.
#include <QString>

// True when the number is a valid registration of the state (two letters,
// any case). Separators (".", "-", "/", blanks) are ignored; São Paulo's
// rural producers keep their leading "P". An unknown state is refused.
bool ValidarInscricaoEstadual(const QString& estado, const QString& inscricao);
