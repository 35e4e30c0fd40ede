#pragma once
// What the import tests compare of a selection held in memory.
#include "platform/db/memory_table.h"

#include <QList>
#include <QStringList>

namespace importacaoteste {

// The values of the columns given, of every row of the table in its order.
inline QList<QStringList> linhas(db::MemoryTable& t, const QStringList& colunas)
{
    QList<QStringList> r;
    for (t.first(); !t.eof(); t.next()) {
        QStringList l;
        for (const QString& c : colunas)
            l << t.field(c).asString();
        r << l;
    }
    return r;
}

} // namespace importacaoteste
