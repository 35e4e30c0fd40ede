#include "maintenance/catalogo_copias.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

QString IdentificadorCatalogo(const QString& nome)
{
    QString n = nome.trimmed();
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QStringList ColunasCatalogo(db::Transaction& tr, const QString& tabela)
{
    db::Query q(tr, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T "
                                   "ORDER BY RDB$FIELD_POSITION"));
    q.setString("T", tabela);
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next())
        r << q.field(0).asString().trimmed();
    return r;
}
