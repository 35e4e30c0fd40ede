// The payables' upgrade step on a database whose titles were written before
// they carried an origin: each takes its own kind, once.
#include "payables/atualizacao_pagar.h"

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
using testsupport::executarAtualizacao;
using testsupport::runSql;

// The program's layout as it stood before the titles had their origin kind:
// the column and the index on it dropped from the prepared database.
db::Database bancoAntesDaOrigem(Engine engine)
{
    return testsupport::modeloDesfeito(engine, {QStringLiteral("DROP INDEX IDXORIGEM_PAGAR"),
                                                QStringLiteral("ALTER TABLE PAGAR DROP ORIGEM_DOCUMENTO")});
}

// Every title as "DOCUMENTO/NUMERO=ORIGEM", in key order.
QString origens(const db::Database& banco)
{
    db::Transaction tr(banco);
    db::Query q(tr, QStringLiteral("SELECT DOCUMENTO, NUMERO, ORIGEM_DOCUMENTO FROM PAGAR ORDER BY DOCUMENTO, NUMERO"));
    q.open();
    QStringList linhas;
    for (; !q.eof(); q.next())
        linhas << QStringLiteral("%1/%2=%3").arg(q.field(0).asString(), q.field(1).asString(),
                                                 q.field(2).isNull() ? QStringLiteral("<null>") : q.field(2).asString());
    tr.commit();
    return linhas.join(QLatin1Char(','));
}

} // namespace

class AtualizacaoPagar : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoPagar, TitulosAnterioresRecebemOProprioTipoComoOrigemUmaVez)
{
    RegistrarAtualizacaoPayables();
    db::Database banco = bancoAntesDaOrigem(engine());
    // That program had run every step it knew.
    testsupport::concluirPassosMenos(banco, PassoOrigemDocumentoPagar().id);
    for (const auto& [documento, numero] : {std::pair{"DS", 1}, std::pair{"EN", 2}, std::pair{"OS", 3}})
        runSql(banco, QStringLiteral("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, "
                                     "SALDO) VALUES (1, '%1', 40, %2, '1', 1, 100, 100)")
                          .arg(QLatin1String(documento))
                          .arg(numero));
    const EstadoEsquema estado = VerificarEstadoEsquema(banco);
    EXPECT_EQ(estado.situacao, SituacaoEsquema::Pendente);
    EXPECT_TRUE(estado.pendentes.contains(PassoOrigemDocumentoPagar().descricao)) << estado.pendentes.join('|').toStdString();

    EXPECT_GT(executarAtualizacao(banco), 0);
    // The column came with the step: the titles of before have their kind as origin.
    EXPECT_EQ(origens(banco), QStringLiteral("DS/1=DS,EN/2=EN,OS/3=OS"));
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);

    // A title written afterwards without an origin, and one whose origin
    // differs from its kind: a second run sends nothing and changes neither.
    runSql(banco, QStringLiteral("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO) "
                                 "VALUES (1, 'NF', 40, 4, '1', 1, 50, 50)"));
    runSql(banco, QStringLiteral("UPDATE PAGAR SET ORIGEM_DOCUMENTO = 'DS' WHERE DOCUMENTO = 'EN'"));
    EXPECT_EQ(executarAtualizacao(banco), 0);
    EXPECT_EQ(origens(banco), QStringLiteral("DS/1=DS,EN/2=DS,NF/4=<null>,OS/3=OS"));
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoPagar);
