/*
 * Drives the login window, the password prompts, the dialogs that set a first password and the
 * splash screen, and checks what they show, store and leave in the globals. The fixture writes
 * companies and users straight into the tables and sets globals such as EmpresaAtual and
 * UsuarioPadrao; a test then opens the form, presses its buttons and reads back globals, messages
 * and rows. A modal window blocks the call that opens it, so its handling has to be queued with
 * aoAbrirModal or ScriptedDialogs before the press. Because the login state is global, the fixture
 * calls ReiniciarLogin both before and after a test.
 */
#include "services/erros.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/senhas.h"
#include "app/criar_data_module.h"
#include "app/uSplash.h"
#include "services/udm.h"
#include "frames/usenha.h"
#include "frames/usenha_prevencao.h"
#include "platform/db/query.h"
#include "platform/os/ini_file.h"
#include "platform/ui/activation.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/porta_livre.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>

using testsupport::DatabaseTest;
using testsupport::ScriptedDialogs;

namespace {

// Both texts are compared whole with what the form shows, so a change of wording there has to be
// made here too.
const QString SenhaInvalida = QStringLiteral("Senha inválida. Tente novamente...");
const QString UsuarioSemSenha = QStringLiteral("Usuário sem senha. Configure uma senha para login...");

using testsupport::novaEmpresa;

// Runs the action once on the next modal window with that object name, from
// inside its event loop. A window that never opens fails the test and any
// modal window then open is closed, so the test cannot hang.
void aoAbrirModal(const QString& nome, std::function<void(QWidget&)> acao)
{
    // On the heap because this function returns long before the window opens. The timer's handler
    // owns both objects and frees them on the tick that ends the wait.
    auto* timer = new QTimer;
    auto* relogio = new QElapsedTimer;
    relogio->start();
    timer->setInterval(10);
    // Polling works because a modal window runs its own event loop, which goes on delivering this
    // timer. The action is copied into the handler, but callers capture their locals by reference,
    // so the window has to open while those locals still exist.
    QObject::connect(timer, &QTimer::timeout, [timer, relogio, nome, acao] {
        QWidget* janela = QApplication::activeModalWidget();
        // Looks at the topmost modal window alone, so the action waits while a message box lies
        // over the window it wants.
        const bool achou = janela && janela->objectName() == nome;
        // The 8 seconds count from the call, not from the press that opens the window. A tick at
        // 7990 ms without a match keeps waiting; one at 8000 ms or later goes on to the failure
        // below.
        if (!achou && relogio->elapsed() < 8000)
            return;
        // Stopped before the action runs. The action may open a message box with its own event
        // loop, where a running timer would tick again, run the action twice and read the deleted
        // clock.
        timer->stop();
        // The handler is still running inside the timer's signal, so deleting the timer here would
        // destroy the handler and the action it holds. Qt puts a deferred delete off until control
        // is back in the loop that asked for it, so nested dialogs do not bring it forward.
        timer->deleteLater();
        delete relogio;
        if (achou) {
            acao(*janela);
        } else {
            // Recorded as a non-fatal failure: the test goes on, and closing the window lets the
            // blocked call return.
            ADD_FAILURE() << "window " << nome.toStdString() << " never opened";
            if (janela)
                janela->close();
        }
    });
    timer->start();
}

// Looks the child up by type and object name, at any depth. EXPECT is used since the fatal ASSERT
// macros need a function that returns void; the failure message carries the name that was not
// found.
template <typename T>
T* filho(QWidget& janela, const char* nome)
{
    T* w = janela.findChild<T*>(QLatin1String(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
}

// Answers the company's supervisor password as typed at the keyboard: each
// attempt and Enter; Esc when the dialog is still open after them.
ScriptedDialogs::DialogHandler digitarSupervisor(const QStringList& tentativas)
{
    // The attempts are captured by value, because the handler runs later, when the list given by
    // the caller is gone.
    return [tentativas](QDialog& d) {
        // The cast to a reference throws std::bad_cast if another dialog turns up here, so the
        // attempts are never typed into the wrong one.
        auto& p = dynamic_cast<Tfrmsenha_prevencao&>(d);
        ui::returnActivationOnHide(&p);
        p.show();
        // Keyboard focus takes effect only in the active window, hence the activation and the wait
        // before the first key.
        QApplication::setActiveWindow(&p);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&p));
        for (const QString& t : tentativas) {
            // A right password closes the dialog before the list is through; what is left of it
            // must not be typed into a hidden window.
            if (!p.isVisible())
                break;
            p.edtsenha->setFocus();
            QTest::keyClicks(p.edtsenha, t);
            // A refused attempt opens a message box from inside this key press, so the test must
            // have queued an answer for each refusal it expects.
            QTest::keyClick(p.edtsenha, Qt::Key_Return);
        }
        // With an empty list the loop does nothing and Esc comes at once, which is how a test
        // gives the prompt up. Without it the dialog would be left open.
        if (p.isVisible())
            QTest::keyClick(p.edtsenha, Qt::Key_Escape);
        return p.result();
    };
}

// Fixture for the login tests, run once for each database engine. It adds to the base class's data
// module and connection a clean login state, a temporary folder for the station's INI, and helpers
// that write and read the rows the form works on.
class Login : public TesteComModulo {
protected:
    void SetUp() override
    {
        // The base goes first: it sets up the data module and connection that the helpers below
        // use, and the login globals are then set on top of it.
        TesteComModulo::SetUp();
        // Nobody is logged in yet.
        EmpresaAtual = 0;
        ReiniciarLogin();
        // An invalid temporary folder has an empty path, which would send the login's INI
        // somewhere other than a folder of the test's own.
        ASSERT_TRUE(pastaIni.isValid());
        DefinirPastaIniLogin(pastaIni.path());
        // A station that already answered the default-user question.
        UsuarioPadrao = QStringLiteral("0");
    }
    void TearDown() override
    {
        // Takes away the fixed clock a test may have installed, so that its date does not reach
        // the tests after it.
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
        ReiniciarLogin();
    }

    // Runs one statement in a transaction of its own and commits it, so that the form, which reads
    // in other transactions, sees the row as soon as this returns.
    void executar(const QString& sql, const std::function<void(db::Query&)>& parametros = {})
    {
        db::Transaction tr(banco);
        db::Query q(tr, sql);
        // An empty std::function would throw when called, so a statement without parameters skips
        // the call.
        if (parametros)
            parametros(q);
        q.execute();
        tr.commit();
    }

    // A company nobody has logged into, with user 1 "CHEFE" (password
    // "CHEFE1" when comSenha) and the supervisor password "ANTIGA" when
    // comSupervisor; it becomes the current company.
    int primeiroAcesso(bool administrador, bool comSenha, bool comSupervisor)
    {
        // A new company on each call is what makes this a first access: none of its users has a
        // password yet, apart from the one written below.
        const int e = empresa(QStringLiteral("PRIMEIRO ACESSO"));
        Usuario u{e, 1, "CHEFE", comSenha ? GerarHashSenha("CHEFE1") : QString()};
        u.administrador = administrador ? "2" : "1";
        usuario(u);
        // The hash goes straight into the column, so what the tests then see of the supervisor
        // password does not depend on the code that stores it.
        if (comSupervisor)
            executar(QStringLiteral("UPDATE PARSIS SET SENHA_PREVENCAO = :S WHERE EMPRESA = :E"), [&](db::Query& q) {
                q.setString("S", GerarHashSenha("ANTIGA"));
                q.setInt("E", e);
            });
        EmpresaAtual = e;
        return e;
    }

    // A code of 0 asks for a new company; any other code is used as it is. The statement updates
    // the row when the code exists, so a fixed code such as 120 can be used again in a database
    // that already has it.
    int empresa(const QString& nome, int codigo = 0, bool inativa = false)
    {
        if (codigo == 0)
            codigo = novaEmpresa();
        executar(QStringLiteral("UPDATE OR INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO) "
                                "VALUES (:EMPRESA, :INSTITUICAO, :INATIVO) MATCHING (EMPRESA)"),
                 [&](db::Query& q) {
                     q.setInt("EMPRESA", codigo);
                     q.setString("INSTITUICAO", nome);
                     // The flag columns hold text: "1" for no and "2" for yes.
                     q.setString("INATIVO", inativa ? "2" : "1");
                 });
        return codigo;
    }

    // A row of USUARIO_SISTEMA as the tests need it. The flags follow the "1" no, "2" yes
    // convention, so the defaults give an active user with no special right, and a test changes
    // just the flags it is about. An empty senha stands for a user without a password.
    struct Usuario {
        int empresa = 0;
        int codigo = 0;
        QString login;
        QString senha;
        QString administrador = QStringLiteral("1");
        QString liberacao = QStringLiteral("1");
        QString inativo = QStringLiteral("1");
        QString pontoReposicao = QStringLiteral("1");
        QString fci = QStringLiteral("1");
    };

