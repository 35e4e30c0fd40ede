// A grouped report of many rows to PDF through the report engine, against a
// bare loop drawing the same strings at the same places with QPainter on
// QPdfWriter. Prints both times and their ratio, and the peak memory of a
// run of 10,000 and of 50,000 rows (each in a child process).
//
//   bench_report_pdf                 both benchmarks, 50,000 rows
//   bench_report_pdf --rss <rows>    one engine run, prints its peak RSS
#include "platform/report/datasource.h"
#include "platform/report/format.h"
#include "platform/report/outputs.h"
#include "platform/report/paginator.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>

using namespace report;

namespace {

// Renders the same generated rows to PDF in two ways, with a layout handed to the report engine
// and with a hand-written QPainter loop, and compares their times. Both take their band heights
// from the same constants and need the rows sorted by customer. CapturingReporter keeps the
// seconds per iteration that main divides into the ratio. For memory, main then starts this
// program again with --rss for each row count and parses the single line the child prints.
constexpr int kTitlesPerCustomer = 100;

// Customer numbers start at 1 and grow with the row: rows 0 to 99 belong to customer 1, row 100
// opens customer 2, and 50,000 rows make 500 groups. The layout finds columns by name but barePdf
// by position, so reordering them here breaks only the bare loop.
MemoryDataSource makeRows(int rows)
{
    MemoryDataSource ds({"CLIENTE", "NOME", "DOC", "VENCIMENTO", "VALOR"});
    for (int i = 0; i < rows; ++i) {
        const int c = i / kTitlesPerCustomer + 1;
        ds.addRow({c, QStringLiteral("Cliente Ação %1 Ltda").arg(c), QStringLiteral("NF-%1").arg(i + 1),
                   QDate(2024, 1, 1).addDays(i % 365), (i % 997) * 10.25 + 0.005});
    }
    return ds;
}

// Heights and columns shared by the layout and the bare loop.
constexpr double kHeader = 40, kColumns = 14, kGroupHeader = 14, kDetail = 12, kGroupFooter = 16, kSummary = 18,
                 kFooter = 20;

// Positions are relative to the band, in the units of the height constants. Each text, offset and
// width is repeated by hand in barePdf, so a change here must be made there too or the two runs no
// longer draw the same report.
void buildLayout(Layout& l)
{
    const double w = l.width();
    l.pageHeader.height = kHeader;
    l.pageHeader.addLabel({0, 0, 300, 12}, QStringLiteral("Empresa Demonstração Ltda")).setBold();
    l.pageHeader.addSystemText({w - 140, 0, 140, 12}, QStringLiteral("Página: {page} de {pages}"), Qt::AlignRight);
    l.pageHeader.addLabel({0, 14, 360, 12}, QStringLiteral("Mapa dos Títulos por Cliente"));
    l.pageHeader.addLine(36);
    l.columnHeader.height = kColumns;
    l.columnHeader.addLabel({0, 0, 60, 12}, QStringLiteral("Doc"));
    l.columnHeader.addLabel({60, 0, 70, 12}, QStringLiteral("Vencimento"));
    l.columnHeader.addLabel({130, 0, 80, 12}, QStringLiteral("Valor"), Qt::AlignRight);
    l.columnHeader.addLine(13);
    Group& g = l.addGroup(QStringLiteral("cliente"), {QStringLiteral("CLIENTE")});
    g.header.height = kGroupHeader;
    g.header.addField({0, 0, 300, 12}, QStringLiteral("NOME"));
    g.footer.height = kGroupFooter;
    g.footer.addLabel({0, 2, 125, 12}, QStringLiteral("T.O.T.A.L    C.L.I.E.N.T.E...:"));
    g.footer.addTotal({130, 2, 80, 12}, TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00"));
    l.detail.height = kDetail;
    l.detail.addField({0, 0, 60, 12}, QStringLiteral("DOC"));
    l.detail.addField({60, 0, 70, 12}, QStringLiteral("VENCIMENTO"));
    l.detail.addField({130, 0, 80, 12}, QStringLiteral("VALOR"), QStringLiteral(",0.00"), Qt::AlignRight);
    l.summary.height = kSummary;
    l.summary.addLabel({0, 4, 125, 12}, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"));
    l.summary.addTotal({130, 4, 80, 12}, TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00"));
    l.pageFooter.height = kFooter;
    l.pageFooter.addLine(0);
    l.pageFooter.addLabel({0, 4, 400, 12}, QStringLiteral("Rua das Flores, 10 - Centro - São Paulo - SP"));
}

int enginePdf(MemoryDataSource& rows, const QString& path, qint64* modelBytes = nullptr)
{
    Layout layout;
    buildLayout(layout);
    const Document doc = paginate(layout, rows);
    // The size is taken only when asked for, which keeps it out of the timed runs.
    if (modelBytes)
        *modelBytes = doc.approximateBytes();
    writePdf(doc, path);
    return doc.pageCount();
}

// The same report written by hand: same strings, same places, no engine.
int barePdf(MemoryDataSource& rows, const QString& path)
{
    QPdfWriter writer(path);
    // With zero page margins the painter's origin is the corner of the sheet; the 10 mm margins
    // come from the content rectangle below.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setResolution(1200);
    // Device units per point: 1200 / 72 is about 16.67, so a 12-point cell is 200 units high.
    const double s = writer.resolution() / 72.0;
    QPainter p(&writer);
    QFont font = defaultFont(8), bold = defaultFont(8);
    bold.setBold(true);
    const QRectF content = QRectF(0, 0, 595, 842).marginsRemoved(QMarginsF(mm(10), mm(10), mm(10), mm(10)));
    const double left = content.left(), w = content.width();
    // Rows may not pass this line, which leaves room for the page footer. With 10 mm as about
    // 28.35 points, a page has 842 - 56.7 - 40 - 14 - 20 = 711.3 points for its body, enough for
    // 59 detail rows when no group starts or ends on it.
    const double bodyBottom = content.bottom() - kFooter;
    // x counts from the left margin but y from the top of the sheet. TextDontClip lets a string
    // wider than its cell run over instead of being cut.
    auto text = [&](double x, double y, double cw, const QString& t, Qt::Alignment a = Qt::AlignLeft) {
        p.drawText(QRectF((left + x) * s, y * s, cw * s, 12 * s), int(a | Qt::AlignTop) | Qt::TextDontClip, t);
    };
    auto line = [&](double y) { p.drawLine(QPointF(left * s, y * s), QPointF((left + w) * s, y * s)); };

    // The page count is known only at the end; a bare loop counts first.
    int pages = 0;
    {
        // A position far below the page makes the first call to room count page 1.
        double y = 1e9;
        int lastCustomer = -1;
        // Must follow the same break rule and the same sequence of heights as the drawing pass
        // below, or the printed page total is wrong. A band that fits exactly stays on the page.
        auto room = [&](double h) {
            if (y + h > bodyBottom) {
                ++pages;
                y = content.top() + kHeader + kColumns;
            }
        };
        for (bool more = rows.first(); more; more = rows.next()) {
            const int c = rows.value(0).toInt();
            if (c != lastCustomer) {
                if (lastCustomer >= 0) {
                    room(kGroupFooter);
                    y += kGroupFooter;
                }
                // Asks for the header plus one detail but advances by the header alone, so a
                // customer's name is never left at the bottom of a page without a row under it.
                room(kGroupHeader + kDetail);
                y += kGroupHeader;
                lastCustomer = c;
            }
            room(kDetail);
            y += kDetail;
        }
        // The loop closes a group only when the next customer appears, so the last one is closed
        // here. Without rows this still counts one page, as the drawing pass does.
        room(kGroupFooter);
        y += kGroupFooter;
        room(kSummary);
    }
    const QString total = QString::number(pages);

    int page = 0;
    double y = 0;
    auto startPage = [&] {
        // Finishes the page being left before opening the next. The first call skips this because
        // the writer already starts on a blank page; the last page gets its footer after the loop.
        if (page > 0) {
            p.setFont(font);
            line(content.bottom() - kFooter);
            text(0, content.bottom() - kFooter + 4, 400, QStringLiteral("Rua das Flores, 10 - Centro - São Paulo - SP"));
            writer.newPage();
        }
        ++page;
        y = content.top();
        p.setFont(bold);
        text(0, y, 300, QStringLiteral("Empresa Demonstração Ltda"));
        p.setFont(font);
        text(w - 140, y, 140, QStringLiteral("Página: %1 de %2").arg(page).arg(total), Qt::AlignRight);
        text(0, y + 14, 360, QStringLiteral("Mapa dos Títulos por Cliente"));
        line(y + 36);
        y += kHeader;
        text(0, y, 60, QStringLiteral("Doc"));
        text(60, y, 70, QStringLiteral("Vencimento"));
        text(130, y, 80, QStringLiteral("Valor"), Qt::AlignRight);
        line(y + 13);
        y += kColumns;
    };
    auto room = [&](double h) {
        if (y + h > bodyBottom)
            startPage();
    };
    startPage();
    int lastCustomer = -1;
    double groupSum = 0, grandSum = 0;
    // May start a new page before drawing, so y is read only after room. Clearing groupSum starts
    // the next customer from zero, while grandSum runs on to the summary.
    auto groupFooter = [&] {
        room(kGroupFooter);
        text(0, y + 2, 125, QStringLiteral("T.O.T.A.L    C.L.I.E.N.T.E...:"));
        text(130, y + 2, 80, formatNumber(groupSum, QStringLiteral(",0.00")), Qt::AlignRight);
        y += kGroupFooter;
        groupSum = 0;
    };
    for (bool more = rows.first(); more; more = rows.next()) {
        const int c = rows.value(0).toInt();
        if (c != lastCustomer) {
            if (lastCustomer >= 0)
                groupFooter();
            room(kGroupHeader + kDetail);
            text(0, y, 300, rows.value(1).toString());
            y += kGroupHeader;
            lastCustomer = c;
        }
        room(kDetail);
        const double v = rows.value(4).toDouble();
        groupSum += v;
        grandSum += v;
        text(0, y, 60, rows.value(2).toString());
        text(60, y, 70, formatValue(rows.value(3)));
        text(130, y, 80, formatNumber(v, QStringLiteral(",0.00")), Qt::AlignRight);
        y += kDetail;
    }
    groupFooter();
    room(kSummary);
    text(0, y + 4, 125, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"));
    text(130, y + 4, 80, formatNumber(grandSum, QStringLiteral(",0.00")), Qt::AlignRight);
    line(content.bottom() - kFooter);
    text(0, content.bottom() - kFooter + 4, 400, QStringLiteral("Rua das Flores, 10 - Centro - São Paulo - SP"));
    p.end();
    return page;
}

QString tempPdf(const char* name)
{
    // The process id keeps the files of the parent and its child processes apart.
    return QDir::temp().filePath(QStringLiteral("bench_report_%1_%2.pdf").arg(QString::fromLatin1(name)).arg(getpid()));
}

// Rows are built before the timed loop and reused by each iteration, so only the rendering and the
// file writing are measured.
template <int (*Write)(MemoryDataSource&, const QString&)>
void runPdf(benchmark::State& state, const char* name)
{
    MemoryDataSource rows = makeRows(int(state.range(0)));
    const QString path = tempPdf(name);
    int pages = 0;
    for (auto _ : state)
        pages = Write(rows, path);
    state.counters["pages"] = pages;
    QFile::remove(path);
}

// Gives enginePdf the two-parameter signature runPdf needs: a default argument is not part of a
// function's type.
int engineOnly(MemoryDataSource& rows, const QString& path)
{
    return enginePdf(rows, path);
}

void BM_EnginePdf(benchmark::State& state)
{
    runPdf<engineOnly>(state, "engine");
}

void BM_BarePdf(benchmark::State& state)
{
    runPdf<barePdf>(state, "bare");
}

// The function names are the keys main looks up, and the 50,000 is repeated in the text it prints.
BENCHMARK(BM_EnginePdf)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BarePdf)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

class CapturingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Cuts the name at the first slash, so BM_EnginePdf/50000/iterations:3 is stored as
        // BM_EnginePdf. Aggregate runs are skipped, and the accumulated time is divided by the
        // iterations to give seconds for one PDF.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                seconds[r.benchmark_name().substr(0, r.benchmark_name().find('/'))] =
                    r.real_accumulated_time / double(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

// High-water mark of this process's resident memory (getrusage would
// carry the parent's across exec).
long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:   123456 kB" gives 123456. The result is -1 when the file can't be
    // opened or has no such line.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is created, which then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    if (argc == 3 && QByteArray(argv[1]) == "--rss") {
        const int n = QByteArray(argv[2]).toInt();
        MemoryDataSource rows = makeRows(n);
        // Taken after the rows are loaded, so it covers them and the process itself.
        const long before = peakRssKb();
        qint64 model = 0;
        const QString path = tempPdf("rss");
        const int pages = enginePdf(rows, path, &model);
        QFile::remove(path);
        // Five fields separated by single spaces, in the order the parent reads them: rows, pages,
        // model in KiB, mark before the run, peak.
        std::printf("%d %d %lld %ld %ld\n", n, pages, static_cast<long long>(model / 1024), before, peakRssKb());
        return 0;
    }

    benchmark::Initialize(&argc, argv);
    CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark left out by a command-line filter reads as 0 here, and the test below then skips
    // the ratio.
    const double engine = reporter.seconds["BM_EnginePdf"], bare = reporter.seconds["BM_BarePdf"];
    if (engine > 0 && bare > 0)
        std::printf("\n50,000 rows to PDF: engine %.2f s, bare loop %.2f s, ratio %.2f (target <= 2)\n", engine, bare,
                    engine / bare);

    std::printf("\nPeak memory of one engine run (child processes, KiB):\n");
    std::printf("%8s %7s %12s %14s %12s %22s\n", "rows", "pages", "page model", "rows loaded", "peak RSS",
                "peak - rows - model");
    // A high-water mark never falls, so each size needs a fresh process; here the timed runs have
    // already raised this one's.
    for (const char* n : {"10000", "50000"}) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--rss"), QString::fromLatin1(n)});
        child.waitForFinished(-1);
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        // A child that fails without printing its line is left out of the table. The last column
        // is what neither the loaded rows nor the model explains: a peak of 200,000 with 90,000
        // before and a model of 60,000 leaves 50,000.
        if (f.size() == 5)
            std::printf("%8s %7s %12s %14s %12s %22ld\n", f[0].constData(), f[1].constData(), f[2].constData(),
                        f[3].constData(), f[4].constData(), f[4].toLong() - f[3].toLong() - f[2].toLong());
    }
    return 0;
}
