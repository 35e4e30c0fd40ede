/*
 * Gives a cursor, typed field access and in-memory editing over rows held in store_. A field read
 * takes its value from the edit buffer, from the values being calculated or from the stored row,
 * depending on the state. Writes go to the buffer, and post() passes them to writeRow() before
 * they replace the stored row. When there is a filter or sort keys, view_ lists store rows in
 * display order, so a cursor position must be turned into a store row before the store is touched.
 * Columns are defined before rows are activated, and moving the cursor posts a pending edit first.
 */
#include "platform/db/record_set.h"

#include "platform/os/numbers.h"

#include <ibase.h>

#include <algorithm>
#include <cmath>

namespace db {

using detail::variantToDate;
using detail::variantToDateTime;
using detail::variantToDouble;
using detail::variantToInt64;
using detail::variantToString;
using detail::variantToTime;

// ---- Typed ---------------------------------------------------------------

double Typed::number() const
{
    // A null reads as zero, so a caller that must tell the two apart tests isNull() first.
    return value.isNull() ? 0.0 : variantToDouble(value);
}

QDate Typed::date() const
{
    return value.isNull() ? QDate() : variantToDate(value);
}

QDateTime Typed::dateTime() const
{
    return value.isNull() ? QDateTime() : variantToDateTime(value);
}

namespace {

enum class TypedKind { Text, Integer, Number, Date, DateTime, Time };

// Decides how typed text is parsed and which setters a field may have. Types not listed, blobs
// included, count as Text.
TypedKind typedKind(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt: return TypedKind::Integer;
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Double: return TypedKind::Number;
    case FieldType::Date: return TypedKind::Date;
    case FieldType::DateTime: return TypedKind::DateTime;
    case FieldType::Time: return TypedKind::Time;
    default: return TypedKind::Text;
    }
}

// A text in the program's forms read as the field's kind; invalid when it
// does not read, null when blank.
QVariant readText(TypedKind kind, const QString& text, bool* ok)
{
    *ok = true;
    // Text fields get the text back untrimmed, since their spaces may matter; the trimmed copy
    // serves the other kinds.
    const QString t = text.trimmed();
    if (kind == TypedKind::Text)
        return text;
    // A blank entry is not an error: ok stays true and the result is a null value.
    if (t.isEmpty())
        return {};
    switch (kind) {
    case TypedKind::Text: break;
    case TypedKind::Integer: {
        // Integers are parsed as numbers and then must be whole: 12 passes, 12.5 does not. The
        // limit 9.2e18 lies just under 2^63 (about 9.223e18), so an accepted value fits the 64-bit
        // result.
        const double v = os::parseNumber(t, ok);
        *ok = *ok && v == std::floor(v) && std::fabs(v) < 9.2e18;
        return static_cast<qlonglong>(v);
    }
    case TypedKind::Number: return os::parseNumber(t, ok);
    case TypedKind::Date: {
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        *ok = d.isValid();
        return d;
    }
    case TypedKind::DateTime: {
        // Seconds are optional, and so is the whole time: when both forms fail, a plain date is
        // read as midnight of that day.
        for (const char* form : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm"}) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(form));
            if (dt.isValid())
                return dt;
        }
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        *ok = d.isValid();
        return QDateTime(d, QTime(0, 0));
    }
    case TypedKind::Time: {
        QTime tm = QTime::fromString(t, QStringLiteral("hh:mm"));
        if (!tm.isValid())
            tm = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
        *ok = tm.isValid();
        return tm;
    }
    }
    return {};
}

// A text setter reads a number or a date again from a text: only text and
// integer fields (codes, counts) may have one.
bool takesTextSetter(FieldType type)
{
    const TypedKind k = typedKind(type);
    return k == TypedKind::Text || k == TypedKind::Integer;
}

void refuseTextSetter(const QString& field)
{
    throw Error(QStringLiteral("A regra do campo %1 recebe o valor digitado, não um texto.").arg(field));
}

} // namespace

// ---- Field ---------------------------------------------------------------

const FieldDef& Field::def() const
{
    return set_->fieldDef(col_);
}

