// The machines' hours map end to end: machines and daily control records
// stored by their own screens, the map opened from its menu item, generated,
// previewed and its PDF read back; and the indexes the production maps read
// through, brought to a database of the earlier layout by the upgrade.
#include "reports/stock_production/telas_stock_production.h"
#include "reports/stock_production/urel_mapa_producao_controle_corte.h"
#include "reports/stock_production/urel_mapa_producao_horas_mensais_trabalhadas_por_maquina.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "maintenance/atualizacao_esquema.h"
#include "platform/db/script.h"
#include "platform/report/preview.h"
#include "production/ucad_maquina.h"
#include "production/umov_controle_producao_diaria.h"
#include "tests/support/modelo_banco.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/relatorios_teste.h"
#include "reports/stock_production/tests/integracao_mapas.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using relatoriosteste::RelatorioTeste;
namespace im = integracaomapas;

namespace {

// Runs the production hours map against a real database on each engine. The fixture registers the
// screens and grants their permissions; one test then checks the indexes and query plans of an
// upgraded database, and the other follows a few records from their entry screens to the text of
// the printed PDF. In that second test each stage feeds the next: the stored rows are asserted
// before the map is opened, so a failure in an entry screen is not taken for one in the report.
// The expected figures are computed in the test from the same hours it stored.
class HorasProducaoIntegracao : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasStockProduction();
        // Forms are registered under their class name as text. The permission names below are
        // those class names without the leading T, so renaming a screen means changing both.
        RegistrarFormulario<Tfrmcad_maquina>(QStringLiteral("Tfrmcad_maquina"));
        RegistrarFormulario<Tfrmmov_controle_producao_diaria>(QStringLiteral("Tfrmmov_controle_producao_diaria"));
        permitir(QStringLiteral("frmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina"), 38202);
        permitir(QStringLiteral("frmcad_maquina"), 38207);
        permitir(QStringLiteral("frmmov_controle_producao_diaria"), 38208);
    }

    // Plays a user's visit to the code field by calling its handlers in order: enter, type, typed,
    // leave. They are called directly, so the result does not hang on real focus changes.
    // Selecting everything first makes the keys replace a code already in the field instead of
    // adding to it.
    static void digitarCodigo(TfrmCadastroBase& t, const QString& codigo)
    {
        t.entrouCodigo();
        t.edtCadastro->selectAll();
        QTest::keyClicks(t.edtCadastro, codigo);
        t.digitouCodigo();
        t.saiuCodigo();
    }
};

} // namespace

