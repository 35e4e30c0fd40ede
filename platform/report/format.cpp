#include "platform/report/format.h"

#include <QDateTime>

#include <cmath>
#include <cstdio>
#include <string>

namespace report {

namespace {

// The value scaled by 10^decimals as a decimal digit string, rounded half
// away from zero. Works on the 15 significant digits a double holds
// reliably, which removes the binary noise below them.
std::string scaledDigits(double value, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string mantissa;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mantissa.push_back(*p);
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;

    const int keep = exponent + decimals + 1; // digits at or above 10^-decimals
    std::string n;
    bool roundUp = false;
    if (keep <= 0) {
        n = "0";
        roundUp = keep == 0 && mantissa[0] >= '5';
    } else {
        for (int i = 0; i < keep; ++i)
            n.push_back(i < int(mantissa.size()) ? mantissa[i] : '0');
        roundUp = keep < int(mantissa.size()) && mantissa[keep] >= '5';
    }
    if (roundUp) {
        int i = int(n.size()) - 1;
        while (i >= 0 && n[i] == '9')
            n[i--] = '0';
        if (i < 0)
            n.insert(n.begin(), '1');
        else
            ++n[i];
    }
    return n;
}

void splitDigits(double value, int decimals, std::string& intPart, std::string& fracPart)
{
    std::string n = scaledDigits(value, decimals);
    if (int(n.size()) < decimals + 1)
        n.insert(0, std::string(decimals + 1 - n.size(), '0'));
    intPart = n.substr(0, n.size() - decimals);
    fracPart = n.substr(n.size() - decimals);
    const auto nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
}

struct Section {
    QString prefix, suffix;
    int intZeros = 0;
    int decZeros = 0;
    int decMax = 0;
    bool thousands = false;
    bool hasDigits = false;
};

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

Section parseSection(const QString& s)
{
    Section sec;
    bool inDigits = false, afterDigits = false, afterPoint = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'"' || c == u'\'') {
            const int end = s.indexOf(c, i + 1);
            const QString lit = s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1);
            (inDigits || afterDigits ? sec.suffix : sec.prefix) += lit;
            if (inDigits)
                afterDigits = true, inDigits = false;
            i = end < 0 ? s.size() : end;
            continue;
        }
        if (isPlaceholder(c) && !afterDigits) {
            inDigits = true;
            sec.hasDigits = true;
            if (c == u'.')
                afterPoint = true;
            else if (c == u',')
                sec.thousands = true;
            else if (afterPoint) {
                ++sec.decMax;
                if (c == u'0')
                    sec.decZeros = sec.decMax;
            } else if (c == u'0')
                ++sec.intZeros;
            continue;
        }
        if (inDigits)
            afterDigits = true, inDigits = false;
        (afterDigits ? sec.suffix : sec.prefix) += c;
    }
    return sec;
}

QString groupThousands(const std::string& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += QChar(digits[i]);
    }
    return out;
}

QString applySection(double absValue, const Section& sec, bool negativeSign)
{
    if (!sec.hasDigits)
        return sec.prefix + sec.suffix;
    std::string ip, fp;
    splitDigits(absValue, sec.decMax, ip, fp);
    while (int(fp.size()) > sec.decZeros && fp.back() == '0')
        fp.pop_back();
    if (int(ip.size()) < sec.intZeros)
        ip.insert(0, std::string(sec.intZeros - ip.size(), '0'));
    if (sec.intZeros == 0 && ip == "0")
        ip.clear();
    QString out = sec.thousands ? groupThousands(ip) : QString::fromLatin1(ip.c_str());
    if (!fp.empty())
        out += u',' + QString::fromLatin1(fp.c_str());
    const bool zero = ip.find_first_not_of('0') == std::string::npos
        && fp.find_first_not_of('0') == std::string::npos;
    return (negativeSign && !zero ? QStringLiteral("-") : QString()) + sec.prefix + out + sec.suffix;
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace


QString formatNumber(double value, const QString& mask)
{
    if (!std::isfinite(value))
        return QString();
    const QStringList sections = mask.split(u';');
    const bool negative = std::signbit(value) && value != 0;
    if (sections.size() >= 2 && negative)
        return applySection(std::fabs(value), parseSection(sections.at(1)), false);
    const Section first = parseSection(sections.at(0));
    if (sections.size() >= 3 && !sections.at(2).isEmpty()) {
        // The zero section applies to what rounds to zero under the first.
        if (roundHalfAway(value, first.decMax) == 0)
            return applySection(0, parseSection(sections.at(2)), false);
    }
    return applySection(std::fabs(value), first, negative);
}

int maskDecimals(const QString& mask)
{
    const Section first = parseSection(mask.section(u';', 0, 0));
    return first.hasDigits ? first.decMax : -1;
}

QString formatDateTime(const QDateTime& value, const QString& mask)
{
    if (!value.isValid())
        return QString();
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool lastWasHour = false;
    int i = 0;
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < mask.size() && mask.at(i + n).toLower() == c)
            ++n;
        return n;
    };
    while (i < mask.size()) {
        const QChar c = mask.at(i).toLower();
        int n = 0;
        if (c == u'd') {
            n = run(c);
            out += n >= 2 ? twoDigits(d.day()) : QString::number(d.day());
            lastWasHour = false;
        } else if (c == u'm') {
            n = run(c);
            if (lastWasHour)
                out += n >= 2 ? twoDigits(t.minute()) : QString::number(t.minute());
            else
                out += n >= 2 ? twoDigits(d.month()) : QString::number(d.month());
            lastWasHour = false;
        } else if (c == u'y') {
            n = run(c);
            out += n >= 3 ? QString::number(d.year()).rightJustified(4, u'0') : twoDigits(d.year() % 100);
            lastWasHour = false;
        } else if (c == u'h') {
            n = run(c);
            out += n >= 2 ? twoDigits(t.hour()) : QString::number(t.hour());
            lastWasHour = true;
        } else if (c == u'n') {
            n = run(c);
            out += n >= 2 ? twoDigits(t.minute()) : QString::number(t.minute());
            lastWasHour = false;
        } else if (c == u's') {
            n = run(c);
            out += n >= 2 ? twoDigits(t.second()) : QString::number(t.second());
            lastWasHour = false;
        } else if (c == u'"' || c == u'\'') {
            const int end = mask.indexOf(mask.at(i), i + 1);
            out += mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
            n = (end < 0 ? mask.size() : end + 1) - i;
        } else {
            out += mask.at(i);
            n = 1;
        }
        i += n;
    }
    return out;
}

bool isNumeric(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString formatValue(const QVariant& value, const QString& mask)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return formatDateTime(QDateTime(value.toDate(), QTime(0, 0)), mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask);
    case QMetaType::QDateTime:
        return formatDateTime(value.toDateTime(), mask.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : mask);
    case QMetaType::QTime:
        return formatDateTime(QDateTime(QDate(1899, 12, 30), value.toTime()), mask.isEmpty() ? QStringLiteral("hh:nn:ss") : mask);
    case QMetaType::Double: case QMetaType::Float:
        if (mask.isEmpty())
            return formatNumber(value.toDouble(), QStringLiteral("0.##############"));
        return formatNumber(value.toDouble(), mask);
    default:
        break;
    }
    if (isNumeric(value)) {
        if (mask.isEmpty())
            return value.toString();
        return formatNumber(value.toDouble(), mask);
    }
    return value.toString();
}

} // namespace report
