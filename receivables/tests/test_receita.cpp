// Revenues: the account branch of a cost centre, the commission stamped on
// the titles, and the save and deletion that carry the "RT" titles along.
#include "receivables/receita.h"

#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"

#include <gtest/gtest.h>

using testedinheiro::cadeiaConsistente;

// The end of a branch is the highest code that can lie under it: levels that are filled stay, and
// empty ones become nines to their full width. A range from the code to this end then covers the
// whole branch.
TEST(RegrasReceita, FimDoRamoPorNivelPreenchido)
{
    // The last level has three digits, so it becomes 999 where the others become 99. A code with
    // all levels filled is its own end. The underscores of an input mask count as empty, just like
    // spaces.
    const struct {
        const char* codigo;
        const char* fim;
    } casos[] = {{"03.  .  .  .   ", "03.99.99.99.999"}, {"03.01.  .  .   ", "03.01.99.99.999"},
                 {"03.01.02.  .   ", "03.01.02.99.999"}, {"03.01.02.04.   ", "03.01.02.04.999"},
                 {"03.01.02.04.005", "03.01.02.04.005"}, {"03.01.__.__.___", "03.01.99.99.999"}};
    for (const auto& c : casos)
        EXPECT_EQ(FimRamoPlanoContas(QString::fromUtf8(c.codigo)), QString::fromUtf8(c.fim)) << c.codigo;
}

TEST(RegrasReceita, CodigoDigitadoContinuaORamo)
{
    // The typed code goes into the first empty level of the branch: "02" typed under 03.01 becomes
    // 03.01.02.
    EXPECT_EQ(CodigoPlanoContasNoRamo(QStringLiteral("03.01.  .  .   "), QStringLiteral("02.  .  .  .   ")),
              QStringLiteral("03.01.02.  .   "));
    // Digits without dots are split by level width, so "0105" fills two levels after 03.
    EXPECT_EQ(CodigoPlanoContasNoRamo(QStringLiteral("03.  .  .  .   "), QStringLiteral("0105")),
              QStringLiteral("03.01.05.  .   "));
    // No branch: the text typed.
    EXPECT_EQ(CodigoPlanoContasNoRamo(QString(), QStringLiteral("04.01.  .  .   ")), QStringLiteral("04.01.  .  .   "));
}

// The commission type decides the base, the amount and the status stamped on a title.
TEST(RegrasReceita, ComissaoPorTipo)
{
    // Each title is worth 400 in a revenue of 1000. "Fatura" pays 5% of the title, 20, credited at
    // once unless the rate is 0. The first-instalment type pays 5% of the whole revenue, 50, on
    // instalment 1 only, and is credited once that title's balance is 0. The other settlement
    // types leave the invoice commission at 0.
    const struct {
        const char* tipo;
        double comissao;
        int seq;
        double saldo;
        bool altera;
        double base, fatura;
        const char* status;
    } casos[] = {
        {"Fatura", 5, 2, 400, true, 400, 20, "Creditado"},
        {"Fatura", 0, 1, 400, true, 400, 0, ""},
        {"Liquidação 1ª Parcela", 5, 1, 400, true, 1000, 50, ""},
        {"Liquidação 1ª Parcela", 5, 1, 0, true, 1000, 50, "Creditado"},
        {"Liquidação 1ª Parcela", 5, 2, 400, true, 400, 0, ""},
        {"Liquidação", 5, 1, 400, true, 400, 0, ""},
        {"Liquidação Integral", 5, 2, 400, true, 400, 0, ""},
        {"", 5, 1, 400, false, 0, 0, ""},
    };
    for (const auto& c : casos) {
        // The fixed 400 is the title's value and 1000 the revenue's. With an empty type, altera is
        // false and the remaining fields keep their empty values.
        const ComissaoTituloReceita r = ComissaoTituloDaReceita(QString::fromUtf8(c.tipo), c.comissao, c.seq, 400,
                                                                c.saldo, 1000);
        SCOPED_TRACE(std::string(c.tipo) + " seq " + std::to_string(c.seq));
        EXPECT_EQ(r.altera, c.altera);
        EXPECT_DOUBLE_EQ(r.baseComissaoLiquidacao, c.base);
        EXPECT_DOUBLE_EQ(r.valorComissaoFatura, c.fatura);
        EXPECT_EQ(r.statusComissaoFatura, QString::fromUtf8(c.status));
    }
    // The prefix and 60 letters exceed the limit, so the reference is cut to 50 characters.
    EXPECT_EQ(ReferenciaReceita(7, QString(60, QLatin1Char('X'))).size(), 50);
}

