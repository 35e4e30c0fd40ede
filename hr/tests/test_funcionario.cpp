// The employee screen: the save's checks in their order, the CPF and
// time-card rules, one employee per user, the hourly cost, deletes, the
// warnings with their numbering and letter, and the employee lookup.
#include "frames/consulta_base.h"
#include "frames/dialogos.h"
#include "frames/uconsulta.h"
#include "hr/contratacao_solicitacao.h"
#include "hr/rl_advertencia.h"
#include "hr/tests/telas_rh_teste.h"
#include "hr/ucad_funcionario.h"
#include "services/funcoes_texto.h"
#include "hr/ucons_funcionario.h"
#include "frames/protocolo_pesquisa.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/tratador_programa.h"
#include "platform/report/document.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include "hr/ucad_horario_trabalho.h"

using testsupport::ScriptedDialogs;

namespace {

const QString naoInformadoFuncionario = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

void definir(Tfrmcad_funcionario& t, const char* coluna, const QVariant& valor)
{
    if (!t.query1->isEditing())
        t.query1->edit();
    t.query1->field(QString::fromLatin1(coluna)).setValue(valor);
}

} // namespace

class CadastroFuncionario : public TelasRH {
protected:
    // Station B, under the employees' lock, stores an employee and commits a
    // moment after "Gravar" was clicked here: this save waits for it.
    void gravarEnquantoOutraEstacaoGuarda(Tfrmcad_funcionario& t, ScriptedDialogs& d, db::Database& outraEstacao,
                                          const QString& insercao)
    {
        db::Transaction trB(outraEstacao, db::readCommittedNoWait());
        TravarCpfFuncionario(trB);
        db::Query insB(trB, insercao);
        insB.setInt(QStringLiteral("E"), EmpresaAtual);
        insB.execute();
        testsupport::ConfirmacaoAtrasada commitB(trB);
        d.answerOk();
        telasteste::clicar(t.btnGravar);
        QApplication::processEvents();
        commitB.esperar();
    }

    std::unique_ptr<Tfrmcad_funcionario> abrir()
    {
        auto t = std::make_unique<Tfrmcad_funcionario>();
        t->show();
        return t;
    }
    // The fields every save needs, on the screen's row.
    void completar(Tfrmcad_funcionario& t, const QString& nome)
    {
        definir(t, "NOME", nome);
        definir(t, "CEP", QStringLiteral("89.010-000"));
        definir(t, "DEPARTAMENTO", 1);
        definir(t, "CARGO", 1);
        definir(t, "HORARIO", 1);
        t.dsquery->reload();
    }
    // Types into the CPF field and leaves it for the name.
    void digitarCpf(Tfrmcad_funcionario& t, const QString& cpf)
    {
        t.edtcpf->setFocus();
        telasteste::digitar(t.edtcpf, cpf);
        t.edtnome->setFocus();
        t.dsquery->storeAll();
        t.sairCpf();
    }
};

