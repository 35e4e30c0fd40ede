/*
 * Exercises the support area against a real database: the runner for batch tools, the SQL window,
 * the software house register and the support screen that leads to them. Dialogs are answered from
 * a script queued before the action that opens them, so each answer must stand in the order in
 * which the code asks. Results are then read back through SQL, both the changed rows and the
 * LOG_SISTEMA history, and not only from the windows. Current user, company, screen title and
 * search prompt values are global variables that the screens and the tests share. The fixture
 * resets the user and seeds the departments before each of its tests.
 */
#include "maintenance/ferramenta_suporte.h"
#include "maintenance/usql.h"
#include "maintenance/ucad_software_house.h"
#include "parties/cnpj_cpf.h"
#include "maintenance/usuporte.h"
#include "platform/db/editable_dataset.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/tela_modal_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTextEdit>
#include <QToolButton>

#include <stdexcept>

namespace {

// Seeds a known state and gives the tests short read-backs of it. Every read-back filters on
// EmpresaAtual, the same company the rows were inserted for, so rows of other companies don't
// disturb the comparisons.
class Suporte : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 7;
        UsuarioAdministrador = true;
        concederAcesso({"frmsql", "frmcad_software_house"});
        // Rows 1 to 3 all start as 'ANTES', so a changed row stands out in a whole-list
        // comparison. The number three is relied on elsewhere: the loop in renomear, the expected
        // row counts and the expected lists must change with it.
        for (int i = 1; i <= 3; ++i)
            executar("INSERT INTO DEPARTAMENTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, 'ANTES')",
                     {{"E", EmpresaAtual}, {"C", i}});
    }
    // Ordered by CADASTRO, so position 0 is department 1, and a row added with a higher number
    // comes last.
    QStringList departamentos()
    {
        return linhas("SELECT DESCRICAO FROM DEPARTAMENTO WHERE EMPRESA = :E ORDER BY CADASTRO", {{"E", EmpresaAtual}});
    }
    // The history rows of the test's company: reference|status, oldest first.
    QStringList historico()
    {
        return linhas("SELECT REFERENCIA, STATUS FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO",
                      {{"E", EmpresaAtual}});
    }
    // All observations are joined into one text, so a test can assert that something was logged,
    // or was never logged, without knowing which history row would hold it.
    QString observacoes()
    {
        return linhas("SELECT OBSERVACAO FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO", {{"E", EmpresaAtual}})
            .join('\n');
    }
};

// ---------------------------------------------------------------------------
// The tool runner

FerramentaSuporte renomear(int empresa, bool falharNoFim)
{
    // Builds a small but complete tool for the runner: title, question, one value to ask for, and
    // the work itself. With falharNoFim set the work fails after its updates, which gives the
    // runner something to undo.
    FerramentaSuporte f;
    f.titulo = QStringLiteral("Renomear Departamentos...");
    f.pergunta = QStringLiteral("Confirma a troca das descrições?");
    // The pair is the label and the mode of the value prompt. They reach the prompt as
    // RotuloPesquisa and ModoPesquisa, and the text typed there comes back to the work as
    // valores.at(0).
    f.valores = {{QStringLiteral("Nova descrição"), QStringLiteral("n")}};
    // Captured by value because the function object leaves with the returned tool, when the
    // parameters of renomear no longer exist. The updates go through the transaction handed in, so
    // the runner can undo them together.
    f.executar = [empresa, falharNoFim](db::Transaction& tr, const QStringList& valores, ProgressoFerramenta& p) {
        db::Query q(tr, "UPDATE DEPARTAMENTO SET DESCRICAO = :D WHERE EMPRESA = :E AND CADASTRO = :C");
        p.iniciar(QStringLiteral("DEPARTAMENTO"), 3);
        int n = 0;
        for (int c = 1; c <= 3; ++c) {
            q.setString("D", valores.at(0));
            q.setInt("E", empresa);
            q.setInt("C", c);
            // Each update reports its affected rows; with the seeded departments that is 1 + 1 + 1
            // = 3, the number returned to the runner and quoted in its closing message.
            n += static_cast<int>(q.execute());
            p.avancar(QString::number(c));
        }
        if (falharNoFim) {
            // Department 1 of this company was inserted by SetUp, so this insert breaks the key.
            // It comes after the loop on purpose: all three rows are already updated when the
            // error is raised.
            db::Query erro(tr, "INSERT INTO DEPARTAMENTO (EMPRESA, CADASTRO) VALUES (:E, 1)");
            erro.setInt("E", empresa);
            erro.execute(); // the key is taken
        }
        return n;
    };
    return f;
}

