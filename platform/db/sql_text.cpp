#include "platform/db/sql_text.h"

namespace db::detail {

int skipQuotedOrComment(const QString& s, int i)
{
    const int n = static_cast<int>(s.size());
    const QChar c = s[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        int j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                if (j + 1 < n && s[j + 1] == c) { // doubled quote inside
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
        const int j = static_cast<int>(s.indexOf(QLatin1Char('\n'), i));
        return j < 0 ? n : j + 1;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
        const int j = static_cast<int>(s.indexOf(QLatin1String("*/"), i + 2));
        return j < 0 ? n : j + 2;
    }
    return i;
}

static bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

static bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

ParsedSql parseParameters(const QString& s)
{
    ParsedSql out;
    out.sql.reserve(s.size());
    const int n = static_cast<int>(s.size());
    int i = 0;
    while (i < n) {
        const int after = skipQuotedOrComment(s, i);
        if (after != i) {
            out.sql += QStringView(s).mid(i, after - i);
            i = after;
            continue;
        }
        if (s[i] == QLatin1Char(':') && i + 1 < n && isNameStart(s[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(s[j]))
                ++j;
            out.names << s.mid(i + 1, j - i - 1).toUpper();
            out.sql += QLatin1Char('?');
            i = j;
            continue;
        }
        out.sql += s[i];
        ++i;
    }
    return out;
}

bool isBlankSql(const QString& s)
{
    const int n = static_cast<int>(s.size());
    int i = 0;
    while (i < n) {
        if (s[i].isSpace()) {
            ++i;
            continue;
        }
        const int after = skipQuotedOrComment(s, i);
        if (after == i || s[i] == QLatin1Char('\'') || s[i] == QLatin1Char('"'))
            return false;
        i = after;
    }
    return true;
}

} // namespace db::detail
