// The issued-cheque clearing screen on its main paths: marks kept in the
// list only, the clearing of the marked cheques, its refusals, and the filter
// dialog storing its dates month first for the list.
#include "treasury/cheques_emitidos.h"
#include "frames/uprogresso.h"
#include "frames/uconsulta.h"
#include "services/relogio.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_prevencao_teste.h"
#include "tests/support/telas_teste.h"
#include "treasury/tests/telas_treasury_teste.h"
#include "treasury/titulos_pagar_cheque.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "tests/support/relatorios_teste.h"
#include "treasury/ucons_cheque_emitido_impressao_pendente.h"
#include "treasury/umov_cheque_emitido.h"
#include "treasury/umov_cheque_emitido_baixa.h"
#include "treasury/umov_cheque_emitido_baixa_filtro.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <functional>

#include <QApplication>

using testsupport::ScriptedDialogs;

namespace {

ScriptedDialogs::DialogHandler responderDataEmitido(const QString& texto)
{
    return [texto](QDialog& d) {
        auto& prompt = static_cast<TfrmConsulta&>(d);
        prompt.edtprocura->setText(texto);
        prompt.btnokClick();
        return int(QDialog::Accepted);
    };
}

} // namespace

class TelasChequesEmitidos : public TelasTreasury {
protected:
    void SetUp() override
    {
        TelasTreasury::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 4, 10), QTime(9, 0)); });
        concederAcesso({"frmmov_cheque_emitido_baixa", "frmmov_cheque_emitido", "frmcons_cheque_emitido_impressao_pendente"});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) "
                 "VALUES (:E, 1, 'BANCO', 'Conta Corrente', 0)",
                 {{"E", EmpresaAtual}});
        for (int n = 1; n <= 3; ++n)
            executar("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA, NUMERO_CHEQUE, EMISSAO, VENCIMENTO, VALOR, "
                     "STATUS) VALUES (:E, :N, 1, :F, :D, :D, :V, 'Pendente')",
                     {{"E", EmpresaAtual},
                      {"N", n},
                      {"F", 900 + n},
                      {"D", QDateTime(QDate(2024, 3, n), QTime(0, 0))},
                      {"V", 100.0 * n}});
        ConsultaRoteirizada::escolher = 1;
        RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_conta_corrente"));
    }
    void TearDown() override
    {
        ReiniciarFiltroChequeEmitido();
        DefinirRelogioEstacao(nullptr);
        TelasTreasury::TearDown();
    }
    void marcar(Tfrmmov_cheque_emitido_baixa& t, int linha)
    {
        t.dbgrid->setCurrentIndex(t.modelo->index(linha, 0));
        t.selecionarRegistro();
    }
};

TEST_P(TelasChequesEmitidos, MarkedChequesClearTogetherAndMarksStayInTheList)
{
    ScriptedDialogs d;
    Tfrmmov_cheque_emitido_baixa t;
    t.show();
    ASSERT_EQ(t.cheques().size(), 3);
    EXPECT_EQ(t.windowTitle(), "Cheques Emitidos..: BANCO ( 1 )");

    d.answerOk();
    t.btnbaixarClick();
    EXPECT_EQ(d.lastText(), "Nenhum registro selecionado. Verifique...");
    marcar(t, 0);
    marcar(t, 2);
    marcar(t, 1);
    marcar(t, 1);  // unmarked again
    EXPECT_EQ(t.modelo->item(0, 7)->text(), "✓");
    EXPECT_TRUE(t.modelo->item(1, 7)->text().isEmpty());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND SELECIONA_REGISTRO IS NOT NULL",
                  {{"E", EmpresaAtual}}),
              "0");

    // Cheque 3 was issued on 03/03: a clearing on 02/03 refuses both.
    d.onDialog(responderDataEmitido("02/03/2024")).answerOk();
    t.btnbaixarClick();
    EXPECT_EQ(d.lastText(), "Data da Baixa não pode ser menor que a data de emissão. Verifique");
    EXPECT_TRUE(testedinheiro::linhasConta(banco, EmpresaAtual, 1).empty());

    marcar(t, 0);
    marcar(t, 2);
    d.onDialog(responderDataEmitido("05/03/2024"));
    t.btnbaixarClick();
    EXPECT_EQ(t.cheques().size(), 1);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), -400.0);
    EXPECT_EQ(historico().size(), 2);

    // Only the pending view clears.
    t.rbpago->setChecked(true);
    t.carregar();
    ASSERT_EQ(t.cheques().size(), 2);
    d.answerOk();
    t.btnbaixarClick();
    EXPECT_EQ(d.lastText(), "Só é possível baixar cheques com status \"Pendente\". Verifique...");

    // The undo asks first and credits the clearing day.
    t.dbgrid->setCurrentIndex(t.modelo->index(0, 0));
    d.answer(ui::Button::Yes);
    t.btnexcluirClick();
    EXPECT_EQ(t.cheques().size(), 1);
    const auto linhas = testedinheiro::linhasConta(banco, EmpresaAtual, 1);
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas.back().data, QDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(linhas.back().credito, 100.0);
}

