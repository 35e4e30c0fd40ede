// A database made before time sheets and meals gains their tables and
// indexes through the recorded upgrade, and the screens' statements run on it.
#include "maintenance/atualizacao_esquema.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "tests/support/modelo_banco.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace atualizacaorh {

std::vector<db::Script> esquemaAnterior()
{
    const QDir pasta(qEnvironmentVariable("KELMARIS_SOURCE_DIR") +
                     QStringLiteral("/maintenance/tests/dados/esquema_anterior"));
    std::vector<db::Script> s;
    for (const QString& arquivo : pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(pasta.filePath(arquivo));
        if (f.open(QIODevice::ReadOnly))
            s.push_back({arquivo, QString::fromUtf8(f.readAll())});
    }
    return s;
}

QStringList lista(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next())
        r << q.field(0).asString().trimmed();
    return r;
}

} // namespace atualizacaorh

class AtualizacaoRH : public ::testing::TestWithParam<testsupport::Engine> {};

TEST_P(AtualizacaoRH, TimeSheetAndMealTablesReachAnEarlierLayout)
{
    using namespace atualizacaorh;
    const std::vector<db::Script> scripts = esquemaAnterior();
    ASSERT_FALSE(scripts.empty());
    static int contador = 0;
    db::Database anterior = testsupport::modelCopy(
        GetParam(), QStringLiteral("scripts_") + testsupport::scriptsFingerprint(scripts),
        QStringLiteral("rh_anterior_%1_%2.fdb").arg(++contador).arg(QCoreApplication::applicationPid()),
        [&](const QString& caminho) {
            db::createDatabase(caminho, testsupport::embeddedCredentials(), scripts).detach();
        });
    const QString tabelas = QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('FOLHA_PONTO', "
        "'IT_FOLHA_PONTO', 'CONTROLE_ALIMENTACAO', 'IT_CONTROLE_ALIMENTACAO') ORDER BY 1");
    const QString indices = QStringLiteral(
        "SELECT TRIM(I.RDB$INDEX_NAME) || '=' || (SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM RDB$INDEX_SEGMENTS S "
        "WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME) FROM RDB$INDICES I WHERE I.RDB$INDEX_NAME IN "
        "('IDXFUNCIONARIO_FOLHA_PONTO', 'IDXFUNCIONARIO_IT_CONTROLE_ALIM') ORDER BY 1");
    ASSERT_EQ(lista(anterior, tabelas), QStringList{});
    {
        QTemporaryDir pasta;
        AtualizacaoEsquema motor(anterior, std::make_shared<LogAtualizacao>(pasta.path(), QDateTime::currentDateTime()),
                                 QStringLiteral("ESTACAO_TESTE"), 1);
        motor.Executar();
    }
    EXPECT_EQ(lista(anterior, tabelas),
              (QStringList{"CONTROLE_ALIMENTACAO", "FOLHA_PONTO", "IT_CONTROLE_ALIMENTACAO", "IT_FOLHA_PONTO"}));
    EXPECT_EQ(lista(anterior, indices), (QStringList{"IDXFUNCIONARIO_FOLHA_PONTO=EMPRESA,FUNCIONARIO",
                                                     "IDXFUNCIONARIO_IT_CONTROLE_ALIM=EMPRESA,FUNCIONARIO"}));
    // A sheet and a meal line stored on the upgraded database, keys and all.
    {
        db::Transaction tr(anterior);
        db::Query(tr, QStringLiteral("INSERT INTO FOLHA_PONTO (EMPRESA, NUMERO, FUNCIONARIO) VALUES (1, 1, 1)")).execute();
        db::Query(tr, QStringLiteral("INSERT INTO IT_FOLHA_PONTO (EMPRESA, NUMERO, SEQ, DIA, MOTIVO) "
                                     "VALUES (1, 1, 1, '2024-03-01', '')"))
            .execute();
        db::Query(tr, QStringLiteral("INSERT INTO IT_CONTROLE_ALIMENTACAO (EMPRESA, NUMERO, SEQ, FUNCIONARIO, "
                                     "PERCENTUAL_PAGO_FUNCIONARIO) VALUES (1, 1, 1, 1, 12.5)"))
            .execute();
        tr.commit();
    }
    EXPECT_EQ(lista(anterior, QStringLiteral("SELECT COUNT(*) FROM IT_FOLHA_PONTO I JOIN FOLHA_PONTO F ON "
                                             "F.EMPRESA = I.EMPRESA AND F.NUMERO = I.NUMERO")),
              QStringList{"1"});
    anterior.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoRH);
