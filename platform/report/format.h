#pragma once
#include "platform/os/numbers.h"
// Value formatting for printed reports, in the Brazilian convention:
// decimal comma, dot thousands, dates as dd/mm/yyyy.
#include <QString>
#include <QVariant>

namespace report {

// Rounds half away from zero on the decimal value the double stands for,
// so 1.005 (held as 1.00499999...) rounds to 1.01.
// The program's one rounding of money and quantities.
using os::roundHalfAway;

// Number masks in the designers' notation: "0" a digit, "#" an optional
// digit, "," thousands grouping, "." the decimal point, quoted text kept
// literally, up to three sections "positive;negative;zero".
// ",0.00" -> "1.234,50"; ",0.000" -> "0,125"; "00" -> "07".
QString formatNumber(double value, const QString& mask);

// Date and time masks: d dd m mm yy yyyy h hh n nn s ss; "mm" right after
// an hour means minutes. Other characters are copied.
QString formatDateTime(const QDateTime& value, const QString& mask);

// A field's printed text: numbers through formatNumber (no mask: as many
// decimals as needed), dates "dd/mm/yyyy", date-times "dd/mm/yyyy hh:nn:ss",
// texts as they stand, null as empty.
QString formatValue(const QVariant& value, const QString& mask = QString());

// The decimals a number mask prints (its first section); -1 for a mask
// that prints no number (empty, or literal text only).
int maskDecimals(const QString& mask);

// True for the QVariant types printed as numbers.
bool isNumeric(const QVariant& value);

} // namespace report
