// Transfers, balance adjustments and unidentified deposits: each one
// transaction with its postings, refused whole, and safe when two stations
// reach one document; the statement's figures and the account register's
// rules.
#include "services/lancamento_conta.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "treasury/movimentos_conta.h"

#include <QRegularExpression>

using testedinheiro::cadeiaConsistente;
using testedinheiro::saldoConta;

namespace {

// The fixed "today" of the database tests. The fixture freezes the station clock on this day at
// 10:00, so back-dated cases subtract from it and dates taken from the clock can be compared
// exactly.
const QDate HojeMovimentos(2024, 3, 15);

// The tables whose content is pictured before and after a refused or failed operation. Comparing
// all four shows that neither a document, nor a statement line, nor an account balance stayed
// behind. A table these operations start writing to must be added here, or its leftovers go
// unnoticed.
const QStringList TabelasDinheiro = {QStringLiteral("CONTA"), QStringLiteral("IT_CONTA"),
                                     QStringLiteral("TRANSFERENCIA_ENTRE_CONTAS"), QStringLiteral("DEPOSITO")};

} // namespace

// Fixture for the money operations. Accounts are inserted by plain SQL with a zero balance, then
// the services under test run through `operar`, which commits, and the tests read back the stored
// lines and balances. `EmpresaAtual` is shared state: the helpers and the services work on the
// company it holds, so a test that changes it moves everything that follows to the new company.
class MovimentosConta : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // Replaces the clock for the whole process, which makes the dates expected from
        // accounting-mode adjustments predictable.
        DefinirRelogioEstacao([] { return QDateTime(HojeMovimentos, QTime(10, 0)); });
        PrimeiraEsperaRegistroMs = 20;
    }
    void TearDown() override
    {
        // The clock override outlives the fixture object, so it is dropped here; otherwise tests
        // run later in the same process would inherit the frozen time.
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    // An `empresa` of 0 means the current company. The balance starts at 0, so the first posting's
    // running balance equals its own amount.
    void criarConta(int conta, const QString& descricao, int empresa = 0)
    {
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, :C, :D, 'Caixa', 0)",
                 {{"E", empresa ? empresa : EmpresaAtual}, {"C", conta}, {"D", descricao}});
    }
    // Runs an operation in a transaction of its own and commits it.
    template <typename F>
    void operar(F&& f)
    {
        // When `f` throws, `commit` is skipped and the exception passes on to the caller. The
        // refusal tests depend on that: the open transaction is destroyed uncommitted, and their
        // pictures of the tables must then match.
        db::Transaction tr(banco, db::readCommittedNoWait());
        f(tr);
        tr.commit();
    }
    // A balance brought to `valor` by one receipt dated long ago.
    void saldoInicial(int conta, double valor)
    {
        operar([&](db::Transaction& tr) {
            LancarContaCorrente(tr, conta, "SALDO INICIAL", {}, "receita", {}, "01/01/2024", valor, 0);
        });
    }
    // Only fills the structure; nothing is stored until `GravarTransferencia`. The note matters to
    // the tests: it comes back as REFERENCIA on the statement line.
    Transferencia transferencia(int origem, int destino, double valor, const QDate& data)
    {
        Transferencia t;
        t.contaOrigem = origem;
        t.contaDestino = destino;
        t.valor = valor;
        t.data = data;
        t.observacao = "ACERTO DE CAIXA";
        return t;
    }
    // Leaves number and status unset, because the tests read both from the `Deposito` that
    // `InserirDeposito` returns.
    Deposito deposito(int conta, double valor, const QDate& data = HojeMovimentos)
    {
        Deposito d;
        d.conta = conta;
        d.valor = valor;
        d.data = data;
        return d;
    }
    // Gives the text of a business refusal, or an empty string when `f` completes. Other
    // exceptions are not caught, so a database error fails the test instead of being mistaken for
    // a refusal.
    QString mensagemDe(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const ErroMovimentoConta& e) {
            return e.mensagem();
        }
        return {};
    }
};

// ---------------------------------------------------------------- checker and panel