// Four runs in a row: refused, prompt cancelled, failed, successful. The first three return -1 and
// share one check of the tables after them, so a change left behind by any of these runs is caught
// before the successful one writes.
TEST_P(Suporte, ToolRunsOnceConfirmedAndUndoesEverythingOnFailure)
{
    const QString titulo = QStringLiteral("Suporte Técnico...");
    {
        // "Não" changes nothing and asks nothing else.
        testsupport::ScriptedDialogs d;
        d.answer(ui::Button::No);
        EXPECT_EQ(ExecutarFerramentaSuporte(*dm, renomear(EmpresaAtual, false), nullptr, titulo), -1);
        // One dialog in total means that the value prompt was not reached after the refusal.
        EXPECT_EQ(d.shown().size(), 1u);
    }
    {
        // The value prompt left with Esc ends the tool too.
        testsupport::ScriptedDialogs d;
        d.answer(ui::Button::Yes).onDialog([](QDialog&) { return QDialog::Rejected; });
        EXPECT_EQ(ExecutarFerramentaSuporte(*dm, renomear(EmpresaAtual, false), nullptr, titulo), -1);
    }
    {
        // A failure after every row was written leaves none of them.
        testsupport::ScriptedDialogs d;
        d.answer(ui::Button::Yes)
            .onDialog([](QDialog&) {
                // The prompt hands its value back through this global, so setting it and returning
                // Accepted does what typing and confirming would do.
                TextoPesquisa = QStringLiteral("DEPOIS");
                return QDialog::Accepted;
            })
            .answerOk();
        EXPECT_EQ(ExecutarFerramentaSuporte(*dm, renomear(EmpresaAtual, true), nullptr, titulo), -1);
        // The reason after the fixed opening is worded by the database, so only the opening is
        // compared, and the next check asks just that something follows it.
        EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Nada foi alterado.\r"))) << d.lastText().toStdString();
        EXPECT_GT(d.lastText().size(), QStringLiteral("Nada foi alterado.\r").size()); // the engine's reason
    }
    // The failed run had updated all three rows, so 'ANTES' here shows the rollback. The empty
    // history shows that runs which ended in -1 record nothing.
    EXPECT_EQ(departamentos(), QStringList({"ANTES", "ANTES", "ANTES"}));
    EXPECT_TRUE(historico().isEmpty());

    testsupport::ScriptedDialogs d;
    d.answer(ui::Button::Yes)
        .onDialog([](QDialog& prompt) {
            EXPECT_EQ(RotuloPesquisa, QStringLiteral("Nova descrição"));
            EXPECT_EQ(ModoPesquisa, QStringLiteral("n"));
            TextoPesquisa = QStringLiteral("DEPOIS");
            return QDialog::Accepted;
        })
        .answerOk();
    // A different title is set first, so that the check after the run can only pass if the runner
    // itself put titulo there.
    TituloTelaAtiva = QStringLiteral("outra");
    EXPECT_EQ(ExecutarFerramentaSuporte(*dm, renomear(EmpresaAtual, false), nullptr, titulo), 3);
    EXPECT_EQ(TituloTelaAtiva, titulo);
    EXPECT_EQ(d.lastText(), QStringLiteral("Processo concluído. 3 registro(s) alterado(s)."));
    EXPECT_EQ(departamentos(), QStringList({"DEPOIS", "DEPOIS", "DEPOIS"}));
    EXPECT_EQ(historico(), QStringList({"Renomear Departamentos...|Suporte"}));
}