TEST_P(TelasChequesEmitidos, TheFilterStoresItsDatesMonthFirstAndTheListTakesThem)
{
    ScriptedDialogs d;
    {
        Tfrmmov_cheque_emitido_baixa_filtro f;
        f.show();
        f.ckemissao->setChecked(true);
        f.edtemissao_inicial->setText("02/03/2024");
        d.answerOk();
        f.btnfiltrarClick();
        EXPECT_EQ(d.lastText(), "Emissão final não informada ou inválida. Verifique...");
        telasteste::digitar(f.edtemissao_final, "31/03/2024");
        f.ckfornecedor->setChecked(true);
        d.answerOk();
        f.btnfiltrarClick();
        EXPECT_EQ(d.lastText(), "O fornecedor não foi informado. Verifique...");
        f.ckfornecedor->setChecked(false);
        f.btnfiltrarClick();
    }
    EXPECT_EQ(FiltroEmissaoInicialChequeEmitido, "03/02/2024");
    EXPECT_EQ(FiltroEmissaoFinalChequeEmitido, "03/31/2024");
    {
        Tfrmmov_cheque_emitido_baixa_filtro f;
        f.show();
        EXPECT_TRUE(f.ckemissao->isChecked());
        EXPECT_EQ(f.edtemissao_inicial->text(), "02/03/2024");
    }
    {
        Tfrmmov_cheque_emitido_baixa t;
        t.show();
        EXPECT_EQ(t.cheques().size(), 2);
        t.btnSair->click();
    }
    // Closing the clearing screen forgets the filter.
    EXPECT_TRUE(FiltroEmissaoInicialChequeEmitido.isEmpty());
}

