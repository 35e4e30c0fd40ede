#pragma once
// What the commission files share: a column of the current row read with
// NULL as zero or empty, and the read-only amount fields of their screens.
#include "platform/db/record_set.h"

#include <QDate>
#include <QLineEdit>
#include <QString>

namespace comissao {

inline double numero(const db::RecordSet& r, const QString& coluna)
{
    const db::Field f = r.field(coluna);
    return f.isNull() ? 0.0 : f.asDouble();
}
inline int inteiro(const db::RecordSet& r, const QString& coluna)
{
    const db::Field f = r.field(coluna);
    return f.isNull() ? 0 : f.asInt();
}
inline QString texto(const db::RecordSet& r, const QString& coluna)
{
    const db::Field f = r.field(coluna);
    return f.isNull() ? QString() : f.asString();
}
inline QDate data(const db::RecordSet& r, const QString& coluna)
{
    const db::Field f = r.field(coluna);
    return f.isNull() ? QDate() : f.asDate();
}

// A read-only amount shown on a screen, passed over by the focus.
inline QLineEdit* ValorLeitura(QWidget* dona, const QString& nome)
{
    auto* e = new QLineEdit(dona);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(130);
    return e;
}

} // namespace comissao
