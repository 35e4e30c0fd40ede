// "Vencto" on the invoice screen: the instalments generated from the payment
// days into the table the invoice's state chooses, the due-dates form on
// them (typed days and dates, the delivery CPF), the status and
// customer-change refusals.
#include "frames/protocolo_pesquisa.h"
#include "invoice/titulos_pagar_nota.h"
#include "invoice/umov_nota_fiscal_venda.h"
#include "invoice_flow/umov_nota_fiscal_venda_vencimento.h"
#include "platform/ui/data_controls.h"
#include "services/mensagem_programas.h"
#include "services/parsis.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <stdexcept>

namespace {

class BotaoVencimento : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, NOTA_SERIE, ESTADO, GERAR_FINANCEIRO_AUTORIZA_NOTA, "
                 "UTILIZA_DIA_FATURAMENTO_VENCTO) VALUES (:E, 1, 'SC', '2', '2')",
                 e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO) VALUES (:E, 1, 'ACME', 'SC')", e);
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_DUPLICATA) VALUES (:E, '5102', "
                 "'VENDA', '2')",
                 e);
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_DUPLICATA) VALUES (:E, '5910', "
                 "'BONIFICACAO', '1')",
                 e);
        SerieDocumento.clear();
        NumeroDocumento = 0;
    }
    void TearDown() override
    {
        SerieDocumento.clear();
        NumeroDocumento = 0;
        TesteComModulo::TearDown();
    }
    void nota(const char* status, const char* natureza = "5102", int numero = 7)
    {
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS, EMISSAO, TOTAL, TOTAL_PRODUTO, DIAS_01, "
                 "DIAS_02, DIAS_03, NATUREZA_OPERACAO, DESCRICAO_NATUREZA_OPERACAO) VALUES (:E, 1, :N, 1, :S, "
                 "'2024-03-01', 1000, 1000, 30, 60, 90, :NAT, 'NATUREZA')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", status}, {"NAT", natureza}});
        // 600.00 at 5 % and 400.00 at 10 % commission.
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, NATUREZA_OPERACAO, TOTAL, PERCENTUAL_COMISSAO) "
                 "VALUES (:E, 1, :N, 1, :NAT, 600, 5)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"NAT", natureza}});
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, NATUREZA_OPERACAO, TOTAL, PERCENTUAL_COMISSAO) "
                 "VALUES (:E, 1, :N, 2, :NAT, 400, 10)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"NAT", natureza}});
    }
    QString contar(const char* sql) { return ler(QString::fromUtf8(sql), {{"E", EmpresaAtual}}); }
    // Invoice 7 as an own entry invoice, with supplier 4 to choose in the
    // supplier lookup.
    void notaEntradaPropria()
    {
        nota("Pendente", "5910");
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("UPDATE NOTA SET NOTA_FISCAL_IMPORTACAO = '2', NOTA_ENTRADA = '2', PLANO_CONTAS = '2.01', "
                 "CENTRO_CUSTO = 3 WHERE EMPRESA = :E",
                 e);
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 4, 'EXPORTADORA')", e);
        RegistrarFormulario(QStringLiteral("Tfrmcons_fornecedor"), [] { return new QDialog(); });
    }
};

