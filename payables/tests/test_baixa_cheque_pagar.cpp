// Paying a supplier's titles with cheques: the walk of the cheques over the
// titles as a table, then the run on a real database: company cheques left
// pending, customers' cheques passed on and posted once each, the excess as
// interest, change or advance, a failed step keeping nothing, and two
// stations passing on one cheque.
#include "payables/baixa_cheque_pagar.h"
#include "payables/telas_payables.h"
#include "treasury/cheques_recebidos.h"
#include "payables/umov_contas_pagar_baixa_titulo_com_cheque_emitido.h"
#include "treasury/cheques_emitidos.h"
#include "payables/umov_contas_pagar_baixa_titulo_com_cheque_recebido.h"
#include "receivables/uselecao_cheque_recebido_valor_maior_saldo.h"
#include "frames/menu_principal.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include "payables/globais_pagar.h"
#include "payables/lista_pagar.h"
#include "treasury/titulos_pagar.h"
#include "services/lancamento_conta.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"

namespace testechequespagar {

// SetUp pins the station clock to this day. The tests also write it out as text, as '2024-06-10'
// in the SQL and 10062024 typed on the screens, so moving it means changing those literals too.
const QDate Hoje(2024, 6, 10);
// The codes from here to FormaRecebido are repeated as plain numbers inside the SQL of the tests,
// such as FORNECEDOR = 40, CONTA = 3 or FORMA_PAGAMENTO = 8. A code changed here alone leaves
// those queries counting nothing.
constexpr int Fornecedor = 40;
constexpr int ContaBanco = 3;
constexpr int ContaCheques = 5;
constexpr int ContaTroco = 9;
constexpr int ContaAdiantamento = 12;
constexpr int FormaEmitido = 7;
constexpr int FormaRecebido = 8;

using Op = OpcaoValorMaior;
using Tipo = TipoChequePagar;

// One step of the plan cut down to what the tests compare. cheque and titulo are zero-based
// positions in the lists given to the planner, not record numbers. valor includes juro: {1, 0, 60,
// 20, 0} is the second cheque giving its whole 60 to the first title, 40 of it against the balance
// and 20 as interest.
struct Parte {
    int cheque, titulo;
    double valor, juro, desconto;
    // Compares the doubles exactly, which holds because the amounts in the table are whole
    // numbers. Rows with cents that come out of a calculation would need a tolerance.
    friend bool operator==(const Parte&, const Parte&) = default;
};

// Keeps the planner's order, so the comparison with the expected parts also fixes the sequence in
// which cheques and titles are walked.
std::vector<Parte> partes(const PlanoChequesPagar& p)
{
    std::vector<Parte> r;
    for (const ParteChequePagar& x : p.partes)
        r.push_back({x.cheque, x.titulo, x.valor, x.juro, x.desconto});
    return r;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Parte.
// Without it a failed comparison would show the parts as raw bytes.
void PrintTo(const Parte& p, std::ostream* os)
{
    *os << "{" << p.cheque << "," << p.titulo << "," << p.valor << "," << p.juro << "," << p.desconto << "}";
}

// Exercises the planner alone, with no database: balances, cheques, discount and answers go in,
// parts and excesses come out. The rules on who gets the discount, the interest and the excess are
// fixed here; the later tests check that they reach the tables.
TEST(RegrasChequesPagar, CaminhoDosChequesPelosTitulos)
{
    const struct {
        const char* caso;
        Tipo tipo;
        QList<double> saldos;
        QList<double> cheques;
        // One discount for the whole run, spent on the titles in order. With titles of 60 and 50,
        // a cheque of 100 and 10 of discount, the first title takes the 10 and 50 of the cheque,
        // and the second takes the other 50. With titles of 5 and 100, the first is closed by 5 of
        // discount and no money, so 90 and the remaining 5 go to the second, which keeps 5 open.
        double desconto;
        // The answers to the excess, given beforehand. A row that leaves this empty must raise no
        // question at all, which includes a cheque of 50 with no title to pay.
        QList<EscolhaExcedentePagar> escolhas;
        // The choice changes the part itself. Two cheques of 60 on a title of 100 leave 20 over:
        // as interest the second part stays at 60 with 20 of juro, as change or advance it shrinks
        // to 40 and the 20 goes to the excesses. Interest lands on the first title the cheque
        // passes: with 30 and 50 paid by 100, the parts are 50 with 20 of interest, then 50.
        std::vector<Parte> esperado;
        double troco; // sum of the change and advances
    } casos[] = {
        {"um cheque paga um título", Tipo::Emitido, {100}, {100}, 0, {}, {{0, 0, 100, 0, 0}}, 0},
        {"um cheque paga dois títulos", Tipo::Emitido, {50, 50}, {100}, 0, {}, {{0, 0, 50, 0, 0}, {0, 1, 50, 0, 0}}, 0},
        {"dois cheques de 60, juros", Tipo::Emitido, {100}, {60, 60}, 0, {{Op::Juros, 0}},
         {{0, 0, 60, 0, 0}, {1, 0, 60, 20, 0}}, 0},
        {"dois cheques de 60, troco", Tipo::Emitido, {100}, {60, 60}, 0, {{Op::Troco, ContaTroco}},
         {{0, 0, 60, 0, 0}, {1, 0, 40, 0, 0}}, 20},
        {"terceiros: dois de 60, juros", Tipo::Recebido, {100}, {60, 60}, 0, {{Op::Juros, 0}},
         {{0, 0, 60, 0, 0}, {1, 0, 60, 20, 0}}, 0},
        {"terceiros: dois de 60, adiantamento", Tipo::Recebido, {100}, {60, 60}, 0, {{Op::Adiantamento, 0}},
         {{0, 0, 60, 0, 0}, {1, 0, 40, 0, 0}}, 20},
        {"cheque de 90 e desconto de 10", Tipo::Emitido, {100}, {90}, 10, {}, {{0, 0, 90, 0, 10}}, 0},
        {"desconto gasto no primeiro título", Tipo::Recebido, {60, 50}, {100}, 10, {},
         {{0, 0, 50, 0, 10}, {0, 1, 50, 0, 0}}, 0},
        {"desconto maior que o título o fecha", Tipo::Emitido, {5, 100}, {90}, 10, {},
         {{0, 0, 0, 0, 5}, {0, 1, 90, 0, 5}}, 0},
        {"excesso no primeiro título que o cheque passa", Tipo::Emitido, {30, 50}, {100}, 0, {{Op::Juros, 0}},
         {{0, 0, 50, 20, 0}, {0, 1, 50, 0, 0}}, 0},
        // A cheque left once the titles are paid lands on the last one paid.
        {"cheque depois dos títulos, juros", Tipo::Emitido, {50}, {50, 30}, 0, {{Op::Juros, 0}},
         {{0, 0, 50, 0, 0}, {1, 0, 30, 30, 0}}, 0},
        {"cheque depois dos títulos, troco", Tipo::Recebido, {50}, {50, 30}, 0, {{Op::Troco, ContaTroco}},
         {{0, 0, 50, 0, 0}}, 30},
        {"nenhum título", Tipo::Emitido, {}, {50}, 0, {}, {}, 0},
    };
    // The planner takes the total balance as an argument of its own beside the titles, so it is
    // summed here from the same list to keep the two in agreement.
    for (const auto& c : casos) {
        QList<TituloChequePagar> titulos;
        double saldo = 0;
        for (double s : c.saldos) {
            titulos << TituloChequePagar{s};
            saldo += s;
        }
        const PlanoChequesPagar p = PlanejarChequesPagar(c.tipo, titulos, c.cheques, saldo, c.desconto, c.escolhas);
        // A filled pedido means the plan stopped to ask about an excess. Every row carries the
        // answer it needs, so none may stop.
        EXPECT_FALSE(p.pedido.has_value()) << c.caso;
        EXPECT_EQ(partes(p), c.esperado) << c.caso;
        double troco = 0;
        for (const ExcedenteChequePagar& e : p.excedentes) {
            troco += e.valor;
            // Only change is checked for its destination account; an advance is answered with
            // account 0 in the table.
            if (e.opcao == Op::Troco)
                EXPECT_EQ(e.contaTroco, ContaTroco) << c.caso;
        }
        EXPECT_DOUBLE_EQ(troco, c.troco) << c.caso;
    }

    // Without an answer the plan stops at the excess and says which.
    const PlanoChequesPagar p =
        PlanejarChequesPagar(Tipo::Emitido, {TituloChequePagar{100}}, {60, 60}, 100, 0, {});
    // ASSERT and not EXPECT, because the lines below dereference the optional. The first cheque
    // leaves 40 of the 100 open, so the one at position 1 goes over by 60 - 40 = 20.
    ASSERT_TRUE(p.pedido.has_value());
    EXPECT_EQ(p.pedido->cheque, 1);
    EXPECT_DOUBLE_EQ(p.pedido->valor, 20);
}

// The check made before anything is planned or written: it returns the field to blame and the
// message, both empty when the settlement may go on. Here too no database is needed.
TEST(RegrasChequesPagar, ConferenciaDoBaixar)
{
    const struct {
        const char* caso;
        Tipo tipo;
        int cheques;
        bool conta, data;
        // The discount has to fit in what the cheques leave open. With a balance of 100 and 90 in
        // cheques the limit is 10, so 15 is refused and 10 passes. Cheques that reach or pass the
        // balance leave no room, so even 5 is refused, while 120 without a discount goes on and
        // its excess is settled later.
        double saldo, total, desconto;
        const char* campo; // "" when it goes on
        // Only the beginning of the message is compared, so each row stays valid whatever amounts
        // or lines follow it.
        const char* inicio;
    } casos[] = {
        {"sem cheques", Tipo::Emitido, 0, true, true, 100, 0, 0, "DBGrid1", "Não existem cheques"},
        {"data inválida", Tipo::Emitido, 1, true, false, 100, 100, 0, "edtdata_baixa", "Data da Baixa Inválida"},
        {"conta dos cheques", Tipo::Recebido, 1, false, true, 100, 100, 0, "edtconta", "Conta Corrente / Caixa"},
        {"pago igual ao saldo com desconto", Tipo::Emitido, 1, true, true, 100, 100, 5, "edtdesconto",
         "Impossível Lançar Juros e Desconto"},
        {"pago acima do saldo com desconto", Tipo::Recebido, 1, true, true, 100, 120, 5, "edtdesconto",
         "Impossível Lançar Juros e Desconto"},
        {"desconto grande demais", Tipo::Emitido, 1, true, true, 100, 90, 15, "edtdesconto",
         "O Valor do Desconto não pode ser maior que R$ 10,00"},
        {"desconto que fecha o saldo", Tipo::Emitido, 1, true, true, 100, 90, 10, "", ""},
        {"acima do saldo sem desconto", Tipo::Recebido, 2, true, true, 100, 120, 0, "", ""},
    };
    for (const auto& c : casos) {
        const ConferenciaChequesPagar r =
            ConferirBaixaChequesPagar(c.tipo, c.cheques, c.conta, c.data, c.saldo, c.total, c.desconto);
        EXPECT_EQ(r.campo, QString::fromUtf8(c.campo)) << c.caso;
        if (*c.inicio)
            EXPECT_TRUE(r.erro.startsWith(QString::fromUtf8(c.inicio))) << c.caso << ": " << r.erro.toStdString();
        else
            EXPECT_TRUE(r.erro.isEmpty()) << c.caso << ": " << r.erro.toStdString();
    }
    // The refusal of interest together with a discount spells out its figures on several lines.
    // Five pieces mean four carriage returns, and the interest shown is 120 - 100 = 20,00. The
    // blanks that align the column are part of the comparison.
    const ConferenciaChequesPagar r = ConferirBaixaChequesPagar(Tipo::Emitido, 1, true, true, 100, 120, 5);
    EXPECT_EQ(r.erro.split(QLatin1Char('\r')).size(), 5);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("Total dos Juros      ==>        20,00"))) << r.erro.toStdString();
}

