// Ships and ports: a name typed and stored under the next code of the
// company, and the lookup listing the company's rows by name.
#include "transport/cadastros_transporte.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QTest>

namespace {

// The screens are registered as the program registers them at start: the
// access check refuses a screen whose name it does not know.
class CadastrosTransporte : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        RegistrarTelasTransport();
    }
};

TEST_P(CadastrosTransporte, NomeGravadoNoProximoCodigoEListadoNaConsulta)
{
    testsupport::ScriptedDialogs dialogos;
    concederAcesso({QStringLiteral("frmcad_navio"), QStringLiteral("frmcad_porto")});
    executar("INSERT INTO NAVIO (EMPRESA, CADASTRO, NOME) VALUES (:E, 4, 'ATLANTICO')", {{"E", EmpresaAtual}});
    executar("INSERT INTO NAVIO (EMPRESA, CADASTRO, NOME) VALUES (:E, 9, 'OUTRA EMPRESA')",
             {{"E", testsupport::novaEmpresa()}});
    {
        Tfrmcad_navio t;
        t.show();
        EXPECT_EQ(t.windowTitle(), QStringLiteral("Cadastro dos Navios..."));
        telasteste::digitar(t.edtdescricao, QStringLiteral("pacifico"));
        t.gravar();
    }
    EXPECT_EQ(ler("SELECT NOME FROM NAVIO WHERE EMPRESA = :E AND CADASTRO = 5", {{"E", EmpresaAtual}}),
              QStringLiteral("PACIFICO"));
    {
        Tfrmcad_porto t;
        t.show();
        telasteste::digitar(t.edtdescricao, QStringLiteral("itajai"));
        t.gravar();
    }
    EXPECT_EQ(ler("SELECT NOME FROM PORTO WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}}),
              QStringLiteral("ITAJAI"));

    Tfrmcons_navio c;
    c.show();
    EXPECT_EQ(c.windowTitle(), QStringLiteral("Consulta dos Navios"));
    ASSERT_EQ(c.janela().rowCount(), 2);
    EXPECT_EQ(c.janela().codigo(0), 4);
    EXPECT_EQ(c.janela().codigo(1), 5);
}

// Opened from the menu the register starts on its lookup: Esc there closes
// the register at once.
TEST_P(CadastrosTransporte, EscNaConsultaInicialFechaOCadastro)
{
    RegistrarTelasTransport();
    concederAcesso({QStringLiteral("frmcad_navio"), QStringLiteral("frmcons_navio")});
    executar("INSERT INTO NAVIO (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'ATLANTICO')", {{"E", EmpresaAtual}});
    QString consulta;
    telasteste::aoAbrirModal([&consulta](QWidget* janela) {
        consulta = janela->windowTitle();
        QTest::keyClick(janela, Qt::Key_Escape);
    });
    PermiteNovoCadastro = true;
    Tfrmcad_navio t;
    t.show();
    EXPECT_TRUE(QTest::qWaitFor([&t] { return !t.isVisible(); }, 2000));
    EXPECT_EQ(consulta, QStringLiteral("Consulta dos Navios"));
    EXPECT_FALSE(PermiteNovoCadastro);
}

// A blank name is refused with the field's message; the new record stays on
// the screen under its code and is stored once a name is typed.
TEST_P(CadastrosTransporte, NomeVazioRecusadoEORegistroMantido)
{
    testsupport::ScriptedDialogs dialogos;
    concederAcesso({QStringLiteral("frmcad_navio")});
    Tfrmcad_navio t;
    t.show();
    const QString codigo = t.edtCadastro->text();
    for (const char* nome : {"", "   "}) {
        SCOPED_TRACE(nome);
        telasteste::digitar(t.edtdescricao, QString::fromLatin1(nome));
        dialogos.answerOk();
        t.gravar();
        EXPECT_EQ(dialogos.lastText(),
                  QStringLiteral("Nome do Navio não informado. Preencha o campo para poder salvar o registro..."));
        EXPECT_EQ(t.edtCadastro->text(), codigo);
        EXPECT_EQ(ler("SELECT COUNT(*) FROM NAVIO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringLiteral("0"));
    }
    telasteste::digitar(t.edtdescricao, QStringLiteral("cabo frio"));
    t.gravar();
    EXPECT_EQ(ler("SELECT NOME FROM NAVIO WHERE EMPRESA = :E AND CADASTRO = :C", {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringLiteral("CABO FRIO"));
}

// Two stations adding ports at once both store theirs: two screens showing
// the same next code, then a save while another station's new port is
// written but not yet committed.
TEST_P(CadastrosTransporte, DuasEstacoesGravandoPortosNovos)
{
    testsupport::ScriptedDialogs dialogos;
    concederAcesso({QStringLiteral("frmcad_porto")});
    const QVariantMap e{{"E", EmpresaAtual}};
    {
        Tfrmcad_porto a;
        a.show();
        Tfrmcad_porto b;
        b.show();
        EXPECT_EQ(a.edtCadastro->text(), QStringLiteral("1"));
        EXPECT_EQ(b.edtCadastro->text(), QStringLiteral("1"));
        telasteste::digitar(a.edtdescricao, QStringLiteral("itajai"));
        telasteste::digitar(b.edtdescricao, QStringLiteral("santos"));
        a.gravar();
        dialogos.answerOk();
        b.gravar();
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("O código 1 já estava em uso. O registro foi gravado com o código 2."));
    }
    {
        db::Transaction outra(outraEstacao(), db::readCommittedNoWait());
        outra.ensureActive();
        db::Query q(outra, QStringLiteral("INSERT INTO PORTO (EMPRESA, CADASTRO, NOME) VALUES (:E, 3, 'PARANAGUA')"));
        q.setInt("E", EmpresaAtual);
        q.execute();
        Tfrmcad_porto c;
        c.show();
        telasteste::digitar(c.edtdescricao, QStringLiteral("rio grande"));
        dialogos.answerOk();
        c.gravar();
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("O código 3 já estava em uso. O registro foi gravado com o código 4."));
        outra.commit();
    }
    EXPECT_EQ(ler("SELECT LIST(CADASTRO || '=' || NOME, ',') FROM (SELECT CADASTRO, NOME FROM PORTO WHERE EMPRESA = :E "
                  "ORDER BY CADASTRO)",
                  e),
              QStringLiteral("1=ITAJAI,2=SANTOS,3=PARANAGUA,4=RIO GRANDE"));
}

KELMARIS_ON_BOTH_ENGINES(CadastrosTransporte);

} // namespace
