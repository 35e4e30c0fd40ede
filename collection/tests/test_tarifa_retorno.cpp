// The fees of a return file booked as one paid "TR" payable on a real
// database: the expense supplier of the return's accounts, numbers per
// supplier, the fee debited on the settlement account.
#include "collection/tarifa_retorno.h"

#include "services/globais.h"
#include "services/parsis.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"

#include "platform/db/transaction.h"

namespace {

constexpr int ContaBaixaTarifa = 2;
constexpr int ContaComDespesa = 10;
constexpr int ContaSemDespesa = 11;
constexpr int FormaBoletoTarifa = 1;
const QDateTime AgoraTarifa(QDate(2025, 10, 6), QTime(14, 25, 30));

} // namespace

class TarifaRetorno : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 2, 'BANCO', "
                 "'Conta Corrente', 0)",
                 e);
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 11, 'BOLETO SEM "
                 "DESPESA', 'Conta Corrente', 0)",
                 e);
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO, FORNECEDOR_DESPESA, "
                 "CENTRO_CUSTO_DESPESA, PLANO_CONTAS_DESPESA) VALUES (:E, 10, 'BOLETO', 'Conta Corrente', 0, 77, 3, "
                 "'3.1.01')",
                 e);
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'BOLETO', "
                 "'Financeiro')",
                 e);
        ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_BOLETO, FormaBoletoTarifa);
    }
    int gravar(const QList<int>& contas, double tarifas)
    {
        db::Transaction tr(banco);
        const int n = GravarTarifasRetorno(tr, contas, tarifas, ContaBaixaTarifa, AgoraTarifa);
        tr.commit();
        return n;
    }
};

TEST_P(TarifaRetorno, OnePaidTitleOfTheFeesDebitedOnTheSettlementAccount)
{
    // The first account that names a supplier gives it.
    EXPECT_EQ(gravar({ContaSemDespesa, ContaComDespesa}, 4.5), 1);
    const QVariantMap e{{"E", EmpresaAtual}};
    EXPECT_EQ(ler("SELECT DOCUMENTO || '|' || FORNECEDOR || '|' || NUMERO || '|' || SERIE || '|' || SEQ || '|' || "
                  "REFERENCIA || '|' || PLANO_CONTAS || '|' || CENTRO_CUSTO || '|' || HORA || '|' || CAST(EMISSAO AS DATE) || "
                  "'|' || CAST(VENCIMENTO AS DATE) || '|' || CAST(DATA_PAGAMENTO AS DATE) || '|' || CONTA || '|' || SITUACAO_TITULO FROM PAGAR "
                  "WHERE EMPRESA = :E",
                  e),
              "TR|77|1|1|1|Tarifas Banco|3.1.01|3|14:25|2025-10-06|2025-10-06|2025-10-06|2|1");
    EXPECT_EQ(ler("SELECT CAST(VALOR * 100 AS INTEGER) || '|' || CAST(VALOR_PAGO * 100 AS INTEGER) || '|' || "
                  "CAST(SALDO * 100 AS INTEGER) FROM PAGAR WHERE EMPRESA = :E",
                  e),
              "450|450|0");
    EXPECT_EQ(ler("SELECT COUNT(*) || '|' || MAX(ITEM) || '|' || MAX(CONTA) || '|' || MAX(FORMA_PAGAMENTO) || '|' || "
                  "CAST(SUM(VALOR) * 100 AS INTEGER) FROM IT_PAGAR WHERE EMPRESA = :E",
                  e),
              "1|1|2|1|450");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, ContaBaixaTarifa), -4.5);

    // The next return's fees take the supplier's next number.
    EXPECT_EQ(gravar({ContaComDespesa}, 1.5), 2);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, ContaBaixaTarifa), -6);
}

TEST_P(TarifaRetorno, NoExpenseSupplierRefusesAndKeepsNothing)
{
    try {
        gravar({ContaSemDespesa, ContaBaixaTarifa}, 4.5);
        ADD_FAILURE() << "booked without a supplier";
    } catch (const ErroTarifaRetorno& e) {
        EXPECT_EQ(e.mensagem(), "Fornecedor de Despesas de Boleto não informado na Conta Corrente. Verifique...");
    }
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, ContaBaixaTarifa), 0);
}

KELMARIS_ON_BOTH_ENGINES(TarifaRetorno);
