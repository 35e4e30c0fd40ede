#include "fixture.h"

#include "platform/report/outputs.h"
#include "platform/report/paginator.h"

#include <gtest/gtest.h>

#include <QColor>

#include <set>

using namespace report;
using namespace report::testing;

namespace {

const QDateTime kPrinted(QDate(2024, 3, 5), QTime(14, 7, 9));

double footerTop(const Layout& l)
{
    return l.page.contentRect().bottom() - l.pageFooter.height;
}

} // namespace

TEST(Paginator, EmptyResultGivesNoPage)
{
    Layout l;
    buildTitlesLayout(l);
    MemoryDataSource none = titleRows({});
    EXPECT_EQ(paginate(l, none, kPrinted).pageCount(), 0);

    // Unless the layout asks for a page anyway: headers, summary, footer.
    l.printIfEmpty = true;
    const Document doc = paginate(l, none, kPrinted);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(textItems(doc.pages[0], QStringLiteral("Página: 1 de 1")).size(), 1u);
    EXPECT_EQ(textItems(doc.pages[0], QStringLiteral("0,00")).size(), 1u);
    EXPECT_EQ(textItems(doc.pages[0], QStringLiteral("0")).size(), 1u);
}

TEST(Paginator, OverflowRepeatsColumnHeaderAndNumbersPages)
{
    Layout l;
    buildTitlesLayout(l);
    MemoryDataSource rows = manyTitleRows(3, 40); // 120 details, 3 groups
    const Document doc = paginate(l, rows, kPrinted);
    ASSERT_GE(doc.pageCount(), 3);
    const QString of = QStringLiteral(" de %1").arg(doc.pageCount());
    int details = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const Page& page = doc.pages[size_t(p)];
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(textItems(page, QStringLiteral("Valor")).size(), 1u);
        EXPECT_EQ(textItems(page, QStringLiteral("Página: %1").arg(p + 1) + of).size(), 1u);
        const auto footer = textsStartingWith(page, QStringLiteral("Rua das Flores"));
        ASSERT_EQ(footer.size(), 1u);
        EXPECT_NEAR(footer[0]->y, footerTop(l) + 4, 0.01);
        // Nothing of the body runs into the page footer.
        const double limit = footerTop(l);
        const double headerBottom = l.page.contentRect().top() + l.pageHeader.height + l.columnHeader.height;
        for (const Item& it : page.items)
            if (it.y >= headerBottom && it.y < limit - 0.01)
                EXPECT_LE(it.y + it.h, limit + 0.01) << it.text.toStdString();
        details += int(textsStartingWith(page, QStringLiteral("NF-")).size());
    }
    EXPECT_EQ(details, 120);
    // The summary closes the last page with the grand total and the count.
    const Page& last = doc.pages.back();
    EXPECT_EQ(textItems(last, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")).size(), 1u);
    EXPECT_EQ(textItems(last, QStringLiteral("120")).size(), 1u);
}

TEST(Paginator, GroupPageBreakStartsEachGroupOnItsOwnPage)
{
    Layout l;
    buildTitlesLayout(l);
    l.groups[0].newPageBefore = true;
    MemoryDataSource rows = manyTitleRows(4, 3);
    const Document doc = paginate(l, rows, kPrinted);
    ASSERT_EQ(doc.pageCount(), 4);
    for (int p = 0; p < 4; ++p) {
        const Page& page = doc.pages[size_t(p)];
        const auto header = textItems(page, QStringLiteral("%1 - Cliente %1").arg(p + 1));
        ASSERT_EQ(header.size(), 1u) << "page " << p + 1;
        // The group header comes right under the column header.
        EXPECT_NEAR(header[0]->y, l.page.contentRect().top() + l.pageHeader.height + l.columnHeader.height, 0.01);
        EXPECT_EQ(textsStartingWith(page, QStringLiteral("NF-%1-").arg(p + 1)).size(), 3u);
        EXPECT_EQ(textsStartingWith(page, QStringLiteral("T.O.T.A.L    C.L.I")).size(), 1u);
    }
}

TEST(Paginator, NestedGroupSumsRestartPerGroup)
{
    Layout l;
    l.detail.height = 10;
    l.detail.addField({0, 0, 50, 10}, QStringLiteral("VALOR"), QStringLiteral(",0.00"));
    Group& year = l.addGroup(QStringLiteral("ano"), {QStringLiteral("ANO")});
    year.footer.height = 10;
    year.footer.addComputed({0, 0, 100, 10}, [](const Context& c) { return QVariant(QStringLiteral("ano ") + c.text(QStringLiteral("ANO"))); });
    year.footer.addTotal({100, 0, 80, 10}, TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00"));
    year.footer.addTotal({200, 0, 40, 10}, TotalKind::Count, QString());
    Group& month = l.addGroup(QStringLiteral("mes"), [](const Context& c) {
        return QVariant(c.text(QStringLiteral("ANO")) + c.text(QStringLiteral("MES")));
    });
    month.footer.height = 10;
    month.footer.addComputed({0, 0, 100, 10}, [](const Context& c) {
        return QVariant(QStringLiteral("mês %1/%2").arg(c.text(QStringLiteral("MES")), c.text(QStringLiteral("ANO"))));
    });
    month.footer.addTotal({100, 0, 80, 10}, TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00")).setName(QStringLiteral("mes"));
    // A callback reads the month total while the footer prints.
    month.footer.addComputed({200, 0, 80, 10}, [](const Context& c) { return c.total(QStringLiteral("mes")); }, QStringLiteral(",0.00"));
    l.summary.height = 10;
    l.summary.addTotal({100, 0, 80, 10}, TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00"));
    l.summary.addTotal({200, 0, 80, 10}, TotalKind::Average, QStringLiteral("VALOR"), QStringLiteral(",0.00"));

    MemoryDataSource rows({QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("VALOR")},
                          {{2023, 12, 10.0}, {2023, 12, 5.5}, {2024, 1, 1.005}, {2024, 1, 2.0}, {2024, 2, 100.0}});
    const Document doc = paginate(l, rows, kPrinted);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = pageTexts(doc.pages[0]);
    const QStringList expected = {
        "10,00", "5,50", "mês 12/2023", "15,50", "15,50", "ano 2023", "15,50", "2",
        "1,01", "2,00", "mês 1/2024", "3,01", "3,01",
        "100,00", "mês 2/2024", "100,00", "100,00", "ano 2024", "103,01", "3",
        "118,51", "23,70"};
    EXPECT_EQ(texts, expected);
}

TEST(Paginator, PageFooterTotalsRestartEveryPage)
{
    Layout l;
    l.page.margins = {0, 0, 0, 0};
    l.detail.height = 100;
    l.detail.addField({0, 0, 50, 10}, QStringLiteral("V"));
    l.pageFooter.height = 20;
    l.pageFooter.addTotal({0, 0, 80, 10}, TotalKind::Sum, QStringLiteral("V"), QStringLiteral("0"));
    MemoryDataSource rows({QStringLiteral("V")}, {});
    for (int i = 1; i <= 20; ++i)
        rows.addRow({i});
    const Document doc = paginate(l, rows, kPrinted);
    // 841.9 points of A4 less the 20 of the footer take 8 details a page.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(textItems(doc.pages[0], QStringLiteral("36")).size(), 1u);  // 1..8
    EXPECT_EQ(textItems(doc.pages[1], QStringLiteral("100")).size(), 1u); // 9..16
    EXPECT_EQ(textItems(doc.pages[2], QStringLiteral("74")).size(), 1u);  // 17..20
}

TEST(Paginator, MemoLinesGrowTheDetailBand)
{
    Layout l;
    l.detail.height = 12;
    l.detail.addField({0, 0, 40, 12}, QStringLiteral("DOC"));
    // Second line under the detail, only as tall as its text.
    l.detail.addMemo({40, 12, 120, 0}, QStringLiteral("OBS"));
    const QString longText = QStringLiteral("Receita de serviços prestados à filial de São José dos Campos em março");
    MemoryDataSource rows({QStringLiteral("DOC"), QStringLiteral("OBS")},
                          {{QStringLiteral("A"), longText}, {QStringLiteral("B"), QVariant()}, {QStringLiteral("C"), QStringLiteral("curta")}});
    const Document doc = paginate(l, rows, kPrinted);
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& page = doc.pages[0];
    const Item* a = textItems(page, QStringLiteral("A")).at(0);
    const Item* b = textItems(page, QStringLiteral("B")).at(0);
    const Item* c = textItems(page, QStringLiteral("C")).at(0);

    auto measurer = makeMeasurer(false);
    const double lh = measurer->lineHeight(l.font);
    const QStringList wrapped = wrapText(*measurer, l.font, longText, 120);
    ASSERT_GE(wrapped.size(), 3);
    for (const QString& line : wrapped)
        EXPECT_LE(measurer->width(l.font, line), 120.01) << line.toStdString();
    EXPECT_EQ(wrapped.join(u' '), longText);
    // Every wrapped line is an item of its own, one line height apart.
    std::vector<const Item*> lines;
    for (const Item& it : page.items)
        if (it.x > l.page.margins.left() + 39 && it.y > a->y && it.y < b->y)
            lines.push_back(&it);
    ASSERT_EQ(lines.size(), size_t(wrapped.size()));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_NEAR(lines[i]->y, a->y + 12 + i * lh, 0.01);
    EXPECT_NEAR(b->y, a->y + 12 + wrapped.size() * lh, 0.01);
    // An empty memo leaves the band at its designed height.
    EXPECT_NEAR(c->y, b->y + 12, 0.01);
}

TEST(Paginator, FixedHeightMemoDropsLinesPastItsBottom)
{
    Layout l;
    l.detail.height = 30;
    // Room for two lines: the third and later are left out and the band keeps its height.
    auto measurer = makeMeasurer(false);
    const double lh = measurer->lineHeight(l.font);
    l.detail.addMemo({0, 0, 200, 2 * lh + 1}, QStringLiteral("OBS")).setStretch(false);
    MemoryDataSource rows({QStringLiteral("OBS")},
                          {{QStringLiteral("primeira\nsegunda\nterceira\nquarta")}, {QStringLiteral("fim")}});
    const Document doc = paginate(l, rows, kPrinted);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(pageTexts(doc.pages[0]), (QStringList{"primeira", "segunda", "fim"}));
    const Item* first = textItems(doc.pages[0], QStringLiteral("primeira")).at(0);
    EXPECT_NEAR(textItems(doc.pages[0], QStringLiteral("fim")).at(0)->y, first->y + 30, 0.01);
}

TEST(Paginator, FilledRectanglesKeepTheirExactGeometry)
{
    Layout l;
    l.page.margins = {px(38), 0, 0, 0};
    l.detail.height = px(60);
    l.detail.addFilledRect({px(1), px(5), px(1), px(50)});
    l.detail.addFilledRect({px(5), px(5), px(3), px(50)});
    MemoryDataSource rows({QStringLiteral("V")}, {{1}});
    const Document doc = paginate(l, rows, kPrinted);
    ASSERT_EQ(doc.pageCount(), 1);
    std::vector<const Item*> fills;
    for (const Item& it : doc.pages[0].items)
        if (it.type == Item::FilledRect)
            fills.push_back(&it);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0]->rect(), QRectF(px(39), px(5), px(1), px(50)));
    EXPECT_EQ(fills[1]->rect(), QRectF(px(43), px(5), px(3), px(50)));
    EXPECT_TRUE(doc.dump().contains(QStringLiteral("fill 32.3,3.8 2.3x37.5")));
}

TEST(Paginator, TallDetailMovesWholeToTheNextPage)
{
    Layout l;
    l.page.margins = {0, 0, 0, 0};
    l.columnHeader.height = 20;
    l.columnHeader.addLabel({0, 0, 50, 10}, QStringLiteral("Cabeçalho"));
    l.detail.height = 300;
    l.detail.addField({0, 0, 50, 10}, QStringLiteral("V"));
    MemoryDataSource rows({QStringLiteral("V")}, {{1}, {2}, {3}});
    const Document doc = paginate(l, rows, kPrinted);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(pageTexts(doc.pages[0]), (QStringList{"Cabeçalho", "1", "2"}));
    EXPECT_EQ(pageTexts(doc.pages[1]), (QStringList{"Cabeçalho", "3"}));
    EXPECT_NEAR(textItems(doc.pages[1], QStringLiteral("3"))[0]->y, 20, 0.01);
}

TEST(Paginator, GroupHeaderKeepsWithItsFirstDetailAndRepeatsOnContinuation)
{
    Layout l;
    l.page.margins = {0, 0, 0, 0};
    l.detail.height = 200;
    l.detail.addField({0, 0, 50, 10}, QStringLiteral("V"));
    Group& g = l.addGroup(QStringLiteral("g"), {QStringLiteral("G")});
    g.repeatHeader = true;
    g.header.height = 20;
    g.header.addField({0, 0, 50, 10}, QStringLiteral("G"));
    // Page: 841.9. Group 1: header 20 + 4 details = 820; group 2's header
    // would fit alone but not with its first detail.
    MemoryDataSource rows({QStringLiteral("G"), QStringLiteral("V")},
                          {{QStringLiteral("g1"), 1}, {QStringLiteral("g1"), 2}, {QStringLiteral("g1"), 3}, {QStringLiteral("g1"), 4},
                           {QStringLiteral("g2"), 5}, {QStringLiteral("g2"), 6}, {QStringLiteral("g2"), 7}, {QStringLiteral("g2"), 8},
                           {QStringLiteral("g2"), 9}});
    const Document doc = paginate(l, rows, kPrinted);
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(pageTexts(doc.pages[0]), (QStringList{"g1", "1", "2", "3", "4"}));
    EXPECT_EQ(pageTexts(doc.pages[1]), (QStringList{"g2", "5", "6", "7", "8"}));
    EXPECT_EQ(pageTexts(doc.pages[2]), (QStringList{"g2", "9"}));
}

TEST(Paginator, ScreenStampOnEveryPageFooter)
{
    Layout l;
    buildTitlesLayout(l);
    l.stampScreenCode(QStringLiteral("4.4.2.1"));
    MemoryDataSource rows = manyTitleRows(2, 40);
    const Document doc = paginate(l, rows, kPrinted);
    ASSERT_GE(doc.pageCount(), 2);
    for (const Page& page : doc.pages) {
        const auto stamp = textItems(page, QStringLiteral("Tela: 4.4.2.1"));
        ASSERT_EQ(stamp.size(), 1u);
        EXPECT_TRUE(stamp[0]->alignment & Qt::AlignRight);
        EXPECT_EQ(doc.fonts.at(stamp[0]->font).pointSizeF(), 7.0);
        EXPECT_NEAR(stamp[0]->y, footerTop(l) + px(4), 0.01);
    }

    // A layout without a page footer gets one of 21 pixels, with its rule.
    Layout bare;
    bare.detail.height = 10;
    bare.detail.addField({0, 0, 50, 10}, QStringLiteral("DOC"));
    bare.stampScreenCode(QString());
    EXPECT_TRUE(bare.pageFooter.isEmpty());
    bare.stampScreenCode(QStringLiteral("1.2.3"));
    EXPECT_DOUBLE_EQ(bare.pageFooter.height, px(21));
    MemoryDataSource one({QStringLiteral("DOC")}, {{QStringLiteral("x")}});
    const Document d2 = paginate(bare, one, kPrinted);
    ASSERT_EQ(d2.pageCount(), 1);
    int rules = 0;
    for (const Item& it : d2.pages[0].items)
        rules += it.type == Item::Line;
    EXPECT_EQ(rules, 1);
    EXPECT_EQ(textItems(d2.pages[0], QStringLiteral("Tela: 1.2.3")).size(), 1u);
}

TEST(Paginator, GoldenDumpOfSmallReport)
{
    Layout l;
    buildTitlesLayout(l);
    MemoryDataSource rows = titleRows({
        {1, QStringLiteral("Ação Comercial Ltda"), QStringLiteral("NF-1"), QDate(2024, 3, 5), 1234.5, QStringLiteral("Primeira")},
        {1, QStringLiteral("Ação Comercial Ltda"), QStringLiteral("NF-2"), QDate(2024, 3, 10), 2.345, QString()},
        {2, QStringLiteral("São João ME"), QStringLiteral("NF-3"), QDate(2024, 4, 1), 1.005, QStringLiteral("Última")},
    });
    const QString dump = paginate(l, rows, kPrinted).dump();
    const QString expected = QStringLiteral(R"dump(page 1
  text 28.3,28.3 300.0x12.0 L 10b "Empresa Demonstração Ltda"
  text 426.7,28.3 140.0x12.0 R 8 "Página: 1 de 1"
  text 426.7,40.3 140.0x12.0 R 8 "Data: 05/03/2024"
  text 28.3,42.3 360.0x12.0 L 8 "Mapa dos Títulos por Cliente"
  line 28.3,64.3 538.3x0.0
  text 28.3,68.3 60.0x12.0 L 8b "Doc"
  text 88.3,68.3 70.0x12.0 C 8b "Vencimento"
  text 158.3,68.3 80.0x12.0 R 8b "Valor"
  text 248.3,68.3 200.0x12.0 L 8b "Observação"
  line 28.3,81.3 538.3x0.0
  text 28.3,82.3 300.0x12.0 L 8b "1 - Ação Comercial Ltda"
  text 28.3,96.3 60.0x12.0 L 8 "NF-1"
  text 88.3,96.3 70.0x12.0 C 8 "05/03/2024"
  text 158.3,96.3 80.0x12.0 R 8 "1.234,50"
  text 248.3,96.3 200.0x12.0 L 8 "Primeira"
  text 28.3,108.3 60.0x12.0 L 8 "NF-2"
  text 88.3,108.3 70.0x12.0 C 8 "10/03/2024"
  text 158.3,108.3 80.0x12.0 R 8 "2,35"
  text 28.3,122.3 125.0x12.0 L 8 "T.O.T.A.L    C.L.I.E.N.T.E...:"
  text 158.3,122.3 80.0x12.0 R 8 "1.236,85"
  text 28.3,136.3 300.0x12.0 L 8b "2 - São João ME"
  text 28.3,150.3 60.0x12.0 L 8 "NF-3"
  text 88.3,150.3 70.0x12.0 C 8 "01/04/2024"
  text 158.3,150.3 80.0x12.0 R 8 "1,01"
  text 248.3,150.3 200.0x12.0 L 8 "Última"
  text 28.3,164.3 125.0x12.0 L 8 "T.O.T.A.L    C.L.I.E.N.T.E...:"
  text 158.3,164.3 80.0x12.0 R 8 "1,01"
  line 28.3,179.3 538.3x0.0
  text 28.3,182.3 125.0x12.0 L 8b "T.O.T.A.L    G.E.R.A.L...:"
  text 158.3,182.3 80.0x12.0 R 8b "1.237,86"
  text 248.3,182.3 60.0x12.0 L 8 "Registros:"
  text 308.3,182.3 30.0x12.0 R 8 "3"
  line 28.3,793.7 538.3x0.0
  text 28.3,797.7 400.0x12.0 L 8 "Rua das Flores, 10 - 01000-000 - Centro - São Paulo - SP"
)dump");
    EXPECT_EQ(dump.toStdString(), expected.toStdString());
}

// Label sheets: details across the columns, then down, a new page when the
// rows are full; a rule without an end runs to the column's end.
TEST(Paginator, DetailColumnsRunAcrossThenDown)
{
    Layout l;
    l.page.margins = {10, 10, 10, 10};
    l.detailColumns = {3, 100, 20};
    l.detail.height = 200;
    l.detail.addField({5, 0, 90, 12}, QStringLiteral("V"));
    l.detail.addLine(20);
    MemoryDataSource rows({QStringLiteral("V")}, {});
    for (int v = 1; v <= 14; ++v)
        rows.addRow({v});
    const Document doc = paginate(l, rows, kPrinted);
    // Four rows of three fit the 822-point body.
    ASSERT_EQ(doc.pageCount(), 2);
    for (int v = 1; v <= 14; ++v) {
        SCOPED_TRACE(v);
        const int i = (v - 1) % 12;
        const auto found = textItems(doc.pages[size_t((v - 1) / 12)], QString::number(v));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0]->x, 10 + 5 + (i % 3) * 120, 0.01);
        EXPECT_NEAR(found[0]->y, 10 + (i / 3) * 200, 0.01);
    }
    for (const Item& it : doc.pages[0].items)
        if (it.type == Item::Line)
            EXPECT_NEAR(it.w, 100, 0.01);
}

