// Payment schedules on a real database: titles joined by the picker's
// "Voltar" (one station wins a title), settled in one step with one posting,
// reversed leaving the items the settlement did not write, a failed step
// keeping nothing, and one schedule settled twice by two stations.
#include "payables/programacao_pagar.h"
#include "tests/support/numero_tomado.h"
#include "payables/telas_payables.h"
#include "payables/ucons_contas_pagar_programacao_pagamento.h"
#include "payables/umov_programacao_pagamento_contas_pagar_baixa.h"
#include "payables/umov_programacao_pagamento_contas_pagar.h"
#include "services/mensagem_programas.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_prevencao_teste.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include "payables/globais_pagar.h"
#include "treasury/titulos_pagar.h"
#include "services/lancamento_conta.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"

namespace testeprogramacaopagar {

// SetUp sets the station clock to this day at 09:30, and issue, due and settlement dates are
// counted from it. The SQL literals '2024-06-10' (this day) and '2024-06-05' (five days before) in
// the tests must move with it.
const QDate Hoje(2024, 6, 10);
constexpr int Fornecedor = 40;
constexpr int Conta = 3;
// SetUp stores these codes as payment forms of type "Financeiro" and "Contábil". A settlement
// under the first posts to the account, and one under the second pays the titles and posts
// nothing.
constexpr int Financeiro = 1;
constexpr int Contabil = 2;

// Each test starts with one account holding 1000, one supplier and two payment forms. The helpers
// that write commit before they return, so a later read or a second transaction sees their rows;
// that is also why they must not be called to change rows an open transaction already holds.
class ProgramacaoPagarTeste : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // The station clock and the two wait limits below are globals, so whatever is set here has
        // to be put back in TearDown or it would reach the next test.
        DefinirRelogioEstacao([] { return QDateTime(Hoje, QTime(9, 30)); });
        PrimeiraEsperaRegistroMs = 20;
        PrazoEsperaRegistroMs = 3000;
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, :C, 'BANCO', "
                 "'Conta Corrente', 0)",
                 {{"E", EmpresaAtual}, {"C", Conta}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'FORNECEDOR')",
                 {{"E", EmpresaAtual}, {"C", Fornecedor}});
        for (const auto& [forma, tipo] : {std::pair{Financeiro, "Financeiro"}, std::pair{Contabil, "Contábil"}})
            executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, :C, 'F', :T)",
                     {{"E", EmpresaAtual}, {"C", forma}, {"T", QString::fromUtf8(tipo)}});
        // The opening 1000 goes in as a posting, not as the SALDO of the insert above. The account
        // therefore starts with one line, and the line counts in the tests include it: opening
        // plus one settlement makes 2.
        db::Transaction tr(banco, db::readCommittedNoWait());
        LancarContaCorrente(tr, Conta, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        tr.commit();
    }
    void TearDown() override
    {
        // The globals changed in SetUp are restored before the base class takes down its own part.
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        TesteComModulo::TearDown();
    }
    // Only the number varies in the key, so a test uses each number once, and pagar() and itens()
    // can find a title by NUMERO alone. The due date moves with it: title 3 falls due on
    // 13/06/2024.
    ChaveTituloPagar titulo(int numero, double valor)
    {
        TituloPagarNovo t;
        t.empresa = EmpresaAtual;
        t.chave = {QStringLiteral("NF"), Fornecedor, numero, QStringLiteral("1"), 1};
        t.emissao = Hoje.addDays(-20);
        t.vencimento = Hoje.addDays(numero);
        t.valor = valor;
        t.referencia = QStringLiteral("NF %1").arg(numero);
        db::Transaction tr(banco, db::readCommittedNoWait());
        InserirTituloPagar(tr, t);
        tr.commit();
        return t.chave;
    }
    // Runs f in a transaction of its own, commits when it returns, and on an exception rolls back
    // and throws again, so that EXPECT_THROW and catch blocks outside still see it. A failed
    // EXPECT does not throw, so the work is committed all the same.
    template <typename F>
    void operar(F&& f)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            f(tr);
            tr.commit();
        } catch (...) {
            tr.rollback();
            throw;
        }
    }
    // Stores a schedule for 13/06/2024 on the test account. The assignment inside the lambda
    // matters: the number is given while saving, and the returned copy is the one that carries it.
    ProgramacaoPagar nova(int forma = Financeiro)
    {
        ProgramacaoPagar p;
        p.emissao = Hoje;
        p.agendamento = Hoje.addDays(3);
        p.conta = Conta;
        p.formaPagamento = forma;
        operar([&](db::Transaction& tr) { p = GravarProgramacaoPagar(tr, p, true); });
        return p;
    }
    // The column goes into the SQL as text, so an expression such as IIF(...) works too. The value
    // comes back as text, and a null as "<null>".
    QString pagar(const QString& coluna, int numero)
    {
        return ler(QStringLiteral("SELECT %1 FROM PAGAR WHERE EMPRESA = :E AND NUMERO = :N").arg(coluna),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    int itens(int numero)
    {
        return ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E AND NUMERO = :N", {{"E", EmpresaAtual}, {"N", numero}})
            .toInt();
    }
    // The settlement screen's account and right, for a user who is not an
    // administrator; the supervisor's password is "CHEFE".
    void baixaSemAdministrador()
    {
        RegistrarTelasPayables();
        RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_conta_corrente"));
        // The scripted lookup will pick this account when the settlement screen asks for one. The
        // choice is static and outlives the test, so tests that call this helper set it back to 0
        // at their end.
        ConsultaRoteirizada::escolher = Conta;
        concederAcesso({"frmmov_programacao_pagamento_contas_pagar_baixa"});
        UsuarioAdministrador = false;
        administradorComSenha(QStringLiteral("CHEFE"));
    }
    // Schedules of one title each (the n-th of 10 * n), settled today when asked.
    void programacoesDeUmTitulo(int quantas, bool baixadas)
    {
        for (int n = 1; n <= quantas; ++n) {
            const ProgramacaoPagar p = nova();
            // The title is committed by its own transaction before operar opens the next one,
            // which then links it. Six schedules give titles of 10, 20 up to 60, 210 in all.
            const auto t = titulo(n, 10 * n);
            operar([&](db::Transaction& tr) {
                // Joining comes before settling, because the settlement pays the titles linked to
                // the schedule at that moment. Both steps share one transaction, so a failure
                // leaves neither.
                IncluirTitulosProgramacaoPagar(tr, p.numero, {t});
                if (baixadas)
                    BaixarProgramacaoPagar(tr, p.numero, Hoje);
            });
        }
    }
    // "1": the company settles titles without the supervisor's password.
    void usarSenhaBaixa(const char* opcao)
    {
        // Updates the company's row or creates it, so the helper works with or without a PARSIS
        // row and can be called again to switch the option inside one test. With "2" the tests
        // expect the password to be asked.
        executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, USA_SENHA_ADMIN_BAIXA_TITULO) VALUES (:E, :F) MATCHING "
                 "(EMPRESA)",
                 {{"E", EmpresaAtual}, {"F", QString::fromLatin1(opcao)}});
    }
    int programacoes(const QString& status)
    {
        return ler("SELECT COUNT(*) FROM PROGRAMACAO_PAGAMENTO_PAGAR WHERE EMPRESA = :E AND STATUS = :S",
                   {{"E", EmpresaAtual}, {"S", status}})
            .toInt();
    }
    // Counts titles that still owe something. With one title per schedule it must move in step
    // with the count of pending schedules, which is how the tests notice a schedule marked as
    // settled whose title was not paid, or the reverse.
    int titulosEmAberto()
    {
        return ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND SALDO > 0", {{"E", EmpresaAtual}}).toInt();
    }
    // These tables are compared before and after a forced failure. A table missing from this list
    // could keep half of a settlement without the test noticing.
    const QStringList Tabelas{"PAGAR", "IT_PAGAR", "IT_CONTA", "CONTA", "PROGRAMACAO_PAGAMENTO_PAGAR"};
};

