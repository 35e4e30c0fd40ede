// The freight-bill conferral screen by keyboard: the carrier named by its
// CNPJ, the header checked before bills are listed, bills typed and one
// removed, the discount refused when it reaches the total, and the save into
// the carrier's "FF" titles with the screen cleared.
#include "purchase_invoice/telas_purchase_invoice.h"
#include "purchase_invoice/umov_conhecimento_frete_conferencia.h"
#include "treasury/titulos_pagar.h"
#include "frames/consulta_base.h"
#include "frames/formularios.h"
#include "parties/telas_parties.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/telas_teste.h"
#include "services/relogio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using testsupport::ScriptedDialogs;

namespace tela_frete_teste {
// The day the screen takes as today; the issue date expected below as "10/06/2024" depends on it.
const QDate HojeTelaFrete(2024, 6, 10);
}
using namespace tela_frete_teste;

// Each test starts with carrier 50 and three pending bills of the same account: 501 of 60, 502 of
// 40 and 503 of 15, together 115. The expected totals, discounts and titles all follow from these
// values.
class TelaConferenciaFrete : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // Set before a screen is built, since the issue date is filled from the clock when its
        // field is entered; with the real clock that check would hold on one day only.
        DefinirRelogioEstacao([] { return QDateTime(HojeTelaFrete, QTime(9, 0)); });
        RegistrarTelasPurchaseInvoice();
        concederAcesso({QStringLiteral("frmmov_conhecimento_frete_conferencia")});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 50, 'TRANSPORTES', "
                 "'11.222.333/0001-81')",
                 {{"E", EmpresaAtual}});
        // NUMERO is the entry's own key, while NOTA is the bill number the tests type. A bill must
        // be 'Pendente' here, as the tests tell a conferred one by the change of this status.
        for (const auto& [numero, nota, total] : {std::tuple{1, 501, 60.0}, std::tuple{2, 502, 40.0}, std::tuple{3, 503, 15.0}})
            executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, CNPJ_CPF_FORNECEDOR, NOTA, SERIE, EMISSAO, "
                     "TOTAL, PLANO_CONTAS, TIPO_NOTA_CONHECIMENTO_FRETE, STATUS_CONHECIMENTO_FRETE) VALUES (:E, :N, 50, "
                     "'11.222.333/0001-81', :NOTA, '1', '2024-06-01', :T, '03.01.00.00.001', 'Compra', 'Pendente')",
                     {{"E", EmpresaAtual}, {"N", numero}, {"NOTA", nota}, {"T", total}});
    }
    void TearDown() override
    {
        // The clock function outlives the test object, so the one set in SetUp is replaced here,
        // before the base takes down the rest.
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    // Types as a user does, so the field's own key handling runs. Taking the focus also makes the
    // field before it lose the focus, and several checks hang on that leaving, so the order of
    // calls in a test matters. An empty text just clears the field.
    void digitar(QWidget* campo, const QString& texto)
    {
        campo->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(campo)) {
            // Without this the keys would be added to what the field already holds, such as a
            // number refused a moment before.
            e->selectAll();
            e->del();
        }
        QTest::keyClicks(campo, texto);
    }
};

