// Freight bills conferred into the carrier's "FF" titles and entry registers
// with their payable titles on a real database: the bills read by number
// under the carrier's CNPJ root, the save in one transaction (a failure
// leaves the bills and their own titles), two stations drawing two numbers;
// the register's hand-over to the payment condition, the refresh of its
// titles, its deletion with payments reversed, and its lookup and printout.
#include "payables/condicao_pagamento_pagar.h"
#include "treasury/baixa_pagar.h"
#include "treasury/titulos_pagar.h"
#include "platform/db/query.h"
#include "purchase_invoice/conferencia_conhecimento_frete.h"
#include "purchase_invoice/registro_entrada_banco.h"
#include "services/lancamento_conta.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"

#include <QRegularExpression>

#include <thread>

namespace registro_teste {

// SetUp makes this the station's date. The conferral header uses the same day, with a due date of
// 10/07/2024, which is where the 30 days in the expected "FF" titles come from.
const QDate HojeRegistro(2024, 6, 10);
constexpr int TransportadoraFF = 50; // a supplier, as carriers' invoices are paid
constexpr int Filial = 51;
// Both CNPJs share the root 11.222.333 and differ only in the branch and check digits, so a bill
// stored under one branch can be looked up with the CNPJ of the other.
const QString CnpjMatriz = QStringLiteral("11.222.333/0001-81");
const QString CnpjFilial = QStringLiteral("11.222.333/0002-62");
constexpr int CaixaRegistro = 1;
constexpr int BancoRegistro = 2;
constexpr int DinheiroRegistro = 1;
constexpr int ChequeRegistro = 2;
constexpr int FornecedorRegistro = 40;

} // namespace registro_teste

using namespace registro_teste;

// Rows shown one a line when a comparison fails.
static void PrintTo(const QStringList& l, std::ostream* os) { *os << '\n' << l.join(QStringLiteral("\n")).toStdString(); }

