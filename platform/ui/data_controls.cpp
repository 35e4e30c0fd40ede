#include "platform/ui/data_controls.h"
#include "platform/ui/key_filter.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/value_text.h"

#include <QButtonGroup>
#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

QString applyCase(const QString& text, CharCase c)
{
    switch (c) {
    case CharCase::Upper: return text.toUpper();
    case CharCase::Lower: return text.toLower();
    case CharCase::Normal: break;
    }
    return text;
}

namespace {

// Turns typed letters to the edit's case as they are typed.
class CaseValidator : public QValidator {
public:
    CaseValidator(CharCase c, QObject* parent) : QValidator(parent), case_(c) {}
    State validate(QString& input, int&) const override
    {
        input = applyCase(input, case_);
        return Acceptable;
    }

private:
    CharCase case_;
};

void keepFocusOnError(QWidget* w)
{
    QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

} // namespace

QValidator* makeCaseValidator(CharCase charCase, QObject* parent)
{
    return charCase == CharCase::Normal ? nullptr : new CaseValidator(charCase, parent);
}

namespace {

// A number field takes what a number is typed with (digits, sign, decimal
// and thousands separators) and the literals of its formats ("R$", "%"):
// a letter typed by mistake, or an Alt key whose shortcut did not run, never
// reaches the field.
class NumberValidator : public QValidator {
public:
    using Formats = std::function<QString()>;
    NumberValidator(Formats literals, QObject* parent) : QValidator(parent), literals_(std::move(literals)) {}
    State validate(QString& input, int&) const override
    {
        const QString literals = literals_();
        for (const QChar c : input) {
            if ((c.isDigit() && c.unicode() < 128) || c.isSpace() || QStringLiteral(".,-+").contains(c) ||
                literals.contains(c))
                continue;
            return Invalid;
        }
        return Acceptable;
    }

private:
    Formats literals_;
};

} // namespace

namespace {
int refused = 0;
// Above zero while a refusal is only to keep a value out, not to be told.
int quietRefusals = 0;
}

int refusedInputCount()
{
    return refused;
}

void noteRefusedInput()
{
    ++refused;
}

void refuseInput(const QString& message)
{
    if (quietRefusals > 0)
        throw SilentAbort();
    ++refused;
    MessageRequest r;
    r.caption = QStringLiteral("Atenção");
    r.text = message;
    r.icon = Icon::Warning;
    dialogService().message(r);
    throw SilentAbort();
}

QLabel* labelOf(QWidget* field)
{
    if (!field)
        return nullptr;
    for (QLabel* label : field->window()->findChildren<QLabel*>()) {
        QWidget* buddy = label->buddy();
        if (buddy && (buddy == field || field->isAncestorOf(buddy) || buddy->isAncestorOf(field)))
            return label;
    }
    return nullptr;
}

namespace {

// Where layout holds w (in it or in a layout nested in it): the layout and
// w's index there.
std::pair<QLayout*, int> placeOf(QLayout* layout, QWidget* w)
{
    if (!layout)
        return {nullptr, -1};
    if (const int i = layout->indexOf(w); i >= 0)
        return {layout, i};
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout())
            if (const auto found = placeOf(inner, w); found.first)
                return found;
    return {nullptr, -1};
}

// A label's text as the field's name: without the mnemonic's marker and the
// colon.
QString captionText(const QString& text)
{
    QString caption;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i; // the mnemonic's marker; "&&" shows one "&"
        caption += text.at(i);
    }
    caption = caption.simplified();
    while (caption.endsWith(QLatin1Char(':')))
        caption = caption.chopped(1).trimmed();
    return caption;
}

QString labelCaption(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    return label ? captionText(label->text()) : QString();
}

// Walking a grid from (row, column) by (dRow, dColumn): the first label met,
// passing over the fields of the same row or column (a widget laid across
// another span ends the walk).
QLayoutItem* gridLabelFrom(QGridLayout* grid, int row, int column, int dRow, int dColumn)
{
    int span[4] = {};
    grid->getItemPosition(grid->indexOf(grid->itemAtPosition(row, column)), &span[0], &span[1], &span[2], &span[3]);
    for (int r = row + dRow, c = column + dColumn; r >= 0 && c >= 0; r += dRow, c += dColumn) {
        QLayoutItem* item = grid->itemAtPosition(r, c);
        QWidget* w = item ? item->widget() : nullptr;
        if (!w)
            continue;
        if (qobject_cast<const QLabel*>(w)) {
            if (labelCaption(w).isEmpty())
                continue; // a label filled only on some records
            return item;
        }
        int other[4] = {};
        grid->getItemPosition(grid->indexOf(item), &other[0], &other[1], &other[2], &other[3]);
        if ((dRow != 0 && (other[1] != span[1] || other[3] != span[3])) ||
            (dColumn != 0 && (other[0] != span[0] || other[2] != span[2])))
            return nullptr;
    }
    return nullptr;
}

