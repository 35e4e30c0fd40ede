// The internal control's upgrade step on a database where purges of earlier
// versions left the occurrences of the titles they deleted.
#include "internal_control/atualizacao_controle_interno.h"

#include "platform/db/query.h"
#include "tests/support/modelo_sem_trecho.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

using testsupport::executarAtualizacao;
using testsupport::runSql;

} // namespace

class AtualizacaoControleInterno : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoControleInterno, OcorrenciasDeTitulosExcluidosSaemAsDosTitulosFicam)
{
    RegistrarAtualizacaoInternalControl();
    db::Database banco = testsupport::modeloDesfeito(engine(), {});
    testsupport::concluirPassosMenos(banco, PassoOcorrenciasSemTitulo().id);
    runSql(banco, QStringLiteral("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR) "
                                 "VALUES (1, 'CI', 11, 3, 1, 1, 100)"));
    // The stored title's occurrence, and one of the same number in another
    // instalment and one of another kind, whose titles are gone.
    for (const char* chave : {"'CI', 11, 3, 1, 1", "'CI', 11, 3, 1, 2", "'NF', 11, 3, 1, 1"})
        runSql(banco, QStringLiteral("INSERT INTO IT_RECEBER_OCORRENCIA_TITULO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, "
                                     "SERIE, SEQ, ITEM, VALOR) VALUES (1, %1, 1, 15)")
                          .arg(QLatin1String(chave)));
    EXPECT_GT(executarAtualizacao(banco), 0);
    EXPECT_EQ(testsupport::firstValue(banco, QStringLiteral("SELECT LIST(DOCUMENTO || SEQ) FROM "
                                                            "IT_RECEBER_OCORRENCIA_TITULO")),
              "CI1");
    EXPECT_EQ(executarAtualizacao(banco), 0);
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoControleInterno);