    // Inserts the user, or rewrites the listed columns when the company and code exist already.
    // Tests rely on the second use to change a user half-way, for instance to give him a password
    // while the form is open.
    void usuario(const Usuario& u)
    {
        executar(QStringLiteral("UPDATE OR INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, SENHA, "
                                "INATIVO, ADMINISTRADOR_SISTEMA, RESP_LIBERACAO_PEDIDO_COMPRA, "
                                "CONS_ESTOQUE_MINIMO_MATERIAL, RESPONSAVEL_FCI) VALUES (:EMPRESA, :CADASTRO, :LOGIN, "
                                ":NOME, :SENHA, :INATIVO, :ADM, :LIB, :PONTO, :FCI) MATCHING (EMPRESA, CADASTRO)"),
                 [&](db::Query& q) {
                     q.setInt("EMPRESA", u.empresa);
                     q.setInt("CADASTRO", u.codigo);
                     q.setString("LOGIN", u.login);
                     // The full name is derived from the login, "ANA" giving "NOME DE ANA", so a
                     // test can tell which list a text came from and compute the name it expects.
                     q.setString("NOME", QStringLiteral("NOME DE ") + u.login);
                     q.setString("SENHA", u.senha);
                     q.setString("INATIVO", u.inativo);
                     q.setString("ADM", u.administrador);
                     q.setString("LIB", u.liberacao);
                     q.setString("PONTO", u.pontoReposicao);
                     q.setString("FCI", u.fci);
                 });
    }

    // Reads in a new transaction, so it sees what the form has committed by now and not what it
    // merely holds in memory.
    QString senhaGravada(int empresa, int codigo)
    {
        db::Transaction tr(banco);
        db::Query q(tr, QStringLiteral("SELECT SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt("E", empresa);
        q.setInt("C", codigo);
        q.open();
        return q.field("SENHA").asString();
    }

    // Reads the file itself and not the global UsuarioPadrao, since a test has to tell an answer
    // that was stored from one kept for this run. The marker text keeps a file that could not be
    // loaded apart from an empty value.
    QString usuarioPadraoNoIni()
    {
        os::IniFile ini(QDir(pastaIni.path()).filePath(ArquivoIni));
        if (!ini.load())
            return QStringLiteral("<sem arquivo>");
        return ini.value(SecaoIni, QStringLiteral("Usuario_padrao"));
    }

    // Returns the texts in list order, so comparing the result checks order and content at once.
    static QStringList itens(QComboBox* combo)
    {
        QStringList r;
        for (int i = 0; i < combo->count(); ++i)
            r << combo->itemText(i);
        return r;
    }

    // The ASSERT leaves this helper, not the test that called it; the login goes into the message
    // because the same helper serves many users.
    static void escolherUsuario(Tfrmsenha& f, const QString& login)
    {
        const int linha = f.cbusuario->findText(login);
        ASSERT_GE(linha, 0) << login.toStdString();
        f.cbusuario->setCurrentIndex(linha);
    }

    // The click returns after the dialogs opened by the press have closed, so their answers must
    // be queued beforehand and the result can be checked on the next line. The password is set in
    // the field, not typed; tests about keys send them themselves.
    static void entrar(Tfrmsenha& f, const QString& login, const QString& senha)
    {
        escolherUsuario(f, login);
        f.edtsenha->setText(senha);
        f.btnOk->click();
    }

    // A folder of its own for each test, deleted with the fixture, which keeps the INI of the
    // machine running the tests out of reach.
    QTemporaryDir pastaIni;
};

} // namespace

// One stored value against one typed password, tried in both phases of the upgrade. When the value
// is not to be replaced, the column must stay exactly as it was, even after an accepted login.
struct CasoSenha {
    const char* nome;
    QString armazenada;
    QString digitada;
    bool aceita;         // while the database waits for the step that hashes readable passwords
    bool aceitaDepois;   // once it ran
    bool trocadaPorHash; // when accepted
};

// A readable value is accepted (and replaced by its hash) only while the
// upgrade step that hashes every readable password has not run: a station
// logs in to run it. What the step leaves of a value with two readings (both
// hashes) takes either password once, keeping then the hash of the one typed.
TEST_P(Login, AcceptsStoredFormsAndReplacesOldOnesByTheirHash)
{
    const int e = empresa(QStringLiteral("ACEITACAO"));
    EmpresaAtual = e;
    // "QUJD" can be read as that very text or as Base64 for "ABC", so the step keeps the hashes of
    // both readings, joined by "|". The next line makes sure the value has that shape before the
    // cases build on it.
    const QString ambas = HashSenhaLegivel(QStringLiteral("QUJD"), true);
    ASSERT_EQ(ambas.count(QLatin1Char('|')), 1);
    const std::vector<CasoSenha> casos = {
        {"hash", GerarHashSenha("SEGREDO"), "SEGREDO", true, true, false},
        {"hash typed in lower case", GerarHashSenha("SEGREDO"), "segredo", true, true, false},
        {"hash wrong", GerarHashSenha("SEGREDO"), "SEGREDA", false, false, false},
        {"old Base64", CodificarBase64("SEGREDO"), "SEGREDO", true, false, true},
        {"old plain", "ABC", "ABC", true, false, true},
        {"old plain wrong", "ABC", "ABD", false, false, false},
        {"empty typed for plain", "ABC", "", false, false, false},
        {"no master password", GerarHashSenha("SEGREDO"), "K#T$W5830", false, false, false},
        {"both readings, the decoded one", ambas, "ABC", true, true, true},
        {"both readings, the text", ambas, "QUJD", true, true, true},
        {"both readings, neither", ambas, "ABD", false, false, false},
    };
    // The mark of the step belongs to the whole database and not to this test's company, so it
    // must go even when an ASSERT ends the test early. Removing it before it was inserted does no
    // harm.
    const auto desfazer = qScopeGuard([this] {
        executar(QStringLiteral("DELETE FROM ATUALIZACAO_ESQUEMA WHERE PASSO = :P"),
                 [](db::Query& q) { q.setString("P", PassoSenhasEmHash); });
    });
    int codigo = 0;
    // The first round runs without the mark and the second inserts it before its cases, so the
    // order false, true matters.
    for (const bool depois : {false, true}) {
        if (depois)
            executar(QStringLiteral("INSERT INTO ATUALIZACAO_ESQUEMA (PASSO, SITUACAO) VALUES (:P, 'Concluído')"),
                     [](db::Query& q) { q.setString("P", PassoSenhasEmHash); });
        for (const CasoSenha& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (depois ? " (after the upgrade)" : ""));
            const bool aceita = depois ? c.aceitaDepois : c.aceita;
            // Counts on across both rounds: the eleven cases use codes 1 to 11 and then 12 to 22.
            // Each case thus starts with a row of its own, not with one whose password an earlier
            // case replaced.
            ++codigo;
            const QString login = QStringLiteral("USUARIO%1").arg(codigo);
            usuario({e, codigo, login, c.armazenada});
            // An accepted case leaves "ok" and its user in these globals, which would hide a
            // refusal in the next one.
            ResultadoSenha.clear();
            UsuarioAtual = 0;
            ScriptedDialogs dialogos;
            // An answer is queued for a refusal only; an accepted password must show no message,
            // which is checked below.
            if (!aceita)
                dialogos.answerOk();
            Tfrmsenha f;
            f.show();
            entrar(f, login, c.digitada);

            const QString gravada = senhaGravada(e, codigo);
            if (aceita) {
                EXPECT_TRUE(dialogos.shown().empty());
                EXPECT_EQ(ResultadoSenha, QString("ok"));
                EXPECT_FALSE(f.isVisible());
                EXPECT_EQ(UsuarioAtual, codigo);
                EXPECT_EQ(LoginUsuario, login);
            } else {
                EXPECT_EQ(dialogos.lastText(), SenhaInvalida);
                EXPECT_TRUE(ResultadoSenha.isEmpty());
                EXPECT_TRUE(f.isVisible());
                EXPECT_EQ(UsuarioAtual, 0);
                // The form is new for each case, so one refusal gives exactly 1.
                EXPECT_EQ(f.Tentativas(), 1);
            }
            if (aceita && c.trocadaPorHash) {
                EXPECT_TRUE(SenhaEmHash(gravada)) << gravada.toStdString();
                // The new hash must be of the password just typed. For the value with two
                // readings, "ABC" keeps the hash of "ABC" and "QUJD" that of "QUJD".
                EXPECT_EQ(ConferirSenha(c.digitada, gravada), ConferenciaSenha::Aceita);
                // Committed: another connection sees it.
                db::Database outra = open();
                db::Transaction tr(outra);
                db::Query q(tr, "SELECT SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = :C");
                q.setInt("E", e);
                q.setInt("C", codigo);
                q.open();
                EXPECT_EQ(q.field("SENHA").asString(), gravada);
            } else {
                // Covers both the refused logins and those accepted on a proper hash: neither may
                // rewrite the column.
                EXPECT_EQ(gravada, c.armazenada);
            }
        }
    }
}

TEST_P(Login, LoginProperFillsTheSessionOfTheChosenCompanyAndUser)
{
    const int atual = empresa(QStringLiteral("EMPRESA ATUAL"));
    // A fixed code lets the test compare the company's label, "120 - EMPRESA CENTO E VINTE", as a
    // whole.
    const int cento = empresa(QStringLiteral("EMPRESA CENTO E VINTE"), 120);
    usuario({atual, 1, "ANA", GerarHashSenha("X1")});
    usuario({cento, 1, "BRUNO", GerarHashSenha("B1")});
    Usuario carla{cento, 2, "CARLA", GerarHashSenha("C2")};
    carla.administrador = "2";
    usuario(carla);
    // The company's supervisor password was chosen already.
    executar(QStringLiteral("UPDATE PARSIS SET SENHA_PREVENCAO = :S WHERE EMPRESA = 120"),
             [](db::Query& q) { q.setString("S", GerarHashSenha("SUPERVISOR")); });
    // An inactive user with a valid password, so his absence from the lists below can come only
    // from the flag.
    Usuario inativo{cento, 3, "DANIEL", GerarHashSenha("D3")};
    inativo.inativo = "2";
    usuario(inativo);
    // The session starts with another company and with user 1, so company 120 and user 2 at the
    // end must have been put there by this login.
    EmpresaAtual = atual;
    UsuarioAtual = 1;

    ScriptedDialogs dialogos;
    Tfrmsenha f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QString(">>>>>>>  Senha de Acesso  <<<<<<<"));
    EXPECT_TRUE(f.cbempresa->isEnabled());
    EXPECT_EQ(f.cbempresa->currentData().toInt(), atual);
    EXPECT_EQ(itens(f.cbusuario), QStringList{"ANA"});

