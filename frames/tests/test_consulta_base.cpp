#include "frames/consulta_base.h"
#include "services/globais.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "platform/db/query.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using testsupport::ScriptedDialogs;

namespace {

const int kEmpresa = testsupport::novaEmpresa();

// A master table of this test only, with the indexes a lookup walks in both
// directions.
void criarTabela(db::Database& banco)
{
    if (banco.tables().contains(QStringLiteral("CONSULTA_BASE_TESTE")))
        return;
    db::Transaction tr(banco);
    tr.start();
    for (const char* ddl :
         {"CREATE TABLE CONSULTA_BASE_TESTE (EMPRESA INTEGER NOT NULL, CADASTRO INTEGER NOT NULL, "
          "DESCRICAO VARCHAR(60), GRUPO INTEGER, INATIVO CHAR(1), PRIMARY KEY (EMPRESA, CADASTRO))",
          "CREATE INDEX IDXDESC_CBT ON CONSULTA_BASE_TESTE (EMPRESA, DESCRICAO, CADASTRO)",
          "CREATE DESCENDING INDEX IDXDESC_D_CBT ON CONSULTA_BASE_TESTE (EMPRESA, DESCRICAO, CADASTRO)",
          "CREATE DESCENDING INDEX IDXCAD_D_CBT ON CONSULTA_BASE_TESTE (EMPRESA, CADASTRO)"}) {
        db::Query ddlq(tr, QString::fromUtf8(ddl));
        ddlq.execute();
        tr.commitRetaining();
    }
    tr.commit();
}

struct Linha {
    int codigo;
    const char* descricao;
    int grupo;
    const char* inativo; // nullptr: NULL
};

DeclaracaoConsulta declaracao(int janela = 4)
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta de Teste");
    d.tabela = QStringLiteral("CONSULTA_BASE_TESTE");
    d.colunas = {{"CADASTRO", "Cadastro", 52}, {"DESCRICAO", "Descrição", 300}};
    d.camposExtras = {QStringLiteral("GRUPO")};
    d.temInativo = true;
    d.tamanhoJanela = janela;
    return d;
}

class ConsultaBaseTest : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        banco = open();
        criarTabela(banco);
        db::Transaction tr(banco);
        tr.start();
        db::Query apaga(tr, "DELETE FROM CONSULTA_BASE_TESTE WHERE EMPRESA = :E");
        apaga.setInt("E", kEmpresa);
        apaga.execute();
        const Linha linhas[] = {
            {1, "ABACAXI", 1, "1"},      {2, "BANANA", 1, nullptr},   {3, "CAJU", 2, "2"},
            {4, "DAMASCO", 2, "1"},      {5, "BANANADA", 1, "1"},     {6, "GOIABA", 2, "1"},
            {7, "JACA", 1, "1"},         {8, "LARANJA", 2, "1"},      {9, "MANGA", 1, "2"},
            {10, "MARACUJA", 2, "1"},    {11, "PERA", 1, "1"},        {12, "UVA", 2, "1"},
            {13, "BANANA", 2, "1"}, // same name as 2: the code breaks the tie
        };
        for (const Linha& l : linhas) {
            db::Query ins(tr, "INSERT INTO CONSULTA_BASE_TESTE (EMPRESA, CADASTRO, DESCRICAO, GRUPO, INATIVO) "
                              "VALUES (:E, :C, :D, :G, :I)");
            ins.setInt("E", kEmpresa);
            ins.setInt("C", l.codigo);
            ins.setString("D", QString::fromUtf8(l.descricao));
            ins.setInt("G", l.grupo);
            if (l.inativo)
                ins.setString("I", l.inativo);
            else
                ins.setNull("I");
            ins.execute();
        }
        // Another company's row must never show.
        db::Query outra(tr, "UPDATE OR INSERT INTO CONSULTA_BASE_TESTE (EMPRESA, CADASTRO, DESCRICAO) "
                            "VALUES (:E, 1, 'BANANA DE OUTRA')");
        outra.setInt("E", kEmpresa + 1);
        outra.execute();
        tr.commit();
        EmpresaAtual = kEmpresa;
        ReiniciarProtocoloPesquisa();
        // This test's lookup, registered as the program registers its own:
        // the access check refuses a screen whose name it does not know.
        RegistrarFormulario(QStringLiteral("Tfrmcons_teste"),
                            [this] { return new TfrmConsultaBase("frmcons_teste", declaracao(), banco); });
    }
    void TearDown() override
    {
        RegistrarFormulario(QStringLiteral("Tfrmcons_teste"), {});
        ReiniciarProtocoloPesquisa();
    }

    static std::vector<int> codigos(const JanelaConsulta& j)
    {
        std::vector<int> r;
        for (int i = 0; i < j.rowCount(); ++i)
            r.push_back(j.codigo(i));
        return r;
    }

    db::Database banco;
};

