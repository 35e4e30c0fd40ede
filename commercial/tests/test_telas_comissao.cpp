/*
 * Drives the commission screens, and two sales screens, through their fields, keys and buttons,
 * then compares what they show with what the tables hold. A test inserts its sales and titles,
 * queues the answers to the coming messages in a ScriptedDialogs, and only then triggers the
 * action, since the messages appear while it runs. Answers are used in the order queued. Screens
 * hand data to one another through globals such as FornecedorAtual and NumeroDocumento, so tests
 * preset these or read them when a window opens. Several tests also run the commitment or payment
 * functions directly, to set up a state the screen then has to respect.
 */
#include "commercial/extrato_empenho.h"
#include "commercial/telas_commercial.h"
#include "commercial/tests/comissoes_teste.h"
#include "commercial/umov_empenhar_comissao.h"
#include "commercial/umov_pagamento_comissao_representante.h"
#include "commercial/ucons_venda_demonstrativo_fisico.h"
#include "commercial/ucons_venda_posicao_global.h"
#include "frames/menu_principal.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/telas_teste.h"

#include <QDialog>
#include <QTableView>
#include "frames/relatorio_base.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/relatorios_teste.h"
#include "commercial/urel_mapa_extrato_comissao_representante.h"
#include "tests/support/scripted_dialogs.h"

#include "services/relogio.h"

#include <QFileInfo>

using testsupport::ScriptedDialogs;

