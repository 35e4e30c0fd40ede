#include "platform/ui/edit_mask.h"

#include "platform/os/numbers.h"

#include <QStringList>

#include <algorithm>

namespace ui {

// ---- EditMask --------------------------------------------------------------

EditMask::EditMask(const QString& declaration) : declaration_(declaration)
{
    // The mask proper ends at the first ';' that is not escaped.
    int end = -1;
    for (int i = 0; i < declaration.size(); ++i) {
        if (declaration[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (declaration[i] == QLatin1Char(';')) {
            end = i;
            break;
        }
    }
    const QString mask = end < 0 ? declaration : declaration.left(end);
    if (end >= 0) {
        const QString rest = declaration.mid(end + 1);
        const int sep = rest.indexOf(QLatin1Char(';'));
        const QString save = sep < 0 ? rest : rest.left(sep);
        storeLiterals_ = save.trimmed() != QLatin1String("0");
        if (sep >= 0 && sep + 1 < rest.size())
            blank_ = rest.at(sep + 1);
    }

    Case letterCase = Case::Keep;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        Slot s;
        s.letterCase = letterCase;
        switch (c.unicode()) {
        case '>':
            letterCase = Case::Upper;
            continue;
        case '<':
            if (i + 1 < mask.size() && mask[i + 1] == QLatin1Char('>')) {
                letterCase = Case::Keep;
                ++i;
            } else {
                letterCase = Case::Lower;
            }
            continue;
        case '!':
            continue;
        case '\\':
            if (i + 1 < mask.size())
                s.literal = mask[++i];
            break;
        case '0': s.kind = Kind::Digit; s.required = true; break;
        case '9':
        case '#': s.kind = Kind::Digit; break;
        case 'L': s.kind = Kind::Letter; s.required = true; break;
        case 'l': s.kind = Kind::Letter; break;
        case 'A': s.kind = Kind::Alnum; s.required = true; break;
        case 'a': s.kind = Kind::Alnum; break;
        case 'C': s.kind = Kind::Any; s.required = true; break;
        case 'c': s.kind = Kind::Any; break;
        case '_': s.literal = QLatin1Char(' '); break;
        default: s.literal = c; break;
        }
        slots_.push_back(s);
    }
}

int EditMask::inputLength() const
{
    int n = 0;
    for (const Slot& s : slots_)
        n += s.kind != Kind::Literal;
    return n;
}

bool EditMask::accepts(const Slot& s, QChar c) const
{
    switch (s.kind) {
    case Kind::Digit: return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
    case Kind::Letter: return c.isLetter();
    case Kind::Alnum: return c.isLetterOrNumber();
    case Kind::Any: return true;
    case Kind::Literal: return false;
    }
    return false;
}

bool EditMask::fits(const QString& stored) const
{
    int k = 0; // next input position when the literals are not stored
    for (int i = 0; i < stored.size(); ++i) {
        const QChar c = stored[i];
        if (storeLiterals_) {
            if (i >= length())
                return c == QLatin1Char(' ');
            const Slot& s = slots_[static_cast<size_t>(i)];
            if (s.kind == Kind::Literal ? c != s.literal : c != QLatin1Char(' ') && !accepts(s, c))
                return false;
            continue;
        }
        while (k < length() && slots_[static_cast<size_t>(k)].kind == Kind::Literal)
            ++k;
        if (k >= length())
            return c == QLatin1Char(' ');
        if (c != QLatin1Char(' ') && !accepts(slots_[static_cast<size_t>(k)], c))
            return false;
        ++k;
    }
    return true;
}

QChar EditMask::shown(const Slot& s, QChar c) const
{
    if (c == QLatin1Char(' ') || !accepts(s, c))
        return blank_;
    if (s.letterCase == Case::Upper)
        return c.toUpper();
    if (s.letterCase == Case::Lower)
        return c.toLower();
    return c;
}

QString EditMask::positional(const QString& stored) const
{
    QString out;
    out.reserve(length());
    int k = 0; // next character of the stored text
    for (const Slot& s : slots_) {
        if (s.kind == Kind::Literal) {
            out += s.literal;
            if (storeLiterals_)
                ++k;
            continue;
        }
        out += shown(s, k < stored.size() ? stored[k] : QLatin1Char(' '));
        ++k;
    }
    return out;
}

std::optional<QString> EditMask::asTyped(const QString& stored) const
{
    // The characters that are neither blanks nor one of the mask's literals,
    // in runs split by what lies between them.
    QString literals;
    for (const Slot& s : slots_)
        if (s.kind == Kind::Literal)
            literals += s.literal;
    QStringList runs{QString()};
    for (const QChar c : stored) {
        const bool separator = c.isSpace() || c == blank_ || literals.contains(c)
                               || std::none_of(slots_.begin(), slots_.end(), [&](const Slot& s) { return accepts(s, c); });
        if (!separator)
            runs.last() += c;
        else if (!runs.last().isEmpty())
            runs.append(QString());
    }
    if (runs.last().isEmpty())
        runs.removeLast();
    // The input positions, in groups between the literals.
    std::vector<std::vector<size_t>> groups(1);
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].kind != Kind::Literal)
            groups.back().push_back(i);
        else if (!groups.back().empty())
            groups.emplace_back();
    }
    if (groups.back().empty())
        groups.pop_back();

    QString out = positional(QString());
    const auto place = [&](const QString& run, const std::vector<size_t>& positions, size_t from) {
        if (from + static_cast<size_t>(run.size()) > positions.size())
            return false;
        for (int j = 0; j < run.size(); ++j) {
            const size_t at = positions[from + static_cast<size_t>(j)];
            if (!accepts(slots_[at], run[j]))
                return false;
            out[static_cast<int>(at)] = shown(slots_[at], run[j]);
        }
        return true;
    };
    // Typed with its separators: each run fills its group from the left,
    // as typing a separator moves on to the next group.
    if (runs.size() == static_cast<qsizetype>(groups.size())) {
        bool ok = true;
        for (size_t g = 0; ok && g < groups.size(); ++g)
            ok = place(runs[static_cast<int>(g)], groups[g], 0);
        if (ok)
            return out;
        out = positional(QString());
    }
    // Typed without them: its characters fill the positions in order.
    std::vector<size_t> all;
    for (const auto& g : groups)
        all.insert(all.end(), g.begin(), g.end());
    if (place(runs.join(QString()), all, 0))
        return out;
    return std::nullopt;
}

