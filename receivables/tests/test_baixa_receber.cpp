// The money actions on receivable titles on a real database: each one
// transaction with its postings, refused whole, exact on the accounts and
// safe when two stations reach one title.
#include "receivables/baixa_receber.h"
#include "receivables/adiantamento_recebimento.h"

#include "services/lancamento_conta.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"

using testedinheiro::cadeiaConsistente;
using testedinheiro::saldoConta;

namespace {

// Due dates, receipt dates and the station clock are taken from this one day, so the lateness and
// interest figures expected below don't change with the day the suite runs.
const QDate HojeReceber(2024, 6, 30);
// These codes are also written as plain numbers in places. The DEPOSITO rows are inserted with
// CONTA 2, and the advance test expects "Dinheiro 1", where 1 is the cash account. Changing a code
// here means changing those texts too.
constexpr int ContaCaixa = 1;
constexpr int ContaBanco = 2;
constexpr int ContaAdiantamento = 9;
constexpr int FormaDinheiro = 1;
constexpr int FormaContabil = 2;
constexpr int FormaDeposito = 3;
constexpr int ClienteTeste = 50;

// The tables compared before and after a refused operation. Order matters: ExclusaoEmCascata takes
// mid(4), from DEPOSITO on, as the tables that must be empty after a deletion. A table that keeps
// rows must therefore stay among the first four, as CONTA does.
const QStringList TabelasReceber = {QStringLiteral("RECEBER"),       QStringLiteral("IT_RECEBER"),
                                    QStringLiteral("IT_CONTA"),      QStringLiteral("CONTA"),
                                    QStringLiteral("DEPOSITO"),      QStringLiteral("IT_RECEBER_OCORRENCIA_TITULO"),
                                    QStringLiteral("CHEQUE_RECEBIDO"), QStringLiteral("IT_RECEBER_CHEQUE_RECEBIDO")};

} // namespace

// Base of both suites. A test puts a title in the database, runs an action through operar, then
// reads the title, the accounts and the rows again to judge what was committed. Titles are passed
// on as they were read, so after a successful change the test reads the title again before the
// next action that needs it.
class BaixaReceber : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // The clock is replaced after the base SetUp and put back in TearDown before the base one.
        // The lambda needs no capture because HojeReceber lives at namespace scope.
        DefinirRelogioEstacao([] { return QDateTime(HojeReceber, QTime(9, 30)); });
        // These two variables live outside the fixture, so the values would outlast the test;
        // TearDown calls ReiniciarEsperaRegistro for that reason.
        PrimeiraEsperaRegistroMs = 20;
        PrazoEsperaRegistroMs = 3000;
        const struct {
            int codigo;
            const char* descricao;
            const char* tipo;
        } contas[] = {{ContaCaixa, "CAIXA", "Caixa"},
                      {ContaBanco, "BANCO", "Conta Corrente"},
                      {ContaAdiantamento, "ADIANTAMENTO", "Adiantamento Cliente"}};
        for (const auto& c : contas)
            executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, :C, :D, :T, 0)",
                     {{"E", EmpresaAtual}, {"C", c.codigo}, {"D", c.descricao}, {"T", QString::fromUtf8(c.tipo)}});
        // Three forms for three behaviours: a financial one that posts to the account, a
        // "Contábil" one that the bank return test expects to post nothing, and a financial one
        // flagged "2" that is used with a deposit number. The types go through fromUtf8 because
        // "Contábil" has an accent.
        const struct {
            int codigo;
            const char* tipo;
            const char* deposito;
        } formas[] = {{FormaDinheiro, "Financeiro", "1"}, {FormaContabil, "Contábil", "1"},
                      {FormaDeposito, "Financeiro", "2"}};
        for (const auto& f : formas)
            executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA, GERA_COMISSAO, "
                     "DEPOSITO_NAO_IDENTIFICADO) VALUES (:E, :C, 'FORMA', :T, '2', :D)",
                     {{"E", EmpresaAtual}, {"C", f.codigo}, {"T", QString::fromUtf8(f.tipo)},
                      {"D", QString::fromUtf8(f.deposito)}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'CLIENTE TESTE')",
                 {{"E", EmpresaAtual}, {"C", ClienteTeste}});
        // Five days of grace, the same figure pedidoDinheiro puts in graceDias and the first test
        // hands to CalcularJurosAtual. The late titles here are 20 and 30 days past due, well
        // beyond it.
        ParsisEmpresaAtual().definir(parsis::Coluna::JUROS_DIAS_ATRAZO, 5);
        ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, FormaDinheiro);
        ParsisEmpresaAtual().definir(parsis::Coluna::PRAZO_PARCELA_UNICA_IMPOSTOS_NF, 10);
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        TesteComModulo::TearDown();
    }
    // Inserts the row by plain SQL, so a test starts from a known state that owes nothing to the
    // actions under test. The three amounts VALOR, SALDO and SALDO_LIQUIDO start equal, the
    // monthly rate is 6, and the due date is today less diasAtraso. What it returns is read back
    // from the database, as a station would have it.
    Titulo criarTitulo(int numero, double valor, int diasAtraso = 0, int seq = 1)
    {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, SALDO_LIQUIDO, VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, VALOR_DESPESA, "
                 "JUROS_PENDENTES, TAXA_JUROS_MENSAL, REFERENCIA) VALUES (:E, 'NF', :C, :N, 1, :S, :EM, :V, :VALOR, "
                 ":VALOR, :VALOR, 0, 0, 0, 0, 0, 6, :R)",
                 {{"E", EmpresaAtual}, {"C", ClienteTeste}, {"N", numero}, {"S", seq},
                  {"EM", HojeReceber.addDays(-60)}, {"V", HojeReceber.addDays(-diasAtraso)}, {"VALOR", valor},
                  {"R", QStringLiteral("NF %1").arg(numero)}});
        return titulo(numero, seq);
    }
    // Reads in a transaction of its own, so it shows what has been committed. A title that isn't
    // found comes back as a default Titulo and not as a failure; a test that needs the row to
    // exist has to check a field such as numero or count rows.
    Titulo titulo(int numero, int seq = 1)
    {
        db::Transaction tr(banco);
        const auto t = LerTitulo(tr, {QStringLiteral("NF"), ClienteTeste, numero, 1, seq});
        tr.commit();
        return t.value_or(Titulo());
    }
    // Runs one action as one transaction: it commits when f returns, and when f throws the commit
    // is skipped and the exception reaches the test. The refusal tests rely on this and then
    // compare snapshots. f must return a ResultadoReceber, so an action with another result has to
    // carry it in one of its fields.
    template <typename F>
    ResultadoReceber operar(F&& f)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ResultadoReceber r = f(tr);
        tr.commit();
        return r;
    }
    // Builds a new payment line dated today on the title as it was read. The interest share is
    // worked out from the typed value, so a test that changes linha.valor afterwards keeps the
    // interest of the first value. Setting anterior turns the request into a change of a stored
    // line.
    PedidoLinha linha(const Titulo& t, double valor, int conta = ContaCaixa, int forma = FormaDinheiro)
    {
        PedidoLinha p;
        p.lido = t;
        p.linha.data = HojeReceber;
        p.linha.valor = valor;
        p.linha.juros = JurosDoValorDigitado(t, valor, nullptr);
        p.linha.conta = conta;
        p.linha.formaPagamento = forma;
        p.taxaJurosMensal = t.taxaJurosMensal;
        return p;
    }
    ::testing::AssertionResult consistente(int numero, int seq = 1)
    {
        return testedinheiro::tituloConsistente(banco, EmpresaAtual, QStringLiteral("NF"), ClienteTeste, numero, 1, seq);
    }
    double saldo(int conta) { return saldoConta(banco, EmpresaAtual, conta); }
    // A cash run into the cash account today with the excess taken as `opcao`.
    static PedidoBaixaDinheiro pedidoDinheiro(const QList<Titulo>& titulos, double valor, OpcaoExcedente opcao,
                                              double troco)
    {
        PedidoBaixaDinheiro p;
        p.titulos = titulos;
        p.hoje = HojeReceber;
        p.graceDias = 5;
        p.valor = valor;
        p.conta = ContaCaixa;
        p.opcao = opcao;
        // Holds the excess under each of the options, not just the change: 300 - 280 = 20 given
        // back, 230 - 200 = 30 kept as interest, 200 - 180 = 20 as an advance.
        p.troco = troco;
        return p;
    }
};

