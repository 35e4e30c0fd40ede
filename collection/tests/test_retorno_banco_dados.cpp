// On a real database: the accounts a return file's header names, and its
// fees booked as one paid "TR" payable (the expense supplier of the return's
// accounts, numbers per supplier, the fee debited on the settlement account).
#include "collection/contas_retorno.h"
#include "collection/tarifa_retorno.h"

#include "services/globais.h"
#include "services/parsis.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"

#include "platform/db/transaction.h"

namespace {

// These four numbers repeat literals in the INSERTs of SetUp: CADASTRO 2, 10 and 11 of CONTA and
// CADASTRO 1 of FORMA_PAGAMENTO. Change a number in both places, or the bookings point at rows
// that do not exist.
constexpr int ContaBaixaTarifa = 2;
constexpr int ContaComDespesa = 10;
constexpr int ContaSemDespesa = 11;
constexpr int FormaBoletoTarifa = 1;
// A fixed moment keeps the expected text exact: HORA is compared as 14:25, without the seconds,
// and the issue, due and payment dates all come out as 2025-10-06.
const QDateTime AgoraTarifa(QDate(2025, 10, 6), QTime(14, 25, 30));

} // namespace

// Each test starts from three accounts with a zero balance in the current company. Account 2
// receives the debit, account 10 names an expense supplier, and account 11 names none. The tests
// change these rows further with UPDATE where they need boleto data.
class RetornoNoBanco : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 2, 'BANCO', "
                 "'Conta Corrente', 0)",
                 e);
        // FORNECEDOR_DESPESA is left out here and in account 2, so a booking given only these two
        // accounts has no supplier to use.
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 11, 'BOLETO SEM "
                 "DESPESA', 'Conta Corrente', 0)",
                 e);
        // Supplier 77, cost centre 3 and plan 3.1.01 are read back from the PAGAR row in the first
        // test, which shows that the title took its expense data from this account.
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO, FORNECEDOR_DESPESA, "
                 "CENTRO_CUSTO_DESPESA, PLANO_CONTAS_DESPESA) VALUES (:E, 10, 'BOLETO', 'Conta Corrente', 0, 77, 3, "
                 "'3.1.01')",
                 e);
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'BOLETO', "
                 "'Financeiro')",
                 e);
        // The booked item is expected to carry this payment form: the IT_PAGAR check reads 1 in
        // FORMA_PAGAMENTO.
        ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_BOLETO, FormaBoletoTarifa);
    }
    // Books the fees in a transaction of its own and returns the title's number for the supplier.
    // When GravarTarifasRetorno throws, the commit is skipped and the exception reaches the
    // caller, which the refusal test depends on.
    int gravar(const QList<int>& contas, double tarifas)
    {
        db::Transaction tr(banco);
        const int n = GravarTarifasRetorno(tr, contas, tarifas, ContaBaixaTarifa, AgoraTarifa);
        tr.commit();
        return n;
    }
};

TEST_P(RetornoNoBanco, OnePaidTitleOfTheFeesDebitedOnTheSettlementAccount)
{
    // The first account that names a supplier gives it.
    EXPECT_EQ(gravar({ContaSemDespesa, ContaComDespesa}, 4.5), 1);
    const QVariantMap e{{"E", EmpresaAtual}};
    // The columns are joined into one string so that a single read compares them all. The query
    // filters by company alone, so it must run while the company has just one payable, before the
    // second gravar.
    EXPECT_EQ(ler("SELECT DOCUMENTO || '|' || FORNECEDOR || '|' || NUMERO || '|' || SERIE || '|' || SEQ || '|' || "
                  "REFERENCIA || '|' || PLANO_CONTAS || '|' || CENTRO_CUSTO || '|' || HORA || '|' || CAST(EMISSAO AS DATE) || "
                  "'|' || CAST(VENCIMENTO AS DATE) || '|' || CAST(DATA_PAGAMENTO AS DATE) || '|' || CONTA || '|' || SITUACAO_TITULO FROM PAGAR "
                  "WHERE EMPRESA = :E",
                  e),
              "TR|77|1|1|1|Tarifas Banco|3.1.01|3|14:25|2025-10-06|2025-10-06|2025-10-06|2|1");
    // Amounts are compared in whole cents, so the text does not depend on how an engine prints
    // decimals: 4.5 becomes 450. A SALDO of 0 beside equal VALOR and VALOR_PAGO means the title is
    // born fully paid.
    EXPECT_EQ(ler("SELECT CAST(VALOR * 100 AS INTEGER) || '|' || CAST(VALOR_PAGO * 100 AS INTEGER) || '|' || "
                  "CAST(SALDO * 100 AS INTEGER) FROM PAGAR WHERE EMPRESA = :E",
                  e),
              "450|450|0");
    // With COUNT(*) at 1, each MAX is simply the value of the only item. The item's account is 2,
    // the settlement account, and not 10, which gave the supplier.
    EXPECT_EQ(ler("SELECT COUNT(*) || '|' || MAX(ITEM) || '|' || MAX(CONTA) || '|' || MAX(FORMA_PAGAMENTO) || '|' || "
                  "CAST(SUM(VALOR) * 100 AS INTEGER) FROM IT_PAGAR WHERE EMPRESA = :E",
                  e),
              "1|1|2|1|450");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, ContaBaixaTarifa), -4.5);

    // The next return's fees take the supplier's next number.
    EXPECT_EQ(gravar({ContaComDespesa}, 1.5), 2);
    // The balance accumulates over both bookings: 0 - 4.5 - 1.5 = -6.
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, ContaBaixaTarifa), -6);
}

