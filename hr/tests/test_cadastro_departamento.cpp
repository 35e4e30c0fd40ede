// The registration frame, proven on the department screen (integer code the
// system numbers) and on a table whose code is typed text.
#include "frames/consulta_base.h"
#include "frames/formularios.h"
#include "services/globais.h"
#include "frames/protocolo_pesquisa.h"
#include "tests/support/modulo_teste.h"
#include "frames/uselecao_cadastro_novo.h"
#include "hr/tests/telas_rh_teste.h"
#include "hr/ucad_departamento.h"
#include "platform/db/query.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <optional>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <utility>

using testsupport::ScriptedDialogs;

namespace {

void digitar(QLineEdit* campo, const QString& texto)
{
    campo->selectAll();
    if (texto.isEmpty())
        QTest::keyClick(campo, Qt::Key_Delete);
    else
        QTest::keyClicks(campo, texto);
}

// Answers the out-of-sequence question.
ScriptedDialogs::DialogHandler responderSequencia(bool manter)
{
    return [manter](QDialog& d) {
        auto& p = dynamic_cast<Tfrmselecao_cadastro_novo&>(d);
        (manter ? p.btnSim : p.btnNao)->click();
        return p.result();
    };
}

// Acts on the lookup once it is shown modally.
void naConsulta(std::function<void(TfrmConsultaBase&)> acao)
{
    QTimer::singleShot(0, [acao] {
        auto* c = qobject_cast<TfrmConsultaBase*>(QApplication::activeModalWidget());
        ASSERT_NE(c, nullptr);
        acao(*c);
    });
}

} // namespace

class CadastroDepartamento : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasRH();
        tela = QString::number(concederAcesso({"frmcad_departamento"}).value(0));
    }
    QString tela;

    void departamentos(std::initializer_list<int> codigos)
    {
        for (int c : codigos)
            executar("INSERT INTO DEPARTAMENTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D)",
                     {{"E", EmpresaAtual}, {"C", c}, {"D", QStringLiteral("DEP %1").arg(c)}});
    }

    QString descricaoGravada(int codigo)
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, "SELECT DESCRICAO FROM DEPARTAMENTO WHERE EMPRESA = :E AND CADASTRO = :C");
        q.setInt("E", EmpresaAtual);
        q.setInt("C", codigo);
        q.open();
        return q.isEmpty() ? QStringLiteral("<nenhum>") : q.field("DESCRICAO").asString();
    }

    int linhas()
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, "SELECT COUNT(*) FROM DEPARTAMENTO WHERE EMPRESA = :E");
        q.setInt("E", EmpresaAtual);
        q.open();
        return q.field(0).asInt();
    }

    QStringList historico()
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, "SELECT STATUS, REFERENCIA, TELA_SISTEMA FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO");
        q.setInt("E", EmpresaAtual);
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next())
            r << QStringLiteral("%1|%2|%3").arg(q.field(0).asString(), q.field(1).asString(), q.field(2).asString());
        return r;
    }

    std::unique_ptr<Tfrmcad_departamento> abrir()
    {
        auto t = std::make_unique<Tfrmcad_departamento>();
        t->show();
        return t;
    }
};