TEST_P(BotaoVencimento, GeneratesInstalmentsAndOpensTheForm)
{
    nota("Pendente");
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    bool abriu = false;
    dialogos.onDialog([&](QDialog& d) {
        auto* f = qobject_cast<Tfrmmov_nota_fiscal_venda_vencimento*>(&d);
        EXPECT_NE(f, nullptr);
        if (!f)
            return 0;
        abriu = true;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Vencimento dos Títulos a Receber..."));
        EXPECT_EQ(f->regras().modo(), TabelaParcelas::ParcelasNota);
        EXPECT_EQ(f->linhas(), 3);
        EXPECT_EQ(f->dbreceber->item(0, Tfrmmov_nota_fiscal_venda_vencimento::Valor)->text(),
                  QStringLiteral("333,34"));
        // Days count the billing day itself under the company parameter.
        EXPECT_TRUE(ParametroAtivo(QStringLiteral("UTILIZA_DIA_FATURAMENTO_VENCTO")));
        f->digitarCelula(0, Tfrmmov_nota_fiscal_venda_vencimento::Dias, QStringLiteral("31"));
        EXPECT_EQ(f->dbreceber->item(0, Tfrmmov_nota_fiscal_venda_vencimento::Vencimento)->text(),
                  QStringLiteral("31/03/2024"));
        f->digitarCelula(0, Tfrmmov_nota_fiscal_venda_vencimento::Vencimento, QStringLiteral("30/03/2024"));
        EXPECT_EQ(f->parcela(0)["DIAS"].toInt(), 29);
        // A due date before the emission is refused; the days stay.
        dialogos.answerOk();
        f->digitarCelula(0, Tfrmmov_nota_fiscal_venda_vencimento::Vencimento, QStringLiteral("29/02/2024"));
        EXPECT_EQ(dialogos.lastText(),
                  QStringLiteral("Data de vencimento não pode ser menor que data de emissão. Verifique"));
        EXPECT_EQ(f->parcela(0)["DIAS"].toInt(), 29);
        f->digitarCelula(0, Tfrmmov_nota_fiscal_venda_vencimento::Vencimento, QStringLiteral("31/03/2024"));
        EXPECT_TRUE(f->gravarLinha());
        // A delivery CPF with wrong check digits is not stored.
        f->edtendereco_entrega->setText(QStringLiteral("RUA A"));
        f->edtnumero_entrega->setText(QStringLiteral("1"));
        f->edtbairro_entrega->setText(QStringLiteral("CENTRO"));
        f->edtcep_entrega->setText(QStringLiteral("88000-000"));
        f->edtcnpj_cpf->setText(QStringLiteral("11111111112"));
        dialogos.answerOk();
        f->btnGravarClick();
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("C.P.F.  inválido.  Verifique..."));
        EXPECT_EQ(f->edtcnpj_cpf->text(), QStringLiteral("111.111.111-12"));
        f->edtcnpj_cpf->setText(QStringLiteral("52998224725"));
        f->btnGravarClick();
        return 0;
    });
    ASSERT_TRUE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_TRUE(abriu);
    EXPECT_EQ(contar("SELECT LIST(CAST(VALOR AS NUMERIC(15, 2)), ' ') FROM (SELECT VALOR FROM IT_NOTA_PARCELA "
                     "WHERE EMPRESA = :E ORDER BY SEQ)"),
              "333.34 333.33 333.33");
    EXPECT_EQ(contar("SELECT DIAS FROM IT_NOTA_PARCELA WHERE EMPRESA = :E AND SEQ = 1"), "30");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E"), "0");
    EXPECT_EQ(contar("SELECT CNPJ_CPF_ENTREGA FROM NOTA WHERE EMPRESA = :E"), "529.982.247-25");
    // The screen read the header again: a save keeps the form's address.
    EXPECT_EQ(t.nota().query1.field("ENDERECO_ENTREGA").asString(), QStringLiteral("RUA A"));

    // Opened again, the stored instalments are kept, not generated twice.
    dialogos.onDialog([](QDialog&) { return 0; });
    ASSERT_TRUE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E"), "3");
}

TEST_P(BotaoVencimento, RefusesClosedInvoicesAndTitlesOfAnotherCustomer)
{
    nota("Cancelada");
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    dialogos.answerOk();
    EXPECT_FALSE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Nota Fiscal Nº 7 encontra-se com o Status \"Cancelada\". "
                                                  "Impossível Gerar os Vencimentos da Nota Fiscal."));

    executar("UPDATE NOTA SET STATUS = 'Faturada' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR) "
             "VALUES (:E, 'NF', 9, 7, 1, 1, 1000)",
             {{"E", EmpresaAtual}});
    dialogos.answerOk();
    EXPECT_FALSE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Nota Fiscal possui títulos do Cliente 9. Exclua-os antes de "
                                                  "gerar os vencimentos."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E"), "1");
}

