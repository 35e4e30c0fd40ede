// The purchase entry screen offscreen: the pending list at the opening, an
// entry typed by keyboard for a supplier found by its CNPJ, saved and found
// by the lookup, opened read-only by number, then paid in cash and deleted
// with its titles and the account reversal.
#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/menu_principal.h"
#include "payables/condicao_pagamento_pagar.h"
#include "purchase_invoice/documento_entrada.h"
#include "purchase_invoice/telas_purchase_invoice.h"
#include "purchase_invoice/ucons_nota_fiscal_compra.h"
#include "purchase_invoice/umov_nota_fiscal_compra.h"
#include "services/funcoes_texto.h"
#include "services/lancamento_conta.h"
#include "services/mensagem_programas.h"
#include "services/relogio.h"
#include "services/erros.h"
#include "platform/ui/application.h"
#include "services/repeticao.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/tratador_programa.h"
#include "tests/support/senha_prevencao_teste.h"
#include "tests/support/telas_teste.h"
#include "tests/support/titulos_pagar_teste.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <thread>

using telasteste::digitar;
using testsupport::ScriptedDialogs;

namespace {
const QDate HojeTelaCompra(2024, 6, 10);
constexpr int CaixaTela = 1;
}

using testsupport::TratadorDoPrograma;

class TelaNotaCompra : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(HojeTelaCompra, QTime(9, 0)); });
        RegistrarTelasPurchaseInvoice();
        concederAcesso({"frmmov_nota_fiscal_compra"});
        auto& p = ParsisEmpresaAtual();
        p.definir(parsis::Coluna::ESTADO, QStringLiteral("SC"));
        p.definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, 1);
        executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO, CODIGO_ESTADO_IBGE) VALUES (4205407, "
                 "'FLORIANOPOLIS', 'SC', 42) MATCHING (CADASTRO)");
        executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('55', 'NOTA FISCAL "
                 "ELETRONICA') MATCHING (CADASTRO)");
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '30.10.20.00.001', "
                 "'MATERIAIS', 'Analítico')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, INATIVO, CIDADE, PLANO_CONTAS) VALUES (:E, "
                 "40, 'FORNECEDOR UM', '11.222.333/0001-81', '1', 4205407, '30.10.20.00.001')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '1.102', 'COMPRA')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
                 "'Financeiro')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', "
                 "'Conta Corrente', 0)",
                 {{"E", EmpresaAtual}});
        // An entry still pending from before.
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, STATUS) VALUES (:E, 5, 99, '1', 40, "
                 "'Pendente')",
                 {{"E", EmpresaAtual}});
        db::Transaction tr(banco);
        LancarContaCorrente(tr, CaixaTela, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        tr.commit();
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    void mostrar(QWidget& tela)
    {
        tela.resize(1366, 768);
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
        QApplication::setActiveWindow(&tela);
    }
    void tecla(QWidget* w, Qt::Key k)
    {
        QWidget* janela = w->window();
        QApplication::setActiveWindow(janela);
        QWidget* foco = janela->focusWidget();
        QTest::keyClick(foco && foco->window() == janela ? foco : w, k);
        QApplication::processEvents();
    }
    void campo(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        digitar(e, texto);
        tecla(e, Qt::Key_Return);
    }
};

TEST_P(TelaNotaCompra, EntryTypedSavedFoundReadOnlyThenDeletedWithItsPaidTitles)
{
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    auto tela = std::make_unique<Tfrmmov_nota_fiscal_compra>();
    mostrar(*tela);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.shown()[0].text, QStringLiteral("O Sistema Detectou que Existem 1 Notas Fiscais com o Status "
                                                "\"Pendente\".\r\rNúmero Lançamentos..: \r\r5"));
    EXPECT_EQ(tela->edtnumero->text().trimmed(), "6");
    EXPECT_EQ(tela->edtstatus->text(), "Pendente");

    campo(tela->edtcnpj_cpf_fornecedor, QStringLiteral("11222333000181"));
    EXPECT_TRUE(tela->lbfornecedor->text().startsWith("FORNECEDOR UM ( 40 )")) << qPrintable(tela->lbfornecedor->text());
    EXPECT_EQ(tela->edtcnpj_cpf_fornecedor->text(), "11.222.333/0001-81");
    campo(tela->edtnota, QStringLiteral("123"));
    campo(tela->edtserie, QStringLiteral("1"));
    campo(tela->edtemissao, QStringLiteral("05062024"));
    campo(tela->edtnatureza->codeEdit(), QStringLiteral("1.102"));
    // Enter on model 55 offers the supplier's XML; typed by hand instead.
    d.answer(ui::Button::No);
    campo(tela->edtmodelo_documento_fiscal->codeEdit(), QStringLiteral("55"));
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.lastText(), "Desejas Importar o Arquivo XML do Fornecedor ?");
    campo(tela->edttotal_produto, QStringLiteral("400"));
    campo(tela->edttotal, QStringLiteral("400"));
    // Saved by F10: as by the button, the due dates come next.
    telasteste::teclaDeFuncao(tela.get(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(d.shown().size(), 2u) << qPrintable(d.lastText());

    const QVariantMap e{{"E", EmpresaAtual}};
    EXPECT_EQ(ler("SELECT NUMERO || '|' || FORNECEDOR || '|' || CNPJ_CPF_FORNECEDOR || '|' || NOTA || '|' || SERIE || "
                  "'|' || STATUS || '|' || NOTA_FISCAL_CONFERIDA || '|' || TIPO_NOTA_FISCAL || '|' || PLANO_CONTAS || "
                  "'|' || NOME_FORNECEDOR || '|' || CAST(RECEBIMENTO AS DATE) || '|' || CAST(TOTAL_PRODUTO_LANCADO AS INTEGER) "
                  "FROM ENTRADA WHERE EMPRESA = :E AND NOTA = 123",
                  e)
                  .toStdString(),
              "6|40|11.222.333/0001-81|123|1|Pendente|1|Compra|30.10.20.00.001|FORNECEDOR UM|2024-06-10|0");
    // The saved entry stays on the screen, its due dates next.
    EXPECT_EQ(tela->edtnumero->text().trimmed(), "6");
    EXPECT_EQ(tela->pgcnota_fiscal->currentWidget(), tela->dbvencimentos->parentWidget());
    EXPECT_TRUE(tela->dbvencimentos->hasFocus());
    // A first instalment to type in.
    EXPECT_EQ(tela->dbvencimentos->dados.state(), db::DatasetState::Insert);
    EXPECT_EQ(tela->dbvencimentos->model()->rowCount(), 1);

    // The lookup finds it by its invoice number.
    {
        JanelaConsulta j(banco, Tfrmcons_nota_fiscal_compra::declaracao());
        j.definirOrdem(ordem_consulta_compra::Nota);
        j.listar(QStringLiteral("123"));
        EXPECT_EQ(j.codigoAtual(), 6);
    }
    // Opened by number from another screen: read-only.
    {
        NumeroDocumento = 6;
        Tfrmmov_nota_fiscal_compra leitura;
        mostrar(leitura);
        EXPECT_FALSE(leitura.Editavel);
        EXPECT_FALSE(leitura.btnGravar->isEnabled());
        EXPECT_FALSE(leitura.btnExcluir->isEnabled());
        EXPECT_TRUE(leitura.edtnota->isReadOnly());
        EXPECT_EQ(leitura.edtnota->text().trimmed(), "123");
        NumeroDocumento = 0;
    }

    // Paid in cash from the cash account, then deleted from the screen.
    {
        DocumentoTitulosPagar doc;
        doc.tipoDocumento = QStringLiteral("NF");
        doc.fornecedor = 40;
        doc.numero = 123;
        doc.serie = QStringLiteral("1");
        doc.valorDocumento = 400;
        doc.emissao = QDate(2024, 6, 5);
        doc.nomeDocumento = QStringLiteral("NF 123");
        PedidoCondicaoPagar p;
        p.contaDinheiro = CaixaTela;
        p.valorDinheiro = 400;
        p.dataPagamento = QDate(2024, 6, 6);
        db::Transaction tr(banco);
        GravarCondicaoPagamentoPagar(tr, doc, p);
        tr.commit();
    }
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaTela), 600);
    d.clear();
    // Paid titles go with the password deleting a paid title asks.
    administradorComSenha(QStringLiteral("CHEFE"));
    bool pediu = false;
    telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
    d.answer(ui::Button::Yes);
    tela->excluir();
    QApplication::processEvents();
    EXPECT_TRUE(pediu);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.shown()[0].text.startsWith("A Referida Nota Fiscal de Entrada possui Títulos que já foram Pagos"));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 6", e), "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E", e), "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E", e), "0");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaTela), 1000);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, CaixaTela));
    // The history: the titles' rows and the entry's own.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM LOG_SISTEMA WHERE EMPRESA = :E AND STATUS = 'Exclusão' AND REFERENCIA "
                  "STARTING WITH 'Numero..: 6 Nota..: 123 / 1'",
                  e),
              "1");
    // A fresh entry is started.
    EXPECT_EQ(tela->edtnumero->text().trimmed(), "6");
    EXPECT_TRUE(tela->edtnota->text().trimmed().isEmpty());
}

// Another station pays the entry's title while this one's deletion question
// is open: the question counted no payment (no password, the plain question),
// so the deletion is refused; the payment and its cash stay.
TEST_P(TelaNotaCompra, ATitlePaidByAnotherStationWhileTheDeletionAsksIsNotDeleted)
{
    const ChaveTituloPagar titulo{QStringLiteral("NF"), 40, 99, QStringLiteral("1"), 1};
    testepagar::tituloEmAberto(banco, EmpresaAtual, titulo, 100, QDate(2024, 6, 5), QStringLiteral("NF 99"));
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    campo(tela.edtnumero, QStringLiteral("5"));
    ASSERT_EQ(tela.edtnota->text().trimmed(), "99");
    d.clear();

    const db::Database estacaoB = open();
    d.answer(ui::Button::Yes, [&] {
        testepagar::pagarEmDinheiro(estacaoB, titulo, 50, HojeTelaCompra, CaixaTela, 1, QStringLiteral("FORNECEDOR UM"));
    });
    d.answerOk();
    telasteste::teclaDeFuncao(&tela, Qt::Key_F6);
    QApplication::processEvents();
    ASSERT_GE(d.shown().size(), 1u);
    EXPECT_EQ(d.shown().front().text, QStringLiteral("Confirma a exclusão permanente do registro?"));
    EXPECT_EQ(d.lastText(), QStringLiteral("A Nota Fiscal de Entrada 5 foi alterada ou excluída por outro usuário. "
                                           "Verifique..."));
    const QVariantMap e{{"E", EmpresaAtual}};
    EXPECT_EQ(ler("SELECT COUNT(*) FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e), "1");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E", e), "1");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaTela), 950);
}

