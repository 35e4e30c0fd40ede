// The item grid and the order buttons of the general order screen: items
// typed with the keyboard and stored through the item rules with the header
// totals following, a refused item, an item deleted with its lot released,
// and cancel, release and reversal through the buttons.
#include "frames/uconsulta.h"
#include "parties/telas_parties.h"
#include "parties/ucons_transportadora_placa.h"
#include "printing/uimprimir_dos_cliente.h"
#include "sales/importacao_orcamento.h"
#include "sales/regras_item_pedido_venda.h"
#include "sales/telas_sales.h"
#include "sales/umov_pedido_venda_madereira.h"
#include "sales/tests/item_pedido_teste.h"
#include "services/globais_vendas.h"
#include "services/relogio.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/grade_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_prevencao_teste.h"
#include "tests/support/telas_teste.h"
#include "tests/support/tratador_programa.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include "frames/menu_principal.h"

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
        // Sectors come from the products' composition, and these products have none.
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, USA_LOTE_PRODUCAO_VENDA, USA_SETOR_COMPOSICAO_PRODUTO) "
                 "VALUES (:E, 'SC', '2', '2')",
                 e);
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
};

} // namespace

TEST_P(GradePedidoVenda, TwoItemsTypedMoveTheHeaderTotals)
{
    pedido(40, "Pendente");
    auto t = abrir(40);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    itempedidoteste::digitarItem(*t, dialogos, "20", "3", "10");
    itempedidoteste::digitarItem(*t, dialogos, "21", "2", "5,5");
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

// With the copy into company 2 on, an item changed or deleted in the grid
// and the screen then left by Esc or the close box, with no save by the
// button: the copy in company 2 follows each item as it is stored.
TEST_P(GradePedidoVenda, EachItemStoredReachesTheCopyInCompanyTwo)
{
    executar("UPDATE PARSIS SET DUPLICA_PEDIDO_VENDA_EMPRESAS = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    // The person may write orders in company 2 (his password there was typed
    // earlier in the run).
    concederAcessoEmpresa(2, {QStringLiteral("frmmov_pedido_venda")});
    pessoaComprovadaEm(2);
    // A number of this test's own in company 2, which every test shares.
    const int numero = 920000 + EmpresaAtual;
    const QVariantMap chave{{"E", EmpresaAtual}, {"N", numero}};
    const QVariantMap espelho{{"N", numero}};
    const auto itensCopia = [&] {
        return linhas("SELECT SEQ, PRODUTO, QUANTIDADE, TOTAL FROM IT_PEDIDO_VENDA WHERE EMPRESA = 2 AND NUMERO = :N "
                      "ORDER BY SEQ",
                      espelho);
    };
    struct Caso {
        const char* caso;
        bool excluir;
        std::function<void(Tfrmmov_pedido_venda_madereira&)> sair;
        QStringList copia;
    };
    const Caso casos[] = {
        {"quantity changed, Esc", false,
         [](Tfrmmov_pedido_venda_madereira& t) { telasteste::teclaDeFuncao(&t, Qt::Key_Escape); },
         {"1|20|5|50"}},
        {"item deleted, close box", true, [](Tfrmmov_pedido_venda_madereira& t) { t.close(); }, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        for (const int empresa : {EmpresaAtual, 2}) {
            executar("DELETE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N", {{"E", empresa}, {"N", numero}});
            executar("DELETE FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N", {{"E", empresa}, {"N", numero}});
        }
        pedido(numero, "Pendente");
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, NATUREZA_OPERACAO, "
                 "QUANTIDADE, VALOR, TOTAL) VALUES (:E, :N, 1, 20, 'CADEIRA', '5101', 3, 10, 30)",
                 chave);
        // The copy as the last save by the button left it.
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (2, :N, 11, 'Pendente')", espelho);
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, NATUREZA_OPERACAO, "
                 "QUANTIDADE, VALOR, TOTAL) VALUES (2, :N, 1, 20, 'CADEIRA', '5101', 3, 10, 30)",
                 espelho);
        auto t = abrir(numero);
        ScriptedDialogs dialogos;
        itempedidoteste::entrarNaGrade(*t);
        GradeDetalhe* g = t->dbpedido_venda;
        ASSERT_EQ(g->model()->rowCount(), 1);
        if (c.excluir) {
            g->setCurrentIndex(g->model()->index(0, 0));
            dialogos.answer(ui::Button::Yes);
            QTest::keyClick(g, Qt::Key_Delete);
            QApplication::processEvents();
        } else {
            // The quantity typed, and Down past the last row stores the item.
            const auto* m = static_cast<const ui::DataTableModel*>(g->model());
            int coluna = 0;
            while (coluna < m->columnCount() && m->column(coluna).field != QLatin1String("QUANTIDADE"))
                ++coluna;
            telasteste::digitarNaCelula(g, m->index(0, coluna), QStringLiteral("5"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QApplication::processEvents();
        }
        ASSERT_EQ(linhas("SELECT SEQ, PRODUTO, QUANTIDADE, TOTAL FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N "
                         "ORDER BY SEQ",
                         chave),
                  c.copia);
        c.sair(*t);
        QApplication::processEvents();
        EXPECT_FALSE(t->isVisible());
        EXPECT_EQ(itensCopia(), c.copia);
        EXPECT_EQ(ler("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = 2 AND NUMERO = :N", espelho), QStringLiteral("1"));
    }
    for (const int empresa : {EmpresaAtual, 2}) {
        executar("DELETE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N", {{"E", empresa}, {"N", numero}});
        executar("DELETE FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N", {{"E", empresa}, {"N", numero}});
    }
}

// A text typed past what its column holds stops at the column's width: the
// row is stored instead of refused by the database.
TEST_P(GradePedidoVenda, TextCellsTakeNoMoreThanTheirColumnsHold)
{
    executar("UPDATE PARSIS SET USA_MEDIDA_ITENS_PEDIDO_VENDA = '2', USA_OBSERVACAO_IT_PEDIDO_VENDA = '2' "
             "WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    pedido(49, "Pendente");
    auto t = abrir(49);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    GradeDetalhe* g = t->dbpedido_venda;
    dialogos.answerOk(); // the product has no production sector
    gradeteste::digitarCelula(QStringLiteral("20"));
    const QString longo = QStringLiteral("CHAPA-18MM/").repeated(14); // 154 characters
    for (const char* campo : {"MEDIDA", "OBSERVACAO"}) {
        g->setCurrentIndex(gradeteste::celulaUltimaLinha(g, campo));
        // The first key opens the cell's editor; the rest go to it.
        telasteste::teclar(g, longo.left(1));
        QApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), longo.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    g->setCurrentIndex(gradeteste::celulaUltimaLinha(g, "QUANTIDADE"));
    gradeteste::digitarCelula(QStringLiteral("1"));
    gradeteste::digitarCelula(QStringLiteral("10"));
    for (int i = 0; i < 30 && gradeteste::colunaAtual(g) != QLatin1String("PRODUTO") && dialogos.shown().size() == 1; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_EQ(dialogos.shown().size(), 1u) << dialogos.lastText().toStdString();
    EXPECT_EQ(linhas("SELECT CHAR_LENGTH(MEDIDA), CHAR_LENGTH(OBSERVACAO), OBSERVACAO FROM IT_PEDIDO_VENDA "
                     "WHERE EMPRESA = :E AND NUMERO = 49",
                     {{"E", EmpresaAtual}}),
              QStringList{QStringLiteral("70|100|") + longo.left(100)});
}

TEST_P(GradePedidoVenda, AnItemRefusedIsToldAndNothingMoves)
{
    pedido(41, "Pendente");
    auto t = abrir(41);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    // The lot has 4 units left: 5 are refused with the lot's message, the
    // row stays to be mended; Esc drops it.
    itempedidoteste::digitarItem(*t, dialogos, "22", "5", "10", "12", true);
    EXPECT_EQ(dialogos.lastText(),
              MensagemLoteExcedido(12, 100, 96, 5));
    EXPECT_EQ(t->dbpedido_venda->dados.state(), db::DatasetState::Insert);
    t->dbpedido_venda->cancelar();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 41", {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    EXPECT_EQ(empenhada(), 96);
    EXPECT_EQ(cab("TOTAL_PRODUTO", 41), QStringLiteral("0"));
}

// A new row with a quantity but no registered product is dropped without a word.
TEST_P(GradePedidoVenda, ANewRowWithoutAProductIsDroppedSilently)
{
    pedido(48, "Pendente");
    auto t = abrir(48);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    GradeDetalhe* g = t->dbpedido_venda;
    for (const QVariant& produto : {QVariant(), QVariant(999)}) {
        SCOPED_TRACE(produto.toString().toStdString());
        if (g->dados.state() != db::DatasetState::Insert)
            g->dados.append();
        g->dados.field(QStringLiteral("PRODUTO")).setValue(produto);
        g->dados.field(QStringLiteral("QUANTIDADE")).setValue(3.0);
        g->dados.post();
        EXPECT_NE(g->dados.state(), db::DatasetState::Insert);
    }
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 48", {{"E", EmpresaAtual}}),
              QStringLiteral("0"));

    // Texts typed into the item's text columns are taken in capitals.
    if (g->dados.state() != db::DatasetState::Insert)
        g->dados.append();
    auto* m = g->model();
    for (const auto& [campo, digitado, guardado] :
         {std::tuple{"DESCRICAO_PRODUTO", "mesa é", "MESA É"}, std::tuple{"UNIDADE_PRODUTO", "cx", "CX"}}) {
        SCOPED_TRACE(campo);
        ASSERT_TRUE(m->setData(gradeteste::celulaUltimaLinha(g, campo), QString::fromUtf8(digitado), Qt::EditRole));
        EXPECT_EQ(g->dados.field(QString::fromLatin1(campo)).asString().trimmed(), QString::fromUtf8(guardado));
    }
    g->cancelar();
}

TEST_P(GradePedidoVenda, DelRemovesTheItemAndReleasesItsLot)
{
    pedido(42, "Pendente");
    auto t = abrir(42);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    itempedidoteste::digitarItem(*t, dialogos, "22", "3", "10", "12");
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

// A price typed below the product's minimum, the password asked and refused:
// the item goes as with Del, lot and totals included.
TEST_P(GradePedidoVenda, APriceBelowTheMinimumWithoutThePasswordTakesTheItemAway)
{
    pedido(43, "Pendente");
    executar("UPDATE PRODUTO SET PRECO_MINIMO = 8, PRECO_VENDA = 9 WHERE EMPRESA = :E AND CADASTRO = 22",
             {{"E", EmpresaAtual}});
    executar("UPDATE PARSIS SET UTILIZA_SENHA_PRECO_MINIMO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    auto t = abrir(43);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    itempedidoteste::digitarItem(*t, dialogos, "22", "3", "10", "12");
    ASSERT_EQ(empenhada(), 99);
    GradeDetalhe* g = t->dbpedido_venda;
    g->cancelar();
    const QModelIndex valor = g->model()->index(0, gradeteste::celulaUltimaLinha(g, "VALOR").column());
    g->setCurrentIndex(valor);
    dialogos.answer(ui::Button::Yes);
    telasteste::aoAbrirModal([](QWidget* janela) { static_cast<QDialog*>(janela)->reject(); });
    g->model()->setData(valor, QStringLiteral("5"), Qt::EditRole);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O Produto ARMARIO se encontra abaixo do Preço Mínimo.")));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 43", {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    EXPECT_EQ(empenhada(), 96);
    EXPECT_EQ(cab("TOTAL_PRODUTO", 43), QStringLiteral("0"));
}

TEST_P(GradePedidoVenda, CancelReleaseAndReversalThroughTheButtons)
{
    pedido(43, "Pendente");
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, QUANTIDADE_FATURADA, LOTE, "
             "NATUREZA_OPERACAO) VALUES (:E, 43, 1, 22, 2, 1, 12, '5101')",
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

// With the copy into company 2 on, each status change made by the buttons
// reaches the copy, as every save does: released, reversed, then cancelled
// with its invoiced quantities made 0.
TEST_P(GradePedidoVenda, CancelReleaseAndReversalReachTheCopyInCompanyTwo)
{
    executar("UPDATE PARSIS SET DUPLICA_PEDIDO_VENDA_EMPRESAS = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    concederAcessoEmpresa(2, {QStringLiteral("frmmov_pedido_venda")});
    pessoaComprovadaEm(2);
    // A number of this test's own in company 2, which every test shares.
    const int numero = 930000 + EmpresaAtual;
    const QVariantMap chave{{"E", EmpresaAtual}, {"N", numero}};
    const QVariantMap espelho{{"N", numero}};
    const auto apagar = [&] {
        for (const int empresa : {EmpresaAtual, 2}) {
            executar("DELETE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N", {{"E", empresa}, {"N", numero}});
            executar("DELETE FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N", {{"E", empresa}, {"N", numero}});
        }
    };
    apagar();
    pedido(numero, "Pendente");
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, NATUREZA_OPERACAO, "
             "QUANTIDADE, QUANTIDADE_FATURADA, VALOR, TOTAL) VALUES (:E, :N, 1, 20, 'CADEIRA', '5101', 2, 1, 10, 20)",
             chave);
    executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'CARTEIRA')",
             {{"E", EmpresaAtual}});
    executar("UPDATE PEDIDO_VENDA SET DIAS_01 = 28, INSTRUCAO_COBRANCA = 2, NUMERO_PEDIDO = 'OC-1' "
             "WHERE EMPRESA = :E AND NUMERO = :N",
             chave);
    const auto copia = [&] {
        return ler("SELECT P.STATUS || '|' || LIST(CAST(I.QUANTIDADE_FATURADA AS INTEGER)) FROM PEDIDO_VENDA P "
                   "JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO "
                   "WHERE P.EMPRESA = 2 AND P.NUMERO = :N GROUP BY P.STATUS",
                   espelho);
    };
    auto t = abrir(numero);
    ScriptedDialogs dialogos;
    // Release: the save first (no printing), then the question.
    dialogos.answer(ui::Button::No).answer(ui::Button::Yes);
    QTest::mouseClick(t->btnliberar, Qt::LeftButton);
    ASSERT_EQ(cab("STATUS", numero), QStringLiteral("Liberado"));
    EXPECT_EQ(copia(), QStringLiteral("Liberado|1"));
    t->carregar(numero);
    dialogos.answer(ui::Button::Yes);
    QTest::mouseClick(t->btnestorno, Qt::LeftButton);
    ASSERT_EQ(cab("STATUS", numero), QStringLiteral("Pendente"));
    EXPECT_EQ(copia(), QStringLiteral("Pendente|1"));
    t->carregar(numero);
    dialogos.onDialog(consultasteste::digitarNoPrompt(QStringLiteral("cliente desistiu")));
    QTest::mouseClick(t->btnCancelar, Qt::LeftButton);
    ASSERT_EQ(cab("STATUS", numero), QStringLiteral("Cancelado"));
    EXPECT_EQ(copia(), QStringLiteral("Cancelado|0"));
    // The three questions only: no copy was refused on the way.
    EXPECT_EQ(dialogos.shown().size(), 3u) << dialogos.lastText().toStdString();
    apagar();
}

namespace {

// The row being typed: its field's text through the column's rule.
void digitarCampo(Tfrmmov_pedido_venda_madereira& t, const char* campo, const QString& texto)
{
    t.dbpedido_venda->dados.field(QString::fromLatin1(campo)).setText(texto);
    QApplication::processEvents();
}

// Typed into the column of the row being typed, as the user does: the
// cursor put there, the keys, then Enter.
void digitarNaColuna(Tfrmmov_pedido_venda_madereira& t, const char* campo, const QString& texto)
{
    GradeDetalhe* g = t.dbpedido_venda;
    const auto* m = static_cast<const ui::DataTableModel*>(g->model());
    int c = 0;
    while (c < m->columnCount() && m->column(c).field != QLatin1String(campo))
        ++c;
    g->setFocus();
    g->setCurrentIndex(m->index(g->currentIndex().row(), c));
    QApplication::processEvents();
    for (const QChar k : texto) {
        telasteste::teclar(QApplication::focusWidget(), QString(k));
        QApplication::processEvents();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

QString campoLinha(Tfrmmov_pedido_venda_madereira& t, const char* campo)
{
    return t.dbpedido_venda->dados.field(QString::fromLatin1(campo)).asString();
}

} // namespace

TEST_P(GradePedidoVenda, TypedLotsAreCheckedAgainstTheProductAndItsReference)
{
    executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA) VALUES (:E, 13, 'REF-99', 10, 0)",
             {{"E", EmpresaAtual}});
    pedido(44, "Pendente");
    auto t = abrir(44);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    struct Caso {
        const char* produto;
        const char* lote;
        QString mensagem;
        QString fica;
    };
    const Caso casos[] = {
        {"20", "12", QStringLiteral("O Produto CADEIRA não controla Lote. Verifique..."), QString()},
        {"22", "13",
         QStringLiteral("O Produto ARMARIO possuí a referência REF-22\rO Lote 13 esta utilizando a Referência REF-99. "
                        "Verifique..."),
         QString()},
        {"22", "77", QString(), QString()}, // no such lot: cleared without a word
        {"22", "12", QString(), QStringLiteral("12")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.produto) + "/" + c.lote);
        dialogos.answerOk(); // no production sector
        digitarCampo(*t, "PRODUTO", QString::fromLatin1(c.produto));
        const size_t antes = dialogos.shown().size();
        if (!c.mensagem.isEmpty())
            dialogos.answerOk();
        digitarCampo(*t, "LOTE", QString::fromLatin1(c.lote));
        EXPECT_EQ(dialogos.shown().size(), antes + (c.mensagem.isEmpty() ? 0 : 1));
        if (!c.mensagem.isEmpty())
            EXPECT_EQ(dialogos.lastText(), c.mensagem);
        EXPECT_EQ(campoLinha(*t, "LOTE"), c.fica);
    }
}

TEST_P(GradePedidoVenda, LeavingTheLotColumnAsksForALotOfAProductThatKeepsThem)
{
    pedido(45, "Pendente");
    auto t = abrir(45);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    GradeDetalhe* g = t->dbpedido_venda;
    dialogos.answerOk();
    gradeteste::digitarCelula(QStringLiteral("22"));
    ASSERT_EQ(gradeteste::colunaAtual(g).toStdString(), "LOTE");
    // "Sim": the cursor stays on the lot.
    dialogos.answer(ui::Button::Yes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Produto ARMARIO controla Lote.\rDesejas Informar um Lote a este Produto ?"));
    EXPECT_EQ(gradeteste::colunaAtual(g).toStdString(), "LOTE");
    // A lot of another reference put in the row is refused on leaving: the row's edit is dropped.
    executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA) VALUES (:E, 14, 'REF-99', 10, 0)",
             {{"E", EmpresaAtual}});
    g->dados.field(QStringLiteral("LOTE")).setValue(14);
    dialogos.answerOk();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Produto ARMARIO possuí a referência REF-22\rO Lote 14 está utilizando a "
                                                  "Referência REF-99. Verifique..."));
    EXPECT_EQ(g->model()->rowCount(), 0); // the new row was dropped
    // "Não" goes on without a lot; a product without lots has its lot cleared silently.
    g->novaLinha();
    dialogos.answerOk();
    digitarCampo(*t, "PRODUTO", QStringLiteral("22"));
    g->setCurrentIndex(gradeteste::celulaUltimaLinha(g, "LOTE"));
    dialogos.answer(ui::Button::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(gradeteste::colunaAtual(g).toStdString(), "NATUREZA_OPERACAO");
    g->setCurrentIndex(gradeteste::celulaUltimaLinha(g, "LOTE"));
    g->dados.field(QStringLiteral("PRODUTO")).setValue(20);
    g->dados.field(QStringLiteral("LOTE")).setValue(12);
    const size_t antes = dialogos.shown().size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.shown().size(), antes);
    EXPECT_TRUE(g->dados.field(QStringLiteral("LOTE")).isNull());
}

TEST_P(GradePedidoVenda, QuantityTakesFractionsOnlyWhenTheUnitAllowsThem)
{
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_QUANTIDADE_FRACIONADO) "
             "VALUES (:E, 'UN', 'UNIDADE', '1')",
             {{"E", EmpresaAtual}});
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_QUANTIDADE_FRACIONADO) "
             "VALUES (:E, 'KG', 'QUILO', '2')",
             {{"E", EmpresaAtual}});
    produto(23, "BANCO", "1");
    executar("UPDATE PRODUTO SET UNIDADE = 'KG' WHERE EMPRESA = :E AND CADASTRO IN (21, 23)", {{"E", EmpresaAtual}});
    pedido(46, "Pendente");
    auto t = abrir(46);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    // "2,5" of a whole unit is refused naming the unit, never read as 25; the
    // units that take fractions read "2.5" and "1,25" as typed.
    itempedidoteste::digitarItem(*t, dialogos, "20", "3", "1", nullptr, false, true, "2,5");
    const auto& mostrados = dialogos.shown();
    ASSERT_GE(mostrados.size(), 2u);
    EXPECT_EQ(mostrados[1].text,
              QStringLiteral("A Unidade de Medida \"UN\" não permite quantidade fracionada: 2,500 não é uma quantidade "
                             "inteira.\rInforme uma quantidade inteira ou marque \"Permite Efetuar Compras e Vendas com "
                             "Quantidade Fracionária\" no Cadastro da Unidade de Medida."));
    itempedidoteste::digitarItem(*t, dialogos, "21", "2.5", "1");
    itempedidoteste::digitarItem(*t, dialogos, "23", "1,25", "1");
    EXPECT_EQ(linhas("SELECT PRODUTO || ':' || CAST(QUANTIDADE AS NUMERIC(9, 2)) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 46 "
                     "ORDER BY SEQ",
                     {{"E", EmpresaAtual}}),
              (QStringList{"20:3.00", "21:2.50", "23:1.25"}));
}

