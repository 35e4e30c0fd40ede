// A database made before job applications were kept: the upgrade brings
// both tables with every column, the lookup indexes and the keys, as a new
// database has them.
#include "maintenance/atualizacao_esquema.h"
#include "maintenance/tests/banco_legado.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "schema/schema_scripts.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class AtualizacaoSolicitacaoEmprego : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoSolicitacaoEmprego, ApplicationTablesReachADatabaseMadeWithoutThem)
{
    std::vector<db::Script> scripts;
    for (const kelmaris::SchemaScript& e : kelmaris::schemaScripts()) {
        db::Script s{QString::fromStdString(e.file), QString::fromStdString(e.sql)};
        if (s.name.endsWith(QLatin1String("hr/schema.sql"))) {
            const qsizetype inicio = s.sql.indexOf(QLatin1String("-- Job applications."));
            const QString fim = QStringLiteral("CONSTRAINT PK_IT_SOLICITACAO_EMPREGO_EXP PRIMARY KEY (EMPRESA, CADASTRO, SEQ)\n);\n");
            const qsizetype final_ = s.sql.indexOf(fim);
            ASSERT_GT(inicio, 0);
            ASSERT_GT(final_, inicio);
            s.sql.remove(inicio, final_ + fim.size() - inicio);
        }
        scripts.push_back(s);
    }
    db::Database banco = CriarBancoScripts(engine(), scripts);
    // That program had run every step it knew.
    testsupport::concluirPassos(banco);
    EXPECT_EQ(ValorLegado(banco, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                                 "IN ('SOLICITACAO_EMPREGO', 'IT_SOLICITACAO_EMPREGO_EXP_PROF')"),
              "0");
    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    EXPECT_EQ(ValorLegado(banco, "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'SOLICITACAO_EMPREGO'"),
              "75");
    EXPECT_EQ(ValorLegado(banco, "SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                 "WHERE RDB$RELATION_NAME = 'IT_SOLICITACAO_EMPREGO_EXP_PROF'"),
              "11");
    EXPECT_EQ(ValorLegado(banco, "SELECT LIST(TRIM(RDB$INDEX_NAME), ',') FROM (SELECT RDB$INDEX_NAME FROM RDB$INDICES "
                                 "WHERE RDB$RELATION_NAME = 'SOLICITACAO_EMPREGO' AND RDB$INDEX_NAME STARTING WITH 'IDX' "
                                 "ORDER BY RDB$INDEX_NAME)"),
              "IDXCPF_SOLICITACAO_EMPREGO,IDXDATA_CADASTRO_EMPREGO,IDXNOME_SOLICITANTE_EMPREGO");
    ExecutarLegado(banco, "INSERT INTO SOLICITACAO_EMPREGO (EMPRESA, CADASTRO, NOME, FOTO) VALUES (1, 1, 'ANA', x'FFD8')");
    ExecutarLegado(banco, "INSERT INTO IT_SOLICITACAO_EMPREGO_EXP_PROF (EMPRESA, CADASTRO, SEQ, NOME_EMPRESA) "
                          "VALUES (1, 1, 1, 'TECELAGEM')");
    // The key of the former jobs holds.
    EXPECT_THROW(ExecutarLegado(banco, "INSERT INTO IT_SOLICITACAO_EMPREGO_EXP_PROF (EMPRESA, CADASTRO, SEQ) VALUES (1, 1, 1)"),
                 db::Error);
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoSolicitacaoEmprego);
