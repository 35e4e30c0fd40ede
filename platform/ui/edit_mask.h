#pragma once
// Edit masks and number formats as the screens declare them:
//  - masks "99.999.999/9999-99;1;_": input positions '0' (digit, required),
//    '9' and '#' (digit, optional), 'L'/'l' (letter), 'A'/'a' (letter or digit),
//    'C'/'c' (any character), '>' upper case, '<' lower case, '\' takes the next
//    character as a literal, '!' and '_' as usual; after ';' whether the literals
//    are stored ("0" = not stored, default stored) and after a second ';' the
//    character shown in unfilled positions (default '_'). An unfilled position
//    is stored as a blank.
//  - number formats ",0.00", "#,##0.00", "0.000", ",0.", "R$ #,##0.00": a ','
//    asks for thousand groups, the zeros after '.' the decimals ('#' there:
//    optional decimals), text before or after the digits is kept.
#include <QString>
#include <optional>
#include <vector>

namespace ui {

// The one mask of every date field (dd/mm/yyyy) and of time fields (hh:mm).
inline const QString kDateMask = QStringLiteral("99/99/9999;1;_");
inline const QString kTimeMask = QStringLiteral("99:99;1;_");

class EditMask {
public:
    EditMask() = default;
    explicit EditMask(const QString& declaration);

    bool isEmpty() const { return slots_.empty(); }
    const QString& declaration() const { return declaration_; }
    bool storesLiterals() const { return storeLiterals_; }
    QChar blank() const { return blank_; }
    // Characters of the edit text, literals included.
    int length() const { return static_cast<int>(slots_.size()); }
    // Input positions only.
    int inputLength() const;

    // The edit text (every position, unfilled ones shown as blank()) for a stored value.
    // A stored text the mask did not write is shown as if it were typed:
    // each run of characters in its group, else all of them in order.
    QString toEditText(const QString& stored) const;
    // The value to store for an edit text: literals kept or dropped as declared,
    // unfilled positions as blanks (trailing blanks dropped when literals are not stored).
    QString toStored(const QString& editText) const;
    // How a stored value reads in a grid or report: literals in place, blanks as spaces.
    QString format(const QString& stored) const;
    // The same mask in the syntax of QLineEdit::setInputMask.
    QString qtInputMask() const;
    // True when every required position of the edit text is filled.
    bool isComplete(const QString& editText) const;

private:
    enum class Kind { Literal, Digit, Letter, Alnum, Any };
    enum class Case { Keep, Upper, Lower };
    struct Slot {
        Kind kind = Kind::Literal;
        bool required = false;
        Case letterCase = Case::Keep;
        QChar literal;
    };
    bool accepts(const Slot& s, QChar c) const;
    // True when the stored text sits where this mask would have stored it.
    bool fits(const QString& stored) const;
    QChar shown(const Slot& s, QChar c) const;
    QString positional(const QString& stored) const;
    std::optional<QString> asTyped(const QString& stored) const;

    QString declaration_;
    std::vector<Slot> slots_;
    bool storeLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
};

class NumberFormat {
public:
    NumberFormat() = default;
    explicit NumberFormat(const QString& declaration);

    bool isEmpty() const { return declaration_.isEmpty(); }
    const QString& declaration() const { return declaration_; }
    int decimals() const { return maxDecimals_; }
    bool thousands() const { return thousands_; }

    // "1.234,50" for 1234.5 with ",0.00"; rounded half away from zero.
    QString format(double value) const;
    // Reads what the user typed ("1.234,5", "R$ 1.234,50", "-3"); false on bad text.
    double parse(const QString& text, bool* ok = nullptr) const;

private:
    QString declaration_, prefix_, suffix_;
    bool thousands_ = false;
    int minDecimals_ = 0, maxDecimals_ = 0;
};

} // namespace ui
