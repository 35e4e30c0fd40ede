// The sales position of one month holding 2,000 invoice items (1,000
// invoices of two items, with their titles, and 200 internal controls), in a
// company that stores 200,000 invoice items over a hundred months against
// one that stores only that month. The period is read by the issue-date
// index, so the large company should cost about what the small one does.
// Prints the times and their ratio; exits with 1 when the ratio is above
// the target.
#include "commercial/posicao_venda.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const int gEmpresa[2] = {2, 1};
const QDate gInicio(2026, 11, 1);

// Invoices numbered 1..n/2 of two items each, invoice i dated in the month
// MOD(i, meses) months before November 2026; n/10 internal controls dated
// as the invoices of the same numbers, one in five of each month's (every
// month holds the same share, as every month holds the same invoices).
QString vendas(int empresa, int itens, int meses)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE D DATE;
BEGIN
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, GERA_FATURAMENTO_OPERACIONAL) VALUES (%1, '5101', '2');
  INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (%1, 1, 'CLIENTE');
  WHILE (I <= 50) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA) VALUES (%1, :I, 'PRODUTO ' || :I, 'R' || MOD(:I, 10));
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2 / 2) DO BEGIN
    D = DATEADD(-MOD(:I, %3) MONTH TO DATE '2026-11-01') + MOD(:I, 28);
    INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA, EMISSAO, CLIENTE, NOME_CLIENTE, NATUREZA_OPERACAO,
      COMISSAO, TOTAL_PRODUTO, TOTAL, VALOR_ICMS, VALOR_IPI)
    VALUES (%1, 1, :I, 'Faturada', '1', :D, 1, 'CLIENTE', '5101', 5, 200, 210, 18, 10);
    INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, DESCRICAO, REFERENCIA, QUANTIDADE, TOTAL, DESCONTO_ICMS)
    VALUES (%1, 1, :I, 1, MOD(:I, 50) + 1, 'PRODUTO', 'R' || MOD(:I, 10), 2, 100, 0);
    INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, DESCRICAO, REFERENCIA, QUANTIDADE, TOTAL, DESCONTO_ICMS)
    VALUES (%1, 1, :I, 2, MOD(:I * 7, 50) + 1, 'PRODUTO', 'R' || MOD(:I * 7, 10), 1, 100, 0);
    INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR)
    VALUES (%1, 'NF', 1, :I, 1, 1, :D, :D + 30, 210);
    IF (MOD(:I / %3, 5) = 0) THEN
      INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, EMISSAO, CLIENTE, TOTAL_PRODUTO, TOTAL, COMISSAO)
      VALUES (%1, :I, :D, 1, 50, 50, 3);
    IF (MOD(:I / %3, 5) = 0) THEN
      INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, QUANTIDADE, TOTAL)
      VALUES (%1, :I, 1, MOD(:I, 50) + 1, 'PRODUTO', 1, 50);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql")
        .arg(empresa)
        .arg(itens)
        .arg(meses);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_posicao_venda.fdb"), QStringLiteral("200,000 and 2,000 invoice items"),
        {{QStringLiteral("grande"), vendas(gEmpresa[1], 200000, 100)},
                                                             {QStringLiteral("pequena"), vendas(gEmpresa[0], 2000, 1)}});
    std::vector<benchsupport::CasoEmpresas> casos;
    casos.push_back({"sales position of one month", [&base](int qual) {
                         db::Transaction tr(base.banco);
                         tr.start();
                         const PosicaoVenda p =
                             CalcularPosicaoVenda(tr, gEmpresa[qual], gInicio, QDate(2026, 11, 30));
                         benchmark::DoNotOptimize(p.referencias.size());
                         tr.commit();
                     }});
    const bool dentro = benchsupport::CompararCasos(casos, "2,000 items", "200,000 items", 3);
    return dentro ? 0 : 1;
}