// One payment of 500.00 on three equal late titles, numbered 11 to 13, so that the answer about
// the interest is the one thing that differs. Title 12 is the one answered with a "JP" title, and
// the later steps build on it.
TEST_P(BaixaReceber, UmaLinhaComCadaRespostaSobreOsJuros)
{
    // 20 days late at 6 % on 1,000.00: 39.996 -> 40.00 of interest; 500.00 paid.
    const struct {
        TratamentoJuros tratamento;
        // Charged to the balance, the title owes 1000 + 40 - 500 = 540 and keeps 40 as pending.
        // Moved to a "JP" title or forgiven, it owes 1000 - 500 = 500 with nothing pending. The
        // last column is the value of the "JP" title, "<nenhum>" where no such row is expected.
        double saldo;
        double jurosPendentes;
        const char* tituloJP;
    } casos[] = {{TratamentoJuros::CobrarNoSaldo, 540, 40, "<nenhum>"},
                 {TratamentoJuros::TituloJP, 500, 0, "40"},
                 {TratamentoJuros::Perdoar, 500, 0, "<nenhum>"}};
    int numero = 10;
    for (const auto& c : casos) {
        const Titulo t = criarTitulo(++numero, 1000, 20);
        const double juros = CalcularJurosAtual(t, HojeReceber, 5).juros;
        ASSERT_DOUBLE_EQ(juros, 40.0);
        PedidoLinha p = linha(t, 500);
        // The question must arise for this payment before an answer means anything: 500.00 leaves
        // the 40.00 of interest open. It is an ASSERT because the figures after it would prove
        // nothing otherwise.
        ASSERT_TRUE(PerguntaDebitoJuros(juros, p.linha));
        p.tratamento = c.tratamento;
        p.jurosAtual = juros;
        p.debitoJuros = DebitoJuros(juros, p.linha);
        operar([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, p); });
        const Titulo n = titulo(numero);
        EXPECT_DOUBLE_EQ(n.saldo, c.saldo);
        EXPECT_DOUBLE_EQ(n.jurosPendentes, c.jurosPendentes);
        EXPECT_EQ(ler("SELECT VALOR FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'JP' AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", numero}}),
                  QString::fromUtf8(c.tituloJP));
        EXPECT_TRUE(consistente(numero));
    }
    // Three payments of 500.00. The answers about the interest change what the titles owe, never
    // what the cash received.
    EXPECT_EQ(saldo(ContaCaixa), 1500.0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, ContaCaixa));
    // A second pending-interest title of the same instalment takes the next SEQ.
    const Titulo t = titulo(12);
    PedidoLinha p = linha(t, 100);
    p.linha.data = HojeReceber;
    p.tratamento = TratamentoJuros::TituloJP;
    // Set by hand instead of through DebitoJuros, so the second "JP" title has a value, 7, that
    // can't be confused with the 40 of the first.
    p.debitoJuros = 7;
    operar([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, p); });
    // The ordering sits in the inner SELECT because LIST joins the rows as they reach it; without
    // it the expected text could come out in another order.
    EXPECT_EQ(ler("SELECT LIST(SEQ || ':' || CAST(VALOR AS INTEGER), ' ') FROM (SELECT SEQ, VALOR FROM RECEBER WHERE EMPRESA = :E "
                  "AND DOCUMENTO = 'JP' AND NUMERO = 12 ORDER BY SEQ)",
                  {{"E", EmpresaAtual}}),
              "1:40 2:7");
    // A reference of the column's width keeps its end, where the instalment is told.
    executar("UPDATE RECEBER SET REFERENCIA = 'PEDIDO 12345 - CLIENTE ESPECIAL - PARCELA 03 DE 12' "
             "WHERE EMPRESA = :E AND DOCUMENTO = 'NF' AND NUMERO = 12",
             {{"E", EmpresaAtual}});
    // Title 12 is read again because the payment of 100.00 changed it since the last read.
    PedidoLinha outra = linha(titulo(12), 50);
    outra.linha.data = HojeReceber;
    outra.tratamento = TratamentoJuros::TituloJP;
    outra.debitoJuros = 3;
    operar([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, outra); });
    // The reference is 50 characters long. "Juros Pendente " takes 15 of them, so the first 15,
    // "PEDIDO 12345 - ", give way and the last 35 remain: 15 + 35 = 50.
    EXPECT_EQ(ler("SELECT REFERENCIA FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'JP' AND NUMERO = 12 AND SEQ = 3",
                  {{"E", EmpresaAtual}}),
              "Juros Pendente CLIENTE ESPECIAL - PARCELA 03 DE 12");
}

// Follows one title through a payment, a change of its account, a removal and a payment by
// deposit, checking after the changes that what was posted before has been taken back.
TEST_P(BaixaReceber, AlterarEstornarEDeposito)
{
    Titulo t = criarTitulo(20, 1000);
    operar([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, linha(t, 300)); });
    t = titulo(20);
    LinhaPagamento s = LerLinhasTitulo(*dm->trgeral, ChaveDe(t)).value(0);
    ASSERT_EQ(s.item, 1);
    // The line moves to the bank: the cash gets back exactly what it had.
    PedidoLinha p = linha(t, 300, ContaBanco);
    p.anterior = s;
    operar([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, p); });
    EXPECT_EQ(saldo(ContaCaixa), 0.0);
    EXPECT_EQ(saldo(ContaBanco), 300.0);
    EXPECT_TRUE(consistente(20));
    // Removed: the title is whole again and the bank reversed.
    t = titulo(20);
    operar([&](db::Transaction& tr) { return ExcluirLinhaTitulo(tr, t, 1); });
    t = titulo(20);
    EXPECT_DOUBLE_EQ(t.saldo, 1000);
    // A receipt date left behind would show a title with no payment as received, so the removal
    // must clear it along with restoring the balance.
    EXPECT_FALSE(t.dataRecebimento.isValid());
    EXPECT_EQ(saldo(ContaBanco), 0.0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, ContaBanco));
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, ContaCaixa));

    // A deposit pays at most its balance; removing the line gives it back.
    executar("INSERT INTO DEPOSITO (EMPRESA, NUMERO, CONTA, DATA, VALOR, SALDO, STATUS) VALUES (:E, 7, 2, :D, 100, "
             "100, 'Pendente')",
             {{"E", EmpresaAtual}, {"D", HojeReceber}});
    PedidoLinha comDeposito = linha(t, 150, ContaBanco, FormaDeposito);
    comDeposito.linha.numeroDeposito = 7;
    // Taken after the deposit was inserted and before the refused attempt, so any difference found
    // later can come from the attempt alone.
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasReceber, EmpresaAtual);
    try {
        operar([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, comDeposito); });
        ADD_FAILURE() << "a line above the deposit was stored";
    } catch (const ErroReceber& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("O Valor Recebido é maior que o Saldo do Depósito Nº 7. Verifique..."));
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasReceber, EmpresaAtual), antes);
    // Exactly the deposit's balance is accepted. The title read earlier still serves as the one
    // read, because the refused attempt left the row as it was.
    comDeposito.linha.valor = 100;
    // The item number is taken from the result, not assumed to be 1, as a line was stored and
    // removed on this title before.
    const int item = operar([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, comDeposito); }).item;
    const QString deposito = "SELECT CAST(SALDO AS INTEGER) || ' ' || STATUS FROM DEPOSITO WHERE EMPRESA = :E AND NUMERO = 7";
    // A deposit used up to zero changes its status to "Baixado"; giving the 100.00 back must
    // restore the balance and "Pendente" together.
    EXPECT_EQ(ler(deposito, {{"E", EmpresaAtual}}), "0 Baixado");
    t = titulo(20);
    operar([&](db::Transaction& tr) { return ExcluirLinhaTitulo(tr, t, item); });
    EXPECT_EQ(ler(deposito, {{"E", EmpresaAtual}}), "100 Pendente");
    EXPECT_TRUE(consistente(20));
}

