// The users screen: a user is never stored without a password, the password
// is stored hashed and never shown, deleting a user takes his rights with
// him, and a non-administrator changes only his own password.
#include "services/email.h"
#include "services/segredos.h"
#include "platform/os/secret_box.h"
#include "frames/formularios.h"
#include "services/globais.h"
#include "services/senhas.h"
#include "tests/support/telas_teste.h"
#include "tests/support/modulo_teste.h"
#include "admin/ucad_usuario_sistema.h"
#include "frames/usenha.h"
#include "platform/db/query.h"
#include "platform/mail/tests/smtp_test_server.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

namespace {

// Code of the users screen in TELA_SISTEMA. The row exists so that the access check can find the
// form name and the rights rows have a screen to point to.
const int telaUsuarios = 41501;
const int moduloUsuarios = 41501;

using telasteste::digitar;

} // namespace

// Gives each test a company with one department and an administrator, user 1, already logged in.
// Helpers add users and rights, change the logged user and read the stored columns over another
// connection.
class CadastroUsuario : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        RegistrarTelasCadastroSistema();
        // The screen passes the access check of the logged user.
        executar("UPDATE OR INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) VALUES "
                 "(:T, 'CADASTRO DOS USUARIOS', 'frmcad_usuario_sistema', :M) MATCHING (CADASTRO)",
                 {{"T", telaUsuarios}, {"M", moduloUsuarios}});
        // The users inserted by the helper all carry department 1, and the first test types that
        // code, so the row must exist before either.
        executar("INSERT INTO DEPARTAMENTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'VENDAS')",
                 {{"E", EmpresaAtual}});
        // Takes code 1, which is why the screen proposes 2 for the first new user. The "2" marks
        // an administrator; the tests insert ordinary users with "1".
        usuario(1, "ADMIN", "2", GerarHashSenha("ADM"));
        entrarComo(1);
    }
    void TearDown() override
    {
        RegistrarFormulario(QStringLiteral("Tfrmcad_tela_sistema"), {});
        RegistrarFormulario(QStringLiteral("Tfrmcad_modulo_sistema"), {});
        RegistrarFormulario(QStringLiteral("Tfrmcad_usuario_sistema"), {});
        RegistrarFormulario(QStringLiteral("Tfrmcons_tela_sistema"), {});
        RegistrarFormulario(QStringLiteral("Tfrmcons_modulo_sistema"), {});
        RegistrarFormulario(QStringLiteral("Tfrmcons_usuario_sistema"), {});
        DesconectarEmail();
        // While this holds a code the screen opens on that user, so a value left behind would
        // change how the next test's screen starts.
        UsuarioParaCadastro = 0;
        TesteComModulo::TearDown();
    }

    // Takes the password as it is to be stored, so callers pass a hash, or an empty string for a
    // user without one. The login doubles as the full name, and company 0 stands for the current
    // one.
    void usuario(int codigo, const char* login, const char* administrador, const QString& senha,
                 int empresa = 0)
    {
        executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, DEPARTAMENTO, SENHA, "
                 "ADMINISTRADOR_SISTEMA, INATIVO) VALUES (:E, :C, :L, :L, 1, :S, :A, '1')",
                 {{"E", empresa ? empresa : EmpresaAtual}, {"C", codigo}, {"L", login}, {"S", senha},
                  {"A", administrador}});
    }
    // Unlike entrarComo this is a plain insert, for screens and companies chosen by the test, so
    // the deletion test can count exactly the rows it added.
    void direito(int empresa, int usuario, int tela)
    {
        executar("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES (:E, :U, :M, :T, '2')",
                 {{"E", empresa}, {"U", usuario}, {"M", moduloUsuarios}, {"T", tela}});
    }
    // Changes the logged user in three steps: sets the code, grants the users screen, and has
    // CarregarUsuario refresh the user's globals. Without the last step UsuarioAdministrador would
    // still describe the previous user. A failed ASSERT leaves this helper only; the calling test
    // goes on.
    void entrarComo(int codigo)
    {
        UsuarioAtual = codigo;
        // Whichever row the access check finds for the form name (other
        // suites may have registered it too) lets the user in.
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query telas(tr, "SELECT CADASTRO, MODULO FROM TELA_SISTEMA WHERE NAME_FORM = 'frmcad_usuario_sistema'");
        telas.open();
        // The form name may belong to several screens, so the right is written for each of them.
        // MATCHING lets the same user log in twice, as the department test does, without a
        // duplicate row.
        for (telas.first(); !telas.eof(); telas.next()) {
            db::Query q(tr, "UPDATE OR INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                            "VALUES (:E, :U, :M, :T, '2') MATCHING (EMPRESA, USUARIO, MODULO, TELA)");
            q.setInt("E", EmpresaAtual);
            q.setInt("U", codigo);
            q.setInt("M", telas.field("MODULO").asInt());
            q.setInt("T", telas.field("CADASTRO").asInt());
            q.execute();
        }
        // The rights were written over a connection local to this function, so they must be
        // committed before the program's own connection can see them.
        tr.commit();
        ASSERT_TRUE(CarregarUsuario());
    }

    // Answers "<nenhum>" when no row is found, which keeps a missing user apart from one whose
    // column is empty. Only the first row is read, so the queries have to be narrow enough to give
    // one.
    QString valor(const QString& sql, const QVariantMap& parametros)
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            q.setValue(it.key(), it.value());
        q.open();
        return q.isEmpty() ? QStringLiteral("<nenhum>") : q.field(0).asString();
    }
    // Looks in the current company only; the same user code in another company is not seen here.
    QString senhaGravada(int codigo)
    {
        return valor("SELECT SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}});
    }
    int direitos(int empresa, int usuario)
    {
        return valor("SELECT COUNT(*) FROM PRIVILEGIO WHERE EMPRESA = :E AND USUARIO = :U",
                     {{"E", empresa}, {"U", usuario}})
            .toInt();
    }

    std::unique_ptr<Tfrmcad_usuario_sistema> abrir()
    {
        auto t = std::make_unique<Tfrmcad_usuario_sistema>();
        t->show();
        return t;
    }
    // Does what typing a code and searching does. It also reloads the record, which a test needs
    // after an action has changed or cleared the screen.
    void irPara(Tfrmcad_usuario_sistema& t, int codigo)
    {
        t.edtCadastro->setText(QString::number(codigo));
        t.procurar();
    }
};

