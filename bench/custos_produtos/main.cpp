// The bulk product cost listing and the comparison of the cost sheets with
// today's costs, over a company of 20,000 finished products against one of
// 200 (the same mix: five composition lines out of 500 materials, one
// sub-assembly and one active sheet per product). Both read the company's
// compositions by a fixed number of statements and work the costs out in
// memory, so the time per product should stay about the same. Prints each
// listing's time per product in both companies and their ratio; exits with 1
// when a ratio is above the target.
#include "costing/planilha_custo.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int gEmpresa[2] = {2, 1};
const int gProdutos[2] = {200, 20000};

QString produtos(int empresa, int quantidade)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE K INTEGER;
BEGIN
  WHILE (I <= 500) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, PRECO_CUSTO, COMPRA_CUSTO_MEDIO)
    VALUES (%1, %2 + :I, 'MATERIAL ' || :I, 'KG', '1', '1', 1 + MOD(:I, 17) / 4.0, 1 + MOD(:I, 13) / 4.0);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, UNIDADE, TIPO_PRODUTO, INATIVO, PRECO_CUSTO, PRECO_VENDA)
    VALUES (%1, :I, 'PRODUTO ' || MOD(:I * 7919, %2), 'REF ' || MOD(:I, 97), 'PC', '2', '1', 10, 20);
    K = 1;
    WHILE (K <= 5) DO BEGIN
      INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, QUANTIDADE)
      VALUES (%1, :I, :K, %2 + 1 + MOD(:I * 7 + :K * 31, 500), :K);
      K = K + 1;
    END
    IF (I > 1) THEN
      INSERT INTO PRODUTO_SUBCONJUNTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, SUBCONJUNTO, QUANTIDADE)
      VALUES (%1, :I, 1, :I - 1, 2);
    INSERT INTO PLANILHA_CUSTO_PRODUTO (EMPRESA, NUMERO, EMISSAO, PRODUTO, INATIVO, TOTAL_MATERIA_PRIMA)
    VALUES (%1, :I, CURRENT_DATE, :I, '1', 40 + MOD(:I, 11));
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(quantidade);
}

// The median of `vezes` runs, in milliseconds.
double mediana(const std::function<void()>& f, int vezes)
{
    std::vector<double> ms;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_custos_produtos.fdb"), QStringLiteral("20,000 and 200 finished products"),
        {{QStringLiteral("grande"), produtos(gEmpresa[1], gProdutos[1])},
         {QStringLiteral("pequena"), produtos(gEmpresa[0], gProdutos[0])}});

    struct Caso {
        const char* nome;
        std::function<size_t(db::Transaction&, int empresa)> listar;
    };
    const Caso casos[] = {
        {"bulk cost listing", [](db::Transaction& tr, int e) { return ListarCustosProdutos(tr, e, {}, true).size(); }},
        {"sheet comparison", [](db::Transaction& tr, int e) { return ListarComparativoPlanilhas(tr, e).size(); }},
    };
    bool dentro = true;
    for (const Caso& c : casos) {
        double porProduto[2] = {0, 0};
        for (int qual : {0, 1}) {
            size_t linhas = 0;
            const auto medir = [&] {
                db::Transaction tr(base.banco);
                linhas = c.listar(tr, gEmpresa[qual]);
                tr.commit();
            };
            medir(); // warms the caches
            const double ms = mediana(medir, qual == 0 ? 21 : 5);
            if (linhas != size_t(gProdutos[qual]))
                std::printf("%s: %zu rows listed, %d expected\n", c.nome, linhas, gProdutos[qual]);
            porProduto[qual] = ms / gProdutos[qual];
            std::printf("%-20s %6d products: %9.2f ms, %7.4f ms per product\n", c.nome, gProdutos[qual], ms,
                        porProduto[qual]);
        }
        const double razao = porProduto[1] / porProduto[0];
        std::printf("%-20s ratio per product 20,000 / 200: %.2f (target 1.5)\n", c.nome, razao);
        dentro = dentro && razao <= 1.5;
    }
    return dentro ? 0 : 1;
}
