// The requisition, equipment, product entry and adjustment screens: what a
// user types reaches stock and the production order, and comes back out.
#include "tests/support/grade_teste.h"
#include "printing/ficha_requisicao_material.h"
#include "stock/tests/estoque_teste.h"
#include "stock/ucad_equipamento.h"
#include "stock/umov_acerto_estoque_materia_prima.h"
#include "stock/umov_entrada_estoque_produto.h"
#include "stock/umov_requisicao_materiais.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace {

// Drives the screens by keys, focus moves and direct calls, then compares the grid, the dialogs
// and the database with worked quantities. The base fixture supplies the data helpers; this one
// adds access rights, employee 1 and ways to open a screen, move the focus and read what an order
// item had written off. A test queues the reply to a dialog before the step that raises it and
// reads the text afterwards. Steps within a test build on one another, so a row stored early is
// the start of a later change or deletion.
class TelasRequisicao : public TesteEstoque {
protected:
    void SetUp() override
    {
        TesteEstoque::SetUp();
        concederAcesso({"frmmov_requisicao_materiais", "frmcad_equipamento", "frmmov_entrada_estoque_produto",
                        "frmmov_acerto_estoque_materia_prima"});
        funcionario(1, QStringLiteral("ANA"));
    }
    // Shows the screen before handing it over, as focus and key events need a visible widget. The
    // caller owns it, so it is destroyed when the test ends, even when a failed ASSERT returns
    // early.
    template <class T> std::unique_ptr<T> abrir()
    {
        auto t = std::make_unique<T>();
        t->show();
        return t;
    }
    // The focus moved as a user moves it: the field left runs its rules.
    void focar(QWidget& tela, QWidget* campo)
    {
        // Keyboard focus goes to widgets of the active window, so the screen is activated first;
        // without that the focus events that run the field rules might not be sent.
        QApplication::setActiveWindow(&tela);
        campo->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    double baixada(int ordem, int seq)
    {
        // Only the order and the item are passed though the SQL also names :E, so binding the
        // company is left to the base helper.
        return numero("SELECT QUANTIDADE_BAIXADA FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S",
                      {{"N", ordem}, {"S", seq}});
    }
};

} // namespace

