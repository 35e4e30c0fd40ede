// The due-dates form as a user drives it: Enter from cell to cell, Down to a
// new row, the lookups of the instruction and account cells (F4 and the cell
// button) and their registrations (F3), the delivery postal code, the keys
// outside the grid and the closing by F10.
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "invoice_flow/umov_nota_fiscal_venda_vencimento.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/registro_livre.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_prevencao_teste.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

class TelaVencimentoNota : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, GERAR_FINANCEIRO_AUTORIZA_NOTA) VALUES (:E, '1')", e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 5, 'ANA')", e);
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, SALDO) VALUES (:E, 3, 'CAIXA', 0)", e);
        executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, SITUACAO_TITULO) VALUES (:E, 2, "
                 "'CARTEIRA', 4)",
                 e);
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS, TOTAL, TOTAL_PRODUTO) "
                 "VALUES (:E, 1, 7, 5, 'Faturada', 900, 900)",
                 e);
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, DIAS, "
                 "VALOR, SALDO) VALUES (:E, 'NF', 5, 7, 1, 1, '2024-03-01', '2024-03-31', 30, 600, 600)",
                 e);
        for (const char* cep : {"88.000-000", "89.010-000"})
            executar("UPDATE OR INSERT INTO CEP (CADASTRO, CIDADE, ESTADO, CODIGO_CIDADE) VALUES (:C, :N, 'SC', :I) "
                     "MATCHING (CADASTRO)",
                     {{"C", cep},
                      {"N", QString::fromLatin1(cep).startsWith(QLatin1String("88")) ? "FLORIANOPOLIS" : "BLUMENAU"},
                      {"I", QString::fromLatin1(cep).startsWith(QLatin1String("88")) ? 4205407 : 4202404}});
        concederAcesso({QStringLiteral("frmmov_contas_receber"), QStringLiteral("frmmov_nota_fiscal_venda_vencimento")});
        dm->AbrirParametrosEmpresa();
        abrir(900);
    }
    void abrir(double valorTotal)
    {
        tela.reset();
        DocumentoVencimento d;
        d.chave = {EmpresaAtual, QStringLiteral("NF"), 5, 7, 1};
        d.valorTotal = valorTotal;
        d.emissao = QDate(2024, 3, 1);
        d.referencia = QStringLiteral("NF 1/7");
        tela = std::make_unique<Tfrmmov_nota_fiscal_venda_vencimento>(d);
        tela->show();
        ativar();
        grade = tela->dbreceber;
    }
    void TearDown() override
    {
        for (const char* c : {"Tfrmcons_instrucao_cobranca", "Tfrmcons_conta_corrente", "Tfrmcad_conta_corrente",
                              "Tfrmcons_cep", "Tfrmcad_cep"})
            RegistrarFormulario(QString::fromLatin1(c), nullptr);
        ReiniciarProtocoloPesquisa();
        tela.reset();
        TesteComModulo::TearDown();
    }
    void ativar()
    {
        QApplication::setActiveWindow(tela.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    }
    void tecla(int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); }
    void digitar(const QString& texto)
    {
        for (QChar c : texto)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    int coluna() const { return grade->currentColumn(); }
    QString celula(int l, int c) const { return grade->item(l, c) ? grade->item(l, c)->text() : QString(); }
    // A lookup registered as a plain window that answers as the user's choice.
    void consulta(const char* classe, std::function<void()> escolha)
    {
        RegistrarFormulario(QString::fromLatin1(classe), [] { return new QDialog(); });
        telasteste::aoAbrirModal([escolha](QWidget* janela) {
            escolha();
            janela->close();
        });
    }
    // The stored title, 500,00 of it received in cash.
    void pagarTitulo()
    {
        executar("UPDATE RECEBER SET SALDO = 100, VALOR_RECEBIDO = 500 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR, CONTA) "
                 "VALUES (:E, 'NF', 5, 7, 1, 1, 1, '2024-03-10', 500, 3)",
                 {{"E", EmpresaAtual}});
    }
    QString contar(const char* sql) { return ler(QString::fromUtf8(sql), {{"E", EmpresaAtual}}); }
    // Down from the stored row opens a new one: 30 days typed, on to its value.
    void novaParcelaDeTrintaDias()
    {
        grade->setFocus();
        grade->setCurrentCell(0, Tfrmmov_nota_fiscal_venda_vencimento::Emissao);
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Return);
        digitar(QStringLiteral("30"));
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
    }

    std::unique_ptr<Tfrmmov_nota_fiscal_venda_vencimento> tela;
    QTableWidget* grade = nullptr;
};

