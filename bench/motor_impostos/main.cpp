// The item tax engine over 100,000 generated invoice items against a bare
// loop doing the arithmetic of the ICMS item alone (base with the shares,
// the rate's reduction, the value) over the same items. Prints both times
// and their ratio; exits non-zero when the ratio misses the target.
#include "platform/os/numbers.h"
#include "taxes/impostos_nota.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr int kItens = 100000;
constexpr double kMeta = 20;

using namespace impostos_nota;

struct Lote {
    std::vector<Dados> dados;          // a few operations the items cycle through
    std::vector<ItemNotaTributo> itens;
    std::vector<int> operacao;         // the item's Dados
};

Lote gerar()
{
    std::mt19937 rng(42);
    const auto inteiro = [&](int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(rng); };
    const char* const estados[] = {"SP", "BA", "PR", "SC", "AM", "MG"};
    const char* const situacoes[] = {"000", "010", "020", "040", "060", "070", "090", "100", "220"};
    const double aliquotas[] = {4, 7, 12, 17, 18};
    Lote l;
    for (int i = 0; i < 64; ++i) {
        Dados d;
        d.empresa.estado = QStringLiteral("SP");
        d.empresa.freteNoTotal = i % 2;
        d.empresa.aliquotaPis = 1.65;
        d.empresa.aliquotaCofins = 7.6;
        d.cabecalho.estadoCliente = QString::fromLatin1(estados[i % 6]);
        d.cabecalho.consumidorFinal = i % 3 == 0;
        d.cabecalho.tipoIe = i % 3 == 0 ? icms::NaoContribuinte : icms::Contribuinte;
        d.cabecalho.finalidade = QStringLiteral("Normal");
        d.cabecalho.anoOperacao = 2024;
        d.natureza.t.icms.cadastro = QStringLiteral("6102");
        d.natureza.t.icms.incideIcms = true;
        d.natureza.t.icms.geraPartilhaIcms = true;
        d.natureza.t.icms.incideSubstituicaoTributaria = i % 4 == 0;
        d.natureza.t.incideIpi = i % 2 == 0;
        d.natureza.t.tributo = QStringLiteral("000");
        d.natureza.t.incideIcmsSuframa = i % 8 == 0;
        d.produto.t.tributo = QString::fromLatin1(situacoes[i % 9]);
        d.produto.t.tributoIpi = QStringLiteral("50");
        d.produto.t.tributoPis = QStringLiteral("01");
        d.produto.t.tributoCofins = QStringLiteral("01");
        d.produto.t.ipi = 10;
        d.produto.t.reducaoAliquota12 = 33.33;
        d.produto.t.reducaoAliquota18 = 10;
        d.cliente.estado = d.cabecalho.estadoCliente;
        d.cliente.tipoIe = d.cabecalho.tipoIe;
        d.cliente.tipoSubstituicaoTributaria = QStringLiteral("Normal");
        d.cliente.motivoDesoneracaoIcms = i % 8 == 0 ? QStringLiteral("7") : QString();
        d.estado = EstadoTributoItem{18, 12, 4, QStringLiteral("090")};
        d.estadoDifal = icms::AliquotaEstado{18, 12, 18, 12, 0, 0, 2};
        d.incidePis = d.incideCofins = true;
        l.dados.push_back(d);
    }
    l.itens.resize(kItens);
    l.operacao.resize(kItens);
    for (int i = 0; i < kItens; ++i) {
        ItemNotaTributo& it = l.itens[i];
        it.total = inteiro(1, 500000) / 100.0;
        it.valorFreteRateado = inteiro(0, 2000) / 100.0;
        it.valorSeguroRateado = inteiro(0, 500) / 100.0;
        it.valorDescontoRateado = inteiro(0, 1000) / 100.0;
        it.aliquotaIcms = aliquotas[inteiro(0, 4)];
        it.percentualIcmsSubstituicao = 18;
        it.mvaSubstituicaoTributaria = 40;
        l.operacao[i] = inteiro(0, 63);
    }
    return l;
}

double gMotorMs = std::numeric_limits<double>::max();
double gSimplesMs = std::numeric_limits<double>::max();
double gSoma = 0; // keeps the results alive

double medir(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv)
{
    const Lote lote = gerar();
    std::vector<ItemNotaTributo> trabalho;

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("motor_impostos_100000_itens", [&](benchmark::State& s) {
        for (auto _ : s) {
            trabalho = lote.itens;
            gMotorMs = std::min(gMotorMs, medir([&] {
                for (int i = 0; i < kItens; ++i)
                    CalcularImpostosItemNota(trabalho[i], lote.dados[lote.operacao[i]]);
            }));
            gSoma += trabalho[kItens / 2].valorIcms;
        }
    })->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("aritmetica_icms_100000_itens", [&](benchmark::State& s) {
        for (auto _ : s) {
            trabalho = lote.itens;
            gSimplesMs = std::min(gSimplesMs, medir([&] {
                for (int i = 0; i < kItens; ++i) {
                    ItemNotaTributo& it = trabalho[i];
                    const double reducao = it.aliquotaIcms == 12 ? 33.33 : it.aliquotaIcms == 18 ? 10 : 0;
                    const double bruta = os::roundHalfAway(it.total + it.valorFreteRateado + it.valorSeguroRateado +
                                                               it.valorDespesaRateado - it.valorDescontoRateado,
                                                           2);
                    it.baseCalculoReducaoIcms = os::roundHalfAway(reducao * bruta / 100, 2);
                    it.baseIcms = os::roundHalfAway(bruta - it.baseCalculoReducaoIcms, 2);
                    it.valorIcms = os::roundHalfAway(it.baseIcms / 100 * it.aliquotaIcms, 2);
                }
            }));
            gSoma += trabalho[kItens / 2].valorIcms;
        }
    })->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double razao = gMotorMs / gSimplesMs;
    std::printf("%d items: tax engine %.1f ms, bare ICMS arithmetic %.1f ms, ratio %.1f (target <= %.0f) [%g]\n", kItens,
                gMotorMs, gSimplesMs, razao, kMeta, gSoma);
    return razao <= kMeta ? 0 : 1;
}