// ---------------------------------------------------------------------------
// The SQL window

TEST_P(Suporte, SqlWindowIsForLoggedAdministratorsOnly)
{
    // One login and rights combination, with whether the window should open for it.
    struct Caso {
        int usuario;
        bool administrador;
        bool abre;
    };
    // Without a login the access check refuses it before this one.
    for (const Caso c : {Caso{7, false, false}, Caso{7, true, true}}) {
        UsuarioAtual = c.usuario;
        UsuarioAdministrador = c.administrador;
        testsupport::ScriptedDialogs d;
        // A refusal is told in a dialog and needs an Ok queued before the window is shown; the
        // administrator's case expects none.
        if (!c.abre)
            d.answerOk();
        Tfrmsql tela;
        tela.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(AcessoRecusado(&tela), !c.abre) << c.usuario << c.administrador;
        if (!c.abre)
            EXPECT_EQ(d.lastText(), QStringLiteral("O Prompt de Comando SQL é exclusivo dos usuários administradores."));
    }
}

// The statements of this test build up one history, compared as a whole further down. Each
// statement adds two rows, "Executando" and then its outcome, so the five statements before that
// comparison give ten entries. A statement added in between needs its own pair in the list.
TEST_P(Suporte, SqlWindowRunsQueriesAndConfirmedChangesKeepingHistory)
{
    Tfrmsql tela;
    const QString empresa = QString::number(EmpresaAtual);
    // Types and runs in one step. The text has to be set each time, because a statement that
    // succeeds leaves the edit empty.
    const auto executarSql = [&](const QString& sql) {
        tela.resql->setPlainText(sql);
        tela.sbexecutar->click();
    };

    // A query in any letter case is a query: the engine says so, not its text.
    testsupport::ScriptedDialogs d;
    executarSql("select cadastro, descricao from departamento where empresa = " + empresa + " order by 1");
    // Stops the test on a wrong count, since item(2, 0) below would be null with fewer rows and is
    // dereferenced.
    ASSERT_EQ(tela.query->rowCount(), 3);
    EXPECT_EQ(tela.query->headerData(1, Qt::Horizontal).toString(), QStringLiteral("DESCRICAO"));
    EXPECT_EQ(tela.query->item(2, 0)->text(), QStringLiteral("3"));
    EXPECT_TRUE(tela.resql->toPlainText().isEmpty());
    // "Limpar" keeps the rows.
    tela.resql->setPlainText("X");
    tela.sblimpar->click();
    EXPECT_EQ(tela.query->rowCount(), 3);

    // A change answered "Não" stays undone; answered "Sim" stays.
    const QString troca = "UPDATE DEPARTAMENTO SET DESCRICAO = 'NOVA' WHERE EMPRESA = " + empresa + " AND CADASTRO <= 2";
    d.answer(ui::Button::No);
    executarSql(troca);
    // The condition CADASTRO <= 2 meets two of the three departments. The question can quote that
    // number because the update has already run in its transaction; the answer decides whether it
    // is kept or undone.
    EXPECT_EQ(d.lastText(), QStringLiteral("Confirma a gravação? 2 registro(s) alterado(s)."));
    EXPECT_EQ(departamentos(), QStringList({"ANTES", "ANTES", "ANTES"}));
    d.answer(ui::Button::Yes);
    executarSql(troca);
    EXPECT_EQ(departamentos(), QStringList({"NOVA", "NOVA", "ANTES"}));

    // A statement with a text like a parameter or a select inside is still
    // what the engine says it is.
    d.answer(ui::Button::Yes);
    executarSql("INSERT INTO DEPARTAMENTO (EMPRESA, CADASTRO, DESCRICAO) SELECT EMPRESA, 9, ':X' FROM DEPARTAMENTO "
                "WHERE EMPRESA = " + empresa + " AND CADASTRO = 1");
    // The new row has number 9 and sorts after departments 1 to 3, so last() picks it. Its
    // description shows that ':X' inside quotes was stored as text and not bound as a parameter.
    EXPECT_EQ(departamentos().last(), QStringLiteral(":X"));

    // The engine's refusal is told and the text stays for correction.
    d.answerOk();
    const QString errado = "UPDATE NAO_EXISTE SET A = 1";
    executarSql(errado);
    EXPECT_EQ(tela.resql->toPlainText(), errado);

    EXPECT_EQ(historico(), QStringList({"Comando SQL|Executando", "Comando SQL|Consulta", "Comando SQL|Executando",
                                        "Comando SQL|Desfeito", "Comando SQL|Executando", "Comando SQL|Gravado",
                                        "Comando SQL|Executando", "Comando SQL|Gravado", "Comando SQL|Executando",
                                        "Comando SQL|Erro"}));
    EXPECT_TRUE(observacoes().contains(errado));
    EXPECT_TRUE(observacoes().contains("NAO_EXISTE"));

    // A password typed in a statement never reaches the history.
    d.answer(ui::Button::Yes);
    // The update needs no matching user for this check: what counts is the statement's text as the
    // history stores it, with the literal replaced and the rest readable.
    executarSql("UPDATE USUARIO_SISTEMA SET SENHA = 'Segredo#1' WHERE EMPRESA = " + empresa + " AND CADASTRO = -1");
    EXPECT_FALSE(observacoes().contains("Segredo#1"));
    EXPECT_TRUE(observacoes().contains("SET SENHA = '****' WHERE")) << observacoes().toStdString();
}