QString EditMask::toEditText(const QString& stored) const
{
    if (isEmpty())
        return stored;
    // A text this mask did not write (another program's, typed before the
    // field had its mask) would lose characters placed by position: it is
    // shown as if it were typed, whole.
    if (!fits(stored))
        if (const std::optional<QString> typed = asTyped(stored))
            return *typed;
    return positional(stored);
}

QString EditMask::toStored(const QString& editText) const
{
    if (isEmpty())
        return editText;
    QString out;
    for (int i = 0; i < length(); ++i) {
        const Slot& s = slots_[static_cast<size_t>(i)];
        const QChar c = i < editText.size() ? editText[i] : blank_;
        if (s.kind == Kind::Literal) {
            if (storeLiterals_)
                out += s.literal;
            continue;
        }
        out += c == blank_ ? QLatin1Char(' ') : c;
    }
    if (!storeLiterals_) {
        while (out.endsWith(QLatin1Char(' ')))
            out.chop(1);
    }
    return out;
}

QString EditMask::format(const QString& stored) const
{
    if (isEmpty() || stored.isEmpty())
        return stored;
    QString text = toEditText(stored);
    for (int i = 0; i < text.size(); ++i)
        if (slots_[static_cast<size_t>(i)].kind != Kind::Literal && text[i] == blank_)
            text[i] = QLatin1Char(' ');
    return text;
}

QString EditMask::qtInputMask() const
{
    if (isEmpty())
        return {};
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
    QString out;
    Case current = Case::Keep;
    for (const Slot& s : slots_) {
        if (s.kind != Kind::Literal && s.letterCase != current) {
            out += s.letterCase == Case::Upper ? QStringLiteral(">")
                 : s.letterCase == Case::Lower ? QStringLiteral("<") : QStringLiteral("!");
            current = s.letterCase;
        }
        switch (s.kind) {
        case Kind::Literal:
            if (special.contains(s.literal))
                out += QLatin1Char('\\');
            out += s.literal;
            break;
        case Kind::Digit: out += s.required ? QLatin1Char('9') : QLatin1Char('0'); break;
        case Kind::Letter: out += s.required ? QLatin1Char('A') : QLatin1Char('a'); break;
        case Kind::Alnum: out += s.required ? QLatin1Char('N') : QLatin1Char('n'); break;
        case Kind::Any: out += s.required ? QLatin1Char('X') : QLatin1Char('x'); break;
        }
    }
    out += QLatin1Char(';');
    out += blank_;
    return out;
}

bool EditMask::isComplete(const QString& editText) const
{
    for (int i = 0; i < length(); ++i) {
        const Slot& s = slots_[static_cast<size_t>(i)];
        if (s.kind == Kind::Literal || !s.required)
            continue;
        if (i >= editText.size() || editText[i] == blank_ || editText[i] == QLatin1Char(' '))
            return false;
    }
    return true;
}

// ---- NumberFormat ----------------------------------------------------------

NumberFormat::NumberFormat(const QString& declaration) : declaration_(declaration)
{
    // Only the section for positive values counts.
    const QString f = declaration.section(QLatin1Char(';'), 0, 0);
    auto isPattern = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
    };
    int first = 0;
    while (first < f.size() && !isPattern(f[first]))
        ++first;
    int last = f.size() - 1;
    while (last >= first && !isPattern(f[last]))
        --last;
    prefix_ = f.left(first);
    suffix_ = f.mid(last + 1);
    const QString pattern = f.mid(first, last - first + 1);
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const QString integral = dot < 0 ? pattern : pattern.left(dot);
    thousands_ = integral.contains(QLatin1Char(','));
    if (dot >= 0) {
        const QString fraction = pattern.mid(dot + 1);
        minDecimals_ = static_cast<int>(fraction.count(QLatin1Char('0')));
        maxDecimals_ = minDecimals_ + static_cast<int>(fraction.count(QLatin1Char('#')));
    }
}

QString NumberFormat::format(double value) const
{
    QString text = os::formatNumber(value, maxDecimals_, thousands_);
    if (maxDecimals_ > minDecimals_) {
        int drop = 0;
        while (drop < maxDecimals_ - minDecimals_ && text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
            ++drop;
        }
        if (text.endsWith(QLatin1Char(',')))
            text.chop(1);
    }
    return prefix_ + text + suffix_;
}

double NumberFormat::parse(const QString& text, bool* ok) const
{
    QString t = text.trimmed();
    const QString pre = prefix_.trimmed(), suf = suffix_.trimmed();
    if (!pre.isEmpty() && t.startsWith(pre))
        t = t.mid(pre.size());
    if (!suf.isEmpty() && t.endsWith(suf))
        t.chop(suf.size());
    return os::parseNumber(t, ok);
}

} // namespace ui