TEST_P(GradePedidoVenda, OrderValueIsSplitIntoPriceAndFreightByThePriceList)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE PARSIS SET UTILIZA_TABELA_PRECO_VENDA = '2', UTILIZA_VALOR_PEDIDO_IT_PV = '2' WHERE EMPRESA = :E", e);
    executar("INSERT INTO LISTA_TABELA_PRECO (EMPRESA, NUMERO, DESCRICAO_LISTA, VALOR_EMBALAGEM) VALUES (:E, 3, 'LISTA 3', 0.8)",
             e);
    executar("INSERT INTO IT_LISTA_TABELA_PRECO (EMPRESA, NUMERO, SEQ, PRODUTO, PRECO_VENDA, VALOR_FRETE) "
             "VALUES (:E, 3, 1, 20, 10, 1.5)",
             e);
    pedido(47, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET TABELA_PRECO_VENDA = 3 WHERE EMPRESA = :E AND NUMERO = 47", e);
    auto t = abrir(47);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    dialogos.answerOk();
    digitarCampo(*t, "PRODUTO", QStringLiteral("20"));
    EXPECT_EQ(campoLinha(*t, "VALOR"), QStringLiteral("10"));
    struct Caso {
        const char* embalado;
        const char* valorPedido;
        const char* valor;
        const char* frete;
        bool mensagem;
    };
    const Caso casos[] = {
        {"N", "11,50", "10", "1.5", false}, {"N", "10", "10", "0", false},    {"S", "12,30", "10.8", "1.5", false},
        {"S", "11,50", "10", "1.5", true},  {"S", "9", "10", "0", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.embalado) + " " + c.valorPedido);
        digitarCampo(*t, "EMBALADO", QString::fromLatin1(c.embalado));
        const size_t antes = dialogos.shown().size();
        if (c.mensagem)
            dialogos.answerOk();
        digitarCampo(*t, "VALOR_PEDIDO", QString::fromLatin1(c.valorPedido));
        EXPECT_EQ(dialogos.shown().size(), antes + (c.mensagem ? 1 : 0));
        if (c.mensagem)
            EXPECT_EQ(dialogos.lastText(), MensagemValorPedidoDiferente);
        EXPECT_DOUBLE_EQ(t->dbpedido_venda->dados.field(QStringLiteral("VALOR_PEDIDO")).asDouble(),
                         QString::fromLatin1(c.valorPedido).replace(',', '.').toDouble());
        EXPECT_EQ(QString::number(t->dbpedido_venda->dados.field(QStringLiteral("VALOR")).asDouble()),
                  QString::fromLatin1(c.valor));
        EXPECT_EQ(QString::number(t->dbpedido_venda->dados.field(QStringLiteral("VALOR_FRETE")).asDouble()),
                  QString::fromLatin1(c.frete));
    }
    // The packed flag prices the item again: the list price with or without packing.
    const std::pair<const char*, const char*> embalagens[] = {{"S", "10.8"}, {"sim", "10.8"}, {"N", "10"}};
    for (const auto& [texto, preco] : embalagens) {
        SCOPED_TRACE(texto);
        digitarCampo(*t, "EMBALADO", QString::fromLatin1(texto));
        EXPECT_EQ(QString::number(t->dbpedido_venda->dados.field(QStringLiteral("VALOR")).asDouble()),
                  QString::fromLatin1(preco));
    }
    EXPECT_EQ(campoLinha(*t, "EMBALADO"), QStringLiteral("Não"));
    // A product the list does not carry: the typed value is dropped.
    dialogos.answerOk().answer(ui::Button::Yes); // not in the list: the normal price
    digitarCampo(*t, "PRODUTO", QStringLiteral("21"));
    const QString antes = campoLinha(*t, "VALOR_PEDIDO");
    digitarCampo(*t, "VALOR_PEDIDO", QStringLiteral("50"));
    EXPECT_EQ(campoLinha(*t, "VALOR_PEDIDO"), antes);
}