// Follows one user from the refused saves to the stored row and back to the screen, then saves
// again without touching the password.
TEST_P(CadastroUsuario, NoUserIsStoredWithoutAPasswordAndThePasswordIsStoredHashed)
{
    ScriptedDialogs d;
    auto t = abrir();
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->edtCadastro->text(), "2");
    digitar(t->edtlogin, "joao");
    digitar(t->edtnome, "joao da silva");
    digitar(t->edtdepartamento->codeEdit(), "1");
    EXPECT_EQ(t->edtsenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(t->edtemail_senha->echoMode(), QLineEdit::Password);

    struct Recusa {
        const char* senha;
        const char* confirmacao;
        const char* mensagem;
        bool focoConfirmacao;
    };
    // The second case fills in the confirmation alone and still gets the message about the missing
    // password, so that check comes before the comparison. Only the mismatch sends the focus to
    // the confirmation field.
    const Recusa recusas[] = {
        {"", "", "Senha de Acesso não informado. Preencha o campo para poder salvar o registro...", false},
        {"", "abc12", "Senha de Acesso não informado. Preencha o campo para poder salvar o registro...", false},
        {"abc12", "abc13", "A Senha Confirmada não é a mesma informada na Senha de Acesso. Verifique...", true},
    };
    for (const Recusa& r : recusas) {
        SCOPED_TRACE(r.confirmacao);
        digitar(t->edtsenha, r.senha);
        digitar(t->edtconfirmar_senha, r.confirmacao);
        d.answerOk();
        t->gravar();
        EXPECT_EQ(d.lastText(), QString::fromUtf8(r.mensagem));
        // Checked after each refusal, since a row written before the message would already be a
        // user without a password.
        EXPECT_EQ(senhaGravada(2), "<nenhum>");
        EXPECT_EQ(t->focusWidget() == t->edtconfirmar_senha, r.focoConfirmacao);
    }

    // Typed in lower case, it arrives in upper case; only its hash is stored.
    digitar(t->edtsenha, "abc12");
    digitar(t->edtconfirmar_senha, "abc12");
    EXPECT_EQ(t->edtsenha->text(), "ABC12");
    // Mixed case and a symbol on purpose: the mail password has to come back exactly as typed,
    // unlike the access password, which is put in capitals.
    digitar(t->edtemail_senha, "Correio#1");
    t->gravar();
    // The mail account's password is stored sealed, and shown opened again.
    const QString correio = valor("SELECT EMAIL_SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = 2",
                                  {{"E", EmpresaAtual}});
    EXPECT_TRUE(os::isSealedText(correio)) << correio.toStdString();
    EXPECT_EQ(DecifrarSegredo(correio), "Correio#1");
    const QString gravada = senhaGravada(2);
    EXPECT_TRUE(SenhaEmHash(gravada)) << gravada.toStdString();
    EXPECT_FALSE(gravada.contains("ABC12"));
    EXPECT_NE(gravada, "QUJDMTI="); // not the Base64 text either
    // A hash cannot be compared with a fixed text, so the stored value is checked the way a login
    // would check it, with the password in capitals.
    EXPECT_EQ(ConferirSenha("ABC12", gravada), ConferenciaSenha::Aceita);
    EXPECT_EQ(t->edtsenha->text(), "");
    // After the save the screen is ready for the next user: empty password and the next code, 3.
    EXPECT_EQ(t->edtCadastro->text(), "3");
    EXPECT_EQ(valor("SELECT REFERENCIA FROM LOG_SISTEMA WHERE EMPRESA = :E AND STATUS = 'Inclusão'",
                    {{"E", EmpresaAtual}}),
              "JOAO ( 2 )");

    // A stored user is shown with empty password fields; saving them empty
    // keeps the stored password.
    irPara(*t, 2);
    EXPECT_EQ(t->edtlogin->text(), "JOAO");
    EXPECT_EQ(t->edtsenha->text(), "");
    EXPECT_EQ(t->edtemail_senha->text(), "Correio#1");
    digitar(t->edtnome, "joao de souza");
    t->gravar();
    // The whole stored text is compared, so this would fail even if the same password had been
    // hashed again.
    EXPECT_EQ(senhaGravada(2), gravada);
    // The field showed the mail password opened; saving from that state must seal it again and not
    // write back the text on display.
    EXPECT_TRUE(os::isSealedText(valor("SELECT EMAIL_SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = 2",
                                       {{"E", EmpresaAtual}})));
    EXPECT_EQ(valor("SELECT NOME_COMPLETO FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = 2",
                    {{"E", EmpresaAtual}}),
              "JOAO DE SOUZA");
}

