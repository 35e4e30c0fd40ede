#include "maintenance/catalogo_copias.h"

#include "platform/db/error.h"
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

void CopiarLinhasEmpresa(db::Transaction& tr, const QString& tabela, int origem, int destino)
{
    QStringList colunas;
    for (const QString& c : ColunasCatalogo(tr, tabela))
        if (c != QLatin1String("EMPRESA"))
            colunas << IdentificadorCatalogo(c);
    if (colunas.isEmpty())
        throw db::Error(QStringLiteral("A tabela %1 não existe neste banco de dados.").arg(tabela));
    const QString lista = colunas.join(QStringLiteral(", "));
    db::Query q(tr, QStringLiteral("INSERT INTO %1 (EMPRESA, %2) SELECT :DESTINO, %2 FROM %1 WHERE EMPRESA = :ORIGEM")
                        .arg(IdentificadorCatalogo(tabela), lista));
    q.setInt("DESTINO", destino);
    q.setInt("ORIGEM", origem);
    q.execute();
}
