#include "tests/support/modulo_teste.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/estacoes_paralelas.h"
#include "tests/support/test_database.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <set>
#include <thread>


namespace {

using testsupport::novaEmpresa;

// The company whose account updates a test trigger makes fail.
const int EmpresaFalha = testsupport::novaEmpresa();

const QDate Hoje(2024, 1, 15);

void executarSql(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.setParamCheck(false);
    q.execute();
    tr.commit();
}

using testedinheiro::cadeiaConsistente;
using testedinheiro::linhasConta;
using testedinheiro::saldoConta;

class ContaCorrente : public TesteComModulo {
protected:
    void SetUp() override
    {
        ReiniciarGlobaisContaCorrente();
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(Hoje, QTime(10, 30)); });
        PrimeiraEsperaRegistroMs = 10;
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ReiniciarGlobaisContaCorrente();
        TesteComModulo::TearDown();
    }
    void criarConta(int conta, double saldo = 0, int prazo = 0)
    {
        db::Transaction tr(banco);
        db::Query q(tr, QStringLiteral("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO, "
                                       "PRAZO_CREDITA_VALOR_BOLETO) VALUES (:E, :C, :D, 'Caixa', :S, :P)"));
        q.setInt("E", EmpresaAtual);
        q.setInt("C", conta);
        q.setString("D", QStringLiteral("CAIXA %1").arg(conta));
        q.setDouble("S", saldo);
        q.setInt("P", prazo);
        q.execute();
        tr.commit();
    }
    void criarForma(int forma, const QString& cobranca)
    {
        db::Transaction tr(banco);
        db::Query q(tr, QStringLiteral("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA, "
                                       "COBRANCA_BANCARIA) VALUES (:E, :C, 'BOLETO', 'Financeiro', :B)"));
        q.setInt("E", EmpresaAtual);
        q.setInt("C", forma);
        q.setString("B", cobranca);
        q.execute();
        tr.commit();
    }
    ResultadoLancamentoConta lancar(int conta, const QString& tipo, const QString& data, double valor,
                                    int forma = 0, const QString& historico = QStringLiteral("Teste"))
    {
        return LancarContaCorrente(conta, historico, QStringLiteral("Ref"), tipo, QStringLiteral(" "), data, valor,
                                   forma);
    }
    std::vector<testedinheiro::LinhaConta> linhas(int conta) { return linhasConta(banco, EmpresaAtual, conta); }
    double saldo(int conta) { return saldoConta(banco, EmpresaAtual, conta); }

};

} // namespace

// ---------------------------------------------------------------------------
// Kinds and modes

struct CasoTipo {
    const char* tipo;
    bool contabil;
    double credito;
    double debito;
    double saldo; // from an account holding 100.00 in one line
};

class ContaCorrenteTipo : public ContaCorrente {};

TEST_P(ContaCorrenteTipo, EachKindMovesTheBalanceItsWayInBothModes)
{
    const CasoTipo casos[] = {
        {"receita", false, 25.5, 0, 125.5},         {"despesa", false, 0, 25.5, 74.5},
        {"estorno receita", false, 0, 25.5, 74.5},  {"estorno despesa", false, 25.5, 0, 125.5},
        {"receita", true, 0, 25.5, 125.5},          {"despesa", true, 25.5, 0, 74.5},
        {"estorno receita", true, 25.5, 0, 74.5},   {"estorno despesa", true, 0, 25.5, 125.5},
    };
    int conta = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + (c.contabil ? " accounting" : " running"));
        ++conta;
        criarConta(conta);
        ParsisEmpresaAtual().definir(parsis::Coluna::UTILIZA_FINANCEIRO_CONTABIL, QStringLiteral("1"));
        ASSERT_EQ(lancar(conta, "receita", "01/01/2024", 100), ResultadoLancamentoConta::Lancado);
        ParsisEmpresaAtual().definir(parsis::Coluna::UTILIZA_FINANCEIRO_CONTABIL,
                                     c.contabil ? QStringLiteral("2") : QStringLiteral("1"));
        ASSERT_EQ(lancar(conta, c.tipo, "02/01/2024", 25.5), ResultadoLancamentoConta::Lancado);
        const auto l = linhas(conta);
        ASSERT_EQ(l.size(), 2u);
        EXPECT_EQ(l[1].numero, 2);
        EXPECT_EQ(l[1].credito, c.credito);
        EXPECT_EQ(l[1].debito, c.debito);
        EXPECT_EQ(l[1].saldo, c.saldo);
        EXPECT_EQ(saldo(conta), c.saldo);
    }
}

