/*
 * Drives the stock posting services against a real database and compares what they leave in the
 * item balances, the bar code balances and the ledger table MOVIMENTACAO_ESTOQUE. A test creates
 * its items, posts through a service and reads the result back through a separate read-committed
 * transaction, so it sees only what was committed. The parametrized suites cover the rules for one
 * user; the server suite puts several connections on the same rows. Services, waiting times and
 * company parameters work through globals such as EmpresaAtual, so a test must set these before it
 * posts.
 */
#include "tests/support/modulo_teste.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/lancamento_estoque.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/estacoes_paralelas.h"
#include "tests/support/test_database.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <limits>
#include <set>
#include <thread>


namespace {

using testsupport::novaEmpresa;

// The one moment passed to the postings, so the stored DATA can be compared for equality instead
// of against a clock.
const QDateTime Agora(QDate(2024, 3, 5), QTime(9, 15));

// One ledger row: entry, exit and running balance, each as quantity, unit cost and total value. A
// row fills either the entry or the exit group; the other stays 0.
struct MovimentoEstoque {
    int numero = 0;
    QString historico;
    double entrada = 0, entradaCusto = 0, entradaTotal = 0;
    double saida = 0, saidaCusto = 0, saidaTotal = 0;
    double saldo = 0, saldoCusto = 0, saldoTotal = 0;
};

// Reads in number order because ledgerConsistente derives each balance from the row before it. Its
// own transaction hides rows that a posting has not committed yet.
std::vector<MovimentoEstoque> ledger(const db::Database& banco, int empresa, int produto)
{
    db::Transaction tr(banco, db::readCommitted());
    db::Query q(tr, QStringLiteral("SELECT * FROM MOVIMENTACAO_ESTOQUE WHERE EMPRESA = :E AND PRODUTO = :P ORDER BY NUMERO"));
    q.setInt("E", empresa);
    q.setInt("P", produto);
    q.open();
    std::vector<MovimentoEstoque> r;
    for (q.first(); !q.eof(); q.next()) {
        MovimentoEstoque m;
        m.numero = q.field("NUMERO").asInt();
        m.historico = q.field("HISTORICO").asString();
        m.entrada = q.field("ENTRADA").asDouble();
        m.entradaCusto = q.field("ENTRADA_CUSTO").asDouble();
        m.entradaTotal = q.field("ENTRADA_TOTAL").asDouble();
        m.saida = q.field("SAIDA").asDouble();
        m.saidaCusto = q.field("SAIDA_CUSTO").asDouble();
        m.saidaTotal = q.field("SAIDA_TOTAL").asDouble();
        m.saldo = q.field("SALDO").asDouble();
        m.saldoCusto = q.field("SALDO_CUSTO").asDouble();
        m.saldoTotal = q.field("SALDO_TOTAL").asDouble();
        r.push_back(m);
    }
    tr.commit();
    return r;
}

// The statement passed in must use the parameters E and P and return a column named SALDO.
double lerSaldo(const db::Database& banco, const QString& sql, int empresa, int produto)
{
    db::Transaction tr(banco, db::readCommitted());
    db::Query q(tr, sql);
    q.setInt("E", empresa);
    q.setInt("P", produto);
    q.open();
    const double s = q.field("SALDO").asDouble();
    tr.commit();
    return s;
}

double saldoProduto(const db::Database& banco, int empresa, int produto)
{
    return lerSaldo(banco, QStringLiteral("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"), empresa,
                    produto);
}

// The ledger of an item follows its own rows: each quantity balance is the
// one before it plus entry minus exit (three decimals), the value and
// average cost follow while the balance is positive and are 0 otherwise,
// each row is an entry or an exit, and the last balance is the item's stock
// (when the ledger started with the item at 0).
::testing::AssertionResult ledgerConsistente(const db::Database& banco, int empresa, int produto,
                                             bool comSaldoDoItem = true)
{
    // The chain starts from 0, so the first row must hold just its own movement. An item created
    // with a stock of 100 would agree row by row but fail the comparison with the item's balance
    // at the end.
    double saldo = 0, total = 0;
    for (const auto& m : ledger(banco, empresa, produto)) {
        if (m.entrada != 0 && m.saida != 0)
            return ::testing::AssertionFailure() << "row " << m.numero << " is entry and exit";
        // Rounding at every step, not once at the end, gives the value the row should hold, which
        // is why the quantity can be compared exactly while value and cost need a tolerance.
        const double esperado = os::roundHalfAway(saldo + m.entrada - m.saida, 3);
        if (m.saldo != esperado)
            return ::testing::AssertionFailure() << "row " << m.numero << " balance " << m.saldo << ", expected "
                                                 << esperado;
        // Once the balance is 0 or less the value starts over. After a row with balance -2 and
        // value 0, an entry of 5 at cost 2 gives balance 3 and an expected value of 0 + 10 = 10,
        // not 6.
        const double totalEsperado = m.saldo > 0 ? total + m.entradaTotal - m.saidaTotal : 0.0;
        if (std::abs(m.saldoTotal - totalEsperado) > 1e-6)
            return ::testing::AssertionFailure() << "row " << m.numero << " value " << m.saldoTotal << ", expected "
                                                 << totalEsperado;
        // The test for a positive balance comes first because it also guards the division.
        if (m.saldo > 0 && std::abs(m.saldoCusto - m.saldoTotal / m.saldo) > 1e-9)
            return ::testing::AssertionFailure() << "row " << m.numero << " average cost " << m.saldoCusto;
        // Carries on from the stored figures, not the computed ones, so the small differences
        // allowed above do not add up over hundreds of rows.
        saldo = m.saldo;
        total = m.saldoTotal;
    }
    // Callers pass false when the ledger moves but the item's own SALDO does not, as for items
    // without stock control.
    if (!comSaldoDoItem)
        return ::testing::AssertionSuccess();
    const double s = saldoProduto(banco, empresa, produto);
    if (s != saldo)
        return ::testing::AssertionFailure() << "item balance " << s << ", ledger " << saldo;
    return ::testing::AssertionSuccess();
}

// Base of the parametrized suites. Its helpers write and read for EmpresaAtual, the same company
// the services post to, so changing that global switches both together.
class Estoque : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        PrimeiraEsperaRegistroMs = 10;
    }
    // Sets SALDO directly without a ledger row. The whole ledgerConsistente check therefore holds
    // only for items created with 0. Control value 2 makes postings move the item; the tests use 1
    // and an empty value for items that must stay still.
    void criarProduto(int produto, double saldo = 0, double custo = 2.5, const QString& controla = QStringLiteral("2"))
    {
        db::Transaction tr(banco);
        db::Query q(tr, QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, SALDO, PRECO_CUSTO, "
                                       "CONTROLA_ESTOQUE) VALUES (:E, :C, 'ITEM', :S, :P, :K)"));
        q.setInt("E", EmpresaAtual);
        q.setInt("C", produto);
        q.setDouble("S", saldo);
        q.setDouble("P", custo);
        q.setString("K", controla);
        q.execute();
        tr.commit();
    }
    // The balance given here is not added to the item's, so the caller must choose code balances
    // that add up to it.
    void criarCodigoBarra(int produto, int seq, const QString& codigo, double saldo = 0)
    {
        db::Transaction tr(banco);
        db::Query q(tr, QStringLiteral("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, SALDO) "
                                       "VALUES (:E, :P, :S, :C, :V)"));
        q.setInt("E", EmpresaAtual);
        q.setInt("P", produto);
        q.setInt("S", seq);
        q.setString("C", codigo);
        q.setDouble("V", saldo);
        q.execute();
        tr.commit();
    }
    double saldo(int produto) { return saldoProduto(banco, EmpresaAtual, produto); }
    // Only reads, so the transaction is left to end with the scope instead of being committed.
    double saldoCodigo(int produto, const QString& codigo)
    {
        db::Transaction tr(banco, db::readCommitted());
        db::Query q(tr, QStringLiteral("SELECT SALDO FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND PRODUTO = :P "
                                       "AND CODIGO_BARRA = :C"));
        q.setInt("E", EmpresaAtual);
        q.setInt("P", produto);
        q.setString("C", codigo);
        q.open();
        return q.field("SALDO").asDouble();
    }
    std::vector<MovimentoEstoque> movimentos(int produto) { return ledger(banco, EmpresaAtual, produto); }

};

} // namespace

