// The shipment and export-document screens driven by keyboard: a shipment
// to a representative saved into cash-paid titles and deleted with its
// posting reversed; an export document opened from its order.
#include "transport/cadastros_transporte.h"
#include "transport/umov_documento_exportacao.h"
#include "transport/umov_ebct.h"
#include "transport/umov_emissao_minuta_despacho.h"

#include "frames/dialogos.h"
#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "payables/umov_contas_pagar_condicao_pagamento.h"
#include "services/relogio.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/recusa_banco.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_prevencao_teste.h"
#include "tests/support/telas_teste.h"
#include "tests/support/titulos_pagar_teste.h"
#include "treasury/regras_pagar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>
#include <QTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using telasteste::entrar;
using telasteste::mostrar;
using telasteste::tecla;
using testsupport::ScriptedDialogs;

namespace {
// The station's day for the tests here. The rows they insert are dated 3 and 5 June 2024, so they
// lie a few days in the past.
const QDate HojeTransporte(2024, 6, 10);
}

// Fixture for the transport screens. Each test gets a fresh SetUp, so a test may change the
// globals set there (the cash shipment test drops the administrator flag) without handing that on
// to the next one.
class TelasTransporte : public TesteComModulo {
protected:
    // The base set-up runs first because the steps after it use the current company and the
    // database. The tests then add the suppliers, accounts and orders they need themselves.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        UsuarioAdministrador = true;
        // The lambda captures nothing and reads a constant of the file, so it stays valid for as
        // long as the clock is installed.
        DefinirRelogioEstacao([] { return QDateTime(HojeTransporte, QTime(9, 0)); });
        RegistrarTelasTransport();
        concederAcesso({"frmmov_ebct", "frmmov_documento_exportacao", "frmmov_emissao_minuta_despacho"});
        // Cash is payment form 1 here, but the FORMA_PAGAMENTO row with that code is not inserted.
        // A test that pays in cash has to add it.
        executar("INSERT INTO PARSIS (EMPRESA, FORMA_PAGAMENTO_DINHEIRO, CIDADE) VALUES (:E, 1, 'Guarapuava')",
                 {{"E", EmpresaAtual}});
    }
    // The fixed clock is global, so it is taken out here; left in place, tests run later in the
    // same process would still see 10 June 2024.
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    // Binds :E and nothing else, so the statement may have no other parameter. Text that is not a
    // number converts to 0.
    int contar(const QString& sql) { return ler(sql, {{"E", EmpresaAtual}}).toInt(); }
    // Sales order 50 to a foreign buyer, one item of plywood; port and vessel 1.
    void pedidoExportacao()
    {
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'BUYER INC')", {{"E", EmpresaAtual}});
        // The gross weight 2100 is read back from the saved document later, where it shows which
        // order the header came from.
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, CLIENTE_FINAL, PESO_BRUTO, PESO_LIQUIDO) VALUES (:E, "
                 "50, 1, 1, 2100, 2000)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, DESCRICAO_EXPORTACAO, VOLUME, CUBAGEM, "
                 "PESO_METRO_CUBICO, NUMERO_PALLETS) VALUES (:E, 10, 'COMPENSADO', 'PLYWOOD', 45, 0.1, 600, 5)",
                 {{"E", EmpresaAtual}});
        // These figures give the 600,00 expected on the document: 300 × 1 of CUBAGEM, plus the 2
        // containers × 150 of fumigation typed in the header.
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, VALOR, CUBAGEM) VALUES (:E, 50, "
                 "1, 10, 10, 300, 1)",
                 {{"E", EmpresaAtual}});
        // A table name cannot be a bound parameter, so it is put into the text with arg(), from
        // the literals of this list; the name of the port or vessel is bound.
        for (const auto& [tabela, nome] : {std::pair{"PORTO", "PARANAGUA"}, std::pair{"NAVIO", "MSC ANNA"}})
            executar(QStringLiteral("INSERT INTO %1 (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, :N)").arg(tabela),
                     {{"E", EmpresaAtual}, {"N", QString::fromUtf8(nome)}});
    }
    // A new export document of order 50, its header typed whole.
    void digitarDocumentoExportacao(Tfrmmov_documento_exportacao& tela)
    {
        // The order goes in first, then the lookups by code and the free fields. Callers rely on
        // three of these values: "PO-9" is checked after a refused save, and 2 and 150 enter the
        // total.
        entrar(tela.edtpedido_venda, "50");
        entrar(tela.edtporto_origem->codeEdit(), "1");
        entrar(tela.edtporto_destino->codeEdit(), "1");
        entrar(tela.edtvessel->codeEdit(), "1");
        entrar(tela.edtordem, "PO-9");
        entrar(tela.edtmarks, "KLM");
        entrar(tela.edtquantidade_container, "2");
        entrar(tela.edtfumigation, "150");
    }
};