TEST_P(ContaCorrenteTipo, UnknownKindOrDateIsRefusedAndWritesNothing)
{
    criarConta(1, 0);
    EXPECT_THROW(lancar(1, "Receita", "", 10), ErroLancamentoConta);
    EXPECT_THROW(lancar(1, "transferencia", "", 10), ErroLancamentoConta);
    EXPECT_THROW(lancar(1, "receita", "31/02/2024", 10), ErroLancamentoConta);
    EXPECT_TRUE(linhas(1).empty());
    EXPECT_EQ(saldo(1), 0);
}

KELMARIS_ON_BOTH_ENGINES(ContaCorrenteTipo);

// ---------------------------------------------------------------------------
// Edge cases of the running balance

class ContaCorrenteSaldo : public ContaCorrente {};

TEST_P(ContaCorrenteSaldo, FirstLineOfAnAccountStartsFromZero)
{
    criarConta(1, 999.99); // a stale account balance is not the opening balance
    lancar(1, "receita", "15/01/2024", 150.00);
    const auto l = linhas(1);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].numero, 1);
    EXPECT_EQ(l[0].credito, 150.0);
    EXPECT_EQ(l[0].debito, 0.0);
    EXPECT_EQ(l[0].saldo, 150.0);
    EXPECT_EQ(saldo(1), 150.0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
}

TEST_P(ContaCorrenteSaldo, BackDatedPostingRewritesEveryLaterLine)
{
    criarConta(1);
    lancar(1, "receita", "10/01/2024", 100);
    lancar(1, "receita", "12/01/2024", 50);
    lancar(1, "receita", "14/01/2024", 30);
    lancar(1, "despesa", "11/01/2024", 40);
    const auto l = linhas(1);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[1].numero, 4);
    EXPECT_EQ(l[1].data, QDate(2024, 1, 11));
    EXPECT_EQ(l[1].saldo, 60.0);
    EXPECT_EQ(l[2].saldo, 110.0);
    EXPECT_EQ(l[3].saldo, 140.0);
    EXPECT_EQ(saldo(1), 140.0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));

    // Before every line: it becomes the first, from zero.
    lancar(1, "receita", "01/01/2024", 5);
    EXPECT_EQ(linhas(1).front().saldo, 5.0);
    EXPECT_EQ(saldo(1), 145.0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
}

TEST_P(ContaCorrenteSaldo, ANewLineIsTheLastOfItsDate)
{
    criarConta(1);
    lancar(1, "receita", "12/01/2024", 100);
    lancar(1, "receita", "13/01/2024", 10);
    lancar(1, "despesa", "12/01/2024", 30);
    const auto l = linhas(1);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].numero, 1);
    EXPECT_EQ(l[1].numero, 3);
    EXPECT_EQ(l[1].saldo, 70.0);
    EXPECT_EQ(l[2].saldo, 80.0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
}

TEST_P(ContaCorrenteSaldo, AmountsAndEveryRecomputedBalanceAreRoundedToCents)
{
    criarConta(1);
    lancar(1, "receita", "12/01/2024", 10.257);
    lancar(1, "receita", "13/01/2024", 1.005);
    lancar(1, "despesa", "11/01/2024", 0.125);
    const auto l = linhas(1);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].debito, 0.13);
    EXPECT_EQ(l[0].saldo, -0.13);
    EXPECT_EQ(l[1].credito, 10.26);
    EXPECT_EQ(l[1].saldo, 10.13);
    EXPECT_EQ(l[2].credito, 1.01);
    EXPECT_EQ(l[2].saldo, 11.14);
    EXPECT_EQ(saldo(1), 11.14);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
}

