// The cost-centre screens and the monthly fixed-expense register, typed by
// keyboard: hours with their derived figures and the save by the button's
// Alt key, depreciation's checks, a payroll entry's lines and total, the
// register's defaults and linked accounts, and the hour-cost run.
#include "costing/campos_centro_custo.h"
#include "costing/telas_costing.h"
#include "costing/ucad_gasto_fixo_mensal.h"
#include "costing/umov_atualizar_custo_hora_mensal_funcionario.h"
#include "costing/umov_depreciacao_centro_custo.h"
#include "costing/umov_horas_trabalhadas_centro_custo.h"
#include "costing/umov_lancamento_salarios_centro_custo.h"
#include "costing/lancamentos_centro_custo.h"
#include "services/lancamento_conta.h"
#include "treasury/regras_pagar.h"
#include "frames/grade_detalhe.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/repeticao.h"
#include "services/relogio.h"
#include "platform/ui/dialogs.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/tratador_programa.h"
#include "tests/support/tela_modal_teste.h"
#include "tests/support/telas_teste.h"
#include "tests/support/titulos_pagar_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <chrono>
#include <functional>
#include <thread>

using testsupport::ScriptedDialogs;
using telasteste::digitar;

namespace {

const QString Obrigatorio = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

class TelasCentroCusto : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 3, 20), QTime(9, 0)); });
        RegistrarTelasCosting();
        concederAcesso({QStringLiteral("frmmov_horas_trabalhadas_centro_custo"),
                        QStringLiteral("frmmov_depreciacao_centro_custo"),
                        QStringLiteral("frmmov_lancamento_salarios_centro_custo"),
                        QStringLiteral("frmcad_gasto_fixo_mensal"),
                        QStringLiteral("frmmov_atualizar_custo_hora_mensal_funcionario")});
        for (int centro : {5, 6})
            executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D)",
                     {{"E", EmpresaAtual}, {"C", centro}, {"D", QStringLiteral("CENTRO %1").arg(centro)}});
        conta("30.10.20.00.001", "SALARIOS", "Analítico");
        conta("30.10.20.00.002", "ENCARGOS", "Analítico");
        conta("30.10.20.00.000", "PESSOAL", "Sintético");
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    void conta(const char* codigo, const char* descricao, const char* tipo, QVariant gasto = {})
    {
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, GASTO_FIXO_MENSAL) VALUES (:E, :C, :D, "
                 ":T, :G)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", descricao}, {"T", tipo}, {"G", gasto}});
    }
    template <class T> std::unique_ptr<T> abrir()
    {
        auto t = std::make_unique<T>();
        t->show();
        QApplication::setActiveWindow(t.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(t.get()));
        return t;
    }
    // Types a value and leaves the field with Tab, as the user goes on.
    static void preencher(QLineEdit* campo, const QString& texto)
    {
        campo->setFocus();
        digitar(campo, texto);
        QTest::keyClick(campo, Qt::Key_Tab);
    }
    // The month typed into its list by its first letters (a new search: the
    // list joins letters typed within its keyboard interval).
    static void mes(QComboBox* lista, const QString& nome)
    {
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        lista->setFocus();
        telasteste::teclar(lista, nome);
    }
    // Another station, on a connection of its own, finds the period free
    // under its lock and stores `insercao`, committing a moment after this
    // station presses F10 on `tela`, whose save then waits for that lock.
    void salvarEnquantoOutraEstacaoGuarda(QWidget& tela, ScriptedDialogs& d,
                                          const std::function<int(db::Transaction&)>& procurar, const char* insercao)
    {
        db::Database outraEstacao = open();
        db::Transaction trB(outraEstacao, db::readCommittedNoWait());
        ASSERT_EQ(procurar(trB), 0);
        db::Query insB(trB, QString::fromUtf8(insercao));
        insB.setInt(QStringLiteral("E"), EmpresaAtual);
        insB.execute();
        testsupport::ConfirmacaoAtrasada commitB(trB);
        const testsupport::TratadorDoPrograma tratador;
        d.answerOk();
        telasteste::teclaDeFuncao(&tela, Qt::Key_F10);
        QApplication::processEvents();
        commitB.esperar();
    }
    void linhaHoras(int numero, int centro, double custo)
    {
        executar("INSERT INTO HORAS_TRABALHADAS_CENTRO_CUSTO (EMPRESA, NUMERO, ANO, MES, CENTRO_CUSTO, CUSTO_FIXO_APROVADO) "
                 "VALUES (:E, :N, 2026, 3, :C, :V)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"C", centro}, {"V", custo}});
    }
};

