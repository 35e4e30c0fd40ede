#pragma once
// Rounding and Brazilian number texts, independent of the machine's locale.
#include <QString>

namespace os {

// Rounds half away from zero to the given decimals (0 .. 15). The decision is
// taken on the value's shortest decimal form, so 1.005 (held by a double just
// below the half) still rounds to 1.01. Not-finite values come back unchanged.
double roundHalfAway(double value, int decimals);

// "1.234,57": rounded half away from zero, "," as decimal separator and,
// with thousands, "." between the groups. Never "-0,00".
QString formatNumber(double value, int decimals, bool thousands = true);

// Reads "1.234,56", "-12,5", "  7 " ("." groups thousands, "," is the decimal
// separator). An empty text or a text that is not a number gives 0 and, when
// ok is given, false there.
double parseNumber(const QString& text, bool* ok = nullptr);

} // namespace os
