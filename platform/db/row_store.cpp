/*
 * Keeps the rows of a dataset as compact byte records and converts between them and QVariant. A
 * row is built in a scratch buffer (begin, then the setters, then append, insert or replace), and
 * commit copies it into a large chunk while rows_ keeps a pointer to it. Readers take such a
 * pointer and a column, test the null bit, then decode the slot found through the offsets that
 * setColumns computed. The variantTo functions carry the parsing rules shared by writing, reading
 * and comparing, and they throw a conversion Error on text that does not read. normalizeValue
 * applies the same rules to a single value without touching a row.
 */
#include "platform/db/row_store.h"

#include "platform/db/error.h"

#include <ibase.h>

#include <QAnyStringView>
#include <QUtf8StringView>

#include <cmath>

namespace db {

// Gives the bare SQL name, without size or scale. The switch has no default, so a compiler can
// warn when a new FieldType is not handled; Unknown leaves it and reaches the last return.
QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt: return QStringLiteral("SMALLINT");
    case FieldType::Integer: return QStringLiteral("INTEGER");
    case FieldType::BigInt: return QStringLiteral("BIGINT");
    case FieldType::Numeric: return QStringLiteral("NUMERIC");
    case FieldType::Float: return QStringLiteral("FLOAT");
    case FieldType::Double: return QStringLiteral("DOUBLE PRECISION");
    case FieldType::Char: return QStringLiteral("CHAR");
    case FieldType::VarChar: return QStringLiteral("VARCHAR");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Time: return QStringLiteral("TIME");
    case FieldType::DateTime: return QStringLiteral("TIMESTAMP");
    case FieldType::BlobText: return QStringLiteral("BLOB SUB_TYPE TEXT");
    case FieldType::Blob: return QStringLiteral("BLOB");
    case FieldType::Boolean: return QStringLiteral("BOOLEAN");
    case FieldType::Unknown: break;
    }
    return QStringLiteral("UNKNOWN");
}

// Blob and Unknown count as text too, so normalizeValue keeps a blank string for them instead of
// turning it into NULL.
bool isTextType(FieldType t)
{
    return t == FieldType::Char || t == FieldType::VarChar || t == FieldType::BlobText
        || t == FieldType::Blob || t == FieldType::Unknown;
}

// Boolean is left out: the compare against a variant sends the types listed here through double,
// and a Boolean through its text.
bool isNumericType(FieldType t)
{
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::BigInt
        || t == FieldType::Numeric || t == FieldType::Float || t == FieldType::Double;
}

namespace detail {

namespace {

// How a column sits in the fixed part of a row. Bytes is a slot with a position and a length, and
// the data itself follows the fixed part.
enum class Kind { I32, I64, F64, Bool, Bytes };

// setColumns sizes slots by this mapping and the row compare decodes by it, while setVariant,
// value and the to functions switch on the type themselves. Moving a type to another kind means
// changing all of them together.
Kind kindOf(FieldType t)
{
    switch (t) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time:
        return Kind::I32;
    case FieldType::BigInt:
    case FieldType::Numeric:
    case FieldType::DateTime:
        return Kind::I64;
    case FieldType::Float:
    case FieldType::Double:
        return Kind::F64;
    case FieldType::Boolean:
        return Kind::Bool;
    default:
        return Kind::Bytes;
    }
}

// Callers pass the negated scale, so a scale of -2 gives 100. The table covers 0 to 18; other
// exponents, negative ones included, go to std::pow.
double pow10(int n)
{
    static const double table[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return n >= 0 && n <= 18 ? table[n] : std::pow(10.0, n);
}

// Being noreturn, it can be the last statement of variantToDate and variantToTime, which have no
// value to return there.
[[noreturn]] void conversionError(const QVariant& v, const char* target)
{
    throw Error(QStringLiteral("'%1' não é um valor válido para %2.")
                    .arg(v.toString(), QLatin1String(target)),
                {isc_convert_error});
}

bool isStringVariant(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

constexpr qint64 kTimeUnitsPerMs = 10; // the engine keeps 1/10000 s

// Days go in the high 32 bits and the time in the low 32, in units of 1/10000 s. One second past
// midnight on day 2 is (2 << 32) | 10000. A full day is 864,000,000 units, so the time cannot
// spill into the days.
qint64 packDateTime(const QDateTime& dt)
{
    const qint64 days = dt.date().toJulianDay() - kJulianOffset;
    const qint64 units = static_cast<qint64>(dt.time().msecsSinceStartOfDay()) * kTimeUnitsPerMs;
    return (days << 32) | static_cast<uint32_t>(units);
}

QDateTime unpackDateTime(qint64 v)
{
    // The shift keeps the sign, so days before the base date come back negative as they were
    // packed.
    const qint64 days = v >> 32;
    const auto units = static_cast<uint32_t>(v & 0xffffffff);
    // The division drops what is finer than a millisecond: 12345 units become 1234 ms.
    return QDateTime(QDate::fromJulianDay(days + kJulianOffset),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(units / kTimeUnitsPerMs)));
}

} // namespace

qint64 variantToInt64(const QVariant& v)
{
    if (v.isNull())
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return std::llround(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        break;
    }
    if (isStringVariant(v)) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const qint64 r = s.toLongLong(&ok);
        if (!ok)
            conversionError(v, "inteiro");
        return r;
    }
    bool ok = false;
    const qint64 r = v.toLongLong(&ok);
    if (!ok)
        conversionError(v, "inteiro");
    return r;
}