// Picks the unsaved value to read, or nullptr when the stored row is the source. A field bound to
// a fixed row reads the store even during an edit. In a calculation pass only calculated columns
// come from calcValues_; the others come from the row being calculated. Otherwise an edit or
// insert reads from buffer_.
const QVariant* Field::buffered() const
{
    if (row_ >= 0)
        return nullptr;
    if (set_->calcRow_ >= 0)
        return def().calculated ? &set_->calcValues_[static_cast<size_t>(col_)] : nullptr;
    if (set_->isEditing())
        return &set_->buffer_[static_cast<size_t>(col_)];
    return nullptr;
}

const char* Field::storedRow() const
{
    // Without a fixed row the field follows the cursor, so the same Field object gives other
    // values after a move. The result is nullptr when there is no current row.
    const int r = row_ >= 0 ? row_ : set_->currentStoreRow();
    return r >= 0 ? set_->store_.row(r) : nullptr;
}

// Forms the whole body of a read method: unsaved value first, then the stored row, then the empty
// result. The arguments use the names b and row declared inside it, and only the chosen one is
// evaluated.
#define DB_FIELD_READ(fromBuffer, fromStore, whenEmpty)                                            \
    if (const QVariant* b = buffered())                                                           \
        return fromBuffer;                                                                         \
    const char* row = storedRow();                                                                 \
    if (!row)                                                                                      \
        return whenEmpty;                                                                          \
    return fromStore;

bool Field::isNull() const
{
    DB_FIELD_READ(b->isNull(), set_->store_.isNull(row, col_), true)
}

QString Field::asString() const
{
    DB_FIELD_READ(variantToString(*b), set_->store_.text(row, col_), QString())
}

int Field::asInt() const
{
    return static_cast<int>(asInt64());
}

qint64 Field::asInt64() const
{
    DB_FIELD_READ(variantToInt64(*b), set_->store_.toInt64(row, col_), 0)
}

double Field::asDouble() const
{
    DB_FIELD_READ(variantToDouble(*b), set_->store_.toDouble(row, col_), 0.0)
}

bool Field::asBool() const
{
    // Text counts as true only when it is exactly "True" or "1"; the comparison is case-sensitive,
    // so "true" gives false. Other types follow QVariant, where null is false.
    const QVariant v = value();
    if (v.metaType().id() == QMetaType::QString)
        return v.toString() == QLatin1String("True") || v.toString() == QLatin1String("1");
    return v.toBool();
}

QDate Field::asDate() const
{
    DB_FIELD_READ(variantToDate(*b), set_->store_.toDate(row, col_), QDate())
}

QDateTime Field::asDateTime() const
{
    DB_FIELD_READ(variantToDateTime(*b), set_->store_.toDateTime(row, col_), QDateTime())
}

QTime Field::asTime() const
{
    DB_FIELD_READ(variantToTime(*b), set_->store_.toTime(row, col_), QTime())
}

QString Field::asDateText() const
{
    return asDate().toString(QStringLiteral("dd/MM/yyyy"));
}

QByteArray Field::asByteArray() const
{
    const QVariant v = value();
    // Binary values come back byte for byte; anything else is turned into text and encoded as
    // UTF-8.
    return v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : variantToString(v).toUtf8();
}

QVariant Field::value() const
{
    DB_FIELD_READ(*b, set_->store_.value(row, col_), QVariant())
}

#undef DB_FIELD_READ

void Field::setValue(const QVariant& v)
{
    // row_ goes along so that setFieldValue() can refuse a field bound to a fixed row.
    set_->setFieldValue(col_, v, row_);
}

// Sends user input through the field's rules before storing it. A value setter has priority and
// sees both the text and the parsed value; a text setter comes next; with neither, the text or
// parsed value is stored as it is.
void Field::setTyped(const Typed& typed)
{
    const auto* ev = set_->eventsFor(col_);
    const TypedKind kind = typedKind(type());
    if (ev && ev->valueSetter) {
        setValue(ev->valueSetter(*this, typed));
        return;
    }
    if (kind == TypedKind::Text) {
        setValue(ev && ev->textSetter ? ev->textSetter(*this, typed.text) : QVariant(typed.text));
        return;
    }
    if (ev && ev->textSetter) {
        // A text setter on a date or a fractional number would have to parse the text again, so it
        // is refused here as it is at registration.
        if (kind != TypedKind::Integer)
            refuseTextSetter(name());
        // The setter receives the parsed integer written out in plain digits, not what was typed:
        // a value of 7 arrives as "7", and a null as an empty text.
        setValue(ev->textSetter(*this, typed.isNull() ? QString() : QString::number(typed.value.toLongLong())));
        return;
    }
    setValue(typed.value);
}

