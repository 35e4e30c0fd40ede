// Settling a customer's titles with received cheques, and customer advances,
// on a real database: one transaction each, exact on the accounts, refused
// whole, and safe when two stations reach one cheque or one customer.
#include "platform/os/numbers.h"
#include "receivables/condicao_pagamento.h"
#include "tests/support/numero_tomado.h"
#include "receivables/adiantamento_recebimento.h"
#include "receivables/baixa_receber.h"
#include "receivables/telas_receivables.h"

#include "services/relogio.h"
#include "services/repeticao.h"
#include "treasury/cheques_recebidos.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"

using testedinheiro::cadeiaConsistente;
using testedinheiro::saldoConta;

namespace {

// Today for the tests below. SetUp fixes the station's clock at 10:00 of this day, and issue
// dates, due dates and postings are counted from it, so the results do not depend on the day of
// the run.
const QDate HojeCheques(2024, 6, 30);
constexpr int ContaCaixaCh = 1;
// An advance account belongs to one customer through CONTA.PESSOA: account 9 to customer 60,
// account 8 to customer 61. The refusal of another customer's advance account rests on this
// pairing.
constexpr int ContaAdiantamentoCh = 9;
constexpr int ContaAdiantamentoOutro = 8;
constexpr int FormaCheque = 4;
constexpr int ClienteCh = 60;
constexpr int OutroCliente = 61;

// The tables compared before and after a refused or failed operation. The links of a cheque to a
// deposit are not among them, so the deposit test counts those on its own. A new table written by
// a settlement belongs here, or a partial write to it would go unnoticed.
const QStringList TabelasCheques = {QStringLiteral("RECEBER"),         QStringLiteral("IT_RECEBER"),
                                    QStringLiteral("IT_CONTA"),        QStringLiteral("CONTA"),
                                    QStringLiteral("CHEQUE_RECEBIDO"), QStringLiteral("IT_RECEBER_CHEQUE_RECEBIDO"),
                                    QStringLiteral("ADIANTAMENTO_RECEBIMENTO")};

} // namespace

// Fixture with a cash account, two advance accounts, a cheque payment form and two customers, with
// the balances at zero. A test stores titles with titulo, builds a request with pedido and runs it
// through baixar, which commits. Tests of a refusal open their own transaction instead and roll it
// back, then compare the tables with an earlier snapshot.
class BaixaCheques : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(HojeCheques, QTime(10, 0)); });
        // Short waits for a locked record: 20 ms for the first and 3 seconds as the limit, so a
        // test in which two stations meet on one row ends soon.
        PrimeiraEsperaRegistroMs = 20;
        PrazoEsperaRegistroMs = 3000;
        // Owner 0 stands for an account that belongs to no customer, as the cash account does.
        const struct {
            int codigo;
            const char* tipo;
            int pessoa;
        } contas[] = {{ContaCaixaCh, "Caixa", 0},
                      {ContaAdiantamentoCh, "Adiantamento Cliente", ClienteCh},
                      {ContaAdiantamentoOutro, "Adiantamento Cliente", OutroCliente}};
        for (const auto& c : contas)
            executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO, PESSOA) VALUES (:E, :C, "
                     "'CONTA', :T, 0, :P)",
                     {{"E", EmpresaAtual}, {"C", c.codigo}, {"T", QString::fromUtf8(c.tipo)}, {"P", c.pessoa}});
        // A "Contábil" form: the cheques are posted all the same.
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA, GERA_COMISSAO) VALUES "
                 "(:E, :C, 'CHEQUE', 'Contábil', '2')",
                 {{"E", EmpresaAtual}, {"C", FormaCheque}});
        for (int c : {ClienteCh, OutroCliente})
            executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'CLIENTE')",
                     {{"E", EmpresaAtual}, {"C", c}});
        // The same 5 days that pedido() puts into graceDias. Change both together, so that code
        // reading the parameter and code reading the request reckon late titles alike.
        ParsisEmpresaAtual().definir(parsis::Coluna::JUROS_DIAS_ATRAZO, 5);
        // pedido() names no payment form; form 4 is given here as the company's form for received
        // cheques.
        ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_RECEBIDO, FormaCheque);
    }
    void TearDown() override
    {
        // The fixed clock and the shortened waits outlive the fixture object, so they are put back
        // here, or the tests that follow would run under them.
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        TesteComModulo::TearDown();
    }
    // Stores an open title of customer 60 with its balance equal to its value and a monthly
    // interest rate of 6, and returns its key. venceEmDias counts from the fixed today, so a
    // negative number gives a late title: -30 falls due on 31 May 2024. Use a number once in a
    // test, because saldoTitulo looks titles up by number alone.
    ChaveTitulo titulo(int numero, double valor, int venceEmDias = 10)
    {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, SALDO_LIQUIDO, VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, VALOR_DESPESA, "
                 "JUROS_PENDENTES, TAXA_JUROS_MENSAL) VALUES (:E, 'NF', :C, :N, 1, 1, :EM, :V, :VALOR, :VALOR, "
                 ":VALOR, 0, 0, 0, 0, 0, 6)",
                 {{"E", EmpresaAtual}, {"C", ClienteCh}, {"N", numero}, {"EM", HojeCheques.addDays(-30)},
                  {"V", HojeCheques.addDays(venceEmDias)}, {"VALOR", valor}});
        return {QStringLiteral("NF"), ClienteCh, numero, 1, 1};
    }
    // Stores a cheque that no title has used yet. Its record number is 100 plus the cheque number,
    // so cheque 7 becomes record 107, and guardado() subtracts the 100 again; keep the two in
    // step. A status other than "Pendente" gives a cheque that a settlement must refuse.
    int chequeGuardado(int numeroCheque, double valor, int cliente = ClienteCh, const char* status = "Pendente")
    {
        const int numero = 100 + numeroCheque;
        executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, EMISSAO, "
                 "VENCIMENTO, VALOR, CLIENTE, TITULAR, STATUS) VALUES (:E, :N, 1, '0001', '123', :NC, :EM, :V, :VALOR, "
                 ":C, 'FULANO', :S)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"NC", numeroCheque}, {"EM", HojeCheques.addDays(-1)},
                  {"V", HojeCheques.addDays(20)}, {"VALOR", valor}, {"C", cliente},
                  {"S", QString::fromUtf8(status)}});
        return numero;
    }
    // A cheque typed during the settlement and not stored before. Account 999 differs from the 123
    // of chequeGuardado, so the two kinds do not share an identity unless a test sets the account
    // itself. The holder is in small letters on purpose: the stored row is expected in capitals.
    static ChequeBaixa novo(int numeroCheque, double valor)
    {
        ChequeBaixa c;
        c.banco = 1;
        c.agencia = QStringLiteral("0001");
        c.numeroConta = QStringLiteral("999");
        c.numeroCheque = numeroCheque;
        c.vencimento = HojeCheques.addDays(15);
        c.valor = valor;
        c.titular = QStringLiteral("o mesmo");
        return c;
    }
    // Points to a cheque that is stored already, by its record number. Bank, agency and account
    // are not filled in, so a message that shows them has to take them from the stored row.
    static ChequeBaixa guardado(int numero, double valor)
    {
        ChequeBaixa c;
        c.armazenado = true;
        c.numero = numero;
        c.numeroCheque = numero - 100;
        c.valor = valor;
        return c;
    }
    // marcados stays empty, which leaves the choice of titles to the settlement: it takes the
    // customer's open ones by due date. A test that needs one certain title to be paid sets
    // marcados itself.
    PedidoBaixaCheques pedido(const QList<ChequeBaixa>& cheques)
    {
        PedidoBaixaCheques p;
        p.cliente = ClienteCh;
        p.cheques = cheques;
        p.conta = ContaCaixaCh;
        p.data = HojeCheques;
        p.hoje = HojeCheques;
        p.graceDias = 5;
        p.referencia = QStringLiteral("CLIENTE ( %1 )").arg(ClienteCh);
        return p;
    }
    // Commits, so the result can be read back outside the transaction. When the settlement throws,
    // the commit is not reached and the error goes on to the test.
    ResultadoBaixaCheques baixar(const PedidoBaixaCheques& p)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ResultadoBaixaCheques r = BaixarTitulosCheques(tr, p);
        tr.commit();
        return r;
    }
    double saldoTitulo(int numero)
    {
        return ler("SELECT SALDO FROM RECEBER WHERE EMPRESA = :E AND NUMERO = :N", {{"E", EmpresaAtual}, {"N", numero}})
            .toDouble();
    }
    // Gives the count as text, which is why the tests compare it with "4" and not with 4. The
    // table's name is put into the statement by arg because SQL takes no bound parameter for a
    // name.
    QString contar(const QString& tabela)
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(tabela), {{"E", EmpresaAtual}});
    }
    ::testing::AssertionResult consistente(int numero)
    {
        return testedinheiro::tituloConsistente(banco, EmpresaAtual, QStringLiteral("NF"), ClienteCh, numero, 1, 1);
    }
};

