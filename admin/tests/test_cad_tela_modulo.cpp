// The screen and module registers and their lookups: a screen opened for the
// first time is registered only behind the supervisor password; the screen
// lookup lists only the screens the user has rights rows for.
#include "frames/formularios.h"
#include "services/globais.h"
#include "frames/protocolo_pesquisa.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/telas_teste.h"
#include "admin/ucad_modulo_sistema.h"
#include "admin/ucad_tela_sistema.h"
#include "admin/ucad_usuario_sistema.h"
#include "admin/ucons_tela_sistema.h"
#include "frames/usenha_prevencao.h"
#include "platform/db/query.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

namespace {

// SetUp stores a MODULO_SISTEMA row under this code, and the tests type it in the module field and
// put it in the screen and rights rows, so all of them refer to one module that exists.
const int moduloTeste = 41701;

// TearDown walks this list to hand each class an empty opener. The names must match those the
// openers are registered under, letter for letter, since a misspelt one would leave its own class
// registered after the test.
const char* const classesCadastroSistema[] = {"Tfrmcad_tela_sistema",  "Tfrmcad_modulo_sistema",
                                              "Tfrmcad_usuario_sistema", "Tfrmcons_tela_sistema",
                                              "Tfrmcons_modulo_sistema", "Tfrmcons_usuario_sistema"};

using telasteste::digitar;

} // namespace

// Surrounds each test with a known module, a fixed user and the registered screens, and reads
// results back over a separate connection. The globals it changes belong to the whole process, so
// TearDown has to undo them.
class CadastroTelaModulo : public TesteComModulo {
protected:
    void SetUp() override
    {
        // The base fixture is set up before anything here and torn down after everything here, so
        // the company and the database it provides are there for both halves.
        TesteComModulo::SetUp();
        // The lookup test writes its rights rows for this user and one row for user 99 as somebody
        // else, so the two numbers have to stay different.
        UsuarioAtual = 7;
        RegistrarTelasCadastroSistema();
        // With MATCHING, a row left under this code by an earlier run is updated instead of
        // colliding with the new one.
        executar("UPDATE OR INSERT INTO MODULO_SISTEMA (CADASTRO, DESCRICAO) VALUES (:C, 'MODULO DE TESTE') "
                 "MATCHING (CADASTRO)",
                 {{"C", moduloTeste}});
    }
    void TearDown() override
    {
        for (const char* c : classesCadastroSistema)
            RegistrarFormulario(QString::fromLatin1(c), {});
        // The stub set by the first test answers yes to anything that asks. Left in place, it
        // would go on answering for tests that run later in the process.
        SolicitarSenhaSuporte = nullptr;
        // A test that stops halfway could leave the name of a screen waiting for registration, and
        // the next opening of the screen register would find it.
        NomeFormularioNovaTela.clear();
        TesteComModulo::TearDown();
    }

    // Counts over a connection opened for this call alone, so what it sees is what was committed;
    // a row the screen wrote without committing does not count. The first field is read without
    // asking whether a row came back, which holds because the callers pass COUNT or MAX queries,
    // and these return one row even for an empty table.
    int contar(const QString& sql, const QVariantMap& parametros)
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            q.setValue(it.key(), it.value());
        q.open();
        return q.field(0).asInt();
    }

    // COALESCE turns the NULL of an empty table into 0, so maximo + 1 then gives 1 as the first
    // code. The table name is joined to the text because SQL takes no parameter in that place.
    int maximo(const QString& tabela)
    {
        return contar(QStringLiteral("SELECT COALESCE(MAX(CADASTRO), 0) FROM ") + tabela, {});
    }
};

