// Customer service calls: opened for one customer from every screen, saved
// with the user who saved them, with an optional quote.
#include "parties/chamado_cliente.h"
#include "parties/tests/historico_teste.h"
#include "parties/ucons_historico_cliente.h"
#include "parties/umov_servico_atendimento_cliente.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/tela_modal_teste.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

// Drives the service call screen on seeded customers, calls and one quote, and checks the form,
// its list and the stored row. The tests steer the screen through global variables: ClienteAtual,
// NumeroDocumento and OrcamentoChamadoCliente are set before it is shown, since it takes its
// customer and quote from them. Where an opener shows the screen modally, the checks run in a
// callback registered beforehand. The globals outlive a test, so each test sets those it depends
// on.
class ServicoAtendimento : public Historico {
protected:
    // The base set-up runs first, as the rows below need its database and company. Calls 1 and 3
    // belong to customer 5 and call 2 to customer 6, so the next free number is 4 and another
    // customer's call lies between the two.
    void SetUp() override
    {
        Historico::SetUp();
        concederAcesso({QStringLiteral("frmmov_servico_atendimento_cliente")});
        cliente(empresa, 5, QStringLiteral("CLIENTE CINCO"));
        cliente(empresa, 6, QStringLiteral("CLIENTE SEIS"));
        chamado(1, 5, "PRIMEIRO");
        chamado(2, 6, "DE OUTRO");
        chamado(3, 5, "TERCEIRO");
        executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, CLIENTE) VALUES (:E, 40, 5)", {{"E", empresa}});
        OrcamentoChamadoCliente = 0;
    }
    // Stores a call by SQL, past the screen's checks. The customer's name is the fixed text
    // 'NOME', so a test that finds "CLIENTE CINCO" knows the screen took it from the customer and
    // not from an older call.
    void chamado(int numero, int cli, const char* descricao)
    {
        executar("INSERT INTO SERVICO_ATENDIMENTO_CLIENTE (EMPRESA, NUMERO, EMISSAO, CLIENTE, NOME_CLIENTE, DESCRICAO, "
                 "STATUS, USUARIO_SISTEMA) VALUES (:E, :N, :D, :C, 'NOME', :DS, 'Pendente', 1)",
                 {{"E", empresa}, {"N", numero}, {"D", hoje.startOfDay()}, {"C", cli}, {"DS", descricao}});
    }
    // Finds the column by its caption in the grid, so renaming the caption breaks these checks.
    static QStringList numerosLista(Tfrmmov_servico_atendimento_cliente& t) { return coluna(t.dbsac, "Número"); }
};

TEST_P(ServicoAtendimento, EveryOpenerListsTheCustomersCalls)
{
    // The history's "S.A.C." and the receivable screens: a new call of the customer.
    ClienteAtual = 5;
    Tfrmcons_historico_cliente historico;
    historico.show();
    QApplication::processEvents();
    // The checks sit in a callback; without this flag a screen that failed to open would skip them
    // all and the test would still pass.
    bool aberto = false;
    telasteste::aoAbrirModal([&aberto](QWidget* janela) {
        auto* t = qobject_cast<Tfrmmov_servico_atendimento_cliente*>(janela);
        ASSERT_TRUE(t);
        aberto = true;
        // Numbers run through the company and not per customer: the highest stored is 3, so the
        // new call is 4, though the list shows only 1 and 3.
        EXPECT_EQ(t->edtCadastro->text(), QStringLiteral("4"));
        EXPECT_EQ(t->query1->field("CLIENTE").asInt(), 5);
        EXPECT_EQ(t->query1->field("NOME_CLIENTE").asString(), QStringLiteral("CLIENTE CINCO"));
        EXPECT_EQ(numerosLista(*t), QStringList({"1", "3"}));
        t->close();
    });
    historico.btnsacClick();
    EXPECT_TRUE(aberto);
    EXPECT_EQ(ClienteAtual, 5);
    historico.close();

    // The agenda: the call chosen, its customer taken as the current one.
    aberto = false;
    // Emptied first, so that the 6 expected below can only come from call 2.
    ClienteAtual = 0;
    telasteste::aoAbrirModal([&aberto](QWidget* janela) {
        auto* t = qobject_cast<Tfrmmov_servico_atendimento_cliente*>(janela);
        ASSERT_TRUE(t);
        aberto = true;
        EXPECT_EQ(t->edtCadastro->text(), QStringLiteral("2"));
        EXPECT_EQ(t->medescricao->toPlainText(), QStringLiteral("DE OUTRO"));
        EXPECT_EQ(ClienteAtual, 6);
        EXPECT_EQ(numerosLista(*t), QStringList({"2"}));
        t->close();
    });
    // No customer is given, only call 2; the callback has to be registered by now, because the
    // call shows the window.
    AbrirChamadoCliente(0, 2);
    EXPECT_TRUE(aberto);
}

