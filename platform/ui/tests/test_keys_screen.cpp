#include "platform/ui/application.h"
#include "platform/ui/window_fit.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_model.h"
#include "ui_fixture.h"

#include "platform/ui/dialogs.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QFontMetrics>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <QListWidget>
#include <QLabel>
#include <QMessageBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class TestScreen : public ui::Screen {
public:
    TestScreen() : ui::Screen("frmteste")
    {
        setWindowTitle("Tela de Teste");
        auto* l = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        memo = new QPlainTextEdit(this);
        memo->setTabChangesFocus(true);
        grid = new QTableView(this);
        last = new QLineEdit(this);
        gravar = new QPushButton("&Gravar", this);
        for (QWidget* w : std::initializer_list<QWidget*>{first, second, memo, grid, last, gravar})
            l->addWidget(w);
    }
    int shownCount = 0;
    std::function<bool()> mayClose;
    QLineEdit *first, *second, *last;
    QPlainTextEdit* memo;
    QTableView* grid;
    QPushButton* gravar;

protected:
    void screenShown() override { ++shownCount; }
    bool screenMayClose() override { return mayClose ? mayClose() : true; }
};

class Keys : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::fillPeople(table);
        screen = std::make_unique<TestScreen>();
        model = std::make_unique<ui::DataTableModel>(table);
        model->setColumns({{"NOME", "Nome"}});
        model->setupView(screen->grid);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }
    void TearDown() override
    {
        ui::Screen::setAccessCheck({});
        screen.reset();
        model.reset();
    }
    db::MemoryTable table;
    std::unique_ptr<TestScreen> screen;
    std::unique_ptr<ui::DataTableModel> model;
};

