// The expense screens offscreen at 1366x768, by keyboard, with scripted
// dialogs: an expense saved into titles through the payment condition,
// the split checked on the button save, the deletion, and the invoice
// confirmation.
#include "payables/telas_payables.h"
#include "payables/umov_contas_pagar_condicao_pagamento.h"
#include "payables/umov_contas_pagar_condicao_pagamento_vencimentos_carteira.h"
#include "payables/umov_contas_pagar_confirmacao_recebimento_fatura.h"
#include "payables/umov_contas_pagar_baixa_titulo_com_dinheiro.h"
#include "payables/umov_despesa.h"

#include "frames/grade_detalhe.h"
#include "frames/uconsulta.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/usenha_prevencao.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/ui/table_model.h"
#include "tests/support/grade_teste.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_prevencao_teste.h"
#include "tests/support/telas_teste.h"
#include "tests/support/titulos_pagar_teste.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using testsupport::ScriptedDialogs;
using telasteste::digitar;

namespace {

const QDate HojeTelas(2024, 6, 10);

} // namespace

class TelasDespesa : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        UsuarioAdministrador = true;
        DefinirRelogioEstacao([] { return QDateTime(HojeTelas, QTime(9, 0)); });
        RegistrarTelasPayables();
        concederAcesso({"frmmov_despesa", "frmmov_contas_pagar_confirmacao_recebimento_fatura"});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', 'Caixa', 0)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
                 "'Financeiro')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '30.10.20.00.001', "
                 "'ENERGIA', 'Analítico')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, PLANO_CONTAS) VALUES (:E, 40, 'LUZ E FORCA', "
                 "'30.10.20.00.001')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO PARSIS (EMPRESA, FORMA_PAGAMENTO_DINHEIRO, USA_CENTRO_CUSTO_MULTIPLO, "
                 "VALIDA_EMISSAO_DESPESA_RECEITA, COND_PAGTO_PADRAO_VENCIMENTO) VALUES (:E, 1, '1', '1', 'A Vista')",
                 {{"E", EmpresaAtual}});
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    void usarRateio()
    {
        executar("UPDATE PARSIS SET USA_CENTRO_CUSTO_MULTIPLO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 5, 'ADMINISTRATIVO')",
                 {{"E", EmpresaAtual}});
    }
    // A screen or dialog at 1366x768, shown and active.
    void mostrar(QWidget& tela)
    {
        tela.resize(1366, 768);
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
        QApplication::setActiveWindow(&tela);
    }
    // Enter in the last header field: on to the split grid.
    void entrarNoRateio(Tfrmmov_despesa& tela)
    {
        tela.pgdespesa->setCurrentWidget(tela.tsdados);
        QApplication::setActiveWindow(&tela);
        tela.edtplano_contas->codeEdit()->setFocus();
        QTest::keyClick(tela.edtplano_contas->codeEdit(), Qt::Key_Return);
        QApplication::processEvents();
    }
    int contar(const QString& sql) { return ler(sql, {{"E", EmpresaAtual}}).toInt(); }
    // The document's first title, due on 05/07/2024, stored.
    void gravarTitulo(const DocumentoTitulosPagar& doc, double valor)
    {
        LinhaVencimentoPagar primeira;
        primeira.emissao = doc.emissao;
        primeira.vencimento = QDate(2024, 7, 5);
        primeira.valor = valor;
        db::Transaction tr(dm->Interbase);
        GravarVencimentoPagar(tr, doc, primeira);
        tr.commit();
    }
    // A supplier's document "DS numero" of 05/06/2024 handed to the payment condition.
    static DocumentoTitulosPagar documento(int numero, double valor, const QString& nome)
    {
        DocumentoTitulosPagar doc;
        doc.tipoDocumento = QStringLiteral("DS");
        doc.fornecedor = 40;
        doc.numero = numero;
        doc.serie = QStringLiteral("1");
        doc.valorDocumento = valor;
        doc.emissao = QDate(2024, 6, 5);
        doc.nomeDocumento = nome;
        return doc;
    }
    // A key as the user presses it: to the field that has the focus.
    void tecla(QWidget* w, Qt::Key k)
    {
        QWidget* janela = w->window();
        QApplication::setActiveWindow(janela);
        QWidget* foco = janela->focusWidget();
        QTest::keyClick(foco && foco->window() == janela ? foco : w, k);
    }
    // Types the header of an expense of `valor` by keyboard, from the supplier on.
    void digitarDespesa(Tfrmmov_despesa& tela, const QString& valor)
    {
        tela.edtfornecedor->codeEdit()->setFocus();
        digitar(tela.edtfornecedor->codeEdit(), QStringLiteral("40"));
        tecla(tela.edtfornecedor->codeEdit(), Qt::Key_Return);
        EXPECT_EQ(tela.edtfornecedor->descriptionText(), QStringLiteral("LUZ E FORCA"));
        // The supplier's account came with it.
        EXPECT_EQ(tela.edtplano_contas->codeEdit()->text().remove(QLatin1Char(' ')), QStringLiteral("30.10.20.00.001"));
        digitar(tela.edtemissao, QStringLiteral("05062024"));
        tecla(tela.edtemissao, Qt::Key_Return);
        digitar(tela.edtdocumento, QStringLiteral("123"));
        digitar(tela.edtvalor, valor);
        tecla(tela.edtvalor, Qt::Key_Return);
        digitar(tela.edtdescricao_despesa, QStringLiteral("conta de luz"));
        tecla(tela.edtdescricao_despesa, Qt::Key_Return);
    }
};

