#pragma once
// Databases that take long to make (an earlier layout, the earlier system's),
// made once per ctest run and copied by every test that asks for one.
#include "platform/db/database.h"
#include "platform/db/script.h"
#include "tests/support/test_database.h"

#include <QString>
#include <functional>
#include <vector>

namespace testsupport {

// A database of the test's own, a copy of a model made once per ctest run
// (KELMARIS_TEST_MODELS, emptied when the test server starts and stops) and
// shared by every test executable and shard that asks for the same `key`;
// without that folder, once per process. `make` builds the model through the
// embedded engine at the path it is given and leaves it detached; `key` must
// name what the model is made from (scriptsFingerprint, say). The copy is
// opened on the engine, in the scratch folder, under `fileName`.
db::Database modelCopy(Engine engine, const QString& key, const QString& fileName,
                       const std::function<void(const QString& path)>& make);

// Fingerprint of schema scripts, for a model's key.
QString scriptsFingerprint(const std::vector<db::Script>& scripts);

// The schema files of the earlier released layout
// (maintenance/tests/dados/esquema_anterior), in their order.
std::vector<db::Script> earlierLayoutScripts();
// A database of the earlier layout of the test's own, through the embedded
// engine, under `fileName` in the scratch folder.
db::Database earlierLayoutCopy(const QString& fileName);
// One statement in a transaction of its own, committed.
void runSql(const db::Database& database, const QString& sql);
// The first column of the first row, trimmed; "<null>" for none or NULL.
QString firstValue(const db::Database& database, const QString& sql);
// The first column of the first row as it is; "<nenhum>" for none.
QString firstValueOrNone(const db::Database& database, const QString& sql);

} // namespace testsupport
