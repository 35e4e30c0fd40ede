/*
 * Follows a screen from the click that opens it to the moment it is freed. The sender's caption
 * gives a screen code, the class name gives a form name, and the form name is looked up in the
 * database to decide whether the logged user may see the screen. The outcome travels through
 * globals: EmpresaAtual and UsuarioAtual go in, TelaAtual and CodigoTelaMenu come out, and dm must
 * point to a live module throughout. Screens run the check from their show event, so a refusal
 * surfaces while the opener is still showing them. The last tests apply the same rights to
 * companies other than the one logged into.
 */
#include "frames/formularios.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/senhas.h"
#include "tests/support/telas_teste.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/layout.h"
#include "platform/ui/screen.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_empresa_teste.h"
#include "tests/support/test_database.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QToolButton>

using telasteste::executar;
using testsupport::ScriptedDialogs;

namespace {

// Module under which the rights are granted. One screen is registered under moduloTeste + 1
// instead, so that its right and its module disagree.
const int moduloTeste = 36000;
// Written to SOFTWARE_HOUSE by SetUp and expected back inside the message for an unregistered
// screen, so both sides have to use this one constant.
const QString nomeSoftwareHouse = QStringLiteral("Kelmaris Duzadora Suporte");

// Screens of this test: form name, code, and what the logged user may do.
const QString telaPermitida = QStringLiteral("frmteste_permitida");
// Has a right row, but with CONSULTAR '1'; only '2' grants access in these tests.
const QString telaRecusada = QStringLiteral("frmteste_recusada");
// Registered as a screen but given no right row at all, which must produce a different message
// from a row that refuses.
const QString telaSemPrivilegio = QStringLiteral("frmteste_sem_privilegio");
// Its right row says '2', yet it sits under a module the screen no longer belongs to, so it counts
// as no right.
const QString telaMovida = QStringLiteral("frmteste_movida");
// Never inserted into TELA_SISTEMA, so looking it up must fail before any right is considered.
const QString telaNova = QStringLiteral("frmteste_nao_cadastrada");

// Expected when no right row matches the screen under its current module. The blanks inside the
// quotation marks belong to the text, because the tests compare whole strings.
QString mensagemSemPrivilegio(const QString& titulo)
{
    return QStringLiteral("Privilégio de Acesso não Cadastrado. Verifique com o Administrador do Sistema\n"
                          "Tela: \" %1 \"")
        .arg(titulo);
}

// Expected when the right row is found but its CONSULTAR is not '2'.
QString mensagemSemPermissao(const QString& titulo)
{
    return QStringLiteral("Usuário sem Permissão de Acesso. Consulte o Administrador do Sistema.\nTela: \" %1 \"")
        .arg(titulo);
}

// Both values go into one arg call, so a percent marker inside the title would not be taken for
// the place of the second value.
QString mensagemTelaNaoCadastrada(const QString& titulo)
{
    return QStringLiteral("Não foi Possível Encontrar a Tela do Sistema: %1\nEntre em Contato com a %2 para "
                          "maiores informações.")
        .arg(titulo, nomeSoftwareHouse);
}

// A registered screen: the screens' show event runs the access check.
class TelaTeste : public QWidget {
public:
    TelaTeste() { setWindowTitle(QStringLiteral("Cadastro de Teste")); }
    // Counts show events, which lets a test prove that opening shows the screen, and so runs the
    // check, exactly once.
    int mostrada = 0;

protected:
    void showEvent(QShowEvent*) override
    {
        // Counted before the check, so a show that ends in a refusal is counted too.
        ++mostrada;
        VerificarAcessoAoMostrar(this);
    }
};

// A modal screen that the "user" closes as soon as it is up.
class DialogoTeste : public QDialog {
public:
    explicit DialogoTeste(const QString& titulo) { setWindowTitle(titulo); }
    // Runs inside the show event, before the access check. Tests use it to read globals that are
    // filled only while the dialog is up and are empty again once the opener returns.
    std::function<void(DialogoTeste*)> aoMostrar;
    // Set to false to close the dialog without any check, as the register of screens needs.
    bool verificaAcesso = true;

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        if (aoMostrar)
            aoMostrar(this);
        // The accept is queued because QDialog::exec shows the dialog before it starts its own
        // loop; accepting right here would come too early to end that loop. When the check
        // refuses, nothing is queued and closing is left to the refusal.
        if (!verificaAcesso || VerificarAcessoAoMostrar(this))
            QTimer::singleShot(0, this, &QDialog::accept);
    }
};

