// The entry screen's "Fechar" and "Reabrir", and the checking screen
// "2.3.5": an entry closed by keyboard into its titles and reopened, the due
// dates recalculated, and closed entries confirmed and reversed with their
// titles (pending ones never listed).
#include "purchase_invoice/editor_itens_entrada.h"
#include "purchase_invoice/telas_purchase_invoice.h"
#include "purchase_invoice/umov_nota_fiscal_compra.h"
#include "purchase_invoice/umov_nota_fiscal_compra_conferencia.h"
#include "services/relogio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace {
const QDate HojeTelaFechamento(2024, 6, 10);
}

class TelaFechamentoCompra : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(HojeTelaFechamento, QTime(9, 0)); });
        RegistrarTelasPurchaseInvoice();
        concederAcesso({"frmmov_nota_fiscal_compra", "frmmov_nota_fiscal_compra_conferencia"});
        ParsisEmpresaAtual().definir(parsis::Coluna::ESTADO, QStringLiteral("SC"));
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO, CODIGO_ESTADO_IBGE) VALUES (4205407, "
                 "'FLORIANOPOLIS', 'SC', 42) MATCHING (CADASTRO)");
        executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('01', 'NOTA FISCAL') "
                 "MATCHING (CADASTRO)");
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, INATIVO, CIDADE) VALUES (:E, 40, "
                 "'FORNECEDOR UM', '11.222.333/0001-81', '1', 4205407)",
                 e);
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '30.10.20.00.001', "
                 "'MATERIAIS', 'Analítico')",
                 e);
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_DUPLICATA) VALUES (:E, '1.102', "
                 "'COMPRA', '2')",
                 e);
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, SALDO) VALUES (:E, 71, 'PRODUTO', "
                 "'1', 0)",
                 e);
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    // An entry of one item of 100.00 with four due dates, the first of 30.00.
    void entrada(int numero, int nota, const QString& status)
    {
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, CNPJ_CPF_FORNECEDOR, NOME_FORNECEDOR, NOTA, SERIE, "
                 "EMISSAO, RECEBIMENTO, NATUREZA, STATUS, TIPO_NOTA_FISCAL, MODELO_DOCUMENTO_FISCAL, TOTAL_PRODUTO, "
                 "TOTAL, NOTA_FISCAL_CONFERIDA, SITUACAO_DOCUMENTO_FISCAL, PLANO_CONTAS) VALUES (:E, :N, 40, '11.222.333/0001-81', "
                 "'FORNECEDOR UM', :NOTA, '1', '2024-06-05', '2024-06-06', '1.102', :S, 'Compra', '01', 100, 100, "
                 "'1', 0, '30.10.20.00.001')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"NOTA", nota}, {"S", status}});
        executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, QUANTIDADE, QUANTIDADE_COMPRA, "
                 "VALOR, TOTAL, NATUREZA_OPERACAO, ITEM_CONFERIDO, MOVIMENTA_ESTOQUE) VALUES (:E, :N, 1, 71, 'PRODUTO', "
                 "1, 1, 100, 100, '1.102', '2', '1')",
                 {{"E", EmpresaAtual}, {"N", numero}});
        for (int s = 1; s <= 4; ++s)
            executar("INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, DIAS, VALOR, "
                     "DOCUMENTO) VALUES (:E, :N, :S, '2024-06-05', :V, :D, :VALOR, 'NF')",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", s}, {"V", QDate(2024, 6, 5).addDays(30 * s)},
                      {"D", 30 * s}, {"VALOR", s == 1 ? 30.0 : 10.0}});
    }
    void mostrar(QWidget& tela)
    {
        tela.resize(1366, 768);
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
        QApplication::setActiveWindow(&tela);
    }
    QString linha(const QString& sql) { return ler(sql, {{"E", EmpresaAtual}}); }
    // The entry screen shown on a stored entry, its number typed again as asked.
    void abrirEntrada(Tfrmmov_nota_fiscal_compra& tela, int numero, const QString& nota)
    {
        tela.redigitarNumero = [nota] { return std::optional<QString>(nota); };
        mostrar(tela);
        tela.carregar(numero);
        QApplication::processEvents();
    }
};

