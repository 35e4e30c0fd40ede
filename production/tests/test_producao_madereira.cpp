// Timber orders closed with their stock exits, corrected while closed, and
// generated from pending sales orders: every case checks the item balances
// against the ledger and what the sales orders were left with.
#include "production/producao_madereira.h"
#include "production/tests/producao_madeira_teste.h"
#include "production/telas_production.h"
#include "frames/formularios.h"
#include "production/umov_ordem_producao_madereira.h"
#include "production/umov_ordem_producao_madereira_baixa.h"
#include "production/umov_ordem_producao_madereira_geracao.h"
#include "products/telas_products.h"
#include "products/ucons_produto.h"
#include "services/globais_vendas.h"
#include "services/mensagem_programas.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/registro_livre.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/tela_modal_teste.h"
#include "tests/support/telas_teste.h"
#include "sales/acoes_pedido_venda.h"
#include "services/relogio.h"
#include "services/lancamento_estoque.h"
#include "services/repeticao.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/estacoes_paralelas.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/recusa_banco.h"
#include "platform/os/numbers.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <mutex>

namespace {

using namespace producaoteste;

// The subgroup lookups: which one opened, answering the group of group 5.
class ConsultaSubgruposGeracao : public ConsultaRoteirizada {
public:
    // Holds the class name under which the lookup was last built. The factories registered in the
    // subgroup test write it just before they create the object, and the test reads it once the
    // dialog has gone, which is why it is static and not a member of the instance.
    static inline QString aberta;

protected:
    // The group is set before the base handler runs, so whatever the base does on showing already
    // finds it. The 5 matches the GRUPO_PRODUTO row "MOVEIS" that the subgroup test inserts, and
    // that test then expects "5" in the screen's group field.
    void showEvent(QShowEvent* e) override
    {
        GrupoSelecionado = 5;
        ConsultaRoteirizada::showEvent(e);
    }
};

// Product 1 is on two items, 10 and 5, so closing must write two ledger rows and not one of -15,
// taking the balance from 100 to 85. Product 2 has 3 ordered but keeps its 100. Every further
// attempt on the order, or on one that cannot be closed, must leave the 85 alone.
TEST_P(ProducaoMadeira, ClosingPostsOneExitPerItemOnce)
{
    produto(1, 100);
    produto(2, 100, "1"); // no stock control: never moves
    ordem(7);
    item(7, 1, 10);
    item(7, 1, 5);
    item(7, 2, 3);
    EXPECT_TRUE(movimentos(1).isEmpty()) << "a pending order moves nothing";

    EXPECT_EQ(fechar(7), ResultadoFechamento::Fechada);
    EXPECT_EQ(movimentos(1), (QStringList{Saida + " -10", Saida + " -5"}));
    EXPECT_EQ(saldo(1), 85);
    EXPECT_EQ(saldo(2), 100);
    // Joining the two columns checks both at once: "Fechada" is the status and the final "2" is
    // the mark that the stock went out. A null in either column would make the whole expression
    // null and fail the comparison.
    EXPECT_EQ(texto("SELECT STATUS || ESTOQUE_BAIXADO FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 7"),
              "Fechada2");
    EXPECT_TRUE(razaoFecha(1));

    EXPECT_EQ(fechar(7), ResultadoFechamento::JaFechada);
    EXPECT_EQ(MensagemFechamento(ResultadoFechamento::JaFechada),
              "A Referida Ordem de Produção já se Encontra \"Fechada\". Verifique...");
    EXPECT_EQ(fechar(8), ResultadoFechamento::Inexistente);
    // Order 8 has no row at all, while order 9 exists but is cancelled. Both get the same answer,
    // so Inexistente also covers an order whose status rules out closing.
    ordem(9, "Cancelada");
    EXPECT_EQ(fechar(9), ResultadoFechamento::Inexistente);
    EXPECT_EQ(MensagemFechamento(ResultadoFechamento::Inexistente),
              "Ordem de Produção não Informado ou Inexistente. Verifique...");
    EXPECT_EQ(saldo(1), 85);
}

// The two items give the closing more than one ledger row to write and undo. The failure has to
// take back everything, so the status, the items, the balances and the ledger are all in the
// snapshot compared afterwards.
TEST_P(ProducaoMadeira, AFailedExitLeavesTheOrderPendingWithNothingMoved)
{
    produto(1, 100);
    ordem(7);
    item(7, 1, 10);
    item(7, 1, 5);
    const QStringList tabelas{"ORDEM_PRODUCAO", "IT_ORDEM_PRODUCAO", "PRODUTO", "MOVIMENTACAO_ESTOQUE"};
    const QStringList antes = testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual);
    {
        // The failure is declared before the transaction, so it is destroyed after it, and both
        // end with this block. The closing tried again further down therefore runs with the ledger
        // accepting writes, which is what shows that the order was left usable.
        testedinheiro::FalhaNaEscrita falha(banco, "MOVIMENTACAO_ESTOQUE", EmpresaAtual, 2);
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_ANY_THROW(FecharOrdemProducaoMadeira(tr, EmpresaAtual, 7, Agora));
        // A call that throws may or may not have ended the transaction already, and the check
        // covers both cases: a rollback is asked for just when there is still something to roll
        // back.
        if (tr.isActive())
            tr.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual), antes);
    EXPECT_EQ(fechar(7), ResultadoFechamento::Fechada) << "the order can still be closed";
    EXPECT_EQ(saldo(1), 85);
}

// One closed order goes through a larger quantity, a change of product, a new item and deletions,
// with the balances followed after each step. Two more orders set the limits: a pending one and
// one closed without stock exits must move nothing. The sales orders' status is followed
// alongside, since deleting an item may free the order it names.
TEST_P(ProducaoMadeira, ClosedOrderCorrectsItsExitsAndPendingOneDoesNot)
{
    produto(1, 100);
    produto(2, 100);
    pedido(50, 0, "Programado");
    pedido(51, 0, "Programado");
    ordem(7);
    // The helper returns the item's SEQ. Passing it back as the last argument rewrites that same
    // item, while leaving it out adds a new one, so the value is kept for the corrections and for
    // the deletion.
    const int seq = item(7, 1, 10, 50);
    const int outro = item(7, 2, 4, 51);
    fechar(7);
    ASSERT_EQ(saldo(1), 90);

    item(7, 1, 12, 50, seq); // 10 -> 12: 2 more out
    EXPECT_EQ(saldo(1), 88);
    item(7, 2, 12, 50, seq); // another product: 12 of 1 back, 12 of 2 out
    EXPECT_EQ(saldo(1), 100);
    // Product 2 started at 100 and lost 4 at closing through the item kept in outro. The 12 now
    // moved over from product 1 bring it to 84.
    EXPECT_EQ(saldo(2), 84);
    // Corrections are added to the ledger and the rows already there stay as they are. The first
    // exit of 10, the further 2 and the 12 given back add up to zero, which agrees with product 1
    // being back at 100.
    EXPECT_EQ(movimentos(1), (QStringList{Saida + " -10", Saida + " -2", Estorno + " 12"}));
    const int novo = item(7, 1, 3); // a new item on a closed order goes out when posted
    EXPECT_EQ(saldo(1), 97);

    // The item changed product earlier, so its deletion returns 12 of product 2 (84 to 96) and
    // leaves product 1 at 97. What counts is the product and quantity stored at the time of
    // deletion, not what first went out.
    excluirItem(7, seq); // gives back the 12 it stored
    EXPECT_EQ(saldo(2), 96);
    // Sales order 50 was named by this one item, since the item kept in novo has no sales order.
    // With it gone nothing produces order 50 any more, and its status goes back from "Programado".
    EXPECT_EQ(statusPedido(50), "Liberado");
    excluirItem(7, novo);
    EXPECT_EQ(saldo(1), 100);
    for (int p : {1, 2})
        EXPECT_TRUE(razaoFecha(p)) << p;

    // Still named by another item of the company: the sales order stays programmed.
    ordem(8);
    const int a = item(8, 1, 1, 51);
    excluirItem(8, a);
    EXPECT_EQ(statusPedido(51), "Programado");
    // This was the last item naming sales order 51, because the one in order 8 has just been
    // deleted. The two deletions together show that the search for other items covers all the
    // company's production orders and not just the one being edited.
    excluirItem(7, outro);
    EXPECT_EQ(statusPedido(51), "Liberado");
    // Only a programmed sales order goes back.
    pedido(52, 0, "Faturado");
    const int b = item(8, 1, 1, 52);
    excluirItem(8, b);
    EXPECT_EQ(statusPedido(52), "Faturado");
    EXPECT_EQ(saldo(1), 100) << "pending order 8 moved nothing";

    // Closed by the write-off: its stock was never taken out, so nothing is corrected.
    ordem(9, "Fechada");
    // A new item on closed order 7 went out at once, but the same steps on this order leave the
    // balance at 100. The status "Fechada" alone therefore does not decide whether stock is
    // corrected: the order's exits must really have been posted.
    const int c = item(9, 1, 5);
    item(9, 1, 8, {}, c);
    excluirItem(9, c);
    EXPECT_EQ(saldo(1), 100);
    EXPECT_TRUE(razaoFecha(1));
}

// Closing takes 15 out and deleting must bring the balance back to 100 with a ledger that still
// adds up. Order 8 gets the same sector and cut records as order 7, so a deletion that filtered by
// company alone would show.
TEST_P(ProducaoMadeira, DeletingAClosedOrderGivesEveryExitBack)
{
    produto(1, 100);
    ordem(7);
    item(7, 1, 10);
    item(7, 1, 5);
    // The link is inserted by hand because the two items above name no sales order. It gives the
    // deletion a row to remove in this table as well.
    executar("INSERT INTO IT_ORDEM_PRODUCAO_PEDIDOS (EMPRESA, ORDEM_PRODUCAO, PEDIDO, SEQ) VALUES (:E, 7, 50, 1)",
             {{"E", EmpresaAtual}});
    // Its sector and cut records, and another order's, which stay.
    ordem(8);
    for (int numeroOrdem : {7, 8}) {
        executar("INSERT INTO IT_ORDEM_PRODUCAO_SETOR (EMPRESA, NUMERO, SEQ, PRODUTO, SETOR, INICIO, FIM, QUANTIDADE) "
                 "VALUES (:E, :N, 1, 1, '2', '08:00', '09:30', 2)",
                 {{"E", EmpresaAtual}, {"N", numeroOrdem}});
        executar("INSERT INTO IT_ORDEM_PRODUCAO_CORTE (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE_CORTE) "
                 "VALUES (:E, :N, 1, 1, 3)",
                 {{"E", EmpresaAtual}, {"N", numeroOrdem}});
    }
    fechar(7);
    {
        // The deletion works inside the caller's transaction and the commit is made here, so the
        // returned stock and the removed rows become visible to the checks together.
        db::Transaction tr(banco, db::readCommittedNoWait());
        ExcluirOrdemMadeira(tr, EmpresaAtual, 7, Agora);
        tr.commit();
    }
    EXPECT_EQ(saldo(1), 100);
    EXPECT_TRUE(razaoFecha(1));
    // Order 8 has no items or links, so these two tables must end up empty for the company.
    for (const char* t : {"IT_ORDEM_PRODUCAO", "IT_ORDEM_PRODUCAO_PEDIDOS"})
        EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(t)), 0) << t;
    // LIST joins the numbers with commas, so a plain "8" proves both that order 7's row is gone
    // and that exactly one row, order 8's, is left in each table.
    for (const char* t : {"ORDEM_PRODUCAO", "IT_ORDEM_PRODUCAO_SETOR", "IT_ORDEM_PRODUCAO_CORTE"})
        EXPECT_EQ(texto(QStringLiteral("SELECT LIST(NUMERO) FROM %1 WHERE EMPRESA = :E").arg(t)), "8") << t;
}

