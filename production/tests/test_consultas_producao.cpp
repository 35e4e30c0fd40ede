// The production lookups: the order lookup's filters, sales-order joins,
// orders and typed searches over its in-memory list, and the lot lookup's
// closed lots, reference filter and descriptions.
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "platform/db/transaction.h"
#include "production/ordem_producao.h"
#include "production/telas_production.h"
#include "production/ucons_lote_producao.h"
#include "production/ucons_ordem_producao.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

namespace {

// Fixture for the lookups. It keeps one set of orders, made on request by ordens(), and helpers
// that turn a list into short strings, so a whole result and its order are compared at once.
class ConsultasProducao : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        e = {{"E", EmpresaAtual}};
    }
    // Orders 3 (two items wholly written off), 4 (one item half done, two
    // sales orders) and 6 (closed, no items).
    void ordens()
    {
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 70, 'ZAPATA CONFECCOES')", e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 71, 'ALFA MODAS')", e);
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, TOTAL) VALUES (:E, 100, 70, 250)", e);
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, TOTAL) VALUES (:E, 101, 71, 80)", e);
        executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, NUMERO_ORDEM_PRODUCAO, STATUS, PREVISAO_EMBARQUE) "
                 "VALUES (:E, 3, '01/12', 'Pendente', '2024-12-01')",
                 e);
        executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, NUMERO_ORDEM_PRODUCAO, STATUS, PREVISAO_EMBARQUE) "
                 "VALUES (:E, 4, '02/01', 'Pendente', '2024-01-02')",
                 e);
        executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, NUMERO_ORDEM_PRODUCAO, STATUS) "
                 "VALUES (:E, 6, 'B-77', 'Fechada')",
                 e);
        // Order 3 has 10 of 10 written off on both items, order 4 has 2 of 5 on its one item. The
        // items of order 3 name sales order 100, though no link row below does.
        for (auto [numero, seq, quantidade, baixada, pedido] :
             {std::tuple{3, 1, 10, 10, 100}, std::tuple{3, 2, 10, 10, 100}, std::tuple{4, 1, 5, 2, 101}})
            executar("INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_BAIXADA, "
                     "PEDIDO_NUMERO) VALUES (:E, :N, :S, :Q, :B, :P)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"Q", quantidade}, {"B", baixada}, {"P", pedido}});
        // The sequence comes from the number itself: 100 gives 1 and 101 gives 2. Order 4 is
        // linked to both sales orders while its item names just 101, which tells the two joins
        // apart.
        for (int pedido : {100, 101})
            executar("INSERT INTO IT_ORDEM_PRODUCAO_PEDIDOS (EMPRESA, ORDEM_PRODUCAO, PEDIDO, SEQ) "
                     "VALUES (:E, 4, :P, :P - 99)",
                     {{"E", EmpresaAtual}, {"P", pedido}});
        // Another company's order of the same number is never listed.
        outraEmpresa_ = testsupport::novaEmpresa();
        executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, STATUS) VALUES (:E, 4, 'Fechada')",
                 {{"E", outraEmpresa_}});
    }
    void TearDown() override
    {
        // Zero means ordens() did not run and there is no second company to clear. That company's
        // order is outside EmpresaAtual, so it is deleted here by its own code.
        if (outraEmpresa_)
            executar("DELETE FROM ORDEM_PRODUCAO WHERE EMPRESA = :E", {{"E", outraEmpresa_}});
        TesteComModulo::TearDown();
    }
    // The rows in the order shown: "order/sales order/customer name".
    static QStringList listadas(db::MemoryTable& t)
    {
        // Walks the table in its current index order and leaves the cursor past the last row, so a
        // test that needs a current row must position again afterwards.
        QStringList r;
        for (t.first(); !t.eof(); t.next())
            r << t.field("NUMERO").asString() + "/" + t.field("PEDIDO").asString() + "/" +
                     t.field("NOME_CLIENTE").asString().trimmed();
        return r;
    }
    // Reads the list without the screen, into a fresh table each time. With porItem the sales
    // orders come from the items, otherwise from the link rows.
    QStringList lidas(bool porItem, FiltroOrdemProducao filtro)
    {
        db::MemoryTable t;
        PrepararTabelaOrdensProducao(t);
        db::Transaction tr(banco);
        LerOrdensProducao(tr, EmpresaAtual, porItem, filtro, t);
        tr.commit();
        // The index makes the order of the rows fixed, so the expected lists do not depend on how
        // the engine returned them.
        t.setIndexName("NUMERO");
        return listadas(t);
    }
    QVariantMap e;
    // Code of the second company; zero until ordens() makes one.
    int outraEmpresa_ = 0;
};

