// The bank statement's one line per day over a company of 200,000 account
// postings, and the monthly detailed financial balance over 200,000 titles,
// each against a company of 2,000 whose run is repeated a hundred times, so
// both sides handle as many rows: the ratio is the time per row (queries,
// rows and page model), which should stay within 1.3 of the small company's.
// Also prints the statements each run sends at both sizes (the same count:
// no query per account, day, row or synthetic account). Exits with 1 when a
// ratio is above the target or the counts differ.
#include "reports/management/urel_mapa_balancete_financeiro_mensal_detalhado.h"
#include "reports/titles/urel_mapa_extrato_bancario.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

const int gEmpresa[2] = {2, 1};
const int gLinhas[2] = {2000, 200000};
const int gRepeticoes[2] = {100, 1};

// Twenty accounts and a five-level chart of twenty analytic accounts under
// four synthetic ones; postings over the 360 days of 2024, each run of 360
// on the next account (so the daily lines grow with the postings up to 20
// accounts x 360 days), one pending received cheque per hundred postings; as many
// titles, half payables, half revenue titles, over the twelve months to
// December 2024.
QString dados(int empresa, int quantidade)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE D TIMESTAMP;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (%1, 1, 'CLIENTE UM');
  INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (%1, 1, 'FORNECEDOR UM');
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (%1, '02.  .  .  .   ', 'DESPESAS', 'Sintético');
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (%1, '02.01.  .  .   ', 'ADMINISTRATIVAS', 'Sintético');
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (%1, '02.01.01.  .   ', 'GERAIS', 'Sintético');
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (%1, '02.01.01.01.   ', 'OCUPACAO', 'Sintético');
  WHILE (I <= 20) DO BEGIN
    INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, SALDO) VALUES (%1, :I, 'CONTA ' || :I, 0);
    INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO)
    VALUES (%1, '02.01.01.01.' || LPAD(:I, 3, '0'), 'CONTA ' || :I, 'Analítico', IIF(MOD(:I, 2) = 0, 'Receita', 'Despesa'));
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    D = DATEADD(MOD(:I, 360) DAY TO TIMESTAMP '2024-01-01 00:00:00');
    INSERT INTO IT_CONTA (EMPRESA, CONTA, NUMERO, DATA, HISTORICO, REFERENCIA, DEBITO, CREDITO, SALDO)
    VALUES (%1, MOD(:I / 360, 20) + 1, :I, :D, 'LANCAMENTO ' || :I, 'REF ' || MOD(:I, 50), IIF(MOD(:I, 3) = 0, 10, 0),
      IIF(MOD(:I, 3) = 0, 0, 20), :I);
    IF (MOD(:I, 100) = 0) THEN
      INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, CLIENTE, CONTA_CORRENTE, VENCIMENTO, VALOR, STATUS)
      VALUES (%1, :I, 1, MOD(:I, 20) + 1, :D, 50, 'Pendente');
    IF (MOD(:I, 2) = 0) THEN
      INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO, PLANO_CONTAS)
      VALUES (%1, 'NF', 1, :I, '1', 1, :D, :D, 100, 100, '02.01.01.01.' || LPAD(MOD(:I, 20) + 1, 3, '0'));
    ELSE
      INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO, PLANO_CONTAS)
      VALUES (%1, 'RT', 1, :I, '1', 1, :D, :D, 100, 100, '02.01.01.01.' || LPAD(MOD(:I, 20) + 1, 3, '0'));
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
        QStringLiteral("bench_relatorios_financeiros.fdb"), QStringLiteral("200,000 and 2,000 postings and titles"),
        {{QStringLiteral("dados_grandes"), dados(gEmpresa[1], gLinhas[1])},
         {QStringLiteral("dados_pequenos"), dados(gEmpresa[0], gLinhas[0])}},
        {QStringLiteral("IT_CONTA"), QStringLiteral("CONTA"),
         QStringLiteral("CHEQUE_RECEBIDO"), QStringLiteral("PAGAR"),
         QStringLiteral("RECEBER"), QStringLiteral("PLANO_CONTAS")});

    // One screen of each report per company, as a user keeps it open between runs.
    std::unique_ptr<Tfrmrel_mapa_extrato_bancario> extrato[2];
    std::unique_ptr<Tfrmrel_mapa_balancete_financeiro_mensal_detalhado> balancete[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        extrato[qual] = std::make_unique<Tfrmrel_mapa_extrato_bancario>();
        extrato[qual]->conta.inicial->definir(QStringLiteral("1"), QString());
        extrato[qual]->conta.final->definir(QStringLiteral("20"), QString());
        extrato[qual]->periodo.inicial->definir(QDate(2024, 1, 1));
        extrato[qual]->periodo.final->definir(QDate(2024, 12, 31));
        extrato[qual]->cbresumido->setChecked(true);
        extrato[qual]->cblistar_cheque_cliente->setChecked(true);
        balancete[qual] = std::make_unique<Tfrmrel_mapa_balancete_financeiro_mensal_detalhado>();
        balancete[qual]->edtempresa->buscar(gEmpresa[qual]);
        balancete[qual]->cbmes->setCurrentIndex(11);
        balancete[qual]->edtano->setText(QStringLiteral("2024"));
    }

    // A run: the rows read and the layout's page model built from them.
    const auto porDia = benchsupport::RodadaEmpresa(gEmpresa, extrato, [&](auto& t) {
        return benchsupport::PaginasRelatorio(t);
    });
    const auto balanco = benchsupport::RodadaEmpresa(gEmpresa, balancete, [&](auto& t) {
        return benchsupport::PaginasRelatorio(t, QStringLiteral("qr"));
    });

    bool mesmas = benchsupport::CompararComandos({{"statement", porDia}, {"balance", balanco}}, "pages");

    const bool dentro = benchsupport::CompararAcoes({{"statement", porDia}, {"balance", balanco}}, gRepeticoes,
                                                    "2,000 rows x 100", "200,000 rows", 3, 1.3);
    for (int qual = 0; qual < 2; ++qual) {
        extrato[qual].reset();
        balancete[qual].reset();
    }
    return dentro && mesmas ? 0 : 1;
}
