// Writing a 10,000-title remittance of bank 756 (CNAB 400 and CNAB 240) with
// the layout check that precedes every remittance, against the same writer
// and file without it. Prints the times and their ratios; exits non-zero when
// a ratio misses the target.
#include "collection_engine/arquivo_banco.h"
#include "collection_engine/layouts_remessa.h"
#include "collection_engine/vqBancoClasse.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace {

// Builds one batch of titles per layout, times writing it to a file with and without the
// validation step, and compares the best times. main sets the output path, calls registrar once
// for each layout and then runs what was registered. Each iteration goes through escrever, which
// keeps the smallest times in that layout's global Medida, so the ratios can be computed only
// after the benchmarks have run.
constexpr int kTitulos = 10000;
constexpr double kMeta = 1.3;
QString gArquivo;

// Smallest times seen for one layout. They start at the largest double so that the first timing
// replaces them through std::min.
struct Medida {
    double semMs = std::numeric_limits<double>::max();
    double comMs = std::numeric_limits<double>::max();
    double checkMs = std::numeric_limits<double>::max(); // the check alone
    qsizetype linhas = 0;
};
Medida g400, g240;

TvqCobranca cobranca(TLayoutArquivo layout)
{
    TvqCobranca c;
    c.LayoutArquivo = layout;
    c.TipoMovimento = tmRemessa;
    c.NumeroArquivo = 42;
    c.DataArquivo = QDateTime(QDate(2025, 3, 2), QTime(14, 5, 9));
    for (int i = 0; i < kTitulos; ++i) {
        TvqTitulo t;
        t.Cedente.ContaBancaria.Banco.SetCodigo("756");
        t.Cedente.ContaBancaria.CodigoAgencia = "1234";
        t.Cedente.ContaBancaria.DigitoAgencia = "5";
        t.Cedente.ContaBancaria.NumeroConta = "67890";
        t.Cedente.ContaBancaria.DigitoConta = "1";
        t.Cedente.CodigoCedente = "445566";
        t.Cedente.DigitoCodigoCedente = "7";
        t.Cedente.Nome = "Confecções Líder Ltda";
        t.Cedente.TipoInscricao = tiPessoaJuridica;
        t.Cedente.NumeroCPFCGC = "12345678000199";
        t.Sacado.Nome = QStringLiteral("Pagador %1").arg(i);
        // Odd titles get a company payer with a 14-digit number, even ones a person with 11
        // digits, so one file mixes both kinds.
        t.Sacado.TipoInscricao = i % 2 ? tiPessoaJuridica : tiPessoaFisica;
        t.Sacado.NumeroCPFCGC = i % 2 ? "11222333000181" : "12345678909";
        t.Sacado.Endereco.Rua = "Rua São João";
        t.Sacado.Endereco.Numero = QString::number(i);
        t.Sacado.Endereco.Bairro = "Centro";
        t.Sacado.Endereco.Cidade = "Maringá";
        t.Sacado.Endereco.SetEstado("PR");
        t.Sacado.Endereco.SetCEP("87013000");
        t.NossoNumero = QString::number(i + 1);
        t.NumeroDocumento = QStringLiteral("NF%1").arg(i + 1);
        t.EspecieDocumento = edDuplicataMercantil;
        t.DataDocumento = QDate(2025, 3, 1);
        t.DataVencimento = QDate(2025, 3, 31);
        t.ValorDocumento = 100 + i;
        t.PercentualMulta = 2;
        t.ValorMoraJuros = 0.05;
        t.DataMoraJuros = QDate(2025, 4, 1);
        // One title in three has a discount: i = 0, 3, ... 9999, which is 3,334 of the 10,000.
        if (i % 3 == 0) {
            t.ValorDesconto = 5;
            t.DataDesconto = QDate(2025, 3, 20);
        }
        c.Titulos.Adicionar(std::move(t));
    }
    return c;
}

// The engine's remittance path: the bank's writer, the check when asked, the file.
void escrever(TvqCobranca& c, bool validar, Medida& m, bool comCheck)
{
    const auto t0 = std::chrono::steady_clock::now();
    QStringList registros;
    if (!CriarClasseBanco("TvqBanco756")->GerarRemessa(c, registros))
        std::abort();
    if (validar) {
        const auto v0 = std::chrono::steady_clock::now();
        ValidarRemessa("756", c.LayoutArquivo, registros);
        m.checkMs = std::min(m.checkMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - v0).count());
    }
    GravarArquivoBanco(gArquivo, registros);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // comCheck only picks the field that receives the time, while validar decides whether the
    // check runs. Callers must pass the same value for both, or the time lands on the wrong side
    // of the ratio.
    double& alvo = comCheck ? m.comMs : m.semMs;
    alvo = std::min(alvo, ms);
    m.linhas = registros.size();
}

void registrar(const char* nome, TLayoutArquivo layout, Medida& m)
{
    static std::vector<TvqCobranca> cobrancas;
    // The registered lambdas hold pointers to these elements and run after this function has
    // returned, hence the static vector. The reserved room for two keeps the second push_back from
    // moving the first element; registering a third layout needs a larger reserve.
    cobrancas.reserve(2);
    cobrancas.push_back(cobranca(layout));
    TvqCobranca* c = &cobrancas.back();
    // Two rounds alternate the variants, so each one gets six timings at two separate moments of
    // the run, and the minimum is taken over all six.
    for (int rodada = 0; rodada < 2; ++rodada) {
        benchmark::RegisterBenchmark((std::string(nome) + "_sem_validacao").c_str(), [c, &m](benchmark::State& s) {
            for (auto _ : s)
                escrever(*c, false, m, false);
        })->Iterations(3)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(nome) + "_com_validacao").c_str(), [c, &m](benchmark::State& s) {
            for (auto _ : s)
                escrever(*c, true, m, true);
        })->Iterations(3)->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    gArquivo = dir.filePath("remessa.rem");

    benchmark::Initialize(&argc, argv);
    registrar("Sicoob400", laCNAB400, g400);
    registrar("Sicoob240", laCNAB240, g240);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool ok = true;
    for (const auto& [nome, m] : {std::pair{"CNAB 400", g400}, std::pair{"CNAB 240", g240}}) {
        const double razao = m.comMs / m.semMs;
        std::printf("%s, %d titles, %lld records: without check %.1f ms, with check %.1f ms (the check alone %.1f ms), "
                    "ratio %.2f (target <= %.1f)\n",
                    nome, kTitulos, static_cast<long long>(m.linhas), m.semMs, m.comMs, m.checkMs, razao, kMeta);
        // Keeps an earlier miss while still printing the line of the next layout.
        ok = ok && razao <= kMeta;
    }
    return ok ? 0 : 1;
}
