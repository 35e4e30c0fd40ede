// A lookup over 200,000 rows against the same lookup over 2,000: a typed
// search to the first screen of rows, then scrolling down and back up across
// window boundaries. The window reads only the rows it shows, so the large
// table should cost about what the small one does. Prints both and the ratio.
#include "frames/consulta_base.h"
#include "services/globais.h"
#include "platform/db/script.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

QString gPath;
double gMs[2] = {0, 0};

QString tabela(const QString& nome, int linhas)
{
    return QStringLiteral(R"sql(
CREATE TABLE %1 (EMPRESA INTEGER NOT NULL, CADASTRO INTEGER NOT NULL, NOME VARCHAR(70), CIDADE VARCHAR(50),
  INATIVO CHAR(1), PRIMARY KEY (EMPRESA, CADASTRO));
CREATE INDEX IDXNOME_%1 ON %1 (EMPRESA, NOME, CADASTRO);
CREATE DESCENDING INDEX IDXNOME_D_%1 ON %1 (EMPRESA, NOME, CADASTRO);
CREATE DESCENDING INDEX IDXCAD_D_%1 ON %1 (EMPRESA, CADASTRO);
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= %2) DO BEGIN
    INSERT INTO %1 VALUES (1, :I, 'NOME ' || MOD(:I * 7919, %2) || ' DA SILVA', 'CIDADE ' || MOD(:I, 97),
      IIF(MOD(:I, 10) = 0, '2', IIF(MOD(:I, 10) = 1, NULL, '1')));
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(nome).arg(linhas);
}

DeclaracaoConsulta declaracao(const QString& nome)
{
    DeclaracaoConsulta d;
    d.tabela = nome;
    d.descricao = QStringLiteral("NOME");
    d.colunas = {{"CADASTRO", "Cadastro", 52}, {"NOME", "Nome", 300}, {"CIDADE", "Cidade", 135}};
    d.temInativo = true;
    d.tamanhoJanela = 40;
    return d;
}

void BM_Lookup(benchmark::State& state)
{
    const int qual = static_cast<int>(state.range(0));
    const QString nome = qual ? QStringLiteral("GRANDE") : QStringLiteral("PEQUENA");
    db::Database banco;
    banco.attach(gPath, {QStringLiteral("SYSDBA"), {}, {}});
    EmpresaAtual = 1;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        JanelaConsulta j(banco, declaracao(nome));
        j.listar(QStringLiteral("NOME 1"));
        benchmark::DoNotOptimize(j.codigoAtual());
        for (int i = 0; i < 5; ++i) {
            j.setCurrentRow(j.rowCount() - 1);
            j.descer();
        }
        for (int i = 0; i < 10; ++i)
            j.subir();
        j.definirOrdem(-1);
        j.listar(QStringLiteral("1500"));
        benchmark::DoNotOptimize(j.codigoAtual());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    gMs[qual] = total / static_cast<double>(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gPath = dir.path() + QStringLiteral("/bench_lookup.fdb");
    std::printf("creating 200,000 and 2,000 rows in %s ...\n", qPrintable(gPath));
    db::Database d = db::createDatabase(gPath, {QStringLiteral("SYSDBA"), {}, {}},
                                        {{QStringLiteral("grande"), tabela(QStringLiteral("GRANDE"), 200000)},
                                         {QStringLiteral("pequena"), tabela(QStringLiteral("PEQUENA"), 2000)}});
    d.detach();

    benchmark::Initialize(&argc, argv);
    for (int round = 0; round < 2; ++round) {
        benchmark::RegisterBenchmark("Lookup2000", BM_Lookup)->Arg(0)->Iterations(20)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Lookup200000", BM_Lookup)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double razao = gMs[1] / gMs[0];
    std::printf("\nlast pass: 2,000 rows %.2f ms, 200,000 rows %.2f ms, ratio %.2f (target <= 1.50)%s\n", gMs[0], gMs[1],
                razao, razao <= 1.5 ? "" : "  ABOVE TARGET");
    return razao <= 1.5 ? 0 : 1;
}
