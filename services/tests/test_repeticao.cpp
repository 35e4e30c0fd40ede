/*
 * Checks the retry helper that reruns a step when a record was changed or held by another station,
 * first with plain lambdas and then against a real table. A step signals a repeatable failure by
 * throwing; the helper undoes it, waits a growing time and calls it again, until it succeeds or
 * the deadline turns the failure into ErroRegistroEmUso. Other errors are undone and passed on at
 * once. The waits and the deadline are globals, so the first fixture resets them before and after
 * each test.
 */
#include "services/globais.h"
#include "services/repeticao.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/test_database.h"

#include <chrono>

namespace {

using RelogioTeste = std::chrono::steady_clock;

// Uses the steady clock, which a change of the system time cannot disturb, and cuts the result
// down to whole milliseconds, so a measured time is never longer than the real one.
long long msDesde(RelogioTeste::time_point inicio)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(RelogioTeste::now() - inicio).count();
}

class Repeticao : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciarEsperaRegistro();
        // Set after the reset, which would overwrite it. A short first wait keeps the tests quick
        // and fixes the series of waits they reckon with.
        PrimeiraEsperaRegistroMs = 20;
    }
    void TearDown() override { ReiniciarEsperaRegistro(); }
};

} // namespace

TEST_F(Repeticao, RepeatableFailuresAreUndoneAndTriedAgainAfterGrowingWaits)
{
    int tentativas = 0;
    int desfeitas = 0;
    const auto inicio = RelogioTeste::now();
    repeticao::repetir(
        QStringLiteral("Registro X"),
        [&] {
            // The counter goes up before the comparison, so calls 1 to 3 throw and the fourth
            // returns.
            if (++tentativas < 4)
                throw ErroRegistroAlterado(QStringLiteral("Registro X"));
        },
        [&] { ++desfeitas; });
    EXPECT_EQ(tentativas, 4);
    // The undo runs once for each failed attempt and not after the one that succeeded.
    EXPECT_EQ(desfeitas, 3);
    // Three waits of at least half of 20, 30 and 40 ms.
    EXPECT_GE(msDesde(inicio), 45);
}

TEST_F(Repeticao, AtTheDeadlineTheRecordIsReportedBusyByName)
{
    PrazoEsperaRegistroMs = 200;
    int tentativas = 0;
    const auto inicio = RelogioTeste::now();
    // A try block is used instead of EXPECT_THROW because the text and the record name inside the
    // error are checked too.
    try {
        repeticao::repetir(QStringLiteral("Conta Corrente 7 da empresa 1"),
                           [&] {
                               ++tentativas;
                               throw ErroRegistroAlterado(QStringLiteral("Conta Corrente 7"));
                           });
        FAIL() << "no error";
    } catch (const ErroRegistroEmUso& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("O Registro esta sendo utilizado por outro usuário. Aguarde a "
                                               "Liberação...\n\nConta Corrente 7 da empresa 1"));
        // The name is the one given to repetir, with the company, and not the shorter one carried
        // by the error the step threw.
        EXPECT_EQ(e.registro(), QStringLiteral("Conta Corrente 7 da empresa 1"));
    }
    const long long ms = msDesde(inicio);
    EXPECT_GE(ms, 200);
    EXPECT_LT(ms, 2000); // no wait goes past the deadline
    EXPECT_GT(tentativas, 2);

    // No deadline: one attempt.
    PrazoEsperaRegistroMs = 0;
    tentativas = 0;
    EXPECT_THROW(repeticao::repetir(QStringLiteral("R"),
                                    [&] {
                                        ++tentativas;
                                        throw ErroRegistroAlterado(QStringLiteral("R"));
                                    }),
                 ErroRegistroEmUso);
    // Even with a deadline of zero the step gets its first run; only the repetition is dropped.
    // These calls pass no undo action, which is therefore optional.
    EXPECT_EQ(tentativas, 1);
}

TEST_F(Repeticao, OtherFailuresAreUndoneAndThrownAtOnce)
{
    int tentativas = 0;
    int desfeitas = 0;
    EXPECT_THROW(repeticao::repetir(
                     QStringLiteral("R"),
                     [&] {
                         ++tentativas;
                         throw std::runtime_error("outro erro");
                     },
                     [&] { ++desfeitas; }),
                 std::runtime_error);
    EXPECT_EQ(tentativas, 1);
    // The undo still runs for an error that is not repeated, so the step's partial work is not
    // left behind.
    EXPECT_EQ(desfeitas, 1);
    // A database error that has just a text does not count as repeatable.
    EXPECT_FALSE(repeticao::repetivel(db::Error(QStringLiteral("sem código"))));
    EXPECT_TRUE(repeticao::repetivel(ErroRegistroAlterado(QStringLiteral("R"))));
}

// ---------------------------------------------------------------------------
// The locking read

