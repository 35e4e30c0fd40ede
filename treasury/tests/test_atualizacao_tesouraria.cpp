// The treasury's upgrade step on a database whose received cheques were
// stored before they recorded where a settlement's excess went.
#include "treasury/atualizacao_tesouraria.h"

#include "platform/db/query.h"
#include "tests/support/modelo_sem_trecho.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Engine;
using testsupport::executarAtualizacao;
using testsupport::runSql;

// The one list drives both halves of the test: these columns are dropped to get the old table,
// then looked for after the upgrade.
const QStringList ColunasExcedente = {QStringLiteral("CONTA_TROCO"), QStringLiteral("ADIANTAMENTO_EXCEDENTE"),
                                      QStringLiteral("VALOR_TROCO_REPASSE"), QStringLiteral("CONTA_TROCO_REPASSE"),
                                      QStringLiteral("ADIANTAMENTO_REPASSE")};

QString ler(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.open();
    // A missing row and a null column give the same text, so "<null>" alone does not prove that
    // the row is there.
    const QString r = q.isEmpty() || q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString();
    tr.commit();
    return r;
}

} // namespace

class AtualizacaoTesouraria : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoTesouraria, ChequesAnterioresGanhamOsCamposDoDestinoDoExcedenteVazios)
{
    RegistrarAtualizacaoTreasury();
    QStringList desfazer;
    for (const QString& c : ColunasExcedente)
        desfazer << QStringLiteral("ALTER TABLE CHEQUE_RECEBIDO DROP %1").arg(c);
    db::Database banco = testsupport::modeloDesfeito(engine(), desfazer);
    // Marks the other steps as done, leaving this one pending, so the run below exercises it
    // alone.
    testsupport::concluirPassosMenos(banco, PassoExcedenteChequeRecebido().id);
    // Stored while the columns are absent, as an old cheque was: 130 received, 30 of it given back
    // as change.
    runSql(banco, QStringLiteral("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, VALOR, VALOR_TROCO, STATUS) "
                                 "VALUES (1, 7, 130, 30, 'Pendente')"));
    EXPECT_GT(executarAtualizacao(banco), 0);
    for (const QString& c : ColunasExcedente)
        EXPECT_EQ(ler(banco, QStringLiteral("SELECT %1 FROM CHEQUE_RECEBIDO WHERE EMPRESA = 1 AND NUMERO = 7").arg(c)),
                  "<null>")
            << c.toStdString();
    // Also proves that the cheque survived: without the row, ler would give "<null>", which
    // converts to 0 and not 30.
    EXPECT_DOUBLE_EQ(ler(banco, QStringLiteral("SELECT VALOR_TROCO FROM CHEQUE_RECEBIDO WHERE EMPRESA = 1 AND NUMERO = 7"))
                         .toDouble(),
                     30);
    // A second run finds nothing left to do, so the step was recorded as done.
    EXPECT_EQ(executarAtualizacao(banco), 0);
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoTesouraria);