// Another station corrects the total of a shipment this one has on its
// screen: this station's save of a new post office number is refused, names
// the shipment, and the stored row comes back; the correction stays.
TEST_P(TelasTransporte, EbctAlteradoPorOutraEstacaoNaoEGravadoPorCima)
{
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '30.10.20.00.001', 'POSTAGEM', "
             "'Analítico')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, PLANO_CONTAS) VALUES (:E, 40, 'CORREIOS', "
             "'30.10.20.00.001')",
             {{"E", EmpresaAtual}});
    // The shipment is written straight to the table, so no title exists for it; this test is about
    // the row alone.
    executar("INSERT INTO EBCT (EMPRESA, NUMERO, EMISSAO, TIPO, NOME_CLIENTE, NUMERO_EBCT, TOTAL, FORNECEDOR, "
             "PLANO_CONTAS) VALUES (:E, 1, '2024-06-05', 'Outros', 'FULANO', 'SS1BR', 25.5, 40, '30.10.20.00.001')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmmov_ebct tela;
    mostrar(tela);
    // The load has to come before the UPDATE below. The other way round the screen would read 30
    // at once and there would be no conflict to refuse.
    tela.carregar(1);
    executar("UPDATE EBCT SET TOTAL = 30 WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}});
    tela.edtnumero_ebct->setFocus();
    // With the old number selected, the typing replaces "SS1BR" instead of being added to it.
    tela.edtnumero_ebct->selectAll();
    telasteste::digitar(tela.edtnumero_ebct, QStringLiteral("ss2br"));
    // The answer is queued before F10, because the message opens while the key is still being
    // handled.
    d.answerOk();
    tecla(&tela, Qt::Key_F10);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Registro foi alterado por outro usuário. Nada foi gravado. Verifique...\rEBCT Nº 1"));
    // Both halves matter: SS1BR shows that this station wrote nothing, and 30 that the other
    // station's total survived. The cast drops the decimals, so the text does not depend on the
    // column's scale.
    EXPECT_EQ(ler("SELECT NUMERO_EBCT || '|' || CAST(TOTAL AS INTEGER) FROM EBCT WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("SS1BR|30"));
    EXPECT_EQ(tela.edtnumero_ebct->text().trimmed(), QStringLiteral("SS1BR"));
}

// Another station pays the shipment's title while this one asks whether to
// delete the shipment: the question counted no payment, so the deletion is
// refused, naming the title; the payment and its cash stay.
TEST_P(TelasTransporte, EbctPagoPorOutraEstacaoDuranteAPerguntaNaoEExcluido)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', 'Caixa', 0)", e);
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
             "'Financeiro')",
             e);
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 40, 'CORREIOS')", e);
    executar("INSERT INTO EBCT (EMPRESA, NUMERO, EMISSAO, TIPO, NOME_CLIENTE, NUMERO_EBCT, TOTAL, FORNECEDOR) VALUES "
             "(:E, 1, '2024-06-05', 'Outros', 'FULANO', 'SS1BR', 25.5, 40)",
             e);
    // The title's key, built from supplier 40 and shipment number 1. As the shipment is inserted
    // by SQL rather than saved on the screen, its title has to be created by hand under the key
    // the deletion looks for.
    const ChaveTituloPagar titulo{QStringLiteral("DS"), 40, 1, QStringLiteral("EBCT"), 1};
    testepagar::tituloEmAberto(banco, EmpresaAtual, titulo, 25.5, QDate(2024, 6, 5), QStringLiteral("DS(EBCT) 1"));
    ScriptedDialogs d;
    Tfrmmov_ebct tela;
    mostrar(tela);
    entrar(tela.edtnumero, "1");
    // Stops the test here if the shipment did not load, since F6 would then say nothing about the
    // payment.
    ASSERT_EQ(tela.edtnumero_ebct->text().trimmed(), QStringLiteral("SS1BR"));

    // A second database handle plays the other station; the screen and the checks do not use it.
    const db::Database estacaoB = open();
    // The payment runs while the question is being answered, after the screen has looked for
    // payments and before it deletes. Paying earlier would change the question, and paying later
    // would find the title gone.
    d.answer(ui::Button::Yes, [&] {
        testepagar::pagarEmDinheiro(estacaoB, titulo, 10, HojeTransporte, 1, 1, QStringLiteral("CORREIOS"));
    });
    // Answers are used in the order queued: Yes for the question, then OK for the refusal.
    d.answerOk();
    tecla(&tela, Qt::Key_F6);
    QApplication::processEvents();
    // Exactly two dialogs, the question and the refusal. A third would mean another step was
    // reached, and just one that the deletion went through unopposed.
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.lastText(), MensagemTituloPagarAlterado(titulo));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM EBCT WHERE EMPRESA = :E"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E"), 1);
    // The account opened at 0 and the other station paid 10 of the 25.50, so -10 shows that the
    // payment was neither undone nor repeated.
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), -10);
}

