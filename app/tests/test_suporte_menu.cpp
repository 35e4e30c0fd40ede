// The support tools reached as the technician reaches them: the main window's
// hidden support menu, the support password typed into its prompt, the
// support screen's menu and one of its repairs.
#include "app/paineis.h"
#include "app/ukelmaris.h"
#include "frames/formularios.h"
#include "maintenance/reparos_suporte.h"
#include "maintenance/usenha_suporte.h"
#include "maintenance/usuporte.h"
#include "services/globais.h"
#include "services/modo_atualizacao.h"
#include "services/programas_companheiros.h"
#include "services/senhas.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Drives the support tools through the real main window, with a database prepared per test and
// scripted answers for the dialogs. SetUp stores the hashed support password, stub companion
// programs and the global hooks the window uses, then starts a timer that watches for modal
// windows. A test queues its dialog answers, sets noSuporte and triggers the menu action. The
// timer finds the support screen inside its modal loop, runs noSuporte on it and closes it, which
// lets the trigger return. Results are then read from the database, the last dialog text and
// abertas.
class SuporteNoMenu : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        ReiniciarModoAtualizacao();
        ASSERT_TRUE(pasta.isValid());
        UsuarioAtual = 1;
        PastaServidor = pasta.path() + "/";
        PastaPapelParedeDefinida = pasta.path() + "/picture";
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'Indústria Teste')", {{"E", EmpresaAtual}});
        // CADASTRO 1 matches the UsuarioAtual set above, so the current user exists in the current
        // company.
        executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, INATIVO, ADMINISTRADOR_SISTEMA) "
                 "VALUES (:E, 1, 'TECNICO', 'TECNICO TESTE', '1', '2')",
                 {{"E", EmpresaAtual}});
        // The installation's support password, as an administrator defined it.
        executar("UPDATE OR INSERT INTO PARAMETRO_SISTEMA (CADASTRO, SENHA_SUPORTE) VALUES (1, :S) MATCHING (CADASTRO)",
                 {{"S", GerarHashSenha("TECNICO9")}});
        dm->AbrirParametrosEmpresa();
        // Companions that start and end at once (the window asks them at start).
        for (const char* programa : {"NFe", "CTe", "MDFe"}) {
            // The scripts carry the bare program name, and the execute permission is set once the
            // content is written and closed.
            QFile f(pasta.path() + "/" + programa);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\nexit 0\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        PastaProgramasCompanheiros = pasta.path();
        concederAcesso({"frmsuporte"});
        RegistrarFormulario<Tfrmsuporte>(QStringLiteral("Tfrmsuporte"));
        RegistrarReparosSuporte();
        // Limits the repairs to the test's company; TearDown empties the list again because it is
        // global.
        EmpresasReparo = {EmpresaAtual};
        // The program's own prompt, not a stand-in.
        SolicitarSenhaSuporte = PedirSenhaSuporte;

        // Every modal window that shows is noted; the test acts on the
        // support screen, any other is closed.
        vigia.setInterval(5);
        // The tick fires inside the modal window's own event loop, which is how code runs while
        // the trigger is still blocked. emAcao marks the support screen during the callback, so a
        // tick arriving meanwhile neither notes nor closes it. The callback must not destroy the
        // screen, since it is closed right after.
        QObject::connect(&vigia, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == emAcao)
                return;
            abertas << modal->objectName();
            if (auto* suporte = qobject_cast<Tfrmsuporte*>(modal); suporte && noSuporte) {
                emAcao = suporte;
                noSuporte(*suporte);
                emAcao = nullptr;
            }
            modal->close();
        });
        vigia.start();
    }
    void TearDown() override
    {
        // The watch stops before the window is destroyed, so no tick acts on a window being torn
        // down. The globals are reset afterwards so that the next test does not inherit them.
        vigia.stop();
        janela.reset();
        SolicitarSenhaSuporte = nullptr;
        EmpresasReparo.clear();
        PastaProgramasCompanheiros.clear();
        TesteComModulo::TearDown();
        ReiniciarModoAtualizacao();
    }
    // Types the password into the support prompt and presses its "&Ok"; a
    // refused one is then given up with "&Cancelar".
    static testsupport::ScriptedDialogs::DialogHandler digitar(const QString& senha, QString* login = nullptr)
    {
        // The login pointer is kept until the prompt opens, so the caller's QString must outlive
        // the handler. EXPECT_TRUE does not stop the function, hence the separate return before
        // the prompt is used.
        return [senha, login](QDialog& dialogo) {
            auto* prompt = qobject_cast<Tfrmsenha_suporte*>(&dialogo);
            EXPECT_TRUE(prompt) << dialogo.objectName().toStdString();
            if (!prompt)
                return int(QDialog::Rejected);
            if (login)
                *login = prompt->edtlogin->text();
            prompt->edtsenha->setText(senha);
            prompt->btnok->click();
            // With "TECNICO8" the Ok click leaves the result other than Accepted, so Cancel ends
            // the prompt; with the right password this step is skipped.
            if (prompt->result() != QDialog::Accepted)
                prompt->btncancelar->click();
            return prompt->result();
        };
    }

    QTemporaryDir pasta;
    std::unique_ptr<Tfrmkelmaris> janela;
    QTimer vigia;
    QStringList abertas;
    // The tests' lambdas capture locals by reference, so no support screen may open after the test
    // body has returned.
    std::function<void(Tfrmsuporte&)> noSuporte;
    QWidget* emAcao = nullptr;
};