// Gives each test a small company: a bank account, a cheques' account, an account for change, an
// advance account of the supplier, the supplier and two payment forms. The helpers build titles,
// cheques and orders, run the settlement in a transaction of its own and read back what was
// stored.
class ChequesPagar : public TesteComModulo {
protected:
    // The base class goes first, since the inserts and the posting below run on the database it
    // prepares.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(Hoje, QTime(10, 15)); });
        // The two waits are globals that apply to whatever runs next in the process. TearDown puts
        // them back through ReiniciarEsperaRegistro.
        PrimeiraEsperaRegistroMs = 20;
        PrazoEsperaRegistroMs = 3000;
        // A person of 0 is stored as null, so only the advance account belongs to someone, the
        // supplier. All the accounts start at zero.
        for (const auto& [codigo, tipo, pessoa] :
             {std::tuple{ContaBanco, "Conta Corrente", 0}, std::tuple{ContaCheques, "Caixa", 0},
              std::tuple{ContaTroco, "Caixa", 0}, std::tuple{ContaAdiantamento, "Adiantamento Fornecedor", Fornecedor}})
            executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, PESSOA, SALDO) VALUES (:E, :C, "
                     "'CONTA', :T, :P, 0)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"T", QString::fromUtf8(tipo)},
                      {"P", pessoa > 0 ? QVariant(pessoa) : QVariant()}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'FORNECEDOR')",
                 {{"E", EmpresaAtual}, {"C", Fornecedor}});
        for (const auto& [forma, descricao] : {std::pair{FormaEmitido, "CHEQUE"}, std::pair{FormaRecebido, "TERCEIROS"}})
            executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, :C, :D, "
                     "'Financeiro')",
                     {{"E", EmpresaAtual}, {"C", forma}, {"D", QString::fromLatin1(descricao)}});
        // An opening entry of 1000 in the cheques' account, made through the program's own posting
        // so that entry and balance agree. The expected balances start from it: 880 after two
        // cheques of 60, 870 after one of 130, 900 after one of 100.
        db::Transaction tr(banco, db::readCommittedNoWait());
        LancarContaCorrente(tr, ContaCheques, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        tr.commit();
    }
    // Undoes the process-wide state before the base class closes down: the fixed clock, the waits
    // and the payables' globals would otherwise carry over to the next test.
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        ReiniciarGlobaisPagar();
        TesteComModulo::TearDown();
    }
    // Inserts a title and reads it back in the same transaction, so the order carries it as the
    // database holds it, the way a screen would have read it. The key varies only in the number,
    // so each title of a test needs its own.
    TituloPagar titulo(int numero, double valor, const QDate& vencimento)
    {
        TituloPagarNovo t;
        t.empresa = EmpresaAtual;
        t.chave = {QStringLiteral("NF"), Fornecedor, numero, QStringLiteral("1"), 1};
        t.emissao = Hoje.addDays(-30);
        t.vencimento = vencimento;
        t.valor = valor;
        t.referencia = QStringLiteral("NF %1").arg(numero);
        db::Transaction tr(banco, db::readCommittedNoWait());
        InserirTituloPagar(tr, t);
        const TituloPagar r = *LerTituloPagar(tr, t.chave);
        tr.commit();
        return r;
    }
    // Writes a pending cheque straight into its table, without posting its arrival to any account.
    // The printed cheque number is 500 plus the record number, so record 1 is cheque 501; this
    // keeps the two apart in the messages and histories checked later.
    int chequeRecebido(int numero, double valor, int conta = ContaCheques)
    {
        executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, VALOR, "
                 "STATUS, CONTA_CORRENTE, TITULAR) VALUES (:E, :N, 1, '10', '20', :C, :V, 'Pendente', :K, 'FULANO')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"C", 500 + numero}, {"V", valor}, {"K", conta}});
        return numero;
    }
    // The parts of an order common to both kinds of cheque. The cheques, the answers for an excess
    // and the advances are left to each test. conta is the cheques' account even for company
    // cheques, which bring their own bank account with them.
    PedidoChequesPagar pedido(Tipo tipo, const QList<TituloPagar>& lidos)
    {
        PedidoChequesPagar p;
        p.tipo = tipo;
        p.fornecedor = Fornecedor;
        p.lidos = lidos;
        p.data = Hoje;
        p.conta = ContaCheques;
        p.formaPagamento = tipo == Tipo::Emitido ? FormaEmitido : FormaRecebido;
        p.referencia = QStringLiteral("FORNECEDOR ( 40 )");
        return p;
    }
    // A company cheque drawn on the bank account, dated today and fifteen days ahead, 25/06/2024.
    // The fields are filled by position, so a change in the order of the struct has to be followed
    // here.
    static ChequeEmitidoBaixaPagar emitido(int folha, double valor)
    {
        return {0, ContaBanco, {}, folha, Hoje, Hoje.addDays(15), valor};
    }
    // The settlement leaves commit and rollback to its caller. Here a failure rolls back and is
    // thrown on, so a test can expect the error and then compare the tables with their state
    // before the run.
    ResultadoChequesPagar baixar(const PedidoChequesPagar& p)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            const ResultadoChequesPagar r = BaixarChequesPagar(tr, p);
            tr.commit();
            return r;
        } catch (...) {
            tr.rollback();
            throw;
        }
    }
    // A column name can't be a bound parameter, so it is put into the text; the company and the
    // number are bound. The title is looked up by number alone, which is enough while each test
    // gives its titles different numbers.
    QString pagar(const QString& coluna, int numero)
    {
        return ler(QStringLiteral("SELECT %1 FROM PAGAR WHERE EMPRESA = :E AND NUMERO = :N").arg(coluna),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    // Binds the company only, so the SQL passed in must use :E and no other parameter.
    int contar(const QString& sql) { return ler(sql, {{"E", EmpresaAtual}}).toInt(); }
    // The tables compared before and after a refused run. A table missing from this list could
    // keep a leftover row with no test noticing, so one newly written by the settlement belongs
    // here.
    const QStringList Tabelas{"PAGAR", "IT_PAGAR", "IT_PAGAR_CHEQUE_RECEBIDO", "CHEQUE_EMITIDO", "CHEQUE_RECEBIDO",
                              "IT_CONTA", "CONTA", "ADIANTAMENTO_PAGAMENTO"};
};

// One cheque of 100 over two titles of 50 gives two items that share a single cheque record. The
// items carry account 3, the cheque's own, not account 5 of the order.
TEST_P(ChequesPagar, ChequeDaEmpresaPendenteSemLancamento)
{
    const TituloPagar a = titulo(1, 50, Hoje);
    const TituloPagar b = titulo(2, 50, Hoje.addDays(5));
    PedidoChequesPagar p = pedido(Tipo::Emitido, {a, b});
    p.emitidos = {emitido(900, 100)};
    const ResultadoChequesPagar r = baixar(p);
    ASSERT_EQ(r.itens.size(), 2);
    // The record number is given by the run, so it is taken from the result and not assumed.
    const int numero = r.emitidos.at(0).numero;
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E AND CHEQUE_EMITIDO = "
                     + QString::number(numero) + " AND VALOR = 50 AND FORMA_PAGAMENTO = 7 AND CONTA = 3"),
              2);
    // The cheque holds its whole 100, while its note names only the first of the two titles it
    // pays.
    EXPECT_EQ(ler("SELECT STATUS || '|' || CAST(TOTAL AS NUMERIC(15, 2)) || '|' || FORNECEDOR || '|' || OBSERVACAO FROM CHEQUE_EMITIDO "
                  "WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              QStringLiteral("Pendente|100.00|40|FORNECEDOR(NF-1)"));
    EXPECT_EQ(pagar("SALDO", 1).toDouble(), 0);
    EXPECT_EQ(pagar("SALDO", 2).toDouble(), 0);
    // The clearing debits the bank account later: nothing moved now.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 3"), 0);

    // The same leaf again is refused, with nothing kept.
    const TituloPagar c = titulo(3, 10, Hoje);
    // Same bank account and same leaf 900, now on a fresh title with a balance of its own, so the
    // repeated leaf is the one thing left to refuse.
    p = pedido(Tipo::Emitido, {c});
    p.emitidos = {emitido(900, 10)};
    const QStringList antes = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);
    EXPECT_THROW(baixar(p), ErroPagar);
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), antes);
}

