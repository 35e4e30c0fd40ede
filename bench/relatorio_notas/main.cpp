// The issued invoices map (with its exclusion of returned invoices) and the
// detailed invoice map over 200,000 invoice items against a company of
// 2,000, in one database: the ratio of their times should stay near the
// ratio of their rows (at most 130 for 100 times the rows). Also prints the
// statements each run sends at both sizes (the same count: no query per
// row) and the plans, which must read the invoices, their items and the
// referenced documents through an index. Exits with 1 when a ratio is above
// the goal, the statement counts differ or a plan reads those tables naturally.
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda_detalhado.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "frames/relatorio_base.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

const int gEmpresa[2] = {2, 1};
const int gItens[2] = {2000, 200000};

// Invoices of ten items spread evenly over two years, one in ten cancelled, every
// hundredth an own return of the invoice before it; a hundred products in
// five groups, fifty customers.
QString notas(int empresa, int itens)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE J INTEGER;
DECLARE D DATE;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO, UTILIZA_NFE) VALUES (%1, 'EMPRESA %1', '2');
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_FATURAMENTO_OPERACIONAL) VALUES (%1, '5101', 'VENDA', '2');
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_FATURAMENTO_OPERACIONAL) VALUES (%1, '1202', 'DEVOLUCAO', '1');
  WHILE (I <= 5) DO BEGIN
    INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, :I, 'GRUPO ' || :I);
    INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (%1, :I, 1, 'SUB ' || :I);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 100) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, GRUPO, SUBGRUPO, UNIDADE)
    VALUES (%1, :I, 'PRODUTO ' || :I, MOD(:I, 5) + 1, 1, 'PC');
    IF (I <= 50) THEN
      INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO) VALUES (%1, :I, 'CLIENTE ' || :I, 'SC');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2 / 10) DO BEGIN
    D = DATEADD(CAST(:I * 730 / (%2 / 10) AS INTEGER) DAY TO DATE '2023-01-01');
    IF (MOD(I, 100) = 0) THEN BEGIN
      INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, NATUREZA_OPERACAO, STATUS, FINALIDADE_EMISSAO_NFE, NOTA_ENTRADA, EMISSAO,
        CLIENTE, TOTAL_PRODUTO, TOTAL, IDENTIFICACAO_XML)
      VALUES (%1, 1, :I, '1202', 'NFE Autorizada', 'Devolução', '2', :D, MOD(:I, 50) + 1, 100, 100, 'K%1-' || :I);
      INSERT INTO IT_NOTA_REFERENCIADA (EMPRESA, SERIE, NUMERO, SEQ, IDENTIFICACAO_ARQUIVO_XML)
      VALUES (%1, 1, :I, 1, 'K%1-' || (:I - 1));
    END ELSE
      INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, NATUREZA_OPERACAO, STATUS, FINALIDADE_EMISSAO_NFE, NOTA_ENTRADA, EMISSAO,
        CLIENTE, REPRESENTANTE, TOTAL_PRODUTO, VALOR_IPI, VALOR_ICMS, TOTAL, IDENTIFICACAO_XML)
      VALUES (%1, 1, :I, '5101', IIF(MOD(:I, 10) = 0, 'NFE Cancelada', 'NFE Autorizada'), 'Normal', '1', :D,
        MOD(:I, 50) + 1, 1, 100, 5, 12, 105, 'K%1-' || :I);
    J = 1;
    WHILE (J <= 10) DO BEGIN
      INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, VALOR, TOTAL,
        NATUREZA_OPERACAO)
      VALUES (%1, 1, :I, :J, MOD(:I * 7 + :J, 100) + 1, 'ITEM', 'PC', 1, 10, 10, IIF(MOD(:I, 100) = 0, '1202', '5101'));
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
        QStringLiteral("bench_relatorio_notas.fdb"), QStringLiteral("200,000 and 2,000 invoice items"),
        {{QStringLiteral("notas_grandes"), notas(gEmpresa[1], gItens[1])},
         {QStringLiteral("notas_pequenas"), notas(gEmpresa[0], gItens[0])}},
        {QStringLiteral("NOTA"), QStringLiteral("IT_NOTA"),
         QStringLiteral("IT_NOTA_REFERENCIADA"), QStringLiteral("PRODUTO"),
         QStringLiteral("CLIENTE")});
    // A month in the middle of the two years.
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 0)); });

    std::unique_ptr<Tfrmrel_mapa_nota_fiscal_venda> emitidas[2];
    std::unique_ptr<Tfrmrel_mapa_nota_fiscal_venda_detalhado> detalhados[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        dm->AbrirParametrosEmpresa();
        // The defaults: the company's month, billed, operational, returns left out.
        emitidas[qual] = std::make_unique<Tfrmrel_mapa_nota_fiscal_venda>();
        emitidas[qual]->Limpar();
        emitidas[qual]->edtempresa->buscar(gEmpresa[qual]);
        // The detailed map's defaults: every billed line of the company.
        detalhados[qual] = std::make_unique<Tfrmrel_mapa_nota_fiscal_venda_detalhado>();
        detalhados[qual]->Limpar();
    }
    const bool bom = benchsupport::CompararRelatorios(
        {{"issued invoices", benchsupport::RodadaEmpresa(gEmpresa, emitidas, [](TRelatorioBase& t) {
              return benchsupport::PaginasRelatorio(t, QStringLiteral("rl"));
          }),
          emitidas[1].get()},
         {"detailed map", benchsupport::RodadaEmpresa(gEmpresa, detalhados, [](TRelatorioBase& t) {
              return benchsupport::PaginasRelatorio(t, QStringLiteral("qr"));
          }),
          detalhados[1].get()}},
        gEmpresa[1],
        {QStringLiteral("N"), QStringLiteral("I"), QStringLiteral("NR"), QStringLiteral("NFR"), QStringLiteral("NOTA"),
         QStringLiteral("IT_NOTA"), QStringLiteral("IT_NOTA_REFERENCIADA")},
        "READS A TABLE NATURALLY", "2,000 items", "200,000 items", 130.0);
    for (int qual = 0; qual < 2; ++qual) {
        emitidas[qual].reset();
        detalhados[qual].reset();
    }
    DefinirRelogioEstacao(nullptr);
    return bom ? 0 : 1;
}