// Follows one schedule through its whole life with titles that were partly paid before. Title 1
// owes 100 - 30 = 70, title 2 owes 50 and title 3 owes 70 - 20 = 50, so the schedule is worth 170,
// and its reversal must bring back these balances, not the full values.
TEST_P(ProgramacaoPagarTeste, ProgramarBaixarEEstornar)
{
    // The first schedule is only there to show the numbering: the one under test becomes number 2,
    // the number expected later in the posting's text and in the SQL.
    EXPECT_EQ(nova().numero, 1);
    const ProgramacaoPagar p = nova();
    EXPECT_EQ(p.numero, 2);
    const auto a = titulo(1, 100);
    const auto b = titulo(2, 50);
    const auto c = titulo(3, 70);
    // Title 1 was paid in part before; title 3 had a cheque item.
    operar([&](db::Transaction& tr) {
        ItemPagar i;
        i.data = Hoje.addDays(-5);
        i.valor = 30;
        i.conta = Conta;
        // Neither this item nor the cheque item below leaves a line on the account; the statement
        // read after the settlement holds just the opening and the settlement.
        i.formaPagamento = Contabil;
        AdicionarItemPagar(tr, a, i, {});
        ItemPagar ch;
        ch.data = Hoje.addDays(-4);
        ch.valor = 20;
        ch.conta = Conta;
        ch.chequeEmitido = 99;
        AdicionarItemPagar(tr, c, ch, {});
    });
    operar([&](db::Transaction& tr) {
        QList<ChaveTituloPagar> k;
        for (const auto& t : CandidatosProgramacaoPagar(tr, FiltroProgramacaoPagar::Nenhum, {}))
            k << t.chave;
        // A title paid in part is still a candidate, since it has a balance left.
        EXPECT_EQ(k.size(), 3);
        IncluirTitulosProgramacaoPagar(tr, p.numero, k);
    });
    operar([&](db::Transaction& tr) {
        // Once linked to a schedule, a title is no longer offered, so the candidate list is empty
        // although all three still owe money.
        EXPECT_TRUE(CandidatosProgramacaoPagar(tr, FiltroProgramacaoPagar::Nenhum, {}).isEmpty());
        // The total adds up balances, 70 + 50 + 50, and not the original values, which would give
        // 220.
        EXPECT_DOUBLE_EQ(LerProgramacaoPagar(tr, p.numero)->total, 170);
    });

    // Settled: one item per title at its balance, one posting of the sum.
    EXPECT_EQ(ConferirDataBaixaProgramacaoPagar(Hoje.addDays(-1), Hoje),
              QStringLiteral("Data da Baixa não pode ser menor que a data de emissão. Verifique"));
    operar([&](db::Transaction& tr) { EXPECT_EQ(BaixarProgramacaoPagar(tr, p.numero, Hoje).size(), 3); });
    for (int n : {1, 2, 3})
        EXPECT_EQ(pagar("SALDO", n).toDouble(), 0) << n;
    // Title 1 already had item 1, so the settlement's payment is stored as item 2 next to it.
    EXPECT_EQ(ler("SELECT MAX(ITEM) FROM IT_PAGAR WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}), "2");
    const auto linhas = testedinheiro::linhasConta(banco, EmpresaAtual, Conta);
    // Opening plus a single debit: three titles were paid, but the account gets one line with
    // their sum.
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_DOUBLE_EQ(linhas.back().debito, 170);
    EXPECT_EQ(linhas.back().historico, QStringLiteral("Pagamento da Programação Nº 2"));
    EXPECT_EQ(ler("SELECT STATUS FROM PROGRAMACAO_PAGAMENTO_PAGAR WHERE EMPRESA = :E AND NUMERO = 2",
                  {{"E", EmpresaAtual}}),
              ProgramacaoBaixada);
    // Settled once: a second settlement is refused.
    EXPECT_THROW(operar([&](db::Transaction& tr) { BaixarProgramacaoPagar(tr, p.numero, Hoje); }), ErroPagar);

    // A new date moves neither the items nor the posting.
    operar([&](db::Transaction& tr) { AlterarDataBaixaProgramacaoPagar(tr, p.numero, Hoje.addDays(2)); });
    // The literal is the day of the settlement. The schedule's date was moved to 12/06, and all
    // three items must still be found under the old one.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E AND DATA = '2024-06-10'", {{"E", EmpresaAtual}}),
              "3");

    // Reversed: only the schedule's items go; one credit per payment undone,
    // dated today, names the title and its supplier.
    operar([&](db::Transaction& tr) { EXPECT_EQ(EstornarProgramacaoPagar(tr, p.numero).size(), 3); });
    // Back to 70 and not to 100, because the earlier payment of 30 is not the schedule's and stays
    // as the title's one item.
    EXPECT_EQ(pagar("SALDO", 1).toDouble(), 70);
    EXPECT_EQ(itens(1), 1);
    // With the schedule's item gone, the payment date falls back to that of the item left, 05/06.
    // The cast compares the day alone. Title 2 has no item left, so its date becomes null.
    EXPECT_EQ(pagar("IIF(CAST(DATA_PAGAMENTO AS DATE) = DATE '2024-06-05', 'S', 'N')", 1), QStringLiteral("S"));
    EXPECT_EQ(pagar("SALDO", 2).toDouble(), 50);
    EXPECT_EQ(pagar("DATA_PAGAMENTO", 2), QStringLiteral("<null>"));
    EXPECT_EQ(itens(3), 1);
    // The item that survives on title 3 is the earlier cheque, recognised by its number.
    EXPECT_EQ(ler("SELECT CHEQUE_EMITIDO FROM IT_PAGAR WHERE EMPRESA = :E AND NUMERO = 3", {{"E", EmpresaAtual}}), "99");
    const auto depois = testedinheiro::linhasConta(banco, EmpresaAtual, Conta);
    // A reversal does not delete the settlement's debit. It adds a credit for each title, so 2
    // lines become 5.
    ASSERT_EQ(depois.size(), 5u);
    const struct {
        double credito;
        const char* historico;
    } estornos[] = {{70, "Estorno NF 1 Parc. 1"}, {50, "Estorno NF 2 Parc. 1"}, {50, "Estorno NF 3 Parc. 1"}};
    for (int i = 0; i < 3; ++i) {
        // Skips the opening and the settlement's debit; the credits come after them in the order
        // of the titles.
        const auto& linha = depois.at(2 + i);
        EXPECT_DOUBLE_EQ(linha.credito, estornos[i].credito) << i;
        EXPECT_EQ(linha.historico, QString::fromUtf8(estornos[i].historico)) << i;
        EXPECT_EQ(linha.data, Hoje) << i;
    }
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = :C AND REFERENCIA = 'FORNECEDOR ( 40 )'",
                  {{"E", EmpresaAtual}, {"C", Conta}}),
              "3");
    // 1000 - 170 + 70 + 50 + 50 comes back to 1000, and the chain check then covers the account's
    // lines as a whole.
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Conta), 1000);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, Conta));
    // Pending again: a second reversal is refused.
    EXPECT_THROW(operar([&](db::Transaction& tr) { EstornarProgramacaoPagar(tr, p.numero); }), ErroPagar);

    // Deleted: its titles are free again.
    operar([&](db::Transaction& tr) { ExcluirProgramacaoPagar(tr, p.numero); });
    EXPECT_EQ(pagar("NUMERO_PROGRAMACAO_PAGAMENTO", 2), QStringLiteral("<null>"));
}