class LeituraComTrava : public TesteComModulo {
protected:
    void SetUp() override
    {
        // The base goes first because the insert below needs its database and its company number.
        TesteComModulo::SetUp();
        PrimeiraEsperaRegistroMs = 5;
        executar(QStringLiteral("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, SALDO) VALUES (:E, 1, 'C', 7)"),
                 {{"E", EmpresaAtual}});
        db::Transaction tr(banco);
        db::Query g(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'TESTE_TRAVA'"));
        g.open();
        // The sequence is created once and stays in the database, while this method runs before
        // each test; creating it again would fail.
        if (g.field(0).asInt() == 0) {
            db::Query c(tr, QStringLiteral("CREATE SEQUENCE TESTE_TRAVA"));
            c.execute();
        }
        tr.commit();
    }
    // A step of 0 reads the sequence without moving it. Sequences stand outside transactions, so a
    // rollback does not bring back an earlier value and tests must ask for the current one.
    qint64 gerador()
    {
        db::Transaction tr(banco);
        db::Query g(tr, QStringLiteral("SELECT GEN_ID(TESTE_TRAVA, 0) FROM RDB$DATABASE"));
        g.open();
        return g.field(0).asInt64();
    }
    std::unique_ptr<db::Query> abrir(db::Transaction& tr, int conta, const QString& condicao = QString(),
                                     qint64 limite = 0)
    {
        return repeticao::abrirComTrava(
            tr, QStringLiteral("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = :C") + condicao,
            [&](db::Query& q) {
                q.setInt("E", EmpresaAtual);
                q.setInt("C", conta);
                // The limit is bound only when there is an extra condition, which must then
                // contain :L; without one, limite is ignored.
                if (!condicao.isEmpty())
                    q.setInt64("L", limite);
            },
            QStringLiteral("Conta Corrente %1").arg(conta));
    }
};

TEST_P(LeituraComTrava, LockedRowMissingRowAndARowChangedWhileBeingLocked)
{
    db::Transaction tr(banco, ParametrosTransacaoTela());
    const auto q = abrir(tr, 1);
    ASSERT_FALSE(q->isEmpty());
    EXPECT_EQ(q->field("SALDO").asDouble(), 7.0);
    // Locked: another station cannot change it.
    {
        // The rival update needs its own connection and transaction, since a transaction is not
        // stopped by its own lock.
        db::Database outra = open();
        db::Transaction t2(outra, ParametrosTransacaoTela());
        db::Query u(t2, QStringLiteral("UPDATE CONTA SET SALDO = 8 WHERE EMPRESA = :E AND CADASTRO = 1"));
        u.setInt("E", EmpresaAtual);
        try {
            u.execute();
            ADD_FAILURE() << "changed a locked row";
        } catch (const db::Error& e) {
            EXPECT_TRUE(repeticao::repetivel(e)) << e.what();
        }
    }
    // Ends the transaction and so lets go of the row lock.
    tr.rollback();

    // Missing: an empty answer, nothing to wait for.
    EXPECT_TRUE(abrir(tr, 2)->isEmpty());
    tr.rollback();

    // The locking read misses the row (the condition holds only from its
    // second evaluation on) while the plain read finds it: the row counts as
    // changed by another station, and the next attempt gets it.
    const QString condicao = QStringLiteral(" AND GEN_ID(TESTE_TRAVA, 1) > :L");
    // With the sequence at 10 the limit is 11: the locking read draws 11, which is not above it,
    // and the plain read draws 12, which is.
    EXPECT_THROW(abrir(tr, 1, condicao, gerador() + 1), ErroRegistroAlterado);
    tr.rollback();
    int tentativas = 0;
    // The limit is taken afresh because the draws above were not undone, and outside the step
    // because a limit taken anew in each attempt would make each one fail. The first attempt uses
    // two draws, and the third, in the second attempt, passes.
    qint64 limite = gerador() + 1;
    repeticao::repetirNaTransacao(tr, QStringLiteral("TESTE"), QStringLiteral("Conta Corrente 1"), [&] {
        ++tentativas;
        EXPECT_FALSE(abrir(tr, 1, condicao, limite)->isEmpty());
    });
    EXPECT_EQ(tentativas, 2);
    tr.commit();
}

// An "already stored" look made in the step, then the insert: another
// station commits the same row between the two. The key refuses the insert,
// the step is undone and run again, and its look now finds the row, so the
// step ends on what is stored instead of on the key's refusal.
TEST_P(LeituraComTrava, AStepAKeyRefusesIsRunAgainAndItsLookFindsTheRow)
{
    db::Transaction tr(banco, ParametrosTransacaoTela());
    int tentativas = 0;
    bool achada = false;
    repeticao::repetirNaTransacao(tr, QStringLiteral("TESTE"), QStringLiteral("Conta Corrente 2"), [&] {
        ++tentativas;
        db::Query procura(tr, QStringLiteral("SELECT 1 FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 2"));
        procura.setInt("E", EmpresaAtual);
        procura.open();
        // The second run ends here normally, without an insert.
        if (!procura.isEmpty()) {
            achada = true;
            return;
        }
        // The rival row is stored after the look has come back empty and in the first run only, so
        // the insert below meets a key already in use.
        if (tentativas == 1)
            executar(QStringLiteral("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, SALDO) VALUES (:E, 2, 'B', 0)"),
                     {{"E", EmpresaAtual}});
        db::Query insere(tr, QStringLiteral("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, SALDO) "
                                            "VALUES (:E, 2, 'A', 0)"));
        insere.setInt("E", EmpresaAtual);
        insere.execute();
    });
    tr.commit();
    EXPECT_EQ(tentativas, 2);
    EXPECT_TRUE(achada);
    // The rival's 'B' is what remains; the 'A' of the refused insert was undone.
    EXPECT_EQ(ler(QStringLiteral("SELECT DESCRICAO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 2"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("B"));
}

KELMARIS_ON_BOTH_ENGINES(LeituraComTrava);
