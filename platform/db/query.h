#pragma once
// A statement with :NAME parameters. A SELECT is opened and all its rows are
// fetched into the buffer; other statements are executed. Rows stay readable
// after the transaction ends.
#include "platform/db/record_set.h"
#include "platform/db/transaction.h"

#include <memory>

namespace db {

class Query : public RecordSet {
public:
    explicit Query(Transaction& transaction, const QString& sql = {});
    Query(const Database& database, Transaction& transaction, const QString& sql = {});
    ~Query() override;

    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    // Off for procedure and trigger bodies, whose :variables are not parameters.
    void setParamCheck(bool check);
    bool paramCheck() const { return paramCheck_; }

    Transaction& transaction() const { return *tr_; }
    Database database() const { return tr_->database(); }

    // Parameters, by name (case-insensitive); a name used several times in the
    // SQL takes the same value everywhere. A parameter never set is NULL.
    QStringList paramNames() const;
    bool hasParam(const QString& name) const;
    void setInt(const QString& name, int v) { setParam(name, v); }
    void setInt64(const QString& name, qint64 v) { setParam(name, static_cast<qlonglong>(v)); }
    void setDouble(const QString& name, double v) { setParam(name, v); }
    void setBool(const QString& name, bool v) { setParam(name, v); }
    void setString(const QString& name, const QString& v) { setParam(name, v); }
    void setDate(const QString& name, const QDate& v) { setParam(name, v.isValid() ? QVariant(v) : QVariant()); }
    void setDateTime(const QString& name, const QDateTime& v) { setParam(name, v.isValid() ? QVariant(v) : QVariant()); }
    void setTime(const QString& name, const QTime& v) { setParam(name, v.isValid() ? QVariant(v) : QVariant()); }
    void setBlobText(const QString& name, const QString& v);
    void setBlob(const QString& name, const QByteArray& v);
    void setNull(const QString& name) { setParam(name, QVariant()); }
    // An optional code (NULL when 0 or below) and an optional text (NULL when empty).
    void setOptionalInt(const QString& name, int code) { setParam(name, codeOrNull(code)); }
    void setOptionalString(const QString& name, const QString& text) { setParam(name, textOrNull(text)); }
    void setValue(const QString& name, const QVariant& v) { setParam(name, v); }
    QVariant paramValue(const QString& name) const;
    void clearParams();

    void prepare();
    // Runs a SELECT and buffers every row; the cursor is on the first row.
    void open();
    void close();
    bool isOpen() const { return isActive(); }
    // Forward-only reading of a SELECT of many rows: only the current row is
    // held. openForward() runs it and reads the first row (eof() when there
    // is none); fetchNext() reads the next one in its place, eof() after the
    // last. Other queries of the transaction may read meanwhile.
    void openForward();
    void fetchNext();
    // The rows an execute() changed (of a SELECT: read), asked of the engine
    // only when converted (a round trip to a server); a count still held when
    // the statement runs again or the query goes is asked for at that moment.
    struct Count;
    class RowCount {
    public:
        operator qint64() const;

    private:
        friend class Query;
        explicit RowCount(std::shared_ptr<Count> count) : count_(std::move(count)) {}
        std::shared_ptr<Count> count_;
    };
    // Runs any other statement and returns the rows it changed. Output values
    // (EXECUTE PROCEDURE, RETURNING) become the current record. A SELECT is opened.
    RowCount execute();
    RowCount executeProcedure() { return execute(); }
    // Rows changed by the last execute().
    qint64 rowsAffected() const;
    // Closes and forgets the SQL and the parameters.
    void clear();

    // The engine's plan for the statement (prepared when it is not yet).
    QString plan();
    // Statements run (open, openForward, execute) by every query of the
    // process so far; tests and benchmarks compare two readings.
    static qint64 executedStatements();

protected:
    void checkCanModify() const override;

private:
    struct Param {
        QVariant value;
        bool blob = false;
    };
    struct Statement;
    void setParam(const QString& name, const QVariant& v, bool blob = false);
    void requireParam(const QString& name) const;
    const QVariant* paramFor(const QString& name, bool* blob) const;
    std::vector<FieldDef> describeOutput();
    void loadRows(bool cursor);
    void setRowsAffected(qint64 rows);
    void countPending();

    Transaction* tr_;
    QString sql_;
    bool paramCheck_ = true;
    QStringList names_;
    QHash<QString, Param> params_;
    // Before the statement runs again or goes back: a count still held
    // elsewhere is read now, while it is still this execution's.
    void settleCount(bool statementGoes);
    std::shared_ptr<Count> count_;
    std::unique_ptr<Statement> stmt_;
    struct Forward;
    std::unique_ptr<Forward> forward_;
};

} // namespace db