    // The items carry the company code as data, which is looked up here because the position
    // depends on what other companies the database holds.
    const int linha = f.cbempresa->findData(120);
    ASSERT_GE(linha, 0);
    EXPECT_EQ(f.cbempresa->itemText(linha), QString("120 - EMPRESA CENTO E VINTE"));
    // Changing the index fires the combo's signal, and the user lists are reloaded before the call
    // returns.
    f.cbempresa->setCurrentIndex(linha);
    EXPECT_EQ(itens(f.cbusuario), (QStringList{"BRUNO", "CARLA"}));
    // The three lists run in parallel: row 1 is "CARLA", code "2" and "NOME DE CARLA". The login
    // takes its user code from the same row, so they have to keep the same order.
    EXPECT_EQ(itens(f.cbcodigo_usuario), (QStringList{"1", "2"}));
    EXPECT_EQ(itens(f.cbnome_usuario), (QStringList{"NOME DE BRUNO", "NOME DE CARLA"}));
    EXPECT_FALSE(f.cbnome_usuario->isEnabled());

    // Choosing a user moves the hidden code and the name with it.
    escolherUsuario(f, "CARLA");
    EXPECT_EQ(f.cbcodigo_usuario->currentText(), QString("2"));
    EXPECT_EQ(f.cbnome_usuario->currentText(), QString("NOME DE CARLA"));

    entrar(f, "CARLA", "C2");
    EXPECT_TRUE(dialogos.shown().empty());
    EXPECT_EQ(ResultadoSenha, QString("ok"));
    EXPECT_EQ(EmpresaAtual, 120);
    EXPECT_EQ(NomeEmpresa, QString("EMPRESA CENTO E VINTE"));
    EXPECT_EQ(UsuarioAtual, 2);
    EXPECT_EQ(LoginUsuario, QString("CARLA"));
    EXPECT_EQ(NomeUsuario, QString("NOME DE CARLA"));
    EXPECT_TRUE(UsuarioAdministrador);
    // Closing the form reopened the parameters of the new company.
    EXPECT_EQ(ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO), QString("EMPRESA CENTO E VINTE"));
}

TEST_P(Login, CompanyListShowsOnlyActiveCompaniesAndUsersOfTheCompanyShown)
{
    const int inativa = empresa(QStringLiteral("EMPRESA INATIVA"), 0, true);
    const int ativa = empresa(QStringLiteral("EMPRESA ATIVA"));
    usuario({inativa, 1, "INATIVA", GerarHashSenha("A")});
    usuario({ativa, 1, "ATIVA", GerarHashSenha("A")});
    // The current company is inactive and so missing from the list, which forces the form to fall
    // back on another one.
    EmpresaAtual = inativa;

    ScriptedDialogs dialogos;
    Tfrmsenha f;
    f.show();
    EXPECT_LT(f.cbempresa->findData(inativa), 0);
    ASSERT_GE(f.cbempresa->findData(ativa), 0);
    // The company shown is the first active one, and so are the users offered:
    // a code typed for one company is never checked against another.
    ASSERT_EQ(f.cbempresa->currentIndex(), 0);
    // The test asks only that it be another company and not that it be ativa, because the database
    // may hold active companies that come earlier in the list.
    const int primeira = f.cbempresa->currentData().toInt();
    EXPECT_NE(primeira, inativa);
    EXPECT_EQ(itens(f.cbusuario).contains("INATIVA"), false);
}

// The default user of the station is a code kept as text. When the form opens, a code found among
// the users selects that user and puts the focus on the password; otherwise the first user is
// shown and the focus stays on the user list.
TEST_P(Login, DefaultUserOfTheStationIsProposed)
{
    const int e = empresa(QStringLiteral("PADRAO"));
    usuario({e, 1, "ALFA", GerarHashSenha("A")});
    usuario({e, 2, "BETA", GerarHashSenha("B")});
    usuario({e, 3, "GAMA", GerarHashSenha("G")});
    EmpresaAtual = e;
    struct Caso {
        QString padrao;
        QString esperado;
        bool focoSenha;
    };
    // "2" finds BETA and " 3 " finds GAMA in spite of the blanks around it. The unknown "9", the
    // empty text and "0" each fall back on ALFA.
    for (const Caso& c : std::vector<Caso>{{"2", "BETA", true}, {"9", "ALFA", false}, {"", "ALFA", false},
                                           {"0", "ALFA", false}, {" 3 ", "GAMA", true}}) {
        SCOPED_TRACE(c.padrao.toStdString());
        UsuarioPadrao = c.padrao;
        Tfrmsenha f;
        f.show();
        EXPECT_EQ(f.cbusuario->currentText(), c.esperado);
        EXPECT_EQ(f.cbnome_usuario->currentText(), QString("NOME DE ") + c.esperado);
        EXPECT_EQ(f.focusWidget() == f.edtsenha, c.focoSenha);
        EXPECT_EQ(f.focusWidget() == f.cbusuario, !c.focoSenha);
        f.close();
    }

    // Changing the company proposes the default user there, or nobody.
    const int outra = empresa(QStringLiteral("OUTRA"));
    usuario({outra, 1, "DELTA", GerarHashSenha("D")});
    usuario({outra, 3, "EPSILON", GerarHashSenha("E")});
    // After a change of company an unknown code is treated differently: "2" does not exist in this
    // one and leaves nobody selected, where opening the form would have offered the first user.
    // The empty text still gives the first, DELTA.
    for (const auto& [padrao, esperado] : std::vector<std::pair<QString, QString>>{
             {"3", "EPSILON"}, {"2", ""}, {"", "DELTA"}}) {
        SCOPED_TRACE(padrao.toStdString());
        UsuarioPadrao = padrao;
        Tfrmsenha f;
        f.show();
        f.cbempresa->setCurrentIndex(f.cbempresa->findData(outra));
        EXPECT_EQ(f.cbusuario->currentText(), esperado);
        f.close();
    }

    // With nobody chosen the press is refused as an invalid user.
    UsuarioPadrao = "2";
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    Tfrmsenha f;
    f.show();
    f.cbempresa->setCurrentIndex(f.cbempresa->findData(outra));
    // This is the right password of DELTA, so the refusal can come only from the empty choice of
    // user.
    f.edtsenha->setText("D");
    f.btnOk->click();
    EXPECT_EQ(dialogos.lastText(), QString("Usuário inválido. Tente novamente..."));
    EXPECT_TRUE(ResultadoSenha.isEmpty());
}

