#pragma once
// Rows a report reads. A query adapter and the in-memory rows of tests and
// two-pass reports implement the same cursor.
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace report {

class DataSource {
public:
    virtual ~DataSource() = default;
    virtual QStringList fieldNames() const = 0;
    // Moves to the first row; false when there is none.
    virtual bool first() = 0;
    // Moves to the next row; false past the last one.
    virtual bool next() = 0;
    // Value of a column of the current row.
    virtual QVariant value(int column) const = 0;
};

class MemoryDataSource : public DataSource {
public:
    explicit MemoryDataSource(QStringList fieldNames = {}, QVector<QVector<QVariant>> rows = {});
    void setFieldNames(const QStringList& names) { m_names = names; }
    void addRow(QVector<QVariant> row) { m_rows.append(std::move(row)); }
    void clear() { m_rows.clear(); }
    int rowCount() const { return int(m_rows.size()); }

    QStringList fieldNames() const override { return m_names; }
    bool first() override;
    bool next() override;
    QVariant value(int column) const override;

private:
    QStringList m_names;
    QVector<QVector<QVariant>> m_rows;
    int m_pos = -1;
};

} // namespace report
