#include "platform/report/layout.h"

namespace report {

QVariant Context::value(const QString& field) const
{
    if (!fieldIndex || !row)
        return {};
    const auto it = fieldIndex->constFind(field.toUpper());
    if (it == fieldIndex->constEnd() || *it >= int(row->size()))
        return {};
    return row->at(*it);
}

QVariant Group::keyOf(const Context& c) const
{
    if (key)
        return key(c);
    if (keyFields.size() == 1)
        return c.value(keyFields.first());
    QVariantList list;
    for (const QString& f : keyFields)
        list.append(c.value(f));
    return list;
}

QVariant Context::total(const QString& name) const
{
    return totalLookup ? totalLookup(name) : QVariant();
}

QFont Element::effectiveFont(const QFont& bandFont) const
{
    QFont f = font.value_or(bandFont);
    if (bold)
        f.setBold(*bold);
    if (pointSize > 0)
        f.setPointSizeF(pointSize);
    return f;
}

Element& Element::setRotation(int degrees)
{
    const int turned = ((degrees % 360) + 360) % 360;
    rotation = ((turned + 45) / 90) * 90 % 360;
    return *this;
}

Element& Band::add(Element e)
{
    elements.push_back(std::move(e));
    return elements.back();
}

namespace {

Element element(ElementKind kind, const QRectF& rect, Qt::Alignment align = Qt::AlignLeft)
{
    Element e;
    e.kind = kind;
    e.rect = rect;
    e.alignment = align;
    return e;
}

} // namespace

Element& Band::addLabel(const QRectF& rect, const QString& text, Qt::Alignment align)
{
    Element e = element(ElementKind::Label, rect, align);
    e.text = text;
    return add(std::move(e));
}

Element& Band::addField(const QRectF& rect, const QString& field, const QString& mask, Qt::Alignment align)
{
    Element e = element(ElementKind::Field, rect, align);
    e.field = field;
    e.mask = mask;
    return add(std::move(e));
}

Element& Band::addComputed(const QRectF& rect, ValueFunction fn, const QString& mask, Qt::Alignment align)
{
    Element e = element(ElementKind::Computed, rect, align);
    e.value = std::move(fn);
    e.mask = mask;
    return add(std::move(e));
}

Element& Band::addTotal(const QRectF& rect, TotalKind kind, const QString& field, const QString& mask,
                        Qt::Alignment align)
{
    Element e = element(ElementKind::Total, rect, align);
    e.total = kind;
    e.field = field;
    e.mask = mask;
    return add(std::move(e));
}

Element& Band::addTotal(const QRectF& rect, TotalKind kind, ValueFunction fn, const QString& mask,
                        Qt::Alignment align)
{
    Element& e = addTotal(rect, kind, QString(), mask, align);
    e.value = std::move(fn);
    return e;
}

Element& Band::addSystemText(const QRectF& rect, const QString& text, Qt::Alignment align)
{
    Element& e = addLabel(rect, text, align);
    e.kind = ElementKind::SystemText;
    return e;
}

Element& Band::addMemo(const QRectF& rect, const QString& field)
{
    Element& e = addField(rect, field);
    e.wordWrap = true;
    return e;
}

Element& Band::addRuns(const QRectF& rect, std::vector<TextRun> runs, Qt::Alignment align)
{
    Element e = element(ElementKind::Runs, rect, align);
    e.runs = std::move(runs);
    return add(std::move(e));
}

Element& Band::addLine(double y, double x1, double x2, double penWidth)
{
    Element e = element(ElementKind::Line, QRectF(QPointF(x1, y), QPointF(x2, y)));
    e.penWidth = penWidth;
    return add(std::move(e));
}

Element& Band::addBox(const QRectF& rect, double penWidth)
{
    Element e = element(ElementKind::Box, rect);
    e.penWidth = penWidth;
    return add(std::move(e));
}

Element& Band::addImage(const QRectF& rect, const QImage& image)
{
    Element e = element(ElementKind::Image, rect);
    e.image = image;
    return add(std::move(e));
}

Element& Band::addFilledRect(const QRectF& rect)
{
    return add(element(ElementKind::FilledRect, rect));
}

QSizeF PageSetup::pageSize() const
{
    if (isCharacterGrid())
        return QSizeF(columns, lines);
    QSizeF s = customSize.isEmpty() ? QPageSize(paper).size(QPageSize::Point) : customSize;
    if (orientation == QPageLayout::Landscape)
        s.transpose();
    return s;
}

QRectF PageSetup::contentRect() const
{
    if (isCharacterGrid())
        return QRectF(0, 0, columns, lines > 0 ? lines : 1e9);
    return QRectF(QPointF(0, 0), pageSize()).marginsRemoved(margins);
}

QPageSize::PageSizeId PageSetup::paperFromCode(int code)
{
    return code == 1 ? QPageSize::Letter : QPageSize::A4;
}

Layout::Layout() : font(defaultFont()) {}

Group& Layout::addGroup(const QString& name, const QStringList& keyFields)
{
    groups.emplace_back();
    groups.back().name = name;
    groups.back().keyFields = keyFields;
    return groups.back();
}

Group& Layout::addGroup(const QString& name, ValueFunction key)
{
    groups.emplace_back();
    groups.back().name = name;
    groups.back().key = std::move(key);
    return groups.back();
}

void Layout::stampScreenCode(const QString& code)
{
    if (code.isEmpty())
        return;
    const bool grid = page.isCharacterGrid();
    const double w = width();
    if (pageFooter.isEmpty())
        pageFooter.height = grid ? 2 : px(21);
    bool hasRule = false;
    for (const Element& e : pageFooter.elements)
        hasRule = hasRule || e.kind == ElementKind::Line || e.kind == ElementKind::Box;
    if (!hasRule)
        pageFooter.addLine(grid ? 0 : px(2));
    const QString text = QStringLiteral("Tela: ") + code;
    if (grid) {
        pageFooter.addLabel(QRectF(0, pageFooter.height - 1, w, 1), text, Qt::AlignRight);
    } else {
        Element& label = pageFooter.addLabel(QRectF(px(4), px(4), w - px(5), px(12)), text, Qt::AlignRight);
        label.setPointSize(7);
    }
}

QFont defaultFont(double pointSize)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(pointSize);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont monospaceFont(double pointSize)
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(pointSize);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace report
