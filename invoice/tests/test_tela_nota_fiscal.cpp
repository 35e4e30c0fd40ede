// The invoice screen on its rules: a new invoice with its number, a customer
// typed into its field, F10 storing it and starting the next one, and a
// closed invoice opening locked.
#include "invoice/umov_nota_fiscal_venda.h"
#include "frames/cadastro_base.h"
#include "frames/consulta_base.h"
#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/usenha_prevencao.h"
#include "invoice/chave_acesso.h"
#include "invoice/itens_nota.h"
#include "invoice/regras_nota.h"
#include "invoice/tests/importacao_f12_teste.h"
#include "invoice_flow/telas_invoice_flow.h"
#include "invoice_flow/vencimento_nota.h"
#include "parties/pesquisa_transportadora.h"
#include "parties/telas_parties.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_remessa_industrializacao.h"
#include "invoice_flow/umov_nota_fiscal_venda_opcao_importacao.h"
#include "products/telas_products.h"
#include "platform/ui/data_controls.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/programas_companheiros.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/grade_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/registro_livre.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "tests/support/titulos_receber_teste.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QDialog>
#include <functional>
#include <optional>
#include <stdexcept>
#include <QPushButton>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>

namespace {

class TelaNotaFiscal : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        executar("INSERT INTO PARSIS (EMPRESA, NOTA_SERIE, ESTADO) VALUES (:E, 1, 'SC')", {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_COMISSAO) VALUES (:E, '5102', "
                 "'VENDA', '2')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, 1, 'REP', '1')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, BAIRRO, NUMERO_ENDERECO, ESTADO, INATIVO, NATUREZA, "
                 "VENDEDOR) VALUES (:E, 1, 'ACME', 'CENTRO', '10', 'SC', '1', '5102', 1)",
                 {{"E", EmpresaAtual}});
        SerieDocumento.clear();
        NumeroDocumento = 0;
    }
    void TearDown() override
    {
        SerieDocumento.clear();
        NumeroDocumento = 0;
        TesteComModulo::TearDown();
    }
    // Customer 1 typed into a new invoice and the field left.
    void digitarCliente(Tfrmmov_nota_fiscal_venda& t)
    {
        QApplication::setActiveWindow(&t);
        t.edtcliente->codeEdit()->setFocus();
        telasteste::digitar(t.edtcliente->codeEdit(), QStringLiteral("1"));
        t.edtcomissao->setFocus();
        QApplication::processEvents();
    }
    // A new invoice to customer 1 with freight 9, the payment indicator, an
    // account and the payment days, its header stored.
    void cabecalhoGravado(Tfrmmov_nota_fiscal_venda& t, int indicador, const QList<int>& dias = {})
    {
        digitarCliente(t);
        auto& n = t.nota();
        n.query1.field("MODALIDADE_FRETE").setInt(9);
        n.query1.field("INDICADOR_FORMA_PAGAMENTO").setInt(indicador);
        n.query1.field("PLANO_CONTAS").setString(QStringLiteral("1.1"));
        for (int i = 0; i < dias.size(); ++i)
            n.query1.field(QStringLiteral("DIAS_%1").arg(i + 1, 2, 10, QLatin1Char('0'))).setInt(dias[i]);
        ASSERT_TRUE(n.Gravar(false));
    }
    // Product 10 (MESA at 12.50) under the stock check, sold through a
    // nature that makes titles and moves stock.
    void mesaComEstoqueControlado()
    {
        executar("UPDATE PARSIS SET VERIFICA_ESTOQUE_PRODUTO_VENDA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("UPDATE NATUREZA_OPERACAO SET GERA_DUPLICATA = '2', CONTROLA_ESTOQUE = '2' WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}});
        const QString ncm = QStringLiteral("9403.%1").arg(EmpresaAtual);
        executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, INATIVO) VALUES (:C, '1')", {{"C", ncm}});
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, PRECO_VENDA, "
                 "CLASSIFICACAO_FISCAL, CONTROLA_ESTOQUE) VALUES (:E, 10, 'MESA', 'UN', '2', '1', 12.5, :N, '2')",
                 {{"E", EmpresaAtual}, {"N", ncm}});
    }
    // The screen shown with a stored header (30 days) and 4 of product 10
    // typed in the item grid, the quantity's cell left open: the number.
    int itemDigitadoNaNotaGravada(Tfrmmov_nota_fiscal_venda& t)
    {
        telasteste::mostrar(t);
        cabecalhoGravado(t, 1, {30});
        if (HasFatalFailure())
            return 0;
        const int numero = t.nota().query1.field("NUMERO").asInt();
        digitarItemComCelulaAberta(t, QStringLiteral("10"), QStringLiteral("4"));
        return numero;
    }
    // Enter in the item grid until the cursor is on `campo`'s column.
    void enterAteColuna(Tfrmmov_nota_fiscal_venda& t, const QString& campo)
    {
        auto* g = t.dbnota_fiscal_produto;
        const auto coluna = [g] {
            const int c = g->currentIndex().column();
            return c >= 0 && c < g->modelo->columnCount() ? g->modelo->column(c).field : QString();
        };
        for (int i = 0; i < g->modelo->columnCount() && coluna() != campo; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(coluna(), campo);
    }
    // In the item grid, product `produto` typed, Enter to the quantity and
    // `quantidade` typed with its cell left open; each key where the focus
    // is (the first opens the cell's editor).
    void digitarItemComCelulaAberta(Tfrmmov_nota_fiscal_venda& t, const QString& produto, const QString& quantidade)
    {
        auto* g = t.dbnota_fiscal_produto;
        t.pc->setCurrentWidget(g);
        g->setFocus();
        QApplication::processEvents();
        const auto tecla = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
        const auto texto = [](const QString& x) {
            for (const QChar c : x)
                telasteste::teclar(QApplication::focusWidget(), QString(c));
        };
        texto(produto);
        tecla(Qt::Key_Return);
        enterAteColuna(t, QStringLiteral("QUANTIDADE"));
        if (HasFatalFailure())
            return;
        texto(quantidade);
        ASSERT_TRUE(g->isAncestorOf(QApplication::focusWidget())) << "the quantity's cell is open";
    }
    // A new invoice to customer 1 with freight 9, the payment indicator,
    // an account and the payment days, its header stored, and two of
    // product 10 at 5.00 as its item.
    void notaComItem(Tfrmmov_nota_fiscal_venda& t, int indicador, const QList<int>& dias = {})
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO) VALUES (:E, 10, "
                 "'PARAFUSO', '2', '1')",
                 {{"E", EmpresaAtual}});
        cabecalhoGravado(t, indicador, dias);
        auto& n = t.nota();
        QVariantMap item{{"PRODUTO", 10}, {"QUANTIDADE", 2}, {"VALOR", 5}, {"NATUREZA_OPERACAO", "5102"}};
        ASSERT_TRUE(
            itens_nota::GravarItemNota(n.trnota, EmpresaAtual, 1, 1, item, itens_nota::ParametrosItemNota()).gravado);
        n.RelerCabecalho();
    }
};

TEST_P(TelaNotaFiscal, NewInvoiceTypedCustomerAndF10)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    QApplication::setActiveWindow(&t);
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Emissão da Nota Fiscal..."));
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("1"));
    EXPECT_LE(t.width(), 1366);
    EXPECT_LE(t.height(), 768);
    t.edtcliente->codeEdit()->setFocus();
    telasteste::digitar(t.edtcliente->codeEdit(), QStringLiteral("1"));
    t.edtcomissao->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(t.edtcliente->descriptionText(), QStringLiteral("ACME"));
    EXPECT_EQ(t.nota().query1.field("NATUREZA_OPERACAO").asString(), QStringLiteral("5102"));
    // F10 first meets the checks before the hand-over: the field is shown.
    dialogos.answerOk();
    t.runAction(QStringLiteral("gravar"), ui::Trigger::Key);
    EXPECT_EQ(dialogos.lastText(), MensagemCampoObrigatorio(QStringLiteral("Modalidade do Frete")));
    EXPECT_EQ(t.pc->tabText(t.pc->currentIndex()), QStringLiteral(" Transportadora "));
    EXPECT_EQ(QApplication::focusWidget(), t.edtmodalidade_frete->codeEdit());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringLiteral("0"));
    auto& n = t.nota();
    n.query1.field("MODALIDADE_FRETE").setInt(9);
    // No payment: the nature gives no titles, so the days check lets it through.
    n.query1.field("INDICADOR_FORMA_PAGAMENTO").setInt(2);
    n.query1.field("PLANO_CONTAS").setString(QStringLiteral("1.1"));
    ASSERT_TRUE(n.Gravar(false));
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO) VALUES (:E, 10, 'PARAFUSO', "
             "'2', '1')",
             {{"E", EmpresaAtual}});
    QVariantMap item{{"PRODUTO", 10}, {"QUANTIDADE", 2}, {"VALOR", 5}, {"NATUREZA_OPERACAO", "5102"}};
    ASSERT_TRUE(itens_nota::GravarItemNota(n.trnota, EmpresaAtual, 1, 1, item, itens_nota::ParametrosItemNota()).gravado);
    n.RelerCabecalho();
    // The commission question, then printing and billing are declined; the
    // due-dates form opens between the save and the printing.
    bool vencimentos = false;
    dialogos.onDialog([&](QDialog& d) {
        vencimentos = d.windowTitle() == QStringLiteral("Vencimento dos Títulos a Receber...");
        return 0;
    });
    dialogos.answer(ui::Button::No).answer(ui::Button::No).answer(ui::Button::No);
    t.runAction(QStringLiteral("gravar"), ui::Trigger::Key);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Desejas Faturar a Nota Fiscal ?"));
    EXPECT_TRUE(vencimentos);
    EXPECT_EQ(ler("SELECT NOME_CLIENTE || '/' || STATUS FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("ACME/Pendente"));
    // The full save ends with the next new invoice.
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("2"));
    // The number field has the focus on the next number shown.
    EXPECT_EQ(t.nota().ModoInclusao, 2);
}

// The header's commission typed with a decimal comma is taken as typed; one
// below 0, or that does not read, is refused with the commission's message.
TEST_P(TelaNotaFiscal, HeaderCommissionTypedIsTakenAsTyped)
{
    executar("UPDATE REPRESENTANTE_VENDA SET COMISSAO = 5 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    telasteste::mostrar(t);
    digitarCliente(t);
    const struct {
        const char* digitado;
        double fica;
        bool recusa;
    } casos[] = {{"2,5", 2.5, false}, {"1.234,5", 1234.5, false}, {"-3", 1234.5, true}, {"1,2,3", 1234.5, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        if (c.recusa)
            dialogos.answerOk();
        t.edtcomissao->setFocus();
        telasteste::digitar(t.edtcomissao, QString::fromLatin1(c.digitado));
        QTest::keyClick(t.edtcomissao, Qt::Key_Tab);
        QApplication::processEvents();
        if (c.recusa)
            EXPECT_EQ(dialogos.lastText(), QStringLiteral("Percentual da Comissão do Representante Inválido. Verifique..."));
        EXPECT_DOUBLE_EQ(t.nota().query1.field("COMISSAO").asDouble(), c.fica);
    }
}

// The full save runs the instalments after storing the invoice; when they
// fail no title is left and the save ends before printing and the next invoice.
// The screen works in the company's series unless its caller named one on
// purpose: a series another screen left behind (a payable's "U", a transport
// bill's 3) never becomes it, and a named series that is not a number is
// refused, not read as series 0.
TEST_P(TelaNotaFiscal, WorkingSeriesIsTheCompanysUnlessACallerNamesOne)
{
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NATUREZA_OPERACAO) VALUES (:E, 3, 7, "
             "'Pendente', 1, '5102')",
             {{"E", EmpresaAtual}});
    struct Caso {
        const char* serie;
        bool informada;
        int numero, serieTrabalho, numeroAberto;
        const char* mensagem;
    } casos[] = {
        {"U", false, 0, 1, 1, ""},
        {"3", false, 0, 1, 1, ""},
        {"3", true, 7, 3, 7, ""},
        {"U", true, 7, 1, 1, "Série U Inválida. A Nota Fiscal será emitida na Série 1. Verifique..."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.serie)).arg(c.informada).toStdString());
        testsupport::ScriptedDialogs dialogos;
        if (*c.mensagem)
            dialogos.answerOk();
        SerieDocumento = QLatin1String(c.serie);
        SerieDocumentoInformada = c.informada;
        NumeroDocumento = c.numero;
        {
            Tfrmmov_nota_fiscal_venda t;
            t.show();
            QApplication::processEvents();
            EXPECT_EQ(t.nota().serie(), c.serieTrabalho);
            EXPECT_EQ(t.edtnumero->text(), QString::number(c.numeroAberto));
            EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem));
        }
        SerieDocumentoInformada = false;
    }
}

// The header tax totals come from the items: typed only on hand-taxed
// invoices (imports here). An import invoice shows its import-tax base and
// value in fields of their own under "B.C. I. I." and "Valor I. I.", and
// what is typed there never reaches the tax-substitution columns.
TEST_P(TelaNotaFiscal, HeaderTaxTotalsAndTheImportTaxFields)
{
    for (int n : {1, 2})
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NATUREZA_OPERACAO, NOTA_FISCAL_IMPORTACAO) "
                 "VALUES (:E, 1, :N, 'Pendente', 1, '5102', :I)",
                 {{"E", EmpresaAtual}, {"N", n}, {"I", n == 2 ? "2" : "1"}});
    const auto campoDe = [](QWidget& t, const char* coluna) -> ui::DataLineEdit* {
        for (auto* e : t.findChildren<ui::DataLineEdit*>())
            if (e->fieldName() == QLatin1String(coluna))
                return e;
        return nullptr;
    };
    for (const bool importacao : {false, true}) {
        SCOPED_TRACE(importacao);
        testsupport::ScriptedDialogs dialogos;
        NumeroDocumento = importacao ? 2 : 1;
        Tfrmmov_nota_fiscal_venda t;
        t.show();
        QApplication::processEvents();
        for (const char* c : {"BASE_ICMS", "VALOR_ICMS", "VALOR_PIS", "VALOR_COFINS", "BASE_IPI", "VALOR_IPI",
                              "TOTAL_PRODUTO", "VALOR_ICMS_DIFERIMENTO", "DESCONTO_PIS_COFINS"}) {
            ASSERT_TRUE(campoDe(t, c)) << c;
            EXPECT_EQ(campoDe(t, c)->isReadOnly(), !importacao) << c;
        }
        EXPECT_FALSE(campoDe(t, "VALOR_FRETE")->isReadOnly());
        EXPECT_TRUE(campoDe(t, "TOTAL")->isReadOnly());
        auto* baseImportacao = campoDe(t, "BASE_CALCULO_IMPORTACAO");
        auto* valorImportacao = campoDe(t, "VALOR_IMPOSTO_IMPORTACAO");
        ASSERT_TRUE(baseImportacao && valorImportacao);
        EXPECT_EQ(baseImportacao->isVisible(), importacao);
        EXPECT_EQ(valorImportacao->isVisible(), importacao);
        EXPECT_EQ(campoDe(t, "BASE_SUBSTITUICAO_TRIBUTARIA")->isVisible(), !importacao);
        EXPECT_EQ(campoDe(t, "VALOR_SUBSTITUICAO_TRIBUTARIA")->isVisible(), !importacao);
        if (!importacao)
            continue;
        QApplication::setActiveWindow(&t);
        baseImportacao->setFocus();
        telasteste::digitar(baseImportacao, QStringLiteral("150"));
        valorImportacao->setFocus();
        telasteste::digitar(valorImportacao, QStringLiteral("15"));
        campoDe(t, "VALOR_FRETE")->setFocus();
        QApplication::processEvents();
        const auto& q = t.nota().query1;
        EXPECT_EQ(q.field("BASE_CALCULO_IMPORTACAO").asDouble(), 150);
        EXPECT_EQ(q.field("VALOR_IMPOSTO_IMPORTACAO").asDouble(), 15);
        EXPECT_EQ(q.field("BASE_SUBSTITUICAO_TRIBUTARIA").asDouble(), 0);
        EXPECT_EQ(q.field("VALOR_SUBSTITUICAO_TRIBUTARIA").asDouble(), 0);

        // The clearance state, transport route and form of import are chosen from their lists.
        struct CasoCaixa {
            const char* coluna;
            int itens;
            const char* escolhido;
        };
        for (const CasoCaixa& c : {CasoCaixa{"UF_DESEMBARACO_IMPORTACAO", 29, "EX"},
                                   CasoCaixa{"VIA_TRANSPORTE", 14, "04 - Aérea"},
                                   CasoCaixa{"FORMA_IMPORTACAO", 4, "02 - Por Conta e Ordem"}}) {
            SCOPED_TRACE(c.coluna);
            ui::DataComboBox* caixa = nullptr;
            for (auto* b : t.findChildren<ui::DataComboBox*>())
                if (b->fieldName() == QLatin1String(c.coluna))
                    caixa = b;
            ASSERT_TRUE(caixa);
            EXPECT_EQ(caixa->count(), c.itens);
            const int i = caixa->findText(QString::fromUtf8(c.escolhido));
            caixa->setCurrentIndex(i);
            emit caixa->activated(i); // as the user's choice
            caixa->store();
            EXPECT_EQ(q.field(QLatin1String(c.coluna)).asString(), QString::fromUtf8(c.escolhido));
        }
    }
}

