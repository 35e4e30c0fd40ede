// The last purchases of a quotation's 100 materials over a company of
// 200,000 purchase invoice items against one of 2,000: each material has
// the same 20 invoice lines in both, the large company's other lines belong
// to other materials. Prints both companies' times and their ratio; exits
// with 1 when the ratio is above the target (2).
#include "purchasing/cotacao.h"
#include "services/globais.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include "platform/db/transaction.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

const int gEmpresa[2] = {2, 1};

// One invoice of ten lines per ten lines asked; the quotation's materials
// 1 to 100 take the first 2,000 lines (20 each), the rest go to materials
// from 1,001 on. Receipt dates over three years.
QString compras(int empresa, int linhas)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE N INTEGER;
BEGIN
  WHILE (I <= %2) DO BEGIN
    N = (:I - 1) / 10 + 1;
    IF (MOD(:I - 1, 10) = 0) THEN
      INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, RECEBIMENTO, VALOR_FRETE, TOTAL_PRODUTO)
      VALUES (%1, :N, 1, DATEADD(MOD(:N * 37, 1000) DAY TO TIMESTAMP '2022-01-01'), 10, 1000);
    INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, VALOR, TOTAL, ICMS)
    VALUES (%1, :N, MOD(:I - 1, 10) + 1, IIF(:I <= 2000, 1 + MOD(:I - 1, 100), 1001 + MOD(:I, 5000)),
      :I * 0.01, 100, 12);
    I = I + 1;
  END
  INSERT INTO COTACAO (EMPRESA, NUMERO) VALUES (%1, 1);
  I = 1;
  WHILE (I <= 100) DO BEGIN
    INSERT INTO IT_COTACAO (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE_COMPRA) VALUES (%1, 1, :I, :I, 1);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(linhas);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoEmpresas base(
        QStringLiteral("bench_quotation_last_purchase.fdb"),
        QStringLiteral("200,000 and 2,000 purchase invoice items"),
        {{QStringLiteral("grande"), compras(gEmpresa[1], 200000)}, {QStringLiteral("pequena"), compras(gEmpresa[0], 2000)}});
    std::vector<benchsupport::CasoEmpresas> casos{
        {"last purchases of 100 materials", [&base](int qual) {
             db::Transaction tr(base.banco, db::readCommitted());
             const auto u = cotacao::UltimasCompras(tr, gEmpresa[qual], 1);
             if (u.size() != 100)
                 std::fprintf(stderr, "expected 100 materials, read %d\n", int(u.size()));
             benchmark::DoNotOptimize(u.size());
             tr.commit();
         }}};
    return benchsupport::CompararCasos(casos, "2,000 items", "200,000 items", 2, 15, 2.0) ? 0 : 1;
}
