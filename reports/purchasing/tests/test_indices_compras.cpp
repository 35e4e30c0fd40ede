// The indexes the purchasing reports read through reach a database made
// with the earlier layout by the recorded upgrade.
#include "maintenance/atualizacao_esquema.h"
#include "tests/support/modelo_banco.h"
#include "tests/support/rascunho_esquema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Takes a copy of a database in the earlier layout, reads the Firebird system tables to confirm
// that some indexes and the freight column are absent, runs the upgrade engine over it and reads
// the same tables again. The two lambdas serve both halves, so the states before and after are
// compared through identical queries.
TEST(IndicesRelatoriosCompras, EarlierLayoutGetsTheShippingDateIndex)
{
    db::Database anterior = testsupport::earlierLayoutCopy(
        QStringLiteral("compras_indices_%1.fdb").arg(QCoreApplication::applicationPid()));
    // Gives an index's columns in key order, joined by commas, thanks to the ordered inner query.
    // With no such index, LIST has no rows to join and the answer is "<null>".
    const auto segmentos = [&](const char* indice) {
        return testsupport::firstValue(
            anterior, QStringLiteral("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM "
                                     "RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = '%1' ORDER BY RDB$FIELD_POSITION)")
                          .arg(QLatin1String(indice)));
    };
    // ASSERT stops here if the index already exists, as the later checks would then prove nothing
    // about the upgrade.
    ASSERT_EQ(segmentos("IDXDATA_EMBARQUE_PEDIDO_COMPRA"), "<null>");
    // The purchase-invoice maps' indexes and freight type column.
    const auto colunaFrete = [&] {
        return testsupport::firstValue(anterior, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                                                "RDB$RELATION_NAME = 'ENTRADA' AND "
                                                                "RDB$FIELD_NAME = 'TIPO_FRETE'"));
    };
    ASSERT_EQ(segmentos("IDXFORNECEDOR_EMISSAO_ENTRADA"), "<null>");
    ASSERT_EQ(segmentos("IDXCENTRO_CUSTO_IT_ENTRADA"), "<null>");
    ASSERT_EQ(colunaFrete(), "0");
    {
        // Declared before the engine, so the log folder is removed only after the engine that
        // writes to it is gone.
        QTemporaryDir log;
        AtualizacaoEsquema motor(anterior, std::make_shared<LogAtualizacao>(log.path(), QDateTime::currentDateTime()),
                                 QStringLiteral("ESTACAO_TESTE"), 1);
        motor.Executar();
    }
    EXPECT_EQ(segmentos("IDXDATA_EMBARQUE_PEDIDO_COMPRA"), "EMPRESA,DATA_EMBARQUE,NUMERO");
    EXPECT_EQ(segmentos("IDXEMISSAO_PEDIDO_COMPRA"), "EMPRESA,EMISSAO,NUMERO");
    EXPECT_EQ(segmentos("IDXMATERIA_PRIMA_IT_ENTRADA"), "EMPRESA,MATERIA_PRIMA");
    EXPECT_EQ(segmentos("IDXEMISSAO_ENTRADA"), "EMPRESA,EMISSAO,NUMERO");
    EXPECT_EQ(segmentos("IDXFORNECEDOR_EMISSAO_ENTRADA"), "EMPRESA,FORNECEDOR,EMISSAO");
    EXPECT_EQ(segmentos("IDXCENTRO_CUSTO_IT_ENTRADA"), "EMPRESA,CENTRO_CUSTO");
    EXPECT_EQ(colunaFrete(), "1");
    anterior.drop();
}
