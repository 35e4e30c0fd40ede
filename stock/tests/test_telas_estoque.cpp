// The stock document screens on the movement frame: items typed in the grid
// reach stock, refusals are told and the row stays, Del reverses.
#include "stock/tests/estoque_teste.h"
#include "services/lancamento_estoque.h"
#include "services/repeticao.h"
#include "stock/umov_baixa_estoque_produto.h"
#include "stock/umov_entrada_estoque_produto.h"
#include "stock/umov_entrada_estoque_material.h"
#include "stock/umov_inventario.h"
#include "stock/ucons_estoque_produto_grade.h"
#include "stock/umov_movimentacao_estoque.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/grade_teste.h"
#include "tests/support/tratador_programa.h"
#include "stock/ucons_requisicao_materiais_cliente.h"
#include "stock/umov_requisicao_materiais_cliente.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using testsupport::ScriptedDialogs;

namespace {

class TelasEstoque : public TesteEstoque {
protected:
    template <class T> std::unique_ptr<T> abrir()
    {
        auto t = std::make_unique<T>();
        t->show();
        return t;
    }
    // Types into a cell of the grid's current row, as the cell editor hands
    // it over (through the column's text rule).
    void celula(GradeDetalhe* g, const QString& campo, const QString& texto)
    {
        if (g->dados.state() == db::DatasetState::Browse)
            g->dados.edit();
        g->dados.field(campo).setText(texto);
    }
};

} // namespace

TEST_P(TelasEstoque, ProductIssueTypedInTheGrid)
{
    parametro("VERIFICA_ESTOQUE_PRODUTO_VENDA", "2");
    funcionario(1, QStringLiteral("ANA"));
    item(1, QStringLiteral("CAMISA"), "P", 3);
    item(2, QStringLiteral("LINHA"), "M", 3);
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_baixa_estoque_produto>();
    telasteste::mostrar(*t);
    telasteste::digitar(t->edtfuncionario->codeEdit(), "1");
    GradeDetalhe* g = t->dbproduto;
    // Entering the grid saves the header and opens its first row.
    gradeteste::entrarNaGrade(g);
    const int numero = t->edtCadastro->text().toInt();
    ASSERT_GT(numero, 0);
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("PRODUTO"));
    // A material is refused in a product issue, and the code emptied.
    d.answerOk();
    gradeteste::digitarCelula("2");
    EXPECT_EQ(d.lastText(), QStringLiteral("O Item  LINHA\restá configurado somente como Material. Para utilizá-lo, "
                                           "configure-o para Produto."));
    EXPECT_TRUE(g->dados.field("PRODUTO").isNull());
    // The cursor went on to the quantity; Left takes it back to the code.
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("QUANTIDADE"));
    QTest::keyClick(g, Qt::Key_Left);
    gradeteste::digitarCelula("1");
    EXPECT_EQ(g->dados.field("DESCRICAO_PRODUTO").asString(), QStringLiteral("CAMISA"));
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("QUANTIDADE"));
    // Enter past the quantity, the row's last cell, stores the row.
    d.answerOk();
    gradeteste::digitarCelula("5");
    EXPECT_TRUE(g->linhaDigitada());
    EXPECT_EQ(d.lastText(), QStringLiteral("Quantidade a ser Baixada é maior do que o Saldo do Produto. Verifique"));
    EXPECT_EQ(saldo(1), 3);
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("QUANTIDADE"));
    gradeteste::digitarCelula("2");
    ASSERT_FALSE(g->linhaDigitada());
    EXPECT_EQ(saldo(1), 1);
    // Stored, the cursor stands on a new row; Up goes back to the stored one.
    QTest::keyClick(g, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(g->dados.field("LAST_QUANTIDADE").asDouble(), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :E AND NUMERO = :N",
                     {{"N", numero}}),
              1);
    // Del asks, then reverses the stored row.
    d.answer(ui::Button::Yes);
    QTest::keyClick(g, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("Confirma a exclusão permanente do Item da Baixa do Produto ?"));
    EXPECT_EQ(saldo(1), 3);
    EXPECT_TRUE(razaoFecha(1));
}

// With stock per bar code, a registered bar code fills the row whatever the
// product's flags; the typed code path keeps its checks.
TEST_P(TelasEstoque, ProductIssueTakesAnInactiveProductByItsBarCode)
{
    parametro("UTILIZA_MULTIPLO_CODIGO_BARRA", "2");
    funcionario(1, QStringLiteral("ANA"));
    item(3, QStringLiteral("BOTAO"), "P", 5, {{"INATIVO", "2"}});
    codigoBarra(3, 1, QStringLiteral("777"), 5);
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_baixa_estoque_produto>();
    telasteste::mostrar(*t);
    telasteste::digitar(t->edtfuncionario->codeEdit(), "1");
    GradeDetalhe* g = t->dbproduto;
    gradeteste::entrarNaGrade(g);
    ASSERT_GT(t->edtCadastro->text().toInt(), 0);
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("CODIGO_BARRA"));
    gradeteste::digitarCelula("777");
    EXPECT_TRUE(d.shown().empty()) << qPrintable(d.lastText());
    EXPECT_EQ(g->dados.field("PRODUTO").asInt(), 3);
    EXPECT_EQ(g->dados.field("DESCRICAO_PRODUTO").asString(), QStringLiteral("BOTAO"));
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("QUANTIDADE"));
    gradeteste::digitarCelula("2");
    ASSERT_FALSE(g->linhaDigitada()) << qPrintable(d.lastText());
    EXPECT_EQ(saldo(3), 3);
}