TEST_P(ContaCorrenteSaldo, AccountingModeLeavesLaterLinesAlone)
{
    criarConta(1);
    ParsisEmpresaAtual().definir(parsis::Coluna::UTILIZA_FINANCEIRO_CONTABIL, QStringLiteral("2"));
    lancar(1, "receita", "14/01/2024", 100);
    lancar(1, "receita", "10/01/2024", 20);
    const auto l = linhas(1);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].data, QDate(2024, 1, 10));
    EXPECT_EQ(l[0].debito, 20.0);
    EXPECT_EQ(l[0].credito, 0.0);
    EXPECT_EQ(l[0].saldo, 120.0); // from the account, not from the lines before it
    EXPECT_EQ(l[1].saldo, 100.0);
    EXPECT_EQ(saldo(1), 120.0);
}

TEST_P(ContaCorrenteSaldo, NumbersRunPerCompanyAndAccount)
{
    criarConta(1);
    criarConta(2);
    lancar(1, "receita", "", 1);
    lancar(2, "receita", "", 1);
    lancar(1, "receita", "", 1);
    EXPECT_EQ(ProximoNumeroContaCorrente(1), 3);
    EXPECT_EQ(ProximoNumeroContaCorrente(2), 2);
    EXPECT_EQ(ProximoNumeroContaCorrente(3), 1);
    const int outra = EmpresaAtual;
    EmpresaAtual = novaEmpresa();
    EXPECT_EQ(ProximoNumeroContaCorrente(1), 1);
    EmpresaAtual = outra;
}

KELMARIS_ON_BOTH_ENGINES(ContaCorrenteSaldo);

// ---------------------------------------------------------------------------
// Posting date and the delayed credit of bank collections

struct CasoData {
    const char* nome;
    const char* tipo;
    int forma;         // 0 none, 1 bank collection, 2 other form, 9 no such form
    int prazo;         // days of the account
    const char* data;
    QDate esperada;
};

class ContaCorrenteData : public ContaCorrente {};

TEST_P(ContaCorrenteData, PostingDateFollowsTheGivenDateAndTheBankDelay)
{
    const CasoData casos[] = {
        {"bank collection receipt", "receita", 1, 2, "10/01/2024", QDate(2024, 1, 12)},
        {"bank collection receipt reversal", "estorno receita", 1, 2, "10/01/2024", QDate(2024, 1, 12)},
        {"bank collection without date", "receita", 1, 2, "", QDate(2024, 1, 17)},
        {"no payment form", "receita", 0, 2, "10/01/2024", QDate(2024, 1, 10)},
        {"form not bank collection", "receita", 2, 2, "10/01/2024", QDate(2024, 1, 10)},
        {"form that does not exist", "receita", 9, 2, "10/01/2024", QDate(2024, 1, 10)},
        {"account without delay", "receita", 1, 0, "10/01/2024", QDate(2024, 1, 10)},
        {"expense never delayed", "despesa", 1, 2, "10/01/2024", QDate(2024, 1, 10)},
        {"expense reversal never delayed", "estorno despesa", 1, 2, "10/01/2024", QDate(2024, 1, 10)},
        {"empty date", "receita", 0, 0, "", Hoje},
        {"blank date", "despesa", 0, 0, "   ", Hoje},
        {"month end delay", "receita", 1, 3, "30/01/2024", QDate(2024, 2, 2)},
    };
    criarForma(1, QStringLiteral("2"));
    criarForma(2, QStringLiteral("1"));
    int conta = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ++conta;
        criarConta(conta, 0, c.prazo);
        lancar(conta, c.tipo, c.data, 10, c.forma);
        const auto l = linhas(conta);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].data, c.esperada);
    }
}

KELMARIS_ON_BOTH_ENGINES(ContaCorrenteData);

// ---------------------------------------------------------------------------
// What is not posted is reported

class ContaCorrenteRecusa : public ContaCorrente {};

