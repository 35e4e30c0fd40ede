// The upgrade step that gives an invoice's cancellation the production lots
// back, on a database whose invoice rule was made before it did.
#include "maintenance/atualizacao_esquema.h"

#include "platform/db/query.h"
#include "tests/support/modelo_sem_trecho.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace atualizacao_lotes_nota_teste {

using testsupport::Engine;

const QString PassoLotes = QStringLiteral("lotes_nota_fiscal_cancelada");

// The invoice's status rule as it stood before it gave lots back.
db::Database bancoAntesDosLotes(Engine engine)
{
    const QString atual = testsupport::trechoEsquema(QStringLiteral("maintenance/schema.sql"),
                                                     QStringLiteral("CREATE TRIGGER NOTA_01 "),
                                                     QStringLiteral("SET TERM ; ^"));
    const QString de = QStringLiteral("    SELECT TIPO_LOTE FROM PARSIS");
    const QString ate = QStringLiteral("  END\n\n  SELECT BAIXA_PEDIDO_VENDA");
    const qsizetype a = atual.indexOf(de), b = atual.indexOf(ate);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    const QString anterior = QStringLiteral("SET TERM ^ ;\n") + atual.left(a) + atual.mid(b);
    return testsupport::modeloDesfeito(engine, {QStringLiteral("DROP TRIGGER NOTA_01")}, {anterior});
}

QString lote(const db::Database& banco)
{
    db::Transaction tr(banco);
    db::Query q(tr, QStringLiteral("SELECT EMPENHADA || '/' || FATURADO FROM LOTE WHERE EMPRESA = 1 AND NUMERO = 5"));
    q.open();
    const QString v = q.field(0).asString();
    tr.commit();
    return v;
}

class AtualizacaoLotesNota : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoLotesNota, CancelamentoDevolveOLoteDepoisDoPasso)
{
    db::Database banco = bancoAntesDosLotes(engine());
    testsupport::concluirPassosMenos(banco, PassoLotes);
    testsupport::runSql(banco, "UPDATE OR INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA, TIPO_LOTE) "
                       "VALUES (1, '1', '1', 'Lote Producao') MATCHING (EMPRESA)");
    testsupport::runSql(banco, "INSERT INTO LOTE (EMPRESA, NUMERO, QUANTIDADE, EMPENHADA, FATURADO) VALUES (1, 5, 100, 10, 10)");
    for (int numero : {1, 2}) {
        testsupport::runSql(banco, QStringLiteral("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) "
                                          "VALUES (1, 1, %1, 'NFE Autorizada', '1')")
                               .arg(numero));
        testsupport::runSql(banco, QStringLiteral("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, LOTE) "
                                          "VALUES (1, 1, %1, 1, 3, '5')")
                               .arg(numero));
    }
    // The earlier rule: a cancellation leaves the lot as it was.
    testsupport::runSql(banco, "UPDATE NOTA SET STATUS = 'NFE Cancelada' WHERE EMPRESA = 1 AND NUMERO = 1");
    EXPECT_EQ(lote(banco), "10/10");
    EXPECT_TRUE(VerificarEstadoEsquema(banco).pendentes.contains(
        QStringLiteral("Lotes de produção devolvidos pelas notas fiscais canceladas")));

    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    testsupport::runSql(banco, "UPDATE NOTA SET STATUS = 'NFE Cancelada' WHERE EMPRESA = 1 AND NUMERO = 2");
    EXPECT_EQ(lote(banco), "7/7");
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoLotesNota);

} // namespace atualizacao_lotes_nota_teste