// One pass through the whole screen: 115 listed, 15 removed, a discount of 100 refused on the 100
// left, then 10 accepted for a title of 90.
TEST_P(TelaConferenciaFrete, CarrierInvoiceConferredByKeyboard)
{
    ScriptedDialogs d;
    Tfrmmov_conhecimento_frete_conferencia tela;
    tela.show();
    // The window has to be shown and active first, or focusWidget() returns null and the focus
    // checks mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    QApplication::setActiveWindow(&tela);
    QTest::qWait(50);
    ASSERT_TRUE(tela.accessGranted());
    EXPECT_EQ(QApplication::focusWidget(), tela.edtcnpj_cpf); // "&Limpar" on show
    ASSERT_TRUE(tela.accessGranted());

    // A bill typed before the header is valid is refused.
    digitar(tela.edtnumero_conhecimento, "501");
    // The answer is queued before the key is sent, because the message opens inside the key press
    // and control returns only after it closes.
    d.answerOk();
    QTest::keyClick(tela.edtnumero_conhecimento, Qt::Key_Return);
    EXPECT_EQ(d.lastText(), "CNPJ/CPF da Transportadora não Informado ou Inexistente. Verifique...");
    EXPECT_TRUE(tela.linhas().isEmpty());

    digitar(tela.edtcnpj_cpf, "11222333000181");
    tela.edtemissao->setFocus(); // leaving the carrier field masks and finds it
    QApplication::processEvents();
    EXPECT_EQ(tela.edtcnpj_cpf->text(), "11.222.333/0001-81");
    EXPECT_EQ(tela.edtnome->text(), "TRANSPORTES");
    EXPECT_EQ(tela.edtemissao->text(), "10/06/2024"); // today on entering
    digitar(tela.edtvencimento, "10072024");
    digitar(tela.edtdocumento, "FAT-9");
    for (const char* nota : {"501", "502", "503"}) {
        digitar(tela.edtnumero_conhecimento, nota);
        QTest::keyClick(tela.edtnumero_conhecimento, Qt::Key_Return);
    }
    // No bill 599 exists, so the three already listed must stay and the total must not change.
    digitar(tela.edtnumero_conhecimento, "599");
    d.answerOk();
    QTest::keyClick(tela.edtnumero_conhecimento, Qt::Key_Return);
    EXPECT_EQ(d.lastText(), "Nº do Conhecimento de Frete não Encontrado. Verifique...");
    ASSERT_EQ(tela.linhas().size(), 3);
    EXPECT_EQ(tela.edttotal->text(), "115,00");

    // The last bill removed after the question.
    tela.dbconhecimento->setFocus();
    // Row 2 is the third bill, 503 of 15; its removal brings the total down to 100.
    tela.dbconhecimento->setCurrentIndex(tela.dbconhecimento->model()->index(2, 0));
    d.answer(ui::Button::Yes);
    QTest::keyClick(tela.dbconhecimento, Qt::Key_Delete);
    EXPECT_EQ(d.lastText(), "Confirma a exclusão do Item da Conferência de Conhecimento de Frete ?");
    EXPECT_EQ(tela.linhas().size(), 2);

    // The number refused is emptied: a save would list it again.
    digitar(tela.edtnumero_conhecimento, "");
    // 60 + 40 = 100, so the discount equals the total. That is refused too, although the message
    // speaks of a greater one.
    digitar(tela.edtdesconto, "100");
    d.answerOk();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_EQ(d.lastText(), "O Valor do Desconto encontra-se Maior que o Valor Total dos Conhecimentos. Verifique...");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");

    digitar(tela.edtdesconto, "10");
    // The net is read after the focus leaves the discount field; the value typed there has to be
    // taken up first.
    tela.edtnumero_conhecimento->setFocus();
    EXPECT_EQ(tela.edtliquido->text(), "90,00");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    // Both bills are on account 03.01.00.00.001, so they make one title: 60 + 40 - 10 = 90. The
    // reference joins the title's number with the document typed.
    EXPECT_EQ(linhas("SELECT DOCUMENTO, NUMERO, SEQ, FORNECEDOR, VALOR, REFERENCIA FROM PAGAR WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"FF|1|1|50|90|FF 1 - FAT-9"});
    // Bill 503 was taken off the list before the save, so it must remain pending for a later
    // conferral.
    EXPECT_EQ(linhas("SELECT NOTA, STATUS_CONHECIMENTO_FRETE FROM ENTRADA WHERE EMPRESA = :E ORDER BY NOTA",
                     {{"E", EmpresaAtual}}),
              (QStringList{"501|Conferido", "502|Conferido", "503|Pendente"}));
    EXPECT_TRUE(tela.linhas().isEmpty());
    EXPECT_EQ(tela.edtcnpj_cpf->text(), "");
}

// A bill number typed and not entered is listed by the save as Enter lists
// it, by F10 and by a click on "Gravar" alike; one that is not found stops
// the save there, the focus left in the field.
TEST_P(TelaConferenciaFrete, ABillNumberTypedAndNotEnteredIsTakenByTheSave)
{
    ScriptedDialogs d;
    for (const auto como : {telasteste::Acionamento::Tecla, telasteste::Acionamento::Clique}) {
        SCOPED_TRACE(telasteste::nomeAcionamento(como));
        // Puts the data back for the second pass: the first leaves a title stored and bills 501
        // and 502 conferred.
        executar("DELETE FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("UPDATE ENTRADA SET STATUS_CONHECIMENTO_FRETE = 'Pendente' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        Tfrmmov_conhecimento_frete_conferencia tela;
        telasteste::mostrar(tela);
        digitar(tela.edtcnpj_cpf, "11222333000181");
        digitar(tela.edtemissao, "10062024");
        digitar(tela.edtvencimento, "10072024");
        digitar(tela.edtdocumento, "FAT-9");
        digitar(tela.edtnumero_conhecimento, "501");
        QTest::keyClick(tela.edtnumero_conhecimento, Qt::Key_Return);
        // No Return follows, so the save itself has to look the number up.
        digitar(tela.edtnumero_conhecimento, "599");
        d.answerOk();
        telasteste::acionar(tela.btnGravar, como, Qt::Key_F10);
        EXPECT_EQ(d.lastText(), "Nº do Conhecimento de Frete não Encontrado. Verifique...");
        EXPECT_EQ(QApplication::focusWidget(), tela.edtnumero_conhecimento);
        // Bill 501 was already listed, and still nothing is stored: the save must not go on with
        // part of the bills.
        EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
        // Typing over the refused number is enough to save; 60 from the list and 40 from the field
        // give one title of 100.
        digitar(tela.edtnumero_conhecimento, "502");
        telasteste::acionar(tela.btnGravar, como, Qt::Key_F10);
        EXPECT_EQ(linhas("SELECT DOCUMENTO, VALOR FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
                  QStringList{"FF|100"});
        EXPECT_EQ(linhas("SELECT NOTA, STATUS_CONHECIMENTO_FRETE FROM ENTRADA WHERE EMPRESA = :E ORDER BY NOTA",
                         {{"E", EmpresaAtual}}),
                  (QStringList{"501|Conferido", "502|Conferido", "503|Pendente"}));
    }
}

// A click on "Gravar" saves once: the refusal of an empty screen is told
// once, and a saved conferral is not checked again on the cleared screen.
TEST_P(TelaConferenciaFrete, GravarClickedRunsOnce)
{
    ScriptedDialogs d;
    Tfrmmov_conhecimento_frete_conferencia tela;
    telasteste::mostrar(tela);
    d.answerOk();
    // click() fires the button without a mouse press, so the focus does not move to it and the
    // only message counted is the one from the save.
    tela.btnGravar->click();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), "CNPJ/CPF da Transportadora não Informado ou Inexistente. Verifique...");

    tela.edtcnpj_cpf->setText(QStringLiteral("11.222.333/0001-81"));
    digitar(tela.edtemissao, "10062024");
    digitar(tela.edtvencimento, "10072024");
    digitar(tela.edtdocumento, "FAT-9");
    digitar(tela.edtnumero_conhecimento, "501");
    QTest::keyClick(tela.edtnumero_conhecimento, Qt::Key_Return);
    ASSERT_EQ(tela.linhas().size(), 1);
    tela.btnGravar->click();
    // The count still includes the first refusal. A second run on the cleared screen would raise
    // the missing-carrier message again and make it 2.
    EXPECT_EQ(d.shown().size(), 1u) << d.lastText().toStdString();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    EXPECT_EQ(tela.edtcnpj_cpf->text(), "");
}

// A carrier CNPJ typed that no supplier has is refused where it was typed,
// naming the field with F3's line, and the typing stays: "&Gravar" clicked
// straight away tells it once and stores nothing, F10 tells it again, and a
// bill number is not listed past it.
TEST_P(TelaConferenciaFrete, ACarrierCnpjNotOnFileIsRefusedWhereItWasTyped)
{
    ScriptedDialogs d;
    Tfrmmov_conhecimento_frete_conferencia tela;
    telasteste::mostrar(tela);
    // The check digits of this CNPJ are right, so the refusal can come only from the search among
    // the suppliers. The message shows the number masked, though it is typed as plain digits.
    const QString mensagem = QStringLiteral("CNPJ/CPF 11.444.777/0001-61 da Transportadora não Cadastrado. "
                                            "Verifique...\r\nF3 - Abre tela de cadastro");
    // Counts the messages since the last clear(), so each attempt must clear them first. The
    // assertion leaves only this lambda: after a failure the test goes on with the next attempt.
    const auto recusadoUmaVez = [&] {
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), mensagem);
        EXPECT_EQ(tela.edtcnpj_cpf->text(), QStringLiteral("11.444.777/0001-61"));
        EXPECT_TRUE(tela.edtcnpj_cpf->hasFocus());
        EXPECT_TRUE(tela.edtnome->text().isEmpty());
    };
    d.answerOk();
    telasteste::digitarESair(tela.edtcnpj_cpf, QStringLiteral("11444777000161"), telasteste::Saida::Tab);
    recusadoUmaVez();
    d.clear();
    d.answerOk();
    // Two things could complain here, the leaving of the field and the save behind the button;
    // together they must speak once.
    telasteste::digitarESair(tela.edtcnpj_cpf, QStringLiteral("11444777000161"), telasteste::Saida::Clique,
                             tela.btnGravar);
    recusadoUmaVez();
    d.clear();
    d.answerOk();
    // The focus never leaves the field this time, so the save has to make the same check by
    // itself.
    telasteste::teclaDeFuncao(tela.edtcnpj_cpf, Qt::Key_F10);
    recusadoUmaVez();
    // Typed straight into the bill number: that refusal, not the header's own message.
    d.clear();
    d.answerOk();
    tela.edtnumero_conhecimento->setFocus();
    telasteste::digitar(tela.edtnumero_conhecimento, QStringLiteral("501"));
    telasteste::tecla(tela.edtnumero_conhecimento, Qt::Key_Return);
    // Lets anything queued by the change of focus run, so that a late second message would be
    // counted.
    QApplication::processEvents();
    recusadoUmaVez();
    EXPECT_TRUE(tela.linhas().isEmpty());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    // The carrier's own CNPJ is taken.
    d.clear();
    // The refusals must leave nothing behind: a good number typed over the bad one passes without
    // a message and fills in the name.
    telasteste::digitarESair(tela.edtcnpj_cpf, QStringLiteral("11222333000181"), telasteste::Saida::Tab);
    EXPECT_TRUE(d.shown().empty());
    EXPECT_EQ(tela.edtnome->text(), QStringLiteral("TRANSPORTES"));
}

