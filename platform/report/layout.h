#pragma once
// Declaration of a banded report: page set-up, bands, groups and the
// elements each band prints. Positions are in points (1/72 inch) inside the
// band, or in character cells for a text-printer layout.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace report {

// Designers think in screen pixels (96 dpi) and millimetres.
constexpr double px(double pixels) { return pixels * 0.75; }
constexpr double mm(double millimetres) { return millimetres * 72.0 / 25.4; }

// What a callback sees while a band prints: the current row (the last row
// of the group in a group footer, the first in a group header), the page
// number, the detail count so far and the named totals.
class Context {
public:
    QVariant value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    double number(const QString& field) const { return value(field).toDouble(); }
    int pageNumber() const { return m_page; }
    int recordNumber() const { return m_record; }
    QVariant total(const QString& name) const;

    // Set up by the paginator.
    const QHash<QString, int>* fieldIndex = nullptr;
    const QVector<QVariant>* row = nullptr;
    std::function<QVariant(const QString&)> totalLookup;
    int m_page = 0;
    int m_record = 0;
};

using ValueFunction = std::function<QVariant(const Context&)>;
using Condition = std::function<bool(const Context&)>;

enum class ElementKind { Label, Field, Computed, Total, SystemText, Line, Box, Image, FilledRect, Runs };
enum class TotalKind { Sum, Count, Average, Minimum, Maximum };

// A piece of one line of mixed text: a fixed text, a column of the current
// row or a computed value, bold or italic over the element's font. Runs
// follow each other on the line, each as wide as its text.
struct TextRun {
    QString text;
    QString field;
    ValueFunction value;
    QString mask;
    bool bold = false;
    bool italic = false;
    // Takes what the other runs leave of the line, its text centred there.
    bool centreInRest = false;

    TextRun& setBold(bool on = true) { bold = on; return *this; }
    TextRun& setItalic(bool on = true) { italic = on; return *this; }
};

struct Element {
    ElementKind kind = ElementKind::Label;
    QRectF rect;
    QString text;      // label text, or the system text template
    QString field;     // field printed or totalled
    QString mask;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    std::optional<QFont> font;
    std::optional<bool> bold;
    double pointSize = 0;
    bool wordWrap = false; // wraps within its width and stretches the band
    bool stretch = true;   // false: a wrapped text keeps its height, lines past it are left out
    ValueFunction value;   // computed value, or the value a total adds up
    TotalKind total = TotalKind::Sum;
    QString name;          // totals read back through Context::total
    Condition printWhen;
    QImage image;
    // Turned text: degrees counter-clockwise (90 reads upwards, 270
    // downwards, 180 upside down). The rect is the box the turned text takes
    // on the page: for 90 and 270 its width is the line's height and its
    // height the length the text may take. Turned text prints on one line.
    int rotation = 0;
    // The colour of a text, chosen when the band prints; unset: black.
    std::function<QColor(const Context&)> color;
    // The pieces of a line of mixed text (ElementKind::Runs).
    std::vector<TextRun> runs;

    // The font the element prints with inside a band.
    QFont effectiveFont(const QFont& bandFont) const;
    double penWidth = 0.75;

    Element& setFont(const QFont& f) { font = f; return *this; }
    // Bold or size over the element's font (its own, the band's or the layout's).
    Element& setBold(bool on = true) { bold = on; return *this; }
    Element& setPointSize(double size) { pointSize = size; return *this; }
    Element& setAlignment(Qt::Alignment a) { alignment = a; return *this; }
    Element& setMask(const QString& m) { mask = m; return *this; }
    Element& setWordWrap(bool on = true) { wordWrap = on; return *this; }
    Element& setStretch(bool on) { stretch = on; return *this; }
    Element& setName(const QString& n) { name = n; return *this; }
    Element& setPrintWhen(Condition c) { printWhen = std::move(c); return *this; }
    Element& setColor(std::function<QColor(const Context&)> c) { color = std::move(c); return *this; }
    // 0, 90, 180 or 270; any other angle is taken to the nearest of them.
    Element& setRotation(int degrees);
};

class Band {
public:
    explicit Band(double height = 0) : height(height) {}