// A payment whose commission the representative's payable holds stays,
// whatever the company switch: neither its removal nor the title's deletion
// goes; a title whose own commission was committed is not deleted either.
TEST_P(BaixaReceber, UmaComissaoEmpenhadaPrendeOPagamentoEOTitulo)
{
    int numero = 60;
    // Both values of the company switch are tried and the same refusal is expected, so the switch
    // has no say in undoing a payment whose commission is committed.
    for (const char* chave : {"1", "2"}) {
        SCOPED_TRACE(chave);
        ParsisEmpresaAtual().definir(parsis::Coluna::PERMITE_ALTERAR_COMIS_EMPENHADA, QString::fromLatin1(chave));
        const Titulo t = criarTitulo(++numero, 1000);
        operar([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, linha(t, 500)); });
        // The status is written straight to the line to stand for the commitment. The snapshot is
        // taken after it, so it already holds "Empenhado".
        executar("UPDATE IT_RECEBER SET STATUS_COMISSAO_LIQUIDACAO = 'Empenhado' WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}});
        const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasReceber, EmpresaAtual);
        // Both ways of undoing are expected to give this same text, which speaks of the payment:
        // deleting a title that has such a payment is stopped by the payment and not by the title
        // itself.
        const QString recusa = QStringLiteral("O Título  %1  Parc.  1 possuí Comissão do Representante e está em "
                                              "Situação de Empenhado\rImpossível excluir a Baixa do Título. "
                                              "Verifique...")
                                   .arg(numero);
        // The std::function type lets two different lambdas sit in one list. They capture numero
        // by reference, which holds because they run inside the same turn of the loop.
        for (const auto& desfazer : std::vector<std::function<ResultadoReceber(db::Transaction&)>>{
                 [&](db::Transaction& tr) { return ExcluirLinhaTitulo(tr, titulo(numero), 1); },
                 [&](db::Transaction& tr) { return ExcluirTitulosDocumento(tr, "NF", ClienteTeste, numero, 1, 1); }}) {
            try {
                operar(desfazer);
                ADD_FAILURE() << "undone";
            } catch (const ErroReceber& e) {
                EXPECT_EQ(e.mensagem(), recusa);
            }
        }
        EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasReceber, EmpresaAtual), antes);
    }
    // This title has no payment, and its own invoice commission is the committed one. The refusal
    // therefore speaks of the title and no longer of its payment.
    criarTitulo(++numero, 1000);
    executar("UPDATE RECEBER SET STATUS_COMISSAO_FATURA = 'Empenhado' WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    try {
        operar([&](db::Transaction& tr) { return ExcluirTitulosDocumento(tr, "NF", ClienteTeste, numero, 1, 1); });
        ADD_FAILURE() << "deleted";
    } catch (const ErroReceber& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("O Título  %1  Parc.  1 possuí Comissão do Representante e está em "
                                               "Situação de Empenhado\rImpossível excluir o Título. Verifique...")
                                    .arg(numero));
    }
    // titulo returns a default Titulo when the row is gone, so comparing the number is what shows
    // that the title still exists.
    EXPECT_EQ(titulo(numero).numero, numero);
}

// A bank fee posted while the company informed fees is reversed once: a
// change made after the switch was turned off reverses it with the line and
// posts none, so removing the line later does not reverse it again.
// The alteration of a title read before another station committed its
// commission (on the invoice, or on a payment line with its date): the
// commitment stays; a status the user changed on the screen is still written.
TEST_P(BaixaReceber, AlteracaoNaoDesfazComissaoEmpenhadaPorOutraEstacao)
{
    const QString data = HojeReceber.toString(Qt::ISODate);
    const struct {
        int numero;
        const char* tipo;
        const char* empenho;
        // Expected state after the save, as title status, line status and line commitment date
        // joined by "|". An absent value leaves its place empty, so "Empenhado||" means a
        // committed invoice and nothing on the line.
        QString depois;
    } casos[] = {
        {75, "Fatura", "UPDATE RECEBER SET STATUS_COMISSAO_FATURA = 'Empenhado' WHERE EMPRESA = :E AND NUMERO = :N",
         QStringLiteral("Empenhado||")},
        {76, "Liquidação",
         "UPDATE IT_RECEBER SET STATUS_COMISSAO_LIQUIDACAO = 'Empenhado', DATA_COMISSAO_EMPENHADA = :D WHERE EMPRESA "
         "= :E AND NUMERO = :N",
         QStringLiteral("|Empenhado|") + data},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        const Titulo t = criarTitulo(c.numero, 1000);
        operar([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, linha(t, 500)); });
        // Decides where the commission lives. For "Fatura" the title starts as "Creditado" and the
        // line has no status; for "Liquidação" it is the other way round.
        const bool fatura = QString::fromUtf8(c.tipo) == QLatin1String("Fatura");
        executar("UPDATE RECEBER SET TIPO_COMISSAO = :T, COMISSAO_REAL = 5, STATUS_COMISSAO_FATURA = :S WHERE "
                 "EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", c.numero}, {"T", QString::fromUtf8(c.tipo)},
                  {"S", fatura ? QVariant(QStringLiteral("Creditado")) : QVariant()}});
        executar("UPDATE IT_RECEBER SET STATUS_COMISSAO_LIQUIDACAO = :S WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", c.numero}, {"S", fatura ? QVariant() : QVariant(QStringLiteral("Creditado"))}});
        // Station A reads the title and its line.
        TituloAlterado a;
        // The last* fields keep what the station read, while titulo takes the edits. With both
        // equal the status counts as untouched, and the save must leave alone whatever the row
        // holds by then.
        a.titulo = titulo(c.numero);
        a.lastValor = a.titulo.valor;
        a.lastComissao = a.titulo.comissaoReal;
        a.lastTipoComissao = a.titulo.tipoComissao;
        a.lastBase = a.titulo.baseComissaoLiquidacao;
        a.lastStatusComissao = a.titulo.statusComissaoFatura;
        const QString linhaLida = fatura ? QString() : QStringLiteral("Creditado");
        const ItemComissaoAlteracao lida{1, true, 500, 25, linhaLida, QDate(), linhaLida};
        // Station B commits the commission.
        if (fatura)
            executar(c.empenho, {{"E", EmpresaAtual}, {"N", c.numero}});
        else
            executar(c.empenho, {{"E", EmpresaAtual}, {"N", c.numero}, {"D", QDateTime(HojeReceber, QTime(0, 0))}});
        // A changes the due date and saves.
        a.titulo.vencimento = HojeReceber.addDays(20);
        // A edited the due date alone. The save must go through and store that date, even though
        // the commission changed meanwhile, and must not write back the "Creditado" that A still
        // holds.
        operar([&](db::Transaction& tr) { return GravarAlteracao(tr, a, {lida}, QString()); });
        const QString comissoes =
            QStringLiteral("SELECT COALESCE(R.STATUS_COMISSAO_FATURA, '') || '|' || "
                           "COALESCE(I.STATUS_COMISSAO_LIQUIDACAO, '') || '|' || "
                           "COALESCE(CAST(CAST(I.DATA_COMISSAO_EMPENHADA AS DATE) AS VARCHAR(10)), '') FROM RECEBER R "
                           "JOIN IT_RECEBER I ON I.EMPRESA = R.EMPRESA AND I.DOCUMENTO = R.DOCUMENTO AND I.CLIENTE = "
                           "R.CLIENTE AND I.NUMERO = R.NUMERO AND I.SERIE = R.SERIE AND I.SEQ = R.SEQ WHERE "
                           "R.EMPRESA = :E AND R.NUMERO = :N");
        EXPECT_EQ(ler(comissoes, {{"E", EmpresaAtual}, {"N", c.numero}}), c.depois);
        EXPECT_EQ(titulo(c.numero).vencimento, HojeReceber.addDays(20));
    }

    // What the user changed on the screen is written over what was read.
    TituloAlterado a;
    // Title 75 is read as "Empenhado" and that goes to lastStatusComissao. The status is set to
    // "Creditado" afterwards, so here the two differ and the user's choice is written. Copying
    // after the edit would hide the change.
    a.titulo = titulo(75);
    a.lastValor = a.titulo.valor;
    a.lastComissao = a.titulo.comissaoReal;
    a.lastTipoComissao = a.titulo.tipoComissao;
    a.lastStatusComissao = a.titulo.statusComissaoFatura;
    a.titulo.statusComissaoFatura = QStringLiteral("Creditado");
    operar([&](db::Transaction& tr) { return GravarAlteracao(tr, a, {}, QString()); });
    EXPECT_EQ(titulo(75).statusComissaoFatura, QStringLiteral("Creditado"));
}