// Another station enters the same supplier invoice after this one typed it
// and before it saves, its own save still open: this save waits for it, finds
// it where it stores, and the invoice is entered once.
TEST_P(TelaNotaCompra, TheSameSupplierInvoiceIsNeverEnteredTwice)
{
    ScriptedDialogs d;
    const TratadorDoPrograma tratador;
    d.answerOk(); // the pending list
    auto tela = std::make_unique<Tfrmmov_nota_fiscal_compra>();
    mostrar(*tela);
    campo(tela->edtcnpj_cpf_fornecedor, QStringLiteral("11222333000181"));
    campo(tela->edtnota, QStringLiteral("123"));
    campo(tela->edtserie, QStringLiteral("1"));
    campo(tela->edtemissao, QStringLiteral("05062024"));
    campo(tela->edtnatureza->codeEdit(), QStringLiteral("1.102"));
    d.answer(ui::Button::No);
    campo(tela->edtmodelo_documento_fiscal->codeEdit(), QStringLiteral("55"));
    campo(tela->edttotal_produto, QStringLiteral("400"));
    campo(tela->edttotal, QStringLiteral("400"));

    db::Database outraEstacao = open();
    db::Transaction trB(outraEstacao, db::readCommittedNoWait());
    ASSERT_EQ(EntradaDoDocumentoTravada(trB, EmpresaAtual, 40, 123, QStringLiteral("1"), 50), 0);
    db::Query insB(trB, QStringLiteral("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, STATUS) "
                                       "VALUES (:E, 50, 123, '1', 40, 'Pendente')"));
    insB.setInt(QStringLiteral("E"), EmpresaAtual);
    insB.execute();
    testsupport::ConfirmacaoAtrasada commitB(trB);
    d.answerOk();
    telasteste::teclaDeFuncao(tela.get(), Qt::Key_F10);
    QApplication::processEvents();
    commitB.esperar();
    EXPECT_EQ(d.lastText(), MensagemNotaJaLancada(QStringLiteral("123"), QStringLiteral("1"),
                                                  QStringLiteral("FORNECEDOR UM")));
    EXPECT_EQ(ler("SELECT LIST(NUMERO) FROM ENTRADA WHERE EMPRESA = :E AND NOTA = 123", {{"E", EmpresaAtual}}), "50");
}

TEST_P(TelaNotaCompra, EachKindShowsItsGroupsAndTabs)
{
    // Every invoice counts operationally: no box for it.
    ParsisEmpresaAtual().definir(parsis::Coluna::FATURAMENTO_OPERACIONAL_ENTRADA, QStringLiteral("Nota Fiscal"));
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    const auto aba = [&](QWidget* pagina) { return tela.pgcnota_fiscal->isTabVisible(tela.pgcnota_fiscal->indexOf(pagina)); };
    // The cost-centre split is off for this company.
    EXPECT_FALSE(aba(tela.tscentro_custo));

    const auto rotuloProprio = [&](QWidget* campo) {
        for (QLabel* r : tela.findChildren<QLabel*>())
            if (r->buddy() == campo)
                return r;
        return static_cast<QLabel*>(nullptr);
    };
    struct Caso {
        int posicao;
        const char* rotuloNumero;
        bool imposto, produtosDespesas, transportadora, frete, energia, telefone, servico, itens, referenciadas;
    };
    const Caso casos[] = {
        {0, "Nº Nota Fiscal", true, true, true, false, false, false, false, true, true},
        {1, "Nº Conhec.", false, true, false, true, false, false, false, false, true},
        {2, "Nº Nota Fiscal", true, false, false, false, false, false, false, true, false},
        {3, "Nº Nota Fiscal", false, false, false, false, false, false, true, false, false},
        {4, "Nº Nota Fiscal", false, true, false, false, true, false, false, false, false},
        {5, "Nº Nota Fiscal", false, true, false, false, false, true, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.posicao);
        tela.rgtipo_nota_fiscal->button(c.posicao)->click();
        QApplication::processEvents();
        EXPECT_EQ(tela.query1->field(QStringLiteral("TIPO_NOTA_FISCAL")).asString(), nota_compra::Tipos()[c.posicao]);
        EXPECT_EQ(RotuloDoCampo(tela.edtnota)->text(), QString::fromUtf8(c.rotuloNumero));
        // The totals row, and within it the goods and expense boxes with their captions.
        EXPECT_EQ(tela.findChild<QWidget*>(QStringLiteral("edtvalor_ipi"))->isVisibleTo(&tela), c.imposto);
        EXPECT_EQ(tela.edttotal_produto->isVisibleTo(&tela), c.imposto && c.produtosDespesas);
        EXPECT_EQ(rotuloProprio(tela.edtvalor_despesa)->isVisibleTo(&tela), c.imposto && c.produtosDespesas);
        // No caption left standing over a hidden row.
        EXPECT_EQ(RotuloDoCampo(tela.edttotal_produto)->isVisibleTo(&tela), c.imposto && c.produtosDespesas);
        EXPECT_EQ(RotuloDoCampo(tela.edttransportadora)->isVisibleTo(&tela), c.transportadora);
        EXPECT_TRUE(RotuloDoCampo(tela.edttotal)->isVisibleTo(&tela));
        // A service's PIS, COFINS and withholding in place of the ICMS.
        const bool servico = c.posicao == 3;
        EXPECT_EQ(tela.edttributo_icms->isVisibleTo(&tela), !servico);
        EXPECT_EQ(tela.edtbase_pis->isVisibleTo(&tela), servico);
        EXPECT_EQ(tela.edtvalor_irrf->isVisibleTo(&tela), servico);
        EXPECT_EQ(rotuloProprio(tela.edtvalor_irrf)->isVisibleTo(&tela), servico);
        EXPECT_EQ(tela.edttransportadora->isVisibleTo(&tela), c.transportadora);
        // Goods keep the freight modality, an expense without its carrier.
        EXPECT_EQ(tela.edtmodalidade_frete->isVisibleTo(&tela), c.posicao == 0 || c.posicao == 2);
        // Neither the fiscal books nor the operational entry for this company.
        EXPECT_FALSE(tela.edtsituacao_documento_fiscal->isVisibleTo(&tela));
        EXPECT_FALSE(tela.edtindicador_forma_pagamento->isVisibleTo(&tela));
        EXPECT_FALSE(tela.edtmodalidade_frete_conhecimento->isVisibleTo(&tela));
        EXPECT_FALSE(tela.ckentrada_operacional->isVisibleTo(&tela));
        EXPECT_EQ(tela.grpconhecimento_frete->isVisibleTo(&tela), c.frete);
        EXPECT_EQ(tela.grpenergia_eletrica->isVisibleTo(&tela), c.energia);
        EXPECT_EQ(tela.grptelefone->isVisibleTo(&tela), c.telefone);
        EXPECT_EQ(tela.edtdescricao_servico->isVisibleTo(tela.tsadicionais), c.servico);
        EXPECT_EQ(aba(tela.tsitens), c.itens);
        EXPECT_EQ(aba(tela.tsnota_referenciada), c.referenciadas);
        // The transported sales invoice only on a freight bill that carried a sale.
        EXPECT_FALSE(tela.grpnota_venda->isVisibleTo(&tela));
    }
    tela.rgtipo_nota_fiscal->button(1)->click();
    tela.rgtipo_nota_conhecimento_frete->button(1)->click();
    QApplication::processEvents();
    EXPECT_EQ(tela.query1->field(QStringLiteral("TIPO_NOTA_CONHECIMENTO_FRETE")).asString(), "Venda");
    EXPECT_TRUE(tela.grpnota_venda->isVisibleTo(&tela));
    tela.rgtipo_nota_conhecimento_frete->button(0)->click();
    QApplication::processEvents();
    EXPECT_FALSE(tela.grpnota_venda->isVisibleTo(&tela));
    // A carried purchase has its own group.
    EXPECT_TRUE(tela.grpnota_compra->isVisibleTo(&tela));
    tela.rgtipo_nota_fiscal->button(0)->click();
    QApplication::processEvents();
    EXPECT_FALSE(tela.grpnota_compra->isVisibleTo(&tela));
    tela.rgtipo_nota_fiscal->button(1)->click();

    // F12 imports order items into goods documents only.
    d.clear();
    tela.rgtipo_nota_fiscal->button(3)->click();
    d.answerOk();
    tecla(tela.edtnota, Qt::Key_F12);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), QStringLiteral("Nota Fiscal de Serviço\rSomente é Possível Importar Produtos do Pedido "
                                           "para Notas Fiscais de Compra ou Despesa"));
    EXPECT_TRUE(tela.lbimportar_pedidos->isVisible());
}

TEST_P(TelaNotaCompra, FiscalBooksOperationalEntryKeyCaptionWithholdingAndOrdersLink)
{
    auto& p = ParsisEmpresaAtual();
    p.definir(parsis::Coluna::GERA_SPED_FISCAL, QStringLiteral("2"));
    p.definir(parsis::Coluna::FATURAMENTO_OPERACIONAL_ENTRADA, QStringLiteral("Controle Interno"));
    for (const char* modelo : {"57", "01"})
        executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES (:C, 'MODELO') MATCHING "
                 "(CADASTRO)",
                 {{"C", QString::fromLatin1(modelo)}});
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    const auto visivel = [&](QWidget* w) { return w->isVisibleTo(&tela); };
    const auto vermelho = [](QWidget* campo) { return RotuloDoCampo(campo)->styleSheet().contains("red"); };

    // A purchase of a company keeping the fiscal books.
    EXPECT_TRUE(visivel(tela.ckentrada_operacional));
    EXPECT_TRUE(visivel(tela.edtsituacao_documento_fiscal));
    EXPECT_TRUE(visivel(tela.edtindicador_forma_pagamento));
    EXPECT_TRUE(vermelho(tela.edtmodalidade_frete));
    tela.ckentrada_operacional->click();
    EXPECT_EQ(tela.query1->field(QStringLiteral("ENTRADA_OPERACIONAL")).asString(), "2");

    // The key field follows the model: hidden, the NF-e's, hidden again.
    EXPECT_FALSE(visivel(tela.edtidentificacao_xml));
    d.answer(ui::Button::No); // the XML import offered
    campo(tela.edtmodelo_documento_fiscal->codeEdit(), QStringLiteral("55"));
    EXPECT_TRUE(visivel(tela.edtidentificacao_xml));
    EXPECT_EQ(RotuloDoCampo(tela.edtidentificacao_xml)->text(), "Chave de Acesso da NFe");
    campo(tela.edtmodelo_documento_fiscal->codeEdit(), QStringLiteral("01"));
    EXPECT_FALSE(visivel(tela.edtidentificacao_xml));
    // A freight bill: the CT-e's key, its own modality required, no operational box.
    tela.rgtipo_nota_fiscal->button(1)->click();
    QApplication::processEvents();
    d.answer(ui::Button::No);
    campo(tela.edtmodelo_documento_fiscal->codeEdit(), QStringLiteral("57"));
    EXPECT_EQ(d.lastText(), "Desejas Importar o Arquivo XML da Transportadora ?");
    EXPECT_EQ(RotuloDoCampo(tela.edtidentificacao_xml)->text(), "Chave de Acesso da CTe");
    EXPECT_TRUE(visivel(tela.edtidentificacao_xml));
    EXPECT_TRUE(visivel(tela.edtmodalidade_frete_conhecimento));
    EXPECT_TRUE(vermelho(tela.edtmodalidade_frete_conhecimento));
    EXPECT_FALSE(visivel(tela.ckentrada_operacional));

    // A service: no situation or payment indicator; the withholding comes
    // off the gross whichever is typed first, and follows its changes.
    tela.rgtipo_nota_fiscal->button(3)->click();
    QApplication::processEvents();
    EXPECT_FALSE(visivel(tela.edtsituacao_documento_fiscal));
    EXPECT_FALSE(visivel(tela.edtindicador_forma_pagamento));
    campo(tela.edttotal, QStringLiteral("1000"));
    campo(tela.edtvalor_irrf, QStringLiteral("15"));
    const auto total = [&] { return tela.query1->field(QStringLiteral("TOTAL")).asDouble(); };
    EXPECT_DOUBLE_EQ(total(), 985);
    campo(tela.edttotal, tela.edttotal->text());
    campo(tela.edtvalor_irrf, QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(total(), 980);
    EXPECT_EQ(tela.edttotal->text().trimmed(), "980,00");

    // The orders label: blue under the mouse, black once it leaves; a click
    // does what F12 does (on a service, the refusal).
    const auto cor = [&] { return tela.lbimportar_pedidos->palette().color(QPalette::WindowText); };
    EXPECT_TRUE(tela.lbimportar_pedidos->font().underline());
    QEnterEvent entrada(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(tela.lbimportar_pedidos, &entrada);
    EXPECT_EQ(cor(), QColor(Qt::blue));
    QEvent saida(QEvent::Leave);
    QApplication::sendEvent(tela.lbimportar_pedidos, &saida);
    EXPECT_EQ(cor(), QColor(Qt::black));
    d.clear();
    d.answerOk();
    QTest::mouseClick(tela.lbimportar_pedidos, Qt::LeftButton);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.lastText().startsWith("Nota Fiscal de Serviço\rSomente é Possível Importar Produtos"));
    // On a purchase the click reaches the import.
    int importacoes = 0;
    tela.importarPedidos = [&] { ++importacoes; };
    tela.rgtipo_nota_fiscal->button(0)->click();
    QTest::mouseClick(tela.lbimportar_pedidos, Qt::LeftButton);
    tecla(tela.edtnota, Qt::Key_F12);
    EXPECT_EQ(importacoes, 2);
    EXPECT_EQ(d.shown().size(), 1u) << qPrintable(d.lastText());
}