TEST_P(TelasCentroCusto, HoursTypedWithTheirFiguresAndSavedByTheButtonsAltKey)
{
    executar("INSERT INTO IT_CENTRO_CUSTO_PLANO_CONTAS (EMPRESA, CENTRO_CUSTO, SEQ, PLANO_CONTAS, PERCENTUAL_PLANO_CONTAS) "
             "VALUES (:E, 5, 1, '30.10.20.00.001', 50)",
             {{"E", EmpresaAtual}});
    int seq = 0;
    for (const auto& [conta, valor] : {std::pair{"30.10.20.00.001", 1000.0}, std::pair{"30.10.20.00.002", 200.0}})
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, PLANO_CONTAS, CENTRO_CUSTO, "
                 "EMISSAO, VENCIMENTO, VALOR) VALUES (:E, 'DP', 1, 1, '1', :S, :C, 5, '2026-03-05', '2026-04-05', :V)",
                 {{"E", EmpresaAtual}, {"S", ++seq}, {"C", conta}, {"V", valor}});
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_horas_trabalhadas_centro_custo>();
    EXPECT_EQ(t->edtCadastro->text(), "1");
    EXPECT_EQ(t->edtano->text(), "2026");
    mes(t->cbmes, QStringLiteral("Mar"));
    EXPECT_EQ(t->cbmes->currentText(), QStringLiteral("Março"));
    preencher(t->edtcentro_custo->codeEdit(), "5");
    EXPECT_EQ(t->edtcentro_custo->descriptionEdit()->text(), "CENTRO 5");
    const auto campo = [&](const char* coluna) { return t->campos.value(QString::fromLatin1(coluna)); };
    // Budgeted: 100 + 50 + 10 + 5 - 8 - 7 available, 80 % of them worked.
    for (const auto& [coluna, valor] :
         {std::pair{"HORA_MAQUINA_INSTALADA_ORC", "100"}, std::pair{"HORA_HOMEM_INSTALADA_ORC", "50"},
          std::pair{"HORA_EXTRA_ORC", "10"}, std::pair{"HORA_RECEBIDA_BANCO_HORAS_ORC", "5"},
          std::pair{"HORA_PARADA_BANCO_HORAS_ORC", "8"}, std::pair{"HORA_FALTA_ORC", "7"},
          std::pair{"PERCENTUAL_NIVEL_OCUPACAO_ORC", "80"}})
        preencher(campo(coluna), QString::fromLatin1(valor));
    EXPECT_EQ(campo("HORA_DISPONIVEL_PRODUCAO_ORC")->text(), "150,00");
    EXPECT_EQ(campo("HORAS_TRABALHADAS_ORC")->text(), "120,00");
    // Actual: 0 hours leave the cost typed; 120 hours give (500 + 200) / 120.
    preencher(campo("CUSTO_HORA_REALIZADO"), "9,99");
    preencher(campo("HORAS_TRABALHADAS_REAL"), "0");
    EXPECT_EQ(campo("CUSTO_HORA_REALIZADO")->text(), "9,99");
    preencher(campo("HORAS_TRABALHADAS_REAL"), "120");
    EXPECT_EQ(campo("CUSTO_HORA_REALIZADO")->text(), "5,83");

    // In the last approved field, the "&Gravar" button's Alt key saves; its
    // letter never reaches the number being typed.
    QLineEdit* aprovado = campo("CUSTO_FIXO_APROVADO");
    aprovado->setFocus();
    digitar(aprovado, "12,5");
    QTest::keyClick(aprovado, Qt::Key_G, Qt::AltModifier);
    EXPECT_FALSE(aprovado->text().contains(QLatin1Char('g'), Qt::CaseInsensitive));
    ASSERT_TRUE(QTest::qWaitFor([&] { return t->edtCadastro->text() == "2"; }));
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    EXPECT_EQ(linhas("SELECT NUMERO, ANO, MES, CENTRO_CUSTO, HORA_DISPONIVEL_PRODUCAO_ORC, HORAS_TRABALHADAS_ORC, "
                     "CUSTO_HORA_REALIZADO, CUSTO_FIXO_APROVADO, DATA FROM HORAS_TRABALHADAS_CENTRO_CUSTO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"1|2026|3|5|150|120|5.83|12.5|"});

    // The centre typed again for that month loads the stored row, whose
    // period then stays as stored.
    mes(t->cbmes, QStringLiteral("Mar"));
    preencher(t->edtcentro_custo->codeEdit(), "5");
    EXPECT_EQ(t->edtCadastro->text(), "1");
    EXPECT_TRUE(LinhaGuardada(*t));
    EXPECT_TRUE(t->edtano->isReadOnly());
    EXPECT_FALSE(t->edtcentro_custo->isEnabled());
    EXPECT_EQ(campo("CUSTO_FIXO_APROVADO")->text(), "12,50");
    t->close();
}

TEST_P(TelasCentroCusto, HoursRowDeletedByItsKeyLeavesASamePeriodTwin)
{
    // Older data may hold two rows of one period; only the one shown goes.
    linhaHoras(1, 5, 10);
    linhaHoras(2, 5, 20);
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_horas_trabalhadas_centro_custo>();
    preencher(t->edtCadastro, "2");
    EXPECT_EQ(t->campos.value(QStringLiteral("CUSTO_FIXO_APROVADO"))->text(), "20,00");
    d.answer(ui::Button::Yes);
    t->btnExcluir->click();
    EXPECT_EQ(d.lastText(), "Confirma a exclusão permanente do registro?");
    EXPECT_EQ(linhas("SELECT NUMERO, CUSTO_FIXO_APROVADO FROM HORAS_TRABALHADAS_CENTRO_CUSTO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"1|10"});

    // A new row of a period another station stored meanwhile is refused at save.
    mes(t->cbmes, QStringLiteral("Mar"));
    preencher(t->edtcentro_custo->codeEdit(), "6");
    EXPECT_FALSE(LinhaGuardada(*t));
    linhaHoras(7, 6, 30);
    d.answerOk();
    t->btnGravar->click();
    EXPECT_EQ(d.lastText(), "O Centro de Custo já possui Horas Trabalhadas lançadas neste Mês ( Número 7 ). Verifique...");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM HORAS_TRABALHADAS_CENTRO_CUSTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
    // The refused row is still the user's: leaving asks, and dropping it saves nothing.
    d.answer(ui::Button::No);
    EXPECT_TRUE(t->close());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM HORAS_TRABALHADAS_CENTRO_CUSTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
}

// Another station stores the same centre and month while this one saves its
// new row: the period is looked for again where the row is stored, after the
// other station's store, and this row is refused.
TEST_P(TelasCentroCusto, HoursOfAPeriodStoredMeanwhileByAnotherStationAreNotStoredTwice)
{
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_horas_trabalhadas_centro_custo>();
    mes(t->cbmes, QStringLiteral("Mar"));
    preencher(t->edtcentro_custo->codeEdit(), "6");
    ASSERT_FALSE(LinhaGuardada(*t));

    salvarEnquantoOutraEstacaoGuarda(
        *t, d, [](db::Transaction& tr) { return centrocusto::HorasDoPeriodoTravado(tr, EmpresaAtual, 2026, 3, 6, 0); },
        "INSERT INTO HORAS_TRABALHADAS_CENTRO_CUSTO (EMPRESA, NUMERO, ANO, MES, CENTRO_CUSTO, CUSTO_FIXO_APROVADO) "
        "VALUES (:E, 9, 2026, 3, 6, 30)");
    EXPECT_EQ(d.lastText(), "O Centro de Custo já possui Horas Trabalhadas lançadas neste Mês ( Número 9 ). Verifique...");
    EXPECT_EQ(ler("SELECT LIST(NUMERO) FROM HORAS_TRABALHADAS_CENTRO_CUSTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              "9");
    d.answer(ui::Button::No);
    EXPECT_TRUE(t->close());
}

TEST_P(TelasCentroCusto, DepreciationChecksValueThenAccountAndOneRowPerPeriod)
{
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_depreciacao_centro_custo>();
    // The value is checked before anything else.
    d.answerOk();
    t->btnGravar->click();
    EXPECT_EQ(d.lastText(), "Valor da Depreciação" + Obrigatorio);
    EXPECT_TRUE(t->edtvalor->hasFocus());
    preencher(t->edtvalor, "350");
    preencher(t->edtcentro_custo->codeEdit(), "5");
    preencher(t->edtplano_contas->codeEdit(), "30102000000");
    EXPECT_EQ(t->edtplano_contas->descriptionEdit()->text(), "PESSOAL");
    d.answerOk();
    t->btnGravar->click();
    EXPECT_EQ(d.lastText(), "O Plano de Contas 30.10.20.00.000 PESSOAL é do Tipo Sintético\nSomente é permitido lançar "
                            "Plano de Contas do Tipo Analítico. Verifique...");
    // Without year or month the row is stored (month 0).
    preencher(t->edtplano_contas->codeEdit(), "30102000001");
    t->btnGravar->click();
    EXPECT_EQ(linhas("SELECT NUMERO, ANO, MES, VALOR, CENTRO_CUSTO, PLANO_CONTAS FROM DEPRECIACAO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"1||0|350|5|30.10.20.00.001"});

    // March: stored, and the next new row keeps the month.
    preencher(t->edtano, "2026");
    mes(t->cbmes, QStringLiteral("Mar"));
    preencher(t->edtvalor, "120");
    preencher(t->edtcentro_custo->codeEdit(), "5");
    preencher(t->edtplano_contas->codeEdit(), "30102000001");
    t->btnGravar->click();
    EXPECT_EQ(t->cbmes->currentIndex(), 2);
    EXPECT_EQ(t->edtCadastro->text(), "3");
    // The same centre and account in that month load the stored row.
    preencher(t->edtano, "2026");
    preencher(t->edtcentro_custo->codeEdit(), "5");
    d.answerOk();
    preencher(t->edtplano_contas->codeEdit(), "30102000001");
    EXPECT_EQ(d.lastText(),
              "Já existe Depreciação lançada para o Centro de Custos e Plano de Contas informado. Verifique!");
    EXPECT_EQ(t->edtCadastro->text(), "2");
    EXPECT_EQ(t->edtvalor->text(), "120,00");
    EXPECT_TRUE(LinhaGuardada(*t));
    t->close();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM DEPRECIACAO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
}

// Another station stores the same centre, account and month while this one
// saves its new row: the period is looked for again where the row is stored,
// after the other station's store, and this row is refused.
TEST_P(TelasCentroCusto, DepreciationOfAPeriodStoredMeanwhileByAnotherStationIsNotStoredTwice)
{
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_depreciacao_centro_custo>();
    preencher(t->edtano, "2026");
    mes(t->cbmes, QStringLiteral("Mar"));
    preencher(t->edtvalor, "120");
    preencher(t->edtcentro_custo->codeEdit(), "5");
    preencher(t->edtplano_contas->codeEdit(), "30102000001");
    ASSERT_FALSE(LinhaGuardada(*t));

    salvarEnquantoOutraEstacaoGuarda(
        *t, d,
        [](db::Transaction& tr) {
            return centrocusto::DepreciacaoDoPeriodoTravada(tr, EmpresaAtual, 2026, 3, 5,
                                                            QStringLiteral("30.10.20.00.001"), 0);
        },
        "INSERT INTO DEPRECIACAO (EMPRESA, NUMERO, ANO, MES, VALOR, CENTRO_CUSTO, PLANO_CONTAS) VALUES (:E, 9, 2026, "
        "3, 80, 5, '30.10.20.00.001')");
    EXPECT_EQ(d.lastText(),
              "Já existe Depreciação lançada para o Centro de Custos e Plano de Contas informado. Verifique!");
    EXPECT_EQ(linhas("SELECT NUMERO, VALOR FROM DEPRECIACAO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"9|80"});
    d.answer(ui::Button::No);
    EXPECT_TRUE(t->close());
}

// Another station stores a payroll entry of the same centre and month while
// this one saves its new entry: the period is looked for again under the
// centre's lock before the entry is stored, and this one is told so in the
// check's words (the period's key alone would tell a number taken).
TEST_P(TelasCentroCusto, PayrollOfAPeriodStoredMeanwhileByAnotherStationIsToldInTheChecksWords)
{
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_lancamento_salarios_centro_custo>();
    preencher(t->edtcentro_custo->codeEdit(), "5");
    // Leaving the salary stores the entry before its lines: it is saved by F10.
    t->edtsalario_liquido->setFocus();
    digitar(t->edtsalario_liquido, "1800");
    ASSERT_FALSE(LinhaGuardada(*t));
    salvarEnquantoOutraEstacaoGuarda(
        *t, d, [](db::Transaction& tr) { return centrocusto::FolhaDoPeriodoTravada(tr, EmpresaAtual, 2026, 3, 5, 0); },
        "INSERT INTO FOLHA_PAGAMENTO (EMPRESA, NUMERO, ANO, MES, CENTRO_CUSTO, SALARIO_LIQUIDO) VALUES (:E, 9, 2026, 3, "
        "5, 700)");
    EXPECT_EQ(d.lastText(), "O Centro de Custo já possui Folha de Pagamento Lançada no Sistema. Verifique...\n"
                            "Nº Lançamento      ==>  9\nAno                   ==>  2026\nMês                   ==>  3");
    EXPECT_EQ(linhas("SELECT NUMERO, SALARIO_LIQUIDO FROM FOLHA_PAGAMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"9|700"});
    d.answer(ui::Button::No);
    EXPECT_TRUE(t->close());
}

// Another station pays the payroll's title while this one asks whether to
// delete the entry: the question counted no payment (nothing asked about
// paid titles, no password), so the deletion is refused and the payment and
// its cash stay.
TEST_P(TelasCentroCusto, PayrollTitlePaidByAnotherStationWhileTheDeletionAsksIsNotDeleted)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 231, 'FOLHA')", e);
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', "
             "'Conta Corrente', 0)",
             e);
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
             "'Financeiro')",
             e);
    executar("INSERT INTO FOLHA_PAGAMENTO (EMPRESA, NUMERO, ANO, MES, CENTRO_CUSTO, SALARIO_LIQUIDO, FORNECEDOR) "
             "VALUES (:E, 1, 2026, 3, 5, 1800, 231)",
             e);
    const ChaveTituloPagar titulo{centrocusto::DocumentoFolhaPagamento, 231, 1, QStringLiteral("1"), 1};
    {
        db::Transaction tr(banco);
        LancarContaCorrente(tr, 1, "Abertura", "", "receita", "", "01/03/2026", 1000, 0);
        tr.commit();
    }
    testepagar::tituloEmAberto(banco, EmpresaAtual, titulo, 1800, QDate(2026, 3, 5), QStringLiteral("FP 1"));
    ScriptedDialogs d;
    const testsupport::TratadorDoPrograma tratador;
    auto t = abrir<Tfrmmov_lancamento_salarios_centro_custo>();
    preencher(t->edtCadastro, "1");
    ASSERT_EQ(t->edtsalario_liquido->text(), "1.800,00");

    const db::Database estacaoB = open();
    d.answer(ui::Button::Yes,
             [&] { testepagar::pagarEmDinheiro(estacaoB, titulo, 50, QDate(2026, 3, 20), 1, 1, QStringLiteral("FOLHA")); });
    d.answerOk();
    telasteste::clicar(t->btnExcluir);
    QApplication::processEvents();
    ASSERT_GE(d.shown().size(), 2u);
    EXPECT_EQ(d.shown().front().text, QStringLiteral("Confirma a exclusão permanente do registro?"));
    EXPECT_EQ(d.lastText(), MensagemTituloPagarAlterado(titulo));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM FOLHA_PAGAMENTO WHERE EMPRESA = :E", e), "1");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E", e), "1");
    EXPECT_EQ(ler("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 1", e), "950");
    t->close();
}

TEST_P(TelasCentroCusto, PayrollEntryKeepsTheSumOfItsLinesAndOneEntryPerPeriod)
{
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_lancamento_salarios_centro_custo>();
    EXPECT_EQ(t->edtCadastro->text(), "1");
    EXPECT_EQ(t->edtano->text(), "2026");
    EXPECT_EQ(t->cbmes->currentText(), QStringLiteral("Março"));
    EXPECT_FALSE(t->btnvencimento->isEnabled());
    d.answerOk();
    t->btnGravar->click();
    EXPECT_EQ(d.lastText(), "Centro de Custo" + Obrigatorio);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM FOLHA_PAGAMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");

    preencher(t->edtcentro_custo->codeEdit(), "5");
    preencher(t->edtsalario_liquido, "1800");
    ASSERT_TRUE(GravarAntesDaGrade(*t));
    GradeDetalhe* g = t->RxDBGrid1;
    const auto linha = [&](const QString& conta, const QString& valor) {
        g->dados.append();
        g->dados.field(QStringLiteral("PLANO_CONTAS")).setText(conta);
        g->dados.field(QStringLiteral("VALOR")).setText(valor);
        return t->gravarItem();
    };
    EXPECT_TRUE(linha("30102000001", "2000"));
    EXPECT_EQ(g->dados.field(QStringLiteral("DESCRICAO_PLANO_CONTAS")).asString(), "SALARIOS");
    EXPECT_TRUE(linha("30102000002", "450,55"));
    // An amount of 0 is told and the line goes; an account the chart lacks
    // is refused where it is typed, naming the column, and reaches no line.
    d.answerOk();
    linha("30102000002", "0");
    EXPECT_EQ(d.lastText(), "Valor não Informado. Verifique...");
    g->dados.cancel();
    g->dados.append();
    d.answerOk();
    EXPECT_THROW(g->dados.field(QStringLiteral("PLANO_CONTAS")).setText("9999999999"), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), QString::fromUtf8("O código 99.99.99.99.99 não está cadastrado em Plano Contas. Verifique..."));
    EXPECT_TRUE(g->dados.field(QStringLiteral("PLANO_CONTAS")).isNull());
    g->dados.cancel();
    EXPECT_EQ(linhas("SELECT PLANO_CONTAS, VALOR FROM IT_FOLHA_PAGAMENTO WHERE EMPRESA = :E ORDER BY SEQ",
                     {{"E", EmpresaAtual}}),
              (QStringList{"30.10.20.00.001|2000", "30.10.20.00.002|450.55"}));
    EXPECT_EQ(t->edttotal->text(), "2.450,55");
    EXPECT_EQ(ler("SELECT TOTAL_SALARIO FROM FOLHA_PAGAMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2450.55");
    t->btnGravar->setFocus();
    t->btnGravar->click();
    EXPECT_EQ(t->edtCadastro->text(), "2");
    EXPECT_EQ(linhas("SELECT NUMERO, ANO, MES, CENTRO_CUSTO, SALARIO_LIQUIDO, FORNECEDOR FROM FOLHA_PAGAMENTO WHERE "
                     "EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"1|2026|3|5|1800|231"});

    // The same centre in the same month brings the stored entry back.
    d.answerOk();
    preencher(t->edtcentro_custo->codeEdit(), "5");
    EXPECT_TRUE(d.lastText().startsWith("O Centro de Custo já possui Folha de Pagamento Lançada no Sistema. Verifique...\n"
                                        "Nº Lançamento      ==>  1"));
    EXPECT_EQ(t->edtCadastro->text(), "1");
    EXPECT_EQ(t->edttotal->text(), "2.450,55");
    t->close();
}

TEST_P(TelasCentroCusto, ExpenseRegisterDefaultsLinkedAccountsAndSupplierType)
{
    executar("INSERT INTO TIPO_FORNECEDOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'SERVICOS')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    auto t = abrir<Tfrmcad_gasto_fixo_mensal>();
    EXPECT_EQ(t->edtCadastro->text(), "1");
    EXPECT_EQ(t->cbtipo_gasto_mensal->currentText(), "Custo Fixo");
    for (QCheckBox* c : {static_cast<QCheckBox*>(t->cbinativo), static_cast<QCheckBox*>(t->cbrateia_gasto_mensal),
                         static_cast<QCheckBox*>(t->cbvencimento_no_proximo_mes)})
        EXPECT_FALSE(c->isChecked()) << c->text().toStdString();
    ASSERT_EQ(t->dbplano_contas->rowCount(), 1); // a new expense: one empty row
    EXPECT_TRUE(t->dbplano_contas->item(0, 0)->text().isEmpty());

    preencher(t->edtdescricao, "aluguel");
    preencher(t->edtdia_vencimento, "31");
    // A supplier type not on file is refused naming the field, the typing
    // kept; emptied, the save then asks for it.
    const size_t antesCodigo = d.shown().size();
    d.answerOk();
    preencher(t->edttipo_fornecedor->codeEdit(), "9");
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 9 não está cadastrado em Tipo Fornecedor")))
        << d.lastText().toStdString();
    EXPECT_EQ(t->edttipo_fornecedor->codeEdit()->text(), "9");
    preencher(t->edttipo_fornecedor->codeEdit(), "");
    EXPECT_EQ(d.shown().size(), antesCodigo + 1);
    d.answerOk();
    t->btnGravar->click();
    EXPECT_EQ(d.lastText(), "Tipo de Fornecedor" + Obrigatorio);
    preencher(t->edttipo_fornecedor->codeEdit(), "3");
    EXPECT_EQ(t->edttipo_fornecedor->descriptionEdit()->text(), "SERVICOS");
    t->btnGravar->click();
    EXPECT_EQ(linhas("SELECT CADASTRO, DESCRICAO, DIA_VENCIMENTO, TIPO_GASTO_MENSAL, TIPO_FORNECEDOR, INATIVO, "
                     "RATEIA_GASTO_MENSAL, VENCIMENTO_NO_PROXIMO_MES FROM GASTO_FIXO_MENSAL WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"1|ALUGUEL|31|Custo Fixo|3|1|1|1"});

    // Its linked accounts, by description; still linked, it is not deleted.
    conta("30.20.10.00.002", "LOCACAO DEPOSITO", "Analítico", 1);
    conta("30.20.10.00.001", "ALUGUEL LOJA", "Analítico", 1);
    preencher(t->edtCadastro, "1");
    ASSERT_EQ(t->dbplano_contas->rowCount(), 2);
    EXPECT_EQ(t->dbplano_contas->item(0, 1)->text(), "ALUGUEL LOJA");
    EXPECT_EQ(t->dbplano_contas->item(1, 0)->text(), "30.20.10.00.002");
    d.answerOk();
    t->btnExcluir->click();
    EXPECT_EQ(d.lastText(), "Exclusão não permitida. O registro está sendo utilizado em: Plano de Contas. Verifique...");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM GASTO_FIXO_MENSAL WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    t->close();
}

// In the accounts grid Enter goes to the next cell; on the first column of a
// row without an account, and past the last cell, to "Rateia Gasto Mensal".
TEST_P(TelasCentroCusto, EnterInTheExpenseAccountsGridGoesCellByCell)
{
    executar("INSERT INTO GASTO_FIXO_MENSAL (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'ALUGUEL')",
             {{"E", EmpresaAtual}});
    conta("30.20.10.00.001", "ALUGUEL LOJA", "Analítico", 1);
    conta("30.20.10.00.002", "LOCACAO DEPOSITO", "Analítico", 1);
    ScriptedDialogs d;
    auto t = abrir<Tfrmcad_gasto_fixo_mensal>();
    QTableWidget* g = t->dbplano_contas;
    ASSERT_EQ(g->rowCount(), 1); // a new expense: one empty row
    g->setCurrentCell(0, 0);
    telasteste::teclaNoCampo(g, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), t->cbrateia_gasto_mensal);

    preencher(t->edtCadastro, "1");
    ASSERT_EQ(g->rowCount(), 2);
    const struct {
        QPoint de;
        QWidget* foco;
        QPoint para;
    } casos[] = {{{0, 0}, g, {0, 1}}, {{0, 1}, g, {1, 0}}, {{1, 0}, g, {1, 1}}, {{1, 1}, t->cbrateia_gasto_mensal, {1, 1}}};
    for (const auto& c : casos) {
        g->setCurrentCell(c.de.x(), c.de.y());
        telasteste::teclaNoCampo(g, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), c.foco) << "from " << c.de.x() << "," << c.de.y();
        EXPECT_EQ(QPoint(g->currentRow(), g->currentColumn()), c.para) << "from " << c.de.x() << "," << c.de.y();
    }
    t->close();
}

TEST_P(TelasCentroCusto, HourCostRunNamesEmployeesLeftWithoutTheUnhealthyAddition)
{
    // The screen reads the company's parameters as it opens.
    executar("INSERT INTO PARSIS (EMPRESA, PERCENTUAL_ENCARGOS_SOCIAIS, SALARIO_MINIMO) VALUES (:E, 80, 1412)",
             {{"E", EmpresaAtual}});
    const auto funcionario = [&](int codigo, const char* nome, const char* tipo, double salario, const char* insalubre) {
        executar("INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME, TIPO_SALARIO, SALARIO, QUANTIDADE_HORAS_MENSAIS, "
                 "ADICIONAL_NOTURNO, ADICIONAL_INSALUBRIDADE, GRAU_INSALUBRIDADE) VALUES (:E, :C, :N, :T, :S, 0, '1', "
                 ":I, 20)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", nome}, {"T", tipo}, {"S", salario}, {"I", insalubre}});
    };
    funcionario(1, "ANA", "Por Hora", 15, "1");
    funcionario(2, "BETO", "Mensal", 2200, "2");
    ScriptedDialogs d;
    d.answerOk();
    auto t = abrir<Tfrmmov_atualizar_custo_hora_mensal_funcionario>();
    EXPECT_TRUE(t->btngerar->hasFocus());
    QTest::keyClick(t->btngerar, Qt::Key_F10);
    EXPECT_EQ(d.lastText(), "Alteração do Custo da Hora Mensal do Funcionário Alterado...\n\nFuncionários sem Quantidade "
                            "de Horas Mensais, sem o Adicional de Insalubridade:\nBETO ( 2 )");
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(linhas("SELECT CADASTRO, CUSTO_HORA_MENSAL FROM FUNCIONARIO WHERE EMPRESA = :E ORDER BY CADASTRO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|27", "2|0"}));
    // One history row per employee and per centre (the two of the set-up).
    EXPECT_EQ(ler("SELECT COUNT(*) FROM LOG_SISTEMA WHERE EMPRESA = :E AND OBSERVACAO = 'Alteração do Custo da Hora Mensal'",
                  {{"E", EmpresaAtual}}),
              "4");
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(TelasCentroCusto);