TEST_P(BaixaReceber, TarifaEstornadaUmaVezDepoisDeDesligada)
{
    ParsisEmpresaAtual().definir(parsis::Coluna::INFORMA_TARIFA_BOLETO_RECEBER, QStringLiteral("2"));
    Titulo t = criarTitulo(70, 1000);
    PedidoLinha p = linha(t, 500, ContaBanco);
    p.linha.tarifa = 3.5;
    operar([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, p); });
    EXPECT_DOUBLE_EQ(saldo(ContaBanco), 496.5);
    ParsisEmpresaAtual().definir(parsis::Coluna::INFORMA_TARIFA_BOLETO_RECEBER, QStringLiteral("1"));
    t = titulo(70);
    PedidoLinha alterada = linha(t, 480, ContaBanco);
    // The stored line is what still knows the 3.50 charged. It must be reversed from here, since
    // the switch is off by now and the new line brings no fee.
    alterada.anterior = LerLinhasTitulo(*dm->trgeral, ChaveDe(t)).value(0);
    operar([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, alterada); });
    // Taking back 500.00 and the 3.50 gives 0.00, and the new line adds 480.00. A fee left in
    // place would show 476.50.
    EXPECT_DOUBLE_EQ(saldo(ContaBanco), 480);
    operar([&](db::Transaction& tr) { return ExcluirLinhaTitulo(tr, titulo(70), 1); });
    // A second reversal of the fee would leave 3.50 in the bank here.
    EXPECT_DOUBLE_EQ(saldo(ContaBanco), 0);
    EXPECT_DOUBLE_EQ(titulo(70).saldo, 1000);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, ContaBanco));
}

TEST_P(BaixaReceber, DinheiroEmVariosTitulosComTroco)
{
    // The three titles add up to 280.00, so 300.00 leaves 20.00 of change. The second value goes
    // to the cash in full and the change leaves another account, which is what lets the test see
    // the two movements apart.
    PedidoBaixaDinheiro p = pedidoDinheiro({criarTitulo(31, 100), criarTitulo(32, 100), criarTitulo(33, 80)}, 300,
                                           OpcaoExcedente::Troco, 20);
    p.contaTroco = ContaBanco;
    p.observacao = QStringLiteral("PAGO NO BALCAO");
    const ResultadoReceber r = operar([&](db::Transaction& tr) { return BaixarTitulosDinheiro(tr, p); });
    EXPECT_EQ(r.logs.size(), 3);
    for (int n : {31, 32, 33}) {
        EXPECT_DOUBLE_EQ(titulo(n).saldo, 0) << n;
        EXPECT_EQ(titulo(n).observacao, QStringLiteral("PAGO NO BALCAO"));
        EXPECT_TRUE(consistente(n));
    }
    // The whole amount reached the cash; the change left through the bank.
    EXPECT_EQ(saldo(ContaCaixa), 300.0);
    // The bank starts at zero and receives nothing, so the change shows as a negative balance.
    EXPECT_EQ(saldo(ContaBanco), -20.0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, ContaCaixa));

    // Excess as interest lands on the first title.
    QList<Titulo> outros = {criarTitulo(34, 100), criarTitulo(35, 100)};
    // The request is reused, so the change account and the note from the first run are still set.
    // Under the interest option the bank account plays no part in what is checked.
    p.titulos = outros;
    // Two titles of 100.00 and 230.00 paid: the first takes the 30.00 as interest, so it receives
    // 130.00 and the second its 100.00.
    p.valor = 230;
    p.opcao = OpcaoExcedente::Juros;
    p.troco = 30;
    operar([&](db::Transaction& tr) { return BaixarTitulosDinheiro(tr, p); });
    EXPECT_DOUBLE_EQ(titulo(34).jurosRecebido, 30);
    EXPECT_DOUBLE_EQ(titulo(34).valorRecebido, 130);
    // The interest was charged and paid: the title closes at nothing.
    EXPECT_DOUBLE_EQ(titulo(34).saldoLiquido, 0);
    EXPECT_TRUE(consistente(34));
    EXPECT_TRUE(consistente(35));
    // Its line removed by hand, the title owes again what it owed, no interest as principal.
    operar([&](db::Transaction& tr) { return ExcluirLinhaTitulo(tr, titulo(34), 1); });
    // The interest existed because it was paid, so removing the line must take it away as well.
    // Left in, the title would owe 130.00.
    EXPECT_DOUBLE_EQ(titulo(34).saldoLiquido, 100);
    EXPECT_DOUBLE_EQ(titulo(34).saldo, 100);
    EXPECT_DOUBLE_EQ(titulo(34).jurosRecebido, 0);
    EXPECT_TRUE(consistente(34));

    // A late title settled in a run: its accrued interest enters the balance and
    // is paid; the line removed, the title owes its principal again.
    // 30 days at 6 % a month on 100.00: 6.00.
    PedidoBaixaDinheiro atrasado = pedidoDinheiro({criarTitulo(36, 100, 30)}, 110, OpcaoExcedente::Troco, 4);
    atrasado.contaTroco = ContaBanco;
    operar([&](db::Transaction& tr) { return BaixarTitulosDinheiro(tr, atrasado); });
    // The title needs 100 + 6 = 106.00, and 110.00 was paid, so 4.00 is the change. Unlike the
    // 30.00 above, this interest comes from the delay and not from the excess.
    EXPECT_DOUBLE_EQ(titulo(36).jurosRecebido, 6);
    EXPECT_DOUBLE_EQ(titulo(36).saldo, 0);
    operar([&](db::Transaction& tr) { return ExcluirLinhaTitulo(tr, titulo(36), 1); });
    EXPECT_DOUBLE_EQ(titulo(36).saldoLiquido, 100);
    EXPECT_DOUBLE_EQ(titulo(36).jurosRecebido, 0);
    EXPECT_TRUE(consistente(36));
}

TEST_P(BaixaReceber, DinheiroComExcedenteComoAdiantamento)
{
    // Ties the advance account to the customer who pays. The second customer, inserted next,
    // serves for the advance that must be refused.
    executar("UPDATE CONTA SET PESSOA = :P WHERE EMPRESA = :E AND CADASTRO = :C",
             {{"P", ClienteTeste}, {"E", EmpresaAtual}, {"C", ContaAdiantamento}});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'OUTRO')",
             {{"E", EmpresaAtual}, {"C", ClienteTeste + 1}});
    // The advance has a table of its own, added here so that an advance left behind by a refused
    // run would show in the snapshot.
    const QStringList tabelas = TabelasReceber + QStringList{QStringLiteral("ADIANTAMENTO_RECEBIMENTO")};
    PedidoBaixaDinheiro p =
        pedidoDinheiro({criarTitulo(41, 100), criarTitulo(42, 80)}, 200, OpcaoExcedente::Adiantamento, 20);
    AdiantamentoRecebimento a;
    a.data = HojeReceber;
    a.cliente = ClienteTeste;
    a.nomeCliente = QStringLiteral("CLIENTE TESTE");
    a.contaAdiantamento = ContaAdiantamento;
    a.historico = QStringLiteral("Troco referente recebimento em dinheiro.");
    // The excess is 200 - 180 = 20.00. A value this far off makes it plain which of the two was
    // stored.
    a.valor = 999; // the excess holds, whatever the screen showed
    AdiantamentoRecebimento deOutro = a;
    deOutro.cliente = ClienteTeste + 1;

    // Refused whole: no advance typed, or one of another customer.
    const QStringList antes = testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual);
    const AdiantamentoRecebimento* recusados[] = {nullptr, &deOutro};
    for (const AdiantamentoRecebimento* recusado : recusados) {
        // The request holds a pointer, so a and deOutro must stay alive until the run is over.
        p.adiantamento = recusado;
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_THROW(BaixarTitulosDinheiro(tr, p), ErroReceber);
        // Rolled back before the snapshot, which looks at what stays in the database once the
        // refused run has ended.
        tr.rollback();
        EXPECT_EQ(testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual), antes);
    }

    p.adiantamento = &a;
    const ResultadoReceber r = operar([&](db::Transaction& tr) { return BaixarTitulosDinheiro(tr, p); });
    EXPECT_EQ(r.logs.size(), 3); // two lines and the advance
    for (int n : {41, 42}) {
        EXPECT_DOUBLE_EQ(titulo(n).saldo, 0) << n;
        EXPECT_TRUE(consistente(n));
    }
    // The 1 is the cash account that took the money. The history is typed in mixed case and
    // expected in capitals, as it is stored.
    EXPECT_EQ(ler("SELECT CAST(VALOR AS NUMERIC(10, 2)) || ' ' || TIPO_PAGAMENTO || ' ' || CONTA_DEPOSITO || ' ' || "
                  "HISTORICO FROM ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "20.00 Dinheiro 1 TROCO REFERENTE RECEBIMENTO EM DINHEIRO.");
    // The whole amount reached the cash; the excess is the customer's advance.
    EXPECT_EQ(saldo(ContaCaixa), 200.0);
    EXPECT_EQ(saldo(ContaAdiantamento), 20.0);
    for (int c : {ContaCaixa, ContaAdiantamento})
        EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, c));
}