// Tests start from the same small company: suppliers, two accounts holding 1000.00 each, two
// payment forms and a stopped clock. The helpers that go through the module work in a transaction
// of their own that ends before they return, so a test never holds locks left by one of them. A
// test that has to watch a failure or a wait opens its transaction itself. The expected balances
// and whole-table row counts below depend on this starting state.
class RegistroEntradaBanco : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // Station time stands still at 10/06/2024 10:15, so no expected value depends on the day
        // the tests run.
        DefinirRelogioEstacao([] { return QDateTime(HojeRegistro, QTime(10, 15)); });
        // The contention tests hold rows for a moment in one transaction while another wants them.
        // The 300 ms hold in the two-station test has to stay well below the 5000 set here.
        PrimeiraEsperaRegistroMs = 20;
        PrazoEsperaRegistroMs = 5000;
        const QVariantMap e{{"E", EmpresaAtual}};
        // Supplier 40 pays for the registers and 50 and 51 are the two branches of the carrier. 41
        // and 42 have no CNPJ and serve the lookup test, which needs "SILVA" inside two names and
        // a third name sorting before them.
        for (const auto& [codigo, nome, cnpj] :
             {std::tuple{TransportadoraFF, "TRANSPORTES MATRIZ", CnpjMatriz}, std::tuple{Filial, "TRANSPORTES FILIAL", CnpjFilial},
              std::tuple{FornecedorRegistro, "JOSE DA SILVA", QStringLiteral("529.982.247-25")},
              std::tuple{41, "MARIA SILVANA", QString()}, std::tuple{42, "ANTONIO", QString()}})
            executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, :C, :N, :CNPJ)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"N", QString::fromLatin1(nome)}, {"CNPJ", cnpj}});
        for (const auto& [codigo, descricao] : {std::pair{CaixaRegistro, "CAIXA"}, std::pair{BancoRegistro, "BANCO"}})
            executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, :C, :D, "
                     "'Conta Corrente', 0)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromLatin1(descricao)}});
        for (int forma : {DinheiroRegistro, ChequeRegistro})
            executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, :C, 'F', "
                     "'Financeiro')",
                     {{"E", EmpresaAtual}, {"C", forma}});
        auto& p = ParsisEmpresaAtual();
        // The settings tie the forms just inserted to their roles, cash being 1 and the company's
        // own cheque 2. The received-cheque test adds a third form and its setting for itself.
        p.definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, DinheiroRegistro);
        p.definir(parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_EMITIDO, ChequeRegistro);
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The accounts are created with a balance of 0 and reach 1000 through these opening
        // postings, so the balance and the account's rows agree from the start. The deletion test
        // checks both after its reversal.
        LancarContaCorrente(tr, CaixaRegistro, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        LancarContaCorrente(tr, BancoRegistro, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        tr.commit();
    }
    // The clock and the wait times are globals that outlive the fixture, so they are put back
    // here; otherwise the next test in the program would run with this date and these waits.
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        TesteComModulo::TearDown();
    }

    // A freight-bill entry with its own open "NF" title.
    void conhecimento(int numero, int nota, double total, const QString& conta, int fornecedor = TransportadoraFF,
                      const QString& tipo = QStringLiteral("Compra"), const QString& serie = QStringLiteral("1"))
    {
        // The entry starts as 'Pendente' with no conferral number, the state the failure tests
        // expect to find again. The CNPJ is stored on the entry itself: the head office's for
        // supplier 50, the branch's for any other supplier passed in. ICMS is 12% of the total, so
        // a bill of 30 carries 3.60.
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, CNPJ_CPF_FORNECEDOR, NOTA, SERIE, EMISSAO, TOTAL, "
                 "PLANO_CONTAS, TIPO_NOTA_CONHECIMENTO_FRETE, STATUS_CONHECIMENTO_FRETE, ALIQUOTA_ICMS, BASE_ICMS, "
                 "VALOR_ICMS) VALUES (:E, :N, :F, :CNPJ, :NOTA, :S, '2024-06-01', :T, :PC, :TIPO, 'Pendente', 12, :T, "
                 ":ICMS)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"F", fornecedor},
                  {"CNPJ", fornecedor == TransportadoraFF ? CnpjMatriz : CnpjFilial}, {"NOTA", nota}, {"T", total},
                  {"PC", conta}, {"TIPO", tipo}, {"ICMS", total * 0.12}, {"S", serie}});
        db::Transaction tr(banco, db::readCommittedNoWait());
        TituloPagarNovo t;
        t.empresa = EmpresaAtual;
        // The title takes the bill's own number and series with sequence 1. The payment test
        // rebuilds this same key to pay bill 502, so the two must stay in step.
        t.chave = {QStringLiteral("NF"), fornecedor, nota, serie, 1};
        t.emissao = QDate(2024, 6, 1);
        t.vencimento = QDate(2024, 7, 1);
        t.valor = total;
        t.planoContas = conta;
        InserirTituloPagar(tr, t);
        tr.commit();
    }
    // Only the discount varies between the tests. FAT-77 returns as the tail of the reference "FF
    // 1 - FAT-77" in the expected titles.
    conferencia_frete::CabecalhoConferencia cabecalho(double desconto)
    {
        return {TransportadoraFF, QDate(2024, 6, 10), QDate(2024, 7, 10), QStringLiteral("FAT-77"), desconto};
    }
    // Returns one line for each number asked, in the same order. A bill not found marks the test
    // as failed but its line is still appended, so indexes such as linhas[0] keep pointing at the
    // bill asked for.
    QList<conferencia_frete::LinhaConferencia> lerConhecimentos(const QList<int>& notas, const QString& cnpj = CnpjMatriz)
    {
        QList<conferencia_frete::LinhaConferencia> r;
        db::Transaction tr(banco, db::readCommittedNoWait());
        for (int n : notas) {
            const auto l = conferencia_frete::LerConhecimentoFrete(tr, n, cnpj);
            EXPECT_TRUE(l.encontrado) << n << l.mensagem.toStdString();
            r << l.linha;
        }
        tr.commit();
        return r;
    }
    // The conferral and its commit as a user would see them, giving back the number drawn. If the
    // save throws, the commit is not reached and the exception goes on to the test, so this helper
    // suits only conferrals expected to succeed.
    int conferir(const QList<conferencia_frete::LinhaConferencia>& linhas, double desconto)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const int n = conferencia_frete::GravarConferenciaFrete(tr, cabecalho(desconto), linhas);
        tr.commit();
        return n;
    }
    // Amounts are cast to two decimals so that they compare as plain text, and a missing cost
    // centre reads as 0. Ordering by number and sequence makes the list comparable as a whole.
    QStringList titulos(const QString& documento)
    {
        return linhas("SELECT NUMERO, SEQ, FORNECEDOR, CAST(VALOR AS NUMERIC(15,2)), CAST(SALDO AS NUMERIC(15,2)), "
                      "PLANO_CONTAS, REFERENCIA, EMISSAO, VENCIMENTO, DIAS, COALESCE(CENTRO_CUSTO, 0) FROM PAGAR "
                      "WHERE EMPRESA = :E AND DOCUMENTO = :D ORDER BY NUMERO, SEQ",
                      {{"E", EmpresaAtual}, {"D", documento}});
    }
    QStringList estadoConhecimentos()
    {
        // A bill not yet conferred has no conferral number and shows 0, as in "301|Pendente|0".
        return linhas("SELECT NOTA, STATUS_CONHECIMENTO_FRETE, COALESCE(NUMERO_CONHECIMENTO_FRETE, 0) FROM ENTRADA "
                      "WHERE EMPRESA = :E ORDER BY NOTA",
                      {{"E", EmpresaAtual}});
    }
    // Folds both outcomes into one string: the refusal message, or "<encontrado CNPJ>" with the
    // CNPJ of the bill actually taken. The CNPJ matters because the bill found may belong to
    // another branch than the one asked for.
    QString mensagemLeitura(int nota, const QString& cnpj = CnpjMatriz)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const auto l = conferencia_frete::LerConhecimentoFrete(tr, nota, cnpj);
        tr.commit();
        return l.encontrado ? QStringLiteral("<encontrado %1>").arg(l.linha.cnpjCpf) : l.mensagem;
    }

    // Register 12 of scale ticket 345 with two items (10.00 and 20.50).
    void registro(int numero = 12, int fornecedor = FornecedorRegistro)
    {
        executar("INSERT INTO REGISTRO_ENTRADA (EMPRESA, NUMERO, EMISSAO, TICKET_BALANCA, FORNECEDOR, PLANO_CONTAS, "
                 "CENTRO_CUSTO, SITUACAO_TITULO) VALUES (:E, :N, '2024-06-05', '345', :F, '03.01.02.00.001', 4, 2)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"F", fornecedor}});
        // The two items add up to 30.50, the amount the tests then split into instalments, cash or
        // cheques.
        for (const auto& [seq, valor] : {std::pair{1, 10.0}, std::pair{2, 20.5}})
            executar("INSERT INTO IT_REGISTRO_ENTRADA (EMPRESA, NUMERO, SEQ, PRODUTO, PESO_BRUTO, PESO_TARA, "
                     "PESO_LIQUIDO_FINAL, VALOR_UNITARIO, VALOR_TOTAL) VALUES (:E, :N, :S, 1, 2, 1, 1, :V, :V)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"V", valor}});
    }
    // A register that does not exist gives no value; the expectation then fails and an empty
    // document is returned, so the test goes on without dereferencing nothing.
    DocumentoTitulosPagar documento(int numero = 12)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const auto d = registro_entrada::PrepararTitulosRegistro(tr, numero);
        tr.commit();
        EXPECT_TRUE(d.has_value());
        return d.value_or(DocumentoTitulosPagar{});
    }
    void condicao(const DocumentoTitulosPagar& doc, const PedidoCondicaoPagar& p)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        GravarCondicaoPagamentoPagar(tr, doc, p);
        tr.commit();
    }
    QList<RegistroLogPagar> excluir(int numero = 12)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const auto logs = registro_entrada::ExcluirRegistroEntrada(tr, numero);
        tr.commit();
        return logs;
    }
    // Gives the refusal's text, or "<excluido>" when the deletion went through, which no expected
    // message equals. The transaction is rolled back in both cases, so asking does not delete the
    // register. Only ErroPagar counts as a refusal; any other exception escapes and fails the
    // test.
    QString recusaExclusao(int numero = 12)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            registro_entrada::ExcluirRegistroEntrada(tr, numero);
        } catch (const ErroPagar& e) {
            tr.rollback();
            return e.mensagem();
        }
        tr.rollback();
        return QStringLiteral("<excluido>");
    }
    QStringList contaCaixa()
    {
        // Missing amounts read as 0, so a credit of 10.50 ends in "|0|10.5".
        return linhas("SELECT HISTORICO, COALESCE(DEBITO, 0), COALESCE(CREDITO, 0) FROM IT_CONTA WHERE EMPRESA = :E AND "
                      "CONTA = :C ORDER BY NUMERO",
                      {{"E", EmpresaAtual}, {"C", CaixaRegistro}});
    }
};

