// The payment condition with its portfolio grid and the renegotiation's
// picker offscreen, with scripted dialogs.
#include "receivables/umov_contas_receber_condicao_pagamento.h"
#include "services/importacao_documentos.h"
#include "receivables/umov_contas_receber_condicao_pagamento_vencimentos_carteira.h"
#include "receivables/umov_contas_receber_seleciona_titulo.h"
#include "receivables/umov_renegociacao_titulo_cliente.h"
#include "services/relogio.h"
#include "tests/support/dinheiro_teste.h"
#include "frames/formularios.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "tests/support/titulos_receber_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace {

// Runs the customer renegotiation screens against a real test database, checking what the widgets
// show, which dialogs appear and which rows end up stored. Each test seeds its rows, opens a
// screen, drives it by direct handler calls or simulated input, then compares the widgets and the
// tables. Dialog answers are queued before the action that raises them, because the dialog opens
// and closes inside that call. The station clock is pinned to this date, so days overdue, interest
// and due dates come out as fixed numbers. Several tests change a row after a screen has loaded
// it, to check that the save or deletion is refused and the newer data kept.
const QDate HojeTelaRenegociacao(2024, 6, 30);
constexpr int ClienteTelaRenegociacao = 71;

} // namespace

// Shared fixture: it stores the minimum the screens need (customer, cash account, payment form,
// parameters) and offers helpers to add titles and read their marks. The tests add the other codes
// they need themselves, so a new test must not count on, for example, a chart of accounts row
// being there.
class TelasRenegociacao : public TesteComModulo {
protected:
    void SetUp() override
    {
        // The base goes first: the inserts below already use its connection and EmpresaAtual.
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        // The clock is replaced for the whole process, not just for this fixture, which is why
        // TearDown has to take it back.
        DefinirRelogioEstacao([] { return QDateTime(HojeTelaRenegociacao, QTime(10, 0)); });
        // The credit limit of 500 is what the picker test later reads back as "500,00".
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, LIMITE_CREDITO) VALUES (:E, :C, 'CLIENTE', 500)",
                 {{"E", EmpresaAtual}, {"C", ClienteTelaRenegociacao}});
        // Account 1 starts at zero, so a balance read later is exactly the money the test moved: a
        // 100.00 receipt leaves 100.
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', 'Caixa', "
                 "0)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
                 "'Financeiro')",
                 {{"E", EmpresaAtual}});
        // The monthly rate here is 3, different from the rates the titles are given, so a screen
        // that took this one instead of the title's own would show other interest.
        executar("INSERT INTO PARSIS (EMPRESA, JUROS_DIAS_ATRAZO, FORMA_PAGAMENTO_DINHEIRO, JURO_ATRAZO_MENSAL) VALUES "
                 "(:E, 0, 1, 3)",
                 {{"E", EmpresaAtual}});
    }
    void TearDown() override
    {
        // Done before the base teardown, so that no later test in the same process inherits the
        // fixed date.
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    // Stores an open invoice title whose due date is counted back from the fixed today: 30 gives
    // 31/05/2024, while a negative value lies ahead, so -5 gives 05/07/2024. The issue date is 90
    // days back, which keeps it before the due date for delays under 90. The full value is also
    // the balance, as nothing has been received.
    void titulo(int numero, double valor, int diasAtraso, double taxa)
    {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, SALDO_LIQUIDO, VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, VALOR_DESPESA, "
                 "TAXA_JUROS_MENSAL, REFERENCIA) VALUES (:E, 'NF', :C, :N, 1, 1, :EM, :V, :VALOR, :VALOR, :VALOR, 0, "
                 "0, 0, 0, :T, 'NF')",
                 {{"E", EmpresaAtual}, {"C", ClienteTelaRenegociacao}, {"N", numero},
                  {"EM", HojeTelaRenegociacao.addDays(-90)}, {"V", HojeTelaRenegociacao.addDays(-diasAtraso)},
                  {"VALOR", valor}, {"T", taxa}});
    }
    // A 100,00 "RT" document of the customer, issued today.
    static DocumentoTitulos documentoRt9()
    {
        DocumentoTitulos doc;
        doc.tipoDocumento = QStringLiteral("RT");
        doc.cliente = ClienteTelaRenegociacao;
        doc.numero = 9;
        doc.valorDocumento = 100;
        doc.emissao = HojeTelaRenegociacao;
        return doc;
    }
    // Reads the selection mark straight from the table, not from the picker, so it proves what was
    // stored. A null mark and an empty one both come back as "", so callers need not tell them
    // apart.
    QString marca(int numero)
    {
        return ler("SELECT COALESCE(SELECIONA_REGISTRO, '') FROM RECEBER WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
};

// Follows marks from the grid to the table and back: one title marked by the picker, one marked
// and unmarked, one already marked before it opened. Handing over must take every marked title but
// wipe only the marks this picker made.
TEST_P(TelasRenegociacao, PickerHandsOverEveryMarkAndClearsOnlyItsOwn)
{
    ScriptedDialogs d;
    titulo(1, 1000, 30, 2); // the first by due date: its rate is the picker's
    titulo(2, 300, 10, 5);
    // Due in five days, so it counts towards the total balance but neither towards the overdue sum
    // nor towards the interest.
    titulo(3, 200, -5, 5);
    // Set before the picker is built, so that it loads the mark as someone else's. The value is
    // the same '2' the picker writes, so the column alone cannot tell whose mark it is.
    executar("UPDATE RECEBER SET SELECIONA_REGISTRO = '2' WHERE EMPRESA = :E AND NUMERO = 3", {{"E", EmpresaAtual}});
    Tfrmmov_contas_receber_seleciona_titulo picker(ClienteTelaRenegociacao);
    picker.show();
    ASSERT_EQ(picker.dbreceber->rowCount(), 3);
    // Titles 2 and 3 carry 5 %. Showing 2,00 proves the rate comes from the first row; at 5 %
    // title 2 would owe 5.00 of interest instead of 2.00.
    EXPECT_EQ(picker.edttaxa_juros->text(), QStringLiteral("2,00"));
    // 1,000.00 x 30 d and 300.00 x 10 d at 2 %: 20.00 and 2.00.
    EXPECT_EQ(picker.edtjuros_atual->text(), QStringLiteral("22,00"));
    // The overdue titles with their interest: 1,000.00 + 300.00 + 22.00.
    EXPECT_EQ(picker.edtatraso->text(), QStringLiteral("1.322,00"));
    // The overdue 1,322.00 plus the 200.00 of title 3, which is not due yet and bears no interest.
    EXPECT_EQ(picker.edtsaldo->text(), QStringLiteral("1.522,00"));
    EXPECT_EQ(picker.edtlimite_credito->text(), QStringLiteral("500,00"));

    // Rows follow the due date, so row 0 is title 1 and row 1 is title 2. The handler works on the
    // current row, hence the cell is set before each call.
    picker.dbreceber->setCurrentCell(0, 0);
    picker.selecionarRegistroCorrente();
    EXPECT_EQ(marca(1), "2");
    // Calling the handler twice on the same row must end where it began, because it toggles the
    // mark.
    picker.dbreceber->setCurrentCell(1, 0);
    picker.selecionarRegistroCorrente();
    picker.selecionarRegistroCorrente(); // unmarked again
    EXPECT_EQ(marca(2), "");
    // Ends the picking: the marked titles are collected into escolhidos() and the picker's own
    // marks are removed from the table.
    picker.btnselecionarClick();
    // Title 3, marked by another screen and shown blue, goes over too.
    ASSERT_EQ(picker.escolhidos().size(), 2);
    EXPECT_EQ(picker.escolhidos()[0].numero, 1);
    EXPECT_EQ(picker.escolhidos()[1].numero, 3);
    // Title 1 with its interest, 1,020.00, plus 200.00 of title 3. Title 2 was unmarked and adds
    // nothing.
    EXPECT_DOUBLE_EQ(picker.saldoEscolhidos(), 1220);
    EXPECT_EQ(marca(1), "");
    EXPECT_EQ(marca(3), "2"); // another screen's mark stays
}

// The titles take the document's remark, else the remark an order import
// left for the invoice on screen.
TEST_P(TelasRenegociacao, PaymentConditionTakesTheImportsTitleRemarkWhenTheDocumentHasNone)
{
    ScriptedDialogs d;
    // Each row gives the document's remark, the one left by the import, and the remark the titles
    // must get. The second row shows that a remark of blanks counts as none; the third that a real
    // one wins over the import's; the last that both may be empty.
    struct Caso {
        const char* documento;
        const char* importacao;
        const char* titulos;
    } casos[] = {{"", "REFERENTE PEDIDO DE VENDA Nº 12, 15", "REFERENTE PEDIDO DE VENDA Nº 12, 15"},
                 {"  ", "REFERENTE PEDIDO DE VENDA Nº 12", "REFERENTE PEDIDO DE VENDA Nº 12"},
                 {"RECEITA DE ALUGUEL", "REFERENTE PEDIDO DE VENDA Nº 12", "RECEITA DE ALUGUEL"},
                 {"", "", ""}};
    for (const Caso& c : casos) {
        // Has to be set before the window is built, as the document is read right after
        // construction with no further step.
        importacao::DefinirObservacaoTitulo(QString::fromUtf8(c.importacao));
        DocumentoTitulos doc;
        doc.observacao = QString::fromUtf8(c.documento);
        Tfrmmov_contas_receber_condicao_pagamento condicao(doc);
        EXPECT_EQ(condicao.documento().observacao, QString::fromUtf8(c.titulos)) << c.documento;
    }
    // The import's remark lives outside the window and would otherwise reach the next test that
    // builds a payment condition.
    importacao::LimparObservacaoTitulo();
}

// Splits 100.00 into 30.00 cash and two portfolio instalments, then edits the resulting rows in
// the grid that opens while saving. The row already received must refuse the change, the open one
// must accept it, and the user may keep a total that differs from the document.
TEST_P(TelasRenegociacao, PaymentConditionOpensThePortfolioGridThatRefusesTheReceivedRow)
{
    ScriptedDialogs d;
    DocumentoTitulos doc = documentoRt9();
    doc.referencia = QStringLiteral("RT 9");
    // The grid is modal and opens inside btngravarClick(), so its whole session has to be scripted
    // here beforehand. The handler runs while the save is still waiting for the grid to close.
    d.onDialog([&](QDialog& janela) {
        auto* grade = qobject_cast<Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira*>(&janela);
        // A fatal assertion cannot be used in this lambda, since it returns with no value and the
        // lambda returns an int. The expectation followed by an early return does the same work.
        EXPECT_NE(grade, nullptr);
        if (!grade)
            return 0;
        grade->show();
        // One row for the cash and two for the instalments, with the cash in row 0.
        EXPECT_EQ(grade->dbreceber->rowCount(), 3);
        EXPECT_EQ(grade->dbreceber->item(2, 4)->text(), QStringLiteral("35,00"));
        // The cash title was received on the spot.
        grade->dbreceber->item(0, 4)->setText(QStringLiteral("31,00"));
        EXPECT_FALSE(grade->gravarLinha());
        // Takes the second instalment from 35.00 to 40.00, so the rows add up to 30.00 + 35.00 +
        // 40.00 = 105.00.
        grade->dbreceber->item(2, 4)->setText(QStringLiteral("40,00"));
        EXPECT_TRUE(grade->gravarLinha());
        grade->close(); // 105.00 of 100.00: "&Não" keeps them
        return 0;
    });
    // The answers are used in the order the dialogs appear: OK for the refused cash row, then
    // "Não" for the difference asked when the grid closes.
    d.answerOk().answer(ui::Button::No);
    Tfrmmov_contas_receber_condicao_pagamento condicao(doc);
    condicao.show();
    condicao.btnaprazoClick();
    condicao.edtconta_dinheiro->setText(QStringLiteral("1"));
    // Setting text from code does not move the focus, so the handlers for leaving a field are
    // called by hand, here and for the number of instalments.
    condicao.saiuConta();
    condicao.edtvalor_dinheiro->setText(QStringLiteral("30,00"));
    condicao.edtvencimento_carteira->setText(QStringLiteral("31/07/2024"));
    condicao.edtparcelas_carteira->setText(QStringLiteral("2"));
    condicao.edtparcelas_carteiraExit();
    // (100.00 - 30.00) / 2 = 35.00: the cash comes off before the rest is divided.
    EXPECT_EQ(condicao.edtvalor_parcela_carteira->text(), QStringLiteral("35,00"));
    EXPECT_TRUE(condicao.btngravarClick());
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.shown()[0].text, QStringLiteral("Esse vencimento já foi recebido integralmente ou parcialmente. "
                                                "Impossível alterar o título do cliente. Verifique..."));
    // 100.00 - 105.00 = -5.00. The refused 31.00 is not counted; with it the difference would be
    // -6.00.
    EXPECT_TRUE(d.shown()[1].text.contains(QStringLiteral("Diferença: R$ -5,00")));
    EXPECT_EQ(ler("SELECT SUM(VALOR) FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'RT'", {{"E", EmpresaAtual}})
                  .toDouble(),
              105.0);
    // A single change is logged, that of the accepted row; the refused one leaves no entry.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM LOG_SISTEMA WHERE EMPRESA = :E AND STATUS = 'Alteração'",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("1"));
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, 1));
}