// An earlier payment must not be mistaken for the schedule's own, even with the same account and
// form. Title 1 has 30 paid before and 70 paid by the schedule; the 70 is then removed by hand, so
// only the 30 is left to be taken by error.
TEST_P(ProgramacaoPagarTeste, EstornoSoDosPagamentosQueABaixaFez)
{
    const ProgramacaoPagar p = nova();
    const auto a = titulo(1, 100);
    const auto b = titulo(2, 50);
    // Title 1 was paid in part before, from the schedule's account and form.
    operar([&](db::Transaction& tr) {
        ItemPagar i;
        i.data = Hoje.addDays(-5);
        i.valor = 30;
        i.conta = p.conta;
        i.formaPagamento = p.formaPagamento;
        AdicionarItemPagar(tr, a, i, {});
    });
    operar([&](db::Transaction& tr) { IncluirTitulosProgramacaoPagar(tr, p.numero, {a, b}); });
    operar([&](db::Transaction& tr) { BaixarProgramacaoPagar(tr, p.numero, Hoje); });
    // Title 1's payment of the schedule reversed on the title's own screen.
    operar([&](db::Transaction& tr) {
        // The highest item is the one the schedule wrote, as the earlier payment was stored first.
        const int item = ler("SELECT MAX(ITEM) FROM IT_PAGAR WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}})
                             .toInt();
        RemoverItemPagar(tr, a, item, nullptr, nullptr, true);
    });
    ASSERT_EQ(itens(1), 1);
    // Read after the removal by hand, so the comparison at the end isolates what the refused
    // reversal does to the account.
    const double saldoConta = testedinheiro::saldoConta(banco, EmpresaAtual, Conta);

    // The schedule's reversal refuses: the earlier payment of 30, title 2's
    // payment and the account stay as they are.
    try {
        // The rollback in operar has already run when the catch below gets the error, so the
        // checks that follow read what the database really kept.
        operar([&](db::Transaction& tr) { EstornarProgramacaoPagar(tr, p.numero); });
        ADD_FAILURE() << "reversed with one of its payments missing";
    } catch (const ErroPagar& e) {
        // The message has to name the title whose payment is gone, here NF number 1/1, because the
        // user must find it to pay it again or take it out of the schedule.
        EXPECT_EQ(e.mensagem(), QStringLiteral("O pagamento desta programação no título %1 Nº 1/%2 já foi estornado. "
                                               "Refaça o pagamento do título pela programação ou retire-o dela antes "
                                               "de estornar. Verifique...")
                                    .arg(a.documento)
                                    .arg(a.seq));
    }
    // One item and a balance of 70 mean the payment of 30 is untouched. Title 2 still at 0 shows
    // that the reversal is all or nothing, even for titles whose own payment is in place.
    EXPECT_EQ(itens(1), 1);
    EXPECT_EQ(pagar("SALDO", 1).toDouble(), 70);
    EXPECT_EQ(pagar("SALDO", 2).toDouble(), 0);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Conta), saldoConta);
    EXPECT_EQ(ler("SELECT STATUS FROM PROGRAMACAO_PAGAMENTO_PAGAR WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", p.numero}}),
              ProgramacaoBaixada);
}