TEST_P(CadastroDepartamento, NewRowTakesTheNextCodeAndSavesWithItsHistory)
{
    ScriptedDialogs d;
    auto t = abrir();
    EXPECT_EQ(t->edtCadastro->text(), "1"); // an empty table starts at 1
    EXPECT_EQ(t->ModoCadastro, 1);

    // Required description: told, nothing stored, the row stays.
    d.answerOk();
    t->gravar();
    EXPECT_EQ(d.lastText(),
              "Descrição do Departamento não informado. Preencha o campo para poder salvar o registro...");
    EXPECT_EQ(linhas(), 0);

    digitar(t->edtdescricao, "vendas");
    t->gravar();
    EXPECT_EQ(descricaoGravada(1), "VENDAS");
    EXPECT_EQ(historico(), QStringList{"Inclusão|VENDAS ( 1 )|" + tela});
    EXPECT_EQ(t->edtCadastro->text(), "2");
    EXPECT_EQ(t->edtdescricao->text(), "");

    // Typing a stored code loads it; a change is saved as such.
    t->entrouCodigo();
    digitar(t->edtCadastro, "1");
    t->saiuCodigo();
    EXPECT_EQ(t->ModoCadastro, 0);
    EXPECT_EQ(t->edtdescricao->text(), "VENDAS");
    digitar(t->edtdescricao, "compras");
    t->gravar();
    EXPECT_EQ(descricaoGravada(1), "COMPRAS");
    EXPECT_EQ(historico().last(), "Alteração|COMPRAS ( 1 )|" + tela);
}

TEST_P(CadastroDepartamento, LeavingTheCodeField)
{
    struct Caso {
        const char* digitado;
        int resposta; // -1: no question expected; 0 "Não"; 1 "Sim"
        int modo;
        const char* codigo;
        bool carregou; // a stored row is being edited
    };
    // Stored: 1, 2, 3, 5; the next code is 6.
    const Caso casos[] = {
        {"2", -1, 0, "2", true},
        {"4", -1, 2, "4", false},  // a gap is taken without a question
        {"6", -1, 2, "6", false},  // the next code itself
        {"10", 1, 2, "10", false}, // beyond the sequence, kept
        {"10", 0, 1, "6", false},  // beyond the sequence, the system's code
        {"", -1, 2, "0", false},
    };
    departamentos({1, 2, 3, 5});
    for (const Caso& c : casos) {
        ScriptedDialogs d;
        auto t = abrir();
        t->entrouCodigo();
        if (c.resposta >= 0)
            d.onDialog(responderSequencia(c.resposta == 1));
        digitar(t->edtCadastro, c.digitado);
        t->saiuCodigo();
        EXPECT_EQ(t->ModoCadastro, c.modo) << c.digitado;
        EXPECT_EQ(t->edtCadastro->text(), c.codigo) << c.digitado;
        EXPECT_EQ(t->query1->state() == db::DatasetState::Edit, c.carregou) << c.digitado;
        EXPECT_EQ(d.dialogsShown().size(), c.resposta >= 0 ? 1u : 0u) << c.digitado;
    }
}

// The user types the description first, then a code: only a code that loads
// a stored record replaces what was typed, once the user answered "Não" to
// the question about it ("Cancelar" keeps the new row and its code); a free
// code, kept or replaced by the system's after the question, keeps it, and
// the row is stored with it.
TEST_P(CadastroDepartamento, FieldsTypedBeforeTheCodeStayUnlessItLoadsARecord)
{
    struct Caso {
        const char* digitado;
        int resposta; // -1: no question expected; 0 "Não"; 1 "Sim"
        const char* codigo;
        const char* descricao;
        bool gravar = false;
        std::optional<ui::Button> deixar = std::nullopt; // the answer to leaving what was typed
    };
    // Stored: 1, 2, 3, 5; the next code is 6.
    const Caso casos[] = {
        {"10", 1, "10", "FINANCEIRO"},
        {"10", 0, "6", "FINANCEIRO"},
        {"2", -1, "2", "DEP 2", false, ui::Button::No},
        {"2", -1, "6", "FINANCEIRO", false, ui::Button::Cancel},
        {"4", -1, "4", "FINANCEIRO", true},
    };
    departamentos({1, 2, 3, 5});
    for (const Caso& c : casos) {
        ScriptedDialogs d;
        auto t = abrir();
        QApplication::setActiveWindow(t.get());
        t->edtdescricao->setFocus();
        QApplication::processEvents();
        digitar(t->edtdescricao, "financeiro");
        t->edtCadastro->setFocus();
        QApplication::processEvents();
        if (c.resposta >= 0)
            d.onDialog(responderSequencia(c.resposta == 1));
        if (c.deixar)
            d.answer(*c.deixar);
        digitar(t->edtCadastro, c.digitado);
        t->edtdescricao->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(t->edtCadastro->text(), c.codigo) << c.digitado;
        EXPECT_EQ(t->edtdescricao->text(), c.descricao) << c.digitado;
        EXPECT_EQ(d.dialogsShown().size(), c.resposta >= 0 ? 1u : 0u) << c.digitado;
        EXPECT_EQ(d.shown().size(), c.deixar ? 1u : 0u) << c.digitado;
        if (c.deixar)
            EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O sistema detectou que campos foram alterados.")));
        if (c.gravar) {
            t->gravar();
            EXPECT_EQ(descricaoGravada(4), "FINANCEIRO");
        }
    }
}