// The payment condition's "Conta" (of the money part) and "Banco" (of the
// cheques): a code not on file is refused where it was typed, naming the
// field with F3's line, the typing kept; "Gravar" meets the same refusal and
// writes no title.
TEST_P(TelasRenegociacao, PaymentConditionRefusesAnAccountOrBankNotOnFileWhereItWasTyped)
{
    using Tela = Tfrmmov_contas_receber_condicao_pagamento;
    // The same steps run for both fields, so a case holds the label expected in the message and
    // pointers to the window's members: the button that chooses the payment type and the field to
    // type into.
    struct Caso {
        const char* rotulo;
        QPushButton* Tela::*tipo;
        QLineEdit* Tela::*campo;
    };
    const Caso casos[] = {{"Conta", &Tela::btnaprazo, &Tela::edtconta_dinheiro},
                          {"Banco", &Tela::btncheque, &Tela::edtbanco}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.rotulo);
        // Made anew for each case, so the dialog counts below start from zero. It is declared
        // before the window and therefore outlives it.
        ScriptedDialogs d;
        Tela condicao(documentoRt9());
        telasteste::mostrar(condicao);
        // The payment type is chosen first, as the account belongs to one type and the bank to the
        // other.
        QTest::mouseClick(condicao.*caso.tipo, Qt::LeftButton);
        QLineEdit* campo = condicao.*caso.campo;
        const QString esperado = QStringLiteral("O código 99 não está cadastrado em %1. Verifique...\r\nF3 - Abre tela "
                                                "de cadastro")
                                     .arg(QLatin1String(caso.rotulo));
        d.answerOk();
        telasteste::digitarESair(campo, QStringLiteral("99"), telasteste::Saida::Tab);
        // Lets events posted while leaving the field run before the dialog count and the focus are
        // checked.
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), esperado);
        EXPECT_EQ(campo->text(), QStringLiteral("99"));
        // Tab had moved on, so the refusal must bring the focus back to the field with the wrong
        // code.
        EXPECT_EQ(QApplication::focusWidget(), campo);
        d.answerOk();
        QTest::mouseClick(condicao.btngravar, Qt::LeftButton);
        QApplication::processEvents();
        // The count is one higher than before: the save repeats the refusal for a code already
        // refused, instead of letting it pass because the user was told once.
        ASSERT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.lastText(), esperado);
        EXPECT_EQ(campo->text(), QStringLiteral("99"));
        EXPECT_TRUE(condicao.isVisible());
        // Another code typed and "Gravar" clicked straight away: told once.
        campo->setFocus();
        telasteste::digitar(campo, QStringLiteral("98"));
        d.answerOk();
        QTest::mouseClick(condicao.btngravar, Qt::LeftButton);
        QApplication::processEvents();
        // Here one click both leaves the field and saves, two moments that can each raise the
        // refusal. Three dialogs in all, not four, shows that it came up just once.
        ASSERT_EQ(d.shown().size(), 3u);
        // replace() changes the string it is called on, so it works on a copy and leaves the
        // expected text whole.
        EXPECT_EQ(d.lastText(), QString(esperado).replace(QStringLiteral("99"), QStringLiteral("98")));
        EXPECT_EQ(campo->text(), QStringLiteral("98"));
        EXPECT_TRUE(condicao.isVisible());
        // Three refusals later the table still holds no title of this document.
        EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'RT'", {{"E", EmpresaAtual}}),
                  QStringLiteral("0"));
        condicao.hide();
    }
}