TEST_P(SuporteNoMenu, TheSupportPasswordOpensTheToolsAndTheCustomersTaxNumbersAreMasked)
{
    // Fourteen digits here and eleven in the next row, both without punctuation, so the repair has
    // to produce both the CNPJ and the CPF mask.
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 1, 'UM', '11222333000181')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 2, 'DOIS', '52998224725')",
             {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    janela = std::make_unique<Tfrmkelmaris>();
    janela->resize(1024, 768);
    janela->show();
    QApplication::processEvents();

    // F10 shows the support menu.
    QKeyEvent f10(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(janela.get(), &f10);
    ASSERT_TRUE(janela->Item("mnsuporte")->isVisible());
    QAction* suporte = janela->Item("mnsuporte_tecnico");
    ASSERT_TRUE(suporte);

    // A wrong password opens nothing and is on record.
    QString login;
    // Answers are queued before the trigger, in the order the dialogs come: the prompt first, then
    // the message refusing the password.
    dialogos.onDialog(digitar("TECNICO8", &login)).answerOk();
    suporte->trigger();
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), QString("Senha inválida. Tente novamente..."));
    EXPECT_EQ(login, QString("Suporte Técnico"));
    EXPECT_TRUE(abertas.isEmpty()) << abertas.join(',').toStdString();
    const QString refusas = "SELECT COUNT(*) FROM LOG_SISTEMA WHERE EMPRESA = :E AND REFERENCIA = 'Senha de suporte' "
                            "AND STATUS = 'Recusada'";
    // Exactly one row: giving up with Cancel after the refusal adds no second record.
    EXPECT_EQ(ler(refusas, {{"E", EmpresaAtual}}), "1");

    // The right one, typed in lower case, opens the support screen; its menu
    // runs the mask of the customers' CNPJ/CPF.
    bool rodou = false;
    // An ASSERT inside this lambda leaves only the lambda, not the test, so rodou, set on its last
    // line, proves that the whole callback ran.
    noSuporte = [&](Tfrmsuporte& tela) {
        // Menu entries are found by their visible text, level by level; a changed caption leaves
        // the pointer null and fails the ASSERT.
        QMenu* mascaras = nullptr;
        for (QAction* a : tela.mm->actions())
            if (a->text() == "&Base de Dados")
                for (QAction* b : a->menu()->actions())
                    if (b->text() == "Máscaras...")
                        mascaras = b->menu();
        ASSERT_TRUE(mascaras);
        QAction* clientes = nullptr;
        for (QAction* a : mascaras->actions())
            if (a->text() == "CNPJ / CPF...")
                for (QAction* b : a->menu()->actions())
                    if (b->text() == "Clientes...")
                        clientes = b;
        ASSERT_TRUE(clientes);
        // Yes accepts the repair's question and OK dismisses its closing message.
        dialogos.answer(ui::Button::Yes).answerOk();
        clientes->trigger();
        EXPECT_TRUE(tela.gbprocessando->isHidden());
        rodou = true;
    };
    dialogos.onDialog(digitar("tecnico9"));
    suporte->trigger();
    QApplication::processEvents();
    EXPECT_EQ(abertas, QStringList({"frmsuporte"}));
    EXPECT_TRUE(rodou);
    EXPECT_EQ(dialogos.lastText(), QString("Atualização da Máscara do CNPJ/CPF dos Clientes executado com sucesso...\r"
                                           "2 registro(s) alterado(s)."));
    EXPECT_EQ(linhas("SELECT CNPJ_CPF FROM CLIENTE WHERE EMPRESA = :E ORDER BY CADASTRO", {{"E", EmpresaAtual}}),
              QStringList({"11.222.333/0001-81", "529.982.247-25"}));
    const QStringList historico = linhas("SELECT REFERENCIA, OBSERVACAO FROM LOG_SISTEMA WHERE EMPRESA = :E "
                                         "AND REFERENCIA STARTING WITH 'Máscaras'",
                                         {{"E", EmpresaAtual}});
    // One history row covers the whole repair, not one per customer; the ASSERT also protects the
    // historico[0] reads below.
    ASSERT_EQ(historico.size(), 1);
    EXPECT_TRUE(historico[0].startsWith("Máscaras... > CNPJ / CPF... > CLIENTE|")) << historico[0].toStdString();
    EXPECT_TRUE(historico[0].contains("2 registro(s) alterado(s)")) << historico[0].toStdString();
}

