// The item editor of the purchase entry screen offscreen: an item typed by
// keyboard is checked, stored with its stock and the header's total, shown
// again from the grid, refused with the field focused, and deleted back.
#include "purchase_invoice/editor_itens_entrada.h"
#include "purchase_invoice/telas_purchase_invoice.h"
#include "purchase_invoice/umov_nota_fiscal_compra.h"
#include "services/relogio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using testsupport::ScriptedDialogs;

class TelaItensEntrada : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 6, 10), QTime(9, 0)); });
        RegistrarTelasPurchaseInvoice();
        concederAcesso({"frmmov_nota_fiscal_compra"});
        ParsisEmpresaAtual().definir(parsis::Coluna::ESTADO, QStringLiteral("SC"));
        ParsisEmpresaAtual().definir(parsis::Coluna::FATURAMENTO_OPERACIONAL_ENTRADA, QStringLiteral("Nota Fiscal"));
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, 40, 'FORNECEDOR UM', '1')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, "
                 "GERA_FATURAMENTO_OPERACIONAL, CREDITO_DEBITO_IPI, CREDITO_DEBITO_ICMS, TRIBUTO, TRIBUTO_IPI) VALUES "
                 "(:E, '1.102', 'COMPRA', '2', '2', '2', '2', '090', '49')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO TRIBUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '090', 'OUTRAS')",
                 {{"E", EmpresaAtual}});
        for (const char* ipi : {"49", "50"})
            executar("INSERT INTO TRIBUTO_IPI (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, 'IPI')",
                     {{"E", EmpresaAtual}, {"C", QString::fromLatin1(ipi)}});
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, INATIVO, TIPO_MATERIA_PRIMA, "
                 "CONTROLA_ESTOQUE, SALDO) VALUES (:E, 7, 'CHAPA DE ACO', 'UN', '1', '2', '2', 5)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, STATUS, NATUREZA, TIPO_NOTA_FISCAL, "
                 "ENTRADA_OPERACIONAL, TOTAL_PRODUTO) VALUES (:E, 5, 99, '1', 40, 'Pendente', '1.102', 'Compra', '2', "
                 "300)",
                 {{"E", EmpresaAtual}});
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    static void campo(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->selectAll();
        telasteste::digitar(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    }
};

TEST_P(TelaItensEntrada, ItemTypedStoredShownAgainRefusedAndDeleted)
{
    ScriptedDialogs d;
    d.answerOk(); // the pending entries at the opening
    Tfrmmov_nota_fiscal_compra tela;
    tela.resize(1366, 768);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    tela.carregar(5);
    ASSERT_EQ(tela.edtnumero->text().trimmed(), "5");
    tela.pgcnota_fiscal->setCurrentWidget(tela.tsitens);
    EditorItensEntrada* ed = tela.editorItens;
    ASSERT_NE(ed, nullptr);

    ed->btnnovo_itemClick();
    EXPECT_EQ(ed->edtnatureza_operacao_item->text(), "1.102");
    EXPECT_EQ(ed->edttributo_icms_item->text(), "090");
    campo(ed->edtmateria_prima_item, "7");
    EXPECT_EQ(ed->edtdescricao_materia_prima_item->text(), "CHAPA DE ACO");
    EXPECT_EQ(ed->edtunidade_item->text(), "UN");
    campo(ed->edtquantidade_item, "3");
    campo(ed->edtvalor_item, "100");
    EXPECT_EQ(ed->edttotal_item->text(), "300,00");
    d.answer(ui::Button::No); // no further item
    EXPECT_TRUE(ed->btngravar_itemClick()) << qPrintable(d.lastText());
    EXPECT_EQ(d.lastText(), "Desejas Incluir um Novo Item na Nota Fiscal ?");
    const QVariantMap e{{"E", EmpresaAtual}};
    EXPECT_EQ(ler("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 7", e), "8");
    EXPECT_EQ(ler("SELECT ITEM_CONFERIDO || '|' || CAST(QUANTIDADE AS INTEGER) || '|' || CAST(TOTAL AS INTEGER) FROM "
                  "IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5",
                  e),
              "2|3|300");
    EXPECT_EQ(ler("SELECT CAST(TOTAL_PRODUTO_LANCADO AS INTEGER) FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e),
              "300");
    ASSERT_EQ(tela.dbitens->model()->rowCount(), 1);

    // Chosen in the grid, the stored item comes back into the fields.
    ed->carregar(0);
    tela.dbitens->setCurrentIndex(tela.dbitens->model()->index(0, 1));
    EXPECT_EQ(ed->edtmateria_prima_item->text(), "7");
    EXPECT_EQ(ed->edtquantidade_item->text(), "3,0000");

    // An IPI code of exits is refused and its field focused; nothing stored.
    campo(ed->edttributo_ipi_item, "50");
    d.answerOk();
    EXPECT_FALSE(ed->btngravar_itemClick());
    EXPECT_EQ(d.lastText(), "O Tributo do IPI 50 Somente é Utilizado na Nota Fiscal de Saída. Verifique...");
    EXPECT_EQ(QApplication::focusWidget(), ed->edttributo_ipi_item);
    EXPECT_EQ(ler("SELECT TRIBUTO_IPI FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e), "49");

    ed->btnlimpar_itemClick();
    d.answer(ui::Button::Yes);
    ed->btnexcluir_itemClick();
    EXPECT_EQ(d.lastText(), "Confirma a exclusão permanente do Item da Compra ?");
    EXPECT_EQ(ler("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 7", e), "5");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e), "0");
    EXPECT_EQ(tela.dbitens->model()->rowCount(), 0);
}

KELMARIS_ON_BOTH_ENGINES(TelaItensEntrada);
