#include "platform/report/document.h"

#include <QColor>

namespace report {

int Document::fontIndex(const QFont& font)
{
    const QString key = font.key();
    const auto it = m_fontKeys.constFind(key);
    if (it != m_fontKeys.constEnd())
        return *it;
    fonts.append(font);
    m_fontKeys.insert(key, int(fonts.size()) - 1);
    return int(fonts.size()) - 1;
}

int Document::imageIndex(const QImage& image)
{
    const auto it = m_imageKeys.constFind(image.cacheKey());
    if (it != m_imageKeys.constEnd())
        return *it;
    images.append(image);
    m_imageKeys.insert(image.cacheKey(), int(images.size()) - 1);
    return int(images.size()) - 1;
}

namespace {

QString num(double v)
{
    return QString::number(v, 'f', 1);
}

QString alignText(int a)
{
    if (a & Qt::AlignRight)
        return QStringLiteral("R");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("C");
    return QStringLiteral("L");
}

} // namespace

QPageSize Document::pageSizeSpec() const
{
    if (customPaper.isEmpty())
        return QPageSize(paper);
    // Millimetres keep the size to a tenth; a size near a standard paper
    // stays the size it was given.
    return QPageSize(customPaper * (25.4 / 72.0), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QSizeF Document::paperPoints() const
{
    QSizeF s = customPaper.isEmpty() ? QPageSize(paper).size(QPageSize::Point) : customPaper;
    if (orientation == QPageLayout::Landscape)
        s.transpose();
    return s;
}

QString Document::dump() const
{
    QString out;
    for (int p = 0; p < pageCount(); ++p) {
        out += QStringLiteral("page %1\n").arg(p + 1);
        for (const Item& it : pages[size_t(p)].items) {
            const QString pos = num(it.x) + u',' + num(it.y) + u' ' + num(it.w) + u'x' + num(it.h);
            switch (it.type) {
            case Item::Text: {
                const QFont& f = fonts.at(it.font);
                out += QStringLiteral("  text %1 %2 %3%4%5 \"%6\"\n")
                           .arg(pos, alignText(it.alignment), QString::number(f.pointSizeF()),
                                f.bold() ? QStringLiteral("b") : QString(),
                                it.rotation ? QStringLiteral(" turned %1").arg(it.rotation) : QString(), it.text);
                break;
            }
            case Item::Line:
                out += QStringLiteral("  line %1\n").arg(pos);
                break;
            case Item::Box:
                out += QStringLiteral("  box %1\n").arg(pos);
                break;
            case Item::Image:
                out += QStringLiteral("  image %1\n").arg(pos);
                break;
            case Item::FilledRect:
                out += QStringLiteral("  fill %1").arg(pos);
                if (it.color != 0xff000000)
                    out += QLatin1Char(' ') + QColor::fromRgba(it.color).name();
                out += QLatin1Char('\n');
                break;
            }
        }
    }
    return out;
}

qint64 Document::approximateBytes() const
{
    qint64 bytes = 0;
    for (const Page& p : pages) {
        bytes += qint64(p.items.capacity() * sizeof(Item));
        for (const Item& it : p.items)
            if (!it.text.isEmpty())
                bytes += it.text.capacity() * 2 + 16;
    }
    return bytes;
}

} // namespace report