TEST_P(TelasDespesa, DespesaPeloTecladoViraTitulosPelaCondicao)
{
    ScriptedDialogs d;
    bool condicaoVista = false;
    d.onDialog([&](QDialog& dialogo) {
        auto& c = dynamic_cast<Tfrmmov_contas_pagar_condicao_pagamento&>(dialogo);
        condicaoVista = true;
        c.resize(1366, 768);
        c.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&c));
        EXPECT_EQ(c.edttotal_origem->text(), QStringLiteral("1.000,00"));
        EXPECT_EQ(c.documento().referenciaDocumento, QString());
        EXPECT_EQ(c.documento().nomeDocumento, QStringLiteral("DS 1 Doc.: 123 CONTA DE LUZ"));
        // Cash: the known account proposes the whole total, lowered to 400.
        digitar(c.edtconta_dinheiro, QStringLiteral("1"));
        c.edtconta_dinheiroExit();
        EXPECT_EQ(c.edtvalor_dinheiro->text(), QStringLiteral("1.000,00"));
        digitar(c.edtvalor_dinheiro, QStringLiteral("400"));
        c.atualizarTotais();
        // Three instalments of 200 from 31/07: 31/07, 31/08, 30/09.
        digitar(c.edtvencimento_a_prazo, QStringLiteral("31072024"));
        digitar(c.edtparcelas_a_prazo, QStringLiteral("3"));
        c.edtparcelas_a_prazoExit();
        EXPECT_EQ(c.edtvalor_parcela_a_prazo->text(), QStringLiteral("200,00"));
        QTest::mouseClick(c.btngerar_a_prazo, Qt::LeftButton);
        EXPECT_EQ(c.tbpagar.recordCount(), 3);
        EXPECT_EQ(c.edttotal_a_pagar->text(), QStringLiteral("1.000,00"));
        // The last due date typed in the grid; F10 saves it with the rest.
        auto* modelo = c.dbvencimento_a_prazo->model();
        EXPECT_TRUE(modelo->setData(modelo->index(2, 2), QStringLiteral("15/10/2024")));
        EXPECT_EQ(modelo->index(2, 3).data().toString(), QStringLiteral("132"));
        tecla(&c, Qt::Key_F10);
        EXPECT_TRUE(c.gravado());
        return int(QDialog::Accepted);
    });
    Tfrmmov_despesa tela;
    mostrar(tela);
    EXPECT_EQ(tela.edtnumero->text().trimmed(), QStringLiteral("1"));
    digitarDespesa(tela, QStringLiteral("1000"));
    tecla(&tela, Qt::Key_F10);
    EXPECT_TRUE(condicaoVista);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DESPESA WHERE EMPRESA = :E AND NUMERO = 1 AND DESCRICAO = 'CONTA DE LUZ' "
                     "AND TIPO_DOCUMENTO = 'NF' AND DATA_LANCAMENTO = '2024-06-10'"),
              1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'DS' AND NUMERO = 1"), 4);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND SALDO = 0 AND SEQ = 1"), 1);
    EXPECT_EQ(ler("SELECT VENCIMENTO FROM PAGAR WHERE EMPRESA = :E AND SEQ = 4", {{"E", EmpresaAtual}}).left(10),
              QStringLiteral("15/10/2024"));
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), -400);
    // The screen is ready for the next expense.
    EXPECT_EQ(tela.edtnumero->text().trimmed(), QStringLiteral("2"));

    // Loaded again and saved again: the titles exist, only their due dates are shown.
    d.onDialog([&](QDialog& dialogo) {
        auto& c = dynamic_cast<Tfrmmov_contas_pagar_condicao_pagamento&>(dialogo);
        bool vencimentos = false;
        d.onDialog([&](QDialog& v) {
            vencimentos = v.windowTitle() == QStringLiteral("Vencimento dos Títulos a Pagar...");
            return int(QDialog::Accepted);
        });
        c.show();
        QApplication::processEvents();
        EXPECT_TRUE(vencimentos);
        return int(QDialog::Accepted);
    });
    tela.carregar(1);
    tecla(&tela, Qt::Key_F10);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), 4);

    // Deleted: titles, payment and posting undone; paid titles go only with
    // the password deleting a paid title asks.
    administradorComSenha(QStringLiteral("CHEFE"));
    // The password prompt closed without it: nothing goes.
    bool pediu = false;
    telasteste::responderSenhaPrevencao(&pediu);
    d.answer(ui::Button::Yes);
    tela.carregar(1);
    tecla(&tela, Qt::Key_F6);
    EXPECT_TRUE(pediu);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), 4);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DESPESA WHERE EMPRESA = :E"), 1);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), -400);
    pediu = false;
    telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
    d.answer(ui::Button::Yes);
    tela.carregar(1);
    tecla(&tela, Qt::Key_F6);
    EXPECT_TRUE(pediu);
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Essa Despesa possui Títulos que já foram Pagos")))
        << d.lastText().toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DESPESA WHERE EMPRESA = :E"), 0);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), 0);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, 1));
}

TEST_P(TelasDespesa, RateioConferidoNoBotao)
{
    usarRateio();
    ScriptedDialogs d;
    Tfrmmov_despesa tela;
    mostrar(tela);
    digitarDespesa(tela, QStringLiteral("100"));
    // Without shares the button save is refused and the split tab comes forward.
    d.answerOk();
    tecla(&tela, Qt::Key_F10);
    EXPECT_EQ(d.lastText(), MensagemRateioDespesa);
    EXPECT_EQ(tela.pgdespesa->currentWidget(), tela.tscentro_custo);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DESPESA WHERE EMPRESA = :E"), 0);
    // Enter in the last header field goes to the grid, which stores the header
    // without titles; a share of 99.95 is absorbed by the button save.
    entrarNoRateio(tela);
    EXPECT_EQ(QApplication::focusWidget(), tela.dbcentro_custo);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DESPESA WHERE EMPRESA = :E"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), 0);
    auto& dados = tela.dbcentro_custo->dados;
    tela.dbcentro_custo->novaLinha();
    dados.field(QStringLiteral("CENTRO_CUSTO")).setText(QStringLiteral("5"));
    dados.field(QStringLiteral("PLANO_CONTAS")).setText(QStringLiteral("30102000001"));
    dados.field(QStringLiteral("VALOR")).setText(QStringLiteral("99,95"));
    EXPECT_DOUBLE_EQ(dados.field(QStringLiteral("PERCENTUAL")).asDouble(), 99.95);
    dados.post();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_DESPESA_CENTRO_CUSTO WHERE EMPRESA = :E AND SEQ = 1"), 1);
    d.onDialog([](QDialog&) { return int(QDialog::Rejected); });
    tela.btnGravar->setFocus();
    tecla(&tela, Qt::Key_F10);
    EXPECT_EQ(ler("SELECT VALOR FROM IT_DESPESA_CENTRO_CUSTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}).toDouble(), 100);
}

// Another station changes the supplier of an expense this one has on its
// screen: this station's save of a new description is refused, names the
// expense, and the stored row comes back to the screen; nothing of the other
// station's change is undone.
// A supplier chosen with its "..." while the caret is in another field
// brings its account, as one typed and left does.
TEST_P(TelasDespesa, FornecedorEscolhidoDeOutroCampoTrazSuaConta)
{
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '30.10.20.00.002', "
             "'AGUA', 'Analítico')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, PLANO_CONTAS) VALUES (:E, 41, 'AGUA E ESGOTO', "
             "'30.10.20.00.002')",
             {{"E", EmpresaAtual}});
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_fornecedor"));
    ScriptedDialogs d;
    Tfrmmov_despesa tela;
    mostrar(tela);
    const auto valores = [&tela] {
        return tela.query1->field("FORNECEDOR").asString() + QLatin1Char('|') +
               tela.query1->field("PLANO_CONTAS").asString().trimmed();
    };
    telasteste::digitarESair(tela.edtfornecedor->codeEdit(), QStringLiteral("40"), telasteste::Saida::Tab);
    ASSERT_EQ(valores(), QStringLiteral("40|30.10.20.00.001"));
    FocarNaPagina(tela.edtvalor);
    ConsultaRoteirizada::escolher = 41;
    telasteste::clicar(tela.edtfornecedor->button());
    QApplication::processEvents();
    ConsultaRoteirizada::escolher = 0;
    RegistrarFormulario(QStringLiteral("Tfrmcons_fornecedor"), nullptr);
    EXPECT_EQ(valores(), QStringLiteral("41|30.10.20.00.002"));
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    tela.query1->cancel();
}

TEST_P(TelasDespesa, AnExpenseChangedByAnotherStationIsNotWrittenOver)
{
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, PLANO_CONTAS) VALUES (:E, 41, 'AGUA E ESGOTO', "
             "'30.10.20.00.001')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO DESPESA (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, VALOR, DESCRICAO, PLANO_CONTAS, "
             "TIPO_DOCUMENTO, DATA_LANCAMENTO) VALUES (:E, 1, 40, '2024-06-05', 100, 'CONTA DE LUZ', "
             "'30.10.20.00.001', 'DS', '2024-06-05')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmmov_despesa tela;
    mostrar(tela);
    tela.carregar(1);
    executar("UPDATE DESPESA SET FORNECEDOR = 41 WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}});
    tela.edtdescricao_despesa->setFocus();
    tela.edtdescricao_despesa->selectAll();
    digitar(tela.edtdescricao_despesa, QStringLiteral("conta de luz de junho"));
    d.answerOk();
    tecla(&tela, Qt::Key_F10);
    EXPECT_EQ(d.lastText(), MensagemDespesaAlterada(1));
    EXPECT_EQ(d.lastText(), QStringLiteral("O Registro foi alterado por outro usuário. Nada foi gravado. "
                                           "Verifique...\rDespesa Nº 1"));
    EXPECT_EQ(ler("SELECT FORNECEDOR || '|' || DESCRICAO FROM DESPESA WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("41|CONTA DE LUZ"));
    EXPECT_EQ(tela.edtfornecedor->codeEdit()->text().trimmed(), QStringLiteral("41"));
}

// Another station pays the expense's title while this one asks whether to
// delete the expense: the question counted no payment (the plain question,
// no password), so the deletion is refused, naming the title; the payment
// and its cash stay.
TEST_P(TelasDespesa, ATitlePaidByAnotherStationWhileTheDeletionAsksIsNotDeleted)
{
    executar("INSERT INTO DESPESA (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, VALOR, DESCRICAO, PLANO_CONTAS, "
             "TIPO_DOCUMENTO, DATA_LANCAMENTO) VALUES (:E, 1, 40, '2024-06-05', 100, 'CONTA DE LUZ', "
             "'30.10.20.00.001', 'DS', '2024-06-05')",
             {{"E", EmpresaAtual}});
    gravarTitulo(documento(1, 100, QStringLiteral("DS 1 CONTA DE LUZ")), 100);
    const QString chave = ler("SELECT DOCUMENTO || '|' || FORNECEDOR || '|' || NUMERO || '|' || SERIE || '|' || SEQ "
                              "FROM PAGAR WHERE EMPRESA = :E",
                              {{"E", EmpresaAtual}});
    const QStringList k = chave.split(QLatin1Char('|'));
    ASSERT_EQ(k.size(), 5) << chave.toStdString();
    const ChaveTituloPagar titulo{k[0], k[1].toInt(), k[2].toInt(), k[3], k[4].toInt()};
    ScriptedDialogs d;
    Tfrmmov_despesa tela;
    mostrar(tela);
    tela.edtnumero->setFocus();
    digitar(tela.edtnumero, QStringLiteral("1"));
    tecla(tela.edtnumero, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(tela.edtdescricao_despesa->text(), QStringLiteral("CONTA DE LUZ"));

    const db::Database estacaoB = open();
    d.answer(ui::Button::Yes, [&] {
        testepagar::pagarEmDinheiro(estacaoB, titulo, 50, HojeTelas, 1, 1, QStringLiteral("LUZ E FORCA"));
    });
    d.answerOk();
    tecla(&tela, Qt::Key_F6);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.lastText(), MensagemTituloPagarAlterado(titulo));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DESPESA WHERE EMPRESA = :E"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E"), 1);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), -50);
}

