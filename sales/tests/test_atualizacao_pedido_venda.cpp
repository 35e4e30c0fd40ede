// A database made before the order items kept their share of the order's
// discount: the upgrade adds the column once, and the items stored before
// keep every value they had, with no share until their order is saved again.
#include "maintenance/atualizacao_esquema.h"
#include "platform/db/query.h"
#include "sales/atualizacao_pedido_venda.h"
#include "sales/regras_item_pedido_venda.h"
#include "tests/support/modelo_sem_trecho.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

QString valor(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.open();
    const QString v = q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString();
    tr.commit();
    return v;
}

} // namespace

class AtualizacaoPedidoVenda : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoPedidoVenda, ItemsStoredBeforeTakeTheDiscountShareColumnAndKeepTheirValues)
{
    RegistrarAtualizacaoSales();
    db::Database banco = testsupport::modeloDesfeito(
        engine(), {QStringLiteral("ALTER TABLE IT_PEDIDO_VENDA DROP VALOR_DESCONTO_RATEADO")});
    testsupport::concluirPassosMenos(banco, PassoDescontoRateadoItemPedido().id);
    testsupport::runSql(banco, "INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, VALOR_DESCONTO, TOTAL) VALUES (1, 5, 10, 90)");
    testsupport::runSql(banco, "INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, TOTAL, BASE_ICMS, VALOR_FRETE_RATEADO) "
                               "VALUES (1, 5, 1, 100, 100, 2.5)");
    const EstadoEsquema estado = VerificarEstadoEsquema(banco);
    EXPECT_EQ(estado.situacao, SituacaoEsquema::Pendente);
    EXPECT_TRUE(estado.pendentes.contains(PassoDescontoRateadoItemPedido().descricao))
        << estado.pendentes.join('|').toStdString();

    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    for (const auto& [coluna, esperado] : {std::pair{"TOTAL", "100"}, std::pair{"BASE_ICMS", "100"},
                                           std::pair{"VALOR_FRETE_RATEADO", "2.5"},
                                           std::pair{"VALOR_DESCONTO_RATEADO", "<null>"}})
        EXPECT_EQ(valor(banco, QStringLiteral("SELECT %1 FROM IT_PEDIDO_VENDA WHERE EMPRESA = 1 AND NUMERO = 5 AND SEQ = 1")
                                   .arg(QLatin1String(coluna))),
                  QLatin1String(esperado))
            << coluna;
    // Done once: a second run sends nothing.
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

// Items stored before their saves recorded whether they reserved their lot:
// the upgrade adds the column, leaves them unrecorded, and the order's
// cancellation still releases them as before.
TEST_P(AtualizacaoPedidoVenda, ItemsStoredBeforeRecordNothingAndAreReleasedAsBefore)
{
    RegistrarAtualizacaoSales();
    db::Database banco =
        testsupport::modeloDesfeito(engine(), {QStringLiteral("ALTER TABLE IT_PEDIDO_VENDA DROP LOTE_LANCADO")});
    testsupport::concluirPassosMenos(banco, PassoLoteLancadoItemPedido().id);
    for (const char* sql : {"INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (1, 6, 'Pendente')",
                            "INSERT INTO LOTE (EMPRESA, NUMERO, QUANTIDADE, EMPENHADA, FATURADO) VALUES (1, 6, 100, 4, 0)",
                            "INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, LOTE) VALUES (1, 6, 1, 4, 6)"})
        testsupport::runSql(banco, QString::fromLatin1(sql));
    EXPECT_TRUE(VerificarEstadoEsquema(banco).pendentes.contains(PassoLoteLancadoItemPedido().descricao));
    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    EXPECT_EQ(valor(banco, "SELECT LOTE_LANCADO FROM IT_PEDIDO_VENDA WHERE EMPRESA = 1 AND NUMERO = 6"), "<null>");
    {
        db::Transaction tr(banco);
        LiberarLoteItemPedido(tr, 1, 6, 1);
        tr.commit();
    }
    EXPECT_EQ(valor(banco, "SELECT EMPENHADA FROM LOTE WHERE EMPRESA = 1 AND NUMERO = 6"), "0");
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoPedidoVenda);
