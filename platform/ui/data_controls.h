#pragma once
// Controls bound to a column of a dataset through a DataSource.
#include "platform/ui/data_source.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/trigger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

class QButtonGroup;
class QRadioButton;
class QToolButton;
class QValidator;

namespace ui {

enum class CharCase { Normal, Upper, Lower };

// Tells the user why a typed value cannot be taken and ends the action (told
// only when the field is left or saved: a lookup opened over the typing
// keeps it out without a word, see DataCodeEdit::runLookup).
[[noreturn]] void refuseInput(const QString& message);
// How many typed values were refused so far (an action started by a key can
// tell that moving the focus was refused).
int refusedInputCount();
// Counts a refusal that a field's own leave rule has told the user itself.
void noteRefusedInput();

// The label that names a field (its buddy is the field, inside it or around
// it); null when none does.
QLabel* labelOf(QWidget* field);
// The field's name for the user: its label's text without the mnemonic and
// the colon (a field with no buddy label takes the label its layout puts
// before it); fallback when it has none.
QString captionOf(QWidget* field, const QString& fallback);

QString applyCase(const QString& text, CharCase charCase);
// A validator that turns letters to the case as they are typed.
QValidator* makeCaseValidator(CharCase charCase, QObject* parent);

// An unbound edit of a date (report filters, prompts): the date mask, the
// same as every date field bound to a column.
void applyDateMask(QLineEdit* edit);

// A plain edit of a screen's own (not bound to a column) that takes a
// number. When the user leaves it, what was typed is read as a bound edit
// reads it (readTypedNumber); a text that does not read is refused with a
// message naming the field (by `caption`, else by its label), or with
// `unreadable` ("%1" for the text) where the field has its own message, and
// the focus stays there with what was typed.
void takesTypedNumber(QLineEdit* edit, const QString& caption = {}, const QString& unreadable = {});
// The number in a plain edit, 0 when blank. A text that does not read is
// refused as on leaving it: told, the focus back in the edit, and the action
// that wanted the number ends (SilentAbort).
double typedNumber(QLineEdit* edit);

// One-line edit of a text, number, date or time column.
// Text: edit mask, letter case, maximum length (the column's size unless set).
// Numbers: display format while the focus is elsewhere, edit format while editing.
// Dates as dd/mm/yyyy, times as hh:mm.
class DataLineEdit : public QLineEdit, public DataBinding {
    Q_OBJECT
public:
    explicit DataLineEdit(QWidget* parent = nullptr);

    void setEditMask(const QString& declaration);
    const EditMask& editMask() const { return mask_; }
    void setCharCase(CharCase charCase);
    CharCase charCase() const { return case_; }
    // 0: the column's size.
    void setMaximumLength(int length);
    void setDisplayFormat(const QString& format);
    void setEditFormat(const QString& format);

    // What storing the control's text now would write (for text columns).
    QString valueText() const;

    void load() override;
    void store() override;

signals:
    // The user changed the text (never while a row loads).
    void changedByUser();
    // The focus left the control after its value reached the field.
    void left();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void configure();
    void showValue(bool editing);
    bool isNumber() const;
    // A date-and-time column shown and typed as its date.
    bool showsDateOfDateTime() const;
    // Entering the field: what the user types next replaces what it shows.
    void selectForTyping();

    EditMask mask_;
    NumberFormat display_, edit_;
    CharCase case_ = CharCase::Normal;
    int maxLength_ = 0;
    bool userMask_ = false;
};

// Check box of a flag column: checked stores "2", unchecked "1" (any other
// stored value, NULL included, shows unchecked).
class DataCheckBox : public QCheckBox, public DataBinding {
    Q_OBJECT
public:
    explicit DataCheckBox(QWidget* parent = nullptr);
    explicit DataCheckBox(const QString& text, QWidget* parent = nullptr);

    void setValues(const QString& checked, const QString& unchecked);

    void load() override;
    void store() override;

signals:
    void changedByUser();

private:
    QString checked_ = QStringLiteral("2"), unchecked_ = QStringLiteral("1");
};

// Combo box that stores the chosen item's text, or its code when items carry codes.
class DataComboBox : public QComboBox, public DataBinding {
    Q_OBJECT
public:
    explicit DataComboBox(QWidget* parent = nullptr);