using T = Tfrmmov_nota_fiscal_venda_vencimento;

TEST_P(TelaVencimentoNota, EnterWalksTheCellsDownAddsARowAndF10Closes)
{
    testsupport::ScriptedDialogs dialogos;
    grade->setFocus();
    grade->setCurrentCell(0, T::Emissao);
    tecla(Qt::Key_Return);
    EXPECT_EQ(coluna(), T::Dias);
    for (int i = 0; i < 3; ++i)
        tecla(Qt::Key_Return);
    EXPECT_EQ(coluna(), T::Instrucao);
    tecla(Qt::Key_Return);
    EXPECT_EQ(coluna(), T::Conta) << "the description and the hidden boleto column are passed over";
    EXPECT_TRUE(grade->hasFocus() || grade->isAncestorOf(QApplication::focusWidget()));

    // Down from the last stored row: a new row, at its emission.
    tecla(Qt::Key_Down);
    ASSERT_EQ(tela->linhas(), 2);
    EXPECT_EQ(grade->currentRow(), 1);
    EXPECT_EQ(coluna(), T::Emissao);
    tecla(Qt::Key_Down);
    EXPECT_EQ(tela->linhas(), 2) << "an untouched new row gets no other";

    // Typed days give the due date; entering the value takes what is left.
    tecla(Qt::Key_Return);
    digitar(QStringLiteral("30"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(celula(1, T::Vencimento), QStringLiteral("31/03/2024"));
    EXPECT_EQ(coluna(), T::Vencimento);
    tecla(Qt::Key_Return);
    EXPECT_EQ(celula(1, T::Valor), QStringLiteral("300,00"));
    // On through the last column: the row is stored and a new one follows.
    for (int i = 0; i < 3; ++i)
        tecla(Qt::Key_Return);
    EXPECT_EQ(contar("SELECT COUNT(*) || ' ' || CAST(SUM(VALOR) AS NUMERIC(15, 2)) FROM RECEBER WHERE EMPRESA = :E"),
              "2 900.00");
    EXPECT_EQ(tela->linhas(), 3);
    EXPECT_EQ(grade->currentRow(), 2);

    // The rows add up to the total: F10 closes without a question.
    tecla(Qt::Key_F10);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_TRUE(dialogos.shown().empty());
}

// A remainder of a thousand or more is offered with its thousands dot and
// read back as shown; the value shown, edited where it shows, too.
TEST_P(TelaVencimentoNota, AValueShownWithItsThousandsDotReadsBackAsShown)
{
    testsupport::ScriptedDialogs dialogos;
    abrir(1834.56);
    novaParcelaDeTrintaDias();
    ASSERT_EQ(tela->linhas(), 2);
    EXPECT_EQ(celula(1, T::Valor), QStringLiteral("1.234,56"));
    EXPECT_DOUBLE_EQ(tela->parcela(1)["VALOR"].toDouble(), 1234.56);
    // Its last digit typed again.
    QLineEdit* editor = telasteste::abrirCelula(grade, grade->model()->index(1, T::Valor));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->text(), QStringLiteral("1.234,56"));
    editor->end(false);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_7);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(tela->parcela(1)["VALOR"].toDouble(), 1234.57);
    EXPECT_EQ(celula(1, T::Valor), QStringLiteral("1.234,57"));
    EXPECT_TRUE(dialogos.shown().empty());
}