TEST_F(Keys, EnterMovesToTheNextField)
{
    screen->first->setFocus();
    QTest::keyClick(screen->first, Qt::Key_Return);
    EXPECT_EQ(screen->focusWidget(), screen->second);
    QTest::keyClick(screen->second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(screen->focusWidget(), screen->memo);
}

// A field's own Enter runs in place of moving on, from the main keys and
// from the keypad alike, however the keypad's key was declared.
TEST_F(Keys, AFieldsOwnEnterRunsFromEitherEnterKey)
{
    int first = 0, grid = 0;
    screen->keys().addAction({Qt::Key_Return, Qt::NoModifier, [&] { ++first; }, false, screen->first});
    screen->keys().addAction({Qt::Key_Enter, Qt::NoModifier, [&] { ++first; }, false, screen->first});
    screen->keys().addAction({Qt::Key_Return, Qt::NoModifier, [&] { ++grid; }, false, screen->grid});
    screen->keys().addAction({Qt::Key_Enter, Qt::KeypadModifier, [&] { ++grid; }, false, screen->grid});
    screen->first->setFocus();
    QTest::keyClick(screen->first, Qt::Key_Return);
    QTest::keyClick(screen->first, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(screen->focusWidget(), screen->first);
    screen->grid->setFocus();
    QTest::keyClick(screen->grid, Qt::Key_Return);
    QTest::keyClick(screen->grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(grid, 2);
    EXPECT_EQ(screen->focusWidget(), screen->grid);
    // Elsewhere Enter still moves on.
    screen->second->setFocus();
    QTest::keyClick(screen->second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(screen->focusWidget(), screen->memo);
    EXPECT_EQ(first + grid, 4);
}

TEST_F(Keys, EnterInAMemoBreaksTheLineAndASecondEnterLeaves)
{
    screen->memo->setFocus();
    QTest::keyClicks(screen->memo, "a");
    QTest::keyClick(screen->memo, Qt::Key_Return);
    QTest::keyClicks(screen->memo, "b");
    QTest::keyClick(screen->memo, Qt::Key_Return);
    EXPECT_EQ(screen->memo->toPlainText(), "a\nb\n");
    EXPECT_EQ(screen->focusWidget(), screen->memo);
    QTest::keyClick(screen->memo, Qt::Key_Return);
    EXPECT_EQ(screen->memo->toPlainText(), "a\nb"); // the second break is taken back
    EXPECT_EQ(screen->focusWidget(), screen->grid);
}

// The memo's second Enter counts only right after the first, the caret where
// that Enter left it: a click, a focus change or a caret moved meanwhile
// starts the count over, so the Enter breaks the line where the caret is.
// No Enter ever takes back a character the user typed.
TEST_F(Keys, ASecondEnterCountsOnlyRightAfterTheFirst)
{
    const auto posicao = [this](int p) {
        QTextCursor c = screen->memo->textCursor();
        c.setPosition(p);
        return screen->memo->cursorRect(c).center();
    };
    const struct {
        const char* caso;
        std::function<void()> entre; // between the two Enters, the caret at the end
        const char* texto;
        bool fica;
    } casos[] = {
        {"a click at the second line's start",
         [&] { QTest::mouseClick(screen->memo->viewport(), Qt::LeftButton, {}, posicao(9)); }, "ENTREGAR\n\nLIGAR\n",
         true},
        {"the focus out and back",
         [&] {
             screen->first->setFocus();
             screen->memo->setFocus();
         },
         "ENTREGAR\nLIGAR\n\n", true},
        {"the caret moved by the program",
         [&] {
             QTextCursor c = screen->memo->textCursor();
             c.setPosition(8);
             screen->memo->setTextCursor(c);
         },
         "ENTREGAR\n\nLIGAR\n", true},
        {"nothing", [] {}, "ENTREGAR\nLIGAR", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        screen->memo->setPlainText("ENTREGAR\nLIGAR");
        screen->memo->setFocus();
        screen->memo->moveCursor(QTextCursor::End);
        QTest::keyClick(screen->memo, Qt::Key_Return);
        c.entre();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(screen->memo->toPlainText(), QString::fromUtf8(c.texto));
        EXPECT_EQ(screen->focusWidget() == screen->memo, c.fica);
    }

    // A memo that holds no more takes no break: its second Enter leaves it
    // with every character typed.
    ui::DataSource source(&table);
    auto* cheio = new ui::DataMemo(screen.get());
    cheio->bind(&source, "NOME"); // ten characters
    screen->layout()->addWidget(cheio);
    cheio->show();
    cheio->setFocus();
    cheio->selectAll();
    QTest::keyClicks(cheio, "ABCDEFGHIJ");
    QTest::keyClick(cheio, Qt::Key_Return);
    EXPECT_EQ(cheio->toPlainText(), "ABCDEFGHIJ");
    QTest::keyClick(cheio, Qt::Key_Return);
    EXPECT_EQ(cheio->toPlainText(), "ABCDEFGHIJ");
    EXPECT_NE(screen->focusWidget(), cheio);
    EXPECT_EQ(table.field("NOME").asString(), "ABCDEFGHIJ");
}

// A memo may keep the first break and leave, or take it back and stay.
TEST_F(Keys, AMemoMayKeepTheFirstBreakOrStayOnItsSecondEnter)
{
    const struct {
        bool tomaQuebra, sai;
        const char* texto;
    } casos[] = {{false, true, "A\n"}, {true, false, "A"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        screen->keys().setMemoSecondEnter(screen->memo, c.tomaQuebra, c.sai);
        screen->memo->clear();
        screen->memo->setFocus();
        QTest::keyClicks(screen->memo, "A");
        QTest::keyClick(screen->memo, Qt::Key_Return);
        QTest::keyClick(screen->memo, Qt::Key_Return);
        EXPECT_EQ(screen->memo->toPlainText(), QString::fromUtf8(c.texto));
        EXPECT_EQ(screen->focusWidget() == screen->memo, !c.sai);
    }
}

// A click disarms a key that acts on its release: the release alone does nothing.
TEST_F(Keys, AClickDisarmsAKeyThatActsOnRelease)
{
    int runs = 0;
    screen->declareAction("limpar", {[&](ui::Trigger) { ++runs; }, nullptr, Qt::Key_F5, true});
    screen->first->setFocus();
    QTest::keyPress(screen->first, Qt::Key_F5);
    QTest::mouseClick(screen->second, Qt::LeftButton);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_EQ(runs, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_EQ(runs, 1);
}

TEST_F(Keys, UpAndDownMoveBetweenFieldsButNotInMemosOrGrids)
{
    screen->first->setFocus();
    QTest::keyClick(screen->first, Qt::Key_Down);
    EXPECT_EQ(screen->focusWidget(), screen->second);
    QTest::keyClick(screen->second, Qt::Key_Up);
    EXPECT_EQ(screen->focusWidget(), screen->first);

    screen->memo->setFocus();
    screen->memo->setPlainText("um\ndois");
    QTest::keyClick(screen->memo, Qt::Key_Down);
    EXPECT_EQ(screen->focusWidget(), screen->memo);

    screen->grid->setFocus();
    screen->grid->setCurrentIndex(model->index(0, 0));
    QTest::keyClick(screen->grid, Qt::Key_Down);
    EXPECT_EQ(screen->focusWidget(), screen->grid);
    EXPECT_EQ(screen->grid->currentIndex().row(), 1);
    EXPECT_EQ(table.recNo(), 2); // the grid moved the dataset
}

TEST_F(Keys, AListMayLetUpAndDownMoveBetweenFields)
{
    auto* inside = new QListWidget(screen.get());
    auto* leaving = new QListWidget(screen.get());
    for (QListWidget* l : {inside, leaving}) {
        l->addItems({"um", "dois"});
        l->setCurrentRow(0);
        screen->layout()->addWidget(l);
        l->show();
    }
    screen->keys().letArrowsLeave(leaving);
    inside->setFocus();
    QTest::keyClick(inside, Qt::Key_Down);
    EXPECT_EQ(screen->focusWidget(), inside);
    EXPECT_EQ(inside->currentRow(), 1);
    leaving->setFocus();
    QTest::keyClick(leaving, Qt::Key_Up);
    EXPECT_EQ(screen->focusWidget(), inside);
    EXPECT_EQ(leaving->currentRow(), 0);
    leaving->setFocus();
    QTest::keyClick(leaving, Qt::Key_Down);
    EXPECT_NE(screen->focusWidget(), leaving);
    EXPECT_EQ(leaving->currentRow(), 0);
}

TEST_F(Keys, EscClosesTheScreen)
{
    screen->second->setFocus();
    QTest::keyClick(screen->second, Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
}

// A "may I leave" check that fails (a read that lost its connection) is
// told and keeps the screen, however it is closed; answered, it closes.
TEST_F(Keys, AFailingLeaveCheckKeepsTheScreen)
{
    testsupport::ScriptedDialogs dialogs;
    // The program's handler tells what an event threw.
    ui::Application::setExceptionHandler([](const std::exception& e) {
        ui::MessageRequest r;
        r.text = QString::fromUtf8(e.what());
        ui::dialogService().message(r);
    });
    struct WithoutHandler {
        ~WithoutHandler() { ui::Application::setExceptionHandler({}); }
    } withoutHandler;
    screen->mayClose = []() -> bool { throw std::runtime_error("conexão perdida"); };
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Esc");
        dialogs.answerOk();
        const size_t told = dialogs.shown().size();
        if (closeBox) {
            screen->close();
        } else {
            screen->second->setFocus();
            QTest::keyClick(screen->second, Qt::Key_Escape);
        }
        QApplication::processEvents();
        EXPECT_TRUE(screen->isVisible());
        ASSERT_EQ(dialogs.shown().size(), told + 1);
        EXPECT_EQ(dialogs.lastText(), QString::fromUtf8("conexão perdida"));
    }
    screen->mayClose = [] { return true; };
    screen->close();
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(Keys, DeclaredActionsKnowWhatStartedThem)
{
    std::vector<ui::Trigger> runs;
    screen->declareAction("limpar", {[&](ui::Trigger t) { runs.push_back(t); }, nullptr, Qt::Key_F5});
    screen->first->setFocus();
    QTest::keyClick(screen->first, Qt::Key_F5);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], ui::Trigger::Key);
    screen->runAction("limpar", ui::Trigger::LeaveRule);
    EXPECT_EQ(runs.back(), ui::Trigger::LeaveRule);
    EXPECT_EQ(screen->currentTrigger(), ui::Trigger::Program);
}

// The keypad's Enter arrives with the keypad flag: an Enter declared for a
// field runs on it however the declaration spelled the flag, and on Return.
TEST_F(Keys, AnEnterDeclaredForAFieldRunsOnEitherEnterKey)
{
    for (const Qt::KeyboardModifiers declarado : {Qt::KeyboardModifiers(Qt::NoModifier),
                                                 Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
        SCOPED_TRACE(int(declarado));
        int runs = 0;
        screen->keys().removeActions(Qt::Key_Return);
        screen->keys().removeActions(Qt::Key_Enter);
        screen->keys().addAction({Qt::Key_Return, Qt::NoModifier, [&runs] { ++runs; }, false, screen->grid});
        screen->keys().addAction({Qt::Key_Enter, declarado, [&runs] { ++runs; }, false, screen->grid});
        screen->grid->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(screen->focusWidget(), screen->grid);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(screen->focusWidget(), screen->grid);
        // Elsewhere Enter still moves on.
        screen->first->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(screen->focusWidget(), screen->second);
    }
}

TEST_F(Keys, AFieldWhoseF3OpensItsRegisterSaysSoInItsTooltip)
{
    screen->second->setToolTip(QStringLiteral("Código do cliente"));
    // Bound twice, said once; a window-wide F3 or another key names no field.
    for (int i = 0; i < 2; ++i)
        screen->keys().addAction({Qt::Key_F3, Qt::NoModifier, [] {}, false, screen->second});
    screen->keys().addAction({Qt::Key_F3, Qt::NoModifier, [] {}});
    screen->keys().addAction({Qt::Key_F4, Qt::NoModifier, [] {}, false, screen->last});
    screen->keys().addAction({Qt::Key_F3, Qt::ShiftModifier, [] {}, false, screen->first});
    EXPECT_EQ(screen->second->toolTip(), QStringLiteral("Código do cliente\nF3: abre o cadastro"));
    EXPECT_TRUE(screen->first->toolTip().isEmpty());
    EXPECT_TRUE(screen->last->toolTip().isEmpty());

    // A code field says it once its registration is given.
    auto* codigo = new ui::DataCodeEdit(screen.get());
    EXPECT_TRUE(codigo->codeEdit()->toolTip().isEmpty());
    codigo->setOpenRegistration([] {});
    EXPECT_EQ(codigo->codeEdit()->toolTip(), QStringLiteral("F3: abre o cadastro"));
}

TEST_F(Keys, SaveByF10RunsOnReleaseAfterTheFieldWasLeft)
{
    ui::DataSource source(&table);
    auto* nome = new ui::DataLineEdit(screen.get());
    nome->bind(&source, "NOME");
    screen->layout()->addWidget(nome);
    nome->show();
    QString seen;
    std::vector<ui::Trigger> runs;
    QWidget* focusInAction = nullptr;
    screen->declareAction("gravar", {[&](ui::Trigger t) {
                                         runs.push_back(t);
                                         seen = table.field("NOME").asString();
                                         focusInAction = screen->focusWidget();
                                     },
                                     screen->gravar, Qt::Key_F10, true, true});
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, "GIL");
    QTest::keyPress(nome, Qt::Key_F10);
    EXPECT_TRUE(runs.empty()); // acts on release
    QTest::keyRelease(nome, Qt::Key_F10);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], ui::Trigger::Key);
    EXPECT_EQ(seen, "GIL"); // the edit was left first
    EXPECT_EQ(focusInAction, screen->gravar);

    screen->gravar->click();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1], ui::Trigger::Button);

    // The release of an F10 pressed in a dialog that closed on its press
    // reaches this window alone: it does not save here.
    nome->setFocus();
    QTest::keyRelease(nome, Qt::Key_F10);
    EXPECT_EQ(runs.size(), 2u);
    QTest::keyPress(nome, Qt::Key_F10);
    QTest::keyRelease(nome, Qt::Key_F10);
    EXPECT_EQ(runs.size(), 3u);
}

// Every way the user starts an action that stores (its button clicked, the
// button's mnemonic, its key, a tool button that takes no focus, the closing
// question answered "Sim") first leaves the field being typed in: its leave
// rule runs before the action, and a value the rule refuses stops it, the
// typing and the focus staying in the field, told once.
TEST_F(Keys, EveryWayToSaveRunsTheLeaveRuleOfTheFieldFirst)
{
    testsupport::ScriptedDialogs dialogs;
    ui::DataSource source(&table);
    auto* nome = new ui::DataLineEdit(screen.get());
    nome->bind(&source, "NOME");
    auto* barra = new QToolButton(screen.get());
    barra->setText("Gravar");
    barra->setFocusPolicy(Qt::NoFocus);
    screen->layout()->addWidget(nome);
    screen->layout()->addWidget(barra);
    nome->show();
    barra->show();
    // The field's rule: "XX" is refused, any other name marks the row.
    QObject::connect(nome, &ui::DataLineEdit::left, screen.get(), [&] {
        if (table.field("NOME").asString() == "XX")
            ui::refuseInput("Nome recusado");
        table.field("TIPO").setString("REGRA");
    });
    struct Run {
        ui::Trigger trigger;
        QString nome, tipo;
    };
    std::vector<Run> runs;
    const auto gravar = [&](ui::Trigger t) {
        runs.push_back({t, table.field("NOME").asString(), table.field("TIPO").asString()});
    };
    screen->declareAction("gravar", {gravar, screen->gravar, Qt::Key_F10, true, true});
    screen->declareAction("gravar_barra", {gravar, barra, 0, false, true});
    const struct {
        const char* caminho;
        std::function<void()> pressionar;
        ui::Trigger trigger;
    } caminhos[] = {
        {"click", [&] { telasteste::clicar(screen->gravar); }, ui::Trigger::Button},
        {"mnemonic", [&] { telasteste::mnemonico(screen->gravar); }, ui::Trigger::Button},
        {"F10", [&] { telasteste::teclaDeFuncao(nome, Qt::Key_F10); }, ui::Trigger::Key},
        {"tool button", [&] { telasteste::clicar(barra); }, ui::Trigger::Button},
        {"closing answered Sim", [&] { screen->runAction("gravar", ui::Trigger::Button); }, ui::Trigger::Button},
    };
    for (const auto& c : caminhos) {
        SCOPED_TRACE(c.caminho);
        table.cancel();
        runs.clear();
        dialogs.clear();
        nome->setFocus();
        nome->selectAll();
        QTest::keyClicks(nome, "XX");
        dialogs.answerOk();
        c.pressionar();
        QTest::qWait(1);
        EXPECT_TRUE(runs.empty());
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.lastText(), "Nome recusado");
        EXPECT_EQ(nome->text(), "XX");
        EXPECT_EQ(screen->focusWidget(), nome);

        nome->selectAll();
        QTest::keyClicks(nome, "GIL");
        c.pressionar();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].trigger, c.trigger);
        EXPECT_EQ(runs[0].nome, "GIL");
        EXPECT_EQ(runs[0].tipo, "REGRA");
        EXPECT_EQ(dialogs.shown().size(), 1u);
    }
}