// Two edge cases in one transaction: a schedule without titles still leaves a line of 0,00 on the
// account, while one under the "Contábil" form brings its title from 80 to 0 and leaves no line.
TEST_P(ProgramacaoPagarTeste, FormaContabilNaoLancaEProgramacaoVaziaLancaZero)
{
    const ProgramacaoPagar vazia = nova();
    const ProgramacaoPagar contabil = nova(Contabil);
    titulo(1, 80);
    // The key is written out by hand and has to match, field by field, the one titulo() builds for
    // number 1.
    operar([&](db::Transaction& tr) { IncluirTitulosProgramacaoPagar(tr, contabil.numero, {{"NF", Fornecedor, 1, "1", 1}}); });
    operar([&](db::Transaction& tr) {
        BaixarProgramacaoPagar(tr, vazia.numero, Hoje);
        BaixarProgramacaoPagar(tr, contabil.numero, Hoje);
    });
    EXPECT_EQ(pagar("SALDO", 1).toDouble(), 0);
    // The empty schedule's 0,00 line; the "Contábil" one posts nothing.
    const auto linhas = testedinheiro::linhasConta(banco, EmpresaAtual, Conta);
    // The opening and the empty schedule's line. A third line would mean that the "Contábil"
    // settlement had posted.
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas.back().historico, QStringLiteral("Pagamento da Programação Nº %1").arg(vazia.numero));
    EXPECT_DOUBLE_EQ(linhas.back().debito, 0);
    // What was not posted is not credited back: the title owes 80 again and the account keeps its
    // two lines.
    operar([&](db::Transaction& tr) { EstornarProgramacaoPagar(tr, contabil.numero); });
    EXPECT_EQ(pagar("SALDO", 1).toDouble(), 80);
    EXPECT_EQ(testedinheiro::linhasConta(banco, EmpresaAtual, Conta).size(), 2u);
}