// The program's own question boxes, answered as a user answers them: once
// one closes, the screen is active again and the keys the user types next
// reach the field that has the focus, not another window or nowhere.
TEST_P(CadastroDepartamento, KeysTypedRightAfterAQuestionReachTheField)
{
    departamentos({1});
    auto t = abrir();
    telasteste::mostrar(*t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
    const auto digitarNoFoco = [](const QString& texto) {
        QApplication::processEvents();
        QWidget* foco = QApplication::focusWidget();
        if (foco)
            QTest::keyClicks(foco, texto);
        return foco;
    };
    // The out-of-sequence question, raised by the Tab that leaves the code.
    t->edtCadastro->setFocus();
    QApplication::processEvents();
    digitar(t->edtCadastro, "10");
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto* pergunta = qobject_cast<Tfrmselecao_cadastro_novo*>(janela);
        ASSERT_NE(pergunta, nullptr);
        pergunta->btnSim->click();
    });
    QTest::keyClick(t->edtCadastro, Qt::Key_Tab);
    EXPECT_EQ(digitarNoFoco(QStringLiteral("vendas")), t->edtdescricao);
    EXPECT_EQ(QApplication::activeWindow(), t.get());
    EXPECT_EQ(t->edtCadastro->text(), "10");
    EXPECT_EQ(t->edtdescricao->text(), "VENDAS");
    // A message box (the required description on F10): the field it names
    // takes what is typed after "OK".
    digitar(t->edtdescricao, "");
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto* caixa = qobject_cast<QMessageBox*>(janela);
        ASSERT_NE(caixa, nullptr);
        caixa->buttons().value(0)->click();
    });
    t->runAction(QStringLiteral("gravar"), ui::Trigger::Key);
    EXPECT_EQ(digitarNoFoco(QStringLiteral("compras")), t->edtdescricao);
    EXPECT_EQ(t->edtdescricao->text(), "COMPRAS");
    EXPECT_EQ(linhas(), 1);
}

TEST_P(CadastroDepartamento, EmptyOrZeroCodeIsRefusedAndKeepsWhatWasTyped)
{
    ScriptedDialogs d;
    auto t = abrir();
    t->entrouCodigo();
    digitar(t->edtCadastro, "");
    t->saiuCodigo();
    EXPECT_EQ(t->edtCadastro->text(), "0");
    digitar(t->edtdescricao, "manutencao");
    d.answerOk();
    t->gravar();
    EXPECT_EQ(d.lastText(), "Cadastro não informado. Preencha o campo para poder salvar o registro...");
    EXPECT_EQ(linhas(), 0);
    EXPECT_EQ(t->edtdescricao->text(), "MANUTENCAO");
    // Only what the row holds is stored: a code shown but not yet taken by
    // the row is refused as well.
    t->edtCadastro->setText("1");
    d.answerOk();
    t->gravar();
    EXPECT_EQ(linhas(), 0);
}

