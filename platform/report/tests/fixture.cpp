/*
 * Supplies report tests with a sample layout, matching rows, page queries and a way to run
 * external programs. The layout refers to columns by name, and titleRows() creates a source with
 * exactly those names, so the two must change together. The query helpers read the text items of a
 * finished page in their stored order.
 */
#include "fixture.h"

#include <QProcess>

namespace report::testing {

void buildTitlesLayout(Layout& l)
{
    const double w = l.width();
    l.pageHeader.height = 40;
    QFont company = defaultFont(10);
    company.setBold(true);
    l.pageHeader.addLabel({0, 0, 300, 12}, QStringLiteral("Empresa Demonstração Ltda")).setFont(company);
    // Starting at w - 140 with width 140 makes the block end at the layout's right edge.
    l.pageHeader.addSystemText({w - 140, 0, 140, 12}, QStringLiteral("Página: {page} de {pages}"), Qt::AlignRight);
    l.pageHeader.addSystemText({w - 140, 12, 140, 12}, QStringLiteral("Data: {date}"), Qt::AlignRight);
    l.pageHeader.addLabel({0, 14, 360, 12}, QStringLiteral("Mapa dos Títulos por Cliente"));
    l.pageHeader.addLine(36);

    // The column positions 0, 60, 130 and 220 are repeated in the detail band, and the totals also
    // sit at 130; moving a column means changing all of them.
    l.columnHeader.height = 14;
    l.columnHeader.addLabel({0, 0, 60, 12}, QStringLiteral("Doc")).setBold();
    l.columnHeader.addLabel({60, 0, 70, 12}, QStringLiteral("Vencimento"), Qt::AlignHCenter).setBold();
    l.columnHeader.addLabel({130, 0, 80, 12}, QStringLiteral("Valor"), Qt::AlignRight).setBold();
    l.columnHeader.addLabel({220, 0, 200, 12}, QStringLiteral("Observação")).setBold();
    l.columnHeader.addLine(13);

    Group& g = l.addGroup(QStringLiteral("cliente"), {QStringLiteral("CLIENTE")});
    g.header.height = 14;
    // Joins two columns into one heading: customer 1 named "Cliente 1" prints as "1 - Cliente 1".
    g.header.addComputed({0, 0, 300, 12}, [](const Context& c) {
        return QVariant(c.text(QStringLiteral("CLIENTE")) + QStringLiteral(" - ") + c.text(QStringLiteral("NOME")));
    }).setBold();
    g.footer.height = 16;
    g.footer.addLabel({0, 2, 125, 12}, QStringLiteral("T.O.T.A.L    C.L.I.E.N.T.E...:"));
    g.footer.addTotal({130, 2, 80, 12}, TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00"));

    l.detail.height = 12;
    l.detail.addField({0, 0, 60, 12}, QStringLiteral("DOC"));
    l.detail.addField({60, 0, 70, 12}, QStringLiteral("VENCIMENTO"), QString(), Qt::AlignHCenter);
    l.detail.addField({130, 0, 80, 12}, QStringLiteral("VALOR"), QStringLiteral(",0.00"), Qt::AlignRight);
    l.detail.addField({220, 0, 200, 12}, QStringLiteral("OBS"));

    l.summary.height = 18;
    l.summary.addLine(1);
    l.summary.addLabel({0, 4, 125, 12}, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")).setBold();
    l.summary.addTotal({130, 4, 80, 12}, TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00")).setBold();
    l.summary.addLabel({220, 4, 60, 12}, QStringLiteral("Registros:"));
    // Count needs no column, hence the empty field name.
    l.summary.addTotal({280, 4, 30, 12}, TotalKind::Count, QString());

    l.pageFooter.height = 20;
    l.pageFooter.addLine(0);
    l.pageFooter.addLabel({0, 4, 400, 12}, QStringLiteral("Rua das Flores, 10 - 01000-000 - Centro - São Paulo - SP"));
}

// The tuple order must follow the column names. A null OBS becomes an invalid QVariant, a missing
// value, while an empty but non-null string stays text.
MemoryDataSource titleRows(const std::vector<std::tuple<int, QString, QString, QDate, double, QString>>& rows)
{
    MemoryDataSource ds({QStringLiteral("CLIENTE"), QStringLiteral("NOME"), QStringLiteral("DOC"),
                         QStringLiteral("VENCIMENTO"), QStringLiteral("VALOR"), QStringLiteral("OBS")});
    for (const auto& [cliente, nome, doc, venc, valor, obs] : rows)
        ds.addRow({cliente, nome, doc, venc, valor, obs.isNull() ? QVariant() : QVariant(obs)});
    return ds;
}

// Builds predictable rows, already ordered by customer so that each group is contiguous. Customer
// 2, title 3 gives "NF-2-3", due 2024-01-04, value 2 * 100 + 3 + 0.25 = 203.25. The quarter is
// exact in binary, so sums are too: customer 1 with three titles totals 306.75.
MemoryDataSource manyTitleRows(int customers, int titlesEach)
{
    std::vector<std::tuple<int, QString, QString, QDate, double, QString>> rows;
    for (int c = 1; c <= customers; ++c)
        for (int t = 1; t <= titlesEach; ++t)
            rows.emplace_back(c, QStringLiteral("Cliente %1").arg(c), QStringLiteral("NF-%1-%2").arg(c).arg(t),
                              QDate(2024, 1, 1).addDays(t), c * 100 + t + 0.25, QString());
    return titleRows(rows);
}

// Matches the whole text. The pointers refer into page.items, so they hold only while the page
// exists and its items are not changed.
std::vector<const Item*> textItems(const Page& page, const QString& text)
{
    std::vector<const Item*> out;
    for (const Item& it : page.items)
        if (it.type == Item::Text && it.text == text)
            out.push_back(&it);
    return out;
}

// For texts whose tail varies, such as a page number; the pointers have the same lifetime limit as
// in textItems().
std::vector<const Item*> textsStartingWith(const Page& page, const QString& prefix)
{
    std::vector<const Item*> out;
    for (const Item& it : page.items)
        if (it.type == Item::Text && it.text.startsWith(prefix))
            out.push_back(&it);
    return out;
}

// Returns copies, so the list may outlive the page.
QStringList pageTexts(const Page& page)
{
    QStringList out;
    for (const Item& it : page.items)
        if (it.type == Item::Text)
            out << it.text;
    return out;
}

// Arguments go to the program as a list without a shell, so they need no quoting. It blocks for up
// to 60 seconds. A crash reports -1 as the exit code, and error output is not part of the result.
QByteArray runTool(const QString& program, const QStringList& args, int* exitCode)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

} // namespace report::testing
