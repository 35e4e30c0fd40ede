#pragma once
#include "platform/report/datasource.h"
#include "platform/report/document.h"
#include "platform/report/layout.h"

#include <QDate>
#include <QString>

#include <ostream>
#include <vector>

namespace report::testing {

// Titles grouped by customer: page header with page "N de M", column
// header, group header and footer with the customer's sum, detail, summary
// with sum and count, page footer.
void buildTitlesLayout(Layout& layout);

// Rows CLIENTE, NOME, DOC, VENCIMENTO, VALOR, OBS.
MemoryDataSource titleRows(const std::vector<std::tuple<int, QString, QString, QDate, double, QString>>& rows);
MemoryDataSource manyTitleRows(int customers, int titlesEach);

std::vector<const Item*> textItems(const Page& page, const QString& text);
std::vector<const Item*> textsStartingWith(const Page& page, const QString& prefix);
QStringList pageTexts(const Page& page);

// Runs a program with arguments, returns its standard output.
QByteArray runTool(const QString& program, const QStringList& args, int* exitCode = nullptr);

} // namespace report::testing

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (const QString& s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}
QT_END_NAMESPACE