TEST_P(MovimentosConta, TheChainCheckerCatchesABalanceThatDoesNotFollow)
{
    criarConta(1, "CAIXA");
    saldoInicial(1, 100);
    // Checked before the chain is broken, so that the later false can come only from the line and
    // balance written below.
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
    executar("INSERT INTO IT_CONTA (EMPRESA, CONTA, NUMERO, DATA, CREDITO, DEBITO, SALDO) "
             "VALUES (:E, 1, 2, '2024-02-01', 50, 0, 140)",
             {{"E", EmpresaAtual}});
    executar("UPDATE CONTA SET SALDO = 140 WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});
    EXPECT_FALSE(cadeiaConsistente(banco, EmpresaAtual, 1));
}

TEST_P(MovimentosConta, PanelFiguresComeFromTheDocumentsOfTheAccount)
{
    criarConta(1, "BANCO");
    criarConta(2, "OUTRO");
    saldoInicial(1, 1000);
    const QVariantMap e{{"E", EmpresaAtual}};
    // Of the two cheques issued on account 1, the pending 100 counts as not cleared and the
    // settled 70 below must be left out.
    executar("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA, VALOR, STATUS) VALUES (:E, 1, 1, 100, 'Pendente')", e);
    executar("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA, VALOR, STATUS) VALUES (:E, 2, 1, 70, 'Baixado')", e);
    // The payment schedule carries no amount. The panel's 50 comes from the SALDO of the payable
    // title below, tied to this row by NUMERO_PROGRAMACAO_PAGAMENTO.
    executar("INSERT INTO PROGRAMACAO_PAGAMENTO_PAGAR (EMPRESA, NUMERO, CONTA, STATUS) VALUES (:E, 1, 1, 'Pendente')", e);
    executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, SALDO, "
             "NUMERO_PROGRAMACAO_PAGAMENTO) VALUES (:E, 'NF', 1, 1, '1', 1, 50, 1)", e);
    // Cheques held, one deposited and still not released, one released.
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, CONTA_CORRENTE, VALOR, STATUS) "
             "VALUES (:E, 1, 1, 30, 'Pendente')", e);
    // This cheque has CONTA_CORRENTE 2 but is deposited into account 1 by the deposit rows below.
    // The panel must follow the deposit: the 40 is linked to account 1 and not to account 2.
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, CONTA_CORRENTE, VALOR, STATUS) "
             "VALUES (:E, 2, 2, 40, 'Depósito')", e);
    // In the same deposit as the previous cheque but already released, so its 45 must appear in
    // none of the figures.
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, CONTA_CORRENTE, VALOR, STATUS) "
             "VALUES (:E, 3, 2, 45, 'Baixado')", e);
    executar("INSERT INTO DEPOSITO_CHEQUE_RECEBIDO (EMPRESA, NUMERO, CONTA) VALUES (:E, 1, 1)", e);
    executar("INSERT INTO IT_DEPOSITO_CHEQUE_RECEBIDO (EMPRESA, NUMERO, SEQ, CHEQUE_RECEBIDO) VALUES (:E, 1, 1, 2)", e);
    executar("INSERT INTO IT_DEPOSITO_CHEQUE_RECEBIDO (EMPRESA, NUMERO, SEQ, CHEQUE_RECEBIDO) VALUES (:E, 1, 2, 3)", e);

    db::Transaction tr(banco, db::readCommittedNoWait());
    const PainelConta extrato = CalcularPainelConta(tr, 1, DinheiroPainel::Saldo);
    EXPECT_EQ(extrato.saldoAtual, 1000.0);
    EXPECT_EQ(extrato.totalDinheiro, 1000.0);
    EXPECT_EQ(extrato.chequesPre, 30.0);
    EXPECT_EQ(extrato.chequesVinculados, 40.0);
    EXPECT_EQ(extrato.chequesNaoCompensados, 100.0);
    EXPECT_EQ(extrato.programacaoPagamentos, 50.0);
    // 1000 of balance, less 100 of cheques not cleared, less 50 of scheduled payments, gives 850.
    // The 30 of held cheques and the 40 deposited do not enter this figure.
    EXPECT_EQ(extrato.saldoDisponivel, 850.0);
    // The mode changes the money total alone: 1000 less the 30 of held cheques is 970, where the
    // other mode gave the plain balance.
    EXPECT_EQ(CalcularPainelConta(tr, 1, DinheiroPainel::SaldoMenosChequesPre).totalDinheiro, 970.0);

    // Account 2 has two received cheques naming it, yet all its figures are zero: one is tied to
    // account 1 through the deposit and the other is released.
    const PainelConta vazia = CalcularPainelConta(tr, 2, DinheiroPainel::Saldo);
    EXPECT_EQ(vazia.saldoAtual, 0.0);
    EXPECT_EQ(vazia.saldoDisponivel, 0.0);
    EXPECT_EQ(vazia.chequesVinculados, 0.0);
    // An account that does not exist gives zeros, not an error, also in the mode that subtracts
    // held cheques.
    const PainelConta inexistente = CalcularPainelConta(tr, 99, DinheiroPainel::SaldoMenosChequesPre);
    EXPECT_EQ(inexistente.totalDinheiro, 0.0);
    tr.commit();
}