// A row of details is as tall as its tallest band; a group footer starts
// under the row and the next group's details start a new row.
TEST(Paginator, DetailColumnRowsTakeTheTallestBandAndGroupsStartNewRows)
{
    Layout l;
    l.page.margins = {0, 0, 0, 0};
    l.detailColumns = {3, 0, 15};  // width shared out: (595.3 - 30) / 3
    l.detail.height = 12;
    l.detail.addField({0, 0, 40, 12}, QStringLiteral("V"));
    l.detail.addMemo({0, 12, 60, 0}, QStringLiteral("OBS"));
    Group& g = l.addGroup(QStringLiteral("g"), {QStringLiteral("G")});
    g.footer.height = 20;
    g.footer.addComputed({0, 0, 100, 12}, [](const Context& c) { return QVariant(QStringLiteral("fim ") + c.text("G")); });
    const QString obs = QStringLiteral("uma duas três quatro cinco seis sete oito");
    MemoryDataSource rows({QStringLiteral("G"), QStringLiteral("V"), QStringLiteral("OBS")},
                          {{1, QStringLiteral("a"), QVariant()},
                           {1, QStringLiteral("b"), obs},
                           {2, QStringLiteral("c"), QVariant()}});
    const Document doc = paginate(l, rows, kPrinted);
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& p = doc.pages[0];
    const Item* a = textItems(p, QStringLiteral("a")).at(0);
    const Item* b = textItems(p, QStringLiteral("b")).at(0);
    const Item* fim1 = textItems(p, QStringLiteral("fim 1")).at(0);
    const Item* c = textItems(p, QStringLiteral("c")).at(0);
    const double step = (l.page.pageSize().width() - 30) / 3 + 15;
    EXPECT_NEAR(a->x, 0, 0.01);
    EXPECT_NEAR(b->x, step, 0.01);
    EXPECT_NEAR(b->y, a->y, 0.01);
    auto m = makeMeasurer(false);
    const int lines = int(wrapText(*m, l.font, obs, 60).size());
    ASSERT_GE(lines, 3);
    EXPECT_NEAR(fim1->x, 0, 0.01);
    EXPECT_NEAR(fim1->y, 12 + lines * m->lineHeight(l.font), 0.01);
    EXPECT_NEAR(c->x, 0, 0.01);
    EXPECT_NEAR(c->y, fim1->y + 20, 0.01);
}

