/*
 * Fields, indexes and rows are set up separately: addField() only collects definitions, and open()
 * turns them into live columns of an empty table. A change of index, filter or contents on an open
 * table ends in reorder(), which drops a pending edit, rebuilds the view and goes to the first
 * row. Key searches use the same sortKeys() that describe the active index.
 */
#include "platform/db/memory_table.h"

namespace db {

void MemoryTable::addField(const QString& name, FieldType type, int size, int scale)
{
    // Definitions reach the record set in open(), so one added later would have no column behind
    // it.
    if (isActive())
        throw Error(QStringLiteral("Os campos da tabela são definidos antes de abri-la."));
    defs_.push_back(FieldDef{name, type, size, scale});
}

void MemoryTable::clearFields()
{
    close();
    defs_.clear();
}

void MemoryTable::open()
{
    deactivate();
    defineFields(defs_);
    activate();
}

void MemoryTable::emptyTable()
{
    if (!isActive())
        throw Error(QStringLiteral("A tabela não está aberta."));
    cancel();
    store().clear();
    reorder();
}

void MemoryTable::appendRecord(const QVariantList& values)
{
    append();
    try {
        // Surplus values are ignored and missing ones leave their fields unset: two values for
        // three fields fill the first two.
        for (int i = 0; i < values.size() && i < fieldCount(); ++i)
            field(i).setValue(values[i]);
        post();
    } catch (...) {
        // Drops the half-filled row, so a value that is refused does not leave the table in the
        // middle of an append.
        cancel();
        throw;
    }
}

void MemoryTable::addIndex(const QString& name, const QString& fields, const QString& descFields,
                           bool caseInsensitive)
{
    Index i;
    i.name = name;
    // Upper case on both lists matters: sortKeys() looks a field up in the descending list by
    // exact text. "a; b" gives A and B.
    for (const QString& f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        i.fields << f.trimmed().toUpper();
    for (const QString& f : descFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        i.descending << f.trimmed().toUpper();
    i.caseInsensitive = caseInsensitive;
    indexes_.push_back(i);
}

void MemoryTable::setIndexName(const QString& name)
{
    if (!name.isEmpty()) {
        const bool known = std::any_of(indexes_.begin(), indexes_.end(),
                                       [&](const Index& i) { return i.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (!known)
            throw Error(QStringLiteral("Índice %1 não existe.").arg(name));
    }
    indexName_ = name;
    if (isActive())
        reorder();
}

std::vector<SortKey> MemoryTable::sortKeys() const
{
    std::vector<SortKey> keys;
    if (indexName_.isEmpty())
        return keys;
    for (const Index& i : indexes_) {
        if (i.name.compare(indexName_, Qt::CaseInsensitive) != 0)
            continue;
        for (const QString& f : i.fields)
            keys.push_back({field(f).index(), i.descending.contains(f), i.caseInsensitive});
    }
    return keys;
}

void MemoryTable::reorder()
{
    cancel();
    rebuildView();
    first();
}

bool MemoryTable::findNearest(const QVariantList& values)
{
    const auto keys = sortKeys();
    if (keys.empty())
        throw Error(QStringLiteral("A busca pela chave requer um índice ativo."));
    return seek(keys, values);
}

bool MemoryTable::findKey(const QVariantList& values)
{
    // findNearest() moves the position even without an exact match, so the old row is remembered
    // to return to.
    const int keep = recNo();
    if (findNearest(values))
        return true;
    if (keep > 0)
        setRecNo(keep);
    return false;
}

void MemoryTable::setFilter(std::function<bool(const RowRef&)> predicate)
{
    setFilterPredicate(std::move(predicate));
    if (isActive())
        reorder();
}

} // namespace db