TEST_P(ContaCorrenteRecusa, CompanyWithoutCurrentAccountsPostsNothingAndSaysSo)
{
    criarConta(1, 50);
    ParsisEmpresaAtual().definir(parsis::Coluna::NAO_CONTROLA_CONTA_CORRENTE, QStringLiteral("2"));
    EXPECT_EQ(lancar(1, "receita", "", 10), ResultadoLancamentoConta::SemControleContaCorrente);
    EXPECT_EQ(lancar(77, "receita", "", 10), ResultadoLancamentoConta::SemControleContaCorrente);
    EXPECT_TRUE(linhas(1).empty());
    EXPECT_EQ(saldo(1), 50.0);
}

TEST_P(ContaCorrenteRecusa, MissingAccountIsReportedAndNothingIsStored)
{
    criarConta(1);
    try {
        lancar(2, "receita", "", 10);
        FAIL() << "no error";
    } catch (const ErroLancamentoConta& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("Conta Corrente 2"))) << e.what();
    }
    EXPECT_TRUE(linhas(2).empty());
    // The data module's transaction is usable afterwards.
    EXPECT_EQ(lancar(1, "receita", "", 10), ResultadoLancamentoConta::Lancado);
    EXPECT_EQ(saldo(1), 10.0);
}

TEST_P(ContaCorrenteRecusa, AccountOfAnotherCompanyIsMissing)
{
    criarConta(1);
    const int dona = EmpresaAtual;
    EmpresaAtual = novaEmpresa();
    EXPECT_THROW(lancar(1, "receita", "", 10), ErroLancamentoConta);
    EXPECT_TRUE(linhasConta(banco, dona, 1).empty());
}

TEST_P(ContaCorrenteRecusa, ValuesThatAreNotAmountsTheFieldsHoldAreRefusedBeforeAnyWrite)
{
    criarConta(1);
    lancar(1, "receita", "10/01/2024", 100);
    struct Caso {
        const char* nome;
        const char* tipo;
        double valor;
        bool aceito;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Caso casos[] = {
        {"not a number", "receita", std::numeric_limits<double>::quiet_NaN(), false},
        {"infinity", "despesa", inf, false},
        {"minus infinity", "estorno despesa", -inf, false},
        {"1e300", "receita", 1e300, false},
        {"just above the largest amount", "receita", MaiorValorContaCorrente + 0.02, false},
        {"negative receipt", "receita", -5, false},
        {"negative reversal", "estorno receita", -5, false},
        {"zero", "receita", 0, true},
        {"the largest amount", "estorno despesa", MaiorValorContaCorrente, false}, // the balance would pass it
        {"the largest amount", "despesa", MaiorValorContaCorrente, true},
    };
    double esperado = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::size_t antes = linhas(1).size();
        if (c.aceito) {
            EXPECT_EQ(lancar(1, c.tipo, "11/01/2024", c.valor), ResultadoLancamentoConta::Lancado);
            EXPECT_EQ(linhas(1).size(), antes + 1);
            esperado = os::roundHalfAway(esperado - (QString(c.tipo) == "despesa" ? c.valor : 0), 2);
        } else {
            try {
                lancar(1, c.tipo, "11/01/2024", c.valor);
                ADD_FAILURE() << "taken";
            } catch (const ErroLancamentoConta& e) {
                EXPECT_TRUE(e.mensagem().contains(QStringLiteral("O lançamento não foi gravado"))) << e.what();
            }
            EXPECT_EQ(linhas(1).size(), antes);
        }
        EXPECT_EQ(saldo(1), esperado);
    }
    EXPECT_EQ(saldo(1), os::roundHalfAway(100 - MaiorValorContaCorrente, 2));
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
    // Later postings still count.
    lancar(1, "receita", "12/01/2024", 5);
    EXPECT_EQ(saldo(1), os::roundHalfAway(105 - MaiorValorContaCorrente, 2));
}

TEST_P(ContaCorrenteRecusa, TextsLongerThanTheirColumnsAreCut)
{
    criarConta(1);
    const QString historico = QStringLiteral("Recebimento do título ") + QString(150, QChar(u'é'));
    const QString referencia = QString(80, QLatin1Char('R'));
    LancarContaCorrente(1, historico, referencia, "receita", "", "", 10, 0);
    db::Transaction tr(banco, db::readCommitted());
    db::Query q(tr, QStringLiteral("SELECT HISTORICO, REFERENCIA FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 1"));
    q.setInt("E", EmpresaAtual);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field("HISTORICO").asString(), historico.left(100));
    EXPECT_EQ(q.field("REFERENCIA").asString(), referencia.left(60));
}