// Plain processEvents does not carry out deleteLater requests made at the same loop level, so they
// are sent by hand. The second pass picks up deletions that were requested while the events in
// between were handled.
void processarExclusoes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives each test a new company in which user 5 has one granted screen, one refused, one without a
// right row and one whose right is under the wrong module. Tests that register further classes or
// switch company build on these rows and must leave the globals in a state TearDown can reset.
class AcessoTelas : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        // Comes first, since it would wipe the dm, company and user values set further down.
        ReiniciarGlobais();
        CodigoTelaMenu.clear();
        NomeFormularioNovaTela.clear();
        banco = open();
        modulo = std::make_unique<Tdm>(banco);
        // The global is a plain pointer to the module this fixture owns, so it is valid only
        // between SetUp and TearDown.
        dm = modulo.get();
        EmpresaAtual = telasteste::novaEmpresa();
        // Must equal the 5 written into the user row below and into the rows made by conceder.
        UsuarioAtual = 5;

        // Matched on CADASTRO alone, not on a company, so the row may already be there from an
        // earlier test; UPDATE OR INSERT accepts both situations.
        executar(banco, QStringLiteral("UPDATE OR INSERT INTO SOFTWARE_HOUSE (CADASTRO, NOME, FONE_01) VALUES "
                                       "(1, '%1', '(47) 3333-0000') MATCHING (CADASTRO)")
                            .arg(nomeSoftwareHouse));
        executar(banco, QStringLiteral("UPDATE OR INSERT INTO MODULO_SISTEMA (CADASTRO, DESCRICAO) VALUES "
                                       "(%1, 'TESTES') MATCHING (CADASTRO)")
                            .arg(moduloTeste));
        registrarTela(36001, telaPermitida, moduloTeste);
        registrarTela(36002, telaRecusada, moduloTeste);
        registrarTela(36003, telaSemPrivilegio, moduloTeste);
        // Registered under 36001 while its right is granted under 36000, which is what makes it
        // the moved screen.
        registrarTela(36004, telaMovida, moduloTeste + 1);
        executar(banco, QStringLiteral("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, "
                                       "ADMINISTRADOR_SISTEMA) VALUES (%1, 5, 'ADMIN', 'ADMINISTRADOR', '2')")
                            .arg(EmpresaAtual));
        // The inner quotes are part of the SQL, because conceder pastes this argument in as it is.
        conceder(36001, moduloTeste, "'2'");
        conceder(36002, moduloTeste, "'1'");
        // Granted under the module the screen had before it moved.
        conceder(36004, moduloTeste, "'2'");
        dm->AbrirParametrosEmpresa();
    }

    // Registered factories outlive a test and several of them capture its local variables by
    // reference, so they are withdrawn by registering an empty function. Widgets still waiting to
    // be deleted go next, while the module they may use is alive, and the module and globals go
    // last.
    void TearDown() override
    {
        RegistrarFormulario(QStringLiteral("Tfrmteste_permitida"), {});
        RegistrarFormulario(QStringLiteral("Tfrmcad_tela_sistema"), {});
        SolicitarSenhaSuporte = nullptr;
        processarExclusoes();
        modulo.reset();
        dm = nullptr;
        CodigoTelaMenu.clear();
        NomeFormularioNovaTela.clear();
        ReiniciarGlobais();
    }

    // The code fills both places marked %1, in the key and in the description. Because rows are
    // matched on CADASTRO, registering a code again changes its name and module instead of
    // failing.
    void registrarTela(int cadastro, const QString& nome, int moduloTela)
    {
        executar(banco, QStringLiteral("UPDATE OR INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                                       "VALUES (%1, 'TELA DE TESTE %1', '%2', %3) MATCHING (CADASTRO)")
                            .arg(cadastro)
                            .arg(nome)
                            .arg(moduloTela));
    }

    // Grants or refuses for user 5 in whatever company EmpresaAtual holds at the time of the call.
    // The last argument must be a complete SQL literal, quotes included, and the arg calls have to
    // stay in the order company, module, screen, right.
    void conceder(int tela, int moduloTela, const char* consultar)
    {
        executar(banco, QStringLiteral("UPDATE OR INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                                       "VALUES (%1, 5, %2, %3, %4) MATCHING (EMPRESA, USUARIO, MODULO, TELA)")
                            .arg(EmpresaAtual)
                            .arg(moduloTela)
                            .arg(tela)
                            .arg(QString::fromLatin1(consultar)));
    }

    // Declared before the module built on it, so that it is destroyed after that module.
    db::Database banco;
    std::unique_ptr<Tdm> modulo;
};

} // namespace

// In a menu action the code is the text before the first hyphen, without the ampersand: "1.&4 -
// Consulta - Detalhe" gives "1.4". An action without a hyphen gives nothing, whereas the push
// button here gives its whole trimmed caption. Tool buttons, plain widgets and null give an empty
// code even when, as with "1.2 - Clientes", the caption holds one.
TEST(CodigoTela, FromTheSendersCaption)
{
    QAction menu(QStringLiteral("&1.2.3 - Cadastro..."));
    QAction notaEntrada(QStringLiteral("2.3.4 - Lançamento de Nota Fiscal de Entrada..."));
    QAction emissao(QStringLiteral("10 - Emissão"));
    QAction ampersandDepois(QStringLiteral("1.&4 - Consulta - Detalhe"));
    QAction semHifen(QStringLiteral("&Utilitários"));
    QPushButton botao(QStringLiteral(" &Imprimir Relatório "));
    QToolButton botaoBarra;
    botaoBarra.setText(QStringLiteral("1.2 - Clientes"));
    QWidget janela;

    const std::vector<std::pair<QObject*, QString>> casos = {
        {&menu, "1.2.3"},  {&notaEntrada, "2.3.4"}, {&emissao, "10"},   {&ampersandDepois, "1.4"},
        {&semHifen, ""},   {&botao, "Imprimir Relatório"}, {&botaoBarra, ""}, {&janela, ""},
        {nullptr, ""},
    };
    for (const auto& [remetente, codigo] : casos) {
        EXPECT_EQ(CodigoTelaDoRemetente(remetente), codigo);
        // A stale value is planted so that senders without a code are seen to overwrite it with an
        // empty one, not merely to leave it alone.
        CodigoTelaMenu = QStringLiteral("velho");
        RegistrarCodigoTela(remetente);
        EXPECT_EQ(CodigoTelaMenu, codigo);
    }
    // This test has no fixture to reset the global, so it must not leave a code behind for the
    // next one.
    CodigoTelaMenu.clear();
}