// The remark takes several lines in capitals, added at the end; two Enter
// keys in a row leave it without a blank line.
TEST_P(TelasDespesa, ObservacaoDeVariasLinhasSaiComDoisEnter)
{
    usarRateio();
    ScriptedDialogs d;
    Tfrmmov_despesa tela;
    mostrar(tela);
    digitarDespesa(tela, QStringLiteral("100"));
    tela.edtobservacao->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("linha um"));
    tecla(&tela, Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("dois"));
    tecla(&tela, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), tela.edtobservacao);
    tecla(&tela, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), tela.edtobservacao);
    // Entering it again puts the caret after the last character.
    tela.edtobservacao->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" e tres"));
    entrarNoRateio(tela);
    EXPECT_EQ(ler("SELECT OBSERVACAO FROM DESPESA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringLiteral("LINHA UM\nDOIS E TRES"));
}

TEST_P(TelasDespesa, RateioDigitadoNaGradeEGravadoPeloF10)
{
    usarRateio();
    ScriptedDialogs d;
    Tfrmmov_despesa tela;
    mostrar(tela);
    digitarDespesa(tela, QStringLiteral("500"));
    entrarNoRateio(tela);
    ASSERT_EQ(QApplication::focusWidget(), tela.dbcentro_custo);
    // Centre, account and percentage typed into the new row's cells, the row
    // still being typed when F10 is pressed.
    auto* modelo = tela.dbcentro_custo->model();
    ASSERT_EQ(modelo->rowCount(), 1);
    EXPECT_TRUE(modelo->setData(modelo->index(0, 1), QStringLiteral("5")));
    EXPECT_TRUE(modelo->setData(modelo->index(0, 3), QStringLiteral("30102000001")));
    EXPECT_TRUE(modelo->setData(modelo->index(0, 5), QStringLiteral("100")));
    EXPECT_TRUE(tela.dbcentro_custo->dados.isEditing());
    d.onDialog([](QDialog&) { return int(QDialog::Rejected); });
    tecla(&tela, Qt::Key_F10);
    const QVariantMap e{{"E", EmpresaAtual}};
    EXPECT_EQ(ler("SELECT CENTRO_CUSTO FROM IT_DESPESA_CENTRO_CUSTO WHERE EMPRESA = :E", e), QStringLiteral("5"));
    EXPECT_EQ(ler("SELECT PLANO_CONTAS FROM IT_DESPESA_CENTRO_CUSTO WHERE EMPRESA = :E", e),
              QStringLiteral("30.10.20.00.001"));
    EXPECT_EQ(ler("SELECT PERCENTUAL FROM IT_DESPESA_CENTRO_CUSTO WHERE EMPRESA = :E", e).toDouble(), 100);
    EXPECT_EQ(ler("SELECT VALOR FROM IT_DESPESA_CENTRO_CUSTO WHERE EMPRESA = :E", e).toDouble(), 500);
    EXPECT_EQ(d.dialogsShown().size(), 1u);
}

// A share typed in the split grid, the screen closed and "Sim" answered: the
// share is stored first, then the split that does not reach the expense's
// value refuses the save, and the screen stays on the split tab whatever way
// it was closed.
TEST_P(TelasDespesa, ARefusedSplitOnClosingKeepsTheScreen)
{
    usarRateio();
    ScriptedDialogs d;
    Tfrmmov_despesa tela;
    mostrar(tela);
    digitarDespesa(tela, QStringLiteral("100"));
    entrarNoRateio(tela);
    ASSERT_EQ(QApplication::focusWidget(), tela.dbcentro_custo);
    auto* modelo = tela.dbcentro_custo->model();
    const QVariantMap e{{"E", EmpresaAtual}};
    int valor = 40;
    for (const auto como : telasteste::SaidasTela) {
        SCOPED_TRACE(telasteste::nomeSaida(como));
        ScriptedDialogs dialogos;
        for (const auto& [coluna, texto] : {std::pair{1, QStringLiteral("5")}, {3, QStringLiteral("30102000001")},
                                            {5, QString::number(valor)}})
            telasteste::digitarNaCelula(tela.dbcentro_custo, modelo->index(0, coluna), texto, Qt::Key_Tab);
        ASSERT_TRUE(tela.dbcentro_custo->dados.isEditing());
        dialogos.answer(ui::Button::Yes);
        dialogos.answerOk();
        telasteste::sairDaTela(tela, tela.btnSair, como);
        ASSERT_EQ(dialogos.shown().size(), 2u);
        EXPECT_EQ(dialogos.shown().front().text, telasteste::perguntaSairDaTela());
        EXPECT_EQ(dialogos.lastText(), MensagemRateioDespesa);
        ASSERT_TRUE(tela.isVisible());
        EXPECT_EQ(tela.pgdespesa->currentWidget(), tela.tscentro_custo);
        // The share typed is the one stored.
        EXPECT_EQ(ler("SELECT PERCENTUAL FROM IT_DESPESA_CENTRO_CUSTO WHERE EMPRESA = :E", e).toDouble(), valor);
        ++valor;
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), 0);
}