// A product typed by its code is checked for its kind and activity; one
// chosen in the product lookup enters as chosen, on the product entry and
// the product issue alike, and the choice does not free the next typed code.
TEST_P(TelasEstoque, AProductChosenInTheLookupIsTakenEvenWhenInactive)
{
    concederAcesso({"frmmov_entrada_estoque_produto"});
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_produto"));
    funcionario(1, QStringLiteral("ANA"));
    item(3, QStringLiteral("BOTAO"), "P", 5, {{"INATIVO", "2"}});
    const QString inativo = QStringLiteral("O Item  BOTAO  está inativo.");
    const auto lancar = [&](auto tela, double saldoDepois) {
        ScriptedDialogs d;
        telasteste::mostrar(*tela);
        telasteste::digitar(tela->edtfuncionario->codeEdit(), "1");
        GradeDetalhe* g = tela->dbproduto;
        gradeteste::entrarNaGrade(g);
        ASSERT_GT(tela->edtCadastro->text().toInt(), 0);
        ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("PRODUTO"));
        d.answerOk();
        gradeteste::digitarCelula("3");
        EXPECT_EQ(d.lastText(), inativo);
        EXPECT_TRUE(g->dados.field("PRODUTO").isNull());
        d.clear();
        // Back to the code (Left from the quantity), and F4 there.
        QTest::keyClick(g, Qt::Key_Left);
        ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("PRODUTO"));
        ConsultaRoteirizada::escolher = 3;
        QTest::keyClick(g, Qt::Key_F4);
        QApplication::processEvents();
        EXPECT_TRUE(d.shown().empty()) << qPrintable(d.lastText());
        EXPECT_EQ(g->dados.field("PRODUTO").asInt(), 3);
        EXPECT_EQ(g->dados.field("DESCRICAO_PRODUTO").asString(), QStringLiteral("BOTAO"));
        // The lookup closed, the screen is active again; Enter goes on to the quantity.
        QApplication::setActiveWindow(tela.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("QUANTIDADE"));
        gradeteste::digitarCelula("2");
        ASSERT_FALSE(g->linhaDigitada()) << qPrintable(d.lastText());
        EXPECT_EQ(saldo(3), saldoDepois);
        // The lookup's choice was spent: the same code typed next is checked.
        ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("PRODUTO"));
        d.answerOk();
        gradeteste::digitarCelula("3");
        EXPECT_EQ(d.lastText(), inativo);
        EXPECT_TRUE(g->dados.field("PRODUTO").isNull());
        g->dados.cancel();
    };
    {
        SCOPED_TRACE("entrada");
        lancar(abrir<Tfrmmov_entrada_estoque_produto>(), 7);
    }
    {
        SCOPED_TRACE("baixa");
        lancar(abrir<Tfrmmov_baixa_estoque_produto>(), 5);
    }
    EXPECT_TRUE(razaoFecha(3));
}

TEST_P(TelasEstoque, RequisitionShowsItsTotalAndAStoredRowChangedElsewhereIsReloaded)
{
    cliente(1, QStringLiteral("CLIENTE UM"));
    item(1, QStringLiteral("CABO"), "M", 20, {{"PRECO_VENDA", 2.5}});
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_requisicao_materiais_cliente>();
    EXPECT_FALSE(t->edtequipamento->isVisibleTo(t.get()));
    telasteste::mostrar(*t);
    telasteste::digitar(t->edtcliente->codeEdit(), "1");
    GradeDetalhe* g = t->dbrequisicao;
    gradeteste::entrarNaGrade(g);
    ASSERT_GT(t->edtCadastro->text().toInt(), 0);
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("MATERIA_PRIMA"));
    gradeteste::digitarCelula("1");
    EXPECT_EQ(g->dados.field("PRECO").asDouble(), 2.5);
    // Code 1 is the generic material: its description stands open; Enter keeps it.
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("DESCRICAO"));
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("QUANTIDADE"));
    // Leaving the quantity shows the item's total before it is stored.
    gradeteste::digitarCelula("4");
    EXPECT_EQ(g->dados.field("TOTAL").asDouble(), 10.0);
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("PRECO"));
    // Enter past the price, the row's last typed cell, stores it.
    QTest::keyClick(g, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_FALSE(g->linhaDigitada()) << qPrintable(d.lastText());
    QTest::keyClick(g, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(g->dados.field("TOTAL").asDouble(), 10.0);
    EXPECT_EQ(t->edttotal->text(), QStringLiteral("10,00"));
    executar("UPDATE IT_REQUISICAO_MATERIAL_CLIENTE SET QUANTIDADE = 7 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The stored row's quantity typed again, and Enter past the price.
    d.answerOk();
    telasteste::digitarNaCelula(g, gradeteste::celulaUltimaLinha(g, "QUANTIDADE"), "5");
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("PRECO"));
    QTest::keyClick(g, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("O Item foi alterado por outro usuário. Verifique..."));
    EXPECT_EQ(g->dados.field("QUANTIDADE").asDouble(), 7.0);
    EXPECT_EQ(saldo(1), 16);
}

TEST_P(TelasEstoque, RequisitionNumberLookupByNumberOrDateOpensTheChosenOne)
{
    cliente(1, QStringLiteral("CLIENTE UM"));
    cliente(2, QStringLiteral("CLIENTE DOIS"));
    item(1, QStringLiteral("CABO"), "M", 20);
    const struct {
        int numero, cliente;
        QDate emissao;
    } docs[] = {{5, 2, {2024, 3, 10}}, {6, 1, {2024, 1, 5}}, {7, 0, {2024, 2, 1}}};
    for (const auto& r : docs)
        executar("INSERT INTO REQUISICAO_MATERIAL_CLIENTE (EMPRESA, NUMERO, CLIENTE, EMISSAO, STATUS, TOTAL) "
                 "VALUES (:E, :N, :C, :D, 'Pendente', 0)",
                 {{"E", EmpresaAtual}, {"N", r.numero}, {"C", r.cliente > 0 ? QVariant(r.cliente) : QVariant()},
                  {"D", r.emissao}});
    executar("INSERT INTO IT_REQUISICAO_MATERIAL_CLIENTE (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, "
             "QUANTIDADE, PRECO, TOTAL) VALUES (:E, 6, 1, 1, 'CABO', 2, 3, 6)",
             {{"E", EmpresaAtual}});
    // Another company's requisition is never listed.
    executar("INSERT INTO REQUISICAO_MATERIAL_CLIENTE (EMPRESA, NUMERO, CLIENTE, EMISSAO) VALUES (:E, 8, 1, '2023-12-01')",
             {{"E", testsupport::novaEmpresa()}});

    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_requisicao_materiais_cliente>();
    const auto linhas = [](Tfrmcons_requisicao_materiais_cliente& c) {
        QStringList l;
        JanelaConsulta& j = c.janela();
        for (int i = 0; i < j.rowCount(); ++i)
            l << j.value(i, j.columnIndex(QStringLiteral("NUMERO"))).toString() + QLatin1Char(':') +
                     j.value(i, j.columnIndex(QStringLiteral("NOME_CLIENTE"))).toString();
        return l;
    };
    bool aberta = false;
    telasteste::aoAbrirModal([&](QWidget* janela) {
        auto* c = qobject_cast<Tfrmcons_requisicao_materiais_cliente*>(janela);
        if (!c) {
            ADD_FAILURE() << "another window: " << janela->objectName().toStdString();
            janela->close();
            return;
        }
        aberta = true;
        EXPECT_EQ(c->windowTitle(), QStringLiteral("Consulta da Requisição de Materiais por Cliente..."));
        EXPECT_EQ(IndicePesquisaNome, QStringLiteral("IDXEMISSAO_REQUISICAO_MAT_CLI"));
        EXPECT_TRUE(c->caixasOrdem.at(0)->isChecked());
        EXPECT_EQ(linhas(*c), QStringList({"5:CLIENTE DOIS", "6:CLIENTE UM", "7:"}));
        QTest::keyClick(c->grade, Qt::Key_F3);
        EXPECT_TRUE(c->caixasOrdem.at(1)->isChecked());
        EXPECT_FALSE(c->caixasOrdem.at(0)->isChecked());
        EXPECT_EQ(linhas(*c), QStringList({"6:CLIENTE UM", "7:", "5:CLIENTE DOIS"}));
        c->janela().setCurrentRow(0);
        QTest::keyClick(c->grade, Qt::Key_Return);
    });
    QTest::keyClick(t->edtCadastro, Qt::Key_F4);
    ASSERT_TRUE(aberta);
    EXPECT_EQ(t->edtCadastro->text().trimmed(), QStringLiteral("6"));
    EXPECT_EQ(t->ModoCadastro, 0);
    EXPECT_EQ(t->edtcliente->codeEdit()->text().trimmed(), QStringLiteral("1"));
    ASSERT_EQ(t->dbrequisicao->dados.recordCount(), 1);
    EXPECT_EQ(t->dbrequisicao->dados.field("DESCRICAO").asString(), QStringLiteral("CABO"));
}

TEST_P(TelasEstoque, UpOnTheFirstRowGoesBackToTheHeaderDate)
{
    concederAcesso({"frmmov_inventario"});
    funcionario(1, QStringLiteral("ANA"));
    cliente(1, QStringLiteral("CLIENTE UM"));
    // Up from the code column of the first row, once the header is stored:
    // where the focus ends (null: still in the grid).
    const auto mostrar = [](TfrmMovimentoBase& t) {
        t.show();
        QApplication::setActiveWindow(&t);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&t));
    };
    const auto subir = [](TfrmMovimentoBase& t, const QString& coluna) -> QWidget* {
        EXPECT_TRUE(GravarAntesDaGrade(t));
        GradeDetalhe* g = t.grade;
        g->dados.append();
        g->setFocus();
        int c = 0;
        while (c < g->modelo->columnCount() && g->modelo->column(c).field != coluna)
            ++c;
        EXPECT_LT(c, g->modelo->columnCount()) << coluna.toStdString();
        g->setCurrentIndex(g->modelo->index(0, c));
        QTest::keyClick(g, Qt::Key_Up);
        QApplication::processEvents();
        QWidget* foco = QApplication::focusWidget();
        return foco && (foco == g || g->isAncestorOf(foco)) ? nullptr : foco;
    };
    ScriptedDialogs d;
    {
        Tfrmmov_baixa_estoque_produto t;
        mostrar(t);
        telasteste::digitar(t.edtfuncionario->codeEdit(), "1");
        EXPECT_EQ(subir(t, "PRODUTO"), t.edtemissao);
    }
    {
        Tfrmmov_entrada_estoque_material t;
        mostrar(t);
        telasteste::digitar(t.edtfuncionario->codeEdit(), "1");
        EXPECT_EQ(subir(t, "MATERIA_PRIMA"), t.edtemissao);
    }
    {
        Tfrmmov_requisicao_materiais_cliente t;
        mostrar(t);
        telasteste::digitar(t.edtcliente->codeEdit(), "1");
        EXPECT_EQ(subir(t, "MATERIA_PRIMA"), t.edtemissao);
    }
    {
        // The inventory keeps Up in its grid.
        Tfrmmov_inventario t;
        mostrar(t);
        telasteste::digitar(t.edtreferencia, "CONTAGEM");
        telasteste::digitar(t.edtdata_inicial, "01/03/2024");
        telasteste::digitar(t.edtdata_final, "31/03/2024");
        EXPECT_EQ(subir(t, "PRODUTO"), nullptr);
    }
}