TEST(FaixasVencimento, EachDueDateFallsInOneBandAndTheBandsMeet)
{
    const QDate hoje(2024, 3, 15);
    // Days are counted from today and sit mostly on the edges of the bands: -1 is overdue while 0,
    // due today, already belongs to the first open band; 15 and 16, 30 and 31, 180 and 181 fall on
    // different sides of an edge.
    const struct {
        int dias;
        FaixaVencimento faixa;
    } casos[] = {{-1, FaixaVencidos},  {0, Faixa01a15},    {15, Faixa01a15},    {16, Faixa16a30},
                 {30, Faixa16a30},     {31, Faixa31a60},   {90, Faixa61a90},    {120, Faixa91a120},
                 {150, Faixa121a150},  {180, Faixa151a180}, {181, FaixaMais180}};
    for (const auto& c : casos) {
        EXPECT_EQ(FaixaDoVencimento(hoje.addDays(c.dias), hoje), c.faixa) << c.dias;
        const LimitesFaixa l = LimitesDaFaixa(c.faixa, hoje);
        const QDate v = hoje.addDays(c.dias);
        // An invalid date stands for an open end, so a limit is compared only when it is valid.
        EXPECT_TRUE((!l.inicio.isValid() || l.inicio <= v) && (!l.fim.isValid() || v <= l.fim)) << c.dias;
    }
    // Starts at the second band because each step looks at the one before it, which requires the
    // enumerators to be consecutive and in date order. Together with the cases above this fixes
    // the edges: day 15 is 30 March and day 16 is 31 March, so one band must end and the next
    // begin exactly there.
    for (int f = Faixa01a15; f < QuantidadeFaixas; ++f)
        EXPECT_EQ(LimitesDaFaixa(static_cast<FaixaVencimento>(f), hoje).inicio,
                  LimitesDaFaixa(static_cast<FaixaVencimento>(f - 1), hoje).fim.addDays(1));
}

TEST(PreviaAcertoSaldo, DebitLowersTheBalanceInStandardModeAndRaisesItInAccountingMode)
{
    // No database is needed: the preview is worked out from the panel's figures alone. The totals
    // are not filled in, since the preview has to derive them again from the adjusted balance.
    PainelConta p;
    p.saldoAtual = 1000;
    p.chequesPre = 300;
    p.chequesNaoCompensados = 100;
    p.programacaoPagamentos = 50;
    // A debit of 100 takes 1000 to 900. The money total is 900 less 300 of held cheques, 600, and
    // the available balance is 900 less 100 and less 50, 750.
    const PreviaAcerto padrao = PreverAcertoSaldo(p, 100, 0, false);
    EXPECT_EQ(padrao.saldoAtual, 900.0);
    EXPECT_EQ(padrao.totalDinheiro, 600.0);
    EXPECT_EQ(padrao.saldoDisponivel, 750.0);
    // The same debit with the accounting flag adds instead: 1000 becomes 1100, and the money total
    // 1100 less 300 is 800.
    const PreviaAcerto contabil = PreverAcertoSaldo(p, 100, 0, true);
    EXPECT_EQ(contabil.saldoAtual, 1100.0);
    EXPECT_EQ(contabil.totalDinheiro, 800.0);
}

// ---------------------------------------------------------------- transfers

TEST_P(MovimentosConta, TransferAndItsDeletionMoveBothAccountsAndRestoreThem)
{
    criarConta(1, "CAIXA");
    criarConta(2, "BANCO");
    saldoInicial(1, 1000);
    saldoInicial(2, 200);
    // A later line, whose balance the back-dated transfer must rewrite.
    operar([&](db::Transaction& tr) {
        LancarContaCorrente(tr, 1, "VENDA", {}, "receita", {}, HojeMovimentos.toString("dd/MM/yyyy"), 10, 0);
    });
    Transferencia gravada;
    operar([&](db::Transaction& tr) {
        gravada = GravarTransferencia(tr, transferencia(1, 2, 100, HojeMovimentos.addDays(-1)));
    });
    EXPECT_GT(gravada.numero, 0);
    // The transfer is dated the day before the sale, so it slots in between: 1000 less 100 leaves
    // 900 on its line, and the sale's line is rewritten from 1010 to 910.
    EXPECT_EQ(saldoConta(banco, EmpresaAtual, 1), 910.0);
    EXPECT_EQ(saldoConta(banco, EmpresaAtual, 2), 300.0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 2));
    // The date picks out the transfer's own line, as the other lines of account 1 have other
    // dates. `QTime()` is invalid, which Qt turns into midnight, the time the line is stored with.
    // The history names the other account by its description.
    EXPECT_EQ(linhas("SELECT HISTORICO, REFERENCIA, DEBITO FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 1 "
                     "AND DATA = :D",
                     {{"E", EmpresaAtual}, {"D", QDateTime(HojeMovimentos.addDays(-1), QTime())}}),
              QStringList{"Transferência para a conta: BANCO|ACERTO DE CAIXA|100"});

    // Deleting posts opposite lines instead of removing the originals: account 1 goes from 910 to
    // 1010 and account 2 from 300 back to 200.
    operar([&](db::Transaction& tr) { ExcluirTransferencia(tr, gravada.numero); });
    EXPECT_EQ(saldoConta(banco, EmpresaAtual, 1), 1010.0);
    EXPECT_EQ(saldoConta(banco, EmpresaAtual, 2), 200.0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 2));
    // Line numbers follow the order of posting, not the date: 1 is the opening balance, 2 the
    // sale, 3 the transfer and 4 its reversal, a credit that undoes the debit.
    EXPECT_EQ(linhas("SELECT HISTORICO, CREDITO FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 1 AND NUMERO = 4",
                     {{"E", EmpresaAtual}}),
              QStringList{"Estorno Transferência para a conta: BANCO|100"});
    // The document itself is really deleted; its trace remains in the statement lines.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM TRANSFERENCIA_ENTRE_CONTAS WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
}