// Another station cancels the invoice while "Vencto" is making its
// instalments: they wait for it, find the invoice cancelled under its lock
// and are not made, and the form does not open.
TEST_P(BotaoVencimento, AnInvoiceCancelledMeanwhileGetsNoInstalments)
{
    nota("Pendente");
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    // No modal handler queued: the due-dates form opening fails the test.
    db::Transaction cancelamento(outraEstacao(), db::readCommittedNoWait());
    db::Query u(cancelamento, QStringLiteral("UPDATE NOTA SET STATUS = 'Cancelada' WHERE EMPRESA = :E AND NUMERO = 7"));
    u.setInt(QStringLiteral("E"), EmpresaAtual);
    u.execute();
    {
        testsupport::ConfirmacaoAtrasada confirmacao(cancelamento);
        dialogos.answerOk();
        QTest::mouseClick(t.btnvencimento, Qt::LeftButton);
        QApplication::processEvents();
        confirmacao.esperar();
    }
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Nota Fiscal Nº 7 encontra-se com o Status \"Cancelada\". "
                                                  "Impossível Gerar os Vencimentos da Nota Fiscal."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E"), "0");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E"), "0");
    EXPECT_EQ(contar("SELECT STATUS FROM NOTA WHERE EMPRESA = :E"), "Cancelada");
}

