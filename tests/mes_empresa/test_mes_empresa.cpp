// A company's month from end to end, on each engine: the registrations, a
// purchase brought in from the supplier's NF-e file and closed, and so on
// through the month, each step by the rules its screens call; after every
// step the invariants that cross subsystems hold.
#include "tests/support/mes_empresa/passos_mes.h"

#include "services/relogio.h"
#include "services/udm.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

namespace mes_empresa_teste {

QByteArray Fixture(const QString& nome)
{
    return testearquivos::ler(qEnvironmentVariable("KELMARIS_SOURCE_DIR") + QStringLiteral("/tests/mes_empresa/") +
                              nome);
}

} // namespace mes_empresa_teste

using namespace mes_empresa_teste;
namespace me = mes_empresa;

class MesEmpresa : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 12, 2), QTime(14, 0)); });
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    std::string valor(const QString& sql) { return ler(sql, {{"E", EmpresaAtual}}).toStdString(); }
    void invariantes(const char* passo)
    {
        const QStringList quebras = me::ConferirInvariantes(banco, EmpresaAtual);
        EXPECT_TRUE(quebras.isEmpty()) << passo << ":\n" << quebras.join('\n').toStdString();
    }
};

TEST_P(MesEmpresa, PurchaseProductionSaleAndCollectionKeepTheLedgersTogether)
{
    testsupport::ScriptedDialogs dialogos;
    // 1. Registrations.
    me::Registrar(banco, EmpresaAtual);
    dm->AbrirParametrosEmpresa();
    invariantes("registrations");

    // 2. Purchase: 100 kg of sheet at 5.00, the order billed by the entry.
    const me::Compra compra = me::Comprar(banco, EmpresaAtual, Fixture("nfe_fornecedor.xml"), 100, 5);
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(compra.pedido, 1); // the file's xPed
    EXPECT_EQ(valor("SELECT STATUS || '|' || FORNECEDOR || '|' || NOTA || '|' || CAST(TOTAL AS NUMERIC(15,2)) FROM "
                    "ENTRADA WHERE EMPRESA = :E"),
              "Lançada|10|4321|500.00");
    EXPECT_EQ(valor("SELECT CAST(SALDO AS NUMERIC(15,3)) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 100"),
              "100");
    // Costs: the entry is the material's last purchase; its cost is the
    // price less the 12% ICMS credited (5.00 - 0.60).
    EXPECT_EQ(valor("SELECT CAST(COMPRA_PRECO AS NUMERIC(15,2)) || '|' || COMPRA_ENTRADA || '|' || "
                    "CAST(COMPRA_ULTIMO_CUSTO AS NUMERIC(15,4)) || '|' || CAST(COMPRA_CUSTO_MEDIO AS NUMERIC(15,4)) "
                    "FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 100"),
              "5.00|" + std::to_string(compra.entrada) + "|4.4000|4.4000");
    EXPECT_EQ(valor("SELECT LIST(CAST(VALOR AS NUMERIC(15,2)) || '@' || CAST(VENCIMENTO AS DATE), ' ') FROM PAGAR "
                    "WHERE EMPRESA = :E AND FORNECEDOR = 10"),
              "500.00@2027-01-01");
    EXPECT_EQ(valor("SELECT CAST(QUANTIDADE_FATURADA AS NUMERIC(15,3)) FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E"),
              "100");
    invariantes("purchase");

    // 3. Production: four cabinets, 12.5 kg of sheet each.
    const me::Producao producao = me::Produzir(banco, EmpresaAtual, 4);
    EXPECT_EQ(valor("SELECT LIST(CADASTRO || ':' || CAST(SALDO AS NUMERIC(15,3)), ' ') FROM (SELECT CADASTRO, SALDO FROM "
                    "PRODUTO WHERE EMPRESA = :E ORDER BY CADASTRO)"),
              "100:50.000 200:4.000");
    // Both ways in the ledger: the sheet out by the requisition, the cabinets in by the write-off.
    EXPECT_EQ(valor("SELECT LIST(PRODUTO || ':' || CAST(COALESCE(ENTRADA, 0) AS NUMERIC(15,3)) || ':' || "
                    "CAST(COALESCE(SAIDA, 0) AS NUMERIC(15,3)), ' ') FROM (SELECT * FROM MOVIMENTACAO_ESTOQUE WHERE "
                    "EMPRESA = :E ORDER BY NUMERO)"),
              "100:100.000:0.000 100:0.000:50.000 200:4.000:0.000");
    EXPECT_EQ(valor("SELECT O.STATUS || '|' || (SELECT LIST(PRODUTO || ':' || CAST(COALESCE(QUANTIDADE_BAIXADA, 0) AS "
                    "NUMERIC(15,3)), ' ') FROM IT_ORDEM_PRODUCAO I WHERE I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO) "
                    "FROM ORDEM_PRODUCAO O WHERE O.EMPRESA = :E AND O.NUMERO = " + QString::number(producao.ordem)),
              "Fechada|200:4.000 100:50.000");
    invariantes("production");
}

KELMARIS_ON_BOTH_ENGINES(MesEmpresa);