TEST_P(MovimentosConta, TransferNumbersRunOverEveryCompanyAndOneAccountMayBeBothSides)
{
    criarConta(1, "CAIXA");
    Transferencia a, b;
    operar([&](db::Transaction& tr) { a = GravarTransferencia(tr, transferencia(1, 1, 50, HojeMovimentos)); });
    EXPECT_EQ(saldoConta(banco, EmpresaAtual, 1), 0.0);
    // With one account on both sides the balance stays at 0, but both lines must still be there: a
    // debit of 50 and a credit of 50.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
    const int primeira = EmpresaAtual;
    // From here on helpers and services work on a second company, which needs an account 1 of its
    // own.
    EmpresaAtual = proximaEmpresa();
    criarConta(1, "CAIXA");
    operar([&](db::Transaction& tr) { b = GravarTransferencia(tr, transferencia(1, 1, 50, HojeMovimentos)); });
    EXPECT_GT(b.numero, a.numero);
    // Deliberately has no company filter: a number issued in one company must not turn up again in
    // another.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM TRANSFERENCIA_ENTRE_CONTAS WHERE NUMERO = :N", {{"N", a.numero}}), "1");
    // Guards the premise. Had the company not changed, the growing number above would prove
    // nothing about numbering across companies.
    EXPECT_NE(primeira, EmpresaAtual);
}

TEST_P(MovimentosConta, TransferRefusalsStoreNothing)
{
    criarConta(1, "CAIXA");
    criarConta(2, "BANCO");
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasDinheiro, EmpresaAtual);
    EXPECT_EQ(mensagemDe([&] { operar([&](db::Transaction& tr) { GravarTransferencia(tr, transferencia(1, 2, 0, HojeMovimentos)); }); }),
              "Valor da Transferência não informado. Preencha o campo para poder salvar o registro...");
    EXPECT_EQ(mensagemDe([&] { operar([&](db::Transaction& tr) { GravarTransferencia(tr, transferencia(1, 2, -5, HojeMovimentos)); }); }),
              "Valor da Transferência não informado. Preencha o campo para poder salvar o registro...");
    // Account 9 was never created. An unknown account is refused with the same words as one left
    // blank.
    EXPECT_EQ(mensagemDe([&] { operar([&](db::Transaction& tr) { GravarTransferencia(tr, transferencia(1, 9, 10, HojeMovimentos)); }); }),
              "Conta Corrente Destino não informado. Preencha o campo para poder salvar o registro...");
    // The second posting fails: neither the row nor the first posting stays.
    {
        // Makes the second write to IT_CONTA fail for this company. The inner block ends the fault
        // before the tables are pictured again.
        testedinheiro::FalhaNaEscrita falha(banco, "IT_CONTA", EmpresaAtual, 2);
        EXPECT_THROW(operar([&](db::Transaction& tr) { GravarTransferencia(tr, transferencia(1, 2, 10, HojeMovimentos)); }),
                     std::exception);
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasDinheiro, EmpresaAtual), antes);
}

TEST_P(MovimentosConta, AFailedReversalKeepsTheTransfer)
{
    criarConta(1, "CAIXA");
    criarConta(2, "BANCO");
    Transferencia t;
    operar([&](db::Transaction& tr) { t = GravarTransferencia(tr, transferencia(1, 2, 10, HojeMovimentos)); });
    // Taken after the transfer is committed, so it holds the document, both lines and both
    // balances. The failed deletion has to leave exactly this.
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasDinheiro, EmpresaAtual);
    {
        // A reversal writes two lines as well. Failing on the second leaves one account already
        // reversed inside the transaction, the half-done state that must be undone.
        testedinheiro::FalhaNaEscrita falha(banco, "IT_CONTA", EmpresaAtual, 2);
        EXPECT_THROW(operar([&](db::Transaction& tr) { ExcluirTransferencia(tr, t.numero); }), std::exception);
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasDinheiro, EmpresaAtual), antes);
}

// ---------------------------------------------------------------- adjustment