// Two cheques of 60 on a title of 100: the first pays 60, the second 40, and its other 20 enters
// the change account. Nothing counts as interest, on the items or on the title.
TEST_P(ChequesPagar, ExcessoDoChequeDaEmpresaComoTroco)
{
    const TituloPagar a = titulo(1, 100, Hoje);
    PedidoChequesPagar p = pedido(Tipo::Emitido, {a});
    p.emitidos = {emitido(901, 60), emitido(902, 60)};
    p.escolhas = {{Op::Troco, ContaTroco}};
    baixar(p);
    EXPECT_EQ(ler("SELECT LIST(CAST(VALOR AS NUMERIC(15, 2)) || '/' || CAST(JURO AS NUMERIC(15, 2)), ' ') FROM (SELECT VALOR, JURO FROM IT_PAGAR WHERE EMPRESA = :E "
                  "ORDER BY ITEM)",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("60.00/0.00 40.00/0.00"));
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, ContaTroco), 20);
    // The history names leaf 902, the cheque that went over, and not the first one of the run.
    EXPECT_EQ(ler("SELECT HISTORICO FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 9", {{"E", EmpresaAtual}}),
              QStringLiteral("Troco referente Pagamento com Cheque maior Nº 902"));
    EXPECT_EQ(pagar("JURO", 1).toDouble(), 0);

    // A change account that does not exist stops the run.
    const TituloPagar b = titulo(2, 100, Hoje);
    p = pedido(Tipo::Emitido, {b});
    // 130 on a title of 100 leaves 30 for account 77, which is not registered. The cheque and the
    // title are good by themselves, so the snapshot shows that neither was kept.
    p.emitidos = {emitido(903, 130)};
    p.escolhas = {{Op::Troco, 77}};
    const QStringList antes = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);
    EXPECT_THROW(baixar(p), ErroPagar);
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), antes);
}

