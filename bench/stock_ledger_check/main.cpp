// The stock ledger check's filter and the inventory import, in a company of
// 20,000 stock-controlled items of 50 ledger rows each against one of 200
// (one item in a hundred out of step with its ledger). The small company's
// work is repeated a hundred times so both sides handle as many items: the
// ratio is the cost per item, which should stay within 1.5 of the small
// company's. Prints each case's times and ratio; exits with 1 when a ratio
// is above the target.
#include "services/globais.h"
#include "services/udm.h"
#include "stock/inventario.h"
#include "stock/saldos_estoque.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const int gEmpresa[2] = {2, 1};
const int gItens[2] = {200, 20000};
const int gRepeticoes[2] = {100, 1};

// Items with their ledger: row j of item i moves 1 in or out so the running
// balance follows; every hundredth item's stored balance is one unit off.
QString itens(int empresa, int quantidade)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE J INTEGER;
DECLARE N INTEGER = 0;
DECLARE S DOUBLE PRECISION;
BEGIN
  INSERT INTO INVENTARIO (EMPRESA, NUMERO, REFERENCIA, TOTAL) VALUES (%1, 1, 'BENCH', 0);
  WHILE (I <= %2) DO BEGIN
    S = 0;
    J = 1;
    WHILE (J <= 50) DO BEGIN
      N = N + 1;
      S = S + IIF(MOD(J, 3) = 0, -1, 1);
      INSERT INTO MOVIMENTACAO_ESTOQUE (EMPRESA, NUMERO, PRODUTO, DATA, HISTORICO, ENTRADA, SAIDA, SALDO)
      VALUES (%1, :N, :I, CURRENT_TIMESTAMP, 'BENCH', IIF(MOD(:J, 3) = 0, 0, 1), IIF(MOD(:J, 3) = 0, 1, 0), :S);
      J = J + 1;
    END
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, TIPO_MATERIA_PRIMA, INATIVO,
      CONTROLA_ESTOQUE, SALDO, PRECO_CUSTO, COMPRA_CUSTO_MEDIO)
    VALUES (%1, :I, 'ITEM ' || :I, 'UN', '2', '2', '1', '2', :S + IIF(MOD(:I, 100) = 0, 1, 0), 2.5, 2);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(quantidade);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_stock_ledger_check.fdb"), QStringLiteral("20,000 and 200 items of 50 ledger rows each"),
        {{QStringLiteral("grande"), itens(gEmpresa[1], gItens[1])},
                                                             {QStringLiteral("pequena"), itens(gEmpresa[0], gItens[0])}});

    std::vector<benchsupport::CasoEmpresas> casos;
    casos.push_back({"ledger check filter", [&base](int qual) {
                         EmpresaAtual = gEmpresa[qual];
                         for (int r = 0; r < gRepeticoes[qual]; ++r) {
                             db::Transaction tr(base.banco);
                             const auto lista = FiltrarInconsistenciasEstoque(tr, EmpresaAtual);
                             if (static_cast<int>(lista.size()) != gItens[qual] / 100)
                                 std::abort();
                             tr.commit();
                         }
                     }});
    casos.push_back({"inventory import", [&base](int qual) {
                         EmpresaAtual = gEmpresa[qual];
                         for (int r = 0; r < gRepeticoes[qual]; ++r) {
                             // Imported and undone: every run starts from the empty inventory.
                             db::Transaction tr(base.banco);
                             FiltroInventario todos;
                             todos.zerado = todos.negativo = true;
                             if (ImportarInventario(tr, EmpresaAtual, 1, todos) != gItens[qual])
                                 std::abort();
                             tr.rollback();
                         }
                     }});
    const bool dentro = benchsupport::CompararCasos(casos, "200 items x 100", "20,000 items", 1, 5);
    return dentro ? 0 : 1;
}
