// Reading 200,000 rows of ten mixed columns: the data layer (fetch into the
// row buffer, then read every field) against a plain loop over the Firebird
// object API doing the same conversions. Prints both times, their ratio and
// the buffer's memory against the raw size of the data.
#include "platform/db/query.h"
#include "platform/db/script.h"

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kRows = 200000;
const char* const kSelect =
    "select ID, CODIGO, QTD, PRECO, NOME, CIDADE, DIA, MOMENTO, FLAG, OBS from LEITURA";

QString gPath;
double gLayerMs = 0, gPlainMs = 0;
double gLayerSum = 0, gPlainSum = 0;
size_t gBufferBytes = 0, gRawBytes = 0;

void createData(const QString& path)
{
    const QString schema = QStringLiteral(R"sql(
CREATE TABLE LEITURA (
  ID INTEGER NOT NULL PRIMARY KEY, CODIGO BIGINT, QTD DOUBLE PRECISION, PRECO NUMERIC(15,2),
  NOME VARCHAR(60), CIDADE VARCHAR(40), DIA DATE, MOMENTO TIMESTAMP, FLAG CHAR(1), OBS VARCHAR(100));
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < %1) DO BEGIN
    INSERT INTO LEITURA VALUES (:I, :I * 1000003, :I / 7.0, :I * 0.37,
      'Cliente número ' || :I || ' São Paulo',
      IIF(MOD(:I, 5) = 0, NULL, 'Cidade ' || MOD(:I, 97)),
      DATEADD(MOD(:I, 3650) DAY TO DATE '2015-01-01'),
      DATEADD(:I SECOND TO TIMESTAMP '2020-01-01 00:00:00'),
      IIF(MOD(:I, 2) = 0, 'S', 'N'),
      IIF(MOD(:I, 10) = 0, 'Observação ' || :I, NULL));
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(kRows);
    db::Database d = db::createDatabase(path, {QStringLiteral("SYSDBA"), {}, {}}, {{QStringLiteral("bench"), schema}});
    d.detach();
}

void BM_DataLayer(benchmark::State& state)
{
    db::Database d;
    d.attach(gPath, {QStringLiteral("SYSDBA"), {}, {}});
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        db::Transaction tr(d, db::readCommittedReadOnly());
        db::Query q(tr, QString::fromLatin1(kSelect));
        q.open();
        const db::Field id = q.field("ID"), codigo = q.field("CODIGO"), qtd = q.field("QTD"),
                        preco = q.field("PRECO"), nome = q.field("NOME"), cidade = q.field("CIDADE"),
                        dia = q.field("DIA"), momento = q.field("MOMENTO"), flag = q.field("FLAG"),
                        obs = q.field("OBS");
        double sum = 0;
        for (q.first(); !q.eof(); q.next()) {
            sum += id.asInt() + static_cast<double>(codigo.asInt64() % 1000) + qtd.asDouble() + preco.asDouble();
            sum += nome.asString().size();
            if (!cidade.isNull())
                sum += cidade.asString().size();
            sum += dia.asDate().day() + momento.asDateTime().time().second();
            sum += flag.asString() == QLatin1String("S") ? 1 : 0;
            if (!obs.isNull())
                sum += obs.asString().size();
        }
        tr.commit();
        gLayerSum = sum;
        gBufferBytes = q.memoryUsed();
        benchmark::DoNotOptimize(sum);
        gLayerMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    d.detach();
}

// The same reads straight on the object API.
void BM_PlainApi(benchmark::State& state)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    IUtil* util = master->getUtilInterface();
    ThrowStatusWrapper st(master->getStatus());
    IProvider* prov = master->getDispatcher();
    IXpbBuilder* dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    const QByteArray path = gPath.toUtf8();
    IAttachment* att = prov->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_read};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ITransaction* tra = att->startTransaction(&st, sizeof tpb, tpb);
        IStatement* stmt = att->prepare(&st, tra, 0, kSelect, 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        unsigned off[10], nul[10];
        for (unsigned i = 0; i < 10; ++i) {
            off[i] = meta->getOffset(&st, i);
            nul[i] = meta->getNullOffset(&st, i);
        }
        auto isNull = [&](unsigned i) { return *reinterpret_cast<short*>(&buf[nul[i]]) != 0; };
        auto varchar = [&](unsigned i, size_t& raw) {
            unsigned short len;
            std::memcpy(&len, &buf[off[i]], 2);
            raw += len;
            return QString::fromUtf8(reinterpret_cast<const char*>(&buf[off[i] + 2]), len);
        };
        IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        double sum = 0;
        size_t raw = 0;
        while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
            int32_t id;
            int64_t codigo, preco;
            double qtd;
            ISC_DATE dia;
            ISC_TIMESTAMP ts;
            std::memcpy(&id, &buf[off[0]], 4);
            std::memcpy(&codigo, &buf[off[1]], 8);
            std::memcpy(&qtd, &buf[off[2]], 8);
            std::memcpy(&preco, &buf[off[3]], 8);
            std::memcpy(&dia, &buf[off[6]], 4);
            std::memcpy(&ts, &buf[off[7]], 8);
            raw += 4 + 8 + 8 + 8 + 4 + 8 + 1;
            sum += id + static_cast<double>(codigo % 1000) + qtd + static_cast<double>(preco) / 100.0;
            sum += varchar(4, raw).size();
            if (!isNull(5))
                sum += varchar(5, raw).size();
            const QDate d = QDate::fromJulianDay(dia + 2400001);
            const QDateTime m(QDate::fromJulianDay(ts.timestamp_date + 2400001),
                              QTime::fromMSecsSinceStartOfDay(static_cast<int>(ts.timestamp_time / 10)));
            sum += d.day() + m.time().second();
            // CHAR(1) in UTF8 comes padded to four bytes.
            QString flag = QString::fromUtf8(reinterpret_cast<const char*>(&buf[off[8]]), 4);
            while (flag.endsWith(QLatin1Char(' ')))
                flag.chop(1);
            sum += flag == QLatin1String("S") ? 1 : 0;
            if (!isNull(9))
                sum += varchar(9, raw).size();
        }
        rs->close(&st);
        meta->release();
        stmt->free(&st);
        tra->commit(&st);
        gPlainSum = sum;
        gRawBytes = raw;
        benchmark::DoNotOptimize(sum);
        gPlainMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    att->detach(&st);
    dpb->dispose();
    prov->release();
    st.dispose();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    gPath = dir.path() + QStringLiteral("/bench_read.fdb");
    std::printf("creating %d rows in %s ...\n", kRows, qPrintable(gPath));
    createData(gPath);

    benchmark::Initialize(&argc, argv);
    // Alternate the two so caches and the engine warm up alike.
    for (int round = 0; round < 2; ++round) {
        benchmark::RegisterBenchmark("PlainApi", BM_PlainApi)->Iterations(3)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("DataLayer", BM_DataLayer)->Iterations(3)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nlast pass: plain API %.1f ms, data layer %.1f ms, ratio %.2f (target <= 1.30)\n",
                gPlainMs, gLayerMs, gLayerMs / gPlainMs);
    std::printf("checksums: plain %.3f, data layer %.3f%s\n", gPlainSum, gLayerSum,
                std::abs(gPlainSum - gLayerSum) < 1e-3 * std::abs(gPlainSum) ? "" : "  MISMATCH");
    std::printf("buffered rows: %.1f MB for %.1f MB of raw data, ratio %.2f (target <= 2.00)\n",
                gBufferBytes / 1048576.0, gRawBytes / 1048576.0,
                static_cast<double>(gBufferBytes) / static_cast<double>(gRawBytes));
    return 0;
}
