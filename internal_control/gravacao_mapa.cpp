/*
 * Builds one INSERT or UPDATE from a map of values and runs it in the caller's transaction. The
 * table's columns decide which map entries are written; they are cached per table while the
 * program runs, so a column added meanwhile isn't seen until a restart.
 */
#include "internal_control/gravacao_mapa.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QHash>

#include <mutex>

namespace {

QStringList colunasTabela(db::Transaction& tr, const QString& tabela)
{
    static QHash<QString, QStringList> colunas;
    static std::mutex m;
    // Covers the lookup, the catalogue read and the copy returned, because another thread's insert
    // could rehash the table under the iterator.
    std::lock_guard<std::mutex> g(m);
    auto it = colunas.find(tabela);
    if (it == colunas.end()) {
        QStringList l;
        for (const auto& c : tr.database().columns(tabela))
            l << c.name;
        it = colunas.insert(tabela, l);
    }
    return *it;
}

} // namespace

void GravarMapaTabela(db::Transaction& tr, const QString& tabela, const QStringList& chave, const QVariantMap& valores,
                      bool novo, const QStringList& ignorar)
{
    QStringList colunas;
    for (const QString& c : colunasTabela(tr, tabela))
        if (valores.contains(c) && !ignorar.contains(c))
            colunas << c;
    QString sql;
    if (novo) {
        QStringList params;
        for (const QString& c : colunas)
            params << QStringLiteral(":") + c;
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas.join(", "), params.join(", "));
    } else {
        QStringList sets, onde;
        for (const QString& c : colunas)
            if (!chave.contains(c))
                sets << QStringLiteral("%1 = :%1").arg(c);
        // Key values are bound by the same loop as the rest, so an update needs each key column in
        // valores, in the table and out of ignorar.
        for (const QString& c : chave)
            onde << QStringLiteral("%1 = :%1").arg(c);
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabela, sets.join(", "), onde.join(" AND "));
    }
    db::Query q(tr, sql);
    for (const QString& c : colunas)
        q.setValue(c, valores.value(c));
    q.execute();
}