// Zero is the boundary value and -1 lies beyond it, and both must be refused with the same
// message. Each value has its own transaction, so the refusal of the first cannot influence the
// second.
TEST_P(ProducaoMadeira, ItemRefusalsStoreNothing)
{
    produto(1, 100);
    ordem(7);
    for (double q : {0.0, -1.0}) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ItemOrdemMadeira i;
        i.empresa = EmpresaAtual;
        i.numero = 7;
        i.produto = 1;
        i.quantidade = q;
        try {
            GravarItemOrdemMadeira(tr, i, Agora);
            // This line is reached when the write did not throw. An exception of another type is
            // not caught below and leaves the test as a failure, so just the module's own refusal
            // with its exact text passes.
            ADD_FAILURE() << q << " accepted";
        } catch (const ErroOrdemMadeira& e) {
            EXPECT_EQ(e.mensagem(), "Quantidade do Produto não Informado. Verifique...");
        }
        if (tr.isActive())
            tr.rollback();
    }
    EXPECT_EQ(numero("SELECT COUNT(*) FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E"), 0);
}

// Both stations close the same order at the same moment, each on its own connection. One must win
// and the other must be told that the order is already closed. The balance of 90 proves that the
// 10 went out once, where a double exit would give 80.
TEST_P(ProducaoMadeira, TwoStationsCloseTheOrderOnce)
{
    if (engine() != testsupport::Engine::Server)
        GTEST_SKIP() << "two stations meet on the server";
    produto(1, 100);
    ordem(7);
    item(7, 1, 10);
    // The two stations may finish together, and a vector cannot take two push_back calls at once,
    // so the results are stored under this mutex. The checks are made afterwards in the test body.
    std::mutex m;
    std::vector<ResultadoFechamento> r;
    testeparalelo::emParalelo(2, [&](int, const db::Database& conexao) {
        // The transaction is of the kind that does not wait for locks, yet the station that comes
        // second is still expected to return JaFechada and not to fail with a lock conflict.
        db::Transaction tr(conexao, db::readCommittedNoWait());
        const ResultadoFechamento x = FecharOrdemProducaoMadeira(tr, EmpresaAtual, 7, Agora);
        // The commit comes before the result is recorded, so a station whose commit failed is not
        // counted as having closed the order.
        tr.commit();
        std::lock_guard<std::mutex> l(m);
        r.push_back(x);
    });
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(std::count(r.begin(), r.end(), ResultadoFechamento::Fechada), 1);
    EXPECT_EQ(std::count(r.begin(), r.end(), ResultadoFechamento::JaFechada), 1);
    EXPECT_EQ(saldo(1), 90);
    EXPECT_TRUE(razaoFecha(1));
}

// Production order 7 serves two sales orders, which are written off separately. Writing off one
// raises the produced quantity on its own lines, enters the stock and leaves the other pending. A
// repeat is refused until an item grows, and then just the difference is taken.
TEST_P(ProducaoMadeira, WriteOffPerSalesOrderRaisesProducedAndEntersStockOnce)
{
    const QString Entrada = QStringLiteral("Entrada - Baixa das Ordens de Produção");
    produto(1, 0);
    produto(2, 0);
    cliente(1, 1, "PR");
    pedido(50, 1);
    pedido(51, 1);
    itemPedido(50, 1, 1, 10);
    itemPedido(50, 2, 1, 20); // one product on two lines: matched by SEQ
    itemPedido(51, 1, 2, 5);
    // The row is inserted directly because the ordem helper leaves MOVIMENTA_ESTOQUE empty, and
    // without the '2' the write-off would enter nothing into stock.
    executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, STATUS, MOVIMENTA_ESTOQUE) VALUES (:E, 7, 'Pendente', '2')",
             {{"E", EmpresaAtual}});
    // Unlike the item helper, this one also names the line of the sales order. That matters here
    // because product 1 stands on two lines of order 50, and the product alone could not tell the
    // 10 from the 20. It returns the SEQ so that an item can be rewritten later.
    auto itemLigado = [&](int ped, int seqPedido, int prod, double q) {
        ItemOrdemMadeira i;
        i.empresa = EmpresaAtual;
        i.numero = 7;
        i.produto = prod;
        i.quantidade = q;
        i.pedidoNumero = ped;
        i.pedidoSeq = seqPedido;
        db::Transaction tr(banco);
        const int s = GravarItemOrdemMadeira(tr, i, Agora);
        tr.commit();
        return s;
    };
    const int a = itemLigado(50, 1, 1, 10);
    itemLigado(50, 2, 1, 20);
    itemLigado(51, 1, 2, 5);
    // The sales order is optional: a number writes off the items that name it, and an empty value
    // stands for the items that name none. Each call commits its own transaction, so the next
    // listing sees its effect.
    auto baixar = [&](std::optional<int> ped) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoBaixa r = BaixarOrdemMadeira(tr, EmpresaAtual, 7, ped, Agora);
        tr.commit();
        return r;
    };
    auto listar = [&](FiltroBaixa f) {
        db::Transaction tr(banco, db::readCommitted());
        auto r = ListarBaixasMadeira(tr, EmpresaAtual, f);
        tr.commit();
        return r;
    };
    auto produzida = [&](int ped, int seq) {
        return numero("SELECT QUANTIDADE_PRODUZIDA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S",
                      {{"N", ped}, {"S", seq}});
    };

    auto pendentes = listar(FiltroBaixa::Pendentes);
    // The listing has one row for each sales order and not one for each item. Order 51 comes
    // first, and the row of order 50 carries 30, the sum of its items of 10 and 20.
    ASSERT_EQ(pendentes.size(), 2u) << "two sales orders, two rows";
    EXPECT_EQ(pendentes[0].pedido, 51);
    EXPECT_EQ(pendentes[1].quantidade, 30);
    EXPECT_EQ(pendentes[1].nomeCliente, "CLIENTE 1");

    EXPECT_EQ(baixar(50), ResultadoBaixa::Baixada);
    EXPECT_EQ(produzida(50, 1), 10);
    EXPECT_EQ(produzida(50, 2), 20);
    EXPECT_EQ(produzida(51, 1), 0);
    EXPECT_EQ(movimentos(1), (QStringList{Entrada + " 10", Entrada + " 20"}));
    // The production order is closed by the first write-off, although sales order 51 is still to
    // be done. Whether a row is pending is thus a matter of its own quantities and not of the
    // order's status, and the listing below still returns 51.
    EXPECT_EQ(texto("SELECT STATUS FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 7"), "Fechada");
    pendentes = listar(FiltroBaixa::Pendentes);
    ASSERT_EQ(pendentes.size(), 1u) << "the other sales order stays pending";
    EXPECT_EQ(pendentes[0].pedido, 51);
    EXPECT_EQ(listar(FiltroBaixa::Baixados).size(), 1u);
    EXPECT_EQ(listar(FiltroBaixa::Todos).size(), 2u);

    // Nothing of order 50 is left to write off, so the call answers JaBaixada and the stock stays
    // at the 30 already entered.
    EXPECT_EQ(baixar(50), ResultadoBaixa::JaBaixada);
    EXPECT_EQ(MensagemBaixa(ResultadoBaixa::JaBaixada, 50), "O Pedido 50 já se encontra Baixado. Verifique...");
    EXPECT_EQ(saldo(1), 30);

    // Raised after its write-off: only the 2 more are produced and entered.
    {
        ItemOrdemMadeira i;
        i.empresa = EmpresaAtual;
        i.numero = 7;
        i.seq = a;
        i.produto = 1;
        i.quantidade = 12;
        i.pedidoNumero = 50;
        i.pedidoSeq = 1;
        db::Transaction tr(banco);
        GravarItemOrdemMadeira(tr, i, Agora); // closed by the write-off: no exit
        tr.commit();
    }
    EXPECT_EQ(baixar(50), ResultadoBaixa::Baixada);
    EXPECT_EQ(produzida(50, 1), 12);
    EXPECT_EQ(saldo(1), 32);
    EXPECT_EQ(produzida(50, 2), 20);
    EXPECT_TRUE(razaoFecha(1));
    EXPECT_EQ(MensagemBaixa(ResultadoBaixa::SemOrdem, {}), "Ordem de Produção não selecionada. Verifique...");
}

// The two items differ in whether they name a sales order, and they are written off in two calls.
// The first call must pick up just the 4 without a sales order and leave order 50 untouched. The
// second takes the 10, and the ledger stays empty throughout because the order does not move
// stock.
TEST_P(ProducaoMadeira, WriteOffWithoutStockFlagOrSalesOrder)
{
    produto(1, 0);
    pedido(50, 0);
    itemPedido(50, 1, 1, 10);
    itemPedido(50, 2, 1, 30); // the product on a second line of the order
    ordem(7); // MOVIMENTA_ESTOQUE empty: no entries
    item(7, 1, 10, 50); // an item of an earlier system: its order's line not named
    item(7, 1, 4); // no sales order
    {
        db::Transaction tr(banco);
        EXPECT_EQ(BaixarOrdemMadeira(tr, EmpresaAtual, 7, std::nullopt, Agora), ResultadoBaixa::Baixada);
        tr.commit();
    }
    // Only the item without sales order was written off.
    EXPECT_EQ(numero("SELECT SUM(QUANTIDADE_BAIXADA) FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E"), 4);
    EXPECT_EQ(numero("SELECT QUANTIDADE_PRODUZIDA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 50"), 0);
    {
        db::Transaction tr(banco);
        EXPECT_EQ(BaixarOrdemMadeira(tr, EmpresaAtual, 7, 50, Agora), ResultadoBaixa::Baixada);
        tr.commit();
    }
    // Produced once, on the first line of the product still short of it.
    EXPECT_EQ(numero("SELECT SUM(QUANTIDADE_PRODUZIDA) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 50"), 10);
    EXPECT_EQ(numero("SELECT QUANTIDADE_PRODUZIDA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 50 AND SEQ = 1"),
              10);
    EXPECT_TRUE(movimentos(1).isEmpty());
    EXPECT_EQ(saldo(1), 0);
}

// Both stations write off the same sales order at once. A double write-off would show as 20
// produced and 20 in stock, so the quantities are checked as well as the answers.
TEST_P(ProducaoMadeira, TwoStationsWriteOffOnce)
{
    if (engine() != testsupport::Engine::Server)
        GTEST_SKIP() << "two stations meet on the server";
    produto(1, 0);
    pedido(50, 0);
    itemPedido(50, 1, 1, 10);
    executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, STATUS, MOVIMENTA_ESTOQUE) VALUES (:E, 7, 'Pendente', '2')",
             {{"E", EmpresaAtual}});
    item(7, 1, 10, 50);
    std::mutex m;
    std::vector<ResultadoBaixa> r;
    testeparalelo::emParalelo(2, [&](int, const db::Database& conexao) {
        db::Transaction tr(conexao, db::readCommittedNoWait());
        const ResultadoBaixa x = BaixarOrdemMadeira(tr, EmpresaAtual, 7, 50, Agora);
        tr.commit();
        std::lock_guard<std::mutex> l(m);
        r.push_back(x);
    });
    // Exactly one station may report the write-off. The other one's answer is left open, because
    // the produced quantity and the balance below already prove that it added nothing.
    EXPECT_EQ(std::count(r.begin(), r.end(), ResultadoBaixa::Baixada), 1);
    EXPECT_EQ(numero("SELECT QUANTIDADE_PRODUZIDA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 50"), 10);
    EXPECT_EQ(saldo(1), 10);
    EXPECT_TRUE(razaoFecha(1));
}

