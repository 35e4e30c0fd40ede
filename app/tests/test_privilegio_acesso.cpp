#include "frames/formularios.h"
#include "tests/support/consulta_roteirizada.h"
#include "services/globais.h"
#include "frames/protocolo_pesquisa.h"
#include "app/ukelmaris.h"
#include "admin/uprivilegio_acesso.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

using testsupport::ScriptedDialogs;

namespace {

const QString MensagemCopiado = QStringLiteral("Privilégios copiados com sucesso!!!");


class Privilegios : public TesteComModulo {
protected:

    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        executar(QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'Empresa Direitos')")
                     .arg(EmpresaAtual));
        for (auto [codigo, login] : {std::pair{1, "ANA"}, std::pair{2, "BETO"}, std::pair{3, "CARLA"}})
            executar(QStringLiteral("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, INATIVO) VALUES "
                                    "(%1, %2, '%3', '1')")
                         .arg(EmpresaAtual)
                         .arg(codigo)
                         .arg(QLatin1String(login)));
        // Modules and screens of this test only (both tables are shared by all companies).
        moduloA = EmpresaAtual * 10 + 1;
        moduloB = EmpresaAtual * 10 + 2;
        moduloC = EmpresaAtual * 10 + 3;
        criarModulo(moduloA, QStringLiteral("AAA COMPRAS %1").arg(EmpresaAtual));
        criarModulo(moduloB, QStringLiteral("AAA VENDAS %1").arg(EmpresaAtual));
        criarModulo(moduloC, QStringLiteral("AAA ESTOQUE %1").arg(EmpresaAtual));
        // Inserted out of description order: listing orders by description.
        telasA = {criarTela(moduloA, QStringLiteral("PEDIDO DE COMPRA")),
                  criarTela(moduloA, QStringLiteral("COTAÇÃO")), criarTela(moduloA, QStringLiteral("FORNECEDOR"))};
        telasB = {criarTela(moduloB, QStringLiteral("PEDIDO DE VENDA")), criarTela(moduloB, QStringLiteral("CLIENTE"))};
        telasC = {criarTela(moduloC, QStringLiteral("AJUSTE DE ESTOQUE"))};
        RegistrarFormulario(QStringLiteral("Tfrmcons_usuario_sistema"), [] { return new ConsultaRoteirizada; });
        ConsultaRoteirizada::escolher = 0;
    }
    void TearDown() override
    {
        RegistrarFormulario(QStringLiteral("Tfrmcons_usuario_sistema"), nullptr);
        ReiniciarProtocoloPesquisa();
        TesteComModulo::TearDown();
    }

    void criarModulo(int codigo, const QString& descricao)
    {
        executar(QStringLiteral("INSERT INTO MODULO_SISTEMA (CADASTRO, DESCRICAO) VALUES (:C, :D)"),
                 {{"C", codigo}, {"D", descricao}});
    }
    int criarTela(int modulo, const QString& descricao, const QString& nomeForm = {})
    {
        const int codigo = modulo * 10 + ++telasCriadas;
        executar(QStringLiteral("INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) VALUES (:C, :D, :N, :M)"),
                 {{"C", codigo},
                  {"D", descricao},
                  {"N", nomeForm.isEmpty() ? QStringLiteral("frmteste_%1").arg(codigo) : nomeForm},
                  {"M", modulo}});
        return codigo;
    }
    void definir(int usuario, int modulo, int tela, const char* consultar, int empresa = 0)
    {
        executar(QStringLiteral("UPDATE OR INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                                "VALUES (:E, :U, :M, :T, :C) MATCHING (EMPRESA, USUARIO, MODULO, TELA)"),
                 {{"E", empresa ? empresa : EmpresaAtual}, {"U", usuario}, {"M", modulo}, {"T", tela},
                  {"C", QString::fromLatin1(consultar)}});
    }
    // "modulo/tela=consultar" of every row of the user, sorted.
    QStringList direitos(int usuario, int empresa = 0)
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, QStringLiteral("SELECT MODULO, TELA, CONSULTAR FROM PRIVILEGIO WHERE EMPRESA = :E AND "
                                       "USUARIO = :U ORDER BY MODULO, TELA"));
        q.setInt("E", empresa ? empresa : EmpresaAtual);
        q.setInt("U", usuario);
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next())
            r << QStringLiteral("%1/%2=%3")
                     .arg(q.field("MODULO").asInt())
                     .arg(q.field("TELA").asInt())
                     .arg(q.field("CONSULTAR").asString());
        return r;
    }
    QString linha(int modulo, int tela, const char* consultar)
    {
        return QStringLiteral("%1/%2=%3").arg(modulo).arg(tela).arg(QLatin1String(consultar));
    }

    // The rights screen, shown, with the logged user allowed to open it.
    std::unique_ptr<Tfrmcad_privilegio_acesso> abrirTela()
    {
        const int tela = criarTela(moduloC, QStringLiteral("PRIVILÉGIOS"), QStringLiteral("frmcad_privilegio_acesso"));
        (void)tela;
        // The access check takes the first row of the form name: grant every one.
        db::Database outra = open();
        {
            db::Transaction tr(outra);
            db::Query q(tr, QStringLiteral("SELECT CADASTRO, MODULO FROM TELA_SISTEMA WHERE NAME_FORM = "
                                           "'frmcad_privilegio_acesso'"));
            q.open();
            for (q.first(); !q.eof(); q.next())
                definir(UsuarioAtual, q.field("MODULO").asInt(), q.field("CADASTRO").asInt(), "2");
        }
        auto t = std::make_unique<Tfrmcad_privilegio_acesso>();
        t->show();
        QApplication::processEvents();
        EXPECT_TRUE(t->isVisible());
        return t;
    }
    void escolherModulo(Tfrmcad_privilegio_acesso& t, int modulo)
    {
        const int i = t.cbcodigo_modulo->findText(QString::number(modulo));
        ASSERT_GE(i, 0);
        t.cbmodulo->setCurrentIndex(i);
        ASSERT_EQ(t.ModuloSelecionado(), modulo);
    }
    void escolherUsuario(Tfrmcad_privilegio_acesso& t, int usuario)
    {
        t.edtusuario->setText(QString::number(usuario));
        t.edtusuarioExit();
    }
    // User and module in the fields, then "Filtrar".
    void listar(Tfrmcad_privilegio_acesso& t, int usuario, int modulo)
    {
        escolherUsuario(t, usuario);
        escolherModulo(t, modulo);
        t.btnFiltrarClick();
    }
    QStringList listados(const Tfrmcad_privilegio_acesso& t)
    {
        QStringList r;
        for (int i = 0; i < t.clblista->count(); ++i)
            r << t.clblista->item(i)->text() + (t.clblista->item(i)->checkState() == Qt::Checked ? "+" : "-");
        return r;
    }

    int moduloA = 0, moduloB = 0, moduloC = 0;
    QList<int> telasA, telasB, telasC;
    int telasCriadas = 0;
};