// Another station stores a schedule under the number this one is about to
// take: this schedule goes under the next, nothing of the other changed.
TEST_P(ProgramacaoPagarTeste, NumeroTomadoPorOutraEstacaoPassaAoSeguinte)
{
    // The callback gets the number about to be used and stores a rival row under it. Account 99
    // marks that row, so the last check can tell it from this station's schedule.
    NumeroTomadoPorOutraEstacao outra([this](int numero) {
        executar("INSERT INTO PROGRAMACAO_PAGAMENTO_PAGAR (EMPRESA, NUMERO, CONTA, STATUS) VALUES (:E, :N, 99, 'Pendente')",
                 {{"E", EmpresaAtual}, {"N", numero}});
    });
    EXPECT_EQ(nova().numero, 2);
    // Just number 1 was taken, so the retry went straight to 2. The rows read next show both
    // schedules, each with its own account.
    EXPECT_EQ(outra.tomados(), QList<int>{1});
    EXPECT_EQ(linhas("SELECT NUMERO, CONTA FROM PROGRAMACAO_PAGAMENTO_PAGAR WHERE EMPRESA = :E ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{QStringLiteral("1|99"), QStringLiteral("2|%1").arg(Conta)}));
}

// A failure during a settlement, and then during a reversal, must leave the tables exactly as they
// were. The comparison is between whole snapshots, so a change in a column no other check reads
// would show as well.
TEST_P(ProgramacaoPagarTeste, FalhaNoMeioNadaGuarda)
{
    const ProgramacaoPagar p = nova();
    titulo(1, 100);
    titulo(2, 50);
    operar([&](db::Transaction& tr) {
        IncluirTitulosProgramacaoPagar(tr, p.numero, {{"NF", Fornecedor, 1, "1", 1}, {"NF", Fornecedor, 2, "1", 1}});
    });
    const QStringList antes = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);
    {
        // The fault lasts only to the closing brace. The same settlement is run again after it and
        // must succeed, which shows that the failed attempt left nothing in the way.
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("IT_PAGAR"), EmpresaAtual, 2);
        EXPECT_ANY_THROW(operar([&](db::Transaction& tr) { BaixarProgramacaoPagar(tr, p.numero, Hoje); }));
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), antes);
    operar([&](db::Transaction& tr) { BaixarProgramacaoPagar(tr, p.numero, Hoje); });
    // The settled state becomes the new reference: a failed reversal has to return to this one,
    // not to the first snapshot.
    const QStringList baixada = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);
    {
        // Here the fault is set on the account's lines, where a reversal writes its credits, so
        // the payments and the schedule must also remain as settled.
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("IT_CONTA"), EmpresaAtual, 1);
        EXPECT_ANY_THROW(operar([&](db::Transaction& tr) { EstornarProgramacaoPagar(tr, p.numero); }));
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), baixada);
}

// Covers the picker by keyboard, the account's list and the schedule screen on the same three
// titles of 100, 50 and 30. Each block relies on the links left by the one before, so their order
// matters.
TEST_P(ProgramacaoPagarTeste, SeletorPeloTecladoELista)
{
    RegistrarTelasPayables();
    concederAcesso({"frmcons_contas_pagar_programacao_pagamento"});
    const ProgramacaoPagar p = nova();
    titulo(1, 100);
    titulo(2, 50);
    titulo(3, 30);
    const auto teclar = [](QWidget* w, int tecla) {
        // The event is sent straight to the widget, so it needs no active window or focus. The
        // space carries its text as a real key press would.
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, tecla == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(w, &e);
    };
    {
        // Marks and Esc: nothing joins the schedule.
        NumeroDocumento = p.numero;
        // The picker learns which schedule it serves from the global NumeroDocumento, so that is
        // set before the picker is constructed.
        Tfrmcons_contas_pagar_programacao_pagamento seletor;
        seletor.resize(1366, 768);
        seletor.show();
        ASSERT_EQ(seletor.titulos().size(), 3);
        seletor.DBGrid1->setCurrentCell(0, 8);
        teclar(seletor.DBGrid1, Qt::Key_Space);
        teclar(seletor.DBGrid1, Qt::Key_Escape);
        EXPECT_EQ(pagar("NUMERO_PROGRAMACAO_PAGAMENTO", 1), QStringLiteral("<null>"));
    }
    {
        NumeroDocumento = p.numero;
        Tfrmcons_contas_pagar_programacao_pagamento seletor;
        seletor.resize(1366, 768);
        seletor.show();
        // Rows 0 and 2 hold titles 1 and 3, as the links read after the picker closes confirm.
        for (int linha : {0, 2}) {
            seletor.DBGrid1->setCurrentCell(linha, 8);
            teclar(seletor.DBGrid1, Qt::Key_Space);
        }
        // Marked twice is unmarked.
        seletor.DBGrid1->setCurrentCell(1, 8);
        teclar(seletor.DBGrid1, Qt::Key_Space);
        teclar(seletor.DBGrid1, Qt::Key_Space);
        // Two marks remain, since the row in the middle was marked and then unmarked.
        EXPECT_EQ(seletor.marcados().size(), 2);
        // The mark column only lives on the screen.
        EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND SELECIONA_REGISTRO IS NOT NULL",
                      {{"E", EmpresaAtual}}),
                  "0");
        // This is the step that stores the links. Until now the marks lived on the screen alone,
        // and leaving with Esc dropped them in the block above.
        seletor.btnvoltar->click();
    }
    EXPECT_EQ(pagar("NUMERO_PROGRAMACAO_PAGAMENTO", 1), QString::number(p.numero));
    EXPECT_EQ(pagar("NUMERO_PROGRAMACAO_PAGAMENTO", 2), QStringLiteral("<null>"));
    EXPECT_EQ(pagar("NUMERO_PROGRAMACAO_PAGAMENTO", 3), QString::number(p.numero));

    // The account's list: pending schedules, then settled ones.
    db::Transaction tr(banco, db::readCommittedNoWait());
    // The last argument is a piece of SQL for the ordering. OrdemColunaProgramacaoPagar makes one
    // from a column heading and gives an empty text for "Agendamento".
    const auto pendentes = ListarProgramacoesPagar(tr, Conta, SituacaoProgramacaoPagar::Pendentes,
                                                   QStringLiteral("ORDER BY P.NUMERO"));
    ASSERT_EQ(pendentes.size(), 1);
    // 100 + 30, the balances of the two titles that joined.
    EXPECT_DOUBLE_EQ(pendentes.at(0).total, 130);
    EXPECT_TRUE(ListarProgramacoesPagar(tr, Conta, SituacaoProgramacaoPagar::Baixadas, OrdemColunaProgramacaoPagar(
                                                                                            QStringLiteral("Total")))
                    .isEmpty());
    tr.commit();
    EXPECT_EQ(OrdemColunaProgramacaoPagar(QStringLiteral("Agendamento")), QString());
    {
        concederAcesso({"frmmov_programacao_pagamento_contas_pagar"});
        Tfrmmov_programacao_pagamento_contas_pagar tela;
        tela.resize(1366, 768);
        tela.show();
        // A stored schedule loads its titles and what they still owe.
        tela.carregar(p.numero);
        EXPECT_EQ(tela.membros().size(), 2);
        EXPECT_EQ(tela.edttotal->text(), QStringLiteral("130,00"));
        EXPECT_EQ(tela.lblstatus->text(), ProgramacaoPendente);
        // "Consultar" on the schedule loaded again adds the title still free.
        concederAcesso({"frmcons_contas_pagar_programacao_pagamento"});
        // Set before the click, because the click does not return until the modal picker has
        // closed; the handler has to do the marking and closing from inside.
        telasteste::aoAbrirModal([&](QWidget* janela) {
            auto* seletor = qobject_cast<Tfrmcons_contas_pagar_programacao_pagamento*>(janela);
            ASSERT_NE(seletor, nullptr);
            // Title 2 is the only one still free, so the total goes from 130,00 to 180,00 when it
            // joins.
            ASSERT_EQ(seletor->titulos().size(), 1);
            seletor->DBGrid1->setCurrentCell(0, 8);
            teclar(seletor->DBGrid1, Qt::Key_Space);
            seletor->btnvoltar->click();
        });
        tela.btnconsultar->click();
        EXPECT_EQ(tela.membros().size(), 3);
        EXPECT_EQ(tela.edttotal->text(), QStringLiteral("180,00"));

        // A stored schedule whose save its checks stop: the message, no
        // picker, and what was typed stays on the screen.
        QApplication::setActiveWindow(&tela);
        // From here on real focus changes and key clicks are used, and these need an active
        // window, unlike the events sent directly above.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
        tela.edtdata_agendamento->setFocus();
        tela.edtdata_agendamento->selectAll();
        QTest::keyClick(tela.edtdata_agendamento, Qt::Key_Delete);
        const QString digitado = tela.edtdata_agendamento->text();
        // An emptied date field may still show its separators, so the test looks for digits
        // instead of expecting an empty text, and keeps the exact text to compare at the end.
        ASSERT_FALSE(digitado.contains(QRegularExpression("[0-9]")));
        testsupport::ScriptedDialogs d;
        d.answerOk();
        bool abriuSeletor = false;
        // If the picker did open, its event loop would run this timer, which notes it and closes
        // the window. Without it a wrongly opened picker would hang the test instead of failing
        // it.
        QTimer::singleShot(0, [&abriuSeletor] {
            if (QWidget* janela = QApplication::activeModalWidget()) {
                abriuSeletor = true;
                janela->close();
            }
        });
        QTest::mouseClick(tela.btnconsultar, Qt::LeftButton);
        // Lets a timer that has not fired yet run now, while the flag it holds by reference still
        // exists.
        QApplication::processEvents();
        EXPECT_FALSE(abriuSeletor);
        EXPECT_EQ(d.lastText(), QStringLiteral("Data do Agendamento não Informado ou Inválido. Verifique..."));
        EXPECT_EQ(tela.edtdata_agendamento->text(), digitado);
    }
}