TEST_P(MovimentosConta, AdjustmentPostsByModeAndSide)
{
    // The adjustment is always requested for 10 March. In standard mode it keeps that date, and a
    // debit lowers the balance; in accounting mode it takes the clock's date, and a debit raises
    // it. The amount stays in the column of the side that was typed in both modes, so only the
    // effect on the balance is turned round.
    const struct {
        bool contabil;
        double debito, credito;
        double saldo;
        QDate data;
        const char* coluna;
    } casos[] = {
        {false, 100, 0, 900, QDate(2024, 3, 10), "DEBITO"},
        {false, 0, 100, 1100, QDate(2024, 3, 10), "CREDITO"},
        {true, 100, 0, 1100, HojeMovimentos, "DEBITO"},
        {true, 0, 100, 900, HojeMovimentos, "CREDITO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.contabil).arg(c.coluna).toStdString());
        EmpresaAtual = proximaEmpresa();
        // Done after the company changes and before the mode is set, so that no setting of an
        // earlier case carries over.
        ParsisEmpresaAtual().limpar();
        criarConta(1, "CAIXA");
        saldoInicial(1, 1000);
        // "2" selects accounting mode and "1" the standard one.
        ParsisEmpresaAtual().definir(parsis::Coluna::UTILIZA_FINANCEIRO_CONTABIL, c.contabil ? "2" : "1");
        AcertoSaldo a;
        a.conta = 1;
        a.data = QDate(2024, 3, 10);
        a.motivo = "DIFERENCA DE CAIXA";
        a.debito = c.debito;
        a.credito = c.credito;
        operar([&](db::Transaction& tr) { LancarAcertoSaldo(tr, a); });
        EXPECT_EQ(saldoConta(banco, EmpresaAtual, 1), c.saldo);
        // The column name is put into the text because SQL parameters can carry values but not
        // identifiers. It comes from the fixed table above.
        EXPECT_EQ(linhas(QStringLiteral("SELECT HISTORICO, REFERENCIA, %1, DATA FROM IT_CONTA WHERE EMPRESA = :E "
                                        "AND NUMERO = 2").arg(c.coluna),
                         {{"E", EmpresaAtual}}),
                  QStringList{"Acerto do Saldo|DIFERENCA DE CAIXA|100|" +
                              QDateTime(c.data, QTime()).toString("dd/MM/yyyy hh:mm:ss")});
    }
}

TEST_P(MovimentosConta, AdjustmentRefusalsPostNothing)
{
    criarConta(1, "CAIXA");
    AcertoSaldo a;
    a.conta = 1;
    a.data = HojeMovimentos;
    a.motivo = "DIFERENCA";
    const auto recusa = [&](const AcertoSaldo& x) {
        return mensagemDe([&] { operar([&](db::Transaction& tr) { LancarAcertoSaldo(tr, x); }); });
    };
    // Neither side has been filled in yet, so both are zero.
    EXPECT_EQ(recusa(a), "Valor do Débito / Crédito não Informado. Verifique...");
    a.debito = 10;
    a.credito = 10;
    EXPECT_EQ(recusa(a), "Impossível lançar o Valor do Débito e Crédito Juntos. Verifique...");
    // From here `a` is a valid debit of 10. The variants below copy it and spoil one field each,
    // so each message can be traced to that field.
    a.credito = 0;
    AcertoSaldo semMotivo = a;
    // A single space counts as no reason given.
    semMotivo.motivo = " ";
    EXPECT_EQ(recusa(semMotivo), "Motivo do Acerto não informado. Preencha o campo para poder salvar o registro...");
    AcertoSaldo semData = a;
    semData.data = QDate();
    EXPECT_EQ(recusa(semData), "Data do Acerto não Informada ou Inválida. Verifique...");
    AcertoSaldo outra = a;
    outra.conta = 9;
    EXPECT_EQ(recusa(outra), "Conta Bancária / Caixa não Informado ou Inválido. Verifique...");
    // `a` is still valid, so the refusal comes from this setting alone. The user must be told that
    // nothing was posted; returning quietly would look like success.
    ParsisEmpresaAtual().definir(parsis::Coluna::NAO_CONTROLA_CONTA_CORRENTE, "2");
    EXPECT_EQ(recusa(a), "A Empresa não controla Conta Corrente. Nada foi lançado.");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
}

// ---------------------------------------------------------------- deposits

TEST_P(MovimentosConta, DepositIsCreditedUsedAndReversed)
{
    criarConta(2, "BANCO");
    Deposito d;
    // The last argument is a number typed by the user; 0 leaves the choice to the service, so the
    // test reads it from the returned `d`.
    operar([&](db::Transaction& tr) { d = InserirDeposito(tr, deposito(2, 500, QDate(2024, 3, 10)), 0); });
    EXPECT_EQ(d.status, "Pendente");
    EXPECT_EQ(saldoConta(banco, EmpresaAtual, 2), 500.0);
    EXPECT_EQ(linhas("SELECT HISTORICO, CREDITO FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 2", {{"E", EmpresaAtual}}),
              QStringList{QStringLiteral("Depósito em Conta Corrente: Nº %1|500").arg(d.numero)});

    // 500 less 200 leaves 300, and a deposit with balance left stays pending.
    operar([&](db::Transaction& tr) { ConsumirDeposito(tr, d.numero, 200); });
    EXPECT_EQ(ler("SELECT SALDO || '|' || STATUS FROM DEPOSITO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", d.numero}}),
              "300.0000000000000|Pendente");
    // One cent above the remaining 300 is already refused. The test asks only that there be a
    // message, not which one.
    EXPECT_NE(mensagemDe([&] { operar([&](db::Transaction& tr) { ConsumirDeposito(tr, d.numero, 300.01); }); }), "");
    // Refused because 200 has been used, although the deposit is still pending: deletion depends
    // on the balance being whole, not on the status.
    EXPECT_EQ(mensagemDe([&] { operar([&](db::Transaction& tr) { ExcluirDeposito(tr, d.numero); }); }),
              "O Depósito já foi utilizado em baixas de títulos. Impossível excluir. Verifique...");
    operar([&](db::Transaction& tr) { ConsumirDeposito(tr, d.numero, 300); });
    EXPECT_EQ(ler("SELECT STATUS FROM DEPOSITO WHERE EMPRESA = :E AND NUMERO = :N", {{"E", EmpresaAtual}, {"N", d.numero}}),
              "Baixado");
    // Gives back the 200 and the 300 in one go. The status returns to pending and the full balance
    // makes the deletion below possible.
    operar([&](db::Transaction& tr) { DevolverDeposito(tr, d.numero, 500); });
    EXPECT_EQ(ler("SELECT STATUS FROM DEPOSITO WHERE EMPRESA = :E AND NUMERO = :N", {{"E", EmpresaAtual}, {"N", d.numero}}),
              "Pendente");

    operar([&](db::Transaction& tr) { ExcluirDeposito(tr, d.numero); });
    EXPECT_EQ(saldoConta(banco, EmpresaAtual, 2), 0.0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 2));
    // The reversal carries the deposit's own date, 10 March, and not the clock's 15 March.
    EXPECT_EQ(linhas("SELECT HISTORICO, DEBITO, DATA FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 2 AND NUMERO = 2",
                     {{"E", EmpresaAtual}}),
              QStringList{QStringLiteral("Estorno Depósito em Conta Corrente: Nº %1|500|10/03/2024 00:00:00").arg(d.numero)});
}

