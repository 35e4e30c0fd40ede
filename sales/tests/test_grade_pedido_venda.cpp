// The item grid and the order buttons of the general order screen: items
// typed with the keyboard and stored through the item rules with the header
// totals following, a refused item, an item deleted with its lot released,
// and cancel, release and reversal through the buttons.
#include "frames/uconsulta.h"
#include "printing/uimprimir_dos_cliente.h"
#include "sales/regras_item_pedido_venda.h"
#include "sales/telas_sales.h"
#include "sales/umov_pedido_venda_madereira.h"
#include "services/globais_vendas.h"
#include "services/relogio.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace {

class GradePedidoVenda : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasSales();
        concederAcesso({QStringLiteral("frmmov_pedido_venda")});
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 1, 10), QTime(9, 0)); });
        AoImprimirDocumentoCliente = [](const QString&) { return true; };
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, USA_LOTE_PRODUCAO_VENDA) VALUES (:E, 'SC', '2')", e);
        executar("UPDATE OR INSERT INTO MODALIDADE_FRETE (CADASTRO, DESCRICAO) VALUES (1, 'EMITENTE') MATCHING (CADASTRO)");
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_COMISSAO, GERA_DUPLICATA, INCIDE_ICMS, "
                 "CREDITO_DEBITO_ICMS, TRIBUTO) VALUES (:E, '5101', 'VENDA NO ESTADO', '1', '2', '1', '1', '000')",
                 e);
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, INATIVO) "
                 "VALUES (:E, 7, 'JOAO VENDAS', 0, '1')",
                 e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, INATIVO, BAIRRO, ESTADO, VENDEDOR, CONSUMIDOR_FINAL, "
                 "NATUREZA, MODALIDADE_FRETE) VALUES (:E, 11, 'CLIENTE 11', '1', 'CENTRO', 'SC', 7, '1', '5101', 1)",
                 e);
        produto(20, "CADEIRA", "1");
        produto(21, "MESA", "1");
        produto(22, "ARMARIO", "2");
        executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA) VALUES (:E, 12, 'REF-22', 100, 96)",
                 e);
    }
    void TearDown() override
    {
        AoImprimirDocumentoCliente = nullptr;
        DefinirRelogioEstacao({});
        ReiniciarGlobaisVendas();
        TesteComModulo::TearDown();
    }
    void produto(int codigo, const char* descricao, const char* controlaLote)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, UNIDADE, TIPO_PRODUTO, INATIVO, "
                 "CONTROLA_LOTE, PRECO_VENDA, TRIBUTO) VALUES (:E, :P, :D, :R, 'UN', '2', '1', :L, 0, '000')",
                 {{"E", EmpresaAtual}, {"P", codigo}, {"D", descricao},
                  {"R", QStringLiteral("REF-%1").arg(codigo)}, {"L", controlaLote}});
    }
    void pedido(int numero, const QString& status)
    {
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS, EMISSAO, REPRESENTANTE, "
                 "NATUREZA_OPERACAO, COMISSAO, MODALIDADE_FRETE, TOTAL, TOTAL_PRODUTO, QUANTIDADE, "
                 "VENDA_A_CONSUMIDOR_FINAL) VALUES (:E, :N, 11, :S, '2024-01-05', 7, '5101', 0, 1, 0, 0, 0, '1')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", status}});
    }
    QString cab(const char* col, int numero)
    {
        return ler(QStringLiteral("SELECT %1 FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N").arg(col),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    int empenhada()
    {
        return ler("SELECT EMPENHADA FROM LOTE WHERE EMPRESA = :E AND NUMERO = 12", {{"E", EmpresaAtual}}).toInt();
    }
    std::unique_ptr<Tfrmmov_pedido_venda_madereira> abrir(int numero)
    {
        auto t = std::make_unique<Tfrmmov_pedido_venda_madereira>();
        t->show();
        QApplication::setActiveWindow(t.get());
        QApplication::processEvents();
        t->carregar(numero);
        return t;
    }
    static QModelIndex celula(GradeDetalhe* g, const char* campo)
    {
        const auto* m = static_cast<const ui::DataTableModel*>(g->model());
        int c = 0;
        while (c < m->columnCount() && m->column(c).field != QLatin1String(campo))
            ++c;
        return m->index(std::max(0, m->rowCount() - 1), c);
    }
    // Each key to whatever has the focus (the first opens the cell's editor), then Enter.
    static void digitarCelula(const QString& texto)
    {
        for (const QChar c : texto) {
            telasteste::teclar(QApplication::focusWidget(), QString(c));
            QApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    static QString colunaAtual(GradeDetalhe* g)
    {
        return static_cast<const ui::DataTableModel*>(g->model())->column(g->currentIndex().column()).field;
    }
    // Enters the grid on the products page, on the first column of its last row.
    static void entrarNaGrade(Tfrmmov_pedido_venda_madereira& t)
    {
        t.pc->setCurrentIndex(0);
        t.dbpedido_venda->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        t.dbpedido_venda->setCurrentIndex(celula(t.dbpedido_venda, "PRODUTO"));
    }
    // Product, nature kept, quantity and price typed; Down stores the row.
    void digitarItem(Tfrmmov_pedido_venda_madereira& t, ScriptedDialogs& dialogos, const char* produto,
                     const char* quantidade, const char* valor, const char* lote = nullptr, bool recusado = false)
    {
        GradeDetalhe* g = t.dbpedido_venda;
        EXPECT_EQ(colunaAtual(g).toStdString(), "PRODUTO");
        dialogos.answerOk(); // the product has no production sector
        digitarCelula(QString::fromLatin1(produto));
        EXPECT_EQ(colunaAtual(g).toStdString(), "LOTE"); // description and unit skipped
        if (lote)
            digitarCelula(QString::fromLatin1(lote));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(colunaAtual(g).toStdString(), "NATUREZA_OPERACAO");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(colunaAtual(g).toStdString(), "QUANTIDADE");
        digitarCelula(QString::fromLatin1(quantidade));
        digitarCelula(QString::fromLatin1(valor));
        // Enter past the last column stores the row and opens the next one
        // (a refusal is told and the row stays).
        if (recusado)
            dialogos.answerOk();
        const size_t mostrados = dialogos.shown().size();
        const int linha = g->currentIndex().row();
        for (int i = 0; i < 30 && g->currentIndex().row() == linha && dialogos.shown().size() == mostrados; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
        }
        if (!recusado)
            EXPECT_EQ(colunaAtual(g).toStdString(), "PRODUTO");
    }
};

} // namespace

TEST_P(GradePedidoVenda, TwoItemsTypedMoveTheHeaderTotals)
{
    pedido(40, "Pendente");
    auto t = abrir(40);
    ScriptedDialogs dialogos;
    entrarNaGrade(*t);
    digitarItem(*t, dialogos, "20", "3", "10");
    digitarItem(*t, dialogos, "21", "2", "5,5");
    EXPECT_EQ(linhas("SELECT SEQ, PRODUTO, DESCRICAO_PRODUTO, QUANTIDADE, VALOR, TOTAL FROM IT_PEDIDO_VENDA "
                     "WHERE EMPRESA = :E AND NUMERO = 40 ORDER BY SEQ",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|20|CADEIRA|3|10|30", "2|21|MESA|2|5.5|11"}));
    EXPECT_EQ(cab("TOTAL_PRODUTO", 40), QStringLiteral("41"));
    EXPECT_EQ(cab("QUANTIDADE", 40), QStringLiteral("5"));
    // The header on the screen shows what was stored.
    EXPECT_EQ(t->edttotal_produto->text(), QStringLiteral("41,00"));
    EXPECT_EQ(t->edtquantidade->text(), QStringLiteral("5,000"));
    EXPECT_EQ(dialogos.shown().size(), 2u) << dialogos.lastText().toStdString();
}

TEST_P(GradePedidoVenda, AnItemRefusedIsToldAndNothingMoves)
{
    pedido(41, "Pendente");
    auto t = abrir(41);
    ScriptedDialogs dialogos;
    entrarNaGrade(*t);
    // The lot has 4 units left: 5 are refused with the lot's message, the
    // row stays to be mended; Esc drops it.
    digitarItem(*t, dialogos, "22", "5", "10", "12", true);
    EXPECT_EQ(dialogos.lastText(),
              MensagemLoteExcedido(12, 100, 96, 5));
    EXPECT_EQ(t->dbpedido_venda->dados.state(), db::DatasetState::Insert);
    t->dbpedido_venda->cancelar();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 41", {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    EXPECT_EQ(empenhada(), 96);
    EXPECT_EQ(cab("TOTAL_PRODUTO", 41), QStringLiteral("0"));
}

TEST_P(GradePedidoVenda, DelRemovesTheItemAndReleasesItsLot)
{
    pedido(42, "Pendente");
    auto t = abrir(42);
    ScriptedDialogs dialogos;
    entrarNaGrade(*t);
    digitarItem(*t, dialogos, "22", "3", "10", "12");
    ASSERT_EQ(empenhada(), 99);
    EXPECT_EQ(cab("TOTAL_PRODUTO", 42), QStringLiteral("30"));
    GradeDetalhe* g = t->dbpedido_venda;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 0));
    QApplication::processEvents();
    dialogos.answer(ui::Button::Yes);
    QTest::keyClick(g, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Confirma a exclusão permanente do Item do Pedido ?"));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 42", {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    EXPECT_EQ(empenhada(), 96);
    EXPECT_EQ(cab("TOTAL_PRODUTO", 42), QStringLiteral("0"));
    EXPECT_EQ(t->edttotal_produto->text(), QStringLiteral("0,00"));
}

TEST_P(GradePedidoVenda, CancelReleaseAndReversalThroughTheButtons)
{
    pedido(43, "Pendente");
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, QUANTIDADE_FATURADA, LOTE) "
             "VALUES (:E, 43, 1, 22, 2, 1, 12)",
             {{"E", EmpresaAtual}});
    executar("UPDATE LOTE SET EMPENHADA = 98 WHERE EMPRESA = :E AND NUMERO = 12", {{"E", EmpresaAtual}});
    executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'CARTEIRA')",
             {{"E", EmpresaAtual}});
    executar("UPDATE PEDIDO_VENDA SET DIAS_01 = 28, INSTRUCAO_COBRANCA = 2, NUMERO_PEDIDO = 'OC-43' WHERE EMPRESA = :E AND NUMERO = 43",
             {{"E", EmpresaAtual}});
    auto t = abrir(43);
    ScriptedDialogs dialogos;
    // Release: the order saved first (no printing), then confirmed; the screen cleared.
    dialogos.answer(ui::Button::No).answer(ui::Button::Yes);
    QTest::mouseClick(t->btnliberar, Qt::LeftButton);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Desejas Realmente Liberar o Pedido ? "));
    EXPECT_EQ(cab("STATUS", 43), QStringLiteral("Liberado"));
    EXPECT_NE(t->codigoDigitado(), 43);
    // Releasing again names the status.
    t->carregar(43);
    dialogos.answer(ui::Button::No).answerOk();
    QTest::mouseClick(t->btnliberar, Qt::LeftButton);
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O Pedido do Cliente CLIENTE 11 encontra-se com o Status Liberado")))
        << dialogos.lastText().toStdString();
    // Reversal back to pending.
    t->carregar(43);
    dialogos.answer(ui::Button::Yes);
    QTest::mouseClick(t->btnestorno, Qt::LeftButton);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Desejas Realmente Estornar o Pedido Liberado ? "));
    EXPECT_EQ(cab("STATUS", 43), QStringLiteral("Pendente"));
    // Cancel: a blank reason changes nothing; a reason is stored in upper case,
    // the invoiced quantity made 0 and the lot released.
    t->carregar(43);
    QString rotulo;
    dialogos.onDialog(consultasteste::digitarNoPrompt(QStringLiteral("   "), &rotulo)).answerOk();
    QTest::mouseClick(t->btnCancelar, Qt::LeftButton);
    EXPECT_EQ(rotulo, QStringLiteral("Digite o Motivo do Cancelamento do Pedido de Venda"));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Motivo do Cancelamento do Pedido de Venda não Informado"));
    EXPECT_EQ(cab("STATUS", 43), QStringLiteral("Pendente"));
    dialogos.onDialog(consultasteste::digitarNoPrompt(QStringLiteral("cliente desistiu")));
    QTest::mouseClick(t->btnCancelar, Qt::LeftButton);
    EXPECT_EQ(cab("STATUS || '|' || MOTIVO_CANCELAMENTO", 43), QStringLiteral("Cancelado|CLIENTE DESISTIU"));
    EXPECT_EQ(ler("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 43",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    EXPECT_EQ(empenhada(), 96);
    EXPECT_EQ(linhas("SELECT REFERENCIA FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC", {{"E", EmpresaAtual}})
                  .value(0),
              QStringLiteral("Nr. Pedido 43"));
}

KELMARIS_ON_BOTH_ENGINES(GradePedidoVenda);
