#include "services/senhas.h"
#include "frames/usenha.h"
#include "frames/usenha_prevencao.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>

using testsupport::ScriptedDialogs;

namespace {

const QString SenhaInvalida = QStringLiteral("Senha de prevenção inválida. Tente novamente...");

class SenhaSupervisor : public TesteComModulo {
protected:

    void SetUp() override
    {
        TesteComModulo::SetUp();
        executar(QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'Metalúrgica Prevenção')")
                     .arg(EmpresaAtual));
    }
    void armazenar(const QVariant& valor)
    {
        executar(QStringLiteral("UPDATE PARSIS SET SENHA_PREVENCAO = :S WHERE EMPRESA = :E"),
                 {{"S", valor}, {"E", EmpresaAtual}});
    }
    QString armazenada()
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, QStringLiteral("SELECT SENHA_PREVENCAO FROM PARSIS WHERE EMPRESA = :E"));
        q.setInt("E", EmpresaAtual);
        q.open();
        return q.field("SENHA_PREVENCAO").asString();
    }
    // Answers the form with the passwords in turn, as typed, pressing "&Ok"
    // after each while the form stays open.
    ScriptedDialogs::DialogHandler digitar(QStringList senhas)
    {
        return [senhas](QDialog& d) {
            auto& f = dynamic_cast<Tfrmsenha_prevencao&>(d);
            f.show();
            EXPECT_EQ(f.cbusuario->currentText(), QStringLiteral("Metalúrgica Prevenção"));
            for (const QString& s : senhas) {
                if (!f.isVisible())
                    break;
                f.edtsenha->setText(s);
                f.btnOkClick();
            }
            const int r = f.result();
            f.hide();
            return r;
        };
    }
};

TEST_P(SenhaSupervisor, StoredAsHashAndComparedWithoutCase)
{
    GravarSenhaSupervisor(EmpresaAtual, QStringLiteral("Chave9"));
    const QString guardada = armazenada();
    EXPECT_TRUE(SenhaEmHash(guardada));
    EXPECT_FALSE(guardada.contains(QStringLiteral("CHAVE9"), Qt::CaseInsensitive));
    EXPECT_TRUE(ConferirSenhaSupervisor(EmpresaAtual, QStringLiteral("CHAVE9")));
    EXPECT_TRUE(ConferirSenhaSupervisor(EmpresaAtual, QStringLiteral("chave9")));
    EXPECT_FALSE(ConferirSenhaSupervisor(EmpresaAtual, QStringLiteral("CHAVE8")));
    EXPECT_FALSE(ConferirSenhaSupervisor(EmpresaAtual, QString()));
    EXPECT_EQ(armazenada(), guardada) << "a hash is kept as it is";
}

TEST_P(SenhaSupervisor, OldClearValueAcceptedOnceAndReplacedByHash)
{
    armazenar(QStringLiteral("SEGREDO"));
    EXPECT_FALSE(ConferirSenhaSupervisor(EmpresaAtual, QStringLiteral("SEGRED")));
    EXPECT_EQ(armazenada(), QStringLiteral("SEGREDO")) << "a wrong password changes nothing";
    EXPECT_TRUE(ConferirSenhaSupervisor(EmpresaAtual, QStringLiteral("segredo")));
    EXPECT_TRUE(SenhaEmHash(armazenada()));
    EXPECT_TRUE(ConferirSenhaSupervisor(EmpresaAtual, QStringLiteral("SEGREDO")));
}