// What the company does not use stays out of sight, with its label; Enter
// takes the user on from the last import field to the items, from the
// driver to the financial tab, and from the description of an item without
// product to the services (the carrier, without them).
TEST_P(TelaNotaFiscal, CompanySwitchesAndWhereEnterGoes)
{
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, REPRESENTANTE, NATUREZA_OPERACAO, "
             "EMISSAO, NOTA_FISCAL_IMPORTACAO, NUMERO_DOCUMENTO_IMPORTACAO, DATA_REGISTRO_IMPORTACAO, "
             "LOCAL_DESEMBARACO_IMPORTACAO, UF_DESEMBARACO_IMPORTACAO, DATA_DESEMBARACO_IMPORTACAO, "
             "TOTAL_IMPORTACAO_INVOICE, TOTAL_IMPORTACAO_REAL) VALUES (:E, 1, 1, 'Pendente', 1, 'ACME', 1, '5102', "
             "CURRENT_DATE, '2', 'DI1', CURRENT_DATE, 'PORTO', 'SC', CURRENT_DATE, 100, 500)",
             {{"E", EmpresaAtual}});
    const auto visivel = [](QWidget* w) { return !w->isHidden(); };
    const auto tecla = [](QWidget* w, Qt::Key k) {
        QTest::keyClick(w, k);
        QApplication::processEvents();
    };
    for (const bool ligadas : {false, true}) {
        SCOPED_TRACE(ligadas);
        const char* valor = ligadas ? "2" : "1";
        executar(QStringLiteral("UPDATE PARSIS SET UTILIZA_TABELA_PRECO_VENDA = '%1', USA_CENTRO_CUSTO_FINANCEIRO = '%1', "
                                "UTILIZA_NSU_UNICA_NOTA_FISCAL = '%1', UTILIZA_NFE = '%1', "
                                "USA_SERVICO_NOTA_FISCAL_VENDA = '%1', USA_CUBAGEM_ITEM_PV_TOTAL = '%1', "
                                "CASAS_DECIMAIS_CUBAGEM = 4 WHERE EMPRESA = :E")
                     .arg(QLatin1String(valor)),
                 {{"E", EmpresaAtual}});
        QVariantMap parametros{{"NOTA_SERIE", 1}, {"ESTADO", "SC"}, {"CASAS_DECIMAIS_CUBAGEM", 4}};
        for (const char* c : {"UTILIZA_TABELA_PRECO_VENDA", "USA_CENTRO_CUSTO_FINANCEIRO", "UTILIZA_NSU_UNICA_NOTA_FISCAL",
                              "UTILIZA_NFE", "USA_SERVICO_NOTA_FISCAL_VENDA", "USA_CUBAGEM_ITEM_PV_TOTAL"})
            parametros.insert(QLatin1String(c), QLatin1String(valor));
        ParsisEmpresaAtual().carregar(parametros);
        testsupport::ScriptedDialogs dialogos;
        NumeroDocumento = 1;
        Tfrmmov_nota_fiscal_venda t;
        t.show();
        QApplication::setActiveWindow(&t);
        QApplication::processEvents();
        for (QWidget* w : std::initializer_list<QWidget*>{t.edttabela_preco_venda, t.edtcentro_custo, t.edtnsu,
                                                          t.cbfinalidade_emissao_nfe, t.cbforma_emissao_nfe})
            EXPECT_EQ(visivel(w), ligadas) << w->objectName().toStdString();
        auto* g = t.dbnota_fiscal_produto;
        for (int i = 0; i < g->modelo->columnCount(); ++i)
            if (g->modelo->column(i).field == QLatin1String("QUANTIDADE"))
                EXPECT_EQ(g->modelo->column(i).displayFormat, ligadas ? ",0.0000" : ",0.000");

        t.edtmotorista->codeEdit()->setFocus();
        tecla(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), t.edtinstrucao_cobranca->codeEdit());

        ui::DataLineEdit* totalImportacao = nullptr;
        for (auto* e : t.findChildren<ui::DataLineEdit*>())
            if (e->fieldName() == QLatin1String("TOTAL_IMPORTACAO_REAL"))
                totalImportacao = e;
        ASSERT_TRUE(totalImportacao);
        t.pc->setCurrentIndex(0);
        totalImportacao->setFocus();
        tecla(totalImportacao, Qt::Key_Return);
        EXPECT_EQ(t.pc->currentWidget(), g);
        EXPECT_TRUE(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()));

        // The new row has no product: Enter on its description leaves the grid.
        for (int i = 0; i < g->modelo->columnCount(); ++i)
            if (g->modelo->column(i).field == QLatin1String("DESCRICAO"))
                g->setCurrentIndex(g->model()->index(std::max(g->currentIndex().row(), 0), i));
        tecla(g, Qt::Key_Return);
        QWidget* foco = QApplication::focusWidget();
        if (ligadas)
            EXPECT_TRUE(foco == t.dbnota_fiscal_servico || t.dbnota_fiscal_servico->isAncestorOf(foco));
        else
            EXPECT_TRUE(t.edttransportadora->isAncestorOf(foco) || foco == t.edttransportadora);
    }
}