// Walks the form with the Enter key alone and checks the field reached after each press.
TEST_P(CadastroUsuario, EnterGoesThroughTheFieldsBeforeTheButtons)
{
    ScriptedDialogs d;
    auto t = abrir();
    t->activateWindow();
    t->edtlogin->setFocus();
    digitar(t->edtlogin, "joao");
    const QList<QWidget*> ordem = {t->edtnome,  t->edtdepartamento->codeEdit(), t->edtemail,
                                   t->edtfone,  t->edtsenha,                    t->edtconfirmar_senha};
    for (QWidget* esperado : ordem) {
        // The key goes to whichever field has the focus, so each step depends on the one before.
        // The ASSERT stops at the first wrong field, because the later presses would then test
        // nothing.
        QTest::keyClick(t->focusWidget(), Qt::Key_Return);
        ASSERT_EQ(t->focusWidget(), esperado) << (t->focusWidget() ? t->focusWidget()->objectName().toStdString() : "");
    }
    // The keys typed after the login reach the name.
    EXPECT_EQ(t->edtlogin->text(), "JOAO");
    EXPECT_TRUE(d.shown().empty());
}

TEST_P(CadastroUsuario, DeletingAUserDeletesHisRightsAndFavouritesOnly)
{
    usuario(2, "MARIA", "1", GerarHashSenha("X"));
    usuario(3, "PEDRO", "1", GerarHashSenha("X"));
    // Same code, another company: a deletion that looked at the user code alone would take this
    // user's rights and favourites as well.
    usuario(2, "MARIA", "1", GerarHashSenha("X"), EmpresaAtual + 500);
    direito(EmpresaAtual, 2, 41601);
    direito(EmpresaAtual, 2, 41602);
    direito(EmpresaAtual, 3, 41601);
    direito(EmpresaAtual + 500, 2, 41601);
    // Favourites too: a later user given the code would inherit them.
    const auto favoritos = [this](int empresa, int usuario) {
        return valor("SELECT COUNT(*) FROM REGISTRO_TELA_FAVORITO WHERE EMPRESA = :E AND USUARIO = :U",
                     {{"E", empresa}, {"U", usuario}});
    };
    // One favourite each for the user to be deleted, a colleague and the namesake in the other
    // company; after the deletion the expected counts are 0, 1 and 1.
    for (const auto& [empresa, usuario] : {std::pair{EmpresaAtual, 2}, std::pair{EmpresaAtual, 3},
                                           std::pair{EmpresaAtual + 500, 2}})
        executar("INSERT INTO REGISTRO_TELA_FAVORITO (EMPRESA, USUARIO, TELA, NOME_EXIBICAO, FAVORITO) VALUES (:E, :U, "
                 "41601, 'CLIENTES', 'Sim')",
                 {{"E", empresa}, {"U", usuario}});

    ScriptedDialogs d;
    auto t = abrir();
    irPara(*t, 2);
    // Answering No comes first and must leave both rights in place. The record is then loaded
    // again before the deletion is confirmed.
    d.answer(ui::Button::No);
    t->excluir();
    EXPECT_EQ(direitos(EmpresaAtual, 2), 2);

    irPara(*t, 2);
    d.answer(ui::Button::Yes);
    t->excluir();
    EXPECT_EQ(senhaGravada(2), "<nenhum>");
    EXPECT_EQ(direitos(EmpresaAtual, 2), 0);
    EXPECT_EQ(direitos(EmpresaAtual, 3), 1);
    EXPECT_EQ(direitos(EmpresaAtual + 500, 2), 1);
    EXPECT_EQ(favoritos(EmpresaAtual, 2), "0");
    EXPECT_EQ(favoritos(EmpresaAtual, 3), "1");
    EXPECT_EQ(favoritos(EmpresaAtual + 500, 2), "1");
    // The history keeps the login with the code, "MARIA ( 2 )", so the entry can still be read
    // after the user's row is gone.
    EXPECT_EQ(valor("SELECT REFERENCIA FROM LOG_SISTEMA WHERE EMPRESA = :E AND STATUS = 'Exclusão'",
                    {{"E", EmpresaAtual}}),
              "MARIA ( 2 )");
}