// O cliente escolhido no "..." com o cursor em outro campo traz o vendedor e
// a conta dele, como quando é digitado e o campo deixado.
TEST_P(TelasRenegociacao, ClienteEscolhidoDeOutroCampoTrazVendedorEConta)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_renegociacao_titulo_cliente"});
    executar("UPDATE CLIENTE SET VENDEDOR = 4, PLANO_CONTAS = '03.01.01.01.001' WHERE EMPRESA = :E AND CADASTRO = :C",
             {{"E", EmpresaAtual}, {"C", ClienteTelaRenegociacao}});
    // A second customer with another seller and another account, so that values left over from the
    // first one cannot pass as right.
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, VENDEDOR, PLANO_CONTAS) VALUES (:E, 72, 'OUTRO', 5, "
             "'03.01.01.01.002')",
             {{"E", EmpresaAtual}});
    // Puts the scripted search form under the name of the customer search, so that the "..."
    // button opens it and gets the code the test has set.
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_cliente"));
    Tfrmmov_renegociacao_titulo_cliente tela;
    telasteste::mostrar(tela);
    // Joins the three fields of the record into one text, for example "71|4|03.01.01.01.001", so
    // one comparison covers them all and a failure shows them together. Trimming removes any
    // padding around the stored values.
    const auto valores = [&tela] {
        const auto f = [&tela](const char* c) { return tela.query1->field(QString::fromLatin1(c)).asString().trimmed(); };
        return f("CLIENTE") + "|" + f("VENDEDOR") + "|" + f("PLANO_CONTAS");
    };
    telasteste::digitarESair(tela.edtcliente->codeEdit(), QString::number(ClienteTelaRenegociacao),
                             telasteste::Saida::Tab);
    ASSERT_EQ(valores(), QStringLiteral("71|4|03.01.01.01.001"));
    // The cursor must be away from the customer field before the button is used; otherwise leaving
    // that field could fill in the seller and account and hide what is being tested.
    tela.edtobservacao->setFocus();
    ConsultaRoteirizada::escolher = 72;
    telasteste::clicar(tela.edtcliente->button());
    QApplication::processEvents();
    // The chosen code is static and the form registration is global, so both are reset for the
    // tests that follow.
    ConsultaRoteirizada::escolher = 0;
    RegistrarFormulario(QStringLiteral("Tfrmcons_cliente"), nullptr);
    EXPECT_EQ(valores(), QStringLiteral("72|5|03.01.01.01.002"));
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    // The record was filled in but not meant to be stored, so the edit is dropped before the
    // screen is destroyed.
    tela.query1->cancel();
}