// The same 60 and 60 on 100, now with customers' cheques and the excess as interest. The second
// item keeps its 60 with 20 of interest, and both cheques change hands at face value.
TEST_P(ChequesPagar, ChequesDeTerceirosRepassadosELancadosUmaVez)
{
    const TituloPagar a = titulo(1, 100, Hoje);
    PedidoChequesPagar p = pedido(Tipo::Recebido, {a});
    p.recebidos = {chequeRecebido(1, 60), chequeRecebido(2, 60)};
    p.escolhas = {{Op::Juros, 0}};
    baixar(p);
    EXPECT_EQ(ler("SELECT LIST(CHEQUE_RECEBIDO || ':' || CAST(VALOR AS NUMERIC(15, 2)) || '/' || CAST(JUROS AS NUMERIC(15, 2)), ' ') FROM (SELECT * FROM "
                  "IT_PAGAR_CHEQUE_RECEBIDO WHERE EMPRESA = :E ORDER BY ITEM)",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("1:60.00/0.00 2:60.00/20.00"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND STATUS = 'Repassado' AND "
                     "DESTINATARIO = 'O MESMO' AND FORNECEDOR = 40 AND DATA_BAIXA = '2024-06-10'"),
              2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E AND FORMA_PAGAMENTO = 8 AND CONTA = 5"), 2);
    // Each cheque leaves its account once, at its whole value.
    EXPECT_EQ(ler("SELECT LIST(CAST(DEBITO AS NUMERIC(15, 2)), ' ') FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 5 AND DEBITO > 0",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("60.00 60.00"));
    EXPECT_EQ(ler("SELECT FIRST 1 HISTORICO FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 5 AND DEBITO > 0",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("Pagamento Cheque Nº 501 Títular..: FULANO"));
    // 1000 - 60 - 60 = 880: the excess was taken as interest, so nothing came back to any account.
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, ContaCheques), 880);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, ContaCheques));

    // Passed on: refused by the next run; so is a cheque listed twice and
    // one held in another account.
    const TituloPagar b = titulo(2, 100, Hoje);
    // Cheque 3 is good and lies in the account named by the order; cheque 4 lies in the change
    // account.
    chequeRecebido(3, 30);
    chequeRecebido(4, 30, ContaTroco);
    const QStringList antes = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);
    // In the lists {3, 3} and {3, 4} the first cheque would pass alone, so refusing the second
    // must also leave cheque 3 pending. One snapshot after the loop is enough, as anything kept by
    // one of the three runs would still show.
    for (const QList<int>& cheques : {QList<int>{1}, QList<int>{3, 3}, QList<int>{3, 4}}) {
        p = pedido(Tipo::Recebido, {b});
        p.recebidos = cheques;
        EXPECT_THROW(baixar(p), ErroPagar) << cheques.size();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), antes);
    // A cheque a pending deposit holds stays with the deposit, named.
    executar("INSERT INTO DEPOSITO_CHEQUE_RECEBIDO (EMPRESA, NUMERO, CONTA, STATUS) VALUES (:E, 77, 3, 'Pendente')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_DEPOSITO_CHEQUE_RECEBIDO (EMPRESA, NUMERO, SEQ, CHEQUE_RECEBIDO) VALUES (:E, 77, 1, 3)",
             {{"E", EmpresaAtual}});
    p = pedido(Tipo::Recebido, {b});
    p.recebidos = {3};
    // Caught by hand because the text matters: it has to name deposit 77. A run that goes through
    // is reported as a failure instead of slipping by.
    try {
        baixar(p);
        ADD_FAILURE() << "a cheque of a pending deposit was passed on";
    } catch (const ErroPagar& e) {
        EXPECT_TRUE(e.mensagem().endsWith("já se encontra no Depósito de Cheques Nº 77, ainda pendente. Verifique..."))
            << e.mensagem().toStdString();
    }
    EXPECT_EQ(pagar("SALDO", 2), "100");
}

// A cheque of 130 on a title of 100: the item is 100 with no interest and the other 30 becomes an
// advance to the supplier.
TEST_P(ChequesPagar, ExcessoComoAdiantamentoDoFornecedor)
{
    const TituloPagar a = titulo(1, 100, Hoje);
    PedidoChequesPagar p = pedido(Tipo::Recebido, {a});
    p.recebidos = {chequeRecebido(1, 130)};
    p.escolhas = {{Op::Adiantamento, 0}};
    // The advance needs what the answer alone doesn't carry: the supplier's advance account and
    // the name.
    AdiantamentoPagar adiantamento;
    adiantamento.contaAdiantamento = ContaAdiantamento;
    adiantamento.nomeFornecedor = QStringLiteral("FORNECEDOR");
    p.adiantamentos = {adiantamento};
    const ResultadoChequesPagar r = baixar(p);
    ASSERT_EQ(r.adiantamentos.size(), 1);
    EXPECT_EQ(pagar("SALDO", 1).toDouble(), 0);
    EXPECT_EQ(ler("SELECT CAST(VALOR AS NUMERIC(15, 2)) || '/' || CAST(JURO AS NUMERIC(15, 2)) FROM IT_PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringLiteral("100.00/0.00"));
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, ContaAdiantamento), 30);
    // The cheque leaves at its face value, 1000 - 130 = 870, and not at the 100 the title took.
    // The 30 appears only in the advance account.
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, ContaCheques), 870);
}

