// The billing summary by month and product group over a year and the
// representatives' sales with commission over a month, in a company of
// 200,000 invoice items (and as many order items) against a company of
// 2,000, in one database: the ratio of their times should stay near the
// ratio of their rows (at most 130 for 100 times the rows). Also prints the
// statements each run sends at both sizes (the same count: no query per
// invoice) and the plans, which must read the invoices, their items and the
// sales orders through an index. Exits with 1 when a ratio is above the
// goal, the statement counts differ or a plan reads those tables naturally.
#include "reports/sales_analysis/urel_mapa_resumo_faturamento.h"
#include "reports/sales_analysis/urel_mapa_venda_representante_resumido.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "frames/relatorio_base.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

const int gEmpresa[2] = {2, 1};
const int gItens[2] = {2000, 200000};

// Invoices of ten items spread evenly over two years, one in ten cancelled,
// five representatives on a 10 % abatement instruction, terms of 30 and 60
// days; orders of ten items over the same two years, one in four billed,
// one in twenty cancelled, every third item partly billed; a hundred
// products in five groups, fifty customers.
QString dados(int empresa, int itens)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE J INTEGER;
DECLARE D DATE;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO, UTILIZA_NFE) VALUES (%1, 'EMPRESA %1', '2');
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_FATURAMENTO_OPERACIONAL, GERA_COMISSAO)
  VALUES (%1, '5101', 'VENDA', '2', '2');
  INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, PERCENTUAL_COMISSAO_DESCONTO)
  VALUES (%1, 1, 'CARTEIRA', 10);
  WHILE (I <= 5) DO BEGIN
    INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, :I, 'GRUPO ' || :I);
    INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, INATIVO, EMAIL)
    VALUES (%1, :I, 'REPRESENTANTE ' || :I, '1', 'rep' || :I || '@exemplo.com.br');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 100) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, GRUPO, UNIDADE)
    VALUES (%1, :I, 'PRODUTO ' || :I, MOD(:I, 5) + 1, 'PC');
    IF (I <= 50) THEN
      INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO) VALUES (%1, :I, 'CLIENTE ' || :I, 'SC');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2 / 10) DO BEGIN
    D = DATEADD(CAST(:I * 730 / (%2 / 10) AS INTEGER) DAY TO DATE '2023-01-01');
    INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, NATUREZA_OPERACAO, STATUS, FINALIDADE_EMISSAO_NFE, NOTA_ENTRADA, EMISSAO,
      CLIENTE, REPRESENTANTE, INSTRUCAO_COBRANCA, NUMERO_PEDIDO, DIAS_01, DIAS_02, TOTAL_PRODUTO, TOTAL)
    VALUES (%1, 1, :I, '5101', IIF(MOD(:I, 10) = 0, 'NFE Cancelada', 'NFE Autorizada'), 'Normal', '1', :D,
      MOD(:I, 50) + 1, MOD(:I, 5) + 1, 1, :I, 30, 60, 100, 100);
    INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, REPRESENTANTE, EMISSAO, STATUS, TOTAL)
    VALUES (%1, :I, MOD(:I, 50) + 1, MOD(:I, 5) + 1, :D,
      IIF(MOD(:I, 20) = 0, 'Cancelado', IIF(MOD(:I, 4) = 0, 'Faturado', 'Pendente')), 100);
    J = 1;
    WHILE (J <= 10) DO BEGIN
      INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, VALOR, TOTAL,
        DESCONTO_ICMS, VALOR_DESCONTO_RATEADO, PERCENTUAL_COMISSAO, NATUREZA_OPERACAO)
      VALUES (%1, 1, :I, :J, MOD(:I * 7 + :J, 100) + 1, 'ITEM', 'PC', 1, 10, 10, 0.5, IIF(MOD(:J, 2) = 0, 0.25, NULL),
        5, '5101');
      INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, VALOR, TOTAL, QUANTIDADE_FATURADA,
        DESCONTO_ICMS)
      VALUES (%1, :I, :J, MOD(:I * 7 + :J, 100) + 1, 10, 1, 10,
        IIF(MOD(:I, 4) = 0, 10, IIF(MOD(:J, 3) = 0, 4, NULL)), 0.1);
      J = J + 1;
    END
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(itens);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoRelatorios aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_relatorio_faturamento.fdb"), QStringLiteral("200,000 and 2,000 invoice and order items"),
        {{QStringLiteral("dados_grandes"), dados(gEmpresa[1], gItens[1])},
         {QStringLiteral("dados_pequenos"), dados(gEmpresa[0], gItens[0])}},
        {QStringLiteral("NOTA"), QStringLiteral("IT_NOTA"), QStringLiteral("PEDIDO_VENDA"),
         QStringLiteral("IT_PEDIDO_VENDA"), QStringLiteral("PRODUTO"), QStringLiteral("CLIENTE"),
         QStringLiteral("REPRESENTANTE_VENDA")});
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 0)); });

    std::unique_ptr<Tfrmrel_mapa_resumo_faturamento> resumos[2];
    std::unique_ptr<Tfrmrel_mapa_venda_representante_resumido> vendas[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        dm->AbrirParametrosEmpresa();
        // The company's billing of 2024, month by month.
        resumos[qual] = std::make_unique<Tfrmrel_mapa_resumo_faturamento>();
        resumos[qual]->edtempresa_b->buscar(gEmpresa[qual]);
        resumos[qual]->periodo.inicial->definir(QDate(2024, 1, 1));
        resumos[qual]->periodo.final->definir(QDate(2024, 12, 31));
        // Every representative's sales of the company in June 2024.
        vendas[qual] = std::make_unique<Tfrmrel_mapa_venda_representante_resumido>();
        vendas[qual]->edtempresa_b->buscar(gEmpresa[qual]);
        vendas[qual]->periodo.inicial->definir(QDate(2024, 6, 1));
        vendas[qual]->periodo.final->definir(QDate(2024, 6, 30));
        vendas[qual]->cadastro.inicial->buscar(1);
        vendas[qual]->cadastro.final->buscar(5);
    }
    // A run: the pages too, the report is what the user waits for.
    const auto rodar = [](TRelatorioBase& tela) { return benchsupport::PaginasRelatorio(tela, QStringLiteral("qr")); };
    const bool bom = benchsupport::CompararRelatorios(
        {{"billing summary", benchsupport::RodadaEmpresa(gEmpresa, resumos, rodar), resumos[1].get()},
         {"sales by rep.", benchsupport::RodadaEmpresa(gEmpresa, vendas, rodar), vendas[1].get()}},
        gEmpresa[1],
        {QStringLiteral("N"), QStringLiteral("I"), QStringLiteral("P"), QStringLiteral("NOTA"),
         QStringLiteral("IT_NOTA"), QStringLiteral("PEDIDO_VENDA"), QStringLiteral("IT_PEDIDO_VENDA")},
        "READS A TABLE NATURALLY", "2,000 items", "200,000 items", 130.0);
    for (int qual = 0; qual < 2; ++qual) {
        resumos[qual].reset();
        vendas[qual].reset();
    }
    DefinirRelogioEstacao(nullptr);
    return bom ? 0 : 1;
}