// Gives one title a row of each kind that hangs from it: two payments on different accounts, an
// occurrence and a cheque. Its deletion must remove the rows and bring both accounts back to where
// they were.
TEST_P(BaixaReceber, ExclusaoEmCascata)
{
    Titulo t = criarTitulo(40, 500);
    operar([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, linha(t, 200)); });
    t = titulo(40);
    operar([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, linha(t, 100, ContaAdiantamento)); });
    executar("INSERT INTO OCORRENCIA_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'PROTESTO')",
             {{"E", EmpresaAtual}});
    operar([&](db::Transaction& tr) {
        PedidoOcorrencia o;
        o.data = HojeReceber;
        o.valor = 10;
        o.ocorrencia = 1;
        return GravarOcorrencia(tr, ChaveDe(t), o);
    });
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, STATUS, VALOR) VALUES (:E, 5, :S, 50)",
             {{"E", EmpresaAtual}, {"S", QStringLiteral("Repassado")}});
    // The link between the cheque and the title. It is through this row that the cheque's status
    // can stop the deletion.
    executar("INSERT INTO IT_RECEBER_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
             "CHEQUE_RECEBIDO, VALOR) VALUES (:E, 'NF', :C, 40, 1, 1, 1, 5, 50)",
             {{"E", EmpresaAtual}, {"C", ClienteTeste}});
    const struct {
        const char* status;
        // "Repassado" has a text of its own, while the other status is named inside a general
        // sentence. Both are compared whole, including the "\r" between the lines.
        const char* mensagem;
    } recusas[] = {{"Repassado", "O Título do Cliente possuí Cheques que já foram Repassados ao Fornecedor.\r"
                                 "Impossível Excluir o Título do Cliente. Verifique..."},
                   {"Devolvido", "O Título do Cliente possuí Cheques que já se encontram em Devolvido.\r"
                                 "Impossível Excluir o Título do Cliente. Verifique..."}};
    for (const auto& r : recusas) {
        executar("UPDATE CHEQUE_RECEBIDO SET STATUS = :S WHERE EMPRESA = :E", {{"E", EmpresaAtual}, {"S", QString::fromUtf8(r.status)}});
        try {
            operar([&](db::Transaction& tr) { return ExcluirTitulosDocumento(tr, "NF", ClienteTeste, 40, 1, 1); });
            ADD_FAILURE() << "deleted with a cheque " << r.status;
        } catch (const ErroReceber& e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(r.mensagem));
        }
    }
    // With the same cheque back at "Pendente" the deletion goes through, so the refusals came from
    // the status and not from the cheque being there.
    executar("UPDATE CHEQUE_RECEBIDO SET STATUS = 'Pendente' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    const ResultadoReceber r =
        operar([&](db::Transaction& tr) { return ExcluirTitulosDocumento(tr, "NF", ClienteTeste, 40, 1, 1); });
    // One log for the whole title, though two payments, an occurrence and a cheque link go with
    // it.
    ASSERT_EQ(r.logs.size(), 1);
    EXPECT_EQ(r.logs[0].referencia, QStringLiteral("Doc..: NF Cliente..: 50 Numero..: 40 Serie..: 1 Parc..: 1"));
    // The first four tables are left out because accounts remain after a deletion. RECEBER is
    // counted on its own below.
    for (const QString& tabela : TabelasReceber.mid(4))
        EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(tabela), {{"E", EmpresaAtual}}),
                  "0")
            << tabela.toStdString();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    // The 200.00 in cash and the 100.00 in the advance account have both been reversed.
    EXPECT_EQ(saldo(ContaCaixa), 0.0);
    EXPECT_EQ(saldo(ContaAdiantamento), 0.0);
    for (int c : {ContaCaixa, ContaAdiantamento})
        EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, c));
}