TEST_P(TelaNotaFiscal, SairOnAnUntouchedNewInvoiceClosesWithoutAQuestion)
{
    testsupport::ScriptedDialogs dialogos; // any question fails the test
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    QApplication::setActiveWindow(&t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    QApplication::processEvents();
    // As a user does: the focus in the number field, then a click on "Sair".
    t.edtnumero->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(t.edtnumero->hasFocus());
    QTest::mouseClick(t.btnSair, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(t.isVisible());
    EXPECT_TRUE(dialogos.shown().empty());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
}

// Leaving an invoice with typed changes not saved, by Esc, "Sair" or the
// window's close button: the user stays, drops them (none of the save's
// checks run) or saves them (a refused save keeps the screen and the data).
TEST_P(TelaNotaFiscal, LeavingWithTypedChangesAsksToSaveDropOrStay)
{
    const QString pergunta = QStringLiteral("O sistema detectou que campos foram alterados.\n\n"
                                            "Deseja gravar as alterações antes de sair da tela?");
    const auto notas = [this] { return ler("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}); };
    testsupport::ScriptedDialogs dialogos; // any other message fails the test
    Tfrmmov_nota_fiscal_venda t;
    telasteste::mostrar(t);
    digitarCliente(t);
    // Esc, then stay: the screen and the typed customer remain.
    dialogos.answer(ui::Button::Cancel);
    telasteste::tecla(&t, Qt::Key_Escape);
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), pergunta);
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(t.edtcliente->codeEdit()->text(), QStringLiteral("1"));
    // The window's close button, then save: the save's first check refuses,
    // the screen stays with what was typed, nothing is stored.
    dialogos.answer(ui::Button::Yes).answerOk();
    EXPECT_FALSE(t.close());
    EXPECT_EQ(dialogos.lastText(), MensagemCampoObrigatorio(QStringLiteral("Modalidade do Frete")));
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(t.edtcliente->descriptionText(), QStringLiteral("ACME"));
    EXPECT_EQ(notas(), QStringLiteral("0"));
    // A date the field refuses, then "Sair", then drop: the field's refusal
    // does not hold the screen, which closes at once, nothing stored.
    t.edtdata_emissao->setFocus();
    telasteste::digitar(t.edtdata_emissao, QStringLiteral("99999999"));
    dialogos.answer(ui::Button::No);
    QTest::mouseClick(t.btnSair, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(dialogos.shown().size(), 4u);
    EXPECT_EQ(dialogos.lastText(), pergunta);
    EXPECT_EQ(notas(), QStringLiteral("0"));
}

// "Limpar" (F5), the steps to another invoice (F7, F8, F9 in the number
// field, the step buttons beside it) and an invoice chosen in the lookup (F4)
// leave the invoice shown: with something
// typed they ask first, as closing does. A row typed in the item grid and still open: F5 asks (stay,
// drop, or store it with the invoice); the number field reached by a click
// stores the row as leaving the grid does, and a step has nothing to ask.
// Another invoice brought by the lookup (F4 in the number field) or by its
// number typed and left, while the one shown has a customer typed: the
// question comes first. "Cancelar" keeps the invoice, its number and the
// customer; "Não" opens the other one; "Sim" stores the invoice shown under
// its own number, then opens the other one.
TEST_P(TelaNotaFiscal, AnotherInvoiceOpenedOverATypedCustomerAsksFirst)
{
    mesaComEstoqueControlado();
    executar("UPDATE PRODUTO SET SALDO = 100 WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}});
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO) VALUES (:E, 1, 1, 'Pendente', '2024-01-05')",
             {{"E", EmpresaAtual}});
    RegistrarFormulario<ConsultaNotaVendaRoteirizada>(QStringLiteral("Tfrmcons_nota_fiscal_venda"));
    ConsultaNotaVendaRoteirizada::escolher = 1;
    ConsultaNotaVendaRoteirizada::serie = QStringLiteral("1");
    const auto notas = [this] {
        return linhas("SELECT NUMERO, COALESCE(CLIENTE, 0) FROM NOTA WHERE EMPRESA = :E ORDER BY NUMERO",
                      {{"E", EmpresaAtual}});
    };
    const auto porLookup = [](Tfrmmov_nota_fiscal_venda& t) {
        QTest::mouseClick(t.edtnumero, Qt::LeftButton);
        telasteste::teclaNoCampo(t.edtnumero, Qt::Key_F4);
    };
    const auto porNumero = [](Tfrmmov_nota_fiscal_venda& t) {
        QTest::mouseClick(t.edtnumero, Qt::LeftButton);
        telasteste::digitar(t.edtnumero, QStringLiteral("1"));
        telasteste::tecla(t.edtnumero, Qt::Key_Tab);
    };
    const struct {
        const char* como;
        std::function<void(Tfrmmov_nota_fiscal_venda&)> sair;
        ui::Button resposta;
        bool gravada; // invoice 2's header stored before the customer is typed again
    } casos[] = {{"number", porNumero, ui::Button::Cancel, false}, {"number", porNumero, ui::Button::No, false},
                 {"number", porNumero, ui::Button::Yes, true},     {"number", porNumero, ui::Button::Cancel, true},
                 {"F4", porLookup, ui::Button::Yes, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.como) + " " + std::to_string(int(c.resposta)) + (c.gravada ? " stored" : ""));
        executar("DELETE FROM IT_NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM NOTA WHERE EMPRESA = :E AND NUMERO > 1", {{"E", EmpresaAtual}});
        testsupport::ScriptedDialogs dialogos; // any other message fails the test
        Tfrmmov_nota_fiscal_venda t;
        telasteste::mostrar(t);
        ASSERT_EQ(t.edtnumero->text(), QStringLiteral("2"));
        if (c.gravada) {
            // With an item, stored as the grid is left by a click; the
            // customer typed again brings the same account.
            executar("UPDATE CLIENTE SET PLANO_CONTAS = '1.1' WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});
            cabecalhoGravado(t, 1, {30});
            ASSERT_EQ(t.nota().query1.field("NUMERO").asInt(), 2);
            digitarItemComCelulaAberta(t, QStringLiteral("10"), QStringLiteral("4"));
            if (HasFatalFailure())
                return;
            QTest::mouseClick(t.edtnumero, Qt::LeftButton);
            QApplication::processEvents();
            ASSERT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
        }
        const QStringList antes = notas();
        digitarCliente(t);
        dialogos.answer(c.resposta);
        if (c.resposta == ui::Button::Yes) {
            // The save's commission question, the instalments form, then
            // printing and billing declined.
            dialogos.onDialog([](QDialog&) { return 0; });
            dialogos.answer(ui::Button::No).answer(ui::Button::No).answer(ui::Button::No);
        }
        c.sair(t);
        QApplication::processEvents();
        ASSERT_GE(dialogos.shown().size(), 1u);
        if (c.resposta != ui::Button::Yes)
            EXPECT_EQ(dialogos.shown().size(), 1u) << dialogos.lastText().toStdString();
        EXPECT_TRUE(dialogos.shown().front().text.startsWith(
            QStringLiteral("O sistema detectou que campos foram alterados.")))
            << dialogos.shown().front().text.toStdString();
        if (c.resposta == ui::Button::Cancel) {
            EXPECT_EQ(t.edtnumero->text(), QStringLiteral("2"));
            EXPECT_EQ(t.nota().query1.field("NUMERO").asInt(), 2);
            EXPECT_EQ(t.edtcliente->codeEdit()->text(), QStringLiteral("1"));
        } else {
            EXPECT_EQ(t.edtnumero->text(), QStringLiteral("1"));
            EXPECT_EQ(t.edtcliente->codeEdit()->text(), QString());
        }
        // Nothing stored but by "Sim", and that under the invoice's own number.
        EXPECT_EQ(notas(), c.resposta == ui::Button::Yes ? (QStringList{"1|0", "2|1"}) : antes);
    }
}

// Another series typed and left starts a new invoice: with a customer typed
// on the invoice shown, the question comes first. "Cancelar" keeps the
// invoice, its number, its series (in the field too) and the customer;
// "Não" starts the invoice of the other series. Nothing is stored.
TEST_P(TelaNotaFiscal, AnotherSeriesOverATypedCustomerAsksFirst)
{
    const auto notas = [this] {
        return linhas("SELECT SERIE, NUMERO FROM NOTA WHERE EMPRESA = :E ORDER BY 1, 2", {{"E", EmpresaAtual}});
    };
    const QStringList antes = notas();
    for (const ui::Button resposta : {ui::Button::Cancel, ui::Button::No}) {
        SCOPED_TRACE(int(resposta));
        testsupport::ScriptedDialogs dialogos; // any other message fails the test
        Tfrmmov_nota_fiscal_venda t;
        telasteste::mostrar(t);
        ASSERT_EQ(t.nota().serie(), 1);
        const QString numero = t.edtnumero->text();
        digitarCliente(t);
        dialogos.answer(resposta);
        QTest::mouseClick(t.edtserie, Qt::LeftButton);
        telasteste::digitar(t.edtserie, QStringLiteral("2"));
        telasteste::tecla(t.edtserie, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O sistema detectou que campos foram alterados.")))
            << dialogos.lastText().toStdString();
        if (resposta == ui::Button::Cancel) {
            EXPECT_EQ(t.nota().serie(), 1);
            EXPECT_EQ(t.edtserie->text().trimmed(), QStringLiteral("1"));
            EXPECT_EQ(t.nota().query1.field("SERIE").asInt(), 1);
            EXPECT_EQ(t.edtnumero->text(), numero);
            EXPECT_EQ(t.edtcliente->codeEdit()->text(), QStringLiteral("1"));
            // Passing through the series again changes nothing.
            QTest::mouseClick(t.edtserie, Qt::LeftButton);
            telasteste::tecla(t.edtserie, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(dialogos.shown().size(), 1u);
            EXPECT_EQ(t.edtcliente->codeEdit()->text(), QStringLiteral("1"));
        } else {
            EXPECT_EQ(t.nota().serie(), 2);
            EXPECT_EQ(t.edtserie->text().trimmed(), QStringLiteral("2"));
            EXPECT_EQ(t.edtcliente->codeEdit()->text(), QString());
        }
        EXPECT_EQ(notas(), antes);
    }
}

// Passing through the number field of a new invoice without typing a number
// keeps what was typed in its header: no question, no new invoice.
TEST_P(TelaNotaFiscal, PassingThroughTheNumberKeepsWhatWasTyped)
{
    testsupport::ScriptedDialogs dialogos; // any message fails the test
    Tfrmmov_nota_fiscal_venda t;
    telasteste::mostrar(t);
    QApplication::setActiveWindow(&t);
    const QString numero = t.edtnumero->text();
    ASSERT_FALSE(numero.trimmed().isEmpty());
    // The fresh screen starts its new invoice on leaving the number field too.
    telasteste::tecla(t.edtnumero, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_TRUE(t.nota().query1.isActive());
    EXPECT_EQ(t.nota().query1.state(), db::DatasetState::Insert);
    EXPECT_EQ(t.nota().ModoInclusao, modo_inclusao::NumeroSistema);
    EXPECT_EQ(t.edtnumero->text(), numero);

    QTest::mouseClick(t.edthora_saida, Qt::LeftButton);
    telasteste::digitar(t.edthora_saida, QStringLiteral("1000"));
    const QString hora = t.edthora_saida->text();
    digitarCliente(t);
    QTest::mouseClick(t.edtnumero, Qt::LeftButton);
    telasteste::tecla(t.edtnumero, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(dialogos.shown().empty());
    EXPECT_EQ(t.edtnumero->text(), numero);
    EXPECT_EQ(t.edthora_saida->text(), hora);
    EXPECT_TRUE(hora.contains(QStringLiteral("10"))) << hora.toStdString();
    EXPECT_EQ(t.edtcliente->codeEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(t.nota().query1.field("CLIENTE").asInt(), 1);
    EXPECT_EQ(t.nota().query1.state(), db::DatasetState::Insert);
    EXPECT_EQ(t.nota().ModoInclusao, modo_inclusao::NumeroSistema);
}

TEST_P(TelaNotaFiscal, LimparAndTheStepsAskBeforeLeavingWhatWasTyped)
{
    const QString pergunta = QStringLiteral("O sistema detectou que campos foram alterados.\n\n"
                                            "Deseja gravar as alterações antes de sair do registro?");
    mesaComEstoqueControlado();
    executar("UPDATE PRODUTO SET SALDO = 100 WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}});
    // Invoice 1 stored: the one a step back reaches.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO) VALUES (:E, 1, 1, 'Pendente', '2024-01-05')",
             {{"E", EmpresaAtual}});
    const auto notas = [this] { return ler("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}); };
    const auto itens = [this](int numero) {
        return ler("SELECT COALESCE(LIST(PRODUTO || '/' || CAST(QUANTIDADE AS NUMERIC(9, 2))), '') FROM IT_NOTA "
                   "WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    };
    // F5 where the focus is, the step keys in the number field, the step
    // buttons ("<", ">") by a click.
    const auto pressionar = [](Tfrmmov_nota_fiscal_venda& t, const std::string& como) {
        if (como == "<" || como == ">") {
            QTest::mouseClick(como == "<" ? t.btnAnterior : t.btnProximo, Qt::LeftButton);
        } else if (como == "F4") {
            // The invoice lookup answers invoice 1.
            telasteste::aoAbrirModal([](QWidget* janela) {
                CodigoSelecionado = 1;
                janela->close();
            });
            telasteste::teclaNoCampo(t.edtnumero, Qt::Key_F4);
        } else if (como == "F5")
            telasteste::teclaDeFuncao(&t, Qt::Key_F5);
        else
            telasteste::teclaNoCampo(t.edtnumero, como == "F7" ? Qt::Key_F7 : como == "F8" ? Qt::Key_F8 : Qt::Key_F9);
        QApplication::processEvents();
    };

    // A customer typed into the new invoice 2: stay keeps it, drop leaves
    // for a new invoice or the one stepped to, nothing stored.
    const struct {
        const char* como;
        ui::Button resposta;
        const char* mostrada; // the invoice shown after
    } cabecalho[] = {{"F5", ui::Button::Cancel, "2"}, {"F5", ui::Button::No, "2"}, {"F7", ui::Button::Cancel, "2"},
                     {"F7", ui::Button::No, "1"},     {"F8", ui::Button::Cancel, "2"}, {"F9", ui::Button::No, "1"},
                     {"<", ui::Button::Cancel, "2"},  {"<", ui::Button::No, "1"},     {">", ui::Button::Cancel, "2"},
                     {"F4", ui::Button::Cancel, "2"}, {"F4", ui::Button::No, "1"}};
    for (const auto& c : cabecalho) {
        SCOPED_TRACE(std::string(c.como) + " " + std::to_string(int(c.resposta)));
        testsupport::ScriptedDialogs dialogos; // any other message fails the test
        Tfrmmov_nota_fiscal_venda t;
        telasteste::mostrar(t);
        ASSERT_EQ(t.edtnumero->text(), QStringLiteral("2"));
        digitarCliente(t);
        dialogos.answer(c.resposta);
        pressionar(t, c.como);
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.lastText(), pergunta);
        EXPECT_EQ(t.edtnumero->text(), QString::fromLatin1(c.mostrada));
        EXPECT_EQ(t.edtcliente->codeEdit()->text(),
                  c.resposta == ui::Button::Cancel ? QStringLiteral("1") : QString());
        EXPECT_EQ(notas(), QStringLiteral("1"));
    }

    // A row typed in the item grid of invoice 2 (its header stored on the
    // way in), its quantity's cell open: F5 asks, "Sim" storing the row with
    // the invoice's save; so does the step button beside the number. A click
    // on the number field instead stores the row as the grid is left, and F7
    // there steps back without a question.
    const struct {
        const char* como;
        std::optional<ui::Button> resposta;
    } casos[] = {{"F5", ui::Button::Cancel}, {"F5", ui::Button::No}, {"F5", ui::Button::Yes}, {"<", ui::Button::No},
                 {"F7", std::nullopt}};
    for (const auto& [como, resposta] : casos) {
        SCOPED_TRACE(std::string(como) + " " + std::to_string(resposta ? int(*resposta) : -1));
        testsupport::ScriptedDialogs dialogos;
        Tfrmmov_nota_fiscal_venda t;
        const int numero = itemDigitadoNaNotaGravada(t);
        if (HasFatalFailure())
            return;
        if (!resposta) {
            QTest::mouseClick(t.edtnumero, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(itens(numero), QStringLiteral("10/4.00"));
            QTest::keyClick(t.edtnumero, Qt::Key_F7);
            QApplication::processEvents();
            EXPECT_EQ(t.edtnumero->text(), QStringLiteral("1"));
            EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
        } else {
            dialogos.answer(*resposta);
            if (resposta == ui::Button::Yes) {
                // The save's commission question, the instalments form, then
                // printing and billing declined.
                dialogos.onDialog([](QDialog&) { return 0; });
                dialogos.answer(ui::Button::No).answer(ui::Button::No).answer(ui::Button::No);
            }
            pressionar(t, como);
            ASSERT_FALSE(dialogos.shown().empty());
            EXPECT_EQ(dialogos.shown().front().text, pergunta);
            EXPECT_EQ(itens(numero), resposta == ui::Button::Yes ? QStringLiteral("10/4.00") : QString());
            if (resposta == ui::Button::Cancel) {
                EXPECT_EQ(t.edtnumero->text(), QString::number(numero));
                EXPECT_TRUE(t.dbnota_fiscal_produto->hasInput()) << "the row is still there to be completed";
                t.dbnota_fiscal_produto->cancelar();
            } else {
                EXPECT_EQ(t.edtnumero->text(), QString::number(*como == '<' ? 1 : numero + 1))
                    << "a new invoice, or the one stepped to";
            }
        }
        executar("DELETE FROM IT_NOTA WHERE EMPRESA = :E AND NUMERO = :N", {{"E", EmpresaAtual}, {"N", numero}});
        executar("DELETE FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM NOTA WHERE EMPRESA = :E AND NUMERO = :N", {{"E", EmpresaAtual}, {"N", numero}});
    }
}

// F11 on an invoice with a typed customer: after "Duplicar?", the question
// every way off an invoice asks; "Cancelar" keeps the invoice and the
// typing, "Não" drops it and the copy is made from the stored invoice.
TEST_P(TelaNotaFiscal, DuplicatingAnInvoiceWithTypedChangesAsksFirst)
{
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, BAIRRO, NUMERO_ENDERECO, ESTADO, INATIVO, NATUREZA, "
             "VENDEDOR) VALUES (:E, 2, 'BETA', 'CENTRO', '10', 'SC', '1', '5102', 1)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, CLIENTE, NOME_CLIENTE, NATUREZA_OPERACAO, "
             "REPRESENTANTE) VALUES (:E, 1, 1, 'Pendente', '2024-01-05', 2, 'BETA', '5102', 1)",
             {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    telasteste::mostrar(t);
    telasteste::teclaNoCampo(t.edtnumero, Qt::Key_F7);
    ASSERT_EQ(t.edtnumero->text(), QStringLiteral("1"));
    digitarCliente(t);
    dialogos.answer(ui::Button::Yes).answer(ui::Button::Cancel);
    telasteste::teclaDeFuncao(&t, Qt::Key_F11);
    EXPECT_EQ(dialogos.lastText(), telasteste::perguntaSairDoRegistro());
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("1"));
    EXPECT_EQ(t.edtcliente->codeEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringLiteral("1"));
    dialogos.answer(ui::Button::Yes).answer(ui::Button::No);
    telasteste::teclaDeFuncao(&t, Qt::Key_F11);
    EXPECT_EQ(ler("SELECT LIST(N) FROM (SELECT NUMERO || '/' || CLIENTE AS N FROM NOTA WHERE EMPRESA = :E "
                  "ORDER BY NUMERO)",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("1/2,2/2"));
}

// A description chosen with F4 in a stored item's row is typing of the row,
// as a typed one is: closing asks about it, and "Não" leaves the item as
// stored.
TEST_P(TelaNotaFiscal, ADescriptionChosenInTheItemsLookupIsAskedAboutOnClosing)
{
    executar("UPDATE PARSIS SET USA_DESCRICAO_MULTIPLA_PRODUTO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    telasteste::mostrar(t);
    notaComItem(t, 1);
    // Its number typed again: the invoice opens with its item.
    QTest::mouseClick(t.edtnumero, Qt::LeftButton);
    t.edtnumero->selectAll();
    QTest::keyClicks(t.edtnumero, QStringLiteral("1"));
    QTest::keyClick(t.edtnumero, Qt::Key_Tab);
    QApplication::processEvents();
    auto* g = t.dbnota_fiscal_produto;
    t.pc->setCurrentWidget(g);
    g->setFocus();
    QApplication::processEvents();
    ASSERT_GE(g->model()->rowCount(), 1);
    g->setCurrentIndex(g->model()->index(0, gradeteste::celulaUltimaLinha(g, "DESCRICAO").column()));
    QApplication::processEvents();
    ASSERT_EQ(g->dados.field("PRODUTO").asInt(), 10);
    const auto descricaoGuardada = [this] {
        return ler("SELECT DESCRICAO FROM IT_NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    };
    const QString guardada = descricaoGuardada();
    // The lookup of the product's descriptions answers one of them.
    RegistrarFormulario(QStringLiteral("Tfrmcons_produto_descricao_multipla"), [] { return new ConsultaRoteirizada; });
    ConsultaRoteirizada::escolherTexto = QStringLiteral("PARAFUSO SEXTAVADO");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ConsultaRoteirizada::escolherTexto.reset();
    QApplication::processEvents();
    ASSERT_EQ(g->dados.field("DESCRICAO").asString().trimmed(), QStringLiteral("PARAFUSO SEXTAVADO"));
    dialogos.answer(ui::Button::No);
    t.close();
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O sistema detectou que campos foram alterados.")));
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(descricaoGuardada(), guardada);
}

TEST_P(TelaNotaFiscal, FullSaveGeneratesTheTitlesAndStopsWhenTheyFail)
{
    executar("UPDATE NATUREZA_OPERACAO SET GERA_DUPLICATA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    notaComItem(t, 1, {30, 60, 90});
    auto& n = t.nota();
    const QString titulos = QStringLiteral("SELECT COUNT(*) || '/' || CAST(COALESCE(SUM(VALOR), 0) AS NUMERIC(15, 2)) FROM RECEBER WHERE "
                                           "EMPRESA = :E AND DOCUMENTO = 'NF' AND NUMERO = 1");

    n.passoTitulo = [](int seq) {
        if (seq == 3)
            throw std::runtime_error("queda");
    };
    dialogos.answer(ui::Button::No);  // the commission question
    EXPECT_THROW(t.runAction(QStringLiteral("gravar"), ui::Trigger::Key), std::runtime_error);
    EXPECT_EQ(ler(titulos, {{"E", EmpresaAtual}}), QStringLiteral("0/0.00"));
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("1"));

    n.passoTitulo = nullptr;
    bool vencimentos = false;
    dialogos.onDialog([&](QDialog&) {
        vencimentos = true;
        return 0;
    });
    dialogos.answer(ui::Button::No).answer(ui::Button::No).answer(ui::Button::No);
    t.runAction(QStringLiteral("gravar"), ui::Trigger::Key);
    EXPECT_TRUE(vencimentos);
    EXPECT_EQ(ler(titulos, {{"E", EmpresaAtual}}), QStringLiteral("3/10.00"));
    EXPECT_EQ(ler("SELECT LIST(CAST(VALOR AS NUMERIC(15, 2)), ' ') FROM (SELECT VALOR FROM RECEBER WHERE EMPRESA = :E "
                  "ORDER BY SEQ)",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("3.34 3.33 3.33"));
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("2"));
}

// An invoice with its freight in a title of its own, saved by F10, then
// opened again and saved again with nothing changed: every title keeps the
// commission kind, base and amount the first save gave it; the freight title
// has none and the instalments share the invoice's base.
TEST_P(TelaNotaFiscal, SavingAnInvoiceAgainKeepsItsTitlesCommissions)
{
    executar("UPDATE NATUREZA_OPERACAO SET GERA_DUPLICATA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("UPDATE PARSIS SET GERA_PARCELA_UNICA_IMPOSTOS_NF = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO) VALUES (:E, 10, "
             "'PARAFUSO', '2', '1')",
             {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    int numero = 0;
    {
        Tfrmmov_nota_fiscal_venda t;
        telasteste::mostrar(t);
        digitarCliente(t);
        auto& n = t.nota();
        n.query1.field("MODALIDADE_FRETE").setInt(9);
        n.query1.field("INDICADOR_FORMA_PAGAMENTO").setInt(1);
        n.query1.field("PLANO_CONTAS").setString(QStringLiteral("1.1"));
        for (int i = 0; i < 3; ++i)
            n.query1.field(QStringLiteral("DIAS_0%1").arg(i + 1)).setInt(30 * (i + 1));
        n.query1.field("TIPO_COMISSAO").setString(QStringLiteral("Fatura"));
        n.query1.field("VALOR_FRETE").setDouble(30);
        ASSERT_TRUE(n.Gravar(false));
        numero = n.query1.field("NUMERO").asInt();
        QVariantMap item{{"PRODUTO", 10}, {"QUANTIDADE", 1}, {"VALOR", 1000}, {"NATUREZA_OPERACAO", "5102"},
                         {"PERCENTUAL_COMISSAO", 7}};
        ASSERT_TRUE(itens_nota::GravarItemNota(n.trnota, EmpresaAtual, 1, numero, item, itens_nota::ParametrosItemNota())
                        .gravado);
        // The item's commission reached the header, as the grid's save leaves it read again.
        n.RelerCabecalho();
        // The instalments form, then printing and billing declined.
        dialogos.onDialog([](QDialog&) { return 0; });
        dialogos.answer(ui::Button::No).answer(ui::Button::No);
        QTest::mouseClick(t.btnGravar, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(t.edtnumero->text(), QString::number(numero + 1)) << dialogos.lastText().toStdString();
    }
    const auto comissoes = [&] {
        return ler("SELECT LIST(V, ' ') FROM (SELECT CAST(VALOR AS NUMERIC(15, 2)) || '/' || COALESCE(TIPO_COMISSAO, "
                   "'-') || '/' || CAST(COALESCE(BASE_COMISSAO_LIQUIDACAO, 0) AS NUMERIC(15, 2)) || '/' || "
                   "CAST(COALESCE(VALOR_COMISSAO_FATURA, 0) AS NUMERIC(15, 3)) || '/' || "
                   "COALESCE(STATUS_COMISSAO_FATURA, '-') V FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'NF' AND "
                   "NUMERO = :N ORDER BY SEQ)",
                   {{"E", EmpresaAtual}, {"N", numero}});
    };
    const QString primeira = comissoes();
    EXPECT_EQ(primeira, QStringLiteral("30.00/-/0.00/0.000/- 333.34/Fatura/333.34/23.334/Creditado "
                                       "333.33/Fatura/333.33/23.333/Creditado 333.33/Fatura/333.33/23.333/Creditado"));

    NumeroDocumento = numero;
    Tfrmmov_nota_fiscal_venda t;
    telasteste::mostrar(t);
    ASSERT_EQ(t.edtnumero->text(), QString::number(numero));
    dialogos.onDialog([](QDialog&) { return 0; });
    // The same again.
    dialogos.answer(ui::Button::No).answer(ui::Button::No);
    QTest::mouseClick(t.btnGravar, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(comissoes(), primeira);
}

TEST_P(TelaNotaFiscal, AuthorisedInvoiceOpensLocked)
{
    testsupport::ScriptedDialogs dialogos;
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, REPRESENTANTE) "
             "VALUES (:E, 1, 4, 'NFE Autorizada', 1, 'ACME', 1)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE) VALUES (:E, 1, 4, 1, 10, 1)",
             {{"E", EmpresaAtual}});
    NumeroDocumento = 4;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("4"));
    EXPECT_FALSE(t.nota().NotaEditavel);
    EXPECT_TRUE(t.edtcliente->codeEdit()->isReadOnly());
    EXPECT_FALSE(t.edtrepresentante->codeEdit()->isReadOnly());
    EXPECT_FALSE(t.edtcomissao->isReadOnly());
    EXPECT_TRUE(t.pc->isTabVisible(6));
    EXPECT_EQ(NumeroDocumento, 0);
    // Its items keep only the commission open, and storing it writes nothing else.
    auto& itens = t.dbnota_fiscal_produto->dados;
    ASSERT_EQ(itens.recordCount(), 1);
    itens.edit();
    EXPECT_THROW(itens.field("QUANTIDADE").setDouble(5), db::Error);
    itens.field("PERCENTUAL_COMISSAO").setDouble(3);
    itens.post();
    EXPECT_EQ(ler("SELECT PERCENTUAL_COMISSAO || '/' || QUANTIDADE || '/' || PRODUTO FROM IT_NOTA WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("3.000000000000000/1.000000000000000/10"));
    // F7 and F8 step through the series.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS) VALUES (:E, 1, 2, 'Pendente')", {{"E", EmpresaAtual}});
    EXPECT_TRUE(t.nota().NavegarAnterior(t.edtnumero->text()));
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("2"));
    EXPECT_TRUE(t.nota().NotaEditavel);
    EXPECT_FALSE(t.nota().NavegarAnterior(t.edtnumero->text()));
    EXPECT_TRUE(t.nota().NavegarProximo(t.edtnumero->text()));
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("4"));
}

TEST_P(TelaNotaFiscal, ItemTypedInTheGridMovesStockAndTotals)
{
    testsupport::ScriptedDialogs dialogos;
    const QString ncm = QStringLiteral("9403.%1").arg(EmpresaAtual);
    executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, INATIVO) VALUES (:C, '1')", {{"C", ncm}});
    executar("UPDATE NATUREZA_OPERACAO SET CONTROLA_ESTOQUE = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, CONTROLA_ESTOQUE, "
             "SALDO, PRECO_VENDA, PESO_BRUTO, PESO_LIQUIDO, CLASSIFICACAO_FISCAL) VALUES (:E, 10, 'MESA', 'UN', '2', "
             "'1', '2', 100, 12.5, 1.5, 1.2, :N)",
             {{"E", EmpresaAtual}, {"N", ncm}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, CLASSIFICACAO_FISCAL) "
             "VALUES (:E, 11, 'CHAPA', '1', '1', :N)",
             {{"E", EmpresaAtual}, {"N", ncm}});
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    digitarCliente(t);
    auto* g = t.dbnota_fiscal_produto;
    t.pc->setCurrentWidget(g);
    g->setFocus();
    QApplication::processEvents();
    // Entering the grid stored the header.
    ASSERT_EQ(ler("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringLiteral("1"));
    const auto tecla = [&](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    // Each key where the focus is: the first one opens the cell's editor.
    const auto texto = [&](const QString& x) {
        for (const QChar c : x)
            telasteste::teclar(QApplication::focusWidget(), QString(c));
    };
    // A material only is refused and the row cleared.
    dialogos.answerOk();
    texto(QStringLiteral("11"));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("somente como Material")));
    EXPECT_EQ(g->dados.field("PRODUTO").asInt(), 0);
    g->setCurrentIndex(g->model()->index(g->currentIndex().row(), 0));
    // F4 opens the product lookup; the product chosen there fills the item.
    RegistrarTelasProducts();
    QStringList abertas;
    telasteste::aoAbrirModal([&](QWidget* janela) {
        abertas << QString::fromLatin1(janela->metaObject()->className());
        CodigoSelecionado = 10;
        janela->close();
    });
    tecla(Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(abertas, QStringList{"Tfrmcons_produto"});
    // The closed lookup hands the focus back to the grid.
    QApplication::setActiveWindow(&t);
    g->setFocus();
    QApplication::processEvents();
    tecla(Qt::Key_Return);
    EXPECT_EQ(g->dados.field("DESCRICAO").asString(), QStringLiteral("MESA"));
    EXPECT_EQ(g->dados.field("QUANTIDADE").asDouble(), 1);
    // Enter walks the columns to the quantity: description, unit, nature; the
    // lot and bonus columns of a company without them are passed over.
    for (int i = 0; i < 3; ++i)
        tecla(Qt::Key_Return);
    EXPECT_EQ(g->model()->headerData(g->currentIndex().column(), Qt::Horizontal).toString(), QStringLiteral("Quantidade"));
    // The unit has no fractions: a fraction typed is refused naming it (never
    // read as 4), and the cell stays to be typed again.
    dialogos.answerOk();
    texto(QStringLiteral(".4"));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogos.lastText().startsWith(
        QStringLiteral("A Unidade de Medida \"UN\" não permite quantidade fracionada: 0,400 não é")))
        << dialogos.lastText().toStdString();
    EXPECT_DOUBLE_EQ(g->dados.field("QUANTIDADE").asDouble(), 1);
    texto(QStringLiteral("4"));
    tecla(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(g->dados.field("QUANTIDADE").asDouble(), 4);
    EXPECT_DOUBLE_EQ(g->dados.field("TOTAL").asDouble(), 50) << "leaving the quantity gives the total";
    EXPECT_DOUBLE_EQ(g->dados.field("PESO_LIQUIDO").asDouble(), 4.8);
    // Enter past the last column stores the row and opens the next one.
    for (int i = 0; i < 40 && g->currentIndex().row() == 0; ++i)
        tecla(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(ler("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}}),
              QStringLiteral("96"));
    EXPECT_EQ(ler("SELECT TOTAL_PRODUTO FROM NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringLiteral("50"));
    EXPECT_EQ(t.nota().query1.field("TOTAL_PRODUTO").asDouble(), 50) << "the header shows the new totals";
    // Delete takes the item back with its stock.
    g->dados.first();
    g->setCurrentIndex(g->model()->index(0, 0));
    dialogos.answer(ui::Button::Yes);
    g->excluirLinha();
    QApplication::processEvents();
    EXPECT_EQ(ler("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}}),
              QStringLiteral("100"));
    EXPECT_EQ(ler("SELECT TOTAL_PRODUTO FROM NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringLiteral("0"));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringLiteral("0"));
}

// Another station transmits the invoice while this one has it open as
// pending: an item changed or deleted here afterwards is refused on the
// stored status, and the authorised invoice keeps its items and stock.
TEST_P(TelaNotaFiscal, TheItemsOfAnInvoiceTransmittedMeanwhileStayAsAuthorised)
{
    testsupport::ScriptedDialogs dialogos;
    mesaComEstoqueControlado();
    executar("UPDATE PRODUTO SET SALDO = 100 WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}});
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    digitarCliente(t);
    digitarItemComCelulaAberta(t, QStringLiteral("10"), QStringLiteral("4"));
    auto* g = t.dbnota_fiscal_produto;
    const auto tecla = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    for (int i = 0; i < 40 && g->currentIndex().row() == 0; ++i)
        tecla(Qt::Key_Return);
    QApplication::processEvents();
    const auto itens = [&] {
        return ler("SELECT LIST(PRODUTO || ':' || CAST(QUANTIDADE AS INTEGER)) || '|' || (SELECT CAST(SALDO AS INTEGER) "
                   "FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10) FROM IT_NOTA WHERE EMPRESA = :E",
                   {{"E", EmpresaAtual}});
    };
    ASSERT_EQ(itens(), QStringLiteral("10:4|96"));
    const auto transmitir = [&] {
        executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    };
    const QString recusa = QStringLiteral("Nota Fiscal NFE Autorizada. Impossível alterar os itens da referida Nota Fiscal.");
    // The refused row holds nothing: the other station changes the invoice
    // at once while this screen stays open.
    const auto cabecalhoLivre = [&](const char* depois) {
        db::Transaction tr(outraEstacao(), db::readCommittedLockTimeout(1));
        db::Query q(tr, "UPDATE NOTA SET OBSERVACAO_LEGISLACAO = 'outra estação' WHERE EMPRESA = :E");
        q.setInt("E", EmpresaAtual);
        try {
            q.execute();
        } catch (const db::Error& e) {
            ADD_FAILURE() << "the invoice stays locked after the refused " << depois << ": " << e.what();
        }
        tr.rollback();
    };

    // Nor while the refusal is read.
    bool livreNaRecusa = false;
    const auto livreEnquantoLida = [&] {
        livreNaRecusa = testsupport::RegistroLivre(
            outraEstacao(), QStringLiteral("UPDATE NOTA SET OBSERVACAO_LEGISLACAO = OBSERVACAO_LEGISLACAO WHERE EMPRESA = :E"),
            {{QStringLiteral("E"), EmpresaAtual}});
    };

    // Delete, the invoice transmitted while its question is read.
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 0));
    QApplication::processEvents();
    dialogos.answer(ui::Button::Yes, transmitir).answer(ui::Button::Ok, livreEnquantoLida);
    tecla(Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), recusa);
    EXPECT_TRUE(livreNaRecusa) << "the invoice stays locked while the deletion's refusal is read";
    EXPECT_EQ(itens(), QStringLiteral("10:4|96"));
    cabecalhoLivre("deletion");

    // The quantity typed again and the row left.
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 0));
    QApplication::processEvents();
    for (int i = 0; i < 10 && g->modelo->column(g->currentIndex().column()).field != QLatin1String("QUANTIDADE"); ++i)
        tecla(Qt::Key_Return);
    ASSERT_EQ(g->modelo->column(g->currentIndex().column()).field, QStringLiteral("QUANTIDADE"));
    telasteste::teclar(QApplication::focusWidget(), QStringLiteral("9"));
    const size_t mostradas = dialogos.shown().size();
    livreNaRecusa = false;
    dialogos.answer(ui::Button::Ok, livreEnquantoLida);
    for (int i = 0; i < 40 && dialogos.shown().size() == mostradas; ++i)
        tecla(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), recusa);
    EXPECT_TRUE(livreNaRecusa) << "the invoice stays locked while the change's refusal is read";
    EXPECT_EQ(itens(), QStringLiteral("10:4|96"));
    cabecalhoLivre("change");
}

// The questions a complementary item's missing taxes ask are read with the
// invoice free: another station changes it at once, and the row the user
// agrees to is stored.
TEST_P(TelaNotaFiscal, TheQuestionsOfAComplementaryItemAreReadWithTheInvoiceFree)
{
    executar("UPDATE PARSIS SET UTILIZA_NFE = '2', UTILIZA_NFE_VERSAO_2_0 = '2', NOTA_SERIE = 1 WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    AbrirParametrosEmpresa();
    mesaComEstoqueControlado();
    executar("UPDATE PRODUTO SET SALDO = 100 WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    digitarCliente(t);
    t.cbfinalidade_emissao_nfe->setFocus();
    QTest::keyClicks(t.cbfinalidade_emissao_nfe, QStringLiteral("C"));
    ASSERT_EQ(t.nota().query1.field("FINALIDADE_EMISSAO_NFE").asString(), QStringLiteral("Complementar"));
    digitarItemComCelulaAberta(t, QStringLiteral("10"), QStringLiteral("4"));
    const auto tecla = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    ASSERT_NO_FATAL_FAILURE(enterAteColuna(t, QStringLiteral("VALOR_ICMS")));
    telasteste::teclar(QApplication::focusWidget(), QStringLiteral("12"));

    // A value with no rate nor base: two questions, each probed while shown.
    QList<bool> livre;
    const auto sonda = [&] {
        livre << testsupport::RegistroLivre(
            outraEstacao(), QStringLiteral("UPDATE NOTA SET OBSERVACAO_LEGISLACAO = OBSERVACAO_LEGISLACAO WHERE EMPRESA = :E"),
            {{QStringLiteral("E"), EmpresaAtual}});
    };
    dialogos.answer(ui::Button::Yes, sonda).answer(ui::Button::Yes, sonda);
    for (int i = 0; i < 40 && dialogos.shown().size() < 2; ++i)
        tecla(Qt::Key_Return);
    QApplication::processEvents();
    QStringList perguntas;
    for (const auto& d : dialogos.shown())
        perguntas << d.text;
    EXPECT_EQ(perguntas, (QStringList{QStringLiteral("Alíquota do Icms não Informado.\r\rDeseja realmente emitir desta forma?"),
                                      QStringLiteral("Base do Icms não Informado.\r\rDeseja realmente emitir desta forma?")}));
    EXPECT_EQ(livre, (QList<bool>{true, true})) << "the invoice stays locked while the item's question is read";
    EXPECT_EQ(ler("SELECT LIST(PRODUTO) FROM IT_NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringLiteral("10"));
}

// An item row typed and not left goes into the invoice before the save
// that follows, however "Gravar" is pressed: the click and F10 store the row
// first, so the totals and the instalments the same save makes
// count it.
TEST_P(TelaNotaFiscal, TheItemRowBeingTypedIsStoredBeforeEveryWayOfSaving)
{
    mesaComEstoqueControlado();
    using telasteste::Acionamento;
    // The invoice's "Gravar" has no mnemonic. A row its rules refuse (more
    // than the stock) stops the save with the row's message, nothing stored.
    const struct {
        Acionamento como;
        int estoque;
        const char* recusa;
    } casos[] = {{Acionamento::Clique, 100, nullptr},
                 {Acionamento::Tecla, 100, nullptr},
                 {Acionamento::Clique, 2, "O Produto MESA está com Saldo Negativo. Verifique..."}};
    for (const auto& caso : casos) {
        const Acionamento como = caso.como;
        SCOPED_TRACE(std::string(telasteste::nomeAcionamento(como)) + (caso.recusa ? " refused" : ""));
        executar("UPDATE PRODUTO SET SALDO = :S WHERE EMPRESA = :E AND CADASTRO = 10",
                 {{"E", EmpresaAtual}, {"S", caso.estoque}});
        testsupport::ScriptedDialogs dialogos;
        Tfrmmov_nota_fiscal_venda t;
        const int numero = itemDigitadoNaNotaGravada(t);
        auto* g = t.dbnota_fiscal_produto;
        if (HasFatalFailure())
            return;
        const auto itens = [&] {
            return ler("SELECT COALESCE(LIST(PRODUTO || '/' || CAST(QUANTIDADE AS NUMERIC(9, 2))), '') FROM IT_NOTA "
                       "WHERE EMPRESA = :E AND NUMERO = :N",
                       {{"E", EmpresaAtual}, {"N", numero}});
        };
        const auto titulos = [&] {
            return ler("SELECT COUNT(*) || '/' || CAST(COALESCE(SUM(VALOR), 0) AS NUMERIC(15, 2)) FROM RECEBER "
                       "WHERE EMPRESA = :E AND DOCUMENTO = 'NF' AND NUMERO = :N",
                       {{"E", EmpresaAtual}, {"N", numero}});
        };
        ASSERT_EQ(itens(), QString());
        if (caso.recusa) {
            dialogos.answerOk();
            telasteste::acionar(t.btnGravar, como, Qt::Key_F10);
            QApplication::processEvents();
            EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(caso.recusa));
            EXPECT_EQ(itens(), QString());
            EXPECT_EQ(titulos(), QStringLiteral("0/0.00"));
            EXPECT_EQ(t.edtnumero->text(), QString::number(numero)) << "the invoice stays";
            EXPECT_TRUE(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget())) << "back on the row";
            t.nota().query1.cancel();
            g->cancelar();
            continue;
        }
        // The commission question, then printing and billing declined; the
        // instalments form in between.
        dialogos.onDialog([](QDialog&) { return 0; });
        dialogos.answer(ui::Button::No).answer(ui::Button::No).answer(ui::Button::No);
        telasteste::acionar(t.btnGravar, como, Qt::Key_F10);
        QApplication::processEvents();
        EXPECT_EQ(itens(), QStringLiteral("10/4.00"));
        EXPECT_EQ(ler("SELECT TOTAL_PRODUTO FROM NOTA WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", numero}}),
                  QStringLiteral("50"));
        EXPECT_EQ(titulos(), QStringLiteral("1/50.00"));
        EXPECT_EQ(t.edtnumero->text(), QString::number(numero + 1)) << "the save went on to the next invoice";
    }
}

TEST_P(TelaNotaFiscal, ItemLimitRefusesTheNextRow)
{
    testsupport::ScriptedDialogs dialogos;
    executar("UPDATE PARSIS SET USA_LIMITE_ITENS_NOTA_FISCAL = '2', QUANTIDADE_ITENS_NOTA_FISCAL = 2 WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, REPRESENTANTE) "
             "VALUES (:E, 1, 4, 'Pendente', 1, 'ACME', 1)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE) VALUES (:E, 1, 4, 1, 10, 1)",
             {{"E", EmpresaAtual}});
    NumeroDocumento = 4;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    auto* g = t.dbnota_fiscal_produto;
    ASSERT_EQ(g->dados.recordCount(), 1);
    g->novaLinha();
    EXPECT_EQ(g->dados.state(), db::DatasetState::Insert) << "the second item is accepted";
    g->cancelar();
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE) VALUES (:E, 1, 4, 2, 10, 1)",
             {{"E", EmpresaAtual}});
    t.nota().AbrirCabecalho(4);
    ASSERT_EQ(g->dados.recordCount(), 2);
    dialogos.answerOk();
    EXPECT_THROW(g->novaLinha(), ui::SilentAbort);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Somente é permitido lançar no máximo 2 Itens na Nota Fiscal. Verifique..."));
    EXPECT_NE(g->dados.state(), db::DatasetState::Insert);
    EXPECT_EQ(g->dados.recordCount(), 2);
}

TEST_P(TelaNotaFiscal, RefusedDeleteDropsWhatTheGridsHoldUnstored)
{
    testsupport::ScriptedDialogs dialogos;
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, REPRESENTANTE) "
             "VALUES (:E, 1, 4, 'Faturada', 1, 'ACME', 1)",
             {{"E", EmpresaAtual}});
    NumeroDocumento = 4;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    auto* g = t.dbnota_fiscal_produto;
    g->novaLinha();
    ASSERT_EQ(g->dados.state(), db::DatasetState::Insert);
    dialogos.answerOk();
    t.btnExcluir->click();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Nota Fiscal Faturada. Impossível excluir a referida Nota Fiscal."));
    EXPECT_NE(g->dados.state(), db::DatasetState::Insert);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringLiteral("1"));
}

TEST_P(TelaNotaFiscal, ALinkTurnsBlueUnderTheMouseAndBothBlackOverTheScreen)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    const auto cores = [&] {
        const auto cor = [](QLabel* l) { return l->palette().color(QPalette::Link) == Qt::blue ? "azul" : "preto"; };
        return QStringLiteral("%1/%2").arg(QLatin1String(cor(t.lblimportar)), QLatin1String(cor(t.lblduplicar)));
    };
    emit t.lblimportar->linkHovered(QStringLiteral("importar"));
    EXPECT_EQ(cores(), QStringLiteral("azul/preto"));
    emit t.lblduplicar->linkHovered(QStringLiteral("duplicar"));
    EXPECT_EQ(cores(), QStringLiteral("preto/azul"));
    QMouseEvent movimento(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&t, &movimento);
    EXPECT_EQ(cores(), QStringLiteral("preto/preto"));
}

TEST_P(TelaNotaFiscal, NegativeStockPutsTheCursorBackOnTheQuantity)
{
    testsupport::ScriptedDialogs dialogos;
    executar("UPDATE PARSIS SET VERIFICA_ESTOQUE_PRODUTO_VENDA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("UPDATE NATUREZA_OPERACAO SET CONTROLA_ESTOQUE = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, CONTROLA_ESTOQUE, SALDO) "
             "VALUES (:E, 10, 'MESA', '2', '1', '2', 2)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, REPRESENTANTE, "
             "NATUREZA_OPERACAO, NOTA_ENTRADA) VALUES (:E, 1, 4, 'Pendente', 1, 'ACME', 1, '5102', '1')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, DESCRICAO, QUANTIDADE, VALOR, TOTAL, "
             "NATUREZA_OPERACAO) VALUES (:E, 1, 4, 1, 10, 'MESA', 1, 10, 10, '5102')",
             {{"E", EmpresaAtual}});
    NumeroDocumento = 4;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    auto* g = t.dbnota_fiscal_produto;
    ASSERT_EQ(g->dados.recordCount(), 1);
    g->setCurrentIndex(g->model()->index(0, 0));
    // Four more than stored, with two in stock.
    g->dados.edit();
    g->dados.field("QUANTIDADE").setDouble(5);
    dialogos.answerOk();
    EXPECT_THROW(g->dados.post(), ui::SilentAbort);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Produto MESA está com Saldo Negativo. Verifique..."));
    EXPECT_EQ(g->model()->headerData(g->currentIndex().column(), Qt::Horizontal).toString(), QStringLiteral("Quantidade"));
    EXPECT_EQ(g->currentIndex().row(), 0);
    EXPECT_DOUBLE_EQ(g->dados.field("QUANTIDADE").asDouble(), 1) << "the typed quantity is dropped";
}

TEST_P(TelaNotaFiscal, LotColumnLookupAndTheQuestionOnLeavingIt)
{
    testsupport::ScriptedDialogs dialogos;
    executar("UPDATE PARSIS SET USA_LOTE_PRODUCAO_VENDA = '2', TIPO_LOTE = 'Lote Producao' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    const QString ncm = QStringLiteral("9403.%1").arg(EmpresaAtual);
    executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, INATIVO) VALUES (:C, '1')", {{"C", ncm}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, CONTROLA_LOTE, "
             "CLASSIFICACAO_FISCAL, PRECO_VENDA) VALUES (:E, 10, 'MESA', 'REF-A', '2', '1', '2', :N, 10)",
             {{"E", EmpresaAtual}, {"N", ncm}});
    executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA, FATURADO) "
             "VALUES (:E, 5, 'REF-A', 100, 0, 0)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, NATUREZA_OPERACAO, EMISSAO, "
             "REPRESENTANTE) VALUES (:E, 1, 4, 'Pendente', 1, 'ACME', '5102', CURRENT_DATE, 1)",
             {{"E", EmpresaAtual}});
    NumeroDocumento = 4;
    RegistrarFormulario(QStringLiteral("Tfrmcons_lote_producao"), [] { return new QDialog(); });
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    auto* g = t.dbnota_fiscal_produto;
    int lote = -1;
    for (int i = 0; i < g->modelo->columnCount(); ++i)
        if (g->modelo->column(i).field == QLatin1String("LOTE"))
            lote = i;
    ASSERT_GE(lote, 0);
    EXPECT_FALSE(g->isColumnHidden(lote)) << "the company uses lots";
    g->novaLinha();
    g->dados.field("PRODUTO").setText(QStringLiteral("10"));
    ASSERT_EQ(g->dados.field("DESCRICAO").asString(), QStringLiteral("MESA"));
    g->setFocus();
    g->setCurrentIndex(g->model()->index(g->currentIndex().row(), lote));
    // F4: the lots of the product's reference; the one chosen fills the column.
    QString filtro;
    telasteste::aoAbrirModal([&](QWidget* janela) {
        // The reference is a bound condition of the lookup's own list.
        if (FiltroPesquisa.condicoes.size() == 1 && FiltroPesquisa.condicoes[0].coluna == QLatin1String("REFERENCIA"))
            filtro = FiltroPesquisa.condicoes[0].valor.toString();
        CodigoSelecionado = 5;
        janela->close();
    });
    QTest::keyClick(g, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(filtro, QStringLiteral("REF-A"));
    EXPECT_EQ(g->dados.field("LOTE").asString(), QStringLiteral("5"));
    // Leaving the column without a lot asks; yes keeps the cursor there.
    g->dados.field("LOTE").setNull();
    dialogos.answer(ui::Button::Yes);
    g->setCurrentIndex(g->model()->index(g->currentIndex().row(), lote + 1));
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Produto MESA controla Lote.\rDesejas Informar um Lote a este "
                                                  "Produto ?"));
    EXPECT_EQ(g->currentIndex().column(), lote);
    dialogos.answer(ui::Button::No);
    g->setCurrentIndex(g->model()->index(g->currentIndex().row(), lote + 1));
    QApplication::processEvents();
    EXPECT_EQ(g->currentIndex().column(), lote + 1) << "no: the item goes on without a lot";
    g->cancelar();
}

// A discount that takes the item's net unit price below the minimum asks what
// typing that price asks: the question, then the supervisor's password;
// refused, the item keeps the discount it had. In "% Desconto" and, where the
// company discounts by value, in "R$ Desconto".
TEST_P(TelaNotaFiscal, ADiscountBelowTheMinimumPriceAsksWhatTheTypedPriceAsks)
{
    executar("UPDATE PARSIS SET UTILIZA_PRECO_MIN_MAX_PRODUTO = '2', UTILIZA_SENHA_PRECO_MINIMO = '2' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    GravarSenhaSupervisor(EmpresaAtual, QStringLiteral("CHEFE"));
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, PRECO_MINIMO, PRECO_MAXIMO, "
             "PRECO_VENDA) VALUES (:E, 10, 'MESA', '2', '1', 90, 0, 100)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, REPRESENTANTE, "
             "NOME_REPRESENTANTE, NATUREZA_OPERACAO, EMISSAO) VALUES (:E, 1, 4, 'Pendente', 1, 'ACME', 1, 'REP', '5102', "
             "CURRENT_DATE)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, VALOR, DESCONTO, VALOR_DESCONTO, "
             "NATUREZA_OPERACAO) VALUES (:E, 1, 4, 1, 10, 2, 100, 5, 10, '5102')",
             {{"E", EmpresaAtual}});
    const struct {
        const char* coluna;
        bool porValor;
        const char* abaixo;  // net 80,00 a unit
        const char* acima;   // net 95,00 a unit
    } casos[] = {{"DESCONTO", false, "20", "5"}, {"VALOR_DESCONTO", true, "40,00", "10,00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        executar("UPDATE PARSIS SET UTILIZA_VALOR_DESCONTO_NFE = :V WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}, {"V", c.porValor ? "2" : "1"}});
        AbrirParametrosEmpresa();
        testsupport::ScriptedDialogs dialogos;
        NumeroDocumento = 4;
        Tfrmmov_nota_fiscal_venda t;
        telasteste::mostrar(t);
        auto* grade = t.dbnota_fiscal_produto;
        auto& d = grade->dados;
        ASSERT_EQ(d.recordCount(), 1);
        const auto* colunas = static_cast<const ui::DataTableModel*>(grade->model());
        int coluna = 0;
        while (coluna < colunas->columnCount() && colunas->column(coluna).field != QLatin1String(c.coluna))
            ++coluna;
        ASSERT_LT(coluna, colunas->columnCount());
        t.pc->setCurrentWidget(grade);
        const auto valor = [&](const char* campo) { return d.field(QLatin1String(campo)).asDouble(); };
        const auto digitar = [&](const char* texto) {
            telasteste::digitarNaCelula(grade, colunas->index(0, coluna), QString::fromLatin1(texto));
        };
        // "No" to the question, then the wrong password: the discount stays.
        dialogos.answer(ui::Button::No);
        digitar(c.abaixo);
        EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O Produto MESA se encontra abaixo do Preço Mínimo.")))
            << dialogos.lastText().toStdString();
        EXPECT_DOUBLE_EQ(valor("VALOR_DESCONTO"), 10);
        dialogos.answer(ui::Button::Yes).answerOk().onDialog([](QDialog& dialogo) {
            auto& s = dynamic_cast<Tfrmsenha_prevencao&>(dialogo);
            s.edtsenha->setText(QStringLiteral("ERRADA"));
            s.btnOk->click();
            if (s.isVisible())
                s.btnCancelar->click();
            return s.result();
        });
        digitar(c.abaixo);
        EXPECT_DOUBLE_EQ(valor("VALOR_DESCONTO"), 10);
        EXPECT_DOUBLE_EQ(valor("VALOR"), 100);
        // The password given: the discount stands.
        dialogos.answer(ui::Button::Yes).onDialog([](QDialog& dialogo) {
            auto& s = dynamic_cast<Tfrmsenha_prevencao&>(dialogo);
            s.edtsenha->setText(QStringLiteral("CHEFE"));
            s.btnOk->click();
            return s.result();
        });
        digitar(c.abaixo);
        EXPECT_DOUBLE_EQ(valor("VALOR_DESCONTO"), 40);
        // A discount that stays above the minimum asks nothing.
        const auto mostrados = dialogos.shown().size();
        digitar(c.acima);
        EXPECT_DOUBLE_EQ(valor("VALOR_DESCONTO"), 10);
        EXPECT_EQ(dialogos.shown().size(), mostrados);
        d.cancel();
        t.close();
    }
}

TEST_P(TelaNotaFiscal, TypedItemValuesFollowTheirRules)
{
    testsupport::ScriptedDialogs dialogos;
    executar("UPDATE PARSIS SET UTILIZA_PRECO_MIN_MAX_PRODUTO = '2', UTILIZA_SENHA_PRECO_MINIMO = '2' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    GravarSenhaSupervisor(EmpresaAtual, QStringLiteral("CHEFE"));
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, PRECO_MINIMO, PRECO_MAXIMO, "
             "PRECO_VENDA, BASE_ICMS_ST_RETIDO, ALIQ_ICMS_ST_RETIDO) VALUES (:E, 10, 'MESA', '2', '1', 10, 0, 12, 10, 18)",
             {{"E", EmpresaAtual}});
    executar("UPDATE OR INSERT INTO TRIBUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '000', 'TRIBUTADA')", {{"E", EmpresaAtual}});
    executar("UPDATE OR INSERT INTO TRIBUTO_IPI (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '50', 'SAIDA')", {{"E", EmpresaAtual}});
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_COMISSAO, GERA_BONIFICACAO, INCIDE_ICMS, "
             "CREDITO_DEBITO_ICMS) VALUES (:E, '5910', 'BONIFICACAO', '1', '2', '1', '1')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, REPRESENTANTE, NOME_REPRESENTANTE, "
             "NATUREZA_OPERACAO, TOTAL_IMPORTACAO_REAL, TOTAL_IMPORTACAO_INVOICE, EMISSAO) VALUES (:E, 1, 4, 'Pendente', "
             "1, 'ACME', 1, 'REP', '5102', 5300, 1000, CURRENT_DATE)",
             {{"E", EmpresaAtual}});
    // A unit of fractional quantities.
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_QUANTIDADE_FRACIONADO) "
             "VALUES (:E, 'KG', 'QUILO', '2')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, UNIDADE, QUANTIDADE, VALOR, DESCONTO, "
             "VALOR_DESCONTO, NATUREZA_OPERACAO, ALIQUOTA_ICMS, PERCENTUAL_COMISSAO) VALUES (:E, 1, 4, 1, 10, 'KG', 1, "
             "15, 10, 1.5, '5102', 12, 2)",
             {{"E", EmpresaAtual}});
    NumeroDocumento = 4;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    auto& d = t.dbnota_fiscal_produto->dados;
    ASSERT_EQ(d.recordCount(), 1);
    d.edit();
    const auto valor = [&](const char* c) { return d.field(QLatin1String(c)).asDouble(); };

    // Below the minimum: "No" takes the sale price and clears the discount.
    dialogos.answer(ui::Button::No);
    d.field("VALOR").setText(QStringLiteral("8"));
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O Produto MESA se encontra abaixo do Preço Mínimo.")));
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("R$ Preço Mínimo...:      10,00")));
    EXPECT_EQ(valor("VALOR"), 12);
    EXPECT_EQ(valor("DESCONTO"), 0);
    // "Yes" with a wrong supervisor password keeps the item as it was.
    d.field("DESCONTO").setDouble(5);
    for (const char* senha : {"ERRADA", "CHEFE"}) {
        SCOPED_TRACE(senha);
        dialogos.answer(ui::Button::Yes);
        if (QLatin1String(senha) == QLatin1String("ERRADA"))
            dialogos.answerOk(); // the wrong password's message
        dialogos.onDialog([senha](QDialog& dialogo) {
            auto& s = dynamic_cast<Tfrmsenha_prevencao&>(dialogo);
            s.edtsenha->setText(QString::fromLatin1(senha));
            s.btnOk->click();
            if (s.isVisible())
                s.btnCancelar->click();
            return s.result();
        });
        d.field("VALOR").setText(QStringLiteral("8"));
    }
    EXPECT_EQ(valor("VALOR"), 8);
    EXPECT_EQ(valor("DESCONTO"), 0);
    // No maximum: any higher price stands without a question.
    const auto mostrados = dialogos.shown().size();
    d.field("VALOR").setText(QStringLiteral("500"));
    EXPECT_EQ(valor("VALOR"), 500);
    EXPECT_EQ(dialogos.shown().size(), mostrados);

    // The quantity typed in its cell reads as typed, with the decimal comma;
    // a text that is no number, or a negative one, is told and the row stays
    // as it was.
    {
        auto* grade = t.dbnota_fiscal_produto;
        const auto* colunas = static_cast<const ui::DataTableModel*>(grade->model());
        int coluna = 0;
        while (coluna < colunas->columnCount() && colunas->column(coluna).field != QLatin1String("QUANTIDADE"))
            ++coluna;
        t.pc->setCurrentWidget(grade);
        const struct {
            const char* digitado;
            double fica;
            const char* recusa;
        } quantidades[] = {{"2,5", 2.5, nullptr},
                           {"1234,5", 1234.5, nullptr},
                           {"abc", 1234.5, "'abc' não é um valor numérico válido para o campo Quantidade."},
                           {"-2", 1234.5, "'-2' não é um número válido. Verifique..."}};
        for (const auto& q : quantidades) {
            SCOPED_TRACE(q.digitado);
            if (q.recusa)
                dialogos.answerOk();
            telasteste::digitarNaCelula(grade, colunas->index(0, coluna), QString::fromLatin1(q.digitado));
            if (q.recusa)
                EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(q.recusa));
            EXPECT_DOUBLE_EQ(valor("QUANTIDADE"), q.fica);
        }
        // Once the unit takes whole quantities only, a fraction is refused
        // naming it, never read as another number; a whole one is taken.
        executar("UPDATE UNIDADE_MEDIDA SET PERMITE_QUANTIDADE_FRACIONADO = '1' WHERE EMPRESA = :E AND CADASTRO = 'KG'",
                 {{"E", EmpresaAtual}});
        for (const char* fracao : {"2,5", "2.5"}) {
            SCOPED_TRACE(fracao);
            dialogos.answerOk();
            telasteste::digitarNaCelula(grade, colunas->index(0, coluna), QString::fromLatin1(fracao));
            EXPECT_EQ(dialogos.lastText(),
                      QStringLiteral("A Unidade de Medida \"KG\" não permite quantidade fracionada: 2,500 não é uma "
                                     "quantidade inteira.\rInforme uma quantidade inteira ou marque \"Permite Efetuar "
                                     "Compras e Vendas com Quantidade Fracionária\" no Cadastro da Unidade de Medida."));
            EXPECT_DOUBLE_EQ(valor("QUANTIDADE"), 1234.5);
        }
        telasteste::digitarNaCelula(grade, colunas->index(0, coluna), QStringLiteral("25"));
        EXPECT_DOUBLE_EQ(valor("QUANTIDADE"), 25);
        executar("UPDATE UNIDADE_MEDIDA SET PERMITE_QUANTIDADE_FRACIONADO = '2' WHERE EMPRESA = :E AND CADASTRO = 'KG'",
                 {{"E", EmpresaAtual}});
        // A price with cents, above the minimum: taken as typed.
        int preco = 0;
        while (preco < colunas->columnCount() && colunas->column(preco).field != QLatin1String("VALOR"))
            ++preco;
        telasteste::digitarNaCelula(grade, colunas->index(0, preco), QStringLiteral("12,90"));
        EXPECT_DOUBLE_EQ(valor("VALOR"), 12.9);
    }
    // The quantity brings the product's retained ST along.
    d.field("QUANTIDADE").setText(QStringLiteral("3"));
    EXPECT_EQ(valor("BASE_ICMS_ST_RETIDO"), 30);
    EXPECT_EQ(valor("ALIQ_ICMS_ST_RETIDO"), 18);
    // A unit weight typed gives the totals.
    d.field("PESO_BRUTO_UNITARIO").setText(QStringLiteral("1,5"));
    d.field("PESO_LIQUIDO_UNITARIO").setText(QStringLiteral("1,2"));
    EXPECT_DOUBLE_EQ(valor("PESO_BRUTO"), 4.5);
    EXPECT_DOUBLE_EQ(valor("PESO_LIQUIDO"), 3.6);

    // Tax situations must exist; an unknown code empties the column.
    struct CasoTributo {
        const char* coluna;
        const char* digitado;
        const char* fica;
    };
    for (const CasoTributo& c : {CasoTributo{"TRIBUTO", "000", "000"}, CasoTributo{"TRIBUTO", "999", ""},
                                 CasoTributo{"TRIBUTO_IPI", "50", "50"}, CasoTributo{"TRIBUTO_IPI", "51", ""}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.coluna), QLatin1String(c.digitado)).toStdString());
        d.field(QLatin1String(c.coluna)).setText(QLatin1String(c.digitado));
        EXPECT_EQ(d.field(QLatin1String(c.coluna)).asString(), QLatin1String(c.fica));
    }

    // F4 on a CST column: the lookup's code goes in as if typed, so an
    // unknown one empties the column too.
    for (const char* coluna : {"TRIBUTO", "TRIBUTO_IPI"})
        RegistrarFormulario(coluna == QLatin1String("TRIBUTO") ? QStringLiteral("Tfrmcons_tributo")
                                                               : QStringLiteral("Tfrmcons_tributo_ipi"),
                            [] { return new QDialog; });
    auto* g = t.dbnota_fiscal_produto;
    t.pc->setCurrentWidget(g);
    QApplication::setActiveWindow(&t);
    g->setFocus();
    struct CasoF4 {
        const char* titulo;
        const char* coluna;
        const char* escolhido;
        const char* fica;
    };
    for (const CasoF4& c : {CasoF4{"CST Icms", "TRIBUTO", "000", "000"}, CasoF4{"CST IPI", "TRIBUTO_IPI", "77", ""},
                            CasoF4{"CST IPI", "TRIBUTO_IPI", "50", "50"}}) {
        SCOPED_TRACE(c.escolhido);
        for (int i = 0; i < g->model()->columnCount(); ++i)
            if (g->model()->headerData(i, Qt::Horizontal).toString() == QLatin1String(c.titulo))
                g->setCurrentIndex(g->model()->index(0, i));
        telasteste::aoAbrirModal([&c](QWidget* janela) {
            TextoPesquisa = QLatin1String(c.escolhido);
            janela->close();
        });
        QTest::keyClick(g, Qt::Key_F4);
        QApplication::processEvents();
        EXPECT_EQ(d.field(QLatin1String(c.coluna)).asString(), QLatin1String(c.fica));
    }
    RegistrarFormulario(QStringLiteral("Tfrmcons_tributo"), nullptr);
    RegistrarFormulario(QStringLiteral("Tfrmcons_tributo_ipi"), nullptr);

    // The commission: not a number keeps it; a representative without
    // commission refuses a positive one (0); committed commission keeps it.
    {
        auto* grade = t.dbnota_fiscal_produto;
        const auto* colunas = static_cast<const ui::DataTableModel*>(grade->model());
        int coluna = 0;
        while (coluna < colunas->columnCount() && colunas->column(coluna).field != QLatin1String("PERCENTUAL_COMISSAO"))
            ++coluna;
        for (const char* digitado : {"x", "-3"}) {
            SCOPED_TRACE(digitado);
            dialogos.answerOk();
            telasteste::digitarNaCelula(grade, colunas->index(0, coluna), QString::fromLatin1(digitado));
            EXPECT_EQ(dialogos.lastText(),
                      QStringLiteral("Percentual da Comissão do Representante Inválido. Verifique..."));
            EXPECT_EQ(valor("PERCENTUAL_COMISSAO"), 2);
        }
        d.edit();
    }
    dialogos.answerOk();
    d.field("PERCENTUAL_COMISSAO").setText(QStringLiteral("3"));
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("Não está Configurado para Receber a Comissão")));
    EXPECT_EQ(valor("PERCENTUAL_COMISSAO"), 0);
    executar("UPDATE REPRESENTANTE_VENDA SET COMISSAO = 5 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    d.field("PERCENTUAL_COMISSAO").setText(QStringLiteral("3,456"));
    EXPECT_EQ(valor("PERCENTUAL_COMISSAO"), 3.46);
    ParsisEmpresaAtual().definir(parsis::Coluna::PERMITE_ALTERAR_COMIS_EMPENHADA, QStringLiteral("1"));
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, STATUS_COMISSAO_FATURA) "
             "VALUES (:E, 'NF', 1, 4, 1, 1, 'Empenhado')",
             {{"E", EmpresaAtual}});
    dialogos.answerOk();
    d.field("PERCENTUAL_COMISSAO").setText(QStringLiteral("4"));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Comissão do Representante REP\r já foi Empenhada. Impossível "
                                                  "Alterar o Percentual da Comissão na Nota Fiscal."));
    EXPECT_EQ(valor("PERCENTUAL_COMISSAO"), 3.46);

    // A nature typed: unknown empties it; one without ICMS zeroes the rate,
    // gives the bonus flag and, paying no commission, a commission of 0.
    d.field("NATUREZA_OPERACAO").setText(QStringLiteral("9999"));
    EXPECT_TRUE(d.field("NATUREZA_OPERACAO").isNull());
    d.field("NATUREZA_OPERACAO").setText(QStringLiteral("5910"));
    EXPECT_EQ(d.field("NATUREZA_OPERACAO").asString(), QStringLiteral("5910"));
    EXPECT_EQ(valor("ALIQUOTA_ICMS"), 0);
    EXPECT_EQ(d.field("BONIFICADO").asString(), QStringLiteral("Sim"));
    EXPECT_EQ(valor("PERCENTUAL_COMISSAO"), 0);

    // The import's invoice unit value: 2 × 5300/1000 for 10 units.
    d.field("QUANTIDADE").setText(QStringLiteral("10"));
    d.field("VALOR_UNITARIO_INVOICE").setText(QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(valor("VALOR"), 10.6);
    EXPECT_DOUBLE_EQ(valor("TOTAL"), 106);

    // The addition number gives the next sequence inside that addition;
    // nothing typed leaves both as they were.
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, NUMERO_ADICAO_IMPORTACAO, "
             "SEQ_ADICAO_IMPORTACAO) VALUES (:E, 1, 4, 2, 10, 1, 1, 2)",
             {{"E", EmpresaAtual}});
    struct CasoAdicao {
        const char* digitado;
        int adicao, sequencia;
    };
    for (const CasoAdicao& c : {CasoAdicao{"1", 1, 3}, CasoAdicao{"2", 2, 1}, CasoAdicao{"", 2, 1}}) {
        SCOPED_TRACE(c.digitado);
        d.field("NUMERO_ADICAO_IMPORTACAO").setText(QLatin1String(c.digitado));
        EXPECT_EQ(d.field("NUMERO_ADICAO_IMPORTACAO").asInt(), c.adicao);
        EXPECT_EQ(d.field("SEQ_ADICAO_IMPORTACAO").asInt(), c.sequencia);
    }
    d.cancel();
}

