#pragma once
// What the upgrade benchmarks share: each iteration upgrades a fresh copy of
// a model database with the system's upgrade engine and times a part of the
// run; the time per row and the statements counted of the last pass are
// printed for the small and the large model. Header only: the benchmarks
// that use it link the upgrade engine themselves.
#include "bench/support/modelos_atualizacao.h"
#include "maintenance/atualizacao_esquema.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace benchsupport {

// What one upgrade left for the measure: the part timed, the statements
// counted, and (when not empty) the error the iteration is skipped with.
struct TrechoAtualizacao {
    std::chrono::steady_clock::time_point inicio, fim;
    int comandos = 0;
    std::string erro;
};

// The models `modelo`_<size> of `tamanhos` rows made by `scripts`; the
// benchmark `nome`/<size> runs `medir(motor, trecho)` on a fresh copy of each,
// in two passes; then the last pass's milliseconds per `unidade` and
// statements are printed against the 1.30 target.
inline void RodarAtualizacao(int& argc, char** argv, const char* nome, const int tamanhos[2],
                             const std::function<std::vector<db::Script>(int)>& scripts, const char* unidade,
                             const std::function<void(AtualizacaoEsquema& motor, TrechoAtualizacao& trecho)>& medir)
{
    QTemporaryDir pasta;
    QString modelos[2];
    CriarModelos(pasta, "modelo", tamanhos, scripts, modelos);
    double msPorLinha[2] = {0, 0};
    int comandos[2] = {0, 0};
    const auto bm = [&](benchmark::State& state) {
        const int qual = static_cast<int>(state.range(0));
        for (auto _ : state) {
            db::Database banco = CopiaModelo(pasta, modelos[qual]);
            auto log = std::make_shared<LogAtualizacao>(pasta.path(), QDateTime::currentDateTime());
            AtualizacaoEsquema motor(banco, log, QStringLiteral("BENCH"), 1);
            TrechoAtualizacao trecho;
            medir(motor, trecho);
            if (!trecho.erro.empty()) {
                state.SkipWithError(trecho.erro.c_str());
                return;
            }
            const double segundos = std::chrono::duration<double>(trecho.fim - trecho.inicio).count();
            state.SetIterationTime(segundos);
            msPorLinha[qual] = segundos * 1000.0 / tamanhos[qual];
            comandos[qual] = trecho.comandos;
            banco.drop();
        }
    };
    const std::string pequeno = std::string(nome) + "/" + std::to_string(tamanhos[0]);
    const std::string grande = std::string(nome) + "/" + std::to_string(tamanhos[1]);
    RodarDuasPassagens(argc, argv, pequeno.c_str(), grande.c_str(), bm);
    std::printf("\nlast pass: %.5f ms per %s at 2,000, %.5f ms per %s at 200,000, ratio %.2f (target <= 1.30); "
                "statements %d and %d\n",
                msPorLinha[0], unidade, msPorLinha[1], unidade, msPorLinha[1] / msPorLinha[0], comandos[0],
                comandos[1]);
}

} // namespace benchsupport