TEST_P(BaixaReceber, OcorrenciasEAlteracao)
{
    Titulo t = criarTitulo(50, 100);
    executar("INSERT INTO OCORRENCIA_TITULO (EMPRESA, CADASTRO, DESCRICAO, SITUACAO_TITULO) VALUES (:E, 1, 'CUSTAS', 3)",
             {{"E", EmpresaAtual}});
    PedidoOcorrencia o;
    o.data = HojeReceber;
    o.valor = 15;
    o.ocorrencia = 1;
    o.novaSituacao = 3;
    // The value of an occurrence is an expense added to what the title owes: 100 + 15 = 115. The
    // new situation goes to the title in the same call.
    const int item = operar([&](db::Transaction& tr) { return GravarOcorrencia(tr, ChaveDe(t), o); }).item;
    EXPECT_DOUBLE_EQ(titulo(50).saldo, 115);
    EXPECT_EQ(titulo(50).situacaoTitulo, 3);
    // With the item set, the call changes the stored occurrence. The 15.00 must be replaced by the
    // 10.00, giving 110, not added to it, which would give 125.
    o.item = item;
    o.valor = 10;
    operar([&](db::Transaction& tr) { return GravarOcorrencia(tr, ChaveDe(t), o); });
    EXPECT_DOUBLE_EQ(titulo(50).saldo, 110);
    operar([&](db::Transaction& tr) { return ExcluirOcorrencia(tr, ChaveDe(t), item); });
    EXPECT_DOUBLE_EQ(titulo(50).saldo, 100);
    EXPECT_DOUBLE_EQ(titulo(50).valorDespesa, 0);

    // 100 -> 120 with 5.00 of expenses: 125.00.
    executar("UPDATE RECEBER SET VALOR_DESPESA = 5, SALDO = 105, SALDO_LIQUIDO = 105 WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    TituloAlterado a;
    a.titulo = titulo(50);
    // Taken before the edit, since this is the value the save compares with the row to learn
    // whether another station changed it.
    a.lastValor = a.titulo.valor;
    a.titulo.valor = 120;
    a.titulo.observacao = QStringLiteral("nova");
    operar([&](db::Transaction& tr) { return GravarAlteracao(tr, a, {}, QStringLiteral("Alteração")); });
    EXPECT_DOUBLE_EQ(titulo(50).saldo, 125);
    EXPECT_EQ(titulo(50).observacao, QStringLiteral("NOVA"));
    // A save from a stale read is refused, the edits of the other station kept.
    a.titulo.valor = 130;
    // The first save stored 120, while lastValor still holds the 100 first read. That gap makes
    // this request stale, and the 130 must not reach the row.
    try {
        operar([&](db::Transaction& tr) { return GravarAlteracao(tr, a, {}, QString()); });
        ADD_FAILURE() << "a stale alteration was saved";
    } catch (const ErroReceber& e) {
        EXPECT_EQ(e.mensagem(), MensagemTituloAlterado(a.titulo));
    }
    EXPECT_DOUBLE_EQ(titulo(50).valor, 120);

    // A title closed by a discount keeps its balances.
    Titulo d = criarTitulo(51, 100);
    // A line with no money and a discount of 100.00 closes the title. Its value is still 100.00
    // with nothing received, so a save that worked out the balance from those two alone would open
    // it again.
    PedidoLinha desconto = linha(d, 0);
    desconto.linha.desconto = 100;
    operar([&](db::Transaction& tr) { return GravarLinhaTitulo(tr, desconto); });
    // Starts from an empty request so that nothing read from title 50 remains in the last* fields.
    a = TituloAlterado();
    a.titulo = titulo(51);
    a.lastValor = 100;
    a.titulo.vencimento = HojeReceber.addDays(10);
    operar([&](db::Transaction& tr) { return GravarAlteracao(tr, a, {}, QString()); });
    EXPECT_DOUBLE_EQ(titulo(51).saldo, 0);
    EXPECT_TRUE(consistente(51));

    // Marks: only an open title; cleared by their owner.
    EXPECT_FALSE(operar([&](db::Transaction& tr) {
                     ResultadoReceber r;
                     // MarcarTitulo answers with a bool, and operar passes on a ResultadoReceber,
                     // so the answer travels in item: 0 for the closed title, 1 for the open one.
                     r.item = MarcarTitulo(tr, ChaveDe(titulo(51)), true);
                     return r;
                 }).item);
    EXPECT_TRUE(operar([&](db::Transaction& tr) {
                    ResultadoReceber r;
                    r.item = MarcarTitulo(tr, ChaveDe(titulo(50)), true);
                    return r;
                }).item);
    EXPECT_EQ(ler("SELECT SELECIONA_REGISTRO FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 50", {{"E", EmpresaAtual}}),
              "2");

    // Two stations mark one title: either unmarking leaves the other's mark;
    // the last one clears it, and a station gone without unmarking holds none.
    const auto marca = [&] {
        // COALESCE makes a NULL and an empty mark read the same, so the checks don't depend on
        // which of them clearing leaves.
        return ler("SELECT COALESCE(SELECIONA_REGISTRO, '') FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 50",
                   {{"E", EmpresaAtual}});
    };
    // A station is stood for by a connection. Marking through banco and through outra shows whose
    // mark is whose, even though both touch the same column of the same title.
    const auto marcarEm = [&](const db::Database& estacao, bool marcar) {
        db::Transaction tr(estacao, db::readCommittedNoWait());
        const bool mudou = MarcarTitulo(tr, ChaveDe(titulo(50)), marcar);
        tr.commit();
        return mudou;
    };
    {
        // The first connection already holds a mark from the check above. The second marks and
        // unmarks, and "2" stays for the first; then the first lets go while the second holds, and
        // "2" stays again; the mark clears when the second lets go too.
        db::Database outra = open();
        EXPECT_TRUE(marcarEm(outra, true));
        EXPECT_TRUE(marcarEm(outra, false));
        EXPECT_EQ(marca(), "2");
        EXPECT_TRUE(marcarEm(outra, true));
        EXPECT_TRUE(marcarEm(banco, false));
        EXPECT_EQ(marca(), "2");
        EXPECT_TRUE(marcarEm(outra, false));
        EXPECT_EQ(marca(), "");
        // Marked and then detached without unmarking. If this mark still counted, the unmarking by
        // banco after the block would leave "2" instead of clearing it.
        EXPECT_TRUE(marcarEm(outra, true));
        outra.detach();
    }
    EXPECT_TRUE(marcarEm(banco, true));
    EXPECT_TRUE(marcarEm(banco, false));
    EXPECT_EQ(marca(), "");
}

TEST_P(BaixaReceber, ListaFiltradaComCondicoesVinculadas)
{
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 51, 'ANTONIO')", {{"E", EmpresaAtual}});
    executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_DESCONTAR_TITULO_BANCO) "
             "VALUES (:E, 1, 'DESCONTO', '2')",
             {{"E", EmpresaAtual}});
    criarTitulo(90, 1234.5, 10);
    criarTitulo(91, 200, 3);
    // Title 92 differs in document, customer and instruction. The instruction allows the discount
    // at the bank, which is what gives it the "*" in the lists below.
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO, "
             "SALDO_LIQUIDO, INSTRUCAO_COBRANCA) VALUES (:E, 'CI', 51, 92, 1, 1, :D, :D, 80, 80, 80, 1)",
             {{"E", EmpresaAtual}, {"D", HojeReceber.addDays(-60)}});
    // Runs the list as a filter and an order would ask for it and returns the numbers in the order
    // they came, with "*" on the titles open to discount. Comparing the whole list checks the
    // choice and the order at once.
    const auto numeros = [&](const FiltroReceber& f, const QString& ordem = {}) {
        ConsultaTitulosReceber c;
        c.filtro = CondicoesFiltroReceber(f);
        c.ordem = ordem;
        c.descontoPorInstrucao = true;
        db::Transaction tr(banco);
        QStringList r;
        for (const Titulo& t : ListarTitulosReceber(tr, c))
            r << QStringLiteral("%1%2").arg(t.numero).arg(t.descontoBanco ? "*" : "");
        tr.commit();
        return r;
    };
    FiltroReceber valor;
    // Typed with a dot for thousands and a comma for decimals, and it must find the title stored
    // as 1234.5.
    valor.valorParcela = QStringLiteral("1.234,50");
    EXPECT_EQ(numeros(valor), QStringList{"90"});
    FiltroReceber emissao;
    emissao.emissaoInicial = HojeReceber.addDays(-60).toString("dd/MM/yyyy");
    EXPECT_EQ(numeros(emissao), (QStringList{"92*", "90", "91"})); // by due date
    FiltroReceber vencimento;
    vencimento.vencimentoInicial = HojeReceber.addDays(-10).toString("dd/MM/yyyy");
    vencimento.vencimentoFinal = HojeReceber.addDays(-3).toString("dd/MM/yyyy");
    // Titles 90 and 91 fall due exactly on the two ends of the period, 10 and 3 days ago, so both
    // ends are included.
    EXPECT_EQ(numeros(vencimento), (QStringList{"90", "91"}));
    FiltroReceber cliente;
    cliente.cliente = 51;
    EXPECT_EQ(numeros(cliente), QStringList{"92*"});
    // ANTONIO comes before CLIENTE TESTE, so 92 leads here by name and not by its due date.
    EXPECT_EQ(numeros(FiltroReceber(), *OrdemColunaReceber("NOME_CLIENTE", QString())), (QStringList{"92*", "90", "91"}));
    // A title taken over from the earlier system, its dates stamped with a
    // time: found by its own day and by a period ending on it.
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO, "
             "SALDO_LIQUIDO) VALUES (:E, 'CI', 51, 93, 1, 1, :D, :D, 70, 70, 70)",
             {{"E", EmpresaAtual}, {"D", QDateTime(HojeReceber.addDays(-40), QTime(14, 25))}});
    FiltroReceber doDia;
    doDia.emissaoInicial = HojeReceber.addDays(-40).toString("dd/MM/yyyy");
    EXPECT_EQ(numeros(doDia), QStringList{"93"});
    FiltroReceber ateODia;
    ateODia.vencimentoInicial = HojeReceber.addDays(-50).toString("dd/MM/yyyy");
    // The period ends on a day the title carries with 14:25. A comparison with that day at
    // midnight would leave the title out.
    ateODia.vencimentoFinal = HojeReceber.addDays(-40).toString("dd/MM/yyyy");
    EXPECT_EQ(numeros(ateODia), QStringList{"93"});
}