// Six sales orders are set up so that each filter has something to leave out: 10 and 11 are open,
// 12 is cancelled, 13 is invoiced, 14 is produced, and another company has its own order 10. The
// order list and the item list follow different rules, which order 14 brings out.
TEST_P(ProducaoMadeira, PendingSalesOrdersListedPerCompanyAndFilter)
{
    produto(1, 0, "2", 1, 2.5);
    produto(2, 0, "2", 2, 1);
    cliente(1, 3, "PR");
    cliente(2, 4, "SC");
    pedido(10, 1, "Liberado", 1.5);
    itemPedido(10, 1, 1, 100);
    pedido(11, 2, "Pendente", 2);
    itemPedido(11, 1, 2, 50);
    pedido(12, 1, "Cancelado");
    itemPedido(12, 1, 1, 10);
    pedido(13, 1);
    itemPedido(13, 1, 1, 10, 10); // wholly invoiced
    pedido(14, 1);
    itemPedido(14, 1, 1, 10, 0, 10); // wholly produced
    // The other company reuses sales order number 10, so a query that forgot the company would
    // list the number twice or mix up the quantities.
    const int outra = EmpresaAtual + 1000000;
    pedido(10, 1, "Liberado", 0, outra);
    itemPedido(10, 1, 1, 100, 0, 0, outra);
    // Production items already naming sales order 10: two of 30, 30.
    ordem(5);
    item(5, 1, 30, 10);
    item(5, 1, 30, 10);
    executar("UPDATE IT_ORDEM_PRODUCAO SET PEDIDO_SEQ = 1 WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}});

    // Just the numbers are kept, in the order listed. Comparing lists therefore checks the sorting
    // and the absence of duplicates as well as the selection.
    auto pedidos = [&](const FiltroGeracao& f) {
        db::Transaction tr(banco, db::readCommitted());
        QList<int> r;
        for (const PedidoPendente& p : ListarPedidosPendentes(tr, EmpresaAtual, f))
            r << p.pedido;
        tr.commit();
        return r;
    };
    FiltroGeracao regiao;
    regiao.regiao = 4;
    FiltroGeracao estado;
    estado.estado = QStringLiteral("PR");
    FiltroGeracao liberados;
    liberados.somenteLiberados = true;
    FiltroGeracao injecao;
    // The quote would break the statement if the value were pasted into the SQL text. As a bound
    // value it is simply a state that no customer has, so the expected list is empty and nothing
    // throws.
    injecao.estado = QStringLiteral("P'");
    struct {
        const char* nome;
        FiltroGeracao f;
        QList<int> esperado;
    } casos[] = {
        {"no filter", {}, {10, 11}},
        {"region", regiao, {11}},
        {"state", estado, {10}},
        {"released only", liberados, {10}},
        {"quote in a value stays a value", injecao, {}},
    };
    // Region 4 and state PR come from the customers, which is how order 11 (customer 2) and order
    // 10 (customer 1) are told apart. Order 14 is missing from the unfiltered list because
    // everything on it is produced, yet it turns up in the item list below.
    for (const auto& c : casos)
        EXPECT_EQ(pedidos(c.f), c.esperado) << c.nome;

    db::Transaction tr(banco, db::readCommitted());
    FiltroGeracao grupo;
    grupo.grupo = 1;
    const auto itens = ListarItensPendentes(tr, EmpresaAtual, grupo);
    // Produced quantities do not count here, only production items (14 stays).
    ASSERT_EQ(itens.size(), 2u) << "one row per sales-order item";
    EXPECT_EQ(itens[1].pedido, 14);
    EXPECT_EQ(itens[0].pedido, 10);
    EXPECT_EQ(itens[0].quantidadeOriginal, 40) << "100 less both production items";
    EXPECT_EQ(itens[0].pesoProducao, 2.5);
    // Without the group filter the item of order 11 joins those of 10 and 14, because its product
    // 2 belongs to group 2. The cancelled and the invoiced orders stay out of this list too.
    EXPECT_EQ(ListarItensPendentes(tr, EmpresaAtual, {}).size(), 3u);
    tr.commit();
    // The weight is the quantity still to be produced times the weight of a unit: 40 x 2.5 = 100.
    // With the full quantity ordered it would be 250.
    EXPECT_EQ(PesoSelecionado({itens[0]}), 100);

    struct {
        double digitada;
        const char* mensagem;
    } quantidades[] = {
        {50, "Quantidade Maior do que a Informada no Pedido de Venda. Verifique..."},
        {0, "Quantidade Negativa ou Nula. Verifique..."},
        {-1, "Quantidade Negativa ou Nula. Verifique..."},
        {25.5, ""},
        {40, ""},
    };
    // The limit is the open quantity of 40 and is itself allowed, as is a fraction such as 25.5.
    // An empty message means that the quantity is accepted, and zero gets the same refusal as a
    // negative number.
    for (const auto& q : quantidades)
        EXPECT_EQ(VerificarQuantidadeGeracao(q.digitada, 40), QString::fromUtf8(q.mensagem)) << q.digitada;
}

// The generation is first made to fail halfway and must leave no trace, then it runs for real with
// a cancelled order among those chosen. After that the item view generates a second order with a
// quantity of its own, and an empty choice is refused.
TEST_P(ProducaoMadeira, GeneratingFromSalesOrdersProgramsThemInOneTransaction)
{
    produto(1, 0);
    produto(2, 0);
    cliente(1, 3, "PR");
    pedido(10, 1);
    // The last argument is what has already been produced, so 60 of the 100 are done and the
    // production order must ask for the other 40.
    itemPedido(10, 1, 2, 100, 0, 60);
    itemPedido(10, 2, 1, 8);
    pedido(11, 1, "Cancelado");
    itemPedido(11, 1, 1, 5);
    pedido(12, 1);
    itemPedido(12, 1, 1, 7);
    itemPedido(12, 2, 2, 3, 0, 3); // wholly produced: left out

    const QStringList tabelas{"ORDEM_PRODUCAO", "IT_ORDEM_PRODUCAO", "IT_ORDEM_PRODUCAO_PEDIDOS", "PEDIDO_VENDA"};
    const QStringList antes = testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual);
    {
        // Orders 10 and 12 give three items to store, and the failure strikes while they are being
        // written. PEDIDO_VENDA is in the snapshot because a sales order left "Programado" without
        // a production order would never be offered for generation again by mistake of status
        // alone.
        testedinheiro::FalhaNaEscrita falha(banco, "IT_ORDEM_PRODUCAO", EmpresaAtual, 3);
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_ANY_THROW(GerarOrdemProducaoPedidos(tr, EmpresaAtual, {10, 12}, {}, Agora));
        if (tr.isActive())
            tr.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual), antes) << "nothing left programmed";

    CabecalhoGeracao cab;
    cab.destino = QStringLiteral("PR");
    cab.regiao = 3;
    int n = 0;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        n = GerarOrdemProducaoPedidos(tr, EmpresaAtual, {10, 11, 12}, cab, Agora);
        tr.commit();
    }
    // The failed attempt rolled back with everything it had stored, so the first order that is
    // really generated still gets number 1.
    EXPECT_EQ(n, 1);
    db::Transaction tr(banco, db::readCommitted());
    db::Query q(tr, "SELECT PEDIDO_NUMERO, PEDIDO_SEQ, PRODUTO, QUANTIDADE, EMBALADO, MEDIDA FROM IT_ORDEM_PRODUCAO "
                    "WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ");
    q.setInt("E", EmpresaAtual);
    q.setInt("N", n);
    q.open();
    QStringList itens;
    for (q.first(); !q.eof(); q.next())
        itens << QStringLiteral("%1/%2 p%3 %4 %5 %6")
                     .arg(q.field(0).asInt())
                     .arg(q.field(1).asInt())
                     .arg(q.field(2).asInt())
                     .arg(q.field(3).asDouble())
                     .arg(q.field(4).asString(), q.field(5).asString());
    tr.commit();
    EXPECT_EQ(itens, (QStringList{"10/2 p1 8 Sim 2X30", "10/1 p2 40 Sim 2X30", "12/1 p1 7 Sim 2X30"}));
    // The header holds the total of its items: 8 + 40 + 7 = 55. The cancelled order 11, with its
    // 5, adds nothing.
    EXPECT_EQ(numero("SELECT QUANTIDADE FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 1"), 55);
    EXPECT_EQ(texto("SELECT STATUS || ' ' || DESTINO || ' ' || REGIAO FROM ORDEM_PRODUCAO "
                    "WHERE EMPRESA = :E AND NUMERO = 1"),
              "Pendente PR 3");
    EXPECT_EQ(statusPedido(10), "Programado");
    EXPECT_EQ(statusPedido(11), "Cancelado") << "never programmed over a cancellation";
    EXPECT_EQ(statusPedido(12), "Programado");
    EXPECT_EQ(numero("SELECT COUNT(*) FROM IT_ORDEM_PRODUCAO_PEDIDOS WHERE EMPRESA = :E AND ORDEM_PRODUCAO = 1"), 3);

    // Product view: the listed items with the quantities chosen.
    ItemPendente escolhido;
    escolhido.pedido = 10;
    escolhido.seqPedido = 2;
    escolhido.produto = 1;
    // The quantity chosen is lower than the 8 of the line, and it is the chosen one that must be
    // stored. Sales order 10 is already programmed by now, and generating from its items is still
    // accepted.
    escolhido.quantidade = 2.5;
    {
        db::Transaction t2(banco, db::readCommittedNoWait());
        EXPECT_EQ(GerarOrdemProducaoItens(t2, EmpresaAtual, {escolhido}, {}, Agora), 2);
        t2.commit();
    }
    EXPECT_EQ(numero("SELECT QUANTIDADE FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 2"), 2.5);
    {
        // An empty choice must be refused with the module's own error. Otherwise a header without
        // any item would be stored.
        db::Transaction t3(banco, db::readCommittedNoWait());
        EXPECT_THROW(GerarOrdemProducaoPedidos(t3, EmpresaAtual, {}, {}, Agora), ErroOrdemMadeira);
        if (t3.isActive())
            t3.rollback();
    }
}

// The cancellation starts in the sales module and has to reach the production items through the
// registered hook. Of the 16 that went out, the 10 made for order 50 come back, while the 6
// without a sales order stay out.
TEST_P(ProducaoMadeira, CancelledSalesOrderGivesBackTheExitsOfClosedOrders)
{
    RegistrarTelasProduction(); // sets the sales hook
    // The call that cancels the sales order takes no time argument, unlike the production
    // functions, so the station's clock is fixed to give the stock returns a known moment.
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 100);
    pedido(50, 0, "Programado");
    itemPedido(50, 1, 1, 10);
    ordem(7);
    item(7, 1, 10, 50);
    item(7, 1, 6); // no sales order: stays out
    ordem(8, "Fechada"); // closed by the write-off: its stock never went out
    item(8, 1, 4, 50);
    fechar(7);
    ASSERT_EQ(saldo(1), 84);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The items are cancelled first and the status is changed in the same transaction, so the
        // returned stock and the cancelled sales order are committed together or not at all.
        CancelarItensPedidoVenda(tr, EmpresaAtual, 50);
        db::Query q(tr, "UPDATE PEDIDO_VENDA SET STATUS = 'Cancelado' WHERE EMPRESA = :E AND NUMERO = 50");
        q.setInt("E", EmpresaAtual);
        q.execute();
        tr.commit();
    }
    // From 84 the balance rises by 10 to 94. The 4 on order 8 are not added, since they never left
    // the stock; returning them would give 98. The items of both production orders that named
    // order 50 are gone all the same.
    EXPECT_EQ(saldo(1), 94);
    EXPECT_EQ(movimentos(1), (QStringList{Saida + " -10", Saida + " -6", Estorno + " 10"}));
    EXPECT_EQ(numero("SELECT COUNT(*) FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND PEDIDO_NUMERO = 50"), 0);
    EXPECT_TRUE(razaoFecha(1));
}

