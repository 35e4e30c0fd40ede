#include "bench/support/comparacao_empresas.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "schema/schema_scripts.h"

#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace benchsupport {

void AtualizarEstatisticasIndices(db::Database& banco, const QStringList& tabelas)
{
    db::Transaction tr(banco);
    db::Query q(tr, QStringLiteral("SELECT RDB$INDEX_NAME, RDB$RELATION_NAME FROM RDB$INDICES"));
    q.open();
    QStringList indices;
    for (; !q.eof(); q.next())
        if (tabelas.contains(q.field(1).asString().trimmed()))
            indices << q.field(0).asString().trimmed();
    for (const QString& i : indices)
        db::Query(tr, QStringLiteral("SET STATISTICS INDEX %1").arg(db::Database::quoteIdentifier(i))).execute();
    tr.commit();
}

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

QString CriarBancoAnunciado(const QTemporaryDir& pasta, const QString& arquivo, const QString& oQue,
                            const std::vector<db::Script>& dados)
{
    std::printf("creating %s in %s ...\n", qPrintable(oQue), qPrintable(pasta.path()));
    return CriarBancoSistema(pasta, arquivo, dados);
}

bool CompararDuasEmpresas(int& argc, char** argv, const char* nome, void (*medir)(benchmark::State&), int iteracoes,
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
    const double razao = ms[1] / ms[0];
    std::printf("\nlast pass: %s %.2f ms, %s %.2f ms, ratio %.2f (target <= 1.50)%s\n", pequena, ms[0], grande, ms[1],
                razao, razao <= 1.5 ? "" : "  ABOVE TARGET");
    return razao <= 1.5;
}

namespace {

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

bool CompararCasos(const std::vector<CasoEmpresas>& casos, const char* pequena, const char* grande, int vezes,
                   int rodadas, double limite)
{
    const auto medirVezes = [vezes](const CasoEmpresas& caso, int qual) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < vezes; ++i)
            caso.medir(qual);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / vezes;
    };
    std::printf("\n%-28s %14s %14s %7s  (median of %d rounds of %d runs, target <= %.2f)\n", "", pequena, grande,
                "ratio", rodadas, vezes, limite);
    int acima = 0;
    for (const CasoEmpresas& caso : casos) {
        // The first runs read the pages from disk and prepare what the
        // engine caches: not what a user waits for at the second window.
        for (int i = 0; i < 3; ++i) {
            caso.medir(0);
            caso.medir(1);
        }
        std::vector<double> ms[2];
        std::vector<double> razoes;
        for (int r = 0; r < rodadas; ++r) {
            double t[2];
            const int primeira = r % 2;
            t[primeira] = medirVezes(caso, primeira);
            t[1 - primeira] = medirVezes(caso, 1 - primeira);
            ms[0].push_back(t[0]);
            ms[1].push_back(t[1]);
            razoes.push_back(t[1] / t[0]);
        }
        const double razao = mediana(razoes);
        const bool passou = razao <= limite;
        if (!passou)
            ++acima;
        std::printf("%-28s %11.3f ms %11.3f ms %7.2f%s\n", caso.nome.c_str(), mediana(ms[0]), mediana(ms[1]), razao,
                    passou ? "" : "  ABOVE TARGET");
        std::fflush(stdout);
    }
    if (acima)
        std::printf("%d of %zu ratios above %.2f\n", acima, casos.size(), limite);
    else
        std::printf("every ratio within %.2f\n", limite);
    return acima == 0;
}

bool CompararComandos(const std::vector<AcaoEmpresas>& acoes, const char* unidade)
{
    bool mesmas = true;
    for (const AcaoEmpresas& a : acoes) {
        qint64 enviadas[2];
        int linhas[2];
        for (int qual = 0; qual < 2; ++qual) {
            const qint64 antes = db::Query::executedStatements();
            linhas[qual] = a.rodar(qual);
            enviadas[qual] = db::Query::executedStatements() - antes;
        }
        std::printf("%-24s statements per run: %lld (%d %s) and %lld (%d %s)%s\n", a.nome,
                    static_cast<long long>(enviadas[0]), linhas[0], unidade, static_cast<long long>(enviadas[1]),
                    linhas[1], unidade, enviadas[0] == enviadas[1] ? "" : "  DIFFERENT");
        mesmas = mesmas && enviadas[0] == enviadas[1] && linhas[0] > 0 && linhas[1] > 0;
    }
    return mesmas;
}

bool CompararAcoes(const std::vector<AcaoEmpresas>& acoes, const int repeticoes[2], const char* pequena,
                   const char* grande, int rodadas, double limite)
{
    std::vector<CasoEmpresas> casos;
    for (const AcaoEmpresas& a : acoes)
        casos.push_back({a.nome, [a, r0 = repeticoes[0], r1 = repeticoes[1]](int qual) {
                             for (int r = 0; r < (qual ? r1 : r0); ++r)
                                 a.rodar(qual);
                         }});
    return CompararCasos(casos, pequena, grande, 1, rodadas, limite);
}

double CompararGravacoes(const std::function<double(int qual)>& medir, int rodadas, int vezes,
                         const QString rotulos[2], const char* plural, const char* razao, double limite)
{
    for (int i = 0; i < 20; ++i) // warms the caches
        medir(i % 2);
    std::vector<double> tempos[2], razoes;
    for (int r = 0; r < rodadas; ++r) {
        std::vector<double> rodada[2];
        for (int v = 0; v < vezes; ++v)
            for (int k = 0; k < 2; ++k) {
                const int qual = (r + k) % 2; // which goes first alternates
                rodada[qual].push_back(medir(qual));
            }
        double med[2];
        for (int qual : {0, 1}) {
            std::sort(rodada[qual].begin(), rodada[qual].end());
            med[qual] = rodada[qual][rodada[qual].size() / 2];
            tempos[qual].insert(tempos[qual].end(), rodada[qual].begin(), rodada[qual].end());
        }
        razoes.push_back(med[1] / med[0]);
    }
    for (int qual : {0, 1}) {
        std::sort(tempos[qual].begin(), tempos[qual].end());
        std::printf("%s: median %.3f ms (p10 %.3f, p90 %.3f) over %zu %s\n", qPrintable(rotulos[qual]),
                    tempos[qual][tempos[qual].size() / 2], tempos[qual][tempos[qual].size() / 10],
                    tempos[qual][tempos[qual].size() * 9 / 10], tempos[qual].size(), plural);
    }
    std::sort(razoes.begin(), razoes.end());
    const double mediana = razoes[razoes.size() / 2];
    std::printf("ratio %s (median of %d rounds): %.2f (target %.1f)\n", razao, rodadas, mediana, limite);
    return mediana;
}

bool PlanoPorIndice(const char* nome, const QString& plano, const QStringList& tabelas, const char* aviso)
{
    const QRegularExpression natural(QStringLiteral("\\b(%1) NATURAL").arg(tabelas.join(QLatin1Char('|'))));
    const bool lida = natural.match(plano).hasMatch();
    std::printf("\n%s:\n%s%s%s\n", nome, qPrintable(plano), lida ? "\n  " : "", lida ? aviso : "");
    return !lida;
}

} // namespace benchsupport