// F12: the option "Remessa para Industrialização", the remittance picker
// filtered by period and its materials imported into a new invoice on screen.
TEST_P(TelaNotaFiscal, F12ImportsAnIndustrialisationRemittance)
{
    testsupport::ScriptedDialogs dialogos;
    RegistrarTelasInvoiceFlow();
    executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('55', 'NF-e') MATCHING (CADASTRO)");
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, PRECO_CUSTO) VALUES "
             "(:E, 10, 'LINHA', 'KG', '2', '1', 2)",
             {{"E", EmpresaAtual}});
    const QString chave = MontarChaveAcesso(42, QStringLiteral("2605"), QStringLiteral("99999999000100"),
                                            QStringLiteral("55"), 1, 100, 1, 1);
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, SERIE, RECEBIMENTO, STATUS, TIPO_NOTA_FISCAL, IDENTIFICACAO_XML) "
             "VALUES (:E, 100, '1', :R, 'Lançada', 'Compra', :K)",
             {{"E", EmpresaAtual}, {"R", QDateTime(QDate(2026, 5, 31), QTime(10, 0))}, {"K", chave}});
    executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, VALOR) VALUES (:E, 100, 1, 10, "
             "4, 3.5)",
             {{"E", EmpresaAtual}});
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    digitarCliente(t);
    ASSERT_EQ(t.nota().query1.field("NATUREZA_OPERACAO").asString(), QStringLiteral("5102"));
    const QStringList abertas = importacaof12teste::importarPorF12<Tfrmmov_nota_fiscal_venda_importacao_remessa_industrializacao>(
        [](Tfrmmov_nota_fiscal_venda_opcao_impressao& opcao) {
            opcao.rbremessa->setChecked(true);
            opcao.btnselecionarClick();
        },
        [](Tfrmmov_nota_fiscal_venda_importacao_remessa_industrializacao& r) {
            r.edtdata_inicial->setText(QStringLiteral("01/05/2026"));
            r.edtdata_final->setText(QStringLiteral("31/05/2026"));
            r.btnFiltrarClick();
            r.btnImportarClick();
        });
    EXPECT_EQ(abertas, (QStringList{"Tfrmmov_nota_fiscal_venda_opcao_impressao",
                                    "Tfrmmov_nota_fiscal_venda_importacao_remessa_industrializacao"}));
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("1"));
    EXPECT_EQ(ler("SELECT CLIENTE || '/' || NATUREZA_OPERACAO FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("1/5102"));
    for (const auto& [coluna, valor] : {std::pair{"PRO_COMPRA_NOTA", "100"}, std::pair{"QUANTIDADE", "4"},
                                        std::pair{"VALOR", "3.5"}})
        EXPECT_EQ(ler(QStringLiteral("SELECT %1 FROM IT_NOTA WHERE EMPRESA = :E").arg(QLatin1String(coluna)),
                      {{"E", EmpresaAtual}}),
                  QLatin1String(valor));
    EXPECT_EQ(ler("SELECT IDENTIFICACAO_ARQUIVO_XML FROM IT_NOTA_REFERENCIADA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              chave);
}

// On the electronic series F10 ends by handing the invoice to the companion;
// when that is refused (no companion in the program's folder) the stored
// invoice stays on the screen, not the next new one; handed over, the
// screen starts the next invoice.
TEST_P(TelaNotaFiscal, FullSaveKeepsTheInvoiceOpenWhenTheHandOverIsRefused)
{
    executar("UPDATE PARSIS SET UTILIZA_NFE = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ParsisEmpresaAtual().carregar(QVariantMap{{"NOTA_SERIE", 1}, {"ESTADO", "SC"}, {"UTILIZA_NFE", "2"}});
    QTemporaryDir programas;
    PastaProgramasCompanheiros = programas.path();
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    notaComItem(t, 2);
    dialogos.onDialog([](QDialog&) { return 0; });
    // The commission question, "Deseja gerar o arquivo XML da NF-e?", the launcher's message.
    dialogos.answer(ui::Button::No).answer(ui::Button::Yes).answerOk();
    t.runAction(QStringLiteral("gravar"), ui::Trigger::Key);
    EXPECT_TRUE(dialogos.lastText().startsWith(
        QStringLiteral("O sistema não conseguiu localizar o arquivo \"NFe.exe\" para o comando \"Gerar_XML\"\n")))
        << dialogos.lastText().toStdString();
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("1"));
    EXPECT_EQ(t.nota().query1.field("STATUS").asString(), QStringLiteral("Pendente"));
    EXPECT_EQ(t.nota().ModoInclusao, 0);

    // With the companion there, the same save hands it over and starts the next.
    QFile companheiro(programas.filePath(QStringLiteral("NFe")));
    ASSERT_TRUE(companheiro.open(QIODevice::WriteOnly));
    companheiro.write("#!/bin/sh\nexit 0\n");
    companheiro.close();
    companheiro.setPermissions(companheiro.permissions() | QFile::ExeOwner);
    dialogos.clear();
    dialogos.onDialog([](QDialog&) { return 0; });
    dialogos.answer(ui::Button::No).answer(ui::Button::Yes);
    t.runAction(QStringLiteral("gravar"), ui::Trigger::Key);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Deseja gerar o arquivo XML da NF-e?"));
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("2"));
    PastaProgramasCompanheiros.clear();
}

// "Gerar NF-e" on an invoice that is not electronic (NF-e off, or a series
// other than the NF-e's) says so and where an invoice is made electronic;
// nothing is stored or handed over.
TEST_P(TelaNotaFiscal, GeneratingAnInvoiceThatIsNotElectronicSaysWhereThatIsSet)
{
    const QString onde = QStringLiteral("na tela \"Configurações do Sistema...\" (menu Utilitários), aba Vendas, "
                                        "Nota Fiscal, NF-e 1.");
    const struct {
        const char* caso;
        const char* utilizaNfe;
        int serieNfe;
        QString mensagem;
    } casos[] = {
        {"NF-e off", "1", 1,
         QStringLiteral("A Nota Fiscal Nº 4 da Série 1 não é uma NF-e: não há arquivo XML a gerar.\r\rPara emitir NF-e, "
                        "marque \"01 - Utiliza Nota Fiscal Eletrônica ( NF-e )\" e informe a \"Série\" da NF-e ") +
             onde},
        {"another series", "2", 3,
         QStringLiteral("A Nota Fiscal Nº 4 da Série 1 não é uma NF-e: não há arquivo XML a gerar.\r\rSomente as notas "
                        "da Série 3 são NF-e, conforme a \"Série\" informada ") +
             onde},
    };
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, REPRESENTANTE) "
             "VALUES (:E, 1, 4, 'Faturada', 1, 'ACME', 1)",
             {{"E", EmpresaAtual}});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        executar("UPDATE PARSIS SET UTILIZA_NFE = :U, NOTA_SERIE = :S WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}, {"U", c.utilizaNfe}, {"S", c.serieNfe}});
        AbrirParametrosEmpresa();
        // Opened on that invoice, as the invoice lookup hands it over.
        SerieDocumento = QStringLiteral("1");
        SerieDocumentoInformada = true;
        NumeroDocumento = 4;
        testsupport::ScriptedDialogs dialogos;
        Tfrmmov_nota_fiscal_venda t;
        t.show();
        SerieDocumentoInformada = false;
        QApplication::setActiveWindow(&t);
        ASSERT_EQ(t.edtnumero->text(), QStringLiteral("4"));
        ASSERT_TRUE(t.btnxml->isEnabled());
        dialogos.answerOk();
        QTest::mouseClick(t.btnxml, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.lastText().toStdString(), c.mensagem.toStdString());
        EXPECT_EQ(ler("SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 4", {{"E", EmpresaAtual}}),
                  QStringLiteral("Faturada"));
    }
}