// The cases cover an interval across the hour (07:45 to 08:10 is 25 minutes), an empty one, and a
// missing start, which counts as midnight, so that "01:05" alone gives 65.
TEST(TemposSetorMadeira, MinutesSectorOrderAndText)
{
    struct Caso {
        const char *inicio, *fim;
        int minutos;
    };
    for (const Caso& c : {Caso{"08:00", "09:30", 90}, Caso{"07:45", "08:10", 25}, Caso{"13:00", "13:00", 0},
                          Caso{"", "01:05", 65}})
        EXPECT_EQ(MinutosEntre(QString::fromLatin1(c.inicio), QString::fromLatin1(c.fim)), c.minutos) << c.inicio;
    EXPECT_EQ(TextoMinutos(0), "00:00");
    EXPECT_EQ(TextoMinutos(125), "02:05");
    // The hours are not wrapped at 24: 6000 minutes are written as 100 hours, since the text is a
    // duration and not a time of day.
    EXPECT_EQ(TextoMinutos(6000), "100:00");
    QStringList setores{"A", "10", "2", "01", "B"};
    // Numeric codes are compared by value and come before those with letters, so "01" precedes "2"
    // and "2" precedes "10". Plain text order would put "10" ahead of "2".
    std::sort(setores.begin(), setores.end(), SetorAntes);
    EXPECT_EQ(setores, (QStringList{"01", "2", "10", "A", "B"}));
}

// The order's grid saves its rows through the general movement frame and not through the direct
// calls used above. The same rules must hold on this path: corrections of a closed order, the
// return of the stock on deletion and the release of the sales order.
TEST_P(ProducaoMadeira, ScreenRowsCorrectAClosedOrderThroughTheMovementFrame)
{
    produto(1, 100);
    produto(2, 100);
    pedido(50, 0, "Programado");
    ordem(7);
    const DeclaracaoMovimento d = DeclaracaoItensOrdemMadeira();
    // The clock is passed as a function, so the rules can ask for the time when a row is saved or
    // deleted and not when the rules are built.
    const RegrasItemMovimento regras = RegrasItemOrdemMadeira([] { return Agora; });
    // The item is taken by reference and the same object is saved again and again, so it has to
    // keep the identity of the row it stored. If a later save added a row instead, raising 10 to
    // 12 would take the balance to 78 and not to 88.
    const auto gravar = [&](ItemMovimento& i) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoItemMovimento r = GravarItemMovimento(tr, d, i, regras);
        tr.commit();
        return r;
    };
    ItemMovimento i;
    i.empresa = EmpresaAtual;
    i.numero = 7;
    // A quantity of zero does not throw on this path. The result comes back as Removido, with the
    // message that the direct call gives as an exception.
    i.valores = {{"PRODUTO", 1}, {"QUANTIDADE", 0}, {"PEDIDO_NUMERO", 50}, {"PEDIDO_SEQ", 1}};
    ResultadoItemMovimento r = gravar(i);
    EXPECT_EQ(r.situacao, SituacaoItemMovimento::Removido);
    EXPECT_EQ(r.mensagem, QStringLiteral("Quantidade do Produto não Informado. Verifique..."));
    // The quantity is rounded when it is stored: 10.0004 becomes 10, and the closing below takes
    // out exactly 10.
    i.valores["QUANTIDADE"] = 10.0004;
    ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(numero("SELECT QUANTIDADE FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 7"), 10);
    // Neither column is among the values given, so both texts are defaults filled in when the row
    // is inserted.
    EXPECT_EQ(texto("SELECT AUTORIZADO || ' ' || EMBALADO FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 7"),
              QStringLiteral("Sim Não"));
    EXPECT_EQ(saldo(1), 100) << "a pending order moves nothing";
    fechar(7);
    ASSERT_EQ(saldo(1), 90);
    i.valores["QUANTIDADE"] = 12;
    ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(saldo(1), 88);
    // Changing the product of a closed order's item gives all 12 of product 1 back (88 to 100) and
    // takes 12 of product 2 out (100 to 88), just as the direct call does.
    i.valores["PRODUTO"] = 2;
    ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(saldo(1), 100);
    EXPECT_EQ(saldo(2), 88);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_EQ(ExcluirItemMovimento(tr, d, i, regras).situacao, SituacaoItemMovimento::Gravado);
        tr.commit();
    }
    EXPECT_EQ(saldo(2), 100);
    EXPECT_EQ(statusPedido(50), "Liberado") << "its last item gone";
    for (int p : {1, 2})
        EXPECT_TRUE(razaoFecha(p)) << p;
}

// The first half lists what a production order can import, by sales order or by load, and the
// second half works out the times spent and estimated in each sector. They share product 1 and
// little else.
TEST_P(ProducaoMadeira, ImportListsSalesOrderOrLoadAndSectorTimes)
{
    // The balance has three decimals on purpose: the import shows it rounded to two, as 1234.57.
    produto(1, 1234.567);
    produto(2, 0);
    pedido(250, 0);
    itemPedido(250, 1, 2, 5);
    itemPedido(250, 2, 1, 3.5);
    executar("UPDATE PEDIDO_VENDA SET NUMERO_CARGA = 9, PREVISAO_ENTREGA = :D, OBSERVACAO_PRODUCAO = 'SECAR' "
             "WHERE EMPRESA = :E AND NUMERO = 250",
             {{"E", EmpresaAtual}, {"D", QDateTime(QDate(2024, 3, 20), QTime())}});
    pedido(251, 0, "Cancelado");
    itemPedido(251, 1, 1, 4);
    executar("UPDATE PEDIDO_VENDA SET NUMERO_CARGA = 9 WHERE EMPRESA = :E AND NUMERO = 251", {{"E", EmpresaAtual}});
    db::Transaction tr(banco, db::readCommitted());
    // Order 251 is cancelled and also belongs to load 9. Asked for by its own number it is listed,
    // while the load below leaves it out, so the status is tested in one mode and not in the
    // other.
    const auto porPedido = ListarImportacaoOrdemMadeira(tr, EmpresaAtual, ModoImportacao::Pedido, 251);
    ASSERT_EQ(porPedido.size(), 1u) << "a sales order named is taken whatever its status";
    const auto carga = ListarImportacaoOrdemMadeira(tr, EmpresaAtual, ModoImportacao::Carga, 9);
    ASSERT_EQ(carga.size(), 2u) << "the cancelled order of the load is left out";
    EXPECT_EQ(carga[0].produto, 1);
    EXPECT_EQ(carga[0].seqPedido, 2);
    EXPECT_EQ(carga[0].saldo, 1234.57);
    EXPECT_EQ(carga[0].quantidade, 3.5);
    EXPECT_EQ(carga[0].previsaoEntrega, QDate(2024, 3, 20));
    EXPECT_EQ(carga[0].observacaoProducao, "SECAR");
    EXPECT_TRUE(ListarImportacaoOrdemMadeira(tr, EmpresaAtual, ModoImportacao::Carga, 10).empty());
    tr.commit();

    // Sectors: estimated minutes per unit x quantity, recorded from the hours typed.
    executar("INSERT INTO SETOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '10', 'SECAGEM')", {{"E", EmpresaAtual}});
    executar("INSERT INTO SETOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '2', 'CORTE')", {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_TEMPO_SETOR (EMPRESA, PRODUTO, SEQ, SETOR, TEMPO) VALUES (:E, 1, 1, '10', 30)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_TEMPO_SETOR (EMPRESA, PRODUTO, SEQ, SETOR, TEMPO) VALUES (:E, 1, 2, '2', 0)",
             {{"E", EmpresaAtual}});
    // A fraction of a minute a unit counts on the whole quantity: 30 + 2,5 a unit on 4 units, 130 minutes.
    executar("INSERT INTO PRODUTO_TEMPO_SETOR (EMPRESA, PRODUTO, SEQ, SETOR, TEMPO) VALUES (:E, 1, 3, '10', 2.5)",
             {{"E", EmpresaAtual}});
    ordem(7);
    item(7, 1, 4);
    // The two records of sector 2 last 90 and 45 minutes and are added up to 135, shown as
    // "02:15". Their quantities of 2 and 2 together reach the 4 on the order.
    executar("INSERT INTO IT_ORDEM_PRODUCAO_SETOR (EMPRESA, NUMERO, SEQ, PRODUTO, SETOR, INICIO, FIM, QUANTIDADE) "
             "VALUES (:E, 7, 1, 1, '2', '08:00', '09:30', 2)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_ORDEM_PRODUCAO_SETOR (EMPRESA, NUMERO, SEQ, PRODUTO, SETOR, INICIO, FIM, QUANTIDADE) "
             "VALUES (:E, 7, 2, 1, '2', '10:00', '10:45', 2)",
             {{"E", EmpresaAtual}});
    db::Transaction t2(banco, db::readCommitted());
    const auto linhas = CalcularTemposSetor(t2, EmpresaAtual, 7, true);
    t2.commit();
    // Product 1 has three time rows but two sectors, so the two rows of sector 10 are merged into
    // one line. Sector 2 comes first because the codes are sorted by value.
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].setor, "2");
    EXPECT_EQ(linhas[0].tempo, "02:15");
    EXPECT_EQ(linhas[0].tempoEstimado, "00:00");
    EXPECT_TRUE(linhas[0].concluido());
    EXPECT_EQ(linhas[1].setor, "10");
    EXPECT_EQ(linhas[1].descricaoSetor, "SECAGEM");
    EXPECT_EQ(linhas[1].tempo, "00:00");
    // The estimate is (30 + 2.5) x 4 = 130 minutes. Rounding the 2.5 for each unit before
    // multiplying would give another result, 128 or 132.
    EXPECT_EQ(linhas[1].tempoEstimado, "02:10");
    // Nothing was recorded for sector 10, so it is not finished, whereas sector 2 has the whole 4
    // recorded and is, even though its estimate is zero.
    EXPECT_FALSE(linhas[1].concluido());
}