// Entering the member list stores what was typed first; a save its checks
// stop says why and leaves the list.
TEST_P(ProgramacaoPagarTeste, EntrarNaListaGravaAProgramacao)
{
    RegistrarTelasPayables();
    concederAcesso({"frmmov_programacao_pagamento_contas_pagar"});
    const ProgramacaoPagar p = nova();
    Tfrmmov_programacao_pagamento_contas_pagar tela;
    tela.resize(1366, 768);
    tela.show();
    QApplication::setActiveWindow(&tela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
    tela.carregar(p.numero);
    // Gives "1" when the stored schedule has this date and "0" when it does not, so it checks the
    // database and not the screen.
    const auto agendada = [&](const QDate& d) {
        return ler("SELECT COUNT(*) FROM PROGRAMACAO_PAGAMENTO_PAGAR WHERE EMPRESA = :E AND NUMERO = :N AND "
                   "DATA_AGENDAMENTO = :D",
                   {{"E", EmpresaAtual}, {"N", p.numero}, {"D", d}});
    };
    tela.edtdata_agendamento->setFocus();
    tela.edtdata_agendamento->selectAll();
    QTest::keyClick(tela.edtdata_agendamento, Qt::Key_Delete);
    // Typed as bare digits, 19062024 for 19/06/2024.
    QTest::keyClicks(tela.edtdata_agendamento, Hoje.addDays(9).toString(QStringLiteral("ddMMyyyy")));
    // Moving the focus to the list is all that triggers the save; no button is pressed.
    tela.RxDBGrid1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(agendada(Hoje.addDays(9)), QStringLiteral("1"));

    tela.edtdata_agendamento->setFocus();
    tela.edtdata_agendamento->selectAll();
    QTest::keyClick(tela.edtdata_agendamento, Qt::Key_Delete);
    testsupport::ScriptedDialogs d;
    // The answer is queued before the focus moves, because the message appears during that move.
    d.answerOk();
    tela.RxDBGrid1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("Data do Agendamento não Informado ou Inválido. Verifique..."));
    // The focus is back on the field at fault, and the date stored before, 19/06, has not been
    // replaced by the empty one.
    EXPECT_EQ(QApplication::focusWidget(), tela.edtdata_agendamento);
    EXPECT_EQ(agendada(Hoje.addDays(9)), QStringLiteral("1"));
}