KELMARIS_ON_BOTH_ENGINES(ContaCorrenteRecusa);

// ---------------------------------------------------------------------------
// One transaction: with the caller's document, or alone

class ContaCorrenteTransacao : public ContaCorrente {
protected:
    // A step of the posting that fails: the account update of one company.
    void instalarFalha()
    {
        executarSql(banco, QStringLiteral(
                               "CREATE OR ALTER TRIGGER CONTA_FALHA_TESTE FOR CONTA BEFORE UPDATE AS BEGIN "
                               "IF (NEW.EMPRESA = %1 AND NEW.SALDO < 0) THEN NEW.CADASTRO = NULL; END")
                               .arg(EmpresaFalha));
    }
    void inserirDocumento(db::Transaction& tr, int numero)
    {
        // A payment form stands for the caller's document row.
        db::Query q(tr, QStringLiteral("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, 'DOC')"));
        q.setInt("E", EmpresaAtual);
        q.setInt("C", numero);
        q.execute();
    }
    bool documentoExiste(int numero)
    {
        db::Transaction tr(banco, db::readCommitted());
        db::Query q(tr, QStringLiteral("SELECT 1 FROM FORMA_PAGAMENTO WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt("E", EmpresaAtual);
        q.setInt("C", numero);
        q.open();
        return !q.isEmpty();
    }
};

TEST_P(ContaCorrenteTransacao, CallersTransactionCommitsDocumentAndPostingTogether)
{
    criarConta(1);
    {
        db::Transaction tr(banco, ParametrosTransacaoTela());
        inserirDocumento(tr, 500);
        LancarContaCorrente(tr, 1, "Doc 500", "", "receita", "", "", 80, 0);
        LancarContaCorrente(tr, 1, "Doc 500", "", "despesa", "", "", 30, 0);
        EXPECT_TRUE(linhas(1).empty()); // nothing committed yet
        tr.rollback();
    }
    EXPECT_FALSE(documentoExiste(500));
    EXPECT_TRUE(linhas(1).empty());
    EXPECT_EQ(saldo(1), 0.0);

    db::Transaction tr(banco, ParametrosTransacaoTela());
    inserirDocumento(tr, 501);
    LancarContaCorrente(tr, 1, "Doc 501", "", "receita", "", "", 80, 0);
    LancarContaCorrente(tr, 1, "Doc 501", "", "despesa", "", "", 30, 0);
    tr.commit();
    EXPECT_TRUE(documentoExiste(501));
    EXPECT_EQ(linhas(1).size(), 2u);
    EXPECT_EQ(saldo(1), 50.0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
}

TEST_P(ContaCorrenteTransacao, AFailingStepLeavesNothingOfThePosting)
{
    instalarFalha();
    EmpresaAtual = EmpresaFalha;
    {
        db::Transaction limpa(banco);
        for (const char* t : {"DELETE FROM IT_CONTA WHERE EMPRESA = :E", "DELETE FROM CONTA WHERE EMPRESA = :E",
                              "DELETE FROM FORMA_PAGAMENTO WHERE EMPRESA = :E"}) {
            db::Query q(limpa, QString::fromLatin1(t));
            q.setInt("E", EmpresaFalha);
            q.execute();
        }
        limpa.commit();
    }
    criarConta(1);
    lancar(1, "receita", "10/01/2024", 10);

    // Alone: the line inserted before the failing update is gone too.
    EXPECT_THROW(lancar(1, "despesa", "11/01/2024", 25), db::Error);
    EXPECT_EQ(linhas(1).size(), 1u);
    EXPECT_EQ(saldo(1), 10.0);

    // In the caller's transaction: the posting is undone, the caller's own
    // rows stay and the transaction goes on.
    db::Transaction tr(banco, ParametrosTransacaoTela());
    inserirDocumento(tr, 600);
    EXPECT_THROW(LancarContaCorrente(tr, 1, "Doc 600", "", "despesa", "", "11/01/2024", 25, 0), db::Error);
    LancarContaCorrente(tr, 1, "Doc 600", "", "receita", "", "11/01/2024", 5, 0);
    tr.commit();
    EXPECT_TRUE(documentoExiste(600));
    const auto l = linhas(1);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].credito, 5.0);
    EXPECT_EQ(l[1].numero, 2);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
}

KELMARIS_ON_BOTH_ENGINES(ContaCorrenteTransacao);

// ---------------------------------------------------------------------------
// Several stations on the server

class ContaCorrenteServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciarGlobais();
        ReiniciarGlobaisContaCorrente();
        ParsisEmpresaAtual().limpar();
        EmpresaAtual = novaEmpresa();
        DefinirRelogioEstacao([] { return QDateTime(Hoje, QTime(10, 30)); });
        banco = testsupport::openServer();
        db::Transaction tr(banco);
        db::Query q(tr, QStringLiteral("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, SALDO) VALUES (:E, 1, 'BANCO', 0)"));
        q.setInt("E", EmpresaAtual);
        q.execute();
        tr.commit();
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ReiniciarGlobaisContaCorrente();
        ReiniciarGlobais();
    }
    db::Database banco;
};