// ---------------------------------------------------------------------------
// A saved line moves the difference

struct CasoLinha {
    // Shown through SCOPED_TRACE, so a failure inside the loop tells which case it belongs to.
    const char* nome;
    bool entrada;
    // The item now on the line and the one it had when last saved; 0 as the previous item stands
    // for a new line.
    int produto, anterior;
    // The quantity now on the line and the quantity already posted for it.
    double q, q0;
    double saldo1, saldo2; // items 1 and 2 afterwards, both from 100
    std::vector<std::pair<int, QString>> linhas; // (item, prefix + history)
    // Runs parallel to linhas: element i is the quantity of history row i.
    std::vector<double> quantidades;             // entry (+) or exit (-) of each row
};

class EstoqueLinha : public Estoque {};

// Posts each line with its new and previous state, then checks both balances and the exact rows,
// in order. An unchanged line must leave no row at all, not a row of zero.
TEST_P(EstoqueLinha, SavedLinesMoveOnlyWhatChanged)
{
    const QString h = QStringLiteral("Requisição de Materiais");
    // With the same item only q - q0 moves: an exit edited from 5 to 3 gives 2 back as an entry
    // under a reversal history. When the item changes, the whole old quantity is reversed on the
    // old item first and the whole new one posted on the new item: 100 - 4 = 96 and 100 + 6 = 106.
    // The last case rounds 1.0005 to 1.001 before moving it, hence 98.999.
    const CasoLinha casos[] = {
        {"new exit line", false, 1, 0, 5, 0, 95, 100, {{1, "Saida - " + h}}, {-5}},
        {"new entry line", true, 1, 0, 5, 0, 105, 100, {{1, "Entrada - " + h}}, {5}},
        {"exit unchanged", false, 1, 1, 5, 5, 100, 100, {}, {}},
        {"entry unchanged", true, 1, 1, 5, 5, 100, 100, {}, {}},
        {"exit 5 to 3", false, 1, 1, 3, 5, 102, 100, {{1, "Estorno Saida - " + h}}, {2}},
        {"exit 3 to 5", false, 1, 1, 5, 3, 98, 100, {{1, "Saida - " + h}}, {-2}},
        {"entry 5 to 3", true, 1, 1, 3, 5, 98, 100, {{1, "Estorno Entrada - " + h}}, {-2}},
        {"entry moved from 1 (4) to 2 (6)", true, 2, 1, 6, 4, 96, 106,
         {{1, "Estorno Entrada - " + h}, {2, "Entrada - " + h}}, {-4, 6}},
        {"exit moved from 2 (4) to 1 (6)", false, 1, 2, 6, 4, 94, 104,
         {{2, "Estorno Saida - " + h}, {1, "Saida - " + h}}, {4, -6}},
        {"thousandths", false, 1, 1, 1.0005, 0, 98.999, 100, {{1, "Saida - " + h}}, {-1.001}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh company for each case lets items 1 and 2 be created again and keeps the rows of
        // earlier cases out of the query below.
        EmpresaAtual = novaEmpresa();
        criarProduto(1, 100);
        criarProduto(2, 100);
        if (c.entrada)
            LancarEntradaEstoque(c.produto, c.anterior, h, c.q, c.q0, Agora);
        else
            LancarSaidaEstoque(c.produto, c.anterior, h, c.q, c.q0, Agora);
        EXPECT_NEAR(saldo(1), c.saldo1, 1e-9);
        EXPECT_NEAR(saldo(2), c.saldo2, 1e-9);
        std::vector<std::pair<int, QString>> linhas;
        std::vector<double> quantidades;
        db::Transaction tr(banco, db::readCommitted());
        // Reads the whole company, not one item as ledger() does, because the order of rows across
        // the two items is part of what is checked.
        db::Query q(tr, QStringLiteral("SELECT PRODUTO, HISTORICO, ENTRADA, SAIDA, DATA FROM MOVIMENTACAO_ESTOQUE "
                                       "WHERE EMPRESA = :E ORDER BY NUMERO"));
        q.setInt("E", EmpresaAtual);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            linhas.emplace_back(q.field("PRODUTO").asInt(), q.field("HISTORICO").asString());
            // One of the two is 0, so the difference is the stored quantity itself with a sign,
            // and exact comparison works.
            quantidades.push_back(q.field("ENTRADA").asDouble() - q.field("SAIDA").asDouble());
            EXPECT_EQ(q.field("DATA").asDateTime(), Agora);
        }
        EXPECT_EQ(linhas, c.linhas);
        EXPECT_EQ(quantidades, c.quantidades);
    }
}