// Cheques are used in the order of the request and titles in the order of their due dates,
// whatever their numbers. Each part of a cheque that goes to a title gets a payment line and a
// link under the same item.
TEST_P(BaixaCheques, ChequesPelaOrdemDeVencimentoComLinhaELigacaoDoMesmoItem)
{
    titulo(1, 100, 20);
    titulo(2, 100, 5); // due first
    titulo(3, 100, 30);
    const int guardadoNumero = chequeGuardado(7, 100);
    const ResultadoBaixaCheques r = baixar(pedido({novo(55, 150), guardado(guardadoNumero, 100)}));
    ASSERT_EQ(r.cheques.size(), 2);
    // The numbers come back in the order of the request: first the one given to the typed cheque,
    // then the stored cheque's own.
    EXPECT_EQ(r.cheques[1], guardadoNumero);
    // 150 pays title 2 and half of 1; the stored cheque the rest of 1 and half of 3.
    EXPECT_DOUBLE_EQ(saldoTitulo(2), 0);
    EXPECT_DOUBLE_EQ(saldoTitulo(1), 0);
    EXPECT_DOUBLE_EQ(saldoTitulo(3), 50);
    // Four parts, four lines: the cheque of 150 gives 100 to title 2 and 50 to title 1, and the
    // cheque of 100 gives 50 to title 1 and 50 to title 3.
    EXPECT_EQ(contar("IT_RECEBER"), "4");
    // The join compares the whole title key, the item, the cheque and the value. A link written
    // under another item or with another amount would drop out, and the count would fall below 4.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_RECEBER I JOIN IT_RECEBER_CHEQUE_RECEBIDO L ON L.EMPRESA = I.EMPRESA AND "
                  "L.DOCUMENTO = I.DOCUMENTO AND L.CLIENTE = I.CLIENTE AND L.NUMERO = I.NUMERO AND L.SERIE = I.SERIE "
                  "AND L.SEQ = I.SEQ AND L.ITEM = I.ITEM AND L.CHEQUE_RECEBIDO = I.CHEQUE_RECEBIDO AND "
                  "L.VALOR = I.VALOR WHERE I.EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "4");
    for (int n : {1, 2, 3})
        EXPECT_TRUE(consistente(n)) << n;
    // Both cheques reach the account whole, though the form is "Contábil".
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaCaixaCh), 250);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, ContaCaixaCh));
    // The typed cheque's row keeps its whole value, the receiving account and the status
    // "Pendente", and the holder "o mesmo" is stored in capitals. The cast fixes two decimals, so
    // the text compared does not depend on how the column is formatted.
    EXPECT_EQ(ler("SELECT CAST(TOTAL AS NUMERIC(10, 2)) || ' ' || CONTA_CORRENTE || ' ' || STATUS || ' ' || TITULAR FROM CHEQUE_RECEBIDO "
                  "WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", r.cheques[0]}}),
              "150.00 1 Pendente O MESMO");

    // Used once, the stored cheque is refused for good.
    titulo(4, 100);
    // Titles 3 and 4 still have 150 open between them, so the refusal below is about the cheque
    // and not about a lack of titles to pay.
    db::Transaction tr(banco, db::readCommittedNoWait());
    try {
        BaixarTitulosCheques(tr, pedido({guardado(guardadoNumero, 100)}));
        ADD_FAILURE() << "a used cheque was taken again";
    } catch (const ErroReceber& e) {
        EXPECT_TRUE(e.mensagem().startsWith("O Cheque do Cliente já foi utilizado em outra baixa. Verifique...\r"
                                            "Banco        ==> 1"))
            << e.mensagem().toStdString();
    }
    tr.rollback();
}

// One refused cheque refuses the whole settlement: a cheque of another customer, one that is not
// pending, one that belongs to an advance, and a typed one that is stored already. A discount
// given together with an excess is refused as well.
TEST_P(BaixaCheques, ChequesRecusadosNaoGravamNada)
{
    titulo(10, 200);
    const int outro = chequeGuardado(1, 100, OutroCliente);
    const int depositado = chequeGuardado(2, 100, ClienteCh, "Depósito");
    const int deAdiantamento = chequeGuardado(3, 100);
    // Tied to document AR 1, the cheque counts as used although no title is linked to it. A search
    // among the title links alone would miss it.
    executar("UPDATE CHEQUE_RECEBIDO SET DOCUMENTO = 'AR', NUMBER = 1 WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", deAdiantamento}});
    // Taken after the test's own inserts and the update above, so a difference at the end could
    // come only from the settlements tried below.
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasCheques, EmpresaAtual);
    // Each case gives the cheques and the start of the message expected. In two of them an
    // acceptable new cheque comes first, so the refusal of the second must hold for a request that
    // began well. The status text goes into the message as stored, hence "se encontra Depósito".
    const struct {
        QList<ChequeBaixa> cheques;
        const char* inicio;
    } casos[] = {
        {{novo(40, 50), guardado(outro, 100)}, "O Referido Cheque não Pertence ao Cliente CLIENTE ( 60 )\r"},
        {{guardado(depositado, 100)}, "O Cheque do Cliente se encontra Depósito. Verifique...\r"},
        {{guardado(deAdiantamento, 100)}, "O Cheque do Cliente já foi utilizado em outra baixa."},
        // The identity of a stored cheque typed as a new one.
        {{novo(40, 50), [&] {
              ChequeBaixa c = novo(2, 10);
              // novo() filled in account 999. With 123 the typed cheque has the bank, agency,
              // account and cheque number of the one stored above as cheque 2, and only then do
              // the two collide.
              c.numeroConta = QStringLiteral("123");
              return c;
          }()},
         "O Nr. do Cheque 2 já se encontra lançado no sistema"},
    };
    for (const auto& c : casos) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            BaixarTitulosCheques(tr, pedido(c.cheques));
            ADD_FAILURE() << c.inicio;
        } catch (const ErroReceber& e) {
            EXPECT_TRUE(e.mensagem().startsWith(QString::fromUtf8(c.inicio))) << e.mensagem().toStdString();
        }
        // Each case has its own transaction, and rolling it back releases what it locked before
        // the next case starts.
        tr.rollback();
    }
    // A discount beside an excess.
    PedidoBaixaCheques p = pedido({novo(41, 150)});
    // The two amounts contradict each other: a discount is for titles paid with less than they
    // owe, an excess for a cheque worth more than they owe.
    p.desconto = 5;
    p.excedente = 50;
    p.opcao = OpcaoExcedente::Troco;
    db::Transaction tr(banco, db::readCommittedNoWait());
    EXPECT_THROW(BaixarTitulosCheques(tr, p), ErroReceber);
    tr.rollback();
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasCheques, EmpresaAtual), antes);
}