// F2 must open the customer history as a modal window. The handler notes what opened and closes
// it, otherwise the key click would not return.
TEST_P(ProgramacaoPagarTeste, F2DaBaixaAbreOHistoricoDoCliente)
{
    concederAcesso({"frmcons_historico_cliente"});
    Tfrmmov_programacao_pagamento_contas_pagar_baixa tela;
    QString aberta;
    telasteste::aoAbrirModal([&aberta](QWidget* janela) {
        // Class, object name and title are joined so that the name is found in whichever of them
        // carries it, and a failure prints all three.
        aberta = janela->metaObject()->className() + QStringLiteral("|") + janela->objectName() + QStringLiteral("|") +
                 janela->windowTitle();
        janela->close();
    });
    QTest::keyClick(&tela, Qt::Key_F2);
    EXPECT_TRUE(aberta.contains(QStringLiteral("historico_cliente"))) << aberta.toStdString();
}

// Settling a schedule pays all its titles: "Baixar", Enter and a double click
// on the list ask the company's settlement password of a user who is not an
// administrator, as every settlement of a title does. Given up, nothing is
// asked further and nothing is paid; typed, the date is asked and the
// schedule settled. A company that settles without it is not asked.
TEST_P(ProgramacaoPagarTeste, EveryWayToSettleAScheduleAsksTheSettlementPassword)
{
    baixaSemAdministrador();
    // One schedule of one title for each settlement below.
    programacoesDeUmTitulo(6, false);
    // Three ways to settle, each used once with the password and once without, take up the six
    // schedules.
    const auto pendentes = [this] { return programacoes(ProgramacaoPendente); };
    const auto emAberto = [this] { return titulosEmAberto(); };
    using Caminho = std::function<void(Tfrmmov_programacao_pagamento_contas_pagar_baixa&)>;
    const std::pair<const char*, Caminho> caminhos[] = {
        {"Baixar", [](auto& tela) { telasteste::clicar(tela.btnbaixar); }},
        {"Enter", [](auto& tela) { telasteste::teclaNoCampo(tela.DBGrid1, Qt::Key_Return); }},
        {"double click",
         [](auto& tela) {
             // The double click follows a plain click on the same cell, as with a real mouse. Both
             // go to the viewport, because that is the widget of a table that receives mouse
             // events.
             const QPoint ponto = tela.DBGrid1->visualItemRect(tela.DBGrid1->item(0, 1)).center();
             QTest::mouseClick(tela.DBGrid1->viewport(), Qt::LeftButton, {}, ponto);
             QTest::mouseDClick(tela.DBGrid1->viewport(), Qt::LeftButton, {}, ponto);
         }},
    };
    const QString dataBaixa = Hoje.toString(QStringLiteral("ddMMyyyy"));
    // Runs on through both blocks, so at each point 6 - baixadas is the number of schedules
    // pending and of titles open.
    int baixadas = 0;

    usarSenhaBaixa("2");
    {
        testsupport::ScriptedDialogs d;
        Tfrmmov_programacao_pagamento_contas_pagar_baixa tela;
        telasteste::mostrar(tela);
        ASSERT_EQ(tela.programacoes().size(), 6);
        for (const auto& [nome, caminho] : caminhos) {
            SCOPED_TRACE(nome);
            // Given up: no date asked, nothing paid.
            bool pediu = false;
            // No password is supplied, which stands for giving up. The helper is set up before the
            // action because the password window opens inside it, and it sets the flag when asked.
            telasteste::responderSenhaPrevencao(&pediu);
            caminho(tela);
            EXPECT_TRUE(pediu);
            EXPECT_EQ(pendentes(), 6 - baixadas);
            EXPECT_EQ(emAberto(), 6 - baixadas);
            // Typed: the date, then the schedule settled.
            pediu = false;
            telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
            // The date prompt comes after the password in the same action, so both answers are
            // prepared before it starts.
            d.onDialog(consultasteste::digitarNoPrompt(dataBaixa));
            caminho(tela);
            EXPECT_TRUE(pediu);
            ++baixadas;
            EXPECT_EQ(pendentes(), 6 - baixadas);
            EXPECT_EQ(emAberto(), 6 - baixadas);
        }
        tela.close();
    }

    // The company settles without the password: only the date is asked.
    usarSenhaBaixa("1");
    {
        testsupport::ScriptedDialogs d;
        Tfrmmov_programacao_pagamento_contas_pagar_baixa tela;
        telasteste::mostrar(tela);
        // A new screen lists the three schedules the first block left pending.
        ASSERT_EQ(tela.programacoes().size(), 3);
        for (const auto& [nome, caminho] : caminhos) {
            SCOPED_TRACE(nome);
            d.onDialog(consultasteste::digitarNoPrompt(dataBaixa));
            caminho(tela);
            ++baixadas;
            EXPECT_EQ(pendentes(), 6 - baixadas);
            EXPECT_EQ(emAberto(), 6 - baixadas);
        }
        tela.close();
    }
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, Conta));
    ConsultaRoteirizada::escolher = 0;
}