TEST_P(Privilegios, ListingCreatesClosedRowsAndTicksByMode)
{
    definir(1, moduloA, telasA[2], "2"); // FORNECEDOR open
    definir(2, moduloA, telasA[0], "2"); // another user's row is his own

    const QList<TelaPrivilegio> gravados = LerPrivilegiosModulo(EmpresaAtual, 1, moduloA, ModoPrivilegiosGravados);
    ASSERT_EQ(gravados.size(), 3);
    EXPECT_EQ(gravados[0].descricao, QStringLiteral("COTAÇÃO"));
    EXPECT_EQ(gravados[1].descricao, QStringLiteral("FORNECEDOR"));
    EXPECT_EQ(gravados[2].descricao, QStringLiteral("PEDIDO DE COMPRA"));
    EXPECT_FALSE(gravados[0].marcada);
    EXPECT_TRUE(gravados[1].marcada);
    EXPECT_FALSE(gravados[2].marcada);
    // The missing rows exist now, closed, committed (seen from another connection).
    EXPECT_EQ(direitos(1), (QStringList{linha(moduloA, telasA[0], "1"), linha(moduloA, telasA[1], "1"),
                                        linha(moduloA, telasA[2], "2")}));
    EXPECT_EQ(direitos(2), QStringList{linha(moduloA, telasA[0], "2")});

    // The modes tick all or none and store nothing.
    for (const TelaPrivilegio& t : LerPrivilegiosModulo(EmpresaAtual, 1, moduloA, ModoPrivilegiosMarcar))
        EXPECT_TRUE(t.marcada) << t.descricao.toStdString();
    for (const TelaPrivilegio& t : LerPrivilegiosModulo(EmpresaAtual, 1, moduloA, ModoPrivilegiosDesmarcar))
        EXPECT_FALSE(t.marcada) << t.descricao.toStdString();
    EXPECT_EQ(direitos(1).size(), 3);
    EXPECT_TRUE(direitos(1).contains(linha(moduloA, telasA[2], "2")));
}