// The two destinations of an excess differ in the cash account. Change is paid out of it, while an
// advance leaves the cheque's whole value there and credits the customer's advance account
// besides.
TEST_P(BaixaCheques, ExcedenteComoTrocoOuAdiantamento)
{
    titulo(20, 100);
    // The excess is stated by the request and not left to be worked out: 130 less the title's 100
    // gives the 30 set below.
    PedidoBaixaCheques troco = pedido({novo(70, 130)});
    troco.excedente = 30;
    troco.opcao = OpcaoExcedente::Troco;
    baixar(troco);
    EXPECT_DOUBLE_EQ(saldoTitulo(20), 0);
    // 130 in, 30 of change out of the receiving account.
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaCaixaCh), 100);
    EXPECT_DOUBLE_EQ(ler("SELECT VALOR_TROCO FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}).toDouble(),
                     30);

    titulo(21, 100);
    // valor is not filled in. The stored advance takes its 25 from the request's excess, as the
    // row read further down shows.
    AdiantamentoRecebimento a;
    a.data = HojeCheques;
    a.cliente = ClienteCh;
    a.nomeCliente = QStringLiteral("CLIENTE");
    a.contaAdiantamento = ContaAdiantamentoCh;
    a.historico = QStringLiteral("Adiantamento referente Cobrança Cheque Nº 71");
    PedidoBaixaCheques adiantar = pedido({novo(71, 125)});
    adiantar.excedente = 25;
    adiantar.opcao = OpcaoExcedente::Adiantamento;
    // A pointer to the local above, so that object has to live until the settlement has returned.
    adiantar.adiantamento = &a;
    const ResultadoBaixaCheques r = baixar(adiantar);
    ASSERT_GT(r.adiantamento, 0);
    EXPECT_EQ(ler("SELECT CAST(VALOR AS NUMERIC(10, 2)) || ' ' || TIPO_PAGAMENTO || ' ' || STATUS FROM "
                  "ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", r.adiantamento}}),
              "25.00 Dinheiro Executado");
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaAdiantamentoCh), 25);
    // 100 left by the first settlement plus the whole second cheque of 125. Had the advance been
    // taken out of the cash like change, this would be 200.
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaCaixaCh), 225);
    for (int c : {ContaCaixaCh, ContaAdiantamentoCh})
        EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, c));
}

// A cheque above the titles it settles leaves its excess as change or as a
// customer advance. Undoing the settlement (deleting the cheque or the
// title, or returning the cheque with the titles reopened) leaves every
// balance, title and advance as before it; only on a return the change
// stays out, for that money left to the customer.
TEST_P(BaixaCheques, DesfazerOPagamentoDoChequeDesfazOExcedente)
{
    // Sets the hook through which undoing a cheque deletes the advance made of its excess. The
    // cases with an advance depend on it.
    RegistrarTelasReceivables();
    constexpr int ContaBanco = 2;
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, :C, 'BANCO', "
             "'Conta Corrente', 0)",
             {{"E", EmpresaAtual}, {"C", ContaBanco}});
    enum class Desfazer { ExcluirCheque, ExcluirTitulo, DevolverReabrindo };
    // Both destinations of the excess are crossed with the three ways to undo the payment, six
    // cases in all. Each one is measured against the balances read just before it.
    const struct {
        const char* nome;
        OpcaoExcedente opcao;
        Desfazer desfazer;
        double caixa; // the cash afterwards, against before: the change stays out on a return
    } casos[] = {
        {"troco, cheque excluído", OpcaoExcedente::Troco, Desfazer::ExcluirCheque, 0},
        {"troco, título excluído", OpcaoExcedente::Troco, Desfazer::ExcluirTitulo, 0},
        {"troco, cheque devolvido", OpcaoExcedente::Troco, Desfazer::DevolverReabrindo, -30},
        {"adiantamento, cheque excluído", OpcaoExcedente::Adiantamento, Desfazer::ExcluirCheque, 0},
        {"adiantamento, título excluído", OpcaoExcedente::Adiantamento, Desfazer::ExcluirTitulo, 0},
        {"adiantamento, cheque devolvido", OpcaoExcedente::Adiantamento, Desfazer::DevolverReabrindo, 0},
    };
    AdiantamentoRecebimento a;
    a.data = HojeCheques;
    a.cliente = ClienteCh;
    a.nomeCliente = QStringLiteral("CLIENTE");
    a.contaAdiantamento = ContaAdiantamentoCh;
    a.historico = QStringLiteral("excedente");
    // Runs one step in a transaction of its own and commits it, so the next step and the balance
    // checks see it as finished work.
    const auto operar = [&](const std::function<void(db::Transaction&)>& f) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        f(tr);
        tr.commit();
    };
    // Raised at the end of each round, giving 80 to 85. It serves as title number and as cheque
    // number, so no round meets the title or the cheque of an earlier one.
    int numero = 80;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const ChaveTitulo chave = titulo(numero, 100);
        // The accounts carry over from case to case, and a return with change leaves the cash 30
        // lower. The expectations are therefore differences from these readings and not fixed
        // amounts.
        const double caixa = saldoConta(banco, EmpresaAtual, ContaCaixaCh);
        const double adiantamento = saldoConta(banco, EmpresaAtual, ContaAdiantamentoCh);
        const QString adiantamentos = contar("ADIANTAMENTO_RECEBIMENTO");
        PedidoBaixaCheques p = pedido({novo(numero, 130)});
        // Marks the title of this round by its key. Earlier rounds reopen titles with the same due
        // date, and by due date alone the cheque could go to one of them.
        p.marcados = {chave};
        p.excedente = 30;
        p.opcao = caso.opcao;
        p.adiantamento = &a;
        const int cheque = baixar(p).cheques[0];
        ASSERT_DOUBLE_EQ(saldoTitulo(numero), 0);
        switch (caso.desfazer) {
        case Desfazer::ExcluirCheque:
            operar([&](db::Transaction& tr) { ExcluirChequeRecebido(tr, cheque); });
            EXPECT_DOUBLE_EQ(saldoTitulo(numero), 100);
            EXPECT_TRUE(consistente(numero));
            break;
        // The title goes together with its payment, so there is no balance of it to read here; the
        // accounts and advances are checked after the switch.
        case Desfazer::ExcluirTitulo:
            operar([&](db::Transaction& tr) { ExcluirTitulosDocumento(tr, QStringLiteral("NF"), ClienteCh, numero, 1, 1); });
            break;
        case Desfazer::DevolverReabrindo: {
            int deposito = 0;
            // The return works on a deposited cheque, so the cheque is first put into a deposit
            // and the deposit confirmed. This is committed before the return starts in a
            // transaction of its own.
            operar([&](db::Transaction& tr) {
                DepositoCheques d;
                d.emissao = HojeCheques;
                d.conta = ContaBanco;
                deposito = GravarDepositoCheques(tr, d, true).numero;
                IncluirChequeDeposito(tr, deposito, cheque);
                ConfirmarDepositoCheques(tr, deposito);
            });
            // The last argument asks for the paid titles to be reopened, which is why the title's
            // full 100 is expected back.
            operar([&](db::Transaction& tr) { DevolverChequeDepositado(tr, cheque, HojeCheques, true); });
            EXPECT_DOUBLE_EQ(saldoTitulo(numero), 100);
            EXPECT_TRUE(consistente(numero));
            break;
        }
        }
        // For change with a returned cheque the cash ends 30 lower: 130 came in, 30 went out as
        // change, and the cheque's 130 left again. In the other five cases the balance comes back
        // to where it was.
        EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaCaixaCh), caixa + caso.caixa);
        EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaAdiantamentoCh), adiantamento);
        // Comparing the count as well catches an advance row left behind after its posting was
        // reversed.
        EXPECT_EQ(contar("ADIANTAMENTO_RECEBIMENTO"), adiantamentos);
        for (int c : {ContaCaixaCh, ContaAdiantamentoCh, ContaBanco})
            EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, c));
        numero++;
    }
}