// Takes a renegotiation through its life: choose titles, save, load again, delete. Title 2 is
// never chosen and serves as the control that must stay unlinked.
TEST_P(TelasRenegociacao, SavingLinksTheChosenTitlesAndDeletingReopensThem)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_renegociacao_titulo_cliente"});
    // The situation given to titles that were renegotiated away. It differs from the 1 expected on
    // the new document, so the two cannot be mixed up below.
    executar("UPDATE PARSIS SET SITUACAO_RENEGOCIACAO_TITULO = 7 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '03.01.01.01.001', "
             "'RECEITAS', 'Analítico')",
             {{"E", EmpresaAtual}});
    titulo(1, 1000, 30, 2);
    titulo(2, 300, 10, 2);
    Tfrmmov_renegociacao_titulo_cliente tela;
    tela.show();
    ASSERT_TRUE(tela.accessGranted());
    EXPECT_EQ(tela.edtnumero->text(), QStringLiteral("1"));
    // Takes the place of the picker window: it hands back the key of title 1 and fills the balance
    // and the rate through its reference parameters. The 1,020.00 is 1,000.00 plus 30 days at 2 %
    // a month.
    tela.escolherTitulos = [](int cliente, double& saldo, double& taxa) {
        EXPECT_EQ(cliente, ClienteTelaRenegociacao);
        saldo = 1020;
        taxa = 2;
        return QList<ChaveTitulo>{{QStringLiteral("NF"), ClienteTelaRenegociacao, 1, 1, 1}};
    };
    DocumentoTitulos entregue;
    // Keeps the document instead of opening the payment condition, so the test can inspect what
    // would have been passed on. No title of the new document is created here.
    tela.abrirCondicaoPagamento = [&](const DocumentoTitulos& doc) { entregue = doc; };
    // The values go straight into the record, without any field being typed into or left; the
    // screen is then refreshed and filtered before the grid is checked.
    for (const auto& [coluna, valor] :
         {std::pair{"CLIENTE", QVariant(ClienteTelaRenegociacao)}, std::pair{"VENDEDOR", QVariant(4)},
          std::pair{"INSTRUCAO_COBRANCA", QVariant(2)}, std::pair{"CENTRO_CUSTO", QVariant(3)},
          std::pair{"PLANO_CONTAS", QVariant(QStringLiteral("03.01.01.01.001"))},
          std::pair{"EMISSAO", QVariant(HojeTelaRenegociacao)}})
        tela.query1->field(QLatin1String(coluna)).setValue(valor);
    tela.dsquery->reload();
    tela.filtrar();
    EXPECT_EQ(tela.dbreceber->rowCount(), 1);
    EXPECT_EQ(tela.dbreceber->item(0, 10)->text(), QStringLiteral("1.020,00"));
    EXPECT_EQ(tela.edtvalor->text(), QStringLiteral("1020"));
    d.answer(ui::Button::Yes);
    tela.gravarRenegociacao(ui::Trigger::Button);
    EXPECT_EQ(d.lastText().toStdString(), "Desejas Realmente Renegociar os Títulos do Cliente CLIENTE ?");
    EXPECT_EQ(entregue.tipoDocumento, QStringLiteral("RE"));
    EXPECT_EQ(entregue.numero, 1);
    EXPECT_DOUBLE_EQ(entregue.valorDocumento, 1020);
    EXPECT_EQ(entregue.referencia, QStringLiteral("RENEGOCIACAO DE TITULOS Nº 1"));
    EXPECT_EQ(entregue.situacaoTitulo, 1);
    EXPECT_TRUE(entregue.tipoComissao.isEmpty());
    // Situation, renegotiation number and balance in one text: "7/1/0" means the old title has the
    // configured situation, points to renegotiation 1 and owes nothing more.
    EXPECT_EQ(ler("SELECT SITUACAO_TITULO || '/' || NUMERO_RENEGOCIACAO_TITULO || '/' || CAST(SALDO AS INTEGER) FROM "
                  "RECEBER WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("7/1/0"));
    EXPECT_EQ(ler("SELECT COALESCE(NUMERO_RENEGOCIACAO_TITULO, 0) FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 2",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("0"));

    // Loaded again: the linked title with what it owed; deleted: reopened.
    tela.carregar(1);
    EXPECT_EQ(tela.dbreceber->rowCount(), 1);
    // The 30 days overdue that title 1 was created with.
    EXPECT_EQ(tela.dbreceber->item(0, 9)->text(), QStringLiteral("30"));
    // Deleting raises three dialogs in a row, the last being the permanent deletion question
    // checked below.
    d.answerOk().answer(ui::Button::Yes).answer(ui::Button::Yes);
    tela.excluirRenegociacao();
    EXPECT_EQ(d.lastText(), QStringLiteral("Confirma a exclusão permanente do registro?"));
    // Back to the original 1,000.00, without the 20.00 of interest that the renegotiation had
    // added.
    EXPECT_EQ(ler("SELECT SALDO FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}).toDouble(),
              1000.0);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RENEGOCIACAO_TITULOS WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    tela.close();
}

// Another station receives the renegotiation's title while this one asks
// whether to delete the renegotiation: the question counted no payment (the
// plain question, no password), so the deletion is refused, naming the
// title; the payment and its cash stay.
TEST_P(TelasRenegociacao, ATitlePaidByAnotherStationWhileTheDeletionAsksIsNotDeleted)
{
    concederAcesso({"frmmov_renegociacao_titulo_cliente"});
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO RENEGOCIACAO_TITULOS (EMPRESA, NUMERO, CLIENTE, EMISSAO) VALUES (:E, 1, :C, '2024-06-01')",
             {{"E", EmpresaAtual}, {"C", ClienteTelaRenegociacao}});
    // This local key hides the fixture's titulo() helper for the rest of the test. It is of type
    // "RE", a title born from renegotiation 1, not an invoice that went into it.
    const ChaveTitulo titulo{QStringLiteral("RE"), ClienteTelaRenegociacao, 1, 1, 1};
    testereceber::tituloEmAberto(banco, EmpresaAtual, titulo, 300, QDate(2024, 6, 1));
    ScriptedDialogs d;
    Tfrmmov_renegociacao_titulo_cliente tela;
    telasteste::mostrar(tela);
    ASSERT_TRUE(tela.accessGranted());
    telasteste::entrar(tela.edtnumero, QStringLiteral("1"));
    ASSERT_EQ(tela.query1->field(QStringLiteral("CLIENTE")).asInt(), ClienteTelaRenegociacao);

    // A second connection to the same database plays the other station, so its payment is a
    // separate piece of work from what the screen is doing.
    const db::Database estacaoB = open();
    d.answerOk().answer(ui::Button::Yes);
    // The payment of 100.00 runs while the question is being answered: after the screen has looked
    // for payments and before it deletes. Queued any earlier, the screen would see the payment and
    // ask differently.
    d.answer(ui::Button::Yes,
             [&] { testereceber::receberEmDinheiro(estacaoB, titulo, 100, HojeTelaRenegociacao, 1, 1); });
    // The fourth answer closes the refusal itself.
    d.answerOk();
    telasteste::tecla(&tela, Qt::Key_F6);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 4u) << d.lastText().toStdString();
    EXPECT_EQ(d.shown()[2].text, QStringLiteral("Confirma a exclusão permanente do registro?"));
    EXPECT_EQ(d.lastText(),
              QStringLiteral("O Título 1 Parc. 1 foi alterado por outro usuário. Nada foi gravado. Verifique..."));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RENEGOCIACAO_TITULOS WHERE EMPRESA = :E", e), "1");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E", e), "1");
    // The account started at zero, so 100 shows that the other station's cash was not undone.
    EXPECT_EQ(ler("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 1", e), "100");
    tela.close();
}

