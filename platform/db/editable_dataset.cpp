#include "platform/db/editable_dataset.h"

#include "platform/db/sql_text.h"

namespace db {

namespace {
// Undoes the row lock taken to compare when the compare refuses the change.
const char* const savepointName = "EDITABLE_DATASET_ROW";
} // namespace

EditableDataset::EditableDataset(Transaction& transaction, const QString& selectSql)
    : Query(transaction, selectSql), insert_(transaction), modify_(transaction), delete_(transaction),
      refresh_(transaction)
{
}

EditableDataset::~EditableDataset() = default;

void EditableDataset::setInsertSql(const QString& sql) { insert_.setSql(sql); }

void EditableDataset::setModifySql(const QString& sql)
{
    modify_.setSql(sql);
    if (!refreshGiven_)
        refresh_.setSql(detail::selectForRowsOf(sql.isEmpty() ? delete_.sql() : sql));
}

void EditableDataset::setDeleteSql(const QString& sql)
{
    delete_.setSql(sql);
    if (!refreshGiven_ && modify_.sql().isEmpty())
        refresh_.setSql(detail::selectForRowsOf(sql));
}

void EditableDataset::setRefreshSql(const QString& sql)
{
    refreshGiven_ = !sql.isEmpty();
    refresh_.setSql(refreshGiven_ ? sql
                                  : detail::selectForRowsOf(modify_.sql().isEmpty() ? delete_.sql() : modify_.sql()));
}

QString EditableDataset::insertSql() const { return insert_.sql(); }
QString EditableDataset::modifySql() const { return modify_.sql(); }
QString EditableDataset::deleteSql() const { return delete_.sql(); }
QString EditableDataset::refreshSql() const { return refresh_.sql(); }

void EditableDataset::bindParams(Query& q, const std::vector<QVariant>& current, const char* oldRow, Binding binding)
{
    auto bind = [&](const QString& param, int col, bool old) {
        const QVariant v = old && oldRow && binding == Binding::AsStatement ? store().value(oldRow, col)
                                                                            : current[static_cast<size_t>(col)];
        switch (fieldDef(col).type) {
        case FieldType::BlobText: q.setBlobText(param, v.isNull() ? QString() : v.toString()); break;
        case FieldType::Blob: q.setBlob(param, v.toByteArray()); break;
        default: q.setValue(param, v); break;
        }
        if (v.isNull())
            q.setNull(param);
    };
    for (const QString& name : q.paramNames()) {
        const bool old = name.startsWith(QLatin1String("OLD_"));
        const int oldCol = old ? fieldIndex(name.mid(4)) : -1;
        const int col = fieldIndex(name);
        if (oldCol >= 0 && !fieldDef(oldCol).calculated)
            bind(name, oldCol, true);
        else if (col >= 0 && !fieldDef(col).calculated && !isFieldReadOnly(col))
            bind(name, col, false);
        else if (hasParam(name))
            q.setValue(name, paramValue(name));
        else
            throw Error(QStringLiteral("O parâmetro %1 não corresponde a nenhum campo gravável.").arg(name));
    }
}

void EditableDataset::run(Query& q, const std::vector<QVariant>& current, const char* oldRow)
{
    if (q.sql().isEmpty())
        throw Error(QStringLiteral("O conjunto de dados não tem o comando para gravar esta alteração."));
    bindParams(q, current, oldRow, Binding::AsStatement);
    lastRun_ = nullptr;
    q.execute();
    lastRun_ = &q;
}

std::vector<std::pair<int, int>> EditableDataset::sharedColumns(const Query& stored) const
{
    // Joined (read-only) and calculated fields are not the row's; a column
    // read under another type is not compared either.
    std::vector<std::pair<int, int>> shared;
    for (int c = 0; c < stored.fieldCount(); ++c) {
        const int f = fieldIndex(stored.fieldDef(c).name);
        if (f < 0 || fieldDef(f).calculated || isFieldReadOnly(f) || fieldDef(f).type != stored.fieldDef(c).type)
            continue;
        shared.emplace_back(f, c);
    }
    return shared;
}

void EditableDataset::savepoint(Transaction& transaction, const char* command)
{
    transaction.executeImmediate(QString::fromLatin1(command) + QLatin1Char(' ') + QString::fromLatin1(savepointName));
}

void EditableDataset::lockUnchanged(Transaction& transaction, const std::vector<QVariant>& current,
                                    const char* oldRow, const QStringList& ignored)
{
    if (refresh_.sql().isEmpty() || !oldRow)
        return;
    Query lock(transaction, refresh_.sql() + QStringLiteral(" WITH LOCK"));
    bindParams(lock, current, oldRow, Binding::AsStatement);
    transaction.ensureActive();
    savepoint(transaction, "SAVEPOINT");
    bool gone = false;
    std::vector<std::pair<int, QVariant>> stored;
    bool same = true;
    try {
        lock.open();
        // Several rows: the statement does not address one row; nothing to compare.
        if (lock.recordCount() == 0) {
            gone = true;
            same = false;
        } else if (lock.recordCount() == 1) {
            for (const auto& [f, c] : sharedColumns(lock)) {
                stored.emplace_back(f, lock.field(c).value());
                if (store().value(oldRow, f) != stored.back().second &&
                    !ignored.contains(fieldDef(f).name, Qt::CaseInsensitive))
                    same = false;
            }
        }
    } catch (...) {
        savepoint(transaction, "ROLLBACK TO SAVEPOINT");
        throw;
    }
    if (same) {
        savepoint(transaction, "RELEASE SAVEPOINT");
        return;
    }
    savepoint(transaction, "ROLLBACK TO SAVEPOINT");
    showStoredRow(oldRow, gone ? nullptr : &stored);
    throw Error::recordChanged();
}

void EditableDataset::writeStep(const std::function<void()>& step)
{
    // A step run inside another one (a check that posts another dataset)
    // takes a name of its own: a savepoint named again replaces the first.
    static thread_local int depth = 0;
    const QString name = QStringLiteral("EDITABLE_DATASET_STEP_%1").arg(depth);
    Transaction& tr = transaction();
    tr.executeImmediate(QStringLiteral("SAVEPOINT ") + name);
    const quint64 generation = tr.generation();
    // A step that committed or rolled back took the savepoint with it.
    const auto kept = [&] { return tr.isActive() && tr.generation() == generation; };
    ++depth;
    try {
        step();
    } catch (...) {
        --depth;
        if (kept()) {
            try {
                tr.executeImmediate(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
                tr.executeImmediate(QStringLiteral("RELEASE SAVEPOINT ") + name);
            } catch (const Error&) {
                // The transaction went with the failure; nothing is left to undo.
            }
        }
        throw;
    }
    --depth;
    if (kept())
        tr.executeImmediate(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

void EditableDataset::readBack(std::vector<QVariant>& values)
{
    if (refresh_.sql().isEmpty())
        return;
    // The row now stands under its new values, its "old" ones from here on.
    // Not reading it back only makes the next change of it compare against
    // what was typed, which refuses rather than overwrites: the write stands.
    try {
        bindParams(refresh_, values, nullptr, Binding::CurrentRow);
        refresh_.open();
        if (refresh_.recordCount() == 1)
            for (const auto& [f, c] : sharedColumns(refresh_))
                values[static_cast<size_t>(f)] = refresh_.field(c).value();
        refresh_.close();
    } catch (const Error&) {
        refresh_.close();
    }
}

void EditableDataset::writeRow(bool inserting, std::vector<QVariant>& values, const char* oldRow)
{
    if (!inserting)
        lockUnchanged(transaction(), values, oldRow);
    run(inserting ? insert_ : modify_, values, oldRow);
    readBack(values);
}

void EditableDataset::deleteRow(const char* row)
{
    std::vector<QVariant> values(static_cast<size_t>(fieldCount()));
    for (int c = 0; c < fieldCount(); ++c)
        values[static_cast<size_t>(c)] = store().value(row, c);
    lockUnchanged(transaction(), values, row);
    run(delete_, values, row);
}

} // namespace db
