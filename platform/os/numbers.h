#pragma once
// Rounding and Brazilian number texts, independent of the machine's locale.
#include <QString>

namespace os {

// Rounds half away from zero to the given decimals (0 .. 15). The decision is
// taken on the value's decimal form to fifteen significant digits (what a
// display of the double shows), so 1.005 (held by a double just below the
// half) and 27.225 computed as 10 * 0.9075 * 3 round up as they read. Not-
// finite values come back unchanged. The program's one rounding of amounts.
double roundHalfAway(double value, int decimals);
// The same reading of the value, an exact half going to the even neighbour
// (0.12345 and 0.12355 at four decimals give 0.1234 and 0.1236). For the
// figures whose stored form rounds so.
double roundHalfEven(double value, int decimals);

// The stored forms: money "0.00", quantities and other three-decimal figures
// "0.000", prices, weights and volumes "0.00000". A figure that cannot be
// computed (a division by nothing) is stored as 0.
double roundStored(double value, int decimals);
inline double roundMoney(double value) { return roundStored(value, 2); }
inline double roundQuantity(double value) { return roundStored(value, 3); }
inline double roundPrice(double value) { return roundStored(value, 5); }

// "1.234,57": rounded half away from zero, "," as decimal separator and,
// with thousands, "." between the groups. Never "-0,00".
QString formatNumber(double value, int decimals, bool thousands = true);

// Reads "1.234,56", "-12,5", "  7 " ("," is the decimal separator; "." only
// groups thousands, between groups of three digits before the comma, so
// "1.5" or "12.50" do not read). An empty text or a text that is not a number
// gives 0 and, when ok is given, false there.
double parseNumber(const QString& text, bool* ok = nullptr);

} // namespace os
