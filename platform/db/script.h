#pragma once
// SQL scripts as isql reads them: statements end with the terminator (";"
// unless SET TERM changed it, as around procedure and trigger bodies).
#include "platform/db/database.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

struct Script {
    QString name; // shown in errors
    QString sql;
};

// The statements to execute, in order. SET TERM, COMMIT and the isql-only
// SET commands are consumed here and not returned.
QStringList splitScript(const QString& script);

// Runs each statement in its own transaction, committed at once so later
// statements see the DDL before them. A failure throws db::Error with the
// engine status and the statement (and script name) in its text.
void runScript(const Database& database, const QString& script, const QString& name = {});
void runScripts(const Database& database, const std::vector<Script>& scripts);

// Creates a database (dialect 3, WIN1252, page size 8192 by default), runs the
// scripts in order and returns it attached.
Database createDatabase(const QString& connectionString, const Credentials& credentials,
                        const std::vector<Script>& scripts, const CreateOptions& options = {});

} // namespace db