// The clearing filter's supplier: one not on file is refused where it was
// typed, naming the field with F3's line, the typing kept; "Filtrar" then
// filters nothing, and clicked straight after another code typed it tells once.
TEST_P(TelasChequesEmitidos, TheFilterRefusesASupplierNotOnFileWhereItWasTyped)
{
    ScriptedDialogs d;
    Tfrmmov_cheque_emitido_baixa_filtro f;
    telasteste::mostrar(f);
    auto* filtrar = f.findChild<QPushButton*>(QStringLiteral("btnfiltrar"));
    ASSERT_NE(filtrar, nullptr);
    telasteste::clicarCaixa(f.ckfornecedor);
    ASSERT_TRUE(f.edtfornecedor->isVisible());
    const auto mensagem = [](const char* codigo) {
        return QStringLiteral("O código %1 não está cadastrado em Fornecedor. Verifique...\r\nF3 - Abre tela de cadastro")
            .arg(QLatin1String(codigo));
    };
    d.answerOk();
    telasteste::digitarESair(f.edtfornecedor, QStringLiteral("77"), telasteste::Saida::Tab);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), mensagem("77"));
    EXPECT_EQ(f.edtfornecedor->text(), QStringLiteral("77"));
    EXPECT_EQ(QApplication::focusWidget(), f.edtfornecedor);
    d.answerOk();
    QTest::mouseClick(filtrar, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.lastText(), mensagem("77"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(FiltroFornecedorChequeEmitido, 0);
    f.edtfornecedor->setFocus();
    telasteste::digitar(f.edtfornecedor, QStringLiteral("78"));
    d.answerOk();
    QTest::mouseClick(filtrar, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 3u);
    EXPECT_EQ(d.lastText(), mensagem("78"));
    EXPECT_EQ(f.edtfornecedor->text(), QStringLiteral("78"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(FiltroFornecedorChequeEmitido, 0);
    f.hide();
}

// Paying titles with a cheque settles them: "Consultar" asks the company's
// settlement password of a user who is not an administrator, as the payables
// list's settlement by cheque does. Given up, the titles are not offered and
// none is paid; typed, the chosen title is paid. A company that settles
// without it is not asked.
// Another station corrects the number of a cheque this one has on its
// screen: this station's save of a remark is refused, naming the cheque, and
// the corrected number stays.
TEST_P(TelasChequesEmitidos, AChequeCorrectedByAnotherStationIsNotWrittenOver)
{
    ScriptedDialogs d;
    Tfrmmov_cheque_emitido t;
    telasteste::mostrar(t);
    telasteste::entrar(t.edtnumero, QStringLiteral("3"));
    ASSERT_TRUE(t.lido());
    executar("UPDATE CHEQUE_EMITIDO SET NUMERO_CHEQUE = 777 WHERE EMPRESA = :E AND NUMERO = 3", {{"E", EmpresaAtual}});
    t.edtobservacao->setFocus();
    t.edtobservacao->selectAll();
    telasteste::digitar(t.edtobservacao, QStringLiteral("ENTREGUE AO MOTORISTA"));
    d.answerOk();
    telasteste::clicar(t.btnGravar);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Registro foi alterado por outro usuário. Nada foi gravado. "
                                           "Verifique...\rCheque Emitido Nº 3"));
    EXPECT_EQ(ler("SELECT NUMERO_CHEQUE || '|' || COALESCE(OBSERVACAO, '') FROM CHEQUE_EMITIDO WHERE EMPRESA = :E "
                  "AND NUMERO = 3",
                  {{"E", EmpresaAtual}})
                  .section(QLatin1Char('|'), 0, 0),
              QStringLiteral("777"));
    EXPECT_FALSE(ler("SELECT COALESCE(OBSERVACAO, '') FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND NUMERO = 3",
                     {{"E", EmpresaAtual}})
                     .contains(QStringLiteral("MOTORISTA")));
    t.close();
}

TEST_P(TelasChequesEmitidos, PayingTitlesWithTheChequeAsksTheSettlementPassword)
{
    ScriptedDialogs d;
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 9, 'MADEIREIRA SUL')",
             {{"E", EmpresaAtual}});
    for (int seq : {1, 2})
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO, SALDO_LIQUIDO, "
                 "VALOR_PAGO, JURO, DESCONTO, REFERENCIA) VALUES (:E, 'NF', 9, 78, '1', :S, 100, 100, 100, 0, 0, 0, "
                 "'COMPRA DE MADEIRA')",
                 {{"E", EmpresaAtual}, {"S", seq}});
    const auto saldo = [this](int seq) {
        return ler("SELECT CAST(SALDO AS INTEGER) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 78 AND SEQ = :S",
                   {{"E", EmpresaAtual}, {"S", seq}});
    };
    int consultas = 0;
    int parcela = 1;
    AbrirConsultaTitulosPagarCheque = [&] {
        ++consultas;
        return QList<TituloPagarCheque>{TituloPagarCheque{ChaveTituloPagar{"NF", 9, 78, "1", parcela}, 100, 100, 0}};
    };
    const auto esquecer = qScopeGuard([] { AbrirConsultaTitulosPagarCheque = nullptr; });
    UsuarioAdministrador = false;
    administradorComSenha(QStringLiteral("CHEFE"));
    usarSenhaBaixa("2");

    Tfrmmov_cheque_emitido t;
    telasteste::mostrar(t);
    telasteste::entrar(t.edtnumero, QStringLiteral("3"));
    ASSERT_TRUE(t.lido());
    ASSERT_EQ(t.lido()->numero, 3);
    bool pediu = false;
    telasteste::responderSenhaPrevencao(&pediu);
    telasteste::clicar(t.btnconsulta);
    EXPECT_TRUE(pediu);
    EXPECT_EQ(consultas, 0);
    EXPECT_EQ(saldo(1), "100");

    pediu = false;
    telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
    telasteste::clicar(t.btnconsulta);
    EXPECT_TRUE(pediu);
    EXPECT_EQ(consultas, 1);
    EXPECT_EQ(saldo(1), "0");

    usarSenhaBaixa("1");
    parcela = 2;
    telasteste::clicar(t.btnconsulta);
    EXPECT_EQ(consultas, 2);
    EXPECT_EQ(saldo(2), "0");
    EXPECT_EQ(t.edttotal->text(), "200,00");
    t.close();
}