// Masking works on text alone, so this test needs neither the fixture nor a database.
TEST(SqlHistorico, PasswordLiteralsAreMasked)
{
    // Each pair is a statement and its expected masked form. A doubled quote stays inside its
    // literal, so 'abc''d' is masked as one. The column name counts in any letter case and also as
    // part of SENHA_SUPORTE, while login = 'ANA' beside it stays. In the INSERT the names stand
    // apart from the values, so both text values are masked and the number 1 is kept. In the last
    // pair SENHA occurs only inside a literal, and nothing changes.
    const std::pair<const char*, const char*> casos[] = {
        {"CREATE USER ANA PASSWORD 'abc''d'", "CREATE USER ANA PASSWORD '****'"},
        {"update usuario_sistema set senha='x', login = 'ANA'", "update usuario_sistema set senha='****', login = 'ANA'"},
        {"SELECT * FROM PARSIS WHERE SENHA_SUPORTE <> 'y'", "SELECT * FROM PARSIS WHERE SENHA_SUPORTE <> '****'"},
        {"INSERT INTO USUARIO_SISTEMA (EMPRESA, LOGIN, SENHA) VALUES (1, 'ANA', 'z')",
         "INSERT INTO USUARIO_SISTEMA (EMPRESA, LOGIN, SENHA) VALUES (1, '****', '****')"},
        {"UPDATE CLIENTE SET NOME = 'SENHA' WHERE CADASTRO = 1", "UPDATE CLIENTE SET NOME = 'SENHA' WHERE CADASTRO = 1"},
    };
    for (const auto& [sql, esperado] : casos)
        EXPECT_EQ(MascararSenhasSql(QString::fromUtf8(sql)), QString::fromUtf8(esperado)) << sql;
}