// A cost centre or an account typed in the split grid that is not on file is
// refused in its cell, naming the column; the row takes neither, and the
// ones on file are taken.
TEST_P(TelasDespesa, RateioRecusaNaCelulaCentroOuContaQueNaoExistem)
{
    usarRateio();
    ScriptedDialogs d;
    Tfrmmov_despesa tela;
    mostrar(tela);
    digitarDespesa(tela, QStringLiteral("500"));
    entrarNoRateio(tela);
    ASSERT_EQ(QApplication::focusWidget(), tela.dbcentro_custo);
    GradeDetalhe* g = tela.dbcentro_custo;
    auto* modelo = g->model();
    const struct {
        int coluna;
        const char* campo;
        const char* digitado;
        const char* gravado;
        const char* recusa;
    } casos[] = {
        {1, "CENTRO_CUSTO", "77", "", "O código 77 não está cadastrado em Centro Custo. Verifique..."},
        {1, "CENTRO_CUSTO", "5", "5", nullptr},
        {3, "PLANO_CONTAS", "30102000009", "", "O código 30.10.20.00.009 não está cadastrado em Plano Contas. Verifique..."},
        {3, "PLANO_CONTAS", "30102000001", "30.10.20.00.001", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        d.clear();
        if (c.recusa)
            d.answerOk();
        telasteste::digitarNaCelula(g, modelo->index(0, c.coluna), QString::fromLatin1(c.digitado), Qt::Key_Tab);
        EXPECT_EQ(g->dados.field(QLatin1String(c.campo)).asString().trimmed(), QString::fromLatin1(c.gravado));
        if (!c.recusa) {
            EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
            continue;
        }
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(c.recusa));
    }
}

TEST_P(TelasDespesa, ConfirmacaoDaFatura)
{
    for (const auto& [seq, vencimento, saldo] : {std::tuple{1, QDate(2024, 5, 1), 50.0}, std::tuple{2, QDate(2024, 7, 1), 50.0},
                                                 std::tuple{3, QDate(2024, 7, 1), 0.0}})
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, SALDO_LIQUIDO, CONFIRMACAO_RECEBIMENTO_FATURA) VALUES (:E, 'DS', 40, 9, '1', :S, '2024-04-01', "
                 ":V, 50, :SALDO, :SALDO, '1')",
                 {{"E", EmpresaAtual}, {"S", seq}, {"V", vencimento}, {"SALDO", saldo}});
    ScriptedDialogs d;
    Tfrmmov_contas_pagar_confirmacao_recebimento_fatura tela;
    tela.resize(1366, 768);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    QApplication::setActiveWindow(&tela);
    // The paid title never shows.
    ASSERT_EQ(tela.titulos().size(), 2);
    // Confirmed with a date that is no date: today.
    d.answer(ui::Button::Yes).answer(ui::Button::Yes);
    TextoPesquisa.clear();
    d.onDialog([](QDialog& prompt) {
        TextoPesquisa = QStringLiteral("99/99/9999");
        prompt.accept();
        return int(QDialog::Accepted);
    });
    QApplication::setActiveWindow(&tela);
    tela.DBGrid1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), tela.DBGrid1);
    QTest::keyClick(tela.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(ler("SELECT CONFIRMACAO_RECEBIMENTO_FATURA || '|' || CAST(DATA_CONFIRMACAO_RECTO_FATURA AS DATE) FROM "
                  "PAGAR WHERE EMPRESA = :E AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("2|2024-06-10"));
    // The pending filter drops it at once.
    EXPECT_EQ(tela.titulos().size(), 1);
    // Withdrawn under "all": the date goes.
    tecla(&tela, Qt::Key_F9);
    ASSERT_EQ(tela.titulos().size(), 2);
    d.answer(ui::Button::Yes);
    tela.DBGrid1->selectRow(0);
    tela.btnconfirmarClick();
    EXPECT_EQ(ler("SELECT CONFIRMACAO_RECEBIMENTO_FATURA || '|' || COALESCE(CAST(DATA_CONFIRMACAO_RECTO_FATURA AS "
                  "VARCHAR(30)), 'NULL') FROM PAGAR WHERE EMPRESA = :E AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("1|NULL"));
    // A number search without "/" finds nothing.
    d.onDialog([](QDialog& prompt) {
        TextoPesquisa = QStringLiteral("9");
        prompt.accept();
        return int(QDialog::Accepted);
    });
    d.answerOk();
    QApplication::setActiveWindow(&tela);
    tela.DBGrid1->setFocus();
    QTest::keyClick(tela.DBGrid1, Qt::Key_9);
    EXPECT_EQ(d.lastText(), QStringLiteral("Título a Pagar não Encontrado. Verifique..."));
    // F2: the customer history.
    int historicos = 0;
    RegistrarFormulario(QStringLiteral("Tfrmcons_historico_cliente"), [&historicos] {
        ++historicos;
        auto* janela = new QDialog;
        QTimer::singleShot(0, janela, &QDialog::accept);
        return janela;
    });
    QApplication::setActiveWindow(&tela);
    tecla(&tela, Qt::Key_F2);
    RegistrarFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr);
    EXPECT_EQ(historicos, 1);
    // "Limpar" reads the list once per click, as its F5 does.
    QSignalSpy leituras(tela.DBGrid1->model(), &QAbstractItemModel::modelReset);
    tecla(&tela, Qt::Key_F5);
    const qsizetype umaLeitura = leituras.count();
    ASSERT_GT(umaLeitura, 0);
    leituras.clear();
    tela.btnlimpar->click();
    EXPECT_EQ(leituras.count(), umaLeitura);
}

TEST_P(TelasDespesa, CondicaoRecusaGeracoesQueNaoServem)
{
    executar("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA, NUMERO_CHEQUE, STATUS) VALUES (:E, 1, 1, 101, "
             "'Pendente')",
             {{"E", EmpresaAtual}});
    const DocumentoTitulosPagar doc = documento(77, 1000, QStringLiteral("DS 77 - TESTE"));
    ScriptedDialogs d;
    Tfrmmov_contas_pagar_condicao_pagamento c(doc);
    mostrar(c);
    // Instalments: no count.
    d.answerOk();
    digitar(c.edtvencimento_a_prazo, QStringLiteral("31012024"));
    digitar(c.edtparcelas_a_prazo, QStringLiteral("0"));
    c.btngerar_a_prazoClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Quantidade de Parcelas não informado. Preencha o campo para poder salvar o "
                                           "registro..."));
    EXPECT_EQ(c.tbpagar.recordCount(), 0);
    // Company cheques: a leaf of the range already issued.
    d.answerOk();
    digitar(c.edtconta_cheque_emitido, QStringLiteral("1"));
    c.edtconta_cheque_emitidoExit();
    digitar(c.edtnumero_cheque_emitido, QStringLiteral("100"));
    digitar(c.edtvencimento_cheque_emitido, QStringLiteral("31012024"));
    digitar(c.edtparcelas_cheque_emitido, QStringLiteral("3"));
    digitar(c.edtvalor_parcela_cheque_emitido, QStringLiteral("50"));
    c.btngerar_cheque_emitidoClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("O Nr. do Cheque 101 CAIXA já se encontra lançado no sistema"));
    // From 102: 102, 103, 104 due 31/01, 29/02, 31/03.
    digitar(c.edtnumero_cheque_emitido, QStringLiteral("102"));
    c.btngerar_cheque_emitidoClick();
    ASSERT_EQ(c.tbcheque_emitido.recordCount(), 3);
    const PedidoCondicaoPagar p = c.pedido();
    EXPECT_EQ(p.chequesEmitidos[2].numeroCheque, 104);
    EXPECT_EQ(p.chequesEmitidos[1].vencimento, QDate(2024, 2, 29));
    // A cash value without an account is refused before anything is written.
    d.answerOk();
    digitar(c.edtvalor_dinheiro, QStringLiteral("10"));
    EXPECT_FALSE(c.btngravarClick());
    EXPECT_EQ(d.lastText(), QStringLiteral("Conta do Pagamento em Dinheiro não Informada ou Inválida. Verifique..."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), 0);
    c.close();
}

