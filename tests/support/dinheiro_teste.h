#pragma once
// Checks shared by the tests of money operations: the running-balance chain
// of an account, two stations racing for one document, and a step made to
// fail with the rows compared before and after.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testedinheiro {

struct LinhaConta {
    int numero = 0;
    QDate data;
    double credito = 0;
    double debito = 0;
    double saldo = 0;
    QString historico;
};

// The lines of an account in (DATA, NUMERO) order, as another station reads them.
inline std::vector<LinhaConta> linhasConta(const db::Database& banco, int empresa, int conta)
{
    db::Transaction tr(banco, db::readCommitted());
    db::Query q(tr, QStringLiteral("SELECT NUMERO, DATA, CREDITO, DEBITO, SALDO, HISTORICO FROM IT_CONTA "
                                   "WHERE EMPRESA = :E AND CONTA = :C ORDER BY DATA, NUMERO"));
    q.setInt("E", empresa);
    q.setInt("C", conta);
    q.open();
    std::vector<LinhaConta> r;
    for (q.first(); !q.eof(); q.next())
        r.push_back({q.field("NUMERO").asInt(), q.field("DATA").asDate(), q.field("CREDITO").asDouble(),
                     q.field("DEBITO").asDouble(), q.field("SALDO").asDouble(), q.field("HISTORICO").asString()});
    tr.commit();
    return r;
}