TEST_P(CadastroDepartamento, PassingThroughTheCodeKeepsTheTypedFields)
{
    ScriptedDialogs d;
    departamentos({1});
    auto t = abrir();
    digitar(t->edtdescricao, "financeiro");
    t->entrouCodigo();
    EXPECT_EQ(t->ModoCadastro, 2); // the row shows the proposed code
    t->saiuCodigo();
    EXPECT_EQ(t->ModoCadastro, 1);
    EXPECT_EQ(t->edtdescricao->text(), "FINANCEIRO");
    // Another station takes the proposed code meanwhile: the save takes the
    // code that is next when it runs, and says so.
    departamentos({2});
    d.answerOk();
    t->gravar();
    EXPECT_EQ(descricaoGravada(3), "FINANCEIRO");
    EXPECT_EQ(d.lastText(), "O código 2 já estava em uso. O registro foi gravado com o código 3.");

    // On a stored row, passing through keeps the pending change.
    t->entrouCodigo();
    digitar(t->edtCadastro, "3");
    t->saiuCodigo();
    digitar(t->edtdescricao, "tesouraria");
    t->entrouCodigo();
    t->saiuCodigo();
    EXPECT_EQ(t->edtdescricao->text(), "TESOURARIA");
    t->gravar();
    EXPECT_EQ(descricaoGravada(3), "TESOURARIA");
}

TEST_P(CadastroDepartamento, ConcurrentSaveTakesTheNextFreeCode)
{
    ScriptedDialogs d;
    auto a = abrir();
    auto b = abrir();
    digitar(a->edtdescricao, "primeiro");
    digitar(b->edtdescricao, "segundo");
    // Both stations chose code 1 (state 2): the second is renumbered.
    for (auto* t : {a.get(), b.get()}) {
        t->entrouCodigo();
        digitar(t->edtCadastro, "1");
        t->saiuCodigo();
        EXPECT_EQ(t->ModoCadastro, 2);
    }
    a->gravar();
    d.answerOk();
    b->gravar();
    EXPECT_EQ(descricaoGravada(1), "PRIMEIRO");
    EXPECT_EQ(descricaoGravada(2), "SEGUNDO");
    EXPECT_EQ(d.lastText(), "O código 1 já estava em uso. O registro foi gravado com o código 2.");
    EXPECT_EQ(historico().last(), "Inclusão|SEGUNDO ( 2 )|" + tela);
}

TEST_P(CadastroDepartamento, SteppingThroughCodes)
{
    struct Caso {
        const char* de;
        void (TfrmCadastroBase::*passo)();
        const char* para;
    };
    const Caso casos[] = {
        {"3", &TfrmCadastroBase::anterior, "2"}, {"1", &TfrmCadastroBase::anterior, "1"},
        {"3", &TfrmCadastroBase::proximo, "5"},  {"5", &TfrmCadastroBase::proximo, "5"},
        {"4", &TfrmCadastroBase::procurar, "3"}, {"5", &TfrmCadastroBase::procurar, "5"},
        {"", &TfrmCadastroBase::proximo, "1"},
    };
    departamentos({1, 2, 3, 5});
    ScriptedDialogs d;
    auto t = abrir();
    for (const Caso& c : casos) {
        t->edtCadastro->setText(c.de);
        (t.get()->*c.passo)();
        EXPECT_EQ(t->edtCadastro->text(), c.para) << c.de;
        EXPECT_EQ(t->ModoCadastro, 0) << c.de;
    }
    t->edtCadastro->setText("2");
    t->proximo();
    EXPECT_EQ(t->edtdescricao->text(), "DEP 3");
}