// Postings to such items must return quietly, without an exception, and leave neither a changed
// balance nor a ledger row.
TEST_P(EstoqueLinha, ItemWithoutStockControlOrMissingIsLeftAlone)
{
    criarProduto(1, 10, 2.5, QStringLiteral("1"));
    criarProduto(2, 10, 2.5, QString());
    LancarSaidaEstoque(1, 0, "Venda", 5, 0, Agora);
    LancarEntradaEstoque(2, 0, "Compra", 5, 0, Agora);
    EstornarSaidaEstoque(1, "Venda", 5, Agora);
    // A line moved between two items has two halves, here a reversal of 2 on item 1 and an entry
    // of 5 on item 3. Each must be skipped for its own reason.
    LancarEntradaEstoque(3, 1, "Compra", 5, 2, Agora); // 3 does not exist, 1 not controlled
    EXPECT_EQ(saldo(1), 10.0);
    EXPECT_EQ(saldo(2), 10.0);
    EXPECT_TRUE(movimentos(1).empty());
    EXPECT_TRUE(movimentos(2).empty());
    EXPECT_TRUE(movimentos(3).empty());
}

// The balance goes 8, 5, 8, 0. A reversal adds a new row on the opposite side, so undoing an exit
// is stored as an entry and the original rows remain, four in total.
TEST_P(EstoqueLinha, ReversalsUndoTheirMovement)
{
    criarProduto(1, 0);
    LancarEntradaEstoque(1, 0, "Compra", 8, 0, Agora);
    LancarSaidaEstoque(1, 0, "Venda", 3, 0, Agora);
    EstornarSaidaEstoque(1, "Venda", 3, Agora);
    EstornarEntradaEstoque(1, "Compra", 8, Agora);
    EXPECT_EQ(saldo(1), 0.0);
    const auto m = movimentos(1);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[2].historico, "Estorno Saida - Venda");
    EXPECT_EQ(m[2].entrada, 3.0);
    EXPECT_EQ(m[3].historico, "Estorno Entrada - Compra");
    EXPECT_EQ(m[3].saida, 8.0);
    EXPECT_TRUE(ledgerConsistente(banco, EmpresaAtual, 1));
}

// TEST_P cases run only when their suite is instantiated, and this does not carry over to derived
// or sibling suites, so each one needs its own line like this.
KELMARIS_ON_BOTH_ENGINES(EstoqueLinha);

// ---------------------------------------------------------------------------
// The ledger's running balance and average cost

class EstoqueLedger : public Estoque {};

// Checks the figures row by row with numbers that can be followed by hand. The histories already
// carry their prefix because GravarMovimentacaoEstoque stores the text it is given, while the
// Lancar and Estornar services put it in front themselves.
TEST_P(EstoqueLedger, RunningValueAndAverageCost)
{
    criarProduto(1, 0, 2.5);
    GravarMovimentacaoEstoque(1, "Entrada - Compra", 10, 0, Agora);
    auto m = movimentos(1);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].saldo, 10.0);
    EXPECT_EQ(m[0].entradaCusto, 2.5);
    EXPECT_EQ(m[0].saldoTotal, 25.0);
    EXPECT_EQ(m[0].saldoCusto, 2.5);

    // The cost of the moment is used: a dearer entry raises the average.
    db::Transaction tr(banco);
    db::Query q(tr, QStringLiteral("UPDATE PRODUTO SET PRECO_CUSTO = 4 WHERE EMPRESA = :E AND CADASTRO = 1"));
    q.setInt("E", EmpresaAtual);
    q.execute();
    tr.commit();
    // The second entry adds 10 x 4 = 40 to 25, giving 65 over 20 pieces, an average of 3.25.
    GravarMovimentacaoEstoque(1, "Entrada - Compra", 10, 0, Agora);
    GravarMovimentacaoEstoque(1, "Saida - Venda", 0, 5, Agora);
    m = movimentos(1);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[1].saldoTotal, 65.0);
    EXPECT_EQ(m[1].saldoCusto, 3.25);
    // An exit is valued at the item's current cost, 4, and not at the average of 3.25, so 5 pieces
    // take 20 off the value and leave 45.
    EXPECT_EQ(m[2].saidaCusto, 4.0);
    EXPECT_EQ(m[2].saidaTotal, 20.0);
    EXPECT_EQ(m[2].entrada, 0.0);
    EXPECT_EQ(m[2].saldo, 15.0);
    EXPECT_EQ(m[2].saldoTotal, 45.0);

    // Down to zero or below: value and cost are 0.
    GravarMovimentacaoEstoque(1, "Saida - Venda", 0, 15, Agora);
    // The stock was exactly 0 after the exit of 15; this one takes it to -2, which the ledger
    // accepts.
    GravarMovimentacaoEstoque(1, "Saida - Venda", 0, 2, Agora);
    m = movimentos(1);
    EXPECT_EQ(m[3].saldo, 0.0);
    EXPECT_EQ(m[3].saldoTotal, 0.0);
    EXPECT_EQ(m[3].saldoCusto, 0.0);
    EXPECT_EQ(m[4].saldo, -2.0);
    EXPECT_EQ(m[4].saldoTotal, 0.0);
    EXPECT_EQ(m[4].saldoCusto, 0.0);
    // Numbers come from the one generator and only grow.
    for (std::size_t i = 1; i < m.size(); ++i)
        EXPECT_GT(m[i].numero, m[i - 1].numero);
}

