#pragma once
// What the end-to-end tests of the stock and production maps share: a
// database of the earlier layout upgraded, a catalogue read, and the next
// report preview saved as a PDF.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "platform/db/transaction.h"
#include "platform/report/outputs.h"
#include "platform/report/preview.h"
#include "tests/support/rascunho_esquema.h"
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

// A database of the earlier layout with the rows the maps' upgrade cases
// look at, brought to the program's layout by the upgrade: one upgraded
// model per engine and run serves every case.
inline db::Database anteriorAtualizado(testsupport::Engine engine, const QString& arquivo)
{
    return testsupport::upgradedEarlierLayoutCopy(
        engine, arquivo,
        {QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (1, 'EMPRESA 1')"),
         QStringLiteral("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, COR, TAMANHO, SALDO) "
                        "VALUES (1, 7, 1, '7891', 2, 'M', 3.5)")});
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