// The heading of a table of fields over (row, column): a label in a row
// of labels only.
QString gridHeading(QGridLayout* grid, int row, int column)
{
    QLayoutItem* heading = gridLabelFrom(grid, row, column, -1, 0);
    if (!heading)
        return {};
    int r = 0, c = 0, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(heading), &r, &c, &rs, &cs);
    for (int i = 0; i < grid->columnCount(); ++i)
        if (QLayoutItem* item = grid->itemAtPosition(r, i); item && item->widget() && !qobject_cast<QLabel*>(item->widget()))
            return {};
    return labelCaption(heading->widget());
}

// A field laid out without a buddy label: the label its layout puts before
// it (the form's label of its row, the grid cell to its left or above it,
// the box item before it), for the field or a composite around it. In a
// table of fields (a row's label on its left, a column's heading on top)
// the name is the row's and the column's. Failing that, the title of the
// box that holds it.
QString captionBeforeOf(QWidget* field)
{
    // First what stands right before the field or a composite around it;
    // then, where nothing does, the label further back in its row, box or
    // column, past the fields laid out between.
    for (const bool further : {false, true}) {
        for (QWidget* w = field; w && !w->isWindow(); w = w->parentWidget()) {
            QWidget* parent = w->parentWidget();
            const auto [layout, index] = placeOf(parent ? parent->layout() : nullptr, w);
            if (!layout)
                continue;
            QString caption;
            if (auto* form = qobject_cast<QFormLayout*>(layout)) {
                if (!further)
                    caption = labelCaption(form->labelForField(w));
            } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(index, &row, &column, &rows, &columns);
                QLayoutItem* left = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
                const QString beside = left ? labelCaption(left->widget()) : QString();
                const QString heading = gridHeading(grid, row, column);
                if (!further) {
                    caption = beside;
                    // A table's heading stands over the column's fields.
                    if (!caption.isEmpty() && !heading.isEmpty())
                        caption += QStringLiteral(" (") + heading + QLatin1Char(')');
                } else {
                    QLayoutItem* rowItem = gridLabelFrom(grid, row, column, 0, -1);
                    const QString rowLabel = rowItem ? labelCaption(rowItem->widget()) : QString();
                    caption = rowLabel.isEmpty() || heading.isEmpty()
                                  ? rowLabel + heading
                                  : rowLabel + QStringLiteral(" (") + heading + QLatin1Char(')');
                }
            } else if (!further) {
                if (index > 0)
                    caption = labelCaption(layout->itemAt(index - 1)->widget());
            } else {
                for (int i = index - 1; i >= 0 && caption.isEmpty(); --i)
                    caption = labelCaption(layout->itemAt(i)->widget());
            }
            if (!caption.isEmpty())
                return caption;
            // Nothing before it: the composite it opens may have its label.
        }
    }
    for (QWidget* w = field->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (auto* box = qobject_cast<QGroupBox*>(w))
            if (const QString title = captionText(box->title()); !title.isEmpty())
                return title;
    return {};
}

} // namespace

QString captionOf(QWidget* field, const QString& fallback)
{
    const QLabel* label = labelOf(field);
    QString caption = label ? captionText(label->text()) : QString();
    if (caption.isEmpty() && field)
        caption = captionBeforeOf(field);
    return caption.isEmpty() ? fallback : caption;
}

// ---- DataLineEdit ----------------------------------------------------------

DataLineEdit::DataLineEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (userChanged())
            emit changedByUser();
    });
}

void DataLineEdit::setEditMask(const QString& declaration)
{
    mask_ = EditMask(declaration);
    userMask_ = !mask_.isEmpty();
    load();
}

namespace {
// The validator a line edit chose itself (letter case or number), found
// among its children by this name.
const char* const kOwnValidator = "ownValidator";
// A line that shows the start of its value (a description beside a code).
const char* const kShowsStart = "kelmarisShowsStart";

QValidator* ownValidator(const QLineEdit* edit)
{
    return edit->findChild<QValidator*>(QLatin1String(kOwnValidator), Qt::FindDirectChildrenOnly);
}

void dropOwnValidator(QLineEdit* edit)
{
    if (QValidator* own = ownValidator(edit)) {
        if (edit->validator() == own)
            edit->setValidator(nullptr);
        delete own;
    }
}
} // namespace

