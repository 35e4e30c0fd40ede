// A database whose drawings were numbered: the upgrade turns the codes into
// text, keeping every drawing, the products' lists of them and the keys.
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "production/atualizacao_producao.h"
#include "stock/atualizacao_controle_operacao.h"
#include "schema/schema_scripts.h"
#include "tests/support/modelo_sem_trecho.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::Engine;
using testsupport::concluirPassos;
using testsupport::executarAtualizacao;
using testsupport::firstValueOrNone;
using testsupport::runSql;

// The drawings' and the products' drawing tables as they stood while drawing
// codes were integers, made again in a copy of the prepared database.
db::Database bancoDesenhosNumerados(Engine engine)
{
    const auto trocar = [](const QString& atual, const char* de, const char* para) {
        QString anterior = atual;
        EXPECT_TRUE(anterior.contains(QLatin1String(de)));
        anterior.replace(QLatin1String(de), QLatin1String(para));
        return std::pair{atual, anterior};
    };
    const QString desenho = testsupport::trechoEsquema(
        QStringLiteral("production/schema.sql"), QStringLiteral("CREATE TABLE DESENHO ("),
        QStringLiteral("CREATE INDEX IDXREFERENCIA_DESENHO ON DESENHO (EMPRESA, REFERENCIA);"));
    const QString produtoDesenho =
        testsupport::trechoEsquema(QStringLiteral("products/schema.sql"), QStringLiteral("CREATE TABLE PRODUTO_DESENHO ("),
                                   QStringLiteral("\n);\n"));
    // A copy of the run's model of that layout, made once for both engines.
    return testsupport::modeloTrocandoTrechos(
        engine, {trocar(desenho, "    CADASTRO VARCHAR(10) NOT NULL,", "    CADASTRO INTEGER NOT NULL,"),
                 trocar(produtoDesenho, "    DESENHO VARCHAR(10) NOT NULL,", "    DESENHO INTEGER NOT NULL,")});
}

} // namespace

class AtualizacaoProducao : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoProducao, NumberedDrawingsBecomeTextCodesOnce)
{
    RegistrarAtualizacaoProduction();
    db::Database banco = bancoDesenhosNumerados(engine());
    concluirPassos(banco, {PassoDesenhoCodigoTexto().id});
    runSql(banco, "INSERT INTO DESENHO (EMPRESA, CADASTRO, DESCRICAO, REVISAO) VALUES (1, 7, 'TAMPA', 2)");
    runSql(banco, "INSERT INTO DESENHO (EMPRESA, CADASTRO, DESCRICAO, REVISAO) VALUES (1, 12, 'FUNDO', 1)");
    runSql(banco, "INSERT INTO PRODUTO_DESENHO (EMPRESA, PRODUTO, DESENHO) VALUES (1, 40, 12)");
    EXPECT_TRUE(VerificarEstadoEsquema(banco).pendentes.contains(PassoDesenhoCodigoTexto().descricao));