// A quantity, price, discount or order value typed negative or not as a
// number is refused with the field's message (a price that does not read,
// with what was read: "." types "," there, so a thousands point makes it
// unreadable, never a matter of its sign): the item keeps what it had, never
// a 0 taken without a word. Each case starts where the one before left.
TEST_P(GradePedidoVenda, ANegativeOrUnreadableNumberTypedOnAnItemIsRefused)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE PARSIS SET UTILIZA_TABELA_PRECO_VENDA = '2', UTILIZA_VALOR_PEDIDO_IT_PV = '2', "
             "USA_DESCONTO_ITEM_PEDIDO_VENDA = '2' WHERE EMPRESA = :E",
             e);
    executar("INSERT INTO LISTA_TABELA_PRECO (EMPRESA, NUMERO, DESCRICAO_LISTA, VALOR_EMBALAGEM) VALUES (:E, 3, 'LISTA 3', 0)",
             e);
    executar("INSERT INTO IT_LISTA_TABELA_PRECO (EMPRESA, NUMERO, SEQ, PRODUTO, PRECO_VENDA, VALOR_FRETE) "
             "VALUES (:E, 3, 1, 20, 10, 1.5)",
             e);
    pedido(49, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET TABELA_PRECO_VENDA = 3 WHERE EMPRESA = :E AND NUMERO = 49", e);
    auto t = abrir(49);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    dialogos.answerOk();
    digitarCampo(*t, "PRODUTO", QStringLiteral("20"));
    digitarCampo(*t, "QUANTIDADE", QStringLiteral("2"));
    digitarCampo(*t, "EMBALADO", QStringLiteral("N"));
    const QString quantidade = QStringLiteral("Quantidade do Produto Inválido. Verifique...");
    const QString valor =
        QStringLiteral("Valor do Produto Inválido. Informe um número igual ou maior que zero. Verifique...");
    const QString desconto = QStringLiteral("Percentual de Desconto Inválido. Verifique...");
    // A discount that takes the net price below the list asks the password a
    // price typed there asks.
    administradorComSenha(QStringLiteral("CHEFE"));
    const QString abaixoDaLista = QStringLiteral("O Valor Líquido do Item é menor do que o Valor da Lista de Tabela de "
                                                 "Preço.\r\rPor favor, Informe a Senha de Administrador do Sistema.");
    const struct {
        const char* campo;
        const char* digitado;
        QString recusa;
        double quantidade, valor, desconto01, valorPedido, total;
    } casos[] = {
        {"QUANTIDADE", "-2", quantidade, 2, 10, 0, 0, 20},
        {"QUANTIDADE", "2x", quantidade, 2, 10, 0, 0, 20},
        {"VALOR", "-5", valor, 2, 10, 0, 0, 20},
        {"VALOR", "5x", QStringLiteral("'5x' não é um valor numérico válido para o campo Valor."), 2, 10, 0, 0, 20},
        {"VALOR", "2.345,67", QStringLiteral("'2,345,67' não é um valor numérico válido para o campo Valor."), 2, 10, 0,
         0, 20},
        {"VALOR", "10,05", {}, 2, 10.05, 0, 0, 20.1},
        {"PERCENTUAL_DESCONTO_01", "-1", desconto, 2, 10.05, 0, 0, 20.1},
        {"PERCENTUAL_DESCONTO_01", "10", abaixoDaLista, 2, 10.05, 10, 0, 18.09},
        {"VALOR_PEDIDO", "-11,50", valor, 2, 10.05, 10, 0, 18.09},
        {"VALOR_PEDIDO", "l1,50", QStringLiteral("'l1,50' não é um valor numérico válido para o campo Valor Pedido."), 2,
         10.05, 10, 0, 18.09},
        {"VALOR_PEDIDO", "11,50", {}, 2, 10, 10, 11.5, 18},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.digitado);
        const size_t antes = dialogos.shown().size();
        if (!c.recusa.isEmpty())
            dialogos.answerOk();
        bool pediu = false;
        if (c.recusa == abaixoDaLista)
            telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
        digitarNaColuna(*t, c.campo, QString::fromLatin1(c.digitado));
        if (pediu) { // the keyboard back on the order once the prompt has gone
            QApplication::setActiveWindow(t.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
        }
        ASSERT_EQ(dialogos.shown().size(), antes + (c.recusa.isEmpty() ? 0 : 1));
        if (!c.recusa.isEmpty())
            EXPECT_EQ(dialogos.lastText(), c.recusa);
        EXPECT_EQ(pediu, c.recusa == abaixoDaLista);
        const auto& d = t->dbpedido_venda->dados;
        EXPECT_DOUBLE_EQ(d.field(QStringLiteral("QUANTIDADE")).asDouble(), c.quantidade);
        EXPECT_DOUBLE_EQ(d.field(QStringLiteral("VALOR")).asDouble(), c.valor);
        EXPECT_DOUBLE_EQ(d.field(QStringLiteral("PERCENTUAL_DESCONTO_01")).asDouble(), c.desconto01);
        EXPECT_DOUBLE_EQ(d.field(QStringLiteral("VALOR_PEDIDO")).asDouble(), c.valorPedido);
        EXPECT_DOUBLE_EQ(d.field(QStringLiteral("TOTAL")).asDouble(), c.total);
    }
}