void DataLineEdit::setCharCase(CharCase charCase)
{
    case_ = charCase;
    dropOwnValidator(this);
    load();
}

void DataLineEdit::setMaximumLength(int length)
{
    maxLength_ = length;
    load();
}

void DataLineEdit::setDisplayFormat(const QString& format)
{
    display_ = NumberFormat(format);
    load();
}

void applyDateMask(QLineEdit* edit)
{
    edit->setInputMask(EditMask(kDateMask).qtInputMask());
}

namespace {

const char* const kNumberCaption = "kelmarisNumberCaption";
const char* const kNumberUnreadable = "kelmarisNumberUnreadable";
const char* const kNumberRule = "kelmarisNumberRule";
// The text the leave rule refused (and told): what wants the number while
// the same text stays only ends.
const char* const kNumberRefused = "kelmarisNumberRefused";

double readPlainNumber(QLineEdit* edit)
{
    const QString caption = edit->property(kNumberCaption).toString();
    const db::Typed t = readTyped(ValueKind::Number, edit->text(), {},
                                  caption.isEmpty() ? captionOf(edit, edit->objectName()) : caption,
                                  edit->property(kNumberUnreadable).toString());
    return t.isNull() ? 0.0 : t.number();
}

// The leave rule of a plain number edit.
class NumberLeaveRule : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (event->type() != QEvent::FocusOut || !edit || edit->isReadOnly() ||
            !focusMovedByUser(event))
            return false;
        try {
            readPlainNumber(edit);
        } catch (...) {
            edit->setProperty(kNumberRefused, edit->text());
            keepFocusOnError(edit);
            throw;
        }
        return false;
    }
};

} // namespace

void takesTypedNumber(QLineEdit* edit, const QString& caption, const QString& unreadable)
{
    edit->setProperty(kNumberCaption, caption);
    edit->setProperty(kNumberUnreadable, unreadable);
    if (!edit->property(kNumberRule).toBool()) {
        edit->setProperty(kNumberRule, true);
        edit->installEventFilter(new NumberLeaveRule(edit));
    }
}

double typedNumber(QLineEdit* edit)
{
    const QVariant refused = edit->property(kNumberRefused);
    if (refused.isValid() && refused.toString() == edit->text()) {
        // Told as it was left (the click on the button that wants it left it).
        if (edit->isVisible() && edit->isEnabled())
            edit->setFocus(Qt::OtherFocusReason);
        throw SilentAbort();
    }
    try {
        return readPlainNumber(edit);
    } catch (const SilentAbort&) {
        if (edit->isVisible() && edit->isEnabled())
            edit->setFocus(Qt::OtherFocusReason);
        throw;
    }
}

void DataLineEdit::setEditFormat(const QString& format)
{
    edit_ = NumberFormat(format);
    load();
}

bool DataLineEdit::isNumber() const
{
    const db::Field f = field();
    const ValueKind k = valueKind(f.isValid() ? f.type() : db::FieldType::VarChar);
    return k == ValueKind::Integer || k == ValueKind::Number;
}