// A customer's cheque above the supplier's title: its face value left the
// cheques' account and the excess came back as change or went into a
// supplier advance. Taking the cheque back, or its return by the supplier,
// leaves every account, the title and the advances as before the payment.
TEST_P(ChequesPagar, DesfazerORepasseComExcessoDeixaTudoComoAntes)
{
    RegistrarTelasPayables();
    const struct {
        const char* nome;
        Op opcao;
        bool devolvido; // returned by the supplier, bounced, instead of taken back
    } casos[] = {
        {"troco, estorno", Op::Troco, false},
        {"troco, devolução", Op::Troco, true},
        {"adiantamento, estorno", Op::Adiantamento, false},
        {"adiantamento, devolução", Op::Adiantamento, true},
    };
    // The four cases share one database, so each takes a title and a cheque of its own. Balances
    // are compared with those read at the start of the case, because the returned cheques leave
    // the cheques' account lower for the next one.
    int numero = 1;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const TituloPagar a = titulo(numero, 100, Hoje);
        // Balances as text with two decimals, so that lists compare exactly. The order is relied
        // on below: position 0 is the cheques' account.
        const auto saldos = [&] {
            QStringList r;
            for (int c : {ContaCheques, ContaTroco, ContaAdiantamento})
                r << QString::number(testedinheiro::saldoConta(banco, EmpresaAtual, c), 'f', 2);
            return r;
        };
        const QStringList antes = saldos();
        const QString adiantamentos =
            ler("SELECT COUNT(*) FROM ADIANTAMENTO_PAGAMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        PedidoChequesPagar p = pedido(Tipo::Recebido, {a});
        const int cheque = chequeRecebido(numero, 130);
        p.recebidos = {cheque};
        p.escolhas = {{caso.opcao, caso.opcao == Op::Troco ? ContaTroco : 0}};
        AdiantamentoPagar adiantamento;
        adiantamento.contaAdiantamento = ContaAdiantamento;
        adiantamento.nomeFornecedor = QStringLiteral("FORNECEDOR");
        p.adiantamentos = {adiantamento};
        baixar(p);
        ASSERT_EQ(pagar("SALDO", numero).toDouble(), 0);
        // Makes sure that the payment moved money. Without this, an undo that did nothing after a
        // payment that did nothing would pass.
        ASSERT_NE(saldos(), antes);
        db::Transaction tr(banco, db::readCommittedNoWait());
        if (caso.devolvido)
            DevolverChequeRepassado(tr, cheque, QStringLiteral("SEM FUNDOS"));
        else
            EstornarChequeRepassado(tr, cheque, QStringLiteral("DEVOLVIDO PELO FORNECEDOR"));
        tr.commit();
        EXPECT_EQ(pagar("SALDO", numero).toDouble(), 100);
        // A returned cheque also leaves the account it arrived on: the arrival
        // this fixture never posted comes out of the cheques' account.
        QStringList depois = antes;
        // Position 0 is the cheques' account, which drops by the 130 of the cheque. Through the
        // four cases it ends at 1000, 870, 870 and 740.
        if (caso.devolvido)
            depois[0] = QString::number(antes[0].toDouble() - 130, 'f', 2);
        EXPECT_EQ(saldos(), depois);
        EXPECT_EQ(ler("SELECT COUNT(*) FROM ADIANTAMENTO_PAGAMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
                  adiantamentos);
        // Equal balances could still hide entries that don't add up in sequence, so each account's
        // chain is checked after every undo.
        for (int c : {ContaCheques, ContaTroco, ContaAdiantamento})
            EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, c)) << c;
        numero++;
    }
}

// One cheque of 100 over two titles of 50, broken at the second item, when part of the work is
// already written. The caller's rollback must take all of it back.
TEST_P(ChequesPagar, FalhaNoMeioNadaGuarda)
{
    const TituloPagar a = titulo(1, 50, Hoje);
    const TituloPagar b = titulo(2, 50, Hoje.addDays(1));
    chequeRecebido(1, 100);
    const QStringList antes = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);
    // Both kinds run over the same titles and cheques. This works only because the first run
    // leaves nothing behind, so the second starts from the same snapshot.
    for (const Tipo tipo : {Tipo::Emitido, Tipo::Recebido}) {
        PedidoChequesPagar p = pedido(tipo, {a, b});
        // The order is given both cheques in each round; tipo alone decides which list the
        // settlement uses.
        p.emitidos = {emitido(910, 100)};
        p.recebidos = {1};
        // The second title's item fails: the first title, the cheque and the posting go back too.
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("IT_PAGAR"), EmpresaAtual, 2);
        // The error comes from the write that was made to fail and not from a business rule, so
        // its type is left open.
        EXPECT_ANY_THROW(baixar(p));
        EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), antes);
    }
}

