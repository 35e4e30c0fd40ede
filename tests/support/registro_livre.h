#pragma once
// Whether another station changes a row at once: the statement (an update
// that changes nothing, as a rule) runs on that station with no wait and is
// undone; a lock held on the row answers false.
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QVariantMap>

namespace testsupport {

inline bool RegistroLivre(const db::Database& estacao, const QString& sql, const QVariantMap& parametros)
{
    db::Transaction tr(estacao, db::readCommittedNoWait());
    db::Query q(tr, sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.setValue(it.key(), it.value());
    try {
        q.execute();
    } catch (const db::Error& e) {
        tr.rollback();
        if (e.isLockConflict())
            return false;
        throw;
    }
    tr.rollback();
    return true;
}

} // namespace testsupport