TEST_P(Suporte, SqlWindowDefinitionsCapsLongQueriesAndRefusesLowerCaseTyping)
{
    Tfrmsql tela;
    testsupport::ScriptedDialogs d;
    // The company number in the name keeps tables of runs under different companies apart. The
    // name is in upper case, as the catalogue lookup below compares it exactly.
    const QString tabela = QStringLiteral("T_SQL_%1").arg(EmpresaAtual);
    d.answer(ui::Button::No);
    tela.resql->setPlainText("CREATE TABLE " + tabela + " (A INTEGER)");
    tela.sbexecutar->click();
    // The catalogue is asked directly: a refused CREATE TABLE must leave no relation behind, just
    // as a refused UPDATE leaves no changed row.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T", {{"T", tabela}}), "0");
    d.answer(ui::Button::Yes);
    tela.resql->setPlainText("CREATE TABLE " + tabela + " (A INTEGER)");
    tela.sbexecutar->click();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T", {{"T", tabela}}), "1");
    // The confirmed table was really created, so the test has to remove it itself.
    executar("DROP TABLE " + tabela);

    d.answerOk();
    // A system table joined with itself gives many rows without seeding any: n rows become n * n,
    // which passes 10,000 as soon as n is above 100. The window must stop at the limit and say so.
    tela.resql->setPlainText("SELECT A.RDB$TYPE FROM RDB$TYPES A CROSS JOIN RDB$TYPES B");
    tela.sbexecutar->click();
    EXPECT_EQ(tela.query->rowCount(), LimiteLinhasSql);
    EXPECT_EQ(d.lastText(), QStringLiteral("Exibindo os primeiros 10.000 registros."));

    tela.resql->clear();
    // Queued before typing, because the refusal opens its dialog while the key press is still
    // being handled.
    d.answerOk();
    QTest::keyClicks(tela.resql, "S");
    QTest::keyClick(tela.resql, Qt::Key_E, Qt::NoModifier); // a lower-case "e"
    // The refused letter is dropped, not turned into a capital: the result is "S" and not "SE".
    EXPECT_EQ(tela.resql->toPlainText(), QStringLiteral("S"));
    EXPECT_EQ(d.lastText(), QStringLiteral("Utilize somente letras maiúsculas no SQL."));
}


// ---------------------------------------------------------------------------
// The software house