// Drives both screens as a user would, from the typed cheques to the stored items. The first half
// pays with customers' cheques and takes the excess as interest; the second pays with a company
// cheque and a discount.
TEST_P(ChequesPagar, TelasDosCheques)
{
    testsupport::ScriptedDialogs d;
    concederAcesso({"frmmov_contas_pagar_baixa_titulo_com_cheque_recebido",
                    "frmmov_contas_pagar_baixa_titulo_com_cheque_emitido"});
    // The payment forms 7 and 8 of the company's parameters. They have to be stored before
    // AbrirParametrosEmpresa reads them, as the items are later looked up by those numbers.
    executar("INSERT INTO PARSIS (EMPRESA, FORMA_PAGAMENTO_CHEQUE_EMITIDO, FORMA_PAGAMENTO_CHEQUE_RECEBIDO) VALUES (:E, "
             "7, 8)",
             {{"E", EmpresaAtual}});
    AbrirParametrosEmpresa();
    const TituloPagar a = titulo(1, 100, Hoje);
    chequeRecebido(1, 60);
    chequeRecebido(2, 60);
    // The screens take no arguments: supplier, titles and total balance reach them through these
    // globals, which must be set before the form is built and must agree with each other.
    FornecedorAtual = Fornecedor;
    TitulosBaixaChequesPagar = {a};
    SaldoTitulos = 100;
    {
        Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido tela;
        telasteste::mostrar(tela);
        EXPECT_EQ(tela.edtsaldo->text(), QStringLiteral("100,00"));
        // Each cheque's number typed, and Enter lists it.
        for (const char* numero : {"1", "2"}) {
            telasteste::entrar(tela.edtnumero, QString::fromLatin1(numero));
            // The digit typed is also the count expected: after "1" the list holds one cheque,
            // after "2" it holds two.
            EXPECT_EQ(tela.cheques().size(), numero[0] - '0') << numero;
        }
        // The same cheque again is refused.
        d.answerOk();
        telasteste::entrar(tela.edtnumero, QStringLiteral("2"));
        EXPECT_EQ(d.lastText(), QStringLiteral("O Cheque informado já se encontra na lista. Verifique..."));
        EXPECT_EQ(tela.cheques().size(), 2);
        EXPECT_EQ(tela.DBGrid1->rowCount(), 2);
        EXPECT_EQ(tela.edttotal->text(), QStringLiteral("120,00"));
        // The account is the one holding the cheques.
        EXPECT_EQ(tela.edtconta->text(), QStringLiteral("5"));
        // A discount with cheques above the balance is refused.
        d.answerOk();
        // The click comes straight from the discount field, so the field is left and the button
        // pressed in one move. With 120 in cheques against 100, any discount is refused and the
        // screen stays open.
        telasteste::digitarESair(tela.edtdesconto, QStringLiteral("5,00"), telasteste::Saida::Clique, tela.btnbaixar);
        EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Impossível Lançar Juros e Desconto")));
        EXPECT_TRUE(tela.isVisible());
        // Queued before the click, because the dialog is modal and the click doesn't return until
        // it closes. The cast to a reference throws if another dialog turns up in its place.
        d.onDialog([](QDialog& dialogo) {
            auto& excesso = dynamic_cast<Tfrmselecao_cheque_recebido_valor_maior_saldo&>(dialogo);
            EXPECT_EQ(excesso.cbjuros->text(), QStringLiteral("Considerar valor a maior como Juros Pagos"));
            excesso.cbjuros->click();
            excesso.voltar();
            return int(QDialog::Accepted);
        });
        // The discount is cleared first; the same click then gets past the check and reaches the
        // question about the 20 in excess.
        telasteste::digitarESair(tela.edtdesconto, QString(), telasteste::Saida::Clique, tela.btnbaixar);
    }
    EXPECT_EQ(ler("SELECT LIST(CAST(JUROS AS NUMERIC(15, 2)), ' ') FROM (SELECT JUROS FROM IT_PAGAR_CHEQUE_RECEBIDO WHERE "
                  "EMPRESA = :E ORDER BY DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM)",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("0.00 20.00"));
    EXPECT_EQ(pagar("SALDO", 1).toDouble(), 0);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E AND FORMA_PAGAMENTO = 8", {{"E", EmpresaAtual}}), "2");

    // Company cheques: typed row by row, left pending; no copy asked for.
    const TituloPagar b = titulo(2, 80, Hoje);
    // Replaces the title already paid, so the second screen opens on this one alone; the balance
    // beside it changes too.
    TitulosBaixaChequesPagar = {b};
    SaldoTitulos = 80;
    {
        Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido tela;
        telasteste::mostrar(tela);
        // The row typed field by field; Enter in "Valor" lists it.
        telasteste::digitarESair(tela.edtconta_cheque, QString::number(ContaBanco), telasteste::Saida::Tab);
        telasteste::digitarESair(tela.edtnumero_cheque, QStringLiteral("777"), telasteste::Saida::Tab);
        // Dates are typed as bare digits, without the slashes, and stand for 25/06/2024.
        telasteste::digitarESair(tela.edtvencimento, QStringLiteral("25062024"), telasteste::Saida::Tab);
        telasteste::entrar(tela.edtvalor, QStringLiteral("70,00"));
        ASSERT_EQ(tela.cheques().size(), 1);
        // The answer must be waiting before the click, since the question about a copy appears
        // while the click is still running. The 70 of the cheque and the 10 of discount close the
        // title of 80.
        d.answer(ui::Button::No);
        telasteste::digitarESair(tela.edtdesconto, QStringLiteral("10,00"), telasteste::Saida::Clique, tela.btnbaixar);
        EXPECT_EQ(d.lastText(), QStringLiteral("Desejas imprimir uma cópia do(s) Cheque(s)?"));
    }
    EXPECT_EQ(ler("SELECT CAST(VALOR AS NUMERIC(15, 2)) || '/' || CAST(DESCONTO AS NUMERIC(15, 2)) || '/' || "
                  "FORMA_PAGAMENTO FROM IT_PAGAR WHERE EMPRESA = :E AND NUMERO = 2",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("70.00/10.00/7"));
    EXPECT_EQ(pagar("SALDO", 2).toDouble(), 0);
    EXPECT_EQ(ler("SELECT STATUS FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND NUMERO_CHEQUE = 777", {{"E", EmpresaAtual}}),
              QStringLiteral("Pendente"));
    // The list is global, so it is emptied for whoever opens a payment screen next.
    TitulosBaixaChequesPagar.clear();
}

// "Baixar" with a company cheque typed in the row and not entered: it goes
// in first, as Enter in "Valor" takes it, and the run pays with it; one the
// row refuses stops the run, told, with the cheque still on screen; one
// without a registered account is named as not entered.
TEST_P(ChequesPagar, BaixarLancaOChequeDigitado)
{
    testsupport::ScriptedDialogs d;
    concederAcesso({"frmmov_contas_pagar_baixa_titulo_com_cheque_emitido"});
    executar("INSERT INTO PARSIS (EMPRESA, FORMA_PAGAMENTO_CHEQUE_EMITIDO, FORMA_PAGAMENTO_CHEQUE_RECEBIDO) VALUES (:E, "
             "7, 8)",
             {{"E", EmpresaAtual}});
    AbrirParametrosEmpresa();
    const TituloPagar a = titulo(1, 80, Hoje);
    FornecedorAtual = Fornecedor;
    TitulosBaixaChequesPagar = {a};
    SaldoTitulos = 80;
    // One screen lives through the whole test, so what a refusal leaves typed and listed is what
    // the next step starts from.
    Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido tela;
    telasteste::mostrar(tela);
    // The row as a user types it, field by field; Enter in "Valor" enters it.
    const auto digitarCheque = [&tela](const QString& conta, const QString& numero, const QString& vencimento,
                                       const QString& valor, bool enter) {
        telasteste::entrar(tela.edtconta_cheque, conta);
        telasteste::entrar(tela.edtnumero_cheque, numero);
        telasteste::entrar(tela.edtemissao, QStringLiteral("10062024"));
        telasteste::entrar(tela.edtvencimento, vencimento);
        if (enter) {
            telasteste::entrar(tela.edtvalor, valor);
        } else {
            tela.edtvalor->setFocus();
            telasteste::digitar(tela.edtvalor, valor);
        }
    };
    // The issued cheques as "number|value" lines. An empty list after a refusal shows that the
    // cheque already listed, 801, was not settled alone.
    const auto emitidos = [this] {
        return linhas("SELECT NUMERO_CHEQUE, CAST(VALOR AS INTEGER) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E "
                      "ORDER BY NUMERO_CHEQUE",
                      {{"E", EmpresaAtual}});
    };
    digitarCheque(QString::number(ContaBanco), QStringLiteral("801"), QStringLiteral("25062024"),
                  QStringLiteral("50,00"), true);
    ASSERT_EQ(tela.cheques().size(), 1);

    // No due date: refused as Enter refuses it; nothing settled.
    digitarCheque(QString::number(ContaBanco), QStringLiteral("802"), QString(), QStringLiteral("30,00"), false);
    d.answerOk();
    telasteste::clicar(tela.btnbaixar);
    EXPECT_EQ(d.lastText(), QStringLiteral("Vencimento do Cheque não Informado. Verifique..."));
    EXPECT_TRUE(tela.isVisible());
    // The typed value is still there after the refusal, so the user corrects the date without
    // typing the row again.
    EXPECT_EQ(tela.edtvalor->text(), QStringLiteral("30,00"));
    EXPECT_EQ(pagar("SALDO", 1).toDouble(), 80);

    // An account not on file is refused where it was typed (F3 registers
    // it), the typing kept; "Baixar" meets the same refusal, the row stays
    // typed and nothing is settled.
    const QString contaRecusada =
        QString::fromUtf8("O código 99 não está cadastrado em Conta. Verifique...\r\nF3 - Abre tela de cadastro");
    // The account is left empty here so that the next step can type it alone and leave it with
    // Tab, which triggers the refusal at that field.
    digitarCheque(QString(), QStringLiteral("802"), QStringLiteral("25062024"), QStringLiteral("30,00"), false);
    // Forgets the dialogs already shown, so the counts below start at zero: one for leaving the
    // field and a second for the button.
    d.clear();
    d.answerOk();
    telasteste::digitarESair(tela.edtconta_cheque, QStringLiteral("99"), telasteste::Saida::Tab);
    // Runs the pending events before the messages are counted and the focus is read, so neither is
    // looked at halfway.
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), contaRecusada);
    EXPECT_EQ(QApplication::focusWidget(), tela.edtconta_cheque);
    d.answerOk();
    telasteste::clicar(tela.btnbaixar);
    QApplication::processEvents();
    // Exactly one more message: the button repeats the refusal once and doesn't add a second
    // notice of its own.
    EXPECT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.lastText(), contaRecusada);
    EXPECT_EQ(tela.edtconta_cheque->text(), QStringLiteral("99"));
    EXPECT_EQ(tela.edtnumero_cheque->text(), QStringLiteral("802"));
    EXPECT_TRUE(tela.isVisible());
    EXPECT_EQ(pagar("SALDO", 1).toDouble(), 80);
    EXPECT_TRUE(emitidos().isEmpty());

    // No account: the cheque is named as not entered; nothing settled.
    d.clear();
    d.answerOk();
    // Only typed over, without leaving the field, so it is the button that finds the row without
    // an account.
    telasteste::digitar(tela.edtconta_cheque, QString());
    telasteste::clicar(tela.btnbaixar);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Cheque digitado não foi lançado.\r") + MensagemContaItemPagar);
    EXPECT_TRUE(tela.isVisible());
    EXPECT_EQ(pagar("SALDO", 1).toDouble(), 80);
    EXPECT_TRUE(emitidos().isEmpty());

    // Whole: it goes with the first, and the title is paid by both.
    digitarCheque(QString::number(ContaBanco), QStringLiteral("802"), QStringLiteral("25062024"),
                  QStringLiteral("30,00"), false);
    d.answer(ui::Button::No); // no copy of the cheques
    telasteste::clicar(tela.btnbaixar);
    EXPECT_EQ(d.lastText(), QStringLiteral("Desejas imprimir uma cópia do(s) Cheque(s)?"));
    // The screen closes only on success; after each refusal above it was still visible.
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(emitidos(), (QStringList{QStringLiteral("801|50"), QStringLiteral("802|30")}));
    EXPECT_EQ(pagar("SALDO", 1).toDouble(), 0);
    TitulosBaixaChequesPagar.clear();
}