void Field::setText(const QString& text)
{
    bool ok = false;
    const QVariant v = readText(typedKind(type()), text, &ok);
    if (!ok)
    {
        // A message set for the field replaces the standard one. It may hold %1 for the rejected
        // text, and is used unchanged when it does not.
        const QString propria = unreadableMessage();
        throw Error(propria.isEmpty() ? QStringLiteral("'%1' não é um valor válido para o campo %2.").arg(text.trimmed(), name())
                    : propria.contains(QLatin1String("%1")) ? propria.arg(text.trimmed())
                                                            : propria,
                    {isc_convert_error});
    }
    setTyped({text, v, name()});
}

QString Field::unreadableMessage() const
{
    const auto* ev = set_->eventsFor(col_);
    return ev ? ev->unreadable : QString();
}

Field RowRef::field(const QString& name) const
{
    // The lookup by name only supplies the column; the field returned is bound to this row, so it
    // ignores the cursor and the edit buffer and cannot be written.
    const Field f = set_->field(name);
    return Field(const_cast<RecordSet*>(set_), f.index(), row_);
}

// ---- RecordSet: observers ------------------------------------------------

RecordSet::~RecordSet()
{
    // Derived parts are already destroyed here, so an observer may use this event to drop its
    // reference but not to reach members of the derived class.
    notify(Event::Destroyed);
}

int RecordSet::addObserver(Observer observer)
{
    const int id = nextObserverId_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void RecordSet::removeObserver(int id)
{
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [id](const auto& o) { return o.first == id; }),
                     observers_.end());
}

void RecordSet::notify(Event event, int column)
{
    if (observers_.empty())
        return;
    // A copy: an observer may remove itself or another while being told.
    const auto observers = observers_;
    // Registration is checked again before each call, so an observer removed by an earlier one is
    // skipped. One added meanwhile is first told of the next event.
    for (const auto& o : observers)
        if (std::any_of(observers_.begin(), observers_.end(), [&](const auto& x) { return x.first == o.first; }))
            o.second(*this, event, column);
}

Field RecordSet::fieldAt(int position, int column) const
{
    if (position < 0 || position >= recordCount())
        throw Error(QStringLiteral("Registro %1 não existe.").arg(position + 1));
    if (column < 0 || column >= fieldCount())
        throw Error(QStringLiteral("Campo de índice %1 não existe.").arg(column));
    // The position counts displayed rows, from 0, and is turned into a store row now. The field
    // stays on that store row when the cursor moves.
    return Field(const_cast<RecordSet*>(this), column, storeRowAt(position));
}

// ---- RecordSet: fields -----------------------------------------------------

void RecordSet::defineFields(std::vector<FieldDef> defs)
{
    // Calculated columns go after the given ones, so the indexes of the real columns do not shift.
    // calculated_ is kept and joined again at each definition.
    for (FieldDef c : calculated_) {
        c.calculated = true;
        defs.push_back(c);
    }
    index_.clear();
    // Names are indexed in upper case, which makes lookups case-insensitive. When a name repeats,
    // the last column with it wins, so a calculated field hides a real one of the same name.
    for (size_t i = 0; i < defs.size(); ++i)
        index_.insert(defs[i].name.toUpper(), static_cast<int>(i));
    store_.setColumns(defs);
    view_.clear();
    hasView_ = false;
    // Text setters may be registered before the columns are known, when setTextSetter() cannot
    // check the type. They are checked here, after setColumns(), because eventsFor() needs the new
    // definitions.
    for (const FieldDef& d : store_.defs())
        if (const FieldEvents* ev = eventsFor(fieldIndex(d.name)); ev && ev->textSetter && !takesTextSetter(d.type))
            refuseTextSetter(d.name);
}