// An invoice an authorised return names by its access key owes nothing:
// "Vencto" opens the form and makes no title, whatever its status; a return
// still pending does not count.
TEST_P(BotaoVencimento, InvoiceCoveredByAnAuthorisedReturnGetsNoTitles)
{
    nota("Faturada");
    const QString chave = QStringLiteral("42240300000000000000550010000000071000000070");
    executar("UPDATE NOTA SET IDENTIFICACAO_XML = :K WHERE EMPRESA = :E AND NUMERO = 7",
             {{"E", EmpresaAtual}, {"K", chave}});
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS, EMISSAO, FINALIDADE_EMISSAO_NFE) VALUES "
             "(:E, 1, 8, 1, 'NFE Autorizada', '2024-03-05', 'Devolução')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_NOTA_REFERENCIADA (EMPRESA, SERIE, NUMERO, SEQ, IDENTIFICACAO_ARQUIVO_XML) VALUES "
             "(:E, 1, 8, 1, :K)",
             {{"E", EmpresaAtual}, {"K", chave}});
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    struct Caso {
        const char* statusNota;
        const char* statusDevolucao;
        const char* titulos;
    } casos[] = {
        {"Faturada", "NFE Autorizada", "0"},
        {"NFE Autorizada", "NFE Autorizada", "0"},
        // The status refusal does not stop an invoice that came back.
        {"NFE Denegada", "NFE Autorizada", "0"},
        {"Faturada", "Pendente", "3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.statusNota) + " / " + c.statusDevolucao);
        executar("UPDATE NOTA SET STATUS = :S WHERE EMPRESA = :E AND NUMERO = 7",
                 {{"E", EmpresaAtual}, {"S", c.statusNota}});
        executar("UPDATE NOTA SET STATUS = :S WHERE EMPRESA = :E AND NUMERO = 8",
                 {{"E", EmpresaAtual}, {"S", c.statusDevolucao}});
        dialogos.clear();
        bool abriu = false;
        dialogos.onDialog([&](QDialog&) {
            abriu = true;
            return 0;
        });
        EXPECT_TRUE(t.btnvencimentoClick(ui::Trigger::Program));
        EXPECT_TRUE(abriu);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E"), c.titulos);
        executar("DELETE FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    }
}

// With titles made at authorisation, the instalments edited while the
// invoice was pending become its receivable titles, payments included, once
// it is authorised; "Vencto" never makes them again from the due days.
TEST_P(BotaoVencimento, AuthorisedInvoiceTakesItsEditedStagingInstalments)
{
    nota("Pendente");
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    dialogos.onDialog([](QDialog&) { return 0; });
    ASSERT_TRUE(t.btnvencimentoClick(ui::Trigger::Program));
    ASSERT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E"), "3");
    // The user's edits: a later first due date, the second one cut and a
    // payment on it.
    executar("UPDATE IT_NOTA_PARCELA SET VENCIMENTO = '2024-04-15', DIAS = 45 WHERE EMPRESA = :E AND SEQ = 1",
             {{"E", EmpresaAtual}});
    executar("UPDATE IT_NOTA_PARCELA SET VALOR = 300, SALDO = 200 WHERE EMPRESA = :E AND SEQ = 2",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_NOTA_PARCELA_PAGAMENTO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, "
             "VALOR) VALUES (:E, 'NF', 1, 7, 1, 2, 1, '2024-03-10', 100)",
             {{"E", EmpresaAtual}});
    executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});

    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        dialogos.onDialog([](QDialog&) { return 0; });
        ASSERT_TRUE(t.btnvencimentoClick(ui::Trigger::Program));
        EXPECT_EQ(contar("SELECT LIST(CAST(VALOR AS NUMERIC(15, 2)) || '/' || DIAS || '/' || "
                         "EXTRACT(DAY FROM VENCIMENTO), ' ') FROM (SELECT VALOR, DIAS, VENCIMENTO FROM RECEBER "
                         "WHERE EMPRESA = :E ORDER BY SEQ)")
                      .toStdString(),
                  "333.34/45/15 300.00/59/29 333.33/89/29");
        EXPECT_EQ(contar("SELECT SUM(SALDO) FROM RECEBER WHERE EMPRESA = :E AND SEQ = 2"), "200");
        EXPECT_EQ(contar("SELECT SEQ || ':' || CAST(VALOR AS NUMERIC(15, 2)) FROM IT_RECEBER WHERE EMPRESA = :E"),
                  "2:100.00");
        EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E"), "0");
        EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_PARCELA_PAGAMENTO WHERE EMPRESA = :E"), "0");
    }
}

