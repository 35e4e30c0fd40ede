#pragma once
// Buffered rows with a cursor, the base of queries, editable datasets and
// in-memory tables: navigation, field access, and the edit cycle
// (append/edit/post/cancel/remove) with its hooks and field events.
#include "platform/db/error.h"
#include "platform/db/row_store.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace db {

class RecordSet;

// What a user typed into a field, read once by the control that took it: the
// text as typed and what the program's reader made of it: a double or an
// integer, a QDate, QDateTime or QTime for those fields (null when nothing
// was typed), the text itself for a text field; and the field's name as the
// user sees it (its label or its column's title), for the rule's messages.
struct Typed {
    QString text;
    QVariant value;
    QString caption;

    bool isNull() const { return value.isNull(); }
    double number() const; // 0 when nothing was typed
    QDate date() const;
    QDateTime dateTime() const;
};

// An optional code is stored as NULL when 0 or below, an optional text as
// NULL when empty. Only an int code: a wider or a fractional value is not a code.
inline QVariant codeOrNull(int code) { return code > 0 ? QVariant(code) : QVariant(); }
template <class T> QVariant codeOrNull(T) = delete;
inline QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
template <class T> QVariant textOrNull(const T&) = delete;

// Accessor for one column, on the current row (or on a fixed row for filters).
class Field {
public:
    Field() = default;
    Field(RecordSet* set, int column, int storeRow = -1) : set_(set), col_(column), row_(storeRow) {}

    bool isValid() const { return set_ != nullptr; }
    int index() const { return col_; }
    const FieldDef& def() const;
    const QString& name() const { return def().name; }
    FieldType type() const { return def().type; }
    int size() const { return def().size; }

    bool isNull() const;
    QString asString() const;
    int asInt() const;
    qint64 asInt64() const;
    double asDouble() const;
    bool asBool() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QTime asTime() const;
    // The date as dd/MM/yyyy; empty when NULL.
    QString asDateText() const;
    QString asBlobText() const { return asString(); }
    QByteArray asByteArray() const;
    QVariant value() const;

    // Writes go to the edit buffer (edit/insert state) or, for calculated
    // fields, to the row being calculated.
    void setValue(const QVariant& v);
    void setString(const QString& v) { setValue(v); }
    void setInt(int v) { setValue(v); }
    void setInt64(qint64 v) { setValue(static_cast<qlonglong>(v)); }
    void setDouble(double v) { setValue(v); }
    void setBool(bool v) { setValue(v); }
    void setDate(const QDate& v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }
    void setDateTime(const QDateTime& v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }
    void setTime(const QTime& v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }
    void setBlobText(const QString& v) { setValue(v); }
    void setNull() { setValue(QVariant()); }
    // What a user typed, read by the control: through the field's value
    // setter, or its text setter on a text or an integer field.
    void setTyped(const Typed& typed);
    // Text typed in the program's forms ("1.234,56", "15/03/2027"): read
    // once as the controls read it, then as setTyped. A text that does not
    // read throws a conversion Error naming the field.
    void setText(const QString& text);
    // See RecordSet::setUnreadableMessage.
    QString unreadableMessage() const;

private:
    const char* storedRow() const;
    const QVariant* buffered() const;

    RecordSet* set_ = nullptr;
    int col_ = -1;
    int row_ = -1;
};

// One row seen by a filter.
class RowRef {
public:
    RowRef(const RecordSet* set, int storeRow) : set_(set), row_(storeRow) {}
    Field field(const QString& name) const;

private:
    const RecordSet* set_;
    int row_;
};

enum class DatasetState { Inactive, Browse, Edit, Insert };

enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };

struct SortKey {
    int column = -1;
    bool descending = false;
    bool caseInsensitive = false;
};

class RecordSet {
public:
    using Hook = std::function<void(RecordSet&)>;
    using FieldHook = std::function<void(Field)>;
    // The rule of a field over what a user types, answering the value to store.
    using TextSetter = std::function<QVariant(Field, const QString&)>;
    using ValueSetter = std::function<QVariant(Field, const Typed&)>;

    RecordSet() = default;
    virtual ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    bool isActive() const { return state_ != DatasetState::Inactive; }
    DatasetState state() const { return state_; }

    // Navigation. After first()/open bof() is true; next() past the last row
    // sets eof() and stays on the last row. Navigating while editing posts.
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recNo() const; // 1-based; 0 when empty
    void setRecNo(int recNo);

    // Positions on the first row whose fields ("A;B") equal the values (a
    // QVariantList for several fields); stays put and returns false if none.
    bool locate(const QString& fields, const QVariant& values, int options = 0);
    // On rows sorted ascending by the fields, positions on the first row whose
    // key is >= the values; true when that row matches exactly.
    bool locateNearest(const QString& fields, const QVariantList& values);

    int fieldCount() const { return static_cast<int>(store_.defs().size()); }
    const FieldDef& fieldDef(int index) const { return store_.defs()[static_cast<size_t>(index)]; }
    const std::vector<FieldDef>& fieldDefs() const { return store_.defs(); }
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const; // -1 when absent; case-insensitive
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    Field field(const QString& name) const;    // throws db::Error when absent
    Field field(int index) const;