// A cheque stored before its excess's destination was recorded: deleting it
// is refused, naming what is missing; allowed without that reversal, the
// rest is undone and the excess stays where it went.
TEST_P(BaixaCheques, ChequeAntigoSemODestinoDoExcedenteNaoEExcluidoSemPermissao)
{
    // Sets the same hook as in production, so the refusal below comes from the cheque's missing
    // number and not from a hook that was never filled.
    RegistrarTelasReceivables();
    titulo(90, 100);
    AdiantamentoRecebimento a;
    a.data = HojeCheques;
    a.cliente = ClienteCh;
    a.nomeCliente = QStringLiteral("CLIENTE");
    a.contaAdiantamento = ContaAdiantamentoCh;
    a.historico = QStringLiteral("excedente");
    PedidoBaixaCheques p = pedido({novo(90, 125)});
    p.excedente = 25;
    p.opcao = OpcaoExcedente::Adiantamento;
    p.adiantamento = &a;
    const int cheque = baixar(p).cheques[0];
    // Only the advance's number is cleared. The excess of 25, the advance and its posting remain,
    // so there is something to reverse and nothing that says where.
    executar("UPDATE CHEQUE_RECEBIDO SET ADIANTAMENTO_EXCEDENTE = NULL WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", cheque}});
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasCheques, EmpresaAtual);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            ExcluirChequeRecebido(tr, cheque);
            ADD_FAILURE() << "deleted";
        } catch (const ErroEstornoIndeterminado& e) {
            // Caught by its own type, which sets this refusal apart from the others: it is the one
            // that a second call with SemEstorno can get past. The message names the cheque and
            // the amount left open.
            EXPECT_EQ(e.mensagem(), QStringLiteral("O Cheque Recebido Nº %1 deixou um excedente de R$ 25,00 sem o número "
                                                   "do adiantamento do cliente: sem isso não é possível calcular o seu "
                                                   "estorno. Nada foi feito.")
                                        .arg(cheque));
        }
        tr.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasCheques, EmpresaAtual), antes);
    db::Transaction tr(banco, db::readCommittedNoWait());
    // SemEstorno gives up the reversal of the excess and nothing else. The title returns to 100
    // and the cheque's 125 leave the cash, which ends at 0, while the advance account keeps its
    // 25.
    ExcluirChequeRecebido(tr, cheque, EstornoExclusao::SemEstorno);
    tr.commit();
    EXPECT_DOUBLE_EQ(saldoTitulo(90), 100);
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaCaixaCh), 0);
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaAdiantamentoCh), 25);
}

// The same kind of settlement is undone once from the cheque and once from the title. The cash
// goes from 180 to 80 and then to 0; an arrival reversed twice would push it below these amounts.
TEST_P(BaixaCheques, ChequeRemovidoPorCadaCaminhoEstornaUmaVez)
{
    titulo(30, 100);
    titulo(31, 80);
    const ResultadoBaixaCheques r1 = baixar(pedido({novo(90, 100)}));
    // Titles 30 and 31 fall due on the same day. The check makes sure the first cheque paid title
    // 30 whole, because the steps below undo the two payments separately.
    ASSERT_DOUBLE_EQ(saldoTitulo(30), 0);
    const ResultadoBaixaCheques r2 = baixar(pedido({novo(91, 80)}));
    ASSERT_DOUBLE_EQ(saldoTitulo(31), 0);
    ASSERT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaCaixaCh), 180);
    {
        // By the cheque screen: the payment undone, the arrival reversed.
        db::Transaction tr(banco, db::readCommittedNoWait());
        ExcluirChequeRecebido(tr, r1.cheques[0]);
        tr.commit();
    }
    EXPECT_DOUBLE_EQ(saldoTitulo(30), 100);
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaCaixaCh), 80);
    {
        // By deleting the title: its cheque goes and leaves the account once.
        db::Transaction tr(banco, db::readCommittedNoWait());
        ExcluirTitulosDocumento(tr, QStringLiteral("NF"), ClienteCh, 31, 1, 1);
        tr.commit();
    }
    // Deleting the title also removes the cheque that paid it, not only the link between them.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", r2.cheques[0]}}),
              "0");
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaCaixaCh), 0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, ContaCaixaCh));
}

// A cheque that paid part of a late title charged the title's interest to its
// balance; undoing that payment takes the interest back with it, so the next
// settlement does not count it again on top of a fresh one.
TEST_P(BaixaCheques, ChequeDesfeitoLevaOsJurosQueCobrouNoSaldo)
{
    // Thirty days late against five days of grace, so interest is due. Its amount is not written
    // into the test but read from the payment line below, which keeps the test free of the
    // formula.
    titulo(32, 1000, -30);
    const ResultadoBaixaCheques r = baixar(pedido({novo(92, 500)}));
    const double cobrado = ler("SELECT JUROS_COBRADOS_SALDO FROM IT_RECEBER WHERE EMPRESA = :E AND NUMERO = 32",
                               {{"E", EmpresaAtual}})
                               .toDouble();
    ASSERT_GT(cobrado, 0);
    // The interest is added to the balance before the payment is taken off: with 60 charged, the
    // title would show 1000 + 60 - 500 = 560. The rounding to cents keeps a binary fraction from
    // failing the comparison.
    ASSERT_DOUBLE_EQ(saldoTitulo(32), os::roundMoney(1000 + cobrado - 500));
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ExcluirChequeRecebido(tr, r.cheques[0]);
        tr.commit();
    }
    EXPECT_DOUBLE_EQ(saldoTitulo(32), 1000);
    // The net balance, the date of receipt and the amount received have to return as well as the
    // balance. COALESCE is needed because joining a NULL date to the text would make the whole
    // result NULL.
    EXPECT_EQ(ler("SELECT CAST(SALDO_LIQUIDO AS NUMERIC(15, 2)) || '|' || COALESCE(CAST(DATA_RECEBIMENTO AS "
                  "VARCHAR(30)), '-') || '|' || CAST(VALOR_RECEBIDO AS NUMERIC(15, 2)) FROM RECEBER WHERE EMPRESA = "
                  ":E AND NUMERO = 32",
                  {{"E", EmpresaAtual}}),
              "1000.00|-|0.00");
    EXPECT_TRUE(consistente(32));
}