inline double saldoConta(const db::Database& banco, int empresa, int conta)
{
    db::Transaction tr(banco, db::readCommitted());
    db::Query q(tr, QStringLiteral("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt("E", empresa);
    q.setInt("C", conta);
    q.open();
    const double s = q.isEmpty() ? 0.0 : q.field("SALDO").asDouble();
    tr.commit();
    return s;
}

// The running-balance invariant: every line's balance follows from the one
// before it, the numbers are 1..n without gaps or repeats, and the account
// holds the balance of its last line.
inline ::testing::AssertionResult cadeiaConsistente(const db::Database& banco, int empresa, int conta)
{
    const auto linhas = linhasConta(banco, empresa, conta);
    double anterior = 0;
    std::set<int> numeros;
    for (const auto& l : linhas) {
        const double esperado = os::roundHalfAway(anterior + l.credito - l.debito, 2);
        if (l.saldo != esperado)
            return ::testing::AssertionFailure() << "line " << l.numero << " balance " << l.saldo << ", expected "
                                                 << esperado;
        if (!numeros.insert(l.numero).second)
            return ::testing::AssertionFailure() << "number " << l.numero << " used twice";
        anterior = l.saldo;
    }
    if (!numeros.empty() && (*numeros.begin() != 1 || *numeros.rbegin() != static_cast<int>(numeros.size())))
        return ::testing::AssertionFailure() << "numbers are not 1.." << numeros.size();
    const double s = saldoConta(banco, empresa, conta);
    if (s != anterior)
        return ::testing::AssertionFailure() << "account balance " << s << ", last line " << anterior;
    return ::testing::AssertionSuccess();
}

// Two stations on one document: station A has run the operation in
// `transacaoA`, still open; station B runs `operacaoB` on a server
// connection of its own and waits for A; then A commits. Answers B's error
// text (empty when B went through). B must still be waiting when A commits.
inline std::string corridaDuasEstacoes(db::Transaction& transacaoA,
                                       const std::function<void(db::Transaction&)>& operacaoB, int esperaMs = 400)
{
    std::string erroB;
    std::atomic<bool> terminou{false};
    std::thread b([&] {
        try {
            const db::Database conexao = testsupport::openServer();
            db::Transaction tr(conexao, db::readCommittedNoWait());
            operacaoB(tr);
            tr.commit();
        } catch (const std::exception& e) {
            erroB = e.what();
        }
        terminou = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(esperaMs));
    EXPECT_FALSE(terminou.load()) << "station B did not wait for station A";
    transacaoA.commit();
    b.join();
    return erroB;
}

// Every row of the tables given for one company, as text, sorted: what an
// operation that fails must leave as it was.
inline QStringList retratoEmpresa(const db::Database& banco, const QStringList& tabelas, int empresa)
{
    db::Transaction tr(banco, db::readCommitted());
    QStringList r;
    for (const QString& tabela : tabelas) {
        db::Query q(tr, QStringLiteral("SELECT * FROM %1 WHERE EMPRESA = :E").arg(db::Database::quoteIdentifier(tabela)));
        q.setInt("E", empresa);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QStringList campos{tabela};
            for (int i = 0; i < q.fieldCount(); ++i)
                campos << q.field(i).asString();
            r << campos.join(QLatin1Char('|'));
        }
    }
    tr.commit();
    r.sort();
    return r;
}

// A test trigger that fails the n-th write (insert, update or delete) of one
// company's rows to a table, counted within each transaction; removed when
// the hook goes out of scope.
class FalhaNaEscrita {
public:
    FalhaNaEscrita(const db::Database& banco, const QString& tabela, int empresa, int enesima)
        : banco_(banco), gatilho_(QStringLiteral("FALHA_TESTE_%1").arg(tabela.left(18)))
    {
        executar(QStringLiteral("EXECUTE BLOCK AS BEGIN "
                                "IF (NOT EXISTS (SELECT 1 FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = 'FALHA_TESTE')) "
                                "THEN EXECUTE STATEMENT 'CREATE EXCEPTION FALHA_TESTE ''falha de teste'''; END"));
        const QString contador = QStringLiteral("'%1'").arg(gatilho_);
        executar(QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 BEFORE INSERT OR UPDATE OR DELETE AS "
                                "DECLARE N INTEGER; BEGIN "
                                "IF (COALESCE(NEW.EMPRESA, OLD.EMPRESA) = %3) THEN BEGIN "
                                "N = COALESCE(CAST(RDB$GET_CONTEXT('USER_TRANSACTION', %4) AS INTEGER), 0) + 1; "
                                "RDB$SET_CONTEXT('USER_TRANSACTION', %4, N); "
                                "IF (N = %5) THEN EXCEPTION FALHA_TESTE; END END")
                     .arg(gatilho_, db::Database::quoteIdentifier(tabela))
                     .arg(empresa)
                     .arg(contador)
                     .arg(enesima));
    }
    ~FalhaNaEscrita()
    {
        try {
            executar(QStringLiteral("DROP TRIGGER %1").arg(gatilho_));
        } catch (...) {
        }
    }
    FalhaNaEscrita(const FalhaNaEscrita&) = delete;
    FalhaNaEscrita& operator=(const FalhaNaEscrita&) = delete;

private:
    void executar(const QString& sql)
    {
        db::Transaction tr(banco_);
        db::Query q(tr, sql);
        q.setParamCheck(false);
        q.execute();
        tr.commit();
    }
    db::Database banco_;
    QString gatilho_;
};

} // namespace testedinheiro