TEST_P(Privilegios, ListedRowsStayWhenLeavingWithoutSaving)
{
    ScriptedDialogs dialogos;
    auto t = abrirTela();
    escolherUsuario(*t, 2);
    EXPECT_EQ(t->edtnome_usuario->text(), QStringLiteral("BETO"));
    escolherModulo(*t, moduloB);
    t->btnFiltrarClick();
    EXPECT_EQ(listados(*t), (QStringList{"CLIENTE-", "PEDIDO DE VENDA-"}));
    EXPECT_EQ(t->QuantidadeTelas, 2);
    t->close();
    EXPECT_EQ(direitos(2), (QStringList{linha(moduloB, telasB[0], "1"), linha(moduloB, telasB[1], "1")}));
}

TEST_P(Privilegios, SelectAllThenSaveOpensEveryScreenAndUnselectClosesThem)
{
    ScriptedDialogs dialogos;
    auto t = abrirTela();
    listar(*t, 2, moduloA);
    t->cbselecionar->setChecked(true);
    t->cbselecionarClick();
    EXPECT_EQ(t->cbselecionar->text(), QStringLiteral("Desmarcar Todos"));
    EXPECT_EQ(listados(*t), (QStringList{"COTAÇÃO+", "FORNECEDOR+", "PEDIDO DE COMPRA+"}));
    EXPECT_TRUE(direitos(2).filter("=2").isEmpty()) << "nothing is stored before saving";
    t->btnGravarClick();
    EXPECT_EQ(direitos(2).filter("=2").size(), 3);
    // Saving clears the screen.
    EXPECT_TRUE(t->edtusuario->text().isEmpty());
    EXPECT_EQ(t->clblista->count(), 0);
    EXPECT_EQ(t->cbselecionar->text(), QStringLiteral("Selecionar Todos"));

    listar(*t, 2, moduloA);
    EXPECT_EQ(listados(*t), (QStringList{"COTAÇÃO+", "FORNECEDOR+", "PEDIDO DE COMPRA+"}));
    t->cbselecionar->setChecked(true);
    t->cbselecionarClick();
    t->cbselecionar->setChecked(false);
    t->cbselecionarClick();
    EXPECT_EQ(t->cbselecionar->text(), QStringLiteral("Selecionar Todos"));
    t->btnGravarClick();
    EXPECT_EQ(direitos(2), (QStringList{linha(moduloA, telasA[0], "1"), linha(moduloA, telasA[1], "1"),
                                        linha(moduloA, telasA[2], "1")}))
        << "the rows remain, closed";
    EXPECT_TRUE(dialogos.shown().empty());
}

TEST_P(Privilegios, ChangingTheModuleWithoutFilteringSavesNothing)
{
    ScriptedDialogs dialogos;
    auto t = abrirTela();
    listar(*t, 3, moduloA);
    t->cbselecionar->setChecked(true);
    t->cbselecionarClick();
    escolherModulo(*t, moduloB);
    t->btnGravarClick();
    EXPECT_EQ(direitos(3), (QStringList{linha(moduloA, telasA[0], "1"), linha(moduloA, telasA[1], "1"),
                                        linha(moduloA, telasA[2], "1")}));
}