// The entry's total typed with cents, or with its thousands dot, is taken
// as typed (a purchase: no withholding comes off it).
TEST_P(TelaNotaCompra, TotalTypedWithCentsIsTakenAsTyped)
{
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    const auto total = [&] { return tela.query1->field(QStringLiteral("TOTAL")).asDouble(); };
    for (const auto& [digitado, fica] : {std::pair{"100,50", 100.5}, std::pair{"1.234,56", 1234.56}}) {
        SCOPED_TRACE(digitado);
        campo(tela.edttotal, QString::fromLatin1(digitado));
        EXPECT_DOUBLE_EQ(total(), fica);
    }
    EXPECT_EQ(tela.edttotal->text().trimmed(), "1.234,56");
}

TEST_P(TelaNotaCompra, IcmsCreditShownOnlyForAFederalSimpleSupplierOfANormalCompany)
{
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, INATIVO, CIDADE, REGIME_TRIBUTACAO) VALUES "
             "(:E, 41, 'FORNECEDOR SIMPLES', '11.444.777/0001-61', '1', 4205407, 'Simples Federal')",
             {{"E", EmpresaAtual}});
    ParsisEmpresaAtual().definir(parsis::Coluna::REGIME_TRIBUTARIO, 3);
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    const auto credito = [&] { return tela.edtperc_aprov_credito_icms->isVisibleTo(&tela); };
    EXPECT_FALSE(credito());
    // Chosen in the lookup: a federal simple supplier passes on its credit.
    tela.EscolherFornecedor(41);
    EXPECT_TRUE(credito());
    EXPECT_EQ(tela.query1->field(QStringLiteral("CNPJ_CPF_FORNECEDOR")).asString(), "11.444.777/0001-61");
    tela.query1->field(QStringLiteral("PERC_APROV_CREDITO_ICMS")).setDouble(40);
    // Any other supplier clears and hides it.
    tela.EscolherFornecedor(40);
    EXPECT_FALSE(credito());
    EXPECT_DOUBLE_EQ(tela.query1->field(QStringLiteral("PERC_APROV_CREDITO_ICMS")).asDouble(), 0);
    // A company in the Simples Nacional never takes it, not even from such a supplier.
    tela.query1->field(QStringLiteral("PERC_APROV_CREDITO_ICMS")).setDouble(40);
    ParsisEmpresaAtual().definir(parsis::Coluna::REGIME_TRIBUTARIO, 1);
    tela.EscolherFornecedor(41);
    EXPECT_FALSE(credito());
    EXPECT_DOUBLE_EQ(tela.query1->field(QStringLiteral("PERC_APROV_CREDITO_ICMS")).asDouble(), 0);
    // A supplier typed by its CNPJ goes through the same rule: the federal
    // simple one shows the field, any other hides it and drops what was typed.
    ParsisEmpresaAtual().definir(parsis::Coluna::REGIME_TRIBUTARIO, 3);
    campo(tela.edtcnpj_cpf_fornecedor, QStringLiteral("11444777000161"));
    EXPECT_EQ(tela.query1->field(QStringLiteral("FORNECEDOR")).asInt(), 41);
    ASSERT_TRUE(credito());
    campo(tela.edtperc_aprov_credito_icms, QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(tela.query1->field(QStringLiteral("PERC_APROV_CREDITO_ICMS")).asDouble(), 20);
    campo(tela.edtcnpj_cpf_fornecedor, QStringLiteral("11222333000181"));
    EXPECT_EQ(tela.query1->field(QStringLiteral("FORNECEDOR")).asInt(), 40);
    EXPECT_FALSE(credito());
    EXPECT_DOUBLE_EQ(tela.query1->field(QStringLiteral("PERC_APROV_CREDITO_ICMS")).asDouble(), 0);
    EXPECT_EQ(d.shown().size(), 1u) << qPrintable(d.lastText());
}

// The header's account: after a cost centre only the last digits of its
// expense account are typed; an account that is not analytic is refused and
// emptied; an unknown one is refused naming the field, the typing kept.
TEST_P(TelaNotaCompra, HeaderAccountTakesTheCostCentresPrefixAndOnlyAnAnalyticAccount)
{
    ParsisEmpresaAtual().definir(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO, QStringLiteral("2"));
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO, CODIGO_PLANO_CONTA_DESPESA) VALUES (:E, 4, "
             "'OFICINA', '30.10.20')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '30.10.00.00.000', 'CUSTOS', "
             "'Sintético')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    tela.pgcnota_fiscal->setCurrentWidget(tela.tsadicionais);
    const auto conta = [&] { return tela.query1->field(QStringLiteral("PLANO_CONTAS")).asString(); };
    // Without a cost centre: a synthetic account told and emptied, an unknown one refused.
    d.answerOk();
    campo(tela.edtplano_contas->codeEdit(), QStringLiteral("30100000000"));
    EXPECT_EQ(d.lastText(), "O Plano de Contas 30.10.00.00.000 CUSTOS é do Tipo Sintético\rSomente é permitido lançar Plano de "
                            "Contas do Tipo Analítico. Verifique...");
    EXPECT_EQ(conta(), "");
    d.answerOk();
    campo(tela.edtplano_contas->codeEdit(), QStringLiteral("99999999999"));
    QApplication::processEvents();
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 99.99.99.99.999 não está cadastrado em ")))
        << qPrintable(d.lastText());
    EXPECT_EQ(tela.edtplano_contas->codeEdit()->displayText(), "99.99.99.99.999");
    campo(tela.edtplano_contas->codeEdit(), QString());
    EXPECT_EQ(conta().remove(QLatin1Char('.')).trimmed(), "");
    const size_t vistos = d.shown().size();
    // With the cost centre: its prefix and the last digits typed.
    campo(tela.edtcentro_custo->codeEdit(), QStringLiteral("4"));
    campo(tela.edtplano_contas->codeEdit(), QStringLiteral("00001"));
    EXPECT_EQ(conta(), "30.10.20.00.001");
    EXPECT_EQ(tela.edtplano_contas->descriptionText(), "MATERIAIS");
    EXPECT_EQ(d.shown().size(), vistos) << qPrintable(d.lastText());
}

// A typed code that names nothing is refused in every coded field of the
// header, naming the field, the typing kept and the focus back; emptied, the
// field is left without a word.
TEST_P(TelaNotaCompra, UnknownCodesTypedInTheHeaderAreRefusedNamingTheField)
{
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    for (ui::DataCodeEdit* e : {tela.edtmodelo_documento_fiscal, tela.edtsituacao_documento_fiscal, tela.edttransportadora,
                                tela.edtmodalidade_frete, tela.edttributo_icms, tela.edtcentro_custo,
                                tela.edtobservacao_lancamento_fiscal}) {
        SCOPED_TRACE(e->objectName().toStdString());
        const size_t vistos = d.shown().size();
        FocarNaPagina(e->codeEdit());
        d.answerOk();
        campo(e->codeEdit(), QStringLiteral("98"));
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), vistos + 1);
        EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 98 não está cadastrado em ")))
            << qPrintable(d.lastText());
        EXPECT_EQ(e->codeEdit()->text().trimmed(), QStringLiteral("98"));
        EXPECT_EQ(QApplication::focusWidget(), e->codeEdit());
        campo(e->codeEdit(), QString());
        QApplication::processEvents();
        EXPECT_EQ(d.shown().size(), vistos + 1) << qPrintable(d.lastText());
        EXPECT_TRUE(e->codeEdit()->text().trimmed().isEmpty()) << qPrintable(e->codeEdit()->text());
    }
}