// What a button does, not its caption, says whether it leaves the field
// first: one that closes the window (or clears it) leaves the field where it
// is by every way it is pressed; one that acts on the document, and one
// declared neither way, run the field's rule first, and a value it refuses
// stops them there, the typing and the focus staying in the field.
TEST_F(Keys, AButtonsRoleNotItsCaptionSaysWhetherItLeavesTheFieldFirst)
{
    testsupport::ScriptedDialogs dialogs;
    using Role = ui::Screen::ButtonRole;
    ui::DataSource source(&table);
    auto* nome = new ui::DataLineEdit(screen.get());
    nome->bind(&source, "NOME");
    screen->layout()->addWidget(nome);
    nome->show();
    int regras = 0;
    QObject::connect(nome, &ui::DataLineEdit::left, screen.get(), [&] {
        ++regras;
        if (table.field("NOME").asString() == "XX")
            ui::refuseInput("Nome recusado");
    });
    enum class Modo { Clique, Mnemonico, Tecla };
    const struct {
        const char* legenda;
        Role papel;
        bool declaradoComoAcao;
    } botoes[] = {
        {"&Fechar", Role::ClosesWindow, true},     {"&Limpar", Role::ClosesWindow, false},
        {"&Fechar", Role::ActsOnDocument, true},   {"&Sair", Role::ActsOnDocument, true},
        {"&Fechar", Role::Undeclared, false},      {"&Limpar", Role::Undeclared, false},
    };
    int n = 0;
    for (const auto& b : botoes) {
        auto* botao = new QPushButton(b.legenda, screen.get());
        screen->layout()->addWidget(botao);
        botao->show();
        int acionado = 0;
        const QString acao = QStringLiteral("acao%1").arg(++n);
        const auto tecla = Qt::Key(Qt::Key_F1 + n);
        if (b.declaradoComoAcao)
            screen->declareAction(acao, {[&](ui::Trigger) { ++acionado; }, botao, tecla, false,
                                         b.papel == Role::ActsOnDocument});
        else
            QObject::connect(botao, &QPushButton::clicked, [&] { ++acionado; });
        if (b.papel == Role::ClosesWindow)
            screen->declareButtonRole(botao, Role::ClosesWindow);
        EXPECT_EQ(screen->buttonRole(botao), b.papel);
        std::vector<Modo> modos{Modo::Clique, Modo::Mnemonico};
        if (b.declaradoComoAcao)
            modos.push_back(Modo::Tecla);
        for (Modo modo : modos) {
            SCOPED_TRACE(std::string(b.legenda) + " role " + std::to_string(int(b.papel)) + " way " +
                         std::to_string(int(modo)));
            const auto pressionar = [&] {
                if (modo == Modo::Clique)
                    telasteste::clicar(botao);
                else if (modo == Modo::Mnemonico)
                    telasteste::mnemonico(botao);
                else
                    telasteste::teclaDeFuncao(nome, tecla);
                QTest::qWait(1);
            };
            table.cancel();
            dialogs.clear();
            acionado = 0;
            nome->setFocus();
            nome->selectAll();
            QTest::keyClicks(nome, "XX");
            regras = 0;
            if (b.papel == Role::ClosesWindow) {
                // Pressed with a value the field would refuse: it acts, and
                // the field's rule is not run on the way.
                pressionar();
                EXPECT_EQ(acionado, 1);
                EXPECT_EQ(regras, 0);
                EXPECT_TRUE(dialogs.shown().empty());
                EXPECT_EQ(screen->focusWidget(), nome);
                continue;
            }
            dialogs.answerOk();
            pressionar();
            EXPECT_EQ(acionado, 0);
            EXPECT_EQ(regras, 1);
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.lastText(), "Nome recusado");
            EXPECT_EQ(nome->text(), "XX");
            EXPECT_EQ(screen->focusWidget(), nome);

            nome->selectAll();
            QTest::keyClicks(nome, "GIL");
            regras = 0;
            pressionar();
            EXPECT_EQ(acionado, 1);
            EXPECT_EQ(regras, 1);
            EXPECT_EQ(dialogs.shown().size(), 1u);
        }
        delete botao;
    }
}