// Runs the same first opening twice, once with the supervisor prompt cancelled and once with the
// right password. The refused screen must close by itself and leave no row; the accepted one must
// come already filled in and be stored by gravar.
TEST_P(CadastroTelaModulo, ScreenOpenedForTheFirstTimeIsRegisteredOnlyBehindTheSupervisorPassword)
{
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'EMPRESA TESTE')", {{"E", EmpresaAtual}});
    GravarSenhaSupervisor(EmpresaAtual, QStringLiteral("CHEFE"));
    SolicitarSenhaSuporte = [](const QString&) { return true; };

    struct Caso {
        const char* senha; // nullptr: the prompt is cancelled
        bool registrada;
    };
    const Caso casos[] = {{nullptr, false}, {"CHEFE", true}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.senha ? caso.senha : "cancelada");
        // The flag becomes the digit 0 or 1, so company 12 gets frmteste_nova_12_0 and
        // frmteste_nova_12_1. Each case therefore opens a form name that has not been registered
        // by the other.
        const QString nome = QStringLiteral("frmteste_nova_%1_%2").arg(EmpresaAtual).arg(caso.registrada);
        ScriptedDialogs d;
        d.answerOk(); // the screen is not registered
        // Answers are used in the order they are scripted: first the notice, then this prompt. The
        // cast is to a reference, so a dialog of another class throws std::bad_cast instead of
        // passing for the password prompt.
        d.onDialog([&caso](QDialog& dialogo) {
            auto& senha = dynamic_cast<Tfrmsenha_prevencao&>(dialogo);
            if (!caso.senha) {
                senha.btnCancelar->click();
            } else {
                senha.edtsenha->setText(QString::fromLatin1(caso.senha));
                senha.btnOk->click();
            }
            return senha.result();
        });
        QString descricaoProposta, nomeProposto;
        // The code field starts as enabled so that the later EXPECT_FALSE also fails if the window
        // callback never ran. The values are copied out because the window is no longer there to
        // ask once the call returns.
        bool codigoHabilitado = true, fechadaPeloTeste = false;
        // Has to be installed before VerificarPrivilegioTela, which does not return until the
        // modal window has closed; nothing written after that call could reach the window.
        telasteste::aoAbrirModal([&](QWidget* janela) {
            auto* tela = qobject_cast<Tfrmcad_tela_sistema*>(janela);
            if (!tela) {
                ADD_FAILURE() << "not the screen register";
                janela->close();
                return;
            }
            if (!caso.registrada) {
                // Refused: it closes itself before anyone can use it.
                EXPECT_FALSE(tela->modoRegistro());
                QPointer<QWidget> guarda(janela);
                // Keeps a refused screen that stays open from holding the test for good: after
                // half a second it is closed here and the flag records that the test had to do it.
                // If the window was already destroyed, the QPointer is null and nothing is
                // touched.
                QTimer::singleShot(500, [guarda, &fechadaPeloTeste] {
                    if (guarda && guarda->isVisible()) {
                        fechadaPeloTeste = true;
                        guarda->close();
                    }
                });
                return;
            }
            EXPECT_TRUE(tela->modoRegistro());
            codigoHabilitado = tela->edtCadastro->isEnabled();
            descricaoProposta = tela->edtdescricao->text();
            nomeProposto = tela->edtname_form->text();
            digitar(tela->edtmodulo->codeEdit(), QString::number(moduloTeste));
            tela->gravar(); // closes once saved
        });
        // False in both cases: putting the screen on the register does not make this call grant
        // the user access to it.
        EXPECT_FALSE(VerificarPrivilegioTela(nome, QStringLiteral("Tela Nova de Teste")));
        EXPECT_FALSE(fechadaPeloTeste);
        // The caption was passed as "Tela Nova de Teste" and is searched in capitals, so the count
        // also proves that the screen converts it before storing.
        const int linhas = contar("SELECT COUNT(*) FROM TELA_SISTEMA WHERE NAME_FORM = :N AND MODULO = :M AND "
                                  "DESCRICAO = 'TELA NOVA DE TESTE'",
                                  {{"N", nome}, {"M", moduloTeste}});
        EXPECT_EQ(linhas, caso.registrada ? 1 : 0);
        if (caso.registrada) {
            EXPECT_FALSE(codigoHabilitado);
            EXPECT_EQ(descricaoProposta, "TELA NOVA DE TESTE");
            EXPECT_EQ(nomeProposto, nome);
            ASSERT_EQ(d.dialogsShown().size(), 1u);
        }
        // Whether registered or refused, the pending name must be gone, or the next ordinary
        // opening of the register would start in registration mode.
        EXPECT_TRUE(NomeFormularioNovaTela.isEmpty());
    }
}