// Another station changes a stored renegotiation this station has on its
// screen: this station's save of another remark is refused naming it, the
// other station's change stays and the stored row comes back to the screen.
TEST_P(TelasRenegociacao, RenegociacaoMudadaPorOutraEstacaoNaoSobrescreve)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_renegociacao_titulo_cliente"});
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '03.01.01.01.001', "
             "'RECEITAS', 'Analítico')",
             {{"E", EmpresaAtual}});
    // The seller, collection instruction, cost centre and account of the stored row are all put on
    // file, so that an unknown code is not what stops the save.
    executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME) VALUES (:E, 4, 'REP')", {{"E", EmpresaAtual}});
    executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'CARTEIRA')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'VENDAS')", {{"E", EmpresaAtual}});
    executar("UPDATE CLIENTE SET VENDEDOR = 4, PLANO_CONTAS = '03.01.01.01.001' WHERE EMPRESA = :E AND CADASTRO = :C",
             {{"E", EmpresaAtual}, {"C", ClienteTelaRenegociacao}});
    executar("INSERT INTO RENEGOCIACAO_TITULOS (EMPRESA, NUMERO, CLIENTE, VENDEDOR, EMISSAO, VALOR, TAXA_JUROS_MENSAL, "
             "DATA_CALCULO_JUROS, INSTRUCAO_COBRANCA, CENTRO_CUSTO, PLANO_CONTAS, OBSERVACAO) VALUES (:E, 5, :C, 4, "
             ":H, 1020, 2, :H, 2, 3, '03.01.01.01.001', 'ACORDO')",
             {{"E", EmpresaAtual}, {"C", ClienteTelaRenegociacao}, {"H", HojeTelaRenegociacao}});
    // Must stay false: a refused save may not go on to the payment condition.
    bool condicaoAberta = false;
    Tfrmmov_renegociacao_titulo_cliente tela;
    tela.abrirCondicaoPagamento = [&](const DocumentoTitulos&) { condicaoAberta = true; };
    telasteste::mostrar(tela);
    ASSERT_TRUE(tela.accessGranted());
    telasteste::digitarESair(tela.edtnumero, QStringLiteral("5"), telasteste::Saida::Tab);
    ASSERT_EQ(tela.edtobservacao->text(), QStringLiteral("ACORDO"));
    // Runs after the screen has loaded number 5, so the screen holds old values. Both the remark
    // and the rate change: the user touches only the remark, and the rate shows whether the rest
    // of the row would be overwritten.
    executar("UPDATE RENEGOCIACAO_TITULOS SET OBSERVACAO = 'ACORDO EM 3 VEZES', TAXA_JUROS_MENSAL = 3 WHERE EMPRESA = "
             ":E AND NUMERO = 5",
             {{"E", EmpresaAtual}});
    telasteste::digitarESair(tela.edtobservacao, QStringLiteral("ACORDO ASSINADO"), telasteste::Saida::Tab);
    // "Sim" to the question asked on saving, then OK to the refusal.
    d.answer(ui::Button::Yes).answerOk();
    telasteste::clicar(tela.btnGravar);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Registro foi alterado por outro usuário. Nada foi gravado. "
                                           "Verifique...\rRenegociação Nº 5"));
    EXPECT_FALSE(condicaoAberta);
    EXPECT_EQ(ler("SELECT OBSERVACAO || ' ' || CAST(TAXA_JUROS_MENSAL AS INTEGER) FROM RENEGOCIACAO_TITULOS WHERE "
                  "EMPRESA = :E AND NUMERO = 5",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("ACORDO EM 3 VEZES 3"));
    // The typed "ACORDO ASSINADO" gives way to the stored remark, so the user goes on from what is
    // really in the table.
    EXPECT_EQ(tela.edtobservacao->text(), QStringLiteral("ACORDO EM 3 VEZES"));
    tela.close();
}