// Checks the limits at two levels: which controls are enabled, and whether the actions still
// refuse when they are started without the buttons.
TEST_P(CadastroUsuario, NonAdministratorChangesOnlyHisOwnPassword)
{
    usuario(2, "MARIA", "1", GerarHashSenha("VELHA"));
    usuario(3, "PEDRO", "1", GerarHashSenha("DELE"));
    // Logs in again as the ordinary user before the screen is created, since SetUp left the
    // administrator logged in.
    entrarComo(2);
    ASSERT_FALSE(UsuarioAdministrador);

    ScriptedDialogs d; // F6 and a save while refused show nothing
    auto t = abrir();
    EXPECT_FALSE(t->edtlogin->isEnabled());
    EXPECT_FALSE(t->btnExcluir->isEnabled());
    EXPECT_FALSE(t->marcador("ADMINISTRADOR_SISTEMA")->isEnabled());

    irPara(*t, 3);
    EXPECT_EQ(t->edtlogin->text(), "PEDRO");
    EXPECT_FALSE(t->btnGravar->isEnabled());
    EXPECT_TRUE(t->edtsenha->isReadOnly());
    EXPECT_FALSE(t->btnTestarConexao->isEnabled());
    EXPECT_FALSE(t->btnEnviarEmailTeste->isEnabled());
    // setText works on a read-only field too, so the password is in place and only the refusal of
    // the action itself can keep it from being stored.
    t->edtsenha->setText("MINHA");
    t->edtconfirmar_senha->setText("MINHA");
    // The key trigger does not pass through the disabled buttons. Both actions must refuse in
    // silence, as no dialog answer has been scripted.
    t->runAction("gravar", ui::Trigger::Key);
    t->runAction("excluir", ui::Trigger::Key);
    // Proves two things at once: the password is unchanged and the row is still there, since a
    // deleted user would give "<nenhum>" here.
    EXPECT_EQ(ConferirSenha("DELE", senhaGravada(3)), ConferenciaSenha::Aceita);

    // On his own record the same controls open up, so the limits follow the user shown and not
    // just the one logged in.
    irPara(*t, 2);
    EXPECT_TRUE(t->btnGravar->isEnabled());
    EXPECT_FALSE(t->edtsenha->isReadOnly());
    EXPECT_TRUE(t->btnTestarConexao->isEnabled());
    digitar(t->edtsenha, "nova");
    digitar(t->edtconfirmar_senha, "nova");
    t->gravar();
    EXPECT_EQ(ConferirSenha("NOVA", senhaGravada(2)), ConferenciaSenha::Aceita);
    EXPECT_EQ(ConferirSenha("DELE", senhaGravada(3)), ConferenciaSenha::Aceita);
}