void DataLineEdit::configure()
{
    const db::Field f = field();
    const ValueKind k = valueKind(f.isValid() ? f.type() : db::FieldType::VarChar);
    if (!userMask_) {
        // A date-and-time column is edited as its date, as every date is typed.
        if (k == ValueKind::Date || k == ValueKind::DateTime)
            mask_ = EditMask(kDateMask);
        else if (k == ValueKind::Time)
            mask_ = EditMask(kTimeMask);
        else
            mask_ = EditMask();
    }
    QString qtMask = mask_.qtInputMask();
    if (!qtMask.isEmpty() && case_ != CharCase::Normal && !mask_.declaration().contains(QLatin1Char('>'))
        && !mask_.declaration().contains(QLatin1Char('<')))
        qtMask.prepend(case_ == CharCase::Upper ? QLatin1Char('>') : QLatin1Char('<'));
    if (inputMask() != qtMask)
        setInputMask(qtMask);
    if (k == ValueKind::Text && mask_.isEmpty()) {
        const int size = maxLength_ > 0 ? maxLength_ : (f.isValid() && f.size() > 0 && db::isTextType(f.type()) ? f.size() : 32767);
        setMaxLength(size);
    }
    const bool number = k == ValueKind::Integer || k == ValueKind::Number;
    // The field's own validator (letter case, or the characters of a number),
    // unless the screen set one of its own.
    QValidator* own = ownValidator(this);
    if (!validator() || validator() == own) {
        const bool numberValidator = number && mask_.isEmpty();
        if (own && own->property("number").toBool() != numberValidator) {
            dropOwnValidator(this);
            own = nullptr;
        }
        if (!own) {
            own = numberValidator
                      ? new NumberValidator([this] { return display_.declaration() + edit_.declaration(); }, this)
                      : makeCaseValidator(case_, this);
            if (own) {
                own->setObjectName(QLatin1String(kOwnValidator));
                own->setProperty("number", numberValidator);
            }
        }
        if (validator() != own)
            setValidator(own);
    }
    setAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

void DataLineEdit::load()
{
    configure();
    showValue(hasFocus());
    setPendingChange(false);
}

void DataLineEdit::showValue(bool editing)
{
    const db::Field f = field();
    const NumberFormat& fmt = editing && !edit_.isEmpty() ? edit_ : display_;
    ValueKind k = valueKind(f.isValid() ? f.type() : db::FieldType::VarChar);
    if (k == ValueKind::DateTime && !userMask_)
        k = ValueKind::Date;
    setText(valueToText(k, f.isValid() ? f.value() : QVariant(), mask_, fmt));
    if (property(kShowsStart).toBool())
        setCursorPosition(0);
}

bool DataLineEdit::showsDateOfDateTime() const
{
    const db::Field f = field();
    return !userMask_ && f.isValid() && valueKind(f.type()) == ValueKind::DateTime;
}

void DataLineEdit::selectForTyping()
{
    // A masked field with nothing typed in it starts at its first position,
    // so digits fill the mask from the left; any other text is selected
    // whole, so what is typed replaces it.
    if (!mask_.isEmpty()) {
        const QString stored = mask_.toStored(displayText());
        const bool empty = std::none_of(stored.begin(), stored.end(), [](QChar c) { return c.isLetterOrNumber(); });
        if (empty) {
            setCursorPosition(0);
            return;
        }
    }
    selectAll();
}

QString DataLineEdit::valueText() const
{
    if (!mask_.isEmpty())
        return applyCase(mask_.toStored(displayText()), case_);
    return applyCase(text(), case_);
}

void DataLineEdit::store()
{
    if (!hasPendingChange())
        return;
    const db::Field f = field();
    if (!f.isValid() || !dataSource()->dataSet()->isEditing()) {
        setPendingChange(false);
        return;
    }
    const ValueKind k = valueKind(f.type());
    if (k == ValueKind::Text) {
        writeText(valueText());
        return;
    }
    const QString typed = mask_.isEmpty() ? text() : mask_.toStored(displayText());
    const QString caption = captionOf(this, f.name());
    if (showsDateOfDateTime()) {
        const db::Typed date = readTyped(ValueKind::Date, typed, {}, caption, f.unreadableMessage());
        // The same day typed again keeps the time the column holds.
        if (!date.isNull() && !f.isNull() && db::detail::variantToDateTime(f.value()).date() == date.date()) {
            setPendingChange(false);
            return;
        }
        writeTyped({typed, date.isNull() ? QVariant() : QVariant(QDateTime(date.date(), QTime(0, 0))), caption});
        return;
    }
    writeTyped(readTyped(k, typed, !edit_.isEmpty() ? edit_ : display_, caption, f.unreadableMessage()));
}

void DataLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!hasPendingChange() && !edit_.isEmpty() && isNumber())
        showValue(true);
    if (!focusMovedByUser(event))
        return; // back from another window: the caret stays where it was
    selectForTyping();
    // A click that gave the focus places the caret after this: select again
    // once it is done.
    if (event->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() && !hasSelectedText())
                selectForTyping();
        });
}

void DataLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!focusMovedByUser(event))
        return;
    try {
        store();
    } catch (...) {
        keepFocusOnError(this);
        throw;
    }
    if (!hasPendingChange() && isNumber())
        showValue(false);
    emit left();
}

// ---- DataCheckBox ----------------------------------------------------------

DataCheckBox::DataCheckBox(QWidget* parent) : DataCheckBox(QString(), parent) {}

DataCheckBox::DataCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    connect(this, &QCheckBox::clicked, this, [this] {
        if (storeUserChange())
            emit changedByUser();
    });
}