// Takes one shipment through its whole life: typed and saved, paid in full in cash, kept when the
// password is not given, and deleted with its title and cash movement when it is.
TEST_P(TelasTransporte, EbctPagoEmDinheiroEExcluidoComEstorno)
{
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', 'Caixa', 0)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
             "'Financeiro')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '30.10.20.00.001', 'POSTAGEM', "
             "'Analítico')",
             {{"E", EmpresaAtual}});
    // The supplier carries its own ledger account, which is what fills the shipment's account when
    // code 40 is typed below.
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, PLANO_CONTAS) VALUES (:E, 40, 'CORREIOS', "
             "'30.10.20.00.001')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME) VALUES (:E, 3, 'JOSE REPRESENTANTE')",
             {{"E", EmpresaAtual}});

    ScriptedDialogs d;
    Tfrmmov_ebct tela;
    QList<QPair<QString, int>> etiquetas;
    // The two printing hooks are replaced before anything is saved, so nothing goes to a printer
    // and the test can count the calls and see their arguments.
    tela.imprimirEtiquetaEnvelope = [&](const QString& filtro, int codigo) { etiquetas.append({filtro, codigo}); };
    int impressos = 0;
    tela.imprimirDocumentoEbct = [&](int) { ++impressos; };
    mostrar(tela);
    EXPECT_EQ(tela.edtnumero->text().trimmed(), "1");
    // The type decides which table the code is looked up in. No customer is inserted in this test,
    // so the name found for code 3 can come only from REPRESENTANTE_VENDA.
    tela.rgtipo->button(3)->click();
    EXPECT_EQ(tela.lbcliente->text(), "Representante");
    entrar(tela.edtfornecedor->codeEdit(), "40");
    // Blanks are removed before comparing, so padding in the field's text does not matter.
    EXPECT_EQ(tela.edtplano_contas->codeEdit()->text().remove(' '), "30.10.20.00.001");
    entrar(tela.edtcliente->codeEdit(), "3");
    EXPECT_EQ(tela.edtnome_cliente->text(), "JOSE REPRESENTANTE");
    entrar(tela.edtnumero_ebct, "ss9br");
    tela.cbredespacho->setFocus();
    // The choice is made by keyboard; it is stored as "Sedex Pago" in TIPO_SEDEX and comes back as
    // the title's OBSERVACAO.
    QTest::keyClick(tela.cbredespacho, Qt::Key_End);
    entrar(tela.edttotal, "25,50");

    // The payment condition: the whole postage in cash from account 1.
    d.onDialog([&](QDialog& dialogo) {
        // The cast is to a reference, so a different dialog opening here throws instead of being
        // filled in by mistake.
        auto& c = dynamic_cast<Tfrmmov_contas_pagar_condicao_pagamento&>(dialogo);
        // The handler takes the place of the dialog's own modal run, so it has to show the window
        // and let events pass before typing into it.
        c.show();
        QApplication::processEvents();
        entrar(c.edtconta_dinheiro, "1");
        entrar(c.edtvalor_dinheiro, "25,50");
        tecla(&c, Qt::Key_F10);
        return int(QDialog::Accepted);
    });
    d.answer(ui::Button::Yes); // print the shipment
    // One key press runs the whole chain: the payment condition, the printing question and both
    // hooks. That is why the handler and the answer are set up beforehand.
    tecla(&tela, Qt::Key_F10);
    EXPECT_EQ(impressos, 1);
    EXPECT_EQ(etiquetas, (QList<QPair<QString, int>>{{"Representante Venda", 3}}));
    EXPECT_EQ(ler("SELECT TIPO || '|' || CLIENTE || '|' || NOME_CLIENTE || '|' || NUMERO_EBCT || '|' || TIPO_SEDEX FROM "
                  "EBCT WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}})
                  .toStdString(),
              "Representante|3|JOSE REPRESENTANTE|SS9BR|Sedex Pago");
    // The balance is 0 because the cash paid, 25.50, equals the postage. The reference joins the
    // shipment's key with its post office number.
    EXPECT_EQ(ler("SELECT REFERENCIA || '|' || OBSERVACAO || '|' || CAST(SALDO AS INTEGER) FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = "
                  "'DS' AND SERIE = 'EBCT' AND NUMERO = 1 AND FORNECEDOR = 40",
                  {{"E", EmpresaAtual}})
                  .toStdString(),
              "DS(EBCT) 1 Doc.: SS9BR|Sedex Pago|0");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), -25.5);
    // After saving, the screen moves on to the next number, so the deletions below first load
    // shipment 1 again.
    EXPECT_EQ(tela.edtnumero->text().trimmed(), "2");

    // A user who is not an administrator deletes the paid title with the
    // shipment only with the password deleting the title itself asks.
    UsuarioAdministrador = false;
    administradorComSenha(QStringLiteral("CHEFE"));
    bool pediu = false;
    // Here the password is asked but not supplied. The flag separates a deletion stopped at the
    // password from one that never got that far.
    telasteste::responderSenhaPrevencao(&pediu);
    d.answer(ui::Button::Yes);
    tela.carregar(1);
    tecla(&tela, Qt::Key_F6);
    EXPECT_TRUE(pediu);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM EBCT WHERE EMPRESA = :E"), 1);
    // The cash is checked along with the rows: a refused deletion must not have begun reversing
    // the payment.
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), -25.5);

    // Deleted with its paid title: the posting is reversed.
    pediu = false;
    // The flag was cleared just before, so finding it set again proves a second prompt: the
    // earlier refusal does not count as an answer.
    telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
    d.answer(ui::Button::Yes);
    tela.carregar(1);
    tecla(&tela, Qt::Key_F6);
    EXPECT_TRUE(pediu);
    EXPECT_TRUE(d.lastText().startsWith("Este EBCT possui Títulos que já foram Pagos")) << d.lastText().toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM EBCT WHERE EMPRESA = :E"), 0);
    // The reversal returns what was paid: -25.50 + 25.50 = 0.
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), 0);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, 1));
}

