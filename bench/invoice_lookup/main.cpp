// The invoice lookup over a company of 200,000 invoices against one of 2,000
// in the same table: the first window of every order, with every status and
// with the authorised ones only. Prints both companies' times per order and
// their ratio (target 1.5).
#include "invoice_flow/ucons_nota_fiscal_venda.h"
#include "services/globais.h"

#include "bench/support/comparacao_empresas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

QString gCaminhoNotas;
const int gEmpresaNotas[2] = {2, 1};
// Mean milliseconds by company, then by order; BM_Notas writes one cell per case and main reads
// them all after the run.
double gMsNotas[2][3] = {};

// Invoices over three years in two series, four statuses, a thousand customers
// with invoices of every status.
QString notas(int empresa, int linhas)
{
    // Dates use integer division, so both companies span the same 1,000 days: 2 invoices a day in
    // the small one, 200 in the large. I / 4 also drops the remainder, giving four invoices in a
    // row the same customer and four different statuses: 4 to 7 all go to customer 31.
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= %2) DO BEGIN
    INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, EMISSAO, CLIENTE, NOME_CLIENTE, CONTATO, STATUS, TOTAL)
    VALUES (%1, 1 + MOD(:I, 2), :I, DATEADD(:I * 1000 / %2 DAY TO TIMESTAMP '2022-01-01'), MOD(:I / 4 * 31, 1000),
      'CLIENTE ' || MOD(:I / 4 * 31, 1000) || ' LTDA', 'CONTATO',
      DECODE(MOD(:I, 4), 0, 'Pendente', 1, 'NFE Autorizada', 2, 'Faturada', 'Cancelada'), :I * 1.5);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(linhas);
}

void BM_Notas(benchmark::State& state)
{
    const int qual = static_cast<int>(state.range(0));
    const int ordem = static_cast<int>(state.range(1));
    db::Database banco;
    banco.attach(gCaminhoNotas, {QStringLiteral("SYSDBA"), {}, {}});
    EmpresaAtual = gEmpresaNotas[qual];
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const char* status : {"", "NFE Autorizada"}) {
            // The status travels in a global, since neither declaracao() nor listar() takes it as
            // an argument, so it is set before the lookup is built.
            StatusPesquisaNota = QString::fromLatin1(status);
            JanelaConsulta j(banco, Tfrmcons_nota_fiscal_venda::declaracao());
            j.definirOrdem(ordem);
            j.listar(QString());
            benchmark::DoNotOptimize(j.codigoAtual());
            benchmark::DoNotOptimize(j.rowCount());
        }
        // One iteration adds up both status passes, with the building of each lookup included.
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    gMsNotas[qual][ordem] = total / static_cast<double>(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gCaminhoNotas = benchsupport::CriarBancoAnunciado(
        dir, QStringLiteral("bench_invoice_lookup.fdb"),
        QStringLiteral("200,000 and 2,000 invoices"),
        {{QStringLiteral("grande"), notas(gEmpresaNotas[1], 200000)},
         {QStringLiteral("pequena"), notas(gEmpresaNotas[0], 2000)}});

    benchmark::Initialize(&argc, argv);
    for (int ordem = 0; ordem < 3; ++ordem) {
        // The arguments are the company index and the order, which pick the cell of gMsNotas. The
        // count is fixed at five iterations, so each mean comes from five.
        benchmark::RegisterBenchmark("Notas2000", BM_Notas)->Args({0, ordem})->Iterations(5)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Notas200000", BM_Notas)->Args({1, ordem})->Iterations(5)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const char* nomes[3] = {"number", "emission", "customer"};
    bool dentro = true;
    for (int ordem = 0; ordem < 3; ++ordem) {
        const double razao = gMsNotas[1][ordem] / gMsNotas[0][ordem];
        // A single order above the target fails the run, yet the loop goes on and prints the
        // others. The unrounded ratio is compared: 3 ms against 4.8 ms gives 1.60 and fails, and
        // 1.504 fails too although it prints as 1.50.
        dentro = dentro && razao <= 1.5;
        std::printf("%-10s 2,000 invoices %8.2f ms, 200,000 invoices %8.2f ms, ratio %6.2f (target <= 1.50)%s\n",
                    nomes[ordem], gMsNotas[0][ordem], gMsNotas[1][ordem], razao, razao <= 1.5 ? "" : "  ABOVE TARGET");
    }
    return dentro ? 0 : 1;
}