void DataCheckBox::setValues(const QString& checked, const QString& unchecked)
{
    checked_ = checked;
    unchecked_ = unchecked;
    load();
}

void DataCheckBox::load()
{
    const db::Field f = field();
    setChecked(f.isValid() && !f.isNull() && f.asString().trimmed() == checked_);
}

void DataCheckBox::store()
{
    if (!hasPendingChange() || !field().isValid())
        return;
    writeText(isChecked() ? checked_ : unchecked_);
}

// ---- DataComboBox ----------------------------------------------------------

DataComboBox::DataComboBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this] {
        if (storeUserChange())
            emit changedByUser();
    });
}

void DataComboBox::setTextItems(const QStringList& texts)
{
    codes_ = false;
    clear();
    addItems(texts);
    load();
}

void DataComboBox::setCodeItems(const QList<QPair<QString, QVariant>>& items)
{
    codes_ = true;
    clear();
    for (const auto& item : items)
        addItem(item.first, item.second);
    load();
}

void DataComboBox::load()
{
    const db::Field f = field();
    if (!f.isValid() || f.isNull()) {
        setCurrentIndex(-1);
        return;
    }
    const QString stored = f.asString().trimmed();
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i)
        if ((codes_ ? itemData(i).toString().trimmed() : itemText(i)) == stored)
            found = i;
    setCurrentIndex(found);
    if (found < 0 && isEditable() && !codes_)
        setEditText(stored);
}

void DataComboBox::store()
{
    if (!hasPendingChange() || !field().isValid())
        return;
    if (codes_)
        writeText(currentIndex() < 0 ? QString() : itemData(currentIndex()).toString());
    else
        writeText(currentText());
}

// ---- DataRadioGroup --------------------------------------------------------

DataRadioGroup::DataRadioGroup(QWidget* parent) : DataRadioGroup(QString(), parent) {}

DataRadioGroup::DataRadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    connect(group_, &QButtonGroup::idClicked, this, [this](int index) { clicked(index); });
}

void DataRadioGroup::setTextItems(const QStringList& texts)
{
    QList<QPair<QString, QVariant>> items;
    for (const QString& t : texts)
        items.append({t, t});
    setItems(items, false);
}

void DataRadioGroup::setCodeItems(const QList<QPair<QString, QVariant>>& items)
{
    setItems(items, true);
}

void DataRadioGroup::setItems(const QList<QPair<QString, QVariant>>& items, bool codes)
{
    setFocusProxy(nullptr);
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    values_.clear();
    codes_ = codes;
    for (const auto& [text, value] : items) {
        auto* b = new QRadioButton(text, this);
        group_->addButton(b, static_cast<int>(buttons_.size()));
        buttons_.append(b);
        values_.append(value.toString());
        layout()->addWidget(b);
    }
    load();
}

QRadioButton* DataRadioGroup::button(int index) const
{
    return index >= 0 && index < count() ? buttons_.at(index) : nullptr;
}

int DataRadioGroup::currentIndex() const
{
    return group_->checkedId();
}

QString DataRadioGroup::currentText() const
{
    const int i = currentIndex();
    return i < 0 ? QString() : buttons_.at(i)->text();
}

QString DataRadioGroup::currentValue() const
{
    const int i = currentIndex();
    return i < 0 ? QString() : values_.at(i);
}

void DataRadioGroup::setCurrentIndex(int index)
{
    // An exclusive group keeps one button checked: clearing needs it lifted.
    group_->setExclusive(false);
    for (QRadioButton* b : buttons_)
        b->setChecked(false);
    group_->setExclusive(true);
    if (QRadioButton* b = button(index))
        b->setChecked(true);
    setFocusProxy(button(index) ? button(index) : button(0));
}

void DataRadioGroup::clicked(int)
{
    try {
        if (storeUserChange())
            emit changedByUser();
    } catch (...) {
        // The row could not be edited or the value was refused: show what
        // the field still holds.
        setPendingChange(false);
        load();
        throw;
    }
}

void DataRadioGroup::load()
{
    const db::Field f = field();
    int found = -1;
    if (f.isValid() && !f.isNull()) {
        const QString stored = f.asString().trimmed();
        for (int i = 0; i < count() && found < 0; ++i)
            if (values_.at(i).trimmed() == stored)
                found = i;
    }
    setCurrentIndex(found);
}

void DataRadioGroup::store()
{
    if (!hasPendingChange() || !field().isValid() || currentIndex() < 0)
        return;
    writeText(currentValue());
}