// A button's mnemonic moves the focus to it first, as a click does, also
// for a button no action declares; a refusal leaves the button unpressed.
TEST_F(Keys, AMnemonicLeavesTheFieldAsAClickDoes)
{
    testsupport::ScriptedDialogs dialogs;
    auto* filtrar = new QPushButton("&Filtrar", screen.get());
    screen->layout()->addWidget(filtrar);
    filtrar->show();
    int cliques = 0;
    QObject::connect(filtrar, &QPushButton::clicked, [&] { ++cliques; });
    QString deixado;
    QObject::connect(screen->first, &QLineEdit::editingFinished, [&] {
        deixado = screen->first->text();
        if (deixado == "0") {
            ui::noteRefusedInput();
            throw ui::SilentAbort();
        }
    });
    screen->first->setFocus();
    QTest::keyClicks(screen->first, "0");
    telasteste::mnemonico(filtrar);
    EXPECT_EQ(deixado, "0");
    EXPECT_EQ(cliques, 0);
    EXPECT_EQ(screen->focusWidget(), screen->first);
    screen->first->selectAll();
    QTest::keyClicks(screen->first, "7");
    telasteste::mnemonico(filtrar);
    EXPECT_EQ(deixado, "7");
    EXPECT_EQ(cliques, 1);
    EXPECT_EQ(screen->focusWidget(), filtrar);
}

