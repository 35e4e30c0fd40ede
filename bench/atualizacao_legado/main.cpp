// Three of the earlier system's upgrade steps (the tax-burden split, the
// largest step, the unit weights) on a database of that system with 200,000
// invoice items against one with 2,000. Their conversions are set-based, so
// the time per item should stay about the same and the steps should send as
// many statements at both sizes. Each iteration upgrades a fresh copy; only
// the three steps are timed. Prints
// both, the ratio per item and the statement counts.
#include "maintenance/atualizacao_esquema.h"
#include "platform/db/script.h"

#include "bench/support/modelos_atualizacao.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

const int gItens[2] = {2000, 200000};
QString gModelo[2];
QTemporaryDir* gPasta = nullptr;
double gMsPorItem[2] = {0, 0};
int gComandos[2] = {0, 0};

// The invoice tables as the earlier system had them, ten items per invoice.
QString tabelasLegado(int itens)
{
    return QStringLiteral(R"sql(
CREATE TABLE NOTA (EMPRESA INTEGER NOT NULL, SERIE INTEGER NOT NULL, NUMERO INTEGER NOT NULL, CLIENTE INTEGER,
  STATUS VARCHAR(25), VALOR_IMPOSTO DOUBLE PRECISION, CONSTRAINT PK_NOTA PRIMARY KEY (EMPRESA, SERIE, NUMERO));
CREATE TABLE IT_NOTA (EMPRESA INTEGER NOT NULL, SERIE INTEGER NOT NULL, NUMERO INTEGER NOT NULL, SEQ INTEGER NOT NULL,
  PRODUTO INTEGER, QUANTIDADE DOUBLE PRECISION, PESO_BRUTO DOUBLE PRECISION, PESO_LIQUIDO DOUBLE PRECISION,
  ALIQUOTA_IMPOSTO DOUBLE PRECISION, VALOR_IMPOSTO DOUBLE PRECISION,
  CONSTRAINT PK_IT_NOTA PRIMARY KEY (EMPRESA, SERIE, NUMERO, SEQ));
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < %1) DO BEGIN
    IF (MOD(:I, 10) = 0) THEN
      INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS, VALOR_IMPOSTO) VALUES (1, 1, :I / 10, 1, 'NFE Autorizada', 12.5);
    INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, PESO_BRUTO, PESO_LIQUIDO, ALIQUOTA_IMPOSTO, VALOR_IMPOSTO)
    VALUES (1, 1, :I / 10, MOD(:I, 10) + 1, MOD(:I, 500) + 1, MOD(:I, 7), 10, 8, 4.5, 2.25);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(itens);
}

std::vector<db::Script> esquema(int itens)
{
    return {{QStringLiteral("legado"), tabelasLegado(itens)}};
}

void BM_Passos(benchmark::State& state)
{
    const int qual = static_cast<int>(state.range(0));
    const QSet<QString> medidos = {QStringLiteral("legado-01"), QStringLiteral("legado-05"), QStringLiteral("legado-14")};
    for (auto _ : state) {
        db::Database banco = benchsupport::CopiaModelo(*gPasta, gModelo[qual]);
        auto log = std::make_shared<LogAtualizacao>(gPasta->path(), QDateTime::currentDateTime());
        AtualizacaoEsquema motor(banco, log, QStringLiteral("BENCH"), 1);
        // Only the measured steps: what follows them is not timed, and its
        // failure on a database of two tables once they are done is ignored.
        std::vector<PassoAtualizacao> passos;
        QSet<QString> descricoes;
        for (const PassoAtualizacao& p : motor.passos)
            if (medidos.contains(p.id)) {
                passos.push_back(p);
                descricoes.insert(p.descricao);
            }
        motor.passos = passos;
        std::chrono::steady_clock::time_point inicio, fim;
        int comandos = 0;
        bool medindo = false;
        motor.aposComando = [&](const QString& passo) { comandos += medidos.contains(passo) ? 1 : 0; };
        try {
            motor.Executar([&](const QString& etapa) {
                if (!medindo && etapa == passos.front().descricao) {
                    medindo = true;
                    inicio = std::chrono::steady_clock::now();
                } else if (medindo && !descricoes.contains(etapa)) {
                    medindo = false;
                    fim = std::chrono::steady_clock::now();
                }
            });
        } catch (const std::exception& e) {
            if (medindo || inicio == std::chrono::steady_clock::time_point()) {
                state.SkipWithError(e.what());
                return;
            }
        }
        const double segundos = std::chrono::duration<double>(fim - inicio).count();
        state.SetIterationTime(segundos);
        gMsPorItem[qual] = segundos * 1000.0 / gItens[qual];
        gComandos[qual] = comandos;
        banco.drop();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    gPasta = &pasta;
    benchsupport::CriarModelos(pasta, "modelo", gItens, esquema, gModelo);
    benchsupport::RodarDuasPassagens(argc, argv, "BM_Passos/2000", "BM_Passos/200000", BM_Passos);
    std::printf("\nlast pass: %.5f ms per item at 2,000, %.5f ms per item at 200,000, ratio %.2f (target <= 1.30); "
                "statements %d and %d\n",
                gMsPorItem[0], gMsPorItem[1], gMsPorItem[1] / gMsPorItem[0], gComandos[0], gComandos[1]);
    return 0;
}