    // Static text.
    Element& addLabel(const QRectF& rect, const QString& text, Qt::Alignment align = Qt::AlignLeft);
    // A column of the current row, formatted with the mask.
    Element& addField(const QRectF& rect, const QString& field, const QString& mask = QString(),
                      Qt::Alignment align = Qt::AlignLeft);
    // A value computed when the band prints.
    Element& addComputed(const QRectF& rect, ValueFunction fn, const QString& mask = QString(),
                         Qt::Alignment align = Qt::AlignLeft);
    // A total of a column (or of a computed value) over the detail rows.
    // Totals in a group footer restart with each group, in the page footer
    // with each page; elsewhere they run over the whole report.
    Element& addTotal(const QRectF& rect, TotalKind kind, const QString& field,
                      const QString& mask = QString(), Qt::Alignment align = Qt::AlignRight);
    Element& addTotal(const QRectF& rect, TotalKind kind, ValueFunction fn,
                      const QString& mask = QString(), Qt::Alignment align = Qt::AlignRight);
    // Text with {page}, {pages}, {date} and {time} filled in.
    Element& addSystemText(const QRectF& rect, const QString& text, Qt::Alignment align = Qt::AlignLeft);
    // A column that wraps and makes the band as tall as its text.
    Element& addMemo(const QRectF& rect, const QString& field);
    // One line of mixed text: the runs side by side from the rect's left
    // (centred or right-aligned as a whole by the alignment).
    Element& addRuns(const QRectF& rect, std::vector<TextRun> runs, Qt::Alignment align = Qt::AlignLeft);
    // Horizontal rule at y; x2 < 0 runs to the band's right end.
    Element& addLine(double y, double x1 = 0, double x2 = -1, double penWidth = 0.75);
    Element& addBox(const QRectF& rect, double penWidth = 0.75);
    Element& addImage(const QRectF& rect, const QImage& image);
    // A solid black rectangle (bars of a barcode, thick rules), drawn as a
    // vector at its exact size on every output.
    Element& addFilledRect(const QRectF& rect);

    bool isEmpty() const { return elements.empty() && height <= 0; }

    double height = 0;
    std::optional<QFont> font;
    Condition printWhen;
    std::deque<Element> elements;

private:
    Element& add(Element e);
};

struct Group {
    QString name;
    QStringList keyFields;   // the group breaks when any of them changes
    ValueFunction key;       // or when this value changes
    Band header;
    Band footer;
    bool newPageBefore = false;  // every group but the first starts a page
    bool repeatHeader = false;   // header printed again atop a continuation page

    // What the group breaks on for the row the context is on.
    QVariant keyOf(const Context& context) const;
};

struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{mm(10), mm(10), mm(10), mm(10)};
    // A text-printer layout: positions in character cells on a grid of
    // columns x lines per page (lines 0: one endless page).
    int columns = 0;
    int lines = 0;
    // A paper of its own, in points, width by height as it stands in
    // portrait; empty: the paper above.
    QSizeF customSize;

    bool isCharacterGrid() const { return columns > 0; }
    // Paper in points as oriented, or the grid in cells.
    QSizeF pageSize() const;
    QRectF contentRect() const;
    // The printer paper codes the report screens keep: 1 Letter, 9 A4.
    static QPageSize::PageSizeId paperFromCode(int code);
};

class Layout {
public:
    Layout();

    Group& addGroup(const QString& name, const QStringList& keyFields);
    Group& addGroup(const QString& name, ValueFunction key);
    double width() const { return page.contentRect().width(); }
    // The screen code stamp on the page footer: a 7-point right-aligned
    // "Tela: <code>" under a rule; an empty code stamps nothing.
    void stampScreenCode(const QString& code);

    PageSetup page;
    QFont font;
    Band pageHeader;
    Band title;         // once, after the first page header
    Band columnHeader;  // every page
    Band detail;
    Band summary;
    Band pageFooter;    // at the bottom of every page
    std::deque<Group> groups; // outermost first
    bool printIfEmpty = false;

    // Detail bands side by side (label sheets): count across, then down.
    // Each column is width wide (0: the page's width shared out among them)
    // with gap between two columns; a row of details is as tall as its
    // tallest band, and any other band starts below the row.
    struct DetailColumns {
        int count = 1;
        double width = 0;
        double gap = 0;
    } detailColumns;
};

// Default text face of graphic layouts (metric-compatible with Arial) and
// of text-printer layouts on screen and PDF.
QFont defaultFont(double pointSize = 8);
QFont monospaceFont(double pointSize = 8);

} // namespace report