TEST_P(Suporte, SoftwareHouseChecksInOrderAndTheFirstSaveWritesRowOne)
{
    // Maps the company to a city number from 900000 to 989999; company 123456, for example, gives
    // 900000 + 33456 = 933456. The insert below also updates, so a city left by an earlier run is
    // no obstacle.
    const int cidade = 900000 + EmpresaAtual % 90000;
    executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) VALUES (:C, 'JOINVILLE', 'SC')", {{"C", cidade}});
    // The register is not kept per company and the checks below read the whole table, so it must
    // be empty for the first save to create row 1.
    executar("DELETE FROM SOFTWARE_HOUSE");
    // Writes to the dataset field directly, without the edit widgets. Edit mode is entered only if
    // it isn't active yet, so several fields can be filled before one save.
    const auto campo = [](Tfrmcad_software_house& t, const char* coluna, const QVariant& valor) {
        if (!t.query1->isEditing())
            t.query1->edit();
        t.query1->field(QString::fromLatin1(coluna)).setValue(valor);
    };
    // One attempt to save: what to fill before it, how to answer its dialogs, and the message it
    // must end on.
    struct Passo {
        const char* coluna; // filled before the save (nullptr: nothing)
        QVariant valor;
        std::vector<ui::Button> respostas;
        const char* mensagem; // the last dialog of the save
    };
    // The steps build on each other, as a filled field stays in the form and the next save gets
    // one check further. "Yes" to the CNPJ/CPF question ends the save so the number can be typed;
    // "No" carries on to the telephone check. The question returns with every save while the
    // number is empty, which is why the later steps queue "No" before the Ok.
    const Passo passos[] = {
        {nullptr, {}, {ui::Button::Ok}, "Nome da Software House não informado. Preencha o campo para poder salvar o registro..."},
        {"NOME", "SUPORTE LTDA", {ui::Button::Ok}, "Endereço da Software House não informado. Preencha o campo para poder salvar o registro..."},
        {"ENDERECO", "RUA A", {ui::Button::Yes}, "O CNPJ/CPF da Software House não foi Informado. Este campo é Obrigatório. Desejas Informar o CNPJ/CPF ?"},
        {nullptr, {}, {ui::Button::No, ui::Button::Ok}, "Telefone da Software House não informado. Preencha o campo para poder salvar o registro..."},
        {"FONE_01", "(047)3333-4444", {ui::Button::No, ui::Button::Ok}, "Cidade da Software House não informado. Preencha o campo para poder salvar o registro..."},
    };
    testsupport::ScriptedDialogs d;
    {
        // Lives in its own block, so this window is gone before the next one opens and has to load
        // the row from the database.
        Tfrmcad_software_house tela;
        tela.show();
        QCoreApplication::processEvents();
        for (const Passo& p : passos) {
            if (p.coluna)
                campo(tela, p.coluna, p.valor);
            for (ui::Button b : p.respostas)
                d.answer(b);
            tela.gravar(ui::Trigger::Button);
            EXPECT_EQ(d.lastText(), QString::fromUtf8(p.mensagem));
        }
        // None of the five refused saves may have written anything; the city filled next is the
        // last required field.
        EXPECT_EQ(ler("SELECT COUNT(*) FROM SOFTWARE_HOUSE"), "0");
        campo(tela, "CODIGO_CIDADE", cidade);
        d.answer(ui::Button::No); // no CNPJ/CPF: stored without it
        tela.gravar(ui::Trigger::Button);
    }
    // The two bars side by side are the empty CNPJ_CPF between the name and the city.
    EXPECT_EQ(linhas("SELECT CADASTRO, NOME, CNPJ_CPF, CODIGO_CIDADE FROM SOFTWARE_HOUSE"),
              QStringList({"1|SUPORTE LTDA||" + QString::number(cidade)}));

    // A company's number asks for the state registration and checks it
    // against the city's state; a person's never does.
    Tfrmcad_software_house tela;
    tela.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(tela.query1->field("NOME").asString(), "SUPORTE LTDA");
    // Fourteen digits make this a company's number, which brings up the question about the state
    // registration. "Yes" ends the save, as it does for the CNPJ/CPF.
    campo(tela, "CNPJ_CPF", "11.222.333/0001-81");
    d.answer(ui::Button::Yes);
    tela.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "A Inscrição Estadual da Software House não foi Informado. Este campo é Obrigatório. "
                            "Desejas Informar a Inscrição Estadual ?");
    // The city stored by the first save lies in SC, so this registration is checked by that
    // state's rule and refused.
    campo(tela, "IE_RG", "123");
    d.answerOk();
    tela.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Inscrição Estadual Inválida. Vefique...");
    // The script keeps counting dialogs across all the windows, so an unchanged count later on
    // means that no new one was opened.
    const int mostrados = static_cast<int>(d.shown().size());
    // Eleven digits make it a person's number. IE_RG still holds the "123" just refused, yet the
    // save goes through, as the state check applies to companies only.
    campo(tela, "CNPJ_CPF", "529.982.247-25");
    tela.gravar(ui::Trigger::Button);
    EXPECT_EQ(static_cast<int>(d.shown().size()), mostrados); // saved without a question
    EXPECT_EQ(ler("SELECT CNPJ_CPF FROM SOFTWARE_HOUSE WHERE CADASTRO = 1"), "529.982.247-25");
    // Letters without digits are left in the field as typed, without a word.
    tela.edtcnpj_cpf->setText("ISENTO");
    tela.saidaCnpjCpf->sair();
    EXPECT_EQ(static_cast<int>(d.shown().size()), mostrados);
    EXPECT_EQ(tela.edtcnpj_cpf->text(), "ISENTO");

    // "&Cancelar" brings the stored row back; the save after it changes row 1 and adds none.
    Tfrmcad_software_house outra;
    outra.show();
    QCoreApplication::processEvents();
    campo(outra, "NOME", "DIGITADO E DESCARTADO");
    outra.excluir(); // F6: no delete here, the typing stays
    EXPECT_EQ(outra.query1->field("NOME").asString(), "DIGITADO E DESCARTADO");
    outra.limpar();
    EXPECT_EQ(outra.query1->field("NOME").asString(), "SUPORTE LTDA");
    campo(outra, "NOME", "SUPORTE NOVO LTDA");
    outra.gravar(ui::Trigger::Button);
    // Read without a condition, so a second row added by mistake would appear in the list as well.
    EXPECT_EQ(linhas("SELECT CADASTRO, NOME FROM SOFTWARE_HOUSE"), QStringList({"1|SUPORTE NOVO LTDA"}));
}