TEST_P(TelasEstoque, MaterialEnteredRequisitionedInventoriedAndItsLedgerChecked)
{
    concederAcesso({"frmmov_inventario", "frmmov_movimentacao_estoque_conferencia"});
    funcionario(1, QStringLiteral("ANA"));
    centroCusto(1, QStringLiteral("PRODUCAO"));
    cliente(1, QStringLiteral("CLIENTE UM"));
    item(1, QStringLiteral("CABO"), "M", 0, {{"PRECO_VENDA", 2.5}});
    ScriptedDialogs d;
    {
        auto t = abrir<Tfrmmov_entrada_estoque_material>();
        telasteste::mostrar(*t);
        telasteste::digitar(t->edtfuncionario->codeEdit(), "1");
        GradeDetalhe* g = t->dbmaterial;
        gradeteste::entrarNaGrade(g);
        ASSERT_GT(t->edtCadastro->text().toInt(), 0);
        ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("MATERIA_PRIMA"));
        gradeteste::digitarCelula("1");
        ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("QUANTIDADE"));
        // The quantity is the row's last cell (no cost centre column here): Enter stores it.
        gradeteste::digitarCelula("10");
        ASSERT_FALSE(g->linhaDigitada()) << qPrintable(d.lastText());
    }
    EXPECT_EQ(saldo(1), 10);
    {
        auto t = abrir<Tfrmmov_requisicao_materiais_cliente>();
        telasteste::mostrar(*t);
        telasteste::digitar(t->edtcliente->codeEdit(), "1");
        GradeDetalhe* g = t->dbrequisicao;
        gradeteste::entrarNaGrade(g);
        ASSERT_GT(t->edtCadastro->text().toInt(), 0);
        gradeteste::digitarCelula("1");
        // Code 1 is the generic material: Enter keeps its description.
        ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("DESCRICAO"));
        QTest::keyClick(g, Qt::Key_Return);
        gradeteste::digitarCelula("4");
        ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("PRECO"));
        QTest::keyClick(g, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_FALSE(g->linhaDigitada()) << qPrintable(d.lastText());
        EXPECT_EQ(t->edttotal->text(), QStringLiteral("10,00"));
    }
    EXPECT_EQ(saldo(1), 6);
    {
        auto t = abrir<Tfrmmov_inventario>();
        QApplication::setActiveWindow(t.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
        telasteste::digitar(t->edtreferencia, "CONTAGEM");
        telasteste::digitar(t->edtdata_inicial, "01/03/2024");
        telasteste::digitar(t->edtdata_final, "31/03/2024");
        d.answer(ui::Button::Yes);
        bool filtrou = false;
        d.onDialog([&filtrou](QDialog& janela) {
            auto* f = qobject_cast<Tfrmmov_inventario_filtro*>(&janela);
            if (!f)
                return int(QDialog::Rejected);
            filtrou = true;
            f->filtrar();
            return int(QDialog::Accepted);
        });
        d.answerOk();
        t->edtreferencia->setFocus();
        QTest::keyClick(t->edtreferencia, Qt::Key_F12);
        EXPECT_TRUE(filtrou);
        EXPECT_EQ(d.lastText(), QStringLiteral("Importação dos Produtos e Materiais Concluída. Verifique..."));
        const int inventario = t->edtCadastro->text().trimmed().toInt();
        EXPECT_GT(inventario, 0);
        EXPECT_EQ(numero("SELECT QUANTIDADE FROM IT_INVENTARIO WHERE EMPRESA = :E AND NUMERO = :N AND PRODUTO = 1",
                         {{"N", inventario}}),
                  6);
    }
    // Nothing of the inventory moved stock: the ledger holds the entry and
    // the requisition alone, and the check finds nothing to correct.
    const std::vector<LinhaRazao> r = razao(1);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].entrada, 10);
    EXPECT_EQ(r[1].saida, 4);
    EXPECT_TRUE(razaoFecha(1));
    Tfrmmov_movimentacao_estoque_conferencia c;
    c.show();
    d.answerOk();
    c.btnfiltrarClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Nenhum registro inconsistente localizado."));
    EXPECT_TRUE(c.lista().empty());
    // A balance changed behind the ledger's back is listed and the ledger
    // brought to it, the balance kept.
    executar("UPDATE PRODUTO SET SALDO = 9 WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});
    c.btnfiltrarClick();
    ASSERT_EQ(c.lista().size(), 1u);
    EXPECT_EQ(c.lista()[0].saldoMovimentacao, 6);
    d.answer(ui::Button::Yes);
    d.answerOk();
    c.btngravarClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Registro corrigidos com sucesso."));
    EXPECT_EQ(saldo(1), 9);
    EXPECT_EQ(razao(1).size(), 3u);
    EXPECT_TRUE(razaoFecha(1));
}