TEST_P(RegistroEntradaBanco, BillsOfTwoAccountsBecomeTwoTitlesWithTheDiscountSpread)
{
    // Account 03.02 gets one sale bill and one purchase bill, 30 + 30, and account 03.01 gets 40.
    // The bills are listed with 03.02 first, yet the titles are expected in account order.
    conhecimento(1, 101, 30, "03.02.00.00.001", TransportadoraFF, "Venda");
    conhecimento(2, 102, 40, "03.01.00.00.001");
    conhecimento(3, 103, 30, "03.02.00.00.001");
    auto& p = ParsisEmpresaAtual();
    // With these settings each title carries the freight cost centre: 7 on the 03.01 title, made
    // of a purchase bill, and 8 on the 03.02 title, whose first listed bill is a sale.
    p.definir(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO, "2");
    p.definir(parsis::Coluna::CENTRO_CUSTO_FRETE_COMPRA, 7);
    p.definir(parsis::Coluna::CENTRO_CUSTO_FRETE_VENDA, 8);
    const auto linhas = lerConhecimentos({101, 102, 103});
    EXPECT_EQ(linhas[0].valorFrete, 30);
    EXPECT_EQ(linhas[0].tipoNota, "Venda");
    // The discount of 10 on a total of 100 is shared in proportion: 40 loses 4 and becomes 36, 60
    // loses 6 and becomes 54, and the two titles add up to 90.
    const int numero = conferir(linhas, 10);
    EXPECT_EQ(numero, 1);
    EXPECT_EQ(titulos("FF"),
              (QStringList{"1|1|50|36|36|03.01.00.00.001|FF 1 - FAT-77|10/06/2024 00:00:00|10/07/2024 00:00:00|30|7",
                           "1|2|50|54|54|03.02.00.00.001|FF 1 - FAT-77|10/06/2024 00:00:00|10/07/2024 00:00:00|30|8"}));
    // The bills' own titles must be gone, or the same freight would be payable twice, once as "NF"
    // and once as "FF".
    EXPECT_EQ(titulos("NF"), QStringList{});
    EXPECT_EQ(estadoConhecimentos(), (QStringList{"101|Conferido|1", "102|Conferido|1", "103|Conferido|1"}));
    // Conferred: a bill cannot be listed again; the next invoice takes the next number.
    EXPECT_EQ(mensagemLeitura(101),
              "O Nº Conhecimento Frete 101 já foi Conferido. Impossível alterar o registro. Verifique...");
    conhecimento(4, 104, 25, "03.01.00.00.001");
    EXPECT_EQ(conferir(lerConhecimentos({104}), 0), 2);
}