// Checks the next order number, then which orders each filter lets through and where their sales
// orders come from.
TEST_P(ConsultasProducao, OrderFiltersAndSalesOrderJoins)
{
    {
        db::Transaction tr(banco);
        // With no orders stored the numbering starts at 1.
        EXPECT_EQ(ProximoNumeroOrdemProducao(tr, EmpresaAtual), 1);
    }
    ordens();
    {
        // Both lines draw from one sequence of the company's own.
        db::Transaction tr(banco);
        // The highest number of this company is 6, so the next is 7, although order numbers 1, 2
        // and 5 are free.
        EXPECT_EQ(ProximoNumeroOrdemProducao(tr, EmpresaAtual), 7);
    }
    // Linked sales orders: an order of two is listed once with each.
    EXPECT_EQ(lidas(false, FiltroOrdemProducao::Pendentes),
              (QStringList{"4/100/ZAPATA CONFECCOES", "4/101/ALFA MODAS"}));
    // Orders 3 and 6 have no link rows and are still listed, with sales order and customer empty.
    EXPECT_EQ(lidas(false, FiltroOrdemProducao::Todos),
              (QStringList{"3//", "4/100/ZAPATA CONFECCOES", "4/101/ALFA MODAS", "6//"}));
    // Order 3 appears here no more than under Pendentes: its items are wholly written off but its
    // status is still Pendente. Only the closed order 6 counts as concluded.
    EXPECT_EQ(lidas(false, FiltroOrdemProducao::Concluidos), (QStringList{"6//"}));
    // The items' own sales orders instead.
    EXPECT_EQ(lidas(true, FiltroOrdemProducao::Todos),
              (QStringList{"3/100/ZAPATA CONFECCOES", "4/101/ALFA MODAS", "6//"}));
}

// The sort orders and typed searches work on the list already in memory; each changes the index or
// the current row, and the closing button answers with the row then current.
TEST_P(ConsultasProducao, OrdersAndTypedSearchesOverTheList)
{
    ordens();
    ScriptedDialogs d;
    CodigoSelecionado = 0;
    Tfrmcons_ordem_producao c;
    c.show();
    QApplication::processEvents();
    EXPECT_TRUE(c.caixas[0]->isChecked());
    // Shows the closed order 6 and the written-off order 3 too, which the sorting and the search
    // below need.
    c.rbtodos->click();
    // Shipping forecasts in date order (January before December), none first.
    c.selecionarOrdenacao(3);
    EXPECT_EQ(listadas(c.tbtemp),
              (QStringList{"6//", "4/100/ZAPATA CONFECCOES", "4/101/ALFA MODAS", "3//"}));
    c.selecionarOrdenacao(5);
    EXPECT_EQ(listadas(c.tbtemp).first(), "3//");

    // A letter under "Pedido" searches "Nº Ordem" instead, from the letter typed.
    c.selecionarOrdenacao(1);
    QString rotulo, inicio;
    // Runs while the prompt is open. The label and starting text are globals, so they are copied
    // at that moment, before the handler types over the search text.
    d.onDialog([&](QDialog& dlg) {
        auto& prompt = dynamic_cast<TfrmConsulta&>(dlg);
        rotulo = RotuloPesquisa;
        inicio = TextoPesquisa;
        prompt.edtprocura->setText("B-7");
        prompt.btnokClick();
        return dlg.result();
    });
    // Numbers alone make sense under sales orders, so the letter switches the sort order first and
    // opens the prompt with it in capitals.
    c.pesquisaDigitada(QLatin1Char('b'));
    EXPECT_EQ(c.ordenacao(), 0);
    EXPECT_TRUE(c.caixas[0]->isChecked());
    EXPECT_FALSE(c.caixas[1]->isChecked());
    EXPECT_EQ(rotulo, QStringLiteral("Nº Ordem"));
    EXPECT_EQ(inicio, "B");
    // The typed B-7 is only the start of B-77, the printed number of order 6, and is enough to
    // bring the cursor there.
    EXPECT_EQ(c.tbtemp.field("NUMERO").asInt(), 6);

    // A number typed in the sales-order order goes to the nearest one at or after it.
    c.selecionarOrdenacao(1);
    // Sales order 101 is on the second of the two rows of order 4. The answer is the order's own
    // number, 4, not the sales order searched for.
    c.posicionar("101");
    c.btnVoltarClick();
    EXPECT_EQ(CodigoSelecionado, 4);
}

