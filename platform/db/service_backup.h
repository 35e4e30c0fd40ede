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

// Gives the restore the next bytes of a backup: at most `maximum` bytes into
// `buffer`, answering how many (0 at the end of the backup), or -1 to stop.
using BackupSource = std::function<qsizetype(char* buffer, qsizetype maximum)>;

// Restores a backup read from the source into a new database at the
// connection string (file path or "host/port:path", as the engine that
// writes it sees it). The database must not exist. True when the engine
// completed the restore, false when the source stopped it (the engine then
// leaves no usable database). Throws Error when the engine refuses or fails.
bool restoreDatabase(const QString& connectionString, const Credentials& credentials, const BackupSource& source);

// Copies a database as the engine sees it at one moment (its backup streamed
// into a restore) to a new database at `target`, other connections working
// on the source meanwhile. `progress` receives the bytes moved so far and
// may answer false to stop. True when the copy is complete.
bool copyDatabase(const QString& source, const Credentials& sourceCredentials, const QString& target,
                  const Credentials& targetCredentials, const std::function<bool(qint64)>& progress = {});

} // namespace db
