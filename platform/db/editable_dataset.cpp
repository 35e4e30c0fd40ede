#include "platform/db/editable_dataset.h"

namespace db {

EditableDataset::EditableDataset(Transaction& transaction, const QString& selectSql)
    : Query(transaction, selectSql), insert_(transaction), modify_(transaction), delete_(transaction)
{
}

EditableDataset::~EditableDataset() = default;

void EditableDataset::setInsertSql(const QString& sql) { insert_.setSql(sql); }
void EditableDataset::setModifySql(const QString& sql) { modify_.setSql(sql); }
void EditableDataset::setDeleteSql(const QString& sql) { delete_.setSql(sql); }
QString EditableDataset::insertSql() const { return insert_.sql(); }
QString EditableDataset::modifySql() const { return modify_.sql(); }
QString EditableDataset::deleteSql() const { return delete_.sql(); }

void EditableDataset::run(Query& q, const std::vector<QVariant>& current, const char* oldRow)
{
    if (q.sql().isEmpty())
        throw Error(QStringLiteral("O conjunto de dados não tem o comando para gravar esta alteração."));
    auto bind = [&](const QString& param, int col, bool old) {
        const QVariant v = old && oldRow ? store().value(oldRow, col) : current[static_cast<size_t>(col)];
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
    lastRowsAffected_ = q.execute();
}

void EditableDataset::writeRow(bool inserting, const std::vector<QVariant>& values, const char* oldRow)
{
    run(inserting ? insert_ : modify_, values, oldRow);
}

void EditableDataset::deleteRow(const char* row)
{
    std::vector<QVariant> values(static_cast<size_t>(fieldCount()));
    for (int c = 0; c < fieldCount(); ++c)
        values[static_cast<size_t>(c)] = store().value(row, c);
    run(delete_, values, row);
}

} // namespace db