    // Editing.
    void append();
    void edit();
    void post();
    void cancel();
    void remove();
    bool isEditing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }

    // Hooks: beforePost and beforeDelete refuse by throwing.
    Hook onNewRecord, beforePost, afterPost, beforeDelete, afterDelete, afterScroll, onCalcFields;

    // Field options, set before or after opening (kept by name).
    void setFieldReadOnly(const QString& name, bool readOnly = true);
    // A text setter serves a text field, or an integer one (it receives the
    // number read, in digits); a number, date or time field takes a value
    // setter, which receives the value read and never a text to read again.
    void setTextSetter(const QString& name, TextSetter setter);
    void setValueSetter(const QString& name, ValueSetter setter);
    // What the user is told when what he typed into the field does not read
    // as its number or date (empty: the controls' own message); a "%1" in it
    // takes the text typed.
    void setUnreadableMessage(const QString& name, const QString& message);
    void setValidator(const QString& name, FieldHook validate); // throws to refuse the value
    void setOnChange(const QString& name, FieldHook changed);
    // A column that exists only in memory, filled by onCalcFields.
    void addCalculatedField(const QString& name, FieldType type, int size = 0);

    // Bytes held by the buffered rows.
    size_t memoryUsed() const { return store_.memoryUsed(); }

    // Reads a column of the row at a 0-based position of the current order
    // without moving the cursor (grids); the stored value, not an edit buffer.
    Field fieldAt(int position, int column) const;

    // Observers see what happens to the dataset (bound controls, grid models),
    // independently of the single hooks above, which belong to the screen.
    enum class Event {
        Opened,       // rows loaded, cursor on the first row
        Closed,
        Scrolled,     // the cursor moved
        StateChanged, // append, edit, post, cancel or delete finished
        FieldChanged, // a field of the edit buffer got a value (column given)
        RowsChanged,  // rows added, removed, reordered or filtered
        BeforePost,   // controls hand over what is typed before the row is posted
        Destroyed,
    };
    using Observer = std::function<void(RecordSet&, Event, int column)>;
    int addObserver(Observer observer);
    void removeObserver(int id);

protected:
    // Sets the columns (the calculated ones are added at the end) and empties the rows.
    void defineFields(std::vector<FieldDef> defs);
    detail::RowStore& store() { return store_; }
    const detail::RowStore& store() const { return store_; }
    // After rows were loaded: browse state on the first row.
    void activate();
    void deactivate();
    // Browsing the rows the store holds now, on the first, without telling
    // observers (forward-only reading replaces the one row it holds).
    void showStoredRows();
    // Persistence of a posted or removed row; throwing keeps the row as it was.
    virtual void checkCanModify() const {}
    virtual void writeRow(bool inserting, std::vector<QVariant>& values, const char* oldRow);
    virtual void deleteRow(const char* row);
    // The checks before a post or a removal run with its write as one step
    // (beforePost then writeRow, beforeDelete then deleteRow), so that a
    // refusal in either can leave nothing of the other behind.
    virtual void writeStep(const std::function<void()>& step) { step(); }
    // A change of the row was refused because the stored row is no longer the
    // one read: the edit is dropped and the row takes the stored values given
    // (column, value), or leaves the buffer when stored is null (it is gone).
    void showStoredRow(const char* row, const std::vector<std::pair<int, QVariant>>* stored);
    // The order and filter of the rows; rebuildView() applies them.
    virtual std::vector<SortKey> sortKeys() const { return {}; }
    void setFilterPredicate(std::function<bool(const RowRef&)> filter);
    void rebuildView();
    void calculateAllRows();
    bool seek(const std::vector<SortKey>& keys, const QVariantList& values);
    int currentStoreRow() const;
    void scrolled();
    bool isFieldReadOnly(int col) const;

private:
    friend class Field;
    friend class RowRef;
    struct FieldEvents {
        bool readOnly = false;
        TextSetter textSetter;
        ValueSetter valueSetter;
        QString unreadable;
        FieldHook validate, changed;
    };
    const FieldEvents* eventsFor(int col) const;
    void setFieldValue(int col, const QVariant& v, int storeRow);
    void recalculate();
    void checkBrowse();
    int storeRowAt(int pos) const { return hasView_ ? view_[static_cast<size_t>(pos)] : pos; }
    void moveTo(int pos);

    void notify(Event event, int column = -1);

    detail::RowStore store_;
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserverId_ = 1;
    std::vector<FieldDef> calculated_;
    QHash<QString, int> index_;
    QHash<QString, FieldEvents> events_;
    DatasetState state_ = DatasetState::Inactive;
    int pos_ = -1;
    bool bof_ = true, eof_ = true;
    bool hasView_ = false;
    std::vector<int> view_;
    std::function<bool(const RowRef&)> filter_;
    std::vector<QVariant> buffer_;
    // Row whose calculated fields are being filled (-1: none).
    int calcRow_ = -1;
    std::vector<QVariant> calcValues_;
};

} // namespace db