// A discount that takes the item's net price below the minimum asks what a
// price typed there asks, the question and the password; refused, the item
// keeps the discount it had (and stays).
TEST_P(GradePedidoVenda, ADiscountBelowTheMinimumAsksWhatTheTypedPriceAsks)
{
    pedido(44, "Pendente");
    executar("UPDATE PRODUTO SET PRECO_MINIMO = 8, PRECO_VENDA = 9 WHERE EMPRESA = :E AND CADASTRO = 22",
             {{"E", EmpresaAtual}});
    executar("UPDATE PARSIS SET UTILIZA_SENHA_PRECO_MINIMO = '2', USA_DESCONTO_ITEM_PEDIDO_VENDA = '2' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    administradorComSenha(QStringLiteral("CHEFE"));
    auto t = abrir(44);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    dialogos.answerOk(); // the product has no production sector
    digitarCampo(*t, "PRODUTO", QStringLiteral("22"));
    digitarCampo(*t, "QUANTIDADE", QStringLiteral("3"));
    digitarNaColuna(*t, "VALOR", QStringLiteral("10"));
    const auto& d = t->dbpedido_venda->dados;
    const auto descontoDoItem = [&] { return d.field(QStringLiteral("PERCENTUAL_DESCONTO_01")).asDouble(); };
    const QString abaixo = QStringLiteral("O Produto ARMARIO se encontra abaixo do Preço Mínimo.");
    // 25 % leaves 7,50 a unit: "Não", then "Sim" without the password.
    dialogos.answer(ui::Button::No);
    digitarNaColuna(*t, "PERCENTUAL_DESCONTO_01", QStringLiteral("25"));
    EXPECT_TRUE(dialogos.lastText().startsWith(abaixo)) << dialogos.lastText().toStdString();
    EXPECT_DOUBLE_EQ(descontoDoItem(), 0);
    bool pediu = false;
    dialogos.answer(ui::Button::Yes);
    telasteste::responderSenhaPrevencao(&pediu);
    digitarNaColuna(*t, "PERCENTUAL_DESCONTO_01", QStringLiteral("25"));
    EXPECT_TRUE(pediu);
    // The keyboard back on the order once the prompt has gone.
    QApplication::setActiveWindow(t.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
    EXPECT_DOUBLE_EQ(descontoDoItem(), 0);
    // The second discount counts on the first: 10 % (9,00, no question) then
    // 15 % leaves 7,65, released by the password.
    const size_t antes = dialogos.shown().size();
    digitarNaColuna(*t, "PERCENTUAL_DESCONTO_01", QStringLiteral("10"));
    EXPECT_EQ(dialogos.shown().size(), antes);
    EXPECT_DOUBLE_EQ(descontoDoItem(), 10);
    dialogos.answer(ui::Button::Yes);
    pediu = false;
    telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
    digitarNaColuna(*t, "PERCENTUAL_DESCONTO_02", QStringLiteral("15"));
    EXPECT_TRUE(pediu);
    EXPECT_DOUBLE_EQ(d.field(QStringLiteral("PERCENTUAL_DESCONTO_02")).asDouble(), 15);
    EXPECT_NEAR(d.field(QStringLiteral("TOTAL")).asDouble(), 22.95, 0.001);
}

TEST_P(GradePedidoVenda, LeftJumpsBackToTheProductFromTheColumnsBeforeTheQuantity)
{
    pedido(48, "Pendente");
    auto t = abrir(48);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    GradeDetalhe* g = t->dbpedido_venda;
    dialogos.answerOk();
    digitarCampo(*t, "PRODUTO", QStringLiteral("20"));
    // The fixture shows the lot column (50 wide, the description 321) and no
    // unit freight (the description 65 wider).
    EXPECT_EQ(g->columnWidth(gradeteste::celulaUltimaLinha(g, "LOTE").column()), 50);
    EXPECT_EQ(g->columnWidth(gradeteste::celulaUltimaLinha(g, "DESCRICAO_PRODUTO").column()), 386);
    // Remark and packing are hidden.
    const std::pair<const char*, const char*> saltos[] = {{"LOTE", "PRODUTO"},
                                                          {"NATUREZA_OPERACAO", "PRODUTO"},
                                                          {"ALIQUOTA_ICMS", "COMISSAO"},
                                                          {"PERCENTUAL_ICMS_SUBSTITUICAO", "ALIQUOTA_ICMS"},
                                                          {"PESO_BRUTO", "PERCENTUAL_REDUCAO_SUBSTITUICAO"},
                                                          {"QUANTIDADE", "NATUREZA_OPERACAO"}};
    for (const auto& [de, para] : saltos) {
        SCOPED_TRACE(de);
        g->setCurrentIndex(gradeteste::celulaUltimaLinha(g, de));
        QTest::keyClick(g, Qt::Key_Left);
        QApplication::processEvents();
        EXPECT_EQ(gradeteste::colunaAtual(g).toStdString(), para);
    }
}

TEST_P(GradePedidoVenda, ProductsWithoutCubageOrBarCodeAreAskedAboutBeforeTheyAreTaken)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE PARSIS SET USA_CUBAGEM_PRODUTO_PEDIDO = '2', USA_COD_BARRA_PRODUTO_PEDIDO = '2' WHERE EMPRESA = :E", e);
    executar("UPDATE PRODUTO SET CUBAGEM = 0.5 WHERE EMPRESA = :E AND CADASTRO = 21", e);
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, 21, 1, '7890000000017')", e);
    pedido(49, "Pendente");
    auto t = abrir(49);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    // Both questions answered "Não": the product is still taken.
    dialogos.answer(ui::Button::No).answer(ui::Button::No).answerOk();
    digitarCampo(*t, "PRODUTO", QStringLiteral("20"));
    ASSERT_GE(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.shown()[0].text, PerguntaCubagemProdutoItem);
    EXPECT_EQ(dialogos.shown()[1].text, PerguntaCodigoBarraProdutoItem);
    EXPECT_EQ(campoLinha(*t, "PRODUTO"), QStringLiteral("20"));
    // A product with both is taken without a question.
    const size_t antes = dialogos.shown().size();
    dialogos.answerOk();
    digitarCampo(*t, "PRODUTO", QStringLiteral("21"));
    EXPECT_EQ(dialogos.shown().size(), antes + 1); // the production sector warning alone
    EXPECT_EQ(campoLinha(*t, "PRODUTO"), QStringLiteral("21"));
    // The cubage follows the quantity as it is typed.
    GradeDetalhe* g = t->dbpedido_venda;
    ASSERT_TRUE(g->model()->setData(gradeteste::celulaUltimaLinha(g, "QUANTIDADE"), QStringLiteral("4"), Qt::EditRole));
    EXPECT_DOUBLE_EQ(g->dados.field(QStringLiteral("CUBAGEM")).asDouble(), 2);
}