// Follows one material with 30 in stock. Storing 5 leaves 25 and writes off 5 on the order;
// changing to 8 leaves 22 and 8, counted from the original 30 and not from 25; deleting brings
// back 30 and 0.
TEST_P(TelasRequisicao, ARequisitionOfAProductionOrderStoredChangedAndDeletedLeavesEverythingAsItWas)
{
    parametro("USA_ORDEM_PRODUCAO_REQUISICAO", "2");
    // The average cost is 0 and the last purchase cost 1.25, so the 1.25 expected in the grid
    // tells the two apart.
    item(1, QStringLiteral("ARAME"), "M", 30, {{"COMPRA_CUSTO_MEDIO", 0.0}, {"COMPRA_ULTIMO_CUSTO", 1.25}});
    executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, STATUS, QUANTIDADE) VALUES (:E, 4, 'Pendente', 10)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE_TOTAL, QUANTIDADE_BAIXADA) "
             "VALUES (:E, 4, 1, 1, 12, 0)",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_requisicao_materiais>();
    telasteste::mostrar(*t);
    EXPECT_TRUE(t->dbrequisicao->isColumnHidden(0) == false);
    telasteste::digitar(t->edtfuncionario->codeEdit(), "1");
    GradeDetalhe* g = t->dbrequisicao;
    // Entering the grid also stores the header, so the requisition has its number from here on;
    // the final deletion is checked by that number.
    gradeteste::entrarNaGrade(g);
    const int numeroRequisicao = t->numeroDocumento();
    ASSERT_GT(numeroRequisicao, 0);
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("MATERIA_PRIMA"));
    // digitarCelula types the value and leaves the cell, so the next check looks at the column the
    // cursor moved to. Those checks are ASSERTs because keys sent to the wrong cell would make the
    // later results meaningless.
    gradeteste::digitarCelula("1");
    EXPECT_EQ(g->dados.field("DESCRICAO").asString(), QStringLiteral("ARAME"));
    EXPECT_EQ(g->dados.field("ULTIMO_CUSTO").asDouble(), 1.25);
    // Code 1 is the generic material: Enter keeps its description.
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("DESCRICAO"));
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("QUANTIDADE"));
    gradeteste::digitarCelula("5");
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
    // Without an order the user is asked (Enter past the order, the row's
    // last cell); "Não" keeps nothing.
    d.answer(ui::Button::No);
    QTest::keyClick(g, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("Ordem de Produção não informada. Gravar o registro mesmo assim?"));
    EXPECT_EQ(saldo(1), 30);
    // The row went; Down opens a new one, typed again with its order.
    ASSERT_EQ(g->modelo->rowCount(), 0);
    QTest::keyClick(g, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("MATERIA_PRIMA"));
    gradeteste::digitarCelula("1");
    QTest::keyClick(g, Qt::Key_Return);
    gradeteste::digitarCelula("5");
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
    // The order is the row's last cell, so leaving it stores the row: 30 - 5 = 25 in stock and 5
    // on item 1 of order 4. A false linhaDigitada means no typed row is still waiting to be
    // stored.
    gradeteste::digitarCelula("4");
    ASSERT_FALSE(g->linhaDigitada()) << qPrintable(d.lastText());
    EXPECT_EQ(saldo(1), 25);
    EXPECT_EQ(baixada(4, 1), 5);
    // Up goes back from the new row to the stored one.
    QTest::keyClick(g, Qt::Key_Up);
    QApplication::processEvents();
    // The stored quantity times the last cost: 5 x 1.25 = 6.25.
    EXPECT_EQ(g->dados.field("TOTAL_ULTIMO_CUSTO").asDouble(), 6.25);
    // The stored item's order cannot change.
    d.answerOk();
    telasteste::digitarNaCelula(g, gradeteste::celulaUltimaLinha(g, "NUMERO_ORDEM_PRODUCAO"), "9");
    EXPECT_EQ(d.lastText(), QStringLiteral("O registro já foi gravado na requisição. Para alterar o número da ordem de "
                                           "produção é necessário excluir o item e lançar o mesmo novamente."));
    // Enter went on to a new row; Up goes back to the stored one, its order kept.
    QTest::keyClick(g, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(g->dados.field("NUMERO_ORDEM_PRODUCAO").asInt(), 4);
    // The quantity typed again, and Enter past the order stores the change.
    telasteste::digitarNaCelula(g, gradeteste::celulaUltimaLinha(g, "QUANTIDADE"), "8");
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
    QTest::keyClick(g, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_FALSE(g->linhaDigitada()) << qPrintable(d.lastText());
    EXPECT_EQ(saldo(1), 22);
    EXPECT_EQ(baixada(4, 1), 8);
    // Deleting the requisition gives every item back.
    d.answer(ui::Button::Yes);
    t->excluir();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM REQUISICAO_MATERIAL WHERE EMPRESA = :E AND NUMERO = :N",
                     {{"N", numeroRequisicao}}),
              0);
    EXPECT_EQ(saldo(1), 30);
    EXPECT_EQ(baixada(4, 1), 0);
    // The order began as Pendente and must read so again once its only issue is gone.
    EXPECT_EQ(ler("SELECT STATUS FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 4", {{"E", EmpresaAtual}}),
              QStringLiteral("Pendente"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_REQUISICAO_MATERIAL_BAIXA WHERE EMPRESA = :E"), 0);
    EXPECT_TRUE(razaoFecha(1));
}

// The account column of the requisition grid lists expense accounts (and
// those of no kind): an income account typed there is no account, emptied
// with its description; an expense one typed is taken.
TEST_P(TelasRequisicao, AnAccountTypedInTheGridIsHeldToTheKindItsLookupLists)
{
    parametro("USA_PLANO_CONTAS_REQUISICAO", "2");
    for (const auto& [conta, descricao, tipo] : {std::tuple{"02.01.01.01.001", "COMPRAS", "Despesa"},
                                                 std::tuple{"01.01.01.01.001", "VENDAS", "Receita"}})
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) VALUES "
                 "(:E, :C, :D, 'Analítico', :T)",
                 {{"E", EmpresaAtual}, {"C", conta}, {"D", descricao}, {"T", tipo}});
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_requisicao_materiais>();
    telasteste::mostrar(*t);
    focar(*t, t->edtfuncionario->codeEdit());
    telasteste::digitar(t->edtfuncionario->codeEdit(), "1");
    GradeDetalhe* g = t->dbrequisicao;
    // The cast gives access to column(), which tells the field behind each column. It is
    // unchecked, so the grid has to keep a model of this type.
    const auto* m = static_cast<const ui::DataTableModel*>(g->model());
    int coluna = 0;
    // The column is found by its field and not by a fixed position, so reordering the grid does
    // not break the test. If it is absent, coluna ends at columnCount and the next check stops the
    // test.
    while (coluna < m->columnCount() && m->column(coluna).field != QLatin1String("PLANO_CONTAS"))
        ++coluna;
    ASSERT_LT(coluna, m->columnCount());
    // Into the grid by a click: the requisition is stored and a row opened.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    ASSERT_GT(m->rowCount(), 0) << d.lastText().toStdString();
    // An income account is registered but not one the column takes; an
    // account not registered is told so, with F3's hint. Refused, the row
    // gets no account (the cell shows what the row holds, as the grid shows
    // every value it refuses).
    struct Caso {
        const char* digitado;
        const char* conta;
        const char* descricao;
        // Null means the code is accepted, and the loop then expects no dialog at all.
        const char* recusa;
    };
    // The accepted code comes last, so it also shows that the grid still takes a good account
    // after two refusals.
    const Caso casos[] = {
        {"01.01.01.01.001", "", "", "O código 01.01.01.01.001 está cadastrado, mas não é aceito em Plano Contas. Verifique..."},
        {"09.09.09.09.009", "", "",
         "O código 09.09.09.09.009 não está cadastrado em Plano Contas. Verifique...\r\nF3 - Abre tela de cadastro"},
        {"02.01.01.01.001", "02.01.01.01.001", "COMPRAS", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        // Drops the dialogs of the earlier cases; otherwise the check for no dialog in the
        // accepted case would see the two refusals.
        d.clear();
        if (c.recusa)
            d.answerOk();
        const QModelIndex celula = m->index(std::max(0, m->rowCount() - 1), coluna);
        // Tab leaves the cell, which is what puts the typed code through the account check.
        telasteste::digitarNaCelula(g, celula, QString::fromLatin1(c.digitado), Qt::Key_Tab);
        EXPECT_EQ(g->dados.field("PLANO_CONTAS").asString().trimmed(), QString::fromLatin1(c.conta));
        EXPECT_EQ(g->dados.field("DESCRICAO_PLANO_CONTAS").asString().trimmed(), QString::fromLatin1(c.descricao));
        if (!c.recusa) {
            EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
            continue;
        }
        EXPECT_EQ(d.lastText(), QString::fromUtf8(c.recusa));
    }
}

