#pragma once
// Scanning of SQL text: strings ('...', "...") and comments (--, /* */) are
// skipped when looking for parameters or statement terminators.
#include <QString>
#include <QStringList>

namespace db::detail {

// If a string literal, quoted name or comment starts at i, the index just
// after it; otherwise i.
int skipQuotedOrComment(const QString& sql, int i);

struct ParsedSql {
    QString sql;       // with each :NAME replaced by ?
    QStringList names; // upper-case name of each placeholder, in order
};
ParsedSql parseParameters(const QString& sql);

// True when the text holds nothing but blanks and comments.
bool isBlankSql(const QString& sql);

// The SELECT * that reads the rows an "UPDATE <table> SET ... WHERE ..." or a
// "DELETE FROM <table> WHERE ..." addresses, with the same condition and
// parameters; empty for any other statement or one without a WHERE.
QString selectForRowsOf(const QString& updateOrDelete);

} // namespace db::detail
