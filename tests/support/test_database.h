#pragma once
// Test databases: one embedded and one on the test server, each made once per
// test executable, in a temporary folder, by copying the database the build
// prepared from the full schema (KELMARIS_TEST_DATABASE).
#include "platform/db/database.h"
#include "platform/db/script.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

namespace testsupport {

enum class Engine { Embedded, Server };

// Every schema file of the program, in the order the database is made.
std::vector<db::Script> fullSchema();
// The database the build prepared from every schema (tests/support/preparar),
// named by ctest; empty when a test runs without it.
QString preparedDatabase();

// Creates a test database from the full schema (what the build prepares once).
void createTestDatabase(const QString& connection, const db::Credentials& credentials);

// Path of the embedded test database (created on first use).
QString embeddedDatabase();
db::Credentials embeddedCredentials();
db::Database openEmbedded();

// "host/port:path" of the server test database (created on first use), from
// KELMARIS_TEST_SERVER, KELMARIS_TEST_SERVER_USER, KELMARIS_TEST_SERVER_PASSWORD.
// Throws (failing the test) when the environment does not name a server.
QString serverDatabase();
db::Credentials serverCredentials();
// Each call gives a connection no one else holds, so a test can hold several.
db::Database openServer();
// Detaches the connections the tests let go of (kept for the next test).
void detachKeptConnections();

QString connectionString(Engine engine);
db::Credentials credentials(Engine engine);
db::Database openDatabase(Engine engine);

// A folder of this test executable for scratch files; the server can reach it.
QString scratchFolder();
// "host/port:" prefix for a new server database in the scratch folder, or the
// plain path for the embedded engine.
QString scratchDatabase(Engine engine, const QString& fileName);

std::string engineName(const ::testing::TestParamInfo<Engine>& info);

// A company number of the test's own: no other test of this executable draws
// it, and no test writes a fixed company number in the drawn range.
int novaEmpresa();
inline constexpr int PrimeiraEmpresaSorteada = 100000;

// Base of tests that run on both engines.
class DatabaseTest : public ::testing::TestWithParam<Engine> {
protected:
    Engine engine() const { return GetParam(); }
    db::Database open() const { return openDatabase(GetParam()); }
};

} // namespace testsupport

#define KELMARIS_ON_BOTH_ENGINES(Suite)                                                           \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                      \
                             ::testing::Values(::testsupport::Engine::Embedded,                  \
                                               ::testsupport::Engine::Server),                   \
                             ::testsupport::engineName)