TEST_P(RegistroEntradaBanco, BillsReadUnderTheCarrierRootOrRefused)
{
    // Number 202 exists in both branches and number 204 twice under the head office in different
    // series. These are the two ways in which a number alone does not settle which bill is meant.
    conhecimento(1, 201, 30, "03.01.00.00.001", Filial);
    conhecimento(2, 202, 30, "03.01.00.00.001", TransportadoraFF);
    conhecimento(3, 202, 30, "03.01.00.00.001", Filial);
    conhecimento(4, 203, 50, "03.01.00.00.001");
    conhecimento(5, 204, 30, "03.01.00.00.001", TransportadoraFF, QStringLiteral("Compra"), QStringLiteral("1"));
    conhecimento(6, 204, 28, "03.01.00.00.001", TransportadoraFF, QStringLiteral("Compra"), QStringLiteral("2"));
    // A payment row of 5 on the title of bill 203. The row alone has to be enough for the refusal,
    // since nothing here lowers the title's balance.
    executar("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, VALOR) VALUES (:E, 'NF', "
             ":F, 203, '1', 1, 1, 5)",
             {{"E", EmpresaAtual}, {"F", TransportadoraFF}});
    // The third case asks for 202 with a CNPJ of the same root that matches neither branch, so
    // there is no own bill to prefer and the user is asked for the branch. The case with root
    // 99.222.333 shows that an existing number is not found under another root.
    const struct {
        int nota;
        QString cnpj;
        QString esperado;
    } casos[] = {
        {201, CnpjMatriz, "<encontrado " + CnpjFilial + ">"}, // another branch, found by the root
        {202, CnpjMatriz, "<encontrado " + CnpjMatriz + ">"}, // two branches: the carrier's own
        {202, "11.222.333/0003-43", "Mais de um Conhecimento de Frete com o Nº 202. Informe o CNPJ da filial."},
        {203, CnpjMatriz, "O Nº Conhecimento Frete 203 possui pagamentos. Verifique..."},
        {299, CnpjMatriz, "Nº do Conhecimento de Frete não Encontrado. Verifique..."},
        {201, "99.222.333/0001-81", "Nº do Conhecimento de Frete não Encontrado. Verifique..."},
        // Two series of one number under the carrier's own CNPJ: no bill is taken.
        {204, CnpjMatriz, "Mais de um Conhecimento de Frete com o Nº 204 para o CNPJ/CPF " + CnpjMatriz +
                              ". Escolha o Conhecimento de Frete."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mensagemLeitura(c.nota, c.cnpj), c.esperado) << c.nota;
}

TEST_P(RegistroEntradaBanco, RefusedOrFailedConferralLeavesTheBills)
{
    conhecimento(1, 301, 60, "03.01.00.00.001");
    conhecimento(2, 302, 40, "03.02.00.00.001");
    // The lines are read once and used for both attempts, which works because neither attempt may
    // change the bills.
    const auto linhas = lerConhecimentos({301, 302});
    const QStringList antes = titulos("NF");
    ASSERT_EQ(antes.size(), 2);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            // 60 + 40 makes 100, so this discount would leave nothing to pay. The limit itself is
            // refused, not only a discount above it.
            conferencia_frete::GravarConferenciaFrete(tr, cabecalho(100), linhas);
            ADD_FAILURE() << "a discount equal to the total was taken";
        } catch (const ErroPagar& e) {
            EXPECT_EQ(e.mensagem(),
                      "O Valor do Desconto encontra-se Maior que o Valor Total dos Conhecimentos. Verifique...");
        }
        tr.rollback();
    }
    {
        // The second "FF" title fails: the whole conferral is undone.
        testedinheiro::FalhaNaEscrita falha(banco, "PAGAR", EmpresaAtual, 2);
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The bills are on two accounts, so two titles are due, and the first has been written
        // when the second fails. The rollback has to take back that title along with whatever was
        // done to the bills.
        EXPECT_ANY_THROW(conferencia_frete::GravarConferenciaFrete(tr, cabecalho(10), linhas));
        tr.rollback();
    }
    EXPECT_EQ(titulos("FF"), QStringList{});
    EXPECT_EQ(titulos("NF"), antes);
    EXPECT_EQ(estadoConhecimentos(), (QStringList{"301|Pendente|0", "302|Pendente|0"}));
}

