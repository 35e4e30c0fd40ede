#pragma once
// An "already stored" lookup made again where the row is stored. The row the
// new one hangs on (its parent) is locked first, in the caller's transaction,
// so two stations storing the same thing meet at that lock; the later one,
// on a read-committed transaction, then finds the earlier's row.
#include <QString>

#include <functional>

namespace db {
class Query;
class Transaction;
} // namespace db

namespace repeticao {

// Locks the row `sqlPai` reads (repeated like any lock, under `savepoint`,
// refused after the deadline naming `registro`), then runs `procurar`.
void procurarSobTrava(db::Transaction& tr, const QString& savepoint, const QString& registro, const QString& sqlPai,
                      const std::function<void(db::Query&)>& parametrosPai, const std::function<void()>& procurar);

} // namespace repeticao