// Follows one document through four stages: created from order 50, found again from the same
// order, kept when a change to order 51 is declined, and rebuilt when it is accepted.
TEST_P(TelasTransporte, DocumentoExportacaoAbertoPeloPedido)
{
    pedidoExportacao();

    ScriptedDialogs d;
    int numero = 0;
    {
        // The calling screen passes the order through this global. The document screen takes it
        // and sets it back to 0, so it must be set again before each screen that is to open from
        // an order.
        CodigoSelecionado = 50;
        Tfrmmov_documento_exportacao tela;
        mostrar(tela);
        EXPECT_EQ(CodigoSelecionado, 0);
        // The number is kept to recognise the document later; it is already there on opening,
        // before anything is saved.
        numero = tela.edtnumero->text().trimmed().toInt();
        EXPECT_GT(numero, 0);
        EXPECT_EQ(tela.edtpayment->text(), PaymentPadraoExportacao);
        digitarDocumentoExportacao(tela);
        EXPECT_EQ(tela.edtnome_cliente->text(), "BUYER INC");
        EXPECT_EQ(tela.edttotal->text(), "600,00");
        tecla(&tela, Qt::Key_F10);
    }
    // Only codes were typed for vessel and port, so the names in the row show that the save stores
    // the text beside them.
    EXPECT_EQ(ler("SELECT VESSEL_NAME || '|' || NOME_PORTO_ORIGEM || '|' || CAST(TOTAL_FOB AS NUMERIC(15,2)) FROM "
                  "DOCUMENTO_EXPORTACAO WHERE EMPRESA = :E AND PEDIDO_VENDA = 50",
                  {{"E", EmpresaAtual}})
                  .toStdString(),
              "MSC ANNA|PARANAGUA|600.00");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_DOCUMENTO_EXPORTACAO WHERE EMPRESA = :E AND SEQ = 1"), 1);

    // Opened again from the same order: its document, with its line.
    CodigoSelecionado = 50;
    Tfrmmov_documento_exportacao tela;
    mostrar(tela);
    // The same number means the stored document was found; a new one would have brought another
    // number.
    EXPECT_EQ(tela.edtnumero->text().trimmed().toInt(), numero);
    EXPECT_EQ(tela.dbpedido_venda->dados.recordCount(), 1);

    // Another order typed on the stored document: its buyer and totals reach
    // the header only with its lines. Refused, the header keeps its order and
    // buyer and saves agreeing with its lines; accepted, the lines and buyer
    // change and what was typed in the header before stays.
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 2, 'OTHER BUYER')", {{"E", EmpresaAtual}});
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, CLIENTE_FINAL, PESO_BRUTO, PESO_LIQUIDO) VALUES (:E, "
             "51, 2, 2, 3100, 3000)",
             {{"E", EmpresaAtual}});
    // Order 51 differs from order 50 in buyer, value and weight, so a header mixing the two would
    // show in the checks. Its total is 500 × 2 + 2 × 150 = 1300.
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, VALOR, CUBAGEM) VALUES (:E, 51, "
             "1, 10, 20, 500, 2)",
             {{"E", EmpresaAtual}});
    // Reads the header and the orders its lines belong to as one string. Lines that agree give a
    // single number at the end, such as "50"; lines left over from another order would add a
    // second one.
    const auto guardado = [this, numero] {
        return ler("SELECT PEDIDO_VENDA || '|' || NOME_CLIENTE || '|' || YOUR_ORDEM || '|' || CAST(TOTAL_FOB AS "
                   "NUMERIC(15,2)) || '|' || CAST(PESO_BRUTO AS INTEGER) || '|' || (SELECT LIST(DISTINCT PEDIDO_VENDA) "
                   "FROM IT_DOCUMENTO_EXPORTACAO I WHERE I.EMPRESA = D.EMPRESA AND I.NUMERO = D.NUMERO) FROM "
                   "DOCUMENTO_EXPORTACAO D WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}})
            .toStdString();
    };
    // Typed and not yet saved when the order changes, so it shows whether the header's typing
    // survives the question.
    entrar(tela.edtordem, "PO-10");
    d.answer(ui::Button::No);
    entrar(tela.edtpedido_venda, "51");
    EXPECT_EQ(d.lastText(), QStringLiteral("Deseja gerar novamente os itens do Pedido ?"));
    // Declining puts the old number back in the field; otherwise the save below would store order
    // 51 over the lines of order 50.
    EXPECT_EQ(tela.edtpedido_venda->text().trimmed(), "50");
    EXPECT_EQ(tela.edtnome_cliente->text(), "BUYER INC");
    EXPECT_EQ(tela.edttotal->text(), "600,00");
    tecla(&tela, Qt::Key_F10);
    EXPECT_EQ(guardado(), "50|BUYER INC|PO-10|600.00|2100|50");

    CodigoSelecionado = 50;
    // A fresh screen reads what was just saved, including "PO-10", before the accepted change is
    // tried.
    Tfrmmov_documento_exportacao outra;
    mostrar(outra);
    ASSERT_EQ(outra.edtnumero->text().trimmed().toInt(), numero);
    entrar(outra.edtordem, "PO-11");
    d.answer(ui::Button::Yes);
    entrar(outra.edtpedido_venda, "51");
    EXPECT_EQ(outra.edtordem->text(), "PO-11");
    EXPECT_EQ(outra.edtnome_cliente->text(), "OTHER BUYER");
    // The containers and fumigation typed for order 50 still count: 1000 for the new lines plus
    // the same 300.
    EXPECT_EQ(outra.edttotal->text(), "1.300,00");
    // Still one line: the new order's line replaced the old one instead of being added to it.
    EXPECT_EQ(outra.dbpedido_venda->dados.recordCount(), 1);
    tecla(&outra, Qt::Key_F10);
    EXPECT_EQ(guardado(), "51|OTHER BUYER|PO-11|1300.00|3100|51");
}