TEST_P(RegistroEntradaBanco, TwoStationsConferringAtOnceGetTwoNumbers)
{
    conhecimento(1, 401, 30, "03.01.00.00.001");
    conhecimento(2, 402, 40, "03.01.00.00.001");
    // Both sets are read before either conferral begins, as two users with the screen already
    // filled would have them.
    const auto primeira = lerConhecimentos({401}), segunda = lerConhecimentos({402});
    // This transaction stays open after drawing number 1, so the other station cannot yet see that
    // the number is taken.
    db::Transaction a(banco, db::readCommittedNoWait());
    EXPECT_EQ(conferencia_frete::GravarConferenciaFrete(a, cabecalho(0), primeira), 1);
    // The other station draws the same number, waits on it, and takes the next once this one commits.
    db::Database outra = open();
    int numeroOutra = 0;
    std::string erro;
    // An exception leaving a std::thread would end the whole program, so its text is kept and
    // compared later in the main thread.
    std::thread t([&] {
        try {
            db::Transaction b(outra, db::readCommittedNoWait());
            numeroOutra = conferencia_frete::GravarConferenciaFrete(b, cabecalho(0), segunda);
            b.commit();
        } catch (const std::exception& e) {
            erro = e.what();
        }
    });
    // Gives the other station time to reach the number still held here before it is released. A
    // much shorter pause could let this commit come first, and the test would pass without any
    // wait having taken place.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    a.commit();
    // numeroOutra and erro are written by the thread and may be read only after this join. The
    // second connection is also in use until then, so it is detached afterwards.
    t.join();
    outra.detach();
    EXPECT_EQ(erro, "");
    EXPECT_EQ(numeroOutra, 2);
    EXPECT_EQ(estadoConhecimentos(), (QStringList{"401|Conferido|1", "402|Conferido|2"}));
}