TEST(ScreenAccess, RefusedScreenClosesItselfAndDoesNotStart)
{
    QString askedForm, askedCaption;
    ui::Screen::setAccessCheck([&](const QString& form, const QString& caption) {
        askedForm = form;
        askedCaption = caption;
        return false;
    });
    TestScreen screen;
    screen.show();
    QApplication::processEvents();
    EXPECT_EQ(askedForm, "frmteste");
    EXPECT_EQ(askedCaption, "Tela de Teste");
    EXPECT_FALSE(screen.accessGranted());
    EXPECT_EQ(screen.shownCount, 0);
    EXPECT_FALSE(screen.isVisible());

    ui::Screen::setAccessCheck([](const QString&, const QString&) { return true; });
    TestScreen allowed;
    allowed.show();
    QApplication::processEvents();
    EXPECT_TRUE(allowed.accessGranted());
    EXPECT_TRUE(allowed.isVisible());
    allowed.hide();
    allowed.show();
    EXPECT_EQ(allowed.shownCount, 1); // checked and started once
    ui::Screen::setAccessCheck({});
}

TEST(MessageBox, WideEnoughForItsWholeCaption)
{
    // A short text under the system's spaced-out caption.
    ui::MessageRequest pedido;
    pedido.caption = QStringLiteral(" A T E N Ç Ã O    ! ! !");
    pedido.text = QStringLiteral("Ok.");
    pedido.buttons = {{ui::Button::Yes, QStringLiteral("&Sim")}, {ui::Button::No, QStringLiteral("&Não")}};
    pedido.escapeButton = ui::Button::No;
    const std::unique_ptr<QMessageBox> caixa = ui::QtDialogService::buildMessageBox(pedido, nullptr);
    caixa->show();
    QApplication::processEvents();
    EXPECT_GE(caixa->width(), ui::widthForTitle(pedido.caption));
    EXPECT_GT(ui::widthForTitle(pedido.caption), QFontMetrics(caixa->font()).horizontalAdvance(pedido.caption));
    // Each button answers its own id.
    QList<QPushButton*> botoes = caixa->findChildren<QPushButton*>();
    ASSERT_EQ(botoes.size(), 2);
    for (QPushButton* b : botoes)
        EXPECT_EQ(static_cast<ui::Button>(b->property("button").toInt()),
                  b->text() == QStringLiteral("&Sim") ? ui::Button::Yes : ui::Button::No);
    caixa->close();
}