// The payment days and the NF-e payment indicator against the natures that
// do or do not generate titles; the states the check leaves alone.
TEST_P(BotaoVencimento, PaymentDaysAgreeWithTheIndicatorAndTheNatures)
{
    nota("Pendente");
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    const QString natureza = QStringLiteral("A Natureza de Operação 5910 - NATUREZA\restá Configurada para Não gerar "
                                            "Vencimentos na Nota Fiscal.\r");
    const QString semPagamento = QStringLiteral("Utilize o Indicador de Pagamento \"2 - SEM PAGAMENTO\"");
    const QString pergunta = QStringLiteral("Vencimentos da Nota Fiscal não foram Informados. Desejas Informar os "
                                            "Vencimentos da Nota Fiscal ?");
    struct Caso {
        const char* status;
        const char* natureza;
        int dias;
        QVariant indicador;
        ui::Button resposta; // None: no question
        QString mensagem;    // empty: the form opens
        const char* foco = "";  // the financial field a refusal goes to
    } casos[] = {
        {"Pendente", "5910", 30, 2, ui::Button::None,
         natureza + QStringLiteral("Impossível Lançar os Vencimentos na Nota Fiscal"), "DIAS_01"},
        {"Pendente", "5910", 0, 0, ui::Button::None, natureza + semPagamento, "INDICADOR_FORMA_PAGAMENTO"},
        {"Faturada", "5910", 0, QVariant(), ui::Button::None, natureza + semPagamento, "INDICADOR_FORMA_PAGAMENTO"},
        {"Pendente", "5910", 0, 2, ui::Button::None, {}},
        {"Pendente", "5102", 0, 1, ui::Button::Yes, pergunta, "DIAS_01"},
        {"NFE Gerada", "5102", 0, 1, ui::Button::No,
         QStringLiteral("A Nota Fiscal Não Possui Vencimentos Lançados.\r\r") + semPagamento,
         "INDICADOR_FORMA_PAGAMENTO"},
        {"Pendente", "5102", 0, 2, ui::Button::No, {}},
        {"Pendente", "5102", 30, 2, ui::Button::None,
         QStringLiteral("A Nota Fiscal Possúi Vencimentos Lançados.\r\rUtilize o Indicador de Pagamento \"0 - "
                        "PAGAMENTO A VISTA\" ou \"1 - PAGAMENTO A PRAZO\""),
         "INDICADOR_FORMA_PAGAMENTO"},
        {"Pendente", "5102", 30, 1, ui::Button::None, {}},
        {"Pendente", "5102", 30, 0, ui::Button::None, {}},
        // Authorised invoices are not checked (days with "sem pagamento" pass).
        {"NFE Autorizada", "5102", 30, 2, ui::Button::None, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.status) + " " + c.natureza + " " + std::to_string(c.dias) + " " +
                     c.indicador.toString().toStdString());
        executar("UPDATE NOTA SET STATUS = :S, NATUREZA_OPERACAO = :NAT, DIAS_01 = :D, DIAS_02 = 0, DIAS_03 = 0, "
                 "INDICADOR_FORMA_PAGAMENTO = :I WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}, {"S", c.status}, {"NAT", c.natureza}, {"D", c.dias}, {"I", c.indicador}});
        executar("UPDATE IT_NOTA SET NATUREZA_OPERACAO = :NAT WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}, {"NAT", c.natureza}});
        dialogos.clear();
        t.btnvencimento->setFocus();
        if (c.resposta != ui::Button::None)
            dialogos.answer(c.resposta);
        const bool passa = c.mensagem.isEmpty();
        if (!passa && c.mensagem != pergunta)
            dialogos.answerOk();
        bool abriu = false;
        if (passa)
            dialogos.onDialog([&](QDialog&) {
                abriu = true;
                return 0;
            });
        EXPECT_EQ(t.btnvencimentoClick(ui::Trigger::Program), passa);
        EXPECT_EQ(abriu, passa);
        if (!passa) {
            EXPECT_EQ(dialogos.lastText(), c.mensagem);
            const auto* foco = qobject_cast<ui::DataLineEdit*>(t.focusWidget());
            EXPECT_EQ(foco ? foco->fieldName() : QString(), QString::fromLatin1(c.foco));
        }
        executar("DELETE FROM IT_NOTA_PARCELA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    }
}

// An own entry invoice of imported goods: its days become payable titles of
// the supplier chosen, dated from today, once; no receivable is generated
// and the invoice's own checks do not stop it.
TEST_P(BotaoVencimento, OwnEntryInvoiceGivesPayableTitlesOfTheChosenSupplier)
{
    notaEntradaPropria();
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    t.nota().definirHoje(QDate(2024, 5, 10));
    auto escolher = [](int fornecedor) {
        telasteste::aoAbrirModal([fornecedor](QWidget* janela) {
            EXPECT_EQ(IndicePesquisaNome, QStringLiteral("IDXNOME_FORNECEDOR"));
            EXPECT_EQ(IndicePesquisaAlternativo, QStringLiteral("IDXFANTASIA_FORNECEDOR"));
            EXPECT_EQ(ModoPesquisa, QStringLiteral("n"));
            CodigoSelecionado = fornecedor;
            janela->close();
        });
    };
    const QString pergunta = QStringLiteral("Deseja gerar os títulos a pagar da NF-e de entrada?");
    int formularios = 0;
    auto formulario = [&](QDialog& d) {
        ++formularios;
        auto* f = qobject_cast<Tfrmmov_nota_fiscal_venda_vencimento*>(&d);
        EXPECT_NE(f, nullptr);
        if (f) {
            EXPECT_EQ(f->regras().documento().valorTotal, 0.0);
            EXPECT_EQ(f->linhas(), 0);
        }
        return 0;
    };

    // Nothing chosen: told, and the action ends before the form.
    dialogos.answer(ui::Button::Yes).answerOk();
    escolher(0);
    EXPECT_FALSE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Fornecedor não selecionado. Selecione o Fornecedor dos Títulos a "
                                                  "Pagar. Verifique..."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), "0");

    dialogos.answer(ui::Button::Yes).onDialog(formulario);
    escolher(4);
    EXPECT_TRUE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(formularios, 1);
    EXPECT_EQ(dialogos.shown().back().text, pergunta);
    EXPECT_EQ(contar("SELECT LIST(SEQ || ';' || FORNECEDOR || ';' || CAST(VALOR AS NUMERIC(15, 2)) || ';' || "
                     "CAST(SALDO AS NUMERIC(15, 2)) || ';' || DIAS || ';' || CAST(VENCIMENTO AS DATE) || ';' || "
                     "CAST(EMISSAO AS DATE) || ';' || SITUACAO_TITULO || ';' || REFERENCIA || ';' || "
                     "PLANO_CONTAS || ';' || CENTRO_CUSTO || ';' || DOCUMENTO || ';' || SERIE || ';' || "
                     "CAST(VALOR_PAGO AS NUMERIC(15, 2)), ' | ') FROM (SELECT * FROM PAGAR WHERE EMPRESA = :E "
                     "ORDER BY SEQ)"),
              "1;4;333.33;333.33;30;2024-06-09;2024-05-10;1;NF Entrada 7;2.01;3;NF;1;0.00 | "
              "2;4;333.33;333.33;60;2024-07-09;2024-05-10;1;NF Entrada 7;2.01;3;NF;1;0.00 | "
              "3;4;333.34;333.34;90;2024-08-08;2024-05-10;1;NF Entrada 7;2.01;3;NF;1;0.00");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E"), "0");

    // A second generation would owe the supplier twice.
    dialogos.answer(ui::Button::Yes).answerOk();
    EXPECT_FALSE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Os Títulos a Pagar desta Nota Fiscal já foram gerados. Verifique..."));
    // Declining the titles still opens the form.
    dialogos.answer(ui::Button::No).onDialog(formulario);
    EXPECT_TRUE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(formularios, 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), "3");
    RegistrarFormulario(QStringLiteral("Tfrmcons_fornecedor"), nullptr);
}