TEST_P(CadastroFuncionario, NewRowDefaultsAndTheSaveChecksInOrder)
{
    referencias();
    ScriptedDialogs d;
    auto t = abrir();
    EXPECT_EQ(t->windowTitle(), "Cadastro dos Funcionários...");
    EXPECT_EQ(t->edtCadastro->text(), "1");
    for (const char* flag : {"INATIVO", "ADICIONAL_NOTURNO", "ADICIONAL_PERICULOSIDADE", "ADICIONAL_INSALUBRIDADE",
                             "UTILIZA_VALE_TRANSPORTE", "PERIODO_EXPERIENCIA", "ATESTADO_ADMISSIONAL",
                             "ATESTADO_AUDIOMETRIA"})
        EXPECT_EQ(t->query1->field(QString::fromLatin1(flag)).asString(), "1") << flag;
    EXPECT_EQ(t->query1->field("FANTASIA").asString(), " ");

    const struct {
        const char* coluna;
        QVariant valor;
        const char* rotulo;
    } passos[] = {{"NOME", QStringLiteral("MARIA DA SILVA"), "Nome do Funcionário"},
                  {"CEP", QStringLiteral("89.010-000"), "Cidade do Funcionário"},
                  {"DEPARTAMENTO", 1, "Departamento do Funcionário"},
                  {"CARGO", 1, "Cargo do Funcionário"},
                  {"HORARIO", 1, "Horário do Funcionário"}};
    for (const auto& p : passos) {
        d.answerOk();
        t->gravar(ui::Trigger::Button);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(p.rotulo) + naoInformadoFuncionario);
        EXPECT_EQ(ler("SELECT COUNT(*) FROM FUNCIONARIO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
        definir(*t, p.coluna, p.valor);
    }
    // Monthly 3000 over 220 hours with the night premium: 29.47 an hour.
    definir(*t, "TIPO_SALARIO", QStringLiteral("Mensal"));
    definir(*t, "SALARIO", 3000.0);
    definir(*t, "QUANTIDADE_HORAS_MENSAIS", 220.0);
    definir(*t, "ADICIONAL_NOTURNO", QStringLiteral("2"));
    t->dsquery->reload();
    t->recalcularCustoHora();
    EXPECT_DOUBLE_EQ(t->query1->field("CUSTO_HORA_MENSAL").asDouble(), 29.47);

    d.answer(ui::Button::No); // the sheet is not printed
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Desejas Imprimir o Cadastro do Funcionário ? ");
    EXPECT_EQ(linhas("SELECT CADASTRO, NOME, CUSTO_HORA_MENSAL, INATIVO FROM FUNCIONARIO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"1|MARIA DA SILVA|29.47|1"});
    EXPECT_EQ(historico(), QStringList{"Inclusão|MARIA DA SILVA ( 1 )"});
    EXPECT_EQ(t->edtCadastro->text(), "2"); // a new row follows "&Gravar"
}

TEST_P(CadastroFuncionario, CpfLeftFormattedOrRefused)
{
    referencias();
    ScriptedDialogs d;
    auto t = abrir();
    const struct {
        const char* digitado;
        const char* guardado; // nullptr: as typed
        bool recusado;
    } casos[] = {
        {"12345678909", "123.456.789-09", false},
        {"123.456.789-09", "123.456.789-09", false},
        {"1234567890", nullptr, true},     // ten digits
        {"12345678900", "123.456.789-00", true}, // wrong check digit, kept formatted
    };
    for (const auto& c : casos) {
        d.clear();
        if (c.recusado)
            d.answerOk();
        digitarCpf(*t, QString::fromLatin1(c.digitado));
        if (c.recusado)
            EXPECT_EQ(d.lastText(), "C.P.F.  inválido.  Verifique...") << c.digitado;
        else
            EXPECT_TRUE(d.shown().empty()) << c.digitado;
        if (c.guardado)
            EXPECT_EQ(t->query1->field("CPF").asString(), QString::fromLatin1(c.guardado)) << c.digitado;
    }
    // A wrong CPF never reaches the table.
    completar(*t, QStringLiteral("JOAO"));
    definir(*t, "CPF", QStringLiteral("123.456.789-00"));
    d.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "C.P.F.  inválido.  Verifique...");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM FUNCIONARIO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");

    // Leaving for "&Sair" holds no one.
    d.clear();
    t->edtcpf->setFocus();
    telasteste::digitar(t->edtcpf, "123");
    t->btnSair->setFocus();
    t->dsquery->storeAll();
    t->sairCpf();
    EXPECT_TRUE(d.shown().empty());
}

TEST_P(CadastroFuncionario, ANumberAnotherEmployeeHoldsAsksBeforeOpeningHim)
{
    referencias();
    funcionario(1, QStringLiteral("ANA"), {{"CPF", QStringLiteral("123.456.789-09")}, {"NUMERO_CARTAO_PONTO", 77}});
    ScriptedDialogs d;
    auto t = abrir();
    definir(*t, "NOME", QStringLiteral("NOVO"));
    t->dsquery->reload();
    // "Não" keeps what was typed.
    d.answer(ui::Button::No);
    digitarCpf(*t, QStringLiteral("12345678909"));
    EXPECT_EQ(d.lastText(), "O CPF 123.456.789-09 já pertence ao funcionário 1 - ANA. Deseja abrir esse cadastro? "
                            "Os dados digitados serão descartados.");
    EXPECT_EQ(t->query1->field("NOME").asString(), "NOVO");
    // The save refuses it, naming the holder.
    completar(*t, QStringLiteral("NOVO"));
    d.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "O CPF 123.456.789-09 já pertence ao funcionário 1 - ANA. Verifique...");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM FUNCIONARIO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");

    // The time card likewise; "Sim" opens the holder.
    definir(*t, "CPF", QVariant());
    definir(*t, "NUMERO_CARTAO_PONTO", 77);
    t->dsquery->reload();
    d.answer(ui::Button::Yes);
    t->sairCartaoPonto();
    EXPECT_EQ(d.lastText(), "O cartão ponto 77 já pertence ao funcionário 1 - ANA. Deseja abrir esse cadastro? "
                            "Os dados digitados serão descartados.");
    EXPECT_EQ(t->edtCadastro->text(), "1");
    EXPECT_EQ(t->query1->field("NOME").asString(), "ANA");
    EXPECT_EQ(t->ModoCadastro, 0);
    // Passing through his own numbers asks nothing.
    d.clear();
    t->sairCartaoPonto();
    digitarCpf(*t, QStringLiteral("123.456.789-09"));
    EXPECT_TRUE(d.shown().empty());
}

// Another station stores an employee with the same CPF after this one typed
// it and before it saves, its own save still open: this save waits for it,
// finds it where the row is stored, and the CPF is held once.
TEST_P(CadastroFuncionario, ACpfStoredMeanwhileByAnotherStationIsNotStoredTwice)
{
    referencias();
    ScriptedDialogs d;
    const testsupport::TratadorDoPrograma tratador;
    auto t = abrir();
    completar(*t, QStringLiteral("NOVO"));
    digitarCpf(*t, QStringLiteral("52998224725"));

    db::Database outraEstacao = open();
    gravarEnquantoOutraEstacaoGuarda(*t, d, outraEstacao,
                                     QStringLiteral("INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME, CPF) VALUES "
                                                    "(:E, 900, 'ANA', '529.982.247-25')"));
    EXPECT_EQ(d.lastText(), "O CPF 529.982.247-25 já pertence ao funcionário 900 - ANA. Verifique...")
        << d.lastText().toStdString();
    EXPECT_EQ(linhas("SELECT CADASTRO FROM FUNCIONARIO WHERE EMPRESA = :E AND CPF = '529.982.247-25'",
                     {{"E", EmpresaAtual}}),
              QStringList{"900"});
    // The refused save keeps no lock while the screen stays open: another
    // station takes it at once.
    db::Transaction trC(outraEstacao, db::readCommittedNoWait());
    db::Query trava(trC, QStringLiteral("UPDATE NUMERACAO SET ESCOPO = ESCOPO WHERE ESCOPO = 'CPF_FUNCIONARIO'"));
    EXPECT_NO_THROW(trava.execute());
    trC.rollback();
}

// Another station links the same user to its employee after this one typed
// it and before it saves: this save waits where the row is stored and is
// refused with the screen's own words, naming that employee; the user then
// clears the field and the employee is stored without the link.
TEST_P(CadastroFuncionario, AUserLinkedMeanwhileByAnotherStationIsToldByName)
{
    referencias();
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO) VALUES (:E, 5, 'MARIA', "
             "'MARIA SOUZA')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    const testsupport::TratadorDoPrograma tratador;
    auto t = abrir();
    completar(*t, QStringLiteral("NOVO"));
    telasteste::digitarESair(t->edtusuario_sistema->codeEdit(), QStringLiteral("5"), telasteste::Saida::Tab);
    EXPECT_TRUE(d.shown().empty());

    db::Database outraEstacao = open();
    gravarEnquantoOutraEstacaoGuarda(*t, d, outraEstacao,
                                     QStringLiteral("INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME, USUARIO_SISTEMA) "
                                                    "VALUES (:E, 900, 'ANA', 5)"));
    EXPECT_EQ(d.lastText(), "O usuário informado já está vinculado ao funcionário \"ANA\". Verifique...")
        << d.lastText().toStdString();
    EXPECT_EQ(linhas("SELECT CADASTRO FROM FUNCIONARIO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"900"});

    // What was typed stays; without the link the save goes on.
    EXPECT_EQ(t->edtnome->text(), "NOVO");
    telasteste::digitarESair(t->edtusuario_sistema->codeEdit(), QString(), telasteste::Saida::Tab);
    d.answerOk(); // the code drawn follows the other station's employee
    d.answer(ui::Button::No);
    telasteste::clicar(t->btnGravar);
    EXPECT_EQ(linhas("SELECT NOME, COALESCE(USUARIO_SISTEMA, 0) FROM FUNCIONARIO WHERE EMPRESA = :E ORDER BY NOME",
                     {{"E", EmpresaAtual}}),
              (QStringList{"ANA|5", "NOVO|0"}));
}

TEST_P(CadastroFuncionario, OneEmployeePerUserAcrossStations)
{
    referencias();
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO) VALUES (:E, 5, 'MARIA', "
             "'MARIA SOUZA')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    EstacaoComModulo estacao2(open());
    auto a = abrir();
    std::unique_ptr<Tfrmcad_funcionario> b;
    estacao2.agir([&] { b = abrir(); });
    for (auto* t : {a.get(), b.get()}) {
        completar(*t, t == a.get() ? QStringLiteral("PRIMEIRO") : QStringLiteral("SEGUNDO"));
        definir(*t, "USUARIO_SISTEMA", 5);
    }
    d.answer(ui::Button::No);
    a->gravar(ui::Trigger::Button);
    estacao2.agir([&] {
        d.answerOk();
        b->gravar(ui::Trigger::Button);
    });
    EXPECT_EQ(d.lastText(), "O usuário informado já está vinculado ao funcionário \"PRIMEIRO\". Verifique...");
    EXPECT_EQ(linhas("SELECT NOME, USUARIO_SISTEMA FROM FUNCIONARIO WHERE EMPRESA = :E ORDER BY CADASTRO",
                     {{"E", EmpresaAtual}}),
              QStringList{"PRIMEIRO|5"});
    // Past the screens, the index keeps the rule; employees without a user repeat.
    funcionario(8, QStringLiteral("SEM USUARIO"));
    funcionario(9, QStringLiteral("OUTRO SEM USUARIO"));
    try {
        funcionario(10, QStringLiteral("INTRUSO"), {{"USUARIO_SISTEMA", 5}});
        ADD_FAILURE() << "a second employee of the user was stored";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }
}

TEST_P(CadastroFuncionario, DeleteRefusedWhileNamedAndWholeWithItsWarnings)
{
    referencias();
    funcionario(1, QStringLiteral("ANA"));
    funcionario(2, QStringLiteral("BIA"));
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'CORTE')", {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_CENTRO_CUSTO (EMPRESA, CENTRO_CUSTO, SEQ, FUNCIONARIO) VALUES (:E, 1, 1, 1)",
             {{"E", EmpresaAtual}});
    for (int n : {1, 2, 3})
        executar("INSERT INTO FUNCIONARIO_ADVERTENCIA (EMPRESA, NUMERO, FUNCIONARIO) VALUES (:E, :N, :F)",
                 {{"E", EmpresaAtual}, {"N", n}, {"F", n == 3 ? 1 : 2}});
    ScriptedDialogs d;
    auto t = abrir();
    t->carregar(1);
    d.answerOk();
    t->excluir();
    EXPECT_EQ(d.lastText(), "Exclusão não permitida. O registro está sendo utilizado em: Centro de Custo. Verifique...");

    // The row's delete fails: its warnings stay with it, also once the
    // screen's transaction commits later on.
    {
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("FUNCIONARIO"), EmpresaAtual, 1);
        auto f = abrir();
        f->carregar(2);
        d.answer(ui::Button::Yes);
        EXPECT_ANY_THROW(f->excluir());
        f->trquery1->commitRetaining();
        f.reset(); // its transaction ends before the hook goes
    }
    EXPECT_EQ(linhas("SELECT NUMERO FROM FUNCIONARIO_ADVERTENCIA WHERE EMPRESA = :E AND FUNCIONARIO = 2 ORDER BY 1",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1", "2"}));

    // Deleted, the warnings go with him.
    t = abrir();

    t->carregar(2);
    d.answer(ui::Button::Yes);
    t->excluir();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM FUNCIONARIO WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(linhas("SELECT NUMERO FROM FUNCIONARIO_ADVERTENCIA WHERE EMPRESA = :E ORDER BY 1", {{"E", EmpresaAtual}}),
              QStringList{"3"});
}

TEST_P(CadastroFuncionario, WarningsNumberedPerCompanyAndTheLetter)
{
    referencias();
    funcionario(1, QStringLiteral("ANA"));
    funcionario(2, QStringLiteral("BIA MARTINS"), {{"CARTEIRA_TRABALHO", QStringLiteral("1234567")},
                                                   {"CEP", QStringLiteral("89.010-000")},
                                                   {"DEPARTAMENTO", 1},
                                                   {"CARGO", 1},
                                                   {"HORARIO", 1}});
    executar("INSERT INTO FUNCIONARIO_ADVERTENCIA (EMPRESA, NUMERO, FUNCIONARIO) VALUES (:E, 1, 1)",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    auto t = abrir();
    t->carregar(2);
    // Entering the grid saves the employee and offers a row dated today.
    ASSERT_TRUE(t->entrarGrade());
    auto& a = t->dbadvertencia->dados;
    ASSERT_EQ(a.state(), db::DatasetState::Insert);
    EXPECT_EQ(a.field("DATA_OCORRENCIA").asDateTime().date(), QDate(2024, 3, 15));
    EXPECT_EQ(a.field("DATA_ADVERTENCIA").asDateTime().date(), QDate(2024, 3, 15));
    a.field("DATA_OCORRENCIA").setValue(QDateTime(QDate(2024, 3, 11), QTime(0, 0)));
    a.field("OBSERVACAO").setString(QStringLiteral("FALTOU NA SEGUNDA-FEIRA"));

    // Another station stores number 2 meanwhile: this row takes 3.
    EstacaoComModulo estacao2(open());
    executar("INSERT INTO FUNCIONARIO_ADVERTENCIA (EMPRESA, NUMERO, FUNCIONARIO) VALUES (:E, 2, 1)",
             {{"E", EmpresaAtual}});
    a.post();
    EXPECT_EQ(linhas("SELECT NUMERO, FUNCIONARIO, OBSERVACAO, USUARIO FROM FUNCIONARIO_ADVERTENCIA "
                     "WHERE EMPRESA = :E ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|1||", "2|1||", "3|2|FALTOU NA SEGUNDA-FEIRA|1"}));
    // Enter after a written remark on the last row opens a new row, not the print picture.
    t->dbadvertencia->setFocus();
    t->dbadvertencia->irParaColuna(QStringLiteral("OBSERVACAO"));
    QTest::keyClick(t->dbadvertencia, Qt::Key_Return);
    EXPECT_EQ(a.state(), db::DatasetState::Insert);
    EXPECT_EQ(t->dbadvertencia->modelo->rowCount(), 2);
    EXPECT_EQ(t->dbadvertencia->modelo->column(t->dbadvertencia->currentIndex().column()).field, "DATA_OCORRENCIA");
    // The print picture on a blank new row prints nothing, not the row before it.
    t->dbadvertencia->novaLinha();
    ASSERT_EQ(a.state(), db::DatasetState::Insert);
    const auto dialogos = d.dialogsShown().size();
    d.clear();
    t->imprimirAdvertencia();
    EXPECT_EQ(d.dialogsShown().size(), dialogos);
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();

    // The letter: company, CNPJ, employee, work card and the fixed reason with the day; never the remark.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("advertencia.pdf");
    {
        CartaAdvertencia carta(EmpresaAtual, 3);
        ASSERT_TRUE(carta.encontrado());
        ASSERT_TRUE(carta.relatorio().savePdf(pdf));
        // The data stand out in bold among the fixed text, and every line stays on the page.
        const auto doc = carta.relatorio().generate();
        ASSERT_EQ(doc->pageCount(), 1);
        const double direita = doc->paperPoints().width() - doc->margins.right();
        QStringList destaques;
        for (const report::Item& it : doc->pages[0].items) {
            if (it.type != report::Item::Text)
                continue;
            EXPECT_LE(it.x + it.w, direita + 0.5) << it.text.toStdString();
            const QFont& f = doc->fonts.at(it.font);
            if (f.bold() || f.italic())
                destaques << it.text.trimmed() + (f.bold() ? QStringLiteral("|n") : QString()) +
                                 (f.italic() ? QStringLiteral("|i") : QString());
        }
        EXPECT_EQ(destaques.mid(0, 8),
                  (QStringList{"ADVERTÊNCIA|n", "MALHARIA TESTE LTDA|n", "12.345.678/0001-95|n", "BIA MARTINS|n",
                               "1234567|n", "\"ATO DE DESIDIA - NO DESEMPENHO DAS|n|i", "RESPECTIVAS FUNÇÕES\".|n|i",
                               "11/03/2024|n"}));
        EXPECT_EQ(destaques.value(8).left(9), "(Consite ");
        EXPECT_TRUE(destaques.value(8).endsWith("|i") && !destaques.value(8).contains("|n"));
    }
    const QString texto = pdfteste::textoPdf(pdf).simplified();
    for (const char* esperado : {"ADVERTÊNCIA", "MALHARIA TESTE LTDA", "12.345.678/0001-95", "BIA MARTINS", "1234567",
                                 "Por ter faltado no dia 11/03/2024 sem justificativa.",
                                 "Gerando atrasos na programação de trabalho daquele setor.", "Funcionário",
                                 "Testemunha:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("FALTOU NA SEGUNDA-FEIRA"))) << texto.toStdString();
    EXPECT_FALSE(CartaAdvertencia(EmpresaAtual, 99).encontrado());
}

TEST_P(CadastroFuncionario, OpeningModes)
{
    referencias();
    funcionario(4, QStringLiteral("DORA"));
    ScriptedDialogs d;
    // Handed over by another screen: opened, the hand-over cleared.
    DefinirFuncionarioAtual(4);
    PermiteNovoCadastro = true;
    auto t = abrir();
    EXPECT_EQ(t->edtCadastro->text(), "4");
    EXPECT_EQ(t->query1->field("NOME").asString(), "DORA");
    EXPECT_EQ(FuncionarioAtual, 0);
    EXPECT_FALSE(PermiteNovoCadastro);
    // From another screen's F3: a new employee.
    auto n = abrir();
    EXPECT_EQ(n->edtCadastro->text(), "5");
    EXPECT_EQ(n->ModoCadastro, 1);

    // Closing asks before typing is lost; a fresh row closes without a word.
    definir(*n, "NOME", QStringLiteral("RASCUNHO"));
    n->dsquery->reload();
    d.answer(ui::Button::No);
    n->close();
    EXPECT_EQ(d.lastText(), "O sistema detectou que o registro não foi salvo.\n\n"
                            "Deseja realmente sair da tela e desfazer a inclusão?");
    EXPECT_TRUE(n->isVisible());
    definir(*t, "FANTASIA", QStringLiteral("DO"));
    t->dsquery->reload();
    d.answer(ui::Button::Yes);
    t->close();
    EXPECT_EQ(d.lastText(), "O sistema detectou que campos foram alterados.\n\n"
                            "Deseja realmente sair da tela e desfazer as alterações?");
    EXPECT_FALSE(t->isVisible());
    auto vazio = abrir();
    d.clear();
    vazio->close();
    EXPECT_TRUE(d.shown().empty());
}

// ---- The lookup --------------------------------------------------------------------------

class ConsultaFuncionario : public TelasRH {
protected:
    static QList<int> codigos(TfrmConsultaBase& c)
    {
        QList<int> r;
        for (int i = 0; i < c.janela().rowCount(); ++i)
            r << c.janela().codigo(i);
        return r;
    }
};

TEST_P(ConsultaFuncionario, OpensInNicknameOrderAndAnswersTheTimeCard)
{
    funcionario(1, QStringLiteral("CARLOS"), {{"FANTASIA", QStringLiteral("ZECA")}, {"NUMERO_CARTAO_PONTO", 31}});
    funcionario(2, QStringLiteral("ANTONIO"), {{"FANTASIA", QStringLiteral("TONHO")}});
    funcionario(3, QStringLiteral("BEATRIZ"), {{"FANTASIA", QStringLiteral("BIA")}, {"INATIVO", "2"}});
    ScriptedDialogs d;
    const struct {
        const char* alternativo;
        QList<int> ordem;
    } casos[] = {{"IDXFANTASIA_FUNCIONARIO", {2, 1}}, {"", {2, 1}}};
    // Nickname order: TONHO, ZECA; name order: ANTONIO, CARLOS (the same here),
    // so the order boxes tell them apart.
    for (const auto& c : casos) {
        IndicePesquisaNome = QStringLiteral("IDXNOME_FUNCIONARIO");
        IndicePesquisaAlternativo = QString::fromLatin1(c.alternativo);
        ModoPesquisa = QStringLiteral("s");
        Tfrmcons_funcionario l;
        l.show();
        EXPECT_EQ(codigos(l), c.ordem) << c.alternativo;
        EXPECT_EQ(l.cbfantasia->isChecked(), *c.alternativo != 0) << c.alternativo;
        EXPECT_EQ(l.cbordem->isChecked(), *c.alternativo == 0) << c.alternativo;
    }
    IndicePesquisaNome = QStringLiteral("IDXNOME_FUNCIONARIO");
    IndicePesquisaAlternativo = QStringLiteral("IDXFANTASIA_FUNCIONARIO");
    Tfrmcons_funcionario l;
    l.show();
    EXPECT_EQ(l.windowTitle(), "Consulta dos Funcionários...");
    // F5 lists the inactive one too.
    QTest::keyClick(l.DBGrid1, Qt::Key_F5);
    EXPECT_EQ(codigos(l), (QList<int>{3, 2, 1}));
    QTest::keyClick(l.DBGrid1, Qt::Key_F5);
    EXPECT_EQ(codigos(l), (QList<int>{2, 1}));
    l.janela().setCurrentRow(1);
    l.escolher();
    EXPECT_EQ(CodigoSelecionado, 1);
    EXPECT_EQ(TextoPesquisa, "31");
}

KELMARIS_ON_BOTH_ENGINES(CadastroFuncionario);
KELMARIS_ON_BOTH_ENGINES(ConsultaFuncionario);

// ---- Typed by keyboard, as a user does ---------------------------------------------------

namespace {

// Puts the cursor in the field (as a click does), types the text and leaves with Enter.
void teclarCampo(QWidget& tela, QWidget* campo, const QString& texto)
{
    QApplication::setActiveWindow(&tela);
    campo->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    if (auto* e = qobject_cast<QLineEdit*>(campo))
        e->selectAll();
    telasteste::teclar(campo, texto);
    QTest::keyClick(campo, Qt::Key_Return);
    QApplication::processEvents();
}

} // namespace

TEST_P(CadastroFuncionario, PositionScheduleAndEmployeeTypedByKeyboard)
{
    lista("DEPARTAMENTO", 1, QStringLiteral("PRODUCAO"));
    executar("UPDATE OR INSERT INTO CEP (CADASTRO, CIDADE, ESTADO) VALUES ('89.010-000', 'BLUMENAU', 'SC') "
             "MATCHING (CADASTRO)");
    ScriptedDialogs d;
    {
        std::unique_ptr<TfrmCadastroBase> cargo(qobject_cast<TfrmCadastroBase*>(CriarFormulario("Tfrmcad_cargo")));
        cargo->show();
        teclarCampo(*cargo, cargo->edtdescricao, QStringLiteral("costureira"));
        QTest::keyClick(cargo->focusWidget(), Qt::Key_F10);
    }
    {
        std::unique_ptr<Tfrmcad_horario_trabalho> h(
            qobject_cast<Tfrmcad_horario_trabalho*>(CriarFormulario("Tfrmcad_horario_trabalho")));
        h->show();
        teclarCampo(*h, h->edtdescricao, QStringLiteral("comercial"));
        // Enter runs through the times in their order.
        QWidget* campo = h->focusWidget();
        ASSERT_EQ(campo, h->campos.value("ENTRADA_01_SEGUNDA_A_SEXTA"));
        for (const char* hora : {"0730", "1130", "0930", "0945"}) {
            QTest::keyClicks(h->focusWidget(), QString::fromLatin1(hora));
            QTest::keyClick(h->focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
        }
        QTest::keyClick(h->focusWidget(), Qt::Key_F10);
    }
    EXPECT_EQ(linhas("SELECT CADASTRO, DESCRICAO FROM CARGO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"1|COSTUREIRA"});
    EXPECT_EQ(linhas("SELECT DESCRICAO, ENTRADA_01_SEGUNDA_A_SEXTA, SAIDA_01_SEGUNDA_A_SEXTA, "
                     "ENTRADA_CAFE_01_SEGUNDA_A_SEXTA, SAIDA_CAFE_01_SEGUNDA_A_SEXTA, ENTRADA_02_SEGUNDA_A_SEXTA "
                     "FROM HORARIO_TRABALHO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"COMERCIAL|07:30|11:30|09:30|09:45|00:00"});

    auto t = abrir();
    teclarCampo(*t, t->edtnome, QStringLiteral("maria souza"));
    EXPECT_EQ(t->focusWidget(), t->edtfantasia);
    teclarCampo(*t, t->edtcep->codeEdit(), QStringLiteral("89010000"));
    EXPECT_EQ(t->edtcidade->text(), "BLUMENAU");
    EXPECT_EQ(t->edtestado->text(), "SC");
    teclarCampo(*t, t->edtcpf, QStringLiteral("12345678909"));
    EXPECT_EQ(t->edtcpf->text(), "123.456.789-09");
    teclarCampo(*t, t->edtsalario, QStringLiteral("2200"));
    teclarCampo(*t, t->edtquantidade_horas_mensais, QStringLiteral("220"));
    teclarCampo(*t, t->edtdepartamento->codeEdit(), QStringLiteral("1"));
    teclarCampo(*t, t->edtcargo->codeEdit(), QStringLiteral("1"));
    teclarCampo(*t, t->edthorario->codeEdit(), QStringLiteral("1"));
    EXPECT_EQ(t->edthorario->descriptionText(), "COMERCIAL");
    d.answer(ui::Button::No);
    QTest::keyClick(t->focusWidget(), Qt::Key_F10);
    EXPECT_EQ(d.lastText(), "Desejas Imprimir o Cadastro do Funcionário ? ");
    EXPECT_EQ(linhas("SELECT NOME, CEP, CPF, DEPARTAMENTO, CARGO, HORARIO FROM FUNCIONARIO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"MARIA SOUZA|89.010-000|123.456.789-09|1|1|1"});
}

// A postal code typed that the postal code table does not hold, whole or
// not, is refused where it was typed, with F3's hint: the typing stays, the
// focus comes back, and the save meets the same refusal. Emptied it is left;
// one on file gives its city.
TEST_P(CadastroFuncionario, APostalCodeNotOnFileIsRefusedWithTheTypingKept)
{
    referencias();
    executar("UPDATE OR INSERT INTO CEP (CADASTRO, CIDADE, ESTADO) VALUES ('89.010-000', 'BLUMENAU', 'SC') "
             "MATCHING (CADASTRO)");
    executar("DELETE FROM CEP WHERE CADASTRO = '88.015-600'");
    ScriptedDialogs d;
    auto t = abrir();
    definir(*t, "NOME", QStringLiteral("JOANA"));
    definir(*t, "DEPARTAMENTO", 1);
    definir(*t, "CARGO", 1);
    definir(*t, "HORARIO", 1);
    t->dsquery->reload();
    QLineEdit* cep = t->edtcep->codeEdit();
    const struct {
        const char* digitado;
        const char* recusa; // nullptr: taken
        const char* cidade;
    } casos[] = {
        {"88015600", "CEP  88.015-600  Inexistente. Verifique...", ""},
        {"8801", "CEP  88.01-  Inexistente. Verifique...", ""},
        {"", nullptr, ""},
        {"89010000", nullptr, "BLUMENAU"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        d.clear();
        if (c.recusa)
            d.answerOk();
        if (*c.digitado) {
            teclarCampo(*t, cep, QString::fromLatin1(c.digitado));
        } else {
            // Emptied: the text selected and deleted.
            cep->selectAll();
            QTest::keyClick(cep, Qt::Key_Delete);
            QTest::keyClick(cep, Qt::Key_Return);
            QApplication::processEvents();
        }
        EXPECT_EQ(t->edtcidade->text(), QString::fromLatin1(c.cidade));
        if (!c.recusa) {
            EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
            EXPECT_NE(QApplication::focusWidget(), cep);
            continue;
        }
        const QString mostrado = cep->displayText();
        EXPECT_EQ(d.lastText(), QString::fromLatin1(c.recusa) + QStringLiteral("\r\nF3 - Abre tela de cadastro"));
        EXPECT_EQ(QApplication::focusWidget(), cep);
        EXPECT_EQ(ExtrairDigitos(mostrado), QString::fromLatin1(c.digitado));
        // Gravar clicked from the field: the same refusal, nothing stored.
        d.answerOk();
        telasteste::clicar(t->btnGravar);
        QApplication::processEvents();
        EXPECT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.lastText(), QString::fromLatin1(c.recusa) + QStringLiteral("\r\nF3 - Abre tela de cadastro"));
        EXPECT_EQ(QApplication::focusWidget(), cep);
        EXPECT_EQ(cep->displayText(), mostrado);
        EXPECT_EQ(ler("SELECT COUNT(*) FROM FUNCIONARIO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    }
    d.clear();
    d.answer(ui::Button::No);
    telasteste::clicar(t->btnGravar);
    EXPECT_EQ(linhas("SELECT NOME, CEP FROM FUNCIONARIO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"JOANA|89.010-000"});
}
