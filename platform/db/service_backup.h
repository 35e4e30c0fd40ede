#pragma once
// An online backup made by the engine itself through its services interface
// (what gbak does): a consistent copy of a database that other connections
// keep using, streamed to the caller in the engine's backup format, both for
// the embedded engine and for a server.
#include "platform/db/database.h"

#include <QtGlobal>
#include <functional>

namespace db {

// Receives the next block of the backup; answering false stops the backup.
using BackupSink = std::function<bool(const char* data, qsizetype size)>;

// Backs up the database of the connection string (a file path for the
// embedded engine, "host/port:path" for a server) into the sink. True when
// the whole backup went through the sink, false when the sink stopped it.
// Throws Error when the engine refuses or fails the backup.
bool backupDatabase(const QString& connectionString, const Credentials& credentials, const BackupSink& sink);

} // namespace db