// A cheque that a pending deposit holds keeps the titles it paid: neither its
// deletion nor the title's takes it from the deposit.
TEST_P(BaixaCheques, ChequeDeUmDepositoPendenteFicaComOsTitulos)
{
    // Both removals take the same arguments and ignore the one they do not need, so a single loop
    // can run them.
    const struct {
        const char* caminho;
        std::function<void(db::Transaction&, int cheque, int titulo)> remover;
    } casos[] = {
        {"cheque", [](db::Transaction& tr, int cheque, int) { ExcluirChequeRecebido(tr, cheque); }},
        {"título",
         [](db::Transaction& tr, int, int titulo) {
             ExcluirTitulosDocumento(tr, QStringLiteral("NF"), ClienteCh, titulo, 1, 1);
         }},
    };
    int numero = 40;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caminho);
        titulo(numero, 100);
        // The cheque number is the title's plus 50, 90 and then 91, so the second round does not
        // type a cheque that the first one stored.
        const ResultadoBaixaCheques r = baixar(pedido({novo(numero + 50, 100)}));
        int deposito = 0;
        {
            db::Transaction tr(banco, db::readCommittedNoWait());
            DepositoCheques d;
            d.emissao = HojeCheques;
            d.conta = ContaCaixaCh;
            // The deposit is stored and given the cheque but not confirmed. It stays pending,
            // which is the state this test is about.
            deposito = GravarDepositoCheques(tr, d, true).numero;
            IncluirChequeDeposito(tr, deposito, r.cheques[0]);
            tr.commit();
        }
        const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasCheques, EmpresaAtual);
        {
            db::Transaction tr(banco, db::readCommittedNoWait());
            try {
                caso.remover(tr, r.cheques[0], numero);
                ADD_FAILURE() << "removed";
            } catch (const std::runtime_error& e) {
                // Caught by the common base class, so the two paths may refuse with different
                // error types. Just the end of the text is compared, the part that names the
                // deposit.
                EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(
                    QStringLiteral("já se encontra no Depósito de Cheques Nº %1, ainda pendente. Verifique...")
                        .arg(deposito)))
                    << e.what();
            }
            tr.rollback();
        }
        EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasCheques, EmpresaAtual), antes);
        // This link lies outside the snapshot's tables and is counted here. The join also requires
        // the cheque itself to exist still, so a link pointing at a deleted cheque would give 0.
        EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_DEPOSITO_CHEQUE_RECEBIDO I JOIN CHEQUE_RECEBIDO C ON C.EMPRESA = "
                      "I.EMPRESA AND C.NUMERO = I.CHEQUE_RECEBIDO WHERE I.EMPRESA = :E AND I.NUMERO = :D",
                      {{"E", EmpresaAtual}, {"D", deposito}}),
                  "1");
        numero++;
    }
}

// An advance received in cash credits two accounts, the customer's advance account and the deposit
// account. The test follows it through storing, refused changes, an allowed change and deletion,
// and ends with an advance that a settlement has already used up.
TEST_P(BaixaCheques, AdiantamentoGravadoExcluidoEConsumido)
{
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 2, 'BANCO', "
             "'Conta Corrente', 0)",
             {{"E", EmpresaAtual}});
    AdiantamentoRecebimento a;
    a.data = HojeCheques;
    a.cliente = ClienteCh;
    a.nomeCliente = QStringLiteral("cliente");
    a.contaAdiantamento = ContaAdiantamentoCh;
    a.contaDeposito = 2;
    a.historico = QStringLiteral("sinal");
    a.valor = 300;
    a.tipoPagamento = AdiantamentoDinheiro;
    // The flag tells a new advance from a change to a stored one. The row comes back with its
    // number, which a later change has to carry.
    auto gravar = [&](const AdiantamentoRecebimento& x, bool novoAdiantamento) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const AdiantamentoRecebimento g = GravarAdiantamentoRecebimento(tr, x, novoAdiantamento);
        tr.commit();
        return g;
    };
    const AdiantamentoRecebimento g = gravar(a, true);
    EXPECT_EQ(g.numero, 1);
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaAdiantamentoCh), 300);
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, 2), 300);

    // Refusals: nothing stored, nothing posted.
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasCheques, EmpresaAtual);
    // The first three are copies of the request that was never numbered and are tried as new
    // advances. The last three are copies of the stored one and differ from it in a single field
    // each, so each refusal has one cause.
    AdiantamentoRecebimento outraConta = a, semCliente = a, semValor = a, novoValor = g, novaData = g, emCheques = g;
    outraConta.contaAdiantamento = ContaAdiantamentoOutro;
    // The kind decides what the store posted and what the deletion reverses.
    emCheques.tipoPagamento = QStringLiteral("Cheque(s)");
    semCliente.cliente = 0;
    semValor.valor = 0;
    novoValor.valor = 301;
    novaData.data = HojeCheques.addDays(1);
    // The flag chooses the path: true stores a new advance, false changes the stored one. Value,
    // date and kind are refused on a change because the postings already made depend on them.
    const struct {
        AdiantamentoRecebimento a;
        bool novo;
        const char* inicio;
    } recusas[] = {{outraConta, true, "A Conta de Adiantamento não pertence ao Cliente. Verifique..."},
                   {semCliente, true, "Cliente do Adiantamento"},
                   {semValor, true, "Valor do Adiantamento"},
                   {novoValor, false, "Valor de Depósito alterada."},
                   {novaData, false, "Data do Depósito alterada."},
                   {emCheques, false, "Tipo Adiantamento alterado."}};
    for (const auto& c : recusas) {
        try {
            gravar(c.a, c.novo);
            ADD_FAILURE() << c.inicio;
        } catch (const ErroReceber& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.inicio))) << e.mensagem().toStdString();
        }
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasCheques, EmpresaAtual), antes);

    // The history changes and posts nothing.
    AdiantamentoRecebimento corrigido = g;
    corrigido.historico = QStringLiteral("sinal do pedido");
    gravar(corrigido, false);
    // Still the two credits of the first store, one on each account.
    EXPECT_EQ(contar("IT_CONTA"), "2");

    // Deleted: both credits reversed.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ExcluirAdiantamentoRecebimento(tr, g.numero);
        tr.commit();
    }
    EXPECT_EQ(contar("ADIANTAMENTO_RECEBIMENTO"), "0");
    // Both accounts return to 0, and the chain of balances on each still adds up with the reversal
    // behind the credit.
    for (int c : {ContaAdiantamentoCh, 2}) {
        EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, c), 0);
        EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, c));
    }
    // One reversal on each account. The text carries the corrected history in capitals, so the
    // deletion takes it from the stored row. STARTING WITH compares just the beginning, whatever
    // follows it.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND HISTORICO STARTING WITH 'Estorno adiantamento: "
                  "1- SINAL DO PEDIDO'",
                  {{"E", EmpresaAtual}}),
              "2");

    // Consumed by a settlement into the advance account: deletion refused.
    const AdiantamentoRecebimento h = gravar(a, true);
    titulo(40, 200);
    PedidoBaixaCheques p = pedido({novo(80, 200)});
    // With the advance account as the settlement's account, the 200 are taken out of it: 300 - 200
    // leaves 100. That does not cover the advance of 300, and so its deletion is refused.
    p.conta = ContaAdiantamentoCh;
    baixar(p);
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaAdiantamentoCh), 100);
    db::Transaction tr(banco, db::readCommittedNoWait());
    try {
        ExcluirAdiantamentoRecebimento(tr, h.numero);
        ADD_FAILURE() << "a consumed advance was deleted";
    } catch (const ErroReceber& e) {
        EXPECT_EQ(e.mensagem(),
                  QStringLiteral("O Adiantamento já foi utilizado em baixas de títulos. Impossível excluir. Verifique..."));
    }
    tr.rollback();
}

KELMARIS_ON_BOTH_ENGINES(BaixaCheques);

// ---------------------------------------------------------------- two stations

class BaixaChequesServidor : public BaixaCheques {};