using V = std::vector<int>;

TEST_P(ConsultaBaseTest, TypedValuePositionsAtTheNearestKeyInEitherOrder)
{
    JanelaConsulta j(banco, declaracao(3));
    // Description order: from the first name at or after the value.
    EXPECT_EQ(j.listar("BANANAS"), QString("BANANAS"));
    EXPECT_EQ(codigos(j), (V{4, 6, 7}));
    EXPECT_EQ(j.currentRow(), 0);
    j.listar("BANANA");
    EXPECT_EQ(codigos(j), (V{2, 13, 5})); // ties in code order
    // Code order: an empty value lists from code 0, the start of the table.
    j.definirOrdem(-1);
    j.listar("");
    EXPECT_EQ(codigos(j), (V{1, 2, 4}));
    j.listar("7");
    EXPECT_EQ(codigos(j), (V{7, 8, 10}));
    // A value past every key, or beyond an integer: an empty list, no failure.
    j.listar("99999999999999");
    EXPECT_EQ(j.rowCount(), 0);
    EXPECT_EQ(j.codigoAtual(), 0);
}

TEST_P(ConsultaBaseTest, ContainsSearchIsBoundAndKeepsPercentText)
{
    JanelaConsulta j(banco, declaracao(10));
    EXPECT_EQ(j.listar("*ANA"), QString("%ANA%"));
    EXPECT_EQ(codigos(j), (V{2, 13, 5})); // not CAJU nor another company's BANANA
    // Quotes and SQL in the text are only text.
    EXPECT_EQ(j.listar("*A' OR 1=1 --"), QString("%A' OR 1=1 --%"));
    EXPECT_EQ(j.rowCount(), 0);
    // Longer than the column: lists nothing instead of failing.
    j.listar("*" + QString(300, QChar('B')));
    EXPECT_EQ(j.rowCount(), 0);
    EXPECT_FALSE(j.ultimoSql().contains("BBB"));
    j.listar(QString(300, QChar('B'))); // from that value onwards: CAJU is inactive
    EXPECT_EQ(j.codigo(0), 4);
}