// Bill 1234 of the carrier in series 1 (300) and 2 (280), each with its
// own open title: typing 1234 lists those two for the user, who chooses
// series 2; only that bill is conferred and only its title goes.
TEST_P(TelaConferenciaFrete, ABillNumberOfTwoSeriesConfersTheOneChosen)
{
    {
        // Bills and titles go in under one transaction, committed before the screen is built, so
        // that the screen finds them stored.
        db::Transaction tr(banco);
        for (const auto& [entrada, serie, valor] : {std::tuple{10, "1", 300.0}, std::tuple{11, "2", 280.0}}) {
            db::Query q(tr, "INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, CNPJ_CPF_FORNECEDOR, NOTA, SERIE, "
                            "EMISSAO, TOTAL, PLANO_CONTAS, TIPO_NOTA_CONHECIMENTO_FRETE, STATUS_CONHECIMENTO_FRETE) "
                            "VALUES (:E, :N, 50, '11.222.333/0001-81', 1234, :S, '2024-06-01', :T, '03.01.00.00.001', "
                            "'Compra', 'Pendente')");
            q.setInt("E", EmpresaAtual);
            q.setInt("N", entrada);
            q.setString("S", QString::fromLatin1(serie));
            q.setDouble("T", valor);
            q.execute();
            TituloPagarNovo t;
            t.empresa = EmpresaAtual;
            // The title's key carries the same number and series as its bill. The series is the
            // only part that sets the two titles apart, so the save must use it to remove the
            // right one.
            t.chave = {QStringLiteral("NF"), 50, 1234, QString::fromLatin1(serie), 1};
            t.emissao = QDate(2024, 6, 1);
            t.vencimento = QDate(2024, 7, 1);
            t.valor = valor;
            t.planoContas = QStringLiteral("03.01.00.00.001");
            InserirTituloPagar(tr, t);
        }
        tr.commit();
    }
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_nota_fiscal_compra"));
    // The scripted lookup stands in for the real one and picks entry 11, the bill of series 2.
    // These members are static and keep their values between tests, so the filter is emptied
    // first; otherwise an old value could pass for the one expected.
    ConsultaRoteirizada::escolher = 11;
    ConsultaRoteirizada::filtroRecebido = QVariant();
    ScriptedDialogs d;
    Tfrmmov_conhecimento_frete_conferencia tela;
    telasteste::mostrar(tela);
    digitar(tela.edtcnpj_cpf, "11222333000181");
    digitar(tela.edtemissao, "10062024");
    digitar(tela.edtvencimento, "10072024");
    digitar(tela.edtdocumento, "FAT-9");
    digitar(tela.edtnumero_conhecimento, "1234");
    QTest::keyClick(tela.edtnumero_conhecimento, Qt::Key_Return);
    // The screen must hand the typed number to the lookup as its filter, so that the user sees
    // only the bills that share it.
    EXPECT_EQ(ConsultaRoteirizada::filtroRecebido.toInt(), 1234);
    ASSERT_EQ(tela.linhas().size(), 1);
    EXPECT_EQ(tela.edttotal->text(), "280,00");
    // The same bill twice is refused; the other series may still be listed.
    digitar(tela.edtnumero_conhecimento, "1234");
    d.answerOk();
    QTest::keyClick(tela.edtnumero_conhecimento, Qt::Key_Return);
    EXPECT_EQ(d.lastText(), "O Nº Conhecimento Frete 1234 já foi informado. Verifique...");
    EXPECT_EQ(tela.linhas().size(), 1);
    digitar(tela.edtnumero_conhecimento, "");
    QTest::keyClick(tela.edtnumero_conhecimento, Qt::Key_F10);
    // The one message is the refusal of the repeated bill; the save itself must ask and say
    // nothing.
    EXPECT_EQ(d.shown().size(), 1u) << d.lastText().toStdString();
    EXPECT_EQ(linhas("SELECT SERIE, STATUS_CONHECIMENTO_FRETE FROM ENTRADA WHERE EMPRESA = :E AND NOTA = 1234 "
                     "ORDER BY SERIE",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|Pendente", "2|Conferido"}));
    // The FF title of 280 takes the place of the NF title of series 2, while the NF title of 300
    // in series 1 stays open.
    EXPECT_EQ(linhas("SELECT DOCUMENTO, SERIE, VALOR FROM PAGAR WHERE EMPRESA = :E "
                     "ORDER BY DOCUMENTO, SERIE",
                     {{"E", EmpresaAtual}}),
              (QStringList{"FF|1|280", "NF|1|300"}));
    // The form registered by name outlives this test, so the scripted one must not be left in
    // place for the next.
    RegistrarFormulario(QStringLiteral("Tfrmcons_nota_fiscal_compra"), nullptr);
}

TEST_P(TelaConferenciaFrete, CarrierChosenInItsLookupAndBillsTitlesBecomeFFTitles)
{
    RegistrarTelasParties();
    // SetUp grants only the conferral screen; the register and the history opened from it need
    // access of their own.
    concederAcesso({QStringLiteral("frmcons_fornecedor"), QStringLiteral("frmcad_fornecedor"),
                    QStringLiteral("frmcons_historico_cliente")});
    // Each bill has its own open title; two accounts.
    executar("UPDATE ENTRADA SET PLANO_CONTAS = '03.02.00.00.001' WHERE EMPRESA = :E AND NOTA = 502", {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco);
        // Values and accounts repeat those of the bills: 501 and 503 make 75 on one account, and
        // 502 makes 40 on the other.
        for (const auto& [nota, valor, conta] : {std::tuple{501, 60.0, "03.01.00.00.001"},
                                                 std::tuple{502, 40.0, "03.02.00.00.001"},
                                                 std::tuple{503, 15.0, "03.01.00.00.001"}}) {
            TituloPagarNovo t;
            t.empresa = EmpresaAtual;
            t.chave = {QStringLiteral("NF"), 50, nota, QStringLiteral("1"), 1};
            t.emissao = QDate(2024, 6, 1);
            t.vencimento = QDate(2024, 7, 1);
            t.valor = valor;
            t.planoContas = QString::fromLatin1(conta);
            InserirTituloPagar(tr, t);
        }
        tr.commit();
    }
    ScriptedDialogs d;
    Tfrmmov_conhecimento_frete_conferencia tela;
    telasteste::mostrar(tela);
    ASSERT_TRUE(tela.accessGranted());
    QApplication::processEvents();

    // F3 opens the supplier register and F2 the customer history, both modal.
    QStringList abertas;
    // Notes the class of the window and closes it. It has to be set before each key, as a modal
    // window holds the test inside keyClick until something closes it.
    const auto fecharAnotando = [&abertas](QWidget* janela) {
        abertas << janela->metaObject()->className();
        janela->close();
    };
    tela.edtcnpj_cpf->setFocus();
    telasteste::aoAbrirModal(fecharAnotando);
    QTest::keyClick(tela.edtcnpj_cpf, Qt::Key_F3);
    telasteste::aoAbrirModal(fecharAnotando);
    QTest::keyClick(tela.edtcnpj_cpf, Qt::Key_F2);
    // The history starts with its own customer lookup.
    EXPECT_EQ(abertas, (QStringList{"Tfrmcad_fornecedor", "Tfrmcons_cliente"}));
    // The title of the active screen must come back to this one after the modal windows close.
    EXPECT_EQ(TituloTelaAtiva, tela.windowTitle());

    // The lookup button: the supplier chosen is named by its CNPJ.
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto* consulta = qobject_cast<TfrmConsultaBase*>(janela);
        ASSERT_NE(consulta, nullptr);
        consulta->grade->setCurrentIndex(consulta->modelo().index(0, 0));
        consulta->escolher();
    });
    QTest::mouseClick(tela.btnconsulta_transportadora, Qt::LeftButton);
    EXPECT_EQ(tela.edtcnpj_cpf->text(), "11.222.333/0001-81");
    EXPECT_EQ(tela.edtnome->text(), "TRANSPORTES");
    // The modal lookup took the activation away. The typing below relies on fields gaining and
    // losing focus, so the window has to be active again.
    QApplication::setActiveWindow(&tela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));

    digitar(tela.edtemissao, "10062024");
    digitar(tela.edtvencimento, "10072024");
    digitar(tela.edtdocumento, "FAT-12");
    for (const char* nota : {"501", "502", "503"}) {
        digitar(tela.edtnumero_conhecimento, nota);
        QTest::keyClick(tela.edtnumero_conhecimento, Qt::Key_Return);
    }
    ASSERT_EQ(tela.linhas().size(), 3);
    // The decimal comma is typed as a user would: 115 - 11.5 = 103.50, a discount of exactly 10 %.
    digitar(tela.edtdesconto, "11,5");
    tela.edtnumero_conhecimento->setFocus();
    EXPECT_EQ(tela.edtliquido->text(), "103,50");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    // 75 and 40 less 10 % each; the bills' own titles gone.
    EXPECT_EQ(linhas("SELECT DOCUMENTO, NUMERO, SEQ, CAST(VALOR AS NUMERIC(15,2)), PLANO_CONTAS, REFERENCIA FROM PAGAR "
                     "WHERE EMPRESA = :E ORDER BY DOCUMENTO, SEQ",
                     {{"E", EmpresaAtual}}),
              (QStringList{"FF|1|1|67.5|03.01.00.00.001|FF 1 - FAT-12", "FF|1|2|36|03.02.00.00.001|FF 1 - FAT-12"}));
    // Each bill also keeps the number of the FF titles that took it in, here 1, whichever account
    // it went to.
    EXPECT_EQ(linhas("SELECT NOTA, STATUS_CONHECIMENTO_FRETE, NUMERO_CONHECIMENTO_FRETE FROM ENTRADA WHERE EMPRESA = :E "
                     "ORDER BY NOTA",
                     {{"E", EmpresaAtual}}),
              (QStringList{"501|Conferido|1", "502|Conferido|1", "503|Conferido|1"}));
    tela.close();
}

