/*
 * Tests the form that edits the single installation row holding the FTP account used for updates.
 * Each test opens the form modally, acts on it inside a callback, and afterwards reads the row
 * back from the database to see what was really stored. The user name is kept as Base64 and the
 * password sealed, so the checks decode them before comparing. The fixture sets the existing row
 * aside first and restores it at the end.
 */
#include "frames/formularios.h"
#include "services/segredos.h"
#include "platform/os/secret_box.h"
#include "services/funcoes_arquivo.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/tela_modal_teste.h"
#include "admin/uparametro_sistema.h"
#include "admin/uparsis.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

namespace {

// The installation row is one for the whole database: each test starts from
// the state it needs and puts back what was there.
class TelaParametroSistema : public TesteComModulo {
protected:

    // The row is copied before it is deleted; in the other order there would be nothing left to
    // restore.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        RegistrarTelasParametros();
        anterior_ = linha();
        executar("DELETE FROM PARAMETRO_SISTEMA WHERE CADASTRO = 1");
    }
    // Removes whatever the test stored, then rebuilds the old row from the map. The column names
    // serve as parameter names too: with A and B the statement becomes (A, B) VALUES (:A, :B).
    // When there was no row before, none is left behind.
    void TearDown() override
    {
        executar("DELETE FROM PARAMETRO_SISTEMA WHERE CADASTRO = 1");
        if (!anterior_.isEmpty()) {
            QStringList colunas = anterior_.keys();
            executar(QStringLiteral("INSERT INTO PARAMETRO_SISTEMA (%1) VALUES (:%2)")
                         .arg(colunas.join(", "), colunas.join(", :")),
                     anterior_);
        }
        TesteComModulo::TearDown();
    }

    // Reads through a database handle of its own, so it sees what the form committed and not what
    // is still pending. An empty map means there is no row, and a NULL column becomes an invalid
    // QVariant, which tells it apart from an empty string.
    QVariantMap linha()
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, "SELECT * FROM PARAMETRO_SISTEMA WHERE CADASTRO = 1");
        q.open();
        QVariantMap m;
        if (!q.isEmpty())
            for (const auto& def : q.fieldDefs())
                m[def.name] = q.field(def.name).isNull() ? QVariant() : q.field(def.name).value();
        return m;
    }

    // Stores the password as Base64 and not sealed, which is the older format the form must still
    // be able to read.
    void gravarLinha(const QString& endereco, const QString& usuario, const QString& senha, const QString& pasta)
    {
        executar("INSERT INTO PARAMETRO_SISTEMA (CADASTRO, ENDERECO_FTP, USUARIO_FTP, SENHA_FTP, DIRETORIO_FTP) "
                 "VALUES (1, :E, :U, :S, :D)",
                 {{"E", endereco}, {"U", CodificarBase64(usuario)}, {"S", CodificarBase64(senha)}, {"D", pasta}});
    }

    static void abrirModal(const std::function<void(Tfrmparametro_sistema&)>& acao)
    {
        telasteste::abrirModal<Tfrmparametro_sistema>(QStringLiteral("Tfrmparametro_sistema"), acao);
    }

    // Sends real key presses, so that input rules and change handlers run as they do for a user.
    // The old content is deleted first, since an empty text would otherwise leave it in place.
    static void digitar(QLineEdit* campo, const QString& texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, texto);
    }

private:
    // The row found before the test, empty if there was none.
    QVariantMap anterior_;
};

TEST_P(TelaParametroSistema, MissingRowIsCreatedOnSave)
{
    ScriptedDialogs dialogos;
    bool novaLinha = false;
    QString senhaVisivel, usuarioVisivel;
    abrirModal([&](Tfrmparametro_sistema& t) {
        // With no row stored the form must open ready to insert one. The value is kept in a
        // variable because the form is gone once abrirModal returns.
        novaLinha = t.qrparametro_sistema->state() == db::DatasetState::Insert;
        digitar(t.edtendereco_ftp, "ftp.exemplo.com.br");
        digitar(t.edtusuario_ftp, "atualizador");
        digitar(t.edtsenha_ftp, "Segredo#1");
        // displayText gives what is drawn on the screen, with the mask applied, while text would
        // give the password itself.
        senhaVisivel = t.edtsenha_ftp->displayText();
        usuarioVisivel = t.edtusuario_ftp->displayText();
        digitar(t.edtdiretorio_ftp, "\\upgrade\\industria");
        // Backslashes typed in the folder are already forward slashes before the save.
        EXPECT_EQ(t.edtdiretorio_ftp->text(), QString("/upgrade/industria"));
        QTest::mouseClick(t.btnGravar, Qt::LeftButton);
    });
    EXPECT_TRUE(novaLinha);
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_FALSE(senhaVisivel.contains("Segredo")) << "the password is shown masked";
    EXPECT_EQ(usuarioVisivel, QString("atualizador")) << "the user name is shown as typed";
    const QVariantMap r = linha();
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r["ENDERECO_FTP"].toString(), QString("ftp.exemplo.com.br"));
    EXPECT_EQ(r["USUARIO_FTP"].toString(), CodificarBase64("atualizador"));
    // The password is stored sealed, never as typed nor as Base64.
    EXPECT_TRUE(os::isSealedText(r["SENHA_FTP"].toString()));
    EXPECT_EQ(DecifrarSegredo(r["SENHA_FTP"].toString()), QString("Segredo#1"));
    EXPECT_EQ(r["DIRETORIO_FTP"].toString(), QString("/upgrade/industria"));
}