TEST_P(Login, UserWithoutPasswordChoosesOneAndThenLogsInWithIt)
{
    const int e = empresa(QStringLiteral("SEM SENHA"));
    usuario({e, 4, "NOVATO", ""});
    usuario({e, 5, "BRANCO", "   "});
    EmpresaAtual = e;
    // A code that belongs to no user here. The dialog for the new password changes UsuarioAtual
    // while it is open, and 77 shows afterwards that the old value came back.
    UsuarioAtual = 77;
    // Claimed with the company's supervisor password.
    GravarSenhaSupervisor(e, QStringLiteral("GUARDA"));

    ScriptedDialogs dialogos;
    // Handlers for dialogs and answers to message boxes are queued apart: this one serves the
    // supervisor prompt, the three below serve messages in the order they appear.
    dialogos.onDialog(digitarSupervisor({QStringLiteral("guarda")}));
    dialogos.answerOk();  // no password yet
    dialogos.answerOk();  // confirmation differs
    dialogos.answerOk();  // nothing typed
    // Starting at -1, a value no user has, the check further down also proves that the action ran.
    int cadastroDurante = -1;
    int atualDurante = -1;
    aoAbrirModal("frmdefinir_senha", [&](QWidget& janela) {
        cadastroDurante = UsuarioParaCadastro;
        atualDurante = UsuarioAtual;
        auto* nova = filho<QLineEdit>(janela, "edtnova_senha");
        auto* confirma = filho<QLineEdit>(janela, "edtconfirma_senha");
        auto* ok = filho<QPushButton>(janela, "btnOk");
        EXPECT_EQ(nova->maxLength(), 15);
        EXPECT_EQ(nova->echoMode(), QLineEdit::Password);
        // Enter moves on to the confirmation; it does not press "&Ok".
        nova->setFocus();
        QTest::keyClick(nova, Qt::Key_Return);
        EXPECT_EQ(janela.focusWidget(), confirma);
        // The two differ in the last letter and not just in case. The pair entered at the end,
        // "primeira" and "PRIMEIRA", differs in case alone and is taken.
        nova->setText("primeira");
        confirma->setText("PRIMEIRO");
        ok->click();
        EXPECT_TRUE(janela.isVisible());
        // Two empty fields agree with each other, so this press gets past the comparison and must
        // be stopped by the check for an empty password.
        nova->clear();
        confirma->clear();
        ok->click();
        EXPECT_TRUE(janela.isVisible());
        nova->setText("primeira");
        confirma->setText("PRIMEIRA");
        ok->click();
    });

    Tfrmsenha f;
    f.show();
    entrar(f, "NOVATO", "");
    ASSERT_EQ(dialogos.shown().size(), 3u);
    EXPECT_EQ(dialogos.shown()[0].text, UsuarioSemSenha);
    EXPECT_EQ(dialogos.shown()[1].text,
              QString("A confirmação não confere com a nova senha. Digite a mesma senha nos dois campos..."));
    EXPECT_EQ(dialogos.shown()[2].text, QString("Nova senha não informada. Digite a nova senha..."));
    // While the dialog is open both globals name the user getting the password, 4; afterwards
    // UsuarioParaCadastro is back at 0 and UsuarioAtual at 77. Choosing a password is not a login.
    EXPECT_EQ(cadastroDurante, 4);
    EXPECT_EQ(atualDurante, 4);
    EXPECT_EQ(UsuarioParaCadastro, 0);
    EXPECT_EQ(UsuarioAtual, 77);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(ResultadoSenha.isEmpty());
    const QString gravada = senhaGravada(e, 4);
    EXPECT_TRUE(SenhaEmHash(gravada));
    EXPECT_EQ(ConferirSenha("PRIMEIRA", gravada), ConferenciaSenha::Aceita);

    // The press that chose the password logged nobody in, so a second one with the new password is
    // needed.
    entrar(f, "NOVATO", "PRIMEIRA");
    EXPECT_EQ(ResultadoSenha, QString("ok"));
    EXPECT_EQ(UsuarioAtual, 4);

    // A blank stored value counts as none; the registration step is replaceable.
    std::vector<std::pair<int, int>> chamadas;
    // With this callback in place no window for choosing a password opens, so none is queued. The
    // callback stores nothing, which is why the password is still blank at the end.
    DefinirCadastroSenhaLogin([&](int codigoEmpresa, int codigoUsuario) {
        chamadas.emplace_back(codigoEmpresa, codigoUsuario);
    });
    dialogos.answerOk();
    dialogos.onDialog(digitarSupervisor({QStringLiteral("guarda")}));
    Tfrmsenha g;
    g.show();
    // The typed text has no effect: a user whose stored password is blank is sent to the
    // registration step whatever was entered.
    entrar(g, "BRANCO", "QUALQUER");
    EXPECT_EQ(dialogos.lastText(), UsuarioSemSenha);
    EXPECT_EQ(chamadas, (std::vector<std::pair<int, int>>{{e, 5}}));
    EXPECT_TRUE(senhaGravada(e, 5).trimmed().isEmpty());
}

TEST_P(Login, PasswordChosenMeanwhileAtAnotherStationIsNotReplaced)
{
    const int e = empresa(QStringLiteral("DUAS ESTACOES"));
    usuario({e, 4, "NOVATO", ""});
    EmpresaAtual = e;
    GravarSenhaSupervisor(e, QStringLiteral("GUARDA"));
    ScriptedDialogs dialogos;
    dialogos.onDialog(digitarSupervisor({QStringLiteral("guarda")}));
    dialogos.answerOk();  // no password yet
    dialogos.answerOk();  // taken meanwhile
    // Hashed once and kept, so that the end of the test can compare the stored text itself and
    // notice any rewrite, not just ask whether the password still works.
    const QString outraEstacao = GerarHashSenha(QStringLiteral("DA OUTRA"));
    // The other station's write falls between the moment the form found no password and the press
    // that stores one. The store therefore has to look at the row again and not rely on what was
    // read when the form was used.
    aoAbrirModal("frmdefinir_senha", [&](QWidget& janela) {
        // While this one types, another station sets the user's first password.
        usuario({e, 4, "NOVATO", outraEstacao});
        filho<QLineEdit>(janela, "edtnova_senha")->setText("MINHA");
        filho<QLineEdit>(janela, "edtconfirma_senha")->setText("MINHA");
        filho<QPushButton>(janela, "btnOk")->click();
    });
    Tfrmsenha f;
    f.show();
    entrar(f, "NOVATO", "");
    EXPECT_EQ(dialogos.lastText(), QString("A senha deste usuário acaba de ser cadastrada em outra estação. Entre com a "
                                           "senha cadastrada..."));
    EXPECT_EQ(senhaGravada(e, 4), outraEstacao);
    EXPECT_TRUE(ResultadoSenha.isEmpty());
}

TEST_P(Login, SupervisorWithoutPasswordCannotChooseOneAtTheProtectedAction)
{
    const int e = empresa(QStringLiteral("SUPERVISOR"));
    Usuario admin{e, 1, "ADMIN", ""};
    // The prevention prompt lists administrators only, so without this flag he could not be chosen
    // there at all.
    admin.administrador = "2";
    usuario(admin);
    EmpresaAtual = e;
    UsuarioAtual = 1;
    int chamadas = 0;
    // Counts the attempts to start a registration. The same press at the normal login would offer
    // one; at this prompt the count has to stay at 0.
    DefinirCadastroSenhaLogin([&](int, int) { ++chamadas; });
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    aoAbrirModal("frmsenha", [&](QWidget& janela) {
        auto& f = static_cast<Tfrmsenha&>(janela);
        f.edtsenha->setText("QUALQUER");
        f.btnOk->click();
        // The message about the missing password leaves the prompt open, so it has to be cancelled
        // before the call below can return.
        EXPECT_TRUE(f.isVisible());
        f.btnCancelar->click();
    });
    // Blocks until the prompt closes, which is why the action above was queued first.
    EXPECT_FALSE(SolicitarSenhaPrevencao());
    EXPECT_EQ(dialogos.lastText(), UsuarioSemSenha);
    EXPECT_EQ(chamadas, 0);
    EXPECT_TRUE(senhaGravada(e, 1).isEmpty());
}

TEST_P(Login, ThreeRefusedPressesEndTheStartUpLogin)
{
    const int e = empresa(QStringLiteral("TENTATIVAS"));
    usuario({e, 1, "ZECA", GerarHashSenha("CERTA")});
    EmpresaAtual = e;
    int encerramentos = 0;
    DefinirEncerramentoLogin([&] { ++encerramentos; });
    LoginInicial = true;

    ScriptedDialogs dialogos;
    // Four answers for three presses: each refusal shows one message, and the third is followed by
    // the farewell message, found at index 3.
    dialogos.answerOk().answerOk().answerOk().answerOk();
    Tfrmsenha f;
    f.show();
    entrar(f, "ZECA", "ERRADA");
    entrar(f, "ZECA", "ERRADA");
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(encerramentos, 0);
    // The third refusal closes the form and calls the shutdown callback, as this is the start-up
    // login.
    entrar(f, "ZECA", "ERRADA");
    ASSERT_EQ(dialogos.shown().size(), 4u);
    EXPECT_EQ(dialogos.shown()[2].text, SenhaInvalida);
    EXPECT_EQ(dialogos.lastText(), QString("Você ultrapassou as três tentativas de acesso ao sistema\n"
                                           "Contate ao Administrador do Sistema da sua Empresa."));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(encerramentos, 1);
    EXPECT_TRUE(ResultadoSenha.isEmpty());

    // Outside the start-up login the form just closes; the count starts again per showing.
    LoginInicial = false;
    dialogos.clear();
    // Two refusals before the form is closed and one after. If the count went on across showings,
    // the last would be the third and bring a fourth message and a closed form.
    dialogos.answerOk().answerOk().answerOk();
    Tfrmsenha g;
    g.show();
    entrar(g, "ZECA", "ERRADA");
    entrar(g, "ZECA", "ERRADA");
    g.close();
    g.show();
    EXPECT_EQ(g.Tentativas(), 0);
    entrar(g, "ZECA", "ERRADA");
    EXPECT_TRUE(g.isVisible());
    g.btnCancelar->click();
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(encerramentos, 1);
}