// In the portfolio grid Enter goes on as Tab: to the next column, after
// "Valor" to the next row's "Emissão", past the last row to a new one; a
// cell being typed is taken first.
TEST_P(TelasRenegociacao, EnterNaGradeDaCarteiraVaiParaAProximaColuna)
{
    ScriptedDialogs d;
    // Two open titles of 50.00, due 30 and 60 days after issue, give the grid two rows, enough to
    // test moving from one row to the next and past the last one.
    for (int seq : {1, 2})
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, SALDO_LIQUIDO, VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, VALOR_DESPESA) VALUES (:E, "
                 "'RT', :C, 9, 1, :S, :EM, :V, 50, 50, 50, 0, 0, 0, 0)",
                 {{"E", EmpresaAtual}, {"C", ClienteTelaRenegociacao}, {"S", seq}, {"EM", HojeTelaRenegociacao},
                  {"V", HojeTelaRenegociacao.addDays(30 * seq)}});
    using Grade = Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira;
    Grade g(documentoRt9());
    g.show();
    ASSERT_EQ(g.dbreceber->rowCount(), 2);
    // A point is used as a pair here: x is the row and y the column, so it compares in one go.
    const auto celula = [&g] { return QPoint(g.dbreceber->currentRow(), g.dbreceber->currentColumn()); };
    // The grid opens its editor on the cell it enters: the focus stays within.
    const auto naGrade = [&g] {
        QWidget* foco = QApplication::focusWidget();
        return foco == g.dbreceber || g.dbreceber->isAncestorOf(foco);
    };
    // Each case names the cell Enter is pressed in and the one it must lead to. The last starts in
    // the final row and must land in row 2, which does not exist until then, so it has to stay at
    // the end.
    const struct {
        QPoint de, para;
    } casos[] = {{{0, Grade::Emissao}, {0, Grade::Dias}},
                 {{0, Grade::Dias}, {0, Grade::Vencimento}},
                 {{0, Grade::Vencimento}, {0, Grade::Valor}},
                 {{0, Grade::Valor}, {1, Grade::Emissao}},
                 {{1, Grade::Valor}, {2, Grade::Emissao}}};
    for (const auto& c : casos) {
        g.dbreceber->setCurrentCell(c.de.x(), c.de.y());
        telasteste::teclaNoCampo(g.dbreceber, Qt::Key_Return);
        EXPECT_EQ(celula(), c.para) << "from " << c.de.x() << "," << c.de.y();
        EXPECT_TRUE(naGrade());
    }
    EXPECT_EQ(g.dbreceber->rowCount(), 3); // the new row

    // Days typed in the cell: the due date follows and the cursor goes on.
    g.dbreceber->setFocus();
    // Entering the cell opens its editor, which is why the focused widget is the line edit to type
    // into. The grid needs the focus first.
    g.dbreceber->setCurrentCell(0, Grade::Dias);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("10"));
    telasteste::tecla(editor, Qt::Key_Return);
    EXPECT_EQ(celula(), QPoint(0, Grade::Vencimento));
    // Ten days from the issue date of 30/06/2024 give 10/07/2024, so the typed days were taken
    // before the cursor moved on.
    EXPECT_EQ(g.dbreceber->item(0, Grade::Vencimento)->text(), QStringLiteral("10/07/2024"));
    g.hide(); // as a closed window goes: no field keeps the focus
}