// Two races, one for a cheque and one for a title. In each, station A has done its work but not
// committed when station B tries the same, and B must end with a refusal that tells the user why.
TEST_P(BaixaChequesServidor, DuasEstacoesComUmChequeOuUmClienteSoUmaGrava)
{
    titulo(50, 100);
    titulo(51, 100);
    const int cheque = chequeGuardado(5, 100);
    {
        db::Transaction a(banco, db::readCommittedNoWait());
        BaixarTitulosCheques(a, pedido({guardado(cheque, 100)}));
        // The helper takes over A's open transaction and runs B against it, returning the text of
        // B's error. The test does not commit A itself; the counts below show that A's work was
        // kept and B's was not.
        const std::string erro = testedinheiro::corridaDuasEstacoes(
            a, [&](db::Transaction& b) { BaixarTitulosCheques(b, pedido({guardado(cheque, 100)})); });
        EXPECT_NE(erro.find("já foi utilizado em outra baixa"), std::string::npos) << erro;
    }
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_RECEBER_CHEQUE_RECEBIDO WHERE EMPRESA = :E AND CHEQUE_RECEBIDO = :C",
                  {{"E", EmpresaAtual}, {"C", cheque}}),
              "1");

    // Two stations settling the same marked title with cheques of their own.
    PedidoBaixaCheques p = pedido({novo(60, 100)});
    p.marcados = {{QStringLiteral("NF"), ClienteCh, 51, 1, 1}};
    // The balance as the station read it. B sends the same 100, which does not match once A has
    // settled the title, and this is how B's request is found to be out of date.
    p.saldoLido = 100;
    {
        db::Transaction a(banco, db::readCommittedNoWait());
        BaixarTitulosCheques(a, p);
        const std::string erro = testedinheiro::corridaDuasEstacoes(a, [&](db::Transaction& b) {
            PedidoBaixaCheques outro = p;
            // B brings a different cheque, so the title is the only thing the two stations compete
            // for.
            outro.cheques = {novo(61, 100)};
            BaixarTitulosCheques(b, outro);
        });
        EXPECT_NE(erro.find("foi alterado por outro usuário. Nada foi gravado."), std::string::npos) << erro;
    }
    // The stored cheque 5 and A's cheque 60; B's cheque 61 left no row. The cash holds 100 from
    // each of the two settlements that were kept.
    EXPECT_EQ(contar("CHEQUE_RECEBIDO"), "2");
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaCaixaCh), 200);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, ContaCaixaCh));
    EXPECT_TRUE(consistente(51));
}

// Makes a write fail while the settlement is half done, on three tables in turn, and expects the
// rollback to leave the snapshot unchanged.
TEST_P(BaixaChequesServidor, UmaFalhaNoMeioDaBaixaNaoGravaNada)
{
    titulo(70, 100);
    titulo(71, 100);
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasCheques, EmpresaAtual);
    // Each pair names a table and which write to it fails. The second is chosen so that a first
    // one has already gone through and has to be taken back.
    for (const auto& [tabela, enesima] : {std::pair{QStringLiteral("RECEBER"), 2},
                                          std::pair{QStringLiteral("IT_RECEBER_CHEQUE_RECEBIDO"), 2},
                                          std::pair{QStringLiteral("CHEQUE_RECEBIDO"), 2}}) {
        testedinheiro::FalhaNaEscrita falha(banco, tabela, EmpresaAtual, enesima);
        db::Transaction tr(banco, db::readCommittedNoWait());
        // 120 and 80 over two titles of 100 split into three parts: 100 to one title, 20 to the
        // other, then the remaining 80. So there are two cheques, three links and both titles to
        // write, and a second write happens on each table.
        EXPECT_ANY_THROW(BaixarTitulosCheques(tr, pedido({novo(1, 120), novo(2, 80)}))) << tabela.toStdString();
        tr.rollback();
        EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasCheques, EmpresaAtual), antes) << tabela.toStdString();
    }
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, ContaCaixaCh));
}

// Runs on the server engine alone, while the suite it derives from runs on both.
INSTANTIATE_TEST_SUITE_P(Servidor, BaixaChequesServidor, ::testing::Values(::testsupport::Engine::Server),
                         ::testsupport::engineName);

// ---------------------------------------------------------------- cheque due-dates grid

#include "receivables/vencimentos_cheque.h"

// Fixture for cheques entered as the due dates of a document. In the mode Titulos each cheque
// stores its title and the link between them; in the mode Adiantamento the cheque is tied to the
// document and no title is made. gravar stores or changes one cheque, and fechar settles what was
// stored.
class VencimentosCheque : public BaixaCheques {
protected:
    // A revenue document, RT 500, with a commission of 5 on billing. The advance tests change its
    // type to AR and its number, for a cheque finds its advance by these two.
    DocumentoTitulos documento(double valor)
    {
        DocumentoTitulos d;
        d.tipoDocumento = QStringLiteral("RT");
        d.cliente = ClienteCh;
        d.numero = 500;
        d.serie = 1;
        d.valorDocumento = valor;
        d.emissao = HojeCheques;
        d.referencia = QStringLiteral("RECEITA 500");
        d.tipoComissao = QStringLiteral("Fatura");
        d.comissao = 5;
        return d;
    }
    // A new cheque leaf due the given number of days after today. The bank, agency and account are
    // the same each time, so the cheque number alone decides whether two leaves are the same one.
    static ChequeVencimento folha(int numeroCheque, double valor, int dias)
    {
        ChequeVencimento c;
        c.banco = 1;
        c.agencia = QStringLiteral("0001");
        c.numeroConta = QStringLiteral("777");
        c.numeroCheque = numeroCheque;
        c.titular = QStringLiteral("o mesmo");
        c.emissao = HojeCheques;
        c.vencimento = HojeCheques.addDays(dias);
        c.valor = valor;
        return c;
    }
    // Returns the cheque as stored, with its number and the sequence of its title. Handing that
    // copy back changes the stored cheque, while a fresh folha adds another.
    ChequeVencimento gravar(const DocumentoTitulos& d, ModoVencimentosCheque modo, const ChequeVencimento& c)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ChequeVencimento g = GravarChequeVencimento(tr, d, modo, c);
        tr.commit();
        return g;
    }
    // Settles on the given account as of today. In the mode Titulos an account of 0 is refused.
    ResultadoReceber fechar(const DocumentoTitulos& d, ModoVencimentosCheque modo, int conta)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoReceber r = FecharVencimentosCheque(tr, d, modo, conta, HojeCheques);
        tr.commit();
        return r;
    }
};