TEST_P(ServicoAtendimento, NewCallSavedStepsAndOtherCustomersNumber)
{
    ClienteAtual = 5;
    NumeroDocumento = 0;
    Tfrmmov_servico_atendimento_cliente t;
    t.show();
    QApplication::processEvents();
    // Another customer's call typed in the number: a new call instead.
    telasteste::digitar(t.edtCadastro, QStringLiteral("2"));
    t.saiuCodigo();
    EXPECT_EQ(t.edtCadastro->text(), QStringLiteral("4"));
    EXPECT_EQ(t.query1->field("CLIENTE").asInt(), 5);
    // F8 from call 1 passes over the other customer's call 2.
    t.carregar(1);
    // The next stored number after 1 is 2, of customer 6; the step has to land on 3.
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text(), QStringLiteral("3"));

    // On a cleared screen the date is refused before the description, so the two refusals are met
    // one after the other.
    t.limpar();
    {
        ScriptedDialogs d;
        d.answerOk();
        t.gravar(ui::Trigger::Button);
        EXPECT_EQ(d.lastText(), QStringLiteral("Emissão do S.A.C. não Informado ou Inválido. Verifique..."));
    }
    // Entering the empty date field fills in today, which lets the next save get as far as the
    // description.
    t.edtemissao->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(t.edtemissao->text(), hoje.toString("dd/MM/yyyy"));
    {
        ScriptedDialogs d;
        d.answerOk();
        t.gravar(ui::Trigger::Button);
        EXPECT_EQ(d.lastText(),
                  QStringLiteral("Descrição do S.A.C. não informado. Preencha o campo para poder salvar o registro..."));
    }
    t.medescricao->setPlainText(QStringLiteral("LIGAR NA SEGUNDA"));
    UsuarioAtual = 1;
    t.gravar(ui::Trigger::Button);
    // A null in any joined column makes the whole text null, so one comparison covers them all;
    // only the date is guarded by COALESCE. The inner cast drops the time of day.
    EXPECT_EQ(ler("SELECT CLIENTE || '|' || NOME_CLIENTE || '|' || STATUS || '|' || USUARIO_SISTEMA || '|' || "
                  "CAST(DESCRICAO AS VARCHAR(100)) || '|' || COALESCE(CAST(CAST(EMISSAO AS DATE) AS VARCHAR(10)), '') "
                  "FROM SERVICO_ATENDIMENTO_CLIENTE WHERE EMPRESA = :E AND NUMERO = 4",
                  {{"E", empresa}}),
              QStringLiteral("5|CLIENTE CINCO|Pendente|1|LIGAR NA SEGUNDA|") + hoje.toString("yyyy-MM-dd"));
    EXPECT_EQ(historico().value(0), QStringLiteral("Inclusão|LIGAR NA SEGUNDA ( 4 )"));
    EXPECT_EQ(numerosLista(t), QStringList({"1", "3", "4"}));
    t.close();
}

TEST_P(ServicoAtendimento, QuoteTypedChosenClearedAndHandedOver)
{
    ClienteAtual = 5;
    NumeroDocumento = 0;
    // Set before the screen is built: it hands quote 40 over to the new call.
    OrcamentoChamadoCliente = 40;
    Tfrmmov_servico_atendimento_cliente t;
    t.show();
    QApplication::processEvents();
    EXPECT_EQ(t.query1->field("NUMERO_ORCAMENTO").asInt(), 40);
    {
        ScriptedDialogs d;
        d.answerOk();
        // Quote 99 does not exist, so the message comes and 40 stays.
        t.query1->field("NUMERO_ORCAMENTO").setText(QStringLiteral("99"));
        EXPECT_EQ(d.lastText(), QStringLiteral("Número do Orçamento Inválido. Verifique..."));
        EXPECT_EQ(t.query1->field("NUMERO_ORCAMENTO").asInt(), 40);
    }
    // Empty text leaves 40 in place too.
    t.query1->field("NUMERO_ORCAMENTO").setText(QString());
    EXPECT_EQ(t.query1->field("NUMERO_ORCAMENTO").asInt(), 40);
    executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, CLIENTE) VALUES (:E, 41, 5)", {{"E", empresa}});
    t.query1->field("NUMERO_ORCAMENTO").setText(QStringLiteral("41"));
    EXPECT_EQ(t.query1->field("NUMERO_ORCAMENTO").asInt(), 41);
    // The quote lookup lists the customer's quotes only (bound) and answers the one chosen.
    RegistrarFormulario(QStringLiteral("Tfrmcons_orcamento"), []() -> QWidget* {
        // Checked while the lookup is being created, as the filter is empty again once
        // pesquisarOrcamento returns.
        EXPECT_EQ(FiltroPesquisa.condicoes.size(), 1);
        EXPECT_EQ(FiltroPesquisa.condicoes.value(0).coluna, QStringLiteral("CLIENTE"));
        EXPECT_EQ(FiltroPesquisa.condicoes.value(0).valor, QVariant(5));
        EXPECT_EQ(IndicePesquisaNome, QStringLiteral("IDXEMISSAO_ORCAMENTO"));
        CodigoSelecionado = 40;
        auto* d = new QDialog;
        // Accepts the dialog as soon as its event loop runs; accepting it here would come before
        // it is shown.
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    t.pesquisarOrcamento();
    EXPECT_EQ(t.query1->field("NUMERO_ORCAMENTO").asInt(), 40);
    // A filter left behind would narrow the next lookup opened.
    EXPECT_TRUE(FiltroPesquisa.vazio());
    t.close();
    OrcamentoChamadoCliente = 0;
}

KELMARIS_ON_BOTH_ENGINES(ServicoAtendimento);