// The quote in the text would end a literal if the history were pasted into the statement. Getting
// the same string back shows it travels as a value.
TEST_P(EstoqueLedger, HistoryTextIsStoredAsGivenNotAsSql)
{
    criarProduto(1, 0);
    const QString h = QStringLiteral("Entrada - O'Brien'); DELETE FROM PRODUTO; --");
    GravarMovimentacaoEstoque(1, h, 1, 0, Agora);
    EXPECT_EQ(movimentos(1).at(0).historico, h);
}

// A call adds the step to the generator and returns the new value, the name is matched without
// regard to case, and a step of 0 reads the current value without using one up. The equalities
// hold only while nothing else draws from this generator in between.
TEST_P(EstoqueLedger, GeneratorValues)
{
    const qint64 a = ProximoValorGerador("MOVIMENTACAO_ESTOQUE_001", 1);
    const qint64 b = ProximoValorGerador("movimentacao_estoque_001", 1);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(ProximoValorGerador("MOVIMENTACAO_ESTOQUE_001", 0), b);
    EXPECT_THROW(ProximoValorGerador("NAO_EXISTE\" FROM RDB$DATABASE; --", 1), db::Error);
}

// The prefix has 16 characters and h has 43 + 60 = 103, so the 119 are cut to 100 and the last 19
// are lost. The cut counts characters, not bytes: the repeated letter takes two bytes in UTF-8.
// The posting itself still goes through, 10 + 2 = 12.
TEST_P(EstoqueLedger, LongHistoryIsCutToItsColumnKeepingItsStart)
{
    criarProduto(1, 10);
    const QString h = QStringLiteral("Devolução da nota fiscal 123456 do cliente ") + QString(60, QChar(u'ç'));
    EstornarSaidaEstoque(1, h, 2, Agora);
    const auto m = movimentos(1);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].historico, ("Estorno Saida - " + h).left(100));
    EXPECT_EQ(saldo(1), 12.0);
}

KELMARIS_ON_BOTH_ENGINES(EstoqueLedger);

// ---------------------------------------------------------------------------
// Quantities and dates a posting cannot take

class EstoqueRecusa : public Estoque {};

// The cases run in order on one item and build on each other, so each expected balance includes
// what earlier accepted cases left. Balance and row count are checked after refusals too, which
// shows that nothing was written before the error.
TEST_P(EstoqueRecusa, QuantitiesThatAreNotWhatTheFieldsHoldAreRefusedBeforeAnyWrite)
{
    criarProduto(1, 0);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Caso {
        const char* nome;
        std::function<void()> servico;
        // True when the service must return normally, false when it must throw
        // ErroLancamentoEstoque.
        bool aceito;
        double saldo; // of item 1 afterwards
    };
    // The last three depend on their order: the stock is filled to the largest quantity, one more
    // piece is then refused because the balance would pass the limit, and an exit of the largest
    // minus 2 leaves 2. February 30 does not exist, so Qt treats that date as invalid just like
    // the default one.
    const Caso casos[] = {
        {"exit of infinity", [&] { LancarSaidaEstoque(1, 0, "V", inf, 0, Agora); }, false, 0},
        {"entry of NaN", [&] { LancarEntradaEstoque(1, 0, "C", nan, 0, Agora); }, false, 0},
        {"previous quantity NaN", [&] { LancarEntradaEstoque(1, 1, "C", 1, nan, Agora); }, false, 0},
        {"entry of minus infinity", [&] { LancarEntradaEstoque(1, 0, "C", -inf, 0, Agora); }, false, 0},
        {"entry of 1e300", [&] { LancarEntradaEstoque(1, 0, "C", 1e300, 0, Agora); }, false, 0},
        {"negative exit", [&] { LancarSaidaEstoque(1, 0, "V", -5, 0, Agora); }, false, 0},
        {"negative reversal", [&] { EstornarEntradaEstoque(1, "C", -5, Agora); }, false, 0},
        {"ledger row of infinity", [&] { GravarMovimentacaoEstoque(1, "Entrada - C", inf, 0, Agora); }, false, 0},
        {"negative ledger exit", [&] { GravarMovimentacaoEstoque(1, "Saida - V", 0, -5, Agora); }, false, 0},
        {"invalid date", [&] { LancarEntradaEstoque(1, 0, "C", 1, 0, QDateTime()); }, false, 0},
        {"invalid date of a reversal", [&] { EstornarSaidaEstoque(1, "V", 1, QDateTime(QDate(2024, 2, 30), QTime(1, 0))); },
         false, 0},
        {"zero", [&] { LancarEntradaEstoque(1, 0, "C", 0, 0, Agora); }, true, 0},
        {"the largest quantity", [&] { LancarEntradaEstoque(1, 0, "C", MaiorQuantidadeEstoque, 0, Agora); }, true,
         MaiorQuantidadeEstoque},
        {"past the largest balance", [&] { EstornarSaidaEstoque(1, "V", 1, Agora); }, false, MaiorQuantidadeEstoque},
        {"down again", [&] { LancarSaidaEstoque(1, 0, "V", MaiorQuantidadeEstoque - 2, 0, Agora); }, true, 2},
    };
    std::size_t linhas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.aceito) {
            c.servico();
        } else {
            try {
                c.servico();
                // Records the failure without leaving the loop, so the remaining cases still run.
                // An exception of another type is not caught here and ends the test.
                ADD_FAILURE() << "taken";
            } catch (const ErroLancamentoEstoque& e) {
                EXPECT_TRUE(e.mensagem().contains(QStringLiteral("O estoque não foi movimentado"))) << e.what();
            }
        }
        EXPECT_EQ(saldo(1), c.saldo);
        const auto m = movimentos(1);
        // Counts the rows expected so far. Accepting zero writes none and is told apart by its
        // balance of 0, so a new accepted case that moves stock must end on a balance other than
        // 0. The list as it stands ends with two rows.
        if (c.aceito && c.saldo != 0)
            ++linhas;
        EXPECT_EQ(m.size(), linhas);
    }
    EXPECT_TRUE(ledgerConsistente(banco, EmpresaAtual, 1));
}