// The leading T is dropped and the rest is put in lower case, so "TfrmDestino" becomes
// "frmdestino". Screens are registered under this form of the name.
TEST(CodigoTela, FormNameOfAClass)
{
    EXPECT_EQ(NomeFormulario("Tfrmcad_usuario_sistema"), QString("frmcad_usuario_sistema"));
    EXPECT_EQ(NomeFormulario("TfrmDestino"), QString("frmdestino"));
    EXPECT_EQ(NomeFormulario("Tfrmajuda_tecla_funcao"), QString("frmajuda_tecla_funcao"));
}

TEST(CodigoTela, StampsReportsWithTheMenuCode)
{
    CodigoTelaMenu = QStringLiteral("9.1.2");
    report::Layout comCodigo;
    CarimbarCodigoTelaRelatorio(comCodigo);
    // Stops the test here if nothing was stamped, because back() on an empty list is undefined.
    ASSERT_FALSE(comCodigo.pageFooter.elements.empty());
    EXPECT_EQ(comCodigo.pageFooter.elements.back().text, QString("Tela: 9.1.2"));

    // Opened from the toolbar: no code, no stamp.
    CodigoTelaMenu.clear();
    report::Layout semCodigo;
    CarimbarCodigoTelaRelatorio(semCodigo);
    EXPECT_TRUE(semCodigo.pageFooter.elements.empty());
}

// Covers the three ways a registered screen can be refused, then the granted one as a contrast. A
// refusal must return false, show exactly one message and clear TelaAtual.
TEST_P(AcessoTelas, RefusesWithTheExactMessagesAndLeavesTelaAtualZero)
{
    // The administrator flag grants no screen rights.
    UsuarioAdministrador = true;
    struct Caso {
        QString nome;
        QString mensagem;
    };
    const QString titulo = QStringLiteral("Cadastro de Teste");
    const std::vector<Caso> casos = {
        {telaSemPrivilegio, mensagemSemPrivilegio(titulo)},
        {telaRecusada, mensagemSemPermissao(titulo)},
        // Rights stay under the module the screen had when they were made.
        {telaMovida, mensagemSemPrivilegio(titulo)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome.toStdString());
        // Made anew for each case, so the count of messages below concerns that case alone.
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        // A leftover code from some earlier screen; without it, the 0 expected below could simply
        // be the starting value.
        TelaAtual = 99;
        EXPECT_FALSE(VerificarPrivilegioTela(caso.nome, titulo));
        EXPECT_EQ(TelaAtual, 0);
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.shown()[0].caption, CaptionAtencao);
        EXPECT_EQ(dialogos.shown()[0].text, caso.mensagem);
    }

    // A granted check puts the screen's own code in TelaAtual, and no answer is scripted because
    // no message is expected.
    EXPECT_TRUE(VerificarPrivilegioTela(telaPermitida, titulo));
    EXPECT_EQ(TelaAtual, 36001);
}

// The same screen is refused, granted through a second connection and then asked for again. It
// passes only if the check reads the right row each time instead of remembering the first answer.
TEST_P(AcessoTelas, SeesRightsGrantedByAnotherStationWithoutRestarting)
{
    {
        // Kept in a block of its own so that this script is gone before the one further down is
        // created.
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        EXPECT_FALSE(VerificarPrivilegioTela(telaRecusada, QStringLiteral("Tela")));
    }
    db::Database outraEstacao = open();
    executar(outraEstacao, QStringLiteral("UPDATE PRIVILEGIO SET CONSULTAR = '2' WHERE EMPRESA = %1 AND TELA = 36002")
                               .arg(EmpresaAtual));
    EXPECT_TRUE(VerificarPrivilegioTela(telaRecusada, QStringLiteral("Tela")));
    EXPECT_EQ(TelaAtual, 36002);

    // Another company of the same user has no rights on it.
    EmpresaAtual = telasteste::novaEmpresa();
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    // The new company has no row for the screen, so the message is the one for a missing right and
    // not the one for a refused right.
    EXPECT_FALSE(VerificarPrivilegioTela(telaRecusada, QStringLiteral("Tela")));
    EXPECT_EQ(dialogos.lastText(), mensagemSemPrivilegio(QStringLiteral("Tela")));
}

// Looks up the code by form name without weighing rights: telaMovida would be refused by the
// access check, yet its code 36004 is returned. An unknown name gives 0 and a message.
TEST_P(AcessoTelas, CodeOfARegisteredScreen)
{
    EXPECT_EQ(CodigoTelaSistema(telaMovida), 36004);
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    EXPECT_EQ(CodigoTelaSistema(telaNova), 0);
    EXPECT_EQ(dialogos.lastText(), QString("Não foi possível encontrar a tela do sistema. Verifique..."));
}