// An invalid CNPJ is told when the field is left, but not when the user
// leaves it for "Limpar": what was typed is dropped as the user answers, and
// the screen is cleared.
TEST_P(TelaNotaCompra, AnInvalidCnpjLeftForLimparIsNotChecked)
{
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    tela.edtcnpj_cpf_fornecedor->setFocus();
    digitar(tela.edtcnpj_cpf_fornecedor, QStringLiteral("11222333000100"));
    const size_t vistos = d.shown().size();
    d.answer(ui::Button::No);
    QTest::mouseClick(tela.btnlimpar, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(d.shown().size(), vistos + 1) << qPrintable(d.lastText());
    EXPECT_EQ(d.lastText(), QStringLiteral("O sistema detectou que campos foram alterados.\n\n"
                                           "Deseja gravar as alterações antes de sair do registro?"));
    EXPECT_TRUE(tela.query1->field(QStringLiteral("CNPJ_CPF_FORNECEDOR")).isNull());
    d.answerOk();
    campo(tela.edtcnpj_cpf_fornecedor, QStringLiteral("11222333000100"));
    EXPECT_EQ(d.lastText(), "C.N.P.J.  inválido.  Verifique...");
}

// A valid CNPJ of no active supplier (a customer returning goods) is refused
// naming the field and saying it must be registered as a supplier (F3); the
// typing stays in the field.
TEST_P(TelaNotaCompra, ACnpjOfNoSupplierIsRefusedWithTheTypingKept)
{
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    d.answerOk();
    campo(tela.edtcnpj_cpf_fornecedor, QStringLiteral("12345678000195"));
    EXPECT_EQ(d.lastText(), QStringLiteral("O CNPJ/CPF 12.345.678/0001-95 digitado em \"CNPJ / CPF\" não está "
                                           "cadastrado como Fornecedor ativo. Para lançar a Nota Fiscal, cadastre-o "
                                           "como Fornecedor.\r\nF3 - Abre tela de cadastro"));
    EXPECT_EQ(ExtrairDigitos(tela.edtcnpj_cpf_fornecedor->text()), QStringLiteral("12345678000195"));
    EXPECT_EQ(QApplication::focusWidget(), tela.edtcnpj_cpf_fornecedor);
    EXPECT_EQ(tela.query1->field(QStringLiteral("FORNECEDOR")).asInt(), 0);
}

// A key kept without its mask by any company's entry closes the screen with
// the support phone; a masked one does not.
TEST_P(TelaNotaCompra, AKeyWithoutItsMaskInAnotherCompanyClosesTheScreen)
{
    const QString chave = QStringLiteral("42240611222333000181550010000001231000001231");
    for (const bool mascarada : {true, false}) {
        SCOPED_TRACE(mascarada);
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, STATUS, IDENTIFICACAO_XML) VALUES "
                 "(:E, 1, 1, '1', 40, 'Lançada', :X)",
                 {{"E", EmpresaAtual + 1}, {"X", mascarada ? ChaveAcesso::Mascarada(chave) : chave}});
        ScriptedDialogs d;
        d.answerOk();
        {
            Tfrmmov_nota_fiscal_compra tela;
            tela.show();
            QApplication::processEvents();
            if (mascarada) {
                EXPECT_TRUE(tela.isVisible());
                EXPECT_FALSE(d.lastText().contains(QStringLiteral("Máscara")));
            } else {
                EXPECT_FALSE(tela.isVisible());
                EXPECT_TRUE(d.lastText().startsWith(QStringLiteral(
                    "O Sistema Identificou que o Campo \" Identificação do Arquivo XML \" NÃO Possui a Máscara.\r\r"
                    "Entre em Contato com o Suporte Técnico pelo Telefone: ")))
                    << qPrintable(d.lastText());
            }
        }
        executar("DELETE FROM ENTRADA WHERE EMPRESA = :E", {{"E", EmpresaAtual + 1}});
    }
}

// Opened read-only on an entry of one supplier, previous and next stay
// among that supplier's entries; opened for editing they walk every entry.
TEST_P(TelaNotaCompra, SteppingStaysWithinTheSupplierTheScreenWasOpenedFor)
{
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, 41, 'OUTRO', '1')",
             {{"E", EmpresaAtual}});
    for (const auto& [numero, fornecedor] : {std::pair{6, 41}, std::pair{7, 40}, std::pair{8, 41}})
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, STATUS) VALUES (:E, :N, :N, '1', :F, "
                 "'Pendente')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"F", fornecedor}});
    ScriptedDialogs d;
    NumeroDocumento = 5;
    FornecedorAtual = 40;
    {
        Tfrmmov_nota_fiscal_compra leitura;
        mostrar(leitura);
        ASSERT_FALSE(leitura.Editavel);
        leitura.proximo();
        EXPECT_EQ(leitura.edtnumero->text().trimmed(), "7");
        leitura.proximo();
        EXPECT_EQ(leitura.edtnumero->text().trimmed(), "7");
        leitura.anterior();
        EXPECT_EQ(leitura.edtnumero->text().trimmed(), "5");
    }
    NumeroDocumento = 0;
    FornecedorAtual = 40;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    tela.carregar(5);
    tela.proximo();
    EXPECT_EQ(tela.edtnumero->text().trimmed(), "6");
    FornecedorAtual = 0;
}

TEST_P(TelaNotaCompra, StoredEntryShowsItsCreditReferencesAndCostCentreSplit)
{
    ParsisEmpresaAtual().definir(parsis::Coluna::USA_CENTRO_CUSTO_MULTIPLO, QStringLiteral("2"));
    executar("UPDATE ENTRADA SET PERC_APROV_CREDITO_ICMS = 3.5, TIPO_NOTA_FISCAL = 'Conhecimento Frete', "
             "MODELO_DOCUMENTO_FISCAL = '57' WHERE "
             "EMPRESA = :E AND NUMERO = 5",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_ENTRADA_NOTA_REFERENCIADA (EMPRESA, NUMERO, SEQ, SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL) "
             "VALUES (:E, 5, 1, 1, 777)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 9, 'OFICINA')", {{"E", EmpresaAtual}});
    for (int seq : {1, 2})
        executar("INSERT INTO IT_ENTRADA_CENTRO_CUSTO (EMPRESA, NUMERO, SEQ, CENTRO_CUSTO, PERCENTUAL, VALOR) VALUES "
                 "(:E, 5, :S, 9, 50, 100)",
                 {{"E", EmpresaAtual}, {"S", seq}});
    NumeroDocumento = 5;
    ScriptedDialogs d;
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    NumeroDocumento = 0;
    EXPECT_TRUE(tela.edtperc_aprov_credito_icms->isVisibleTo(&tela));
    EXPECT_TRUE(tela.grpconhecimento_frete->isVisibleTo(&tela));
    EXPECT_TRUE(tela.pgcnota_fiscal->isTabVisible(tela.pgcnota_fiscal->indexOf(tela.tscentro_custo)));
    EXPECT_TRUE(tela.pgcnota_fiscal->isTabVisible(tela.pgcnota_fiscal->indexOf(tela.tsnota_referenciada)));
    // A stored CT-e shows its key under the CT-e's caption.
    EXPECT_EQ(RotuloDoCampo(tela.edtidentificacao_xml)->text(), "Chave de Acesso da CTe");
    EXPECT_TRUE(tela.edtidentificacao_xml->isVisibleTo(&tela));
    // Sales invoices referenced: series and number first.
    const QAbstractItemModel* ref = tela.dbnota_fiscal_referenciada->model();
    ASSERT_EQ(ref->rowCount(), 1);
    EXPECT_EQ(ref->headerData(1, Qt::Horizontal).toString(), "Nº Nota");
    EXPECT_EQ(ref->index(0, 1).data().toString(), "777");
    const QAbstractItemModel* cc = tela.dbcentro_custo->model();
    ASSERT_EQ(cc->rowCount(), 2);
    EXPECT_EQ(cc->index(1, 2).data().toString().trimmed(), "OFICINA");
    EXPECT_TRUE(d.shown().empty()) << qPrintable(d.lastText());
}

// The due dates, the split and the legal texts of a stored entry, typed on
// their tabs: days and dates give each other, a date before the issue is
// refused, the supervisor is asked once for a past date on an entry billed
// from an order (a refusal keeps what was stored), the split works its value
// and percentage out of the total, and a sales text is refused.
// The due dates follow a changed issue date in the save that stores it: a
// due date another station holds leaves neither stored, and the next save
// stores both.
TEST_P(TelaNotaCompra, AChangedIssueDateAndItsDueDatesAreStoredTogetherOrNotAtAll)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE ENTRADA SET EMISSAO = '2024-06-05', RECEBIMENTO = '2024-06-06', TOTAL = 1000, TOTAL_PRODUTO = 1000, TIPO_NOTA_FISCAL = "
             "'Compra', NATUREZA = '1.102', MODELO_DOCUMENTO_FISCAL = '55', PLANO_CONTAS = '30.10.20.00.001', "
             "CNPJ_CPF_FORNECEDOR = '11.222.333/0001-81' WHERE EMPRESA = :E AND NUMERO = 5",
             e);
    executar("INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, DIAS, EMISSAO, VENCIMENTO, VALOR, DOCUMENTO) "
             "VALUES (:E, 5, 1, 30, '2024-06-05', '2024-07-05', 1000, 'NF')",
             e);
    const auto gravado = [&] {
        return ler("SELECT CAST(N.EMISSAO AS DATE) || ' ' || CAST(V.EMISSAO AS DATE) || ' ' || CAST(V.VENCIMENTO AS "
                   "DATE) FROM ENTRADA N JOIN IT_ENTRADA_VENCIMENTO V ON V.EMPRESA = N.EMPRESA AND V.NUMERO = "
                   "N.NUMERO WHERE N.EMPRESA = :E AND N.NUMERO = 5",
                   e);
    };
    ScriptedDialogs d;
    const TratadorDoPrograma tratador;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    tela.carregar(5);
    QApplication::processEvents();
    d.clear();
    tela.pgcnota_fiscal->setCurrentWidget(tela.pgcnota_fiscal->widget(0));
    campo(tela.edtemissao, QStringLiteral("08062024"));

    {
        db::Transaction outra(banco);
        db::Query trava(outra, QStringLiteral("UPDATE IT_ENTRADA_VENCIMENTO SET VALOR = VALOR WHERE EMPRESA = :E AND "
                                              "NUMERO = 5"));
        trava.setInt(QStringLiteral("E"), EmpresaAtual);
        trava.execute();
        d.answerOk();
        telasteste::clicar(tela.btnGravar);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), QString::fromUtf8("O registro está sendo utilizado por outro usuário na rede. Aguarde "
                                                  "liberação do registro..."));
        EXPECT_EQ(gravado(), "2024-06-05 2024-06-05 2024-07-05");
        // What was typed is still there to be saved again.
        EXPECT_EQ(tela.edtemissao->text(), "08/06/2024");
        outra.rollback();
    }
    d.clear();
    telasteste::clicar(tela.btnGravar);
    QApplication::processEvents();
    EXPECT_TRUE(d.shown().empty()) << qPrintable(d.lastText());
    EXPECT_EQ(gravado(), "2024-06-08 2024-06-08 2024-07-08");
}