TEST_P(ConsultasProducao, EmptyOrderListAnswersNothing)
{
    ScriptedDialogs d;
    // The answer is a global that an earlier test may have left at another order, so it is cleared
    // before the lookup opens.
    CodigoSelecionado = 0;
    Tfrmcons_ordem_producao c;
    c.show();
    QApplication::processEvents();
    // The widest filter is chosen so that an empty table means no orders at all, not orders hidden
    // by the first filter.
    c.rbtodos->click();
    EXPECT_EQ(c.tbtemp.recordCount(), 0);
    c.btnVoltarClick();
    EXPECT_EQ(CodigoSelecionado, 0);
}

// A lot whose committed quantity reaches its whole quantity is left out until the check box is
// clicked. The quotes in the reference and description show that values reach the query whole.
TEST_P(ConsultasProducao, LotLookupHidesWhollyCommittedLotsUntilF5)
{
    const int outra = testsupport::novaEmpresa();
    // The same reference exists in two companies with different descriptions; a join on the
    // reference alone would list lot 2 twice, once as OUTRA EMPRESA.
    for (auto [empresa, descricao] : {std::pair{EmpresaAtual, "CAMISA D'AGUA"}, std::pair{outra, "OUTRA EMPRESA"}})
        executar("INSERT INTO REFERENCIA (EMPRESA, REFERENCIA, DESCRICAO) VALUES (:E, 'R''1', :D)",
                 {{"E", empresa}, {"D", descricao}});
    // Committed out of 100: lot 1 has 100 and is hidden, lot 2 has 40 and is shown, lot 3 has
    // none. Reference R2 has no row of its own.
    for (auto [numero, referencia, empenhada] :
         {std::tuple{1, "R'1", 100}, std::tuple{2, "R'1", 40}, std::tuple{3, "R2", 0}})
        executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA, ENCERRADO) "
                 "VALUES (:E, :N, :R, 100, :M, '2')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"R", referencia}, {"M", empenhada}});
    ScriptedDialogs d;
    // Columns are found by name, so the helper holds if their order in the lookup changes.
    const auto listar = [](Tfrmcons_lote_producao& c) {
        QStringList r;
        JanelaConsulta& j = c.janela();
        for (int i = 0; i < j.rowCount(); ++i)
            r << j.value(i, j.columnIndex("NUMERO")).toString() + ":" +
                     j.value(i, j.columnIndex("DESCRICAO_REFERENCIA")).toString().trimmed();
        return r;
    };
    IndicePesquisaNome = "IDXREFERENCIA_LOTE";
    ModoPesquisa = "s";
    TextoPesquisa.clear();
    // The value is given as plain R'1, with no doubled quote; a filter pasted unescaped into the
    // SQL would break at it.
    FiltroPesquisa.condicoes = {{QStringLiteral("REFERENCIA"), QStringLiteral("="), QStringLiteral("R'1")}};
    {
        Tfrmcons_lote_producao c;
        c.show();
        EXPECT_EQ(listar(c), (QStringList{"2:CAMISA D'AGUA"}));
        c.cbinativo->click();
        EXPECT_EQ(listar(c), (QStringList{"1:CAMISA D'AGUA", "2:CAMISA D'AGUA"})) << c.janela().ultimoSql().toStdString();
    }
    // The condition and the text are globals and would carry over into the next lookup, which has
    // to list lots of every reference.
    FiltroPesquisa.limpar();
    TextoPesquisa.clear();
    Tfrmcons_lote_producao c;
    c.show();
    // Lot 3 stays in the list with an empty description, since a missing reference row must not
    // drop the lot.
    EXPECT_EQ(listar(c), (QStringList{"2:CAMISA D'AGUA", "3:"}));
    c.janela().setCurrentRow(1);
    c.escolher();
    EXPECT_EQ(CodigoSelecionado, 3);
    // This test does not set outraEmpresa_, so TearDown would not clear the second company; its
    // reference is deleted here.
    executar("DELETE FROM REFERENCIA WHERE EMPRESA = :E", {{"E", outra}});
}

KELMARIS_ON_BOTH_ENGINES(ConsultasProducao);

} // namespace