TEST_F(ContaCorrenteServidor, LockOfAnotherStationIsWaitedForThenReported)
{
    db::Transaction outra(banco, ParametrosTransacaoTela());
    db::Query trava(outra, QStringLiteral("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 1 WITH LOCK"));
    trava.setInt("E", EmpresaAtual);
    trava.open();

    // Held past the deadline: refused in Portuguese, naming the account, and
    // nothing stored.
    Tdm estacao(testsupport::openServer());
    PrimeiraEsperaRegistroMs = 20;
    PrazoEsperaRegistroMs = 300;
    auto inicio = std::chrono::steady_clock::now();
    try {
        LancarContaCorrente(estacao, 1, "H", "R", "receita", "", "", 10, 0);
        FAIL() << "posting went through a held lock";
    } catch (const ErroRegistroEmUso& e) {
        EXPECT_EQ(e.mensagem(), MensagemRegistroEmUso + QStringLiteral("\n\nConta Corrente 1 da empresa %1").arg(EmpresaAtual));
    }
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(300));
    // The same inside a caller's document: its own rows stay.
    {
        db::Transaction documento(estacao.Interbase, ParametrosTransacaoTela());
        db::Query doc(documento, QStringLiteral("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO) "
                                                "VALUES (:E, 1, 'DOC')"));
        doc.setInt("E", EmpresaAtual);
        doc.execute();
        EXPECT_THROW(LancarContaCorrente(documento, 1, "H", "R", "despesa", "", "", 10, 0), ErroRegistroEmUso);
        db::Query n(documento, QStringLiteral("SELECT COUNT(*) FROM FORMA_PAGAMENTO WHERE EMPRESA = :E"));
        n.setInt("E", EmpresaAtual);
        n.open();
        EXPECT_EQ(n.field(0).asInt(), 1);
    }
    EXPECT_TRUE(linhasConta(banco, EmpresaAtual, 1).empty());
    EXPECT_EQ(saldoConta(banco, EmpresaAtual, 1), 0.0);

    // Released while the posting waits: it goes through.
    PrazoEsperaRegistroMs = 20000;
    inicio = std::chrono::steady_clock::now();
    std::thread liberar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        outra.commit();
    });
    EXPECT_EQ(LancarContaCorrente(estacao, 1, "H", "R", "receita", "", "", 10, 0), ResultadoLancamentoConta::Lancado);
    liberar.join();
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(150));
    EXPECT_EQ(saldoConta(banco, EmpresaAtual, 1), 10.0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
}

