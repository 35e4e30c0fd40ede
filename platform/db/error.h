#pragma once
// One exception type for everything the data layer reports, carrying the
// engine's status so callers can tell failures apart by kind, not by text.
#include <QString>
#include <QStringList>
#include <exception>
#include <string>
#include <vector>

namespace db {

class Error : public std::exception {
public:
    // An error raised by the data layer itself (no engine status).
    explicit Error(const QString& message, std::vector<long> codes = {});
    // An error reported by the engine.
    Error(const QString& engineText, std::vector<long> codes, QString sqlState, QStringList arguments);

    const char* what() const noexcept override { return what_.c_str(); }
    // Full text: the engine's message, preceded by the statement for script failures.
    QString message() const;
    // The engine's text alone.
    const QString& engineText() const { return text_; }
    // The gds codes of the status vector, in order (empty for errors of the layer itself).
    const std::vector<long>& codes() const { return codes_; }
    // The string arguments of the status vector (column names, values, constraint names).
    const QStringList& arguments() const { return arguments_; }
    const QString& sqlState() const { return sqlState_; }
    // SQL text of the failing statement, when known.
    const QString& statement() const { return statement_; }
    void setStatement(const QString& sql);

    bool hasCode(long code) const;
    bool isEngineError() const { return !codes_.empty(); }

    bool isUniqueViolation() const;
    bool isForeignKey() const;
    bool isLockConflict() const;
    bool isNotNull() const;
    bool isNetworkFailure() const;
    // The attachment was shut down (the server closing it, or the database going offline).
    bool isShutdown() const;
    // The engine could not be loaded or reached at all.
    bool isEngineUnavailable() const;
    bool isConversion() const;

    // Another connection changed or deleted the row since it was read, so an
    // update or delete of it was refused.
    static Error recordChanged();
    bool isRecordChanged() const { return recordChanged_; }

private:
    void updateWhat();

    QString text_;
    std::vector<long> codes_;
    QString sqlState_;
    QStringList arguments_;
    QString statement_;
    std::string what_;
    bool recordChanged_ = false;
};

} // namespace db
