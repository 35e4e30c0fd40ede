#pragma once
// What the benchmarks that set a small company against a large one in one
// database share: the database of every table of the system plus their rows,
// and the two passes over both companies with the ratio printed at the end.
#include "platform/db/database.h"
#include "platform/db/script.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

namespace benchsupport {

// The database `arquivo` in `pasta`: the system's tables, then `dados`.
// Returns its path.
QString CriarBancoSistema(const QTemporaryDir& pasta, const QString& arquivo, const std::vector<db::Script>& dados);
// The same after "creating `oQue` in <folder> ..." printed, as every
// benchmark says what it is waiting for.
QString CriarBancoAnunciado(const QTemporaryDir& pasta, const QString& arquivo, const QString& oQue,
                            const std::vector<db::Script>& dados);

// Fresh statistics of every index of the tables, as a database in use has
// them (they were taken while the tables were empty).
void AtualizarEstatisticasIndices(db::Database& banco, const QStringList& tabelas);

// `medir` for the small company (argument 0) and the large one (argument 1),
// `iteracoes` times each, in two passes (the first warms the caches); then
// prints the last pass, `ms[0]` and `ms[1]` as `medir` left them, and their
// ratio against the 1.5 target; false when it is above it.
bool CompararDuasEmpresas(int& argc, char** argv, const char* nome, void (*medir)(benchmark::State&), int iteracoes,
                          const double* ms, const char* pequena, const char* grande);

// One window (or one action of a screen) measured in both companies:
// `medir(qual)` runs it once in the small (0) or the large company (1).
struct CasoEmpresas {
    std::string nome;
    std::function<void(int qual)> medir;
};

// Each case by itself: warmed in both companies, then `rodadas` rounds, each
// timing `vezes` runs in the small and in the large company back to back
// (which goes first alternates), so a load on the machine weighs on both
// sides of a ratio. Prints each case's median times and the median of its
// rounds' ratios against `limite`; returns false when a ratio is above it.
bool CompararCasos(const std::vector<CasoEmpresas>& casos, const char* pequena, const char* grande, int vezes,
                   int rodadas = 15, double limite = 1.5);

// The target of a lookup window's ratio: a window reads only the rows it
// shows, whatever the company holds.
constexpr double LimiteJanelas = 1.3;

// One screen action that answers how many lines it gave, run in the small
// (0) or the large company (1).
struct AcaoEmpresas {
    const char* nome;
    std::function<int(int qual)> rodar;
};

// Each action once in both companies: prints the statements it sent and what
// it gave at both sizes (`unidade`: "lines", "rows", "pages"...); false when an
// action sent a different number of statements at the two sizes or gave nothing.
bool CompararComandos(const std::vector<AcaoEmpresas>& acoes, const char* unidade = "lines");

// CompararCasos over the actions, each run `repeticoes[qual]` times per
// measure, so both companies handle as many rows.
bool CompararAcoes(const std::vector<AcaoEmpresas>& acoes, const int repeticoes[2], const char* pequena,
                   const char* grande, int rodadas, double limite);

// The plan printed under `nome`; false (and said under it) when it reads
// one of `tabelas` naturally, each named in the plan by its alias in the
// statement or by its own name; `aviso` is what is said.
bool PlanoPorIndice(const char* nome, const QString& plano, const QStringList& tabelas,
                    const char* aviso = "READS A TABLE NATURALLY");

// A save timed in a small (0) and a large document (1): `medir(qual)` saves
// once and answers its milliseconds. 20 saves warm the caches, then
// `rodadas` rounds of `vezes` saves in each (which goes first alternates).
// Prints each document's "`rotulos[qual]`: median ... over N `plural`" and
// "ratio `razao` (median of `rodadas` rounds)" against `limite`; returns
// that median of the rounds' ratios.
double CompararGravacoes(const std::function<double(int qual)>& medir, int rodadas, int vezes,
                         const QString rotulos[2], const char* plural, const char* razao, double limite);

} // namespace benchsupport