// ---- DataMemo --------------------------------------------------------------

DataMemo::DataMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { textEdited(); });
}

void DataMemo::load()
{
    const db::Field f = field();
    maxLength_ = f.isValid() && f.type() != db::FieldType::BlobText && db::isTextType(f.type()) ? f.size() : 0;
    const QSignalBlocker block(this);
    setPlainText(f.isValid() ? f.asString() : QString());
}

void DataMemo::textEdited()
{
    if (maxLength_ > 0) {
        const int excess = static_cast<int>(toPlainText().size()) - maxLength_;
        if (excess > 0) {
            // The column holds no more: what was just typed beyond it is dropped.
            QTextCursor c = textCursor();
            c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, excess);
            const QSignalBlocker block(this);
            c.removeSelectedText();
        }
    }
    if (userChanged())
        emit changedByUser();
}

void DataMemo::store()
{
    if (!hasPendingChange() || !field().isValid())
        return;
    writeText(applyCase(toPlainText(), case_));
}

void DataMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (!focusMovedByUser(event))
        return;
    try {
        store();
    } catch (...) {
        keepFocusOnError(this);
        throw;
    }
    emit left();
}

// ---- DataImage -------------------------------------------------------------

DataImage::DataImage(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void DataImage::load()
{
    const db::Field f = field();
    image_ = QImage();
    if (f.isValid() && !f.isNull())
        image_.loadFromData(f.asByteArray());
    showImage();
}

bool DataImage::setImageData(const QByteArray& bytes)
{
    QImage img;
    if (!bytes.isEmpty() && !img.loadFromData(bytes))
        return false;
    if (!userChanged())
        return false;
    writeValue(bytes.isEmpty() ? QVariant() : QVariant(bytes));
    image_ = img;
    showImage();
    return true;
}

void DataImage::showImage()
{
    if (image_.isNull()) {
        clear();
        return;
    }
    const QSize box = size().isEmpty() ? image_.size() : size();
    setPixmap(QPixmap::fromImage(image_.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// ---- DataCodeEdit ----------------------------------------------------------

DataCodeEdit::DataCodeEdit(QWidget* parent)
    : QWidget(parent), code_(new DataLineEdit(this)), button_(new QToolButton(this)),
      description_(new DataLineEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(code_);
    layout->addWidget(button_);
    layout->addWidget(description_, 1);
    button_->setText(QStringLiteral("..."));
    button_->setFocusPolicy(Qt::NoFocus);
    description_->setEnabled(false);
    description_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(code_);
    code_->installEventFilter(this);
    connect(button_, &QToolButton::clicked, this, [this] { runLookup(Trigger::Button); });
    connect(code_, &DataLineEdit::left, this, &DataCodeEdit::left);
    connect(code_, &DataLineEdit::changedByUser, this, &DataCodeEdit::changedByUser);
    // The description shows its start: a long one is cut at its end.
    description_->setProperty(kShowsStart, true);
}

DataCodeEdit::~DataCodeEdit()
{
    // The code field outlives this part of the object while the widget base
    // deletes its children; losing the focus then must not reach it.
    code_->removeEventFilter(this);
    code_->disconnect(this);
}

void DataCodeEdit::bind(DataSource* source, const QString& codeField)
{
    code_->bind(source, codeField);
}

void DataCodeEdit::bindDescription(DataSource* source, const QString& descriptionField)
{
    description_->bind(source, descriptionField);
}

void DataCodeEdit::setDescriptionText(const QString& text)
{
    description_->setText(text);
    description_->setCursorPosition(0);
}

QString DataCodeEdit::descriptionText() const
{
    return description_->text();
}

void DataCodeEdit::runLookup(Trigger trigger)
{
    if (!lookup_)
        return;
    // What was typed reaches the field before the lookup reads or replaces it.
    // Typing the field refuses (told when the field was left) stays in it, not
    // stored, without a word: the lookup is where the right code is found, so
    // it opens all the same.
    ++quietRefusals;
    try {
        code_->store();
    } catch (const SilentAbort&) {
    } catch (...) {
        --quietRefusals;
        throw;
    }
    --quietRefusals;
    lookup_(trigger);
    code_->selectAll();
}

void DataCodeEdit::setOpenRegistration(std::function<void()> open)
{
    register_ = std::move(open);
    if (register_)
        markRegistrationKey(code_);
}

bool DataCodeEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == code_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier && lookup_) {
            runLookup(Trigger::Key);
            return true;
        }
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier && register_) {
            register_();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