// Without a total to reach, Enter on an empty due date goes to "Gravar".
TEST_P(TelaVencimentoNota, WithoutATotalEnterOnAnEmptyDueDateGoesToSave)
{
    testsupport::ScriptedDialogs dialogos;
    abrir(0);
    grade->setFocus();
    tela->btnlimparClick();
    ASSERT_EQ(tela->linhas(), 2);
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    EXPECT_EQ(coluna(), T::Vencimento);
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), tela->btnGravar);
}

TEST_P(TelaVencimentoNota, InstructionAndAccountCellsLookUpAndRegister)
{
    testsupport::ScriptedDialogs dialogos;
    grade->setFocus();
    grade->setCurrentCell(0, T::Instrucao);
    consulta("Tfrmcons_instrucao_cobranca", [] {
        EXPECT_EQ(IndicePesquisaNome, QStringLiteral("IDXDESCRICAO_INSTRUCAO_COBRANCA"));
        EXPECT_EQ(ModoPesquisa, QStringLiteral("n"));
        CodigoSelecionado = 2;
    });
    tecla(Qt::Key_F4);
    ativar();
    EXPECT_EQ(celula(0, T::DescricaoInstrucao), QStringLiteral("CARTEIRA"));
    EXPECT_EQ(tela->parcela(0)["SITUACAO_TITULO"].toInt(), 4);
    EXPECT_EQ(TituloTelaAtiva, tela->windowTitle());

    // The account cell's button, from its open editor; a code without a row clears it.
    for (const auto& [codigo, descricao] : {std::pair{3, QStringLiteral("CAIXA")}, std::pair{99, QString()}}) {
        grade->setFocus();
        grade->setCurrentCell(0, T::Conta);
        if (!grade->isPersistentEditorOpen(grade->item(0, T::Conta)) && !grade->indexWidget(grade->currentIndex()))
            grade->editItem(grade->item(0, T::Conta));
        auto* botao = grade->findChild<QToolButton*>(QStringLiteral("ellipsis"));
        ASSERT_NE(botao, nullptr);
        consulta("Tfrmcons_conta_corrente", [codigo = codigo] {
            EXPECT_EQ(IndicePesquisaNome, QStringLiteral("IDXDESCRICAO_CONTA"));
            CodigoSelecionado = codigo;
        });
        botao->click();
        ativar();
        EXPECT_EQ(celula(0, T::DescricaoConta), descricao) << codigo;
    }
    grade->setFocus();
    grade->setCurrentCell(0, T::Conta);

    // F3 opens the account registration, and the receivables screen is current again.
    bool abriu = false;
    consulta("Tfrmcad_conta_corrente", [&abriu] { abriu = true; });
    tecla(Qt::Key_F3);
    ativar();
    EXPECT_TRUE(abriu);
    EXPECT_EQ(TelaAtual, CodigoTelaSistema(QStringLiteral("frmmov_contas_receber")));

    // The account typed in its cell; Enter past the last column stores the row.
    telasteste::digitarNaCelula(grade, grade->model()->index(0, T::Conta), QStringLiteral("3"));
    EXPECT_EQ(celula(0, T::DescricaoConta), QStringLiteral("CAIXA"));
    EXPECT_EQ(contar("SELECT INSTRUCAO_COBRANCA || ' ' || SITUACAO_TITULO || ' ' || CONTA FROM RECEBER WHERE "
                     "EMPRESA = :E AND SEQ = 1"),
              "2 4 3");
}