// Another station stores a cheque under the number this typed cheque is
// about to take: the cheque, its title and its link are written under the
// next number, and the other station's cheque keeps its own.
TEST_P(VencimentosCheque, NumeroTomadoPorOutraEstacaoPassaAoSeguinte)
{
    // Makes sure bank 1 exists whether or not the database already has it; a plain INSERT could
    // meet an existing row.
    executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (1, 'BANCO UM') MATCHING (CADASTRO)");
    const DocumentoTitulos d = documento(50);
    // The callback runs with the number this station is about to use and stores a cheque of the
    // other station under it, so the number is lost at the last moment.
    NumeroTomadoPorOutraEstacao outra([this](int numero) {
        executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, NUMERO_CHEQUE, VALOR, STATUS) "
                 "VALUES (:E, :N, 999, 7, 'Pendente')",
                 {{"E", EmpresaAtual}, {"N", numero}});
    });
    const ChequeVencimento c = gravar(d, ModoVencimentosCheque::Titulos, folha(301, 50, 30));
    // The number was lost once, at 1, and the store went on with 2 without an error reaching the
    // caller.
    EXPECT_EQ(outra.tomados(), QList<int>{1});
    EXPECT_EQ(c.numero, 2);
    EXPECT_EQ(linhas("SELECT NUMERO, NUMERO_CHEQUE, VALOR FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|999|7", "2|301|50"}));
    // The link has to carry the new number too. Left at 1, it would tie this title to the other
    // station's cheque.
    EXPECT_EQ(linhas("SELECT SEQ, CHEQUE_RECEBIDO FROM IT_RECEBER_CHEQUE_RECEBIDO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"1|2"});
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
}

// Follows a document's cheques from entry to closing: each has its title, a change reaches title
// and link, and closing pays each title once, however often it is repeated.
TEST_P(VencimentosCheque, TitulosAcompanhamOsChequesEOFechamentoBaixaUmaVez)
{
    executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (1, 'BANCO UM') MATCHING (CADASTRO)");
    const DocumentoTitulos d = documento(100);
    QList<ChequeVencimento> gravados;
    // Three leaves of 33.33 make 99.99, one cent short of the document's 100. They fall due after
    // 30, 60 and 90 days.
    for (int i = 1; i <= 3; ++i)
        gravados.append(gravar(d, ModoVencimentosCheque::Titulos, folha(300 + i, 33.33, 30 * i)));
    {
        db::Transaction tr(banco);
        EXPECT_DOUBLE_EQ(SomaTitulosDocumento(tr, d), 99.99);
        tr.commit();
    }
    // The missing cent as a fourth cheque: title 4 and its link.
    const ChequeVencimento quarto = gravar(d, ModoVencimentosCheque::Titulos, folha(304, 0.01, 120));
    EXPECT_EQ(quarto.seq, 4);
    // A changed cheque changes its title and link in the same store.
    ChequeVencimento mudado = gravados[0];
    // Works on the stored copy, whose number makes this a change of cheque 301 and not a second
    // entry of the same leaf.
    mudado.valor = 33.34;
    mudado.vencimento = HojeCheques.addDays(45);
    gravar(d, ModoVencimentosCheque::Titulos, mudado);
    // The title follows the cheque in value, balance and days, here 45 from the issue date to the
    // new due date. The commission is worked out again as well: 5 % of 33.34 is 1.667.
    EXPECT_EQ(ler("SELECT CAST(VALOR AS NUMERIC(10,2)) || ' ' || CAST(SALDO AS NUMERIC(10,2)) || ' ' || DIAS || ' ' "
                  "|| CAST(VALOR_COMISSAO_FATURA AS NUMERIC(10,3)) || ' ' || STATUS_COMISSAO_FATURA FROM RECEBER WHERE "
                  "EMPRESA = :E AND NUMERO = 500 AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              "33.34 33.34 45 1.667 Creditado");
    EXPECT_EQ(ler("SELECT CAST(VALOR AS NUMERIC(10,2)) FROM IT_RECEBER_CHEQUE_RECEBIDO WHERE EMPRESA = :E AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              "33.34");
    // The same leaf twice is refused.
    EXPECT_THROW(gravar(d, ModoVencimentosCheque::Titulos, folha(302, 10, 10)), ErroReceber);

    // Closing: the account is required, then every title settled once.
    EXPECT_THROW(fechar(d, ModoVencimentosCheque::Titulos, 0), ErroReceber);
    fechar(d, ModoVencimentosCheque::Titulos, ContaCaixaCh);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 500 AND SALDO = 0 AND "
                  "DATA_RECEBIMENTO = :D",
                  {{"E", EmpresaAtual}, {"D", HojeCheques}}),
              "4");
    // After closing the cheques are still "Pendente", now with the receiving account filled in:
    // paying the title does not count as depositing the cheque.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND STATUS = 'Pendente' AND "
                  "CONTA_CORRENTE = 1",
                  {{"E", EmpresaAtual}}),
              "4");
    for (int seq = 1; seq <= 4; ++seq)
        EXPECT_TRUE(testedinheiro::tituloConsistente(banco, EmpresaAtual, QStringLiteral("RT"), ClienteCh, 500, 1, seq))
            << seq;
    // What is posted is the sum of the cheques and not the document's value, so it is one cent
    // above 100 since the first cheque was raised to 33.34.
    EXPECT_NEAR(saldoConta(banco, EmpresaAtual, ContaCaixaCh), 100.01, 0.001); // 33.34 + 33.33 + 33.33 + 0.01
    // Closing again finds every title settled by its cheque: nothing posted twice.
    fechar(d, ModoVencimentosCheque::Titulos, ContaCaixaCh);
    // The second closing adds no line: the count stays at one for each of the four titles.
    EXPECT_EQ(contar("IT_RECEBER"), "4");
    EXPECT_NEAR(saldoConta(banco, EmpresaAtual, ContaCaixaCh), 100.01, 0.001);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, ContaCaixaCh));
    // A settled cheque's title cannot be changed from the grid any more.
    EXPECT_THROW(gravar(d, ModoVencimentosCheque::Titulos, gravados[1]), ErroReceber);
}

// Another station pays part of a cheque's title while the due dates are
// open: closing them does not settle that title with the cheque on top of
// it (a second payment of the whole value, under another item than the
// cheque's link, which the cheque's deletion would then leave behind); the
// closing is refused, naming the title, and writes nothing.
TEST_P(VencimentosCheque, FechamentoRecusaTituloPagoEnquantoOsVencimentosEstavamAbertos)
{
    executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (1, 'BANCO UM') MATCHING (CADASTRO)");
    const DocumentoTitulos d = documento(100);
    const ChequeVencimento c = gravar(d, ModoVencimentosCheque::Titulos, folha(301, 100, 30));
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // Stands for the other station: it reads the title and pays 40 of its 100 by an ordinary
        // payment line, without a cheque. The row just read goes along as p.lido.
        const auto t = LerTitulo(tr, ChaveTitulo{QStringLiteral("RT"), ClienteCh, 500, 1, c.seq});
        ASSERT_TRUE(t);
        PedidoLinha p;
        p.lido = *t;
        p.linha.data = HojeCheques;
        p.linha.valor = 40;
        p.linha.conta = ContaCaixaCh;
        p.linha.formaPagamento = FormaCheque;
        GravarLinhaTitulo(tr, p);
        tr.commit();
    }
    EXPECT_THROW(fechar(d, ModoVencimentosCheque::Titulos, ContaCaixaCh), ErroReceber);
    // The 40 under item 1 is the only line, and COALESCE shows its missing cheque as 0. A closing
    // that had paid the title would appear as a second line with the cheque's number.
    EXPECT_EQ(linhas("SELECT ITEM || ':' || CAST(VALOR AS NUMERIC(10,2)) || ':' || COALESCE(CHEQUE_RECEBIDO, 0) FROM "
                     "IT_RECEBER WHERE EMPRESA = :E AND NUMERO = 500",
                     {{"E", EmpresaAtual}}),
              QStringList{"1:40.00:0"});
    EXPECT_TRUE(testedinheiro::tituloConsistente(banco, EmpresaAtual, QStringLiteral("RT"), ClienteCh, 500, 1, c.seq));
}

