#pragma once
// What the benchmarks that set a small company against a large one in one
// database share: the database of every table of the system plus their rows,
// and the two passes over both companies with the ratio printed at the end.
#include "platform/db/script.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace benchsupport {

// The database `arquivo` in `pasta`: the system's tables, then `dados`.
// Returns its path.
QString CriarBancoSistema(const QTemporaryDir& pasta, const QString& arquivo, const std::vector<db::Script>& dados);

// `medir` for the small company (argument 0) and the large one (argument 1),
// `iteracoes` times each, in two passes (the first warms the caches); then
// prints the last pass, `ms[0]` and `ms[1]` as `medir` left them, and their
// ratio against the 1.5 target.
void CompararDuasEmpresas(int& argc, char** argv, const char* nome, void (*medir)(benchmark::State&), int iteracoes,
                          const double* ms, const char* pequena, const char* grande);

} // namespace benchsupport