// Every way out of the portfolio grid with a title's due date typed and its
// row not left asks what every screen asks: "Cancelar" stays with the typing,
// "Não" drops it, "Sim" stores it as "&Gravar" does.
TEST_P(TelasRenegociacao, SairDaCarteiraComTituloDigitadoPergunta)
{
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
             "SALDO, SALDO_LIQUIDO, VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, VALOR_DESPESA) VALUES (:E, "
             "'RT', :C, 9, 1, 1, :EM, '2024-07-30', 100, 100, 100, 0, 0, 0, 0)",
             {{"E", EmpresaAtual}, {"C", ClienteTelaRenegociacao}, {"EM", HojeTelaRenegociacao}});
    using Grade = Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira;
    // Reads the due date from the table, so it shows what was stored whatever the grid displays.
    const auto vencimento = [this] {
        return ler("SELECT CAST(VENCIMENTO AS DATE) FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 9 AND SEQ = 1",
                   {{"E", EmpresaAtual}});
    };
    // The due date typed in its cell and left by Tab: the row is still the one typed.
    const auto digitar = [](Grade& g) {
        telasteste::mostrar(g);
        g.dbreceber->setFocus();
        g.dbreceber->setCurrentCell(0, Grade::Vencimento);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // On failure this leaves the helper only, not the test that called it.
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("20/07/2024"));
        telasteste::tecla(editor, Qt::Key_Tab);
    };
    ScriptedDialogs d;
    // Goes through the ways of leaving a screen. Neither "Cancelar" nor "Não" writes anything, so
    // the same stored title serves each round without being inserted again.
    for (const auto como : telasteste::SaidasTela) {
        SCOPED_TRACE(telasteste::nomeSaida(como));
        Grade g(documentoRt9());
        digitar(g);
        d.answer(ui::Button::Cancel);
        telasteste::sairDaTela(g, g.btnSair, como);
        EXPECT_EQ(d.lastText(), telasteste::perguntaSairDaTela());
        EXPECT_TRUE(g.isVisible());
        EXPECT_EQ(vencimento(), "30/07/2024");
        // The same window is left a second time, which also shows that after "Cancelar" the typed
        // date was still pending; otherwise there would be no question to answer.
        d.answer(ui::Button::No);
        telasteste::sairDaTela(g, g.btnSair, como);
        EXPECT_FALSE(g.isVisible());
        EXPECT_EQ(vencimento(), "30/07/2024");
    }
    // "Sim" comes last because it changes the stored due date, on which the rounds above depend.
    Grade g(documentoRt9());
    digitar(g);
    d.answer(ui::Button::Yes);
    telasteste::clicar(g.btnSair);
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(vencimento(), "20/07/2024");
}