TEST(MessageBox, ALongTextScrollsAndItsButtonsStayOnTheScreen)
{
    // A refusal listing every missing datum of a new company runs to
    // dozens of lines: the box must still fit the screen with its button.
    // Many short lines, or fewer long ones that wrap.
    QStringList curtas, longas;
    for (int i = 1; i <= 90; ++i)
        curtas << QStringLiteral("Linha %1 da mensagem que diz o que falta e onde se informa.").arg(i);
    for (int i = 1; i <= 20; ++i)
        longas << QStringLiteral("Dado %1 não informado nos parâmetros da empresa. Informe em 1 - Geral, \"1.1 - "
                                 "Empresa...\" (tela \"Parâmetros do Sistema...\"), quadro \"Informações da "
                                 "Empresa\", campo \"Endereço\".").arg(i);
    for (const QStringList& linhas : {curtas, longas}) {
        ui::MessageRequest pedido;
        pedido.caption = QStringLiteral("Atenção");
        pedido.text = linhas.join(QLatin1Char('\n'));
        pedido.buttons = {{ui::Button::Ok, QStringLiteral("OK")}};
        pedido.escapeButton = ui::Button::Ok;
        const std::unique_ptr<QMessageBox> caixa = ui::QtDialogService::buildMessageBox(pedido, nullptr);
        caixa->show();
        QApplication::processEvents();
        const QRect tela = caixa->screen()->availableGeometry();
        EXPECT_LE(caixa->frameGeometry().height(), tela.height());
        QPushButton* ok = caixa->findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isVisible());
        EXPECT_LE(ok->mapTo(caixa.get(), QPoint(0, ok->height())).y(), caixa->height());
        // The whole text is there, to be scrolled.
        const QList<QLabel*> rotulos = caixa->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(rotulos.begin(), rotulos.end(), [&](QLabel* r) { return r->text() == pedido.text; }));
        caixa->close();
    }
}

} // namespace