TEST_P(RegistroEntradaBanco, BillWhoseTitleAnotherStationIsPayingIsRefused)
{
    conhecimento(1, 501, 30, "03.01.00.00.001");
    conhecimento(2, 502, 40, "03.01.00.00.001");
    // The lines are read while both bills are still unpaid, so they are out of date by the time of
    // the save. The refusal can only come from the save looking at the titles again.
    const auto lidas = lerConhecimentos({501, 502});
    // Another station pays bill 502's own title and commits a moment after
    // this one has begun the conferral.
    db::Database outra = open();
    {
        db::Transaction b(outra, db::readCommittedNoWait());
        ItemPagar i;
        i.data = HojeRegistro;
        i.hora = QStringLiteral("10:00");
        // The payment covers the whole title, so the balance of 502 is expected to be 0 at the
        // end.
        i.valor = 40;
        i.conta = CaixaRegistro;
        i.formaPagamento = DinheiroRegistro;
        AdicionarItemPagar(b, {QStringLiteral("NF"), TransportadoraFF, 502, QStringLiteral("1"), 1}, i,
                           {QStringLiteral("Pagamento NF 502"), QStringLiteral("TRANSPORTES MATRIZ ( 50 )")});
        // Takes over the commit of the payment, so that it happens while the conferral below is
        // already under way.
        testsupport::ConfirmacaoAtrasada confirmacao(b);
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            // Bill 501 is free and comes first in the list; it must still end up untouched,
            // because one refused bill undoes the conferral of both.
            conferencia_frete::GravarConferenciaFrete(tr, cabecalho(0), lidas);
            ADD_FAILURE() << "a bill whose title was paid meanwhile was conferred";
        } catch (const ErroPagar& e) {
            EXPECT_EQ(e.mensagem(), "O Nº Conhecimento Frete 502 possui pagamentos. Verifique...");
        } catch (const std::exception& e) {
            // Any other error, such as a lock conflict coming through raw, is recorded instead of
            // thrown on, so the rollback and the wait for the other commit still run.
            ADD_FAILURE() << e.what();
        }
        tr.rollback();
        confirmacao.esperar();
    }
    outra.detach();
    // Nothing of the conferral stored; the paid title stays with its payment.
    EXPECT_EQ(titulos("FF"), QStringList{});
    EXPECT_EQ(estadoConhecimentos(), (QStringList{"501|Pendente|0", "502|Pendente|0"}));
    // 501 keeps its full 30 and 502 shows 0: the payment survived and the conferral left no trace
    // on either title.
    EXPECT_EQ(linhas("SELECT NUMERO, CAST(SALDO AS NUMERIC(15,2)) FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'NF' "
                     "ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"501|30", "502|0"}));
}

TEST_P(RegistroEntradaBanco, RegisterNumberHandOverAndTitlesRefreshed)
{
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // With no register stored the first number is 1. After register 12 it is 13, so numbering
        // follows the stored number rather than how many registers there are.
        EXPECT_EQ(registro_entrada::ProximoNumeroRegistro(tr), 1);
        tr.commit();
    }
    registro();
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_EQ(registro_entrada::ProximoNumeroRegistro(tr), 13);
        EXPECT_FALSE(registro_entrada::PrepararTitulosRegistro(tr, 99).has_value());
        tr.commit();
    }
    const DocumentoTitulosPagar d = documento();
    EXPECT_EQ(d.tipoDocumento, "EN");
    EXPECT_EQ(d.fornecedor, FornecedorRegistro);
    EXPECT_EQ(d.serie, "1");
    // The document's value is the sum of the register's items, 10.00 + 20.50.
    EXPECT_DOUBLE_EQ(d.valorDocumento, 30.5);
    EXPECT_EQ(d.emissao, QDate(2024, 6, 5));
    EXPECT_EQ(d.nomeDocumento, "EN 12 Ticket: 345");
    EXPECT_EQ(d.referenciaDocumento, "");
    EXPECT_EQ(d.origemDocumento, "");
    EXPECT_EQ(d.centroCusto, 4);
    EXPECT_EQ(d.situacaoTitulo, 2);
    // Two instalments by the payment condition, then a new ticket and account refresh them.
    PedidoCondicaoPagar p;
    p.parcelas = GerarParcelasPagar(QDate(2024, 7, 5), 2, 15.25, d.emissao, false);
    condicao(d, p);
    // Makes the second title's issue date equal to its due date, 05/08/2024. The refresh is
    // expected to leave that date alone while it moves the first title's issue to 06/06/2024.
    executar("UPDATE PAGAR SET EMISSAO = VENCIMENTO WHERE EMPRESA = :E AND DOCUMENTO = 'EN' AND SEQ = 2",
             {{"E", EmpresaAtual}});
    executar("UPDATE REGISTRO_ENTRADA SET TICKET_BALANCA = '346', EMISSAO = '2024-06-06', PLANO_CONTAS = "
             "'03.01.02.00.002' WHERE EMPRESA = :E AND NUMERO = 12",
             {{"E", EmpresaAtual}});
    db::Transaction tr(banco, db::readCommittedNoWait());
    // The document is prepared again in this transaction so that it carries the new ticket, date
    // and account; the one in d still has the old ones. The result, 2, is the number of titles
    // refreshed. Values stay at 15.25 each.
    EXPECT_EQ(registro_entrada::AtualizarTitulosRegistro(tr, *registro_entrada::PrepararTitulosRegistro(tr, 12)), 2);
    tr.commit();
    EXPECT_EQ(linhas("SELECT SEQ, EMISSAO, REFERENCIA, PLANO_CONTAS, CENTRO_CUSTO, SITUACAO_TITULO, "
                     "CAST(VALOR AS NUMERIC(15,2)) FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'EN' ORDER BY SEQ",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|06/06/2024 00:00:00|EN 12 Ticket: 346|03.01.02.00.002|4|2|15.25",
                           "2|05/08/2024 00:00:00|EN 12 Ticket: 346|03.01.02.00.002|4|2|15.25"}));
}