// Taking a payment off a cheque, deleting a cheque that paid titles or
// cancelling it opens those titles again: each asks the company's settlement
// password of a user who is not an administrator, as reversing a payment on
// the payables list does. Given up, nothing follows and nothing changes;
// typed, the screen's own question (and reason) and the change. A cheque that
// paid nothing is deleted or cancelled without it, and a company that settles
// without it is not asked.
TEST_P(TelasChequesEmitidos, UndoingTheChequesPaymentsAsksTheSettlementPassword)
{
    ScriptedDialogs d;
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 9, 'MADEIREIRA SUL')",
             {{"E", EmpresaAtual}});
    // Cheque 10 + n of 100,00 pays title NF 79 parcel n in full.
    const auto chequePago = [this](int n) {
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO, SALDO_LIQUIDO, "
                 "VALOR_PAGO, JURO, DESCONTO, REFERENCIA) VALUES (:E, 'NF', 9, 79, '1', :S, 100, 100, 100, 0, 0, 0, "
                 "'COMPRA DE MADEIRA')",
                 {{"E", EmpresaAtual}, {"S", n}});
        executar("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA, NUMERO_CHEQUE, EMISSAO, VENCIMENTO, VALOR, "
                 "TOTAL, STATUS) VALUES (:E, :N, 1, :F, '2024-04-01', '2024-04-20', 100, 0, 'Pendente')",
                 {{"E", EmpresaAtual}, {"N", 10 + n}, {"F", 9100 + n}});
        db::Transaction tr(banco, db::readCommittedNoWait());
        PagarTitulosComChequeEmitido(tr, 10 + n,
                                     {TituloPagarCheque{ChaveTituloPagar{"NF", 9, 79, "1", n}, 100, 100, 0}});
        tr.commit();
    };
    const auto saldo = [this](int n) {
        return ler("SELECT CAST(SALDO AS INTEGER) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 79 AND SEQ = :S",
                   {{"E", EmpresaAtual}, {"S", n}});
    };
    // "<nenhum>" once deleted.
    const auto cheque = [this](int numero) {
        return ler("SELECT STATUS || '|' || CAST(TOTAL AS INTEGER) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    };
    enum class Ato { Retirar, Excluir, Cancelar };
    struct Caminho {
        const char* nome;
        Ato ato;
        std::function<void(Tfrmmov_cheque_emitido&)> acao;
    };
    const Caminho caminhos[] = {
        {"Delete on a payment", Ato::Retirar,
         [](Tfrmmov_cheque_emitido& t) {
             // The row clicked, as the user enters the grid, then Delete.
             const QRect linha = t.dbgrid->visualRect(t.modelo->index(0, 0));
             QTest::mouseClick(t.dbgrid->viewport(), Qt::LeftButton, {}, linha.center());
             QApplication::processEvents();
             telasteste::teclaNoCampo(t.dbgrid, Qt::Key_Delete);
         }},
        {"Excluir clicked", Ato::Excluir, [](Tfrmmov_cheque_emitido& t) { telasteste::clicar(t.btnExcluir); }},
        {"Excluir by Alt+E", Ato::Excluir, [](Tfrmmov_cheque_emitido& t) { telasteste::mnemonico(t.btnExcluir); }},
        {"F6", Ato::Excluir, [](Tfrmmov_cheque_emitido& t) { telasteste::teclaDeFuncao(t.edtnumero, Qt::Key_F6); }},
        {"Cancelar clicked", Ato::Cancelar, [](Tfrmmov_cheque_emitido& t) { telasteste::clicar(t.btnCancelar); }},
        {"Cancelar by Alt+C", Ato::Cancelar,
         [](Tfrmmov_cheque_emitido& t) { telasteste::mnemonico(t.btnCancelar); }},
    };
    // The screen's own questions once the password is past.
    const auto responder = [&d](Ato ato) {
        d.answer(ui::Button::Yes);
        if (ato == Ato::Cancelar)
            d.onDialog(consultasteste::digitarNoPrompt(QStringLiteral("EMITIDO ERRADO")));
    };
    const auto feito = [](Ato ato) {
        return ato == Ato::Retirar ? QStringLiteral("Pendente|0")
               : ato == Ato::Excluir ? QStringLiteral("<nenhum>")
                                     : QStringLiteral("Cancelado|0");
    };
    // All on file before the screen opens: the number it offers after a
    // delete is never one of them.
    const int nCaminhos = int(std::size(caminhos));
    for (int n = 1; n <= 2 * nCaminhos; ++n)
        chequePago(n);
    for (int numero = 31; numero < 31 + nCaminhos; ++numero)
        executar("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA, NUMERO_CHEQUE, EMISSAO, VENCIMENTO, VALOR, "
                 "TOTAL, STATUS) VALUES (:E, :N, 1, :F, '2024-04-01', '2024-04-20', 100, 0, 'Pendente')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"F", 9200 + numero}});
    UsuarioAdministrador = false;
    administradorComSenha(QStringLiteral("CHEFE"));
    Tfrmmov_cheque_emitido t;
    telasteste::mostrar(t);
    const auto abrir = [&t](int numero) {
        telasteste::digitarESair(t.edtnumero, QString::number(numero), telasteste::Saida::Enter);
        ASSERT_TRUE(t.lido());
        ASSERT_EQ(t.lido()->numero, numero);
    };

    usarSenhaBaixa("2");
    int n = 0;
    for (const Caminho& c : caminhos) {
        SCOPED_TRACE(c.nome);
        const int numero = 10 + ++n;
        abrir(numero);
        // Given up: nothing asked further, the title stays paid.
        bool pediu = false;
        telasteste::responderSenhaPrevencao(&pediu);
        c.acao(t);
        EXPECT_TRUE(pediu);
        EXPECT_EQ(saldo(n), "0");
        EXPECT_EQ(cheque(numero), "Pendente|100");
        // Typed: the question, then the title open again.
        abrir(numero);
        pediu = false;
        telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
        responder(c.ato);
        c.acao(t);
        EXPECT_TRUE(pediu);
        EXPECT_EQ(saldo(n), "100");
        EXPECT_EQ(cheque(numero), feito(c.ato));
    }

    // A cheque that paid nothing: deleting or cancelling it opens no title.
    int semPagamento = 30;
    for (const Caminho& c : caminhos) {
        if (c.ato == Ato::Retirar)
            continue;
        SCOPED_TRACE(std::string("unpaid, ") + c.nome);
        abrir(++semPagamento);
        responder(c.ato);
        c.acao(t);
        EXPECT_EQ(cheque(semPagamento), feito(c.ato));
    }

    // The company settles without the password: only the screen's questions.
    usarSenhaBaixa("1");
    for (const Caminho& c : caminhos) {
        SCOPED_TRACE(std::string("no password, ") + c.nome);
        const int numero = 10 + ++n;
        abrir(numero);
        responder(c.ato);
        c.acao(t);
        EXPECT_EQ(saldo(n), "100");
        EXPECT_EQ(cheque(numero), feito(c.ato));
    }
    t.close();
}

// Another station stores a cheque with the same leaf of the account after
// this one typed it and before it saves, its own save still open: this save
// waits for it at the account's leaves, finds it, and is refused in the
// check's words, the typing kept; the leaf is stored once.
TEST_P(TelasChequesEmitidos, ALeafAnotherStationStoresMeanwhileIsRefusedWithTheChecksWords)
{
    ScriptedDialogs d;
    Tfrmmov_cheque_emitido t;
    t.show();
    QApplication::setActiveWindow(&t);
    using telasteste::Saida;
    const std::pair<QLineEdit*, const char*> campos[] = {{t.conta.codigo, "1"},
                                                         {t.edtnumero_cheque, "1234"},
                                                         {t.edtemissao, "10/04/2024"},
                                                         {t.edtvencimento, "20/04/2024"},
                                                         {t.edtvalor, "250,00"}};
    for (const auto& [campo, texto] : campos) {
        campo->setFocus();
        telasteste::digitarESair(campo, QString::fromLatin1(texto), Saida::Tab);
    }
    ASSERT_TRUE(d.shown().empty()) << d.lastText().toStdString();

    ChequeEmitido outro;
    outro.conta = 1;
    outro.numeroCheque = 1234;
    outro.emissao = QDate(2024, 4, 9);
    outro.vencimento = QDate(2024, 4, 19);
    outro.valor = 80;
    db::Database outraEstacao = open();
    db::Transaction trB(outraEstacao, db::readCommittedNoWait());
    const int deB = GravarChequeEmitido(trB, outro, true).numero;
    testsupport::ConfirmacaoAtrasada commitB(trB);
    d.answerOk();
    QTest::mouseClick(t.btnGravar, Qt::LeftButton);
    commitB.esperar();
    EXPECT_EQ(d.lastText(), "O Nr. do Cheque 1234 BANCO já se encontra lançado no sistema");
    EXPECT_EQ(ler("SELECT LIST(NUMERO || '|' || CAST(VALOR AS INTEGER)) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND "
                  "NUMERO_CHEQUE = 1234",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("%1|80").arg(deB));
    EXPECT_EQ(t.edtvalor->text(), "250,00");
}

TEST_P(TelasChequesEmitidos, TheEntryWritesACheckPaysTitlesFromTheLookupAndPrintsItsCopy)
{
    ScriptedDialogs d;
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 9, 'MADEIREIRA SUL')",
             {{"E", EmpresaAtual}});
    for (int seq : {1, 2})
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO, SALDO_LIQUIDO, "
                 "VALOR_PAGO, JURO, DESCONTO, REFERENCIA) VALUES (:E, 'NF', 9, 77, '1', :S, 100, 100, 100, 0, 0, 0, "
                 "'COMPRA DE MADEIRA')",
                 {{"E", EmpresaAtual}, {"S", seq}});
    // The company settles titles without the supervisor's password.
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, CIDADE, INSTITUICAO, CNPJ, USA_SENHA_ADMIN_BAIXA_TITULO) VALUES "
             "(:E, 'Blumenau', 'Malharia Teste', '12.345.678/0001-90', '1') MATCHING (EMPRESA)",
             {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();

    Tfrmmov_cheque_emitido t;
    t.show();
    EXPECT_EQ(t.numeroDigitado(), 4); // the next after the three on file
    t.conta.codigo->setText("1");
    t.saiuConta(t.conta);
    t.edtnumero_cheque->setText("1234");
    t.edtemissao->setText("10/04/2024");
    t.edtvencimento->setText("09/04/2024");
    t.edtvalor->setText("250,00");
    t.edtobservacao->setText("PAGTO MADEIRA");
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "Data de Vencimento não pode ser Menor que data de Emissão.");
    t.edtvencimento->setText("20/04/2024");

    // "Consultar" stores the header, then pays what the payable lookup hands
    // back (the lookup itself is the payables' own).
    AbrirConsultaTitulosPagarCheque = [] {
        QList<TituloPagarCheque> titulos;
        for (const auto& [seq, cheque] : {std::pair{1, 90.0}, std::pair{2, 110.0}})
            titulos.append(TituloPagarCheque{ChaveTituloPagar{"NF", 9, 77, "1", seq}, 100, cheque, cheque - 100});
        return titulos;
    };
    t.btnconsultaClick();
    AbrirConsultaTitulosPagarCheque = nullptr;
    ASSERT_TRUE(t.lido());
    EXPECT_EQ(t.lido()->numero, 4);
    ASSERT_EQ(t.modelo->rowCount(), 2);
    EXPECT_EQ(t.modelo->item(0, 3)->text(), "MADEIREIRA SUL");
    EXPECT_EQ(t.edttotal->text(), "200,00");
    EXPECT_TRUE(historico().value(0).startsWith("Alteração|Pagto NF Fornecedor..: 9 Numero..: 77"));

    // Delete in the grid removes the current payment.
    t.dbgrid->setCurrentIndex(t.modelo->index(1, 0));
    d.answer(ui::Button::Yes);
    t.removerPagamento();
    EXPECT_EQ(t.modelo->rowCount(), 1);
    EXPECT_EQ(t.edttotal->text(), "90,00");
    EXPECT_EQ(ler("SELECT '' || CAST(SALDO AS NUMERIC(15,2)) FROM PAGAR WHERE EMPRESA = :E AND SEQ = 2",
                  {{"E", EmpresaAtual}}),
              "100.00");

    // Entering the grid stores a header changed meanwhile, as "&Gravar" does.
    QApplication::setActiveWindow(&t);
    t.edtobservacao->setFocus(Qt::OtherFocusReason);
    t.edtobservacao->setText("PAGTO MADEIRA SERRADA");
    t.dbgrid->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(ler("SELECT OBSERVACAO FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND NUMERO = 4", {{"E", EmpresaAtual}}),
              "PAGTO MADEIRA SERRADA");
    EXPECT_TRUE(historico().value(0).startsWith("Alteração|Numero..: 4")) << historico().value(0).toStdString();
    EXPECT_EQ(t.focusWidget(), t.dbgrid);
    EXPECT_EQ(t.dbgrid->currentIndex().row(), 0);

    // The copy on A4.
    QStringList textos;
    d.onDialog(relatoriosteste::destinoVideo());
    relatoriosteste::aoVisualizar(textos);
    t.btnimprimirClick();
    EXPECT_TRUE(textos.contains("Cópia do Cheque Nº:"));
    EXPECT_TRUE(textos.contains("1234"));
    EXPECT_TRUE(textos.contains("250,00"));
    EXPECT_TRUE(textos.contains("1 - BANCO"));
    EXPECT_TRUE(textos.contains("Blumenau, 10 de Abril de 2024"));
    EXPECT_TRUE(textos.contains("Malharia Teste"));

    // A cleared cheque is only shown.
    executar("UPDATE CHEQUE_EMITIDO SET STATUS = 'Baixado', DATA_BAIXA = '2024-04-12' WHERE EMPRESA = :E AND "
             "NUMERO = 4",
             {{"E", EmpresaAtual}});
    t.procurar(); // F9: the number shown, read again
    EXPECT_EQ(t.lbstatus->text(), "Baixado");
    EXPECT_FALSE(t.dbgrid->isEnabled());
    d.answerOk();
    t.btnCancelarClick();
    EXPECT_TRUE(d.lastText().endsWith("se encontra Baixado\rImpossível cancelar o Cheque Emitido. Verifique..."));
}