TEST_P(TelaNotaCompra, DueDatesSplitAndLegalTextsTypedOnTheirTabs)
{
    ParsisEmpresaAtual().definir(parsis::Coluna::USA_CENTRO_CUSTO_MULTIPLO, QStringLiteral("2"));
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE ENTRADA SET EMISSAO = '2024-06-05', RECEBIMENTO = '2024-06-06', TOTAL = 1000, TOTAL_PRODUTO = "
             "1000, TIPO_NOTA_FISCAL = 'Compra', NATUREZA = '1.102', MODELO_DOCUMENTO_FISCAL = '55', PLANO_CONTAS = "
             "'30.10.20.00.001', CNPJ_CPF_FORNECEDOR = '11.222.333/0001-81', "
             "IDENTIFICACAO_XML = '4224 0611 2223 3300 0181 5500 1000 0000 9910 0000 0997' WHERE EMPRESA = :E AND NUMERO = 5",
             e);
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 9, 'OFICINA')", e);
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '30.10.20.00.   ', "
             "'GRUPO', 'Sintético')",
             e);
    executar("INSERT INTO LEGISLACAO (EMPRESA, CADASTRO, DESCRICAO, OBSERVACAO, TIPO_LANCAMENTO) VALUES (:E, 1, "
             "'DIFERIMENTO', 'ART. 1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'PARAGRAFO', 'Compra')",
             e);
    executar("INSERT INTO LEGISLACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO_LANCAMENTO) VALUES (:E, 2, 'SAIDAS', "
             "'Venda')",
             e);
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    int senhas = 0;
    bool aceitar = false;
    tela.solicitarSenha = [&] {
        ++senhas;
        return aceitar;
    };
    mostrar(tela);
    tela.carregar(5);
    QApplication::processEvents();
    d.clear();

    // Due dates: 30 days, then a date 45 days after the issue.
    auto& v = tela.dbvencimentos->dados;
    // Entering the grid stores the changed header first; the entry stays, with a row to type in.
    tela.pgcnota_fiscal->setCurrentWidget(tela.pgcnota_fiscal->widget(0));
    campo(tela.edtvalor_despesa, QStringLiteral("7"));
    tela.pgcnota_fiscal->setCurrentWidget(tela.dbvencimentos->parentWidget());
    tela.dbvencimentos->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ler("SELECT CAST(VALOR_DESPESA AS INTEGER) FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e), "7");
    EXPECT_EQ(tela.edtnumero->text().trimmed(), "5");
    ASSERT_EQ(v.state(), db::DatasetState::Insert);
    EXPECT_EQ(v.field("EMISSAO").asDate(), QDate(2024, 6, 5));
    EXPECT_EQ(v.field("DOCUMENTO").asString(), "NF");
    v.field("DIAS").setText("30");
    EXPECT_EQ(v.field("VENCIMENTO").asDate(), QDate(2024, 7, 5));
    v.field("VALOR").setText("600");
    v.post();
    tela.dbvencimentos->novaLinha();
    d.answerOk();
    v.field("VENCIMENTO").setText("04/06/2024");
    EXPECT_TRUE(v.field("VENCIMENTO").isNull());
    EXPECT_EQ(d.lastText(), "Data do Vencimento não pode ser Menor que Data da Emissão. Verifique");
    v.field("VENCIMENTO").setText("20/07/2024");
    EXPECT_EQ(v.field("DIAS").asInt(), 45);
    v.field("DIAS").setText(""); // days emptied: the due date takes the issue date
    EXPECT_TRUE(v.field("DIAS").isNull());
    EXPECT_EQ(v.field("VENCIMENTO").asDate(), QDate(2024, 6, 5));
    v.field("DIAS").setText("45");
    v.field("VALOR").setText("400");
    v.post();
    EXPECT_EQ(ler("SELECT LIST(SEQ || ':' || DIAS || ':' || CAST(VENCIMENTO AS DATE) || ':' || CAST(VALOR AS INTEGER) "
                  "|| ':' || DOCUMENTO, ' ') FROM (SELECT * FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = 5 "
                  "ORDER BY SEQ)",
                  e),
              "1:30:2024-07-05:600:NF 2:45:2024-07-20:400:NF");
    EXPECT_EQ(senhas, 0); // no item billed from an order: past dates need nobody

    // A linked item: a past due date asks the supervisor; refused, the stored
    // row stays as it was; accepted once, not asked again for this entry.
    executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, NUMERO_PEDIDO, SEQ_PEDIDO) VALUES (:E, 5, 1, "
             "501, 7, 1)",
             e);
    v.first();
    v.edit();
    d.answerOk();
    v.field("DIAS").setText("1"); // 06/06/2024, before today (10/06)
    EXPECT_EQ(senhas, 1);
    EXPECT_EQ(d.lastText(), "A Data de Vencimento não pode ser Menor do que a Data Atual.\r\rPor favor, Informe a "
                            "Senha de Administrador do Sistema.");
    EXPECT_TRUE(v.field("VENCIMENTO").isNull());
    v.field("VENCIMENTO").setText("06/06/2024");
    d.answerOk();
    EXPECT_THROW(v.post(), ui::SilentAbort);
    EXPECT_EQ(senhas, 2);
    QApplication::processEvents();
    EXPECT_EQ(ler("SELECT '' || CAST(VENCIMENTO AS DATE) FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = 5 AND "
                  "SEQ = 1",
                  e),
              "2024-07-05");
    aceitar = true;
    v.first();
    v.edit();
    d.answerOk();
    v.field("DIAS").setText("1");
    v.post();
    EXPECT_EQ(senhas, 3);
    EXPECT_TRUE(tela.SenhaAdministradorInformada);
    v.first();
    v.edit();
    v.field("DIAS").setText("2");
    v.post();
    EXPECT_EQ(senhas, 3);
    EXPECT_EQ(ler("SELECT '' || CAST(VENCIMENTO AS DATE) FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = 5 AND "
                  "SEQ = 1",
                  e),
              "2024-06-07");

    // The split: 25 % of 1,000.00 and 333.33 as value; a summary account refused.
    auto& r = tela.dbcentro_custo->dados;
    tela.pgcnota_fiscal->setCurrentWidget(tela.tscentro_custo);
    tela.dbcentro_custo->novaLinha();
    r.field("CENTRO_CUSTO").setText("9");
    EXPECT_EQ(r.field("DESCRICAO_CENTRO_CUSTO").asString().trimmed(), "OFICINA");
    d.answerOk();
    r.field("PLANO_CONTAS").setText("30102000");
    EXPECT_TRUE(r.field("PLANO_CONTAS").isNull());
    EXPECT_TRUE(d.lastText().startsWith("O Plano de Contas 30.10.20.00. GRUPO é do Tipo Sintético\r"))
        << qPrintable(d.lastText());
    r.field("PLANO_CONTAS").setText("30.10.20.00.0019");
    EXPECT_EQ(r.field("PLANO_CONTAS").asString(), "30.10.20.00.001");
    r.field("PERCENTUAL").setText("25");
    EXPECT_DOUBLE_EQ(r.field("VALOR").asDouble(), 250.0);
    r.post();
    tela.dbcentro_custo->novaLinha();
    r.field("CENTRO_CUSTO").setText("9");
    r.field("VALOR").setText("333,33");
    EXPECT_DOUBLE_EQ(r.field("PERCENTUAL").asDouble(), 33.33);
    r.post();
    // Typed in the cells, which hand the column "2.5" for "2,5".
    tela.dbcentro_custo->novaLinha();
    r.field("CENTRO_CUSTO").setText("9");
    ui::DataTableModel* m = tela.dbcentro_custo->modelo;
    const auto digitarCelula = [m](const char* campo, const char* texto) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->column(c).field == QLatin1String(campo))
                m->setData(m->index(m->currentRow(), c), QString::fromLatin1(texto), Qt::EditRole);
    };
    digitarCelula("PERCENTUAL", "2,5");
    EXPECT_DOUBLE_EQ(r.field("VALOR").asDouble(), 25.0);
    digitarCelula("VALOR", "12,5");
    EXPECT_DOUBLE_EQ(r.field("PERCENTUAL").asDouble(), 1.25);
    r.post();
    EXPECT_EQ(ler("SELECT LIST(SEQ || ':' || CENTRO_CUSTO || ':' || COALESCE(PLANO_CONTAS, '-') || ':' || "
                  "CAST(PERCENTUAL * 100 AS INTEGER) || ':' || CAST(VALOR * 100 AS INTEGER), ' ') FROM (SELECT * FROM "
                  "IT_ENTRADA_CENTRO_CUSTO WHERE EMPRESA = :E AND NUMERO = 5 ORDER BY SEQ)",
                  e),
              "1:9:30.10.20.00.001:2500:25000 2:9:-:3333:33333 3:9:-:125:1250");

    // Legal texts: a sales text refused, a purchase text stored with the
    // fiscal observation of the same page, then deleted.
    tela.pgcnota_fiscal->setCurrentWidget(tela.tsadicionais);
    tela.btnnovo_legislacao->click();
    d.answerOk();
    campo(tela.edtlegislacao_item, QStringLiteral("2"));
    EXPECT_TRUE(tela.edtlegislacao_item->text().isEmpty());
    EXPECT_EQ(d.lastText(), "A Legislação SAIDAS\rÉ Utilizado somente nos Lançamentos de Venda. Verifique...");
    campo(tela.edtlegislacao_item, QStringLiteral("1"));
    EXPECT_EQ(tela.edtdescricao_legislacao_item->text(), "DIFERIMENTO");
    d.answer(ui::Button::No); // no further text
    d.answer(ui::Button::No); // not closed yet
    tela.btngravar_legislacao->click();
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), "Deseja fechar o lançamento da Nota Fiscal?");
    EXPECT_EQ(d.shown()[d.shown().size() - 2].text, "Desejas Incluir um Novo Item da Legislação ?");
    EXPECT_EQ(ler("SELECT SEQ || ':' || LEGISLACAO FROM IT_ENTRADA_LEGISLACAO WHERE EMPRESA = :E AND NUMERO = 5", e),
              "1:1");
    ASSERT_EQ(tela.dbit_legislacao->model()->rowCount(), 1);
    EXPECT_EQ(tela.dbit_legislacao->model()->index(0, 2).data().toString(), "ART. 1 PARAGRAFO");
    tela.dbit_legislacao->setCurrentIndex(tela.dbit_legislacao->model()->index(0, 0));
    d.answer(ui::Button::Yes);
    tela.btnexcluir_legislacao->click();
    EXPECT_EQ(d.lastText(), "Confirma a exclusão permanente do Item da Legislação ?");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ENTRADA_LEGISLACAO WHERE EMPRESA = :E AND NUMERO = 5", e), "0");
}

// The supervisor's password serves the entry it was given for: another
// entry shown by a step button (the number field never left) asks again
// for a past due date, and so does the first one shown again.
TEST_P(TelaNotaCompra, ThePasswordGivenForAnEntryDoesNotServeTheNextOne)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, STATUS) VALUES (:E, 6, 98, '1', 40, "
             "'Pendente')",
             e);
    executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('01', 'NOTA FISCAL') "
             "MATCHING (CADASTRO)");
    executar("UPDATE ENTRADA SET EMISSAO = '2024-06-05', RECEBIMENTO = '2024-06-06', TOTAL = 1000, TOTAL_PRODUTO = "
             "1000, TIPO_NOTA_FISCAL = 'Compra', NATUREZA = '1.102', PLANO_CONTAS = '30.10.20.00.001', "
             "MODELO_DOCUMENTO_FISCAL = '01', CNPJ_CPF_FORNECEDOR = '11.222.333/0001-81' WHERE EMPRESA = :E",
             e);
    for (const int n : {5, 6}) {
        executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, NUMERO_PEDIDO, SEQ_PEDIDO) VALUES (:E, "
                 ":N, 1, 501, 7, 1)",
                 {{"E", EmpresaAtual}, {"N", n}});
        executar("INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, DIAS, VALOR, DOCUMENTO) "
                 "VALUES (:E, :N, 1, '2024-06-05', '2024-07-05', 30, 1000, 'NF')",
                 {{"E", EmpresaAtual}, {"N", n}});
    }
    const char* vencimentosPorEntrada = "SELECT LIST(NUMERO || ':' || DIAS) FROM (SELECT NUMERO, DIAS FROM "
                                        "IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E ORDER BY NUMERO, SEQ)";
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    int senhas = 0;
    tela.solicitarSenha = [&] {
        ++senhas;
        return true;
    };
    mostrar(tela);
    tela.carregar(5);
    QApplication::processEvents();
    d.clear();
    // A past due date typed on the shown entry's first title (the reason for
    // the password told when it is asked): how many times it was asked.
    const auto diasVencidos = [&](const QString& dias, bool pede) {
        tela.pgcnota_fiscal->setCurrentWidget(tela.dbvencimentos->parentWidget());
        QApplication::processEvents();
        if (pede)
            d.answerOk();
        telasteste::digitarNaCelula(tela.dbvencimentos, tela.dbvencimentos->model()->index(0, 2), dias, Qt::Key_Down);
        QApplication::processEvents();
        d.clear();
        return senhas;
    };
    EXPECT_EQ(diasVencidos("1", true), 1);
    EXPECT_EQ(diasVencidos("2", false), 1); // the same entry: not asked again
    EXPECT_EQ(ler(vencimentosPorEntrada, e), "5:2,6:30");

    telasteste::clicar(tela.btnProximo);
    QApplication::processEvents();
    ASSERT_EQ(tela.edtnumero->text().trimmed(), "6");
    EXPECT_EQ(diasVencidos("1", true), 2);

    telasteste::clicar(tela.btnAnterior);
    QApplication::processEvents();
    ASSERT_EQ(tela.edtnumero->text().trimmed(), "5");
    EXPECT_EQ(diasVencidos("3", true), 3);
    EXPECT_EQ(ler(vencimentosPorEntrada, e), "5:3,6:1");
}