KELMARIS_ON_BOTH_ENGINES(EstoqueRecusa);

// ---------------------------------------------------------------------------
// Stock per bar code

class EstoqueCodigoBarra : public Estoque {
protected:
    void SetUp() override
    {
        Estoque::SetUp();
        ParsisEmpresaAtual().definir(parsis::Coluna::UTILIZA_MULTIPLO_CODIGO_BARRA, QStringLiteral("2"));
        // The codes add up to their item: 10 + 10 for item 1 and 20 for item 2. This makes it
        // visible when a posting moves one side without the other.
        criarProduto(1, 20);
        criarCodigoBarra(1, 1, "789001", 10);
        criarCodigoBarra(1, 2, "789002", 10);
        criarProduto(2, 20);
        criarCodigoBarra(2, 1, "789003", 20);
    }
};

// The arguments are item, previous item, code, previous code, quantity, previous quantity. Code
// and item move by the same difference: 4 out gives 6 and 16, and editing 4 down to 1 brings 3
// back, giving 9 and 19.
TEST_P(EstoqueCodigoBarra, NewAndEditedLinesKeepBarCodeAndItem)
{
    LancarSaidaEstoqueCodigoBarra(1, 0, "789001", "", 4, 0, "Venda", Agora);
    EXPECT_EQ(saldoCodigo(1, "789001"), 6.0);
    EXPECT_EQ(saldo(1), 16.0);
    LancarSaidaEstoqueCodigoBarra(1, 1, "789001", "789001", 1, 4, "Venda", Agora);
    EXPECT_EQ(saldoCodigo(1, "789001"), 9.0);
    EXPECT_EQ(saldo(1), 19.0);
    EXPECT_EQ(movimentos(1).back().historico, "Estorno Saida - Venda");
    EXPECT_EQ(movimentos(1).back().entrada, 3.0);
}

// The quantity stays at 3, yet the change of code alone forces a full reversal and a new posting:
// 10 - 3 = 7 on the old code and 10 + 3 = 13 on the new one. The item ends where it began but
// still gets both rows.
TEST_P(EstoqueCodigoBarra, MovingALineToAnotherBarCodeOfTheSameItem)
{
    LancarEntradaEstoqueCodigoBarra(1, 1, "789002", "789001", 3, 3, "Entrada", Agora);
    EXPECT_EQ(saldoCodigo(1, "789001"), 7.0);
    EXPECT_EQ(saldoCodigo(1, "789002"), 13.0);
    EXPECT_EQ(saldo(1), 20.0);
    const auto m = movimentos(1);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].historico, "Estorno Entrada - Entrada");
    EXPECT_EQ(m[1].historico, "Entrada - Entrada");
}

TEST_P(EstoqueCodigoBarra, MovingALineToABarCodeOfAnotherItemAndReversals)
{
    // Gives the old 2 back to item 1 and its code (12 and 22) and takes the new 5 from item 2 and
    // its code (15 and 15). The reversals below restore item 2 and take 1.5 off the second code of
    // item 1: 10 - 1.5 = 8.5 and 22 - 1.5 = 20.5.
    LancarSaidaEstoqueCodigoBarra(2, 1, "789003", "789001", 5, 2, "Venda", Agora);
    EXPECT_EQ(saldoCodigo(1, "789001"), 12.0);
    EXPECT_EQ(saldo(1), 22.0);
    EXPECT_EQ(saldoCodigo(2, "789003"), 15.0);
    EXPECT_EQ(saldo(2), 15.0);
    EstornarSaidaEstoqueCodigoBarra(2, "789003", "Venda", 5, Agora);
    EstornarEntradaEstoqueCodigoBarra(1, "789002", "Compra", 1.5, Agora);
    EXPECT_EQ(saldoCodigo(2, "789003"), 20.0);
    EXPECT_EQ(saldo(2), 20.0);
    EXPECT_EQ(saldoCodigo(1, "789002"), 8.5);
    EXPECT_EQ(saldo(1), 20.5);
}