TEST_P(MovimentosConta, DepositFailuresStoreNothing)
{
    criarConta(2, "BANCO");
    const QStringList vazio = testedinheiro::retratoEmpresa(banco, TabelasDinheiro, EmpresaAtual);
    EXPECT_EQ(mensagemDe([&] { operar([&](db::Transaction& tr) { InserirDeposito(tr, deposito(2, 0), 0); }); }),
              "Valor do Depósito não informado. Preencha o campo para poder salvar o registro...");
    {
        // Fails on the first write to CONTA, the table holding the account balance, so the deposit
        // row and its statement line must not remain either.
        testedinheiro::FalhaNaEscrita falha(banco, "CONTA", EmpresaAtual, 1);
        EXPECT_THROW(operar([&](db::Transaction& tr) { InserirDeposito(tr, deposito(2, 500), 0); }), std::exception);
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasDinheiro, EmpresaAtual), vazio);

    Deposito d;
    operar([&](db::Transaction& tr) { d = InserirDeposito(tr, deposito(2, 500), 0); });
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasDinheiro, EmpresaAtual);
    {
        // Deleting a deposit writes a single line, the reversal, so the fault is set on the first
        // write.
        testedinheiro::FalhaNaEscrita falha(banco, "IT_CONTA", EmpresaAtual, 1);
        EXPECT_THROW(operar([&](db::Transaction& tr) { ExcluirDeposito(tr, d.numero); }), std::exception);
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasDinheiro, EmpresaAtual), antes);
}

TEST_P(MovimentosConta, ATypedDepositNumberTakenGivesWayToTheNextFreeOne)
{
    criarConta(2, "BANCO");
    Deposito a, b;
    operar([&](db::Transaction& tr) { a = InserirDeposito(tr, deposito(2, 10), 7); });
    // Number 7 is taken by now. The service does not refuse but moves on to 8, so a caller has to
    // use the number in the returned deposit and not the one typed.
    operar([&](db::Transaction& tr) { b = InserirDeposito(tr, deposito(2, 10), 7); });
    EXPECT_EQ(a.numero, 7);
    EXPECT_EQ(b.numero, 8);
    EXPECT_EQ(saldoConta(banco, EmpresaAtual, 2), 20.0);
}

KELMARIS_ON_BOTH_ENGINES(MovimentosConta);

// ---------------------------------------------------------------- register rules