TEST_P(GradePedidoVenda, AnItemNatureWithIcmsGivesItsRateToTheHeader)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_COMISSAO, INCIDE_ICMS, TRIBUTO) "
             "VALUES (:E, '5102', 'VENDA COM ICMS', '1', '2', '000')",
             e);
    executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) VALUES (:E, 'SC', 17, 12)",
             e);
    pedido(50, "Pendente");
    auto t = abrir(50);
    ScriptedDialogs dialogos;
    itempedidoteste::entrarNaGrade(*t);
    dialogos.answerOk();
    digitarCampo(*t, "PRODUTO", QStringLiteral("20"));
    digitarCampo(*t, "NATUREZA_OPERACAO", QStringLiteral("5102"));
    EXPECT_EQ(campoLinha(*t, "ALIQUOTA_ICMS"), QStringLiteral("17"));
    EXPECT_EQ(cab("ALIQUOTA_ICMS", 50), QStringLiteral("17"));
    EXPECT_EQ(t->edtaliquota_icms->text(), QStringLiteral("17,00"));
    // It stays after the item is stored and the header read again.
    digitarCampo(*t, "QUANTIDADE", QStringLiteral("1"));
    t->dbpedido_venda->dados.post();
    QApplication::processEvents();
    EXPECT_EQ(cab("ALIQUOTA_ICMS", 50), QStringLiteral("17"));
}