// An unregistered screen is reported, and then the register of screens is opened with the missing
// name and title waiting in globals. The check still answers false once the register closes, since
// the user has to open the screen again.
TEST_P(AcessoTelas, UnregisteredScreenOpensTheRegisterWithItsName)
{
    int cadastrosAbertos = 0;
    QString nomeVisto, tituloVisto;
    RegistrarFormulario(QStringLiteral("Tfrmcad_tela_sistema"), [&] {
        auto* d = new DialogoTeste(QStringLiteral("Cadastro das Telas do Sistema"));
        d->setObjectName(QStringLiteral("frmcad_tela_sistema"));
        // The register runs no access check of its own.
        d->verificaAcesso = false;
        // The globals have to be copied here, while the register is on screen; the name is already
        // empty by the time VerificarPrivilegioTela returns.
        d->aoMostrar = [&](DialogoTeste*) {
            ++cadastrosAbertos;
            nomeVisto = NomeFormularioNovaTela;
            tituloVisto = TituloTelaAtiva;
        };
        return d;
    });
    const QString titulo = QStringLiteral("Tela Nova");

    // The second round proves that the first left nothing behind that would stop the register from
    // opening or change the message.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        TelaAtual = 7;
        EXPECT_FALSE(VerificarPrivilegioTela(telaNova, titulo));
        EXPECT_EQ(TelaAtual, 0);
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.shown()[0].text, mensagemTelaNaoCadastrada(titulo));
        // A later opening of the register is an ordinary one.
        EXPECT_TRUE(NomeFormularioNovaTela.isEmpty());
    }
    // One opening per round; a higher count would mean that the register had been opened more than
    // once for a single refusal.
    EXPECT_EQ(cadastrosAbertos, 2);
    EXPECT_EQ(nomeVisto, telaNova);
    EXPECT_EQ(tituloVisto, titulo);
}

TEST_P(AcessoTelas, UnregisteredRegisterDoesNotReopenItself)
{
    // Neither the register nor the screen is in TELA_SISTEMA: the register's
    // own check reports it once and does not start over.
    executar(banco, QStringLiteral("DELETE FROM TELA_SISTEMA WHERE NAME_FORM = 'frmcad_tela_sistema'"));
    RegistrarFormulario(QStringLiteral("Tfrmcad_tela_sistema"),
                        [] { return new DialogoTeste(QStringLiteral("Tfrmcad_tela_sistema")); });
    ScriptedDialogs dialogos;
    // One answer is for the screen that was asked for, the other for the register's own failed
    // check.
    dialogos.answerOk().answerOk();
    EXPECT_FALSE(VerificarPrivilegioTela(telaNova, QStringLiteral("Tela Nova")));
    // Exactly two messages: a third would show the register trying to open itself again. The
    // second one carries the dialog's window title, which here happens to be its class name.
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.shown()[1].text, mensagemTelaNaoCadastrada(QStringLiteral("Tfrmcad_tela_sistema")));
}

// Follows a modeless screen through its whole life: built by the registered factory, named,
// framed, centred, checked at show, stamped on a report, and freed on close.
TEST_P(AcessoTelas, RegisteredClassOpensItsScreenWithTheCommonFrame)
{
    // Turns null when the widget is deleted, so the test can look at the screen afterwards without
    // touching freed memory.
    QPointer<TelaTeste> criada;
    RegistrarFormulario(QStringLiteral("Tfrmteste_permitida"), [&] {
        auto* t = new TelaTeste;
        t->resize(300, 200);
        criada = t;
        return t;
    });
    ASSERT_TRUE(FormularioRegistrado("Tfrmteste_permitida"));
    QAction menu(QStringLiteral("&1.2.3 - Cadastro de Teste..."));

    // The last argument asks for a modeless opening, so the call returns while the screen is still
    // visible.
    QPointer<QWidget> tela = AbrirFormulario(QStringLiteral("Tfrmteste_permitida"), &menu, false);
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela.data(), criada.data());
    // A second show would run the access check, and any message it gives, twice.
    EXPECT_EQ(criada->mostrada, 1);
    EXPECT_TRUE(tela->isVisible());
    // TelaTeste never sets an object name, so this one comes from the opener, derived from the
    // class name. It has to be in place before the show event, where the check receives nothing
    // but the widget.
    EXPECT_EQ(tela->objectName(), telaPermitida);
    EXPECT_EQ(TelaAtual, 36001);
    // Modeless: the code stays for the screen's reports.
    EXPECT_EQ(CodigoTelaMenu, QString("1.2.3"));
    // The screen keeps its own copy of the code, apart from the global that the next click
    // overwrites.
    EXPECT_EQ(CodigoTelaMenuDaTela(tela), QString("1.2.3"));

    const Qt::WindowFlags f = tela->windowFlags();
    EXPECT_TRUE(f & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes mean that the user cannot resize the screen.
    EXPECT_EQ(tela->minimumSize(), tela->maximumSize());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Two pixels of tolerance absorb the rounding of centres for odd and even sizes.
    EXPECT_LE((tela->geometry().center() - area.center()).manhattanLength(), 2);

    // A report run later keeps the code the screen was opened with.
    CodigoTelaMenu = QStringLiteral("4.4");
    report::Layout layout;
    // With the screen passed in, its stored code wins over the global: the footer reads 1.2.3
    // although the global now says 4.4.
    CarimbarCodigoTelaRelatorio(layout, tela);
    ASSERT_FALSE(layout.pageFooter.elements.empty());
    EXPECT_EQ(layout.pageFooter.elements.back().text, QString("Tela: 1.2.3"));

    // Screens free themselves when closed.
    tela->close();
    // Closing only requests the deletion; the pointer turns null once the deferred deletes are
    // carried out.
    processarExclusoes();
    EXPECT_FALSE(tela);
}

