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

} // namespace db::detail