TEST_P(TelaVencimentoNota, DeliveryPostalCodeAndTheKeysOutsideTheGrid)
{
    testsupport::ScriptedDialogs dialogos;
    // The lookup's postal code fills the city and state.
    consulta("Tfrmcons_cep", [] {
        EXPECT_EQ(IndicePesquisaNome, QStringLiteral("IDXCIDADE_CEP"));
        TextoPesquisa = QStringLiteral("88.000-000");
    });
    tela->btncep_entrega->click();
    ativar();
    EXPECT_EQ(tela->edtcidade_entrega->text(), QStringLiteral("FLORIANOPOLIS"));
    EXPECT_EQ(tela->edtestado_entrega->text(), QStringLiteral("SC"));

    // A typed code is read as shown; one not registered changes nothing.
    tela->edtcep_entrega->setFocus();
    telasteste::digitar(tela->edtcep_entrega, QStringLiteral("89010000"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(tela->edtcep_entrega->text(), QStringLiteral("89.010-000"));
    EXPECT_EQ(tela->edtcidade_entrega->text(), QStringLiteral("BLUMENAU"));
    EXPECT_EQ(QApplication::focusWidget(), tela->edtobservacao_extra.first())
        << "Enter passes the shown-only city and state by";
    tela->edtcep_entrega->setFocus();
    telasteste::digitar(tela->edtcep_entrega, QStringLiteral("11111111"));
    tela->edtobservacao_extra.first()->setFocus();
    EXPECT_EQ(tela->edtcidade_entrega->text(), QStringLiteral("BLUMENAU"));

    // F3 in the postal code opens its registration.
    bool abriu = false;
    consulta("Tfrmcad_cep", [&abriu] { abriu = true; });
    tela->edtcep_entrega->setFocus();
    tecla(Qt::Key_F3);
    ativar();
    EXPECT_TRUE(abriu);
    EXPECT_EQ(TelaAtual, CodigoTelaSistema(QStringLiteral("frmmov_nota_fiscal_venda_vencimento")));
    telasteste::digitar(tela->edtcep_entrega, QStringLiteral("89010000"));

    // Down and Up move between the fields.
    tela->edtendereco_entrega->setFocus();
    tecla(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), tela->edtnumero_entrega);
    tecla(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), tela->edtendereco_entrega);

    // In the order's observation a first Enter breaks the line, a second one
    // takes the break back and moves on.
    tela->mmobservacao_pedido->setFocus();
    tela->mmobservacao_pedido->clear();
    digitar(QStringLiteral("A"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), tela->mmobservacao_pedido);
    tecla(Qt::Key_Return);
    EXPECT_EQ(tela->mmobservacao_pedido->toPlainText(), QStringLiteral("A"));
    EXPECT_EQ(QApplication::focusWidget(), tela->btnGravar);

    // The chosen city is stored with the address.
    telasteste::entrar(tela->edtendereco_entrega, QStringLiteral("RUA A"));
    telasteste::entrar(tela->edtnumero_entrega, QStringLiteral("1"));
    telasteste::entrar(tela->edtbairro_entrega, QStringLiteral("CENTRO"));
    telasteste::entrar(tela->edtcnpj_cpf, QStringLiteral("52998224725"));
    dialogos.answer(ui::Button::No); // the rows do not reach the total
    telasteste::clicar(tela->btnGravar);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(contar("SELECT CEP_ENTREGA || ' ' || CIDADE_ENTREGA || ' ' || CODIGO_CIDADE_ENTREGA || ' ' || "
                     "OBSERVACAO_PEDIDO FROM NOTA WHERE EMPRESA = :E"),
              "89.010-000 BLUMENAU 4202404 A");
}