// The settlement's cheques go to the cheque printer once: while the first
// prints, another station's pending-print run takes the second; that one is
// not printed here again, the user is told, and it stays for that station.
TEST_P(ChequesPagar, AChequeAnotherStationIsPrintingIsNotPrintedAgain)
{
    testsupport::ScriptedDialogs d;
    concederAcesso({"frmmov_contas_pagar_baixa_titulo_com_cheque_emitido"});
    executar("INSERT INTO PARSIS (EMPRESA, FORMA_PAGAMENTO_CHEQUE_EMITIDO, UTILIZA_IMPRESSORA_CHEQUE, "
             "IMPRIME_CHEQUE_NO_LANCAMENTO) VALUES (:E, 7, '2', '2')",
             {{"E", EmpresaAtual}});
    AbrirParametrosEmpresa();
    const TituloPagar b = titulo(2, 80, Hoje);
    FornecedorAtual = Fornecedor;
    TitulosBaixaChequesPagar = {b};
    SaldoTitulos = 80;
    // The numbers that reach the printer, in order. Cheque 778 must never appear here.
    QList<int> impressos;
    // A transaction from a second station that stays open during the whole settlement, so its hold
    // on cheque 778 lasts until the rollback below.
    db::Transaction outra(outraEstacao(), db::readCommittedNoWait());
    const ImpressoraChequeEmitido padrao = ImpressoraChequesEmitidos();
    // Takes the printer's place and plays the other station at the same time. While 777 prints, it
    // marks 778 as taken in the open transaction. Under read committed that update finds the row
    // only if the settlement is already committed when printing starts.
    ImpressoraChequesEmitidos() = [&](const ChequeAImprimir& c, const QString&) {
        impressos << c.numeroCheque;
        // Another station's pending-print run takes the next cheque meanwhile.
        db::Query q(outra, "UPDATE CHEQUE_EMITIDO SET IMPRESSO = '2' WHERE EMPRESA = :E AND NUMERO_CHEQUE = 778 "
                           "AND IMPRESSO = '1'");
        q.setInt("E", EmpresaAtual);
        q.execute();
        return true;
    };
    {
        Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido tela;
        telasteste::mostrar(tela);
        // Each row as a user types it; Enter in "Valor" enters it.
        for (const char* numero : {"777", "778"}) {
            telasteste::entrar(tela.edtconta_cheque, QString::number(ContaBanco));
            telasteste::entrar(tela.edtnumero_cheque, QString::fromLatin1(numero));
            telasteste::entrar(tela.edtemissao, QStringLiteral("10062024"));
            telasteste::entrar(tela.edtvencimento, QStringLiteral("25062024"));
            telasteste::entrar(tela.edtvalor, QStringLiteral("40,00"));
        }
        ASSERT_EQ(tela.cheques().size(), 2);
        // The answers are used up in the order in which the dialogs appear, so they are queued
        // before the click. The closing OK dismisses the notice about cheque 778.
        d.answer(ui::Button::No).answer(ui::Button::Yes).answer(ui::Button::Yes).answerOk();
        telasteste::clicar(tela.btnbaixar);
    }
    // The replacement captures locals of this test by reference, so the original printer goes back
    // before they end.
    ImpressoraChequesEmitidos() = padrao;
    // Gives cheque 778 back with IMPRESSO at '1', which is why the last check expects 778=1: this
    // station never marked it itself.
    outra.rollback();
    TitulosBaixaChequesPagar.clear();
    EXPECT_EQ(impressos, QList<int>{777});
    EXPECT_EQ(d.lastText(), QStringLiteral("O Cheque Nº 778 já foi impresso ou está sendo impresso em outra estação."));
    EXPECT_EQ(ler("SELECT LIST(NUMERO_CHEQUE || '=' || IMPRESSO) FROM (SELECT NUMERO_CHEQUE, IMPRESSO FROM "
                  "CHEQUE_EMITIDO WHERE EMPRESA = :E ORDER BY NUMERO_CHEQUE)",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("777=2,778=1"));
}

// Runs each test of this fixture on both database engines. The two-station race is kept out of it,
// in the fixture below.
KELMARIS_ON_BOTH_ENGINES(ChequesPagar);

// Adds nothing to its parent. A parameterized suite is instantiated by its name, so a separate
// name lets the race run on the server engine alone.
class ChequesPagarServidor : public ChequesPagar {};

// Two settlements for different titles want the same cheque. The titles don't collide, so the
// cheque is the only thing that can stop the second.
TEST_P(ChequesPagarServidor, UmChequeRepassadoPorDuasBaixas)
{
    const TituloPagar a = titulo(1, 100, Hoje);
    const TituloPagar b = titulo(2, 100, Hoje);
    chequeRecebido(1, 100);
    PedidoChequesPagar pa = pedido(Tipo::Recebido, {a});
    pa.recebidos = {1};
    PedidoChequesPagar pb = pedido(Tipo::Recebido, {b});
    pb.recebidos = {1};
    {
        // The first settlement is written but not committed when the helper receives it, so the
        // second runs into a change still in progress. The title found paid afterwards shows that
        // the first one did get committed.
        db::Transaction ta(banco, db::readCommittedNoWait());
        BaixarChequesPagar(ta, pa);
        const std::string erro =
            testedinheiro::corridaDuasEstacoes(ta, [&](db::Transaction& tb) { BaixarChequesPagar(tb, pb); });
        // The loser must be told which record already used the cheque, and not just get a locking
        // error from the database.
        EXPECT_NE(erro.find("já foi lançado no registro Nº 1"), std::string::npos) << erro;
    }
    EXPECT_EQ(pagar("SALDO", 1).toDouble(), 0);
    EXPECT_EQ(pagar("SALDO", 2).toDouble(), 100);
    // 1000 - 100 = 900: the cheque was taken out of the account once, although two runs asked for
    // it.
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, ContaCheques), 900);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, ContaCheques));
}