// The screen is opened for a sales order, creates the production order by itself, and then closes
// it. The closing is checked through the stock: 3 of product 1 and 5 of product 2 go out.
TEST_P(ProducaoMadeira, OrderScreenFromSalesOrderThenClosed)
{
    // The parameter is written before the company's parameters are opened again, so the values the
    // program then holds already include it.
    executar("UPDATE PARSIS SET USA_SETOR_COMPOSICAO_PRODUTO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 100);
    produto(2, 100);
    pedido(250, 0, "Programado");
    itemPedido(250, 1, 2, 5);
    itemPedido(250, 2, 1, 3);
    testsupport::ScriptedDialogs d;
    // The sales order reaches the screen through this global, which must be set before the screen
    // is shown. The screen puts it back to zero once it has used it, so that the next opening does
    // not start from the same order.
    PedidoOrdemProducao = 250;
    auto t = std::make_unique<Tfrmmov_ordem_producao_madereira>();
    t->show();
    EXPECT_EQ(PedidoOrdemProducao, 0);
    // The production order takes the number of its sales order, 250, and one joined text checks
    // number, status and stock flag together.
    EXPECT_EQ(texto("SELECT NUMERO_ORDEM_PRODUCAO || ' ' || STATUS || ' ' || MOVIMENTA_ESTOQUE FROM ORDEM_PRODUCAO "
                    "WHERE EMPRESA = :E AND NUMERO = 250"),
              "250 Pendente 2");
    EXPECT_EQ(numero("SELECT COUNT(*) FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 250 AND "
                     "PEDIDO_NUMERO = 250"),
              2);
    EXPECT_EQ(t->dbproduto->dados.recordCount(), 2);
    // An unknown load changes nothing.
    d.answerOk();
    // The import answers false and tells the user, and the two rows already in the grid go on to
    // be closed as they were.
    EXPECT_FALSE(t->ImportarPedidosVenda(ModoImportacao::Carga, 77));
    EXPECT_EQ(d.lastText(), MensagemImportacaoVazia(ModoImportacao::Carga));
    d.answer(ui::Button::Yes);
    t->btnfecharClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Desejas Realmente Fechar a Ordem de Produção ?"));
    EXPECT_EQ(saldo(1), 97);
    EXPECT_EQ(saldo(2), 95);
    EXPECT_EQ(t->numeroDocumento(), 0) << "a new order is started";
    // Closing it again is told.
    t->carregar(250);
    d.answerOk();
    t->btnfecharClick();
    EXPECT_EQ(d.lastText(), MensagemFechamento(ResultadoFechamento::JaFechada));
    EXPECT_EQ(saldo(1), 97);
    t->close();
}

namespace {
// Whether another station changes the sales order at once, no lock holding it.
bool pedidoLivre(const db::Database& estacao, int numero)
{
    // Setting the column to itself changes no data but still needs the row's lock, so the update
    // succeeds just when no other transaction is holding the sales order.
    return testsupport::RegistroLivre(
        estacao, QStringLiteral("UPDATE PEDIDO_VENDA SET OBSERVACAO = OBSERVACAO WHERE EMPRESA = :E AND NUMERO = :N"),
        {{QStringLiteral("E"), EmpresaAtual}, {QStringLiteral("N"), numero}});
}
} // namespace

// Another station generates the sales order's production order after this
// one found none and before it stores its own, its store still open: this one
// waits for it, finds it, and the sales order is produced once.
TEST_P(ProducaoMadeira, ASalesOrderGeneratedMeanwhileByAnotherStationIsNotProducedTwice)
{
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 100);
    pedido(250, 0, "Liberado");
    itemPedido(250, 1, 1, 3);

    // The second station has a connection of its own, because two transactions contend for the
    // sales order's row here and the test plays both sides from one body.
    db::Database outraEstacao = open();
    db::Transaction trB(outraEstacao, db::readCommittedNoWait());
    // The statement's first word decides how it runs: a SELECT has to be opened to fetch its row,
    // which is also what takes the lock, while the inserts are executed.
    const auto executarB = [&](const QString& sql) {
        db::Query q(trB, sql);
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        if (sql.startsWith(QLatin1String("SELECT")))
            q.open();
        else
            q.execute();
    };
    // The other station locks the sales order first, then checks that it is free, then stores its
    // order. Taking the lock before the check is what makes the two stations go one after the
    // other; with the check first, both could find the sales order free.
    executarB(QStringLiteral("SELECT NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 250 WITH LOCK"));
    ASSERT_EQ(VerificarOrdemProducaoPedido(trB, EmpresaAtual, 250), SituacaoOrdemProducaoPedido::Livre);
    executarB(QStringLiteral("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, STATUS, NUMERO_ORDEM_PRODUCAO) VALUES "
                             "(:E, 250, 'Pendente', '250')"));
    executarB(QStringLiteral("INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, PEDIDO_NUMERO, "
                             "PEDIDO_SEQ) VALUES (:E, 250, 1, 1, 3, 250, 1)"));
    // The other station's commit is left to happen while the screen is opening. The screen must
    // therefore run into the lock and wait, and not simply find the order already there.
    testsupport::ConfirmacaoAtrasada commitB(trB);
    testsupport::ScriptedDialogs d;
    d.answerOk();
    PedidoOrdemProducao = 250;
    auto t = std::make_unique<Tfrmmov_ordem_producao_madereira>();
    telasteste::mostrar(*t);
    QApplication::processEvents();
    // The pending commit has to be over before anything is read from the database, and before the
    // other connection is used again to test the lock.
    commitB.esperar();
    EXPECT_EQ(d.lastText(), MensagemOrdemProducaoPedido(SituacaoOrdemProducaoPedido::JaGerada, 250));
    // One order and one item for sales order 250 are what the other station stored. A second item
    // or order would mean that this screen produced it again.
    EXPECT_EQ(texto("SELECT LIST(NUMERO) FROM ORDEM_PRODUCAO WHERE EMPRESA = :E"), "250");
    EXPECT_EQ(numero("SELECT COUNT(*) FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND PEDIDO_NUMERO = 250"), 1);
    // The refusal keeps no lock while the screen stays open.
    EXPECT_TRUE(pedidoLivre(outraEstacao, 250));
    t->close();
}

// A sales order with nothing to produce stores no production order, and the
// sales order's lock the generation took is not kept: another station
// changes the order at once while the screen stays open.
TEST_P(ProducaoMadeira, ASalesOrderWithoutItemsLeavesNoLockBehind)
{
    // The sales order has no items, so the import finds nothing after the generation has already
    // taken its lock. That way out must release the lock just as the successful one does.
    DefinirRelogioEstacao([] { return Agora; });
    pedido(250, 0, "Liberado");
    testsupport::ScriptedDialogs d;
    d.answerOk();
    PedidoOrdemProducao = 250;
    auto t = std::make_unique<Tfrmmov_ordem_producao_madereira>();
    telasteste::mostrar(*t);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), MensagemImportacaoVazia(ModoImportacao::Pedido));
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ORDEM_PRODUCAO WHERE EMPRESA = :E"), 0);
    // The check uses a new connection while the screen is still open, since closing it could
    // release the lock and hide the problem.
    EXPECT_TRUE(pedidoLivre(open(), 250));
    t->close();
}

// The message that the production remarks are cut is read with no lock on
// the sales order: another station could change it meanwhile at once, and
// the production order is then stored with its item.
TEST_P(ProducaoMadeira, ASalesOrderIsNotHeldWhileItsLongRemarksMessageIsRead)
{
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 100);
    pedido(250, 0, "Liberado");
    itemPedido(250, 1, 1, 3);
    // The remarks have 1200 characters where the production order keeps 1000, which forces the
    // message during which the lock is tested.
    executar("UPDATE PEDIDO_VENDA SET OBSERVACAO_PRODUCAO = :O WHERE EMPRESA = :E AND NUMERO = 250",
             {{"E", EmpresaAtual}, {"O", QString(1200, QLatin1Char('O'))}});
    db::Database outraEstacao = open();
    bool livre = false;
    testsupport::ScriptedDialogs d;
    // The function runs while the message is on the screen, so the lock is tested at that very
    // moment and not after the answer. The flag starts as false, so the test also fails if the
    // message never appears.
    d.answer(ui::Button::Ok, [&] { livre = pedidoLivre(outraEstacao, 250); });
    PedidoOrdemProducao = 250;
    auto t = std::make_unique<Tfrmmov_ordem_producao_madereira>();
    telasteste::mostrar(*t);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("As Observações de Produção do Pedido têm 1200 caracteres. A Ordem de "
                                           "Produção guarda os 1000 primeiros. Verifique..."));
    EXPECT_TRUE(livre) << "the sales order was held while the message was read";
    EXPECT_EQ(numero("SELECT COUNT(*) FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 250 AND "
                     "PEDIDO_NUMERO = 250"),
              1);
    t->close();
}

// The order opened from a sales order is stored "Pendente" by its save
// itself: nothing written after the order's row can leave it without status.
TEST_P(ProducaoMadeira, AnOrderFromASalesOrderIsStoredPendingByItsOwnSave)
{
    // The order of the writes is tested here and not just the final result. An order saved without
    // status and completed by a second update would end up looking the same, so the database is
    // told to refuse that second step.
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 100);
    pedido(250, 0, "Programado");
    itemPedido(250, 1, 1, 3);
    // Any later write of a header still without status is refused.
    testsupport::RecusaDoBanco recusa([this](const QString& sql) { executar(sql); }, QStringLiteral("FOR ORDEM_PRODUCAO BEFORE UPDATE"),
                                      QStringLiteral("NEW.EMPRESA = %1 AND OLD.STATUS IS NULL").arg(EmpresaAtual));
    testsupport::ScriptedDialogs d;
    PedidoOrdemProducao = 250;
    auto t = std::make_unique<Tfrmmov_ordem_producao_madereira>();
    EXPECT_NO_THROW(telasteste::mostrar(*t));
    QApplication::processEvents();
    EXPECT_TRUE(recusa.erros.isEmpty()) << qPrintable(recusa.erros.join(QLatin1Char('\n')));
    // LIST skips nulls, so an order without status would vanish from the text. COALESCE turns it
    // into a visible word, and the count in front shows that there is a single order.
    EXPECT_EQ(texto("SELECT COUNT(*) || ' ' || LIST(COALESCE(STATUS, 'sem status')) FROM ORDEM_PRODUCAO "
                    "WHERE EMPRESA = :E"),
              "1 Pendente");
    t->close();
}

// "Fechar" clicked with a destination typed and not saved: the question
// every way off a record asks, before the closing re-reads the order;
// "Cancelar" keeps the order open with the typing, "Sim" stores it and closes.
TEST_P(ProducaoMadeira, ClosingAnOrderWithTypedChangesAsksFirst)
{
    // The same button is clicked twice over the same unsaved text. The first time the question is
    // cancelled, and neither the status, the stock nor the typing may change. The second time the
    // order is stored, then closed, and the stock goes from 100 to 97.
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 100);
    pedido(250, 0, "Programado");
    itemPedido(250, 1, 1, 3);
    testsupport::ScriptedDialogs d;
    PedidoOrdemProducao = 250;
    auto t = std::make_unique<Tfrmmov_ordem_producao_madereira>();
    telasteste::mostrar(*t);
    t->edtdestino->setFocus();
    telasteste::digitar(t->edtdestino, QStringLiteral("PORTO"));
    d.answer(ui::Button::Cancel);
    // The button is clicked with the field still being edited, as a user would do it. Calling the
    // handler directly would skip whatever leaving the field sets off.
    telasteste::clicar(t->btnfechar);
    EXPECT_EQ(d.lastText(), telasteste::perguntaSairDoRegistro());
    EXPECT_EQ(t->edtdestino->text(), QStringLiteral("PORTO"));
    EXPECT_EQ(texto("SELECT STATUS FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 250"), "Pendente");
    EXPECT_EQ(saldo(1), 100);
    // The answers are used in the order given, one for each question. The last text checked below
    // is the closing question, which shows that the saving came before it.
    d.answer(ui::Button::Yes).answer(ui::Button::No).answer(ui::Button::Yes); // stored, not printed, closed
    telasteste::clicar(t->btnfechar);
    EXPECT_EQ(d.lastText(), QStringLiteral("Desejas Realmente Fechar a Ordem de Produção ?"));
    EXPECT_EQ(texto("SELECT DESTINO FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 250"), "PORTO");
    EXPECT_EQ(saldo(1), 97);
    t->close();
}