TEST_P(RegistroEntradaBanco, DeletionReversesCashAndRefusesSharedCheques)
{
    // Cash for instalment 1 and one instalment left open: reversed with the register's reference.
    registro();
    PedidoCondicaoPagar p;
    p.contaDinheiro = CaixaRegistro;
    // 10.50 in cash plus one instalment of 20 makes the register's 30.50. The cash leaves the
    // account at 1000 - 10.50 = 989.50.
    p.valorDinheiro = 10.5;
    p.dataPagamento = QDate(2024, 6, 5);
    p.parcelas = GerarParcelasPagar(QDate(2024, 7, 5), 1, 20, QDate(2024, 6, 5), false);
    condicao(documento(), p);
    const double caixa = testedinheiro::saldoConta(banco, EmpresaAtual, CaixaRegistro);
    EXPECT_DOUBLE_EQ(caixa, 989.5);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const auto s = registro_entrada::SituacaoExclusaoRegistro(tr, 12);
        tr.commit();
        EXPECT_EQ(s.recusa, "");
        EXPECT_EQ(s.itens, 1); // the question tells of payments
    }
    {
        // A failure after the reversal leaves everything.
        testedinheiro::FalhaNaEscrita falha(banco, "REGISTRO_ENTRADA", EmpresaAtual, 2);
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_ANY_THROW(registro_entrada::ExcluirRegistroEntrada(tr, 12));
        tr.rollback();
    }
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaRegistro), caixa);
    // One title for the cash part and one for the open instalment. Both must still be there after
    // the rollback, as must the two items and the reduced cash balance.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'EN'", {{"E", EmpresaAtual}}), "2");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_REGISTRO_ENTRADA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");

    const auto logs = excluir();
    // The balance returns to 1000 through a new credit of 10.50, not by removing the payment's
    // posting. That is why the chain of postings is checked as well, and why the reversal line has
    // to appear in the account.
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaRegistro), 1000);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, CaixaRegistro));
    EXPECT_TRUE(contaCaixa().contains("Estorno EN 12 Ticket: 345 Parc. 1|0|10.5")) << contaCaixa().join('\n').toStdString();
    for (const char* tabela : {"PAGAR", "IT_PAGAR", "REGISTRO_ENTRADA", "IT_REGISTRO_ENTRADA"})
        EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(tabela), {{"E", EmpresaAtual}}), "0")
            << tabela;
    ASSERT_FALSE(logs.isEmpty());
    // The log runs from the titles to the register: the first record names a title's document and
    // the last names the register and its supplier.
    EXPECT_EQ(logs.first().referencia, "Doc..: EN Fornecedor..: 40 Numero..: 12 Serie..: 1");
    EXPECT_EQ(logs.last().referencia, "( 12 )");
    EXPECT_EQ(logs.last().observacao, "JOSE DA SILVA ( 40 )");
    // Deleting the same register a second time is refused with a message of its own instead of
    // passing as a deletion of nothing.
    EXPECT_EQ(recusaExclusao(12), registro_entrada::MensagemRegistroNaoDefinido);

    // Two company cheques: refused, with their count.
    registro(13);
    PedidoCondicaoPagar dois;
    // Two cheques of 15.25 cover the 30.50, and the refusal repeats their count.
    dois.chequesEmitidos = GerarChequesEmitidosPagar(BancoRegistro, "BANCO", 900, QDate(2024, 6, 20), 2, 15.25, "reg");
    dois.dataBaixaEmpresa = QDate(2024, 6, 5);
    condicao(documento(13), dois);
    EXPECT_EQ(recusaExclusao(13), "Essa Despesa foi Paga com 2 Cheques Emitidos. Impossível Excluir o Registro");
}

TEST_P(RegistroEntradaBanco, UnclearedChequeDeletedWithoutPosting)
{
    registro();
    PedidoCondicaoPagar p;
    p.chequesEmitidos = GerarChequesEmitidosPagar(BancoRegistro, "BANCO", 700, QDate(2024, 6, 20), 1, 30.5, "reg");
    p.dataBaixaEmpresa = QDate(2024, 6, 5);
    condicao(documento(), p);
    // Makes sure the cheque really is uncleared; with a clearing date the rest of the test would
    // be about another case.
    ASSERT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND DATA_BAIXA IS NULL", {{"E", EmpresaAtual}}),
              "1");
    // The posting numbers are compared, not just the balance, because a posting and its reversal
    // would cancel out in the balance and go unnoticed.
    const QStringList banco0 = linhas("SELECT NUMERO FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 2 ORDER BY NUMERO",
                                      {{"E", EmpresaAtual}});
    excluir();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(linhas("SELECT NUMERO FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 2 ORDER BY NUMERO", {{"E", EmpresaAtual}}),
              banco0);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, BancoRegistro), 1000);
}

