// The pending-orders map and the detailed orders report over 200,000 order
// items against a company of 2,000, in one database: the ratio of their
// times should stay near the ratio of their rows (at most 130 for 100 times
// the rows). Also prints the statements each run sends at both sizes (the
// same count: no query per row) and the plans, which must read the orders
// and their items through an index. Exits with 1 when a ratio is above the
// goal, the statement counts differ or a plan reads the orders naturally.
#include "reports/sales_orders/urel_mapa_pedido_venda_pendente.h"
#include "reports/sales_orders/urel_pedido_venda_detalhado.h"
#include "services/globais.h"
#include "services/udm.h"
#include "frames/relatorio_base.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

const int gEmpresa[2] = {2, 1};
const int gItens[2] = {2000, 200000};

// Orders of ten items, issued over two years with a forecast a month later,
// one in four already "Faturado", items one in three partly billed; a hundred
// products in five groups, fifty customers in five regions; a billed invoice
// a day.
QString pedidos(int empresa, int itens)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE J INTEGER;
DECLARE D DATE;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, GERA_FATURAMENTO_OPERACIONAL) VALUES (%1, '5101', '2');
  WHILE (I <= 5) DO BEGIN
    INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, :I, 'GRUPO ' || :I);
    INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (%1, :I, 1, 'SUB ' || :I);
    INSERT INTO REGIAO (EMPRESA, CADASTRO, NOME) VALUES (%1, :I, 'REGIAO ' || :I);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 100) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, GRUPO, SUBGRUPO, UNIDADE, PESO_BRUTO, SALDO)
    VALUES (%1, :I, 'PRODUTO ' || :I, MOD(:I, 5) + 1, 1, 'PC', 0.5, 10);
    IF (I <= 50) THEN
      INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, REGIAO, CODIGO_CIDADE, CIDADE)
      VALUES (%1, :I, 'CLIENTE ' || :I, MOD(:I, 5) + 1, MOD(:I, 7) + 1, 'CIDADE ' || MOD(:I, 7));
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2 / 10) DO BEGIN
    D = DATEADD(MOD(:I, 730) DAY TO DATE '2023-01-01');
    INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, REPRESENTANTE, EMISSAO, PREVISAO_ENTREGA, STATUS, VALOR_FRETE,
      QUANTIDADE, TOTAL, NUMERO_PEDIDO)
    VALUES (%1, :I, MOD(:I, 50) + 1, 1, :D, DATEADD(30 DAY TO :D), IIF(MOD(:I, 4) = 0, 'Faturado', 'Pendente'), 10, 100,
      1000, 'OC' || :I);
    J = 1;
    WHILE (J <= 10) DO BEGIN
      INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, VALOR, TOTAL, QUANTIDADE_FATURADA,
        QUANTIDADE_PRODUZIDA, EMBALADO)
      VALUES (%1, :I, :J, MOD(:I * 7 + :J, 100) + 1, 10, 10, 100, IIF(MOD(:J, 3) = 0, 4, NULL), 0, 'Sim');
      J = J + 1;
    END
    IF (MOD(I, 10) = 0) THEN
      INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, NATUREZA_OPERACAO, STATUS, FINALIDADE_EMISSAO_NFE, EMISSAO, QUANTIDADE,
        TOTAL) VALUES (%1, 1, :I, '5101', 'Faturada', 'Normal', :D, 5, 50);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(itens);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_relatorio_pedidos.fdb"), QStringLiteral("200,000 and 2,000 order items"),
        {{QStringLiteral("pedidos_grandes"), pedidos(gEmpresa[1], gItens[1])},
         {QStringLiteral("pedidos_pequenos"), pedidos(gEmpresa[0], gItens[0])}},
        {QStringLiteral("PEDIDO_VENDA"), QStringLiteral("IT_PEDIDO_VENDA"), QStringLiteral("NOTA"),
         QStringLiteral("PRODUTO"), QStringLiteral("CLIENTE")});

    // One screen of each kind per company, as a user keeps it open between runs.
    std::unique_ptr<Tfrmrel_mapa_pedido_venda_pendente> pendentes[2];
    std::unique_ptr<Tfrmrel_pedido_venda_detalhado> detalhados[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        // The screens' defaults: the company's pending orders with values; no filter on the detailed one.
        pendentes[qual] = std::make_unique<Tfrmrel_mapa_pedido_venda_pendente>();
        pendentes[qual]->cbfiltrar_empresa->setChecked(true);
        pendentes[qual]->edtempresa->buscar(gEmpresa[qual]);
        pendentes[qual]->cbfiltrar_status->setChecked(true);
        pendentes[qual]->cbfiltro_status->setCurrentIndex(0);
        pendentes[qual]->cbvalores->setChecked(true);
        detalhados[qual] = std::make_unique<Tfrmrel_pedido_venda_detalhado>();
        // Grouped by product group and subgroup, the layout with most breaks.
        detalhados[qual]->cbagrupar_grupo_subgrupo_pedido->setChecked(true);
    }
    // A run: the pages too, the report is what the user waits for.
    const bool bom = benchsupport::CompararRelatorios(
        {{"pending orders", benchsupport::RodadaEmpresa(gEmpresa, pendentes, [](TRelatorioBase& t) {
              return benchsupport::PaginasRelatorio(t, QStringLiteral("qr_windows"));
          }),
          pendentes[1].get()},
         {"detailed orders", benchsupport::RodadaEmpresa(gEmpresa, detalhados, [](TRelatorioBase& t) {
              return benchsupport::PaginasRelatorio(t, QStringLiteral("qr_grupo_subgrupo_pedido"));
          }),
          detalhados[1].get()}},
        gEmpresa[1],
        {QStringLiteral("P"), QStringLiteral("I"), QStringLiteral("PEDIDO_VENDA"), QStringLiteral("IT_PEDIDO_VENDA")},
        "READS THE ORDERS NATURALLY", "2,000 items", "200,000 items", 130.0);
    for (int qual = 0; qual < 2; ++qual) {
        pendentes[qual].reset();
        detalhados[qual].reset();
    }
    return bom ? 0 : 1;
}