// Walks through what the opener does with classes nobody registered: a placeholder when the screen
// is allowed, nothing when it is refused, a placeholder titled from the menu when only the menu
// knows it, and a plain refusal when nothing does.
TEST_P(AcessoTelas, UnbuiltClassOpensAPlaceholderThatStillChecksAccess)
{
    // Holds only because TearDown withdraws the class that other tests register under this name.
    ASSERT_FALSE(FormularioRegistrado("Tfrmteste_permitida"));
    QPointer<QWidget> tela = AbrirFormulario(QStringLiteral("Tfrmteste_permitida"), nullptr, false);
    ASSERT_TRUE(tela);
    EXPECT_NE(dynamic_cast<TelaProvisoria*>(tela.data()), nullptr);
    // Plain words, no class name.
    EXPECT_EQ(tela->windowTitle(), QString("Tela em desenvolvimento"));
    EXPECT_EQ(tela->findChild<QLabel*>("lbtexto")->text(),
              QString("Esta tela ainda não está disponível nesta versão do sistema."));
    // A placeholder that skipped the check would leave TelaAtual at the value it had before.
    EXPECT_EQ(TelaAtual, 36001);
    EXPECT_TRUE(CodigoTelaMenu.isEmpty());
    tela->close();

    // Refused: the message, then the screen is gone.
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    EXPECT_EQ(AbrirFormulario(QStringLiteral("Tfrmteste_recusada"), nullptr, false), nullptr);
    // The title quoted is the placeholder's own window title, because the check takes it from the
    // widget being shown.
    EXPECT_EQ(dialogos.lastText(), mensagemSemPermissao(QStringLiteral("Tela em desenvolvimento")));
    EXPECT_EQ(TelaAtual, 0);
    processarExclusoes();
    // Searches all top-level windows, so it would catch a leftover of the refused placeholder as
    // well as of the one closed earlier.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<TelaProvisoria*>(w), nullptr) << w->objectName().toStdString();

    // Not registered: announced in the menu's words, nothing asked, no register opened.
    dialogos.clear();
    // The register is made available on purpose; otherwise the fact that it stays closed would
    // prove nothing.
    bool registroAberto = false;
    RegistrarFormulario(QStringLiteral("Tfrmcad_tela_sistema"), [&] {
        registroAberto = true;
        return new QDialog;
    });
    tela = AbrirFormulario(QStringLiteral("Tfrmcad_transportadora"), nullptr, false);
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela->windowTitle(), QString("TRANSPORTADORA"));
    const QString texto = tela->findChild<QLabel*>("lbtexto")->text();
    EXPECT_EQ(texto, QString("A tela \"TRANSPORTADORA\" ainda não está disponível nesta versão do sistema."));
    EXPECT_FALSE(texto.contains("frm", Qt::CaseInsensitive));
    EXPECT_TRUE(dialogos.shown().empty());
    EXPECT_FALSE(registroAberto);
    tela->close();

    // A name no screen has, neither registered nor in the menu: refused, not opened.
    dialogos.answerOk();
    // Asked for as modal, and still returns null at once instead of waiting on a window that does
    // not exist.
    EXPECT_EQ(AbrirFormulario(QStringLiteral("Tfrmnenhuma_tela_assim"), nullptr, true), nullptr);
    EXPECT_EQ(dialogos.lastText(), QString("A tela solicitada não existe neste sistema. Verifique..."));
    EXPECT_FALSE(registroAberto);
}