// An item another station holds stops the correction there: the items
// corrected before it leave the list, the message says which went, where it
// stopped and why, and the rest stay listed, so "Gravar" again corrects each
// item once.
// A new inventory typed and filled by F12, negative balances included.
void importarComNegativos(Tfrmmov_inventario& t, ScriptedDialogs& d)
{
    telasteste::digitar(t.edtreferencia, "CONTAGEM");
    telasteste::digitar(t.edtdata_inicial, "01/03/2024");
    telasteste::digitar(t.edtdata_final, "31/03/2024");
    d.answer(ui::Button::Yes);
    d.onDialog([](QDialog& janela) {
        auto* f = qobject_cast<Tfrmmov_inventario_filtro*>(&janela);
        if (!f)
            return int(QDialog::Rejected);
        f->cbnegativo->setChecked(true);
        f->filtrar();
        return int(QDialog::Accepted);
    });
    d.answerOk();
    t.edtreferencia->setFocus();
    QTest::keyClick(t.edtreferencia, Qt::Key_F12);
    QApplication::processEvents();
}

// An import that takes an item of negative balance: the header total sums the
// positive values, and the screen says what it left out; the screen says the
// inventory moves no stock.
TEST_P(TelasEstoque, TheInventorySaysWhatItsTotalLeavesOutAndThatItMovesNoStock)
{
    item(2, "CADEIRA", "P", -6, {{"PRECO_CUSTO", 48.75}});
    item(3, "CHAPA", "M", 2.5, {{"PRECO_CUSTO", 404.936}});
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_inventario>();
    QApplication::setActiveWindow(t.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
    EXPECT_EQ(t->lbaviso_estoque->text(),
              QStringLiteral("O inventário registra as quantidades e valores contados; não altera o estoque dos produtos."));
    EXPECT_TRUE(t->lbaviso_total->text().isEmpty());
    importarComNegativos(*t, d);
    EXPECT_EQ(d.lastText(), QStringLiteral("Importação dos Produtos e Materiais Concluída. Verifique..."));
    EXPECT_EQ(t->edttotal->text(), QStringLiteral("1.012,34"));
    EXPECT_EQ(t->lbaviso_total->text(), QStringLiteral("O R$ Total soma os itens de valor positivo: 1 item de valor "
                                                       "negativo (R$ -292,50) fica de fora."));
    EXPECT_EQ(saldo(2), -6);
}

// An import whose only item has a negative value leaves the total at 0,00,
// as it was: the screen still says what the total leaves out.
TEST_P(TelasEstoque, AnInventoryOfANegativeItemAloneSaysItsTotalLeavesItOut)
{
    item(2, "CADEIRA", "P", -2, {{"PRECO_CUSTO", 48.75}});
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_inventario>();
    QApplication::setActiveWindow(t.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
    importarComNegativos(*t, d);
    EXPECT_EQ(t->edttotal->text(), QStringLiteral("0,00"));
    EXPECT_EQ(t->lbaviso_total->text(), QStringLiteral("O R$ Total soma os itens de valor positivo: 1 item de valor "
                                                       "negativo (R$ -97,50) fica de fora."));
}

TEST_P(TelasEstoque, AStoppedLedgerCorrectionSaysWhatWasCorrectedAndKeepsTheRest)
{
    concederAcesso({"frmmov_movimentacao_estoque_conferencia"});
    for (const int c : {1, 2, 3}) {
        item(c, QStringLiteral("ITEM %1").arg(c), "M", 0);
        GravarMovimentacaoEstoque(c, QStringLiteral("Entrada - teste"), 5, 0, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        executar("UPDATE PRODUTO SET SALDO = 8 WHERE EMPRESA = :E AND CADASTRO = :C", {{"E", EmpresaAtual}, {"C", c}});
    }
    PrazoEsperaRegistroMs = 300;
    ScriptedDialogs d;
    Tfrmmov_movimentacao_estoque_conferencia c;
    c.show();
    c.btnfiltrar->click();
    ASSERT_EQ(c.lista().size(), 3u);
    {
        db::Transaction segura(outraEstacao(), db::readCommittedNoWait());
        db::Query u(segura, "UPDATE PRODUTO SET SALDO = SALDO WHERE EMPRESA = :E AND CADASTRO = 2");
        u.setInt("E", EmpresaAtual);
        u.execute();
        d.answer(ui::Button::Yes).answerOk();
        c.btngravar->click();
        segura.rollback();
    }
    EXPECT_TRUE(d.lastText().startsWith("1 produto(s) corrigido(s) e retirado(s) da lista; a correção parou no "
                                        "Produto 2: "))
        << d.lastText().toStdString();
    EXPECT_TRUE(d.lastText().endsWith("Execute novamente para corrigir os restantes.")) << d.lastText().toStdString();
    EXPECT_EQ(razao(1).size(), 2u);
    EXPECT_EQ(razao(2).size(), 1u);
    EXPECT_EQ(razao(3).size(), 1u);
    ASSERT_EQ(c.lista().size(), 2u);
    EXPECT_EQ(c.lista()[0].produto, 2);
    EXPECT_EQ(c.dbmovimentacao_estoque->rowCount(), 2);
    // Again, the other station gone: the rest only, each once.
    d.answer(ui::Button::Yes).answerOk();
    c.btngravar->click();
    EXPECT_EQ(d.lastText(), QStringLiteral("Registro corrigidos com sucesso."));
    for (const int p : {1, 2, 3}) {
        EXPECT_EQ(razao(p).size(), 2u) << p;
        EXPECT_TRUE(razaoFecha(p));
    }
    EXPECT_TRUE(c.lista().empty());
}

// The ledger view opens on the item chosen at once; its speed buttons step
// to the previous, next and nearest item; F2 shows the customer history and
// the view is the active screen again afterwards.
TEST_P(TelasEstoque, LedgerViewStepsByItsSpeedButtonsAndOpensTheCustomerHistory)
{
    concederAcesso({"frmmov_movimentacao_estoque"});
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_materia_prima"));
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_historico_cliente"));
    for (const int c : {2, 5, 9})
        item(c, QStringLiteral("ITEM %1").arg(c), "M", 0);
    ConsultaRoteirizada::escolher = 5;
    auto t = abrir<Tfrmmov_movimentacao_estoque>();
    QApplication::processEvents();
    ASSERT_EQ(t->edtcadastro->text(), QStringLiteral("5"));
    const struct {
        QToolButton* botao;
        const char* depois;
    } passos[] = {{t->btnProximo, "9"}, {t->btnProximo, "9"}, {t->btnAnterior, "5"}, {t->btnAnterior, "2"},
                  {t->btnProcurar, "2"}};
    for (const auto& p : passos) {
        p.botao->click();
        EXPECT_EQ(t->edtcadastro->text(), QString::fromLatin1(p.depois)) << p.botao->objectName().toStdString();
        EXPECT_EQ(t->edtdescricao->text(), QStringLiteral("ITEM ") + QString::fromLatin1(p.depois));
    }
    const int aberturas = ConsultaRoteirizada::aberturas;
    TituloTelaAtiva = QStringLiteral("OUTRA");
    QTest::keyClick(t->edtcadastro, Qt::Key_F2);
    EXPECT_EQ(ConsultaRoteirizada::aberturas, aberturas + 1);
    EXPECT_EQ(TituloTelaAtiva, t->windowTitle());
}

// The size-and-colour lookup's product lookup starts from the description
// shown and refuses only an inactive product.
TEST_P(TelasEstoque, SizeAndColourLookupRefusesOnlyAnInactiveProduct)
{
    concederAcesso({"frmcons_estoque_produto_grade"});
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_produto"));
    item(1, QStringLiteral("CAMISA"), "P", 0, {{"REFERENCIA", "CAM-1"}});
    item(2, QStringLiteral("LINHA"), "M", 0, {{"REFERENCIA", "LIN-2"}});
    item(3, QStringLiteral("BOTAO"), "P", 0, {{"INATIVO", "2"}});
    ScriptedDialogs d;
    auto t = abrir<Tfrmcons_estoque_produto_grade>();
    t->edtdescricao_produto->setText(QStringLiteral("CAMI"));
    ConsultaRoteirizada::escolher = 2;
    t->edtreferenciaButtonClick();
    EXPECT_EQ(ConsultaRoteirizada::textoRecebido, QStringLiteral("CAMI"));
    EXPECT_EQ(t->edtreferencia->text(), QStringLiteral("LIN-2"));
    EXPECT_EQ(t->edtdescricao_produto->text(), QStringLiteral("LINHA"));
    ConsultaRoteirizada::escolher = 3;
    d.answerOk();
    t->edtreferenciaButtonClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("O Item  BOTAO  está inativo."));
    EXPECT_TRUE(t->edtreferencia->text().isEmpty());
    EXPECT_TRUE(t->edtdescricao_produto->text().isEmpty());
}

// A reference typed in the size-and-colour lookup that names no item is
// refused where it was typed, naming the field with F3's line, the typing
// kept and the focus back; one on file shows its product.
TEST_P(TelasEstoque, SizeAndColourLookupRefusesAReferenceNotOnFileWhereItWasTyped)
{
    concederAcesso({"frmcons_estoque_produto_grade"});
    item(1, QStringLiteral("CAMISA"), "P", 0, {{"REFERENCIA", "CAM-1"}});
    ScriptedDialogs d;
    auto t = abrir<Tfrmcons_estoque_produto_grade>();
    telasteste::mostrar(*t);
    d.answerOk();
    telasteste::digitarESair(t->edtreferencia, QStringLiteral("XYZ-9"), telasteste::Saida::Tab);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(),
              QStringLiteral("O código XYZ-9 não está cadastrado em Referência. Verifique...\r\nF3 - Abre tela de cadastro"));
    EXPECT_EQ(t->edtreferencia->text(), QStringLiteral("XYZ-9"));
    EXPECT_EQ(QApplication::focusWidget(), t->edtreferencia);
    EXPECT_TRUE(t->edtdescricao_produto->text().isEmpty());
    telasteste::digitarESair(t->edtreferencia, QStringLiteral("CAM-1"), telasteste::Saida::Tab);
    EXPECT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(t->edtdescricao_produto->text(), QStringLiteral("CAMISA"));
}

TEST_P(TelasEstoque, InventoryLookupTakesAFinishedProduct)
{
    concederAcesso({"frmmov_inventario"});
    item(5, QStringLiteral("CAMISA"), "P", 3, {{"PRECO_CUSTO", 7.5}});
    // The lookup stands in: what kind of item it was fixed to, and product 5 chosen.
    QString kind = QStringLiteral("?");
    RegistrarFormulario(QStringLiteral("Tfrmcons_materia_prima"), [&kind]() -> QWidget* {
        kind = FiltroPesquisa.tipo;
        CodigoSelecionado = 5;
        auto* janela = new QDialog;
        QTimer::singleShot(0, janela, &QDialog::accept);
        return janela;
    });
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_inventario>();
    telasteste::digitar(t->edtreferencia, "CONTAGEM");
    telasteste::digitar(t->edtdata_inicial, "01/03/2024");
    telasteste::digitar(t->edtdata_final, "31/03/2024");
    ASSERT_TRUE(GravarAntesDaGrade(*t));
    GradeDetalhe* g = t->dbproduto;
    g->dados.append();
    g->setFocus();
    g->setCurrentIndex(g->modelo->index(g->modelo->currentRow(), 0));
    QTest::keyClick(g, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_TRUE(kind.isEmpty()) << "fixed to " << kind.toStdString();
    EXPECT_EQ(g->dados.field("PRODUTO").asInt(), 5);
    EXPECT_EQ(g->dados.field("DESCRICAO_PRODUTO").asString(), QStringLiteral("CAMISA"));
    EXPECT_EQ(g->dados.field("CUSTO_MEDIO").asDouble(), 7.5);
}

TEST_P(TelasEstoque, InventoryFilterItemTypeByLookupAndRegistration)
{
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_tipo_item_produto"));
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcad_tipo_item_produto"));
    // Table not kept per company: the rows are put as this test needs them.
    for (const auto& [codigo, descricao] : {std::pair{0, "MERCADORIA"}, std::pair{7, "MATERIAL DE USO"}})
        executar("UPDATE OR INSERT INTO TIPO_ITEM_PRODUTO (CADASTRO, DESCRICAO) VALUES (:C, :D) MATCHING (CADASTRO)",
                 {{"C", codigo}, {"D", QString::fromLatin1(descricao)}});
    executar("DELETE FROM TIPO_ITEM_PRODUTO WHERE CADASTRO = 99");
    ScriptedDialogs d;
    Tfrmmov_inventario_filtro f;
    f.show();
    f.cbtipo_item->setChecked(true);
    EXPECT_TRUE(f.btntipo_item->isVisibleTo(&f));
    // Answer of the lookup -> code and description shown. 0 is a type;
    // -1 is no choice and keeps what was shown; an unknown code is kept
    // without a description (refused as the field is left).
    const struct {
        int escolher;
        const char* codigo;
        const char* descricao;
    } casos[] = {{7, "7", "MATERIAL DE USO"}, {0, "0", "MERCADORIA"}, {-1, "0", "MERCADORIA"}, {99, "99", ""}};
    for (const auto& c : casos) {
        ConsultaRoteirizada::escolher = c.escolher;
        const QString mostrada = f.lbdescricao_tipo->text();
        QTest::keyClick(f.edttipo_item_produto, Qt::Key_F4);
        EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, QStringLiteral("IDXDESCRICAO_TIPO_ITEM_PRODUTO"));
        EXPECT_EQ(ConsultaRoteirizada::textoRecebido, mostrada);
        EXPECT_EQ(f.edttipo_item_produto->text(), QString::fromLatin1(c.codigo)) << c.escolher;
        EXPECT_EQ(f.lbdescricao_tipo->text(), QString::fromLatin1(c.descricao)) << c.escolher;
    }
    const int aberturas = ConsultaRoteirizada::aberturas;
    QTest::keyClick(f.edttipo_item_produto, Qt::Key_F3);
    EXPECT_EQ(ConsultaRoteirizada::aberturas, aberturas + 1);
}

// An item type typed that the table lacks is refused where it was typed,
// naming the field with F3's line, and the typing stays: "&Filtrar" clicked
// straight away tells it once and the filter is not taken; clicked again, it
// tells it again. A type on file is then taken.
TEST_P(TelasEstoque, InventoryFilterRefusesAnItemTypeNotOnFileWhereItWasTyped)
{
    executar("UPDATE OR INSERT INTO TIPO_ITEM_PRODUTO (CADASTRO, DESCRICAO) VALUES (7, 'MATERIAL DE USO') "
             "MATCHING (CADASTRO)");
    executar("DELETE FROM TIPO_ITEM_PRODUTO WHERE CADASTRO = 55");
    ScriptedDialogs d;
    Tfrmmov_inventario_filtro f;
    telasteste::mostrar(f);
    telasteste::clicarCaixa(f.cbtipo_item);
    ASSERT_TRUE(f.cbtipo_item->isChecked());
    QLineEdit* campo = f.edttipo_item_produto;
    const QString mensagem =
        QStringLiteral("O código 55 não está cadastrado em Tipo do Item do Produto. Verifique...\r\nF3 - Abre tela de cadastro");
    const auto recusadoUmaVez = [&] {
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), mensagem);
        EXPECT_EQ(campo->text(), QStringLiteral("55"));
        EXPECT_TRUE(campo->hasFocus());
        EXPECT_FALSE(f.filtro.has_value());
        EXPECT_TRUE(f.isVisible());
    };
    d.answerOk();
    telasteste::digitarESair(campo, QStringLiteral("55"), telasteste::Saida::Tab);
    recusadoUmaVez();
    d.clear();
    d.answerOk();
    telasteste::digitarESair(campo, QStringLiteral("55"), telasteste::Saida::Clique, f.btnfiltrar);
    recusadoUmaVez();
    d.clear();
    d.answerOk();
    telasteste::clicar(f.btnfiltrar);
    QApplication::processEvents();
    recusadoUmaVez();
    d.clear();
    telasteste::digitarESair(campo, QStringLiteral("7"), telasteste::Saida::Tab);
    EXPECT_EQ(f.lbdescricao_tipo->text(), QStringLiteral("MATERIAL DE USO"));
    telasteste::clicar(f.btnfiltrar);
    QApplication::processEvents();
    EXPECT_TRUE(d.shown().empty());
    ASSERT_TRUE(f.filtro.has_value());
    EXPECT_EQ(f.filtro->tipoItem, 7);
}