TEST_P(TelasChequesEmitidos, PendingChequesPrintOneByOneAndAFailedOneStaysInTheList)
{
    ScriptedDialogs d;
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 9, 'MADEIREIRA SUL')",
             {{"E", EmpresaAtual}});
    executar("UPDATE CONTA SET BANCO_BOLETO = 1 WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, CIDADE, MODELO_IMPRESSORA_CHEQUE) VALUES (:E, 'Blumenau', "
             "'BEMATECH DOCUMENT PRINTER') MATCHING (EMPRESA)",
             {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    // Cheques 1-3 of the fixture have no payee; 10-13 have one. 13 was issued
    // before the cut day, 14 is cancelled.
    const auto cheque = [&](int n, const QDate& emissao, const QString& status) {
        executar("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA, NUMERO_CHEQUE, EMISSAO, VENCIMENTO, VALOR, "
                 "STATUS, FORNECEDOR) VALUES (:E, :N, 1, :F, :D, :D, :V, :S, 9)",
                 {{"E", EmpresaAtual}, {"N", n}, {"F", 800 + n}, {"D", emissao.startOfDay()}, {"V", 10.0 * n},
                  {"S", status}});
    };
    for (int n : {10, 11, 12})
        cheque(n, QDate(2024, 3, 1), "Pendente");
    cheque(13, QDate(2013, 4, 17), "Pendente");
    cheque(15, QDate(2013, 4, 18), "Pendente");
    cheque(14, QDate(2024, 3, 1), "Cancelado");

    QStringList impressos;
    QList<bool> respostas = {true, false, true};
    const auto impressoraPadrao = Tfrmcons_cheque_emitido_impressao_pendente::impressora();
    Tfrmcons_cheque_emitido_impressao_pendente::impressora() = [&](const ChequeAImprimir& c, const QString& cidade) {
        impressos << QStringLiteral("%1 %2 %3 %4").arg(c.numeroCheque).arg(c.codigoBanco, c.favorecido, cidade);
        return respostas.isEmpty() ? true : respostas.takeFirst();
    };
    Tfrmcons_cheque_emitido_impressao_pendente t;
    t.show();
    t.definirConta(1, "BANCO");
    QList<int> listados;
    for (const auto& c : t.cheques())
        listados << c.numero;
    EXPECT_EQ(listados, QList<int>({10, 11, 12, 15}));
    // The last one unmarked; the first one's payee changed for this print.
    t.alternarMarca(3);
    t.dbgrid->setCurrentIndex(t.modelo->index(0, 1));
    d.onDialog([](QDialog& dialogo) {
        auto& prompt = static_cast<TfrmConsulta&>(dialogo);
        prompt.edtprocura->setText("JOAO DA MADEIRA");
        prompt.btnokClick();
        return int(QDialog::Accepted);
    });
    t.alterarFavorecido();
    d.answer(ui::Button::Yes).answer(ui::Button::Yes).answer(ui::Button::Yes).answerOk();
    t.btnimprimirClick();
    EXPECT_EQ(impressos, QStringList({"810 001 JOAO DA MADEIRA Blumenau", "811 001 MADEIREIRA SUL Blumenau",
                                      "812 001 MADEIREIRA SUL Blumenau"}));
    EXPECT_EQ(d.lastText(), "1 Cheque(s) não foram impressos e continuam na lista. Verifique...");
    // The failed one and the unmarked one stay; the printed ones are marked.
    listados.clear();
    for (const auto& c : t.cheques())
        listados << c.numero;
    EXPECT_EQ(listados, QList<int>({11, 15}));
    EXPECT_EQ(ler("SELECT LIST(NUMERO || '=' || IMPRESSO) FROM (SELECT NUMERO, IMPRESSO FROM CHEQUE_EMITIDO WHERE "
                  "EMPRESA = :E AND NUMERO IN (10, 11, 12) ORDER BY NUMERO)",
                  {{"E", EmpresaAtual}}),
              "10=2,11=1,12=2");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM LOG_SISTEMA WHERE EMPRESA = :E AND OBSERVACAO = 'Favorecido alterado de "
                  "MADEIREIRA SUL para JOAO DA MADEIRA'",
                  {{"E", EmpresaAtual}}),
              "1");

    // "Não" to the next cheque ends the run there.
    impressos.clear();
    t.carregar();
    d.answer(ui::Button::Yes).answer(ui::Button::No).answerOk();
    t.btnimprimirClick();
    EXPECT_EQ(impressos.size(), 1);
    EXPECT_EQ(d.lastText(), "Procedimento Abortado.");

    // While a cheque prints no other run can take it; a run that stops
    // before printing leaves it to be printed again.
    Tfrmcons_cheque_emitido_impressao_pendente::impressora() = [&](const ChequeAImprimir& c, const QString&) -> bool {
        db::Transaction outra(banco, db::readCommittedNoWait());
        EXPECT_FALSE(ReservarImpressaoChequeEmitido(outra, c.numero));
        outra.rollback();
        throw std::runtime_error("impressora desligada");
    };
    t.carregar();
    d.answer(ui::Button::Yes);
    EXPECT_THROW(t.btnimprimirClick(), std::runtime_error);
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    EXPECT_EQ(ler("SELECT IMPRESSO FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND NUMERO = 15", {{"E", EmpresaAtual}}),
              "1");
    t.carregar();
    EXPECT_EQ(t.cheques().value(0).numero, 15);
    Tfrmcons_cheque_emitido_impressao_pendente::impressora() = impressoraPadrao;
}

KELMARIS_ON_BOTH_ENGINES(TelasChequesEmitidos);
