/*
 * Makes one database file per size up front, so that an iteration starts from a file copy instead
 * of running the scripts again, and registers the timed runs with Google Benchmark. CriarModelos
 * has to run before CopiaModelo, which needs a model's path.
 */
#include "bench/support/modelos_atualizacao.h"

#include <QFile>

namespace benchsupport {

void CriarModelos(const QTemporaryDir& pasta, const char* nome, const int tamanhos[2],
                  const std::function<std::vector<db::Script>(int)>& scripts, QString modelos[2])
{
    for (int i = 0; i < 2; ++i) {
        modelos[i] = pasta.filePath(QStringLiteral("%1_%2.fdb").arg(QString::fromUtf8(nome)).arg(tamanhos[i]));
        db::CreateOptions o;
        o.forcedWrites = false;
        db::Database d = db::createDatabase(modelos[i], {QStringLiteral("SYSDBA"), {}, {}}, scripts(tamanhos[i]), o);
        // Detached so that this connection no longer holds the file when CopiaModelo copies it.
        d.detach();
    }
}

db::Database CopiaModelo(const QTemporaryDir& pasta, const QString& modelo)
{
    const QString copia = pasta.filePath(QStringLiteral("copia.fdb"));
    // QFile::copy does not overwrite, so the last iteration's copy has to go first.
    QFile::remove(copia);
    QFile::copy(modelo, copia);
    db::Database banco;
    banco.attach(copia, {QStringLiteral("SYSDBA"), {}, {}});
    return banco;
}

void RodarDuasPassagens(int& argc, char** argv, const char* pequeno, const char* grande,
                        const std::function<void(benchmark::State&)>& medir)
{
    benchmark::Initialize(&argc, argv);
    // Registration order is run order: small, large, small, large.
    for (int passagem = 0; passagem < 2; ++passagem) {
        benchmark::RegisterBenchmark(pequeno, medir)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(grande, medir)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

} // namespace benchsupport