// Types into the current cell of a grid as the user does: the text key by
// key, then Enter.
void digitarCelula(QTableView* grade, const QString& texto)
{
    QApplication::setActiveWindow(grade->window());
    for (const QChar ch : texto)
        QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

QString colunaAtual(QTableView* grade)
{
    auto* m = static_cast<ui::DataTableModel*>(grade->model());
    return grade->currentIndex().isValid() ? m->column(grade->currentIndex().column()).field : QString();
}

// The cash account and the issued cheques' account: an account typed that
// is not on file is refused where it was typed, naming the field with F3's
// hint, the typing kept and the focus back; one on file shows its name.
TEST_P(TelasDespesa, ContaQueNaoExisteERecusadaNoCampo)
{
    ScriptedDialogs d;
    Tfrmmov_contas_pagar_condicao_pagamento c(documento(82, 300, QStringLiteral("DS 82")));
    mostrar(c);
    const struct {
        int pagina;
        QLineEdit* conta;
        QLineEdit* descricao;
    } campos[] = {{0, c.edtconta_dinheiro, c.edtdescricao_conta_dinheiro},
                  {1, c.edtconta_cheque_emitido, c.edtdescricao_conta_cheque_emitido}};
    for (const auto& campo : campos) {
        SCOPED_TRACE(campo.conta->objectName().toStdString());
        c.pgcondicao->setCurrentIndex(campo.pagina);
        d.clear();
        campo.conta->setFocus(Qt::MouseFocusReason);
        digitar(campo.conta, QStringLiteral("99"));
        d.answerOk();
        tecla(campo.conta, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(),
                  QString::fromUtf8("O código 99 não está cadastrado em Conta. Verifique...\r\nF3 - Abre tela de cadastro"));
        EXPECT_EQ(QApplication::focusWidget(), campo.conta);
        EXPECT_EQ(campo.conta->text(), QStringLiteral("99"));
        EXPECT_EQ(campo.descricao->text(), QString());
        digitar(campo.conta, QStringLiteral("1"));
        tecla(campo.conta, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(d.shown().size(), 1u);
        EXPECT_NE(QApplication::focusWidget(), campo.conta);
        EXPECT_FALSE(campo.descricao->text().isEmpty());
    }
}

// Company cheques typed row by row: each row's cells by keyboard, the row
// stored by Enter in its last cell, a refused row dropped with its message.
TEST_P(TelasDespesa, ChequesEmpresaDigitadosNaGrade)
{
    executar("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA, NUMERO_CHEQUE, STATUS) VALUES (:E, 1, 1, 101, "
             "'Pendente')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmmov_contas_pagar_condicao_pagamento c(documento(80, 1000, QStringLiteral("DS 80")));
    mostrar(c);
    c.pgcondicao->setCurrentIndex(1);
    EXPECT_EQ(QApplication::focusWidget(), c.edtconta_cheque_emitido);
    QTableView* g = c.dbcheque_emitido;
    g->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(g->model()->rowCount(), 1);
    EXPECT_EQ(colunaAtual(g), QStringLiteral("CONTA"));
    struct Linha {
        const char* conta;
        const char* numero;
        const char* vencimento;
        const char* valor;
        const char* mensagem; // empty: the row is stored
    };
    const Linha linhas[] = {
        {"1", "101", "10062024", "100", "O Nr. do Cheque 101 CAIXA já se encontra lançado no sistema"},
        {"1", "0", "10062024", "100", "Nº do Cheque não Informado. Verifique..."},
        {"1", "201", "10062024", "0", "Valor do Cheque não Informado. Verifique..."},
        {"1", "202", "10072024", "150,5", ""},
    };
    int guardadas = 0;
    for (const Linha& l : linhas) {
        SCOPED_TRACE(l.numero);
        if (*l.mensagem)
            d.answerOk();
        digitarCelula(g, QString::fromUtf8(l.conta));
        // The account's description is passed over.
        EXPECT_EQ(colunaAtual(g), QStringLiteral("NUMERO_CHEQUE"));
        EXPECT_EQ(c.tbcheque_emitido.field(QStringLiteral("DESCRICAO_CONTA")).asString(), QStringLiteral("CAIXA"));
        digitarCelula(g, QString::fromUtf8(l.numero));
        digitarCelula(g, QString::fromUtf8(l.vencimento));
        digitarCelula(g, QString::fromUtf8(l.valor));
        EXPECT_EQ(colunaAtual(g), QStringLiteral("OBSERVACAO"));
        digitarCelula(g, QStringLiteral("pago a vista"));
        if (*l.mensagem)
            EXPECT_EQ(d.lastText(), QString::fromUtf8(l.mensagem));
        else
            ++guardadas;
        EXPECT_EQ(c.tbcheque_emitido.recordCount(), guardadas);
        // On the first cell of the next row, a new one to type in.
        EXPECT_EQ(colunaAtual(g), QStringLiteral("CONTA"));
        EXPECT_EQ(g->currentIndex().row(), guardadas);
    }
    const PedidoCondicaoPagar p = c.pedido();
    ASSERT_EQ(p.chequesEmitidos.size(), 1);
    EXPECT_EQ(p.chequesEmitidos[0].numeroCheque, 202);
    EXPECT_EQ(p.chequesEmitidos[0].vencimento, QDate(2024, 7, 10));
    EXPECT_DOUBLE_EQ(p.chequesEmitidos[0].valor, 150.5);
    EXPECT_EQ(p.chequesEmitidos[0].observacao, QStringLiteral("PAGO A VISTA"));
    EXPECT_EQ(c.edttotal_cheque_emitido->text(), QStringLiteral("150,50"));
    EXPECT_EQ(c.edtdata_baixa_empresa->text(), QStringLiteral("05/06/2024"));

    // A due date before the document's or no date at all: cleared, the row refused when stored.
    d.answerOk();
    digitarCelula(g, QStringLiteral("1"));
    digitarCelula(g, QStringLiteral("203"));
    digitarCelula(g, QStringLiteral("01062024"));
    EXPECT_EQ(d.lastText(), QStringLiteral("Data de Vencimento não pode ser menor que Data de Emissão. Verifique"));
    EXPECT_TRUE(c.tbcheque_emitido.field(QStringLiteral("VENCIMENTO")).isNull());
    d.answerOk();
    digitarCelula(g, QStringLiteral("50"));
    digitarCelula(g, QString());
    EXPECT_EQ(d.lastText(), QStringLiteral("Vencimento do Cheque não Informado. Verifique..."));
    EXPECT_EQ(c.tbcheque_emitido.recordCount(), 1);

    // An account typed that is not on file is refused in the cell, naming
    // the field with F3's hint; the row takes no account. A row without one:
    // Enter in Nº Cheque goes to "Gravar"; the row is dropped once stored.
    const size_t antesConta = d.shown().size();
    d.answerOk();
    digitarCelula(g, QStringLiteral("9"));
    ASSERT_EQ(d.shown().size(), antesConta + 1);
    EXPECT_EQ(d.lastText(),
              QString::fromUtf8("O código 9 não está cadastrado em Conta. Verifique...\r\nF3 - Abre tela de cadastro"));
    EXPECT_TRUE(c.tbcheque_emitido.field(QStringLiteral("CONTA")).isNull());
    digitarCelula(g, QStringLiteral("300"));
    EXPECT_EQ(QApplication::focusWidget(), c.btngravar);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(1, 2));
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(c.tbcheque_emitido.recordCount(), 1);
    EXPECT_EQ(g->model()->rowCount(), 1);
    // Left in Nº Cheque back to Código; Up on the first row's Código to the account field.
    EXPECT_EQ(g->currentIndex().row(), 0);
    g->setCurrentIndex(g->model()->index(0, 2));
    QTest::keyClick(g, Qt::Key_Left);
    EXPECT_EQ(colunaAtual(g), QStringLiteral("CONTA"));
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), c.edtconta_cheque_emitido);
    // Delete asks, removes the row and leaves a new one to type in.
    d.answer(ui::Button::Yes);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 0));
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(d.lastText(), QStringLiteral("Confirma a exclusão do Item do Cheque Emitido ?"));
    EXPECT_EQ(c.tbcheque_emitido.recordCount(), 0);
    EXPECT_EQ(c.tbcheque_emitido.state(), db::DatasetState::Insert);
    EXPECT_EQ(c.edttotal_cheque_emitido->text(), QStringLiteral("0,00"));
    // Ctrl+Tab in the grid still turns the page: on to the customers' cheques.
    QTest::keyClick(g, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(c.pgcondicao->currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), c.dbcheque_recebido);
    c.close();
}