// A new instalment typed, its value typed over the remainder offered and
// still in the cell's editor, is stored alike by Enter on through the last
// column, a click on "&Gravar", F10 and Alt+G; the three that save the form
// ask about the rows short of the total, and close on "Não".
TEST_P(TelaVencimentoNota, ARowTypedIsStoredAlikeByEnterTheButtonF10AndItsMnemonic)
{
    const struct {
        const char* caminho;
        std::function<void(T&)> gravar;
        bool fecha;
    } casos[] = {
        {"Enter", [this](T&) { for (int i = 0; i < 3; ++i) tecla(Qt::Key_Return); }, false},
        {"click", [](T& t) { telasteste::clicar(t.btnGravar); }, true},
        {"F10", [](T& t) { telasteste::teclaDeFuncao(&t, Qt::Key_F10); }, true},
        {"Alt+G", [](T& t) { telasteste::mnemonico(t.btnGravar); }, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        executar("DELETE FROM RECEBER WHERE EMPRESA = :E AND SEQ > 1", {{"E", EmpresaAtual}});
        abrir(1000);
        testsupport::ScriptedDialogs dialogos;
        if (c.fecha)
            dialogos.answer(ui::Button::No);
        // Down from the stored row opens a new one; 30 days typed, then the
        // value typed over what is left, the caret still in it.
        grade->setFocus();
        grade->setCurrentCell(0, T::Conta);
        tecla(Qt::Key_Down);
        ASSERT_EQ(tela->linhas(), 2);
        tecla(Qt::Key_Return);
        digitar(QStringLiteral("30"));
        tecla(Qt::Key_Return);
        EXPECT_EQ(celula(1, T::Vencimento), QStringLiteral("31/03/2024"));
        tecla(Qt::Key_Return);
        ASSERT_EQ(coluna(), T::Valor);
        EXPECT_EQ(celula(1, T::Valor), QStringLiteral("400,00"));
        // The cell opens on the remainder: all of it selected (Ctrl+A) and typed over.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        digitar(QStringLiteral("300"));
        c.gravar(*tela);
        EXPECT_EQ(tela->isVisible(), !c.fecha);
        EXPECT_EQ(contar("SELECT COUNT(*) || ' ' || CAST(SUM(VALOR) AS NUMERIC(15, 2)) FROM RECEBER WHERE EMPRESA = :E"),
                  "2 900.00");
        EXPECT_EQ(contar("SELECT CAST(VENCIMENTO AS DATE) || ' ' || CAST(VALOR AS NUMERIC(15, 2)) FROM RECEBER "
                         "WHERE EMPRESA = :E AND SEQ = 2"),
                  "2024-03-31 300.00");
        EXPECT_EQ(dialogos.shown().size(), c.fecha ? 1u : 0u);
    }
}

// The delivery address and an extra remark typed in this form reach the
// invoice by "&Gravar", its mnemonic and F10 alike (F10 saves and closes as
// the button does); leaving by Esc or the close box asks first: "Cancelar"
// keeps them on the form, "Sim" stores them, "Não" drops them.
TEST_P(TelaVencimentoNota, DeliveryAndRemarksTypedAreSavedByF10OrAskedForOnClosing)
{
    const struct {
        const char* caminho;
        std::function<void(T&)> sair;
        bool pergunta;
        ui::Button resposta;
    } casos[] = {
        {"F10", [](T& t) { telasteste::teclaDeFuncao(&t, Qt::Key_F10); }, false, ui::Button::Yes},
        {"Alt+G", [](T& t) { telasteste::mnemonico(t.btnGravar); }, false, ui::Button::Yes},
        {"Esc", [](T& t) { telasteste::teclaDeFuncao(&t, Qt::Key_Escape); }, true, ui::Button::Yes},
        {"close box answered Não", [](T& t) { t.close(); }, true, ui::Button::No},
    };
    const auto entrega = [this] {
        return contar("SELECT COALESCE(ENDERECO_ENTREGA, '-') || ' ' || COALESCE(NUMERO_ENDERECO_ENTREGA, '-') || ' ' "
                      "|| COALESCE(OBSERVACAO_EXTRA_01, '-') FROM NOTA WHERE EMPRESA = :E");
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        executar("UPDATE NOTA SET ENDERECO_ENTREGA = NULL, NUMERO_ENDERECO_ENTREGA = NULL, BAIRRO_ENTREGA = NULL, "
                 "CEP_ENTREGA = NULL, CNPJ_CPF_ENTREGA = NULL, OBSERVACAO_EXTRA_01 = NULL WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}});
        abrir(600); // the stored instalment reaches the total: no question about the sum
        testsupport::ScriptedDialogs dialogos;
        telasteste::entrar(tela->edtcnpj_cpf, QStringLiteral("52998224725"));
        telasteste::entrar(tela->edtendereco_entrega, QStringLiteral("RUA A"));
        telasteste::entrar(tela->edtnumero_entrega, QStringLiteral("1"));
        telasteste::entrar(tela->edtbairro_entrega, QStringLiteral("CENTRO"));
        telasteste::entrar(tela->edtcep_entrega, QStringLiteral("88000000"));
        // The remark typed, the caret still in it.
        tela->edtobservacao_extra.first()->setFocus();
        telasteste::digitar(tela->edtobservacao_extra.first(), QStringLiteral("ENTREGAR APOS 14H"));
        if (c.pergunta) {
            dialogos.answer(ui::Button::Cancel);
            c.sair(*tela);
            EXPECT_TRUE(tela->isVisible());
            EXPECT_EQ(entrega(), "- - -");
            dialogos.answer(c.resposta);
        }
        c.sair(*tela);
        EXPECT_FALSE(tela->isVisible());
        EXPECT_EQ(entrega(), c.resposta == ui::Button::Yes ? "RUA A 1 ENTREGAR APOS 14H" : "- - -");
        EXPECT_EQ(dialogos.shown().size(), c.pergunta ? 2u : 0u);
    }
}

// Another station saves a remark of the invoice after this form read it:
// this form's save of the delivery address is refused, naming the invoice,
// the stored texts come back to the form, and the other remark stays.
TEST_P(TelaVencimentoNota, DeliveryTextsAnotherStationSavedMeanwhileAreNotWrittenOver)
{
    abrir(600);
    testsupport::ScriptedDialogs dialogos;
    executar("UPDATE NOTA SET OBSERVACAO_EXTRA_02 = 'FRAGIL' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    telasteste::entrar(tela->edtcnpj_cpf, QStringLiteral("52998224725"));
    telasteste::entrar(tela->edtendereco_entrega, QStringLiteral("RUA A"));
    telasteste::entrar(tela->edtnumero_entrega, QStringLiteral("1"));
    telasteste::entrar(tela->edtbairro_entrega, QStringLiteral("CENTRO"));
    telasteste::entrar(tela->edtcep_entrega, QStringLiteral("88000000"));
    dialogos.answerOk();
    telasteste::mnemonico(tela->btnGravar);
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O Registro foi alterado por outro usuário. Nada foi "
                                                              "gravado. Verifique...\rNota Fiscal Nº ")))
        << dialogos.lastText().toStdString();
    EXPECT_EQ(contar("SELECT COALESCE(ENDERECO_ENTREGA, '-') || ' ' || COALESCE(OBSERVACAO_EXTRA_02, '-') FROM NOTA "
                     "WHERE EMPRESA = :E"),
              "- FRAGIL");
    EXPECT_EQ(tela->edtobservacao_extra[1]->text(), QStringLiteral("FRAGIL"));
    // Typed again over what is stored now, it is saved.
    telasteste::entrar(tela->edtcnpj_cpf, QStringLiteral("52998224725"));
    telasteste::entrar(tela->edtendereco_entrega, QStringLiteral("RUA A"));
    telasteste::entrar(tela->edtnumero_entrega, QStringLiteral("1"));
    telasteste::entrar(tela->edtbairro_entrega, QStringLiteral("CENTRO"));
    telasteste::entrar(tela->edtcep_entrega, QStringLiteral("88000000"));
    telasteste::mnemonico(tela->btnGravar);
    EXPECT_EQ(contar("SELECT COALESCE(ENDERECO_ENTREGA, '-') || ' ' || COALESCE(OBSERVACAO_EXTRA_02, '-') FROM NOTA "
                     "WHERE EMPRESA = :E"),
              "RUA A FRAGIL");
}