// A failure while the titles are written, or refreshed, leaves the table as
// it was, in either table pair; committed commissions are left alone.
// Another station makes the own entry invoice's payables, under another
// supplier, while this one is choosing its supplier: this one makes none, so
// the supplier is not owed twice.
TEST_P(BotaoVencimento, PayablesAnotherStationMadeMeanwhileAreNotMadeAgain)
{
    notaEntradaPropria();
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    telasteste::aoAbrirModal([this](QWidget* janela) {
        for (int seq : {1, 2, 3})
            executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO, "
                     "REFERENCIA) VALUES (:E, 'NF', 5, 7, '1', :Q, 333.33, 333.33, 'NF Entrada 7')",
                     {{"E", EmpresaAtual}, {"Q", seq}});
        CodigoSelecionado = 4;
        janela->close();
    });
    dialogos.answer(ui::Button::Yes).answerOk();
    EXPECT_FALSE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Os Títulos a Pagar desta Nota Fiscal já foram gerados. Verifique..."));
    EXPECT_EQ(contar("SELECT LIST(DISTINCT FORNECEDOR) || '/' || COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), "5/3");
    RegistrarFormulario(QStringLiteral("Tfrmcons_fornecedor"), nullptr);
}

TEST_P(BotaoVencimento, AFailureOnTheThirdTitleLeavesEveryTitleAsItWas)
{
    executar("UPDATE NATUREZA_OPERACAO SET GERA_COMISSAO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    const std::pair<const char*, const char*> casos[] = {{"Pendente", "IT_NOTA_PARCELA"}, {"Faturada", "RECEBER"}};
    int numero = 7;
    for (const auto& caso : casos) {
        const char* const status = caso.first;
        const char* const tabela = caso.second;
        nota(status, "5102", numero);
        const QVariantMap p{{"E", EmpresaAtual}, {"N", numero}};
        auto titulos = [&] {
            return ler(QStringLiteral("SELECT LIST(V, ' ') FROM (SELECT CAST(VALOR AS NUMERIC(15, 2)) || '/' || "
                                      "COALESCE(TIPO_COMISSAO, '-') || '/' || CAST(VALOR_COMISSAO_FATURA AS "
                                      "NUMERIC(15, 3)) V FROM %1 WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ)")
                           .arg(QLatin1String(tabela)),
                       p);
        };
        NumeroDocumento = numero;
        Tfrmmov_nota_fiscal_venda t;
        t.show();
        // Fails on the third title, then runs whole.
        auto falharDepoisGravar = [&](const QString& antes, const QString& depois) {
            t.nota().passoTitulo = [](int seq) {
                if (seq == 3)
                    throw std::runtime_error("queda");
            };
            EXPECT_THROW(t.btnvencimentoClick(ui::Trigger::Program), std::runtime_error) << status;
            EXPECT_EQ(titulos(), antes) << status;
            t.nota().passoTitulo = nullptr;
            dialogos.onDialog([](QDialog&) { return 0; });
            ASSERT_TRUE(t.btnvencimentoClick(ui::Trigger::Program));
            EXPECT_EQ(titulos(), depois) << status;
        };
        const QString gerados = QStringLiteral("333.34/-/0.000 333.33/-/0.000 333.33/-/0.000");
        falharDepoisGravar(QStringLiteral("<null>"), gerados);
        // The commission kind set afterwards reaches the stored titles only whole.
        executar("UPDATE NOTA SET TIPO_COMISSAO = 'Fatura' WHERE EMPRESA = :E AND NUMERO = :N", p);
        falharDepoisGravar(gerados, QStringLiteral("333.34/Fatura/23.334 333.33/Fatura/23.333 333.33/Fatura/23.333"));
        ++numero;
    }
    // Committed commissions stay as they are; the form still opens.
    executar("UPDATE RECEBER SET STATUS_COMISSAO_FATURA = 'Empenhado' WHERE EMPRESA = :E AND SEQ = 1",
             {{"E", EmpresaAtual}});
    executar("UPDATE NOTA SET TIPO_COMISSAO = 'Liquidação' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    NumeroDocumento = 8;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    ParsisEmpresaAtual().definir(parsis::Coluna::PERMITE_ALTERAR_COMIS_EMPENHADA, QStringLiteral("1"));
    dialogos.onDialog([](QDialog&) { return 0; });
    ASSERT_TRUE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND TIPO_COMISSAO = 'Fatura'", {{"E", EmpresaAtual}}),
              QStringLiteral("3"));
}

// Entering a down payment above the invoice total is refused before any
// title is written.
TEST_P(BotaoVencimento, DownPaymentAboveTheTotalIsRefused)
{
    nota("Faturada");
    executar("UPDATE NOTA SET VALOR_ENTRADA = 1200 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    dialogos.answerOk();
    EXPECT_FALSE(t.btnvencimentoClick(ui::Trigger::Program));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Nota Fiscal geraria Títulos com Valor Zero ou Negativo. Verifique o "
                                                  "Valor da Entrada e os Vencimentos..."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E"), "0");
}

// A down payment is received in cash into its account, and that takes the
// company's cash payment form. Without one, "Vencto" says where to set it
// before any instalment is written or the due-dates form opens: there the
// cash instalment could be neither stored nor left, and the configuration
// is out of reach while the form is open. The invoice stays as typed.
TEST_P(BotaoVencimento, ADownPaymentWithoutACashFormIsToldBeforeTheDueDatesOpen)
{
    nota("Pendente");
    executar("UPDATE NOTA SET VALOR_ENTRADA = 200 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    int abertos = 0;
    dialogos.onDialog([&](QDialog&) {
        ++abertos;
        return 0;
    });
    dialogos.answerOk();
    QTest::mouseClick(t.btnvencimento, Qt::LeftButton);
    QApplication::processEvents();
    // The configuration holds several "Forma Pagto": the one meant is named
    // by the description beside it.
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("A Forma de Pagamento da cobrança com dinheiro não está configurada: o valor pago em "
                             "dinheiro não seria lançado na conta. Informe o campo \"Forma Pagto\" ao lado de "
                             "\"Descrição da F. P. na Cobrança com Dinheiro\" na aba \"Situação Título e Forma Pagto\" "
                             "da aba \"Financeiro\" da tela \"Configurações do Sistema...\" e grave novamente."));
    EXPECT_EQ(abertos, 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E"), "0");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E AND VALOR_ENTRADA = 200"), "1");
    EXPECT_TRUE(t.isVisible());

    // With the cash form set, the same click opens the due dates, the down
    // payment first.
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
             "'Financeiro')",
             {{"E", EmpresaAtual}});
    ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, 1);
    QTest::mouseClick(t.btnvencimento, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(abertos, 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E AND SEQ = 1 AND DIAS = 0 AND VALOR = 200"),
              "1");
}

KELMARIS_ON_BOTH_ENGINES(BotaoVencimento);

// The payable titles of an own entry invoice: one per payment day above 0,
// in field order, due today plus the days, the cents left on the last.
TEST(TitulosPagarNotaEntrada, SplitsTheTotalOverThePaymentDays)
{
    using titulos_pagar_nota::CalcularTitulosPagarNota;
    const QDate hoje(2024, 1, 31);
    const auto tres = CalcularTitulosPagarNota(hoje, 1000.0, {30, 60, 90});
    ASSERT_EQ(tres.size(), 3);
    EXPECT_DOUBLE_EQ(tres[0].valor, 333.33);
    EXPECT_DOUBLE_EQ(tres[1].valor, 333.33);
    EXPECT_DOUBLE_EQ(tres[2].valor, 333.34);
    EXPECT_EQ(tres[2].vencimento, QDate(2024, 4, 30));

    const auto lacuna = CalcularTitulosPagarNota(hoje, 100.0, {30, 0, 60, -1});
    ASSERT_EQ(lacuna.size(), 2);
    EXPECT_EQ(lacuna[1].seq, 2);
    EXPECT_EQ(lacuna[1].dias, 60);
    EXPECT_EQ(lacuna[1].vencimento, QDate(2024, 3, 31));

    QList<int> dezesseis;
    for (int i = 1; i <= 16; ++i)
        dezesseis << i * 7;
    const auto todos = CalcularTitulosPagarNota(hoje, 1234.57, dezesseis);
    ASSERT_EQ(todos.size(), 16);
    double soma = 0;
    for (const auto& t : todos)
        soma += t.valor;
    EXPECT_NEAR(soma, 1234.57, 1e-9);
    EXPECT_DOUBLE_EQ(todos[0].valor, 77.16);
    EXPECT_DOUBLE_EQ(todos[15].valor, 77.17);

    EXPECT_TRUE(CalcularTitulosPagarNota(hoje, 500.0, {0, 0}).isEmpty());
}

} // namespace