// A new document's lines are written by its save itself: when they cannot
// be, nothing of the document is stored and its header stays typed.
TEST_P(TelasTransporte, DocumentoExportacaoNovoGravaComSuasLinhasOuNada)
{
    pedidoExportacao();
    // Makes the database refuse new document lines for this company. It is set up after the
    // order's rows, which go to other tables, and must stay alive until the save has been tried.
    testsupport::RecusaDoBanco recusa([this](const QString& sql) { executar(sql); },
                                      QStringLiteral("FOR IT_DOCUMENTO_EXPORTACAO BEFORE INSERT"),
                                      QStringLiteral("NEW.EMPRESA = %1").arg(EmpresaAtual));
    ScriptedDialogs d;
    CodigoSelecionado = 50;
    Tfrmmov_documento_exportacao tela;
    mostrar(tela);
    digitarDocumentoExportacao(tela);
    tecla(&tela, Qt::Key_F10);
    // Without this check the zero count below would prove little, as a save that never reached the
    // lines leaves no rows either.
    EXPECT_FALSE(recusa.erros.isEmpty());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCUMENTO_EXPORTACAO WHERE EMPRESA = :E"), 0);
    EXPECT_EQ(tela.edtordem->text(), "PO-9");
}

// In googletest an instantiation also covers the TEST_P bodies written after it, so the tests
// below need no second one.
KELMARIS_ON_BOTH_ENGINES(TelasTransporte);