QStringList RecordSet::fieldNames() const
{
    QStringList names;
    for (const FieldDef& d : store_.defs())
        names << d.name;
    return names;
}

int RecordSet::fieldIndex(const QString& name) const
{
    // Gives -1 for an unknown name; field() turns that into an error.
    return index_.value(name.toUpper(), -1);
}

Field RecordSet::field(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Campo %1 não encontrado.").arg(name));
    return Field(const_cast<RecordSet*>(this), i);
}

Field RecordSet::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw Error(QStringLiteral("Campo de índice %1 não existe.").arg(index));
    return Field(const_cast<RecordSet*>(this), index);
}

void RecordSet::setFieldReadOnly(const QString& name, bool readOnly)
{
    // Rules are keyed by upper-case name, not by index, so they can be set before the fields exist
    // and survive a new definition of the columns.
    events_[name.toUpper()].readOnly = readOnly;
}

void RecordSet::setTextSetter(const QString& name, TextSetter setter)
{
    const int col = fieldIndex(name);
    if (setter && col >= 0 && !takesTextSetter(fieldDef(col).type))
        refuseTextSetter(fieldDef(col).name);
    events_[name.toUpper()].textSetter = std::move(setter);
}

void RecordSet::setValueSetter(const QString& name, ValueSetter setter)
{
    events_[name.toUpper()].valueSetter = std::move(setter);
}

void RecordSet::setUnreadableMessage(const QString& name, const QString& message)
{
    events_[name.toUpper()].unreadable = message;
}

void RecordSet::setValidator(const QString& name, FieldHook validate)
{
    events_[name.toUpper()].validate = std::move(validate);
}

void RecordSet::setOnChange(const QString& name, FieldHook changed)
{
    events_[name.toUpper()].changed = std::move(changed);
}

void RecordSet::addCalculatedField(const QString& name, FieldType type, int size)
{
    if (isActive())
        throw Error(QStringLiteral("Campos calculados são definidos antes de abrir o conjunto de dados."));
    calculated_.push_back(FieldDef{name, type, size, 0, true});
}

const RecordSet::FieldEvents* RecordSet::eventsFor(int col) const
{
    // Runs at every write, so sets without rules skip the upper-casing and the lookup.
    if (events_.isEmpty())
        return nullptr;
    auto it = events_.constFind(fieldDef(col).name.toUpper());
    return it == events_.constEnd() ? nullptr : &it.value();
}

bool RecordSet::isFieldReadOnly(int col) const
{
    const FieldEvents* ev = eventsFor(col);
    return fieldDef(col).readOnly || (ev && ev->readOnly);
}

// The single path by which field values change. Real fields are checked, normalized, validated and
// announced; calculated ones are only stored.
void RecordSet::setFieldValue(int col, const QVariant& v, int storeRow)
{
    const FieldDef& d = fieldDef(col);
    if (storeRow >= 0)
        throw Error(QStringLiteral("O campo %1 não pode ser alterado aqui.").arg(d.name));
    if (d.calculated) {
        // A pass over stored rows collects results in calcValues_, while an edit puts them in
        // buffer_. Returning before the hooks keeps onCalcFields from triggering itself through
        // recalculate().
        if (calcRow_ >= 0)
            calcValues_[static_cast<size_t>(col)] = detail::normalizeValue(d, v);
        else if (isEditing())
            buffer_[static_cast<size_t>(col)] = detail::normalizeValue(d, v);
        else
            throw Error(QStringLiteral("O campo calculado %1 só recebe valor no cálculo.").arg(d.name));
        return;
    }
    if (calcRow_ >= 0)
        throw Error(QStringLiteral("O cálculo de campos não pode alterar o campo %1.").arg(d.name));
    const FieldEvents* ev = eventsFor(col);
    if (isFieldReadOnly(col))
        throw Error(QStringLiteral("O campo %1 não pode ser modificado.").arg(d.name));
    if (!isEditing())
        throw Error(QStringLiteral("O registro não está em edição nem em inclusão."));
    QVariant& slot = buffer_[static_cast<size_t>(col)];
    // The new value is put in the buffer before validation, so the validator reads it through the
    // field as usual. If the validator throws, the old value returns and the error goes on to the
    // caller.
    const QVariant old = slot;
    slot = detail::normalizeValue(d, v);
    if (ev && ev->validate) {
        try {
            ev->validate(Field(this, col));
        } catch (...) {
            buffer_[static_cast<size_t>(col)] = old;
            throw;
        }
    }
    // The order matters: the change hook may set other fields, calculated fields then follow from
    // the result, and observers are told last, when the record is consistent.
    if (ev && ev->changed)
        ev->changed(Field(this, col));
    recalculate();
    notify(Event::FieldChanged, col);
}