// The instalments of an authorised NF-e are changed without the supervisor's
// password only by a person financially responsible in this company: his own
// user row, not the row another company keeps under the same code (inserted
// first, so a read by the code alone meets it first).
TEST_P(TelaVencimentoNota, AnAuthorisedInvoiceAsksThePasswordUnlessTheLoggedUserHereIsFinanciallyResponsible)
{
    const int outra = proximaEmpresa();
    UsuarioAtual = EmpresaAtual; // a code no other test gives a user
    executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    for (const auto& [aqui, naOutra, pedeSenha] : {std::tuple{"1", "2", true}, std::tuple{"2", "1", false}}) {
        SCOPED_TRACE(std::string("responsible here ") + aqui);
        for (const auto& [empresa, flag] : {std::pair{outra, naOutra}, std::pair{EmpresaAtual, aqui}})
            executar("UPDATE OR INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, RESP_FINANCEIRO, INATIVO) "
                     "VALUES (:E, :U, 'ANA', :R, '1') MATCHING (EMPRESA, CADASTRO)",
                     {{"E", empresa}, {"U", UsuarioAtual}, {"R", QString::fromLatin1(flag)}});
        ASSERT_TRUE(modulo->CarregarUsuario());
        abrir(900);
        bool pediu = false;
        if (pedeSenha)
            telasteste::aoAbrirModal([&pediu](QWidget* janela) {
                pediu = janela->objectName() == QLatin1String("frmsenha");
                janela->close();
            });
        grade->setFocus();
        EXPECT_EQ(pediu, pedeSenha);
        EXPECT_EQ(grade->hasFocus(), !pedeSenha);
        executar("DELETE FROM USUARIO_SISTEMA WHERE CADASTRO = :U", {{"U", UsuarioAtual}});
    }
}