// The NF-e's purpose and form of issue are offered, with their labels, only
// on the series the company issues NF-e in: typing another series hides them,
// typing the NF-e's shows them again, and an invoice of another series opens
// without them.
TEST_P(TelaNotaFiscal, TheNfeBoxesShowOnlyOnTheNfeSeries)
{
    executar("UPDATE PARSIS SET UTILIZA_NFE = '2', UTILIZA_NFE_VERSAO_2_0 = '2', NOTA_SERIE = 1 WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    AbrirParametrosEmpresa();
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, REPRESENTANTE) "
             "VALUES (:E, 2, 4, 'Pendente', 1, 'ACME', 1)",
             {{"E", EmpresaAtual}});
    const auto caixas = [](Tfrmmov_nota_fiscal_venda& t) {
        QList<QWidget*> w{t.cbfinalidade_emissao_nfe, t.cbforma_emissao_nfe};
        for (QLabel* l : t.findChildren<QLabel*>())
            if (l->text() == QStringLiteral("Finalidade") || l->text() == QStringLiteral("Forma Emissão"))
                w << l;
        return w;
    };
    testsupport::ScriptedDialogs dialogos;
    {
        Tfrmmov_nota_fiscal_venda t;
        t.show();
        QApplication::setActiveWindow(&t);
        QApplication::processEvents();
        ASSERT_EQ(caixas(t).size(), 4);
        const std::pair<const char*, bool> series[] = {{nullptr, true}, {"2", false}, {"1", true}, {"3", false}};
        for (const auto& [serie, mostradas] : series) {
            SCOPED_TRACE(serie ? serie : "shown");
            if (serie) {
                t.edtserie->setFocus();
                t.edtserie->selectAll();
                telasteste::digitar(t.edtserie, QString::fromLatin1(serie));
                t.edtcliente->codeEdit()->setFocus();
                QApplication::processEvents();
                ASSERT_EQ(t.nota().serie(), QString::fromLatin1(serie).toInt());
            }
            for (QWidget* w : caixas(t))
                EXPECT_EQ(!w->isHidden(), mostradas) << w->objectName().toStdString();
        }
    }
    // Opened on an invoice of series 2, as the invoice lookup hands it over.
    SerieDocumento = QStringLiteral("2");
    SerieDocumentoInformada = true;
    NumeroDocumento = 4;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    SerieDocumentoInformada = false;
    QApplication::processEvents();
    ASSERT_EQ(t.edtnumero->text(), QStringLiteral("4"));
    for (QWidget* w : caixas(t))
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
}