// The ticks listed for one user are never saved onto another user typed
// afterwards (nor onto another module chosen): the list empties, and
// "&Gravar" writes nothing until "Filtrar" lists the new user's own.
TEST_P(Privilegios, TicksListedForOneUserAreNotSavedOntoTheNextUserTyped)
{
    ScriptedDialogs dialogos;
    definir(2, moduloA, telasA[0], "2");
    definir(2, moduloA, telasA[1], "2");
    definir(2, moduloA, telasA[2], "2");
    auto t = abrirTela();
    telasteste::mostrar(*t);
    listar(*t, 3, moduloA); // user 3's rows exist, closed
    t->btnLimparClick();
    const QStringList fechados = direitos(3);
    ASSERT_TRUE(fechados.filter("=2").isEmpty());

    listar(*t, 2, moduloA);
    ASSERT_EQ(listados(*t), (QStringList{"COTAÇÃO+", "FORNECEDOR+", "PEDIDO DE COMPRA+"}));
    t->edtusuario->setFocus();
    telasteste::digitar(t->edtusuario, QStringLiteral("3"));
    telasteste::clicar(t->btnGravar);
    EXPECT_EQ(direitos(3), fechados);
    EXPECT_EQ(direitos(2).filter("=2").size(), 3);

    // Filtered for user 3, ticked and saved: his own.
    listar(*t, 3, moduloA);
    EXPECT_EQ(listados(*t), (QStringList{"COTAÇÃO-", "FORNECEDOR-", "PEDIDO DE COMPRA-"}));
    t->clblista->item(1)->setCheckState(Qt::Checked);
    telasteste::clicar(t->btnGravar);
    EXPECT_EQ(direitos(3).filter("=2"), QStringList{linha(moduloA, telasA[2], "2")}); // FORNECEDOR
    EXPECT_TRUE(dialogos.shown().empty());
}