TEST_P(CadastroUsuario, UserSentByTheLoginChoosesHisPasswordAndTheScreenCloses)
{
    usuario(4, "SEMSENHA", "1", QString());
    entrarComo(4);
    // Set before the screen is created, because it decides on opening which user to show; no
    // search is made in this test.
    UsuarioParaCadastro = 4;
    ASSERT_FALSE(UsuarioAdministrador);

    ScriptedDialogs d;
    auto t = abrir();
    EXPECT_EQ(t->edtlogin->text(), "SEMSENHA");
    EXPECT_TRUE(t->btnGravar->isEnabled());
    // His empty password is never kept.
    d.answerOk();
    t->gravar();
    EXPECT_EQ(d.lastText(), "Senha de Acesso não informado. Preencha o campo para poder salvar o registro...");
    EXPECT_TRUE(t->isVisible());
    digitar(t->edtsenha, "primeira");
    digitar(t->edtconfirmar_senha, "primeira");
    t->gravar();
    // Lets the event loop run for a moment before the window is checked, so that a close queued
    // during the save has taken place.
    QTest::qWait(20);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(ConferirSenha("PRIMEIRA", senhaGravada(4)), ConferenciaSenha::Aceita);
}

// The department is the administrator's to fill: a user without one, who
// cannot fill it, still saves his own password; the administrator cannot
// store a user without it.
TEST_P(CadastroUsuario, DepartmentIsRequiredOnlyFromWhoCanFillIt)
{
    usuario(5, "SEMDEPTO", "1", GerarHashSenha("VELHA"));
    // The helper always writes department 1, so it is removed afterwards to get a user without
    // one.
    executar("UPDATE USUARIO_SISTEMA SET DEPARTAMENTO = NULL WHERE EMPRESA = :E AND CADASTRO = 5", {{"E", EmpresaAtual}});
    {
        ScriptedDialogs d;
        auto t = abrir();
        irPara(*t, 5);
        digitar(t->edtsenha, "nova");
        digitar(t->edtconfirmar_senha, "nova");
        d.answerOk();
        t->gravar();
        EXPECT_EQ(d.lastText(), "Departamento do Usuário não informado. Preencha o campo para poder salvar o registro...");
        EXPECT_EQ(ConferirSenha("VELHA", senhaGravada(5)), ConferenciaSenha::Aceita);
    }
    // With 0 the user opens the screen himself and goes to his record; with 5 the login sends him
    // straight to it. Both ways must allow the save without a department.
    for (const int enviado : {0, 5}) {
        SCOPED_TRACE(enviado);
        entrarComo(5);
        UsuarioParaCadastro = enviado;
        ASSERT_FALSE(UsuarioAdministrador);
        ScriptedDialogs d;
        auto t = abrir();
        if (!enviado)
            irPara(*t, 5);
        EXPECT_FALSE(t->edtdepartamento->isEnabled());
        // A different password for each pass, otherwise the hash stored by the first would satisfy
        // the check of the second.
        const QString senha = enviado ? QStringLiteral("enviado") : QStringLiteral("propria");
        digitar(t->edtsenha, senha);
        digitar(t->edtconfirmar_senha, senha);
        t->gravar();
        EXPECT_EQ(ConferirSenha(senha.toUpper(), senhaGravada(5)), ConferenciaSenha::Aceita);
        // COALESCE turns NULL into 0, so "0" means that the save left the department empty and did
        // not make one up.
        EXPECT_EQ(valor("SELECT COALESCE(DEPARTAMENTO, 0) FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = 5",
                        {{"E", EmpresaAtual}}),
                  "0");
        UsuarioParaCadastro = 0;
    }
}