// One upgrade run for every index the production maps read through: the
// hours maps' and the orders' issue dates, the production orders' status and
// load, the product stock entries' dates, the requisition items' cost
// centres.
TEST_P(HorasProducaoIntegracao, ProductionMapIndexesReachAnEarlierLayoutThroughTheUpgrade)
{
    // The column lists are compared as whole text, so a changed order fails as well as a missing
    // column; an index serves a search through its leading columns, which is why the order counts.
    const struct {
        const char* indice;
        const char* colunas;
    } indices[] = {{"IDXEMISSAO_CONTROLE_PROD_DIARIA", "EMPRESA,EMISSAO"},
                   {"IDXLOTE_CONTROLE_PROD_DIARIA", "EMPRESA,LOTE"},
                   {"IDXCENTRO_CUSTO_MAQUINA", "EMPRESA,CENTRO_CUSTO"},
                   {"IDXEMISSAO_ORDEM_PRODUCAO", "EMPRESA,EMISSAO"},
                   {"IDXSTATUS_CARGA_ORDEM_PRODUCAO", "EMPRESA,STATUS,NUMERO_CARGA"},
                   {"IDXEMISSAO_ORDEM_SERVICO", "EMPRESA,EMISSAO"},
                   {"IDXEMISSAO_ENTRADA_ESTOQUE_PROD", "EMPRESA,EMISSAO"},
                   {"IDXCENTRO_CUSTO_IT_REQ_MAT", "EMPRESA,CENTRO_CUSTO"},
                   // Stock at a past date: the movement dates, the structures.
                   {"IDXEMISSAO_BAIXA_ESTOQUE_PROD", "EMPRESA,EMISSAO"},
                   {"IDXEMISSAO_ENTRADA_ESTOQUE_MAT", "EMPRESA,EMISSAO"},
                   {"IDXDATA_ACERTO_ESTOQUE_MATERIA", "EMPRESA,DATA"},
                   {"IDXESTRUTURA_PRODUTO", "EMPRESA,ESTRUTURA"},
                   {"IDXESTRUTURA_PRODUTO_PRODUTO", "EMPRESA,ESTRUTURA_PRODUTO"}};
    // The earlier layout has none of these; the upgrade brings them.
    for (const char* i : {"IDXEMISSAO_CONTROLE_PROD_DIARIA", "IDXCENTRO_CUSTO_MAQUINA", "IDXEMISSAO_ORDEM_PRODUCAO",
                          "IDXSTATUS_CARGA_ORDEM_PRODUCAO", "IDXEMISSAO_ENTRADA_ESTOQUE_PROD",
                          "IDXCENTRO_CUSTO_IT_REQ_MAT", "IDXEMISSAO_BAIXA_ESTOQUE_PROD", "IDXEMISSAO_ENTRADA_ESTOQUE_MAT",
                          "IDXDATA_ACERTO_ESTOQUE_MATERIA", "IDXESTRUTURA_PRODUTO", "IDXESTRUTURA_PRODUTO_PRODUTO"})
        ASSERT_FALSE(testsupport::earlierLayoutNames(QString::fromLatin1(i))) << i;
    // The test body runs once per engine in the same process, so the counter keeps the file names
    // apart; the process id does the same for test runs going on at the same time.
    static int contador = 0;
    db::Database anterior = im::anteriorAtualizado(
        GetParam(), QStringLiteral("horas_anterior_%1_%2.fdb").arg(++contador).arg(QCoreApplication::applicationPid()));
    for (const auto& i : indices)
        EXPECT_EQ(im::valor(anterior, im::segmentos(i.indice)), i.colunas) << i.indice;
    // The cut control reads each kind of order of the period through its issue date.
    const QStringList sql = Tfrmrel_mapa_producao_controle_corte::consultas();
    // Used only to prepare the queries and ask for their plans; no parameter is set and no row is
    // read.
    db::Transaction tr(anterior);
    // consulta is a position in the list returned by consultas(), so inserting or moving a
    // statement there means renumbering these rows. The first two statements both go through the
    // sales order index.
    const struct {
        int consulta;
        const char* indice;
    } planos[] = {{0, "IDXEMISSAO_PEDIDO_VENDA"},
                  {1, "IDXEMISSAO_PEDIDO_VENDA"},
                  {2, "IDXEMISSAO_ORDEM_PRODUCAO"},
                  {3, "IDXEMISSAO_ORDEM_SERVICO"}};
    for (const auto& p : planos) {
        db::Query q(tr, sql[p.consulta]);
        EXPECT_TRUE(q.plan().contains(QLatin1String(p.indice))) << q.plan().toStdString();
    }
    // Ended before the drop, so that no transaction is still open on a database that is about to
    // disappear.
    tr.commit();
    anterior.drop();
}