// The server engine only, with engineName giving the readable part of the test names.
INSTANTIATE_TEST_SUITE_P(Servidor, ChequesPagarServidor, ::testing::Values(::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace testechequespagar

#include "payables/filtro_pagar.h"

namespace testefiltropagar {

// Turns the fields of the search screen into conditions. The values arrive as the user sees them,
// with day first and a decimal comma, and leave as typed values kept apart from the SQL text.
TEST(FiltroPagar, CondicoesDosCampos)
{
    OpcoesFiltroPagar o;
    o.fornecedor = QStringLiteral("40");
    o.emissaoInicial = QStringLiteral("05/06/2024");
    // The empty date mask counts as no date. With only the first date filled, the filter covers
    // that day: from 05/06 up to, but not including, 06/06.
    o.emissaoFinal = QStringLiteral("__/__/____");
    o.vencimentoInicial = QStringLiteral("01/06/2024");
    o.vencimentoFinal = QStringLiteral("30/06/2024");
    o.numeroDocumento = QStringLiteral("12' OR 1=1");
    // The dot groups thousands and the comma marks decimals, so this becomes 1234.5.
    o.valorParcela = QStringLiteral("1.234,50");
    o.fatura = true;
    const FiltroPesquisaEstruturado f = MontarFiltroPagar(o);
    QStringList textos;
    // Column, operator and value joined in one text, so a single comparison covers the conditions
    // and their order.
    for (const CondicaoPesquisa& c : f.condicoes)
        textos << c.coluna + c.operador + c.valor.toString();
    // Only the first date: that whole day; the last day whole. A number
    // that is no number: no condition.
    EXPECT_EQ(textos, QStringList({"P.FORNECEDOR=40", "P.EMISSAO>=2024-06-05T00:00:00.000",
                                   "P.EMISSAO<2024-06-06T00:00:00.000", "P.VENCIMENTO>=2024-06-01T00:00:00.000",
                                   "P.VENCIMENTO<2024-07-01T00:00:00.000",
                                   "P.VALOR=1234.5", "P.CONFIRMACAO_RECEBIMENTO_FATURA=2"}));
    // The generated SQL must hold parameter names and none of the values. Finding 2024 or 1234 in
    // the text would mean that a field was written into the command instead of being bound.
    const QString sql = CondicoesSqlFiltro(f);
    EXPECT_FALSE(sql.contains(QLatin1String("2024"))) << sql.toStdString();
    EXPECT_FALSE(sql.contains(QLatin1String("1234"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QLatin1String(":FILTRO_"))) << sql.toStdString();
    EXPECT_TRUE(MontarFiltroPagar({}).vazio());
    OpcoesFiltroPagar invalida;
    // February has no day 31, so the range has no valid start, and the good final date beside it
    // adds no condition alone. A value of 0,00 counts as not filled in, so the whole filter comes
    // out empty.
    invalida.emissaoInicial = QStringLiteral("31/02/2024");
    invalida.emissaoFinal = QStringLiteral("01/03/2024");
    invalida.valorParcela = QStringLiteral("0,00");
    EXPECT_TRUE(MontarFiltroPagar(invalida).vazio());
}

} // namespace testefiltropagar