namespace {

// The fixed day that the station clock returns in these tests, also used as the date of revenues,
// titles and payments.
const QDate HojeReceita(2024, 6, 30);
constexpr int ClienteReceitaA = 61;
constexpr int ClienteReceitaB = 62;
// These two numbers must match the accounts that SetUp inserts with the literals 1 and 9.
constexpr int CaixaReceita = 1;
constexpr int AdiantamentoReceita = 9;

// The tables compared before and after a refused or failed operation. A table that the save or the
// deletion starts to write must be added here, or a partial change in it would go unnoticed.
const QStringList TabelasReceita = {QStringLiteral("RECEITA"),    QStringLiteral("RECEBER"),
                                    QStringLiteral("IT_RECEBER"), QStringLiteral("IT_CONTA"),
                                    QStringLiteral("CONTA"),      QStringLiteral("IT_RECEBER_OCORRENCIA_TITULO")};

} // namespace

// Revenues are saved and deleted through production code, while their titles are inserted directly
// so that each test controls values and instalments.
class Receita : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // The clock is replaced for the whole process, so TearDown has to restore it or later
        // tests would run on this date.
        DefinirRelogioEstacao([] { return QDateTime(HojeReceita, QTime(9, 0)); });
        for (int c : {ClienteReceitaA, ClienteReceitaB})
            executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'CLIENTE')",
                     {{"E", EmpresaAtual}, {"C", c}});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', 'Caixa', 0)",
                 {{"E", EmpresaAtual}});
        // The account type matters: on deletion, a payment into an advance account is reversed the
        // opposite way from one into cash.
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 9, 'ADIANT', "
                 "'Adiantamento Cliente', 0)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
                 "'Financeiro')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO OCORRENCIA_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'PROTESTO')",
                 {{"E", EmpresaAtual}});
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    // A valid new revenue that the tests alter one field at a time. To edit an existing one, the
    // caller clears novo and fills in the number and the previous customer.
    PedidoReceita pedido(int cliente)
    {
        PedidoReceita p;
        p.dataLancamento = HojeReceita;
        p.emissao = HojeReceita;
        p.valor = 1000;
        p.descricao = QStringLiteral("ALUGUEL");
        p.cliente = cliente;
        p.representante = 3;
        p.comissao = 5;
        p.tipoComissao = QStringLiteral("Fatura");
        p.planoContas = QStringLiteral("03.01.01.01.001");
        return p;
    }
    // If the save throws, the commit is never reached; the tests on refusals rely on this to find
    // the data unchanged.
    int gravar(const PedidoReceita& p)
    {
        db::Transaction tr(banco);
        const int n = GravarReceita(tr, p).item;
        tr.commit();
        return n;
    }
    // The title is linked to its revenue by document "RT", the customer and the number. It starts
    // unpaid, without commission or a real reference, so any such stamp seen later came from the
    // save.
    void titulo(int cliente, int numero, int seq, double valor)
    {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, SALDO_LIQUIDO, VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, VALOR_DESPESA, "
                 "JUROS_PENDENTES, TAXA_JUROS_MENSAL, REFERENCIA) VALUES (:E, 'RT', :C, :N, 1, :S, :EM, :V, :VALOR, "
                 ":VALOR, :VALOR, 0, 0, 0, 0, 0, 0, 'RT')",
                 {{"E", EmpresaAtual}, {"C", cliente}, {"N", numero}, {"S", seq}, {"EM", HojeReceita},
                  {"V", HojeReceita.addDays(30 * seq)}, {"VALOR", valor}});
    }
    // Pays through production code, so the account entries and balances are written too. The title
    // is read in the same transaction because the payment carries the title as last read; value()
    // throws if it doesn't exist.
    void pagar(int cliente, int numero, int seq, double valor, int conta)
    {
        db::Transaction tr(banco);
        const Titulo t = LerTitulo(tr, {QStringLiteral("RT"), cliente, numero, 1, seq}).value();
        PedidoLinha p;
        p.lido = t;
        p.linha.data = HojeReceita;
        p.linha.valor = valor;
        p.linha.conta = conta;
        p.linha.formaPagamento = 1;
        GravarLinhaTitulo(tr, p);
        tr.commit();
    }
    // The extra condition is appended as it stands and must begin with " AND ".
    QString contar(const QString& tabela, const QString& condicao = {})
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E%2").arg(tabela, condicao),
                   {{"E", EmpresaAtual}});
    }
};