// Saved by its accelerator with a row still being typed: the row is stored
// with its stock posting before the document.
TEST_P(TelasEstoque, SaveByAcceleratorStoresTheRowBeingTyped)
{
    funcionario(1, QStringLiteral("ANA"));
    item(1, QStringLiteral("CAMISA"), "P", 3);
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_baixa_estoque_produto>();
    QApplication::setActiveWindow(t.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
    telasteste::digitar(t->edtfuncionario->codeEdit(), "1");
    ASSERT_TRUE(GravarAntesDaGrade(*t));
    const int numero = t->edtCadastro->text().toInt();
    GradeDetalhe* g = t->dbproduto;
    g->setFocus();
    QApplication::processEvents();
    celula(g, "PRODUTO", "1");
    celula(g, "QUANTIDADE", "2");
    ASSERT_TRUE(g->hasFocus());
    QTest::keyClick(g, Qt::Key_G, Qt::AltModifier);
    for (int i = 0; i < 100 && t->edtCadastro->text().toInt() == numero; ++i)
        QTest::qWait(10);
    EXPECT_EQ(t->edtCadastro->text().toInt(), numero + 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :E AND NUMERO = :N",
                     {{"N", numero}}),
              1);
    EXPECT_EQ(saldo(1), 1);
    EXPECT_TRUE(razaoFecha(1));
}