// The upgrade has hashed every readable password: a clear value that turns
// up afterwards (written by hand) opens nothing and stays as it is.
TEST_P(SenhaSupervisor, ClearValueRefusedOnceTheUpgradeHashedThePasswords)
{
    executar(QStringLiteral("INSERT INTO ATUALIZACAO_ESQUEMA (PASSO, SITUACAO) VALUES (:P, 'Concluído')"),
             {{"P", PassoSenhasEmHash}});
    const auto desfazer = qScopeGuard([this] {
        executar(QStringLiteral("DELETE FROM ATUALIZACAO_ESQUEMA WHERE PASSO = :P"), {{"P", PassoSenhasEmHash}});
    });
    armazenar(QStringLiteral("SEGREDO"));
    EXPECT_FALSE(ConferirSenhaSupervisor(EmpresaAtual, QStringLiteral("SEGREDO")));
    EXPECT_EQ(armazenada(), QStringLiteral("SEGREDO"));
    // What the upgrade left of it still opens the guard.
    armazenar(HashSenhaLegivel(QStringLiteral("SEGREDO"), false));
    EXPECT_TRUE(ConferirSenhaSupervisor(EmpresaAtual, QStringLiteral("segredo")));
}

TEST_P(SenhaSupervisor, UnsetPasswordNeverOpensTheGuard)
{
    for (const QVariant& valor : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("   "))}) {
        armazenar(valor);
        EXPECT_FALSE(ConferirSenhaSupervisor(EmpresaAtual, QString()));
        EXPECT_FALSE(ConferirSenhaSupervisor(EmpresaAtual, QStringLiteral("   ")));
    }
    // Clearing through the program stores no hash of an empty password.
    GravarSenhaSupervisor(EmpresaAtual, QString());
    EXPECT_TRUE(armazenada().isEmpty());

    ScriptedDialogs dialogos;
    dialogos.onDialog(digitar({QString()}));
    dialogos.answerOk();
    EXPECT_FALSE(SolicitarSenhaSupervisor());
    EXPECT_TRUE(ResultadoSenha.isEmpty());
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Senha de prevenção não cadastrada")));
}

TEST_P(SenhaSupervisor, FormAcceptsTheRightPassword)
{
    GravarSenhaSupervisor(EmpresaAtual, QStringLiteral("LIBERA"));
    ScriptedDialogs dialogos;
    dialogos.onDialog(digitar({QStringLiteral("errada"), QStringLiteral("libera")}));
    dialogos.answerOk();
    EXPECT_TRUE(SolicitarSenhaSupervisor());
    EXPECT_EQ(ResultadoSenha, ResultadoSenhaOk);
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), SenhaInvalida);
}

TEST_P(SenhaSupervisor, ThreeWrongPasswordsEndTheForm)
{
    GravarSenhaSupervisor(EmpresaAtual, QStringLiteral("LIBERA"));
    ScriptedDialogs dialogos;
    // The fourth, right password is never asked for.
    dialogos.onDialog(digitar({"A", "B", "C", "LIBERA"}));
    dialogos.answerOk().answerOk().answerOk().answerOk();
    EXPECT_FALSE(SolicitarSenhaSupervisor());
    EXPECT_TRUE(ResultadoSenha.isEmpty());
    ASSERT_EQ(dialogos.shown().size(), 4u);
    EXPECT_EQ(dialogos.shown()[2].text, SenhaInvalida);
    EXPECT_EQ(dialogos.shown()[3].text, QStringLiteral("Você ultrapassou as três tentativas de acesso ao sistema\r"
                                                       "Contate ao Administrador do Sistema da sua Empresa"));
}

TEST_P(SenhaSupervisor, CancelGivesAnEmptyAnswer)
{
    GravarSenhaSupervisor(EmpresaAtual, QStringLiteral("LIBERA"));
    ScriptedDialogs dialogos;
    dialogos.onDialog([](QDialog& d) {
        auto& f = dynamic_cast<Tfrmsenha_prevencao&>(d);
        f.show();
        f.edtsenha->setText(QStringLiteral("LIBERA"));
        f.btnCancelarClick();
        return f.result();
    });
    EXPECT_FALSE(SolicitarSenhaSupervisor());
    EXPECT_TRUE(ResultadoSenha.isEmpty());
}

KELMARIS_ON_BOTH_ENGINES(SenhaSupervisor);

} // namespace
