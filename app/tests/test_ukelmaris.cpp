/*
 * Exercises the program's main window and the parser for messages sent by companion programs. The
 * parser is checked against a table; the window tests share a fixture that fills a test database,
 * puts shell scripts in place of the companions and swaps the desktop, support password and
 * program end for hooks that only record. A timer closes each modal screen and notes its name and
 * menu code, so a test triggers an entry, button or key and then reads what was noted. Rights and
 * company data have to be written before the window is opened, or applied again afterwards.
 */
#include "frames/formularios.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/mensagem_programas.h"
#include "frames/menu_principal.h"
#include "services/modo_atualizacao.h"
#include "app/paineis.h"
#include "services/parsis.h"
#include "services/programas_companheiros.h"
#include "services/udm.h"
#include "admin/uprivilegio_acesso.h"
#include "app/ukelmaris.h"
#include "frames/cadastro_base.h"
#include "treasury/telas_treasury.h"
#include "parties/telas_parties.h"
#include "purchase_invoice/telas_purchase_invoice.h"
#include "purchasing/telas_purchasing.h"
#include "frames/usenha.h"
#include "platform/db/query.h"
#include "platform/os/desktop.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUuid>
#include <atomic>
#include <thread>

namespace {

// ---- The companions' message ----

struct CasoMensagem {
    // Handed over as a C string, so the row with \0 in it reaches the parser cut at that byte; a
    // zero inside the text itself is tested apart from the table.
    const char* texto;
    bool valida;
    // From here to the end of the row, the values are compared only when valida is true; rows
    // marked false just fill them in.
    const char* programa;
    const char* serie;
    int numero;
    const char* tipo;
    // The form class the message leads to, empty when the program has no document screen, as for
    // Outro.exe.
    const char* classe;
};

// A field counts only once a semicolon closes it. "CTe.exe;2;15" gives program CTe.exe and series
// 2, but its number stays 0 because nothing follows the 15; "sem separador" closes no field and is
// still valid. A closed number must be a whole number: "12a", "1.5" and an empty field between two
// semicolons are each refused.
const CasoMensagem casosMensagem[] = {
    {"NFe.exe;1;1234;VENDA;", true, "NFe.exe", "1", 1234, "VENDA", "Tfrmmov_nota_fiscal_venda"},
    {"NFe.exe;1;1234;COMPRA;", true, "NFe.exe", "1", 1234, "COMPRA", "Tfrmmov_nota_fiscal_compra"},
    // Fields the text does not reach are empty, never the last message's.
    {"CTe.exe;2;15", true, "CTe.exe", "2", 0, "", "Tfrmmov_conhecimento_transporte"},
    {"MDFe.exe;3;", true, "MDFe.exe", "3", 0, "", "Tfrmmov_manifesto_documento_fiscal"},
    {"NFe.exe;1;99;VENDA;extra;mais;", true, "NFe.exe", "1", 99, "VENDA", "Tfrmmov_nota_fiscal_venda"},
    {"NFe.exe;1;5;VENDA;\0lixo;", true, "NFe.exe", "1", 5, "VENDA", "Tfrmmov_nota_fiscal_venda"},
    {"Outro.exe;1;5;VENDA;", true, "Outro.exe", "1", 5, "VENDA", ""},
    {"sem separador", true, "", "", 0, "", ""},
    {"", true, "", "", 0, "", ""},
    {"NFe.exe;1;12a;VENDA;", false, "", "", 0, "", ""},
    {"NFe.exe;1;;VENDA;", false, "", "", 0, "", ""},
    {"NFe.exe;1;1.5;VENDA;", false, "", "", 0, "", ""},
};

TEST(MensagemProgramas, ParsingTable)
{
    for (const CasoMensagem& c : casosMensagem) {
        SCOPED_TRACE(c.texto);
        // No previous message is passed here, so fields the text does not reach are expected empty
        // or 0 instead of carried over.
        const InterpretacaoMensagem m = InterpretarMensagemPrograma(QString::fromUtf8(c.texto));
        EXPECT_EQ(m.valida, c.valida);
        if (!c.valida) {
            // A refused message must bring an error text, since that is what the window has to
            // show; its fields are not looked at.
            EXPECT_FALSE(m.erro.isEmpty());
            continue;
        }
        EXPECT_EQ(m.campos.programa, QString(c.programa));
        EXPECT_EQ(m.campos.serie, QString(c.serie));
        EXPECT_EQ(m.campos.numero, c.numero);
        EXPECT_EQ(m.campos.tipo, QString(c.tipo));
        EXPECT_EQ(ClasseFormularioMensagem(m.campos), QString(c.classe));
    }
    // Text after a zero is not read.
    const QString comZero = QString("NFe.exe;1;") + QChar(0) + QString("2;VENDA;");
    // The zero comes before the semicolon that would close the number, so the number stays 0
    // although "2;" follows it. The series was closed before the zero and is still read as 1.
    EXPECT_EQ(InterpretarMensagemPrograma(comZero).campos.numero, 0);
    EXPECT_EQ(InterpretarMensagemPrograma(comZero).campos.serie, QString("1"));
    // The fields the text does not reach keep the previous message's values.
    const MensagemPrograma anterior{"NFe.exe", "1", 15, "VENDA"};
    // The 15 expected for the number is the previous message's. The one in this text is not closed
    // by a semicolon and, as the table shows, would give 0 by itself.
    const InterpretacaoMensagem curta = InterpretarMensagemPrograma("CTe.exe;2;15", anterior);
    EXPECT_EQ(curta.campos.programa, QString("CTe.exe"));
    EXPECT_EQ(curta.campos.serie, QString("2"));
    EXPECT_EQ(curta.campos.numero, 15);
    EXPECT_EQ(curta.campos.tipo, QString("VENDA"));
    EXPECT_EQ(InterpretarMensagemPrograma("MDFe.exe;", anterior).campos.numero, 15);
}

// ---- The main window with a logged user ----

class JanelaPrincipal : public TesteComModulo {
protected:
    // The base SetUp runs first because the inserts and the data module used below rely on it. The
    // company and user rows are then written before AbrirParametrosEmpresa, which has to find
    // them. A fatal failure in here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        ReiniciarModoAtualizacao();
        ASSERT_TRUE(pasta.isValid());
        // The same number as the CADASTRO of the user inserted below, and the one concederTelas
        // grants rights to.
        UsuarioAtual = 1;
        PastaServidor = pasta.path() + "/";
        PastaPapelParedeDefinida = pasta.path() + "/picture";
        // '2' in EXECUTA_ESPELHO_BANCO_DADOS means allowed and '1' means not. The order type
        // 'Facção' decides which sales order screen the menu opens, which the test of all entries
        // checks.
        executar(QString("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, EXECUTA_ESPELHO_BANCO_DADOS, TIPO_PEDIDO_VENDA) "
                         "VALUES (%1, 'Indústria Teste', '2', 'Facção')").arg(EmpresaAtual));
        // The company mirrors its database but this user may not, so leaving the program asks no
        // question unless a test changes the row.
        executar(QString("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, INATIVO, "
                         "USA_MENU_ACESSO_FAVORITO, EXECUTA_ESPELHO_BANCO_DADOS) "
                         "VALUES (%1, 1, 'ANA', 'ANA TESTE', '1', '2', '1')").arg(EmpresaAtual));
        dm->AbrirParametrosEmpresa();

