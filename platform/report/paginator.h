#pragma once
// Lays a layout's bands out over the rows of a data source into pages.
#include "platform/report/document.h"
#include "platform/report/layout.h"

#include <QDateTime>

#include <memory>

namespace report {

class DataSource;

// Text measurement in layout units: real font metrics at a fixed
// resolution for graphic layouts, one unit per character and per line for
// text-printer layouts.
class Measurer {
public:
    virtual ~Measurer() = default;
    virtual double lineHeight(const QFont& font) = 0;
    virtual double width(const QFont& font, const QString& text) = 0;
};

std::unique_ptr<Measurer> makeMeasurer(bool characterGrid);

// Greedy word wrap; a word wider than the width is cut; "\n" breaks lines.
QStringList wrapText(Measurer& m, const QFont& font, const QString& text, double width);

// Pages of the report; no rows gives no pages unless the layout prints
// when empty. {date} and {time} come from printed (now when invalid).
Document paginate(const Layout& layout, DataSource& data, const QDateTime& printed = QDateTime());

} // namespace report