TEST_P(Privilegios, UserAndModuleRequired)
{
    ScriptedDialogs dialogos;
    auto t = abrirTela();
    dialogos.answerOk();
    t->btnFiltrarClick();
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Usuário do Sistema não informado")));
    EXPECT_EQ(t->clblista->count(), 0);

    // A code the company does not have is refused where it was typed, naming
    // the field, the typing kept and the focus back; "Gravar" then stores
    // nothing, and clicked straight after another code typed it tells once.
    telasteste::mostrar(*t);
    const auto recusa = [](const char* codigo) {
        return QStringLiteral("O código %1 não está cadastrado em Usuário. Verifique...").arg(QLatin1String(codigo));
    };
    dialogos.answerOk();
    telasteste::digitarESair(t->edtusuario, QStringLiteral("99"), telasteste::Saida::Tab);
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.lastText(), recusa("99"));
    EXPECT_EQ(t->edtusuario->text(), QStringLiteral("99"));
    EXPECT_TRUE(t->edtnome_usuario->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), t->edtusuario);
    dialogos.answerOk();
    QTest::mouseClick(t->btnGravar, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(dialogos.shown().size(), 3u);
    EXPECT_EQ(dialogos.lastText(), recusa("99"));
    t->edtusuario->setFocus();
    telasteste::digitar(t->edtusuario, QStringLiteral("98"));
    dialogos.answerOk();
    QTest::mouseClick(t->btnGravar, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(dialogos.shown().size(), 4u);
    EXPECT_EQ(dialogos.lastText(), recusa("98"));
    EXPECT_EQ(t->edtusuario->text(), QStringLiteral("98"));
    EXPECT_TRUE(direitos(99).isEmpty());
    EXPECT_TRUE(direitos(98).isEmpty());
}

TEST_P(Privilegios, DeleteRemovesTheUsersRightsOfTheModuleOnly)
{
    definir(2, moduloA, telasA[0], "2");
    definir(2, moduloA, telasA[1], "1");
    definir(2, moduloB, telasB[0], "2");
    ScriptedDialogs dialogos;
    auto t = abrirTela();
    escolherUsuario(*t, 2);
    escolherModulo(*t, moduloA);
    dialogos.answer(ui::Button::No);
    t->btnExcluirClick();
    EXPECT_EQ(direitos(2).size(), 3);
    escolherUsuario(*t, 2);
    escolherModulo(*t, moduloA);
    dialogos.answer(ui::Button::Yes);
    t->btnExcluirClick();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Confirma a exclusão permanente do registro?"));
    EXPECT_EQ(direitos(2), QStringList{linha(moduloB, telasB[0], "2")});
}

TEST_P(Privilegios, CopyAllModulesReplacesTheDestinationsRights)
{
    const int outraEmpresa = proximaEmpresa();
    definir(2, moduloA, telasA[0], "2");
    definir(2, moduloA, telasA[1], "1");
    definir(2, moduloB, telasB[1], "2");
    definir(1, moduloC, telasC[0], "2"); // the source never had module C
    definir(1, moduloA, telasA[0], "1");
    definir(1, moduloA, telasA[0], "2", outraEmpresa);

    ScriptedDialogs dialogos;
    auto t = abrirTela();
    // The destination's right to this very screen goes too: keep the source's list.
    const QStringList origem = direitos(2);
    escolherUsuario(*t, 1);
    escolherModulo(*t, moduloA);
    ConsultaRoteirizada::escolher = 2;
    dialogos.answer(ui::Button::Yes).answer(ui::Button::Yes).answerOk();
    t->btnCopiarClick();
    EXPECT_TRUE(ConsultaRoteirizada::textoRecebido.isEmpty());
    EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, QStringLiteral("IDXNOME_USUARIO"));
    ASSERT_EQ(dialogos.shown().size(), 3u);
    EXPECT_EQ(dialogos.shown()[0].text,
              QStringLiteral("Atenção, o sistema irá copiar os privilédios de acesso:\nUsuário de Origem: 2 - BETO\n"
                             "Usuário de Destino: 1 - ANA\n\nDeseja realmente copiar os privilégios?"));
    EXPECT_EQ(dialogos.shown()[1].text, QStringLiteral("Copiar os Privilégios de todos os Módulos?"));
    EXPECT_EQ(dialogos.shown()[2].text, MensagemCopiado);
    EXPECT_EQ(direitos(1), origem);
    EXPECT_EQ(direitos(2), origem);
    EXPECT_EQ(direitos(1, outraEmpresa), QStringList{linha(moduloA, telasA[0], "2")});
}

TEST_P(Privilegios, CopyOneModuleShowsTheSourceAndWritesOnSave)
{
    definir(2, moduloA, telasA[1], "2"); // COTAÇÃO
    definir(1, moduloA, telasA[0], "2"); // PEDIDO DE COMPRA
    definir(1, moduloA, telasA[1], "1");
    definir(1, moduloA, telasA[2], "1");
    definir(1, moduloB, telasB[0], "2");
    ScriptedDialogs dialogos;
    auto t = abrirTela();
    escolherUsuario(*t, 1);
    escolherModulo(*t, moduloA);
    ConsultaRoteirizada::escolher = 2;
    dialogos.answer(ui::Button::Yes).answer(ui::Button::No).answerOk();
    const QStringList antes = direitos(1);
    t->btnCopiarClick();
    // Listed, not stored: the success is told only once "&Gravar" stores it.
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Copiar os Privilégios de todos os Módulos?"));
    EXPECT_EQ(listados(*t), (QStringList{"COTAÇÃO+", "FORNECEDOR-", "PEDIDO DE COMPRA-"}));
    EXPECT_EQ(direitos(1), antes) << "nothing changes before saving";
    EXPECT_EQ(t->UsuarioInformado(), 1);
    t->btnGravarClick();
    EXPECT_EQ(dialogos.lastText(), MensagemCopiado);
    EXPECT_TRUE(direitos(1).contains(linha(moduloA, telasA[1], "2")));
    EXPECT_TRUE(direitos(1).contains(linha(moduloA, telasA[0], "1")));
    EXPECT_TRUE(direitos(1).contains(linha(moduloB, telasB[0], "2"))) << "other modules untouched";
}