// Deleting an instalment of an authorised NF-e is changing its instalments:
// "&Excluir", its mnemonic and F6 ask the password the grid asks, and
// without it the title and its payment stay.
TEST_P(TelaVencimentoNota, DeletingAnInstalmentOfAnAuthorisedInvoiceAsksThePasswordTheGridAsks)
{
    testsupport::ScriptedDialogs dialogos;
    UsuarioAdministrador = false;
    administradorComSenha(QStringLiteral("CHEFE"));
    executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    pagarTitulo();
    const char* titulos = "SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E";
    const char* pagamentos = "SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E";
    const telasteste::Acionamento caminhos[] = {telasteste::Acionamento::Clique, telasteste::Acionamento::Mnemonico,
                                                telasteste::Acionamento::Tecla};
    for (const auto como : caminhos) {
        SCOPED_TRACE(telasteste::nomeAcionamento(como));
        abrir(900);
        bool pediu = false;
        telasteste::responderSenhaPrevencao(&pediu);
        telasteste::acionar(tela->btnExcluir, como, Qt::Key_F6);
        EXPECT_TRUE(pediu);
        EXPECT_EQ(contar(titulos), "1");
        EXPECT_EQ(contar(pagamentos), "1");
        EXPECT_EQ(tela->linhas(), 1);
    }
    // The password typed: the question, and the instalment goes with its payment.
    bool pediu = false;
    telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
    dialogos.answer(ui::Button::Yes);
    telasteste::acionar(tela->btnExcluir, telasteste::Acionamento::Tecla, Qt::Key_F6);
    EXPECT_TRUE(pediu);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Confirma a exclusão permanente das parcelas?"));
    EXPECT_EQ(contar(titulos), "0");
    EXPECT_EQ(contar(pagamentos), "0");
}

