// A database whose simple purchase orders and return requests were deleted
// without their lines: the upgrade removes the lines left behind, keeps
// every document's own, and from then on a deleted header takes its lines.
#include "maintenance/atualizacao_esquema.h"
#include "platform/db/query.h"
#include "purchasing/atualizacao_compras.h"
#include "tests/support/modelo_sem_trecho.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::executarAtualizacao;
using testsupport::runSql;

QString valor(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.open();
    const QString v = q.field(0).asString();
    tr.commit();
    return v;
}

} // namespace

class AtualizacaoCompras : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoCompras, LinesOfDeletedDocumentsGoAndDeletesTakeThemFromThenOn)
{
    RegistrarAtualizacaoPurchasing();
    // The layout before the headers took their lines along, every other step done.
    db::Database banco = testsupport::modeloDesfeito(
        engine(), {"DROP TRIGGER ORDEM_COMPRA_EXCLUSAO", "DROP TRIGGER SOLICITACAO_DEVOLUCAO_EXCLUSAO"});
    testsupport::concluirPassosMenos(banco, PassoLinhasDocumentosCompraExcluidos().id);
    for (const char* tabela : {"ORDEM_COMPRA", "SOLICITACAO_DEVOLUCAO"}) {
        const QString t = QString::fromLatin1(tabela);
        // Order 1 of company 1 and order 1 of company 2 are stored; number 2 of
        // company 1 and number 1 of company 3 were deleted without their lines.
        runSql(banco, QStringLiteral("INSERT INTO %1 (EMPRESA, NUMERO) VALUES (1, 1)").arg(t));
        runSql(banco, QStringLiteral("INSERT INTO %1 (EMPRESA, NUMERO) VALUES (2, 1)").arg(t));
        for (const char* linha : {"1, 1, 1", "1, 1, 2", "2, 1, 1", "1, 2, 1", "1, 2, 2", "3, 1, 1"})
            runSql(banco, QStringLiteral("INSERT INTO IT_%1 (EMPRESA, NUMERO, SEQ) VALUES (%2)")
                              .arg(t, QLatin1String(linha)));
    }
    EXPECT_TRUE(VerificarEstadoEsquema(banco).pendentes.contains(PassoLinhasDocumentosCompraExcluidos().descricao));

    EXPECT_GT(executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    for (const char* tabela : {"ORDEM_COMPRA", "SOLICITACAO_DEVOLUCAO"}) {
        SCOPED_TRACE(tabela);
        const QString t = QString::fromLatin1(tabela);
        EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(EMPRESA || '.' || NUMERO || '.' || SEQ, ' ') FROM "
                                              "(SELECT * FROM IT_%1 ORDER BY EMPRESA, NUMERO, SEQ)")
                                   .arg(t)),
                  "1.1.1 1.1.2 2.1.1");
        // Deleted by any program, a header takes its lines.
        runSql(banco, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = 1 AND NUMERO = 1").arg(t));
        EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(EMPRESA || '.' || NUMERO || '.' || SEQ, ' ') FROM IT_%1").arg(t)),
                  "2.1.1");
    }
    EXPECT_EQ(executarAtualizacao(banco), 0);
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoCompras);

// A database made before the orders kept their issue and number counted
// down: the upgrade fills them for the stored orders (one without an issue
// last), remakes the supplier indexes over them, and the database keeps them.
TEST_P(AtualizacaoCompras, StoredOrdersGetTheirCountedDownIssueAndNumber)
{
    RegistrarAtualizacaoPurchasing();
    db::Database banco = testsupport::modeloDesfeito(
        engine(),
        {"DROP TRIGGER PEDIDO_COMPRA_ORDEM", "DROP INDEX IDXEMISSAO_NOME_PEDIDO_COMPRA",
         "DROP INDEX IDXNOME_FORN_PEDIDO_COMPRA", "DROP INDEX IDXCNPJ_FORN_PEDIDO_COMPRA",
         "ALTER TABLE PEDIDO_COMPRA DROP ORDEM_EMISSAO", "ALTER TABLE PEDIDO_COMPRA DROP ORDEM_NUMERO"},
        {"CREATE INDEX IDXNOME_FORN_PEDIDO_COMPRA ON PEDIDO_COMPRA (EMPRESA, NOME_FORNECEDOR, NUMERO);\n"
         "CREATE INDEX IDXCNPJ_FORN_PEDIDO_COMPRA ON PEDIDO_COMPRA (EMPRESA, CNPJ_CPF_FORNECEDOR, NUMERO);\n"});
    testsupport::concluirPassosMenos(banco, PassoOrdemPedidosCompra().id);
    for (const char* pedido : {"1, '2026-03-05 08:00'", "2, '2026-03-05 08:00'", "3, '2026-03-06 00:00'", "4, NULL"})
        runSql(banco, QStringLiteral("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, EMISSAO) VALUES (1, %1)")
                          .arg(QLatin1String(pedido)));
    EXPECT_TRUE(VerificarEstadoEsquema(banco).pendentes.contains(PassoOrdemPedidosCompra().descricao));
    EXPECT_GT(executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    const QString ordem = QStringLiteral("SELECT LIST(NUMERO, ' ') FROM (SELECT NUMERO FROM PEDIDO_COMPRA WHERE "
                                         "EMPRESA = 1 ORDER BY ORDEM_EMISSAO, ORDEM_NUMERO)");
    EXPECT_EQ(valor(banco, ordem), "3 2 1 4");
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM "
                                          "RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = 'IDXNOME_FORN_PEDIDO_COMPRA' "
                                          "ORDER BY RDB$FIELD_POSITION)")),
              "EMPRESA,NOME_FORNECEDOR,ORDEM_EMISSAO,ORDEM_NUMERO,NUMERO");
    // From then on the database keeps them.
    runSql(banco, QStringLiteral("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, EMISSAO) VALUES (1, 5, '2026-03-07')"));
    runSql(banco, QStringLiteral("UPDATE PEDIDO_COMPRA SET EMISSAO = '2026-01-01' WHERE EMPRESA = 1 AND NUMERO = 3"));
    EXPECT_EQ(valor(banco, ordem), "5 2 1 3 4");
    EXPECT_EQ(executarAtualizacao(banco), 0);
    banco.drop();
}