TEST_P(RetornoNoBanco, NoExpenseSupplierRefusesAndKeepsNothing)
{
    // The exception is caught by hand because its message is compared as well. An exception of
    // another type would leave the test body and fail it.
    try {
        gravar({ContaSemDespesa, ContaBaixaTarifa}, 4.5);
        // Reached only when gravar returns normally; without this line the missing exception
        // itself would go unreported.
        ADD_FAILURE() << "booked without a supplier";
    } catch (const ErroTarifaRetorno& e) {
        // Named with where the supplier is set and the accounts the return read.
        EXPECT_EQ(e.mensagem(), QStringLiteral("Fornecedor de Despesas de Boleto não informado na Conta Corrente. "
                                               "Verifique...\r\rInforme o campo \"Fornecedor\" do quadro \"Despesa dos "
                                               "Boletos\" na aba \"Informações do Boleto (Financeiro)\" da tela "
                                               "\"Cadastro da Conta Corrente...\" de uma das contas %1, %2.")
                                    .arg(ContaSemDespesa)
                                    .arg(ContaBaixaTarifa));
    }
    // The refusal must leave no payable behind, and the balance below must still be the 0 of
    // SetUp.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, ContaBaixaTarifa), 0);
}

// A detail's title by the nosso número of the header's accounts.
TEST_P(RetornoNoBanco, TitleOfANossoNumeroOnlyWhenItIsTheAccounts)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    // The update covers account 2 too, so all three accounts share one convênio. Boleto 46 on
    // account 2 is then refused because of its account, not because of its convênio.
    executar("UPDATE CONTA SET BANCO_BOLETO = 1, CONVENIO_BOLETO = 1234567 WHERE EMPRESA = :E", e);
    // Each row prepares one outcome: 42 and 44 are open, 43 has no balance left and is fully
    // received, 45 exists on both accounts 10 and 11, and 46 belongs to an account outside the
    // list searched.
    const struct {
        int numero, seq, conta, boleto;
        double saldo, recebido;
    } titulos[] = {{1, 1, 10, 42, 100, 0}, {1, 2, 10, 43, 0, 100}, {2, 1, 11, 44, 50, 0}, {3, 1, 10, 45, 50, 0},
                   {4, 1, 11, 45, 50, 0}, {5, 1, 2, 46, 50, 0}};
    for (const auto& t : titulos)
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO, VALOR_RECEBIDO, "
                 "BOLETO_CONTA, BOLETO_NUMERO) VALUES (:E, 'NF', 40, :N, 1, :S, 100, :SALDO, :R, :C, :B)",
                 {{"E", EmpresaAtual}, {"N", t.numero}, {"S", t.seq}, {"SALDO", t.saldo}, {"R", t.recebido},
                  {"C", t.conta}, {"B", t.boleto}});
    db::Transaction tr(banco);
    // Filled by hand instead of by LerContasRetorno, which leaves account 2 out of the search. The
    // convênio is the only field of the first account given here.
    ContasRetorno contas;
    contas.contas = {10, 11};
    contas.primeira = {{"CONVENIO_BOLETO", 1234567}};
    // With a convênio of seven digits the nosso número is the convênio plus ten digits:
    // 12345670000000042 is 1234567 followed by 0000000042, so boleto 42.
    const struct {
        const char* nosso;
        SituacaoTituloRetorno situacao;
        int numero, seq;
        int conta = 0; // the account the title's boleto was issued on
    } casos[] = {
        {"12345670000000042", SituacaoTituloRetorno::Encontrado, 1, 1, 10},
        {"12345670000000043", SituacaoTituloRetorno::JaBaixado, 1, 2, 10},
        {"12345670000000044", SituacaoTituloRetorno::Encontrado, 2, 1, 11},
        {"12345670000000045", SituacaoTituloRetorno::Ambiguo, 0, 0},
        // Another account's title, another convênio, no title.
        {"12345670000000046", SituacaoTituloRetorno::NaoEncontrado, 0, 0},
        {"76543210000000042", SituacaoTituloRetorno::NaoEncontrado, 0, 0},
        {"12345670000000099", SituacaoTituloRetorno::NaoEncontrado, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nosso);
        const TituloRetorno t = LocalizarTituloRetorno(tr, 1, contas, QString::fromLatin1(c.nosso));
        EXPECT_EQ(t.situacao, c.situacao);
        // A numero of 0 marks the ambiguous and not found rows, for which only the situation is
        // compared.
        if (c.numero > 0) {
            EXPECT_EQ(t.numero, c.numero);
            EXPECT_EQ(t.seq, c.seq);
            EXPECT_EQ(t.documento, "NF");
            EXPECT_EQ(t.cliente, 40);
            EXPECT_EQ(t.conta, c.conta);
        }
    }
    tr.commit();
}

