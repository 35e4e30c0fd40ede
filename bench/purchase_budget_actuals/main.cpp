// The actual purchases of a budget year (20 structure groups, every month)
// over 200,000 purchase-invoice items, against one bare aggregate scan of
// those items. Both read every item of the company once; the actual amounts
// also resolve each item's material and invoice nature, which must cost no
// more than three times the bare scan. Prints both medians and their ratio;
// exits with 1 when the ratio is above 3.
#include "purchasing/orcamento_compra_estrutura.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int gEmpresa = 1;

// 40,000 invoices of five items over two years (the budget year and the one
// before), 2,000 materials spread over 20 groups, two natures of which one
// counts as operational billing.
QString compras()
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE S INTEGER;
BEGIN
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, GERA_FATURAMENTO_OPERACIONAL) VALUES (%1, '1102', '2');
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, GERA_FATURAMENTO_OPERACIONAL) VALUES (%1, '1949', '1');
  WHILE (I <= 20) DO BEGIN
    INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO)
    VALUES (%1, LPAD(:I, 2, '0') || '.  .  .   ', 'GRUPO ' || :I, 'Sintético', '1');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 2000) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_MATERIA_PRIMA, INATIVO, ESTRUTURA)
    VALUES (%1, :I, 'MATERIAL ' || :I, '2', '1', LPAD(MOD(:I, 20) + 1, 2, '0') || '.01.01.' || LPAD(MOD(:I, 999), 3, '0'));
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 40000) DO BEGIN
    INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, RECEBIMENTO, NATUREZA, STATUS)
    VALUES (%1, :I, 1, DATEADD(MOD(:I * 7, 730) DAY TO DATE '2025-01-01'), IIF(MOD(:I, 10) = 0, '1949', '1102'), 'Pendente');
    S = 1;
    WHILE (S <= 5) DO BEGIN
      INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, TOTAL, VALOR_IPI)
      VALUES (%1, :I, :S, MOD(:I * 5 + :S * 17, 2000) + 1, 10 + MOD(:I, 90), MOD(:I, 3));
      S = S + 1;
    END
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(gEmpresa);
}

double medianaMs(int vezes, const std::function<void()>& f)
{
    std::vector<double> t;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer c;
        c.start();
        f();
        t.push_back(c.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_purchase_budget_actuals.fdb"), QStringLiteral("200,000 purchase-invoice items"),
        {{QStringLiteral("compras"), compras()}});
    EmpresaAtual = gEmpresa;

    int grupos = 0;
    const auto realizado = [&] {
        db::Transaction tr(base.banco);
        grupos = static_cast<int>(orcamentocompra::RealizadoDoAno(tr, gEmpresa, 2026).size());
        benchmark::DoNotOptimize(grupos);
        tr.commit();
    };
    const auto varredura = [&] {
        db::Transaction tr(base.banco);
        db::Query q(tr, QStringLiteral("SELECT COUNT(*), SUM(TOTAL + VALOR_IPI) FROM IT_ENTRADA WHERE EMPRESA = :EMPRESA"));
        q.setInt(QStringLiteral("EMPRESA"), gEmpresa);
        q.open();
        benchmark::DoNotOptimize(q.field(0).asInt());
        tr.commit();
    };
    // Warm both, then alternate rounds so a load on the machine weighs on both.
    realizado();
    varredura();
    std::vector<double> razoes;
    double msRealizado = 0, msVarredura = 0;
    for (int rodada = 0; rodada < 7; ++rodada) {
        msVarredura = medianaMs(3, varredura);
        msRealizado = medianaMs(3, realizado);
        razoes.push_back(msRealizado / msVarredura);
    }
    std::sort(razoes.begin(), razoes.end());
    const double razao = razoes[razoes.size() / 2];
    std::printf("groups found: %d\n", grupos);
    std::printf("bare aggregate scan of 200,000 items: %8.1f ms\n", msVarredura);
    std::printf("actual amounts of 20 groups:          %8.1f ms\n", msRealizado);
    std::printf("ratio (median of rounds): %.2f (target <= 3.00)\n", razao);
    return grupos == 20 && razao <= 3.0 ? 0 : 1;
}