// A modal opening returns only after the dialog closes, so the menu code is needed just while it
// is up. The dialog records the code from inside, and the caller finds the global empty.
TEST_P(AcessoTelas, ModalScreenClearsTheMenuCodeWhenItCloses)
{
    QPointer<DialogoTeste> criado;
    QString codigoDuranteATela;
    RegistrarFormulario(QStringLiteral("Tfrmteste_permitida"), [&] {
        auto* d = new DialogoTeste(QStringLiteral("Cadastro de Teste"));
        d->aoMostrar = [&](DialogoTeste*) { codigoDuranteATela = CodigoTelaMenu; };
        criado = d;
        return d;
    });
    QAction menu(QStringLiteral("&1.2.3 - Cadastro de Teste..."));

    QWidget* tela = AbrirFormulario(QStringLiteral("Tfrmteste_permitida"), &menu, true);
    EXPECT_EQ(codigoDuranteATela, QString("1.2.3"));
    EXPECT_TRUE(CodigoTelaMenu.isEmpty());
    ASSERT_NE(tela, nullptr);
    // The closed dialog is still alive at this point, so a caller may read its result before going
    // back to the event loop, but must not keep the pointer beyond that.
    EXPECT_EQ(tela, criado.data());
    EXPECT_FALSE(tela->isVisible());
    // Freed once the caller is back in the event loop.
    processarExclusoes();
    EXPECT_FALSE(criado);

    // A refused modal screen returns at once, without a screen.
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    // This caption would itself become the code "Recusada", so the empty global checked below
    // shows that a refusal clears it too.
    QPushButton botao(QStringLiteral("Recusada"));
    EXPECT_EQ(AbrirFormulario(QStringLiteral("Tfrmteste_recusada"), &botao, true), nullptr);
    EXPECT_EQ(dialogos.lastText(), mensagemSemPermissao(QStringLiteral("Tela em desenvolvimento")));
    EXPECT_TRUE(CodigoTelaMenu.isEmpty());
    EXPECT_EQ(TelaAtual, 0);
}

// A plain QWidget has no exec of its own, so the opener has to make it modal and wait. If it
// returned early, the flag set by the timer would still be false.
TEST_P(AcessoTelas, ModalPlainWidgetScreenWaitsUntilItCloses)
{
    bool fechadaPeloUsuario = false;
    RegistrarFormulario(QStringLiteral("Tfrmteste_permitida"), [&] {
        auto* t = new TelaTeste;
        // Started before the screen is shown, this fires once the opener's waiting loop runs. With
        // t as its context, it is dropped if the screen is destroyed first.
        QTimer::singleShot(20, t, [t, &fechadaPeloUsuario] {
            EXPECT_EQ(QApplication::activeModalWidget(), t);
            fechadaPeloUsuario = true;
            t->close();
        });
        return t;
    });
    QWidget* tela = AbrirFormulario(QStringLiteral("Tfrmteste_permitida"), nullptr, true);
    EXPECT_TRUE(fechadaPeloUsuario);
    EXPECT_NE(tela, nullptr);
    // Closing the screen does not reset TelaAtual; it keeps the code of the last screen that was
    // granted.
    EXPECT_EQ(TelaAtual, 36001);
}

// A screen of the base class, named as the case says.
class TelaNomeada : public ui::Screen {
public:
    explicit TelaNomeada(const QString& nome) : ui::Screen(nome) { setWindowTitle(QStringLiteral("Tela Nomeada")); }
};

// A screen opens if its name has a granted right in the register, is an entry of the menu, or
// belongs to a registered class, or if it declares itself unchecked. Any other name is refused.
// Names are compared without regard to case or outer blanks, as the case with a trailing blank
// shows.
TEST_P(AcessoTelas, AScreenNamedInNoListOfTheProgramIsRefused)
{
    // A lookup the program registered by its class, opened by name from other screens.
    RegistrarFormulario(QStringLiteral("Tfrmteste_consulta"), [] { return new QDialog; });
    // TearDown withdraws only two other classes, so this one is taken out here, even if an
    // assertion leaves the test early.
    const auto semConsulta = qScopeGuard([] { RegistrarFormulario(QStringLiteral("Tfrmteste_consulta"), {}); });
    struct Caso {
        const char* nome;
        bool verificaAcesso;
        bool abre;
        int telaAtual; // 77: a part leaves the screen that opened it current
    };
    const Caso casos[] = {
        // Named nowhere: refused even for an administrator with every right.
        {"frmteste_sem_lista", true, false, 0},
        {"", true, false, 0},
        // A screen of the register, on its right.
        {"frmteste_permitida", true, true, 36001},
        // An entry of the menu that a placeholder stands for.
        {"frmcad_transportadora", true, true, 77},
        // A registered class, whatever case its name is written in.
        {"FRMTESTE_CONSULTA ", true, true, 77},
        // A part that its screen opens and that says it is not checked alone.
        {"frmteste_parte_de_outra", false, true, 77},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TelaAtual = 77;
        ScriptedDialogs dialogos;
        // An answer is scripted only where a refusal is expected, since an opening is meant to be
        // silent.
        if (!c.abre)
            dialogos.answerOk();
        TelaNomeada tela(QString::fromLatin1(c.nome));
        // Has to precede show, because the decision is made while the screen is being shown.
        tela.setChecksAccess(c.verificaAcesso);
        tela.show();
        QApplication::processEvents();
        EXPECT_EQ(tela.accessGranted(), c.abre);
        EXPECT_EQ(AcessoRecusado(&tela), !c.abre);
        EXPECT_EQ(dialogos.lastText(), c.abre ? QString() : QString("A tela solicitada não existe neste sistema. Verifique..."));
        EXPECT_EQ(TelaAtual, c.telaAtual);
        tela.close();
        processarExclusoes();
    }
}

