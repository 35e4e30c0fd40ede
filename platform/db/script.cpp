/*
 * Splits SQL scripts into statements and runs them in order, also to fill a newly created
 * database. splitScript scans the text once, cuts it at the current terminator and drops what only
 * a client tool understands. runScript executes and commits each piece before the next, so a
 * failure leaves the earlier statements committed. createDatabase uses the same path but drops the
 * new database if a script fails.
 */
#include "platform/db/script.h"

#include "platform/db/fb_internal.h"
#include "platform/db/sql_text.h"
#include "platform/db/transaction.h"

#include <QRegularExpression>

namespace db {

namespace {

// The statement without the comments and blanks before its first word.
QString withoutLeadingComments(const QString& s)
{
    int i = 0;
    const int n = static_cast<int>(s.size());
    while (i < n) {
        if (s[i].isSpace()) {
            ++i;
            continue;
        }
        // Quoted text belongs to the statement, so it ends the search; skipQuotedOrComment would
        // step over it too.
        if (s[i] == QLatin1Char('\'') || s[i] == QLatin1Char('"'))
            break;
        const int after = detail::skipQuotedOrComment(s, i);
        if (after == i)
            break;
        i = after;
    }
    return s.mid(i);
}

// Commands with nothing to do here: runScript commits each statement itself and already has its
// connection. SET TERM is handled by the caller.
bool isClientOnly(const QString& stmt)
{
    static const QRegularExpression re(
        QStringLiteral("^(COMMIT|ROLLBACK)(\\s+WORK)?$|^CONNECT\\s|^CREATE\\s+DATABASE\\s|"
                       "^SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|ECHO|BAIL|LIST|COUNT|STATS|STAT|PLAN|"
                       "PLANONLY|WARNINGS|WNG|HEADING|BLOBDISPLAY|BLOB|TIME|WIDTH|ROWCOUNT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(stmt.simplified()).hasMatch();
}

} // namespace

QStringList splitScript(const QString& s)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString term = QStringLiteral(";");
    const int n = static_cast<int>(s.size());
    int start = 0, i = 0;
    // Handles the text from start up to end. "SET TERM ^ ;" is cut at ";" and leaves "SET TERM ^",
    // so "^" becomes the terminator; a later "SET TERM ; ^" is cut at "^" and restores ";".
    auto take = [&](int end) {
        const QString stmt = withoutLeadingComments(s.mid(start, end - start)).trimmed();
        if (stmt.isEmpty() || detail::isBlankSql(stmt))
            return;
        const auto m = setTerm.match(stmt);
        if (m.hasMatch())
            term = m.captured(1);
        else if (!isClientOnly(stmt))
            out << stmt;
    };
    while (i < n) {
        // Quoted text and comments are jumped whole, so a terminator inside them does not cut the
        // statement.
        const int after = detail::skipQuotedOrComment(s, i);
        if (after != i) {
            i = after;
            continue;
        }
        if (QStringView(s).mid(i, term.size()).compare(term, Qt::CaseInsensitive) == 0) {
            const int length = static_cast<int>(term.size()); // take() may change the terminator
            take(i);
            i += length;
            start = i;
            continue;
        }
        ++i;
    }
    // The last statement may come without a terminator.
    take(n);
    return out;
}

void runScript(const Database& database, const QString& script, const QString& name)
{
    // Statements prepared before the script may no longer fit the schema.
    database.connection()->dropStatements();
    for (const QString& stmt : splitScript(script)) {
        Transaction tr(database);
        tr.start();
        const QByteArray text = stmt.toUtf8();
        detail::Status st;
        // The 3 is the SQL dialect; the null arguments mean no parameters and no result rows.
        auto* result = database.attachment()->execute(&st, tr.handle(), static_cast<unsigned>(text.size()),
                                                      text.constData(), 3, nullptr, nullptr, nullptr, nullptr);
        (void)result;
        if (!st.failed()) {
            tr.commit();
            database.connection()->schemaCommitted();
            continue;
        }
        Error e = st.toError();
        e.setStatement(name.isEmpty() ? stmt : QStringLiteral("[%1] %2").arg(name, stmt));
        throw e;
    }
}

void runScripts(const Database& database, const std::vector<Script>& scripts)
{
    for (const Script& s : scripts)
        runScript(database, s.sql, s.name);
}

Database createDatabase(const QString& connectionString, const Credentials& credentials,
                        const std::vector<Script>& scripts, const CreateOptions& options)
{
    Database db;
    db.create(connectionString, credentials, options);
    try {
        runScripts(db, scripts);
    } catch (...) {
        // A half-built database is of no use; leave nothing behind.
        try {
            // drop() can fail too; the attachment is then closed instead, and the throw below
            // still passes on the script's error.
            db.drop();
        } catch (const Error&) {
            db.detach();
        }
        throw;
    }
    if (options.forcedWrites) {
        db.detach();
        db.attachSettingForcedWrites(connectionString, credentials, true);
    }
    return db;
}

} // namespace db
