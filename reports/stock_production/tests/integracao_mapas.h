#pragma once
// What the end-to-end tests of the stock and production maps share: the
// schema files of the earlier layout, a catalogue read, and the next report
// preview saved as a PDF.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "platform/db/transaction.h"
#include "platform/report/outputs.h"
#include "platform/report/preview.h"
#include "tests/support/relatorios_teste.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace integracaomapas {

// The schema files as the previous landed version made new databases.
inline std::vector<db::Script> esquemaAnterior()
{
    const QDir pasta(qEnvironmentVariable("KELMARIS_SOURCE_DIR")
                     + QStringLiteral("/maintenance/tests/dados/esquema_anterior"));
    std::vector<db::Script> s;
    for (const QString& arquivo : pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(pasta.filePath(arquivo));
        if (f.open(QIODevice::ReadOnly))
            s.push_back({arquivo, QString::fromUtf8(f.readAll())});
    }
    return s;
}

// The first column of the first row, trimmed; empty when none or NULL.
inline QString valor(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString().trimmed();
}

// The statement that lists an index's columns in order ("EMPRESA,EMISSAO").
inline QString segmentos(const char* indice)
{
    return QStringLiteral("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS "
                          "WHERE RDB$INDEX_NAME = '%1' ORDER BY RDB$FIELD_POSITION)")
        .arg(QLatin1String(indice));
}

// Waits for the next report preview, saves its document as `pdf` and closes
// it; `salvo` tells whether the file was written. Call before the click
// that opens the preview.
inline void salvarPrevia(const QString& pdf, bool& salvo)
{
    salvo = false;
    relatoriosteste::salvarPdfAoVisualizar(pdf, salvo);
}

} // namespace integracaomapas