TEST_P(TelaFechamentoCompra, RecalculatedClosedIntoTitlesAndReopened)
{
    entrada(6, 123, QStringLiteral("Pendente"));
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    abrirEntrada(tela, 6, QStringLiteral("123"));
    ASSERT_TRUE(tela.btnfechar->isEnabled());

    // The due dates spread: 30.00 and three of 23.33, 23.33, 23.34.
    tela.btnRecalcular->click();
    QApplication::processEvents();
    EXPECT_EQ(linha("SELECT LIST(V, ' ') FROM (SELECT CAST(VALOR AS NUMERIC(15,2)) V FROM IT_ENTRADA_VENCIMENTO WHERE "
                    "EMPRESA = :E AND NUMERO = 6 ORDER BY SEQ)"),
              "30.00 23.33 23.33 23.34");

    // The item looked at in the editor.
    tela.dbitens->setCurrentIndex(tela.dbitens->model()->index(0, 1));
    ASSERT_EQ(tela.editorItens->edtmateria_prima_item->text(), "71");
    d.clear();
    d.answer(ui::Button::Yes); // "Deseja fechar o lançamento da Nota Fiscal?"
    tela.btnfechar->click();
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u) << qPrintable(d.lastText());
    EXPECT_EQ(d.shown()[0].text.toStdString(), "Deseja fechar o lançamento da Nota Fiscal?");
    EXPECT_EQ(linha("SELECT STATUS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 6"), "Lançada");
    EXPECT_EQ(linha("SELECT COUNT(*) || ':' || CAST(SUM(VALOR) AS NUMERIC(15,2)) FROM PAGAR WHERE EMPRESA = :E AND "
                    "NUMERO = 123"),
              "4:100.00");
    // The screen starts a new entry, its item editor empty: nothing of the
    // closed entry's item is left to be stored into the new one.
    EXPECT_NE(tela.edtnumero->text().trimmed(), "6");
    EXPECT_TRUE(tela.editorItens->edtmateria_prima_item->text().isEmpty())
        << qPrintable(tela.editorItens->edtmateria_prima_item->text());
    EXPECT_TRUE(tela.editorItens->edtquantidade_item->text().isEmpty());

    // Closing it again is refused at once.
    tela.carregar(6);
    QApplication::processEvents();
    d.clear();
    d.answerOk();
    tela.btnfechar->click();
    QApplication::processEvents();
    EXPECT_EQ(d.lastText().toStdString(), "Nota Fiscal Lançada. Impossível alterar a referida Nota Fiscal...");

    // Reopened without payments: "Pendente", its titles gone.
    tela.carregar(6);
    QApplication::processEvents();
    d.clear();
    d.answer(ui::Button::Yes);
    tela.btnreabrir->click();
    QApplication::processEvents();
    EXPECT_EQ(d.lastText().toStdString(), "Desejas Realmente Reabrir a Nota Fiscal de Compra ?");
    EXPECT_EQ(linha("SELECT STATUS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 6"), "Pendente");
    EXPECT_EQ(linha("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), "0");
    EXPECT_EQ(tela.edtstatus->text(), "Pendente");
}

// An NF-e entry (model 55) does not close without its access key, whether
// the company generates the SPED or not: the message names the field, which
// takes the focus; the key typed there lets it close.
TEST_P(TelaFechamentoCompra, AnNfeEntryClosesOnlyWithAWholeValidAccessKey)
{
    executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('55', 'NOTA FISCAL "
             "ELETRONICA') MATCHING (CADASTRO)");
    entrada(6, 123, QStringLiteral("Pendente"));
    executar("UPDATE ENTRADA SET MODELO_DOCUMENTO_FISCAL = '55' WHERE EMPRESA = :E AND NUMERO = 6", {{"E", EmpresaAtual}});
    executar("UPDATE IT_ENTRADA_VENCIMENTO SET VALOR = 25 WHERE EMPRESA = :E AND NUMERO = 6", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    abrirEntrada(tela, 6, QStringLiteral("123"));
    d.clear();
    d.answerOk();
    tela.btnfechar->click();
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u) << qPrintable(d.lastText());
    EXPECT_EQ(d.lastText().toStdString(), "Chave de Acesso da NFe não informada. Informe a chave de 44 dígitos do "
                                          "documento para fechar a Nota Fiscal...");
    EXPECT_EQ(QApplication::focusWidget(), tela.edtidentificacao_xml);
    EXPECT_EQ(linha("SELECT STATUS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 6"), "Pendente");

    // The key typed where the focus was left: the entry closes.
    telasteste::digitar(tela.edtidentificacao_xml, QStringLiteral("42240611222333000181550010000001231123456783"));
    d.clear();
    d.answer(ui::Button::Yes); // "Deseja fechar o lançamento da Nota Fiscal?"
    tela.btnfechar->click();
    QApplication::processEvents();
    EXPECT_EQ(d.lastText().toStdString(), "Deseja fechar o lançamento da Nota Fiscal?");
    EXPECT_EQ(linha("SELECT STATUS || ':' || REPLACE(IDENTIFICACAO_XML, ' ', '') FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 6"),
              "Lançada:42240611222333000181550010000001231123456783");
}

// An entry whose stock-controlled product moved no stock closes and then
// tells the user why, once its work is committed.
TEST_P(TelaFechamentoCompra, AClosedEntryThatMovedNoStockSaysSo)
{
    executar("UPDATE PRODUTO SET CONTROLA_ESTOQUE = '2' WHERE EMPRESA = :E AND CADASTRO = 71", {{"E", EmpresaAtual}});
    entrada(6, 123, QStringLiteral("Pendente"));
    executar("UPDATE IT_ENTRADA_VENCIMENTO SET VALOR = 25 WHERE EMPRESA = :E AND NUMERO = 6", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    abrirEntrada(tela, 6, QStringLiteral("123"));
    d.clear();
    d.answer(ui::Button::Yes); // "Deseja fechar o lançamento da Nota Fiscal?"
    d.answerOk();
    tela.btnfechar->click();
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 2u) << qPrintable(d.lastText());
    EXPECT_TRUE(d.shown()[1].text.startsWith(
        "A Nota Fiscal foi fechada, mas estes itens não movimentaram o estoque:\rItem 1 - 71 - PRODUTO\r"))
        << qPrintable(d.shown()[1].text);
    EXPECT_TRUE(d.shown()[1].text.contains("A Natureza de Operação 1.102 não controla o estoque"));
    EXPECT_EQ(linha("SELECT STATUS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 6"), "Lançada");
    EXPECT_EQ(linha("SELECT CAST(SALDO AS INTEGER) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 71"), "0");
}

// "&Fechar" stores the entry before closing it: by its click and by Alt+F
// the nature being typed is left first, so an unknown one is refused with
// the entry left open, and a known one brings its ICMS code into the row.
TEST_P(TelaFechamentoCompra, ClosingLeavesTheFieldBeingTypedFirst)
{
    executar("UPDATE NATUREZA_OPERACAO SET TRIBUTO = '00' WHERE EMPRESA = :E AND CADASTRO = '1.102'",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_DUPLICATA, TRIBUTO) VALUES (:E, "
             "'1.403', 'COMPRA ST', '2', '60')",
             {{"E", EmpresaAtual}});
    for (const auto como : {telasteste::Acionamento::Clique, telasteste::Acionamento::Mnemonico}) {
        SCOPED_TRACE(telasteste::nomeAcionamento(como));
        executar("DELETE FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM IT_ENTRADA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM ENTRADA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        entrada(6, 123, QStringLiteral("Pendente"));
        executar("UPDATE ENTRADA SET TRIBUTO_ICMS = '00' WHERE EMPRESA = :E AND NUMERO = 6", {{"E", EmpresaAtual}});
        executar("UPDATE IT_ENTRADA_VENCIMENTO SET VALOR = 25 WHERE EMPRESA = :E AND NUMERO = 6", {{"E", EmpresaAtual}});
        ScriptedDialogs d;
        d.answerOk(); // the pending list
        Tfrmmov_nota_fiscal_compra tela;
        abrirEntrada(tela, 6, QStringLiteral("123"));
        QLineEdit* natureza = tela.edtnatureza->codeEdit();
        natureza->setFocus();
        telasteste::digitar(natureza, QStringLiteral("9.999"));
        d.clear();
        d.answerOk();
        telasteste::acionar(tela.btnfechar, como);
        QTest::qWait(1);
        ASSERT_EQ(d.shown().size(), 1u) << qPrintable(d.lastText());
        EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O código 9.999 não está cadastrado"))) << qPrintable(d.lastText());
        EXPECT_EQ(QApplication::focusWidget(), natureza);
        EXPECT_EQ(linha("SELECT STATUS || ':' || NATUREZA FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 6"),
                  "Pendente:1.102");

        telasteste::digitar(natureza, QStringLiteral("1.403"));
        d.clear();
        d.answer(ui::Button::Yes); // "Deseja fechar o lançamento da Nota Fiscal?"
        telasteste::acionar(tela.btnfechar, como);
        QTest::qWait(1);
        EXPECT_EQ(d.lastText().toStdString(), "Deseja fechar o lançamento da Nota Fiscal?");
        EXPECT_EQ(linha("SELECT STATUS || ':' || NATUREZA || ':' || TRIBUTO_ICMS FROM ENTRADA WHERE EMPRESA = :E AND "
                        "NUMERO = 6"),
                  "Lançada:1.403:60");
    }
}

// Importing orders stores the entry first: by F12 and by its label the
// nature being typed is left first, so an unknown one is refused with nothing
// stored, and a known one brings its ICMS code into the row before the
// supplier's pending orders are looked for.
TEST_P(TelaFechamentoCompra, ImportingOrdersLeavesTheFieldBeingTypedFirst)
{
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_DUPLICATA, TRIBUTO) VALUES (:E, "
             "'1.403', 'COMPRA ST', '2', '60')",
             {{"E", EmpresaAtual}});
    const struct {
        const char* nome;
        std::function<void(Tfrmmov_nota_fiscal_compra&)> acionar;
    } caminhos[] = {
        {"F12", [](Tfrmmov_nota_fiscal_compra& t) { telasteste::teclaDeFuncao(&t, Qt::Key_F12); }},
        {"the label", [](Tfrmmov_nota_fiscal_compra& t) { QTest::mouseClick(t.lbimportar_pedidos, Qt::LeftButton); }},
    };
    for (const auto& c : caminhos) {
        SCOPED_TRACE(c.nome);
        executar("DELETE FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM IT_ENTRADA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM ENTRADA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        entrada(6, 123, QStringLiteral("Pendente"));
        executar("UPDATE ENTRADA SET TRIBUTO_ICMS = '00' WHERE EMPRESA = :E AND NUMERO = 6", {{"E", EmpresaAtual}});
        ScriptedDialogs d;
        d.answerOk(); // the pending list
        Tfrmmov_nota_fiscal_compra tela;
        abrirEntrada(tela, 6, QStringLiteral("123"));
        QLineEdit* natureza = tela.edtnatureza->codeEdit();
        natureza->setFocus();
        telasteste::digitar(natureza, QStringLiteral("9.999"));
        d.clear();
        d.answerOk();
        c.acionar(tela);
        QTest::qWait(1);
        ASSERT_EQ(d.shown().size(), 1u) << qPrintable(d.lastText());
        EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O código 9.999 não está cadastrado"))) << qPrintable(d.lastText());
        EXPECT_EQ(QApplication::focusWidget(), natureza);
        EXPECT_EQ(linha("SELECT NATUREZA || ':' || TRIBUTO_ICMS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 6"),
                  "1.102:00");

        telasteste::digitar(natureza, QStringLiteral("1.403"));
        d.clear();
        d.answerOk(); // the supplier has no pending order
        c.acionar(tela);
        QTest::qWait(1);
        EXPECT_EQ(d.lastText(), QStringLiteral("Nenhum Pedido de Compra pendente foi localizado. Verifique..."));
        EXPECT_EQ(linha("SELECT NATUREZA || ':' || TRIBUTO_ICMS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 6"),
                  "1.403:60");
    }
}

TEST_P(TelaFechamentoCompra, CheckingConfirmsAndReversesClosedEntriesWithTheirTitles)
{
    entrada(1, 101, QStringLiteral("Lançada"));
    entrada(2, 102, QStringLiteral("Pendente"));
    for (int s : {1, 2})
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO, "
                 "CONFIRMACAO_RECEBIMENTO_FATURA) VALUES (:E, 'NF', 40, 101, '1', :S, 50, 50, '1')",
                 {{"E", EmpresaAtual}, {"S", s}});
    ScriptedDialogs d;
    Tfrmmov_nota_fiscal_compra_conferencia tela;
    mostrar(tela);
    QApplication::processEvents();
    // Only the closed entry, never the pending one.
    ASSERT_EQ(tela.janela().rowCount(), 1);
    EXPECT_EQ(tela.janela().codigoAtual(), 1);
    EXPECT_TRUE(tela.btnconfirmar->isEnabled());
    EXPECT_FALSE(tela.btnestornar->isEnabled());

    d.answer(ui::Button::Yes);
    tela.btnconfirmar->click();
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(),
              QStringLiteral("Desejas Realmente Confirmar a Conferência do Lançamento da Nota Fiscal de Entrada ?"));
    EXPECT_EQ(linha("SELECT NOTA_FISCAL_CONFERIDA FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 1"), "2");
    EXPECT_EQ(linha("SELECT LIST(CONFIRMACAO_RECEBIMENTO_FATURA || ':' || CAST(DATA_CONFIRMACAO_RECTO_FATURA AS DATE), "
                    "' ') FROM PAGAR WHERE EMPRESA = :E"),
              "2:2024-06-10 2:2024-06-10");
    EXPECT_EQ(linha("SELECT COUNT(*) FROM LOG_SISTEMA WHERE EMPRESA = :E AND REFERENCIA = 'Nota Fiscal Conferida Nº  "
                    "101  Serie  1'"),
              "1");
    EXPECT_EQ(tela.janela().rowCount(), 0);
    // Nothing left to confirm.
    d.answerOk();
    tela.btnconfirmar->click();
    EXPECT_EQ(d.lastText(), QStringLiteral("Nenhuma Nota Fiscal de Entrada foi Selecionada. Verifique..."));

    // F9: the checked ones, reversed.
    QTest::keyClick(tela.grade, Qt::Key_F9);
    QApplication::processEvents();
    EXPECT_TRUE(tela.rbconferidos->isChecked());
    ASSERT_EQ(tela.janela().rowCount(), 1);
    EXPECT_TRUE(tela.btnestornar->isEnabled());
    d.answer(ui::Button::Yes);
    tela.btnestornar->click();
    QApplication::processEvents();
    EXPECT_EQ(linha("SELECT NOTA_FISCAL_CONFERIDA FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 1"), "1");
    EXPECT_EQ(linha("SELECT LIST(CONFIRMACAO_RECEBIMENTO_FATURA || ':' || COALESCE(DATA_CONFIRMACAO_RECTO_FATURA, "
                    "'-'), ' ') FROM PAGAR WHERE EMPRESA = :E"),
              "1:- 1:-");
    EXPECT_EQ(tela.janela().rowCount(), 0);
}

