// Three of the earlier system's upgrade steps (the tax-burden split, the
// largest step, the unit weights) on a database of that system with 200,000
// invoice items against one with 2,000. Their conversions are set-based, so
// the time per item should stay about the same and the steps should send as
// many statements at both sizes. Each iteration upgrades a fresh copy; only
// the three steps are timed. Prints
// both, the ratio per item and the statement counts.
#include "maintenance/atualizacao_esquema.h"
#include "platform/db/script.h"

#include "bench/support/atualizacao_medida.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

const int gItens[2] = {2000, 200000};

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

void medir(AtualizacaoEsquema& motor, benchsupport::TrechoAtualizacao& trecho)
{
    const QSet<QString> medidos = {QStringLiteral("legado-01"), QStringLiteral("legado-05"), QStringLiteral("legado-14")};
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
    bool medindo = false;
    motor.aposComando = [&](const QString& passo) { trecho.comandos += medidos.contains(passo) ? 1 : 0; };
    try {
        motor.Executar([&](const QString& etapa) {
            if (!medindo && etapa == passos.front().descricao) {
                medindo = true;
                trecho.inicio = std::chrono::steady_clock::now();
            } else if (medindo && !descricoes.contains(etapa)) {
                medindo = false;
                trecho.fim = std::chrono::steady_clock::now();
            }
        });
    } catch (const std::exception& e) {
        if (medindo || trecho.inicio == std::chrono::steady_clock::time_point())
            trecho.erro = e.what();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchsupport::RodarAtualizacao(argc, argv, "BM_Passos", gItens, esquema, "item", medir);
    return 0;
}
