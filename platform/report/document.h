#pragma once
// The page model: what the paginator produced, page by page, ready for any
// output. Coordinates are points from the paper's top-left corner, or
// character cells for a text-printer layout.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVector>

#include <vector>

namespace report {

struct Item {
    enum Type : quint8 { Text, Line, Box, Image, FilledRect };
    Type type = Text;
    quint16 font = 0;     // index into Document::fonts
    quint16 alignment = 0;
    qint16 rotation = 0;  // turned text, degrees counter-clockwise
    float x = 0, y = 0, w = 0, h = 0;
    float penWidth = 0;
    int image = -1;       // index into Document::images
    QRgb color = 0xff000000; // text colour
    QString text;

    QRectF rect() const { return QRectF(x, y, w, h); }
};

struct Page {
    std::vector<Item> items;
};

class Document {
public:
    int pageCount() const { return int(pages.size()); }
    int fontIndex(const QFont& font);
    int imageIndex(const QImage& image);
    bool isCharacterGrid() const { return columns > 0; }
    // The paper as the printer and PDF outputs take it, and its size in
    // points as oriented.
    QPageSize pageSizeSpec() const;
    QSizeF paperPoints() const;
    // Every page and item as text, for inspection and comparison.
    QString dump() const;
    // Approximate heap held by the pages, in bytes.
    qint64 approximateBytes() const;

    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF customPaper;     // points, as in portrait; empty: paper
    QSizeF pageSize;        // points, or cells
    QMarginsF margins;      // points
    int columns = 0;        // text-printer grid
    int lines = 0;
    QString title;
    QVector<QFont> fonts;
    QVector<QImage> images;
    std::vector<Page> pages;

private:
    QHash<QString, int> m_fontKeys;
    QHash<qint64, int> m_imageKeys;
};

} // namespace report