TEST_P(SuporteNoMenu, ParticipantCodesFromTheSupportScreenThenANewSupplierSharesItsTwinsCode)
{
    // Customers left without a code, as before the database gave them.
    for (const auto& [cadastro, cnpj] : {std::pair{1, "11.222.333/0001-81"}, std::pair{2, "529.982.247-25"}})
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, :C, 'C', :D)",
                 {{"E", EmpresaAtual}, {"C", cadastro}, {"D", cnpj}});
    // Inserting alone is not enough to leave the codes empty, so they are cleared in a separate
    // step.
    executar("UPDATE CLIENTE SET PARTICIPANTE_SPED_FISCAL = NULL WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    janela = std::make_unique<Tfrmkelmaris>();
    janela->show();
    QApplication::processEvents();
    QKeyEvent f10(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(janela.get(), &f10);
    bool rodou = false;
    noSuporte = [&](Tfrmsuporte& tela) {
        QAction* item = nullptr;
        for (QAction* a : tela.mm->actions())
            if (a->text() == "SPED FISCAL")
                for (QAction* b : a->menu()->actions())
                    if (b->text() == "Gerar Código do Participante (Cliente e Fornecedor)...")
                        item = b;
        ASSERT_TRUE(item);
        dialogos.answer(ui::Button::Yes).answerOk();
        item->trigger();
        rodou = true;
    };
    dialogos.onDialog(digitar("TECNICO9"));
    janela->Item("mnsuporte_tecnico")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(rodou);
    EXPECT_TRUE(dialogos.lastText().startsWith("Código do Participante Gerado. Verifique...")) << dialogos.lastText().toStdString();
    EXPECT_EQ(linhas("SELECT PARTICIPANTE_SPED_FISCAL FROM CLIENTE WHERE EMPRESA = :E ORDER BY CADASTRO", {{"E", EmpresaAtual}}),
              QStringList({"1", "2"}));
    // A supplier saved afterwards with customer 2's CNPJ/CPF is the same participant.
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 1, 'F', '529.982.247-25')",
             {{"E", EmpresaAtual}});
    // The supplier's own CADASTRO is 1, so a code of 2 comes from the matching tax number, not
    // from its record number. The insert names no code, and no repair is run again.
    EXPECT_EQ(ler("SELECT PARTICIPANTE_SPED_FISCAL FROM FORNECEDOR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
}

// Supplies the parameters the TEST_P cases need, so a test added to this fixture runs on both
// engines too.
KELMARIS_ON_BOTH_ENGINES(SuporteNoMenu);

} // namespace
