#include "platform/report/paginator.h"

#include "platform/report/datasource.h"
#include "platform/report/format.h"

#include <QFontMetricsF>
#include <QImage>
#include <QtDebug>

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace report {

namespace {

// Metrics are taken at the resolution of the PDF and print output, so the
// text fits the same way on every output.
constexpr int kMeasureDpi = 1200;

class FontMeasurer : public Measurer {
public:
    FontMeasurer() : m_device(1, 1, QImage::Format_ARGB32)
    {
        const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
        m_device.setDotsPerMeterX(dpm);
        m_device.setDotsPerMeterY(dpm);
    }
    double lineHeight(const QFont& font) override { return metrics(font).lineSpacing() * kScale; }
    double width(const QFont& font, const QString& text) override
    {
        return metrics(font).horizontalAdvance(text) * kScale;
    }

private:
    static constexpr double kScale = 72.0 / kMeasureDpi;
    QFontMetricsF& metrics(const QFont& font)
    {
        const QString key = font.key();
        auto it = m_cache.find(key);
        if (it == m_cache.end())
            it = m_cache.insert(key, QFontMetricsF(font, &m_device));
        return it.value();
    }
    QImage m_device;
    QHash<QString, QFontMetricsF> m_cache;
};

class CellMeasurer : public Measurer {
public:
    double lineHeight(const QFont&) override { return 1; }
    double width(const QFont&, const QString& text) override { return text.size(); }
};

struct ElementInfo {
    int font = 0;
    int column = -1;   // field column
    int total = -1;    // total slot
    double lineHeight = 0;
};

struct BandInfo {
    std::vector<ElementInfo> elements;
    bool resetTotals = false;
    bool stretches = false;
};

struct TotalSlot {
    const Element* element = nullptr;
    int column = -1;
    // A column the detail prints with a number mask (`printedBy`) is added
    // as printed on a line that shows it (rounded to the mask's decimals),
    // so a total is the sum of its lines.
    const Element* printedBy = nullptr;
    int decimals = -1;
    double sum = 0, min = 0, max = 0;
    qint64 count = 0;

    void reset() { sum = min = max = 0; count = 0; }
    QVariant value() const
    {
        switch (element->total) {
        case TotalKind::Sum: return sum;
        case TotalKind::Count: return count;
        case TotalKind::Average: return count ? QVariant(sum / double(count)) : QVariant();
        case TotalKind::Minimum: return count ? QVariant(min) : QVariant();
        case TotalKind::Maximum: return count ? QVariant(max) : QVariant();
        }
        return {};
    }
};

struct Pending {
    int page;
    size_t item;
};

class Paginator {
public:
    Paginator(const Layout& layout, DataSource& data, const QDateTime& printed)
        : L(layout), D(data), m_measurer(makeMeasurer(layout.page.isCharacterGrid()))
    {
        const QDateTime when = printed.isValid() ? printed : QDateTime::currentDateTime();
        m_date = formatDateTime(when, QStringLiteral("dd/mm/yyyy"));
        m_time = formatDateTime(when, QStringLiteral("hh:nn:ss"));
        m_grid = layout.page.isCharacterGrid();
        m_content = layout.page.contentRect();
        m_endless = m_grid && layout.page.lines <= 0;
        const Layout::DetailColumns& dc = layout.detailColumns;
        m_detailColumns = m_grid ? 1 : std::max(1, dc.count);
        const double columnWidth = dc.width > 0 ? dc.width : (m_content.width() - dc.gap * (m_detailColumns - 1)) / m_detailColumns;
        m_columnWidth = columnWidth;
        m_columnStep = columnWidth + dc.gap;

        doc.paper = layout.page.paper;
        doc.customPaper = layout.page.customSize;
        doc.orientation = layout.page.orientation;
        doc.pageSize = layout.page.pageSize();
        doc.margins = layout.page.margins;
        doc.columns = layout.page.columns;
        doc.lines = layout.page.lines;

        const QStringList names = data.fieldNames();
        m_columns = int(names.size());
        m_started.assign(layout.groups.size(), false);
        for (int i = 0; i < names.size(); ++i)
            m_fieldIndex.insert(names.at(i).toUpper(), i);
        m_ctx.fieldIndex = &m_fieldIndex;
        m_ctx.totalLookup = [this](const QString& name) -> QVariant {
            const auto it = m_totalByName.constFind(name);
            return it == m_totalByName.constEnd() ? QVariant() : m_totals[size_t(*it)].value();
        };

        m_textPool.resize(4);
        m_visiblePool.resize(4);
        prepare(L.pageHeader, false);
        prepare(L.title, false);
        prepare(L.columnHeader, false);
        for (const Group& g : L.groups) {
            prepare(g.header, false);
            prepare(g.footer, true);
        }
        prepare(L.detail, false);
        prepare(L.summary, false);
        prepare(L.pageFooter, true);
    }

    Document run()
    {
        const bool any = D.first();
        if (!any && !L.printIfEmpty)
            return std::move(doc);
        m_footerHeight = L.pageFooter.height;
        m_bodyBottom = m_endless ? std::numeric_limits<double>::max() : m_content.bottom() - m_footerHeight;

        const int ng = int(L.groups.size());
        std::vector<QVariant> keys(static_cast<size_t>(ng));
        if (any) {
            readRow(m_cur);
            m_ctx.row = &m_cur;
        }
        startPage();
        if (any) {
            for (int g = 0; g < ng; ++g) {
                keys[size_t(g)] = groupKey(L.groups[size_t(g)]);
                openGroup(g);
            }
            for (;;) {
                ++m_record;
                m_ctx.row = &m_cur;
                m_ctx.m_record = m_record;
                placeBand(L.detail, 0, true);
                const bool more = D.next();
                int level = 0;
                if (more) {
                    readRow(m_next);
                    m_ctx.row = &m_next;
                    level = ng;
                    for (int g = 0; g < ng; ++g) {
                        const QVariant k = groupKey(L.groups[size_t(g)]);
                        if (level == ng && k != keys[size_t(g)])
                            level = g;
                        keys[size_t(g)] = k;
                    }
                    m_ctx.row = &m_cur;
                }
                for (int g = ng - 1; g >= level; --g) {
                    placeBand(L.groups[size_t(g)].footer, 0);
                    m_openDepth = g;
                }
                if (!more)
                    break;
                std::swap(m_cur, m_next);
                m_ctx.row = &m_cur;
                for (int g = level; g < ng; ++g)
                    openGroup(g);
            }
        }
        m_ctx.row = any ? &m_cur : nullptr;
        placeBand(L.summary, 0);
        finishPage();
        resolvePageCount();
        return std::move(doc);
    }

private:
    void prepare(const Band& band, bool resetTotals)
    {
        BandInfo info;
        info.resetTotals = resetTotals;
        const QFont& bandFont = band.font ? *band.font : L.font;
        for (const Element& e : band.elements) {
            ElementInfo ei;
            const QFont f = e.effectiveFont(bandFont);
            ei.font = doc.fontIndex(f);
            ei.lineHeight = m_measurer->lineHeight(f);
            if (!e.field.isEmpty()) {
                ei.column = m_fieldIndex.value(e.field.toUpper(), -1);
                if (ei.column < 0)
                    qWarning("report: field %s is not among the data source's fields", qPrintable(e.field));
            }
            if (e.kind == ElementKind::Total) {
                TotalSlot slot;
                slot.element = &e;
                slot.column = ei.column;
                slot.printedBy = printedField(e.field);
                slot.decimals = slot.printedBy ? maskDecimals(slot.printedBy->mask) : -1;
                ei.total = int(m_totals.size());
                m_totals.push_back(slot);
                if (!e.name.isEmpty())
                    m_totalByName.insert(e.name, ei.total);
            }
            info.stretches = info.stretches || (e.wordWrap && e.stretch && !e.rotation);
            info.elements.push_back(ei);
        }
        m_bands.emplace(&band, std::move(info));
    }

    // The detail band's element printing a column with a mask; null when
    // the detail does not print it.
    const Element* printedField(const QString& field) const
    {
        if (field.isEmpty())
            return nullptr;
        for (const Element& d : L.detail.elements)
            if (d.kind == ElementKind::Field && !d.mask.isEmpty() && d.field.compare(field, Qt::CaseInsensitive) == 0)
                return &d;
        return nullptr;
    }

    void readRow(QVector<QVariant>& row)
    {
        const int n = m_columns;
        row.resize(n);
        for (int i = 0; i < n; ++i)
            row[i] = D.value(i);
    }

    QVariant groupKey(const Group& g) const { return g.keyOf(m_ctx); }

    void openGroup(int g)
    {
        const Group& group = L.groups[size_t(g)];
        if (group.newPageBefore && m_started[size_t(g)] && m_bodyHasContent) {
            finishPage();
            startPage();
        }
        // Keep the header with the first detail under it.
        placeBand(group.header, L.detail.height);
        m_openDepth = g + 1;
        m_started[size_t(g)] = true;
    }

    // `printed`: the detail band printed this row.
    void accumulate(bool printed)
    {
        for (TotalSlot& s : m_totals) {
            const Element& e = *s.element;
            QVariant v;
            if (e.value)
                v = e.value(m_ctx);
            else if (s.column >= 0)
                v = m_cur.at(s.column);
            if (e.total == TotalKind::Count) {
                if (e.field.isEmpty() && !e.value)
                    ++s.count;
                else if (!v.isNull())
                    ++s.count;
                continue;
            }
            if (v.isNull() || !v.isValid())
                continue;
            double d = v.toDouble();
            if (printed && s.decimals >= 0 && (!s.printedBy->printWhen || s.printedBy->printWhen(m_ctx)))
                d = roundHalfAway(d, s.decimals);
            if (s.count == 0)
                s.min = s.max = d;
            s.sum += d;
            s.min = std::min(s.min, d);
            s.max = std::max(s.max, d);
            ++s.count;
        }
    }

    QString elementText(const Element& e, const ElementInfo& ei)
    {
        switch (e.kind) {
        case ElementKind::Label:
            return e.text;
        case ElementKind::Field:
            return ei.column >= 0 && m_ctx.row ? formatValue(m_ctx.row->at(ei.column), e.mask) : QString();
        case ElementKind::Computed:
            return e.value ? formatValue(e.value(m_ctx), e.mask) : QString();
        case ElementKind::Total:
            return formatValue(m_totals[size_t(ei.total)].value(), e.mask);
        case ElementKind::SystemText: {
            QString t = e.text;
            t.replace(QLatin1String("{page}"), QString::number(m_page));
            t.replace(QLatin1String("{date}"), m_date);
            t.replace(QLatin1String("{time}"), m_time);
            return t;
        }
        default:
            return QString();
        }
    }

    // A detail row counts in the totals once it is known on which page it
    // lands, so the page it moved away from does not count it.
    void placeBand(const Band& band, double keepWithNext, bool countRow = false)
    {
        if (band.elements.empty() && band.height <= 0) {
            if (countRow)
                accumulate(false);
            return;
        }
        m_ctx.m_page = m_page;
        if (band.printWhen && !band.printWhen(m_ctx)) {
            if (countRow)
                accumulate(false);
            return;
        }
        const BandInfo& info = m_bands.at(&band);
        const size_t n = band.elements.size();
        // A page break while this band waits for room places other bands
        // first; each nesting level keeps its own texts.
        Q_ASSERT(m_depth < int(m_textPool.size()));
        std::vector<QString>& texts = m_textPool[size_t(m_depth)];
        std::vector<char>& visible = m_visiblePool[size_t(m_depth)];
        texts.resize(n);
        visible.assign(n, 1);
        double height = band.height;
        double extra = 0;
        for (size_t i = 0; i < n; ++i) {
            const Element& e = band.elements[i];
            if (e.printWhen && !e.printWhen(m_ctx)) {
                visible[i] = 0;
                continue;
            }
            if (e.wordWrap && e.stretch && !e.rotation) {
                texts[i] = elementText(e, info.elements[i]);
                const QFont& f = doc.fonts.at(info.elements[i].font);
                const int lines = int(wrapText(*m_measurer, f, texts[i], e.rect.width()).size());
                extra = std::max(extra, lines * info.elements[i].lineHeight - e.rect.height());
            }
        }
        height += extra;
        // Detail bands in columns: beside the previous one while the open row
        // has a column left and the band fits from the row's top.
        const bool inColumns = countRow && m_detailColumns > 1;
        double top = m_y, left = 0;
        if (inColumns && m_column > 0 && m_rowTop + height <= m_bodyBottom + 1e-6) {
            top = m_rowTop;
            left = m_column * m_columnStep;
        } else {
            ++m_depth;
            ensureRoom(height + keepWithNext);
            --m_depth;
            top = m_y;
            m_column = 0;
            m_rowTop = m_y;
            m_rowHeight = 0;
        }
        if (countRow)
            accumulate(true);
        // Texts are taken on the page the band lands on ({page}).
        m_ctx.m_page = m_page;
        for (size_t i = 0; i < n; ++i)
            if (visible[i])
                texts[i] = elementText(band.elements[i], info.elements[i]);
        emitItems(band, info, texts, visible, top, left, inColumns ? m_columnWidth : m_content.width());
        if (inColumns) {
            m_rowHeight = std::max(m_rowHeight, height);
            m_y = m_rowTop + m_rowHeight;
            m_column = (m_column + 1) % m_detailColumns;
        } else {
            // Any other band starts a new row of details under it.
            m_y += height;
            m_column = 0;
        }
        m_bodyHasContent = true;
        if (info.resetTotals)
            for (const ElementInfo& ei : info.elements)
                if (ei.total >= 0)
                    m_totals[size_t(ei.total)].reset();
    }

    void emitItems(const Band& band, const BandInfo& info, std::vector<QString>& texts,
                   const std::vector<char>& visible, double top, double columnLeft, double bandWidth)
    {
        Page& page = doc.pages.back();
        const double left = m_content.left() + columnLeft;
        for (size_t i = 0; i < band.elements.size(); ++i) {
            if (!visible[i])
                continue;
            const Element& e = band.elements[i];
            const ElementInfo& ei = info.elements[i];
            Item it;
            it.font = quint16(ei.font);
            it.alignment = quint16(e.alignment);
            it.rotation = qint16(e.rotation);
            if (e.color)
                it.color = e.color(m_ctx).rgba();
            switch (e.kind) {
            case ElementKind::Line: {
                const double x2 = e.rect.right() < 0 ? bandWidth : e.rect.right();
                it.type = Item::Line;
                it.x = float(left + e.rect.left());
                it.y = float(top + e.rect.top());
                it.w = float(x2 - e.rect.left());
                it.penWidth = float(e.penWidth);
                page.items.push_back(std::move(it));
                continue;
            }
            case ElementKind::Box:
                it.type = Item::Box;
                it.penWidth = float(e.penWidth);
                break;
            case ElementKind::Image:
                it.type = Item::Image;
                it.image = doc.imageIndex(e.image);
                break;
            case ElementKind::FilledRect:
                it.type = Item::FilledRect;
                break;
            default:
                it.type = Item::Text;
                break;
            }
            it.x = float(left + e.rect.x());
            it.y = float(top + e.rect.y());
            it.w = float(e.rect.width());
            it.h = float(e.rect.height() > 0 ? e.rect.height() : ei.lineHeight);
            if (it.type != Item::Text) {
                page.items.push_back(std::move(it));
                continue;
            }
            if (e.kind == ElementKind::Runs) {
                emitRuns(e, it, top + e.rect.y(), left + e.rect.x());
                continue;
            }
            QString& text = texts[i];
            if (e.wordWrap && !e.rotation) {
                const QStringList lines = wrapText(*m_measurer, doc.fonts.at(ei.font), text, e.rect.width());
                for (int l = 0; l < lines.size(); ++l) {
                    if (!e.stretch && (l + 1) * ei.lineHeight > e.rect.height() + 1e-6)
                        break;
                    Item line = it;
                    line.y = float(top + e.rect.y() + l * ei.lineHeight);
                    line.h = float(ei.lineHeight);
                    line.text = lines.at(l);
                    page.items.push_back(std::move(line));
                }
                continue;
            }
            if (text.isEmpty())
                continue;
            if (e.kind == ElementKind::SystemText && text.contains(QLatin1String("{pages}")))
                m_pending.push_back({int(doc.pages.size()) - 1, page.items.size()});
            it.text = std::move(text);
            page.items.push_back(std::move(it));
        }
    }

    // The runs of a line side by side, each in its own font.
    void emitRuns(const Element& e, const Item& base, double y, double x)
    {
        const QFont font = doc.fonts.at(base.font);
        struct Piece {
            QString text;
            int font;
            double width;
        };
        std::vector<Piece> pieces;
        double used = 0;
        int centred = -1;
        for (const TextRun& r : e.runs) {
            QFont f = font;
            f.setBold(r.bold || font.bold());
            f.setItalic(r.italic || font.italic());
            QString text = r.text;
            if (!r.field.isEmpty())
                text = formatValue(m_ctx.value(r.field), r.mask);
            else if (r.value)
                text = formatValue(r.value(m_ctx), r.mask);
            const double w = m_measurer->width(f, text);
            if (r.centreInRest && centred < 0)
                centred = int(pieces.size());
            else
                used += w;
            pieces.push_back({text, doc.fontIndex(f), w});
        }
        const double room = e.rect.width();
        if (centred >= 0)
            pieces[size_t(centred)].width = std::max(pieces[size_t(centred)].width, room - used);
        else if (e.alignment & Qt::AlignHCenter)
            x += std::max(0.0, (room - used) / 2);
        else if (e.alignment & Qt::AlignRight)
            x += std::max(0.0, room - used);
        Page& page = doc.pages.back();
        for (size_t i = 0; i < pieces.size(); ++i) {
            Piece& p = pieces[i];
            if (!p.text.isEmpty()) {
                Item it = base;
                it.font = quint16(p.font);
                it.alignment = quint16((int(i) == centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
                it.x = float(x);
                it.y = float(y);
                it.w = float(p.width);
                it.text = std::move(p.text);
                page.items.push_back(std::move(it));
            }
            x += p.width;
        }
    }

    void ensureRoom(double height)
    {
        if (m_y + height > m_bodyBottom + 1e-6 && m_bodyHasContent) {
            finishPage();
            startPage();
        }
    }

    void startPage()
    {
        doc.pages.emplace_back();
        ++m_page;
        m_y = m_content.top();
        m_bodyHasContent = false;
        placeBand(L.pageHeader, 0);
        if (m_page == 1)
            placeBand(L.title, 0);
        placeBand(L.columnHeader, 0);
        for (int g = 0; g < m_openDepth; ++g)
            if (L.groups[size_t(g)].repeatHeader)
                placeBand(L.groups[size_t(g)].header, 0);
        m_bodyHasContent = false;
    }

    void finishPage()
    {
        if (!L.pageFooter.isEmpty()) {
            if (!m_endless)
                m_y = m_content.bottom() - m_footerHeight;
            const bool had = m_bodyHasContent;
            m_bodyHasContent = false;
            placeBand(L.pageFooter, 0);
            m_bodyHasContent = had;
        }
    }

    void resolvePageCount()
    {
        const QString total = QString::number(doc.pageCount());
        for (const Pending& p : m_pending)
            doc.pages[size_t(p.page)].items[p.item].text.replace(QLatin1String("{pages}"), total);
    }

    const Layout& L;
    DataSource& D;
    Document doc;
    std::unique_ptr<Measurer> m_measurer;
    QHash<QString, int> m_fieldIndex;
    std::unordered_map<const Band*, BandInfo> m_bands;
    std::vector<TotalSlot> m_totals;
    QHash<QString, int> m_totalByName;
    std::vector<Pending> m_pending;
    std::vector<std::vector<QString>> m_textPool;
    std::vector<std::vector<char>> m_visiblePool;
    int m_depth = 0; // a band waiting for room places the page's bands: two levels at most
    QVector<QVariant> m_cur, m_next;
    Context m_ctx;
    QString m_date, m_time;
    QRectF m_content;
    bool m_grid = false;
    bool m_endless = false;
    double m_footerHeight = 0;
    double m_bodyBottom = 0;
    double m_y = 0;
    bool m_bodyHasContent = false;
    std::vector<bool> m_started;
    int m_columns = 0;
    int m_openDepth = 0;
    int m_detailColumns = 1;
    double m_columnWidth = 0, m_columnStep = 0;
    int m_column = 0;       // next column of the open row of details
    double m_rowTop = 0, m_rowHeight = 0;
    int m_page = 0;
    int m_record = 0;
};

} // namespace

std::unique_ptr<Measurer> makeMeasurer(bool characterGrid)
{
    if (characterGrid)
        return std::make_unique<CellMeasurer>();
    return std::make_unique<FontMeasurer>();
}

QStringList wrapText(Measurer& m, const QFont& font, const QString& text, double width)
{
    QStringList out;
    if (text.isEmpty())
        return out;
    const QStringList paragraphs = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    for (const QString& para : paragraphs) {
        const QStringList words = para.split(u' ', Qt::SkipEmptyParts);
        QString line;
        for (QString word : words) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (m.width(font, candidate) <= width + 1e-6) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                out.append(line);
            line.clear();
            // A word wider than the column is cut where it no longer fits.
            while (m.width(font, word) > width + 1e-6 && word.size() > 1) {
                int cut = 1;
                while (cut < word.size() && m.width(font, word.left(cut + 1)) <= width + 1e-6)
                    ++cut;
                out.append(word.left(cut));
                word = word.mid(cut);
            }
            line = word;
        }
        out.append(line);
    }
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

Document paginate(const Layout& layout, DataSource& data, const QDateTime& printed)
{
    return Paginator(layout, data, printed).run();
}

} // namespace report
