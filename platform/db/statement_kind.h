#pragma once
// What the engine reads a statement as, asked without running it: a query
// can then be told from a change whatever its text looks like.
#include <QString>

namespace db {

class Transaction;

enum class StatementKind {
    Query,     // SELECT (also FOR UPDATE): rows to read
    Definition, // CREATE, ALTER, DROP...
    Other,     // insert, update, delete, procedures, anything else
};

// Prepares the text as it stands (no :NAME parameters parsed) on the
// transaction; the engine's refusal is thrown as db::Error.
StatementKind statementKind(Transaction& transaction, const QString& sql);

} // namespace db