// Two suppliers of one CNPJ (a registration an earlier system left twice):
// the carrier chosen in the lookup is the one named by the invoice's title,
// not the other of its CNPJ.
TEST_P(TelaConferenciaFrete, TheCarrierChosenInTheLookupKeepsTheTitle)
{
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, 60, 'TRANSPORTES NOVA', "
             "'11.222.333/0001-81')",
             {{"E", EmpresaAtual}});
    // The scripted lookup returns supplier 60, the second one with this CNPJ, so the number alone
    // can no longer tell which carrier is meant.
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_fornecedor"));
    ConsultaRoteirizada::escolher = 60;
    ScriptedDialogs d;
    Tfrmmov_conhecimento_frete_conferencia tela;
    telasteste::mostrar(tela);
    QTest::mouseClick(tela.btnconsulta_transportadora, Qt::LeftButton);
    EXPECT_EQ(tela.edtcnpj_cpf->text(), "11.222.333/0001-81");
    EXPECT_EQ(tela.edtnome->text(), "TRANSPORTES NOVA");
    digitar(tela.edtemissao, "10062024");
    digitar(tela.edtvencimento, "10072024");
    digitar(tela.edtdocumento, "FAT-13");
    // The bill is recorded under supplier 50 but carries the same CNPJ, and it must still be
    // listed for carrier 60.
    digitar(tela.edtnumero_conhecimento, "501");
    QTest::keyClick(tela.edtnumero_conhecimento, Qt::Key_Return);
    ASSERT_EQ(tela.linhas().size(), 1);
    QTest::keyClick(tela.edtnumero_conhecimento, Qt::Key_F10);
    // Finding the carrier again by its CNPJ on the way could bring back 50; the title must name
    // the supplier chosen.
    EXPECT_EQ(linhas("SELECT DOCUMENTO, FORNECEDOR FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"FF|60"});
    RegistrarFormulario(QStringLiteral("Tfrmcons_fornecedor"), nullptr);
}

// A TEST_P body runs only when its suite is instantiated, so the tests above depend on this line.
// It comes after the fixture, whose name it takes.
KELMARIS_ON_BOTH_ENGINES(TelaConferenciaFrete);
