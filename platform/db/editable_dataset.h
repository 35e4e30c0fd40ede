#pragma once
// A query whose rows can be changed: posting runs the insert or update
// statement, removing runs the delete statement, in the dataset's transaction.
// Statement parameters take the values of the fields of the same name;
// :OLD_<field> takes the value the row had before the edit. A parameter with
// no field takes the select's parameter of that name.
//
// A row is updated or deleted only while it is still as it was read: the
// stored row is first read under a row lock and its columns compared with
// those the dataset read; a difference (or a row gone) refuses the change
// with Error::recordChanged() and leaves the row unlocked and untouched.
// The checks a post or a removal runs first (beforePost, beforeDelete) run
// with the write under one savepoint: when either refuses, what the checks
// locked or wrote is undone with it and the transaction's earlier work is
// kept, so no other station waits on a row this one did not write.
// After a write the row is read back, so what the engine stored (padded
// text, rounded numbers, trigger values) is what the next change compares.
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
    // The SELECT that reads the stored row the modify and delete statements
    // address, with their parameters. Empty (the default): built from the
    // modify statement, or the delete statement when there is none.
    void setRefreshSql(const QString& sql);
    QString refreshSql() const;
    // Rows changed by the last insert, update or delete.
    qint64 lastRowsAffected() const { return lastRun_ ? lastRun_->rowsAffected() : 0; }

protected:
    void checkCanModify() const override {}
    void writeRow(bool inserting, std::vector<QVariant>& values, const char* oldRow) override;
    void deleteRow(const char* row) override;
    // Locks the stored row in `transaction` (the one that writes it); when it
    // is no longer the one read, the row shows what is stored and
    // Error::recordChanged() is thrown. Columns in `ignored` are not compared.
    void lockUnchanged(Transaction& transaction, const std::vector<QVariant>& current, const char* oldRow,
                       const QStringList& ignored = {});
    // The row takes what is stored now (the refresh statement, in the dataset's transaction).
    void readBack(std::vector<QVariant>& values);
    // Under a savepoint: a refused step leaves no lock its checks took (and
    // nothing they wrote) in the transaction, which may stay open long after.
    void writeStep(const std::function<void()>& step) override;

private:
    enum class Binding { AsStatement, CurrentRow };
    void bindParams(Query& q, const std::vector<QVariant>& current, const char* oldRow, Binding binding);
    void run(Query& q, const std::vector<QVariant>& current, const char* oldRow);
    // The columns both read by the dataset and stored in the row, as pairs of
    // (dataset field, column of the row read back).
    std::vector<std::pair<int, int>> sharedColumns(const Query& stored) const;
    void savepoint(Transaction& transaction, const char* command);

    Query insert_, modify_, delete_, refresh_;
    bool refreshGiven_ = false;
    const Query* lastRun_ = nullptr;
};

} // namespace db