        // Companions that start and end at once, noting their command lines.
        for (const char* programa : {"NFe", "CTe", "MDFe"}) {
            QFile f(pasta.path() + "/" + programa);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // "$0.args" is a file beside the script, such as NFe.args for NFe. The script appends
            // to it, so a test that wants only the latest command line removes the file first.
            f.write("#!/bin/sh\necho \"$@\" >> \"$0.args\"\n");
            f.close();
            // Without the execute permission the scripts could not be started as programs.
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        PastaProgramasCompanheiros = pasta.path();
        // Addresses meant for the desktop are kept in a list and reported as handed over, so no
        // browser starts during the tests.
        os::setDesktopHandOver([this](const QUrl& url) {
            abertosNoDesktop << url.toString();
            return true;
        });
        // Stands in for the support password prompt: it counts the requests, keeps the login text
        // it was given and answers with senhaAceita, which a test may set to false.
        SolicitarSenhaSuporte = [this](const QString& login) {
            ++senhasPedidas;
            loginSenha = login;
            return senhaAceita;
        };
        // Ending the program only raises a counter, so a test can leave through the menu and go on
        // checking.
        DefinirEncerramentoPrograma([this](bool) { ++encerramentos; });

        // Every modal screen is closed as soon as it shows, and noted.
        fechador.setInterval(5);
        // A modal screen holds up the call that opened it, but its own event loop still runs this
        // timer. Closing the screen from here lets that call return, and by then the screen is
        // already in abertas. When podeFechar refuses, the next tick 5 ms later asks again.
        QObject::connect(&fechador, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || !podeFechar())
                return;
            // Noted before closing, because the widget may not outlive close() and the menu code
            // belongs to the time the screen is open. Once closed it is no longer the active modal
            // widget, so the next tick does not note it twice.
            abertas.push_back({modal->objectName(), CodigoTelaMenu});
            modal->close();
        });
        fechador.start();
    }

    void TearDown() override
    {
        // Stopped first, since podeFechar may hold references to local variables of a test body
        // that has already returned.
        fechador.stop();
        // The window goes before the hooks and the data module it uses are taken away.
        janela.reset();
        // This hook and the two after it hold a pointer to the fixture, so they must not stay set
        // once it is destroyed.
        SolicitarSenhaSuporte = nullptr;
        DefinirEncerramentoPrograma(nullptr);
        os::setDesktopHandOver(nullptr);
        // These globals point into the temporary folder, which is removed together with the
        // fixture.
        PastaProgramasCompanheiros.clear();
        PastaPapelParedeDefinida.clear();
        TesteComModulo::TearDown();
        ReiniciarModoAtualizacao();
    }

    // Runs one statement in a transaction of its own and commits it at once, so the window, which
    // reads through other transactions, finds the change.
    void executar(const QString& sql)
    {
        db::Transaction tr(banco);
        db::Query q(tr, sql);
        q.execute();
        tr.commit();
    }

    // The support contact's mobile number (empty: none), as the data module reads it.
    void celularSuporte(const QString& celular)
    {
        db::Transaction tr(banco);
        // Matching on the fixed key 1 lets a test call this again to change the number instead of
        // adding a second contact.
        db::Query q(tr, "UPDATE OR INSERT INTO SOFTWARE_HOUSE (CADASTRO, NOME, CELULAR) VALUES (1, 'Suporte', :C) "
                        "MATCHING (CADASTRO)");
        q.setString("C", celular);
        q.execute();
        tr.commit();
        // The data module has to read the row again. A window that is already open shows the
        // change only after AplicarPrivilegiosMenu.
        dm->AbrirParametrosEmpresa();
    }

    // Registers each form (unless registered) and grants it to the user.
    void concederTelas(const QSet<QString>& formularios)
    {
        db::Transaction tr(banco);
        // Start of the search for free screen codes. The counter does not move after an insert;
        // the next new form finds that code taken and steps on. If 37500 is free the first new
        // form gets it and the second gets the next free one, 37501 or later.
        int codigo = 37500;
        for (const QString& nome : formularios) {
            db::Query existe(tr, "SELECT CADASTRO, MODULO FROM TELA_SISTEMA WHERE NAME_FORM = :NOME");
            existe.setString("NOME", nome);
            existe.open();
            if (existe.eof()) {
                while (true) {
                    db::Query livre(tr, "SELECT 1 FROM TELA_SISTEMA WHERE CADASTRO = :C");
                    livre.setInt("C", codigo);
                    livre.open();
                    if (livre.eof())
                        break;
                    ++codigo;
                }
                db::Query ins(tr, "INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                                  "VALUES (:C, :D, :N, 1)");
                ins.setInt("C", codigo);
                ins.setString("D", nome.left(70));
                ins.setString("N", nome);
                ins.execute();
                // Runs the query again so that the row just inserted is read by the loop below,
                // like one that was already there.
                existe.open();
            }
            // A form name may be registered more than once, for instance in several modules, and
            // each registration gets its own right.
            for (existe.first(); !existe.eof(); existe.next()) {
                // CONSULTAR '2' grants the screen and '1' withholds it. Matching on the four key
                // columns turns an existing refusal into a grant, so granting twice does no harm.
                db::Query p(tr, "UPDATE OR INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                                "VALUES (:E, :U, :M, :T, '2') MATCHING (EMPRESA, USUARIO, MODULO, TELA)");
                p.setInt("E", EmpresaAtual);
                p.setInt("U", UsuarioAtual);
                // A screen registered without a module is granted under module 0.
                p.setInt("M", existe.field("MODULO").isNull() ? 0 : existe.field("MODULO").asInt());
                p.setInt("T", existe.field("CADASTRO").asInt());
                p.execute();
            }
        }
        // All registrations and grants are committed together, so the window sees them only after
        // this call has returned.
        tr.commit();
    }

    // pararPaineis: the window's own 250 ms timer, which also scrolls the
    // support panel, is stopped before the first event, so the panels move
    // only when the test calls Timer1Timer.
    void abrirJanela(bool pararPaineis = false)
    {
        janela = std::make_unique<Tfrmkelmaris>();
        if (pararPaineis)
            janela->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
        janela->resize(1024, 768);
        janela->show();
        // Delivers the events caused by show(), so that visibility and layout are settled before a
        // test looks at them.
        QApplication::processEvents();
    }

    // Asked on each tick while a modal screen is showing, just before it is closed. Tests replace
    // it to keep a screen open for a while or to read its contents at the last moment.
    std::function<bool()> podeFechar = [] { return true; };
    QTemporaryDir pasta;
    // Empty until abrirJanela is called, which gives each test time to prepare rights and data
    // first.
    std::unique_ptr<Tfrmkelmaris> janela;
    QTimer fechador;
    std::vector<std::pair<QString, QString>> abertas; // form name, menu code
    QStringList abertosNoDesktop;
    int senhasPedidas = 0;
    QString loginSenha; // the Login text of the last support prompt
    bool senhaAceita = true;
    int encerramentos = 0;
};

// No screen is granted here. Tool-bar buttons for missing rights stay in place but disabled, while
// the matching menu entries disappear. A support number is registered because the chat button
// would otherwise be hidden and break the loop over all buttons.
TEST_P(JanelaPrincipal, WithoutRightsButtonsDisabledNotHidden)
{
    celularSuporte("(47) 99999-0000");
    testsupport::ScriptedDialogs dialogos;
    abrirJanela(true);
    for (const BotaoFerramenta& b : BotoesFerramenta()) {
        auto* botao = janela->findChild<QToolButton*>(b.nome);
        ASSERT_NE(botao, nullptr) << b.nome;
        EXPECT_FALSE(botao->isHidden()) << b.nome;
    }
    // The companion program's manager is there, as its menu entry, off with it.
    auto* gerenciadorNFe = janela->findChild<QToolButton*>("sbmov_nota_fiscal_venda_gerenciar_nfe");
    ASSERT_NE(gerenciadorNFe, nullptr);
    EXPECT_FALSE(gerenciadorNFe->isEnabled());
    EXPECT_EQ(gerenciadorNFe->toolTip(), QString("Gerenciador das Notas Fiscais Eletrônicas..."));
    EXPECT_FALSE(janela->findChild<QToolButton*>("sbcad_produto")->isEnabled());
    EXPECT_FALSE(janela->findChild<QToolButton*>("sbmov_pedido_venda")->isEnabled());
    EXPECT_TRUE(janela->findChild<QToolButton*>("sbbackup")->isEnabled());
    EXPECT_FALSE(janela->Item("cad_produto")->isVisible());
    // These entries show without any grant, unlike cad_produto and the management menu around
    // them.
    EXPECT_TRUE(janela->Item("mngeral")->isVisible());
    EXPECT_FALSE(janela->Item("mngerencial")->isVisible());
    EXPECT_TRUE(janela->Item("mnsql")->isVisible());
    EXPECT_TRUE(janela->Item("mnplano_contas_centro_custo")->isVisible());
    EXPECT_TRUE(janela->Item("mnespelho_banco_dados")->isVisible()); // the company mirrors
    EXPECT_EQ(janela->windowTitle(), QString("Kelmaris Duzadora e Comércio Ltda - Sistema de Gestão Industrial..."));

    // F10 shows the support menu and hides it again.
    EXPECT_FALSE(janela->Item("mnsuporte")->isVisible());
    // The menu reacts to the key being released. The event is sent straight to the window, so the
    // test does not depend on which widget has the focus.
    QKeyEvent f10(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(janela.get(), &f10);
    EXPECT_TRUE(janela->Item("mnsuporte")->isVisible());
    QApplication::sendEvent(janela.get(), &f10);
    EXPECT_FALSE(janela->Item("mnsuporte")->isVisible());

    // The status bar.
    NomeEmpresa = "Indústria Teste";
    LoginUsuario = "ANA";
    // With its timer stopped, the window takes the two names set above only through this call.
    janela->Timer1Timer();
    EXPECT_EQ(janela->TextoPainel(3), QString("Indústria Teste"));
    EXPECT_EQ(janela->TextoPainel(4), QString("ANA"));
    EXPECT_TRUE(janela->TextoPainel(2).startsWith("Versão "));
    // This panel scrolls with every tick, so its beginning is predictable only because the timer
    // is stopped and the test makes the one call itself.
    EXPECT_TRUE(janela->TextoPainel(5).startsWith("     <<< >>>"));

    // A support entry behind a refused password opens nothing.
    senhaAceita = false;
    // The prompt is still shown once; the refusal has to stop the entry before any screen appears.
    janela->Item("mnsql")->trigger();
    EXPECT_EQ(senhasPedidas, 1);
    EXPECT_TRUE(abertas.empty());
}

TEST_P(JanelaPrincipal, ChatButtonShowsOnlyWithASupportMobileNumber)
{
    celularSuporte(QString());
    testsupport::ScriptedDialogs dialogos;
    abrirJanela(true);
    auto* botao = janela->findChild<QToolButton*>("sbwhatsapp");
    ASSERT_NE(botao, nullptr);
    EXPECT_TRUE(botao->isHidden());
    EXPECT_FALSE(janela->findChild<QToolButton*>("sbbackup")->isHidden());
    // Its key says why nothing opens.
    dialogos.answerOk();
    QKeyEvent altW(QEvent::KeyRelease, Qt::Key_W, Qt::AltModifier);
    QApplication::sendEvent(janela.get(), &altW);
    EXPECT_TRUE(dialogos.lastText().startsWith("O celular do suporte técnico não está cadastrado"))
        << dialogos.lastText().toStdString();
    EXPECT_TRUE(abertosNoDesktop.isEmpty());

    // Once there is a number, the rights applied again show the button, which opens the chat.
    celularSuporte("(47) 99999-0000");
    // Changing the contact does not touch a window that is already open; this call decides again
    // whether the button is shown.
    janela->AplicarPrivilegiosMenu();
    QApplication::processEvents();
    EXPECT_FALSE(botao->isHidden());
    botao->click();
    ASSERT_EQ(abertosNoDesktop.size(), 1);
    // The number is reduced to its digits and gets the prefix 55: "(47) 99999-0000" becomes
    // 47999990000 and then 5547999990000.
    EXPECT_TRUE(abertosNoDesktop.first().endsWith("phone=5547999990000")) << abertosNoDesktop.first().toStdString();
}

TEST_P(JanelaPrincipal, EveryMenuEntryReachesItsScreen)
{
    QSet<QString> formularios;
    // Gathers every form name the entries may need: "frm" plus the entry's name in lower case, as
    // cad_produto gives frmcad_produto, and the names made from its main and alternative class.
    // The set drops repeated names.
    for (const EntradaMenu& e : EntradasMenu()) {
        if (e.tipo == TipoEntradaMenu::Item)
            formularios << QString("frm") + QString::fromUtf8(e.nome).toLower();
        for (const char* c : {e.classe, e.classeAlternativa})
            if (c)
                formularios << NomeFormulario(QString::fromUtf8(c));
    }
    // Screens named directly because buttons and keys need them too: Alt+T, for example, opens
    // frmpesquisa_tela and Ctrl+C opens frmconfig_comercio further down.
    for (const char* c : {"Tfrmpesquisa_tela", "Tfrmrel_mapa_historico_sistema", "Tfrmajuda_tecla_funcao",
                          "Tfrmconfig_comercio", "Tfrmmov_nota_fiscal_venda", "Tfrmmov_conhecimento_transporte",
                          "Tfrmmov_servico_atendimento_cliente", "Tfrmcad_favorito_tela"})
        formularios << NomeFormulario(c);
    concederTelas(formularios);
    executar("UPDATE OR INSERT INTO SOFTWARE_HOUSE (CADASTRO, NOME, CELULAR) VALUES (1, 'Suporte', "
             "'(47) 99999-0000') MATCHING (CADASTRO)");
    dm->AbrirParametrosEmpresa();
    testsupport::ScriptedDialogs dialogos;
    abrirJanela();
    EXPECT_TRUE(janela->Item("cad_produto")->isVisible());
    EXPECT_TRUE(janela->findChild<QToolButton*>("sbcad_produto")->isEnabled());

    int entradas = 0;
    for (const EntradaMenu& e : EntradasMenu()) {
        // The entry that leaves the program would close the window in the middle of the loop, so
        // it is triggered at the very end.
        if (e.tipo != TipoEntradaMenu::Item || e.acao == AcaoMenu::Sair)
            continue;
        const QString nome = QString::fromUtf8(e.nome);
        SCOPED_TRACE(nome.toStdString());
        QAction* acao = janela->Item(nome);
        ASSERT_NE(acao, nullptr);
        EXPECT_EQ(acao->text(), QString::fromUtf8(e.legenda));
        const bool abreTela = e.classe && e.acao != AcaoMenu::Nenhuma;
        // These two actions open their screen without a sender, so no menu code is expected for
        // them.
        const bool semRemetente = e.acao == AcaoMenu::SemRemetente || e.acao == AcaoMenu::EstruturaProduto;
        if (e.acao == AcaoMenu::LiberarRegistros)
            dialogos.answerOk();
        const QString ini = ObterDiretorioPrograma() + ArquivoIni;
        // The answer must be waiting before the entry is triggered, because the message appears
        // during that call.
        if (e.acao == AcaoMenu::ConfiguracaoEstacao || e.acao == AcaoMenu::Nenhuma)
            dialogos.answerOk();
        // Sizes and counters are taken before each entry, so the checks see only what this one
        // caused, not what earlier ones left behind.
        const size_t antes = abertas.size();
        const int senhasAntes = senhasPedidas;
        // Returns only after the timer has closed the screen, so abertas is complete when the
        // checks begin.
        acao->trigger();
        QApplication::processEvents();
        ++entradas;
        // The station's settings: its path when missing, else the restart notice once opened.
        if (e.acao == AcaoMenu::ConfiguracaoEstacao)
            EXPECT_EQ(dialogos.lastText(),
                      QFile::exists(ini)
                          ? QString("O sistema precisa ser reiniciado para que as novas alterações tenham efeito no "
                                    "sistema...")
                          : "Arquivo não encontrado < " + QDir::toNativeSeparators(ini) + " >...");
        // An entry with nothing to open says so, naming itself.
        if (e.acao == AcaoMenu::Nenhuma)
            EXPECT_EQ(dialogos.lastText(), QString("A rotina \"%1\" não está disponível nesta versão do sistema.")
                                               .arg(QString::fromUtf8(e.legenda)));
        EXPECT_EQ(senhasPedidas - senhasAntes, e.tem(FlagSenhaSuporte) ? 1 : 0);
        // Only the support FTP window asks in the technician's name.
        if (e.tem(FlagSenhaSuporte))
            EXPECT_EQ(loginSenha, nome == "mnsuporte_tecnico_ftp" ? QString("Intervenção Técnica") : QString());
        if (nome == "mov_contas_receber")
            EXPECT_EQ(ModoAbertura, QString("Baixar"));
        if (nome == "mov_ocorrencia_titulo")
            EXPECT_EQ(ModoAbertura, QString("Ocorrência"));
        if (!abreTela)
            continue;
        // Exactly one more: an entry that opens nothing fails here, and so does one that opens two
        // screens.
        ASSERT_EQ(abertas.size(), antes + 1) << "no screen opened";
        // An entry may carry an alternative class, so the expected form is the one
        // ClasseFormularioEntrada chooses for this company, not simply e.classe.
        EXPECT_EQ(abertas.back().first, NomeFormulario(ClasseFormularioEntrada(e)));
        // The screen code is the caption's code, which is the table's code.
        EXPECT_EQ(abertas.back().second, semRemetente ? QString() : QString::fromUtf8(e.codigo));
    }
    // A lower limit, so that a table that lost many entries cannot pass just because the loop had
    // little to check.
    EXPECT_GT(entradas, 380);
    // The company works with the garment order screen.
    EXPECT_TRUE(std::any_of(abertas.begin(), abertas.end(),
                            [](const auto& a) { return a.first == "frmmov_pedido_venda_faccao"; }));

    // Tool-bar buttons open the same screens without a code; the electronic
    // invoices' manager starts the companion as its menu entry does.
    const QString comandosNFe = pasta.path() + "/NFe.args";
    for (const BotaoFerramenta& b : BotoesFerramenta()) {
        if (QString(b.nome) == "sbsair")
            continue;
        const size_t antes = abertas.size();
        // The script appends to this file, and the menu entry that starts the same companion may
        // already have written to it.
        QFile::remove(comandosNFe);
        janela->findChild<QToolButton*>(b.nome)->click();
        QApplication::processEvents();
        if (QString(b.nome) == "sbwhatsapp")
            continue;
        if (QString(b.nome) == "sbmov_nota_fiscal_venda_gerenciar_nfe") {
            auto lido = [&] {
                QFile f(comandosNFe);
                return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
            };
            // The companion is a separate process and writes after the click has returned, so the
            // file is polled for up to 10 seconds. Until it exists, lido gives an empty text.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !lido().isEmpty(); }, 10000));
            EXPECT_TRUE(lido().startsWith(QString("Gerenciar_NFE %1 ").arg(EmpresaAtual))) << lido().toStdString();
            EXPECT_EQ(abertas.size(), antes);
            continue;
        }
        ASSERT_EQ(abertas.size(), antes + 1) << b.nome;
        EXPECT_EQ(abertas.back().second, QString()) << b.nome;
    }
    // Depends on the order of the button table: the last button that opens a screen must be the
    // one for this form. A screen button added after it changes the result.
    EXPECT_EQ(abertas.back().first, QString("frmrel_mapa_historico_sistema"));
    EXPECT_TRUE(std::any_of(abertosNoDesktop.begin(), abertosNoDesktop.end(),
                            [](const QString& u) { return u.contains("whatsapp"); }));

    // Keys.
    const size_t antes = abertas.size();
    QKeyEvent f2(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
    // A client left from earlier work must be cleared by F2, so that the history does not start on
    // that client.
    ClienteAtual = 5;
    QApplication::sendEvent(janela.get(), &f2);
    EXPECT_EQ(ClienteAtual, 0);
    QKeyEvent altT(QEvent::KeyRelease, Qt::Key_T, Qt::AltModifier);
    QApplication::sendEvent(janela.get(), &altT);
    QKeyEvent altShiftT(QEvent::KeyRelease, Qt::Key_T, Qt::AltModifier | Qt::ShiftModifier);
    QApplication::sendEvent(janela.get(), &altShiftT); // not alone: nothing
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(janela.get(), &ctrlC);
    // Four key events but three screens, because Alt+Shift+T opens nothing. Ctrl+C is sent as a
    // press, the others as releases.
    ASSERT_EQ(abertas.size(), antes + 3);
    EXPECT_EQ(abertas[antes].first, QString("frmcons_historico_cliente"));
    EXPECT_EQ(abertas[antes + 1].first, QString("frmpesquisa_tela"));
    EXPECT_EQ(abertas[antes + 2].first, QString("frmconfig_comercio"));
    // Once the screens have closed, the active title must be the main window's again and not that
    // of the last screen.
    EXPECT_EQ(TituloTelaAtiva, janela->windowTitle());

    // Leaving: this user may not mirror, so no question; the program ends.
    janela->Item("mnsair")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(encerramentos, 1);
}

TEST_P(JanelaPrincipal, CompanionMessageOpensItsDocumentWithoutHoldingTheSender)
{
    concederTelas({"frmmov_nota_fiscal_venda", "frmmov_conhecimento_transporte", "frmmov_manifesto_documento_fiscal"});
    testsupport::ScriptedDialogs dialogos;
    abrirJanela();

    // Called directly, this returns only after the screen has opened and closed, so abertas can be
    // read at once.
    janela->TratarMensagemPrograma("NFe.exe;1;1234;VENDA;");
    ASSERT_EQ(abertas.size(), 1u);
    EXPECT_EQ(abertas.back().first, QString("frmmov_nota_fiscal_venda"));
    EXPECT_EQ(abertas.back().second, QString()); // sent by the window: no code
    EXPECT_EQ(NumeroDocumento, 1234);
    EXPECT_EQ(TipoMensagem, QString("VENDA"));
    janela->TratarMensagemPrograma("CTe.exe;2;15");
    ASSERT_EQ(abertas.size(), 2u);
    EXPECT_EQ(abertas.back().first, QString("frmmov_conhecimento_transporte"));
    EXPECT_EQ(SerieDocumento, QString("2"));
    // The fields the text does not reach keep the previous message's values.
    EXPECT_EQ(NumeroDocumento, 1234);
    EXPECT_EQ(TipoMensagem, QString("VENDA"));

    dialogos.answerOk();
    // The number is refused, so a message quoting "12x" appears and no screen opens; the list
    // stays at two.
    janela->TratarMensagemPrograma("NFe.exe;1;12x;VENDA;");
    EXPECT_EQ(abertas.size(), 2u);
    EXPECT_TRUE(dialogos.lastText().contains("12x"));

    // Over the socket: the sender has its answer while the screen is still open.
    const QString canal = "kelmaris-teste-" + QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_TRUE(janela->IniciarCanalMensagens(canal));
    // Written by the sending thread and read by the window's thread, hence atomic.
    std::atomic<bool> terminou{false};
    std::atomic<int> resposta{0};
    QElapsedTimer relogio;
    relogio.start();
    bool respondidoAntesDeFechar = false;
    // Holds the screen open until the sender has its answer, or until 3 seconds have passed on the
    // clock. If the answer came only after the screen closed, the time limit would let it close
    // with the flag still false, so the test fails instead of hanging.
    podeFechar = [&] {
        if (terminou)
            respondidoAntesDeFechar = true;
        return terminou || relogio.elapsed() > 3000;
    };
    // The sender waits up to 5 seconds for the answer, and the window can give it only while this
    // thread handles events, so the sending needs a thread of its own.
    std::thread remetente([&] {
        resposta = EnviarMensagemPrograma("MDFe.exe;1;77;X;", canal, 5000);
        terminou = true;
    });
    // Runs until the third screen has been noted or 8 seconds are over, which leaves room for the
    // 3 second limit above.
    while (abertas.size() < 3 && relogio.elapsed() < 8000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Joined before any ASSERT, since one that fails returns early and destroying a thread that
    // was not joined ends the whole test program.
    remetente.join();
    EXPECT_EQ(resposta, 1);
    ASSERT_EQ(abertas.size(), 3u);
    EXPECT_EQ(abertas.back().first, QString("frmmov_manifesto_documento_fiscal"));
    EXPECT_TRUE(respondidoAntesDeFechar);
    EXPECT_EQ(NumeroDocumento, 77);
}

// A screen the menu opens is handed no document: the number a former screen
// left (here the call the agenda opened) does not open the purchase order or
// the entry register of that number for editing.
TEST_P(JanelaPrincipal, AScreenTheMenuOpensIsNotHandedTheNumberAFormerScreenLeft)
{
    RegistrarTelasParties();
    RegistrarTelasPurchasing();
    RegistrarTelasPurchaseInvoice();
    concederTelas({"frmmov_servico_atendimento_cliente", "frmmov_ordem_compra", "frmmov_registro_entrada"});
    executar(QString("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (%1, 1, 'MARIA')").arg(EmpresaAtual));
    // The call, the purchase order and the entry register all carry number 7, so a number carried
    // over would find a real record and show up in the check.
    executar(QString("INSERT INTO SERVICO_ATENDIMENTO_CLIENTE (EMPRESA, NUMERO, DATA_AGENDAMENTO, CLIENTE, "
                     "USUARIO_SISTEMA, STATUS) VALUES (%1, 7, '2026-12-10 00:00:00', 1, 1, 'Pendente')")
                 .arg(EmpresaAtual));
    executar(QString("INSERT INTO ORDEM_COMPRA (EMPRESA, NUMERO) VALUES (%1, 7)").arg(EmpresaAtual));
    executar(QString("INSERT INTO REGISTRO_ENTRADA (EMPRESA, NUMERO) VALUES (%1, 7)").arg(EmpresaAtual));
    testsupport::ScriptedDialogs dialogos;
    QMap<QString, int> numeroAberto; // form name -> number of the record it showed
    // Reads the record while the screen is still open: 0 stands for a new record being inserted,
    // any other value is the NUMERO of the one shown.
    podeFechar = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* tela = qobject_cast<TfrmCadastroBase*>(modal))
            numeroAberto[modal->objectName()] =
                tela->query1->state() == db::DatasetState::Insert ? 0 : tela->query1->field("NUMERO").asInt();
        return true;
    };
    abrirJanela();
    QTreeWidget* agenda = janela->pnlagendamento->tviagendamento;
    ASSERT_EQ(agenda->topLevelItemCount(), 1);
    // A child of a collapsed item has no rectangle on screen, so without this there would be no
    // point to click.
    agenda->expandAll();
    QApplication::processEvents();
    QTreeWidgetItem* chamado = agenda->topLevelItem(0)->child(0);
    ASSERT_NE(chamado, nullptr);
    ASSERT_EQ(chamado->text(0), QString("SAC 7: MARIA"));
    const QPoint ponto = agenda->visualItemRect(chamado).center();
    // The mouse events go to the viewport, whose coordinates visualItemRect uses. The click and
    // the double click together must open just one screen.
    QTest::mouseClick(agenda->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(agenda->viewport(), Qt::LeftButton, {}, ponto);
    QApplication::processEvents();
    ASSERT_EQ(abertas.size(), 1u);
    EXPECT_EQ(abertas.back().first, QString("frmmov_servico_atendimento_cliente"));
    EXPECT_EQ(numeroAberto.value("frmmov_servico_atendimento_cliente", -1), 7) << "the call double-clicked";

    for (const char* entrada : {"mov_ordem_compra", "mov_registro_entrada"}) {
        SCOPED_TRACE(entrada);
        const QString formulario = QString("frm") + entrada;
        janela->Item(entrada)->trigger();
        QApplication::processEvents();
        ASSERT_EQ(abertas.back().first, formulario);
        // The default of -1 separates a screen whose record was never read from the 0 of a new
        // one.
        EXPECT_EQ(numeroAberto.value(formulario, -1), 0) << "a new record, not number 7";
    }
}

// Starts with the company allowing and the user not, then changes one row at a time. Only the
// middle step prepares an answer, as it is the only one meant to ask. The window stays open
// throughout, so the question must follow the rows as they are now.
TEST_P(JanelaPrincipal, MirrorAskedOnlyWhenCompanyAndUserBothAllow)
{
    testsupport::ScriptedDialogs dialogos;
    abrirJanela();
    EXPECT_FALSE(janela->PerguntarEspelhoBanco()); // user without permission: no question
    executar(QString("UPDATE USUARIO_SISTEMA SET EXECUTA_ESPELHO_BANCO_DADOS = '2' WHERE EMPRESA = %1").arg(EmpresaAtual));
    dialogos.answer(ui::Button::Yes);
    EXPECT_TRUE(janela->PerguntarEspelhoBanco());
    EXPECT_EQ(dialogos.lastText(), QString("Deseja Executar o Espelho do Banco de Dados antes de Fechar o Sistema ?"));
    executar(QString("UPDATE PARSIS SET EXECUTA_ESPELHO_BANCO_DADOS = '1' WHERE EMPRESA = %1").arg(EmpresaAtual));
    EXPECT_FALSE(janela->PerguntarEspelhoBanco());
}

TEST_P(JanelaPrincipal, RightsGrantedOnTheRightsScreenShowInTheOpenMenus)
{
    // The rights screen is granted as well, and then the right to the report alone is withdrawn,
    // so that the window opens without that entry.
    concederTelas({"frmrel_natureza_operacao", "frmcad_privilegio_acesso"});
    executar(QString("UPDATE PRIVILEGIO SET CONSULTAR = '1' WHERE EMPRESA = %1 AND USUARIO = 1 AND TELA = "
                     "(SELECT MIN(CADASTRO) FROM TELA_SISTEMA WHERE NAME_FORM = 'frmrel_natureza_operacao')")
                 .arg(EmpresaAtual));
    db::Transaction tr(banco);
    db::Query m(tr, "SELECT MODULO, CADASTRO FROM TELA_SISTEMA WHERE NAME_FORM = 'frmrel_natureza_operacao'");
    m.open();
    // Module and code are needed later to find this screen in the lists of the rights screen.
    const int modulo = m.field("MODULO").asInt();
    const int tela = m.field("CADASTRO").asInt();
    tr.commit();
    // The module needs a row of its own so that the rights screen can offer it for selection.
    executar(QString("UPDATE OR INSERT INTO MODULO_SISTEMA (CADASTRO, DESCRICAO) VALUES (%1, 'MODULO %1') "
                     "MATCHING (CADASTRO)").arg(modulo));
    testsupport::ScriptedDialogs dialogos;
    abrirJanela();
    EXPECT_FALSE(janela->Item("rel_natureza_operacao")->isVisible());
    // The user opens the reports submenu while it is still empty.
    QMenu* relatorios = janela->findChild<QMenu*>("mn1_24");
    ASSERT_NE(relatorios, nullptr);
    EXPECT_TRUE(relatorios->isEmpty());
    // Showing the menu while it is empty makes it take an empty menu's size; the height check
    // further down proves that this size is not kept.
    relatorios->popup(janela->mapToGlobal(QPoint(50, 50)));
    QApplication::processEvents();
    relatorios->close();

    // Granted on the rights screen: the open window shows the entry at once.
    auto marcar = [&](bool marcada) {
        Tfrmcad_privilegio_acesso direitos;
        direitos.show();
        direitos.edtusuario->setText("1");
        // cbcodigo_modulo holds the codes in the same order as the names in cbmodulo, so the index
        // found in one selects in the other.
        direitos.cbmodulo->setCurrentIndex(direitos.cbcodigo_modulo->findText(QString::number(modulo)));
        direitos.btnFiltrarClick();
        // The list of codes runs parallel to the list of names in the same way; -1 means that the
        // report was not listed.
        const int linha = [&] {
            for (int i = 0; i < direitos.clbcodigo_tela->count(); ++i)
                if (direitos.clbcodigo_tela->item(i)->text().toInt() == tela)
                    return i;
            return -1;
        }();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // lambda that returns bool.
        EXPECT_GE(linha, 0);
        direitos.clblista->item(linha)->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
        direitos.btnGravarClick();
        return direitos.isVisible();
    };
    EXPECT_TRUE(marcar(true));
    EXPECT_TRUE(janela->Item("rel_natureza_operacao")->isVisible());
    // Looked up again because saving the rights rebuilds the menus, and the earlier pointer may
    // belong to one that is being discarded.
    relatorios = janela->findChild<QMenu*>("mn1_24");
    ASSERT_NE(relatorios, nullptr);
    EXPECT_FALSE(relatorios->isEmpty());
    QApplication::processEvents(); // the main window is active again
    relatorios->popup(janela->mapToGlobal(QPoint(50, 50)));
    QApplication::processEvents();
    EXPECT_TRUE(relatorios->isVisible());
    EXPECT_GT(relatorios->height(), 10);
    relatorios->close();

    // The entry opens its screen; revoked, it is gone again.
    const size_t antes = abertas.size();
    janela->Item("rel_natureza_operacao")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(abertas.size(), antes + 1);
    EXPECT_EQ(abertas.back().first, QString("frmrel_natureza_operacao"));
    marcar(false);
    EXPECT_FALSE(janela->Item("rel_natureza_operacao")->isVisible());
    // Nothing of the old menus is left to find.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The revoked entry still exists as a hidden action; a second one with this name would be left
    // over from an earlier build of the menus.
    EXPECT_EQ(janela->findChildren<QAction*>("rel_natureza_operacao").size(), 1);
}

// Alt+S on a screen is the screen's "&Sair", never the main menu's, which
// would end the program: also once a progress window the screen opened has
// closed, whatever window the keys then reach.
TEST_P(JanelaPrincipal, AltSOnAScreenLeavesTheScreenNotTheProgram)
{
    RegistrarTelasTreasury();
    concederTelas({"frmcad_banco"});
    testsupport::ScriptedDialogs dialogos;
    // The screen has to stay open until the key reaches it, so nothing may close it on its own.
    fechador.stop();
    abrirJanela();
    // Confirms that the main menu really claims Alt+S too; without that the test would prove
    // nothing.
    ASSERT_EQ(janela->Item("mnsair")->text(), QString("&Sair"));
    for (const bool progresso : {false, true}) {
        SCOPED_TRACE(progresso ? "after a progress window" : "at once");
        // A QPointer turns null when the screen is deleted on closing, which the checks below
        // accept as closed.
        QPointer<QWidget> tela = AbrirFormulario(QStringLiteral("Tfrmcad_banco"), nullptr, false);
        ASSERT_TRUE(tela);
        QApplication::setActiveWindow(tela);
        ASSERT_TRUE(QTest::qWaitForWindowActive(tela));
        if (progresso) {
            AbrirBarraProgresso(1, QStringLiteral("Processando..."));
            ASSERT_TRUE(QTest::qWaitForWindowActive(frmbarra_progresso));
            FecharBarraProgresso();
            // The result is ignored on purpose: after the progress window closes there may be no
            // active window at all, and the choice of target below covers that case.
            QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, 500);
        }
        // The keys go where the window system sends them: the active
        // window, or the main window when it names none.
        QWidget* alvo = QApplication::focusWidget();
        if (!alvo)
            alvo = QApplication::activeWindow() ? QApplication::activeWindow() : janela.get();
        QTest::keyClick(alvo, Qt::Key_S, Qt::AltModifier);
        // Either a deleted or a hidden screen counts as left; the next two checks make sure the
        // program itself did not end with it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !tela || !tela->isVisible(); }, 2000));
        EXPECT_TRUE(janela->isVisible());
        EXPECT_EQ(encerramentos, 0);
        if (tela)
            tela->close();
        // Removes the closed screen before the next round, so that it cannot receive that round's
        // keys.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The window and its menus do not depend on the engine.
INSTANTIATE_TEST_SUITE_P(Embedded, JanelaPrincipal, ::testing::Values(testsupport::Engine::Embedded),
                         testsupport::engineName);

} // namespace