// Every option on the screen does what it says: forcing the mail program
// closed is not offered, since the program ends only processes it started.
TEST_P(CadastroUsuario, NoOptionThatDoesNothingIsOffered)
{
    ScriptedDialogs d;
    auto t = abrir();
    // marcador gives null for a column without a check box. The captions are searched as well, in
    // case the option came back under another column, and the last check shows that marcador does
    // find a box that exists.
    EXPECT_EQ(t->marcador("MATA_PROCESSO_OUTLOOK"), nullptr);
    for (const QCheckBox* c : t->findChildren<QCheckBox*>())
        EXPECT_FALSE(c->text().contains(QStringLiteral("gerenciador de e-mails"))) << c->text().toStdString();
    EXPECT_NE(t->marcador("USA_EMAIL_OUTLOOK"), nullptr);
}

TEST_P(CadastroUsuario, MailTestsUseTheAccountOnTheScreen)
{
    // A mail server inside the test, with one account. It records what arrives, so the message is
    // checked as received and not just as reported by the screen.
    mailtest::SmtpTestServer servidor(QStringLiteral("joao@exemplo.com.br"), QStringLiteral("segredo"));
    ASSERT_TRUE(servidor.ready());
    ScriptedDialogs d;
    auto t = abrir();
    // Nothing configured yet: told so, nothing attempted.
    d.answerOk();
    // The button's handler is called directly. With the fields still empty it must stop at the
    // configuration message.
    t->btnTestarConexaoClick();
    EXPECT_EQ(d.lastText(), "Erro na configuração de email.");

    // Not saved: the values on the screen are used.
    digitar(t->edtemail_porta_saida, QString::number(servidor.port()));
    digitar(t->edtemail_servidor_saida, "127.0.0.1");
    digitar(t->edtemail_usuario, "joao@exemplo.com.br");
    digitar(t->edtemail_senha, "segredo");
    // click() switches the box and sends its signals as a user's click does, so the options that
    // depend on it react too.
    t->marcador("EMAIL_REQUER_AUTENTICACAO")->click();
    d.answerOk();
    t->btnTestarConexaoClick();
    EXPECT_EQ(d.lastText(), "Conexão realizada com sucesso");

    d.answerOk();
    t->btnEnviarEmailTesteClick();
    EXPECT_EQ(d.lastText(), "Email de teste enviado com sucesso para: \r\n\r\njoao@exemplo.com.br");
    const auto recebidas = servidor.received();
    // One message although two buttons were used: the connection test delivers nothing, and only
    // the send button does.
    ASSERT_EQ(recebidas.size(), 1);
    const QJsonObject env = recebidas[0].envelope;
    EXPECT_EQ(env["login"].toString(), QString("joao@exemplo.com.br"));
    // The test message goes back to the account itself, the address typed as the mail user, since
    // the screen is given no other recipient.
    EXPECT_EQ(env["to"].toArray().toVariantList(), QVariantList({QString("joao@exemplo.com.br")}));
    const QJsonObject m = env["parsed"].toObject();
    EXPECT_EQ(m["subject"].toString(), QString("Teste de envio de e-mail"));
    EXPECT_EQ(m["from"].toString(), QString("TESTE <joao@exemplo.com.br>"));
    EXPECT_TRUE(m["body"].toString().endsWith("Teste realizado com sucesso!!!"));
}

KELMARIS_ON_BOTH_ENGINES(CadastroUsuario);
