#pragma once
// Compact storage of buffered rows: each row is one byte block holding its
// null flags, the fixed-size values and then the text bytes, converted to Qt
// types only when a field is read.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace db {

enum class FieldType {
    Unknown,
    SmallInt,
    Integer,
    BigInt,
    Numeric, // scaled integer (NUMERIC/DECIMAL), scale in FieldDef::scale
    Float,
    Double,
    Char,    // fixed length, kept as stored (padded to its size)
    VarChar,
    Date,
    Time,
    DateTime,
    BlobText,
    Blob,
    Boolean,
};

QString fieldTypeName(FieldType type);
bool isTextType(FieldType type);
bool isNumericType(FieldType type);

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;   // characters for Char/VarChar
    int scale = 0;  // negative for Numeric
    bool calculated = false;
    bool readOnly = false;
};

namespace detail {

// Days between the engine's date origin (1858-11-17) and the Julian day count.
constexpr qint64 kJulianOffset = 2400001;

class RowStore {
public:
    void setColumns(const std::vector<FieldDef>& defs);
    void clear();
    // Drops the rows but keeps the last block of memory for the next ones: a
    // cursor read row by row then allocates nothing per row.
    void clearKeepingMemory();
    int rowCount() const { return static_cast<int>(rows_.size()); }
    const char* row(int i) const { return rows_[static_cast<size_t>(i)]; }

    // Building a row: begin(), set each column (unset columns are null), then
    // append() or replace()/insert().
    void begin();
    void setNull(int col);
    void setInt32(int col, int32_t v);
    void setInt64(int col, int64_t v);
    void setDouble(int col, double v);
    void setBool(int col, bool v);
    void setBytes(int col, const char* data, size_t len);
    // Converts a value to the column's type; throws db::Error when it cannot.
    void setVariant(int col, const QVariant& v);
    int append();
    void replace(int i);
    void insert(int i);
    void remove(int i);

    bool isNull(const char* row, int col) const
    {
        return (static_cast<unsigned char>(row[col >> 3]) >> (col & 7)) & 1;
    }
    int32_t int32(const char* row, int col) const { return load<int32_t>(row, col); }
    int64_t int64(const char* row, int col) const { return load<int64_t>(row, col); }
    double float64(const char* row, int col) const { return load<double>(row, col); }
    bool boolean(const char* row, int col) const { return row[offsets_[col]] != 0; }
    const char* bytes(const char* row, int col, uint32_t* len) const
    {
        uint32_t pos;
        std::memcpy(&pos, row + offsets_[col], 4);
        std::memcpy(len, row + offsets_[col] + 4, 4);
        return row + pos;
    }

    // Typed reads of one cell (null reads as 0, empty, invalid date).
    QVariant value(const char* row, int col) const;
    QString text(const char* row, int col) const;
    qint64 toInt64(const char* row, int col) const;
    double toDouble(const char* row, int col) const;
    QDate toDate(const char* row, int col) const;
    QDateTime toDateTime(const char* row, int col) const;
    QTime toTime(const char* row, int col) const;
    int compare(const char* row, int col, const char* other, bool caseInsensitive) const;
    int compare(const char* row, int col, const QVariant& v, bool caseInsensitive) const;

    const std::vector<FieldDef>& defs() const { return defs_; }
    // Bytes held by the buffered rows, including row index and unused arena space.
    size_t memoryUsed() const;

private:
    template <typename T> T load(const char* row, int col) const
    {
        T v;
        std::memcpy(&v, row + offsets_[col], sizeof v);
        return v;
    }
    template <typename T> void store(int col, T v)
    {
        std::memcpy(scratch_.data() + offsets_[col], &v, sizeof v);
        clearNull(col);
    }
    void clearNull(int col) { scratch_[col >> 3] &= static_cast<char>(~(1 << (col & 7))); }
    char* commit();

    std::vector<FieldDef> defs_;
    std::vector<uint32_t> offsets_;
    uint32_t fixedSize_ = 0;
    std::vector<char> scratch_;
    std::vector<char*> rows_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t chunkUsed_ = 0, chunkSize_ = 0, arenaBytes_ = 0;
};

// Conversions shared by stored cells and edit buffers.
qint64 variantToInt64(const QVariant& v);
double variantToDouble(const QVariant& v);
QString variantToString(const QVariant& v, FieldType type = FieldType::Unknown, int scale = 0);
QDate variantToDate(const QVariant& v);
QDateTime variantToDateTime(const QVariant& v);
QTime variantToTime(const QVariant& v);
int compareVariants(const QVariant& a, const QVariant& b, bool caseInsensitive);

} // namespace detail
} // namespace db

namespace db::detail {
// The value a column holds after assigning v: converted to the column's type
// (an empty text on a non-text column is null); throws db::Error when it cannot.
QVariant normalizeValue(const FieldDef& def, const QVariant& v);
} // namespace db::detail