TEST_P(ConsultaBaseTest, InactiveRowsOnlyWithTheBoxAndNullCountsAsActive)
{
    JanelaConsulta j(banco, declaracao(20));
    j.definirOrdem(-1);
    j.listar("");
    EXPECT_EQ(codigos(j), (V{1, 2, 4, 5, 6, 7, 8, 10, 11, 12, 13}));
    j.definirListarInativos(true);
    j.listar("");
    EXPECT_EQ(codigos(j), (V{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST_P(ConsultaBaseTest, WindowSlidesDownAndUpWithoutGapsOrRepeats)
{
    for (int ordem : {-1, 0}) {
        SCOPED_TRACE(ordem);
        JanelaConsulta j(banco, declaracao(4));
        j.definirListarInativos(true);
        j.definirOrdem(ordem);
        j.listar("");
        std::vector<int> vistos = codigos(j);
        // Down from the last row of each window to the end of the table.
        for (;;) {
            j.setCurrentRow(j.rowCount() - 1);
            const int antes = j.codigoAtual();
            if (!j.descer())
                break;
            EXPECT_EQ(j.codigo(0), antes);
            EXPECT_EQ(j.currentRow(), 1);
            EXPECT_EQ(j.direcao(), QString("Crescente"));
            for (int i = 1; i < j.rowCount(); ++i)
                vistos.push_back(j.codigo(i));
        }
        EXPECT_EQ(vistos.size(), 13u);
        EXPECT_EQ(std::set<int>(vistos.begin(), vistos.end()).size(), 13u);
        const int ultimo = vistos.back();
        EXPECT_EQ(j.codigoAtual(), ultimo); // nothing beyond: stays

        // Up from the first row of each window back to the start.
        std::vector<int> voltando{j.codigo(0)};
        while (j.subir()) {
            EXPECT_EQ(j.direcao(), QString("Decrescente"));
            EXPECT_EQ(j.currentRow(), j.rowCount() - 1);
            for (int i = j.rowCount() - 1; i >= 0; --i)
                voltando.push_back(j.codigo(i));
        }
        // Every row above the last window, in reverse order, once each.
        std::vector<int> esperado(vistos.begin(), vistos.end());
        const auto inicioUltima = std::find(esperado.begin(), esperado.end(), voltando.front());
        esperado.erase(inicioUltima + 1, esperado.end());
        std::reverse(esperado.begin(), esperado.end());
        EXPECT_EQ(voltando, esperado);
    }
}

// Several rows per code tell themselves apart by chaveLinha's columns,
// however the list is spaced: each spelling slides through every row once.
TEST_P(ConsultaBaseTest, RowKeyColumnsListAndSlideWhateverTheSpacing)
{
    for (const char* chaveLinha : {"GRUPO,DESCRICAO", "GRUPO, DESCRICAO", " GRUPO , DESCRICAO ,"}) {
        SCOPED_TRACE(chaveLinha);
        DeclaracaoConsulta d = declaracao(4);
        d.chaveLinha = QString::fromLatin1(chaveLinha);
        JanelaConsulta j(banco, d);
        j.definirListarInativos(true);
        j.listar("");
        ASSERT_EQ(j.rowCount(), 4);
        std::vector<int> vistos = codigos(j);
        for (;;) {
            j.setCurrentRow(j.rowCount() - 1);
            if (!j.descer())
                break;
            for (int i = 1; i < j.rowCount(); ++i)
                vistos.push_back(j.codigo(i));
        }
        EXPECT_EQ(vistos.size(), 13u);
        EXPECT_EQ(std::set<int>(vistos.begin(), vistos.end()).size(), 13u);
    }
}

TEST_P(ConsultaBaseTest, DescendingLookupListsFromTheTopAndSlidesBothWays)
{
    struct Caso {
        int ordem;
        const char* valor;
        V aPartirDoValor; // the first window from the typed value down
        V todos;          // the whole table, top first
    };
    const Caso casos[] = {
        {-1, "7", {7, 6, 5, 4}, {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {0, "BANANAS", {5, 13, 2, 1}, {12, 11, 10, 9, 8, 7, 6, 4, 3, 5, 13, 2, 1}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ordem);
        DeclaracaoConsulta d = declaracao(4);
        d.decrescente = true;
        JanelaConsulta j(banco, d);
        j.definirListarInativos(true);
        j.definirOrdem(c.ordem);
        j.listar(c.valor);
        EXPECT_EQ(codigos(j), c.aPartirDoValor);
        // Nothing typed: from the top.
        j.listar("");
        V vistos = codigos(j);
        for (;;) {
            j.setCurrentRow(j.rowCount() - 1);
            const int antes = j.codigoAtual();
            if (!j.descer())
                break;
            EXPECT_EQ(j.codigo(0), antes);
            for (int i = 1; i < j.rowCount(); ++i)
                vistos.push_back(j.codigo(i));
        }
        EXPECT_EQ(vistos, c.todos);
        // Back up to the top, each row once.
        V voltando{j.codigo(0)};
        while (j.subir())
            for (int i = j.rowCount() - 1; i >= 0; --i)
                voltando.push_back(j.codigo(i));
        V esperado(c.todos.begin(), std::find(c.todos.begin(), c.todos.end(), voltando.front()) + 1);
        std::reverse(esperado.begin(), esperado.end());
        EXPECT_EQ(voltando, esperado);
    }
}

// A day typed in a date order that runs down, on a column that keeps the
// time: the list starts with that day's last row, not with its midnight.
TEST_P(ConsultaBaseTest, ADayTypedOnADescendingTimestampOrderTakesTheWholeDay)
{
    {
        db::Transaction tr(banco);
        tr.start();
        if (!banco.tables().contains(QStringLiteral("CONSULTA_DATA_TESTE"))) {
            db::Query ddl(tr, "CREATE TABLE CONSULTA_DATA_TESTE (EMPRESA INTEGER NOT NULL, CADASTRO INTEGER NOT NULL, "
                              "DESCRICAO VARCHAR(60), EMISSAO TIMESTAMP, PRIMARY KEY (EMPRESA, CADASTRO))");
            ddl.execute();
            tr.commitRetaining();
        }
        db::Query apaga(tr, "DELETE FROM CONSULTA_DATA_TESTE WHERE EMPRESA = :E");
        apaga.setInt("E", kEmpresa);
        apaga.execute();
        const std::pair<int, QDateTime> linhas[] = {{1, QDateTime(QDate(2026, 3, 10), QTime(0, 0))},
                                                    {2, QDateTime(QDate(2026, 3, 10), QTime(15, 0))},
                                                    {3, QDateTime(QDate(2026, 3, 9), QTime(10, 0))},
                                                    {4, QDateTime(QDate(2026, 3, 11), QTime(0, 0))}};
        for (const auto& [codigo, emissao] : linhas) {
            db::Query ins(tr, "INSERT INTO CONSULTA_DATA_TESTE (EMPRESA, CADASTRO, DESCRICAO, EMISSAO) VALUES "
                              "(:E, :C, 'D', :EM)");
            ins.setInt("E", kEmpresa);
            ins.setInt("C", codigo);
            ins.setDateTime("EM", emissao);
            ins.execute();
        }
        tr.commit();
    }
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta de Datas");
    d.tabela = QStringLiteral("CONSULTA_DATA_TESTE");
    d.colunas = {{"CADASTRO", "Cadastro", 52}, {"EMISSAO", "Emissão", 100}};
    OrdemConsulta emissao;
    emissao.coluna = QStringLiteral("EMISSAO");
    emissao.modo = QStringLiteral("d");
    d.ordens = {emissao};
    d.decrescente = true;
    d.tamanhoJanela = 4;
    JanelaConsulta j(banco, d);
    j.definirOrdem(0);
    j.listar(QStringLiteral("10/03/2026"));
    EXPECT_EQ(codigos(j), (V{2, 1, 3}));
}

TEST_P(ConsultaBaseTest, ScrollBarAndWheelSlideTheWindowAsTheArrowsDo)
{
    ScriptedDialogs d;
    TfrmConsultaBase tela("frmcons_teste", declaracao(4), banco);
    tela.resize(600, 140); // fewer rows visible than the window holds
    tela.show();
    tela.ckInativos->click();
    QTest::qWait(0);
    QScrollBar* barra = tela.grade->verticalScrollBar();
    const std::vector<int> inicial = codigos(tela.janela());
    ASSERT_EQ(inicial.size(), 4u);

    // At the bottom of the window one more step down brings the next rows.
    barra->setValue(barra->maximum());
    const int ultimo = tela.janela().codigo(tela.janela().rowCount() - 1);
    barra->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(tela.janela().codigo(0), ultimo);
    EXPECT_EQ(tela.janela().direcao(), QString("Crescente"));

    // The wheel at the top goes back to the rows before the window.
    barra->setValue(barra->minimum());
    QWheelEvent roda(QPointF(10, 10), tela.grade->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                     QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tela.grade->viewport(), &roda);
    EXPECT_EQ(tela.janela().direcao(), QString("Decrescente"));
    // The window now ends on the row just before where it started.
    EXPECT_EQ(tela.janela().codigo(tela.janela().rowCount() - 1), inicial[2]);
}

TEST_P(ConsultaBaseTest, InactiveBoxKeepsTheContainsSearchUnlessItListsFromTheStart)
{
    ScriptedDialogs d;
    for (bool doInicio : {false, true}) {
        SCOPED_TRACE(doInicio);
        DeclaracaoConsulta decl = declaracao(20);
        decl.inativosDoInicio = doInicio;
        TfrmConsultaBase tela("frmcons_teste", decl, banco);
        tela.show();
        d.onDialog([](QDialog& dlg) {
            auto& p = dynamic_cast<TfrmConsulta&>(dlg);
            p.show();
            QTest::keyClicks(p.edtprocura, "an");
            QTest::keyClick(p.edtprocura, Qt::Key_Return);
            return p.result();
        });
        QTest::keyClick(tela.grade, Qt::Key_Asterisk, Qt::NoModifier);
        EXPECT_EQ(codigos(tela.janela()), (V{2, 13, 5, 8}));
        tela.ckInativos->click();
        if (doInicio) {
            EXPECT_EQ(tela.janela().rowCount(), 13);
            continue;
        }
        EXPECT_EQ(codigos(tela.janela()), (V{2, 13, 5, 8, 9})); // MANGA is inactive
        QTest::keyClick(tela.grade, Qt::Key_F6);
        EXPECT_FALSE(tela.ckInativos->isChecked());
        EXPECT_EQ(codigos(tela.janela()), (V{2, 13, 5, 8}));
        EXPECT_EQ(TextoPesquisa, QString("%AN%"));
    }
}

TEST_P(ConsultaBaseTest, CallersFilterIsAppendedAndBound)
{
    JanelaConsulta j(banco, declaracao(20));
    j.definirOrdem(-1);
    FiltroPesquisa.condicoes = {{"GRUPO", "=", 2}};
    j.listar("");
    EXPECT_EQ(codigos(j), (V{4, 6, 8, 10, 12, 13}));
    EXPECT_TRUE(j.ultimoSql().contains(":FILTRO_1"));
    FiltroPesquisa.condicoes = {{"DESCRICAO", "STARTING WITH", QString("BANANA' OR 'X'='X")}};
    j.listar("");
    EXPECT_EQ(j.rowCount(), 0);
    FiltroPesquisa.condicoes = {{"GRUPO = 2 OR 1", "=", 1}};
    EXPECT_THROW(j.listar(""), std::invalid_argument);
}

TEST_P(ConsultaBaseTest, ScreenAnswersThroughTheProtocol)
{
    ScriptedDialogs d;
    // Choosing a row answers its code; inactive rows are drawn red.
    {
        TfrmConsultaBase tela("frmcons_teste", declaracao(20), banco);
        tela.show();
        QTest::qWait(0);
        EXPECT_FALSE(tela.btnNovo->isVisible());
        tela.ckInativos->click();
        EXPECT_EQ(tela.janela().rowCount(), 13);
        int caju = -1;
        for (int i = 0; i < tela.janela().rowCount(); ++i)
            if (tela.janela().codigo(i) == 3)
                caju = i;
        ASSERT_GE(caju, 0);
        EXPECT_EQ(tela.modelo().data(tela.modelo().index(caju, 1), Qt::ForegroundRole).value<QColor>(),
                  QColor(255, 0, 0));
        EXPECT_NE(tela.modelo().data(tela.modelo().index(0, 1), Qt::ForegroundRole).value<QColor>(),
                  QColor(255, 0, 0));
        tela.grade->setCurrentIndex(tela.modelo().index(caju, 0));
        tela.btnVoltar->click();
        EXPECT_EQ(CodigoSelecionado, 3);
        EXPECT_EQ(TituloTelaAtiva, QString("Consulta de Teste"));
    }
    // "Sair" leaves 0; "Novo" answers only NovoCadastroSolicitado.
    {
        CodigoSelecionado = 0;
        PermiteNovoCadastro = true;
        TfrmConsultaBase tela("frmcons_teste", declaracao(), banco);
        tela.show();
        EXPECT_TRUE(tela.btnNovo->isVisible());
        tela.btnSair->click();
        EXPECT_EQ(CodigoSelecionado, 0);
        EXPECT_FALSE(NovoCadastroSolicitado);
        TfrmConsultaBase nova("frmcons_teste", declaracao(), banco);
        nova.show();
        nova.btnNovo->click();
        EXPECT_TRUE(NovoCadastroSolicitado);
        EXPECT_EQ(CodigoSelecionado, 0);
    }
    // "*" typed on the grid: the prompt in the name order, then the contains listing.
    {
        TfrmConsultaBase tela("frmcons_teste", declaracao(20), banco);
        tela.show();
        tela.caixasOrdem[0]->click(); // the code order
        EXPECT_EQ(tela.janela().ordem(), -1);
        d.onDialog([](QDialog& dlg) {
            auto& p = dynamic_cast<TfrmConsulta&>(dlg);
            EXPECT_EQ(ModoPesquisa, QString("n"));
            EXPECT_EQ(RotuloPesquisa, QString("Descrição"));
            p.show();
            QTest::keyClicks(p.edtprocura, "ana");
            QTest::keyClick(p.edtprocura, Qt::Key_Return);
            return p.result();
        });
        QTest::keyClick(tela.grade, Qt::Key_Asterisk, Qt::NoModifier);
        EXPECT_EQ(tela.janela().ordem(), 0);
        EXPECT_EQ(TextoPesquisa, QString("%ANA%"));
        EXPECT_EQ(codigos(tela.janela()), (V{2, 13, 5}));
        // Enter on the grid chooses the current row.
        QTest::keyClick(tela.grade, Qt::Key_Down);
        QTest::keyClick(tela.grade, Qt::Key_Return);
        EXPECT_EQ(CodigoSelecionado, 13);
    }
    // "#" starts a typed search as a letter does.
    {
        TfrmConsultaBase tela("frmcons_teste", declaracao(20), banco);
        tela.show();
        bool aberto = false;
        d.onDialog([&aberto](QDialog& dlg) {
            aberto = true;
            EXPECT_EQ(TextoPesquisa, QString("#"));
            dlg.reject();
            return dlg.result();
        });
        QTest::keyClick(tela.grade, '#');
        EXPECT_TRUE(aberto);
    }
    // A digit switches to the code order; Esc in the prompt lists from that digit.
    {
        TfrmConsultaBase tela("frmcons_teste", declaracao(20), banco);
        tela.show();
        d.onDialog([](QDialog& dlg) {
            EXPECT_EQ(ModoPesquisa, QString("s"));
            dlg.reject();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(tela.grade, Qt::Key_8);
        EXPECT_EQ(tela.janela().ordem(), -1);
        EXPECT_EQ(codigos(tela.janela()), (V{8, 10, 11, 12, 13}));
        // Ctrl+Delete removes nothing.
        QTest::keyClick(tela.grade, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(tela.janela().rowCount(), 5);
    }
}

// Either Enter key pressed in the list, where the user's focus is, chooses
// the current row and closes the lookup; the keypad's Enter was taken for
// "next field" and left the lookup open.
TEST_P(ConsultaBaseTest, EitherEnterKeyInTheListChoosesTheRow)
{
    ScriptedDialogs d;
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
    } casos[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.tecla));
        CodigoSelecionado = 0;
        TfrmConsultaBase tela("frmcons_teste", declaracao(20), banco);
        tela.show();
        QApplication::setActiveWindow(&tela);
        tela.grade->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), tela.grade);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        const int esperado = tela.janela().codigoAtual();
        ASSERT_GT(esperado, 0);
        QTest::keyClick(QApplication::focusWidget(), c.tecla, c.modificadores);
        EXPECT_EQ(CodigoSelecionado, esperado);
        EXPECT_EQ(tela.result(), int(QDialog::Accepted));
        EXPECT_FALSE(tela.isVisible());
    }
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(ConsultaBaseTest);