// Settles titles from the bank's return file data, one request per title, and checks the amount
// kept, the commission, the account and the refusals. The numbers 201 to 204 and 300 to 307 are
// kept apart so that each step works on a fresh title.
TEST_P(BaixaReceber, TituloPagoNoRetornoDoBancoUmaVezSo)
{
    ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_BOLETO, FormaDinheiro);
    ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_DESCONTO_TITULO, FormaContabil);
    const auto pedido = [](int numero, double pago, double juros, double tarifa) {
        PedidoTituloRetorno p;
        p.chave = {QStringLiteral("NF"), ClienteTeste, numero, 1, 1};
        // The day before the station's today. The receipt must carry the date given in the request
        // and not the clock's, which the dataRecebimento check relies on.
        p.data = HojeReceber.addDays(-1);
        p.valorPago = pago;
        p.juros = juros;
        p.tarifa = tarifa;
        p.conta = ContaBanco;
        return p;
    };
    struct Caso {
        const char* nome;
        double pago, juros, tarifa;
        bool teto;
        double linha, saldoLiquido;
    };
    // The second case adds the fee back, 98.50 + 1.50 = 100, because the bank held it from the
    // payment. The first doesn't, as 100 already covers the title. In the third 102 is kept and
    // the net balance goes to 100 - 102 = -2; with the cap the line is cut to 100 and the net
    // balance ends at 0.
    const Caso casos[] = {
        {"paid in full, fee apart", 100, 0, 1.5, false, 100, 0},
        {"fee kept from a short payment", 98.5, 0, 1.5, false, 100, 0},
        {"interest above the balance", 102, 2, 0, false, 102, -2},
        {"interest capped at the balance", 102, 2, 0, true, 100, 0},
    };
    int numero = 200;
    double recebido = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ParsisEmpresaAtual().definir(parsis::Coluna::NAO_SOMA_JUROS_DESCONTO_TOTAL, c.teto ? "2" : "1");
        criarTitulo(++numero, 100);
        const ResultadoReceber r = operar([&](db::Transaction& tr) {
            return BaixarTituloRetorno(tr, pedido(numero, c.pago, c.juros, c.tarifa));
        });
        EXPECT_EQ(r.item, 1);
        const Titulo t = titulo(numero);
        EXPECT_DOUBLE_EQ(t.valorRecebido, c.linha);
        EXPECT_DOUBLE_EQ(t.saldoLiquido, c.saldoLiquido);
        EXPECT_DOUBLE_EQ(t.saldo, 0);
        EXPECT_DOUBLE_EQ(t.jurosRecebido, c.juros);
        EXPECT_EQ(t.conta, ContaBanco);
        EXPECT_EQ(t.dataRecebimento, HojeReceber.addDays(-1));
        EXPECT_TRUE(consistente(numero));
        recebido += c.linha;
        ASSERT_EQ(r.logs.size(), 1);
        EXPECT_TRUE(r.logs[0].referencia.startsWith(QStringLiteral("Recto NF Cliente..: %1").arg(ClienteTeste)));
        // Read again: refused, nothing more kept.
        try {
            // The request is built anew with no fee. It must be refused because the title is
            // already settled, and the count of one line shows that nothing was added.
            operar([&](db::Transaction& tr) { return BaixarTituloRetorno(tr, pedido(numero, c.pago, c.juros, 0)); });
            ADD_FAILURE() << "settled twice";
        } catch (const ErroReceber& e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("O Título %1 Parc. 1 já foi Baixado no Sistema.").arg(numero));
        }
        EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", numero}}),
                  "1");
    }
    ParsisEmpresaAtual().definir(parsis::Coluna::NAO_SOMA_JUROS_DESCONTO_TOTAL, "1");
    // The receipts reach the settlement account, nothing else.
    EXPECT_DOUBLE_EQ(saldo(ContaBanco), recebido);

    // Commission on liquidation: the line without its interest.
    criarTitulo(300, 100);
    executar("UPDATE RECEBER SET COMISSAO_REAL = 5, TIPO_COMISSAO = 'Liquidação', BASE_COMISSAO_LIQUIDACAO = 100 "
             "WHERE EMPRESA = :E AND NUMERO = 300",
             {{"E", EmpresaAtual}});
    operar([&](db::Transaction& tr) { return BaixarTituloRetorno(tr, pedido(300, 102, 2, 0)); });
    const auto linha300 = [&](const char* coluna) {
        return ler(QStringLiteral("SELECT %1 FROM IT_RECEBER WHERE EMPRESA = :E AND NUMERO = 300").arg(coluna),
                   {{"E", EmpresaAtual}});
    };
    // In thousandths, as they are kept.
    EXPECT_EQ(linha300("CAST(BASE_CALCULO_COMISSAO_LIQUID * 1000 AS INTEGER)"), "100000");
    EXPECT_EQ(linha300("CAST(VALOR_COMISSAO_LIQUIDACAO * 1000 AS INTEGER)"), "5000");
    EXPECT_EQ(linha300("STATUS_COMISSAO_LIQUIDACAO"), "Creditado");
    EXPECT_EQ(linha300("FORMA_PAGAMENTO"), QString::number(FormaDinheiro));
    // The bank's settlement pays it whatever the form says of commission, on
    // the line less the interest it holds, never past the title's own base
    // (an invoice's title holds IPI, ST and freight its base leaves out), as a
    // settlement by hand does.
    executar("UPDATE FORMA_PAGAMENTO SET GERA_COMISSAO = '1' WHERE EMPRESA = :E AND CADASTRO = :C",
             {{"E", EmpresaAtual}, {"C", FormaDinheiro}});
    struct CasoComissao {
        const char* nome;
        double valor, base, pago, juros;
        bool teto;              // NAO_SOMA_JUROS_DESCONTO_TOTAL: the line cut to the balance
        const char* esperado;   // base|commission in thousandths
    };
    int numeroComissao = 303;
    // The base is the line less the interest left in it, up to the title's own base. First: 103 -
    // 2 = 101, held to 90, gives 4.50. Third: 98 gives 4.90. Last: 103 is cut to 101, the 2 cut
    // come off the interest of 3, 1 remains, and 101 - 1 = 100 gives 5.00.
    for (const CasoComissao& c :
         {CasoComissao{"the title's base caps it", 100, 90, 103, 2, false, "90000|4500|Creditado"},
          CasoComissao{"IPI in the title, not in its base", 1100, 1000, 1100, 0, false, "1000000|50000|Creditado"},
          CasoComissao{"below the base: the line less its interest", 100, 100, 98, 0, false, "98000|4900|Creditado"},
          CasoComissao{"cut to the balance: no interest left in it", 100, 100, 102, 2, true, "100000|5000|Creditado"},
          CasoComissao{"cut to the balance: part of the interest left", 101, 101, 103, 3, true,
                       "100000|5000|Creditado"}}) {
        SCOPED_TRACE(c.nome);
        ParsisEmpresaAtual().definir(parsis::Coluna::NAO_SOMA_JUROS_DESCONTO_TOTAL, c.teto ? "2" : "1");
        // Starts at 303 because 300 is used above and 301 and 302 are used below.
        const int numero = numeroComissao++;
        criarTitulo(numero, c.valor);
        executar("UPDATE RECEBER SET COMISSAO_REAL = 5, TIPO_COMISSAO = 'Liquidação Integral', "
                 "BASE_COMISSAO_LIQUIDACAO = :B WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}, {"B", c.base}});
        operar([&](db::Transaction& tr) { return BaixarTituloRetorno(tr, pedido(numero, c.pago, c.juros, 0)); });
        EXPECT_EQ(ler("SELECT CAST(BASE_CALCULO_COMISSAO_LIQUID * 1000 AS INTEGER) || '|' || CAST("
                      "VALOR_COMISSAO_LIQUIDACAO * 1000 AS INTEGER) || '|' || STATUS_COMISSAO_LIQUIDACAO FROM "
                      "IT_RECEBER WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", numero}}),
                  c.esperado);
    }
    // The cap and the form's commission flag go back to their earlier values, so the steps below
    // don't run with what the loop left.
    ParsisEmpresaAtual().definir(parsis::Coluna::NAO_SOMA_JUROS_DESCONTO_TOTAL, "1");
    executar("UPDATE FORMA_PAGAMENTO SET GERA_COMISSAO = '2' WHERE EMPRESA = :E AND CADASTRO = :C",
             {{"E", EmpresaAtual}, {"C", FormaDinheiro}});

    // A title in a discount bordereau: its form, no posting.
    const double antes = saldo(ContaBanco);
    criarTitulo(301, 100);
    executar("INSERT INTO BORDERO (EMPRESA, NUMERO, TIPO_BORDERO) VALUES (:E, 7, 'Desconto Duplicata')",
             {{"E", EmpresaAtual}});
    executar("UPDATE RECEBER SET NUMERO_BORDERO = 7 WHERE EMPRESA = :E AND NUMERO = 301", {{"E", EmpresaAtual}});
    // The request brings a fee and the bank account as usual, yet neither the receipt nor the fee
    // may move the balance. The title is still closed, with the "Contábil" form set for discounted
    // titles.
    operar([&](db::Transaction& tr) { return BaixarTituloRetorno(tr, pedido(301, 100, 0, 1.5)); });
    EXPECT_EQ(ler("SELECT FORMA_PAGAMENTO FROM IT_RECEBER WHERE EMPRESA = :E AND NUMERO = 301", {{"E", EmpresaAtual}}),
              QString::number(FormaContabil));
    EXPECT_DOUBLE_EQ(titulo(301).saldo, 0);
    EXPECT_DOUBLE_EQ(saldo(ContaBanco), antes);

    // A "Contábil" boleto form would post nothing: refused, nothing kept.
    ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_BOLETO, FormaContabil);
    criarTitulo(302, 100);
    EXPECT_THROW(operar([&](db::Transaction& tr) { return BaixarTituloRetorno(tr, pedido(302, 100, 0, 0)); }),
                 ErroReceber);
    EXPECT_DOUBLE_EQ(titulo(302).valorRecebido, 0);
    // A title that is not there.
    ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_BOLETO, FormaDinheiro);
    EXPECT_THROW(operar([&](db::Transaction& tr) { return BaixarTituloRetorno(tr, pedido(999, 100, 0, 0)); }),
                 ErroReceber);
}

