#pragma once
// A query whose rows can be changed: posting runs the insert or update
// statement, removing runs the delete statement, in the dataset's transaction.
// Statement parameters take the values of the fields of the same name;
// :OLD_<field> takes the value the row had before the edit. A parameter with
// no field takes the select's parameter of that name.
#include "platform/db/query.h"

namespace db {

class EditableDataset : public Query {
public:
    explicit EditableDataset(Transaction& transaction, const QString& selectSql = {});
    ~EditableDataset() override;

    void setSelectSql(const QString& sql) { setSql(sql); }
    void setInsertSql(const QString& sql);
    void setModifySql(const QString& sql);
    void setDeleteSql(const QString& sql);
    QString insertSql() const;
    QString modifySql() const;
    QString deleteSql() const;
    // Rows changed by the last insert, update or delete.
    qint64 lastRowsAffected() const { return lastRowsAffected_; }

protected:
    void checkCanModify() const override {}
    void writeRow(bool inserting, const std::vector<QVariant>& values, const char* oldRow) override;
    void deleteRow(const char* row) override;

private:
    void run(Query& q, const std::vector<QVariant>& current, const char* oldRow);

    Query insert_, modify_, delete_;
    qint64 lastRowsAffected_ = 0;
};

} // namespace db