    EXPECT_GT(executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    EXPECT_EQ(firstValueOrNone(banco, "SELECT LIST(CADASTRO || ':' || DESCRICAO || ':' || REVISAO, ',') FROM "
                                      "(SELECT * FROM DESENHO ORDER BY CADASTRO)"),
              "12:FUNDO:1,7:TAMPA:2");
    EXPECT_EQ(firstValueOrNone(banco, "SELECT D.DESCRICAO FROM PRODUTO_DESENHO P JOIN DESENHO D "
                                      "ON D.EMPRESA = P.EMPRESA AND D.CADASTRO = P.DESENHO"),
              "FUNDO");
    // Letters now, and the keys still hold.
    runSql(banco, "INSERT INTO DESENHO (EMPRESA, CADASTRO, DESCRICAO) VALUES (1, 'DS-7A', 'ENCOSTO')");
    EXPECT_THROW(runSql(banco, "INSERT INTO DESENHO (EMPRESA, CADASTRO, DESCRICAO) VALUES (1, '7', 'OUTRA')"),
                 db::Error);
    EXPECT_THROW(runSql(banco, "INSERT INTO PRODUTO_DESENHO (EMPRESA, PRODUTO, DESENHO) VALUES (1, 40, '12')"),
                 db::Error);
    // The upgraded layout is the one a new database gets.
    EXPECT_EQ(executarAtualizacao(banco), 0);
    banco.drop();
}

// A database made before service orders: the upgrade brings both tables with
// every column and the supplier index, as a new database has them.
TEST_P(AtualizacaoProducao, ServiceOrderTablesReachADatabaseMadeWithoutThem)
{
    RegistrarAtualizacaoProduction();
    // The layout before service orders: what their block of the production
    // file makes dropped again.
    db::Database banco = testsupport::modeloSemTrecho(
        engine(), testsupport::trechoEsquema(
                      QStringLiteral("production/schema.sql"), QStringLiteral("-- Service orders:"),
                      QStringLiteral("CONSTRAINT PK_IT_ORDEM_SERVICO PRIMARY KEY (EMPRESA, NUMERO, SEQ)\n);\n")));
    // That program had run every step it knew.
    concluirPassos(banco);
    EXPECT_EQ(firstValueOrNone(banco, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME LIKE '%ORDEM_SERVICO'"), "0");

    EXPECT_GT(executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    EXPECT_EQ(firstValueOrNone(banco, "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'IT_ORDEM_SERVICO'"),
              "58");
    EXPECT_EQ(firstValueOrNone(banco, "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'ORDEM_SERVICO'"),
              "12");
    EXPECT_EQ(firstValueOrNone(banco, "SELECT RDB$RELATION_NAME FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
                                      "'IDXFORNECEDOR_ORDEM_SERVICO'").trimmed(),
              "ORDEM_SERVICO");
    runSql(banco, "INSERT INTO ORDEM_SERVICO (EMPRESA, NUMERO, FORNECEDOR, STATUS) VALUES (1, 1, 40, 'Pendente')");
    runSql(banco, "INSERT INTO IT_ORDEM_SERVICO (EMPRESA, NUMERO, SEQ, QUANTIDADE_BAIXADA_GRADE_15_2) "
                  "VALUES (1, 1, 1, 2)");
    EXPECT_EQ(executarAtualizacao(banco), 0);
    banco.drop();
}

// Production orders deleted while their sales-order links stayed: the
// upgrade frees those sales orders, keeps the links of stored orders, and
// from then on a deleted order takes its links along.
TEST_P(AtualizacaoProducao, LinksOfDeletedOrdersGoAndDeletesTakeThemFromThenOn)
{
    RegistrarAtualizacaoProduction();
    db::Database banco = testsupport::modeloDesfeito(engine(), {"DROP TRIGGER ORDEM_PRODUCAO_EXCLUSAO"});
    concluirPassos(banco, {PassoVinculosOrdemProducaoExcluida().id});
    runSql(banco, "INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO) VALUES (1, 5)");
    runSql(banco, "INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO) VALUES (2, 6)");
    for (const char* l : {"1, 5, 50", "1, 5, 51", "2, 6, 60", "1, 6, 61", "2, 5, 62"})
        runSql(banco, QStringLiteral("INSERT INTO IT_ORDEM_PRODUCAO_PEDIDOS (EMPRESA, ORDEM_PRODUCAO, PEDIDO) "
                                     "VALUES (%1)").arg(QLatin1String(l)));
    EXPECT_GT(executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    const QString links = QStringLiteral("SELECT LIST(PEDIDO, ' ') FROM (SELECT PEDIDO FROM IT_ORDEM_PRODUCAO_PEDIDOS "
                                         "ORDER BY PEDIDO)");
    EXPECT_EQ(firstValueOrNone(banco, links), "50 51 60");
    runSql(banco, "DELETE FROM ORDEM_PRODUCAO WHERE EMPRESA = 1 AND NUMERO = 5");
    EXPECT_EQ(firstValueOrNone(banco, links), "60");
    EXPECT_EQ(executarAtualizacao(banco), 0);
    banco.drop();
}

// A database of the previous version, whose order delete left the sector
// and cut rows behind: the upgrade removes those of deleted orders, keeps
// those of stored ones, and from then on a deleted order takes its own along.
TEST_P(AtualizacaoProducao, SectorAndCutRowsOfDeletedOrdersGoAndDeletesTakeThemFromThenOn)
{
    RegistrarAtualizacaoProduction();
    const QString gatilhoAnterior = QStringLiteral(
        "SET TERM ^ ;\n"
        "CREATE OR ALTER TRIGGER ORDEM_PRODUCAO_EXCLUSAO FOR ORDEM_PRODUCAO ACTIVE AFTER DELETE POSITION 0\n"
        "AS\n"
        "BEGIN\n"
        "    DELETE FROM IT_ORDEM_PRODUCAO_PEDIDOS WHERE EMPRESA = OLD.EMPRESA AND ORDEM_PRODUCAO = OLD.NUMERO;\n"
        "END^\n"
        "SET TERM ; ^\n");
    db::Database banco = testsupport::modeloDesfeito(engine(), {}, {gatilhoAnterior});
    concluirPassos(banco, {PassoSetoresCortesOrdemProducaoExcluida().id});
    for (const char* o : {"1, 5", "1, 6", "2, 7"})
        runSql(banco, QStringLiteral("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO) VALUES (%1)").arg(QLatin1String(o)));
    // Company 2 has no order 5, company 1 no order 7.
    for (const char* l : {"1, 5, 1", "1, 5, 2", "2, 5, 1", "1, 7, 1", "2, 7, 1"}) {
        runSql(banco, QStringLiteral("INSERT INTO IT_ORDEM_PRODUCAO_SETOR (EMPRESA, NUMERO, SEQ, QUANTIDADE) "
                                     "VALUES (%1, 2)").arg(QLatin1String(l)));
        runSql(banco, QStringLiteral("INSERT INTO IT_ORDEM_PRODUCAO_CORTE (EMPRESA, NUMERO, SEQ, QUANTIDADE_CORTE) "
                                     "VALUES (%1, 3)").arg(QLatin1String(l)));
    }
    const auto restantes = [&banco](const char* tabela) {
        return firstValueOrNone(banco, QStringLiteral("SELECT LIST(EMPRESA || ':' || NUMERO || ':' || SEQ, ' ') FROM (SELECT * FROM "
                                                      "%1 ORDER BY EMPRESA, NUMERO, SEQ)").arg(QLatin1String(tabela)));
    };
    // That version's delete leaves them.
    runSql(banco, "INSERT INTO IT_ORDEM_PRODUCAO_CORTE (EMPRESA, NUMERO, SEQ) VALUES (1, 6, 1)");
    runSql(banco, "DELETE FROM ORDEM_PRODUCAO WHERE EMPRESA = 1 AND NUMERO = 6");
    EXPECT_EQ(restantes("IT_ORDEM_PRODUCAO_CORTE"), "1:5:1 1:5:2 1:6:1 1:7:1 2:5:1 2:7:1");

    EXPECT_GT(executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    for (const char* tabela : {"IT_ORDEM_PRODUCAO_SETOR", "IT_ORDEM_PRODUCAO_CORTE"})
        EXPECT_EQ(restantes(tabela), "1:5:1 1:5:2 2:7:1") << tabela;
    runSql(banco, "DELETE FROM ORDEM_PRODUCAO WHERE EMPRESA = 1 AND NUMERO = 5");
    for (const char* tabela : {"IT_ORDEM_PRODUCAO_SETOR", "IT_ORDEM_PRODUCAO_CORTE"})
        EXPECT_EQ(restantes(tabela), "2:7:1") << tabela;
    EXPECT_EQ(executarAtualizacao(banco), 0);
    banco.drop();
}

// Reference columns made when they held 18 characters: the upgrade widens
// them to the product's 20, keeping what they hold.
TEST_P(AtualizacaoProducao, ReferenceColumnsWidenToTheProductsReference)
{
    RegistrarAtualizacaoStock();
    RegistrarAtualizacaoProduction();
    const auto estreita = [](const char* arquivo, const char* tabela, const char* fim) {
        const QString atual = testsupport::trechoEsquema(QString::fromLatin1(arquivo),
                                                         QStringLiteral("CREATE TABLE %1 (").arg(tabela),
                                                         QString::fromLatin1(fim));
        QString anterior = atual;
        EXPECT_TRUE(anterior.contains(QLatin1String("    REFERENCIA VARCHAR(20),")));
        anterior.replace(QLatin1String("    REFERENCIA VARCHAR(20),"), QLatin1String("    REFERENCIA VARCHAR(18),"));
        return std::pair{atual, anterior};
    };
    // (LOTE cannot be made again narrower here: procedures depend on it. Its
    // step runs the same widening, checked below on the current layout.)
    db::Database banco = testsupport::modeloTrocandoTrechos(
        engine(), {estreita("stock/schema.sql", "IT_REQUISICAO_MATERIAL_CLIENTE", "\n);\n")});
    concluirPassos(banco, {PassoReferenciaItemRequisicaoCliente().id, PassoReferenciaLote().id});
    runSql(banco, "INSERT INTO IT_REQUISICAO_MATERIAL_CLIENTE (EMPRESA, NUMERO, SEQ, REFERENCIA) "
                  "VALUES (1, 1, 1, 'CABO-DE-ACO-INOX3')");
    runSql(banco, "INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA) VALUES (1, 1, 'JAQUETA-COURO-PRE')");
    const QString vinte = QStringLiteral("'CABO-DE-ACO-INOX-316'");
    EXPECT_THROW(runSql(banco, "UPDATE IT_REQUISICAO_MATERIAL_CLIENTE SET REFERENCIA = " + vinte), db::Error);

    EXPECT_GT(executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    EXPECT_EQ(firstValueOrNone(banco, "SELECT REFERENCIA FROM IT_REQUISICAO_MATERIAL_CLIENTE"), "CABO-DE-ACO-INOX3");
    EXPECT_EQ(firstValueOrNone(banco, "SELECT REFERENCIA FROM LOTE"), "JAQUETA-COURO-PRE");
    for (const char* tabela : {"IT_REQUISICAO_MATERIAL_CLIENTE", "LOTE"}) {
        runSql(banco, QStringLiteral("UPDATE %1 SET REFERENCIA = %2").arg(tabela, vinte));
        EXPECT_EQ(firstValueOrNone(banco, QStringLiteral("SELECT REFERENCIA FROM %1").arg(tabela)), "CABO-DE-ACO-INOX-316");
    }
    EXPECT_EQ(executarAtualizacao(banco), 0);
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoProducao);
