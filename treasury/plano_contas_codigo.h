#pragma once
// Chart-of-accounts codes: five segments of 2, 2, 2, 2 and 3 digits with the
// dots ("01.02.03.04.005"). An account of level k has its first k segments
// filled and the others blank ("01.02.  .  .   " is of level 2); in text
// order an account lies right before the accounts below it.
#include "frames/cadastros.h" // MascaraPlanoContas

#include <QString>

inline constexpr int TamanhoCodigoPlanoContas = 15;

inline const QString MensagemCodigoPlanoContasInvalido =
    QStringLiteral("Código do Plano de Contas inválido. Utilize o formato 99.99.99.99.999. Verifique...");

// The code in its 15 characters: what is missing at the end taken from the
// empty mask, dots included ("01.02" -> "01.02.  .  .   "); a longer text is
// returned as it is.
QString CompletarCodigoPlanoContas(const QString& codigo);
// The level (1 to 5): the first of the segments 2 to 5 that is blank ends the
// account.
int NivelPlanoContas(const QString& codigo);
// The highest code of the account's subtree: its blank segments as nines
// ("01.02.  .  .   " -> "01.02.99.99.999"); an account of level 5 is its own.
QString LimiteSubarvorePlanoContas(const QString& codigo);
// The code follows the layout: the dots in place, every segment all digits or
// all blank, the first one filled and no filled segment after a blank one.
bool CodigoPlanoContasValido(const QString& codigo);