// NULL and blank text give 0, and text that reads in neither notation throws.
double variantToDouble(const QVariant& v)
{
    if (v.isNull())
        return 0;
    if (isStringVariant(v)) {
        QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        // Point notation is tried before the Brazilian one. In the other order "12.5" would lose
        // its point and read as 125.
        double r = s.toDouble(&ok);
        if (!ok) {
            // Brazilian input: 1.234,56
            s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
            r = s.toDouble(&ok);
        }
        if (!ok)
            conversionError(v, "número");
        return r;
    }
    bool ok = false;
    const double r = v.toDouble(&ok);
    if (!ok)
        conversionError(v, "número");
    return r;
}

// Gives a null date for NULL or blank text and throws for other text that is not a date. A date
// and time loses its time.
QDate variantToDate(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    // The part before a space or a T, so that a text with a time still yields its date:
    // "2027-03-15T10:00:00" fails as a whole but its first part matches yyyy-MM-dd.
    const QString first = s.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('T'), 0, 0);
    for (const char* f : {"dd/MM/yyyy", "yyyy-MM-dd", "d/M/yyyy"}) {
        QDate d = QDate::fromString(s, QLatin1String(f));
        if (!d.isValid())
            d = QDate::fromString(first, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    conversionError(v, "data");
}

// A bare date becomes midnight of that day, which lets compareVariants set a QDate against a
// QDateTime.
QDateTime variantToDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    for (const char* f : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "yyyy-MM-ddThh:mm:ss",
                          "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss.zzz"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    // No format with a time matched, so the text is read as a date: "15/03/2027" becomes 00:00 of
    // that day, and text that is no date throws from variantToDate.
    return QDateTime(variantToDate(v), QTime(0, 0));
}

// Gives a null time for NULL or blank text. Text must be a time alone; one that starts with a date
// matches no format here and throws.
QTime variantToTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().time();
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime();
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    for (const char* f : {"hh:mm:ss", "hh:mm", "hh:mm:ss.zzz"}) {
        const QTime t = QTime::fromString(s, QLatin1String(f));
        if (t.isValid())
            return t;
    }
    conversionError(v, "hora");
}

