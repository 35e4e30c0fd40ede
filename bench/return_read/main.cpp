// Reading a 100,000-line CNAB 240 return of bank 001 (T/U pairs) into titles
// against a bare loop that reads the same file, decodes it from Windows-1252
// and splits it into lines. Prints both times and their ratio.
#include "collection_engine/arquivo_banco.h"
#include "collection_engine/vqCob001.h"

#include "platform/os/cp1252.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kLinhas = 100000;
QString gArquivo;
double gLeitorMs = 0, gBaseMs = 0;
qsizetype gTitulos = 0, gLinhasBase = 0;

QByteArray registro(std::initializer_list<std::pair<int, QByteArray>> campos)
{
    QByteArray linha(240, ' ');
    for (const auto& [posicao, texto] : campos)
        linha.replace(posicao - 1, texto.size(), texto);
    return linha;
}

QByteArray numero(qint64 n, int largura)
{
    return QByteArray::number(n).rightJustified(largura, '0');
}

void criarArquivo(const QString& nome)
{
    QByteArray conteudo;
    conteudo.reserve(kLinhas * 242);
    const auto adicionar = [&conteudo](const QByteArray& linha) { conteudo += linha + "\r\n"; };
    adicionar(registro({{1, "00100000"}, {18, "2"}, {19, "12345678000199"}, {33, "445566"}, {53, "012345"},
                        {59, "0000000678901"}, {73, "CONFECCOES LIDER LTDA"}, {143, "2"}, {144, "02032025"},
                        {158, "000042"}}));
    adicionar(registro({{1, "00100011T01"}}));
    const char* ocorrencias[] = {"06", "02", "03", "09", "28"};
    for (int i = 0; i < (kLinhas - 4) / 2; ++i) {
        const QByteArray ocorrencia = ocorrencias[i % 5];
        adicionar(registro({{1, "00100013"}, {9, numero(2 * i + 1, 5)}, {14, "T"}, {16, ocorrencia},
                            {38, numero(1234560000 + i, 11)}, {59, "SN" + QByteArray::number(i)},
                            {74, "31032025"}, {82, numero(1000 + i, 15)}, {133, "1"}, {134, numero(i, 15)},
                            {149, "PAGADOR " + QByteArray::number(i)}, {199, numero(350, 15)},
                            {214, ocorrencia == "03" ? QByteArray("0810") : QByteArray("00")}}));
        adicionar(registro({{1, "00100013"}, {9, numero(2 * i + 2, 5)}, {14, "U"}, {18, numero(i % 100, 15)},
                            {33, numero(0, 15)}, {48, numero(0, 15)}, {63, numero(0, 15)},
                            {78, numero(1000 + i + i % 100, 15)}, {93, numero(1000 + i, 15)}, {108, numero(0, 15)},
                            {123, numero(0, 15)}, {138, "05042025"}, {146, "07042025"}}));
    }
    adicionar(registro({{1, "00100015"}, {18, numero(kLinhas - 2, 6)}}));
    adicionar(registro({{1, "00199999"}, {18, "000001"}, {24, numero(kLinhas, 6)}}));
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
        std::abort();
}

void BM_Base(benchmark::State& state)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        QFile f(gArquivo);
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        const QString texto = os::fromCp1252(f.readAll());
        QStringList linhas = texto.split(u'\n');
        for (QString& l : linhas)
            if (l.endsWith(u'\r'))
                l.chop(1);
        gLinhasBase = linhas.size();
        benchmark::DoNotOptimize(linhas);
        gBaseMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
}

void BM_Leitor(benchmark::State& state)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        TvqCobranca cobranca;
        TvqBanco001().LerRetorno(cobranca, LerArquivoBanco(gArquivo));
        gTitulos = cobranca.Titulos.Count();
        benchmark::DoNotOptimize(cobranca);
        gLeitorMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    gArquivo = dir.filePath("retorno.ret");
    criarArquivo(gArquivo);

    benchmark::Initialize(&argc, argv);
    // Alternate the two so the file cache warms up alike.
    for (int rodada = 0; rodada < 2; ++rodada) {
        benchmark::RegisterBenchmark("LeituraBase", BM_Base)->Iterations(3)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("LerRetorno001", BM_Leitor)->Iterations(3)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%d lines, %lld titles; last pass: bare read %.1f ms, return reader %.1f ms, ratio %.2f (target <= 3)\n",
                kLinhas, static_cast<long long>(gTitulos), gBaseMs, gLeitorMs, gLeitorMs / gBaseMs);
    return gTitulos == (kLinhas - 4) / 2 && gLinhasBase >= kLinhas ? 0 : 1;
}
