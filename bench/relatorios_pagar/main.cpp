// The daily due map with pending cheques and the uncovered budget, and the
// open titles along the chart of accounts' levels, over a company of 200,000
// payable titles against one of 2,000 whose run is repeated a hundred times,
// so both sides handle as many titles: the ratio is the time per title
// (queries, rows and page model), which should stay within 1.3 of the small
// company's. Also prints the statements each run sends at both sizes (the
// same count: no query per group or row). Exits with 1 when a ratio is above
// the target or the counts differ.
#include "reports/titles/urel_mapa_contas_pagar_por_centro_custo.h"
#include "reports/titles/urel_mapa_contas_pagar_vencimento_diario.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const int gEmpresa[2] = {2, 1};
const int gTitulos[2] = {2000, 200000};
const int gRepeticoes[2] = {100, 1};

// One supplier per twenty titles with one pending cheque each; titles due
// over the 360 days of 2024 on twenty accounts of a five-level chart, half
// of them open; one fixed expense (rent, due on the 31st) budgeted at 1,000 a
// month and linked to the first account.
QString titulos(int empresa, int quantidade)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE V TIMESTAMP;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 1, 'BANCO UM');
  INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 1, 'ADMINISTRACAO');
  INSERT INTO GASTO_FIXO_MENSAL (EMPRESA, CADASTRO, DESCRICAO, DIA_VENCIMENTO) VALUES (%1, 5, 'ALUGUEL', 31);
  INSERT INTO IT_ORCAMENTO_GASTO_FIXO_MENSAL (EMPRESA, NUMERO, SEQ, GASTO_FIXO_MENSAL, JANEIRO_PREVISTO,
    FEVEREIRO_PREVISTO, MARCO_PREVISTO, ABRIL_PREVISTO, MAIO_PREVISTO, JUNHO_PREVISTO, JULHO_PREVISTO,
    AGOSTO_PREVISTO, SETEMBRO_PREVISTO, OUTUBRO_PREVISTO, NOVEMBRO_PREVISTO, DEZEMBRO_PREVISTO)
  VALUES (%1, 2024, 1, 5, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000);
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, '02.  .  .  .   ', 'DESPESAS');
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, '02.01.  .  .   ', 'ADMINISTRATIVAS');
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, '02.01.01.  .   ', 'GERAIS');
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, '02.01.01.01.   ', 'OCUPACAO');
  WHILE (I <= 20) DO BEGIN
    INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, GASTO_FIXO_MENSAL)
    VALUES (%1, '02.01.01.01.' || LPAD(:I, 3, '0'), 'CONTA ' || :I, IIF(:I = 1, 5, NULL));
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2 / 20) DO BEGIN
    INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (%1, :I, 'FORNECEDOR ' || :I);
    INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, FORNECEDOR, CONTA, NUMERO_CHEQUE, VENCIMENTO, VALOR, STATUS)
    VALUES (%1, :I, :I, 1, :I, DATEADD(MOD(:I, 360) DAY TO TIMESTAMP '2024-01-01 12:00:00'), 50, 'Pendente');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    V = DATEADD(MOD(:I, 360) DAY TO TIMESTAMP '2024-01-01 18:00:00');
    INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO,
      VALOR_PAGO, PLANO_CONTAS, CENTRO_CUSTO)
    VALUES (%1, 'NF', MOD(:I, %2 / 20) + 1, :I, '1', 1, DATEADD(-20 DAY TO :V), :V, 100, IIF(MOD(:I, 2) = 0, 0, 100),
      IIF(MOD(:I, 2) = 0, 100, 0), '02.01.01.01.' || LPAD(MOD(:I, 20) + 1, 3, '0'), 1);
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
        QStringLiteral("bench_relatorios_pagar.fdb"), QStringLiteral("200,000 and 2,000 payable titles"),
        {{QStringLiteral("titulos_grandes"), titulos(gEmpresa[1], gTitulos[1])},
         {QStringLiteral("titulos_pequenos"), titulos(gEmpresa[0], gTitulos[0])}},
        {QStringLiteral("PAGAR"), QStringLiteral("IT_PAGAR"),
         QStringLiteral("CHEQUE_EMITIDO"), QStringLiteral("FORNECEDOR"),
         QStringLiteral("PLANO_CONTAS")});

    // One screen of each report per company, as a user keeps it open between runs.
    std::unique_ptr<Tfrmrel_mapa_contas_pagar_vencimento_diario> diario[2];
    std::unique_ptr<Tfrmrel_mapa_contas_pagar_por_centro_custo> niveis[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        diario[qual] = std::make_unique<Tfrmrel_mapa_contas_pagar_vencimento_diario>();
        diario[qual]->edtempresa->buscar(gEmpresa[qual]);
        diario[qual]->periodo.inicial->definir(QDate(2024, 1, 1));
        diario[qual]->periodo.final->definir(QDate(2024, 12, 31));
        diario[qual]->cbcheque_emitidos->setChecked(true);
        diario[qual]->cblistar_orcados->setChecked(true);
        niveis[qual] = std::make_unique<Tfrmrel_mapa_contas_pagar_por_centro_custo>();
        niveis[qual]->cbfiltrar_empresa->setChecked(true);
        niveis[qual]->edtempresa->buscar(gEmpresa[qual]);
        niveis[qual]->cblistar_titulos_abertos->setChecked(true);
        niveis[qual]->cbagrupar_plano_contas->setChecked(true);
    }

    // A run: the rows read and the layout's page model built from them.
    const auto porDia = benchsupport::RodadaEmpresa(gEmpresa, diario, [&](auto& t) {
        return benchsupport::PaginasRelatorio(t);
    });
    const auto porNivel = benchsupport::RodadaEmpresa(gEmpresa, niveis, [&](auto& t) {
        return benchsupport::PaginasRelatorio(t);
    });

    bool mesmas = benchsupport::CompararComandos({{"daily map", porDia}, {"chart levels", porNivel}}, "pages");
    EmpresaAtual = gEmpresa[1];
    std::printf("\ndaily map:\n%s\n", qPrintable(diario[1]->query1->plan()));
    std::printf("chart levels:\n%s\n\n", qPrintable(niveis[1]->query1->plan()));

    const bool dentro = benchsupport::CompararAcoes({{"daily map", porDia}, {"chart levels", porNivel}}, gRepeticoes,
                                                    "2,000 titles x 100", "200,000 titles", 3, 1.3);
    for (int qual = 0; qual < 2; ++qual) {
        diario[qual].reset();
        niveis[qual].reset();
    }
    return dentro && mesmas ? 0 : 1;
}