// NULL gives an empty string. The result follows the type the variant holds; type and scale do not
// change it.
QString variantToString(const QVariant& v, FieldType type, int scale)
{
    if (v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary noise (0.1 + 0.2 gives "0.3"). From 1e15 up the
        // 'g' format turns to an exponent, "1e+15".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    case QMetaType::Bool:
        // setVariant and normalizeValue recognise exactly this "True" (or "1") when a Boolean
        // arrives as text, so the spelling must stay the same in all three places.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    (void)type;
    (void)scale;
    return v.toString();
}

// Returns -1, 0 or 1. Two NULLs are equal and a NULL sorts before any value. Pairs with no branch
// of their own, such as a number and a string, compare as text, so 10 comes before "9".
int compareVariants(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const auto numeric = [](const QVariant& v) {
        switch (v.metaType().id()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
        case QMetaType::Short: case QMetaType::Bool:
            return true;
        default:
            return false;
        }
    };
    if (numeric(a) && numeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int ta = a.metaType().id(), tb = b.metaType().id();
    // Two days or two strings compare as they are: turning each into a date
    // and time, or copying it, cost the sort of a large table most of its time.
    if (ta == QMetaType::QDate && tb == QMetaType::QDate) {
        // Reading the variant's storage directly is valid only because both type ids were checked
        // just above.
        const QDate& x = *static_cast<const QDate*>(a.constData());
        const QDate& y = *static_cast<const QDate*>(b.constData());
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (ta == QMetaType::QString && tb == QMetaType::QString) {
        const int c = static_cast<const QString*>(a.constData())
                          ->compare(*static_cast<const QString*>(b.constData()),
                                    caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const bool dateLike = (ta == QMetaType::QDate || ta == QMetaType::QDateTime)
        && (tb == QMetaType::QDate || tb == QMetaType::QDateTime);
    if (dateLike) {
        const QDateTime x = variantToDateTime(a), y = variantToDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == QMetaType::QTime && tb == QMetaType::QTime)
        return a.toTime() < b.toTime() ? -1 : (b.toTime() < a.toTime() ? 1 : 0);
    const int c = QString::compare(variantToString(a), variantToString(b),
                                   caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Lays out a row as a bitmap with one null bit per column, then the slots in column order.
// Integer, VarChar and Boolean need 1 bitmap byte, take offsets 1, 5 and 13, and make a fixed part
// of 14 bytes. Slots are not aligned, so they must not be read through a plain typed pointer.
void RowStore::setColumns(const std::vector<FieldDef>& defs)
{
    // Rows built with the former columns cannot be decoded with the new offsets, so they go first.
    clear();
    defs_ = defs;
    offsets_.assign(defs.size(), 0);
    uint32_t pos = static_cast<uint32_t>((defs.size() + 7) / 8);
    for (size_t i = 0; i < defs.size(); ++i) {
        offsets_[i] = pos;
        switch (kindOf(defs[i].type)) {
        case Kind::I32: pos += 4; break;
        case Kind::Bool: pos += 1; break;
        // I64 and F64 hold the value in the 8 bytes; Bytes uses them as a 4-byte position and a
        // 4-byte length.
        default: pos += 8; break;
        }
    }
    fixedSize_ = pos;
}

// Frees the chunks, so row pointers obtained earlier dangle. The columns stay defined.
void RowStore::clear()
{
    rows_.clear();
    chunks_.clear();
    chunkUsed_ = chunkSize_ = arenaBytes_ = 0;
}

// Empties the store but keeps the last chunk for the rows to come. Earlier row pointers must not
// be used afterwards, since the next commit writes over the same memory.
void RowStore::clearKeepingMemory()
{
    rows_.clear();
    if (chunks_.size() > 1) {
        // chunkSize_ describes the last chunk, so that is the one to keep. It is moved out first
        // because clearing the vector would free it.
        std::unique_ptr<char[]> ultimo = std::move(chunks_.back());
        chunks_.clear();
        chunks_.push_back(std::move(ultimo));
    }
    chunkUsed_ = 0;
    arenaBytes_ = chunkSize_;
}

// Starts a new row and must run before its setters. It cuts the buffer back to the fixed part,
// dropping the previous row's variable data.
void RowStore::begin()
{
    scratch_.assign(fixedSize_, 0);
    // All null bits start set, so a column that gets no value reads as NULL.
    std::memset(scratch_.data(), 0xff, (defs_.size() + 7) / 8);
}

void RowStore::setNull(int col)
{
    // Column 10 is bit 2 of byte 1. The value setters clear the bit again.
    scratch_[col >> 3] |= static_cast<char>(1 << (col & 7));
}

void RowStore::setInt32(int col, int32_t v) { store(col, v); }
void RowStore::setInt64(int col, int64_t v) { store(col, v); }
void RowStore::setDouble(int col, double v) { store(col, v); }

void RowStore::setBool(int col, bool v)
{
    scratch_[offsets_[col]] = v ? 1 : 0;
    clearNull(col);
}

// Appends the data behind the fixed part and records its position and length in the slot. Data
// must not point into scratch_, which the insert may reallocate. Setting the same column twice
// leaves the first bytes in the row as unused space.
void RowStore::setBytes(int col, const char* data, size_t len)
{
    // Taken before the insert, and counted from the start of the row, so it still holds once
    // commit has copied the row elsewhere.
    const auto pos = static_cast<uint32_t>(scratch_.size());
    const auto n = static_cast<uint32_t>(len);
    scratch_.insert(scratch_.end(), data, data + len);
    std::memcpy(scratch_.data() + offsets_[col], &pos, 4);
    std::memcpy(scratch_.data() + offsets_[col] + 4, &n, 4);
    clearNull(col);
}

// Converts to the column's type and writes the slot of the row being built. It throws on text that
// does not read or an integer out of range, before that column is written. Blank text in a numeric
// column is stored as 0 here; normalizeValue is what makes it NULL.
void RowStore::setVariant(int col, const QVariant& v)
{
    if (v.isNull() || !v.isValid()) {
        setNull(col);
        return;
    }
    const FieldDef& d = defs_[col];
    switch (d.type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        const qint64 x = variantToInt64(v);
        if (x < INT32_MIN || x > INT32_MAX || (d.type == FieldType::SmallInt && (x < -32768 || x > 32767)))
            throw Error(QStringLiteral("Valor fora da faixa para o campo %1.").arg(d.name), {isc_arith_except});
        setInt32(col, static_cast<int32_t>(x));
        break;
    }
    case FieldType::BigInt:
        setInt64(col, variantToInt64(v));
        break;
    case FieldType::Numeric:
        // Stored as an integer scaled by the column's scale. Rounding matters: with scale -2,
        // 19.99 * 100 falls just below 1999 in binary, and truncating would store 19.98.
        setInt64(col, std::llround(variantToDouble(v) * pow10(-d.scale)));
        break;
    case FieldType::Float:
    case FieldType::Double:
        setDouble(col, variantToDouble(v));
        break;
    case FieldType::Boolean:
        setBool(col, isStringVariant(v) ? (v.toString() == QLatin1String("True") || v.toString() == QLatin1String("1"))
                                        : v.toBool());
        break;
    case FieldType::Date: {
        const QDate date = variantToDate(v);
        // Blank text gives an invalid date, and a variant that is not null may also hold one;
        // either is stored as NULL. Time and DateTime do the same.
        if (!date.isValid()) { setNull(col); break; }
        setInt32(col, static_cast<int32_t>(date.toJulianDay() - kJulianOffset));
        break;
    }
    case FieldType::Time: {
        const QTime t = variantToTime(v);
        if (!t.isValid()) { setNull(col); break; }
        setInt32(col, t.msecsSinceStartOfDay() * static_cast<int32_t>(kTimeUnitsPerMs));
        break;
    }
    case FieldType::DateTime: {
        const QDateTime dt = variantToDateTime(v);
        if (!dt.isValid()) { setNull(col); break; }
        setInt64(col, packDateTime(dt));
        break;
    }
    case FieldType::Blob: {
        // A byte array is taken as it is. Passing it through a QString would replace the bytes
        // that are not valid UTF-8.
        const QByteArray b = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray()
                                                                         : variantToString(v).toUtf8();
        setBytes(col, b.constData(), static_cast<size_t>(b.size()));
        break;
    }
    case FieldType::Char: {
        // Kept without the padding; reads pad back to the size.
        QByteArray b = variantToString(v).toUtf8();
        // A value made only of spaces ends up as an empty string, not as NULL.
        while (b.endsWith(' '))
            b.chop(1);
        setBytes(col, b.constData(), static_cast<size_t>(b.size()));
        break;
    }
    default: {
        const QByteArray b = variantToString(v).toUtf8();
        setBytes(col, b.constData(), static_cast<size_t>(b.size()));
        break;
    }
    }
}

// Copies the scratch row into the arena and returns its address, which stays valid until the store
// is cleared because chunks do not move or grow.
char* RowStore::commit()
{
    const size_t n = scratch_.size();
    // A row is never split: when it does not fit, the rest of the current chunk is left unused.
    // Chunks have 256 KiB, or the size of the row if larger, so a row of 300,000 bytes gets a
    // chunk of exactly that size.
    if (chunkSize_ - chunkUsed_ < n) {
        const size_t size = std::max<size_t>(n, 256 * 1024);
        chunks_.emplace_back(new char[size]);
        chunkSize_ = size;
        chunkUsed_ = 0;
        arenaBytes_ += size;
    }
    char* p = chunks_.back().get() + chunkUsed_;
    chunkUsed_ += n;
    std::memcpy(p, scratch_.data(), n);
    return p;
}

int RowStore::append()
{
    rows_.push_back(commit());
    return rowCount() - 1;
}

// The old bytes stay in the arena, here and in remove, so repeated edits add memory until the
// store is cleared. Only the pointer changes, and other rows keep their index.
void RowStore::replace(int i) { rows_[static_cast<size_t>(i)] = commit(); }
// Insert and remove shift the index of the rows after i, so row numbers held elsewhere must be
// adjusted. The row data does not move.
void RowStore::insert(int i) { rows_.insert(rows_.begin() + i, commit()); }
void RowStore::remove(int i) { rows_.erase(rows_.begin() + i); }

// Leaves out the free end of the last chunk, but still counts replaced and removed rows and the
// unused ends of earlier chunks.
size_t RowStore::memoryUsed() const
{
    return arenaBytes_ - (chunkSize_ - chunkUsed_) + rows_.capacity() * sizeof(char*);
}

// NULL and an empty string both give an empty result; isNull tells them apart.
QString RowStore::text(const char* row, int col) const
{
    if (isNull(row, col))
        return {};
    const FieldDef& d = defs_[col];
    switch (d.type) {
    case FieldType::Char: {
        uint32_t len;
        const char* p = bytes(row, col, &len);
        QString s = QString::fromUtf8(p, len);
        // Restores the padding that setVariant removed: "AB" in a Char of size 5 reads as "AB" and
        // three spaces.
        if (s.size() < d.size)
            s.append(QString(d.size - s.size(), QLatin1Char(' ')));
        return s;
    }
    case FieldType::VarChar:
    case FieldType::BlobText:
    case FieldType::Blob:
    case FieldType::Unknown: {
        uint32_t len;
        const char* p = bytes(row, col, &len);
        return QString::fromUtf8(p, len);
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
        return QString::number(int32(row, col));
    case FieldType::BigInt:
        return QString::number(int64(row, col));
    default:
        return variantToString(value(row, col));
    }
}

// Returns an independent value that outlives the row. NULL is an invalid variant, and a Char comes
// padded, as from text().
QVariant RowStore::value(const char* row, int col) const
{
    const FieldDef& d = defs_[col];
    if (isNull(row, col))
        return QVariant();
    switch (d.type) {
    case FieldType::SmallInt:
    case FieldType::Integer: return int32(row, col);
    case FieldType::BigInt: return static_cast<qlonglong>(int64(row, col));
    // Undoes the scaling of setVariant: 1234 with scale -2 reads as 12.34.
    case FieldType::Numeric: return static_cast<double>(int64(row, col)) / pow10(-d.scale);
    case FieldType::Float:
    case FieldType::Double: return float64(row, col);
    case FieldType::Boolean: return boolean(row, col);
    case FieldType::Date: return QDate::fromJulianDay(int32(row, col) + kJulianOffset);
    case FieldType::Time:
        return QTime::fromMSecsSinceStartOfDay(static_cast<int>(static_cast<uint32_t>(int32(row, col)) / kTimeUnitsPerMs));
    case FieldType::DateTime: return unpackDateTime(int64(row, col));
    case FieldType::Blob: {
        uint32_t len;
        const char* p = bytes(row, col, &len);
        return QByteArray(p, static_cast<qsizetype>(len));
    }
    default: return text(row, col);
    }
}

// NULL reads as 0. Column types without a case go through variantToInt64, so a text column must
// hold a whole number or be blank, or it throws.
qint64 RowStore::toInt64(const char* row, int col) const
{
    if (isNull(row, col))
        return 0;
    switch (defs_[col].type) {
    case FieldType::SmallInt:
    case FieldType::Integer: return int32(row, col);
    case FieldType::BigInt: return int64(row, col);
    case FieldType::Float:
    case FieldType::Double: return std::llround(float64(row, col));
    case FieldType::Numeric: {
        const int s = -defs_[col].scale;
        // Without decimals the stored integer is returned directly, since a double would lose
        // digits beyond 2^53. Otherwise it rounds: 1250 with scale -2 is 12.5 and gives 13.
        return s <= 0 ? int64(row, col) : std::llround(static_cast<double>(int64(row, col)) / pow10(s));
    }
    default: return variantToInt64(value(row, col));
    }
}

// NULL reads as 0. A text column is parsed by variantToDouble, so "1.234,56" gives 1234.56.
double RowStore::toDouble(const char* row, int col) const
{
    if (isNull(row, col))
        return 0;
    switch (defs_[col].type) {
    case FieldType::SmallInt:
    case FieldType::Integer: return int32(row, col);
    case FieldType::BigInt: return static_cast<double>(int64(row, col));
    case FieldType::Float:
    case FieldType::Double: return float64(row, col);
    case FieldType::Numeric: return static_cast<double>(int64(row, col)) / pow10(-defs_[col].scale);
    default: return variantToDouble(value(row, col));
    }
}

// A Date column is decoded straight from its slot, without building a variant. Other types
// convert, so a DateTime gives its day and unreadable text throws.
QDate RowStore::toDate(const char* row, int col) const
{
    if (isNull(row, col))
        return {};
    if (defs_[col].type == FieldType::Date)
        return QDate::fromJulianDay(int32(row, col) + kJulianOffset);
    return variantToDate(value(row, col));
}

QDateTime RowStore::toDateTime(const char* row, int col) const
{
    if (isNull(row, col))
        return {};
    if (defs_[col].type == FieldType::DateTime)
        return unpackDateTime(int64(row, col));
    return variantToDateTime(value(row, col));
}

QTime RowStore::toTime(const char* row, int col) const
{
    return isNull(row, col) ? QTime() : variantToTime(value(row, col));
}

// Orders two rows of this store by one column, NULL first. Numeric columns compare their stored
// integers, which is valid because both rows share the column's scale.
int RowStore::compare(const char* row, int col, const char* other, bool caseInsensitive) const
{
    const bool an = isNull(row, col), bn = isNull(other, col);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (kindOf(defs_[col].type)) {
    case Kind::I32: {
        const int32_t a = int32(row, col), b = int32(other, col);
        return defs_[col].type == FieldType::Time
            ? (static_cast<uint32_t>(a) < static_cast<uint32_t>(b) ? -1 : (a == b ? 0 : 1))
            : (a < b ? -1 : (a > b ? 1 : 0));
    }
    case Kind::I64: {
        const int64_t a = int64(row, col), b = int64(other, col);
        if (defs_[col].type == FieldType::DateTime) {
            // Decoding first means that times differing by less than a millisecond are equal, as
            // they are when compared with a variant.
            const QDateTime x = unpackDateTime(a), y = unpackDateTime(b);
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    case Kind::F64: {
        const double a = float64(row, col), b = float64(other, col);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    case Kind::Bool:
        return static_cast<int>(boolean(row, col)) - static_cast<int>(boolean(other, col));
    case Kind::Bytes:
        break;
    }
    const int c = QString::compare(text(row, col), text(other, col),
                                   caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Orders a row's column against a search value, NULL first as in the other compare. The value is
// converted to the column's type, so "abc" against a numeric or date column throws instead of
// answering "not equal".
int RowStore::compare(const char* row, int col, const QVariant& v, bool caseInsensitive) const
{
    const bool an = isNull(row, col), bn = v.isNull() || !v.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const FieldType t = defs_[col].type;
    if (isNumericType(t)) {
        const double a = toDouble(row, col), b = variantToDouble(v);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (t == FieldType::Date) {
        const QDate a = toDate(row, col), b = variantToDate(v);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    if (t == FieldType::DateTime) {
        const QDateTime a = toDateTime(row, col), b = variantToDateTime(v);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    if (t == FieldType::Time) {
        const QTime a = toTime(row, col), b = variantToTime(v);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    if (t == FieldType::VarChar || t == FieldType::BlobText) {
        // Compared as the bytes it is kept in: a seek compares the key at
        // every step, and decoding it into a string each time cost most of it.
        uint32_t len;
        const char* p = bytes(row, col, &len);
        const int c = QAnyStringView::compare(QUtf8StringView(p, static_cast<qsizetype>(len)), variantToString(v),
                                              caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Reached by Char, Blob, Boolean and Unknown columns. The search value becomes text, so a
    // Boolean column is matched by true or by "True".
    return compareVariants(value(row, col), QVariant(variantToString(v)), caseInsensitive);
}

} // namespace detail
} // namespace db

namespace db::detail {

// Turns a value into the type its column holds, with the range checks and rounding of setVariant,
// so a bad value throws here too. NULL gives an invalid variant. A Char is neither trimmed nor
// padded.
QVariant normalizeValue(const FieldDef& d, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    const bool text = v.metaType().id() == QMetaType::QString;
    // Blank text in a number, date, time or Boolean column means NULL. Without this the numeric
    // conversions would make it 0. Text columns keep blanks, and an empty string stays empty.
    if (text && !isTextType(d.type) && v.toString().trimmed().isEmpty())
        return {};
    switch (d.type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        const qint64 x = variantToInt64(v);
        const qint64 lo = d.type == FieldType::SmallInt ? -32768 : INT32_MIN;
        const qint64 hi = d.type == FieldType::SmallInt ? 32767 : INT32_MAX;
        if (x < lo || x > hi)
            throw Error(QStringLiteral("Valor fora da faixa para o campo %1.").arg(d.name), {isc_arith_except});
        return static_cast<int>(x);
    }
    case FieldType::BigInt:
        return static_cast<qlonglong>(variantToInt64(v));
    case FieldType::Numeric: {
        const double f = pow10(-d.scale);
        // Rounds to the decimals the column can store: with scale -2, 19.987 becomes 1999 and then
        // 19.99.
        return static_cast<double>(std::llround(variantToDouble(v) * f)) / f;
    }
    case FieldType::Float:
    case FieldType::Double:
        return variantToDouble(v);
    case FieldType::Boolean:
        return text ? (v.toString() == QLatin1String("True") || v.toString() == QLatin1String("1")) : v.toBool();
    case FieldType::Date: {
        const QDate x = variantToDate(v);
        return x.isValid() ? QVariant(x) : QVariant();
    }
    case FieldType::Time: {
        const QTime x = variantToTime(v);
        return x.isValid() ? QVariant(x) : QVariant();
    }
    case FieldType::DateTime: {
        const QDateTime x = variantToDateTime(v);
        return x.isValid() ? QVariant(x) : QVariant();
    }
    case FieldType::Blob:
        return v.metaType().id() == QMetaType::QByteArray ? v : QVariant(variantToString(v).toUtf8());
    default:
        return variantToString(v);
    }
}

} // namespace db::detail