// Another station changes a portfolio title this station's grid has loaded
// (its due date, its boleto): this station's save of the row's value is
// refused naming the title, the other station's change stays and the stored
// title comes back into the row.
TEST_P(TelasRenegociacao, TituloDaCarteiraMudadoPorOutraEstacaoNaoSobrescreve)
{
    using Grade = Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira;
    // Each case holds the SET clause run as the other station, the expression that reads the
    // change back and its expected text. Neither changed column is the one the user edits, so the
    // refusal must come from a change elsewhere in the row.
    struct Caso {
        const char* rotulo;
        const char* mudanca;
        const char* consulta;
        const char* esperado;
    };
    // The date is cast to text so that it comes back as "2024-08-15", not in the day-first form
    // that a plain date is read in.
    const Caso casos[] = {
        {"vencimento", "VENCIMENTO = '2024-08-15'", "CAST(CAST(VENCIMENTO AS DATE) AS VARCHAR(20))", "2024-08-15"},
        {"boleto", "NUMERO_BOLETO = '000123'", "NUMERO_BOLETO", "000123"},
    };
    ScriptedDialogs d;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.rotulo);
        // The title is deleted and inserted again, so the second case does not start from the row
        // the first one changed.
        executar("DELETE FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 9", {{"E", EmpresaAtual}});
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, SALDO_LIQUIDO, VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, VALOR_DESPESA) VALUES (:E, "
                 "'RT', :C, 9, 1, 1, :EM, '2024-07-30', 100, 100, 100, 0, 0, 0, 0)",
                 {{"E", EmpresaAtual}, {"C", ClienteTelaRenegociacao}, {"EM", HojeTelaRenegociacao}});
        Grade g(documentoRt9());
        telasteste::mostrar(g);
        ASSERT_EQ(g.dbreceber->rowCount(), 1);
        // Column names and SET clauses cannot be bound as parameters, so they are put into the
        // text; the values come from the table of cases above. It runs after the grid has loaded
        // the row.
        executar(QStringLiteral("UPDATE RECEBER SET %1 WHERE EMPRESA = :E AND NUMERO = 9").arg(QLatin1String(caso.mudanca)),
                 {{"E", EmpresaAtual}});
        g.dbreceber->setFocus();
        g.dbreceber->setCurrentCell(0, Grade::Valor);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("120,00"));
        telasteste::tecla(editor, Qt::Key_Tab);
        // Queued after the typing, so the single answer is meant for the refusal raised by
        // "&Gravar".
        d.answerOk();
        telasteste::clicar(g.btnGravar);
        EXPECT_EQ(d.lastText(), QStringLiteral("O Título 9 Parc. 1 foi alterado por outro usuário. Nada foi gravado. "
                                               "Verifique..."));
        EXPECT_EQ(ler(QStringLiteral("SELECT %1 FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 9")
                          .arg(QLatin1String(caso.consulta)),
                      {{"E", EmpresaAtual}}),
                  QLatin1String(caso.esperado));
        // The typed 120.00 was not written, not even next to the other station's change.
        EXPECT_DOUBLE_EQ(ler("SELECT VALOR FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 9", {{"E", EmpresaAtual}})
                             .toDouble(),
                         100);
        EXPECT_TRUE(g.isVisible());
        // The row shows the stored 100.00 again in place of the typed 120.00, and the grid stays
        // open for another try.
        EXPECT_EQ(g.dbreceber->item(0, Grade::Valor)->text(), QStringLiteral("100,00"));
        g.hide();
    }
}

// Parameterized tests run only for an instantiated suite, and this line supplies the engines. The
// SQL written in the tests therefore has to be valid on both.
KELMARIS_ON_BOTH_ENGINES(TelasRenegociacao);