TEST_P(CadastroTelaModulo, OrdinaryOpeningsAskNoPasswordAndWriteNoHistory)
{
    ScriptedDialogs d; // any dialog fails the test
    {
        Tfrmcad_tela_sistema tela;
        tela.show();
        EXPECT_FALSE(tela.modoRegistro());
        EXPECT_TRUE(tela.edtCadastro->isEnabled());
        // The proposed code is one above the highest stored: with 61999 as the highest, the field
        // shows 62000. The expected value is read now because the save below raises the maximum.
        EXPECT_EQ(tela.edtCadastro->text(), QString::number(maximo("TELA_SISTEMA") + 1));
        // A module number that does not exist is refused naming the field,
        // the typing kept; emptied, the save then stops at the module.
        digitar(tela.edtdescricao, "tela avulsa");
        // Typed in capitals and searched below in small letters, which shows that the form name is
        // stored in lower case while the description goes the other way.
        digitar(tela.edtname_form, QStringLiteral("FRMTESTE_AVULSA_%1").arg(EmpresaAtual));
        digitar(tela.edtmodulo->codeEdit(), "99999999");
        // Later checks compare with this count, so they measure the messages caused by the module
        // field and not those shown before it.
        const size_t antesCodigo = d.shown().size();
        d.answerOk();
        // The signal is emitted by hand to run the check made on leaving the field, without
        // depending on a real change of focus.
        emit tela.edtmodulo->left();
        ASSERT_EQ(d.shown().size(), antesCodigo + 1);
        EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 99999999 não está cadastrado em Módulo")))
            << d.lastText().toStdString();
        EXPECT_EQ(tela.edtmodulo->codeEdit()->text(), "99999999");
        digitar(tela.edtmodulo->codeEdit(), "");
        emit tela.edtmodulo->left();
        EXPECT_EQ(d.shown().size(), antesCodigo + 1);
        d.answerOk();
        tela.gravar();
        EXPECT_EQ(d.lastText(), "Módulo do Sistema não informado. Preencha o campo para poder salvar o registro...");
        digitar(tela.edtmodulo->codeEdit(), QString::number(moduloTeste));
        emit tela.edtmodulo->left();
        EXPECT_EQ(tela.edtmodulo->descriptionText(), "MODULO DE TESTE");
        tela.gravar();
        EXPECT_EQ(contar("SELECT COUNT(*) FROM TELA_SISTEMA WHERE NAME_FORM = :N AND DESCRICAO = 'TELA AVULSA'",
                         {{"N", QStringLiteral("frmteste_avulsa_%1").arg(EmpresaAtual)}}),
                  1);
    }
    {
        Tfrmcad_modulo_sistema modulo;
        modulo.show();
        // Taken before the save, since afterwards the new module would itself be the maximum and
        // the expected code would be one too high.
        const int proximo = maximo("MODULO_SISTEMA") + 1;
        EXPECT_EQ(modulo.edtCadastro->text(), QString::number(proximo));
        digitar(modulo.edtdescricao, QStringLiteral("modulo %1").arg(EmpresaAtual));
        modulo.gravar();
        EXPECT_EQ(contar("SELECT COUNT(*) FROM MODULO_SISTEMA WHERE CADASTRO = :C AND DESCRICAO = :D",
                         {{"C", proximo}, {"D", QStringLiteral("MODULO %1").arg(EmpresaAtual)}}),
                  1);
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LOG_SISTEMA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), 0);
}