TEST_P(GradePedidoVenda, AQuoteIsImportedIntoANewOrderWithWhatWasTypedOnIt)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    for (int orcamento : {90, 91}) {
        const QVariantMap o{{"E", EmpresaAtual}, {"O", orcamento}};
        executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, CLIENTE, STATUS, EMISSAO, NATUREZA_OPERACAO, NUMERO_PEDIDO, "
                 "VENDA_A_CONSUMIDOR_FINAL, VALOR_DESCONTO) VALUES (:E, :O, 11, 'Aprovado', '2024-01-02', '5101', "
                 "'OC-' || :O, '1', 0)",
                 o);
        executar("INSERT INTO IT_ORCAMENTO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, VALOR, TOTAL, "
                 "NATUREZA_OPERACAO, TRIBUTO) VALUES (:E, :O, 1, 20, 'CADEIRA', 'UN', 2, 10, 20, '5101', '000')",
                 o);
        executar("INSERT INTO IT_ORCAMENTO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, VALOR, TOTAL, "
                 "NATUREZA_OPERACAO, TRIBUTO) VALUES (:E, :O, 2, 21, 'MESA', 'UN', 1, 5, 5, '5101', '000')",
                 o);
    }
    // Opened by the quote's order generation: the quote becomes a new stored order.
    OrcamentoParaPedido = 90;
    ScriptedDialogs dialogos;
    auto t = std::make_unique<Tfrmmov_pedido_venda_madereira>();
    t->show();
    QApplication::processEvents();
    EXPECT_EQ(OrcamentoParaPedido, 0);
    const QString numero = ler("SELECT NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO_ORCAMENTO = 90", e);
    ASSERT_FALSE(numero.isEmpty());
    EXPECT_EQ(t->codigoDigitado(), numero.toInt());
    EXPECT_EQ(cab("CLIENTE || '/' || NATUREZA_OPERACAO || '/' || NUMERO_PEDIDO || '/' || STATUS", numero.toInt()),
              QStringLiteral("11/5101/OC-90/Pendente"));
    EXPECT_EQ(cab("TOTAL_PRODUTO", numero.toInt()), QStringLiteral("25"));
    EXPECT_EQ(t->dbpedido_venda->model()->rowCount(), 2);
    EXPECT_TRUE(t->edtnumero_orcamento->isReadOnly());
    // The quote itself is left as it was: the import is no save with the button.
    EXPECT_EQ(ler("SELECT STATUS FROM ORCAMENTO WHERE EMPRESA = :E AND NUMERO = 90", e), QStringLiteral("Aprovado"));

    EXPECT_TRUE(t->lblimportar_orcamento->isEnabled());
    EXPECT_TRUE(t->lblimportar_orcamento->text().contains(QStringLiteral("href")));
    // F11 on a stored order is refused.
    dialogos.answerOk();
    t->lblimportar_orcamentoClick();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Impossível Importar Orçamentos para um Pedido Já Lançado. Verifique..."));

    // A new order with a carrier modality and freight typed keeps them; the
    // freight enters the total through the header's own rule.
    t->limpar();
    t->query1->field(QStringLiteral("MODALIDADE_FRETE")).setValue(1);
    t->query1->field(QStringLiteral("VALOR_FRETE")).setValue(10.0);
    t->importarOrcamentoPedido(91);
    const int segundo = ler("SELECT NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO_ORCAMENTO = 91", e).toInt();
    ASSERT_GT(segundo, numero.toInt());
    EXPECT_EQ(cab("MODALIDADE_FRETE || '/' || CAST(VALOR_FRETE AS NUMERIC(9, 2)) || '/' || "
                  "CAST(TOTAL_PRODUTO AS NUMERIC(9, 2)) || '/' || CAST(TOTAL AS NUMERIC(9, 2))",
                  segundo),
              QStringLiteral("1/10.00/25.00/35.00"));
    EXPECT_EQ(t->codigoDigitado(), segundo);
}

// F11 on a new order refuses a quote an order was already made from (not
// cancelled), naming that order, as the quote's "Gerar Pedido" does.
TEST_P(GradePedidoVenda, F11RefusesAQuoteAnOrderWasAlreadyMadeFrom)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, CLIENTE, STATUS, EMISSAO, NATUREZA_OPERACAO, "
             "VENDA_A_CONSUMIDOR_FINAL, VALOR_DESCONTO) VALUES (:E, 90, 11, 'Aprovado', '2024-01-02', '5101', '1', 0)",
             e);
    executar("INSERT INTO IT_ORCAMENTO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, VALOR, TOTAL, "
             "NATUREZA_OPERACAO, TRIBUTO) VALUES (:E, 90, 1, 20, 'CADEIRA', 'UN', 2, 10, 20, '5101', '000')",
             e);
    pedido(50, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET NUMERO_ORCAMENTO = 90 WHERE EMPRESA = :E AND NUMERO = 50", e);
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_orcamento"));
    ConsultaRoteirizada::escolher = 90;
    const auto pedidos = [&] {
        return ler("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO_ORCAMENTO = 90", e);
    };

    auto t = std::make_unique<Tfrmmov_pedido_venda_madereira>();
    t->show();
    QApplication::setActiveWindow(t.get());
    QApplication::processEvents();
    ScriptedDialogs dialogos;
    QLineEdit* cliente = t->edtcliente->codeEdit();
    FocarNaPagina(cliente);
    QApplication::processEvents();
    telasteste::digitar(cliente, QStringLiteral("11"));
    QTest::keyClick(cliente, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(t->query1->field(QStringLiteral("REPRESENTANTE")).asInt(), 7);

    dialogos.answerOk();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), MensagemOrcamentoJaEmPedido(50));
    EXPECT_EQ(pedidos(), QStringLiteral("1"));

    // That order cancelled, the quote is imported.
    executar("UPDATE PEDIDO_VENDA SET STATUS = 'Cancelado' WHERE EMPRESA = :E AND NUMERO = 50", e);
    QApplication::setActiveWindow(t.get()); // the user back on the order's window
    QApplication::processEvents();
    QTest::keyClick(t->focusWidget() ? t->focusWidget() : t.get(), Qt::Key_F11);
    QApplication::processEvents();
    EXPECT_EQ(pedidos(), QStringLiteral("2"));
}

