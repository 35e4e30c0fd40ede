#pragma once
// The CSV files of one company's master data and titles, in the import
// layout of another management system: one file per section, no header,
// every field followed by ";", CR LF, Windows-1252. A field holds no ";",
// no quote and no line break; an empty field is one blank.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <vector>

namespace db {
class Transaction;
}

struct SecaoCsv {
    QString caixa;  // the check box's caption
    QString nome;   // the section and its file name (+ ".csv")
    QString sql;    // with :EMPRESA
};
// The eleven sections, in the order of writing.
const std::vector<SecaoCsv>& SecoesCsv();

inline const QString NomeLayoutCsv = QStringLiteral("Layout Padrão de Importação");

// One value as the file holds it (not yet encoded).
QString CampoExportacaoCsv(const QVariant& valor);
// One line, encoded, CR LF included.
QByteArray LinhaExportacaoCsv(const QVariantList& campos);

// Writes one section's file into the folder, under a temporary name renamed
// when complete. `linha` is called after each row with the rows written and
// the total. Answers the rows written; throws on a query or file error (no
// file of that name is then left half written).
int GerarArquivoCsv(db::Transaction& tr, const SecaoCsv& secao, int empresa, const QString& pasta,
                    const std::function<void(int feitas, int total)>& linha = {});
