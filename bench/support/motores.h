#pragma once
// What the fiscal-file benchmarks share: a database the server's process may
// open too, the same measure run on the embedded engine and on a server, the
// elapsed time and the peak memory of the process.
#include "platform/db/database.h"

#include <QString>

#include <chrono>
#include <functional>

namespace benchsupport {

// Milliseconds since `t0`.
double Milissegundos(std::chrono::steady_clock::time_point t0);

// The process's peak resident memory (VmHWM), 0 when it cannot be read.
long PicoMemoriaKb();

// `medir(motor, banco, pasta)` run on a database of the system's tables and
// `dados`, made as `arquivo` in a temporary folder ("creating `oQue` in
// <folder> ..." printed): on the embedded engine, then on the server that
// KELMARIS_BENCH_SERVER ("host/port") and KELMARIS_BENCH_SERVER_PASSWORD name
// (said skipped when unset); last, the peak memory printed.
void MedirNosMotores(const QString& arquivo, const QString& oQue, const QString& dados,
                     const std::function<void(const char* motor, const db::Database& banco, const QString& pasta)>& medir);

} // namespace benchsupport