// Items typed in the grid and a quote imported store the order as they go,
// past the button's save: the one that takes the stored total past the
// customer's credit limit asks the supervisor password before it is stored.
// Refused, nothing of it is stored (the item stays typed, the quote is not
// imported), so a screen that goes away without closing (the program ended)
// leaves no order past the limit; given, it is stored and the order is let go
// without asking again, however it is let go, and opened again it asks nothing.
TEST_P(GradePedidoVenda, AnOrderIsTakenPastTheCreditLimitOnlyWithThePassword)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE CLIENTE SET LIMITE_CREDITO = 1000 WHERE EMPRESA = :E AND CADASTRO = 11", e);
    // A sale with no titles: the button's save needs no due dates.
    executar("UPDATE NATUREZA_OPERACAO SET GERA_DUPLICATA = '1' WHERE EMPRESA = :E AND CADASTRO = '5101'", e);
    // A quote makes one order: one quote for each order made from one.
    for (int orcamento : {90, 91, 92, 93}) {
        const QVariantMap o{{"E", EmpresaAtual}, {"O", orcamento}};
        executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, CLIENTE, STATUS, EMISSAO, NATUREZA_OPERACAO, "
                 "VENDA_A_CONSUMIDOR_FINAL, VALOR_DESCONTO) VALUES (:E, :O, 11, 'Aprovado', '2024-01-02', '5101', '1', 0)",
                 o);
        executar("INSERT INTO IT_ORCAMENTO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, VALOR, TOTAL, "
                 "NATUREZA_OPERACAO, TRIBUTO) VALUES (:E, :O, 1, 20, 'CADEIRA', 'UN', 10, 500, 5000, '5101', '000')",
                 o);
    }
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_orcamento"));
    ConsultaRoteirizada::escolher = 90;
    administradorComSenha(QStringLiteral("CHEFE"));
    const QString limite = QStringLiteral("O valor total do título é maior do que o valor do limite do crédito do "
                                          "cliente. \rPor favor, solicite a liberação do Faturamento e clique em \"OK\" .");
    const auto pedidos = [&] { return ler("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = :E", e); };
    const auto itens = [&](int numero) {
        return ler("SELECT COUNT(*) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    };
    const auto telaNova = [] {
        auto t = std::make_unique<Tfrmmov_pedido_venda_madereira>();
        t->show();
        QApplication::setActiveWindow(t.get());
        QApplication::processEvents();
        return t;
    };
    const auto voltar = [](Tfrmmov_pedido_venda_madereira& t) { // the keyboard back once the prompt has gone
        QApplication::setActiveWindow(&t);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&t));
    };
    // A new order of customer 11 (its limit passes: the order holds nothing
    // yet), then 10 x 500,00 typed in the grid or brought by the quote, the
    // password answered with senha.
    const auto novoPedido = [&](Tfrmmov_pedido_venda_madereira& t, ScriptedDialogs& dialogos, bool cotacao,
                                const QString& senha) {
        QLineEdit* cliente = t.edtcliente->codeEdit();
        FocarNaPagina(cliente);
        QApplication::processEvents();
        telasteste::digitar(cliente, QStringLiteral("11"));
        QTest::keyClick(cliente, Qt::Key_Tab);
        QApplication::processEvents();
        bool pediu = false;
        if (cotacao) {
            // The password is asked once the limit is told, after the lookup.
            dialogos.answer(ui::Button::Ok, [&] { telasteste::responderSenhaPrevencao(&pediu, senha); });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
            QApplication::processEvents();
            ++ConsultaRoteirizada::escolher;
        } else {
            telasteste::responderSenhaPrevencao(&pediu, senha);
            itempedidoteste::entrarNaGrade(t);
            itempedidoteste::digitarItem(t, dialogos, "20", "10", "500", nullptr, true);
        }
        EXPECT_TRUE(pediu);
        EXPECT_EQ(dialogos.lastText(), limite);
        voltar(t);
    };

    for (const bool cotacao : {false, true}) {
        SCOPED_TRACE(cotacao ? "quote" : "grid");
        const QString antes = pedidos();
        const auto acimaDoLimite = [&] {
            return ler("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = :E AND TOTAL > 1000", e);
        };
        const QString acima = acimaDoLimite();
        {
            // Refused: nothing past the limit is stored, and the screen going
            // away without its question leaves nothing past it either.
            auto t = telaNova();
            ScriptedDialogs dialogos;
            novoPedido(*t, dialogos, cotacao, QString());
            EXPECT_TRUE(t->isVisible());
            if (cotacao) {
                EXPECT_EQ(pedidos(), antes);
            } else {
                const int numero = t->codigoDigitado();
                EXPECT_EQ(itens(numero), QStringLiteral("0"));
                EXPECT_EQ(cab("TOTAL", numero), QStringLiteral("0"));
                // The item is still typed in its row.
                EXPECT_TRUE(t->dbpedido_venda->dados.isEditing());
            }
        }
        EXPECT_EQ(acimaDoLimite(), acima);
        {
            // Given: stored, and let go without asking again.
            auto t = telaNova();
            ScriptedDialogs dialogos;
            novoPedido(*t, dialogos, cotacao, QStringLiteral("CHEFE"));
            const int numero = t->codigoDigitado();
            EXPECT_EQ(cab("TOTAL", numero), QStringLiteral("5000"));
            EXPECT_EQ(itens(numero), QStringLiteral("1"));
            const size_t mostrados = dialogos.shown().size();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
            QApplication::processEvents();
            EXPECT_NE(t->codigoDigitado(), numero);
            // Opened again, as it was stored, it is let go freely.
            t->carregar(numero);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_FALSE(t->isVisible());
            EXPECT_EQ(dialogos.shown().size(), mostrados);
        }
    }

    // "&Gravar" of an order whose items were released asks nothing more.
    {
        SCOPED_TRACE("button");
        auto t = telaNova();
        ScriptedDialogs dialogos;
        novoPedido(*t, dialogos, false, QStringLiteral("CHEFE"));
        const int numero = t->codigoDigitado();
        QLineEdit* modalidade = t->edtmodalidade_frete->codeEdit();
        FocarNaPagina(modalidade);
        QApplication::processEvents();
        telasteste::digitar(modalidade, QStringLiteral("1"));
        QTest::keyClick(modalidade, Qt::Key_Tab);
        QApplication::processEvents();
        const size_t mostrados = dialogos.shown().size();
        dialogos.answer(ui::Button::Yes) // no purchase-order number: saved all the same
            .answer(ui::Button::No);     // no printing
        QTest::mouseClick(t->btnGravar, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(dialogos.shown().size(), mostrados + 2);
        EXPECT_NE(t->codigoDigitado(), numero);
        EXPECT_EQ(cab("TOTAL", numero), QStringLiteral("5000"));
    }
}

// The items of an order the header refuses to change ("Cancelado", or
// "Faturado" while the company does not let a billed order change): a double
// click on a cell is an entering of the grid, which the header refuses, and
// the focus goes to the number; no editor opens, and what is typed then, or
// the Delete key, reaches no item.
TEST_P(GradePedidoVenda, AnOrderTheHeaderRefusesKeepsItsItemsAsTheyAre)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    for (const char* status : {"Cancelado", "Faturado"}) {
        for (const bool excluir : {false, true}) {
            SCOPED_TRACE(std::string(status) + (excluir ? " delete" : " quantity"));
            const int numero = excluir ? 71 : 70;
            executar("DELETE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E", e);
            executar("DELETE FROM PEDIDO_VENDA WHERE EMPRESA = :E", e);
            pedido(numero, QString::fromLatin1(status));
            executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, VALOR, TOTAL, "
                     "NATUREZA_OPERACAO) VALUES (:E, :N, 1, 20, 2, 10, 20, '5101')",
                     {{"E", EmpresaAtual}, {"N", numero}});
            auto t = abrir(numero);
            ScriptedDialogs dialogos;
            GradeDetalhe* g = t->dbpedido_venda;
            t->pc->setCurrentIndex(0);
            QApplication::processEvents();
            // The click and the double click's press: each an entering refused.
            dialogos.answerOk().answerOk();
            EXPECT_EQ(telasteste::abrirCelula(g, g->model()->index(0, gradeteste::celulaUltimaLinha(g, "QUANTIDADE").column())),
                      nullptr);
            EXPECT_EQ(dialogos.lastText(), QStringLiteral("Pedido de Venda %1. Impossível alterar o referido Pedido de "
                                                          "Venda...")
                                               .arg(QString::fromLatin1(status)));
            if (excluir)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            else
                telasteste::teclar(QApplication::focusWidget(), QStringLiteral("5"));
            QTest::mouseClick(t->edtcliente->codeEdit(), Qt::LeftButton);
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(dialogos.shown().size(), 2u);
            EXPECT_EQ(linhas("SELECT SEQ, QUANTIDADE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N",
                             {{"E", EmpresaAtual}, {"N", numero}}),
                      QStringList{QStringLiteral("1|2")});
        }
    }
}

// An order another station cancels or bills while its items are being
// typed here: the item changed or deleted after that is refused with the
// header's own message, and nothing of it is stored.
TEST_P(GradePedidoVenda, AnItemOfAnOrderClosedMeanwhileIsRefused)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    for (const char* status : {"Cancelado", "Faturado"}) {
        for (const bool excluir : {false, true}) {
            SCOPED_TRACE(std::string(status) + (excluir ? " delete" : " quantity"));
            executar("DELETE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E", e);
            executar("DELETE FROM PEDIDO_VENDA WHERE EMPRESA = :E", e);
            pedido(72, QStringLiteral("Pendente"));
            executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, VALOR, TOTAL, "
                     "NATUREZA_OPERACAO) VALUES (:E, 72, 1, 20, 2, 10, 20, '5101')",
                     e);
            auto t = abrir(72);
            ScriptedDialogs dialogos;
            itempedidoteste::entrarNaGrade(*t);
            GradeDetalhe* g = t->dbpedido_venda;
            g->setCurrentIndex(g->model()->index(0, gradeteste::celulaUltimaLinha(g, "QUANTIDADE").column()));
            QApplication::processEvents();
            executar("UPDATE PEDIDO_VENDA SET STATUS = :S WHERE EMPRESA = :E AND NUMERO = 72",
                     {{"E", EmpresaAtual}, {"S", QString::fromLatin1(status)}});
            if (excluir) {
                dialogos.answer(ui::Button::Yes).answerOk();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            } else {
                dialogos.answerOk();
                telasteste::teclar(QApplication::focusWidget(), QStringLiteral("5"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QTest::mouseClick(t->edtcliente->codeEdit(), Qt::LeftButton);
            }
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(dialogos.lastText(), QStringLiteral("Pedido de Venda %1. Impossível alterar o referido Pedido de "
                                                          "Venda...")
                                               .arg(QString::fromLatin1(status)));
            EXPECT_EQ(linhas("SELECT SEQ, QUANTIDADE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 72", e),
                      QStringList{QStringLiteral("1|2")});
            // The order shown again as stored, its status with it.
            EXPECT_EQ(t->pnstatus->text(), QString::fromLatin1(status));
            EXPECT_DOUBLE_EQ(t->dbpedido_venda->dados.field(QStringLiteral("QUANTIDADE")).asDouble(), 2);
            EXPECT_EQ(QApplication::focusWidget(), t->edtnumero);
        }
    }
}

