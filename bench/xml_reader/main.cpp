// Reading a supplier's NF-e of 990 items (the most a file may hold) against
// a bare token loop of Qt's XML reader over the same bytes: what the reader
// adds to the parse itself (places, checks, numbers) should stay within 3
// times the parse. Best of the rounds of each; prints both and the ratio and
// exits with 1 when it is above the target.
#include "purchase_invoice/documento_fiscal_xml.h"
#include "purchase_invoice/tests/exemplo_documento_xml.h"

#include <benchmark/benchmark.h>

#include <QXmlStreamReader>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace {

constexpr double kMeta = 3.0;
double gLeitorMs = std::numeric_limits<double>::max();
double gTokensMs = std::numeric_limits<double>::max();
long gSoma = 0;

template <typename F>
double medir(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv)
{
    exemplo_xml::OpcoesNfe o;
    o.itens = LimitesDocumentoXml::Itens;
    o.duplicatas = LimitesDocumentoXml::Vencimentos;
    const QByteArray xml = exemplo_xml::nfe(o);

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("leitor_nfe_990_itens", [&](benchmark::State& s) {
        for (auto _ : s) {
            LeituraDocumentoXml r;
            gLeitorMs = std::min(gLeitorMs, medir([&] { r = LerDocumentoFiscalXml(xml, QStringLiteral("55")); }));
            if (!r.valido) {
                std::fprintf(stderr, "%s\n", qPrintable(r.mensagem()));
                std::exit(2);
            }
            gSoma += long(r.documento.itens.size());
        }
    })->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("tokens_qxmlstreamreader", [&](benchmark::State& s) {
        for (auto _ : s) {
            long n = 0;
            gTokensMs = std::min(gTokensMs, medir([&] {
                QXmlStreamReader x(xml);
                while (!x.atEnd())
                    if (x.readNext() == QXmlStreamReader::Characters)
                        n += x.text().size();
            }));
            gSoma += n;
        }
    })->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double razao = gLeitorMs / gTokensMs;
    std::printf("NF-e of %d items (%lld bytes): reader %.2f ms, bare token loop %.2f ms, ratio %.2f (target <= %.0f) [%ld]\n",
                LimitesDocumentoXml::Itens, static_cast<long long>(xml.size()), gLeitorMs, gTokensMs, razao, kMeta, gSoma);
    return razao <= kMeta ? 0 : 1;
}