namespace {

struct Movimento {
    const char* tipo;
    double valor;
    double efeito;
};
const Movimento Movimentos[] = {
    {"receita", 10.25, 10.25},
    {"despesa", 3.10, -3.10},
    {"estorno receita", 1.05, -1.05},
    {"estorno despesa", 0.40, 0.40},
};

// Eight stations, 100 postings each to one account at once; every fiftieth
// is dated the day before, so later lines are rewritten while others post.
// The waiting policy as shipped, with shorter waits and deadline. A hundred
// a station already make the stations find the row held some five hundred
// times or more; each posting dated the day before rewrites every later line,
// one statement a line, so the run's cost grows with the square of its size.
constexpr int EstacoesParalelas = 8;
constexpr int LancamentosPorEstacao = 100;
constexpr unsigned LinhasParalelas = EstacoesParalelas * LancamentosPorEstacao;

void postarEmParalelo(bool transacaoDoChamador, double* esperado, double* segundos, double* maisLonga)
{
    constexpr int Estacoes = EstacoesParalelas;
    constexpr int PorEstacao = LancamentosPorEstacao;
    // A first wait of a few milliseconds kept eight stations retrying a row
    // that one of them holds: twice the processor time of the postings
    // themselves, for no shorter run.
    PrimeiraEsperaRegistroMs = 20;
    PrazoEsperaRegistroMs = 20000;
    std::atomic<long long> maiorUs{0};
    const auto r = testeparalelo::emParalelo(Estacoes, [&](int e, const db::Database& conexao) {
        Tdm modulo(conexao);
        db::Transaction documento(conexao, ParametrosTransacaoTela());
        for (int i = 0; i < PorEstacao; ++i) {
            const Movimento& m = Movimentos[(e + i) % 4];
            const QString data = i % 50 == 7 ? Hoje.addDays(-1).toString("dd/MM/yyyy") : QString();
            const QString hist = QStringLiteral("E%1 M%2").arg(e).arg(i);
            const auto inicio = std::chrono::steady_clock::now();
            if (transacaoDoChamador) {
                documento.start();
                LancarContaCorrente(documento, 1, hist, "", m.tipo, "", data, m.valor, 0);
                documento.commit();
            } else {
                LancarContaCorrente(modulo, 1, hist, "", m.tipo, "", data, m.valor, 0);
            }
            const long long us =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio)
                    .count();
            for (long long atual = maiorUs.load(); us > atual && !maiorUs.compare_exchange_weak(atual, us);) {
            }
        }
    });
    *segundos = r.segundos;
    *maisLonga = maiorUs.load() / 1e6;
    EXPECT_EQ(r.falhas, 0);
    double total = 0;
    for (int e = 0; e < Estacoes; ++e)
        for (int i = 0; i < PorEstacao; ++i)
            total += Movimentos[(e + i) % 4].efeito;
    *esperado = os::roundHalfAway(total, 2);
}

void conferirParalelo(const db::Database& banco, int empresa, double esperado)
{
    const auto l = linhasConta(banco, empresa, 1);
    ASSERT_EQ(l.size(), LinhasParalelas);
    std::set<QString> historicos;
    for (const auto& x : l)
        historicos.insert(x.historico);
    EXPECT_EQ(historicos.size(), LinhasParalelas); // none lost, none doubled
    EXPECT_NEAR(saldoConta(banco, empresa, 1), esperado, 0.001);
    EXPECT_TRUE(cadeiaConsistente(banco, empresa, 1));
}

} // namespace

TEST_F(ContaCorrenteServidor, EightStationsPostingInTheirOwnTransactions)
{
    double esperado = 0, segundos = 0, maisLonga = 0;
    postarEmParalelo(true, &esperado, &segundos, &maisLonga);
    std::cout << "[ timing ] " << EstacoesParalelas << " x " << LancamentosPorEstacao
              << " account postings in the callers' transactions: " << segundos
              << " s, the longest " << maisLonga << " s\n";
    conferirParalelo(banco, EmpresaAtual, esperado);
}

TEST_F(ContaCorrenteServidor, EightStationsPostingAlone)
{
    double esperado = 0, segundos = 0, maisLonga = 0;
    postarEmParalelo(false, &esperado, &segundos, &maisLonga);
    std::cout << "[ timing ] " << EstacoesParalelas << " x " << LancamentosPorEstacao
              << " account postings committing alone: " << segundos << " s, the longest "
              << maisLonga << " s\n";
    conferirParalelo(banco, EmpresaAtual, esperado);
}