TEST_P(EstoqueCodigoBarra, ALineWithoutCodeMovedToAnotherItemGivesThePreviousItemBack)
{
    // Item 3 has no bar code rows, so the old 5 can return only to the item's balance. An empty
    // previous code must not cause the reversal to be skipped.
    criarProduto(3, 20);
    // Stored before the codes were kept: item 3, no code, 5 out.
    LancarSaidaEstoqueCodigoBarra(2, 3, "789003", "", 5, 5, "Venda", Agora);
    EXPECT_EQ(saldo(3), 25.0);
    EXPECT_EQ(saldo(2), 15.0);
    EXPECT_EQ(saldoCodigo(2, "789003"), 15.0);
    ASSERT_EQ(movimentos(3).size(), 1u);
    EXPECT_EQ(movimentos(3)[0].historico, "Estorno Saida - Venda");
    EXPECT_EQ(movimentos(3)[0].entrada, 5.0);
    EXPECT_EQ(movimentos(2).size(), 1u);
}

TEST_P(EstoqueCodigoBarra, UnknownBarCodeIsReportedAndNothingMoves)
{
    try {
        LancarSaidaEstoqueCodigoBarra(1, 0, "999999", "", 4, 0, "Venda", Agora);
        FAIL() << "no error";
    } catch (const ErroLancamentoEstoque& e) {
        EXPECT_TRUE(e.mensagem().contains("999999")) << e.what();
    }
    // The old code is reversed only together with the new one.
    EXPECT_THROW(LancarSaidaEstoqueCodigoBarra(1, 1, "999999", "789001", 4, 4, "Venda", Agora), ErroLancamentoEstoque);
    // A code of another item is unknown for this one.
    EXPECT_THROW(EstornarSaidaEstoqueCodigoBarra(1, "789003", "Venda", 1, Agora), ErroLancamentoEstoque);
    // Had the reversal half of the second call been kept, item 1 would stand at 24 and its first
    // code at 14.
    EXPECT_EQ(saldo(1), 20.0);
    EXPECT_EQ(saldoCodigo(1, "789001"), 10.0);
    EXPECT_EQ(saldo(2), 20.0);
    EXPECT_TRUE(movimentos(1).empty());
    EXPECT_TRUE(movimentos(2).empty());
}

// A line that does not post by bar code passes no code: only the item
// moves, whatever the company keeps now; the line's record says which code
// it moves (CodigoBarraDaLinha).
TEST_P(EstoqueCodigoBarra, WithoutACodeOnlyTheItemMoves)
{
    ParsisEmpresaAtual().definir(parsis::Coluna::UTILIZA_MULTIPLO_CODIGO_BARRA, QStringLiteral("1"));
    // The second argument is the line's own mark and wins over the company's setting, in both
    // directions. Only a line without a mark follows the company: no code under 1, the code under
    // 2.
    EXPECT_EQ(CodigoBarraDaLinha("999999", ""), "");
    EXPECT_EQ(CodigoBarraDaLinha("789001", "2"), "789001");
    ParsisEmpresaAtual().definir(parsis::Coluna::UTILIZA_MULTIPLO_CODIGO_BARRA, QStringLiteral("2"));
    EXPECT_EQ(CodigoBarraDaLinha("999999", "1"), "");
    EXPECT_EQ(CodigoBarraDaLinha("789001", ""), "789001");
    // Posted while the company does work with bar codes. Item 1 drops to 16 and its codes keep
    // their 10 each, so from here on they no longer add up to the item.
    LancarSaidaEstoqueCodigoBarra(1, 0, "", "", 4, 0, "Venda", Agora);
    EstornarEntradaEstoqueCodigoBarra(2, "", "Compra", 1, Agora);
    EXPECT_EQ(saldo(1), 16.0);
    EXPECT_EQ(saldoCodigo(1, "789001"), 10.0);
    EXPECT_EQ(saldo(2), 19.0);
}

KELMARIS_ON_BOTH_ENGINES(EstoqueCodigoBarra);

// ---------------------------------------------------------------------------
// One transaction with the caller's document

class EstoqueTransacao : public Estoque {};

// The overloads that take a transaction leave commit and rollback to the caller, so a posting
// stands or falls with the document it belongs to.
TEST_P(EstoqueTransacao, CallersRollbackTakesTheStockBack)
{
    criarProduto(1, 10);
    {
        db::Transaction tr(banco, ParametrosTransacaoTela());
        LancarSaidaEstoque(tr, 1, 0, "Venda", 4, 0, Agora);
        EstornarEntradaEstoque(tr, 1, "Compra", 1, Agora);
        // saldo() reads through a transaction of its own, so the two postings still open in tr
        // must not show yet.
        EXPECT_EQ(saldo(1), 10.0);
        tr.rollback();
    }
    EXPECT_EQ(saldo(1), 10.0);
    EXPECT_TRUE(movimentos(1).empty());
    db::Transaction tr(banco, ParametrosTransacaoTela());
    LancarSaidaEstoque(tr, 1, 0, "Venda", 4, 0, Agora);
    tr.commit();
    EXPECT_EQ(saldo(1), 6.0);
    EXPECT_EQ(movimentos(1).size(), 1u);
}

KELMARIS_ON_BOTH_ENGINES(EstoqueTransacao);

// ---------------------------------------------------------------------------
// Several stations on the server

class EstoqueServidor : public ::testing::Test {
protected:
    // This fixture does not derive from TesteComModulo, so it clears the globals and opens the
    // connection itself. Item and account both start at 0, which allows their final balances to be
    // compared with the sums of their rows.
    void SetUp() override
    {
        ReiniciarGlobais();
        ReiniciarGlobaisContaCorrente();
        ParsisEmpresaAtual().limpar();
        EmpresaAtual = novaEmpresa();
        banco = testsupport::openServer();
        db::Transaction tr(banco);
        db::Query p(tr, QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, SALDO, PRECO_CUSTO, CONTROLA_ESTOQUE) "
                                       "VALUES (:E, 1, 0, 1.5, '2')"));
        p.setInt("E", EmpresaAtual);
        p.execute();
        db::Query c(tr, QStringLiteral("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, SALDO) VALUES (:E, 1, 'CAIXA', 0)"));
        c.setInt("E", EmpresaAtual);
        c.execute();
        // The rows must be committed before the tests begin, or the other connections would not
        // see them.
        tr.commit();
    }
    // The globals outlive the test, so they are reset again for whichever suite runs next.
    void TearDown() override
    {
        ReiniciarGlobaisContaCorrente();
        ReiniciarGlobais();
    }
    db::Database banco;
};