TEST_P(CadastroDepartamento, Delete)
{
    departamentos({1, 2});
    ScriptedDialogs d;
    auto t = abrir();
    // A new, unsaved row: nothing to delete.
    d.answerOk();
    t->excluir();
    EXPECT_EQ(d.lastText(), "Registro a excluir não definido. Pressione F4 para consultar");

    t->edtCadastro->setText("2");
    t->procurar();
    d.answer(ui::Button::No);
    t->excluir();
    EXPECT_EQ(descricaoGravada(2), "DEP 2");
    EXPECT_EQ(t->ModoCadastro, 1); // a new row follows either way

    t->edtCadastro->setText("2");
    t->procurar();
    d.answer(ui::Button::Yes);
    t->excluir();
    EXPECT_EQ(d.lastText(), "Confirma a exclusão permanente do registro?");
    EXPECT_EQ(descricaoGravada(2), "<nenhum>");
    EXPECT_EQ(historico(), QStringList{"Exclusão|DEP 2 ( 2 )|" + tela});
    EXPECT_EQ(t->edtCadastro->text(), "2"); // the next code again

    // A delete refused while another table refers to the row.
    t->recusarExclusaoSeReferenciado("USUARIO_SISTEMA", "DEPARTAMENTO", "Departamento em uso.");
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, DEPARTAMENTO) VALUES (:E, 1, 'X', 1)",
             {{"E", EmpresaAtual}});
    t->edtCadastro->setText("1");
    t->procurar();
    d.answerOk();
    t->excluir();
    EXPECT_EQ(d.lastText(), "Departamento em uso.");
    EXPECT_EQ(descricaoGravada(1), "DEP 1");
}

// A second station, as the other screens of the folder have it.
using OutraEstacao = EstacaoComModulo;

// The row of a code on the screen.
void mostrar(Tfrmcad_departamento& tela, const QString& codigo)
{
    tela.edtCadastro->setText(codigo);
    tela.procurar();
}

// The department screen open on both stations, on the same row.
std::pair<std::unique_ptr<Tfrmcad_departamento>, std::unique_ptr<Tfrmcad_departamento>>
abrirNasDuas(OutraEstacao& estacao2, const QString& codigo)
{
    auto a = std::make_unique<Tfrmcad_departamento>();
    a->show();
    mostrar(*a, codigo);
    std::unique_ptr<Tfrmcad_departamento> b;
    estacao2.agir([&] {
        b = std::make_unique<Tfrmcad_departamento>();
        b->show();
        mostrar(*b, codigo);
    });
    return {std::move(a), std::move(b)};
}

const QString alteradoPorOutro =
    QString::fromUtf8("O registro foi alterado por outro usuário. Os dados atuais serão carregados.");

TEST_P(CadastroDepartamento, TwoStationsSavingOneRowTheLaterIsRefusedAndSeesTheStoredRow)
{
    departamentos({1});
    ScriptedDialogs d;
    OutraEstacao estacao2(open());
    auto telas = abrirNasDuas(estacao2, "1");
    auto& a = telas.first;
    auto& b = telas.second;
    for (auto* t : {a.get(), b.get()})
        ASSERT_EQ(t->edtdescricao->text(), "DEP 1");
    digitar(a->edtdescricao, "financeiro a");
    a->gravar();
    ASSERT_EQ(descricaoGravada(1), "FINANCEIRO A");

    estacao2.agir([&] {
        digitar(b->edtdescricao, "financeiro b");
        d.answerOk();
        b->gravar();
    });
    EXPECT_EQ(d.lastText(), alteradoPorOutro);
    EXPECT_EQ(descricaoGravada(1), "FINANCEIRO A");
    EXPECT_EQ(linhas(), 1);
    // The stored row is shown, ready to be changed again.
    EXPECT_EQ(b->edtCadastro->text(), "1");
    EXPECT_EQ(b->edtdescricao->text(), "FINANCEIRO A");
    EXPECT_EQ(b->ModoCadastro, 0);
    EXPECT_EQ(historico(), QStringList{"Alteração|FINANCEIRO A ( 1 )|" + tela});

    estacao2.agir([&] {
        digitar(b->edtdescricao, "financeiro b");
        b->gravar();
    });
    EXPECT_EQ(descricaoGravada(1), "FINANCEIRO B");
    EXPECT_EQ(historico().last(), "Alteração|FINANCEIRO B ( 1 )|" + tela);
}