// Money lines held with more decimals than they print: each total is the sum
// of the printed lines, in group footers and in the summary alike.
TEST(Paginator, TotalsAddTheLinesAsPrinted)
{
    Layout l;
    l.detail.height = 10;
    l.detail.addField({0, 0, 50, 10}, QStringLiteral("VALOR"), QStringLiteral(",0.00"));
    l.detail.addField({100, 0, 50, 10}, QStringLiteral("PESO"), QStringLiteral(",0.000"));
    Group& g = l.addGroup(QStringLiteral("g"), {QStringLiteral("G")});
    g.footer.height = 10;
    g.footer.addTotal({0, 0, 80, 10}, TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00"));
    l.summary.height = 10;
    l.summary.addTotal({0, 0, 80, 10}, TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00"));
    l.summary.addTotal({100, 0, 80, 10}, TotalKind::Sum, QStringLiteral("PESO"), QStringLiteral(",0.000"));
    // A column the detail does not show keeps its own figure.
    l.detail.addField({200, 0, 50, 10}, QStringLiteral("OUTRO"), QStringLiteral(",0.00"))
        .setPrintWhen([](const Context&) { return false; });
    l.summary.addTotal({200, 0, 80, 10}, TotalKind::Sum, QStringLiteral("OUTRO"), QStringLiteral(",0.00"));
    MemoryDataSource rows({QStringLiteral("G"), QStringLiteral("VALOR"), QStringLiteral("PESO"), QStringLiteral("OUTRO")},
                          {{1, 0.125, 1.0005, 0.125}, {1, 0.375, 1.0005, 0.125}, {1, 0.625, 1.0005, 0.125},
                           {2, 10.005, 0.0, 0.0}});
    const Document doc = paginate(l, rows, kPrinted);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList expected = {"0,13", "1,001", "0,38", "1,001", "0,63", "1,001", "1,14",
                                  "10,01", "0,000", "10,01",
                                  "11,15", "3,003", "0,38"};
    EXPECT_EQ(pageTexts(doc.pages[0]), expected);
}

// A filled rectangle in its own colour, here on every second detail row.
TEST(Paginator, FilledRectanglesTakeTheirColour)
{
    Layout l;
    l.page.margins = {0, 0, 0, 0};
    l.detail.height = 10;
    l.detail.addFilledRect({0, 0, 100, 10})
        .setPrintWhen([](const Context& c) { return c.recordNumber() % 2 == 0; })
        .setColor([](const Context&) { return QColor(0xE3, 0xE3, 0xE3); });
    l.detail.addFilledRect({100, 0, 1, 10});
    MemoryDataSource rows({QStringLiteral("V")}, {{1}, {2}, {3}});
    const QString dump = paginate(l, rows, kPrinted).dump();
    EXPECT_EQ(dump.count(QStringLiteral(" #e3e3e3")), 1) << dump.toStdString();
    EXPECT_EQ(dump.count(QStringLiteral("  fill ")), 4) << dump.toStdString();
}

TEST(Paginator, RunsOfMixedTextFollowEachOtherOnTheLine)
{
    Layout l;
    l.page.columns = 40;
    l.page.lines = 0;
    l.detail.height = 3;
    TextRun nome;
    nome.field = QStringLiteral("NOME");
    nome.setBold();
    TextRun cnpj;
    cnpj.field = QStringLiteral("CNPJ");
    cnpj.setBold();
    TextRun centrado = nome;
    centrado.centreInRest = true;
    l.detail.addRuns({0, 0, 40, 1}, {TextRun{QStringLiteral("Empresa ")}, nome, TextRun{QStringLiteral(", CNPJ ")}, cnpj,
                                     TextRun{QStringLiteral(",")}});
    l.detail.addRuns({0, 1, 40, 1}, {TextRun{QStringLiteral("Para ")}, centrado, TextRun{QStringLiteral(".")}});
    l.detail.addRuns({0, 2, 40, 1}, {TextRun{QStringLiteral("fim ")}, TextRun{QStringLiteral("IT")}.setItalic()},
                     Qt::AlignRight);
    MemoryDataSource rows({QStringLiteral("NOME"), QStringLiteral("CNPJ")},
                          {{QStringLiteral("ACME"), QStringLiteral("12.345")}});
    const Document doc = paginate(l, rows, kPrinted);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(toPlainText(doc), QStringLiteral("Empresa ACME, CNPJ 12.345,\n"
                                               "Para                ACME               .\n"
                                               "                                  fim IT\n"));
    QStringList estilos;
    for (const Item& it : doc.pages[0].items) {
        const QFont& f = doc.fonts.at(it.font);
        estilos << it.text + (f.bold() ? QStringLiteral("|b") : QString()) + (f.italic() ? QStringLiteral("|i") : QString());
    }
    EXPECT_EQ(estilos, (QStringList{"Empresa ", "ACME|b", ", CNPJ ", "12.345|b", ",", "Para ", "ACME|b", ".", "fim ",
                                    "IT|i"}));
}