// Without payments, a change of customer carries the titles and their occurrences along. Once
// something has been paid, customer and value are locked.
TEST_P(Receita, TrocaDeClienteLevaTitulosEOcorrenciasERecusaComPagamento)
{
    const int n = gravar(pedido(ClienteReceitaA));
    EXPECT_EQ(n, 1);
    titulo(ClienteReceitaA, n, 1, 600);
    titulo(ClienteReceitaA, n, 2, 400);
    executar("INSERT INTO IT_RECEBER_OCORRENCIA_TITULO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, "
             "VALOR, OCORRENCIA_TITULO) VALUES (:E, 'RT', :C, :N, 1, 1, 1, :D, 5, 1)",
             {{"E", EmpresaAtual}, {"C", ClienteReceitaA}, {"N", n}, {"D", HojeReceita}});
    // An edit needs the customer and the value from before it, because the titles are still stored
    // under the old customer.
    PedidoReceita p = pedido(ClienteReceitaB);
    p.novo = false;
    p.numero = n;
    p.lastCliente = ClienteReceitaA;
    p.lastValor = 1000;
    EXPECT_EQ(gravar(p), n);
    EXPECT_EQ(contar("RECEBER", QStringLiteral(" AND CLIENTE = %1").arg(ClienteReceitaB)), "2");
    EXPECT_EQ(contar("IT_RECEBER_OCORRENCIA_TITULO", QStringLiteral(" AND CLIENTE = %1").arg(ClienteReceitaB)), "1");
    // Re-stamped: reference, invoice commission per title.
    EXPECT_EQ(ler("SELECT REFERENCIA FROM RECEBER WHERE EMPRESA = :E AND SEQ = 2", {{"E", EmpresaAtual}}),
              "RT 1 - ALUGUEL");
    EXPECT_EQ(ler("SELECT VALOR_COMISSAO_FATURA FROM RECEBER WHERE EMPRESA = :E AND SEQ = 2", {{"E", EmpresaAtual}}),
              "20");

    // A partial payment of 100 on one title is enough to lock the whole revenue.
    pagar(ClienteReceitaB, n, 1, 100, CaixaReceita);
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasReceita, EmpresaAtual);
    // Each refusal changes only one field against the stored revenue, so the message proves which
    // rule stopped it.
    const struct {
        int cliente;
        double valor;
        const char* mensagem;
    } recusas[] = {{ClienteReceitaA, 1000, "Impossível alterar o Cliente da Receita."},
                   {ClienteReceitaB, 900, "Impossível alterar o Valor da Receita."}};
    for (const auto& r : recusas) {
        PedidoReceita outra = pedido(r.cliente);
        outra.novo = false;
        outra.numero = n;
        outra.valor = r.valor;
        outra.lastCliente = ClienteReceitaB;
        outra.lastValor = 1000;
        try {
            gravar(outra);
            // Reached only if the save was accepted. Without it, a missing refusal would pass
            // unnoticed.
            ADD_FAILURE() << r.mensagem;
        } catch (const ErroReceber& e) {
            // Only the end is compared; the message may begin with other text.
            EXPECT_TRUE(e.mensagem().endsWith(QString::fromUtf8(r.mensagem))) << e.mensagem().toStdString();
        }
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasReceita, EmpresaAtual), antes);
}