// ---- RecordSet: navigation -------------------------------------------------

int RecordSet::recordCount() const
{
    if (!isActive())
        return 0;
    return hasView_ ? static_cast<int>(view_.size()) : store_.rowCount();
}

int RecordSet::currentStoreRow() const
{
    // While a row is being calculated it stands in for the cursor, so reads in onCalcFields see
    // that row without moving pos_.
    if (calcRow_ >= 0)
        return calcRow_;
    return pos_ >= 0 && pos_ < recordCount() ? storeRowAt(pos_) : -1;
}

int RecordSet::recNo() const
{
    return recordCount() == 0 ? 0 : pos_ + 1;
}

void RecordSet::scrolled()
{
    if (afterScroll)
        afterScroll(*this);
}

// Called before each move or search. A pending edit is posted, not dropped, so a move can fail
// with a post error and leave the cursor where it was.
void RecordSet::checkBrowse()
{
    if (!isActive())
        throw Error(QStringLiteral("O conjunto de dados não está aberto."));
    if (isEditing())
        post();
}

void RecordSet::moveTo(int pos)
{
    // An empty set has position -1 with both bof and eof on, and sends no scroll event. Otherwise
    // the position is clamped: with 5 rows, 9 becomes 4 and -1 becomes 0.
    const int n = recordCount();
    if (n == 0) {
        pos_ = -1;
        bof_ = eof_ = true;
        return;
    }
    pos_ = std::clamp(pos, 0, n - 1);
    bof_ = eof_ = false;
    scrolled();
    notify(Event::Scrolled);
}

void RecordSet::first()
{
    checkBrowse();
    moveTo(0);
    // Set after moveTo(), which clears both flags.
    bof_ = true;
}

void RecordSet::last()
{
    checkBrowse();
    moveTo(recordCount() - 1);
    eof_ = true;
}

void RecordSet::next()
{
    checkBrowse();
    // At the last row the cursor stays there and only eof turns on. With 3 rows, next() from
    // position 2 keeps position 2, which ends a loop that tests eof().
    if (pos_ + 1 < recordCount())
        moveTo(pos_ + 1);
    else {
        eof_ = true;
        bof_ = recordCount() == 0;
    }
}

void RecordSet::prior()
{
    checkBrowse();
    if (pos_ > 0)
        moveTo(pos_ - 1);
    else {
        bof_ = true;
        eof_ = recordCount() == 0;
    }
}

void RecordSet::setRecNo(int recNo)
{
    checkBrowse();
    // Record numbers start at 1 and positions at 0. Numbers out of range go to the nearest row.
    moveTo(recNo - 1);
}