// A plate typed into the invoice is looked up whenever it differs from the
// plate the field was entered with: the vehicle's state and driver follow it,
// a plate the carrier does not have empties plate, state and driver, and a
// plate only passed through keeps the driver chosen by hand.
TEST_P(TelaNotaFiscal, ATypedPlateTakesItsVehiclesStateAndDriver)
{
    inserirNaEmpresa("TRANSPORTADORA", {{"CADASTRO", 21}, {"NOME", "T21"}});
    for (int seq : {1, 2})
        inserirNaEmpresa("IT_TRANSPORTADORA_MOTORISTA",
                         {{"CADASTRO", 21}, {"SEQ", seq}, {"NOME", seq == 1 ? "JOAO" : "MARIA"}});
    inserirNaEmpresa("IT_TRANSPORTADORA_VEICULO", {{"CADASTRO", 21}, {"CODIGO_INTERNO", 1}, {"TIPO", "Tração"},
                                                   {"PLACA", "AAA1111"}, {"ESTADO_PLACA", "SC"}, {"MOTORISTA", 1}});
    inserirNaEmpresa("IT_TRANSPORTADORA_VEICULO", {{"CADASTRO", 21}, {"CODIGO_INTERNO", 2}, {"TIPO", "Tração"},
                                                   {"PLACA", "BBB0001"}, {"ESTADO_PLACA", "PR"}, {"MOTORISTA", 2}});
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    telasteste::mostrar(t);
    digitarCliente(t);
    QLineEdit* transportadora = t.edttransportadora->codeEdit();
    FocarNaPagina(transportadora);
    telasteste::digitar(transportadora, QStringLiteral("21"));
    QTest::keyClick(transportadora, Qt::Key_Tab);
    auto& n = t.nota();
    const auto transporte = [&n] {
        return QStringList{n.query1.field("PLACA").asString(), n.query1.field("UF_PLACA").asString(),
                           n.query1.field("NOME_MOTORISTA").asString()}
            .join(QLatin1Char('|'));
    };
    ASSERT_EQ(n.query1.field("TRANSPORTADORA").asInt(), 21);
    QLineEdit* placa = t.edtplaca->codeEdit();
    const struct {
        const char* digitada;
        const char* fica;
    } casos[] = {{"AAA1111", "AAA1111|SC|JOAO"}, {"BBB0001", "BBB0001|PR|MARIA"}, {"ZZZ9999", "||"},
                 {"AAA1111", "AAA1111|SC|JOAO"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitada);
        FocarNaPagina(placa);
        telasteste::digitar(placa, QString::fromLatin1(c.digitada));
        QTest::keyClick(placa, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(transporte(), QString::fromLatin1(c.fica));
        EXPECT_EQ(t.edtplaca->descriptionText(), n.query1.field("UF_PLACA").asString());
    }
    // The driver of the other vehicle chosen by hand; the plate entered and
    // left as it was keeps that driver.
    QLineEdit* motorista = t.edtmotorista->codeEdit();
    FocarNaPagina(motorista);
    telasteste::digitar(motorista, QStringLiteral("2"));
    QTest::keyClick(motorista, Qt::Key_Tab);
    ASSERT_EQ(transporte(), QStringLiteral("AAA1111|SC|MARIA"));
    FocarNaPagina(placa);
    QTest::keyClick(placa, Qt::Key_Tab);
    EXPECT_EQ(transporte(), QStringLiteral("AAA1111|SC|MARIA"));
    EXPECT_TRUE(dialogos.shown().empty()) << qPrintable(dialogos.lastText());
}

// F4 in the plate and driver fields lists the vehicles and drivers of the
// invoice's carrier, and the carrier handed to those lookups outlives neither.
TEST_P(TelaNotaFiscal, ThePlateAndDriverLookupsListTheInvoicesCarrier)
{
    RegistrarTelasParties();
    concederAcesso({QStringLiteral("frmcons_transportadora_placa"), QStringLiteral("frmcons_transportadora_motorista")});
    for (const auto& [cadastro, nome] : {std::pair{21, "T21"}, std::pair{22, "T22"}})
        inserirNaEmpresa("TRANSPORTADORA", {{"CADASTRO", cadastro}, {"NOME", nome}});
    for (int seq : {1, 2})
        inserirNaEmpresa("IT_TRANSPORTADORA_MOTORISTA",
                         {{"CADASTRO", 21}, {"SEQ", seq}, {"NOME", seq == 1 ? "JOAO" : "MARIA"}});
    inserirNaEmpresa("IT_TRANSPORTADORA_MOTORISTA", {{"CADASTRO", 22}, {"SEQ", 1}, {"NOME", "OUTRO"}});
    for (const auto& [cadastro, interno, placa] :
         {std::tuple{21, 1, "AAA1111"}, std::tuple{21, 2, "BBB0001"}, std::tuple{22, 1, "ZZZ0001"}})
        inserirNaEmpresa("IT_TRANSPORTADORA_VEICULO", {{"CADASTRO", cadastro}, {"CODIGO_INTERNO", interno},
                                                       {"TIPO", "Tração"}, {"PLACA", placa}, {"ESTADO_PLACA", "SC"},
                                                       {"MOTORISTA", 1}});
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    telasteste::mostrar(t);
    digitarCliente(t);
    QLineEdit* transportadora = t.edttransportadora->codeEdit();
    FocarNaPagina(transportadora);
    telasteste::digitar(transportadora, QStringLiteral("21"));
    QTest::keyClick(transportadora, Qt::Key_Tab);
    ASSERT_EQ(t.nota().query1.field("TRANSPORTADORA").asInt(), 21);
    const struct {
        ui::DataCodeEdit* campo;
        const char* titulo;
        int linhas;
    } casos[] = {
        {t.edtplaca, "Consulta das Placas da Transportadora: ( 21 ) T21", 2},
        {t.edtmotorista, "( 21 ) T21", 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo);
        QString titulo;
        int linhas = -1;
        telasteste::aoAbrirModal([&](QWidget* janela) {
            auto* lista = qobject_cast<TfrmConsultaBase*>(janela);
            titulo = janela->windowTitle();
            if (lista)
                linhas = lista->janela().rowCount();
            janela->close();
        });
        FocarNaPagina(c.campo->codeEdit());
        QTest::keyClick(c.campo->codeEdit(), Qt::Key_F4);
        QApplication::processEvents();
        EXPECT_TRUE(titulo.endsWith(QString::fromUtf8(c.titulo))) << qPrintable(titulo);
        EXPECT_EQ(linhas, c.linhas);
        EXPECT_EQ(TransportadoraAtual, 0);
        EXPECT_EQ(TransportadoraPesquisa, 0);
    }
}

// The next invoice shown by a step with the caret in "Placa" keeps the
// driver chosen on it by hand: its plate left as it came is no plate typed.
TEST_P(TelaNotaFiscal, TheNextInvoiceStepsInWithItsPlateAndKeepsItsDriver)
{
    inserirNaEmpresa("TRANSPORTADORA", {{"CADASTRO", 21}, {"NOME", "T21"}});
    for (int seq : {1, 2})
        inserirNaEmpresa("IT_TRANSPORTADORA_MOTORISTA",
                         {{"CADASTRO", 21}, {"SEQ", seq}, {"NOME", seq == 1 ? "JOAO" : "MARIA"}});
    for (const auto& [interno, placa] : {std::pair{1, "AAA1111"}, std::pair{2, "CCC2222"}})
        inserirNaEmpresa("IT_TRANSPORTADORA_VEICULO", {{"CADASTRO", 21}, {"CODIGO_INTERNO", interno}, {"TIPO", "Tração"},
                                                       {"PLACA", placa}, {"ESTADO_PLACA", "SC"}, {"MOTORISTA", 1}});
    for (const auto& [numero, placa, motorista, nome] :
         {std::tuple{500, "AAA1111", 1, "JOAO"}, std::tuple{501, "CCC2222", 2, "MARIA"}})
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, REPRESENTANTE, "
                 "NATUREZA_OPERACAO, EMISSAO, MODALIDADE_FRETE, TRANSPORTADORA, PLACA, UF_PLACA, MOTORISTA, "
                 "NOME_MOTORISTA) VALUES (:E, 1, :N, 'Pendente', 1, 'ACME', 1, '5102', '2024-01-05', 0, 21, :P, 'SC', "
                 ":M, :NM)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"P", QString::fromLatin1(placa)}, {"M", motorista},
                  {"NM", QString::fromLatin1(nome)}});
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 500;
    Tfrmmov_nota_fiscal_venda t;
    telasteste::mostrar(t);
    ASSERT_EQ(t.edtnumero->text(), QStringLiteral("500"));
    QLineEdit* placa = t.edtplaca->codeEdit();
    // Its page brought forward, the plate entered by a click.
    FocarNaPagina(placa);
    t.edtnumero->setFocus();
    ASSERT_TRUE(placa->isVisible());
    QTest::mouseClick(placa, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), placa);
    telasteste::clicar(t.btnProximo);
    QApplication::processEvents();
    ASSERT_EQ(t.edtnumero->text(), QStringLiteral("501"));
    // The step takes no focus: the caret is still in the plate.
    ASSERT_EQ(QApplication::focusWidget(), placa);
    QTest::keyClick(placa, Qt::Key_Tab);
    const auto& q = t.nota().query1;
    EXPECT_EQ(q.field("PLACA").asString() + QLatin1Char('|') + q.field("NOME_MOTORISTA").asString(),
              QStringLiteral("CCC2222|MARIA"));
    EXPECT_TRUE(dialogos.shown().empty()) << qPrintable(dialogos.lastText());
}