// The test below this line belongs to the same suite and runs as well: GoogleTest joins the tests
// and their parameters at start-up, whatever their order in the source.
KELMARIS_ON_BOTH_ENGINES(RetornoNoBanco);

// The accounts a return's header names, in the current company only.
TEST_P(RetornoNoBanco, AccountsOfTheHeaderInTheCurrentCompanyOnly)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    // The columns get 123 and 67890 while the header carries 00123 and 000000067890, so the search
    // has to match despite the leading zeros.
    executar("UPDATE CONTA SET BANCO_BOLETO = 1, CODIGO_AGENCIA_BOLETO = 123, NUMERO_CONTA_BOLETO = 67890, "
             "CONVENIO_BOLETO = 1234567, CONTA_BAIXA = 2 WHERE EMPRESA = :E AND CADASTRO IN (10, 11)",
             e);
    // With account 10 cleared, the settlement account 2 expected below can only come from account
    // 11.
    executar("UPDATE CONTA SET CONTA_BAIXA = NULL WHERE EMPRESA = :E AND CADASTRO = 10", e);
    // This account fits the 104 header further down by bank, agency and convênio, but it belongs
    // to the next company. It leads to the message about the company's configuration instead of
    // the one for an account not found.
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, BANCO_BOLETO, CODIGO_AGENCIA_BOLETO, "
             "NUMERO_CONTA_BOLETO, CONVENIO_BOLETO) VALUES (:O, 5, 'OUTRA', 104, 123, 0, 555)",
             {{"O", EmpresaAtual + 1}});
    ParsisEmpresaAtual().definir(parsis::Coluna::INSTITUICAO, "MALHARIA TESTE");
    db::Transaction tr(banco);
    CabecalhoRetorno bb{"001", "00123", "5", "000000067890", "1", {}};
    const ContasRetorno r = LerContasRetorno(tr, bb);
    EXPECT_EQ(r.erro, "");
    EXPECT_EQ(r.contas, (QList<int>{10, 11}));
    EXPECT_EQ(r.primeira.value("CONVENIO_BOLETO").toInt(), 1234567);
    // The last account's settlement account.
    EXPECT_EQ(r.contaBaixa, 2);
    EXPECT_EQ(r.descricaoContaBaixa, "BANCO");

    // One digit more than the stored 67890, so no account of either company matches.
    bb.conta = "000000067891";
    EXPECT_EQ(LerContasRetorno(tr, bb).erro,
              "A Agência Bancária   123 - 5   Nº da Conta   67891 - 1   do Banco do Brasil  Não foi Encontrado no "
              "Sistema.\r\rA Importação será Abortada.\r\rA conta do arquivo é procurada pelos campos \"Banco\" na aba "
              "\"Informações da Conta\", e \"Agência\" e \"Conta\" na aba \"Informações do Boleto (Geral)\", da tela "
              "\"Cadastro da Conta Corrente...\": informe neles os dados do arquivo na conta desta empresa.");
    // Bank 104 is searched by its agreement, so the header has no account or digit. The message
    // shows 555 in the account's place and a gap after the dash.
    const CabecalhoRetorno caixa{"104", "00123", "5", {}, {}, "00000555"};
    const ContasRetorno outra = LerContasRetorno(tr, caixa);
    // The other company's match changes the wording of the error but must not add its account to
    // the list.
    EXPECT_TRUE(outra.contas.isEmpty());
    EXPECT_EQ(outra.erro, "A Agência Bancária   123 - 5   Nº da Conta   555 -    da Caixa  Não está Configurada\rpara a "
                          "Empresa  MALHARIA TESTE\r\rA Importação será Abortada.\r\rA conta do arquivo é procurada pelos "
                          "campos \"Banco\" na aba \"Informações da Conta\", e \"Agência\" e \"Convênio\" na aba "
                          "\"Informações do Boleto (Geral)\", da tela \"Cadastro da Conta Corrente...\": informe neles os "
                          "dados do arquivo na conta desta empresa.");
    tr.commit();
}
