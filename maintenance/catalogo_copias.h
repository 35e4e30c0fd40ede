#pragma once
// What the copies of company data read from the catalogue: a table's
// columns in their order, and names spliced into SQL as quoted identifiers.
#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

// The catalogue's exact name, always quoted.
QString IdentificadorCatalogo(const QString& nome);
// The table's columns in position order (trimmed); empty when there is no such table.
QStringList ColunasCatalogo(db::Transaction& tr, const QString& tabela);
// Inserts the origin company's rows of the table as rows of the destination
// company, every column but EMPRESA named from the catalogue; throws when the
// table does not exist.
void CopiarLinhasEmpresa(db::Transaction& tr, const QString& tabela, int origem, int destino);