// "Excluir" deletes the invoice whose number the field shows, by a click or
// F6: a number typed and not left is taken first, so the invoice shown
// before stays.
TEST_P(TelaNotaFiscal, DeleteByEveryWayTakesTheNumberTypedFirst)
{
    for (int numero = 1; numero <= 6; ++numero)
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, EMISSAO) "
                 "VALUES (:E, 1, :N, 'Pendente', 1, 'ACME', '2024-01-05')",
                 {{"E", EmpresaAtual}, {"N", numero}});
    const auto notas = [this] {
        return ler("SELECT LIST(NUMERO) FROM (SELECT NUMERO FROM NOTA WHERE EMPRESA = :E ORDER BY NUMERO)",
                   {{"E", EmpresaAtual}});
    };
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 1;
    Tfrmmov_nota_fiscal_venda t;
    telasteste::mostrar(t);
    const struct {
        telasteste::Acionamento como;
        int mostrada, digitada;
        const char* restam;
    } casos[] = {{telasteste::Acionamento::Tecla, 1, 2, "1,3,4,5,6"},
                 {telasteste::Acionamento::Clique, 3, 4, "1,3,5,6"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(telasteste::nomeAcionamento(c.como));
        telasteste::digitarESair(t.edtnumero, QString::number(c.mostrada), telasteste::Saida::Tab);
        ASSERT_EQ(t.nota().query1.field("NUMERO").asInt(), c.mostrada);
        t.edtnumero->setFocus();
        telasteste::digitar(t.edtnumero, QString::number(c.digitada));
        dialogos.answer(ui::Button::Yes);
        telasteste::acionar(t.btnExcluir, c.como, Qt::Key_F6);
        QTest::qWait(1);
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("Confirma a exclusão permanente do registro?"));
        EXPECT_EQ(notas(), QString::fromLatin1(c.restam));
    }
}