// Customers' cheques typed in the grid: by internal number or by bank,
// branch, account and number; a cheque not pending, unknown or listed twice
// refused; F4 on the bank opens the bank lookup; saved as passed on.
TEST_P(TelasDespesa, ChequesTerceirosDigitadosNaGrade)
{
    executar("INSERT INTO BANCO (CADASTRO, NOME) VALUES (1, 'BANCO UM')", {});
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, VALOR, STATUS, "
             "CONTA_CORRENTE, TITULAR) VALUES (:E, 7, 1, '10', '20', 555, 300, 'Pendente', 1, 'FULANO')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, VALOR, STATUS, "
             "CONTA_CORRENTE, TITULAR) VALUES (:E, 8, 1, '10', '20', 556, 100, 'Devolvido', 1, 'CICLANO')",
             {{"E", EmpresaAtual}});
    RegistrarFormulario(QStringLiteral("Tfrmcons_banco"), [] { return new ConsultaRoteirizada; });
    ConsultaRoteirizada::escolher = 1;
    ConsultaRoteirizada::aberturas = 0;
    ScriptedDialogs d;
    Tfrmmov_contas_pagar_condicao_pagamento c(documento(81, 300, QStringLiteral("DS 81")));
    mostrar(c);
    // The page brings the grid forward, on the first column of a new row.
    c.pgcondicao->setCurrentIndex(2);
    QTableView* g = c.dbcheque_recebido;
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(colunaAtual(g), QStringLiteral("NUMERO"));
    auto campo = [&](const char* nome) { return c.tbcheque_recebido.field(QLatin1String(nome)).value(); };

    // An unknown number empties the row; Enter in Agência without a bank
    // goes to the settlement date.
    digitarCelula(g, QStringLiteral("99"));
    EXPECT_TRUE(campo("NUMERO").isNull());
    EXPECT_TRUE(campo("BANCO").isNull());
    EXPECT_EQ(colunaAtual(g), QStringLiteral("BANCO"));
    digitarCelula(g, QString());
    EXPECT_EQ(colunaAtual(g), QStringLiteral("AGENCIA"));
    digitarCelula(g, QString());
    EXPECT_EQ(QApplication::focusWidget(), c.edtdata_baixa);

    // By key: bank (by F4 in the lookup), branch, account, number.
    struct Linha {
        const char* numeroCheque;
        const char* mensagem; // empty: stored
    };
    const Linha linhas[] = {
        {"556", "O Cheque 1 BANCO UM Agência 10 Nº Conta 20 Nº Cheque 556 se encontra Devolvido. Verifique..."},
        {"999", "Cheque do Cliente não Informado ou Inexistente. Verifique..."},
        {"555", ""},
    };
    g->setFocus(Qt::TabFocusReason);
    g->setCurrentIndex(g->model()->index(0, 1));
    int guardadas = 0;
    for (const Linha& l : linhas) {
        SCOPED_TRACE(l.numeroCheque);
        ASSERT_EQ(colunaAtual(g), QStringLiteral("BANCO"));
        QTest::keyClick(g, Qt::Key_F4);
        EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, QStringLiteral("IDXNOME_BANCO"));
        EXPECT_EQ(campo("NOME_BANCO").toString(), QStringLiteral("BANCO UM"));
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(colunaAtual(g), QStringLiteral("AGENCIA"));
        digitarCelula(g, QStringLiteral("10"));
        digitarCelula(g, QStringLiteral("20"));
        if (*l.mensagem)
            d.answerOk();
        digitarCelula(g, QString::fromUtf8(l.numeroCheque));
        if (*l.mensagem)
            EXPECT_EQ(d.lastText(), QString::fromUtf8(l.mensagem));
        else
            ++guardadas;
        EXPECT_EQ(c.tbcheque_recebido.recordCount(), guardadas);
        EXPECT_EQ(colunaAtual(g), QStringLiteral("NUMERO"));
        g->setCurrentIndex(g->model()->index(g->currentIndex().row(), 1));
    }
    EXPECT_EQ(c.tbcheque_recebido.fieldAt(0, c.tbcheque_recebido.fieldIndex(QStringLiteral("NUMERO"))).asInt(), 7);
    EXPECT_EQ(c.tbcheque_recebido.fieldAt(0, c.tbcheque_recebido.fieldIndex(QStringLiteral("TITULAR"))).asString(),
              QStringLiteral("FULANO"));
    EXPECT_EQ(c.edttotal_cheque_recebido->text(), QStringLiteral("300,00"));
    EXPECT_EQ(c.edtdata_baixa->text(), QStringLiteral("10/06/2024"));

    // In Número F3 opens the cheque entry and F4 the lookup of pending
    // cheques; the same cheque chosen there is filled whole, then refused as
    // listed twice.
    RegistrarFormulario(QStringLiteral("Tfrmmov_cheque_recebido"), [] { return new ConsultaRoteirizada; });
    RegistrarFormulario(QStringLiteral("Tfrmcons_cheque_recebido"), [] { return new ConsultaRoteirizada; });
    g->setCurrentIndex(g->model()->index(1, 0));
    QTest::keyClick(g, Qt::Key_F3);
    EXPECT_EQ(ConsultaRoteirizada::aberturas, 4);
    EXPECT_TRUE(campo("NUMERO").isNull());
    ConsultaRoteirizada::escolher = 7;
    QTest::keyClick(g, Qt::Key_F4);
    EXPECT_EQ(ConsultaRoteirizada::aberturas, 5);
    EXPECT_EQ(campo("NUMERO_CHEQUE").toInt(), 555);
    EXPECT_EQ(campo("AGENCIA").toString(), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(campo("VALOR").toDouble(), 300);
    QApplication::setActiveWindow(&c);
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(colunaAtual(g), QStringLiteral("NUMERO"));
    d.answerOk();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Cheque Nº 555 já foi informado. Verifique..."));
    EXPECT_EQ(c.tbcheque_recebido.recordCount(), 1);

    // F10 saves the listed cheque as passed on to the supplier.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_TRUE(c.gravado());
    EXPECT_EQ(ler("SELECT STATUS || '|' || FORNECEDOR FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND NUMERO = 7",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("Repassado|40"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 81 AND VALOR = 300 AND SALDO = 0"), 1);
    for (const char* classe : {"Tfrmcons_banco", "Tfrmmov_cheque_recebido", "Tfrmcons_cheque_recebido"})
        RegistrarFormulario(QLatin1String(classe), nullptr);
    ReiniciarProtocoloPesquisa();
}

// Instalments typed by hand: a row added after the last Parcela, its value
// proposed as what cash and the listed instalments leave, rows deleted; the
// titles saved as typed.
TEST_P(TelasDespesa, ParcelasDigitadasAMao)
{
    const DocumentoTitulosPagar doc = documento(78, 1000, QStringLiteral("DS 78"));
    ScriptedDialogs d;
    Tfrmmov_contas_pagar_condicao_pagamento c(doc);
    mostrar(c);
    digitar(c.edtconta_dinheiro, QStringLiteral("1"));
    c.edtconta_dinheiroExit();
    digitar(c.edtvalor_dinheiro, QStringLiteral("400"));
    c.atualizarTotais();
    QTableView* g = c.dbvencimento_a_prazo;
    auto* m = g->model();
    g->setFocus();
    // Insert: Parcela 1 issued on the document's date, the cursor on Vencto.
    QTest::keyClick(g, Qt::Key_Insert);
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("05/06/2024"));
    EXPECT_EQ(g->currentIndex().column(), 2);
    EXPECT_TRUE(m->setData(m->index(0, 2), QStringLiteral("05/07/2024")));
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("30"));
    // Entering Valor proposes what cash leaves; lowered to 250.
    g->setCurrentIndex(m->index(0, 4));
    EXPECT_DOUBLE_EQ(c.tbpagar.field(QStringLiteral("VALOR")).asDouble(), 600);
    EXPECT_TRUE(m->setData(m->index(0, 4), QStringLiteral("250")));
    // Down on the last row stores it and opens Parcela 2, proposed 350.
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_EQ(c.tbpagar.recordCount(), 1);
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("2"));
    EXPECT_TRUE(m->setData(m->index(1, 2), QStringLiteral("05/08/2024")));
    g->setCurrentIndex(m->index(1, 4));
    EXPECT_DOUBLE_EQ(c.tbpagar.field(QStringLiteral("VALOR")).asDouble(), 350);
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_EQ(c.tbpagar.recordCount(), 2);
    EXPECT_EQ(c.edttotal_a_pagar->text(), QStringLiteral("1.000,00"));
    // Nothing left: entering Valor of a further row goes on to "Gravar".
    EXPECT_EQ(m->index(2, 0).data().toString(), QStringLiteral("3"));
    g->setCurrentIndex(m->index(2, 4));
    EXPECT_EQ(QApplication::focusWidget(), c.btngravar);
    // Delete on the untouched new row drops it; on Parcela 1 it asks first.
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(m->rowCount(), 2);
    d.answer(ui::Button::Yes);
    g->setCurrentIndex(m->index(0, 2));
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(d.lastText(), QStringLiteral("Confirma a exclusão da Parcela ?"));
    ASSERT_EQ(c.tbpagar.recordCount(), 1);
    EXPECT_EQ(c.edttotal_a_pagar->text(), QStringLiteral("750,00"));
    // A new row after the deletion follows the last Parcela left; its value is the rest.
    g->setCurrentIndex(m->index(0, 2));
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("3"));
    EXPECT_TRUE(m->setData(m->index(1, 2), QStringLiteral("05/09/2024")));
    g->setCurrentIndex(m->index(1, 4));
    EXPECT_DOUBLE_EQ(c.tbpagar.field(QStringLiteral("VALOR")).asDouble(), 250);
    // "Gravar" stores the row being typed with the rest: cash and two instalments.
    EXPECT_TRUE(c.btngravarClick());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 78"), 3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 78 AND DATA_PAGAMENTO IS NULL AND "
                     "((VENCIMENTO = '2024-08-05' AND VALOR = 350) OR (VENCIMENTO = '2024-09-05' AND VALOR = 250))"),
              2);
}