// Separates two ways of saving: GravarAntesDaGrade stores the header without asking and leaves it
// Pendente, while gravar with the Button trigger asks and, on Yes, makes it Concluído. In between,
// sales order 15 must survive both an unknown number and an emptied field.
TEST_P(TelasRequisicao, FinishingIsAskedOnlyWhenTheUserSavesAndTheSalesOrderIsChecked)
{
    parametro("USA_PEDIDO_VENDA_REQUISICAO", "2");
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO) VALUES (:E, 15)", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_requisicao_materiais>();
    EXPECT_TRUE(t->edtpedido_venda->isVisibleTo(t.get()));
    telasteste::digitar(t->edtfuncionario->codeEdit(), "1");
    focar(*t, t->edtpedido_venda);
    telasteste::digitar(t->edtpedido_venda, "15");
    // Moving on to another field leaves the order field, so its check has run before the save.
    focar(*t, t->edtemissao);
    ASSERT_TRUE(GravarAntesDaGrade(*t));
    const int n = t->numeroDocumento();
    EXPECT_EQ(t->lbstatus->text(), QStringLiteral("Pendente"));
    // The column name is put into the SQL text because a bind parameter can stand only for a
    // value. The requisition number is captured by value, so each call reads the same row.
    const auto campo = [this, n](const char* c) {
        return ler(QStringLiteral("SELECT %1 FROM REQUISICAO_MATERIAL WHERE EMPRESA = :E AND NUMERO = :N")
                       .arg(QString::fromLatin1(c)),
                   {{"E", EmpresaAtual}, {"N", n}});
    };
    EXPECT_EQ(campo("PEDIDO_VENDA"), QStringLiteral("15"));
    EXPECT_EQ(campo("USUARIO_SISTEMA"), QStringLiteral("1"));
    // An unknown order is refused and the stored one stays; emptied, it stays too.
    d.answerOk();
    focar(*t, t->edtpedido_venda);
    telasteste::digitar(t->edtpedido_venda, "99");
    focar(*t, t->edtemissao);
    EXPECT_EQ(d.lastText(), QStringLiteral("Número do Pedido de Venda Inválido. Verifique..."));
    focar(*t, t->edtpedido_venda);
    telasteste::digitar(t->edtpedido_venda, "");
    focar(*t, t->edtemissao);
    ASSERT_TRUE(GravarAntesDaGrade(*t));
    EXPECT_EQ(campo("PEDIDO_VENDA"), QStringLiteral("15"));
    EXPECT_EQ(campo("STATUS"), QStringLiteral("Pendente"));
    // The user's own "Gravar" asks, and "Sim" finishes it.
    d.answer(ui::Button::Yes);
    t->btnGravar->setFocus();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QStringLiteral("Desejas Finalizar a Requisição de Materiais ?"));
    EXPECT_EQ(campo("STATUS"), QStringLiteral("Concluído"));
}

