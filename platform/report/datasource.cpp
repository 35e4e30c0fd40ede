#include "platform/report/datasource.h"

namespace report {

MemoryDataSource::MemoryDataSource(QStringList fieldNames, QVector<QVector<QVariant>> rows)
    : m_names(std::move(fieldNames)), m_rows(std::move(rows))
{
}

bool MemoryDataSource::first()
{
    m_pos = 0;
    return !m_rows.isEmpty();
}

bool MemoryDataSource::next()
{
    if (m_pos < int(m_rows.size()))
        ++m_pos;
    return m_pos < int(m_rows.size());
}

QVariant MemoryDataSource::value(int column) const
{
    if (m_pos < 0 || m_pos >= int(m_rows.size()))
        return {};
    const auto& row = m_rows.at(m_pos);
    return column >= 0 && column < int(row.size()) ? row.at(column) : QVariant();
}

} // namespace report