// A register paid with a customer's cheque passed on to the supplier is
// deleted with its titles and payments; the cheque keeps its record, as
// passed on, and its account is not touched.
TEST_P(RegistroEntradaBanco, RegisterPaidWithAReceivedChequeIsDeletedAndTheChequeKept)
{
    constexpr int FormaRecebido = 3;
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, :C, 'F', 'Contábil')",
             {{"E", EmpresaAtual}, {"C", FormaRecebido}});
    ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_RECEBIDO, FormaRecebido);
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, VALOR, "
             "STATUS, CONTA_CORRENTE, TITULAR) VALUES (:E, 7, 1, '10', '20', 555, 30.5, 'Pendente', :C, 'FULANO')",
             {{"E", EmpresaAtual}, {"C", BancoRegistro}});
    registro();
    PedidoCondicaoPagar p;
    // Number, bank, branch, account, cheque number and value repeat the row inserted above. At
    // 30.50 the cheque pays the whole register, so no instalment is needed.
    p.chequesRecebidos = {ChequeRecebidoPagar{7, 1, "", "10", "20", 555, 30.5, "FULANO"}};
    p.dataBaixa = QDate(2024, 6, 5);
    condicao(documento(), p);
    ASSERT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR_CHEQUE_RECEBIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    // Status and supplier are read after the payment, so the later comparison shows that the
    // deletion does not turn the cheque back to how it was before being passed on.
    const QString cheque = ler("SELECT STATUS || '|' || FORNECEDOR FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND NUMERO = 7",
                               {{"E", EmpresaAtual}});
    const double bancoAntes = testedinheiro::saldoConta(banco, EmpresaAtual, BancoRegistro);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_EQ(registro_entrada::SituacaoExclusaoRegistro(tr, 12).recusa, "");
        tr.commit();
    }
    excluir();
    for (const char* tabela : {"PAGAR", "IT_PAGAR", "IT_PAGAR_CHEQUE_RECEBIDO", "REGISTRO_ENTRADA"})
        EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(tabela), {{"E", EmpresaAtual}}), "0")
            << tabela;
    EXPECT_EQ(ler("SELECT STATUS || '|' || FORNECEDOR FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND NUMERO = 7",
                  {{"E", EmpresaAtual}}),
              cheque);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, BancoRegistro), bancoAntes);
}

TEST_P(RegistroEntradaBanco, LookupAndPrintRows)
{
    registro(12, FornecedorRegistro); // JOSE DA SILVA
    registro(150, 41);                // MARIA SILVANA
    registro(151, 42);                // ANTONIO
    // A register with no items at all, which both the lookup and the printout still have to show.
    executar("INSERT INTO REGISTRO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR) VALUES (:E, 160, 42)", {{"E", EmpresaAtual}});
    // The SQL text and its values both depend on the same criteria, so the one object goes to both
    // calls, with the binding done before the query is opened.
    const auto consulta = [&](const registro_entrada::ConsultaRegistro& c) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        db::Query q(tr, registro_entrada::SqlConsultaRegistro(c));
        registro_entrada::VincularConsultaRegistro(q, c);
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next())
            r << q.field("NUMERO").asString() + ":" + q.field("NOME_FORNECEDOR").asString();
        tr.commit();
        return r;
    };
    // The first field chooses between name and number. A leading asterisk looks for the text
    // anywhere in the name, so SILVA also finds SILVANA.
    EXPECT_EQ(consulta({true, "*SILVA", true}), (QStringList{"12:JOSE DA SILVA", "150:MARIA SILVANA"}));
    // Quotes and comment marks in the typed text are only characters to look for, and no supplier
    // has such a name.
    EXPECT_EQ(consulta({true, "*' OR 1=1 --", true}), QStringList{});
    // With the last field false the list holds what comes before the text: ANTONIO sorts before
    // JOSE, while JOSE DA SILVA does not. For the number 150 this leaves only 12, and with true
    // the list is 150 and above. An empty text lists all four.
    EXPECT_EQ(consulta({true, "JOSE", false}), (QStringList{"151:ANTONIO", "160:ANTONIO"}));
    EXPECT_EQ(consulta({false, "150", true}), (QStringList{"150:MARIA SILVANA", "151:ANTONIO", "160:ANTONIO"}));
    EXPECT_EQ(consulta({false, "150", false}), QStringList{"12:JOSE DA SILVA"});
    EXPECT_EQ(consulta({false, "", true}).size(), 4);

    const auto impressao = [&](int numero) {
        // The printout's SQL is run with known columns put in after the number, and the expression
        // then keeps just the first four fields with their bars, so the other printed columns do
        // not matter here. This relies on the SQL beginning its list with "SELECT R.NUMERO, "; a
        // change there has to be followed here.
        return linhas(registro_entrada::SqlImpressaoRegistro().replace(":EMPRESA", ":E").replace(":NUMERO", ":N")
                          .replace("SELECT R.NUMERO, ", "SELECT R.NUMERO, F.NOME, COALESCE(I.PRODUTO, 0), "
                                                        "COALESCE(I.VALOR_TOTAL, 0), "),
                      {{"E", EmpresaAtual}, {"N", numero}})
            .replaceInStrings(QRegularExpression("^((?:[^|]*\\|){4}).*$"), "\\1");
    };
    EXPECT_EQ(impressao(160), QStringList{"160|ANTONIO|0|0|"}); // no items: one row, zero totals
    EXPECT_EQ(impressao(150), (QStringList{"150|MARIA SILVANA|1|10|", "150|MARIA SILVANA|1|20.5|"}));
    EXPECT_EQ(impressao(999), QStringList{});
}

// Googletest runs TEST_P bodies only once their fixture is instantiated, which is left to this
// macro.
KELMARIS_ON_BOTH_ENGINES(RegistroEntradaBanco);