TEST_P(VencimentosCheque, ChequesDoAdiantamentoJaNascemLigados)
{
    executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (1, 'BANCO UM') MATCHING (CADASTRO)");
    DocumentoTitulos d = documento(200);
    d.tipoDocumento = QStringLiteral("AR");
    d.numero = 7;
    d.contaDeposito = ContaCaixaCh;
    gravar(d, ModoVencimentosCheque::Adiantamento, folha(401, 120, 10));
    gravar(d, ModoVencimentosCheque::Adiantamento, folha(402, 80, 40));
    // In this mode no title is made. The cheque itself carries the document, the number and the
    // account, which the next check reads.
    EXPECT_EQ(contar("RECEBER"), "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND DOCUMENTO = 'AR' AND NUMBER = 7 AND "
                  "CONTA_CORRENTE = 1",
                  {{"E", EmpresaAtual}}),
              "2");
    fechar(d, ModoVencimentosCheque::Adiantamento, ContaCaixaCh);
    // Such a cheque never looks unused to a settlement.
    titulo(90, 500);
    // The lowest number belongs to the first cheque stored above, the one of 120, and the request
    // below gives that same value.
    const int numero = ler("SELECT MIN(NUMERO) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}).toInt();
    db::Transaction tr(banco, db::readCommittedNoWait());
    try {
        // Title 90 with 500 open could take the cheque, and the cheque is pending and of the right
        // customer. Its tie to the advance is what leads to the refusal.
        BaixarTitulosCheques(tr, pedido({guardado(numero, 120)}));
        ADD_FAILURE() << "an advance's cheque settled a title";
    } catch (const ErroReceber& e) {
        EXPECT_TRUE(e.mensagem().startsWith("O Cheque do Cliente já foi utilizado em outra baixa.")) << e.mensagem().toStdString();
    }
    tr.rollback();
}

// An advance received in cheques can be deleted with its cheques as long as they are pending. One
// cheque that has moved on blocks the deletion of the advance and of the other cheques.
TEST_P(VencimentosCheque, AdiantamentoEmChequesExcluiOsPendentesERecusaOsQueAndaram)
{
    executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (1, 'BANCO UM') MATCHING (CADASTRO)");
    AdiantamentoRecebimento a;
    a.data = HojeCheques;
    a.cliente = ClienteCh;
    a.nomeCliente = QStringLiteral("CLIENTE");
    a.contaAdiantamento = ContaAdiantamentoCh;
    a.contaDeposito = ContaCaixaCh;
    a.historico = QStringLiteral("CHEQUES");
    a.valor = 150;
    a.tipoPagamento = AdiantamentoCheques;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The stored copy replaces the request, because its number is needed to build the document
        // the cheques are tied to.
        a = GravarAdiantamentoRecebimento(tr, a, true);
        tr.commit();
    }
    // Cheques post nothing on the receiving account until they are deposited.
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaAdiantamentoCh), 150);
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaCaixaCh), 0);
    DocumentoTitulos d = documento(150);
    d.tipoDocumento = QStringLiteral("AR");
    d.numero = a.numero;
    d.contaDeposito = ContaCaixaCh;
    // The two leaves of 100 and 50 add up to the advance's 150.
    const ChequeVencimento c1 = gravar(d, ModoVencimentosCheque::Adiantamento, folha(701, 100, 10));
    gravar(d, ModoVencimentosCheque::Adiantamento, folha(702, 50, 40));
    // A refusal leaves this lambda before the commit, so the same call can be made again once the
    // cheque's status allows it.
    auto excluir = [&] {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ExcluirAdiantamentoRecebimento(tr, a.numero);
        tr.commit();
    };
    // The status is set straight in the table, with no deposit and no postings behind it, so
    // setting it back below restores the earlier state completely.
    executar("UPDATE CHEQUE_RECEBIDO SET STATUS = 'Depósito' WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", c1.numero}});
    try {
        excluir();
        ADD_FAILURE() << "an advance with a deposited cheque was deleted";
    } catch (const ErroReceber& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("O adiantamento do cliente possui cheque(s) com status diferente de "
                                               "Pendente.\rFavor verificar estornar o Cheque Recebido."));
    }
    // The cheque that was still pending must be there as well: the deletion does not remove part
    // of the cheques before it refuses.
    EXPECT_EQ(contar("CHEQUE_RECEBIDO"), "2");
    executar("UPDATE CHEQUE_RECEBIDO SET STATUS = 'Pendente' WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", c1.numero}});
    excluir();
    EXPECT_EQ(contar("CHEQUE_RECEBIDO"), "0");
    EXPECT_EQ(contar("ADIANTAMENTO_RECEBIMENTO"), "0");
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaAdiantamentoCh), 0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, ContaAdiantamentoCh));
}

KELMARIS_ON_BOTH_ENGINES(VencimentosCheque);

class VencimentosChequeServidor : public VencimentosCheque {};

// A closing that breaks off halfway leaves nothing, and running it again afterwards posts the
// amounts as if the first attempt had not taken place.
TEST_P(VencimentosChequeServidor, FalhaNoMeioDoFechamentoNadaGravaEORetornoPostaUmaVez)
{
    executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (1, 'BANCO UM') MATCHING (CADASTRO)");
    const DocumentoTitulos d = documento(100);
    gravar(d, ModoVencimentosCheque::Titulos, folha(501, 60, 30));
    gravar(d, ModoVencimentosCheque::Titulos, folha(502, 40, 60));
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasCheques, EmpresaAtual);
    {
        // Fails at the second write to the titles, when work on the first is already done. The
        // enclosing block ends the injected failure before the closing is tried again.
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("RECEBER"), EmpresaAtual, 2);
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_ANY_THROW(FecharVencimentosCheque(tr, d, ModoVencimentosCheque::Titulos, ContaCaixaCh, HojeCheques));
        tr.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasCheques, EmpresaAtual), antes);
    fechar(d, ModoVencimentosCheque::Titulos, ContaCaixaCh);
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaCaixaCh), 100);
    // One entry for each cheque, 60 and 40, which make the balance of 100. Anything left from the
    // failed attempt would raise the count or the sum.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, ContaCaixaCh));
}

TEST_P(VencimentosChequeServidor, DuasEstacoesComAMesmaFolhaSoUmaLinha)
{
    executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (1, 'BANCO UM') MATCHING (CADASTRO)");
    DocumentoTitulos d = documento(200);
    d.tipoDocumento = QStringLiteral("AR");
    d.numero = 8;
    // Stays open until station B has been refused, so B meets a row that is written but not
    // committed.
    db::Transaction a(banco, db::readCommittedNoWait());
    GravarChequeVencimento(a, d, ModoVencimentosCheque::Adiantamento, folha(601, 100, 10));
    {
        // Station B, while A's cheque is not committed: refused when its
        // wait for A ends.
        const db::Database outra = testsupport::openServer();
        db::Transaction b(outra, db::readCommittedNoWait());
        DocumentoTitulos outro = d;
        // A different advance, so the two stations share nothing but the leaf: the same bank,
        // agency, account and cheque number.
        outro.numero = 9;
        // A does not commit while B is waiting, so B would use up the 3 seconds set by the
        // fixture. Half a second is enough to see it give up.
        PrazoEsperaRegistroMs = 500;
        PrimeiraEsperaRegistroMs = 50;
        EXPECT_ANY_THROW(GravarChequeVencimento(b, outro, ModoVencimentosCheque::Adiantamento, folha(601, 100, 10)));
        ReiniciarEsperaRegistro();
        b.rollback();
    }
    // Committed only after B has ended, so the single cheque counted below is A's.
    a.commit();
    EXPECT_EQ(contar("CHEQUE_RECEBIDO"), "1");
}

// Server engine alone here too: station B opens a second connection through openServer.
INSTANTIATE_TEST_SUITE_P(Servidor, VencimentosChequeServidor, ::testing::Values(::testsupport::Engine::Server),
                         ::testsupport::engineName);