// Importing orders (F12, its label) stores the order first: a driver number
// typed and not left is left first, so its name comes with it before the
// cargo is asked for.
TEST_P(ProducaoMadeira, ImportingLeavesTheDriverBeingTypedFirst)
{
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 100);
    pedido(250, 0, "Programado");
    itemPedido(250, 1, 1, 3);
    // The drivers belong to carrier 5, so a driver's number means nothing until the carrier is
    // known. That is why the carrier is typed and left with Tab before the driver is touched.
    executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, 5, 'T5', '1')",
             {{"E", EmpresaAtual}});
    for (const auto& [seq, nome] : {std::pair{1, "JOAO"}, std::pair{2, "MARIA"}})
        executar("INSERT INTO IT_TRANSPORTADORA_MOTORISTA (EMPRESA, CADASTRO, SEQ, NOME) VALUES (:E, 5, :S, :N)",
                 {{"E", EmpresaAtual}, {"S", seq}, {"N", QString::fromLatin1(nome)}});
    testsupport::ScriptedDialogs d;
    PedidoOrdemProducao = 250;
    auto t = std::make_unique<Tfrmmov_ordem_producao_madereira>();
    telasteste::mostrar(*t);
    telasteste::digitarESair(t->edttransportadora->codeEdit(), QStringLiteral("5"), telasteste::Saida::Tab);
    // The two ways use different drivers. With the same one, the second case could pass on the
    // name that the first left in the field.
    const struct {
        const char* nome;
        std::function<void(Tfrmmov_ordem_producao_madereira&)> acionar;
        const char* digitado;
        const char* nomeMotorista;
    } caminhos[] = {
        {"F12", [](Tfrmmov_ordem_producao_madereira& t) { telasteste::teclaDeFuncao(&t, Qt::Key_F12); }, "2", "MARIA"},
        {"the label", [](Tfrmmov_ordem_producao_madereira& t) { QTest::mouseClick(t.lblimportar, Qt::LeftButton); },
         "1", "JOAO"},
    };
    for (const auto& c : caminhos) {
        SCOPED_TRACE(c.nome);
        QLineEdit* motorista = t->edtcadastro_motorista->codeEdit();
        motorista->setFocus();
        telasteste::digitar(motorista, QString::fromLatin1(c.digitado));
        // The cargo prompt is closed with nothing typed.
        d.onDialog([](QDialog&) { return int(QDialog::Rejected); });
        d.answerOk();
        // The action is started with the driver field still focused and its number not confirmed.
        // The name read at the end can therefore come just from the field having been left on the
        // way to the import.
        c.acionar(*t);
        QTest::qWait(1);
        // The dialogs add up over both cases, so the expected number is the case's position plus
        // one. The position comes from the address of the element, which works because c is a
        // reference into the array and not a copy.
        EXPECT_EQ(d.dialogsShown().size(), static_cast<size_t>(&c - caminhos + 1));
        EXPECT_EQ(d.lastText(), QStringLiteral("Número de Carga não informado."));
        EXPECT_EQ(t->edtmotorista->text(), QString::fromLatin1(c.nomeMotorista));
    }
    t->close();
}

// "&Imprimir" stores the order before printing it: clicked with a carrier
// typed that the register lacks, the field's refusal presses nothing, so the
// order is neither stored nor printed and the caret stays in the field.
TEST_P(ProducaoMadeira, PrintClickedOverARefusedCodeStoresAndPrintsNothing)
{
    // Carrier 99999 is not on file. The click on the button takes the focus from the field, the
    // field refuses its code, and the press must end there.
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 100);
    pedido(250, 0, "Programado");
    itemPedido(250, 1, 1, 3);
    testsupport::ScriptedDialogs d;
    PedidoOrdemProducao = 250;
    auto t = std::make_unique<Tfrmmov_ordem_producao_madereira>();
    telasteste::mostrar(*t);
    QLineEdit* transportadora = t->edttransportadora->codeEdit();
    transportadora->setFocus();
    telasteste::digitar(transportadora, QStringLiteral("99999"));
    d.answerOk();
    telasteste::clicar(t->btnimprimir);
    QTest::qWait(1);
    // Just the refusal may have been shown. A question about saving or printing would be a second
    // dialog and would show that the button had gone on.
    ASSERT_EQ(d.shown().size(), 1u) << d.lastText().toStdString();
    EXPECT_TRUE(d.lastText().contains(QStringLiteral("99999"))) << d.lastText().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), transportadora);
    // The carrier column may be null, which COALESCE turns into 0, so the check reads the same
    // whether the column was left empty or holds zero.
    EXPECT_EQ(texto("SELECT COALESCE(TRANSPORTADORA, 0) FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 250"), "0");
    // The refused code is still in the field as an unsaved change, so an answer is prepared in
    // case leaving the screen asks about it, and the change is not stored.
    d.answer(ui::Button::No);
    t->close();
}