// Reversing a schedule's settlement takes back the payment of every title in
// it and credits the account: "&Excluir" (click or Alt+E) and Delete on the
// list ask the company's settlement password of a user who is not an
// administrator, as reversing a payment on a title's settlement screen does.
// Given up, no question follows and the schedule stays settled; typed, the
// question, then the reversal. A company that settles without it is not asked.
TEST_P(ProgramacaoPagarTeste, ReversingAScheduleSettlementAsksTheSettlementPassword)
{
    baixaSemAdministrador();
    // Six settled schedules of one title each, one for each reversal below.
    programacoesDeUmTitulo(6, true);
    using Tela = Tfrmmov_programacao_pagamento_contas_pagar_baixa;
    using Caminho = std::function<void(Tela&)>;
    const std::pair<const char*, Caminho> caminhos[] = {
        {"Excluir clicked", [](Tela& tela) { telasteste::clicar(tela.btnexcluir); }},
        {"Excluir by Alt+E", [](Tela& tela) { telasteste::mnemonico(tela.btnexcluir); }},
        {"Delete on the list", [](Tela& tela) { telasteste::teclaNoCampo(tela.DBGrid1, Qt::Key_Delete); }},
    };
    int estornadas = 0;
    const auto conferir = [&] {
        // With one title per schedule, every reversal takes one from the settled count and adds
        // one to the open titles. Calling this after a refused password checks that neither moved.
        EXPECT_EQ(programacoes(ProgramacaoBaixada), 6 - estornadas);
        EXPECT_EQ(titulosEmAberto(), estornadas);
    };
    const auto abrir = [](Tela& tela) {
        telasteste::mostrar(tela);
        // The list has to be switched to settled schedules first; there would be nothing to
        // reverse in it otherwise.
        telasteste::teclaDeFuncao(tela.DBGrid1, Qt::Key_F8); // the settled ones
        tela.DBGrid1->setFocus();
    };

    // With the password, then in a company that settles without it.
    for (const bool comSenha : {true, false}) {
        SCOPED_TRACE(comSenha ? "password asked" : "company settles without it");
        usarSenhaBaixa(comSenha ? "2" : "1");
        testsupport::ScriptedDialogs d;
        Tela tela;
        abrir(tela);
        ASSERT_EQ(tela.programacoes().size(), 6 - estornadas);
        for (const auto& [nome, caminho] : caminhos) {
            SCOPED_TRACE(nome);
            bool pediu = false;
            if (comSenha) {
                // Given up: no question, nothing reversed.
                telasteste::responderSenhaPrevencao(&pediu);
                caminho(tela);
                EXPECT_TRUE(pediu);
                conferir();
                // Cleared so that the check after the second attempt speaks of that attempt and
                // not of the one given up.
                pediu = false;
                telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
            }
            // Typed, or not asked: the question, then the reversal.
            d.answer(ui::Button::Yes);
            caminho(tela);
            EXPECT_EQ(pediu, comSenha);
            // Only the start of the question is compared, which is enough to show that the
            // reversal's own question was asked.
            EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Excluindo a Baixa da Programação")))
                << d.lastText().toStdString();
            ++estornadas;
            conferir();
        }
        tela.close();
    }
    // The six settlements took out 10 + 20 + ... + 60 = 210 and the six reversals put the same
    // amount back.
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Conta), 1000);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, Conta));
    ConsultaRoteirizada::escolher = 0;
}

KELMARIS_ON_BOTH_ENGINES(ProgramacaoPagarTeste);

// A class of its own lets the race between two stations be instantiated for the server engine
// alone. It reuses the base set-up and helpers, and the tests declared on the base class are not
// run again through it.
class ProgramacaoPagarServidor : public ProgramacaoPagarTeste {};

// Each race opens with station A having done its step in a transaction not yet committed when
// station B tries the same one. B's error text is what the helper returns, so an empty text would
// mean that both had succeeded.
TEST_P(ProgramacaoPagarServidor, DuasEstacoes)
{
    const ProgramacaoPagar p1 = nova();
    const ProgramacaoPagar p2 = nova();
    const auto a = titulo(1, 100);
    {
        // Two pickers on one title: the second finds it scheduled.
        db::Transaction ta(banco, db::readCommittedNoWait());
        IncluirTitulosProgramacaoPagar(ta, p1.numero, {a});
        const std::string erro = testedinheiro::corridaDuasEstacoes(
            ta, [&](db::Transaction& tb) { IncluirTitulosProgramacaoPagar(tb, p2.numero, {a}); });
        // B must be refused for the right reason, that the title is already scheduled, and not by
        // a bare lock error. The link read afterwards still points to A's schedule.
        EXPECT_NE(erro.find("já foi programado"), std::string::npos) << erro;
    }
    EXPECT_EQ(pagar("NUMERO_PROGRAMACAO_PAGAMENTO", 1), QString::number(p1.numero));
    {
        // One schedule settled by two stations: once.
        db::Transaction ta(banco, db::readCommittedNoWait());
        BaixarProgramacaoPagar(ta, p1.numero, Hoje);
        const std::string erro = testedinheiro::corridaDuasEstacoes(
            ta, [&](db::Transaction& tb) { BaixarProgramacaoPagar(tb, p1.numero, Hoje); });
        EXPECT_NE(erro.find("já se encontra Baixado"), std::string::npos) << erro;
    }
    // One payment item and a balance of 1000 - 100 = 900: the title was paid and the account
    // debited once, although two stations settled.
    EXPECT_EQ(itens(1), 1);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Conta), 900);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, Conta));
}

INSTANTIATE_TEST_SUITE_P(Servidor, ProgramacaoPagarServidor, ::testing::Values(::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace testeprogramacaopagar
