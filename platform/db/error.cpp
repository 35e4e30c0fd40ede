#include "platform/db/error.h"

#include <ibase.h>

#include <algorithm>

namespace db {

Error::Error(const QString& message, std::vector<long> codes)
    : text_(message), codes_(std::move(codes))
{
    updateWhat();
}

Error::Error(const QString& engineText, std::vector<long> codes, QString sqlState, QStringList arguments)
    : text_(engineText), codes_(std::move(codes)), sqlState_(std::move(sqlState)), arguments_(std::move(arguments))
{
    updateWhat();
}

QString Error::message() const
{
    if (statement_.isEmpty())
        return text_;
    return text_ + QStringLiteral("\nComando: ") + statement_;
}

void Error::setStatement(const QString& sql)
{
    statement_ = sql;
    updateWhat();
}

void Error::updateWhat()
{
    what_ = message().toStdString();
}

bool Error::hasCode(long code) const
{
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool Error::isUniqueViolation() const
{
    return hasCode(isc_unique_key_violation) || hasCode(isc_no_dup);
}

bool Error::isForeignKey() const
{
    return hasCode(isc_foreign_key);
}

bool Error::isLockConflict() const
{
    return hasCode(isc_lock_conflict) || hasCode(isc_update_conflict) || hasCode(isc_deadlock)
        || hasCode(isc_lock_timeout);
}

bool Error::isNotNull() const
{
    if (!hasCode(isc_not_valid_for) && !hasCode(isc_not_valid))
        return false;
    // The same codes serve domain CHECK failures; only a null value means NOT NULL.
    return std::any_of(arguments_.begin(), arguments_.end(),
                       [](const QString& a) { return a.contains(QLatin1String("*** null ***")); });
}

bool Error::isNetworkFailure() const
{
    static const long codes[] = {isc_network_error, isc_net_read_err, isc_net_write_err,
                                 isc_lost_db_connection, isc_conn_lost, isc_shutdown,
                                 isc_att_shutdown, isc_shutinprog, isc_net_connect_err,
                                 isc_net_connect_listen_err, isc_net_lookup_err, isc_unavailable};
    return std::any_of(std::begin(codes), std::end(codes), [this](long c) { return hasCode(c); });
}

Error Error::recordChanged()
{
    Error e(QStringLiteral("O registro foi alterado por outro usuário. Os dados atuais serão carregados."));
    e.recordChanged_ = true;
    return e;
}

bool Error::isShutdown() const { return hasCode(isc_att_shutdown); }

bool Error::isEngineUnavailable() const { return hasCode(isc_unavailable); }

bool Error::isConversion() const
{
    static const long codes[] = {isc_convert_error, isc_arith_except, isc_string_truncation,
                                 isc_date_range_exceeded, isc_datetime_range_exceeded,
                                 isc_numeric_out_of_range, isc_transliteration_failed,
                                 isc_malformed_string, isc_invalid_date_val, isc_trunc_limits};
    return std::any_of(std::begin(codes), std::end(codes), [this](long c) { return hasCode(c); });
}

} // namespace db