TEST_P(CadastroTelaModulo, ScreenLookupListsOnlyTheScreensWithRightsRows)
{
    // Gives each company its own block of ten codes: company 12 gets 41700120 and its screens
    // 41700121 to 41700124. The remainder keeps the highest code at 41709994, well inside an int;
    // companies 1000 apart share a block.
    const int base = 41700000 + (EmpresaAtual % 1000) * 10;
    // A row with "1" still puts its screen in the plain lookup and only the filtered one drops it,
    // while the last screen, without a row, appears in neither.
    const struct {
        int codigo;
        const char* descricao;
        const char* direito; // nullptr: no rights row of this user
    } telas[] = {
        {base + 1, "ZQW CADASTRO DE CLIENTES", "2"},
        {base + 2, "ZQW CONSULTA CLIENTE", "1"},
        {base + 3, "ZQW PEDIDOS", "2"},
        {base + 4, "ZQW RELATORIO CLIENTE", nullptr},
    };
    for (const auto& t : telas) {
        executar("UPDATE OR INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) VALUES (:C, :D, :N, :M) "
                 "MATCHING (CADASTRO)",
                 {{"C", t.codigo}, {"D", t.descricao}, {"N", QStringLiteral("frmzqw_%1").arg(t.codigo)},
                  {"M", moduloTeste}});
        if (t.direito)
            executar("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES (:E, :U, :M, :T, :C)",
                     {{"E", EmpresaAtual}, {"U", UsuarioAtual}, {"M", moduloTeste}, {"T", t.codigo},
                      {"C", t.direito}});
    }
    // Another user's right and a right of this user in another company show nothing.
    executar("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES (:E, 99, :M, :T, '2')",
             {{"E", EmpresaAtual}, {"M", moduloTeste}, {"T", base + 4}});
    // Same user and screen, but a company 500 above the current one. If the lookup ignored the
    // company, base + 4 would appear in the results below.
    executar("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES (:E, :U, :M, :T, '2')",
             {{"E", EmpresaAtual + 500}, {"U", UsuarioAtual}, {"M", moduloTeste}, {"T", base + 4}});

    struct Caso {
        QString texto;
        bool porCodigo;
        bool soPermitidas; // the favourites' filter
        QList<int> esperados;
        int escolhido; // row chosen: its code answers
    };
    // "*CLIENTE" finds the word inside the description, so it brings CLIENTES and CLIENTE but not
    // base + 4, which lacks the right. The filter drops base + 2, whose right is "1", and row 1
    // then answers base + 3. Searching by code starts at the number given and goes on upwards:
    // base + 2, then base + 3.
    const Caso casos[] = {
        {"ZQW", false, false, {base + 1, base + 2, base + 3}, 1},
        {"*CLIENTE", false, false, {base + 1, base + 2}, 0},
        {"ZQW", false, true, {base + 1, base + 3}, 1},
        {QString::number(base + 2), true, false, {base + 2, base + 3}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        QList<int> listados;
        telasteste::aoAbrirModal([&](QWidget* janela) {
            auto* tela = qobject_cast<Tfrmcons_tela_sistema*>(janela);
            if (!tela) {
                ADD_FAILURE() << "not the screen lookup";
                janela->close();
                return;
            }
            EXPECT_TRUE(tela->cbordem->isChecked());
            EXPECT_FALSE(tela->btnNovo->isVisible());
            // The lookup opens ordered by description, so the order is changed first, the text is
            // put in the global the search reads, and listar fills the rows again.
            if (c.porCodigo) {
                tela->selecionarOrdem(-1);
                TextoPesquisa = c.texto;
                tela->listar();
            }
            // The codes are copied while the window is open, in the order shown, and comparing the
            // lists later checks that order too. The row is chosen before btnVoltar, whose click
            // ends the lookup with that row as the answer.
            for (int i = 0; i < tela->janela().rowCount(); ++i)
                listados << tela->janela().codigo(i);
            tela->janela().setCurrentRow(c.escolhido);
            tela->btnVoltar->click();
        });
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_TELA");
        // For the search by code the request goes in without text, because the callback above
        // supplies it after changing the order.
        pedido.texto = c.porCodigo ? QString() : c.texto;
        if (c.soPermitidas)
            pedido.filtro.condicoes.append({QStringLiteral("P.CONSULTAR"), QStringLiteral("="), QStringLiteral("2")});
        const RespostaPesquisa r =
            Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_tela_sistema"), nullptr, true); });
        EXPECT_EQ(listados, c.esperados);
        EXPECT_EQ(r.codigo, c.esperados.value(c.escolhido));
    }
}

TEST_P(CadastroTelaModulo, ModuleAndUserLookupsListAndAnswer)
{
    // Both lookups go through the shared check, which also receives a second company, 500 above
    // the current one.
    consultasteste::verificarConsultas(banco, EmpresaAtual, EmpresaAtual + 500,
                                       {{cadastros::moduloSistema(), false}, {cadastros::usuarioSistema(), true}});
}

// TEST_P bodies run only for the parameters of an instantiation; this line supplies them for the
// whole fixture.
KELMARIS_ON_BOTH_ENGINES(CadastroTelaModulo);