// The first record is proposed as 1 and, once saved, the screen moves on to 2. Customer 7 exists
// and 8 does not: 8 is refused on leaving the field, while an empty code is refused only on
// saving.
TEST_P(TelasRequisicao, EquipmentIsNumberedFromOneAndNeedsAKnownCustomer)
{
    cliente(7, QStringLiteral("METALURGICA"));
    ScriptedDialogs d;
    auto t = abrir<Tfrmcad_equipamento>();
    EXPECT_EQ(t->edtCadastro->text(), QStringLiteral("1"));
    telasteste::digitar(t->edtdescricao, "prensa");
    focar(*t, t->edtcliente->codeEdit());
    telasteste::digitar(t->edtcliente->codeEdit(), "8");
    // Dialogs are counted from here: one more proves a single refusal, and the same count later
    // proves that leaving the emptied field raises none.
    const size_t antesCodigo = d.shown().size();
    // An unknown customer is refused naming the field, the typing kept and
    // the focus back; emptied, the save stops at the customer.
    d.answerOk();
    focar(*t, t->edtdescricao);
    ASSERT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 8 não está cadastrado em Cliente")))
        << d.lastText().toStdString();
    EXPECT_EQ(t->edtcliente->codeEdit()->text(), "8");
    EXPECT_EQ(QApplication::focusWidget(), t->edtcliente->codeEdit());
    telasteste::digitar(t->edtcliente->codeEdit(), "");
    focar(*t, t->edtdescricao);
    EXPECT_EQ(d.shown().size(), antesCodigo + 1);
    d.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QStringLiteral("Cliente do Equipamento não informado. Preencha o campo para poder salvar o "
                                           "registro..."));
    focar(*t, t->edtcliente->codeEdit());
    telasteste::digitar(t->edtcliente->codeEdit(), "7");
    focar(*t, t->edtdescricao);
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(ler("SELECT DESCRICAO || '/' || CLIENTE FROM EQUIPAMENTO WHERE EMPRESA = :E AND CADASTRO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("PRENSA/7"));
    EXPECT_EQ(t->edtCadastro->text(), QStringLiteral("2"));
    // Equipment a requisition item is charged to stays.
    executar("INSERT INTO IT_REQUISICAO_MATERIAL (EMPRESA, NUMERO, SEQ, EQUIPAMENTO) VALUES (:E, 1, 1, 1)",
             {{"E", EmpresaAtual}});
    // The screen has moved on to new code 2, so equipment 1 is loaded again before its deletion is
    // tried.
    t->carregar(1);
    d.answerOk();
    t->excluir();
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Exclusão não permitida"))) << d.lastText().toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM EQUIPAMENTO WHERE EMPRESA = :E"), 1);
}

