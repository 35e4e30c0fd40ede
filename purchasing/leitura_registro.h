#pragma once
// Reading a row's columns as the purchasing rules use them (NULL as empty
// or 0).
#include "platform/db/query.h"
#include "platform/db/record_set.h"

#include <QString>

namespace compras {

inline QString Texto(const db::RecordSet& r, const char* campo)
{
    const db::Field f = r.field(QString::fromLatin1(campo));
    return f.isNull() ? QString() : f.asString().trimmed();
}

inline double Real(const db::RecordSet& r, const char* campo)
{
    const db::Field f = r.field(QString::fromLatin1(campo));
    return f.isNull() ? 0.0 : f.asDouble();
}

inline int Inteiro(const db::RecordSet& r, const char* campo)
{
    const db::Field f = r.field(QString::fromLatin1(campo));
    return f.isNull() ? 0 : f.asInt();
}

// A row of a numbered document by its key.
inline void Chave(db::Query& q, int empresa, int numero)
{
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
}

} // namespace compras