TEST_F(EstoqueServidor, ItemHeldByAnotherStationIsWarnedOnceAndTheSaveStops)
{
    db::Transaction outra(banco, ParametrosTransacaoTela());
    // Setting SALDO to itself changes no value but still makes the row belong to this transaction
    // until it ends, as if another station were in the middle of a save.
    db::Query trava(outra, QStringLiteral("UPDATE PRODUTO SET SALDO = SALDO WHERE EMPRESA = :E AND CADASTRO = 1"));
    trava.setInt("E", EmpresaAtual);
    trava.execute();

    Tdm estacao(testsupport::openServer());
    // Points the services at a second connection, so the posting competes with the one that holds
    // the row.
    dm = &estacao;
    PrimeiraEsperaRegistroMs = 20;
    PrazoEsperaRegistroMs = 300;
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_THROW(LancarSaidaEstoque(1, 0, "Venda", 3, 0, Agora), ui::SilentAbort);
    // The wait must last the full deadline of 300 ms, which shows that the posting kept trying
    // instead of giving up at the first conflict. The steady clock is unaffected by changes to the
    // system time.
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(300));
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(),
              MensagemRegistroEmUso + QStringLiteral("\n\nProduto 1 da empresa %1").arg(EmpresaAtual));

    // The caller's document goes with it: its transaction is rolled back by
    // the abort, and nothing of the posting is left in it either.
    dialogos.answerOk();
    {
        db::Transaction documento(estacao.Interbase, ParametrosTransacaoTela());
        // The account posting goes first and succeeds, so there is something to lose when the
        // stock posting aborts. The count of IT_CONTA below must be 0.
        LancarContaCorrente(documento, 1, "Venda", "", "receita", "", "", 10, 0);
        EXPECT_THROW(LancarSaidaEstoque(documento, 1, 0, "Venda", 3, 0, Agora), ui::SilentAbort);
    }
    EXPECT_EQ(dialogos.shown().size(), 2u);
    outra.commit();
    // The postings further down pass their transaction explicitly, so dm is no longer needed and
    // does not outlive estacao.
    dm = nullptr;
    EXPECT_EQ(saldoProduto(banco, EmpresaAtual, 1), 0.0);
    EXPECT_TRUE(ledger(banco, EmpresaAtual, 1).empty());
    db::Transaction tr(banco, db::readCommitted());
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) N FROM IT_CONTA WHERE EMPRESA = :E"));
    q.setInt("E", EmpresaAtual);
    q.open();
    EXPECT_EQ(q.field("N").asInt(), 0);

    // Released in time: the repetition gets through without a message.
    db::Transaction outra2(banco, ParametrosTransacaoTela());
    db::Query trava2(outra2, QStringLiteral("UPDATE PRODUTO SET SALDO = SALDO WHERE EMPRESA = :E AND CADASTRO = 1"));
    trava2.setInt("E", EmpresaAtual);
    trava2.execute();
    // The deadline is far longer than the 150 ms the row stays held, so a slow machine does not
    // turn the successful wait into a refusal.
    PrazoEsperaRegistroMs = 20000;
    // The release has to come from another thread, since this one will be waiting inside
    // LancarEntradaEstoque and could not commit outra2 itself.
    std::thread liberar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        outra2.commit();
    });
    db::Transaction documento(estacao.Interbase, ParametrosTransacaoTela());
    LancarEntradaEstoque(documento, 1, 0, "Compra", 3, 0, Agora);
    documento.commit();
    // The thread must be joined before it is destroyed, otherwise the program terminates; it also
    // uses outra2 by reference.
    liberar.join();
    EXPECT_EQ(saldoProduto(banco, EmpresaAtual, 1), 3.0);
    EXPECT_EQ(dialogos.shown().size(), 2u); // the two refusals above, nothing more
}

// Ledger rows written directly, as screens of other subsystems do, for an
// item whose stock is not controlled and for a code without an item row: two
// stations writing at once still leave one chain each.
TEST_F(EstoqueServidor, TwoStationsWritingLedgerRowsOfUncontrolledAndMissingItems)
{
    {
        db::Transaction tr(banco);
        db::Query p(tr, QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, SALDO, PRECO_CUSTO, CONTROLA_ESTOQUE) "
                                       "VALUES (:E, 2, 0, 2, '1')"));
        p.setInt("E", EmpresaAtual);
        p.execute();
        tr.commit();
    }
    PrimeiraEsperaRegistroMs = 5;
    PrazoEsperaRegistroMs = 20000;
    constexpr int PorEstacao = 100;
    const auto r = testeparalelo::emParalelo(2, [&](int, const db::Database& conexao) {
        db::Transaction documento(conexao, ParametrosTransacaoTela());
        for (int i = 0; i < PorEstacao; ++i) {
            // Item 2 exists without stock control; 77 has no row in PRODUTO, so for it there is no
            // item row on which the stations could wait for each other.
            for (int produto : {2, 77}) {
                documento.start();
                // Two entries, then one exit: of the rounds 0 to 99, 33 are exits and 67 are
                // entries.
                if (i % 3 == 2)
                    GravarMovimentacaoEstoque(documento, produto, "Saida - V", 0, 1.5, Agora);
                else
                    GravarMovimentacaoEstoque(documento, produto, "Entrada - C", 2.25, 0, Agora);
                documento.commit();
            }
        }
    });
    ASSERT_EQ(r.falhas, 0);
    for (int produto : {2, 77}) {
        SCOPED_TRACE(produto);
        const auto m = ledger(banco, EmpresaAtual, produto);
        ASSERT_EQ(m.size(), 2u * PorEstacao);
        // Leaves the item's balance out, since it does not move for item 2 and does not exist for
        // 77.
        EXPECT_TRUE(ledgerConsistente(banco, EmpresaAtual, produto, false));
        // Each station contributes 67 x 2.25 - 33 x 1.5 = 101.25, so two make 202.5. A balance
        // computed from an outdated row would break the chain or miss this total.
        EXPECT_NEAR(m.back().saldo, 2 * (67 * 2.25 - 33 * 1.5), 1e-6);
    }
    // Nothing of the balance of an item whose stock is not controlled moves.
    EXPECT_EQ(saldoProduto(banco, EmpresaAtual, 2), 0.0);
}