// Scans the displayed rows in order and stops at the first match, so it needs no sorting. Without
// a match the cursor does not move, though a pending edit has been posted.
bool RecordSet::locate(const QString& fields, const QVariant& values, int options)
{
    checkBrowse();
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Several fields, separated by semicolons, need a list with one value for each; a single field
    // takes the value itself.
    const QVariantList vals = names.size() > 1 ? values.toList() : QVariantList{values};
    if (vals.size() != names.size())
        throw Error(QStringLiteral("Locate: %1 campos e %2 valores.").arg(names.size()).arg(vals.size()));
    std::vector<int> cols;
    for (const QString& n : names)
        cols.push_back(field(n.trimmed()).index());
    const bool ci = options & CaseInsensitive;
    const bool partial = options & PartialKey;
    std::vector<QString> texts;
    for (const QVariant& v : vals)
        texts.push_back(variantToString(v));
    const int n = recordCount();
    for (int p = 0; p < n; ++p) {
        const char* row = store_.row(storeRowAt(p));
        bool match = true;
        for (size_t k = 0; k < cols.size() && match; ++k) {
            const FieldType t = fieldDef(cols[k]).type;
            // Prefix matching applies only to text columns with a non-null value; other columns
            // must compare equal even when PartialKey is given. A null in the row never matches a
            // prefix, not even an empty one.
            if (partial && isTextType(t) && !vals[static_cast<int>(k)].isNull())
                match = !store_.isNull(row, cols[k])
                    && store_.text(row, cols[k]).startsWith(texts[k], ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            else
                match = store_.compare(row, cols[k], vals[static_cast<int>(k)], ci) == 0;
        }
        if (match) {
            moveTo(p);
            return true;
        }
    }
    return false;
}

bool RecordSet::locateNearest(const QString& fields, const QVariantList& values)
{
    std::vector<SortKey> keys;
    for (const QString& n : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys.push_back({field(n.trimmed()).index(), false, false});
    return seek(keys, values);
}

// Binary search for the first row not before the values. The displayed rows must already be in the
// order of these keys, otherwise the row found is arbitrary.
bool RecordSet::seek(const std::vector<SortKey>& keys, const QVariantList& values)
{
    checkBrowse();
    // Fewer values than keys search by the leading keys only; extra values are ignored.
    const int used = std::min<int>(static_cast<int>(keys.size()), static_cast<int>(values.size()));
    auto cmp = [&](int pos) {
        const char* row = store_.row(storeRowAt(pos));
        for (int i = 0; i < used; ++i) {
            const SortKey& k = keys[static_cast<size_t>(i)];
            int c = store_.compare(row, k.column, values[i], k.caseInsensitive);
            if (k.descending)
                c = -c;
            if (c != 0)
                return c;
        }
        return 0;
    };
    int lo = 0, hi = recordCount();
    if (hi == 0)
        return false;
    // With 10, 20, 20, 30 and a search for 20, the middle goes 2, 1, 0 and lo ends at 1, the first
    // 20. A search for 25 ends at 3, on 30, and returns false.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (cmp(mid) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Every row comes before the values: the cursor goes to the last row as the nearest one.
    if (lo == recordCount()) {
        moveTo(lo - 1);
        return false;
    }
    moveTo(lo);
    return cmp(lo) == 0;
}

// ---- RecordSet: rows, view, calculation ------------------------------------

void RecordSet::activate()
{
    state_ = DatasetState::Browse;
    buffer_.clear();
    // Calculation comes before the view, so that filters and sort keys can use calculated columns;
    // the cursor is placed only once the order is known.
    calculateAllRows();
    rebuildView();
    moveTo(0);
    bof_ = true;
    notify(Event::Opened);
}

// Lighter than activate(): it calculates nothing, builds no view and tells no observer, and only
// puts the cursor on the first stored row.
void RecordSet::showStoredRows()
{
    state_ = DatasetState::Browse;
    buffer_.clear();
    const bool vazio = store_.rowCount() == 0;
    pos_ = vazio ? -1 : 0;
    bof_ = true;
    eof_ = vazio;
}

void RecordSet::deactivate()
{
    state_ = DatasetState::Inactive;
    store_.clear();
    buffer_.clear();
    view_.clear();
    hasView_ = false;
    pos_ = -1;
    bof_ = eof_ = true;
    notify(Event::Closed);
}

void RecordSet::setFilterPredicate(std::function<bool(const RowRef&)> filter)
{
    // Only stored here; the rows shown change at the next rebuildView().
    filter_ = std::move(filter);
}

// Recomputes which store rows are shown and in what order. pos_ is left alone and may now point at
// another row or past the end, so callers place the cursor afterwards.
void RecordSet::rebuildView()
{
    const std::vector<SortKey> keys = sortKeys();
    // With no sort or filter, positions are store rows directly and no index list is kept.
    if (keys.empty() && !filter_) {
        hasView_ = false;
        view_.clear();
        notify(Event::RowsChanged);
        return;
    }
    view_.clear();
    for (int r = 0; r < store_.rowCount(); ++r)
        if (!filter_ || filter_(RowRef(this, r)))
            view_.push_back(r);
    // A stable sort leaves rows with equal keys in store order, so they do not swap places between
    // rebuilds.
    if (!keys.empty())
        std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) {
            for (const SortKey& k : keys) {
                int c = store_.compare(store_.row(a), k.column, store_.row(b), k.caseInsensitive);
                if (k.descending)
                    c = -c;
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    hasView_ = true;
    notify(Event::RowsChanged);
}

// Runs onCalcFields once for each stored row, filtered ones included, and rewrites the row with
// the results. Results start as null, so a field the hook does not set becomes null.
void RecordSet::calculateAllRows()
{
    if (!onCalcFields || calculated_.empty())
        return;
    const int rows = store_.rowCount();
    const int n = fieldCount();
    for (int r = 0; r < rows; ++r) {
        calcRow_ = r;
        calcValues_.assign(static_cast<size_t>(n), QVariant());
        try {
            onCalcFields(*this);
        } catch (...) {
            // calcRow_ must not stay set after an error: reads would stick to this row, and real
            // fields would refuse changes.
            calcRow_ = -1;
            throw;
        }
        calcRow_ = -1;
        const char* row = store_.row(r);
        store_.begin();
        for (int c = 0; c < n; ++c)
            store_.setVariant(c, fieldDef(c).calculated ? calcValues_[static_cast<size_t>(c)] : store_.value(row, c));
        store_.replace(r);
    }
}

void RecordSet::recalculate()
{
    // Here calcRow_ is -1, so the hook reads the unsaved values and writes its results into
    // buffer_.
    if (onCalcFields && !calculated_.empty() && isEditing())
        onCalcFields(*this);
}

// ---- RecordSet: editing ----------------------------------------------------

void RecordSet::writeRow(bool, std::vector<QVariant>&, const char*) {}
// Both this and writeRow() do nothing here, so without an override post() and remove() change only
// the rows in memory.
void RecordSet::deleteRow(const char*) {}

// Brings the display in line with a row already changed elsewhere: column and value pairs update
// it, a null list removes it. Any unsaved edit is dropped.
void RecordSet::showStoredRow(const char* row, const std::vector<std::pair<int, QVariant>>* stored)
{
    int r = -1;
    // The row is matched by address, not by content, so the pointer must come from this store. If
    // it is not found, only the edit state ends.
    for (int i = 0; i < store_.rowCount() && r < 0; ++i)
        if (store_.row(i) == row)
            r = i;
    buffer_.clear();
    if (isActive())
        state_ = DatasetState::Browse;
    if (r < 0) {
        notify(Event::StateChanged);
        return;
    }
    const int keep = pos_;
    if (stored) {
        // Starts from the full row and overlays the listed columns, since replace() takes a
        // complete row.
        std::vector<QVariant> values(static_cast<size_t>(fieldCount()));
        for (int c = 0; c < fieldCount(); ++c)
            values[static_cast<size_t>(c)] = store_.value(row, c);
        for (const auto& [c, v] : *stored)
            values[static_cast<size_t>(c)] = v;
        store_.begin();
        for (int c = 0; c < fieldCount(); ++c)
            store_.setVariant(c, values[static_cast<size_t>(c)]);
        store_.replace(r);
        calculateAllRows();
    } else {
        store_.remove(r);
    }
    rebuildView();
    // The new values may move the row in the sort order or filter it out. The cursor follows the
    // row to its new place, or keeps its old position if the row is no longer shown.
    if (stored && hasView_) {
        auto it = std::find(view_.begin(), view_.end(), r);
        moveTo(it != view_.end() ? static_cast<int>(it - view_.begin()) : keep);
    } else {
        moveTo(std::min(keep, recordCount() - 1));
    }
    notify(Event::StateChanged);
}

void RecordSet::append()
{
    if (!isActive())
        throw Error(QStringLiteral("O conjunto de dados não está aberto."));
    checkCanModify();
    if (isEditing())
        post();
    buffer_.assign(static_cast<size_t>(fieldCount()), QVariant());
    // The state changes before onNewRecord runs, because setFieldValue() accepts values only while
    // editing. If the hook fails, cancel() discards the half-made record.
    state_ = DatasetState::Insert;
    try {
        if (onNewRecord)
            onNewRecord(*this);
        recalculate();
    } catch (...) {
        cancel();
        throw;
    }
    notify(Event::StateChanged);
}

void RecordSet::edit()
{
    if (!isActive())
        throw Error(QStringLiteral("O conjunto de dados não está aberto."));
    checkCanModify();
    if (isEditing())
        return;
    // With no record to edit, an insert starts instead, so the caller may end up in the Insert
    // state.
    if (isEmpty()) {
        append();
        return;
    }
    // The edit works on a copy; the stored row keeps its old values until post(), which passes it
    // to writeRow() along with the new ones.
    const char* row = store_.row(currentStoreRow());
    buffer_.resize(static_cast<size_t>(fieldCount()));
    for (int c = 0; c < fieldCount(); ++c)
        buffer_[static_cast<size_t>(c)] = store_.value(row, c);
    state_ = DatasetState::Edit;
    notify(Event::StateChanged);
}

void RecordSet::post()
{
    if (!isEditing())
        return;
    notify(Event::BeforePost);
    // An observer of BeforePost may itself have posted or cancelled the record, which leaves
    // nothing to write.
    if (!isEditing())
        return;
    bool inserting = false;
    int current = -1;
    // State and row are read after beforePost, so they reflect what the hook did. writeRow()
    // receives the buffer itself and may alter values, and what it leaves there is stored below.
    // If it throws, the store is untouched and the record stays in edit.
    const auto write = [&] {
        if (beforePost)
            beforePost(*this);
        inserting = state_ == DatasetState::Insert;
        current = inserting ? -1 : currentStoreRow();
        writeRow(inserting, buffer_, inserting ? nullptr : store_.row(current));
    };
    if (beforePost)
        writeStep(write);
    else
        write();
    store_.begin();
    for (int c = 0; c < fieldCount(); ++c)
        store_.setVariant(c, buffer_[static_cast<size_t>(c)]);
    int r;
    if (inserting)
        r = store_.append();
    else {
        r = current;
        store_.replace(r);
    }
    state_ = DatasetState::Browse;
    buffer_.clear();
    rebuildView();
    // Sorting may have moved the record, so it is looked up by store row. If the filter hides it,
    // the cursor keeps its position, limited to the last row, or -1 when none is left. pos_ is set
    // directly, so no scroll event is sent.
    if (hasView_) {
        auto it = std::find(view_.begin(), view_.end(), r);
        pos_ = it != view_.end() ? static_cast<int>(it - view_.begin())
                                 : std::min(pos_, recordCount() - 1);
    } else {
        pos_ = r;
    }
    bof_ = eof_ = recordCount() == 0;
    notify(Event::StateChanged);
    if (afterPost)
        afterPost(*this);
}

void RecordSet::cancel()
{
    if (!isEditing())
        return;
    // The store was never touched by the edit and pos_ did not change, so the cursor is back on
    // the record it had before.
    buffer_.clear();
    state_ = DatasetState::Browse;
    notify(Event::StateChanged);
}

void RecordSet::remove()
{
    if (!isActive())
        throw Error(QStringLiteral("O conjunto de dados não está aberto."));
    // A record not yet posted exists only in the buffer, so cancelling it is the whole deletion.
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    cancel();
    if (isEmpty())
        throw Error(QStringLiteral("Não há registro para excluir."));
    checkCanModify();
    int r = -1;
    const auto write = [&] {
        if (beforeDelete)
            beforeDelete(*this);
        // Read after beforeDelete, so the row deleted is the one current once the hook is done.
        // The row leaves the store only after deleteRow() succeeds.
        r = currentStoreRow();
        deleteRow(store_.row(r));
    };
    if (beforeDelete)
        writeStep(write);
    else
        write();
    store_.remove(r);
    const int keep = pos_;
    rebuildView();
    if (afterDelete)
        afterDelete(*this);
    // The following record takes the deleted one's place. Deleting the last of 5 rows, position 4,
    // leaves 4 rows and moves to position 3.
    moveTo(std::min(keep, recordCount() - 1));
    notify(Event::StateChanged);
}

} // namespace db