TEST_P(Login, PasswordPromptsOfferOnlyTheirUsersAndKeepTheSession)
{
    const int e = empresa(QStringLiteral("PROMPTS"));
    // Each user tests one part of the filters: an active administrator, an inactive one, one with
    // the right to release, and one with neither right. Giving both administrators the same
    // password shows that the list, not the password, leaves the inactive one out.
    Usuario admin{e, 1, "ADMIN", GerarHashSenha("ADM")};
    admin.administrador = "2";
    Usuario adminInativo{e, 2, "ADMINVELHO", GerarHashSenha("ADM")};
    adminInativo.administrador = "2";
    adminInativo.inativo = "2";
    Usuario comprador{e, 3, "COMPRADOR", GerarHashSenha("LIB")};
    comprador.liberacao = "2";
    Usuario comum{e, 4, "COMUM", GerarHashSenha("COM")};
    for (const Usuario& u : {admin, adminInativo, comprador, comum})
        usuario(u);
    EmpresaAtual = e;
    // The session belongs to a user whom neither prompt lists, so any change of user made by a
    // prompt would show.
    UsuarioAtual = 4;
    LoginUsuario = "COMUM";

    ScriptedDialogs dialogos;
    aoAbrirModal("frmsenha", [&](QWidget& janela) {
        auto& f = static_cast<Tfrmsenha&>(janela);
        EXPECT_EQ(ModoAbertura, QString("Prevenção"));
        EXPECT_EQ(itens(f.cbempresa), QStringList{QString("%1 - PROMPTS").arg(e)});
        EXPECT_FALSE(f.cbempresa->isEnabled());
        EXPECT_EQ(itens(f.cbusuario), QStringList{"ADMIN"});
        f.edtsenha->setText("ADM");
        // This accepts the password and closes the prompt from inside its own loop; the call below
        // then returns true.
        f.btnOk->click();
    });
    EXPECT_TRUE(SolicitarSenhaPrevencao());
    EXPECT_TRUE(ModoAbertura.isEmpty());
    // The session's user is not replaced by the supervisor.
    EXPECT_EQ(UsuarioAtual, 4);
    EXPECT_EQ(LoginUsuario, QString("COMUM"));
    EXPECT_EQ(EmpresaAtual, e);

    aoAbrirModal("frmsenha", [&](QWidget& janela) {
        auto& f = static_cast<Tfrmsenha&>(janela);
        EXPECT_EQ(ModoAbertura, QString("Liberação"));
        EXPECT_EQ(itens(f.cbusuario), QStringList{"COMPRADOR"});
        f.edtsenha->setText("LIB");
        f.btnOk->click();
    });
    EXPECT_TRUE(SolicitarSenhaLiberacao());
    EXPECT_EQ(UsuarioAtual, 4);

    // A refused prompt answers false and clears the mode.
    dialogos.answerOk();
    aoAbrirModal("frmsenha", [&](QWidget& janela) {
        auto& f = static_cast<Tfrmsenha&>(janela);
        // A valid password, but that of COMUM. The prompt offers COMPRADOR only, so the password
        // of a user without the right must not open it.
        f.edtsenha->setText("COM");
        f.btnOk->click();
        f.btnCancelar->click();
    });
    EXPECT_FALSE(SolicitarSenhaLiberacao());
    EXPECT_EQ(dialogos.lastText(), SenhaInvalida);
    EXPECT_TRUE(ModoAbertura.isEmpty());
    EXPECT_TRUE(ResultadoSenha.isEmpty());
}

TEST_P(Login, DefaultUserQuestionWritesTheStationIni)
{
    const int e = empresa(QStringLiteral("INI"));
    usuario({e, 6, "SEXTO", GerarHashSenha("S")});
    EmpresaAtual = e;
    // Lines the program does not own stay as they were.
    {
        // A key the login does not own, written beforehand; it is read again after the default
        // user has been saved to the same section.
        os::IniFile ini(QDir(pastaIni.path()).filePath(ArquivoIni));
        ini.setValue(SecaoIni, "Empresa", "1");
        ASSERT_TRUE(ini.save());
    }

    // Undoes the "0" set by the fixture. Empty means the question is still open, "0" that it was
    // answered with No, and any other number is the code of the default user.
    UsuarioPadrao.clear();
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::No);
    Tfrmsenha f;
    f.show();
    entrar(f, "SEXTO", "S");
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), QString("Nenhum Usuário Padrão foi Detectado nesta Estação de Trabalho. \n"
                                           "Deseja configurar o Usuário Logado como Padrão para esta Estação de "
                                           "Trabalho? "));
    EXPECT_EQ(usuarioPadraoNoIni(), QString("0"));
    EXPECT_EQ(UsuarioPadrao, QString("0"));

    // Once answered, the question is not asked again.
    Tfrmsenha::GravarUsuarioPadrao();
    // UsuarioPadrao is now "0", so the call returns without asking and the number of messages
    // stays at 1.
    EXPECT_EQ(dialogos.shown().size(), 1u);

    UsuarioPadrao.clear();
    // On Yes the code of the session's user is what gets stored.
    UsuarioAtual = 6;
    dialogos.answer(ui::Button::Yes);
    Tfrmsenha::GravarUsuarioPadrao();
    EXPECT_EQ(usuarioPadraoNoIni(), QString("6"));
    os::IniFile ini(QDir(pastaIni.path()).filePath(ArquivoIni));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(SecaoIni, "Empresa"), QString("1"));

    // A folder that cannot be written is no obstacle to the login.
    DefinirPastaIniLogin(QDir(pastaIni.path()).filePath("nao/existe"));
    UsuarioPadrao.clear();
    dialogos.answer(ui::Button::Yes);
    EXPECT_NO_THROW(Tfrmsenha::GravarUsuarioPadrao());

    // An INI the station may not replace (a link an installer left): the
    // answer holds for this run, and the user is told it was not stored.
    QTemporaryDir outra;
    const QString alvo = QDir(outra.path()).filePath(QStringLiteral("alvo.ini"));
    {
        // In a block of its own so that the file is closed, and its contents written out, before
        // the login opens it through the link.
        QFile novo(alvo);
        ASSERT_TRUE(novo.open(QIODevice::WriteOnly));
        novo.write("[Kelmaris]\r\nUsuario_padrao=\r\n");
    }
    const QString comLink = QDir(pastaIni.path()).filePath(QStringLiteral("comlink"));
    ASSERT_TRUE(QDir().mkpath(comLink));
    // The link stands where the login looks for its INI and points to a file in another folder, so
    // writing through it or replacing it could be told apart by reading the target.
    ASSERT_TRUE(QFile::link(alvo, QDir(comLink).filePath(ArquivoIni)));
    DefinirPastaIniLogin(comLink);
    UsuarioPadrao.clear();
    dialogos.answer(ui::Button::Yes).answerOk();
    Tfrmsenha::GravarUsuarioPadrao();
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O usuário padrão não pôde ser gravado nesta estação: ")))
        << dialogos.lastText().toStdString();
    EXPECT_TRUE(dialogos.lastText().endsWith(QStringLiteral("\nA pergunta será feita de novo no próximo acesso.")));
    EXPECT_EQ(UsuarioPadrao, QString("6"));
    QFile guardado(alvo);
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
    // Compared byte by byte, line endings included: the target of the link must not have been
    // touched although the answer was Yes.
    EXPECT_EQ(guardado.readAll(), QByteArray("[Kelmaris]\r\nUsuario_padrao=\r\n"));
}

TEST_P(Login, LoginOpensReorderPointAndFciScreensWhenTheUserAsks)
{
    const int e = empresa(QStringLiteral("FCI"));
    Usuario u{e, 1, "FISCAL", GerarHashSenha("F")};
    u.pontoReposicao = "2";
    u.fci = "2";
    usuario(u);
    EmpresaAtual = e;
    // Fixes the month to February 2024, a leap year, so that its last day is the 29th and the
    // dates of the rows below do not depend on when the test runs.
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 2, 10), QTime(9, 0)); });
    int pontoReposicao = 0;
    int fci = 0;
    DefinirTelaPontoReposicaoMateriaPrima([&] {
        // The flag has to be set before the screen opens, because the screen is called from inside
        // the login.
        EXPECT_TRUE(ConsultaPontoReposicaoLogin);
        ++pontoReposicao;
    });
    DefinirTelaGerenciamentoFci([&] { ++fci; });
    const QString aviso = QString("O sistema detectou que não foram geradas as FCI(Ficha do Conteudo de Importação)!\n"
                                  "A tela de Geração da mesma será aberta para podermos gerá-las.");

    // Only in the start-up login is the FCI checked; last month's row does not count.
    executar(QStringLiteral("INSERT INTO FCI (EMPRESA, NUMERO, DATA) VALUES (:E, 1, '2024-01-31 18:00:00')"),
             [&](db::Query& q) { q.setInt("E", e); });
    {
        ScriptedDialogs dialogos;
        Tfrmsenha f;
        f.show();
        entrar(f, "FISCAL", "F");
        EXPECT_TRUE(ConsultaPontoReposicaoLogin);
        // The reorder point screen opens in any login of a user who has the flag, while the FCI
        // screen stays closed outside the start-up login.
        EXPECT_EQ(pontoReposicao, 1);
        EXPECT_EQ(fci, 0);
    }
    LoginInicial = true;
    {
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        Tfrmsenha f;
        f.show();
        entrar(f, "FISCAL", "F");
        EXPECT_EQ(dialogos.lastText(), aviso);
        // The row of 31 January exists, yet the warning came: what counts is the month of the
        // station's clock, not whether there is any row.
        EXPECT_EQ(fci, 1);
    }
    // A row on the last day of the month, in its last fraction of a second
    // the engine keeps, is this month's.
    executar(QStringLiteral("INSERT INTO FCI (EMPRESA, NUMERO, DATA) VALUES (:E, 2, '2024-02-29 23:59:59.9995')"),
             [&](db::Query& q) { q.setInt("E", e); });
    {
        ScriptedDialogs dialogos;
        Tfrmsenha f;
        f.show();
        entrar(f, "FISCAL", "F");
        // A month that ended at 23:59:59 would miss the row at 23:59:59.9995 and warn again, so
        // the end has to be taken as before 1 March.
        EXPECT_TRUE(dialogos.shown().empty());
        EXPECT_EQ(fci, 1);
        // One opening for each of the three logins so far, whereas the FCI count stays at 1.
        EXPECT_EQ(pontoReposicao, 3);
    }

    // Without the flags nothing opens.
    u.pontoReposicao = "1";
    u.fci = "1";
    usuario(u);
    // With its rows gone the month has no FCI again, so only the cleared flag can keep the screen
    // closed.
    executar(QStringLiteral("DELETE FROM FCI WHERE EMPRESA = :E"), [&](db::Query& q) { q.setInt("E", e); });
    ScriptedDialogs dialogos;
    Tfrmsenha f;
    f.show();
    entrar(f, "FISCAL", "F");
    EXPECT_FALSE(ConsultaPontoReposicaoLogin);
    EXPECT_EQ(pontoReposicao, 3);
    EXPECT_EQ(fci, 1);
}