// ---------------------------------------------------------------------------
// The support screen

TEST_P(Suporte, SupportScreenMenuPanelAndPasswordAgainForTheRegisters)
{
    Tfrmsuporte tela;
    QStringList topo;
    for (QAction* a : tela.mm->actions())
        topo << a->text();
    EXPECT_EQ(topo, QStringList({"&Cadastro", "&Técnico", "&Base de Dados", "SPED FISCAL", "Arquivos", "Tesquena",
                                 "Plano Contas", "&Sair"}));
    // Stops the test if the entry is missing, as the next line dereferences the returned action.
    ASSERT_TRUE(tela.item("Criar Múltiplo Codigo Barra..."));
    EXPECT_FALSE(tela.item("Criar Múltiplo Codigo Barra...")->isEnabled());
    ASSERT_TRUE(tela.item("Gerar Código do Participante (Cliente e Fornecedor)..."));
    EXPECT_TRUE(tela.item("Gerar Código do Participante (Cliente e Fornecedor)...")->isEnabled());

    // The support text scrolls two characters a tick and comes back round.
    const QString inicio = tela.sbtexto->text();
    // The text must be long enough for a shift of two characters to be a real rotation.
    ASSERT_GT(inicio.size(), 4);
    tela.Timer1Timer();
    // The two leading characters move to the end: "ABCDEF" becomes "CDEFAB".
    EXPECT_EQ(tela.sbtexto->text(), inicio.mid(2) + inicio.left(2));
    // Starts at 1 because one tick has already run. A text of 10 characters is back at its start
    // after 5 ticks of two. With 11 characters, 5 ticks shift only 10, so the full turn is
    // compared for even lengths alone.
    for (int i = 1; i < inicio.size() / 2; ++i)
        tela.Timer1Timer();
    if (inicio.size() % 2 == 0)
        EXPECT_EQ(tela.sbtexto->text(), inicio);

    // The registers of screens and modules ask the password again.
    testsupport::ScriptedDialogs d;
    QString login;
    // Reads the login the prompt was opened with and then cancels. Exactly one dialog in the end
    // shows that cancelling opened no register.
    d.onDialog([&](QDialog& prompt) {
        login = prompt.findChild<QLineEdit*>("edtlogin")->text();
        return QDialog::Rejected;
    });
    tela.TelasdoSistema1Click();
    EXPECT_EQ(login, QStringLiteral("Intervenção Técnica"));
    EXPECT_EQ(d.dialogsShown().size(), 1u);

    // A tool run from the screen shows its progress in the processing panel.
    int maximo = -1;
    FerramentaSuporte f;
    f.titulo = "Contar";
    f.pergunta = "Contar?";
    // Capturing by reference is fine here, since the tool runs inside ExecutarFerramenta while
    // these locals still exist. The panel is examined from within the work because it is hidden
    // again once the run ends.
    f.executar = [&](db::Transaction&, const QStringList&, ProgressoFerramenta& p) {
        p.iniciar("DEPARTAMENTO", 3);
        p.avancar("1");
        maximo = tela.gg->maximum();
        EXPECT_EQ(tela.edtarquivo->text(), "DEPARTAMENTO");
        EXPECT_EQ(tela.edtregistro->text(), "1");
        return 0;
    };
    // The tool has no values to ask for, so its question is followed directly by the closing
    // message.
    d.answer(ui::Button::Yes).answerOk();
    // Zero is the count returned by the work, a completed run that changed nothing; a run that was
    // refused or failed gives -1.
    EXPECT_EQ(tela.ExecutarFerramenta(f), 0);
    EXPECT_EQ(maximo, 3);
    EXPECT_TRUE(tela.gbprocessando->isHidden());
}