    // Items stored by their text.
    void setTextItems(const QStringList& texts);
    // Items stored by a code (the text shows, the code is stored).
    void setCodeItems(const QList<QPair<QString, QVariant>>& items);
    bool storesCodes() const { return codes_; }

    void load() override;
    void store() override;

signals:
    void changedByUser();

private:
    bool codes_ = false;
};

// Radio buttons under a caption, one per option, storing the chosen option's
// text, or its code when options carry codes. A stored value that matches no
// option (NULL included) shows none checked.
class DataRadioGroup : public QGroupBox, public DataBinding {
    Q_OBJECT
public:
    explicit DataRadioGroup(QWidget* parent = nullptr);
    explicit DataRadioGroup(const QString& caption, QWidget* parent = nullptr);

    // Options stored by their text.
    void setTextItems(const QStringList& texts);
    // Options stored by a code (the text shows, the code is stored).
    void setCodeItems(const QList<QPair<QString, QVariant>>& items);
    bool storesCodes() const { return codes_; }

    int count() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* button(int index) const;
    // The checked option; -1 when none.
    int currentIndex() const;
    QString currentText() const;
    // What choosing the checked option stores (empty when none is checked).
    QString currentValue() const;
    // Checks an option (-1: none) without touching the field.
    void setCurrentIndex(int index);

    void load() override;
    void store() override;

signals:
    void changedByUser();

private:
    void setItems(const QList<QPair<QString, QVariant>>& items, bool codes);
    void clicked(int index);

    QButtonGroup* group_;
    QList<QRadioButton*> buttons_;
    QStringList values_;
    bool codes_ = false;
};

// Multi-line text (text blobs and long text columns).
class DataMemo : public QPlainTextEdit, public DataBinding {
    Q_OBJECT
public:
    explicit DataMemo(QWidget* parent = nullptr);

    void setCharCase(CharCase charCase) { case_ = charCase; }

    void load() override;
    void store() override;

signals:
    void changedByUser();
    void left();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textEdited();
    CharCase case_ = CharCase::Normal;
    int maxLength_ = 0;
};

// A picture kept in a blob (JPEG, PNG or BMP bytes).
class DataImage : public QLabel, public DataBinding {
    Q_OBJECT
public:
    explicit DataImage(QWidget* parent = nullptr);

    // Stores new picture bytes (empty: no picture); false when they are no picture.
    bool setImageData(const QByteArray& bytes);
    bool hasPicture() const { return !image_.isNull(); }
    const QImage& image() const { return image_; }

    void load() override;
    void store() override {}

private:
    void showImage();
    QImage image_;
};

// Code of a row of another table: the code edit, a button, and the
// description beside it. The button and F4 in the code run the lookup
// callback, F3 the registration callback.
class DataCodeEdit : public QWidget {
    Q_OBJECT
public:
    explicit DataCodeEdit(QWidget* parent = nullptr);
    ~DataCodeEdit() override;

    void bind(DataSource* source, const QString& codeField);
    // The description shown beside, from a (read-only) column...
    void bindDescription(DataSource* source, const QString& descriptionField);
    // ...or set by the program.
    void setDescriptionText(const QString& text);
    QString descriptionText() const;

    void setLookup(std::function<void(Trigger)> lookup) { lookup_ = std::move(lookup); }
    // F3 in the code; the code's tooltip then says so.
    void setOpenRegistration(std::function<void()> open);
    // Runs the lookup as the button or F4 would.
    void runLookup(Trigger trigger);

    DataLineEdit* codeEdit() const { return code_; }
    DataLineEdit* descriptionEdit() const { return description_; }
    QToolButton* button() const { return button_; }

signals:
    // The focus left the code after its value reached the field.
    void left();
    void changedByUser();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DataLineEdit* code_;
    QToolButton* button_;
    DataLineEdit* description_;
    std::function<void(Trigger)> lookup_;
    std::function<void()> register_;
};

} // namespace ui