namespace testedinheiro {

// A receivable title agrees with its payment lines: the received amounts are
// their sums, the balance is the net balance never below 0, the receipt date
// is the last line's, and every line paid by a cheque has its cheque link
// with the same ITEM and amounts.
inline ::testing::AssertionResult tituloConsistente(const db::Database& banco, int empresa, const QString& documento,
                                                    int cliente, int numero, int serie, int seq)
{
    db::Transaction tr(banco, db::readCommitted());
    const QString chave = QStringLiteral("EMPRESA = :E AND DOCUMENTO = :D AND CLIENTE = :C AND NUMERO = :N "
                                         "AND SERIE = :S AND SEQ = :Q");
    auto preparar = [&](db::Query& q) {
        q.setInt("E", empresa);
        q.setString("D", documento);
        q.setInt("C", cliente);
        q.setInt("N", numero);
        q.setInt("S", serie);
        q.setInt("Q", seq);
    };
    db::Query t(tr, QStringLiteral("SELECT * FROM RECEBER WHERE ") + chave);
    preparar(t);
    t.open();
    if (t.isEmpty())
        return ::testing::AssertionFailure() << "title " << numero << "/" << seq << " not found";
    auto d = [](db::Query& q, const char* c) { return q.field(c).isNull() ? 0.0 : q.field(c).asDouble(); };
    double valor = 0, juros = 0, desconto = 0;
    QDate ultima;
    db::Query l(tr, QStringLiteral("SELECT I.*, L.ITEM LINK_ITEM, L.VALOR LINK_VALOR, L.JUROS_RECEBIDO LINK_JUROS, "
                                   "L.DESCONTO_CONCEDIDO LINK_DESCONTO, L.CHEQUE_RECEBIDO LINK_CHEQUE FROM IT_RECEBER I "
                                   "LEFT JOIN IT_RECEBER_CHEQUE_RECEBIDO L ON L.EMPRESA = I.EMPRESA AND "
                                   "L.DOCUMENTO = I.DOCUMENTO AND L.CLIENTE = I.CLIENTE AND L.NUMERO = I.NUMERO AND "
                                   "L.SERIE = I.SERIE AND L.SEQ = I.SEQ AND L.ITEM = I.ITEM WHERE I.")
                        + chave.split(QStringLiteral(" AND ")).join(QStringLiteral(" AND I.")) + QStringLiteral(" ORDER BY I.ITEM"));
    preparar(l);
    l.open();
    for (l.first(); !l.eof(); l.next()) {
        valor += d(l, "VALOR");
        juros += d(l, "JUROS_RECEBIDO");
        desconto += d(l, "DESCONTO_CONCEDIDO");
        ultima = l.field("DATA").isNull() ? QDate() : l.field("DATA").asDate();
        if (!l.field("CHEQUE_RECEBIDO").isNull() && l.field("CHEQUE_RECEBIDO").asInt() > 0
            && (l.field("LINK_ITEM").isNull() || l.field("LINK_CHEQUE").asInt() != l.field("CHEQUE_RECEBIDO").asInt()
                || d(l, "LINK_VALOR") != d(l, "VALOR") || d(l, "LINK_JUROS") != d(l, "JUROS_RECEBIDO")
                || d(l, "LINK_DESCONTO") != d(l, "DESCONTO_CONCEDIDO")))
            return ::testing::AssertionFailure() << "line " << l.field("ITEM").asInt() << " lacks its cheque link";
    }
    auto igual = [](double a, double b) { return os::roundHalfAway(a, 2) == os::roundHalfAway(b, 2); };
    if (!igual(d(t, "VALOR_RECEBIDO"), valor))
        return ::testing::AssertionFailure() << "VALOR_RECEBIDO " << d(t, "VALOR_RECEBIDO") << ", lines " << valor;
    if (!igual(d(t, "JUROS_RECEBIDO"), juros))
        return ::testing::AssertionFailure() << "JUROS_RECEBIDO " << d(t, "JUROS_RECEBIDO") << ", lines " << juros;
    if (!igual(d(t, "DESCONTO_CONCEDIDO"), desconto))
        return ::testing::AssertionFailure() << "DESCONTO_CONCEDIDO " << d(t, "DESCONTO_CONCEDIDO") << ", lines "
                                             << desconto;
    if (!igual(d(t, "SALDO"), std::max(0.0, d(t, "SALDO_LIQUIDO"))))
        return ::testing::AssertionFailure() << "SALDO " << d(t, "SALDO") << ", SALDO_LIQUIDO " << d(t, "SALDO_LIQUIDO");
    const QDate data = t.field("DATA_RECEBIMENTO").isNull() ? QDate() : t.field("DATA_RECEBIMENTO").asDate();
    if (data != ultima)
        return ::testing::AssertionFailure() << "DATA_RECEBIMENTO " << data.toString().toStdString() << ", last line "
                                             << ultima.toString().toStdString();
    tr.commit();
    return ::testing::AssertionSuccess();
}

} // namespace testedinheiro