KELMARIS_ON_BOTH_ENGINES(TelaNotaCompra);

// A closed entry's due dates, split and referenced documents stay as its
// closing left them (its payable titles were made from them): entering any
// of their grids is refused as the header's save refuses it, and so is
// "Recalcular"; a row typed while another station closed the entry is not
// written either.
class DetalhesNotaLancada : public TelaNotaCompra {
protected:
    void SetUp() override
    {
        TelaNotaCompra::SetUp();
        ParsisEmpresaAtual().definir(parsis::Coluna::USA_CENTRO_CUSTO_MULTIPLO, QStringLiteral("2"));
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("UPDATE ENTRADA SET EMISSAO = '2024-06-05', RECEBIMENTO = '2024-06-06', TOTAL = 1000, TOTAL_PRODUTO = "
                 "1000, TIPO_NOTA_FISCAL = 'Compra', NATUREZA = '1.102', MODELO_DOCUMENTO_FISCAL = '55', PLANO_CONTAS = "
                 "'30.10.20.00.001', CNPJ_CPF_FORNECEDOR = '11.222.333/0001-81', TIPO_NOTA_FISCAL_REFERENCIADA = "
                 "'Venda' WHERE EMPRESA = :E AND NUMERO = 5",
                 e);
        executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 9, 'OFICINA')", e);
        for (const int nota : {701, 702, 703})
            executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, EMISSAO, TOTAL) VALUES "
                     "(:E, 1, :N, 'Faturada', 60, 'CLIENTE UM', '2024-06-01', 100)",
                     {{"E", EmpresaAtual}, {"N", nota}});
        for (const auto& [seq, dias, valor] : {std::tuple{1, 30, 600}, std::tuple{2, 60, 300}}) {
            executar("INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, DIAS, VALOR, "
                     "DOCUMENTO) VALUES (:E, 5, :S, '2024-06-05', :VENC, :D, :V, 'NF')",
                     {{"E", EmpresaAtual}, {"S", seq}, {"VENC", QDate(2024, 6, 5).addDays(dias)}, {"D", dias}, {"V", valor}});
            executar("INSERT INTO IT_ENTRADA_CENTRO_CUSTO (EMPRESA, NUMERO, SEQ, CENTRO_CUSTO, PERCENTUAL, VALOR) "
                     "VALUES (:E, 5, :S, 9, :P, :V)",
                     {{"E", EmpresaAtual}, {"S", seq}, {"P", valor / 10}, {"V", valor}});
            executar("INSERT INTO IT_ENTRADA_NOTA_REFERENCIADA (EMPRESA, NUMERO, SEQ, SERIE_NOTA_FISCAL, "
                     "NUMERO_NOTA_FISCAL) VALUES (:E, 5, :S, 1, :N)",
                     {{"E", EmpresaAtual}, {"S", seq}, {"N", 700 + seq}});
        }
    }
    void fechadaPorOutraEstacao()
    {
        executar("UPDATE ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}});
    }
    // Every stored detail row of entry 5.
    QString detalhes()
    {
        const QVariantMap e{{"E", EmpresaAtual}};
        return ler("SELECT LIST(SEQ || ':' || DIAS || ':' || CAST(VALOR AS INTEGER), ' ') FROM (SELECT * FROM "
                   "IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = 5 ORDER BY SEQ)",
                   e)
               + " | "
               + ler("SELECT LIST(SEQ || ':' || CENTRO_CUSTO || ':' || CAST(VALOR AS INTEGER), ' ') FROM (SELECT * FROM "
                     "IT_ENTRADA_CENTRO_CUSTO WHERE EMPRESA = :E AND NUMERO = 5 ORDER BY SEQ)",
                     e)
               + " | "
               + ler("SELECT LIST(SEQ || ':' || SERIE_NOTA_FISCAL || '/' || NUMERO_NOTA_FISCAL, ' ') FROM (SELECT * "
                     "FROM IT_ENTRADA_NOTA_REFERENCIADA WHERE EMPRESA = :E AND NUMERO = 5 ORDER BY SEQ)",
                     e);
    }
    static constexpr const char* Gravados = "1:30:600 2:60:300 | 1:9:600 2:9:300 | 1:1/701 2:1/702";
    static constexpr const char* Lancada = "Nota Fiscal Lançada. Impossível alterar a referida Nota Fiscal...";
    struct Grade {
        const char* nome;
        GradeDetalhe* Tfrmmov_nota_fiscal_compra::*grade;
        int coluna;
        const char* digitado;
        Qt::Key saida; // the key that leaves the typed row for the next
    };
    static constexpr Grade Grades[] = {
        {"due dates", &Tfrmmov_nota_fiscal_compra::dbvencimentos, 2, "45", Qt::Key_Down},
        {"cost-centre split", &Tfrmmov_nota_fiscal_compra::dbcentro_custo, 6, "200", Qt::Key_Down},
        {"referenced documents", &Tfrmmov_nota_fiscal_compra::dbnota_fiscal_referenciada, 1, "703", Qt::Key_Return},
    };
    // Entry 5 shown, a click on the first row of the grid's column to type in.
    GradeDetalhe* clicarNaPrimeiraLinha(Tfrmmov_nota_fiscal_compra& tela, const Grade& c)
    {
        mostrar(tela);
        tela.carregar(5);
        QApplication::processEvents();
        GradeDetalhe* g = tela.*c.grade;
        tela.pgcnota_fiscal->setCurrentWidget(g->parentWidget());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, c.coluna)).center());
        QApplication::processEvents();
        return g;
    }
};

TEST_P(DetalhesNotaLancada, AClosedEntrysDetailGridsAndRecalculationRefuseEveryChange)
{
    fechadaPorOutraEstacao();
    ScriptedDialogs d;
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    tela.carregar(5);
    QApplication::processEvents();
    d.clear();
    for (const Grade& c : Grades) {
        SCOPED_TRACE(c.nome);
        GradeDetalhe* g = tela.*c.grade;
        tela.pgcnota_fiscal->setCurrentWidget(g->parentWidget());
        QApplication::processEvents();
        ASSERT_TRUE(g->isVisible());
        // A click on a stored row's cell, as to type in it.
        d.answerOk();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, c.coluna)).center());
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(Lancada));
        EXPECT_TRUE(tela.edtnumero->hasFocus());
        EXPECT_FALSE(g->dados.isEditing());
        d.clear();
    }
    // "Recalcular" would spread the total over the closed entry's due dates.
    tela.pgcnota_fiscal->setCurrentWidget(tela.dbvencimentos->parentWidget());
    d.answerOk();
    telasteste::clicar(tela.btnRecalcular);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), QString::fromUtf8(Lancada));
    EXPECT_EQ(detalhes(), Gravados);
}

TEST_P(DetalhesNotaLancada, ARowTypedWhileAnotherStationClosedTheEntryIsNotWritten)
{
    for (const Grade& c : Grades) {
        SCOPED_TRACE(c.nome);
        executar("UPDATE ENTRADA SET STATUS = 'Pendente' WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}});
        ScriptedDialogs d;
        d.answerOk(); // the pending list
        Tfrmmov_nota_fiscal_compra tela;
        GradeDetalhe* g = clicarNaPrimeiraLinha(tela, c);
        ASSERT_TRUE(g->hasFocus());
        d.clear();
        fechadaPorOutraEstacao();
        // Typed on the first row and left for the second, which writes it.
        d.answerOk();
        telasteste::digitarNaCelula(g, g->model()->index(0, c.coluna), QString::fromLatin1(c.digitado), c.saida);
        QApplication::processEvents();
        EXPECT_EQ(detalhes(), Gravados);
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(Lancada));
        // The entry is shown again as stored.
        EXPECT_EQ(tela.edtstatus->text(), QString::fromUtf8("Lançada"));
    }
}

