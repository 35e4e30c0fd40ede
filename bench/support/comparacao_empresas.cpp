#include "bench/support/comparacao_empresas.h"

#include "schema/schema_scripts.h"

#include <cstdio>
#include <string>

namespace benchsupport {

QString CriarBancoSistema(const QTemporaryDir& pasta, const QString& arquivo, const std::vector<db::Script>& dados)
{
    const QString caminho = pasta.path() + QLatin1Char('/') + arquivo;
    std::vector<db::Script> scripts;
    for (const kelmaris::SchemaScript& s : kelmaris::schemaScripts())
        scripts.push_back({QString::fromStdString(s.file), QString::fromStdString(s.sql)});
    scripts.insert(scripts.end(), dados.begin(), dados.end());
    db::Database d = db::createDatabase(caminho, {QStringLiteral("SYSDBA"), {}, {}}, scripts);
    d.detach();
    return caminho;
}

void CompararDuasEmpresas(int& argc, char** argv, const char* nome, void (*medir)(benchmark::State&), int iteracoes,
                          const double* ms, const char* pequena, const char* grande)
{
    benchmark::Initialize(&argc, argv);
    for (int passagem = 0; passagem < 2; ++passagem) {
        benchmark::RegisterBenchmark((std::string(nome) + "2000").c_str(), medir)
            ->Arg(0)
            ->Iterations(iteracoes)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(nome) + "200000").c_str(), medir)
            ->Arg(1)
            ->Iterations(iteracoes)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nlast pass: %s %.2f ms, %s %.2f ms, ratio %.2f (target <= 1.50)\n", pequena, ms[0], grande, ms[1],
                ms[1] / ms[0]);
}

} // namespace benchsupport