TEST(RegrasConta, BankOptions)
{
    // Bank 237 offers interest by day only, 85 is the one here that allows `negativar`, and 1 and
    // 399 show a bank without layouts of its own.
    const struct {
        int banco;
        QStringList periodos;
        QStringList layouts;
        bool negativar;
    } casos[] = {
        {237, {"Dia"}, {}, false},
        {85, {"Dia", "Mês"}, {"VIACREDI", "CECRED", "CRED CREA"}, true},
        {104, {"Dia", "Mês"}, {"SICOB", "SIGCB"}, false},
        {1, {"Dia", "Mês"}, {}, false},
        {399, {"Dia", "Mês"}, {}, false},
    };
    for (const auto& c : casos) {
        const OpcoesBanco o = OpcoesDoBanco(c.banco);
        EXPECT_EQ(o.periodosJuros, c.periodos) << c.banco;
        EXPECT_EQ(o.layouts, c.layouts) << c.banco;
        EXPECT_EQ(o.negativar, c.negativar) << c.banco;
    }
}

TEST(RegrasConta, RequiredFieldsByAccountType)
{
    // Reduces the required fields to their column names. The lists are compared whole, so the
    // order of the fields is part of the rule.
    const auto colunas = [](const QString& tipo, bool eletronico) {
        QStringList r;
        for (const auto& c : CamposExigidosConta(tipo, eletronico))
            r << c.coluna;
        return r;
    };
    EXPECT_EQ(colunas("Conta Corrente", false), (QStringList{"AGENCIA", "NUMERO_CONTA", "BANCO_BOLETO"}));
    EXPECT_EQ(colunas("Aplicação Financeira", false), (QStringList{"AGENCIA", "NUMERO_CONTA", "BANCO_BOLETO"}));
    EXPECT_EQ(colunas("Caixa", false), QStringList{"DESCRICAO"});
    // The electronic flag adds its field after those required by the account type, and does so for
    // an account that is not a bank account.
    EXPECT_EQ(colunas("Cofre", true), (QStringList{"DESCRICAO", "INTERMEDIADOR_PAGTO_ELETRONICO"}));
    EXPECT_EQ(colunas("Adiantamento Cliente", false), (QStringList{"DESCRICAO", "PESSOA"}));
    EXPECT_EQ(colunas("Adiantamento Fornecedor", false), (QStringList{"DESCRICAO", "PESSOA"}));
}

TEST(RegrasConta, BeneficiaryDocument)
{
    EXPECT_EQ(ConferirCnpjCpfBoleto("").erro, "");
    // Three digits fit neither document, so the message names both. With 11 or 14 digits the
    // message names the one document that length belongs to.
    EXPECT_EQ(ConferirCnpjCpfBoleto("123").erro, "C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");
    // A wrong check digit still returns the formatted text along with the error.
    const DocumentoBeneficiario cpfErrado = ConferirCnpjCpfBoleto("11111111112");
    EXPECT_EQ(cpfErrado.texto, "111.111.111-12");
    EXPECT_EQ(cpfErrado.erro, "C.P.F.  inválido.  Verifique...");
    EXPECT_EQ(ConferirCnpjCpfBoleto("11.222.333/0001-81").erro, "");
    EXPECT_EQ(ConferirCnpjCpfBoleto("11222333000181").texto, "11.222.333/0001-81");
    EXPECT_EQ(ConferirCnpjCpfBoleto("11222333000182").erro, "C.N.P.J.  inválido.  Verifique...");
}

// A suite of its own, which needs its own instantiation below: the one for `MovimentosConta` does
// not reach derived fixtures.
class SequenciaBoleto : public MovimentosConta {};

TEST_P(SequenciaBoleto, EachCompanyAccountHasItsOwnSequenceStartingAfterItsTitles)
{
    const int e1 = EmpresaAtual;
    const int e2 = proximaEmpresa();
    // Both companies use account 7 with different last numbers, 41 here and 9 below, so a sequence
    // shared between them would give one of them a wrong start.
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, BOLETO_CONTA, BOLETO_NUMERO) "
             "VALUES (:E, 'NF', 1, 1, 1, 1, 7, 41)",
             {{"E", e1}});
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, BOLETO_CONTA, BOLETO_NUMERO) "
             "VALUES (:E, 'NF', 1, 1, 1, 1, 7, 9)",
             {{"E", e2}});
    EXPECT_EQ(NomeSequenciaBoleto(1, 7), "CONTA_001_007");
    EXPECT_EQ(ProximoNumeroBoleto(banco, e1, 7), 42);
    EXPECT_EQ(ProximoNumeroBoleto(banco, e2, 7), 10);
    // Title 41 is still the highest on file, so 43 shows that the sequence now counts on by
    // itself.
    EXPECT_EQ(ProximoNumeroBoleto(banco, e1, 7), 43);
    // Created again: nothing changes.
    CriarSequenciaBoleto(banco, e1, 7);
    EXPECT_EQ(ProximoNumeroBoleto(banco, e1, 7), 44);
    // The former sequence shared by every company's account 9 issued up to
    // 500: a new sequence starts after it.
    if (!banco.generators().contains("CONTA_009"))
        executar("CREATE SEQUENCE CONTA_009");
    // This company has no titles on account 9, so the old sequence's 500 alone explains the 501
    // below.
    banco.setGenerator("CONTA_009", 500);
    EXPECT_EQ(ProximoNumeroBoleto(banco, e2, 9), 501);
}