TEST_P(Receita, ComissaoEmpenhadaRecusaAlteracao)
{
    const int n = gravar(pedido(ClienteReceitaA));
    titulo(ClienteReceitaA, n, 1, 1000);
    // The status is set directly in the database. No payment exists and the customer stays the
    // same, so the refusal can only come from the committed commission.
    executar("UPDATE RECEBER SET TIPO_COMISSAO = 'Fatura', STATUS_COMISSAO_FATURA = 'Empenhado' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    PedidoReceita p = pedido(ClienteReceitaA);
    p.novo = false;
    p.numero = n;
    p.lastCliente = ClienteReceitaA;
    EXPECT_THROW(gravar(p), ErroReceber);
    EXPECT_EQ(ler("SELECT STATUS_COMISSAO_FATURA FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "Empenhado");
}

// Deleting a revenue reverses each payment in its account before the titles go, and does all of it
// or nothing.
TEST_P(Receita, ExclusaoEstornaCadaPagamentoEFalhaNoMeioNaoMudaNada)
{
    const int n = gravar(pedido(ClienteReceitaA));
    titulo(ClienteReceitaA, n, 1, 600);
    titulo(ClienteReceitaA, n, 2, 400);
    // One payment into cash and one into the advance account, because the two are reversed in
    // opposite directions.
    pagar(ClienteReceitaA, n, 1, 200, CaixaReceita);
    pagar(ClienteReceitaA, n, 2, 100, AdiantamentoReceita);
    {
        db::Transaction tr(banco);
        EXPECT_EQ(QuantidadePagamentosReceita(tr, ClienteReceitaA, n), 2);
        tr.commit();
    }
    // A failure while the second title goes leaves everything as it was.
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasReceita, EmpresaAtual);
    {
        // The simulated failure lives only in this block, so it is gone when the real deletion
        // runs below.
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("RECEBER"), EmpresaAtual, 2);
        db::Transaction tr(banco);
        // By the second title the first has already been handled. The rollback must undo that as
        // well, which the snapshot confirms.
        EXPECT_ANY_THROW(ExcluirReceita(tr, n));
        tr.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasReceita, EmpresaAtual), antes);

    db::Transaction tr(banco);
    const ResultadoReceber r = ExcluirReceita(tr, n);
    tr.commit();
    // One log entry covers the deletion of all the titles, not one for each.
    ASSERT_EQ(r.logs.size(), 1);
    EXPECT_EQ(r.logs[0].observacao, QStringLiteral("Exclusão dos Títulos"));
    for (const QString& t : {QStringLiteral("RECEITA"), QStringLiteral("RECEBER"), QStringLiteral("IT_RECEBER")})
        EXPECT_EQ(contar(t), "0") << t.toStdString();
    // One reversal per payment: "estorno receita" on the cash, "estorno despesa" on the advance account.
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaReceita), 0.0);
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, AdiantamentoReceita), 0.0);
    // Two payments and two reversals. The account keeps the original entries and gets opposite
    // ones, so its history survives while the balance returns to 0.
    EXPECT_EQ(contar("IT_CONTA"), "4");
    // A balance of 0 could hide entries that disagree with each other, so the chain of entries is
    // checked in both accounts.
    for (int c : {CaixaReceita, AdiantamentoReceita})
        EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, c));
}

KELMARIS_ON_BOTH_ENGINES(Receita);