// Another station in the middle of closing the entry holds it: a row typed
// here meanwhile waits for that closing and is not written while it runs
// (the closing makes the titles from the rows it read), and once the
// closing is committed the row is refused as on a closed entry.
TEST_P(DetalhesNotaLancada, ARowTypedWhileAnotherStationIsClosingTheEntryWaitsForItAndIsRefused)
{
    const int prazo = PrazoEsperaRegistroMs, primeira = PrimeiraEsperaRegistroMs;
    PrazoEsperaRegistroMs = 300;
    PrimeiraEsperaRegistroMs = 50;
    const auto restaurar = qScopeGuard([&] {
        PrazoEsperaRegistroMs = prazo;
        PrimeiraEsperaRegistroMs = primeira;
    });
    const db::Database estacaoB = open();
    for (const Grade& c : Grades) {
        SCOPED_TRACE(c.nome);
        executar("UPDATE ENTRADA SET STATUS = 'Pendente' WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}});
        ScriptedDialogs d;
        d.answerOk(); // the pending list
        Tfrmmov_nota_fiscal_compra tela;
        GradeDetalhe* g = clicarNaPrimeiraLinha(tela, c);
        ASSERT_TRUE(g->hasFocus());
        d.clear();
        db::Transaction fechamento(estacaoB);
        db::Query trava(fechamento, QStringLiteral("UPDATE ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = :E AND "
                                                   "NUMERO = 5"));
        trava.setInt("E", EmpresaAtual);
        ASSERT_EQ(trava.execute(), 1);
        d.answerOk();
        telasteste::digitarNaCelula(g, g->model()->index(0, c.coluna), QString::fromLatin1(c.digitado), c.saida);
        QApplication::processEvents();
        EXPECT_EQ(detalhes(), Gravados);
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_TRUE(d.lastText().startsWith(MensagemRegistroEmUso)) << d.lastText().toStdString();
        EXPECT_TRUE(d.lastText().contains(QStringLiteral("Nota Fiscal 5"))) << d.lastText().toStdString();
        // The row stays as typed, to be stored again once the closing ended.
        EXPECT_TRUE(g->dados.isEditing());
        fechamento.commit();
        d.clear();
        d.answerOk();
        // Leaving the grid stores the row being typed.
        QTest::mouseClick(tela.edtnumero, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(detalhes(), Gravados);
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(Lancada));
        EXPECT_TRUE(QTest::qWaitFor([&] { return tela.edtstatus->text() == QString::fromUtf8("Lançada"); }, 2000));
    }
}

// An entry opened to be shown (from another screen, by its number) is
// read-only in its detail grids as in its fields: what is typed there goes
// nowhere.
TEST_P(DetalhesNotaLancada, AnEntryShownReadOnlyTakesNothingTypedInItsDetailGrids)
{
    ScriptedDialogs d;
    NumeroDocumento = 5;
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    NumeroDocumento = 0;
    ASSERT_FALSE(tela.Editavel);
    for (const Grade& c : Grades) {
        SCOPED_TRACE(c.nome);
        GradeDetalhe* g = tela.*c.grade;
        tela.pgcnota_fiscal->setCurrentWidget(g->parentWidget());
        QApplication::processEvents();
        // A double click on a stored row's cell, as to type in it, then the typing.
        const QPoint ponto = g->visualRect(g->model()->index(0, c.coluna)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, ponto);
        QApplication::processEvents();
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClicks(foco, QString::fromLatin1(c.digitado));
        QTest::keyClick(foco, c.saida);
        QApplication::processEvents();
        tela.edtnumero->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(detalhes(), Gravados);
    }
    EXPECT_TRUE(d.shown().empty()) << qPrintable(d.lastText());
}

KELMARIS_ON_BOTH_ENGINES(DetalhesNotaLancada);


// Sales invoices and purchase entries for the referenced documents and the
// freight bills: billed, authorised, cancelled, one whose freight the
// customer hired; a closed purchase and a pending one.
class TelaDocumentosReferenciados : public TelaNotaCompra {
protected:
    void SetUp() override
    {
        TelaNotaCompra::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("UPDATE OR INSERT INTO MODALIDADE_FRETE (CADASTRO, DESCRICAO) VALUES (0, 'POR CONTA DO EMITENTE') "
                 "MATCHING (CADASTRO)");
        executar("UPDATE OR INSERT INTO MODALIDADE_FRETE (CADASTRO, DESCRICAO) VALUES (1, 'POR CONTA DO "
                 "DESTINATARIO') MATCHING (CADASTRO)");
        for (const auto& [numero, status, modalidade] :
             {std::tuple{100, "Faturada", 0}, std::tuple{101, "NFE Autorizada", 0}, std::tuple{102, "Cancelada", 0},
              std::tuple{103, "Faturada", 1}})
            executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, CIDADE_CLIENTE, "
                     "ESTADO_CLIENTE, EMISSAO, TOTAL, MODALIDADE_FRETE, TRANSPORTADORA, NOME_TRANSPORTADORA) VALUES "
                     "(:E, 1, :N, :S, 60, 'CLIENTE UM', 'JOINVILLE', 'SC', '2024-06-01', 250.5, :M, 3, 'TRANSPORTES')",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", QString::fromLatin1(status)}, {"M", modalidade}});
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, CNPJ_CPF_FORNECEDOR, STATUS, EMISSAO, "
                 "TOTAL) VALUES (:E, 9, 500, '1', 40, '11.222.333/0001-81', 'Lançada', '2024-05-20', 800)",
                 e);
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, STATUS, EMISSAO) VALUES (:E, 10, 501, "
                 "'1', 40, 'Pendente', '2024-05-21')",
                 e);
        // Another entry already references sales invoice 1/101.
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, STATUS, EMISSAO) VALUES (:E, 8, 77, "
                 "'2', 40, 'Lançada', '2024-06-03')",
                 e);
        executar("INSERT INTO IT_ENTRADA_NOTA_REFERENCIADA (EMPRESA, NUMERO, SEQ, SERIE_NOTA_FISCAL, "
                 "NUMERO_NOTA_FISCAL) VALUES (:E, 8, 1, 1, 101)",
                 e);
        executar("UPDATE ENTRADA SET TIPO_NOTA_FISCAL = 'Compra', EMISSAO = '2024-06-05', RECEBIMENTO = '2024-06-06', "
                 "TOTAL = 100, TOTAL_PRODUTO = 100, NATUREZA = '1.102', MODELO_DOCUMENTO_FISCAL = '55', PLANO_CONTAS = "
                 "'30.10.20.00.001', CNPJ_CPF_FORNECEDOR = '11.222.333/0001-81', TIPO_NOTA_FISCAL_REFERENCIADA = "
                 "'Venda' WHERE EMPRESA = :E AND NUMERO = 5",
                 e);
    }
    // Entry 5 shown, its referenced-documents grid entered: a new row to type in.
    GradeDetalhe* entrarNaGrade(Tfrmmov_nota_fiscal_compra& tela)
    {
        mostrar(tela);
        tela.carregar(5);
        QApplication::processEvents();
        GradeDetalhe* g = tela.dbnota_fiscal_referenciada;
        tela.pgcnota_fiscal->setCurrentWidget(tela.tsnota_referenciada);
        g->setFocus();
        QApplication::processEvents();
        return g;
    }
    QString referencias()
    {
        return ler("SELECT LIST(SEQ || ':' || COALESCE(SERIE_NOTA_FISCAL, '') || '/' || COALESCE(NUMERO_NOTA_FISCAL, "
                   "'') || '/' || COALESCE(NUMERO_NOTA_FISCAL_COMPRA, ''), ' ') FROM (SELECT * FROM "
                   "IT_ENTRADA_NOTA_REFERENCIADA WHERE EMPRESA = :E AND NUMERO = 5 ORDER BY SEQ)",
                   {{"E", EmpresaAtual}});
    }
};

TEST_P(TelaDocumentosReferenciados, GridTakesBilledInvoicesAndClosedEntriesOncePerEntry)
{
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    GradeDetalhe* g = entrarNaGrade(tela);
    auto& r = g->dados;
    ASSERT_EQ(r.state(), db::DatasetState::Insert);
    EXPECT_EQ(g->currentIndex().column(), 0);

    // A series alone waits for its number; a refused number clears the row.
    struct Caso {
        const char* numero;
        const char* mensagem;
    };
    const Caso recusas[] = {
        {"102", "A Nota Fiscal do Cliente CLIENTE UM se encontra Cancelada. Verifique..."},
        {"555", "Nota Fiscal Inexistente. Verifique..."},
    };
    for (const Caso& c : recusas) {
        SCOPED_TRACE(c.numero);
        r.field("SERIE_NOTA_FISCAL").setText("1");
        EXPECT_EQ(r.field("SERIE_NOTA_FISCAL").asInt(), 1);
        d.answerOk();
        r.field("NUMERO_NOTA_FISCAL").setText(QString::fromLatin1(c.numero));
        EXPECT_EQ(d.lastText(), QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(r.field("SERIE_NOTA_FISCAL").isNull());
        EXPECT_TRUE(r.field("NUMERO_NOTA_FISCAL").isNull());
        EXPECT_TRUE(r.field("NOME_CLIENTE").isNull());
    }
    // Chosen in the lookup from the number column: series and number, the customer shown.
    RegistrarFormulario<ConsultaNotaVendaRoteirizada>(QStringLiteral("Tfrmcons_nota_fiscal_venda"));
    ConsultaNotaVendaRoteirizada::serie = QStringLiteral("1");
    ConsultaRoteirizada::escolher = 100;
    g->setCurrentIndex(g->model()->index(0, 1));
    tecla(g, Qt::Key_F4);
    EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, "IDXEMISSAO_NOTA_FISCAL");
    EXPECT_EQ(r.field("SERIE_NOTA_FISCAL").asInt(), 1);
    EXPECT_EQ(r.field("NUMERO_NOTA_FISCAL").asInt(), 100);
    EXPECT_EQ(r.field("NOME_CLIENTE").asString().trimmed(), "CLIENTE UM");
    r.post();
    QApplication::processEvents();
    EXPECT_EQ(referencias(), "1:1/100/");

    // The same invoice again in this entry is refused; one another entry
    // references is asked about: yes drops the row, no keeps it.
    g->novaLinha();
    r.field("SERIE_NOTA_FISCAL").setText("1");
    r.field("NUMERO_NOTA_FISCAL").setText("100");
    d.answerOk();
    EXPECT_THROW(r.post(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), "A Nota Fiscal Referênciada já se Encontra Lançada. Verifique...");
    QApplication::processEvents();
    for (const ui::Button resposta : {ui::Button::Yes, ui::Button::No}) {
        g->novaLinha();
        r.field("SERIE_NOTA_FISCAL").setText("1");
        r.field("NUMERO_NOTA_FISCAL").setText("101");
        d.answer(resposta);
        if (resposta == ui::Button::Yes)
            EXPECT_THROW(r.post(), ui::SilentAbort);
        else
            r.post();
        EXPECT_EQ(d.lastText(), "A Nota Fiscal Referênciada já se Encontra Lançada na Nota Fiscal do Fornecedor Nº 77 "
                                "emitida em 03/06/2024.\r\n\r\nDesejas Abortar o Lançamento da Nota Fiscal "
                                "Referênciada ?");
        QApplication::processEvents();
    }
    EXPECT_EQ(referencias(), "1:1/100/ 2:1/101/");

    // Purchase entries: the grid shows their number, supplier and total.
    tela.rgtipo_nota_fiscal_referenciada->button(0)->click();
    QApplication::processEvents();
    EXPECT_EQ(tela.query1->field("TIPO_NOTA_FISCAL_REFERENCIADA").asString(), "Compra");
    EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal).toString(), "Número");
    EXPECT_EQ(g->model()->headerData(2, Qt::Horizontal).toString(), "Nome do Fornecedor");
    g->novaLinha();
    d.answerOk();
    r.field("NUMERO_NOTA_FISCAL_COMPRA").setText("10");
    EXPECT_EQ(d.lastText(), "A Nota Fiscal do Fornecedor FORNECEDOR UM se encontra Pendente. Verifique...");
    EXPECT_TRUE(r.field("NUMERO_NOTA_FISCAL_COMPRA").isNull());
    const size_t mostradas = d.shown().size();
    r.field("NUMERO_NOTA_FISCAL_COMPRA").setText("777"); // none: cleared without a word
    EXPECT_TRUE(r.field("NUMERO_NOTA_FISCAL_COMPRA").isNull());
    EXPECT_EQ(d.shown().size(), mostradas);
    r.field("NUMERO_NOTA_FISCAL_COMPRA").setText("9");
    EXPECT_EQ(r.field("NOME_FORNECEDOR").asString().trimmed(), "FORNECEDOR UM");
    EXPECT_DOUBLE_EQ(r.field("TOTAL_C").asDouble(), 800.0);
    r.post();
    QApplication::processEvents();
    EXPECT_EQ(referencias(), "1:1/100/ 2:1/101/ 3://9");
    // A purchase entry reopened meanwhile is refused when its row is saved again.
    executar("UPDATE ENTRADA SET STATUS = 'Pendente' WHERE EMPRESA = :E AND NUMERO = 9", {{"E", EmpresaAtual}});
    r.last();
    r.edit();
    r.field("NUMERO_NOTA_FISCAL_COMPRA").setValue(9);
    d.answerOk();
    EXPECT_THROW(r.post(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), "A Nota Fiscal do Fornecedor FORNECEDOR UM se encontra Pendente. Verifique...");
}