TEST_P(Suporte, FromTheSupportScreenTheSqlWindowQueriesAndSavesAConfirmedChange)
{
    // The screens read the logged user's row again: an administrator's.
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, ADMINISTRADOR_SISTEMA) VALUES (:E, :U, 'SUP', '2')",
             {{"E", EmpresaAtual}, {"U", UsuarioAtual}});
    RegistrarFormulario<Tfrmsuporte>(QStringLiteral("Tfrmsuporte"));
    RegistrarFormulario<Tfrmsql>(QStringLiteral("Tfrmsql"));
    // Adds the support screen to the rights that SetUp granted for the SQL window.
    concederAcesso({"frmsuporte"});
    const QString empresa = QString::number(EmpresaAtual);
    testsupport::ScriptedDialogs d;
    bool sqlAberta = false;
    telasteste::abrirModal<Tfrmsuporte>("Tfrmsuporte", [&](Tfrmsuporte& suporte) {
        // Acts on the SQL window once it is the modal one.
        auto* espera = new QTimer(&suporte);
        espera->setInterval(5);
        QObject::connect(espera, &QTimer::timeout, [&, espera] {
            auto* sql = qobject_cast<Tfrmsql*>(QApplication::activeModalWidget());
            // Ticks that come before the SQL window is active and visible do nothing and wait for
            // the next.
            if (!sql || !sql->isVisible())
                return;
            // Stopped before anything else: a confirmation opened by the clicks below may run an
            // event loop of its own, and another tick there would start these steps again.
            espera->stop();
            sqlAberta = true;
            sql->resql->setPlainText("SELECT DESCRICAO FROM DEPARTAMENTO WHERE EMPRESA = " + empresa);
            sql->sbexecutar->click();
            EXPECT_EQ(sql->query->rowCount(), 3);
            d.answer(ui::Button::Yes);
            sql->resql->setPlainText("UPDATE DEPARTAMENTO SET DESCRICAO = 'SUPORTE' WHERE EMPRESA = " + empresa);
            sql->sbexecutar->click();
            // Closing the window lets the trigger() call below return, and the support screen's
            // own checks go on from there.
            sql->close();
        });
        espera->start();
        suporte.SuporteTcnicoSQL1->trigger();
        // The title of the active screen must be the support screen's again after the SQL window
        // has set its own.
        EXPECT_EQ(TituloTelaAtiva, suporte.windowTitle());
        suporte.close();
    });
    // Without this flag, a window that never opened would show only indirectly, through the
    // tables.
    EXPECT_TRUE(sqlAberta);
    EXPECT_EQ(departamentos(), QStringList({"SUPORTE", "SUPORTE", "SUPORTE"}));
    EXPECT_EQ(historico(), QStringList({"Comando SQL|Executando", "Comando SQL|Consulta", "Comando SQL|Executando",
                                        "Comando SQL|Gravado"}));
}

// Tests written with TEST_P run only once their suite is instantiated, so this line is what makes
// those of the fixture run. The masking test is a plain TEST and doesn't depend on it.
KELMARIS_ON_BOTH_ENGINES(Suporte);

} // namespace
