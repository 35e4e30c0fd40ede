#include "platform/os/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace os {

namespace {
double fromChars(const std::string& s)
{
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Both roundings decide on the value's decimal form to fifteen significant
// digits; they differ only on an exact half.
double roundDecimal(double value, int decimals, bool halfToEven)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    if (decimals < 0)
        decimals = 0;
    if (decimals > 15)
        decimals = 15;
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);

    // Fifteen significant digits: the decimal the user typed or the
    // computation meant, free of the binary representation's tail.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    const std::string text(buf, res.ptr);
    const auto ePos = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, ePos - 2); // 15 digits
    const int exponent = std::stoi(text.substr(ePos + 1));

    const int keep = exponent + 1 + decimals; // digits left before the cut
    if (keep >= static_cast<int>(digits.size()))
        return value;
    if (keep < 0)
        return negative ? -0.0 : 0.0;

    std::int64_t kept = keep == 0 ? 0 : std::stoll(digits.substr(0, keep));
    bool up = digits[keep] >= '5';
    if (halfToEven && digits[keep] == '5' && digits.find_first_not_of('0', keep + 1) == std::string::npos)
        up = kept % 2 != 0;
    if (up)
        ++kept;
    const double result = fromChars(std::to_string(kept) + "e-" + std::to_string(decimals));
    return negative ? -result : result;
}
} // namespace

double roundHalfAway(double value, int decimals)
{
    return roundDecimal(value, decimals, false);
}

double roundHalfEven(double value, int decimals)
{
    return roundDecimal(value, decimals, true);
}

double roundStored(double value, int decimals)
{
    return std::isfinite(value) ? roundHalfAway(value, decimals) : 0.0;
}

QString formatNumber(double value, int decimals, bool thousands)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 15)
        decimals = 15;
    if (!std::isfinite(value))
        return QString::number(value);
    double rounded = roundHalfAway(value, decimals);
    if (rounded == 0.0)
        rounded = 0.0; // drops the sign of -0

    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(rounded), std::chars_format::fixed, decimals);
    const QString plain = QString::fromLatin1(buf, res.ptr - buf);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? plain : plain.left(dot);
    const QString fraction = dot < 0 ? QString() : plain.mid(dot + 1);

    QString grouped;
    if (thousands) {
        for (qsizetype i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0)
                grouped.append(QLatin1Char('.'));
            grouped.append(whole.at(i));
        }
    } else {
        grouped = whole;
    }
    QString out = rounded < 0 ? QStringLiteral("-") + grouped : grouped;
    if (!fraction.isEmpty())
        out += QLatin1Char(',') + fraction;
    return out;
}

double parseNumber(const QString& text, bool* ok)
{
    if (ok)
        *ok = false;
    const QString t = text.trimmed();
    std::string plain;
    bool seenComma = false;
    int digitsBeforeComma = 0;  // of the whole part, leading zeros left out
    bool seenDigit = false;
    bool grouped = false;       // a thousands point was read
    int groupDigits = 0;        // digits since the last point or the start
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            plain.push_back(static_cast<char>(c.unicode()));
            if (!seenComma) {
                if (digitsBeforeComma > 0 || c != QLatin1Char('0'))
                    ++digitsBeforeComma;
                ++groupDigits;
            }
            seenDigit = true;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0) {
            if (c == QLatin1Char('-'))
                plain.push_back('-');
        } else if (c == QLatin1Char(',') && !seenComma) {
            if (grouped && groupDigits != 3)
                return 0.0;
            plain.push_back('.');
            seenComma = true;
        } else if (c == QLatin1Char('.') && !seenComma) {
            // A point only groups thousands: after one to three significant
            // digits, then between groups of exactly three. "1.5" or "0.125"
            // typed as a decimal point must not read as 15 or 125.
            if (grouped ? groupDigits != 3 : (digitsBeforeComma < 1 || digitsBeforeComma > 3))
                return 0.0;
            grouped = true;
            groupDigits = 0;
        } else {
            return 0.0;
        }
    }
    if (!seenDigit || (grouped && !seenComma && groupDigits != 3))
        return 0.0;
    double v = 0;
    auto res = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    if (res.ec != std::errc() || res.ptr != plain.data() + plain.size())
        return 0.0;
    if (ok)
        *ok = true;
    return v;
}

} // namespace os