TEST_P(Privilegios, CopyFromTheDestinationItselfIsRefused)
{
    definir(1, moduloA, telasA[0], "2");
    ScriptedDialogs dialogos;
    auto t = abrirTela();
    const QStringList antes = direitos(1);
    escolherUsuario(*t, 1);
    escolherModulo(*t, moduloA);
    ConsultaRoteirizada::escolher = 1;
    dialogos.answerOk();
    t->btnCopiarClick();
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Você selecionou como usuário de origem o mesmo usuário de destino."));
    EXPECT_EQ(direitos(1), antes);

    // No choice in the lookup: nothing at all.
    ConsultaRoteirizada::escolher = 0;
    dialogos.clear();
    t->btnCopiarClick();
    EXPECT_TRUE(dialogos.shown().empty());
}

TEST_P(Privilegios, SavingAndClosingRefreshTheLoggedUsersMenu)
{
    // A menu entry of ours: a screen of module C named after it.
    const int tela = criarTela(moduloC, QStringLiteral("LISTA DE SERVIÇO"), QStringLiteral("frmcad_lista_servico"));
    definir(UsuarioAtual, moduloC, tela, "2");
    ScriptedDialogs dialogos;
    Tfrmkelmaris janela;
    ASSERT_EQ(frmkelmaris, &janela);
    janela.AplicarPrivilegiosMenu();
    ASSERT_NE(janela.Item(QStringLiteral("cad_lista_servico")), nullptr);
    EXPECT_TRUE(janela.Item(QStringLiteral("cad_lista_servico"))->isVisible());

    auto t = abrirTela();
    listar(*t, UsuarioAtual, moduloC);
    for (int i = 0; i < t->clblista->count(); ++i)
        if (t->clblista->item(i)->text() == QStringLiteral("LISTA DE SERVIÇO"))
            t->clblista->item(i)->setCheckState(Qt::Unchecked);
    t->btnGravarClick();
    // The saved rights show at once, and again when the screen closes.
    EXPECT_FALSE(janela.Item(QStringLiteral("cad_lista_servico"))->isVisible());
    definir(UsuarioAtual, moduloC, tela, "2");
    t->close();
    EXPECT_TRUE(janela.Item(QStringLiteral("cad_lista_servico"))->isVisible());
}

TEST_P(Privilegios, ScreenClosesWhenTheUserMayNotOpenIt)
{
    ScriptedDialogs dialogos;
    criarTela(moduloC, QStringLiteral("PRIVILÉGIOS"), QStringLiteral("frmcad_privilegio_acesso"));
    UsuarioAtual = 3; // no right set up
    dialogos.answerOk();
    Tfrmcad_privilegio_acesso t;
    t.show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(t.isVisible());
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Privilégio de Acesso não Cadastrado")));
}

TEST_P(Privilegios, UpAndDownInTheListOfScreensMoveBetweenControls)
{
    ScriptedDialogs dialogos;
    auto t = abrirTela();
    QApplication::setActiveWindow(t.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
    listar(*t, 2, moduloA);
    ASSERT_EQ(t->clblista->count(), 3);
    t->clblista->setFocus();
    t->clblista->setCurrentRow(0);
    ASSERT_EQ(QApplication::focusWidget(), t->clblista);
    QTest::keyClick(t->clblista, Qt::Key_Down);
    EXPECT_EQ(t->focusWidget(), t->cbselecionar);
    EXPECT_EQ(t->clblista->currentRow(), 0) << "the key was consumed";
    t->clblista->setFocus();
    QTest::keyClick(t->clblista, Qt::Key_Up);
    EXPECT_EQ(t->focusWidget(), t->cbmodulo);
    EXPECT_EQ(t->clblista->currentRow(), 0);
}

KELMARIS_ON_BOTH_ENGINES(Privilegios);

} // namespace