KELMARIS_ON_BOTH_ENGINES(SequenciaBoleto);

// ---------------------------------------------------------------- two stations

class MovimentosServidor : public MovimentosConta {};

TEST_P(MovimentosServidor, TwoStationsDeletingOneTransferReverseItOnce)
{
    criarConta(1, "CAIXA");
    criarConta(2, "BANCO");
    saldoInicial(1, 500);
    Transferencia t;
    operar([&](db::Transaction& tr) { t = GravarTransferencia(tr, transferencia(1, 2, 100, HojeMovimentos)); });
    // Station A deletes but does not commit yet, so station B starts on a transfer that A has
    // already changed and still holds.
    db::Transaction a(banco, db::readCommittedNoWait());
    ExcluirTransferencia(a, t.numero);
    const std::string erro = testedinheiro::corridaDuasEstacoes(a, [&](db::Transaction& b) { ExcluirTransferencia(b, t.numero); });
    EXPECT_NE(erro.find("O Registro foi alterado por outro usuário. Nada foi gravado. Verifique..."), std::string::npos)
        << erro;
    EXPECT_EQ(saldoConta(banco, EmpresaAtual, 1), 500.0);
    EXPECT_EQ(saldoConta(banco, EmpresaAtual, 2), 0.0);
    // One opening line, two for the transfer and two for its single reversal. A second reversal
    // would make seven.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "5");
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
}

TEST_P(MovimentosServidor, TwoStationsOnOneDepositTakeItOnce)
{
    criarConta(2, "BANCO");
    Deposito d;
    operar([&](db::Transaction& tr) { d = InserirDeposito(tr, deposito(2, 100), 0); });
    {
        db::Transaction a(banco, db::readCommittedNoWait());
        // Takes the whole balance, so the other station's request for the same 100 can no longer
        // be met. If both went through, the balance would be -100 and not 0.
        ConsumirDeposito(a, d.numero, 100);
        const std::string erro =
            testedinheiro::corridaDuasEstacoes(a, [&](db::Transaction& b) { ConsumirDeposito(b, d.numero, 100); });
        EXPECT_FALSE(erro.empty());
        EXPECT_EQ(ler("SELECT SALDO FROM DEPOSITO WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", d.numero}}).toDouble(),
                  0.0);
    }
    // Makes the deposit whole again; a used one would be refused for that reason, and the race
    // between two deletions would not be tested.
    operar([&](db::Transaction& tr) { DevolverDeposito(tr, d.numero, 100); });
    {
        db::Transaction a(banco, db::readCommittedNoWait());
        ExcluirDeposito(a, d.numero);
        const std::string erro =
            testedinheiro::corridaDuasEstacoes(a, [&](db::Transaction& b) { ExcluirDeposito(b, d.numero); });
        EXPECT_NE(erro.find("O Registro foi alterado por outro usuário"), std::string::npos) << erro;
    }
    EXPECT_EQ(saldoConta(banco, EmpresaAtual, 2), 0.0);
    // The credit and one reversal; a second reversal would add a third line.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 2));
}

// Station B draws the account's first boleto number the moment the sequence
// station A created is there: both numbers follow the ones on file.
TEST_P(MovimentosServidor, TwoStationsStartingAnAccountsBoletoNumbersNeverReuseOneOnFile)
{
    const int empresa = EmpresaAtual;
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, BOLETO_CONTA, BOLETO_NUMERO) "
             "VALUES (:E, 'NF', 1, 1, 1, 1, 7, 41)",
             {{"E", empresa}});
    qint64 numeroB = 0;
    bool desenhou = false;
    AposCriarSequenciaBoleto = [&] {
        // Station B asks for a number inside the hook and could set it off again, so the flag lets
        // the body run once.
        if (desenhou)
            return;
        desenhou = true;
        // A connection of its own, as a second station would have, instead of the one station A is
        // using.
        const db::Database estacaoB = testsupport::openServer();
        numeroB = ProximoNumeroBoleto(estacaoB, empresa, 7);
    };
    const qint64 numeroA = ProximoNumeroBoleto(banco, empresa, 7);
    // The hook is global and its lambda refers to local variables, so it must not outlive this
    // test.
    AposCriarSequenciaBoleto = nullptr;
    ASSERT_TRUE(desenhou);
    // Which station gets 42 depends on the order of the draws, so only the pair is checked: 42 and
    // 43, both above the 41 on file.
    EXPECT_EQ(std::min(numeroA, numeroB), 42);
    EXPECT_EQ(std::max(numeroA, numeroB), 43);
    EXPECT_EQ(ProximoNumeroBoleto(banco, empresa, 7), 44);
}

// Runs on the server engine alone, since these tests need two stations connected to one database.
INSTANTIATE_TEST_SUITE_P(Servidor, MovimentosServidor, ::testing::Values(::testsupport::Engine::Server),
                         ::testsupport::engineName);