// Runs what another station does while the next message is on the screen.
class DialogosComOutraEstacao : public ScriptedDialogs {
public:
    std::function<void()> enquantoPergunta;
    ui::Button message(const ui::MessageRequest& pedido) override
    {
        if (auto f = std::exchange(enquantoPergunta, nullptr))
            f();
        return ScriptedDialogs::message(pedido);
    }
};

TEST_P(CadastroDepartamento, DeleteAgainstAChangeAndSaveAgainstADeleteAreRefused)
{
    departamentos({1, 2});
    DialogosComOutraEstacao d;
    OutraEstacao estacao2(open());
    auto telas = abrirNasDuas(estacao2, "2");
    auto& a = telas.first;
    auto& b = telas.second;

    // While the first station asks whether to delete, the second saves the row.
    d.enquantoPergunta = [&] {
        estacao2.agir([&] {
            digitar(b->edtdescricao, "compras");
            b->gravar();
        });
    };
    d.answer(ui::Button::Yes).answerOk();
    a->excluir();
    EXPECT_EQ(d.lastText(), alteradoPorOutro);
    EXPECT_EQ(descricaoGravada(2), "COMPRAS");
    EXPECT_EQ(a->edtCadastro->text(), "2");
    EXPECT_EQ(a->edtdescricao->text(), "COMPRAS");
    EXPECT_EQ(historico(), QStringList{"Alteração|COMPRAS ( 2 )|" + tela}); // no deletion logged

    // The second station deletes a row the first one then saves.
    for (auto* t : {a.get(), b.get()})
        mostrar(*t, "1");
    estacao2.agir([&] {
        d.answer(ui::Button::Yes);
        b->excluir();
    });
    ASSERT_EQ(descricaoGravada(1), "<nenhum>");
    digitar(a->edtdescricao, "ressuscitado");
    d.answerOk();
    a->gravar();
    EXPECT_EQ(d.lastText(), alteradoPorOutro);
    EXPECT_EQ(descricaoGravada(1), "<nenhum>");
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(a->ModoCadastro, 1); // nothing stored under the code: a new row
    EXPECT_TRUE(a->edtdescricao->text().isEmpty());
}

TEST_P(CadastroDepartamento, OwnLookup)
{
    departamentos({1, 2});
    ScriptedDialogs d;
    auto t = abrir();
    // Closed without a choice: the new row stays new.
    naConsulta([](TfrmConsultaBase& c) { c.btnSair->click(); });
    t->pesquisar();
    EXPECT_EQ(t->ModoCadastro, 1);
    EXPECT_EQ(t->query1->state(), db::DatasetState::Insert);

    naConsulta([](TfrmConsultaBase& c) {
        c.janela().setCurrentRow(1);
        c.escolher();
    });
    t->pesquisar();
    EXPECT_EQ(t->edtCadastro->text(), "2");
    EXPECT_EQ(t->edtdescricao->text(), "DEP 2");
    EXPECT_EQ(t->ModoCadastro, 0);
    EXPECT_EQ(TituloTelaAtiva, t->windowTitle());
}

TEST_P(CadastroDepartamento, OpeningWithTheLookupFirst)
{
    departamentos({1});
    ScriptedDialogs d;
    {
        PermiteNovoCadastro = true;
        naConsulta([](TfrmConsultaBase& c) {
            EXPECT_TRUE(c.btnNovo->isVisible());
            c.btnSair->click();
        });
        auto t = abrir();
        QTest::qWait(20);
        EXPECT_FALSE(t->isVisible()); // "Sair" closes the screen as well
        EXPECT_FALSE(PermiteNovoCadastro);
    }
    {
        PermiteNovoCadastro = true;
        naConsulta([](TfrmConsultaBase& c) { c.btnNovo->click(); });
        auto t = abrir();
        QTest::qWait(20);
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(t->edtCadastro->text(), "2");
        EXPECT_EQ(t->ModoCadastro, 1);
    }
    {
        PermiteNovoCadastro = true;
        naConsulta([](TfrmConsultaBase& c) { c.escolher(); });
        auto t = abrir();
        EXPECT_EQ(t->edtdescricao->text(), "DEP 1");
        EXPECT_EQ(t->query1->state(), db::DatasetState::Edit);
    }
}