// Two dates joined on one row stay side by side with their captions, at the
// left of a wide screen; the filter's buttons answer their Alt letters.
TEST_P(TelasEstoque, InventoryDatesStayTogetherAndTheFilterTakesAltLetters)
{
    concederAcesso({"frmmov_inventario"});
    ScriptedDialogs d;
    Tfrmmov_inventario t;
    t.show();
    t.resize(1300, 650);
    QApplication::processEvents();
    t.layout()->activate();
    QLabel* rotulo = RotuloDoCampo(t.edtdata_final);
    ASSERT_NE(rotulo, nullptr);
    ASSERT_EQ(rotulo->text(), QStringLiteral("Data Final"));
    const auto x = [&t](QWidget* w) { return w->mapTo(&t, QPoint(0, 0)).x(); };
    const int fimInicial = x(t.edtdata_inicial) + t.edtdata_inicial->width();
    EXPECT_LE(x(rotulo) - fimInicial, 24);
    EXPECT_LE(x(t.edtdata_final) - (x(rotulo) + rotulo->sizeHint().width()), 24);
    EXPECT_LT(x(t.edtdata_final), t.width() / 2) << x(t.edtdata_final) << " of " << t.width();

    Tfrmmov_inventario_filtro f;
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.cbpositivo->setChecked(false);
    QTest::keyClick(&f, Qt::Key_L, Qt::AltModifier);
    for (int i = 0; i < 50 && !f.cbpositivo->isChecked(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(f.cbpositivo->isChecked());
    QTest::keyClick(&f, Qt::Key_S, Qt::AltModifier);
    for (int i = 0; i < 50 && f.isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(f.isVisible());
}

TEST_P(TelasEstoque, RequisitionByReferenceKeepsTheMaterialTheLookupChose)
{
    parametro("UTILIZA_REFERENCIA", "2");
    cliente(1, QStringLiteral("CLIENTE UM"));
    // Material 16's reference is the other one's code; 15's is as long as a reference gets.
    item(15, QStringLiteral("CABO"), "M", 20, {{"REFERENCIA", "CABO-DE-ACO-INOX-316"}, {"PRECO_VENDA", 2.0}});
    item(16, QStringLiteral("FIO"), "M", 20, {{"REFERENCIA", "15"}, {"PRECO_VENDA", 3.0}});
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_materia_prima"));
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_requisicao_materiais_cliente>();
    telasteste::mostrar(*t);
    telasteste::digitar(t->edtcliente->codeEdit(), "1");
    GradeDetalhe* g = t->dbrequisicao;
    ASSERT_EQ(g->modelo->column(0).field, QStringLiteral("REFERENCIA"));
    gradeteste::entrarNaGrade(g);
    ASSERT_GT(t->edtCadastro->text().toInt(), 0);
    // Typed, "15" is a reference; chosen in the lookup, 15 is that material.
    gradeteste::digitarCelula("15");
    EXPECT_EQ(g->dados.field("MATERIA_PRIMA").asInt(), 16);
    // Back to the reference (Left from the quantity) and F4 there.
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("QUANTIDADE"));
    QTest::keyClick(g, Qt::Key_Left);
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("REFERENCIA"));
    ConsultaRoteirizada::escolher = 15;
    QTest::keyClick(g, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(g->dados.field("MATERIA_PRIMA").asInt(), 15);
    EXPECT_EQ(g->dados.field("REFERENCIA").asString(), QStringLiteral("CABO-DE-ACO-INOX-316"));
    EXPECT_EQ(g->dados.field("DESCRICAO").asString(), QStringLiteral("CABO"));
    // The lookup closed, the screen is active again: the quantity, then Enter past the price.
    QApplication::setActiveWindow(t.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
    telasteste::digitarNaCelula(g, gradeteste::celulaUltimaLinha(g, "QUANTIDADE"), "2");
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("PRECO"));
    QTest::keyClick(g, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_FALSE(g->linhaDigitada()) << qPrintable(d.lastText());
    EXPECT_EQ(saldo(15), 18);
    EXPECT_EQ(saldo(16), 20);
    // The choice is used once: typed again, "15" is the reference.
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("REFERENCIA"));
    gradeteste::digitarCelula("15");
    EXPECT_EQ(g->dados.field("MATERIA_PRIMA").asInt(), 16);
    g->dados.cancel();
}

TEST_P(TelasEstoque, GenericMaterialTakesTheTypedDescription)
{
    cliente(1, QStringLiteral("CLIENTE UM"));
    item(1, QStringLiteral("MATERIAL DIVERSO"), "M", 10, {{"PRECO_VENDA", 1.0}});
    item(2, QStringLiteral("CABO"), "M", 10, {{"PRECO_VENDA", 2.5}});
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_requisicao_materiais_cliente>();
    telasteste::mostrar(*t);
    telasteste::digitar(t->edtcliente->codeEdit(), "1");
    GradeDetalhe* g = t->dbrequisicao;
    gradeteste::entrarNaGrade(g);
    ASSERT_GT(t->edtCadastro->text().toInt(), 0);
    // Code -> the description after typing one, and the column Enter on the
    // code lands on (1: the description, 3: passed over to the quantity).
    const struct {
        const char* codigo;
        const char* esperada;
        int coluna;
    } casos[] = {{"1", "PARAFUSO ESPECIAL", 1}, {"2", "CABO", 3}};
    for (const auto& c : casos) {
        ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("MATERIA_PRIMA")) << c.codigo;
        gradeteste::digitarCelula(QString::fromLatin1(c.codigo));
        EXPECT_EQ(g->currentIndex().column(), c.coluna) << c.codigo;
        telasteste::digitarNaCelula(g, gradeteste::celulaUltimaLinha(g, "DESCRICAO"), "parafuso especial");
        EXPECT_EQ(g->dados.field("DESCRICAO").asString(), QString::fromLatin1(c.esperada)) << c.codigo;
        telasteste::digitarNaCelula(g, gradeteste::celulaUltimaLinha(g, "QUANTIDADE"), "1");
        ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("PRECO")) << c.codigo;
        QTest::keyClick(g, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_FALSE(g->linhaDigitada()) << c.codigo << qPrintable(d.lastText());
        EXPECT_EQ(ler("SELECT DESCRICAO FROM IT_REQUISICAO_MATERIAL_CLIENTE WHERE EMPRESA = :E AND MATERIA_PRIMA = :M",
                      {{"E", EmpresaAtual}, {"M", QString::fromLatin1(c.codigo).toInt()}}),
                  QString::fromLatin1(c.esperada));
    }
}

TEST_P(TelasEstoque, MaterialEntryWithTheUsersEmployee)
{
    parametro("USA_USUARIO_CADASTRO_FUNC", "2");
    {
        // A user without an employee cannot use the screen.
        ScriptedDialogs d;
        d.answerOk();
        auto t = abrir<Tfrmmov_entrada_estoque_material>();
        QApplication::processEvents();
        EXPECT_EQ(d.lastText(),
                  QStringLiteral("O usuário logado no sistema não está vinculado à nenhum funcionário! Verifique..."));
        EXPECT_FALSE(t->isVisible());
    }
    funcionario(4, QStringLiteral("BRUNO"), UsuarioAtual);
    item(1, QStringLiteral("LINHA"), "M", 0);
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_entrada_estoque_material>();
    telasteste::mostrar(*t);
    EXPECT_FALSE(t->edtfuncionario->isEnabled());
    EXPECT_EQ(t->query1->field("FUNCIONARIO").asInt(), 4);
    // The grid follows the header's fields in the order of entry.
    bool grade = false;
    for (QWidget* w = t->edtemissao->nextInFocusChain(); w && w != t->btnGravar; w = w->nextInFocusChain())
        grade = grade || w == t->dbmaterial;
    EXPECT_TRUE(grade);
    GradeDetalhe* g = t->dbmaterial;
    gradeteste::entrarNaGrade(g);
    ASSERT_GT(t->edtCadastro->text().toInt(), 0);
    gradeteste::digitarCelula("1");
    // A material chosen with no quantity enters one; Enter on it stores the row.
    EXPECT_EQ(g->dados.field("QUANTIDADE").asDouble(), 1.0);
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("QUANTIDADE"));
    QTest::keyClick(g, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_FALSE(g->linhaDigitada()) << qPrintable(d.lastText());
    EXPECT_EQ(saldo(1), 1);
    EXPECT_TRUE(razaoFecha(1));
}

// A stored item row of the product entry, the product issue and the material
// entry: another station puts it under a cost centre after the grid read it,
// and the user then changes its quantity. The change is refused with the
// frame's message, the cost centre and the stock stay as they are, and the
// quantity typed again then goes through.
TEST_P(TelasEstoque, AColumnAnotherStationChangedRefusesTheRowsChange)
{
    concederAcesso({"frmmov_entrada_estoque_produto", "frmmov_entrada_estoque_material"});
    funcionario(1, QStringLiteral("ANA"));
    centroCusto(4, QStringLiteral("PRODUCAO"));
    item(1, QStringLiteral("CAMISA"), "P", 10);
    item(2, QStringLiteral("LINHA"), "M", 10);
    const auto caso = [&](auto tela, GradeDetalhe* g, const char* tabela, const char* codigo, double saldoDepois) {
        SCOPED_TRACE(tabela);
        ScriptedDialogs d;
        telasteste::mostrar(*tela);
        telasteste::digitar(tela->edtfuncionario->codeEdit(), "1");
        gradeteste::entrarNaGrade(g);
        gradeteste::digitarCelula(QString::fromLatin1(codigo));
        ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("QUANTIDADE"));
        gradeteste::digitarCelula("2");
        ASSERT_FALSE(g->linhaDigitada()) << qPrintable(d.lastText());
        const QString item = QStringLiteral("SELECT CAST(QUANTIDADE AS INTEGER) || '|' || COALESCE(CENTRO_CUSTO, 0) "
                                            "FROM %1 WHERE EMPRESA = :E")
                                 .arg(QString::fromLatin1(tabela));
        gradeteste::naPrimeiraLinha(g, "QUANTIDADE");
        executar(QStringLiteral("UPDATE %1 SET CENTRO_CUSTO = 4 WHERE EMPRESA = :E").arg(QString::fromLatin1(tabela)),
                 {{"E", EmpresaAtual}});
        d.answerOk();
        gradeteste::digitarEDescer(g, QStringLiteral("3"));
        EXPECT_EQ(d.lastText(), QStringLiteral("O Item foi alterado por outro usuário. Verifique..."));
        EXPECT_EQ(ler(item, {{"E", EmpresaAtual}}), QStringLiteral("2|4"));
        EXPECT_EQ(saldo(QString::fromLatin1(codigo).toInt()), saldoDepois);
        // The grid shows the stored row: the change typed again is kept.
        gradeteste::naPrimeiraLinha(g, "QUANTIDADE");
        gradeteste::digitarEDescer(g, QStringLiteral("3"));
        EXPECT_EQ(ler(item, {{"E", EmpresaAtual}}), QStringLiteral("3|4"));
        g->cancelar();
    };
    {
        auto t = abrir<Tfrmmov_entrada_estoque_produto>();
        caso(t.get(), t->dbproduto, "IT_ENTRADA_ESTOQUE_PRODUTO", "1", 12);
    }
    {
        auto t = abrir<Tfrmmov_baixa_estoque_produto>();
        caso(t.get(), t->dbproduto, "IT_BAIXA_ESTOQUE_PRODUTO", "1", 11);
    }
    {
        auto t = abrir<Tfrmmov_entrada_estoque_material>();
        caso(t.get(), t->dbmaterial, "IT_ENTRADA_ESTOQUE_MATERIAL", "2", 12);
    }
}

KELMARIS_ON_BOTH_ENGINES(TelasEstoque);
