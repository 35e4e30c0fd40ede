#pragma once
// What the commission files share: a column of the current row read with
// NULL as zero or empty, and the read-only amount fields of their screens.
#include "platform/db/record_set.h"

#include <QDate>
#include <QLineEdit>
#include <QString>

namespace comissao {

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