TEST_P(Login, StartUpLoginShowsSplashThenTheFormAndEndsOnCancel)
{
    const int e = empresa(QStringLiteral("INICIO"));
    usuario({e, 1, "INICIAL", GerarHashSenha("I")});
    EmpresaAtual = e;
    int encerramentos = 0;
    DefinirEncerramentoLogin([&] { ++encerramentos; });

    ScriptedDialogs dialogos;
    QElapsedTimer relogio;
    // Noted while the form is open, because LoginInicial is false again by the time EfetuarLogin
    // returns.
    bool inicialDurante = false;
    aoAbrirModal("frmsenha", [&](QWidget& janela) {
        inicialDurante = LoginInicial;
        auto& f = static_cast<Tfrmsenha&>(janela);
        f.edtsenha->setText("I");
        f.btnOk->click();
    });
    // The time is taken over the whole call, splash and form together, and the form is answered as
    // soon as it is found. The limit checked is 1400 ms and not 1500, leaving room for timers that
    // fire a little early.
    relogio.start();
    EXPECT_TRUE(EfetuarLogin());
    // The splash stays for its 1.5 seconds before the form.
    EXPECT_GE(relogio.elapsed(), 1400);
    EXPECT_TRUE(inicialDurante);
    EXPECT_FALSE(LoginInicial);
    EXPECT_EQ(UsuarioAtual, 1);
    EXPECT_EQ(encerramentos, 0);

    // The same way in, but cancelled: the call answers false and the shutdown callback runs, this
    // once only.
    aoAbrirModal("frmsenha", [&](QWidget& janela) { static_cast<Tfrmsenha&>(janela).btnCancelar->click(); });
    EXPECT_FALSE(EfetuarLogin());
    EXPECT_EQ(encerramentos, 1);
    EXPECT_FALSE(LoginInicial);
}

// A station whose database server does not answer still starts: the login
// meets the failed connection with its empty lists, "&Ok" tries the
// connection again and tells the failure while it lasts, and once the server
// answers the lists fill and the user logs in.
TEST_P(Login, StartUpLoginMeetsAFailedConnectionAndTriesAgain)
{
    const int e = empresa(QStringLiteral("SEM REDE"));
    usuario({e, 1, "REDE", GerarHashSenha("R")});
    EmpresaAtual = e;
    int encerramentos = 0;
    int fatais = 0;
    DefinirEncerramentoLogin([&] { ++encerramentos; });
    // Counters take the place of the fatal-error actions, so the test can prove that a failed
    // connection was not treated as one.
    DefinirAcoesErroFatal({[&] { ++fatais; }, [&] { ++fatais; }, {}});
    const db::Credentials credenciais = testsupport::credentials(engine());
    // Environment variables belong to the whole process, so the guard below removes them again for
    // the tests that follow.
    qputenv("KELMARIS_DB_USER", credenciais.user.toUtf8());
    qputenv("KELMARIS_DB_PASSWORD", credenciais.password.toUtf8());
    Tdm* criado = nullptr;
    // The login creates a data module of its own and leaves it in the global dm. The guard deletes
    // that one, never the fixture's, and puts the fixture's back, even after a failed ASSERT. If
    // none was created, dm is null and the delete does nothing.
    const auto restaurar = qScopeGuard([&] {
        DefinirAcoesErroFatal({});
        qunsetenv("KELMARIS_DB_USER");
        qunsetenv("KELMARIS_DB_PASSWORD");
        if (dm != modulo.get())
            criado = dm;
        delete criado;
        dm = modulo.get();
    });
    // The station's own start-up: no data module yet, the server's port closed.
    dm = nullptr;
    EstacaoCliente = QStringLiteral("Sim");
    // A port picked as free has no server behind it, so the attempt to connect fails.
    CaminhoServidorLinux = QStringLiteral("127.0.0.1/%1:/dados/DADOS.FDB").arg(testsupport::freePort());
    const QString semRede = QStringLiteral("O Sistema detectou problemas na rede. Verifique se o cabo da rede está "
                                           "conectado ou se a rede está funcionando corretamente...");

    ScriptedDialogs dialogos;
    dialogos.answerOk();
    EXPECT_FALSE(CriarDataModule());
    EXPECT_EQ(dm, nullptr);
    EXPECT_EQ(dialogos.lastText(), semRede);
    // The start-up goes on to the login.
    ASSERT_EQ(fatais, 0);

    // Forgets the message of the attempt made before the login, so that the counts below refer to
    // the form alone.
    dialogos.clear();
    dialogos.answerOk();
    bool entrou = false;
    aoAbrirModal("frmsenha", [&](QWidget& janela) {
        auto& f = static_cast<Tfrmsenha&>(janela);
        EXPECT_EQ(f.cbempresa->count(), 0);
        EXPECT_EQ(f.cbusuario->count(), 0);
        // This press tries to connect and fails: one message, no data module, and a form that
        // stays open with empty lists for another try.
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        EXPECT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.lastText(), semRede);
        EXPECT_EQ(dm, nullptr);
        EXPECT_EQ(f.cbusuario->count(), 0);
        EXPECT_TRUE(f.isVisible());

        // The server answers now.
        CaminhoServidorLinux = testsupport::connectionString(engine());
        // The second press connects and fills the lists but does not log in. The number of
        // messages is still 1, so the success is silent and no password was checked yet.
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        EXPECT_NE(dm, nullptr);
        EXPECT_EQ(dialogos.shown().size(), 1u);
        // The code is padded with zeros to two digits, so company 7 would read "07 - SEM REDE",
        // while a code of two or more digits is left as it is.
        EXPECT_EQ(f.cbempresa->currentText(), QStringLiteral("%1 - SEM REDE").arg(e, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(itens(f.cbusuario), QStringList{QStringLiteral("REDE")});
        QTest::mouseClick(f.edtsenha, Qt::LeftButton);
        QTest::keyClicks(f.edtsenha, QStringLiteral("R"));
        QTest::keyClick(f.edtsenha, Qt::Key_Return);
        // If the login did not go through, cancelling lets EfetuarLogin return, and the test fails
        // on entrou and does not hang.
        entrou = !f.isVisible();
        if (!entrou)
            f.btnCancelar->click();
    });
    EXPECT_TRUE(EfetuarLogin());
    EXPECT_TRUE(entrou);
    EXPECT_EQ(UsuarioAtual, 1);
    EXPECT_EQ(EmpresaAtual, e);
    EXPECT_EQ(encerramentos, 0);
    EXPECT_EQ(fatais, 0);
    ASSERT_NE(dm, nullptr);
    EXPECT_TRUE(dm->Interbase.isAttached());
}

TEST_P(Login, KeysMoveOnAndF4NarrowsTheListToTheChosenCompany)
{
    const int atual = empresa(QStringLiteral("TECLAS"));
    const int escolhida = empresa(QStringLiteral("ESCOLHIDA PELA CONSULTA"));
    usuario({atual, 1, "TECLA", GerarHashSenha("T")});
    usuario({escolhida, 7, "ESCOLHIDO", GerarHashSenha("E")});
    EmpresaAtual = atual;
    int resposta = 0;
    int consultas = 0;
    // Takes the place of the company search window. The test decides through resposta what was
    // picked, with 0 for nothing, and consultas counts the calls.
    DefinirConsultaEmpresaLogin([&] {
        ++consultas;
        return resposta;
    });
    // Sends the key to the form itself and not to the field with the focus, so it is the form's
    // own handling of keys that answers.
    auto tecla = [](QWidget& alvo, int codigo) {
        QKeyEvent evento(QEvent::KeyPress, codigo, Qt::NoModifier);
        QCoreApplication::sendEvent(&alvo, &evento);
        return evento.isAccepted();
    };

    ScriptedDialogs dialogos;
    Tfrmsenha f;
    f.show();
    const int empresasAntes = f.cbempresa->count();

    // Enter goes to the next field from the fields before the password.
    f.cbusuario->setFocus();
    EXPECT_TRUE(tecla(f, Qt::Key_Return));
    EXPECT_NE(f.focusWidget(), f.cbusuario);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(dialogos.shown().empty());

    // F10 opens nothing before a login.
    tecla(f, Qt::Key_F10);
    EXPECT_TRUE(f.isVisible());

    // Nothing chosen, or a company without parameters: the list stays.
    TituloTelaAtiva.clear();
    tecla(f, Qt::Key_F4);
    EXPECT_EQ(TituloTelaAtiva, f.windowTitle());
    // A code just handed out, without a row in PARSIS: the search returned a company, but there is
    // nothing to list.
    resposta = novaEmpresa();
    tecla(f, Qt::Key_F4);
    EXPECT_EQ(f.cbempresa->count(), empresasAntes);

    resposta = escolhida;
    tecla(f, Qt::Key_F4);
    // One call for each F4: nothing picked, the company without parameters, and the one chosen.
    EXPECT_EQ(consultas, 3);
    EXPECT_EQ(itens(f.cbempresa), QStringList{QString("%1 - ESCOLHIDA PELA CONSULTA").arg(escolhida)});
    // Its item is not selected yet, and no user of the company shown before
    // is left to log in with.
    EXPECT_EQ(f.cbempresa->currentIndex(), -1);
    EXPECT_TRUE(itens(f.cbusuario).isEmpty());
    EXPECT_EQ(f.focusWidget(), f.cbempresa);
    // The password of the user of the company shown before. If his row had stayed behind in the
    // lists, this press would have logged him in to the wrong company.
    f.edtsenha->setText("T");
    dialogos.answerOk();
    f.btnOk->click();
    EXPECT_EQ(dialogos.lastText(), QString("Usuário inválido. Tente novamente..."));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(EmpresaAtual, atual);
    EXPECT_TRUE(ResultadoSenha.isEmpty());
    // Choosing it with the keyboard offers its users.
    f.cbempresa->setFocus();
    // From no selection, Down moves to row 0. That is a change of index, so the users are loaded
    // as they are after a choice with the mouse.
    QTest::keyClick(f.cbempresa, Qt::Key_Down);
    EXPECT_EQ(f.cbempresa->currentIndex(), 0);
    EXPECT_EQ(itens(f.cbusuario), QStringList{"ESCOLHIDO"});
    // Enter in the password, the last field, logs in.
    escolherUsuario(f, "ESCOLHIDO");
    f.edtsenha->setFocus();
    f.edtsenha->setText("E");
    QTest::keyClick(f.edtsenha, Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(ResultadoSenha, QString("ok"));
    EXPECT_EQ(EmpresaAtual, escolhida);
    EXPECT_EQ(UsuarioAtual, 7);
}

TEST_P(Login, NamesInTheListsShowWhole)
{
    EmpresaAtual = empresa(QStringLiteral("INDÚSTRIA E COMÉRCIO DE ARTEFATOS LTDA"));
    usuario({EmpresaAtual, 1, "ADMINISTRADOR", GerarHashSenha("A")});
    ScriptedDialogs dialogos;
    Tfrmsenha f;
    f.show();
    // Lets the pending layout and resize events run, since the widths measured below are final
    // only after them.
    QApplication::processEvents();
    for (QComboBox* lista : {f.cbempresa, f.cbusuario}) {
        SCOPED_TRACE(lista->objectName().toStdString());
        ASSERT_FALSE(lista->currentText().isEmpty());
        QStyleOptionComboBox opcao;
        opcao.initFrom(lista);
        opcao.editable = lista->isEditable();
        // Asks the style for the part of the combo that shows text, without frame and arrow.
        // Comparing the width of the whole widget would let a name pass whose end lies under the
        // arrow.
        const QRect campo = lista->style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, lista);
        EXPECT_GE(campo.width(), lista->fontMetrics().horizontalAdvance(lista->currentText()));
    }
    f.close();
}

// Fails and closes any modal window that opens while it lives.
class SemJanelaModal {
public:
    // Looks every 10 ms, from inside the loop of whatever window has opened, and closes it so that
    // the test cannot hang. It must not live in a scope where a modal window is expected, since
    // that one would be closed as well.
    SemJanelaModal()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* janela = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "unexpected window " << janela->objectName().toStdString();
                janela->close();
            }
        });
        timer_.start();
    }