// The due dates of a document with titles, typed in the grid: each row stored
// when left; a title paid meanwhile refused and left paid.
TEST_P(TelasDespesa, VencimentosDigitadosNaGrade)
{
    const DocumentoTitulosPagar doc = documento(7, 300, QStringLiteral("DS 7"));
    gravarTitulo(doc, 100);
    const auto valorSeq = [this](int seq) {
        return ler(QStringLiteral("SELECT VALOR FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 7 AND SEQ = %1").arg(seq),
                   {{"E", EmpresaAtual}})
            .toDouble();
    };
    ScriptedDialogs d;
    Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira v(doc);
    mostrar(v);
    GradeDetalhe* g = v.RxDBGrid1;
    auto* m = g->model();
    // The stored title and a new row to type in.
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("05/06/2024"));

    // The stored title's value changed, then the row left: stored at once.
    EXPECT_TRUE(m->setData(m->index(0, 3), QStringLiteral("150")));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(valorSeq(1), 150);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 7 AND SEQ = 1 AND SALDO = 150"), 1);

    // A due date before the issue is refused and cleared.
    d.answerOk();
    EXPECT_TRUE(m->setData(m->index(1, 2), QStringLiteral("01/06/2024")));
    EXPECT_EQ(d.lastText(), QStringLiteral("Data de Vencimento não pode ser menor que data de Emissão. Verifique"));
    EXPECT_TRUE(g->dados.field(QStringLiteral("VENCIMENTO")).isNull());
    // The new row: its value proposed as what the titles lack, stored by Enter.
    EXPECT_TRUE(m->setData(m->index(1, 2), QStringLiteral("10/07/2024")));
    g->setCurrentIndex(m->index(1, 3));
    EXPECT_DOUBLE_EQ(g->dados.field(QStringLiteral("VALOR")).asDouble(), 150);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(valorSeq(2), 150);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 7 AND SEQ = 2 AND SALDO = 150 "
                     "AND VENCIMENTO = '2024-07-10' AND REFERENCIA = 'DS 7'"),
              1);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM LOG_SISTEMA WHERE STATUS IN ('Inclusão', 'Alteração') AND REFERENCIA "
                  "STARTING WITH 'DS Fornecedor..: 40 Numero..: 7 Serie..: 1 Parc.: '",
                  {})
                  .toInt(),
              2);

    // Another station pays the first title meanwhile: the change is refused,
    // the title stays paid and is shown grey.
    executar("UPDATE PAGAR SET DATA_PAGAMENTO = '2024-06-10', SALDO = 0, VALOR_PAGO = 150 WHERE EMPRESA = :E AND "
             "NUMERO = 7 AND SEQ = 1",
             {{"E", EmpresaAtual}});
    d.answerOk();
    EXPECT_TRUE(m->setData(m->index(0, 3), QStringLiteral("120")));
    g->setCurrentIndex(m->index(1, 1));
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Esse vencimento já foi Pago"))) << d.lastText().toStdString();
    EXPECT_DOUBLE_EQ(valorSeq(1), 150);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 7 AND SEQ = 1 AND SALDO = 0 AND "
                     "DATA_PAGAMENTO IS NOT NULL"),
              1);
    QApplication::processEvents();
    EXPECT_EQ(m->index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));

    // Typed again in its cell and "&Gravar" pressed: the refusal, and the
    // screen stays for a correction.
    QLineEdit* valor = telasteste::abrirCelula(g, m->index(0, 3));
    ASSERT_NE(valor, nullptr);
    valor->selectAll();
    telasteste::teclar(valor, QStringLiteral("130"));
    d.answerOk();
    telasteste::clicar(v.btnGravar);
    QApplication::processEvents();
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Esse vencimento já foi Pago"))) << d.lastText().toStdString();
    EXPECT_TRUE(v.isVisible());
    EXPECT_DOUBLE_EQ(valorSeq(1), 150);

    // Delete removes nothing.
    g->setCurrentIndex(m->index(1, 1));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 7"), 2);
    // The titles add up: "&Gravar" closes without a question.
    const int perguntas = int(d.shown().size());
    v.btnGravar->click();
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(int(d.shown().size()), perguntas);
}