// Two stations typing the same sales invoice into one entry at once: the
// later row is looked for again where it is written, under the entry's lock,
// and refused as a repeat in the entry, its row dropped. Invoice 1/101 is
// also another entry's reference, and station B stores while this station's
// question about that entry is open; 1/100 is stored by B holding the entry's
// lock while this station writes its row.
TEST_P(TelaDocumentosReferenciados, TheSameInvoiceTypedIntoOneEntryByTwoStationsIsListedOnce)
{
    struct Caso {
        const char* numero;
        bool perguntaOutraEntrada;
    };
    for (const Caso& c : {Caso{"101", true}, Caso{"100", false}}) {
        SCOPED_TRACE(c.numero);
        executar("DELETE FROM IT_ENTRADA_NOTA_REFERENCIADA WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}});
        ScriptedDialogs d;
        d.answerOk(); // the pending list
        Tfrmmov_nota_fiscal_compra tela;
        GradeDetalhe* g = entrarNaGrade(tela);
        ASSERT_EQ(g->dados.state(), db::DatasetState::Insert);

        // Station B's grid: the entry locked, its row stored, committed later.
        const db::Database estacaoB = open();
        db::Transaction trB(estacaoB, db::readCommittedNoWait());
        const auto gravarEmB = [&] {
            db::Query trava(trB, QStringLiteral("SELECT STATUS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 5 WITH LOCK"));
            trava.setInt("E", EmpresaAtual);
            trava.open();
            db::Query linha(trB, QStringLiteral("INSERT INTO IT_ENTRADA_NOTA_REFERENCIADA (EMPRESA, NUMERO, SEQ, "
                                                "SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL) VALUES (:E, 5, 1, 1, :N)"));
            linha.setInt("E", EmpresaAtual);
            linha.setInt("N", QString::fromLatin1(c.numero).toInt());
            linha.execute();
        };
        telasteste::digitarNaCelula(g, g->model()->index(0, 0), QStringLiteral("1"));
        std::optional<testsupport::ConfirmacaoAtrasada> commitB;
        if (c.perguntaOutraEntrada) {
            d.answer(ui::Button::No, [&] {
                gravarEmB();
                trB.commit();
            });
        } else {
            gravarEmB();
            commitB.emplace(trB);
        }
        d.answerOk();
        telasteste::digitarNaCelula(g, g->model()->index(0, 1), QString::fromLatin1(c.numero));
        QApplication::processEvents();
        if (commitB)
            commitB->esperar();
        EXPECT_EQ(d.lastText(), "A Nota Fiscal Referênciada já se Encontra Lançada. Verifique...");
        EXPECT_EQ(referencias(), QStringLiteral("1:1/%1/").arg(QString::fromLatin1(c.numero)));
        // The refused row is dropped, not left to be stored again.
        EXPECT_TRUE(QTest::qWaitFor([g] { return !g->dados.isEditing(); }, 2000));
    }
}

TEST_P(TelaDocumentosReferenciados, FreightBillCarriesABilledSaleOnceAndWorksOutItsIcms)
{
    // A first freight bill of sales invoice 1/101 already stored.
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, STATUS, TIPO_NOTA_FISCAL, "
             "TIPO_NOTA_CONHECIMENTO_FRETE, SERIE_NOTA_FISCAL_SAIDA, NUMERO_NOTA_FISCAL_SAIDA) VALUES (:E, 11, 900, '1', "
             "40, 'Pendente', 'Conhecimento Frete', 'Venda', 1, 101)",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    tela.rgtipo_nota_fiscal->button(1)->click();
    tela.rgtipo_nota_conhecimento_frete->button(1)->click();
    QApplication::processEvents();
    ASSERT_TRUE(tela.grpnota_venda->isVisibleTo(&tela));
    auto& h = *tela.query1;

    // Typed: a cancelled invoice is refused and cleared; one whose freight the
    // customer hired is refused, what was there kept.
    campo(tela.edtserie_nota_fiscal_saida, QStringLiteral("1"));
    d.answerOk();
    campo(tela.edtnumero_nota_fiscal_saida, QStringLiteral("102"));
    EXPECT_EQ(d.lastText(), "A Nota Fiscal do Cliente CLIENTE UM se encontra Cancelada. Verifique...");
    EXPECT_TRUE(h.field("NUMERO_NOTA_FISCAL_SAIDA").isNull());
    EXPECT_TRUE(h.field("SERIE_NOTA_FISCAL_SAIDA").isNull());
    campo(tela.edtserie_nota_fiscal_saida, QStringLiteral("1"));
    campo(tela.edtnumero_nota_fiscal_saida, QStringLiteral("100"));
    EXPECT_EQ(h.field("NUMERO_NOTA_FISCAL_SAIDA").asInt(), 100);
    EXPECT_TRUE(tela.lbnota_fiscal_saida->text().startsWith("Cliente: 60 - CLIENTE UM   JOINVILLE / SC"))
        << qPrintable(tela.lbnota_fiscal_saida->text());
    d.answerOk();
    campo(tela.edtnumero_nota_fiscal_saida, QStringLiteral("103"));
    EXPECT_EQ(d.lastText(), "O Indicador do Tipo do Frete \" POR CONTA DO DESTINATARIO \" \r\nNão é de "
                            "Responsabilidade de Lançamento da Empresa. A Importação será Abortada.");
    EXPECT_EQ(h.field("NUMERO_NOTA_FISCAL_SAIDA").asInt(), 100);
    // Through the lookup (F4) as well.
    RegistrarFormulario<ConsultaNotaVendaRoteirizada>(QStringLiteral("Tfrmcons_nota_fiscal_venda"));
    ConsultaNotaVendaRoteirizada::serie = QStringLiteral("1");
    ConsultaRoteirizada::escolher = 103;
    d.answerOk();
    tela.edtnumero_nota_fiscal_saida->setFocus();
    tecla(tela.edtnumero_nota_fiscal_saida, Qt::Key_F4);
    EXPECT_EQ(d.lastText().left(30), "O Indicador do Tipo do Frete \"");
    EXPECT_EQ(h.field("NUMERO_NOTA_FISCAL_SAIDA").asInt(), 100);

    // The ICMS from its base and rate, on leaving either.
    campo(tela.edtbase_icms, QStringLiteral("1234,56"));
    campo(tela.edtaliquota_icms, QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(h.field("VALOR_ICMS").asDouble(), 148.15);

    // The CT-e's cities by their codes.
    campo(tela.edtcidade_inicio_cte->codeEdit(), QStringLiteral("4205407"));
    EXPECT_EQ(h.field("NOME_CIDADE_INICIO_CTE").asString().trimmed(), "FLORIANOPOLIS");
    EXPECT_EQ(h.field("ESTADO_INICIO_CTE").asString().trimmed(), "SC");
    const size_t antesCodigo = d.shown().size();
    // An unknown city is refused naming the field, the typing kept; emptied,
    // the city goes with its state and name.
    d.answerOk();
    campo(tela.edtcidade_inicio_cte->codeEdit(), QStringLiteral("1"));
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 1 não está cadastrado em Cidade Início")))
        << qPrintable(d.lastText());
    EXPECT_EQ(tela.edtcidade_inicio_cte->codeEdit()->text(), QStringLiteral("1"));
    campo(tela.edtcidade_inicio_cte->codeEdit(), QString());
    EXPECT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(h.field("CIDADE_INICIO_CTE").isNull());
    EXPECT_TRUE(h.field("ESTADO_INICIO_CTE").isNull());
    EXPECT_TRUE(h.field("NOME_CIDADE_INICIO_CTE").isNull());

    // A sales invoice with a freight bill already: answered no, it stays;
    // answered yes, the stored freight bill is shown instead.
    d.answer(ui::Button::No);
    campo(tela.edtnumero_nota_fiscal_saida, QStringLiteral("101"));
    EXPECT_EQ(d.lastText(), "A Nota Fiscal de Venda Nº 101 já possuí um Conhecimento de Frete Lançado.\r\nDesejas "
                            "Abortar o Lançamento do Conhecimento de Frete ?");
    EXPECT_EQ(h.field("NUMERO_NOTA_FISCAL_SAIDA").asInt(), 101);
    campo(tela.edtnumero_nota_fiscal_saida, QStringLiteral("100"));
    d.answer(ui::Button::Yes);
    campo(tela.edtnumero_nota_fiscal_saida, QStringLiteral("101"));
    QApplication::processEvents();
    EXPECT_EQ(tela.edtnumero->text().trimmed(), "11");
    EXPECT_EQ(tela.edtnota->text().trimmed(), "900");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM ENTRADA WHERE EMPRESA = :E AND NUMERO_NOTA_FISCAL_SAIDA = 101",
                  {{"E", EmpresaAtual}}),
              "1");
}

TEST_P(TelaDocumentosReferenciados, FreightBillCarriesAClosedPurchaseBySupplierDocument)
{
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    mostrar(tela);
    tela.rgtipo_nota_fiscal->button(1)->click();
    tela.rgtipo_nota_conhecimento_frete->button(0)->click();
    QApplication::processEvents();
    ASSERT_TRUE(tela.grpnota_compra->isVisibleTo(&tela));
    auto& h = *tela.query1;
    // Series and number wait for the CNPJ; a CNPJ of 13 digits is refused.
    campo(tela.edtserie_nota_fiscal_entrada, QStringLiteral("1"));
    campo(tela.edtnumero_nota_fiscal_entrada, QStringLiteral("500"));
    EXPECT_TRUE(h.field("NUMERO_LANCAMENTO_NOTA_ENTRADA").isNull());
    d.answerOk();
    campo(tela.edtcnpj_fornecedor_nota_entrada, QStringLiteral("1122233300018"));
    EXPECT_EQ(d.lastText(), "C.N.P.J.  ou  C.P.F.  inválido. Verifique...");
    EXPECT_TRUE(tela.edtcnpj_fornecedor_nota_entrada->hasFocus());
    // With a valid one the closed entry is found.
    campo(tela.edtcnpj_fornecedor_nota_entrada, QStringLiteral("11222333000181"));
    EXPECT_EQ(h.field("CNPJ_FORNECEDOR_NOTA_ENTRADA").asString(), "11.222.333/0001-81");
    EXPECT_EQ(h.field("NUMERO_LANCAMENTO_NOTA_ENTRADA").asInt(), 9);
    EXPECT_TRUE(tela.lbnota_fiscal_entrada->text().startsWith("FORNECEDOR UM")) << qPrintable(tela.lbnota_fiscal_entrada->text());
    // Another number of no entry clears the link; a pending entry is refused.
    campo(tela.edtnumero_nota_fiscal_entrada, QStringLiteral("999"));
    EXPECT_TRUE(h.field("NUMERO_LANCAMENTO_NOTA_ENTRADA").isNull());
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_nota_fiscal_compra"));
    ConsultaRoteirizada::escolher = 10;
    d.answerOk();
    tela.edtnumero_nota_fiscal_entrada->setFocus();
    tecla(tela.edtnumero_nota_fiscal_entrada, Qt::Key_F4);
    EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, "IDXEMISSAO_ENTRADA");
    EXPECT_EQ(d.lastText(), "A Nota Fiscal do Fornecedor FORNECEDOR UM se encontra Pendente. Verifique...");
    EXPECT_TRUE(h.field("NUMERO_LANCAMENTO_NOTA_ENTRADA").isNull());
    ConsultaRoteirizada::escolher = 9;
    tecla(tela.edtnumero_nota_fiscal_entrada, Qt::Key_F4);
    EXPECT_EQ(h.field("NUMERO_LANCAMENTO_NOTA_ENTRADA").asInt(), 9);
    EXPECT_EQ(h.field("NUMERO_NOTA_FISCAL_ENTRADA").asInt(), 500);
    EXPECT_EQ(h.field("SERIE_NOTA_FISCAL_ENTRADA").asString().trimmed(), "1");
}

KELMARIS_ON_BOTH_ENGINES(TelaDocumentosReferenciados);