// Another station receives a title of the invoice, or stores a cash
// instalment before the authorisation, while this one asks whether to delete
// the invoice: the question counted no payment (the plain question, no
// password), so the deletion is refused, naming the title; the invoice, the
// receipt and its cash stay.
TEST_P(TelaNotaFiscal, APaymentMadeByAnotherStationWhileTheDeletionAsksIsNotDeleted)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', 'Caixa', 0)", e);
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
             "'Financeiro')",
             e);
    executar("UPDATE PARSIS SET GERAR_FINANCEIRO_AUTORIZA_NOTA = '2', FORMA_PAGAMENTO_DINHEIRO = 1 WHERE EMPRESA = :E",
             e);
    AbrirParametrosEmpresa();
    const db::Database estacaoB = open();
    testsupport::ScriptedDialogs dialogos;
    enum class Pagamento { Titulo, ParcelaAVista };
    const struct {
        telasteste::Acionamento como;
        Pagamento pagamento;
        int numero;
        const char* pagamentos;
    } casos[] = {{telasteste::Acionamento::Clique, Pagamento::Titulo, 4,
                  "SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E AND NUMERO = :N"},
                 {telasteste::Acionamento::Tecla, Pagamento::Titulo, 5,
                  "SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E AND NUMERO = :N"},
                 {telasteste::Acionamento::Clique, Pagamento::ParcelaAVista, 6,
                  "SELECT COUNT(*) FROM IT_NOTA_PARCELA_PAGAMENTO WHERE EMPRESA = :E AND NUMERO = :N"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        const QVariantMap n{{"E", EmpresaAtual}, {"N", c.numero}};
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, EMISSAO, TOTAL) "
                 "VALUES (:E, 1, :N, 'Pendente', 1, 'ACME', '2024-01-05', 40)",
                 n);
        const ChaveTitulo titulo{QStringLiteral("NF"), 1, c.numero, 1, 1};
        if (c.pagamento == Pagamento::Titulo)
            testereceber::tituloEmAberto(banco, EmpresaAtual, titulo, 100, QDate(2024, 1, 5));
        const std::function<void()> pagar = [&] {
            if (c.pagamento == Pagamento::Titulo) {
                testereceber::receberEmDinheiro(estacaoB, titulo, 40, QDate(2024, 1, 10), 1, 1);
                return;
            }
            DocumentoVencimento d;
            d.chave = {EmpresaAtual, QStringLiteral("NF"), 1, c.numero, 1};
            d.valorTotal = 40;
            d.emissao = QDate(2024, 1, 5);
            d.notaPendente = true;
            VencimentoNota v(estacaoB, d);
            ParcelaNota p = v.NovaParcela();
            p["DIAS"] = 0;
            p["VENCIMENTO"] = QDateTime(d.emissao, QTime(0, 0));
            p["VALOR"] = 40;
            p["CONTA"] = 1;
            ASSERT_TRUE(v.GravarParcelaDigitada(p, true, false, nullptr));
        };
        NumeroDocumento = c.numero;
        Tfrmmov_nota_fiscal_venda t;
        telasteste::mostrar(t);
        ASSERT_EQ(t.nota().query1.field("NUMERO").asInt(), c.numero);
        dialogos.clear();
        dialogos.answer(ui::Button::Yes, pagar);
        dialogos.answerOk();
        telasteste::acionar(t.btnExcluir, c.como, Qt::Key_F6);
        QApplication::processEvents();
        ASSERT_EQ(dialogos.shown().size(), 2u) << dialogos.lastText().toStdString();
        EXPECT_EQ(dialogos.shown().front().text, QStringLiteral("Confirma a exclusão permanente do registro?"));
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Título %1 Parc. 1 foi alterado por outro usuário. Nada foi "
                                                      "gravado. Verifique...")
                                           .arg(c.numero));
        EXPECT_EQ(ler("SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND NUMERO = :N", n), QStringLiteral("Pendente"));
        EXPECT_EQ(ler(QString::fromLatin1(c.pagamentos), n), QStringLiteral("1"));
        t.close();
    }
    EXPECT_EQ(ler("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 1", e), QStringLiteral("120"));
}

// An invoice whose representative's commission is committed keeps it: the
// stored representative typed again after an unknown code takes the stored
// percentage back, not the register's, and a save that would store another
// representative (the customer typed again now names another) is refused.
TEST_P(TelaNotaFiscal, ACommittedCommissionSurvivesWhatIsTypedInBetween)
{
    executar("UPDATE REPRESENTANTE_VENDA SET COMISSAO = 5 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, INATIVO, COMISSAO) VALUES (:E, 2, 'OUTRO', "
             "'1', 7)",
             {{"E", EmpresaAtual}});
    executar("UPDATE PARSIS SET PERMITE_ALTERAR_COMIS_EMPENHADA = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ParsisEmpresaAtual().definir(parsis::Coluna::PERMITE_ALTERAR_COMIS_EMPENHADA, QStringLiteral("1"));
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    telasteste::mostrar(t);
    cabecalhoGravado(t, 2);
    auto& n = t.nota();
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, STATUS_COMISSAO_FATURA) "
             "VALUES (:E, 'NF', 1, 1, 1, 1, 'Empenhado')",
             {{"E", EmpresaAtual}});
    executar("UPDATE REPRESENTANTE_VENDA SET COMISSAO = 3 WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});
    const auto comissao = [this] {
        return ler("SELECT REPRESENTANTE || '|' || CAST(COMISSAO AS NUMERIC(9, 2)) FROM NOTA WHERE EMPRESA = :E",
                   {{"E", EmpresaAtual}});
    };
    ASSERT_EQ(comissao(), QStringLiteral("1|5.00"));

    QLineEdit* representante = t.edtrepresentante->codeEdit();
    for (const char* codigo : {"99", "1"}) {
        FocarNaPagina(representante);
        telasteste::digitar(representante, QString::fromLatin1(codigo));
        QTest::keyClick(representante, Qt::Key_Tab);
        QApplication::processEvents();
    }
    EXPECT_EQ(n.query1.field("REPRESENTANTE").asInt(), 1);
    EXPECT_DOUBLE_EQ(n.query1.field("COMISSAO").asDouble(), 5);
    EXPECT_EQ(t.edtcomissao->text(), QStringLiteral("5,00"));

    // The customer typed again now names representative 2: the field takes
    // it, the save does not.
    executar("UPDATE CLIENTE SET VENDEDOR = 2 WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});
    FocarNaPagina(t.edtcliente->codeEdit());
    telasteste::digitar(t.edtcliente->codeEdit(), QStringLiteral("1"));
    QTest::keyClick(t.edtcliente->codeEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(n.query1.field("REPRESENTANTE").asInt(), 2);
    dialogos.answerOk();
    telasteste::teclaDeFuncao(&t, Qt::Key_F10);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Comissão do Representante REP\n já foi Empenhada. Impossível "
                                                  "Alterar o Representante na Nota Fiscal."));
    EXPECT_EQ(comissao(), QStringLiteral("1|5.00"));
    EXPECT_EQ(QApplication::focusWidget(), representante);
}

} // namespace

// An item typed on a stored invoice, the screen closed and "Sim" answered:
// the invoice's save stops at its question on the items that make no titles
// (the item itself was stored first); the screen stays all the same.
TEST_P(TelaNotaFiscal, ASaveThatStopsOnClosingKeepsTheScreen)
{
    mesaComEstoqueControlado();
    executar("UPDATE PRODUTO SET SALDO = 100 WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}});
    executar("UPDATE NATUREZA_OPERACAO SET GERA_DUPLICATA = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    const int numero = itemDigitadoNaNotaGravada(t);
    ASSERT_FALSE(HasFatalFailure());
    dialogos.answer(ui::Button::Yes).answer(ui::Button::No);
    telasteste::sairDaTela(t, t.btnSair, telasteste::SaidaTela::CaixaFechar);
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.shown().front().text, telasteste::perguntaSairDaTela());
    EXPECT_EQ(dialogos.lastText(), PerguntaNaturezasSemDuplicata({QStringLiteral("10")}));
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(t.edtnumero->text(), QString::number(numero));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              QStringLiteral("1"));
}

KELMARIS_ON_BOTH_ENGINES(TelaNotaFiscal);