// Eight stations, 100 documents each: every document posts one stock
// movement of the same item and one current-account posting of the same
// account, in one transaction; a hundred a station already make the stations
// find a row held some eight hundred times.
TEST_F(EstoqueServidor, EightStationsPostingStockAndMoneyTogether)
{
    constexpr int Estacoes = 8;
    constexpr int PorEstacao = 100;
    constexpr int Documentos = Estacoes * PorEstacao;
    // The waiting policy as shipped, with shorter waits and deadline (a
    // first wait of a few milliseconds only makes eight stations spin).
    PrimeiraEsperaRegistroMs = 20;
    PrazoEsperaRegistroMs = 20000;
    const auto r = testeparalelo::emParalelo(Estacoes, [&](int e, const db::Database& conexao) {
        db::Transaction documento(conexao, ParametrosTransacaoTela());
        for (int i = 0; i < PorEstacao; ++i) {
            // Unique to the document, so the histories can later show that none was lost or posted
            // twice.
            const QString hist = QStringLiteral("E%1 D%2").arg(e).arg(i);
            documento.start();
            // Each station goes through the four kinds 25 times, 200 of each overall, and
            // neighbouring stations start on different kinds. Every branch posts the stock first
            // and the account second; with one common order, two documents cannot each hold the
            // row the other is waiting for.
            switch ((e + i) % 4) {
            case 0:
                LancarEntradaEstoque(documento, 1, 0, hist, 2.5, 0, Agora);
                LancarContaCorrente(documento, 1, hist, "", "despesa", "", "", 3.75, 0);
                break;
            case 1:
                LancarSaidaEstoque(documento, 1, 0, hist, 1.25, 0, Agora);
                LancarContaCorrente(documento, 1, hist, "", "receita", "", "", 5.5, 0);
                break;
            case 2:
                LancarSaidaEstoque(documento, 1, 1, hist, 0.5, 1.5, Agora); // edited: 1.5 -> 0.5
                LancarContaCorrente(documento, 1, hist, "", "estorno receita", "", "", 1.1, 0);
                break;
            default:
                EstornarEntradaEstoque(documento, 1, hist, 0.75, Agora);
                LancarContaCorrente(documento, 1, hist, "", "estorno despesa", "", "", 0.9, 0);
                break;
            }
            documento.commit();
        }
    });
    const double segundos = r.segundos;
    // The time is only printed; no limit is checked, so a slow machine does not fail the test.
    std::cout << "[ timing ] " << Estacoes << " x " << PorEstacao
              << " documents with a stock and an account posting each: " << segundos << " s\n";
    ASSERT_EQ(r.falhas, 0);

    // A quarter of the documents of each kind.
    const double estoque = Documentos / 4 * (2.5 - 1.25 + 1.0 - 0.75);
    // An expense takes money out and an income brings it in, with the reversals the other way
    // round: 200 x 1.55 = 310.
    const double dinheiro = Documentos / 4 * (-3.75 + 5.5 - 1.1 + 0.9);
    const auto m = ledger(banco, EmpresaAtual, 1);
    ASSERT_EQ(m.size(), unsigned(Documentos));
    std::set<QString> historicos;
    // Drops the prefix before the first separator and keeps the document's own text; 800 different
    // texts in 800 rows mean one row for each document.
    for (const auto& x : m)
        historicos.insert(x.historico.section(QStringLiteral(" - "), 1));
    EXPECT_EQ(historicos.size(), unsigned(Documentos));
    EXPECT_NEAR(saldoProduto(banco, EmpresaAtual, 1), estoque, 1e-6);
    EXPECT_TRUE(ledgerConsistente(banco, EmpresaAtual, 1));

    db::Transaction tr(banco, db::readCommitted());
    // 800 rows, 800 different numbers and a highest number of 800 together mean that the account's
    // postings are numbered from 1 without gaps or repeats, even though eight stations were
    // assigning numbers at once.
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) N, COUNT(DISTINCT NUMERO) D, MAX(NUMERO) M, SUM(CREDITO - DEBITO) T "
                                   "FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 1"));
    q.setInt("E", EmpresaAtual);
    q.open();
    EXPECT_EQ(q.field("N").asInt(), Documentos);
    EXPECT_EQ(q.field("D").asInt(), Documentos);
    EXPECT_EQ(q.field("M").asInt(), Documentos);
    EXPECT_NEAR(q.field("T").asDouble(), dinheiro, 1e-6);
    db::Query c(tr, QStringLiteral("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 1"));
    c.setInt("E", EmpresaAtual);
    c.open();
    // The balance kept on the account must equal the sum of its postings, so no station may
    // overwrite another's update.
    EXPECT_NEAR(c.field("SALDO").asDouble(), dinheiro, 1e-6);
}
