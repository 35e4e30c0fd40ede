#pragma once
// What the schema-upgrade benchmarks share: a small and a large model
// database made once, a fresh copy of one attached for each iteration, and
// the two passes over both sizes (the first warms the caches).
#include "platform/db/database.h"
#include "platform/db/script.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace benchsupport {

// modelos[i]: the database `nome`_`tamanhos[i]` in `pasta`, made from `scripts(tamanhos[i])`.
void CriarModelos(const QTemporaryDir& pasta, const char* nome, const int tamanhos[2],
                  const std::function<std::vector<db::Script>(int)>& scripts, QString modelos[2]);
// A fresh copy of `modelo`, attached.
db::Database CopiaModelo(const QTemporaryDir& pasta, const QString& modelo);
// `medir` once for the small size (argument 0) and once for the large (1), in two passes.
void RodarDuasPassagens(int& argc, char** argv, const char* pequeno, const char* grande,
                        const std::function<void(benchmark::State&)>& medir);

} // namespace benchsupport