// F5 starts a new order on the first page of each page control, the number
// having the focus; nothing of the page left behind is asked.
TEST_P(GradePedidoVenda, LimparReturnsThePagesToTheirFirst)
{
    pedido(51, "Pendente");
    auto t = abrir(51);
    ScriptedDialogs dialogos; // nothing may be asked
    const auto clicarAba = [](QTabWidget* pc, int indice) {
        QTest::mouseClick(pc->tabBar(), Qt::LeftButton, {}, pc->tabBar()->tabRect(indice).center());
    };
    clicarAba(t->pcobservacoes, t->pcobservacoes->count() - 1);
    clicarAba(t->pc, t->pc->indexOf(t->edtplaca->parentWidget()));
    ASSERT_NE(t->pc->currentIndex(), 0);
    ASSERT_NE(t->pcobservacoes->currentIndex(), 0);
    FocarNaPagina(t->edtplaca);
    QApplication::processEvents();
    QTest::keyClick(t->edtplaca, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(t->pc->currentIndex(), 0);
    EXPECT_EQ(t->pcobservacoes->currentIndex(), 0);
    EXPECT_TRUE(t->edtnumero->hasFocus());
    EXPECT_NE(t->edtnumero->text(), QStringLiteral("51"));
}

TEST_P(GradePedidoVenda, PlateLookupOfTheCarrierAndCustomerRegisterOnTheOrdersCustomer)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    RegistrarTelasParties();
    concederAcesso({QStringLiteral("frmcad_cliente")});
    executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, 921, 'ALFA CARGAS', '1')", e);
    for (auto [numero, placa] : {std::pair{1, "AAA-1111"}, std::pair{2, "AAA-2222"}})
        executar("INSERT INTO IT_TRANSPORTADORA_VEICULO (EMPRESA, CADASTRO, CODIGO_INTERNO, TIPO, PLACA) "
                 "VALUES (:E, 921, :N, 'Tração', :P)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"P", placa}});
    pedido(51, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET TRANSPORTADORA = 921, TRANSP_CODIGO_INTERNO_PLACA = 1, "
             "TRANSPORTADORA_PLACA = 'AAA-1111' WHERE EMPRESA = :E AND NUMERO = 51",
             e);
    auto t = abrir(51);
    ScriptedDialogs dialogos;
    // F4 on the plate: the carrier's plates; the chosen one kept with the vehicle's number.
    t->pc->setCurrentWidget(t->edtplaca->parentWidget());
    FocarNaPagina(t->edtplaca);
    QApplication::processEvents();
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto& l = dynamic_cast<Tfrmcons_transportadora_placa&>(*janela);
        ASSERT_EQ(l.janela().rowCount(), 2);
        l.grade->setCurrentIndex(l.modelo().index(1, 0));
        l.btnVoltar->click();
    });
    QTest::keyClick(t->edtplaca, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(t->query1->field(QStringLiteral("TRANSPORTADORA_PLACA")).asString(), QStringLiteral("AAA-2222"));
    EXPECT_EQ(t->query1->field(QStringLiteral("TRANSP_CODIGO_INTERNO_PLACA")).asInt(), 1);
    // Nothing chosen empties the plate.
    telasteste::aoAbrirModal([](QWidget* janela) { janela->close(); });
    QTest::keyClick(t->edtplaca, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_TRUE(t->query1->field(QStringLiteral("TRANSPORTADORA_PLACA")).isNull());

    // F3 on the customer: the register opens on the order's customer.
    int clienteNaAbertura = -1;
    telasteste::aoAbrirModal([&clienteNaAbertura](QWidget* janela) {
        clienteNaAbertura = ClienteAtual;
        EXPECT_EQ(janela->metaObject()->className(), std::string("Tfrmcad_cliente"));
        janela->close();
    });
    FocarNaPagina(t->edtcliente->codeEdit());
    QTest::keyClick(t->edtcliente->codeEdit(), Qt::Key_F3);
    QApplication::processEvents();
    EXPECT_EQ(clienteNaAbertura, 11);
    EXPECT_EQ(ClienteAtual, 0);
}

// Another station changes the stored item (its price, or bills part of it)
// or deletes it after the grid read it; the user then changes the item's
// quantity, or deletes it. A change of what the screen writes refuses both,
// with the stored row shown, a deleted item is not stored again, and the
// billed quantity, kept by the invoices, neither refuses the change nor is
// written back.
TEST_P(GradePedidoVenda, AnItemAnotherStationChangedIsRefusedAndItsBillingKept)
{
    testsupport::TratadorDoPrograma tratador;
    const QString alterado =
        QStringLiteral("O registro foi alterado por outro usuário. Os dados atuais serão carregados.");
    struct Caso {
        const char* nome;
        const char* outraEstacao;
        bool recusado;
        const char* guardado; // QUANTIDADE|VALOR|QUANTIDADE_FATURADA afterwards ("" when gone)
        bool excluir = false; // the user deletes the item instead
    };
    const Caso casos[] = {
        {"preço", "UPDATE IT_PEDIDO_VENDA SET VALOR = 12 WHERE EMPRESA = :E AND NUMERO = :N", true, "3|12|0"},
        {"excluído", "DELETE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N", true, ""},
        {"faturado", "UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_FATURADA = 1 WHERE EMPRESA = :E AND NUMERO = :N", false,
         "4|10|1"},
        {"preço, o item excluído", "UPDATE IT_PEDIDO_VENDA SET VALOR = 12 WHERE EMPRESA = :E AND NUMERO = :N", true,
         "3|12|0", true},
    };
    int numero = 60;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        pedido(++numero, "Pendente");
        auto t = abrir(numero);
        ScriptedDialogs dialogos;
        itempedidoteste::entrarNaGrade(*t);
        itempedidoteste::digitarItem(*t, dialogos, "20", "3", "10");
        dialogos.clear();
        GradeDetalhe* g = t->dbpedido_venda;
        gradeteste::naPrimeiraLinha(g, "QUANTIDADE");
        executar(QString::fromLatin1(c.outraEstacao), {{"E", EmpresaAtual}, {"N", numero}});
        if (c.excluir) {
            gradeteste::mudarPrimeiraLinha(g, dialogos, true, nullptr, QString(), nullptr);
        } else {
            if (c.recusado)
                dialogos.answerOk();
            gradeteste::digitarEDescer(g, QStringLiteral("4"));
        }
        const QStringList guardado =
            linhas("SELECT QUANTIDADE, VALOR, QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
        EXPECT_EQ(guardado, *c.guardado ? QStringList{QString::fromLatin1(c.guardado)} : QStringList{});
        if (c.recusado) {
            EXPECT_EQ(dialogos.lastText(), alterado);
            EXPECT_FALSE(g->dados.state() == db::DatasetState::Edit);
        }
        g->cancelar();
        t->close();
    }
}

KELMARIS_ON_BOTH_ENGINES(GradePedidoVenda);
