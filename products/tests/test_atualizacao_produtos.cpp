// A database made before the items carried their identity: the upgrade gives
// every item one, the same to the rows the sister-company copy took for one
// item (same code, kind and description), and from then on the database
// hands one to each new item.
#include "maintenance/atualizacao_esquema.h"
#include "platform/db/query.h"
#include "products/atualizacao_produtos.h"
#include "tests/support/modelo_sem_trecho.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

QString identidade(const db::Database& banco, int empresa, int codigo)
{
    return testsupport::firstValue(banco, QStringLiteral("SELECT COALESCE(CAST(IDENTIDADE_ITEM AS VARCHAR(20)), "
                                                         "'<null>') FROM PRODUTO WHERE EMPRESA = %1 AND CADASTRO = %2")
                                              .arg(empresa)
                                              .arg(codigo));
}

} // namespace

class AtualizacaoProdutos : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoProdutos, ItemsStoredBeforeGetAnIdentitySharedByTheirCopiesOnly)
{
    RegistrarAtualizacaoProducts();
    db::Database banco = testsupport::modeloDesfeito(
        engine(), {QStringLiteral("DROP TRIGGER PRODUTO_IDENTIDADE_ITEM"),
                   QStringLiteral("DROP INDEX IDXIDENTIDADE_ITEM_PRODUTO"),
                   QStringLiteral("ALTER TABLE PRODUTO DROP IDENTIDADE_ITEM"),
                   QStringLiteral("DROP SEQUENCE GEN_IDENTIDADE_ITEM")});
    testsupport::concluirPassosMenos(banco, PassoIdentidadeItem().id);
    // Material 10 copied to company 2 (its description's trailing blank
    // aside), another material under code 10 in company 3, a product under
    // code 10 in company 4, another material 11 of company 1.
    for (const char* linha : {"1, 10, 'FITA', '1', '2'", "2, 10, 'FITA ', '1', '2'", "3, 10, 'CANETA', '1', '2'",
                              "4, 10, 'FITA', '2', '1'", "1, 11, 'FITA', '1', '2'"})
        testsupport::runSql(banco, QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, "
                                                  "TIPO_MATERIA_PRIMA) VALUES (%1)")
                                       .arg(QLatin1String(linha)));
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Pendente);
    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);

    const QString copiada = identidade(banco, 1, 10);
    ASSERT_NE(copiada, "<null>");
    EXPECT_EQ(identidade(banco, 2, 10), copiada);
    QStringList outras{copiada};
    for (const auto& [empresa, codigo] : {std::pair{3, 10}, std::pair{4, 10}, std::pair{1, 11}}) {
        const QString i = identidade(banco, empresa, codigo);
        EXPECT_NE(i, "<null>") << empresa << "/" << codigo;
        EXPECT_FALSE(outras.contains(i)) << empresa << "/" << codigo;
        outras << i;
    }

    // A new item, and a row written with the identity another item of its
    // company holds (a duplicate), each get one of their own; a copy into a
    // company without it keeps it; a write without it keeps the stored one.
    testsupport::runSql(banco, QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (1, 12, 'NOVO')"));
    testsupport::runSql(banco, QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, IDENTIDADE_ITEM) "
                                              "VALUES (1, 13, 'FITA', %1)")
                                   .arg(copiada));
    testsupport::runSql(banco, QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, IDENTIDADE_ITEM) "
                                              "VALUES (5, 10, 'FITA', %1)")
                                   .arg(copiada));
    testsupport::runSql(banco, QStringLiteral("UPDATE PRODUTO SET DESCRICAO = 'FITA LARGA', IDENTIDADE_ITEM = NULL "
                                              "WHERE EMPRESA = 2 AND CADASTRO = 10"));
    for (const auto& [empresa, codigo] : {std::pair{1, 12}, std::pair{1, 13}}) {
        const QString i = identidade(banco, empresa, codigo);
        EXPECT_NE(i, "<null>") << empresa << "/" << codigo;
        EXPECT_FALSE(outras.contains(i)) << empresa << "/" << codigo;
        outras << i;
    }
    EXPECT_EQ(identidade(banco, 5, 10), copiada);
    EXPECT_EQ(identidade(banco, 2, 10), copiada);
    // Done once: a second run sends nothing.
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoProdutos);