// F2 on the dispatch note opens the customer history, and the screen takes
// its title back afterwards.
TEST_P(TelasTransporte, MinutaDespachoAbreOHistoricoDoCliente)
{
    int aberturas = 0;
    RegistrarFormulario(QStringLiteral("Tfrmcons_historico_cliente"), [&aberturas]() -> QWidget* {
        ++aberturas;
        auto* historico = new QDialog;
        QTimer::singleShot(0, historico, &QDialog::accept);
        return historico;
    });
    ScriptedDialogs d;
    Tfrmmov_emissao_minuta_despacho tela;
    mostrar(tela);
    tecla(tela.focusWidget(), Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(TituloTelaAtiva, tela.windowTitle());
}

// The dispatch note's carrier or customer typed that is not on file is
// refused where it was typed, naming the field with F3's line, the typing
// kept; "Filtrar" lists nothing past it, and clicked straight after another
// code typed it tells once.
TEST_P(TelasTransporte, MinutaDespachoRecusaUmCodigoQueNaoExisteOndeFoiDigitado)
{
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'ALFA LTDA')", {{"E", EmpresaAtual}});
    // The note's date falls inside the period typed below, so an unfiltered search would have
    // something to list.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, EMISSAO, TOTAL) "
             "VALUES (:E, 1, 1, 'Faturada', 1, '2024-06-03', 100)",
             {{"E", EmpresaAtual}});
    // Pointers to members let one sequence of steps run on either field. The label serves both the
    // trace and the expected message.
    struct Caso {
        const char* rotulo;
        QCheckBox* Tfrmmov_emissao_minuta_despacho::*caixa;
        QLineEdit* Tfrmmov_emissao_minuta_despacho::*campo;
    };
    const Caso casos[] = {
        {"Transportadora", &Tfrmmov_emissao_minuta_despacho::cbfiltrar_transportadora,
         &Tfrmmov_emissao_minuta_despacho::edttransportadora},
        {"Cliente", &Tfrmmov_emissao_minuta_despacho::cbfiltrar_cliente, &Tfrmmov_emissao_minuta_despacho::edtcliente},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.rotulo);
        // New dialogs and a new screen for each case, so the counts of messages start from zero.
        ScriptedDialogs d;
        Tfrmmov_emissao_minuta_despacho tela;
        mostrar(tela);
        telasteste::digitarESair(tela.edtdata_inicial_emissao, QStringLiteral("01062024"), telasteste::Saida::Tab);
        telasteste::digitarESair(tela.edtdata_final_emissao, QStringLiteral("30062024"), telasteste::Saida::Tab);
        // Ticking the box is what brings up the code field, as the assertion on its visibility
        // requires.
        telasteste::clicarCaixa(tela.*caso.caixa);
        QLineEdit* campo = tela.*caso.campo;
        ASSERT_TRUE(campo->isVisible());
        const auto mensagem = [&caso](const char* codigo) {
            return QStringLiteral("O código %1 não está cadastrado em %2. Verifique...\r\nF3 - Abre tela de cadastro")
                .arg(QLatin1String(codigo), QLatin1String(caso.rotulo));
        };
        d.answerOk();
        telasteste::digitarESair(campo, QStringLiteral("77"), telasteste::Saida::Tab);
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), mensagem("77"));
        EXPECT_EQ(campo->text(), QStringLiteral("77"));
        // The focus is back on the field although Tab was pressed, so the user can correct the
        // code at once.
        EXPECT_EQ(QApplication::focusWidget(), campo);
        d.answerOk();
        // The code is still the refused 77. "Filtrar" checks it again and repeats the message
        // instead of listing.
        QTest::mouseClick(tela.btnfiltrar, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.lastText(), mensagem("77"));
        EXPECT_TRUE(tela.notas().isEmpty());
        campo->setFocus();
        telasteste::digitar(campo, QStringLiteral("78"));
        d.answerOk();
        // The click comes while 78 is still being typed, so leaving the field and filtering both
        // have reason to complain. The count must go from 2 to 3, not to 4.
        QTest::mouseClick(tela.btnfiltrar, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 3u);
        EXPECT_EQ(d.lastText(), mensagem("78"));
        EXPECT_EQ(campo->text(), QStringLiteral("78"));
        EXPECT_TRUE(tela.notas().isEmpty());
    }
}