// The order's production remarks reach the production order whole;
// remarks past what its column holds keep their start and the user is told.
// The generation takes the order items' measures whole.
TEST_P(ProducaoMadeira, OrderRemarksAndMeasuresReachTheProductionOrderWhole)
{
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 100);
    const QString medida = QStringLiteral("2,50 X 1,20 X 0,80 M - CHAPA COMPENSADO NAVAL 18MM - BORDAS SELADAS AZ");
    // Five repetitions make 364 characters, well within the 1000 the order keeps, so this text
    // must arrive without a message. The last space is trimmed so that the comparison does not
    // hang on trailing blanks.
    const QString observacao =
        QStringLiteral("EMBALAR EM PALLETS DE MADEIRA TRATADA, CINTAR E IDENTIFICAR CADA VOLUME. ").repeated(5).trimmed();
    const QString longa = QString(1200, QLatin1Char('O'));
    // The three sales orders cover remarks that fit, remarks that are too long, and none at all.
    // Inside the loop numero and texto are the pair's values and hide the helper functions of the
    // same names.
    for (const auto& [numero, texto] : {std::pair{260, observacao}, std::pair{261, longa}, std::pair{262, QString()}}) {
        pedido(numero, 0, "Liberado");
        itemPedido(numero, 1, 1, 5);
        executar("UPDATE PEDIDO_VENDA SET OBSERVACAO_PRODUCAO = :O WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}, {"O", texto}});
        executar("UPDATE IT_PEDIDO_VENDA SET MEDIDA = :M WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}, {"M", medida}});
    }
    testsupport::ScriptedDialogs d;
    PedidoOrdemProducao = 260;
    auto t = std::make_unique<Tfrmmov_ordem_producao_madereira>();
    t->show();
    // No answer was prepared for this order, and none may be needed: a dialog here would mean that
    // remarks which fit were reported as cut.
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    EXPECT_EQ(texto("SELECT OBSERVACAO FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 260"), observacao);
    t->close();

    d.answerOk();
    PedidoOrdemProducao = 261;
    // The new screen is built before the assignment destroys the earlier one, which is already
    // closed. The global with the sales order must therefore be set before this line.
    t = std::make_unique<Tfrmmov_ordem_producao_madereira>();
    t->show();
    EXPECT_EQ(d.lastText(), QStringLiteral("As Observações de Produção do Pedido têm 1200 caracteres. A Ordem de Produção "
                                           "guarda os 1000 primeiros. Verifique..."));
    EXPECT_EQ(texto("SELECT OBSERVACAO FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 261"), longa.left(1000));
    t->close();
    // The fixed clock is removed because the rest of the test does not open a screen, and the
    // generation receives its time as an argument.
    DefinirRelogioEstacao({});

    db::Transaction tr(banco);
    // This order is generated without the screen, so the measure's full length is checked on the
    // other path as well. A shortened copy would differ from the text set on the sales order's
    // item.
    const int ordem = GerarOrdemProducaoPedidos(tr, EmpresaAtual, {262}, {}, Agora);
    tr.commit();
    EXPECT_EQ(texto("SELECT MEDIDA FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N", {{"N", ordem}}), medida);
}

// "Excluir" on the screen frees the order's sales orders: their links go
// with it, and a new production order can be generated for them.
// The products lookup of the order's grid starts where the last choice of
// an item lookup was; a material chosen last, whose description sorts after
// every product, still leaves the products listed, from the first.
TEST_P(ProducaoMadeira, OrderProductLookupListsTheProductsAfterAMaterialWasChosen)
{
    produto(1, 0);
    produto(2, 0);
    executar("UPDATE PRODUTO SET CLASSIFICACAO_PRODUTO = 'Acabado' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    RegistrarTelasProducts();
    RegistrarTelasProduction();
    // The description stands for the last choice made in another lookup. It sorts after "TABUA 1"
    // and "TABUA 2", so a list that began at this text would come up empty.
    DescricaoSelecionada = QStringLiteral("ZINCO EM PO");
    testsupport::ScriptedDialogs d;
    auto t = std::make_unique<Tfrmmov_ordem_producao_madereira>();
    t->show();
    auto* g = t->dbproduto;
    g->setFocus();
    g->novaLinha();
    // The lookup fills the row being edited, so the cursor is put in the first column of the line
    // just added at the end.
    g->setCurrentIndex(g->modelo->index(g->modelo->rowCount() - 1, 0));
    QStringList listados;
    // The handler has to be in place before the key is pressed, because the lookup is modal and
    // the key press does not return until it is closed.
    telasteste::aoAbrirModal([&listados](QWidget* janela) {
        auto* consulta = qobject_cast<Tfrmcons_produto*>(janela);
        if (!consulta) {
            ADD_FAILURE() << "not the products lookup";
            // An unexpected window is closed as well as reported; left open, it would keep the
            // test waiting for good.
            janela->close();
            return;
        }
        JanelaConsulta& j = consulta->janela();
        for (int i = 0; i < j.rowCount(); ++i)
            listados << j.value(i, j.columnIndex(QStringLiteral("DESCRICAO"))).toString().trimmed();
        // The second row is chosen, not the one the list starts on, so the product 2 expected in
        // the grid proves that the choice itself was carried over.
        if (j.rowCount() > 1)
            j.setCurrentRow(1);
        consulta->escolher();
    });
    QTest::keyClick(g, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(listados, (QStringList{"TABUA 1", "TABUA 2"}));
    EXPECT_EQ(g->dados.field(QStringLiteral("PRODUTO")).asInt(), 2);
    t->close();
    // The description set above is shared by the whole program, so the lookup state is reset
    // before another test opens a lookup.
    ReiniciarProtocoloPesquisa();
}

// The sales order is free again only if the link rows are deleted along with the order. The state
// is therefore read before and after with the same function that the screen relies on to refuse a
// second production order.
TEST_P(ProducaoMadeira, ScreenDeleteFreesTheSalesOrders)
{
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 0);
    cliente(1, 3, "PR");
    pedido(10, 1);
    itemPedido(10, 1, 1, 8);
    int ordem = 0;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ordem = GerarOrdemProducaoPedidos(tr, EmpresaAtual, {10}, {}, Agora);
        tr.commit();
    }
    // Each call opens a transaction of its own, so it sees what the screen has committed in the
    // meantime.
    const auto situacao = [this] {
        db::Transaction tr(banco);
        const SituacaoOrdemProducaoPedido s = VerificarOrdemProducaoPedido(tr, EmpresaAtual, 10);
        tr.commit();
        return s;
    };
    ASSERT_EQ(situacao(), SituacaoOrdemProducaoPedido::JaGerada);
    testsupport::ScriptedDialogs d;
    auto t = std::make_unique<Tfrmmov_ordem_producao_madereira>();
    t->show();
    t->carregar(ordem);
    d.answer(ui::Button::Yes);
    t->excluir();
    EXPECT_EQ(d.lastText(), QStringLiteral("Confirma a exclusão permanente do registro?"));
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ORDEM_PRODUCAO WHERE EMPRESA = :E"), 0);
    EXPECT_EQ(numero("SELECT COUNT(*) FROM IT_ORDEM_PRODUCAO_PEDIDOS WHERE EMPRESA = :E"), 0);
    EXPECT_EQ(situacao(), SituacaoOrdemProducaoPedido::Livre);
    t->close();
}

// A region or product group typed in the generation's filter that is not on
// file is refused where it was typed, naming the field (with F3's line where
// F3 registers it), the typing kept and the focus back; "&Filtrar" then lists
// nothing past it.
TEST_P(ProducaoMadeira, GenerationFilterRefusesACodeNotOnFileWhereItWasTyped)
{
    // The same steps run for the region and for the product group. The code is refused twice:
    // first on leaving the field, then when the filter button is pressed with the code still
    // there. In both cases the list must stay empty.
    produto(1, 0);
    cliente(1, 3, "PR");
    pedido(10, 1);
    itemPedido(10, 1, 1, 100, 0, 0);
    RegistrarTelasProduction();
    using Tela = Tfrmmov_ordem_producao_madereira_geracao;
    // Pointers to members name the tick box and the field, so one body can serve both cases on a
    // screen that is created anew for each.
    struct Caso {
        QCheckBox* Tela::*caixa;
        QLineEdit* Tela::*campo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {&Tela::cbfiltrar_regiao, &Tela::edtregiao, "O código 77 não está cadastrado em Região. Verifique..."},
        {&Tela::cbfiltrar_grupo, &Tela::edtgrupo,
         "O código 77 não está cadastrado em Grupo do Produto. Verifique...\r\nF3 - Abre tela de cadastro"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        testsupport::ScriptedDialogs d;
        Tela g;
        telasteste::mostrar(g);
        // The company is filled in first where its filter is ticked, since an empty company has a
        // refusal of its own that would appear in place of the one expected here.
        if (g.cbfiltrar_empresa->isChecked())
            telasteste::digitarESair(g.edtempresa, QString::number(EmpresaAtual), telasteste::Saida::Tab);
        if (!(g.*caso.caixa)->isChecked())
            telasteste::clicarCaixa(g.*caso.caixa);
        QLineEdit* campo = g.*caso.campo;
        ASSERT_TRUE(campo->isVisible());
        d.answerOk();
        telasteste::digitarESair(campo, QStringLiteral("77"), telasteste::Saida::Tab);
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(campo->text(), QStringLiteral("77"));
        EXPECT_EQ(QApplication::focusWidget(), campo);
        // The code is still in the field, so the click meets the same refusal again and needs a
        // second answer. The dialogs shown add up, hence 2 below.
        d.answerOk();
        QTest::mouseClick(g.btnfiltrar, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(campo->text(), QStringLiteral("77"));
        EXPECT_TRUE(g.pedidos.empty());
        g.close();
    }
}

// The work goes from one screen to the other: an order is generated for sales order 10 while 12 is
// left alone, and the write-off screen then enters its 100 into stock. A second write-off of the
// same row must be refused.
TEST_P(ProducaoMadeira, GenerationAndWriteOffScreens)
{
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 0);
    cliente(1, 3, "PR");
    pedido(10, 1);
    itemPedido(10, 1, 1, 100, 0, 0);
    pedido(12, 1);
    itemPedido(12, 1, 1, 7);
    RegistrarTelasProduction();
    testsupport::ScriptedDialogs d;
    auto g = std::make_unique<Tfrmmov_ordem_producao_madereira_geracao>();
    RegistrarFormularioAberto(g.get(), QStringLiteral("Tfrmmov_ordem_producao_madereira_geracao"));
    g->show();
    g->edtempresa->setText(QString::number(EmpresaAtual));
    g->btnfiltrarClick();
    ASSERT_EQ(g->pedidos.size(), 2u);
    d.answerOk().answerOk();
    g->btnGravarClick();
    EXPECT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.lastText(), QStringLiteral("Nenhum Pedido Selecionado. Verifique!"));
    g->edtempresa->setText(QString::number(EmpresaAtual));
    g->btnfiltrarClick();
    g->dbpedido->setCurrentCell(0, 5);
    g->pm_seleciona_registroClick();
    d.answer(ui::Button::Yes);
    // The value starts at -1, which no order has, so the check tells a wrong window or none at all
    // from an order that was shown without a number.
    int mostrado = -1;
    telasteste::aoAbrirModal([&mostrado](QWidget* janela) {
        if (auto* o = qobject_cast<Tfrmmov_ordem_producao_madereira*>(janela))
            mostrado = o->numeroDocumento();
        janela->close();
    });
    g->btnGravarClick();
    EXPECT_EQ(mostrado, 1) << "the new order is shown";
    EXPECT_EQ(NumeroDocumento, 0);
    EXPECT_EQ(statusPedido(10), "Programado");
    EXPECT_EQ(statusPedido(12), "Liberado");
    g->close();

    // The flag is set by hand because the write-off enters stock just for orders that carry it,
    // and the balance of 100 expected below depends on it.
    executar("UPDATE ORDEM_PRODUCAO SET MOVIMENTA_ESTOQUE = '2' WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}});
    auto b = std::make_unique<Tfrmmov_ordem_producao_madereira_baixa>();
    b->show();
    ASSERT_EQ(b->linhas().size(), 1u);
    b->DBGrid1->setCurrentCell(0, 0);
    b->btnbaixarClick();
    EXPECT_EQ(saldo(1), 100);
    EXPECT_TRUE(b->linhas().empty()) << "no longer pending";
    // The row has left the pending list, so all rows are shown to reach it again. That allows a
    // second write-off to be tried, which must leave the produced quantity at 100 and not raise it
    // to 200.
    b->rbtodos->setChecked(true);
    ASSERT_EQ(b->linhas().size(), 1u);
    b->DBGrid1->setCurrentCell(0, 0);
    d.answerOk();
    b->btnbaixarClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("O Pedido 10 já se encontra Baixado. Verifique..."));
    EXPECT_EQ(numero("SELECT QUANTIDADE_PRODUZIDA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 10"), 100);
    EXPECT_TRUE(razaoFecha(1));
    b->close();
}

// The list is filled by typing and not by the filter. A typed sales order is looked up at once,
// and one that cannot be produced leaves its row empty, so the order generated at the end contains
// just what was found and kept.
TEST_P(ProducaoMadeira, GenerationOrderViewTakesTypedOrdersAndDropsRows)
{
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 0);
    cliente(1, 3, "PR");
    pedido(10, 1);
    itemPedido(10, 1, 1, 100);
    pedido(12, 1);
    itemPedido(12, 1, 1, 7);
    pedido(13, 1); // wholly invoiced
    itemPedido(13, 1, 1, 5, 5);
    RegistrarTelasProduction();
    testsupport::ScriptedDialogs d;
    auto g = std::make_unique<Tfrmmov_ordem_producao_madereira_geracao>();
    RegistrarFormularioAberto(g.get(), QStringLiteral("Tfrmmov_ordem_producao_madereira_geracao"));
    g->show();
    QApplication::setActiveWindow(g.get());
    // Down on the (empty) list opens a row to type a sales order into.
    g->dbpedido->setFocus();
    QTest::keyClick(g->dbpedido, Qt::Key_Down);
    ASSERT_EQ(g->dbpedido->rowCount(), 1);
    // Writing the text into the cell is what starts the lookup. The result joins the order number,
    // the customer's name and the selection mark, so "//" means a row emptied in all three.
    const auto digitar = [&](int linha, const char* numero) {
        g->dbpedido->item(linha, 0)->setText(QString::fromLatin1(numero));
        return g->dbpedido->item(linha, 0)->text() + "/" + g->dbpedido->item(linha, 3)->text() + "/" +
               (g->selecionados.at(static_cast<size_t>(linha)) ? "sel" : "");
    };
    // Typed order -> the row it gives: found ones are selected, others emptied.
    EXPECT_EQ(digitar(0, "13"), "//");
    EXPECT_EQ(digitar(0, "99"), "//");
    EXPECT_EQ(digitar(0, "12"), "12/CLIENTE 1/sel");
    g->dbpedido->setCurrentCell(0, 5);
    // The last row now holds an order, so going down from it opens a further row, as it did on the
    // empty list.
    QTest::keyClick(g->dbpedido, Qt::Key_Down);
    ASSERT_EQ(g->dbpedido->rowCount(), 2);
    EXPECT_EQ(digitar(1, "10"), "10/CLIENTE 1/sel");
    // Del drops the row after the question; a new empty row follows.
    g->dbpedido->setCurrentCell(1, 5);
    d.answer(ui::Button::Yes);
    QTest::keyClick(g->dbpedido, Qt::Key_Delete);
    EXPECT_EQ(d.lastText(), QStringLiteral("Confirma a exclusão permanente do item ?"));
    ASSERT_EQ(g->pedidos.size(), 2u);
    // The row of order 10 is gone and order 12 has kept its place. The second entry is the new
    // empty row, whose order number is 0, and it must not get in the way of the generation.
    EXPECT_EQ(g->pedidos[0].pedido, 12);
    EXPECT_EQ(g->pedidos[1].pedido, 0);
    d.answer(ui::Button::Yes);
    telasteste::aoAbrirModal([](QWidget* janela) { janela->close(); });
    g->btnGravarClick();
    EXPECT_EQ(statusPedido(12), "Programado");
    EXPECT_EQ(statusPedido(10), "Liberado");
    g->close();
}