// The form let the instalments change because the invoice was not yet
// authorised: another station transmitting it meanwhile makes them part of
// the authorised NF-e. A row typed, or deleted while its question is read,
// after that is refused as the invoice's own save refuses it, unless the
// user is let change an authorised invoice's instalments.
TEST_P(TelaVencimentoNota, InstalmentsOfAnInvoiceAuthorisedMeanwhileStayAsStored)
{
    UsuarioAdministrador = false;
    const QString autorizada = QStringLiteral("Nota Fiscal NFE Autorizada. Impossível alterar a referida Nota Fiscal.");
    const auto autorizarNaOutraEstacao = [this] {
        executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    };
    const char* titulos =
        "SELECT LIST(SEQ || ':' || CAST(VALOR AS NUMERIC(15, 2)), ' ') FROM RECEBER WHERE EMPRESA = :E";
    // While the refusal is read, another station changes the invoice at once.
    db::Database outraEstacao = open();
    bool notaLivre = false;
    const auto tentarNaOutraEstacao = [&] {
        notaLivre = testsupport::RegistroLivre(outraEstacao, QStringLiteral("UPDATE NOTA SET STATUS = STATUS WHERE EMPRESA = :E"),
                                               {{QStringLiteral("E"), EmpresaAtual}});
    };
    {
        SCOPED_TRACE("a row typed");
        abrir(1000);
        testsupport::ScriptedDialogs dialogos;
        novaParcelaDeTrintaDias();
        ASSERT_EQ(tela->linhas(), 2);
        ASSERT_EQ(coluna(), T::Valor);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        digitar(QStringLiteral("300"));
        autorizarNaOutraEstacao();
        dialogos.answer(ui::Button::Ok, tentarNaOutraEstacao);
        for (int i = 0; i < 3; ++i)
            tecla(Qt::Key_Return);
        EXPECT_EQ(contar(titulos), "1:600.00");
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.lastText(), autorizada);
        EXPECT_TRUE(notaLivre) << "the invoice was held while its refusal was read";
    }
    executar("UPDATE NOTA SET STATUS = 'Faturada' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    {
        SCOPED_TRACE("a row deleted");
        abrir(900);
        testsupport::ScriptedDialogs dialogos;
        dialogos.answer(ui::Button::Yes, autorizarNaOutraEstacao).answerOk();
        telasteste::acionar(tela->btnExcluir, telasteste::Acionamento::Tecla, Qt::Key_F6);
        EXPECT_EQ(contar(titulos), "1:600.00");
        ASSERT_EQ(dialogos.shown().size(), 2u);
        EXPECT_EQ(dialogos.lastText(), autorizada);
    }
}

// Deleting a paid instalment deletes its title with the payments and their
// postings: on a pending invoice too, every way to it asks the password the
// receivables list and the invoice's deletion ask for a paid title; an unpaid
// one goes on the question alone.
TEST_P(TelaVencimentoNota, DeletingAPaidInstalmentAsksTheDeletionPasswordOnEveryPath)
{
    testsupport::ScriptedDialogs dialogos;
    UsuarioAdministrador = false;
    administradorComSenha(QStringLiteral("CHEFE"));
    pagarTitulo();
    const char* titulos = "SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E";
    const char* pagamentos = "SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E";
    for (const auto como : {telasteste::Acionamento::Clique, telasteste::Acionamento::Mnemonico,
                            telasteste::Acionamento::Tecla}) {
        SCOPED_TRACE(telasteste::nomeAcionamento(como));
        abrir(900);
        bool pediu = false;
        dialogos.answer(ui::Button::Yes);
        telasteste::responderSenhaPrevencao(&pediu);
        telasteste::acionar(tela->btnExcluir, como, Qt::Key_F6);
        EXPECT_TRUE(pediu);
        EXPECT_EQ(contar(titulos), "1");
        EXPECT_EQ(contar(pagamentos), "1");
    }
    bool pediu = false;
    dialogos.answer(ui::Button::Yes);
    telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
    telasteste::acionar(tela->btnExcluir, telasteste::Acionamento::Tecla, Qt::Key_F6);
    EXPECT_TRUE(pediu);
    EXPECT_EQ(contar(titulos), "0");
    EXPECT_EQ(contar(pagamentos), "0");

    // An unpaid instalment: the question only.
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, DIAS, "
             "VALOR, SALDO) VALUES (:E, 'NF', 5, 7, 1, 1, '2024-03-01', '2024-03-31', 30, 600, 600)",
             {{"E", EmpresaAtual}});
    abrir(900);
    dialogos.answer(ui::Button::Yes);
    telasteste::acionar(tela->btnExcluir, telasteste::Acionamento::Tecla, Qt::Key_F6);
    EXPECT_EQ(contar(titulos), "0");
}

KELMARIS_ON_BOTH_ENGINES(TelaVencimentoNota);

} // namespace