// The logged user (code 5, login ADMIN, of the test's company) in other
// companies: rights there are his own user's, found by his login, never those
// of whoever has code 5 there.
TEST_P(AcessoTelas, RightsInAnotherCompanyAreTheSamePersons)
{
    // Kept aside because the loop below switches EmpresaAtual to each company in turn and must
    // come back to this one.
    const int login = EmpresaAtual;
    EmpresaLogin = login;
    struct Usuario {
        int codigo;
        const char* login;
        // '1' stands for an active user and '2' for an inactive one, who counts as not being
        // there.
        const char* inativo;
        const char* consultar; // nullptr: no right row
        const char* administrador;
    };
    struct Caso {
        const char* descricao;
        QList<Usuario> usuarios;
        // Empty when nobody in that company can be taken for the logged person.
        std::optional<int> usuario;
        bool direito;
        bool administrador;
    };
    // "Admin " matches ADMIN, so case and outer blanks do not count. Two matches are as good as
    // none: with users 8 and 9 sharing the login, no one is chosen, though both hold the right.
    const QList<Caso> casos = {
        {"another person has his code", {{5, "MARIA", "1", "'2'", "2"}}, std::nullopt, false, false},
        {"his login under another code", {{8, "Admin ", "1", "'2'", "2"}, {5, "MARIA", "1", "'2'", "2"}}, 8, true, true},
        {"his user without the right", {{8, "ADMIN", "1", "'1'", "1"}}, 8, false, false},
        {"his user inactive there", {{8, "ADMIN", "2", "'2'", "2"}}, std::nullopt, false, false},
        {"two users share his login", {{8, "ADMIN", "1", "'2'", "2"}, {9, "admin", "1", "'2'", "2"}}, std::nullopt, false,
         false},
    };
    std::vector<int> empresas;
    // All companies are filled before any is checked, so each answer is found with the rows of the
    // others present.
    for (const Caso& caso : casos) {
        const int empresa = telasteste::novaEmpresa();
        empresas.push_back(empresa);
        for (const Usuario& u : caso.usuarios) {
            executar(banco, QStringLiteral("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, INATIVO, "
                                           "ADMINISTRADOR_SISTEMA) VALUES (%1, %2, '%3', '%4', '%5')")
                                .arg(empresa)
                                .arg(u.codigo)
                                .arg(QString::fromLatin1(u.login), QString::fromLatin1(u.inativo),
                                     QString::fromLatin1(u.administrador)));
            executar(banco, QStringLiteral("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                                           "VALUES (%1, %2, %3, 36001, %4)")
                                .arg(empresa)
                                .arg(u.codigo)
                                .arg(moduloTeste)
                                .arg(QString::fromLatin1(u.consultar)));
        }
    }
    for (size_t i = 0; i < empresas.size(); ++i) {
        const Caso& caso = casos[i];
        SCOPED_TRACE(caso.descricao);
        db::Transaction tr(banco);
        // The user, the right and the administrator flag must agree: where no user is found, the
        // other two are false whatever the rows of that company say.
        EXPECT_EQ(UsuarioDaPessoaNaEmpresa(tr, empresas[i]), caso.usuario);
        EXPECT_EQ(PrivilegioTelaEmpresa(tr, empresas[i], telaPermitida), caso.direito);
        EXPECT_EQ(AdministradorNaEmpresa(tr, empresas[i]), caso.administrador);
        // A history that made the company current opens the screen on the same right.
        EmpresaAtual = empresas[i];
        ScriptedDialogs dialogos;
        if (!caso.direito)
            dialogos.answerOk();
        EXPECT_EQ(VerificarPrivilegioTela(telaPermitida, QStringLiteral("Tela")), caso.direito);
        EXPECT_EQ(TelaAtual, caso.direito ? 36001 : 0);
        EmpresaAtual = login;
        tr.commit();
    }

    // The same rule as a condition on a list of companies (the company lookups).
    db::Transaction tr(banco);
    QStringList lista;
    for (const int e : empresas)
        lista << QString::number(e);
    // The helper supplies a piece of SQL for the given company column. GROUP BY keeps a company
    // from being listed twice if several right rows match.
    db::Query q(tr, QStringLiteral("SELECT P.EMPRESA FROM PRIVILEGIO P WHERE P.TELA = 36001 AND P.EMPRESA IN (%1, %2) "
                                   "AND ")
                        .arg(login)
                        .arg(lista.join(QStringLiteral(", "))) +
                        CondicaoPrivilegioTela(QStringLiteral("P.EMPRESA")) +
                        QStringLiteral(" GROUP BY P.EMPRESA ORDER BY P.EMPRESA"));
    // The condition carries named parameters, and this map holds their values; the query cannot be
    // opened until each of them is set.
    const QVariantMap valores = ValoresPrivilegioTela(telaPermitida);
    for (auto it = valores.begin(); it != valores.end(); ++it)
        q.setValue(it.key(), it.value());
    q.open();
    QList<int> permitidas;
    for (q.first(); !q.eof(); q.next())
        permitidas << q.field(0).asInt();
    // Of the five companies only the second, where his login has code 8, passes. The others have
    // '2' rows too, but for a stranger, an inactive user or a shared login.
    EXPECT_EQ(permitidas, (QList<int>{login, empresas[1]}));

    // In the company he logged into, his own code, with or without a login.
    EXPECT_EQ(UsuarioDaPessoaNaEmpresa(tr, login), std::optional<int>(5));
    EXPECT_TRUE(AdministradorNaEmpresa(tr, login));
}

// A login text is whatever the login company's administrator typed: a write
// in another company is made only as the person's own user there, proven by
// that user's password the first time in the program run. Reads keep the
// login match and ask nothing.
TEST_P(AcessoTelas, AWriteInAnotherCompanyIsMadeOnlyAsThatCompanysUserProvenByHisPassword)
{
    // Marks the company where the user logged in; writes in any other company need proof.
    EmpresaLogin = EmpresaAtual;
    // Hashed from capitals, while the accepted attempt below is typed as "segredo", so the case of
    // the typed password does not matter.
    const QString senha = GerarHashSenha(QStringLiteral("SEGREDO"));
    struct Empresa {
        QString senha;
        const char* consultar;
    };
    // Creates a company whose ADMIN has code 8, not the 5 of the login company, so that using the
    // login's code by mistake would show.
    const auto criar = [&](const Empresa& e) {
        const int empresa = telasteste::novaEmpresa();
        executar(banco, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'FILIAL')").arg(empresa));
        executar(banco, QStringLiteral("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, SENHA, INATIVO, "
                                       "ADMINISTRADOR_SISTEMA) VALUES (%1, 8, 'ADMIN', '%2', '1', '2')")
                            .arg(empresa)
                            .arg(e.senha));
        executar(banco, QStringLiteral("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                                       "VALUES (%1, 8, %2, 36001, %3)")
                            .arg(empresa)
                            .arg(moduloTeste)
                            .arg(QString::fromLatin1(e.consultar)));
        return empresa;
    };
    const int comSenha = criar({senha, "'2'"});
    const int semSenha = criar({QString(), "'2'"});
    const int semDireito = criar({senha, "'1'"});
    const QString invalida = QStringLiteral("Senha inválida. Tente novamente...");

    struct Caso {
        const char* descricao;
        int empresa;
        // No value means that the password dialog must not appear. An empty list is different: the
        // dialog appears and is left without an attempt.
        std::optional<QStringList> tentativas; // none: no password asked
        QStringList mensagens;
        bool grava;
    };
    // The order matters, since a proven password is remembered for the rest of the run. The failed
    // and abandoned attempts have to come before the correct one, and the case that expects no
    // question has to follow it.
    const Caso casos[] = {
        {"three wrong passwords", comSenha, QStringList{"MARIA", "ADMIN", "1234"},
         {invalida, invalida, invalida,
          QStringLiteral("Você ultrapassou as três tentativas de acesso ao sistema\nContate ao Administrador do "
                         "Sistema da sua Empresa.")},
         false},
        {"given up with Esc: asked again", comSenha, QStringList{}, {}, false},
        {"that user's own password", comSenha, QStringList{"segredo"}, {}, true},
        {"asked once in the run", comSenha, std::nullopt, {}, true},
        {"his user there has no password", semSenha, std::nullopt,
         {QStringLiteral("O seu usuário ADMIN da empresa %1 não tem senha. Peça ao Administrador do Sistema dessa "
                         "empresa que cadastre uma senha para poder gravar nela...")
              .arg(semSenha)},
         false},
        {"no right there: nothing asked", semDireito, std::nullopt, {}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        ScriptedDialogs dialogos;
        for (int i = 0; i < c.mensagens.size(); ++i)
            dialogos.answerOk();
        // Scripted only when a question is expected; the size check below then tells whether the
        // dialog really appeared.
        if (c.tentativas)
            dialogos.onDialog(testsupport::digitarSenhaEmpresa(*c.tentativas));
        db::Transaction tr(banco);
        EXPECT_EQ(PrivilegioTelaEmpresa(tr, c.empresa, telaPermitida, UsoEmpresa::Gravacao), c.grava);
        // Three wrong attempts still count as one dialog, because they are typed into the same
        // window.
        EXPECT_EQ(dialogos.dialogsShown().size(), c.tentativas ? 1u : 0u);
        QStringList mostradas;
        for (const auto& m : dialogos.shown())
            mostradas << m.text;
        EXPECT_EQ(mostradas, c.mensagens);
        // The write's user is that company's own, never the login's code.
        if (c.grava)
            EXPECT_EQ(UsuarioDaPessoaNaEmpresa(tr, c.empresa, UsoEmpresa::Gravacao), std::optional<int>(8));
        tr.commit();
    }

    // Reads (a report over the companies) keep the login match and ask nothing.
    ScriptedDialogs nada;
    db::Transaction tr(banco);
    // The company whose user has no password passes here although the write above was refused, as
    // reading needs no proof.
    for (const int empresa : {comSenha, semSenha})
        EXPECT_TRUE(PrivilegioTelaEmpresa(tr, empresa, telaPermitida));
    // A write use that asks nothing: the password proven in the loop covers the administrator
    // question as well.
    EXPECT_TRUE(AdministradorNaEmpresa(tr, comSenha, UsoEmpresa::Gravacao));
    EXPECT_FALSE(PrivilegioTelaEmpresa(tr, semDireito, telaPermitida));
    tr.commit();
}

// TEST_P only defines the cases; they run once the suite is instantiated, which happens here.
KELMARIS_ON_BOTH_ENGINES(AcessoTelas);