// A code typed beyond the sequence is taken as it is, without a question.
TEST_P(TelasRequisicao, EquipmentTakesACodeBeyondTheSequenceWithoutAsking)
{
    cliente(7, QStringLiteral("METALURGICA"));
    ScriptedDialogs d;
    auto t = abrir<Tfrmcad_equipamento>();
    focar(*t, t->edtCadastro);
    // Selected so that the 9 replaces the proposed number instead of being added to it.
    t->edtCadastro->selectAll();
    telasteste::digitar(t->edtCadastro, "9");
    focar(*t, t->edtdescricao);
    EXPECT_TRUE(d.shown().empty()) << qPrintable(d.lastText());
    telasteste::digitar(t->edtdescricao, "torno");
    focar(*t, t->edtcliente->codeEdit());
    telasteste::digitar(t->edtcliente->codeEdit(), "7");
    focar(*t, t->edtdescricao);
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(ler("SELECT CADASTRO || '/' || DESCRICAO FROM EQUIPAMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringLiteral("9/TORNO"));
}

// One CAMISA takes 0.5 of TECIDO, so an entry of 10 raises the product from 0 to 10 and lowers the
// material by 10 x 0.5 = 5, from 20 to 15. Deleting the item undoes both, back to 0 and 20.
TEST_P(TelasRequisicao, ProductEntryTypedInTheGridIssuesItsComposition)
{
    parametro("BAIXA_ESTOQUE_COMPOSICAO", "2");
    item(1, QStringLiteral("CAMISA"), "P", 0);
    item(5, QStringLiteral("TECIDO"), "M", 20);
    executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, QUANTIDADE) VALUES (:E, 1, 1, 5, 0.5)",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_entrada_estoque_produto>();
    telasteste::mostrar(*t);
    telasteste::digitar(t->edtfuncionario->codeEdit(), "1");
    telasteste::digitar(t->edtordem_producao, "123");
    GradeDetalhe* g = t->dbproduto;
    gradeteste::entrarNaGrade(g);
    ASSERT_GT(t->numeroDocumento(), 0);
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("PRODUTO"));
    // A material typed as a product is refused and the code emptied.
    d.answerOk();
    // Item 5 is registered as M and not P, so this is a known code of the wrong kind. The cursor
    // still moves on to the quantity, which is why Left is needed next.
    gradeteste::digitarCelula("5");
    EXPECT_TRUE(g->dados.field("PRODUTO").isNull());
    // Back to the code (Left from the quantity); the quantity, the row's
    // last cell, stored by Enter.
    QTest::keyClick(g, Qt::Key_Left);
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("PRODUTO"));
    gradeteste::digitarCelula("1");
    ASSERT_EQ(gradeteste::colunaAtual(g), QStringLiteral("QUANTIDADE"));
    gradeteste::digitarCelula("10");
    ASSERT_FALSE(g->linhaDigitada()) << qPrintable(d.lastText());
    // Storing the last cell went on to a new row, so Up returns to the stored one; the Delete key
    // below acts on the current row.
    QTest::keyClick(g, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(saldo(1), 10);
    EXPECT_EQ(saldo(5), 15);
    EXPECT_EQ(ler("SELECT ORDEM_PRODUCAO FROM ENTRADA_ESTOQUE_PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringLiteral("123"));
    d.answer(ui::Button::Yes);
    QTest::keyClick(g, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("Confirma a exclusão permanente do Item da Entrada do Produto ?"));
    EXPECT_EQ(saldo(1), 0);
    EXPECT_EQ(saldo(5), 20);
    for (int p : {1, 5})
        EXPECT_TRUE(razaoFecha(p)) << p;
}

TEST_P(TelasRequisicao, AdjustmentScreenRefusesBadInputAndStoresACount)
{
    item(1, QStringLiteral("ARAME"), "M", 10);
    item(2, QStringLiteral("CAMISA"), "P", 0);
    ScriptedDialogs d;
    auto t = abrir<Tfrmmov_acerto_estoque_materia_prima>();
    d.answerOk();
    telasteste::digitar(t->edtmateria_prima, "2");
    t->saiuMaterial();
    EXPECT_EQ(d.lastText(), QStringLiteral("O Item  CAMISA\restá configurado somente como Produto. Para utilizá-lo, "
                                           "configure-o para Matéria-Prima."));
    EXPECT_TRUE(t->edtdescricao->text().isEmpty());
    telasteste::digitar(t->edtmateria_prima, "1");
    t->saiuMaterial();
    // Three decimals after a comma: this is the balance of 10, not ten thousand.
    EXPECT_EQ(t->edtsaldo->text(), QStringLiteral("10,000"));
    struct Caso {
        int tipo;
        const char *quantidade, *custo, *mensagem;
    };
    // Each field has two messages: text that is no number is "Inválido", while a number that is
    // not allowed, 0 for the quantity or -1 for the cost, is "não Informado ou Inválido". Each
    // case spoils one field and keeps the other good, so the message shows which check stopped the
    // save.
    const Caso recusas[] = {
        {0, "x", "1", "Quantidade do Material Inválido. Verifique..."},
        {1, "0", "1", "Quantidade do Material não Informado ou Inválido. Verifique..."},
        {2, "3", "abc", "Custo Padrão do Material Inválido. Verifique..."},
        {2, "3", "-1", "Custo Padrão do Material não Informado ou Inválido. Verifique..."},
    };
    for (const Caso& c : recusas) {
        t->cbtipo->setCurrentIndex(c.tipo);
        t->edtquantidade->setText(QString::fromLatin1(c.quantidade));
        t->edtcusto->setText(QString::fromLatin1(c.custo));
        d.answerOk();
        t->btnGravarClick();
        EXPECT_EQ(d.lastText(), QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTO_ESTOQUE_MATERIA_PRIMA WHERE EMPRESA = :E"), 0);
    t->cbtipo->setCurrentIndex(2);
    // Decimal commas, as a user types them: 7,5 has to be read as 7.5.
    t->edtquantidade->setText(QStringLiteral("7,5"));
    t->edtcusto->setText(QStringLiteral("2,25"));
    t->btnGravarClick();
    EXPECT_EQ(saldo(1), 7.5);
    EXPECT_EQ(numero("SELECT PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 1"), 2.25);
    EXPECT_TRUE(t->edtmateria_prima->text().isEmpty());
    EXPECT_TRUE(razaoFecha(1));
}

// The half page needs both no detail text and at most 20 items. So 21 items without details give a
// full page, 20 without details a half page, and 20 with details a full page again.
TEST_P(TelasRequisicao, RequisitionPrintsOnAHalfPageOnlyWithoutRemarksAndUpToTwentyItems)
{
    item(1, QStringLiteral("ARAME"), "M", 100);
    cliente(3, QStringLiteral("CONSTRUTORA"));
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE) VALUES (:E, 15, 3)", {{"E", EmpresaAtual}});
    executar("INSERT INTO REQUISICAO_MATERIAL (EMPRESA, NUMERO, EMISSAO, FUNCIONARIO, PEDIDO_VENDA) "
             "VALUES (:E, 9, '2024-03-15', 1, 15)",
             {{"E", EmpresaAtual}});
    // The number is padded to two digits so that ARAME 01 is not found inside another line, as
    // ARAME 1 would be in ARAME 10. Each item has quantity 2, giving a total of 42 for 21 items
    // and 40 for 20.
    for (int s = 1; s <= 21; ++s)
        executar("INSERT INTO IT_REQUISICAO_MATERIAL (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, QUANTIDADE, "
                 "DETALHAMENTO) VALUES (:E, 9, :S, 1, :D, 2, 'PARA A OBRA')",
                 {{"E", EmpresaAtual}, {"S", s}, {"D", QStringLiteral("ARAME %1").arg(s, 2, 10, QLatin1Char('0'))}});
    const auto textos = [](FichaRequisicaoMaterial& f) {
        QStringList r;
        const auto documento = f.relatorio().generate();
        for (const auto& p : documento->pages)
            for (const auto& i : p.items)
                if (!i.text.trimmed().isEmpty())
                    r << i.text.trimmed();
        return r;
    };
    struct Caso {
        int removidos;
        bool detalhamento, meia;
    };
    // The order matters: the deleted item is not put back, so the case with all 21 has to come
    // first. The third case deletes again and finds nothing left to remove.
    for (const Caso c : {Caso{0, false, false}, Caso{1, false, true}, Caso{1, true, false}}) {
        if (c.removidos)
            executar("DELETE FROM IT_REQUISICAO_MATERIAL WHERE EMPRESA = :E AND NUMERO = 9 AND SEQ = 21",
                     {{"E", EmpresaAtual}});
        FichaRequisicaoMaterial f(EmpresaAtual, 9, c.detalhamento);
        ASSERT_TRUE(f.encontrado());
        EXPECT_EQ(f.meiaPagina(), c.meia) << c.removidos << c.detalhamento;
        const auto documento = f.relatorio().generate();
        // Two copies share one sheet; the full page sums to two decimals.
        EXPECT_EQ(documento->paper, QPageSize::A4);
        EXPECT_EQ(documento->pageCount(), 1);
        const QStringList t = textos(f);
        const QString todos = t.join(QLatin1Char('|'));
        for (const char* e : {"Requisição de Materiais Nº", "15/03/2024", "ANA", "CONSTRUTORA", "ARAME 01"})
            EXPECT_TRUE(todos.contains(QString::fromUtf8(e))) << e << todos.toStdString();
        // count matches whole entries. On the half page the first item appears twice, once for
        // each copy, though the document is still one page.
        EXPECT_EQ(t.count(QStringLiteral("ARAME 01")), c.meia ? 2 : 1);
        EXPECT_EQ(t.contains(QStringLiteral("PARA A OBRA")), c.detalhamento);
        // The total 20 x 2 = 40 prints as 40,000 on the half page and 40,00 on the full one; 21 x
        // 2 = 42 prints as 42,00.
        EXPECT_TRUE(t.contains(c.meia ? QStringLiteral("40,000") : c.removidos ? QStringLiteral("40,00") : QStringLiteral("42,00")))
            << todos.toStdString();
    }
    EXPECT_FALSE(FichaRequisicaoMaterial(EmpresaAtual, 10, false).encontrado());
}

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters, so
// without this line none of those above would run.
KELMARIS_ON_BOTH_ENGINES(TelasRequisicao);