// A quantity typed in the product view and left in its open cell goes into
// the order whichever way "&Gerar" is pressed: F10 and the click leave the
// cell first, as its Enter would.
TEST_P(ProducaoMadeira, GenerationTakesTheQuantityTypedInTheOpenCell)
{
    // The order is generated with the cell's editor still open, once by key and once by click. If
    // the typing were lost, the order would be stored with the full 100 and not with 30.
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 0, "2", 5);
    executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 5, 'MOVEIS')", {{"E", EmpresaAtual}});
    cliente(1, 3, "PR");
    RegistrarTelasProduction();
    using telasteste::Acionamento;
    int numeroPedido = 20;
    for (const Acionamento como : {Acionamento::Tecla, Acionamento::Clique}) {
        SCOPED_TRACE(telasteste::nomeAcionamento(como));
        // Each case has a sales order of its own, so the quantity read at the end cannot come from
        // the case before.
        pedido(numeroPedido, 1);
        itemPedido(numeroPedido, 1, 1, 100);
        testsupport::ScriptedDialogs d;
        auto g = std::make_unique<Tfrmmov_ordem_producao_madereira_geracao>();
        RegistrarFormularioAberto(g.get(), QStringLiteral("Tfrmmov_ordem_producao_madereira_geracao"));
        telasteste::mostrar(*g);
        g->edtempresa->setText(QString::number(EmpresaAtual));
        g->cbfiltrar_grupo->setChecked(true);
        telasteste::digitarESair(g->edtgrupo, QStringLiteral("5"), telasteste::Saida::Tab);
        g->btnfiltrarClick();
        // The row of this case's order (the earlier one's rest is listed too)
        // chosen with Space, then 30 typed over its quantity.
        int linha = 0;
        while (linha < static_cast<int>(g->itens.size()) && g->itens[static_cast<size_t>(linha)].pedido != numeroPedido)
            ++linha;
        // The search stops at the end of the list, and this check keeps a missing row from being
        // used as an index.
        ASSERT_LT(linha, static_cast<int>(g->itens.size()));
        g->dbproduto->setFocus();
        g->dbproduto->setCurrentCell(linha, 6);
        QTest::keyClick(g->dbproduto, Qt::Key_Space);
        ASSERT_TRUE(g->selecionados.at(static_cast<size_t>(linha)));
        // The focused widget is asked for again at each character, because the first one opens the
        // cell's editor and the second must go to the editor and not to the grid.
        for (const QChar c : QStringLiteral("30"))
            telasteste::teclar(QApplication::focusWidget(), QString(c));
        ASSERT_NE(QApplication::focusWidget(), g->dbproduto) << "the cell's editor is open";
        d.answer(ui::Button::Yes);
        telasteste::aoAbrirModal([](QWidget* janela) { janela->close(); });
        telasteste::acionar(g->btnGravar, como, Qt::Key_F10);
        QApplication::processEvents();
        // The largest quantity stored for this sales order is compared, so an item that carried
        // the full 100 could not go unnoticed.
        EXPECT_EQ(numero("SELECT MAX(I.QUANTIDADE) FROM IT_ORDEM_PRODUCAO I WHERE I.EMPRESA = :E AND "
                         "I.PEDIDO_NUMERO = :P",
                         {{"P", numeroPedido}}),
                  30);
        g->close();
        ++numeroPedido;
    }
}

// The company filter, ticked and empty after "Limpar": a company must be
// named, and only the current one, whose sales orders the order and its
// links belong to, is listed; another company's orders are not produced here.
TEST_P(ProducaoMadeira, GenerationCompanyFilterTakesTheCurrentCompany)
{
    // Both companies have an open sales order, 10 here and 11 in the other, so a list that ignored
    // the company or followed the typed one would show order 11.
    produto(1, 0);
    cliente(1, 3, "PR");
    pedido(10, 1);
    itemPedido(10, 1, 1, 100);
    const int outra = testsupport::novaEmpresa();
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'OUTRA MADEIREIRA')", {{"E", outra}});
    cliente(1, 3, "PR", outra);
    pedido(11, 1, "Liberado", 0, outra);
    itemPedido(11, 1, 1, 5, 0, 0, outra);
    RegistrarTelasProduction();
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_empresa"));
    testsupport::ScriptedDialogs d;
    auto g = std::make_unique<Tfrmmov_ordem_producao_madereira_geracao>();
    RegistrarFormularioAberto(g.get(), QStringLiteral("Tfrmmov_ordem_producao_madereira_geracao"));
    g->show();
    QApplication::setActiveWindow(g.get());
    EXPECT_TRUE(g->cbfiltrar_empresa->isChecked());
    EXPECT_TRUE(g->edtempresa->isVisible());
    EXPECT_TRUE(g->edtempresa->text().isEmpty());
    EXPECT_EQ(g->focusWidget(), g->edtempresa);

    // A company not on file is refused as not registered, its code kept.
    const QString inexistente = QString::number(testsupport::novaEmpresa());
    const struct {
        QString digitado;
        QString mensagem;
    } recusas[] = {{QString(), QStringLiteral("Empresa não Informado. Preencha o Campo para Continuar...")},
                   {inexistente, QStringLiteral("O código %1 não está cadastrado em Empresa. Verifique...").arg(inexistente)},
                   {QString::number(outra), MensagemGeracaoOutraEmpresa}};
    for (const auto& r : recusas) {
        g->edtempresa->setText(r.digitado);
        d.answerOk();
        g->btnfiltrarClick();
        EXPECT_EQ(d.lastText(), r.mensagem) << r.digitado.toStdString();
        EXPECT_TRUE(g->pedidos.empty()) << r.digitado.toStdString();
    }
    // The other company is refused for the list but is found in the register, so its name does
    // appear. The lookup below is then opened with this name as its starting text.
    EXPECT_EQ(g->lbnome_empresa->text(), QStringLiteral("OUTRA MADEIREIRA")) << "the name of a company found";

    // The lookup names the company; its orders are listed.
    ConsultaRoteirizada::escolher = EmpresaAtual;
    g->pesquisar(g->edtempresa, g->lbnome_empresa);
    EXPECT_EQ(ConsultaRoteirizada::textoRecebido, QStringLiteral("OUTRA MADEIREIRA"));
    EXPECT_EQ(g->edtempresa->text(), QString::number(EmpresaAtual));
    EXPECT_EQ(g->lbnome_empresa->text(), QStringLiteral("MADEIREIRA TESTE"));
    g->btnfiltrarClick();
    ASSERT_EQ(g->pedidos.size(), 1u);
    EXPECT_EQ(g->pedidos[0].pedido, 10);
    // Cleared, the filter lists the current company's all the same.
    g->cbfiltrar_empresa->setChecked(false);
    EXPECT_FALSE(g->edtempresa->isVisible());
    g->btnfiltrarClick();
    ASSERT_EQ(g->pedidos.size(), 1u);
    EXPECT_EQ(g->pedidos[0].pedido, 10);
    g->btnlimparClick();
    EXPECT_TRUE(g->cbfiltrar_empresa->isChecked());
    EXPECT_TRUE(g->edtempresa->text().isEmpty());
    g->close();
}

// Moving along the order view stops at "Pedido" and "Total" only, the mark
// going on to the next row; the product view stops at "Quantidade". Without
// a group the subgroup lookup offers every group's and brings the group.
TEST_P(ProducaoMadeira, GenerationGridsStopWhereTypedAndSubgroupBringsItsGroup)
{
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 0, "2", 5);
    executar("UPDATE PRODUTO SET SUBGRUPO = 7 WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});
    cliente(1, 3, "PR");
    pedido(10, 1);
    itemPedido(10, 1, 1, 100);
    pedido(12, 1);
    itemPedido(12, 1, 1, 7);
    executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 5, 'MOVEIS')", {{"E", EmpresaAtual}});
    executar("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (:E, 5, 7, 'MESAS')",
             {{"E", EmpresaAtual}});
    RegistrarTelasProduction();
    // Both lookup names are registered with the same test class, and each factory records the name
    // it was called by. That is how the test learns which of the two the screen asked for.
    for (const char* classe : {"Tfrmcons_subgrupo_grupo_produto", "Tfrmcons_subgrupo_produto"})
        RegistrarFormulario(QString::fromLatin1(classe), [classe] {
            ConsultaSubgruposGeracao::aberta = QString::fromLatin1(classe);
            return new ConsultaSubgruposGeracao;
        });
    testsupport::ScriptedDialogs d;
    auto g = std::make_unique<Tfrmmov_ordem_producao_madereira_geracao>();
    RegistrarFormularioAberto(g.get(), QStringLiteral("Tfrmmov_ordem_producao_madereira_geracao"));
    g->show();
    QApplication::setActiveWindow(g.get());
    g->edtempresa->setText(QString::number(EmpresaAtual));
    g->btnfiltrarClick();
    ASSERT_EQ(g->dbpedido->rowCount(), 2);
    const auto celula = [](QTableWidget* t) { return std::pair{t->currentRow(), t->currentColumn()}; };
    const struct {
        // Each entry gives the cell asked for and the cell where the cursor must end up. Columns 1
        // and 3 lead on to 5, and the mark in column 6 leads to column 0 of the next row, which
        // for the last row means one that has to be created.
        int linha, coluna;
        std::pair<int, int> esperada;
    } entradas[] = {{0, 0, {0, 0}}, {0, 1, {0, 5}}, {0, 3, {0, 5}}, {0, 6, {1, 0}}, {1, 6, {2, 0}}};
    for (const auto& e : entradas) {
        g->dbpedido->setCurrentCell(e.linha, e.coluna);
        EXPECT_EQ(celula(g->dbpedido), e.esperada) << e.linha << "," << e.coluna;
    }
    EXPECT_EQ(g->dbpedido->rowCount(), 3) << "the mark of the last row opens a new one";
    // Left on "Cliente" goes back to "Pedido"; Enter on "Total" of the new
    // empty row goes to "&Gerar".
    g->dbpedido->setFocus();
    const QRect cliente = g->dbpedido->visualRect(g->dbpedido->model()->index(1, 2));
    // Cells reached with the mouse are left where they are, unlike those reached by moving. This
    // puts the cursor on a column that is otherwise skipped, so that the Left key can be tried
    // from it.
    QTest::mouseClick(g->dbpedido->viewport(), Qt::LeftButton, {}, cliente.center());
    EXPECT_EQ(celula(g->dbpedido), (std::pair{1, 2})) << "a click only chooses the cell";
    QTest::keyClick(g->dbpedido, Qt::Key_Left);
    EXPECT_EQ(celula(g->dbpedido), (std::pair{1, 0}));
    g->dbpedido->setCurrentCell(2, 5);
    QTest::keyClick(g->dbpedido, Qt::Key_Return);
    EXPECT_EQ(g->focusWidget(), g->btnGravar);

    ConsultaRoteirizada::escolher = 7;
    g->cbfiltrar_subgrupo->setChecked(true);
    // The same search runs twice with different starting points. The first has no group, so it
    // opens the lookup over all groups and brings group 5 along. The second finds the group filled
    // in, opens that group's lookup and passes on its name.
    const auto f4 = [&] { g->pesquisar(g->edtsubgrupo, g->lbnome_subgrupo); };
    f4();
    EXPECT_EQ(ConsultaSubgruposGeracao::aberta, "Tfrmcons_subgrupo_grupo_produto");
    EXPECT_EQ(g->edtgrupo->text(), "5");
    EXPECT_EQ(g->lbnome_grupo->text(), "MOVEIS");
    EXPECT_EQ(g->edtsubgrupo->text(), "7");
    EXPECT_EQ(g->lbnome_subgrupo->text(), "MESAS");
    f4();
    EXPECT_EQ(ConsultaSubgruposGeracao::aberta, "Tfrmcons_subgrupo_produto");
    EXPECT_EQ(ConsultaRoteirizada::textoRecebido, "MOVEIS");
    // The scripted choice is shared by all lookups of this kind, so it is cleared before the
    // screen goes on and before another test can meet it.
    ConsultaRoteirizada::escolher = 0;
    g->btnfiltrarClick();
    ASSERT_EQ(g->dbproduto->rowCount(), 2);
    // The item view has a single stop, column 6. Moving to an earlier column leads on to it, and
    // moving past it leads to the same column of the next row.
    g->dbproduto->setCurrentCell(0, 2);
    EXPECT_EQ(celula(g->dbproduto), (std::pair{0, 6}));
    g->dbproduto->setCurrentCell(0, 7);
    EXPECT_EQ(celula(g->dbproduto), (std::pair{1, 6}));
    g->close();
}

// A parameterised test does not run until its suite is instantiated, so this line is what makes
// all the TEST_P cases above run on each engine. The two that need parallel stations skip
// themselves where the engine is not the server.
KELMARIS_ON_BOTH_ENGINES(ProducaoMadeira);

} // namespace