// Every way out of the payable titles' due dates with a title's due date
// typed and its row not left asks what every screen asks: "Cancelar" stays
// with the typing, "Não" drops it, "Sim" stores it as "&Gravar" does.
TEST_P(TelasDespesa, SairDosVencimentosComTituloDigitadoPergunta)
{
    const DocumentoTitulosPagar doc = documento(9, 100, QStringLiteral("DS 9"));
    gravarTitulo(doc, 100);
    using Tela = Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira;
    const auto vencimento = [this] {
        return ler("SELECT CAST(VENCIMENTO AS DATE) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 9 AND SEQ = 1",
                   {{"E", EmpresaAtual}});
    };
    ScriptedDialogs d;
    for (const auto como : telasteste::SaidasTela) {
        SCOPED_TRACE(telasteste::nomeSaida(como));
        Tela v(doc);
        mostrar(v);
        GradeDetalhe* g = v.RxDBGrid1;
        telasteste::digitarNaCelula(g, g->model()->index(0, 2), QStringLiteral("20/07/2024"), Qt::Key_Tab);
        d.answer(ui::Button::Cancel);
        telasteste::sairDaTela(v, v.btnSair, como);
        EXPECT_EQ(d.lastText(), telasteste::perguntaSairDaTela());
        EXPECT_TRUE(v.isVisible());
        EXPECT_EQ(vencimento(), "05/07/2024");
        d.answer(ui::Button::No);
        telasteste::sairDaTela(v, v.btnSair, como);
        EXPECT_FALSE(v.isVisible());
        EXPECT_EQ(vencimento(), "05/07/2024");
    }
    Tela v(doc);
    mostrar(v);
    telasteste::digitarNaCelula(v.RxDBGrid1, v.RxDBGrid1->model()->index(0, 2), QStringLiteral("20/07/2024"),
                                Qt::Key_Tab);
    d.answer(ui::Button::Yes);
    telasteste::clicar(v.btnSair);
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(vencimento(), "20/07/2024");
}

// A further service order of the supplier settled: its whole amount is
// proposed once as one more title, the next empty row closes the dialog, and
// no difference question is asked.
TEST_P(TelasDespesa, VencimentosDaBaixaDeOrdemDeServico)
{
    DocumentoTitulosPagar doc = documento(8, 100, QStringLiteral("OS 8"));
    gravarTitulo(doc, 100);
    doc.ordemServico = true;
    ScriptedDialogs d;
    Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira v(doc);
    mostrar(v);
    GradeDetalhe* g = v.RxDBGrid1;
    auto* m = g->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_TRUE(m->setData(m->index(1, 2), QStringLiteral("10/07/2024")));
    g->setCurrentIndex(m->index(1, 3));
    EXPECT_DOUBLE_EQ(g->dados.field(QStringLiteral("VALOR")).asDouble(), 100);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 8 AND SEQ = 2 AND VALOR = 100"), 1);
    // The amount was proposed once: the next empty row's value closes.
    ASSERT_EQ(m->rowCount(), 3);
    g->setCurrentIndex(m->index(2, 3));
    QApplication::processEvents();
    EXPECT_FALSE(v.isVisible());
    EXPECT_TRUE(d.shown().empty());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 8"), 2);
}

TEST_P(TelasDespesa, DinheiroPeloTecladoDevolveOsValores)
{
    concederAcesso({"frmmov_contas_pagar_baixa_titulo_com_dinheiro"});
    ScriptedDialogs d;
    Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro tela;
    // Nothing marked: nothing proposed, the whole listed balance shown.
    tela.definirSaldos(0, 150);
    mostrar(tela);
    EXPECT_EQ(tela.edtvalor_pago->text(), QStringLiteral("0,00"));
    EXPECT_EQ(tela.edtsaldo->text(), QStringLiteral("150,00"));
    EXPECT_EQ(QApplication::focusWidget(), tela.edtconta);
    digitar(tela.edtconta, QStringLiteral("1"));
    tecla(tela.edtconta, Qt::Key_Return);
    EXPECT_EQ(tela.edtdescricao_conta->text(), QStringLiteral("CAIXA"));
    // A form not on file is refused where it was typed (F3 registers it),
    // the typing kept; "Baixar" meets the same refusal and returns nothing.
    const QString formaRecusada =
        QString::fromUtf8("O código 9 não está cadastrado em Forma Pag. Verifique...\r\nF3 - Abre tela de cadastro");
    digitar(tela.edtforma_pagamento, QStringLiteral("9"));
    d.answerOk();
    tecla(tela.edtforma_pagamento, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), formaRecusada);
    EXPECT_EQ(tela.edtforma_pagamento->text(), QStringLiteral("9"));
    EXPECT_EQ(QApplication::focusWidget(), tela.edtforma_pagamento);
    digitar(tela.edtdata_baixa, QStringLiteral("10062024"));
    digitar(tela.edtvalor_pago, QStringLiteral("160"));
    d.answerOk();
    telasteste::clicar(tela.btnbaixar);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), formaRecusada);
    EXPECT_FALSE(tela.resultado());
    EXPECT_TRUE(tela.isVisible());
    // No form at all: the settlement's own refusal.
    digitar(tela.edtforma_pagamento, QString());
    d.answerOk();
    tela.baixar();
    EXPECT_EQ(d.lastText(), QStringLiteral("Forma de Pagamento não Informada ou Inexistente. Verifique..."));
    EXPECT_EQ(QApplication::focusWidget(), tela.edtforma_pagamento);
    EXPECT_FALSE(tela.resultado());
    // Paying the balance with a discount is refused; 10 above it is the excess.
    digitar(tela.edtforma_pagamento, QStringLiteral("1"));
    tecla(tela.edtforma_pagamento, Qt::Key_Return);
    digitar(tela.edtdesconto, QStringLiteral("5"));
    d.answerOk();
    tela.baixar();
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Impossível Lançar Juros e Desconto")));
    tela.edtdesconto->clear();
    tela.baixar();
    ASSERT_TRUE(tela.resultado());
    const ValoresBaixaPagar v = *tela.resultado();
    EXPECT_EQ(v.conta, 1);
    EXPECT_EQ(v.formaPagamento, 1);
    EXPECT_EQ(v.data, HojeTelas);
    EXPECT_DOUBLE_EQ(v.valor, 160);
    EXPECT_DOUBLE_EQ(v.desconto, 0);
    EXPECT_DOUBLE_EQ(v.excedente, 10);
    EXPECT_FALSE(tela.isVisible());
}

// Another station corrects a title's due date after the due-dates grid read
// it; the user then changes the title's value and leaves the row: the title
// is stored whole, so the change is refused and the due date kept.
TEST_P(TelasDespesa, VencimentoCorrigidoPorOutraEstacaoNaoVoltaPeloValor)
{
    const DocumentoTitulosPagar doc = documento(9, 100, QStringLiteral("DS 9"));
    gravarTitulo(doc, 100);
    ScriptedDialogs d;
    Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira v(doc);
    mostrar(v);
    GradeDetalhe* g = v.RxDBGrid1;
    gradeteste::naPrimeiraLinha(g, "VALOR");
    executar("UPDATE PAGAR SET VENCIMENTO = '2024-07-25' WHERE EMPRESA = :E AND NUMERO = 9 AND SEQ = 1",
             {{"E", EmpresaAtual}});
    d.answerOk();
    gradeteste::digitarEDescer(g, QStringLiteral("150"));
    EXPECT_EQ(d.lastText(),
              QStringLiteral("O Título 9 Parc. 1 foi alterado por outro usuário. Nada foi gravado. Verifique..."));
    EXPECT_EQ(ler("SELECT CAST(VENCIMENTO AS DATE) || '|' || CAST(VALOR AS INTEGER) FROM PAGAR WHERE EMPRESA = :E "
                  "AND NUMERO = 9 AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("2024-07-25|100"));
    v.close();
}

KELMARIS_ON_BOTH_ENGINES(TelasDespesa);
