// A database made before the entry internal control documents existed: the
// upgrade brings their three tables and the lookup's indexes, and the
// upgraded layout is the one a new database gets.
#include "maintenance/atualizacao_esquema.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "schema/schema_scripts.h"
#include "tests/support/modelo_sem_trecho.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::Engine;

// The layout before the entry documents: what the internal control's file
// makes from their first table to its end dropped again.
db::Database bancoSemControleEntrada(Engine engine)
{
    // The cut runs to the end of the schema file, so whatever is added there after the first entry
    // table is also dropped from this old layout.
    return testsupport::modeloSemTrecho(
        engine, testsupport::trechoEsquema(QStringLiteral("internal_control/schema.sql"),
                                           QStringLiteral("CREATE TABLE CONTROLE_INTERNO_ENTRADA")));
}

using testsupport::executarAtualizacao;
using testsupport::firstValueOrNone;

} // namespace

class AtualizacaoControleEntrada : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoControleEntrada, TabelasEIndicesChegamAoBancoExistente)
{
    db::Database banco = bancoSemControleEntrada(engine());
    RegistrarEsquemaCriado(banco);
    // Proves the starting point: without it, the checks after the upgrade could pass on a database
    // that had the table all along.
    EXPECT_EQ(firstValueOrNone(banco, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CONTROLE_INTERNO_ENTRADA'"),
              "0");
    // A positive result means that steps were carried out; the second run further down must return
    // 0.
    EXPECT_GT(executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    for (const char* tabela : {"CONTROLE_INTERNO_ENTRADA", "IT_CONTROLE_INTERNO_ENTRADA", "IT_CONTROLE_INTERNO_ENTRADA_VEN"})
        EXPECT_EQ(firstValueOrNone(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'")
                                              .arg(QLatin1String(tabela))),
                  "1")
            << tabela;
    // STARTING WITH takes the underscore literally, where LIKE would read it as a wildcard. The
    // count must follow any PRO_ column added or removed.
    EXPECT_EQ(firstValueOrNone(banco, "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                      "'IT_CONTROLE_INTERNO_ENTRADA' AND RDB$FIELD_NAME STARTING WITH 'PRO_'"),
              "24");
    // The prefix restricts the count to indexes named IDX, leaving out others such as those the
    // engine names itself.
    EXPECT_EQ(firstValueOrNone(banco, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'CONTROLE_INTERNO_ENTRADA' "
                                      "AND RDB$INDEX_NAME STARTING WITH 'IDX'"),
              "13");
    {
        // The rows are committed before the block ends, so the query after it can see them.
        db::Transaction tr(banco);
        // The supplier goes in first because the document's supplier name is expected to come from
        // this row.
        db::Query f(tr, "INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (1, 5, 'ACME')");
        f.execute();
        db::Query q(tr, "INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, SITUACAO_TITULO, STATUS) "
                        "VALUES (1, 1, 5, 2, 'Pendente')");
        q.execute();
        tr.commit();
    }
    // The insert gave only the supplier's number, so the name was supplied by the database itself.
    // This shows that the upgrade brought more than bare tables.
    EXPECT_EQ(firstValueOrNone(banco, "SELECT NOME_FORNECEDOR FROM CONTROLE_INTERNO_ENTRADA"), "ACME");
    // Running again finds nothing to do, so the upgrade can be repeated on a current database.
    EXPECT_EQ(executarAtualizacao(banco), 0);
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoControleEntrada);