private:
    // A member, so the polling stops when the object goes out of scope.
    QTimer timer_;
};

TEST_P(Login, FirstLoginAsksTheAdministratorsAndTheSupervisorPasswordsOnce)
{
    // Which passwords exist before the first login, and which of them that login has to ask for.
    struct Caso {
        const char* nome;
        bool administrador;
        bool comSenha;      // the user's own password is set
        bool comSupervisor; // the company's supervisor password is set
        bool pedeSenha;     // the first login asks the user's password
        bool pedeSupervisor;
    };
    // The supervisor password is asked for when it is missing, and the user's own when he has
    // none. In the second case the user must first type the existing supervisor password, as the
    // company is no longer new.
    const Caso casos[] = {
        {"new administrator, new company", true, false, false, true, true},
        // Not a new company: claimed with its supervisor password.
        {"new administrator, supervisor set", true, false, true, true, false},
        {"administrator set, no supervisor", true, true, false, false, true},
        {"both set", true, true, true, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int e = primeiroAcesso(c.administrador, c.comSenha, c.comSupervisor);
        ScriptedDialogs dialogos;
        Tfrmsenha f;
        f.show();
        if (c.pedeSenha) {
            if (c.comSupervisor)
                dialogos.onDialog(digitarSupervisor({QStringLiteral("antiga")}));
            dialogos.answerOk(); // no password yet
            if (c.pedeSupervisor) {
                dialogos.answerOk(); // supervisor confirmation differs
            }
            // Noted inside the dialog and compared later: the fields for the supervisor password
            // must be there only when the company has none yet.
            bool camposSupervisor = false;
            aoAbrirModal("frmdefinir_senha", [&](QWidget& janela) {
                camposSupervisor = janela.findChild<QLineEdit*>("edtsenha_prevencao") != nullptr;
                filho<QLineEdit>(janela, "edtnova_senha")->setText("chefe1");
                filho<QLineEdit>(janela, "edtconfirma_senha")->setText("CHEFE1");
                if (camposSupervisor) {
                    filho<QLineEdit>(janela, "edtsenha_prevencao")->setText("guarda");
                    // One letter off, while the user's own two fields agree, so the refusal can
                    // come only from the supervisor pair. The first press must store neither
                    // password.
                    filho<QLineEdit>(janela, "edtconfirma_senha_prevencao")->setText("GUARDO");
                    filho<QPushButton>(janela, "btnOk")->click();
                    EXPECT_TRUE(janela.isVisible());
                    filho<QLineEdit>(janela, "edtconfirma_senha_prevencao")->setText("GUARDA");
                }
                filho<QPushButton>(janela, "btnOk")->click();
            });
            entrar(f, "CHEFE", "");
            EXPECT_EQ(camposSupervisor, c.pedeSupervisor);
            if (c.pedeSupervisor)
                EXPECT_EQ(dialogos.lastText(), QString("A confirmação não confere com a senha de prevenção. Digite a "
                                                       "mesma senha nos dois campos..."));
            EXPECT_TRUE(ResultadoSenha.isEmpty());
            EXPECT_EQ(ConferirSenha("CHEFE1", senhaGravada(e, 1)), ConferenciaSenha::Aceita);
            // The password just chosen logs in; nothing more is asked.
            SemJanelaModal nada;
            entrar(f, "CHEFE", "CHEFE1");
        } else if (c.pedeSupervisor) {
            // A user who has his password gets another window, with the supervisor fields only,
            // and the same press then goes on to log him in. The first branch needs a second
            // press.
            aoAbrirModal("frmdefinir_senha_prevencao", [&](QWidget& janela) {
                EXPECT_EQ(janela.findChild<QLineEdit*>("edtnova_senha"), nullptr);
                filho<QLineEdit>(janela, "edtsenha_prevencao")->setText("guarda");
                filho<QLineEdit>(janela, "edtconfirma_senha_prevencao")->setText("GUARDA");
                filho<QPushButton>(janela, "btnOk")->click();
            });
            entrar(f, "CHEFE", "CHEFE1");
        } else {
            SemJanelaModal nada;
            entrar(f, "CHEFE", "CHEFE1");
        }
        EXPECT_EQ(ResultadoSenha, QString("ok"));
        EXPECT_EQ(UsuarioAtual, 1);
        // The messages add up to 2 for the first case, the missing password and the differing
        // confirmation, 1 for the second and 0 for the others.
        EXPECT_TRUE(dialogos.shown().size() == (c.pedeSenha ? 1u : 0u) + (c.pedeSenha && c.pedeSupervisor ? 1u : 0u));
        // Stored hashed; "ANTIGA" stays when it was set already.
        EXPECT_EQ(ConferirSenhaSupervisor(e, c.pedeSupervisor ? "GUARDA" : "ANTIGA"), c.pedeSupervisor || c.comSupervisor);

        // A later login asks nothing.
        SemJanelaModal nada;
        Tfrmsenha g;
        g.show();
        entrar(g, "CHEFE", "CHEFE1");
        EXPECT_EQ(ResultadoSenha, QString("ok"));
    }
}

// The first login's passwords typed as the user types them: each into the
// field that has the focus, Enter to the next, and Enter in the last field
// presses "&Ok" (the passwords are stored, the login goes on with them).
TEST_P(Login, FirstLoginPasswordsTypedAndEnterInTheLastFieldPressesOk)
{
    struct Caso {
        const char* nome;
        bool comSenha, comSupervisor;
        const char* janela;
        // The number of entries is also the number of fields the dialog is expected to have.
        std::vector<const char*> digitado; // field by field, in focus order
    };
    const Caso casos[] = {
        {"password and supervisor", false, false, "frmdefinir_senha", {"chefe1", "chefe1", "guarda", "guarda"}},
        {"password only", false, true, "frmdefinir_senha", {"chefe1", "chefe1"}},
        {"supervisor only", true, false, "frmdefinir_senha_prevencao", {"guarda", "guarda"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int e = primeiroAcesso(true, c.comSenha, c.comSupervisor);
        ScriptedDialogs dialogos;
        if (c.comSupervisor)
            dialogos.onDialog(digitarSupervisor({QStringLiteral("antiga")}));
        if (!c.comSenha)
            dialogos.answerOk(); // no password yet
        bool fechou = false;
        aoAbrirModal(QString::fromLatin1(c.janela), [&](QWidget& janela) {
            // The dialog is the active window, as it is for its user.
            QApplication::setActiveWindow(&janela);
            for (size_t i = 0; i < c.digitado.size() && janela.isVisible(); ++i) {
                // Takes the field that has the focus, not one found by name, so the typing also
                // proves that the dialog starts in its first field and that Enter moves on in
                // order.
                auto* campo = qobject_cast<QLineEdit*>(janela.focusWidget());
                if (!campo) {
                    ADD_FAILURE() << "no field has the focus before typing field " << i;
                    break;
                }
                QTest::keyClicks(campo, QString::fromLatin1(c.digitado[i]));
                QTest::keyClick(campo, Qt::Key_Return);
                // Before the last field the dialog must still be open; an Enter that pressed Ok
                // too early would be caught here, at the field where it happened.
                if (i + 1 < c.digitado.size())
                    EXPECT_TRUE(janela.isVisible()) << "only the last field's Enter presses Ok";
            }
            fechou = !janela.isVisible();
            // Leaves the dialog even if the last Enter did not press Ok, so that the login blocked
            // behind it can return.
            if (!fechou)
                janela.close();
        });
        Tfrmsenha f;
        f.show();
        entrar(f, "CHEFE", c.comSenha ? "CHEFE1" : "");
        EXPECT_TRUE(fechou);
        EXPECT_EQ(ConferirSenha("CHEFE1", senhaGravada(e, 1)), ConferenciaSenha::Aceita);
        EXPECT_EQ(ConferirSenhaSupervisor(e, c.comSupervisor ? "ANTIGA" : "GUARDA"), true);
        // With only the supervisor password missing, the first press has already logged the user
        // in. After choosing his own password he has to enter it once more.
        if (!c.comSenha) {
            SemJanelaModal nada;
            entrar(f, "CHEFE", "CHEFE1");
        }
        EXPECT_EQ(ResultadoSenha, QString("ok"));
    }
}

// A user without a password is chosen a password at the login only by the
// first administrator of a company nobody has logged into yet; any other is
// claimed with the company's supervisor password, or refused with a message
// to ask the administrator: not whoever is at the station takes him.
TEST_P(Login, ABlankPasswordIsClaimedOnlyWithTheSupervisorPasswordButByANewCompanysFirstAdministrator)
{
    const QString semPrevencao = QStringLiteral("Este usuário não tem senha e a empresa não tem senha de prevenção. "
                                                "Peça ao Administrador do Sistema que cadastre uma senha para ele...");
    const QString invalida = QStringLiteral("Senha de prevenção inválida. Tente novamente...");
    struct Caso {
        const char* nome;
        bool administrador;
        bool outroComSenha; // another user of the company has logged in
        const char* supervisor; // the company's supervisor password; nullptr: none
        // No value means that the prompt must not appear. An empty list means that it appears and
        // is given up with Esc, which adds no message.
        std::optional<QStringList> tentativas; // typed into its prompt; none: not asked
        QStringList mensagens; // after "Usuário sem senha..."
        bool escolhe; // the user then chooses his password
    };
    // In the third case the third refusal brings a closing message of its own, four in all. In the
    // last, the company has neither a password nor a supervisor password, so the administrator is
    // let through without being asked.
    const Caso casos[] = {
        {"clerk of a new company, no supervisor password", false, false, nullptr, std::nullopt, {semPrevencao}, false},
        {"administrator carried over, another user logged in", true, true, nullptr, std::nullopt, {semPrevencao},
         false},
        {"supervisor password wrong three times", false, true, "GUARDA", QStringList{"X", "ADMIN", "1234"},
         {invalida, invalida, invalida,
          QStringLiteral("Você ultrapassou as três tentativas de acesso ao sistema\rContate ao Administrador do "
                         "Sistema da sua Empresa")},
         false},
        {"supervisor password given up", true, true, "GUARDA", QStringList{}, {}, false},
        {"supervisor password typed", false, true, "GUARDA", QStringList{"guarda"}, {}, true},
        {"first administrator of a new company", true, false, nullptr, std::nullopt, {}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int e = empresa(QStringLiteral("REIVINDICADO"));
        Usuario u{e, 4, "SEMSENHA", ""};
        u.administrador = c.administrador ? "2" : "1";
        usuario(u);
        // A user with a password means that the company has been used, and that takes from the
        // administrator the privilege of a new company's first one.
        if (c.outroComSenha)
            usuario({e, 1, "VETERANO", GerarHashSenha("VETERANO")});
        if (c.supervisor)
            GravarSenhaSupervisor(e, QString::fromLatin1(c.supervisor));
        EmpresaAtual = e;
        UsuarioAtual = 77;
        ScriptedDialogs dialogos;
        dialogos.answerOk(); // no password yet
        for (int i = 0; i < c.mensagens.size(); ++i)
            dialogos.answerOk();
        if (c.tentativas)
            dialogos.onDialog(digitarSupervisor(*c.tentativas));
        bool escolheu = false;
        // Queued only when the choice is expected, since aoAbrirModal reports a failure if its
        // window never opens. An unexpected window is not met by any action here.
        if (c.escolhe)
            aoAbrirModal("frmdefinir_senha", [&](QWidget& janela) {
                escolheu = true;
                auto* nova = filho<QLineEdit>(janela, "edtnova_senha");
                auto* confirma = filho<QLineEdit>(janela, "edtconfirma_senha");
                QTest::keyClicks(nova, "minha");
                QTest::keyClicks(confirma, "minha");
                // Present for the first administrator of a new company, who has to set the
                // supervisor password in the same step; the user claimed with an existing one sees
                // just his own two fields.
                if (auto* prevencao = janela.findChild<QLineEdit*>("edtsenha_prevencao")) {
                    QTest::keyClicks(prevencao, "nova");
                    QTest::keyClicks(filho<QLineEdit>(janela, "edtconfirma_senha_prevencao"), "nova");
                }
                filho<QPushButton>(janela, "btnOk")->click();
            });
        Tfrmsenha f;
        f.show();
        escolherUsuario(f, "SEMSENHA");
        f.edtsenha->setFocus();
        QTest::keyClick(f.edtsenha, Qt::Key_Return);
        QStringList mostradas;
        for (const auto& m : dialogos.shown())
            mostradas << m.text;
        // Compares the full sequence of messages, so an extra, a missing or a misplaced one fails
        // the case.
        EXPECT_EQ(mostradas, QStringList{UsuarioSemSenha} + c.mensagens);
        EXPECT_EQ(dialogos.dialogsShown().size(), c.tentativas ? 1u : 0u);
        EXPECT_EQ(escolheu, c.escolhe);
        // Works both ways: the new password must be accepted after a choice, and must not be where
        // none was made.
        EXPECT_EQ(ConferirSenha("MINHA", senhaGravada(e, 4)) == ConferenciaSenha::Aceita, c.escolhe);
        if (!c.escolhe)
            EXPECT_TRUE(senhaGravada(e, 4).isEmpty());
        // Nobody logged in meanwhile.
        EXPECT_TRUE(ResultadoSenha.isEmpty());
        EXPECT_EQ(UsuarioAtual, 77);
        f.close();
    }
}

// A new login is another person, maybe: what the last one proved of
// himself in other companies is asked again.
TEST_P(Login, ANewLoginForgetsThePasswordsProvedInOtherCompanies)
{
    const int e = empresa(QStringLiteral("LOGIN"));
    usuario({e, 1, "ANA", GerarHashSenha("ANA")});
    EmpresaAtual = e;
    // Proof that user 8 gave his password in another company, put straight into the map; neither
    // that company nor the user needs a row for this.
    UsuariosComprovados[e + 1] = 8;
    ScriptedDialogs dialogos;
    Tfrmsenha f;
    f.show();
    escolherUsuario(f, "ANA");
    f.edtsenha->setFocus();
    QTest::keyClicks(f.edtsenha, "ana");
    QTest::keyClick(f.edtsenha, Qt::Key_Return);
    EXPECT_EQ(ResultadoSenha, QString("ok"));
    EXPECT_TRUE(UsuariosComprovados.empty());
}

// The TEST_P bodies above run only once their suite has been instantiated, which is done here for
// both database engines.
KELMARIS_ON_BOTH_ENGINES(Login);

TEST(Splash, ClosesItselfAfterSixTicks)
{
    TfrmSplash splash;
    EXPECT_EQ(splash.size(), QSize(500, 275));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    QElapsedTimer relogio;
    relogio.start();
    // Nothing in the test closes the splash, so exec returns only because the splash ends itself
    // on its own timer.
    splash.exec();
    // Coarse timers may fire a little early; six ticks still take well over five.
    EXPECT_GE(relogio.elapsed(), TfrmSplash::IntervaloMs * (TfrmSplash::TicksAteFechar - 1));
    // A generous upper limit, to notice a splash that stays far too long without failing on a slow
    // machine.
    EXPECT_LT(relogio.elapsed(), 5000);
}
