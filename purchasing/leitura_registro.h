#pragma once
// Reading a row's columns as the purchasing rules use them (NULL as empty
// or 0).
#include "platform/db/query.h"
#include "platform/db/record_set.h"

#include <QString>

namespace compras {

// A row of a numbered document by its key.
inline void Chave(db::Query& q, int empresa, int numero)
{
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
}

} // namespace compras