// The dispatch note's contact is the logged person's own user: another
// company's user of the same code (stored first) is someone else.
TEST_P(TelasTransporte, MinutaDespachoNamesTheLoggedPersonAsContact)
{
    UsuarioAtual = EmpresaAtual; // a code no other test gives a user
    // SetUp granted access to user 1; the user has just changed, so the grant is repeated for the
    // new code.
    concederAcesso({"frmmov_emissao_minuta_despacho"});
    // The two rows share code and login and differ in company. With the other company's row stored
    // first, a lookup by code alone could well return the wrong person.
    for (const auto& [empresa, nome, email] : {std::tuple{proximaEmpresa(), "OUTRA PESSOA", "outra@outra.com.br"},
                                               std::tuple{EmpresaAtual, "ANA EXPEDICAO", "ana@empresa.com.br"}})
        executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, EMAIL) "
                 "VALUES (:E, :U, 'ANA', :N, :M)",
                 {{"E", empresa}, {"U", UsuarioAtual}, {"N", QString::fromLatin1(nome)}, {"M", QString::fromLatin1(email)}});
    // The logged user is loaded after the rows exist, since it is their name and e-mail the note
    // should print.
    ASSERT_TRUE(modulo->CarregarUsuario());
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'ALFA LTDA')", {{"E", EmpresaAtual}});
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, EMISSAO, TOTAL) "
             "VALUES (:E, 1, 1, 'Faturada', 1, '2024-06-03', 100)",
             {{"E", EmpresaAtual}});
    ScriptedDialogs dialogos;
    Tfrmmov_emissao_minuta_despacho tela;
    mostrar(tela);
    QStringList textos;
    // Takes the place of the report's output: it generates the pages and keeps the texts of the
    // first one, which is enough for the single note listed.
    tela.saida = [&textos](report::Report& r, int) {
        const auto documento = r.generate();
        for (const auto& item : documento->pages.at(0).items)
            textos << item.text;
    };
    telasteste::digitar(tela.edtdata_inicial_emissao, QStringLiteral("01062024"));
    telasteste::digitar(tela.edtdata_final_emissao, QStringLiteral("30062024"));
    tela.btnfiltrar->click();
    // Stops here if the note was not listed, as printing would then have nothing to show the
    // contact on.
    ASSERT_EQ(tela.notas().size(), 1);
    // Set up before printing starts, because the destination dialog is modal and would hold the
    // test until answered.
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto* destino = dynamic_cast<TfrmDestino*>(janela);
        ASSERT_NE(destino, nullptr);
        destino->rbVideo->click();
        destino->btnOk->click();
    });
    // "Imprimir" opens its menu; the first entry prints one page per carrier.
    QTimer::singleShot(0, [] {
        // Runs from a timer queued before the click: the open menu runs its own event loop, so
        // code placed after click() would come too late to choose an entry.
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    tela.btnimprimir->click();
    EXPECT_TRUE(textos.contains(QStringLiteral("ANA EXPEDICAO"))) << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("ana@empresa.com.br")));
    // The two checks above look for a whole text item; this one searches the joined texts, so it
    // also finds the other person's name inside a longer item.
    EXPECT_FALSE(textos.join('|').contains(QStringLiteral("OUTRA")));
}
