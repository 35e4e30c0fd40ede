#pragma once
// A row written from a map of column values: only the columns the table has
// (read once from the catalogue), as a new row or over the row of its key.
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db {
class Transaction;
}

void GravarMapaTabela(db::Transaction& tr, const QString& tabela, const QStringList& chave, const QVariantMap& valores,
                      bool novo, const QStringList& ignorar = {});