TEST_P(TelaParametroSistema, LongestAccountFitsItsColumns)
{
    gravarLinha("ftp", "u", "s", "/p");
    // Accented letters take more room than plain ones once encoded, so twenty of them are a harder
    // test of the column sizes.
    const QString vinte = QString(20, QChar(u'Ç'));
    ScriptedDialogs dialogos;
    abrirModal([&](Tfrmparametro_sistema& t) {
        // Not bound to a column: what the fields hold is what is stored.
        t.edtusuario_ftp->setText(vinte + "XYZ"); // the field keeps 20
        t.edtsenha_ftp->setText(vinte);
        QTest::mouseClick(t.btnGravar, Qt::LeftButton);
    });
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    const QVariantMap r = linha();
    EXPECT_EQ(DecodificarBase64(r["USUARIO_FTP"].toString()), vinte);
    EXPECT_EQ(DecifrarSegredo(r["SENHA_FTP"].toString()), vinte);
}

TEST_P(TelaParametroSistema, PasswordThatCannotBeSealedIsToldOnceAndNothingIsStored)
{
    // A key file others can read is refused.
    QTemporaryDir pasta;
    const QString chave = pasta.filePath("chave");
    {
        QFile f(chave);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content is 32 bytes in Base64 and the file is readable by others, so the refusal
        // must come from the permissions, as the chmod hint in the message confirms.
        f.write(QByteArray(32, 'k').toBase64() + '\n');
    }
    QFile::setPermissions(chave, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    const QByteArray anterior = qgetenv("KELMARIS_CHAVE_SEGREDOS");
    qputenv("KELMARIS_CHAVE_SEGREDOS", chave.toLocal8Bit());
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    bool ficouAberta = false;
    abrirModal([&](Tfrmparametro_sistema& t) {
        digitar(t.edtdiretorio_ftp, "/atualizacoes");
        digitar(t.edtsenha_ftp, "Segredo#1");
        QTest::mouseClick(t.btnGravar, Qt::LeftButton);
        // Read between the failed save and the click on btnSair: the form must stay open so that
        // the typing is not lost.
        ficouAberta = t.isVisible();
        QTest::mouseClick(t.btnSair, Qt::LeftButton);
    });
    qputenv("KELMARIS_CHAVE_SEGREDOS", anterior);
    // One message only, and a single answer was queued for it.
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_TRUE(dialogos.lastText().contains("chmod 600")) << dialogos.lastText().toStdString();
    EXPECT_TRUE(ficouAberta);
    EXPECT_TRUE(linha().isEmpty());
}

TEST_P(TelaParametroSistema, EmptyFolderIsRequiredAndNothingIsStored)
{
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    bool ficouAberta = false;
    abrirModal([&](Tfrmparametro_sistema& t) {
        digitar(t.edtendereco_ftp, "ftp.exemplo.com.br");
        QTest::mouseClick(t.btnGravar, Qt::LeftButton);
        // The form has to stay open with the focus on the field that is missing.
        ficouAberta = t.isVisible() && t.focusWidget() == t.edtdiretorio_ftp;
        QTest::mouseClick(t.btnSair, Qt::LeftButton);
    });
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_TRUE(dialogos.lastText().startsWith("Diretório do FTP não informado"));
    EXPECT_TRUE(ficouAberta);
    EXPECT_TRUE(linha().isEmpty());
}

TEST_P(TelaParametroSistema, CancelShowsTheStoredValuesAndClearedAccountIsStoredEmpty)
{
    gravarLinha("ftp.antigo", "conta", "senha", "/antiga");
    ScriptedDialogs dialogos;
    abrirModal([&](Tfrmparametro_sistema& t) {
        // An existing row is opened for editing, so saving updates it and does not insert a second
        // one.
        EXPECT_EQ(t.qrparametro_sistema->state(), db::DatasetState::Edit);
        EXPECT_EQ(t.edtusuario_ftp->text(), QString("conta"));
        // A password stored by an older version (Base64) is still read.
        EXPECT_EQ(t.edtsenha_ftp->text(), QString("senha"));
        digitar(t.edtendereco_ftp, "ftp.novo");
        digitar(t.edtusuario_ftp, "outra");
        // Cancelling must restore both the address, bound to its column, and the account fields,
        // which the form fills by decoding.
        QTest::mouseClick(t.btnCancelar, Qt::LeftButton);
        EXPECT_EQ(t.edtendereco_ftp->text(), QString("ftp.antigo"));
        EXPECT_EQ(t.edtusuario_ftp->text(), QString("conta"));
        t.edtusuario_ftp->clear();
        t.edtsenha_ftp->clear();
        QTest::mouseClick(t.btnGravar, Qt::LeftButton);
    });
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    const QVariantMap r = linha();
    EXPECT_EQ(r["ENDERECO_FTP"].toString(), QString("ftp.antigo"));
    // isValid rules out NULL: a cleared field is stored as an empty string, and not as an encoded
    // or sealed empty value.
    EXPECT_TRUE(r["USUARIO_FTP"].isValid() && r["USUARIO_FTP"].toString().isEmpty());
    EXPECT_TRUE(r["SENHA_FTP"].isValid() && r["SENHA_FTP"].toString().isEmpty());
    EXPECT_EQ(r["DIRETORIO_FTP"].toString(), QString("/antiga"));
}

// Instantiates the suite for both database engines; without it GoogleTest would run none of these
// tests.
KELMARIS_ON_BOTH_ENGINES(TelaParametroSistema);

} // namespace