TEST_P(CadastroDepartamento, RefusedWithoutTheRightAndClosed)
{
    ScriptedDialogs d;
    UsuarioAtual = 2; // no rights row in this company
    d.answerOk();
    auto t = abrir();
    QTest::qWait(20);
    EXPECT_TRUE(d.lastText().startsWith("Privilégio de Acesso não Cadastrado")) << d.lastText().toStdString();
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(TelaAtual, 0);
}

KELMARIS_ON_BOTH_ENGINES(CadastroDepartamento);

// ---- A table whose code is typed text -------------------------------------------

namespace {

class TfrmcadCodigoTexto : public TfrmCadastroBase {
public:
    static DeclaracaoCadastro declaracao()
    {
        DeclaracaoCadastro d;
        d.tabela = QStringLiteral("TESTE_CODIGO_TEXTO");
        d.tipoCodigo = TipoCodigoCadastro::Texto;
        d.tamanhoCodigo = 3;
        d.rotuloDescricao = QStringLiteral("Descrição");
        return d;
    }
    TfrmcadCodigoTexto() : TfrmCadastroBase(QStringLiteral("frmcad_teste"), QStringLiteral("Teste"), declaracao())
    {
        lbCadastro->setText(QStringLiteral("Código do Tributo"));
    }
};

} // namespace

class CadastroCodigoTexto : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        concederAcesso({"frmcad_teste"});
        db::Transaction tr(banco);
        db::Query existe(tr, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TESTE_CODIGO_TEXTO'");
        existe.open();
        if (existe.field(0).asInt() == 0) {
            db::Query ddl(tr, "CREATE TABLE TESTE_CODIGO_TEXTO (EMPRESA INTEGER NOT NULL, CADASTRO VARCHAR(3) NOT "
                              "NULL, DESCRICAO VARCHAR(50), CONSTRAINT PK_TESTE_CODIGO_TEXTO PRIMARY KEY (EMPRESA, "
                              "CADASTRO))");
            ddl.execute();
        }
        tr.commit();
    }
};

TEST_P(CadastroCodigoTexto, TypedCodesNavigationAndSave)
{
    executar("INSERT INTO TESTE_CODIGO_TEXTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '04', 'QUATRO')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO TESTE_CODIGO_TEXTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '55', 'CINQUENTA')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    TfrmcadCodigoTexto t;
    t.show();
    EXPECT_EQ(t.edtCadastro->text(), "");
    EXPECT_EQ(t.ModoCadastro, 1);

    // An empty code is refused, with what was typed kept.
    digitar(t.edtdescricao, "sem codigo");
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "Código do Tributo não informado. Preencha o campo para poder salvar o registro...");

    // A new code typed: a new row under that code.
    t.entrouCodigo();
    digitar(t.edtCadastro, "1b");
    t.saiuCodigo();
    EXPECT_EQ(t.ModoCadastro, 1);
    digitar(t.edtdescricao, "um be");
    t.gravar();

    // "04" < "1B" < "55".
    t.edtCadastro->setText("04");
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text(), "1B");
    EXPECT_EQ(t.edtdescricao->text(), "UM BE");
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text(), "55");
    t.anterior();
    t.anterior();
    EXPECT_EQ(t.edtCadastro->text(), "04");

    // A stored code typed loads it.
    t.entrouCodigo();
    digitar(t.edtCadastro, "55");
    t.saiuCodigo();
    EXPECT_EQ(t.ModoCadastro, 0);
    EXPECT_EQ(t.edtdescricao->text(), "CINQUENTA");
}

KELMARIS_ON_BOTH_ENGINES(CadastroCodigoTexto);
