#pragma once
// What the parts of the general order screen share.
#include <QString>
#include <QStringList>

namespace pedidovenda {

// The screen name of both order screens: access, screen code and history.
inline const QString telaPedido = QStringLiteral("frmmov_pedido_venda");
inline const QStringList parametrosTransacao{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                             QStringLiteral("nowait")};
// A flag column is on ("2").
inline bool sim(const QString& v)
{
    return v.trimmed() == QLatin1String("2");
}

} // namespace pedidovenda
