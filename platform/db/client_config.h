#pragma once
// The client library's own configuration folder. Embedded access runs in the
// shared-cache mode so that several processes of the program (two stations on
// one machine, parallel tests) can open one database file at the same time;
// the machine's Firebird service and its security database are never touched.
#include <QString>

namespace db {

// Chooses the folder before the engine is first used; default: the value of
// KELMARIS_FIREBIRD_ROOT, else a folder in the user's cache.
void setClientRoot(const QString& folder);
QString clientRoot();
// Writes the folder (configuration, links to the installed engine) and points
// the client library at it. Runs once; later calls do nothing.
void prepareClientEnvironment();

} // namespace db