KELMARIS_ON_BOTH_ENGINES(BaixaReceber);

// ---------------------------------------------------------------- two stations

class BaixaReceberServidor : public BaixaReceber {};

// Both stations work from the same read of the title. The first has written and not yet committed
// when the second starts, and just one payment may remain.
TEST_P(BaixaReceberServidor, DuasEstacoesNumTituloSoUmaGrava)
{
    const Titulo t = criarTitulo(60, 500);
    {
        db::Transaction a(banco, db::readCommittedNoWait());
        GravarLinhaTitulo(a, linha(t, 500));
        // Runs the second station's action against the open transaction a and returns the text of
        // its error, empty when it succeeds. The checks after it find a's payment committed.
        const std::string erro = testedinheiro::corridaDuasEstacoes(a, [&](db::Transaction& b) {
            PedidoBaixaDinheiro p;
            p.titulos = {t};
            p.hoje = HojeReceber;
            p.valor = 500;
            p.conta = ContaCaixa;
            BaixarTitulosDinheiro(b, p);
        });
        EXPECT_NE(erro.find("foi alterado por outro usuário. Nada foi gravado."), std::string::npos) << erro;
    }
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    EXPECT_EQ(saldo(ContaCaixa), 500.0);
    EXPECT_TRUE(consistente(60));

    // Two bulk runs over overlapping marks: the second refuses whole.
    const Titulo x = criarTitulo(61, 100), y = criarTitulo(62, 100), z = criarTitulo(63, 100);
    // Returns a lambda that copies the titles. The list handed in is a temporary, so keeping a
    // reference to it would leave the lambda pointing at nothing by the time it runs.
    auto corrida = [&](const QList<Titulo>& ts) {
        return [=](db::Transaction& tr) {
            PedidoBaixaDinheiro p;
            p.titulos = ts;
            p.hoje = HojeReceber;
            p.valor = 200;
            p.conta = ContaCaixa;
            BaixarTitulosDinheiro(tr, p);
        };
    };
    {
        db::Transaction a(banco, db::readCommittedNoWait());
        corrida({x, y})(a);
        // The two runs share y alone. The second has z first, so a run that kept what it had done
        // before meeting the conflict would leave z paid.
        const std::string erro = testedinheiro::corridaDuasEstacoes(a, corrida({z, y}));
        EXPECT_FALSE(erro.empty());
    }
    EXPECT_DOUBLE_EQ(titulo(63).saldo, 100); // nothing of the refused run
    // 500 from the first part plus 200 from the run that won. The refused run would have made it
    // 900.
    EXPECT_EQ(saldo(ContaCaixa), 700.0);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, ContaCaixa));
}

TEST_P(BaixaReceberServidor, UmaFalhaNoMeioNaoGravaNada)
{
    const QList<Titulo> ts = {criarTitulo(70, 100), criarTitulo(71, 100)};
    executar("INSERT INTO DEPOSITO (EMPRESA, NUMERO, CONTA, DATA, VALOR, SALDO, STATUS) VALUES (:E, 8, 2, :D, 100, "
             "100, 'Pendente')",
             {{"E", EmpresaAtual}, {"D", HojeReceber}});
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasReceber, EmpresaAtual);
    // Makes the write number enesima on one table fail during op, then expects the snapshot to be
    // unchanged. Each attempt ends in a rollback, so the next one can use the same titles as first
    // read.
    const auto tentar = [&](const QString& tabela, int enesima, const std::function<void(db::Transaction&)>& op) {
        testedinheiro::FalhaNaEscrita falha(banco, tabela, EmpresaAtual, enesima);
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_ANY_THROW(op(tr)) << tabela.toStdString();
        tr.rollback();
        EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasReceber, EmpresaAtual), antes) << tabela.toStdString();
    };
    // The second title of a run.
    tentar("RECEBER", 2, [&](db::Transaction& tr) {
        PedidoBaixaDinheiro p;
        p.titulos = ts;
        p.hoje = HojeReceber;
        p.valor = 200;
        p.conta = ContaCaixa;
        BaixarTitulosDinheiro(tr, p);
    });
    // The "JP" title after the settled title's update.
    tentar("RECEBER", 2, [&](db::Transaction& tr) {
        PedidoLinha p = linha(ts[0], 50);
        p.tratamento = TratamentoJuros::TituloJP;
        p.debitoJuros = 5;
        GravarLinhaTitulo(tr, p);
    });
    // The deposit's update.
    tentar("DEPOSITO", 1, [&](db::Transaction& tr) {
        PedidoLinha p = linha(ts[0], 50, ContaBanco, FormaDeposito);
        p.linha.numeroDeposito = 8;
        GravarLinhaTitulo(tr, p);
    });
    for (int c : {ContaCaixa, ContaBanco})
        EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, c));
}

TEST_P(BaixaReceberServidor, DuasEstacoesAcrescentandoOcorrencias)
{
    const Titulo t = criarTitulo(80, 100);
    executar("INSERT INTO OCORRENCIA_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'CUSTAS')",
             {{"E", EmpresaAtual}});
    PedidoOcorrencia o;
    o.data = HojeReceber;
    o.valor = 15;
    o.ocorrencia = 1;
    db::Transaction a(banco, db::readCommittedNoWait());
    // Written and not committed, so the second occurrence starts while the first still holds the
    // title.
    GravarOcorrencia(a, ChaveDe(t), o);
    const std::string erro = testedinheiro::corridaDuasEstacoes(a, [&](db::Transaction& b) {
        PedidoOcorrencia outra = o;
        outra.valor = 5;
        GravarOcorrencia(b, ChaveDe(t), outra);
    });
    // Here the second station must succeed, unlike with payments. The occurrence is given by the
    // title's key and not by a title read before, so no stale read stands in the way and both
    // expenses add up: 100 + 15 + 5 = 120.
    EXPECT_TRUE(erro.empty()) << erro;
    EXPECT_DOUBLE_EQ(titulo(80).saldo, 120);
    EXPECT_DOUBLE_EQ(titulo(80).valorDespesa, 20);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_RECEBER_OCORRENCIA_TITULO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
}

// Registers the two-station tests with the server engine alone. The tests of BaixaReceber are not
// run again here, as they belong to the suite they were declared with and not to the derived
// class.
INSTANTIATE_TEST_SUITE_P(Servidor, BaixaReceberServidor, ::testing::Values(::testsupport::Engine::Server),
                         ::testsupport::engineName);
