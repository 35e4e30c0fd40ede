// The bar-code index by product and colour brought to a database of the
// earlier layout by the recorded schema upgrade.
#include "reports/stock_production/telas_stock_production.h"
#include "reports/stock_production/urel_mapa_estoque_produto_grade_por_grupo_subgrupo.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "maintenance/atualizacao_esquema.h"
#include "platform/db/script.h"
#include "platform/os/numbers.h"
#include "platform/report/preview.h"
#include "platform/ui/data_controls.h"
#include "products/grades_item.h"
#include "products/saldo_produto.h"
#include "tests/support/modelo_banco.h"
#include "tests/support/relatorios_teste.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>

using relatoriosteste::RelatorioTeste;

namespace {

class EstoqueGradeIntegracao : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasStockProduction();
        permitir(QStringLiteral("frmrel_mapa_estoque_produto_grade_por_grupo_subgrupo"), 38103);
    }
};

// The schema files of the earlier layout kept for the upgrade's tests.
std::vector<db::Script> esquemaAnterior()
{
    const QDir pasta(qEnvironmentVariable("KELMARIS_SOURCE_DIR")
                     + QStringLiteral("/maintenance/tests/dados/esquema_anterior"));
    std::vector<db::Script> s;
    for (const QString& arquivo : pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(pasta.filePath(arquivo));
        if (f.open(QIODevice::ReadOnly))
            s.push_back({arquivo, QString::fromUtf8(f.readAll())});
    }
    return s;
}

QString valor(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString().trimmed();
}

} // namespace

TEST_P(EstoqueGradeIntegracao, BarCodeIndexReachesAnEarlierLayoutThroughTheUpgrade)
{
    const std::vector<db::Script> scripts = esquemaAnterior();
    ASSERT_FALSE(scripts.empty());
    static int contador = 0;
    db::Database anterior = testsupport::modelCopy(
        GetParam(), QStringLiteral("scripts_") + testsupport::scriptsFingerprint(scripts),
        QStringLiteral("estoque_anterior_%1_%2.fdb").arg(++contador).arg(QCoreApplication::applicationPid()),
        [&](const QString& caminho) {
            db::createDatabase(caminho, testsupport::embeddedCredentials(), scripts).detach();
        });
    const QString indice = QStringLiteral("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM "
                                          "RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = 'IDXCOR_PRODUTO_CODIGO_BARRA' "
                                          "ORDER BY RDB$FIELD_POSITION)");
    ASSERT_EQ(valor(anterior, indice), QString());
    {
        db::Transaction tr(anterior);
        db::Query(tr, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (1, 'EMPRESA 1')")).execute();
        db::Query(tr, QStringLiteral("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, COR, "
                                     "TAMANHO, SALDO) VALUES (1, 7, 1, '7891', 2, 'M', 3.5)"))
            .execute();
        tr.commit();
    }
    {
        QTemporaryDir pasta;
        AtualizacaoEsquema motor(anterior, std::make_shared<LogAtualizacao>(pasta.path(), QDateTime::currentDateTime()),
                                 QStringLiteral("ESTACAO_TESTE"), 1);
        motor.Executar();
    }
    EXPECT_EQ(valor(anterior, indice), "EMPRESA,PRODUTO,COR");
    EXPECT_EQ(valor(anterior, QStringLiteral("SELECT CAST(SALDO * 10 AS INTEGER) FROM PRODUTO_CODIGO_BARRA WHERE PRODUTO = 7")), "35");
    anterior.drop();
}

KELMARIS_ON_BOTH_ENGINES(EstoqueGradeIntegracao);