namespace {

// Prepares what the screens need besides the inherited data: a company address, the registered
// screens and the access rights to them. Tests on further screens grant those rights themselves.
class TelasComissao : public Comissoes {
protected:
    void SetUp() override
    {
        // This override hides the base version, so the base preparation runs only through this
        // call, and the statements below build on it.
        Comissoes::SetUp();
        executar("UPDATE PARSIS SET ENDERECO = 'RUA UM', NUMERO = '10', BAIRRO = 'CENTRO', CEP = '89.010-000', "
                 "CIDADE = 'BLUMENAU', ESTADO = 'SC', FONE = '(047)3333-0000', FAX = '(047)3333-0001' WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}});
        // Opened after the UPDATE above, so that the parameters read here carry the address the
        // mail body is compared with.
        dm->AbrirParametrosEmpresa();
        RegistrarTelasCommercial();
        concederAcesso({QStringLiteral("frmmov_empenhar_comissao"), QStringLiteral("frmmov_pagamento_comissao_representante")});
    }
    void TearDown() override
    {
        // The mailing test installs a hook that captures its local list by reference. Removing it
        // here, and not at the end of that test, also covers an ASSERT that leaves the test early.
        DefinirEnvioEmailRelatorio(nullptr);
        Comissoes::TearDown();
    }
    // An internal control sale of representative 1 with one item and its "CI" receivable.
    void controle(int numero, double total, double percentual)
    {
        // Order number and document number are the same here, and the product total equals the
        // total, so no discount enters: controle(11, 600, 10) is worth a commission of 60.
        executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, NUMERO_PEDIDO, EMISSAO, CLIENTE, REPRESENTANTE, "
                 "TOTAL_PRODUTO, TOTAL) VALUES (:E, :N, :N, '2024-02-01', 7, 1, :T, :T)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"T", total}});
        executar("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, QUANTIDADE, TOTAL, PERCENTUAL_COMISSAO) "
                 "VALUES (:E, :N, 1, 3, :T, :P)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"T", total}, {"P", percentual}});
        // A sale without a receivable is left out of the documents offered for payment, so this
        // row is what makes the sale appear in the list.
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO, "
                 "STATUS_COMISSAO_FATURA) VALUES (:E, 'CI', 7, :N, 1, 1, :T, :T, 'Creditado')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"T", total}});
    }
    // The payables screen the payment opens, an empty window noting the
    // supplier it was opened on.
    void contasPagar(int* fornecedorAberto = nullptr)
    {
        // The supplier is read when the window is created, that is, at the moment the payment
        // screen opens it. The pointer is kept in the registered lambda, so the integer must
        // outlive the screen under test; with null nothing is noted.
        RegistrarFormulario(QStringLiteral("Tfrmmov_contas_pagar"), [fornecedorAberto] {
            if (fornecedorAberto)
                *fornecedorAberto = FornecedorAtual;
            auto* w = new QDialog;
            w->setObjectName(QStringLiteral("frmmov_contas_pagar"));
            return w;
        });
        concederAcesso({QStringLiteral("frmmov_contas_pagar")});
    }
    // One captured mail. The text of its attachment is later appended to the body.
    struct Mensagem {
        QString assunto, corpo;
        QStringList para, anexos;
    };
};

TEST_P(TelasComissao, CommitmentByF10ThenEachRepresentativeMailedHisOwnRows)
{
    titulo("NF", 101, 1, "Fatura", {2024, 1, 20}, 1000, 50);
    titulo("NF", 102, 2, "Fatura", {2024, 1, 21}, 400, 20);
    titulo("NF", 103, 4, "Fatura", {2024, 1, 22}, 300, 15);
    // A single blank, not an empty text: it has to count as no e-mail too.
    executar("UPDATE REPRESENTANTE_VENDA SET EMAIL = ' ' WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}});

    ScriptedDialogs d;
    Tfrmmov_empenhar_comissao t;
    t.show();
    EXPECT_EQ(t.edtCadastro->text(), "1");
    EXPECT_TRUE(t.btnGravar->isEnabled());
    // The representative can be typed only after the option to choose one is ticked; by default
    // the commitment takes them all.
    EXPECT_FALSE(t.vendedor->edit->isEnabled());

    // Without dates nothing runs.
    d.answerOk();
    t.runAction(QStringLiteral("gravar"), ui::Trigger::Key);
    EXPECT_EQ(d.lastText(), "Data Inicial não Informada ou Inválido. Verifique...");
    EXPECT_TRUE(titulosComissao().isEmpty());

    // Passing through the number as a user does leaves a new commitment.
    t.entrouCodigo();
    t.saiuCodigo();
    t.edtdata_inicial->setText(QStringLiteral("15/01/2024"));
    t.edtdata_final->setText(QStringLiteral("15/02/2024"));
    // The issue date offered is the station's own day, not the end of the period typed.
    EXPECT_EQ(t.edtemissao->text(), HojeEstacao().toString(QStringLiteral("dd/MM/yyyy")));
    QList<Mensagem> mensagens;
    // Takes the place of the sending and records each mail. The text of the PDF goes behind a
    // #PDF# marker, so that section() can later split the body into the mail (0) and the report
    // (1).
    DefinirEnvioEmailRelatorio([&](const QString& a, const QString& c, const QStringList& p, const QStringList& x) {
        mensagens << Mensagem{a, c, p, x};
        // Each attachment is read before the next one is written.
        const QString texto = pdfteste::textoPdf(x.value(0));
        mensagens.last().corpo += QStringLiteral("\n#PDF#") + texto;
    });
    // Drops the message about the missing date, so that shown()[0] below is the first message of
    // the commitment itself.
    d.clear();
    // The answers follow the order of the run: OK to the commitment done, Yes to seeing the
    // titles, the output window below, then OK to the missing e-mail.
    d.answerOk().answer(ui::Button::Yes);
    // Stands in for the user in the output window: the choice is left in the global before
    // accepting. With this value the statements go out by mail.
    d.onDialog([](QDialog&) {
        DestinoImpressao = 4;
        return int(QDialog::Accepted);
    });
    d.answerOk(); // MARIA has no e-mail
    t.runAction(QStringLiteral("gravar"), ui::Trigger::Key);
    ASSERT_GE(d.shown().size(), 3u);
    EXPECT_EQ(d.shown()[0].text, "Comissão dos Representantes Empenhados.");
    EXPECT_EQ(d.shown()[1].text, "Deseja Visualizar os Títulos Empenhados? ");
    EXPECT_EQ(d.shown()[2].text, "O representante MARIA não possuí e-mail cadastrado, verifique.");
    // Titles are per supplier, not per representative: the first two share supplier 50, whose 50 +
    // 20 = 70 less 1.05 withheld gives 68.95. The 15 of supplier 60 is not reduced.
    EXPECT_EQ(titulosComissao(), (QStringList{"50|22024|1|1|68.95|68.95|68.95", "60|22024|1|1|15|15|15"}));
    // Once the statements are mailed the screen closes.
    EXPECT_FALSE(t.isVisible());

    // Three mails, since a missing address brings a warning but does not skip the representative:
    // his mail has an empty recipient.
    ASSERT_EQ(mensagens.size(), 3);
    // The body ends with the user's name and department. Without a user both lines are still
    // there, empty, so the text expected is built for either case.
    const QString usuario = dm->qrusuario && !dm->qrusuario->isEmpty()
                                ? dm->qrusuario->field("NOME_COMPLETO").asString() + "\r\n" +
                                      dm->qrusuario->field("DESCRICAO_DEPARTAMENTO").asString() + "\r\n"
                                : QStringLiteral("\r\n\r\n");
    // Compared character by character, including the mix of CRLF and bare LF, so a change to a
    // line ending in the mail text fails here.
    const QString corpo = QStringLiteral("Segue em Anexo o Relatório da Comissão referente ao período de 15/01/2024 à "
                                         "15/02/2024.\r\n\n\n\nSAUDAÇÕES\r\n\nEMPRESA DAS COMISSOES\r\nRUA UM, 10\r\n"
                                         "CENTRO\r\n89.010-000 - BLUMENAU - SC\r\nFone..: (047)3333-0000  Fax..: "
                                         "(047)3333-0001\r\n\n") +
                          usuario;
    const struct {
        const char* para;
        const char* nome;
        const char* numero;
    } esperadas[] = {{"joao@exemplo.com.br", "JOAO", "101"}, {"", "MARIA", "102"}, {"pedro@exemplo.com.br", "PEDRO", "103"}};
    QStringList arquivos;
    for (int i = 0; i < 3; ++i) {
        const Mensagem& m = mensagens[i];
        EXPECT_EQ(m.assunto, "Relatório das Comissões");
        EXPECT_EQ(m.para, QStringList{QString::fromLatin1(esperadas[i].para)});
        EXPECT_EQ(m.corpo.section(QStringLiteral("\n#PDF#"), 0, 0), corpo);
        const QString pdf = m.corpo.section(QStringLiteral("\n#PDF#"), 1);
        EXPECT_TRUE(pdf.contains(QStringLiteral("Mapa da Comissão Empenhada dos Representantes de 15/01/2024 à 15/02/2024")));
        // Only his own rows: his name and title number, none of the others'.
        for (int j = 0; j < 3; ++j) {
            // Must be true on the diagonal only: for i = 1 the PDF holds title 102 and neither 101
            // nor 103.
            EXPECT_EQ(pdf.contains(QString::fromLatin1(esperadas[j].nome)), i == j) << i << " " << j;
            EXPECT_EQ(pdf.contains(QString::fromLatin1(esperadas[j].numero)), i == j) << i << " " << j;
        }
        EXPECT_TRUE(pdf.contains(QStringLiteral("Total Geral:")));
        ASSERT_EQ(m.anexos.size(), 1);
        EXPECT_EQ(QFileInfo(m.anexos[0]).fileName(), "Relatorio_Comissao_Representante.pdf");
        arquivos << m.anexos[0];
    }
    // The file name is the same in all three mails, so the paths can differ only in their folder.
    // A shared path would let a later statement overwrite an earlier one.
    arquivos.removeDuplicates();
    EXPECT_EQ(arquivos.size(), 3); // a file of its own each

    // Opened again: a new commitment follows the stored one, which has
    // "&Gerar" disabled and F10 doing nothing.
    Tfrmmov_empenhar_comissao outra;
    outra.show();
    EXPECT_EQ(outra.edtCadastro->text(), "2");
    outra.anterior();
    EXPECT_EQ(outra.edtCadastro->text(), "1");
    EXPECT_FALSE(outra.btnGravar->isEnabled());
    d.clear();
    // No message at all is expected, not even the one about missing dates: the disabled button
    // stops the action before anything is checked.
    outra.runAction(QStringLiteral("gravar"), ui::Trigger::Key);
    EXPECT_TRUE(d.shown().empty());
}

TEST_P(TelasComissao, StatementOfACommitmentWithoutRowsAndOfAnInactiveRepresentative)
{
    titulo("NF", 101, 1, "Fatura", {2024, 1, 20}, 1000, 50);
    titulo("NF", 102, 2, "Fatura", {2024, 1, 21}, 400, 20);
    // Committed through the function, without the screen, because only the statement is under test
    // here. The number returned picks its rows.
    const ResultadoEmpenho r = EmpenharComissoes(banco, pedido());
    executar("UPDATE REPRESENTANTE_VENDA SET INATIVO = '2' WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}});
    db::Transaction tr(banco);
    tr.start();
    const QList<LinhaExtratoEmpenho> linhas = LinhasExtratoEmpenho(tr, EmpresaAtual, r.numero);
    // The representative made inactive after the commitment keeps his rows.
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0].nomeVendedor, "JOAO");
    EXPECT_EQ(linhas[1].nomeVendedor, "MARIA");
    EXPECT_EQ(linhas[0].status, "Empenhado");
    EXPECT_DOUBLE_EQ(linhas[0].valorComissao, 50);
    EXPECT_EQ(linhas[0].tipoComissaoVendedor, "Fatura");

    ScriptedDialogs d;
    Tfrmmov_empenhar_comissao t;
    t.show();
    d.answerOk();
    // No commitment 99 exists, so the statement has no rows and a message takes the place of an
    // empty report.
    t.imprimirEmpenho(99, QDate(2024, 1, 1), QDate(2024, 1, 31));
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
}

// Enter on a row of the list shows that internal control's history, as a
// double click does; on an empty list it says there is nothing to show.
TEST_P(TelasComissao, EnterOnTheListShowsTheInternalControl)
{
    controle(11, 600, 10);
    controle(12, 300, 10);
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_historico_cliente_controle_interno"));
    // The counter is static and outlives a test, so it starts from zero here.
    ConsultaRoteirizada::aberturas = 0;
    ScriptedDialogs d;
    Tfrmmov_pagamento_comissao_representante t;
    t.show();
    d.answerOk();
    telasteste::teclaNoCampo(t.dbcontrole_interno, Qt::Key_Return);
    EXPECT_EQ(d.lastText(), "Não Existem dados a serem exibidos. Verifique...");
    EXPECT_EQ(ConsultaRoteirizada::aberturas, 0);

    telasteste::digitar(t.representante->edit, QStringLiteral("1"));
    t.btnfiltrarClick();
    ASSERT_EQ(t.tbtemp->recordCount(), 2);
    // Rows count from 0, so this is the second document, number 12. The first row would not tell
    // the current row from a default one.
    t.dbcontrole_interno->setCurrentIndex(t.dbcontrole_interno->model()->index(1, 1));
    // Cleared so that the 12 and the 7 checked below can come only from pressing Enter.
    NumeroDocumento = 0;
    ClienteAtual = 0;
    telasteste::teclaNoCampo(t.dbcontrole_interno, Qt::Key_Return);
    EXPECT_EQ(ConsultaRoteirizada::aberturas, 1);
    EXPECT_EQ(NumeroDocumento, 12);
    EXPECT_EQ(ClienteAtual, 7);
    // Still the one message of the empty list: the second Enter opened the history without any.
    EXPECT_EQ(d.shown().size(), 1u);
}

TEST_P(TelasComissao, PaymentOfTickedDocumentsOpensTheSuppliersPayables)
{
    controle(11, 600, 10); // 60
    controle(12, 300, 10); // 30
    controle(13, 500, 10); // 50
    // A value no supplier has, so that 50 at the end proves the payables window was really
    // created.
    int fornecedorAberto = -1;
    contasPagar(&fornecedorAberto);

    ScriptedDialogs d;
    Tfrmmov_pagamento_comissao_representante t;
    t.show();
    // Nothing listed yet.
    d.answerOk();
    t.btnGravarClick();
    EXPECT_EQ(d.lastText(), "Não existem Controles Internos do Representante a serem Creditados. Verifique...");
    // A representative without supplier is refused.
    telasteste::digitar(t.representante->edit, QStringLiteral("3"));
    d.answerOk();
    t.btnfiltrarClick();
    EXPECT_EQ(d.lastText(), "O Representante não possuí nenhum Fornecedor Cadastrado. Verifique...");

    telasteste::digitar(t.representante->edit, QStringLiteral("1"));
    t.btnfiltrarClick();
    ASSERT_EQ(t.tbtemp->recordCount(), 3);
    EXPECT_EQ(t.edttotal->text(), "1.400,00");
    EXPECT_EQ(t.edttotal_comissao->text(), "140,00");
    // The second row unticked: out of the payment, still in the totals.
    t.dbcontrole_interno->setCurrentIndex(t.dbcontrole_interno->model()->index(1, 1));
    t.marcarLinha();
    // The balance shown still counts the unticked 30, so it does not tell how much of the amount
    // typed will be used.
    EXPECT_EQ(t.edtsaldo->text(), "140,00");
    // The ticked documents take 60 + 50 = 110 of it, which leaves the 40 named in the warning.
    t.edtvalor_a_pagar->setText(QStringLiteral("150,00"));
    t.edtobservacao->setText(QStringLiteral("PIX"));
    d.answerOk().answer(ui::Button::Yes);
    // Set before the click: the payables window opens modally inside it, and the click would not
    // return until something closes that window.
    telasteste::aoAbrirModal([](QWidget* janela) { janela->close(); });
    t.btnGravarClick();
    ASSERT_GE(d.shown().size(), 2u);
    // The list still holds the two refusals from above, so the messages of the payment are counted
    // from its end. The size check before it keeps the index in range.
    EXPECT_EQ(d.shown()[d.shown().size() - 2].text,
              "O Valor de R$ 40,00 não será utilizado: ultrapassa o Saldo dos Controles Internos marcados.");
    EXPECT_EQ(d.lastText(), "Desejas Realmente Creditar a Comissão do Representante JOAO ?");
    EXPECT_EQ(fornecedorAberto, 50);
    EXPECT_EQ(linhas("SELECT NUMERO, SERIE, SEQ, VALOR, OBSERVACAO FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'CR' "
                     "ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"11|1|1|60|PIX", "13|1|1|50|PIX"}));
    EXPECT_EQ(linhas("SELECT NUMERO || ':' || STATUS_COMISSAO_REPRESENTANTE FROM CONTROLE_INTERNO WHERE EMPRESA = :E "
                     "ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"11:Creditado", "12:Pendente", "13:Creditado"}));
    // The screen starts over.
    EXPECT_EQ(t.tbtemp->recordCount(), 0);
}

// The month committed part of a document's instalments before its
// commission is paid here: the screen counts what the month committed as
// paid and pays only the rest, so the document's commission is paid once.
TEST_P(TelasComissao, APaymentHerePaysOnlyWhatTheMonthDidNotCommitOfTheDocument)
{
    // Both documents split their commission over two equal instalments, 30 + 30 and 15 + 15. They
    // differ in when it falls due: on invoicing for 21, on receipt for 22.
    const struct {
        int numero;
        const char* tipo;
        double total, comissao; // one item at 6 %
    } docs[] = {{21, "Fatura", 1000, 60}, {22, "Liquidação", 500, 30}};
    for (const auto& d : docs) {
        const double total = d.total;
        executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, NUMERO_PEDIDO, EMISSAO, CLIENTE, REPRESENTANTE, "
                 "TOTAL_PRODUTO, TOTAL) VALUES (:E, :N, :N, '2024-02-01', 7, 1, :T, :T)",
                 {{"E", EmpresaAtual}, {"N", d.numero}, {"T", total}});
        executar("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, QUANTIDADE, TOTAL, PERCENTUAL_COMISSAO) "
                 "VALUES (:E, :N, 1, 3, :T, 6)",
                 {{"E", EmpresaAtual}, {"N", d.numero}, {"T", total}});
        // Two instalments, the second falling after February's commitment.
        titulo("CI", d.numero, 1, d.tipo, {2024, 2, 1}, total / 2, d.comissao / 2, {}, 0, 1);
        titulo("CI", d.numero, 1, d.tipo, {2024, 3, 1}, total / 2, d.comissao / 2, {}, 0, 2);
    }
    // The settlement mode: the first instalment received in February (the
    // second one in March, below).
    executar("UPDATE RECEBER SET STATUS_COMISSAO_FATURA = 'Creditado' WHERE EMPRESA = :E AND NUMERO = 22",
             {{"E", EmpresaAtual}});
    // Only the first instalment is received before the commitment, so February takes 15 of
    // document 22 and 30 of document 21, the 45 checked below.
    liquidacao("CI", 22, 1, {2024, 2, 10}, 250, 15);
    EmpenharComissoes(banco, pedido());
    ASSERT_EQ(statusTitulo("CI", 21), "Empenhado/1");
    ASSERT_EQ(statusLiquidacao("CI", 22, 1), "Empenhado/1");
    ASSERT_EQ(titulosComissao(), QStringList{"50|22024|1|1|45|45|45"});
    // The second instalment of the settlement mode received in March.
    executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR, "
             "FORMA_PAGAMENTO, VALOR_COMISSAO_LIQUIDACAO, STATUS_COMISSAO_LIQUIDACAO) VALUES (:E, 'CI', 7, 22, 1, 2, 1, "
             "'2024-03-05', 250, 1, 15, 'Creditado')",
             {{"E", EmpresaAtual}});

    contasPagar();
    ScriptedDialogs d;
    Tfrmmov_pagamento_comissao_representante t;
    telasteste::mostrar(t);
    telasteste::digitar(t.representante->edit, QStringLiteral("1"));
    telasteste::clicar(t.btnfiltrar);
    ASSERT_EQ(t.tbtemp->recordCount(), 2);
    EXPECT_EQ(t.edttotal_comissao->text(), "90,00");
    // The commission is 90 in all, and the 45 February committed already counts as paid although
    // no title was written for these documents themselves. Of the 100 typed, 55 is therefore left
    // over.
    EXPECT_EQ(t.edtsaldo->text(), "45,00");
    t.edtvalor_a_pagar->setFocus();
    telasteste::digitar(t.edtvalor_a_pagar, QStringLiteral("100,00"));
    d.answerOk().answer(ui::Button::Yes);
    telasteste::aoAbrirModal([](QWidget* janela) { janela->close(); });
    telasteste::clicar(t.btnGravar);
    ASSERT_GE(d.shown().size(), 2u);
    EXPECT_EQ(d.shown()[d.shown().size() - 2].text,
              "O Valor de R$ 55,00 não será utilizado: ultrapassa o Saldo dos Controles Internos marcados.");
    // The limit on the number keeps February's title, 22024, out of the result.
    EXPECT_EQ(linhas("SELECT NUMERO, SEQ, VALOR FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'CR' AND NUMERO < 100 "
                     "ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"21|1|30", "22|1|15"}));
    EXPECT_EQ(linhas("SELECT NUMERO || ':' || STATUS_COMISSAO_REPRESENTANTE FROM CONTROLE_INTERNO WHERE EMPRESA = :E "
                     "ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"21:Creditado", "22:Creditado"}));

    // March's commitment leaves the rest of both documents to this payment:
    // each document's commission paid once in all.
    EmpenharComissoes(banco, pedido({2024, 2, 16}, {2024, 3, 15}));
    EXPECT_EQ(titulosComissao(), (QStringList{"50|21|1|1|30|30|30", "50|22|1|1|15|15|15", "50|22024|1|1|45|45|45"}));
}

TEST_P(TelasComissao, StatementsOfInternalControlCommissionOnTheirScreens)
{
    controle(11, 600, 10); // 60, paid 60 on 20/02 but not marked
    controle(12, 300, 10); // 30
    PedidoPagamentoComissao p;
    p.empresa = EmpresaAtual;
    p.representante = 1;
    p.fornecedor = 50;
    p.valor = 60;
    p.hoje = QDate(2024, 2, 20);
    // Document and order number are both 11, as controle() stores the same number in both columns.
    p.documentos = {{11, 11, true}};
    PagarComissaoControles(banco, p);
    // The payment marked document 11 as credited, and the statement lists pending documents only.
    // Setting it back gives the case of a document paid in full and still listed.
    executar("UPDATE CONTROLE_INTERNO SET STATUS_COMISSAO_REPRESENTANTE = 'Pendente' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    // The statements count a payment once it is settled, not when its title is written, so without
    // this row the 60 would not show as paid. Its date lies inside the period asked for.
    executar("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR) "
             "VALUES (:E, 'CR', 50, 11, '1', 1, 1, '2024-02-21', 60)",
             {{"E", EmpresaAtual}});
    concederAcesso({QStringLiteral("frmrel_mapa_extrato_comissao_representante_detalhado"),
                    QStringLiteral("frmrel_mapa_extrato_comissao_representante_resumido")});

    ScriptedDialogs d;
    {
        Tfrmrel_mapa_extrato_comissao_representante_detalhado t;
        t.show();
        t.periodo.inicial->definir(QDate(2024, 2, 1));
        t.periodo.final->definir(QDate(2024, 2, 29));
        t.representante.inicial->buscar(1);
        t.representante.final->buscar(1);
        QStringList textos;
        // The output choice and the capture of the pages are both set before printing, which goes
        // through them before it returns.
        d.onDialog(relatoriosteste::destinoVideo());
        relatoriosteste::aoVisualizar(textos);
        t.Imprimir();
        // The list finds only whole printed texts. The joined page is for the checks on part of a
        // text, such as a line that goes on with the current date.
        const QString pagina = textos.join(QLatin1Char('|'));
        EXPECT_TRUE(textos.contains("Representante..: 1 - JOAO")) << pagina.toStdString();
        EXPECT_TRUE(pagina.contains("Saldo do Extrato da Comissão do Representante no Dia "));
        EXPECT_TRUE(pagina.contains("Total da Comissão Paga no Período de 01/02/2024 à 29/02/2024"));
        // A document paid in full but still pending shows with balance 0; the payment once.
        EXPECT_EQ(textos.count("60,00"), 3) << pagina.toStdString(); // commission, payment and its total
        EXPECT_TRUE(textos.contains("90,00")); // the commissions' total
    }
    {
        Tfrmrel_mapa_extrato_comissao_representante_resumido t;
        t.show();
        t.Gerar();
        ASSERT_EQ(t.tbtemp->recordCount(), 1);
        EXPECT_EQ(t.edttotal->text(), "900,00");
        EXPECT_EQ(t.edttotal_comissao->text(), "90,00");
        // 90 of commission less the 60 settled. Both documents add up to one row, since the
        // summary is per representative.
        EXPECT_EQ(t.edtsaldo->text(), "30,00");
    }
}

// Up on the first row of the sales grids goes back to the field above them.
TEST_P(TelasComissao, UpOnTheFirstRowOfTheSalesGridsGoesToTheFieldAbove)
{
    concederAcesso({QStringLiteral("frmcons_venda_posicao_global"), QStringLiteral("frmcons_venda_demonstrativo_fisico")});
    {
        // Each screen lives in a block of its own, so the first is destroyed before the second
        // takes the focus.
        Tfrmcons_venda_posicao_global t;
        telasteste::mostrar(t);
        t.dbposicao_global->setFocus();
        telasteste::tecla(t.dbposicao_global, Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), t.edtdata_final->edit);
    }
    {
        Tfrmcons_venda_demonstrativo_fisico t;
        telasteste::mostrar(t);
        t.dbvenda_fisica->setFocus();
        telasteste::tecla(t.dbvenda_fisica, Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), t.edtcadastro);
    }
}

// The physical sales statement's reference, or product, typed that is not
// on file is refused where it was typed, naming the field with F3's line, the
// typing kept and the focus back; F10 then generates nothing.
TEST_P(TelasComissao, PhysicalStatementRefusesACodeNotOnFileWhereItWasTyped)
{
    concederAcesso({QStringLiteral("frmcons_venda_demonstrativo_fisico")});
    struct Caso {
        bool produto;
        const char* rotulo;
        const char* aoGerar;
    };
    // The reference is what the screen asks for when it opens; the product case has to tick its
    // option first. The label goes into the refusal on leaving the field, the last text into the
    // message of F10.
    const Caso casos[] = {
        {false, "Referência", "Referência do Produto não Informado ou Inexistente. Verifique..."},
        {true, "Produto", "Código do Produto não Informado ou Inexistente. Verifique..."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.rotulo);
        // Dialogs and screen are new for each case, so the message counts below start from zero
        // and no typing carries over.
        ScriptedDialogs d;
        Tfrmcons_venda_demonstrativo_fisico t;
        telasteste::mostrar(t);
        if (caso.produto)
            telasteste::clicarCaixa(t.rbproduto);
        d.answerOk();
        telasteste::digitarESair(t.edtcadastro, QStringLiteral("999"), telasteste::Saida::Tab);
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), QStringLiteral("O código 999 não está cadastrado em %1. Verifique...\r\nF3 - Abre tela de "
                                               "cadastro")
                                    .arg(QString::fromUtf8(caso.rotulo)));
        EXPECT_EQ(t.edtcadastro->text(), QStringLiteral("999"));
        EXPECT_EQ(QApplication::focusWidget(), t.edtcadastro);
        d.answerOk();
        telasteste::teclaNoCampo(t.edtcadastro, Qt::Key_F10);
        // Lets events still waiting run before the messages are counted, so a late second message
        // would be noticed too.
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(caso.aoGerar));
        EXPECT_EQ(t.edtcadastro->text(), QStringLiteral("999"));
        EXPECT_EQ(t.tbtemp->recordCount(), 0);
    }
}

// A representative the register lacks, typed and refused on Tab, then a
// button of the screen clicked at once: refused again where it was typed, and
// the button's work not done (the list stays, nothing paid, nothing printed).
TEST_P(TelasComissao, AButtonClickedOverARefusedRepresentativeDoesNothing)
{
    controle(11, 600, 10);
    controle(12, 300, 10);
    const QString recusa = QStringLiteral("O código 77 não está cadastrado em Representante. Verifique...");
    // Types an unknown code, leaves by Tab and then clicks the button. Each step must give exactly
    // the refusal, with the code kept and the focus back in the field. The caller checks
    // afterwards that its list and tables did not change.
    const auto recusarEClicar = [&recusa](CampoCodigoRelatorio* campo, QPushButton* botao) {
        // The focus checks need the field's window to be the active one, as focusWidget() tells
        // only about that window.
        QApplication::setActiveWindow(campo->edit->window());
        campo->edit->setFocus(Qt::OtherFocusReason);
        telasteste::digitar(campo->edit, QStringLiteral("77"));
        {
            // Ends with its block, so the refusal on Tab is not counted among the messages of the
            // click.
            ScriptedDialogs d;
            d.answerOk();
            QTest::keyClick(campo->edit, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_TRUE(d.lastText().startsWith(recusa)) << d.lastText().toStdString();
            EXPECT_EQ(QApplication::focusWidget(), campo->edit);
        }
        ScriptedDialogs d;
        // One answer is enough, because the refusal has to be the only message: the button's own
        // work would bring others.
        d.answerOk();
        QTest::mouseClick(botao, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(d.shown().size(), 1u);
        EXPECT_TRUE(d.lastText().startsWith(recusa)) << d.lastText().toStdString();
        // Covers windows as opposed to messages, such as the choice of output before printing.
        EXPECT_TRUE(d.dialogsShown().empty());
        EXPECT_EQ(campo->edit->text(), QStringLiteral("77"));
        EXPECT_EQ(QApplication::focusWidget(), campo->edit);
    };
    {
        Tfrmmov_pagamento_comissao_representante t;
        telasteste::mostrar(t);
        telasteste::digitar(t.representante->edit, QStringLiteral("1"));
        telasteste::clicar(t.btnfiltrar);
        ASSERT_EQ(t.tbtemp->recordCount(), 2);
        t.edtvalor_a_pagar->setFocus();
        // Exactly the 60 + 30 listed, so the payment would have both documents and an amount to
        // work with if the refusal did not stop it.
        telasteste::digitar(t.edtvalor_a_pagar, QStringLiteral("90,00"));
        for (QPushButton* botao : {t.btnfiltrar, t.btnGravar}) {
            SCOPED_TRACE(botao->text().toStdString());
            recusarEClicar(t.representante, botao);
            // Filtering again for an unknown representative would have changed the list, so two
            // rows show that the filter did not run.
            EXPECT_EQ(t.tbtemp->recordCount(), 2);
        }
        EXPECT_EQ(linhas("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringList{"0"});
    }
    {
        SCOPED_TRACE("Imprimir");
        Tfrmmov_empenhar_comissao t;
        telasteste::mostrar(t);
        // The field is disabled until this option is ticked, and a disabled field could neither
        // take the code nor refuse it.
        telasteste::clicarCaixa(t.rbescolher);
        ASSERT_TRUE(t.vendedor->edit->isEnabled());
        recusarEClicar(t.vendedor, t.btnimprimir);
    }
}

} // namespace

// TEST_P bodies run only for a suite that is instantiated with parameters, so without this line
// none of the tests above would run.
KELMARIS_ON_BOTH_ENGINES(TelasComissao);