TEST_P(HorasProducaoIntegracao, MachineHoursFromTheirScreensToThePdf)
{
    // These rows exist so that the codes entered in the screens below refer to something: cost
    // centre 3, sector 01, shift 2 and production order 7.
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'USINAGEM')", {{"E", EmpresaAtual}});
    executar("INSERT INTO SETOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01', 'CORTE')", {{"E", EmpresaAtual}});
    executar("INSERT INTO HORARIO_TRABALHO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'NOITE')", {{"E", EmpresaAtual}});
    executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, STATUS) VALUES (:E, 7, 'Pendente')", {{"E", EmpresaAtual}});
    // Declared before the first screen, so it is in place for any dialog opened from here to the
    // end of the test.
    testsupport::ScriptedDialogs d;

    // Two machines through their register: eight hours on weekdays, four on
    // Saturdays for the first; ten on weekdays for the second.
    const struct {
        const char* codigo;
        const char* descricao;
        const char* semana;
        const char* sabado;
    } maquinas[] = {{"1", "TORNO CNC", "08:00", "04:00"}, {"2", "FRESADORA", "10:00", "00:00"}};
    // A fresh screen for each machine, so no field value carries over from the first to the
    // second.
    for (const auto& m : maquinas) {
        Tfrmcad_maquina t;
        t.show();
        digitarCodigo(t, QString::fromLatin1(m.codigo));
        t.query1->field("DESCRICAO").setValue(QString::fromLatin1(m.descricao));
        t.query1->field("CENTRO_CUSTO").setValue(3);
        for (const char* dia : {"SEGUNDA", "TERCA", "QUARTA", "QUINTA", "SEXTA"})
            t.query1->field(QStringLiteral("HORA_DISPONIVEL_") + QLatin1String(dia)).setText(QString::fromLatin1(m.semana));
        t.query1->field("HORA_DISPONIVEL_SABADO").setText(QString::fromLatin1(m.sabado));
        t.gravar(ui::Trigger::Button);
        t.close();
    }
    // The ordered inner select fixes the sequence of the joined text. The first machine reads as
    // code 1, Monday 08:00, Saturday 04:00 and Sunday 00:00; Sunday was never filled in, so this
    // also pins its default.
    ASSERT_EQ(im::valor(banco, QStringLiteral("SELECT LIST(CADASTRO || ':' || HORA_DISPONIVEL_SEGUNDA || ':' || "
                                               "HORA_DISPONIVEL_SABADO || ':' || HORA_DISPONIVEL_DOMINGO) FROM (SELECT "
                                               "* FROM MAQUINA WHERE EMPRESA = %1 ORDER BY CADASTRO)")
                                    .arg(EmpresaAtual)),
              "1:08:00:04:00:00:00,2:10:00:00:00:00:00");

    // Three daily controls through their screen (dated today, 15/03/2024).
    for (int i = 0; i < 3; ++i) {
        // Each pass stores a record of its own through a new screen; all three belong to the same
        // order, sector and shift.
        Tfrmmov_controle_producao_diaria t;
        t.show();
        t.limpar();
        t.query1->field(QStringLiteral("NUMERO_ORDEM_PRODUCAO")).setString(QStringLiteral("7"));
        // Setting a field from code does not make the cursor leave its edit, so the exit handlers
        // are called by hand here and for the shift.
        t.edtnumero_ordem_producaoExit();
        t.aplicarSetor(QStringLiteral("01"));
        t.query1->field(QStringLiteral("HORARIO_TRABALHO")).setInt(2);
        t.edthorario_trabalhoExit();
        t.gravar(ui::Trigger::Button);
        t.close();
    }
    // The numbers are assigned when the screen saves, so they are read back and not assumed. Their
    // ascending order is what pairs numeros[i] with horas[i] below.
    QList<int> numeros;
    for (const QString& n : im::valor(banco, QStringLiteral("SELECT LIST(NUMERO) FROM (SELECT NUMERO FROM "
                                                             "CONTROLE_PRODUCAO_DIARIA WHERE EMPRESA = %1 ORDER BY "
                                                             "NUMERO)")
                                                  .arg(EmpresaAtual))
                               .split(QLatin1Char(',')))
        numeros << n.toInt();
    ASSERT_EQ(numeros.size(), 3);
    // Three distinct numbers on this one date show that no record replaced another and that all of
    // them fall in the month the map is expected to print.
    ASSERT_EQ(im::valor(banco, QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM CONTROLE_PRODUCAO_DIARIA WHERE "
                                               "EMPRESA = %1 AND EMISSAO = '2024-03-15'")
                                    .arg(EmpresaAtual)),
              "3");
    // Machine and hours: kept on the record, no screen types them.
    const struct {
        // Productive and occurrence hours both count as worked. Machine 1 has two records, which
        // have to be summed: 05:00 + 01:30 + 02:00 + 00:15 = 08:45. Machine 2 has 03:20.
        int maquina;
        const char* produtivas;
        const char* ocorrencias;
    } horas[] = {{1, "05:00", "01:30"}, {1, "02:00", "00:15"}, {2, "03:20", "00:00"}};
    for (int i = 0; i < 3; ++i)
        executar("UPDATE CONTROLE_PRODUCAO_DIARIA SET MAQUINA = :M, TOTAL_HORAS_PRODUTIVAS = :P, "
                 "TOTAL_HORAS_OCORRENCIAS = :O WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numeros[i]}, {"M", horas[i].maquina},
                  {"P", QString::fromLatin1(horas[i].produtivas)}, {"O", QString::fromLatin1(horas[i].ocorrencias)}});

    // The map from its menu item, generated and previewed; the preview saves its PDF.
    QMainWindow janela;
    // The callback derives the form class from the menu entry itself, so a wrong link between
    // entry and class shows up as a missing map window further down.
    MontarMenuPrincipal(
        &janela, nullptr, nullptr,
        [](const EntradaMenu& e, QObject* remetente) { AbrirFormulario(ClasseFormularioEntrada(e), remetente, false); },
        {});
    // The item under the expected submenu is preferred; the second search accepts the caption
    // alone when no action has that parent.
    QAction* item = nullptr;
    for (QAction* a : janela.findChildren<QAction*>())
        if (a->text() == QStringLiteral("5.4.3.1 - Horas Mensais Trabalhadas...") &&
            a->parent() && a->parent()->objectName() == QStringLiteral("mn5_4_3"))
            item = a;
    if (!item)
        for (QAction* a : janela.findChildren<QAction*>())
            if (a->text() == QStringLiteral("5.4.3.1 - Horas Mensais Trabalhadas..."))
                item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    // A QPointer turns null if the form is deleted, which makes the later check that the screen is
    // still there possible. Triggering the action returns no form, so it is looked up among the
    // visible top-level windows.
    QPointer<Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina> tela;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina*>(w); t && t->isVisible())
            tela = t;
    ASSERT_FALSE(tela.isNull());
    tela->btngerar->click();
    ASSERT_EQ(tela->tbtemp->recordCount(), 3);

    // The folder and the PDF in it are removed when this object goes out of scope, so the file has
    // to be read before the test ends.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("horas_maquinas.pdf"));
    bool salvo = false;
    // Both handlers must be set before the click, because the click does not return until the
    // windows it opens are closed: first the choice of destination, then the preview that writes
    // the PDF and sets salvo.
    d.onDialog(relatoriosteste::destinoVideo());
    im::salvarPrevia(pdf, salvo);
    tela->btnImprimir->click();
    ASSERT_TRUE(salvo);
    // The screen stays for another request.
    EXPECT_FALSE(tela.isNull());

    // March 2024: 21 weekdays and 5 Saturdays.
    const int programado1 = 21 * 8 * 60 + 5 * 4 * 60, programado2 = 21 * 10 * 60;
    // In minutes: 390 + 135 = 525 for the first machine and 200 for the second.
    const int trabalhado1 = (5 * 60 + 90) + (2 * 60 + 15), trabalhado2 = 3 * 60 + 20;
    // A formatter of the test's own, so a fault in the program's hours text cannot cancel itself
    // out in the comparison. Two digits are a minimum: 11280 minutes give 188:00.
    const auto hh = [](int m) {
        return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
    };
    const QString texto = pdfteste::textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Mapa do Controle de Produção das Horas Mensais Trabalhadas das Máquinas")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Malharia Teste %1 Ltda").arg(EmpresaAtual)));
    EXPECT_TRUE(texto.contains(QStringLiteral("Tela: 5.4.3.1")));
    // The test sets no month, so March 2024 has to come from the screen. The pattern allows any
    // run of blanks, since spacing in text taken from a PDF depends on the layout.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Mês / Ano..:\\s+Março / 2024"))));
    // The 15th was a Friday; the machines' lines end with scheduled, worked and idle.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Sex\\s"))));
    // The first figure is the cell of the only day with hours, followed by the month's three:
    // 08:45, then 188:00 scheduled, 08:45 worked and 179:15 idle.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("TORNO CNC\\s+%1\\s+%2\\s+%3\\s+%4")
                                                      .arg(hh(trabalhado1), hh(programado1), hh(trabalhado1),
                                                           hh(programado1 - trabalhado1)))))
        << texto.toStdString();
    // The same line for the second machine: 03:20, then 210:00, 03:20 and 206:40.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("FRESADORA\\s+%1\\s+%2\\s+%3\\s+%4")
                                                      .arg(hh(trabalhado2), hh(programado2), hh(trabalhado2),
                                                           hh(programado2 - trabalhado2)))));
    // Only one day has hours, so the sum of both machines, 525 + 200 = 725 minutes or 12:05,
    // appears twice in a row.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("T\\.O\\.T\\.A\\.L ==>\\s+%1\\s+%1")
                                                      .arg(hh(trabalhado1 + trabalhado2)))));
    tela->close();
}

// Instantiates the parameterised tests; without it their bodies would not run. GetParam() then
// yields the engine.
KELMARIS_ON_BOTH_ENGINES(HorasProducaoIntegracao);