// A customer's return closed on the screen, answered to cancel the order it
// brings back: the order's lot gives back what it held for the units no
// invoice took, and its quote is open again, as the order's own cancellation
// does.
TEST_P(TelaFechamentoCompra, AReturnThatCancelsItsOrderGivesItsLotAndQuoteBack)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, TIPO_LOTE) VALUES (:E, 'Lote Producao') MATCHING (EMPRESA)", e);
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_DUPLICATA, DEVOLUCAO) VALUES (:E, "
             "'1.202', 'DEVOLUCAO', '1', '2')",
             e);
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 60, 'CLIENTE UM')", e);
    executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA, FATURADO) VALUES (:E, 7, 'L7', 100, "
             "10, 6)",
             e);
    executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (:E, 12, 60, 'Vendido')", e);
    // Order 30 of 10 units in lot 7, 6 of them billed by invoice 500.
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS, NUMERO_ORCAMENTO) VALUES (:E, 30, 60, "
             "'Liberado', 12)",
             e);
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, QUANTIDADE_FATURADA, LOTE) VALUES "
             "(:E, 30, 1, 71, 10, 6, 7)",
             e);
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS) VALUES (:E, 1, 500, 60, 'Faturada')", e);
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, LOTE, PEDIDO_NUMERO, PEDIDO_SEQ, "
             "NUMERO_PEDIDO_VENDA, SEQ_PEDIDO_VENDA) VALUES (:E, 1, 500, 1, 71, 6, '7', 30, 1, 30, 1)",
             e);
    // Return entry 6: two units of product 71 naming invoice 500.
    entrada(6, 123, QStringLiteral("Pendente"));
    executar("UPDATE ENTRADA SET NATUREZA = '1.202', TIPO_NOTA_FISCAL = 'Despesa' WHERE EMPRESA = :E AND NUMERO = 6", e);
    executar("UPDATE IT_ENTRADA SET NATUREZA_OPERACAO = '1.202', QUANTIDADE = 2, QUANTIDADE_COMPRA = 2 WHERE EMPRESA = "
             ":E AND NUMERO = 6",
             e);
    executar("DELETE FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = 6", e);
    executar("INSERT INTO IT_ENTRADA_NOTA_REFERENCIADA (EMPRESA, NUMERO, SEQ, SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL) "
             "VALUES (:E, 6, 1, 1, 500)",
             e);
    ScriptedDialogs d;
    d.answerOk(); // the pending list
    Tfrmmov_nota_fiscal_compra tela;
    abrirEntrada(tela, 6, QStringLiteral("123"));
    d.clear();
    d.answer(ui::Button::Yes); // "Deseja fechar o lançamento da Nota Fiscal?"
    d.answer(ui::Button::No);  // no settlement of the invoice's titles
    d.answer(ui::Button::Yes); // change the order's status
    d.answer(ui::Button::No);  // "NÃO PARA CANCELAR"
    telasteste::clicar(tela.btnfechar);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("Clique em SIM PARA REABRIR ou em NÃO PARA CANCELAR o pedido."));
    EXPECT_EQ(linha("SELECT STATUS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 6"), "Lançada");
    EXPECT_EQ(linha("SELECT P.STATUS || ':' || L.EMPENHADA || ':' || O.STATUS FROM PEDIDO_VENDA P JOIN LOTE L ON "
                    "L.EMPRESA = P.EMPRESA AND L.NUMERO = 7 JOIN ORCAMENTO O ON O.EMPRESA = P.EMPRESA AND O.NUMERO = 12 "
                    "WHERE P.EMPRESA = :E AND P.NUMERO = 30"),
              "Cancelado:6:Pendente");
}

KELMARIS_ON_BOTH_ENGINES(TelaFechamentoCompra);
