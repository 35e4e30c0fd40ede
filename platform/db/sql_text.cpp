#include "platform/db/sql_text.h"

#include <vector>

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

namespace {

// One word of the statement outside strings, comments and parentheses.
struct TopLevelWord {
    int start, end;
    QString upper;
};

std::vector<TopLevelWord> topLevelWords(const QString& s)
{
    std::vector<TopLevelWord> words;
    const int n = static_cast<int>(s.size());
    int depth = 0;
    int i = 0;
    while (i < n) {
        const int after = skipQuotedOrComment(s, i);
        if (after != i) {
            i = after;
            continue;
        }
        const QChar c = s[i];
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (isNameStart(c) && (i == 0 || !isNameChar(s[i - 1])) && (i == 0 || s[i - 1] != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && isNameChar(s[j]))
                ++j;
            if (depth == 0)
                words.push_back({i, j, s.mid(i, j - i).toUpper()});
            i = j;
            continue;
        }
        ++i;
    }
    return words;
}

} // namespace

QString selectForRowsOf(const QString& s)
{
    const std::vector<TopLevelWord> w = topLevelWords(s);
    if (w.size() < 3)
        return {};
    int targetStart = -1;
    QString targetEnd; // the word that ends the table (and alias)
    if (w[0].upper == QLatin1String("UPDATE")) {
        targetStart = w[0].end;
        targetEnd = QStringLiteral("SET");
    } else if (w[0].upper == QLatin1String("DELETE") && w[1].upper == QLatin1String("FROM")) {
        targetStart = w[1].end;
        targetEnd = QStringLiteral("WHERE");
    } else {
        return {};
    }
    int targetStop = -1, where = -1, whereStop = static_cast<int>(s.size());
    for (size_t k = 1; k < w.size(); ++k) {
        if (targetStop < 0 && w[k].start >= targetStart && w[k].upper == targetEnd)
            targetStop = w[k].start;
        if (where < 0 && w[k].upper == QLatin1String("WHERE")) {
            where = w[k].end;
        } else if (where >= 0 && (w[k].upper == QLatin1String("RETURNING") || w[k].upper == QLatin1String("PLAN")
                                  || w[k].upper == QLatin1String("ORDER") || w[k].upper == QLatin1String("ROWS"))) {
            whereStop = w[k].start;
            break;
        }
    }
    if (targetStop < 0 || where < 0)
        return {};
    const QString target = s.mid(targetStart, targetStop - targetStart).trimmed();
    const QString condition = s.mid(where, whereStop - where).trimmed();
    if (target.isEmpty() || condition.isEmpty())
        return {};
    return QStringLiteral("SELECT * FROM %1 WHERE %2").arg(target, condition);
}

} // namespace db::detail