// A window whose frame passes the bottom or right edge of the screen's area is
// moved back inside by what it passes, never above or left of the area.
TEST(JanelaNaTela, AFramePassingTheEdgeIsMovedBackInside)
{
    const QRect area(0, 0, 1366, 768);
    const struct {
        QRect moldura;
        QPoint esperado;
    } casos[] = {{{0, 53, 1366, 768 - 48 + 48}, {0, 0}},  // 5 px below, as tall as the area
                 {{100, 100, 400, 300}, {100, 100}},     // inside: stays
                 {{1200, 600, 300, 300}, {1066, 468}},   // passes right and bottom
                 {{0, 10, 1366, 900}, {0, 0}}};          // taller than the area: top kept
    for (const auto& c : casos)
        EXPECT_EQ(ui::keptInside(c.moldura, area), c.esperado) << c.moldura.y() << "," << c.moldura.height();
}

TEST(JanelaNaTela, AWindowThatGrowsPastTheBottomIsMovedUp)
{
    QWidget janela;
    ui::keepOnScreen(&janela);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    janela.resize(200, 100);
    janela.move(area.left() + 10, area.bottom() - 200);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    janela.resize(200, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QRect f = janela.frameGeometry();
        if (f.size() == janela.size())
            f.adjust(0, 0, ui::kFrameWidth, ui::kFrameHeight);
        return area.contains(f);
    }, 2000));
}

// A screen taller than the display scrolls; a click on one of its buttons
// that takes no focus (a step, a lookup's "...") leaves the caret in the
// field it was in, as on a screen that fits: the scrolled part takes none.
TEST(JanelaNaTela, AClickOnAButtonWithoutFocusInAScrolledScreenLeavesTheFieldAlone)
{
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* campo = new QLineEdit(&janela);
    auto* passo = new QToolButton(&janela);
    passo->setText(QStringLiteral(">"));
    passo->setFocusPolicy(Qt::NoFocus);
    l->addWidget(campo);
    l->addWidget(passo);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto* alto = new QLabel(QStringLiteral("conteúdo"), &janela);
    alto->setMinimumHeight(area.height() * 2);
    l->addWidget(alto);
    ASSERT_TRUE(ui::fitToScreen(&janela));
    int saidas = 0;
    QObject::connect(qApp, &QApplication::focusChanged, &janela, [&](QWidget* antes, QWidget*) {
        saidas += antes == campo;
    });
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QApplication::setActiveWindow(&janela);
    campo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), campo);
    QTest::mouseClick(passo, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), campo);
    EXPECT_EQ(saidas, 0);
}
