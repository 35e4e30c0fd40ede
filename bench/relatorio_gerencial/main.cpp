// The result statement by cost centre over a year and the operational
// cash-flow statement of a month on the settlement basis, in a company of
// 200,000 titles (each settled once) against a company of 2,000 whose run is
// repeated a hundred times: the ratio is the time per title, to stay within
// 1.3 of the small company's (the large run at most 130 times a small one).
// Also prints the statements each run sends at both sizes (the same count)
// and the plans of those that read the titles, which must reach the
// receivables, payables and their settlements through an index. Exits with
// 1 when a ratio is above the target, the counts differ or a plan reads one
// of those tables naturally.
#include "reports/management/urel_mapa_demonstrativo_fluxo_caixa.h"
#include "reports/management/urel_mapa_demonstrativo_resultado_centro_custo.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const int gEmpresa[2] = {2, 1};
const int gTitulos[2] = {2000, 200000};
const int gRepeticoes[2] = {100, 1};

// Titles issued over 2024, half receivables, half payables, on ten revenue
// and ten expense accounts under two third-level groups, each settled ten
// days after its issue; a bank account with a posting per month.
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
  INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (%1, 1, 'DINHEIRO', 'Financeiro');
  INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (%1, 1, 'BANCO', 'Conta Corrente', 0);
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) VALUES (%1, '01.  .  .  .   ', 'RECEITAS', 'Sintético', 'Receita');
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) VALUES (%1, '01.01.01.  .   ', 'VENDAS', 'Sintético', 'Receita');
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) VALUES (%1, '02.  .  .  .   ', 'DESPESAS', 'Sintético', 'Despesa');
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) VALUES (%1, '02.01.01.  .   ', 'GERAIS', 'Sintético', 'Despesa');
  WHILE (I <= 12) DO BEGIN
    INSERT INTO IT_CONTA (EMPRESA, CONTA, NUMERO, DATA, CREDITO, DEBITO, SALDO)
    VALUES (%1, 1, :I, DATEADD(:I - 1 MONTH TO TIMESTAMP '2024-01-01 00:00:00'), 100, 0, 100 * :I);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 10) DO BEGIN
    INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO)
    VALUES (%1, '01.01.01.01.' || LPAD(:I, 3, '0'), 'RECEITA ' || :I, 'Analítico', 'Receita');
    INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO)
    VALUES (%1, '02.01.01.01.' || LPAD(:I, 3, '0'), 'DESPESA ' || :I, 'Analítico', 'Despesa');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    D = DATEADD(MOD(:I, 355) DAY TO TIMESTAMP '2024-01-01 00:00:00');
    IF (MOD(:I, 2) = 0) THEN BEGIN
      INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO, PLANO_CONTAS)
      VALUES (%1, 'NF', 1, :I, '1', 1, :D, :D + 10, 100, 0, '02.01.01.01.' || LPAD(MOD(:I, 10) + 1, 3, '0'));
      INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, FORMA_PAGAMENTO, DATA, VALOR)
      VALUES (%1, 'NF', 1, :I, '1', 1, 1, 1, :D + 10, 100);
    END ELSE BEGIN
      INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO, PLANO_CONTAS)
      VALUES (%1, 'NF', 1, :I, 1, 1, :D, :D + 10, 150, 0, '01.01.01.01.' || LPAD(MOD(:I, 10) + 1, 3, '0'));
      INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, FORMA_PAGAMENTO, DATA, VALOR)
      VALUES (%1, 'NF', 1, :I, 1, 1, 1, 1, :D + 10, 150);
    END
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
        QStringLiteral("bench_relatorio_gerencial.fdb"), QStringLiteral("200,000 and 2,000 titles"),
        {{QStringLiteral("dados_grandes"), dados(gEmpresa[1], gTitulos[1])},
         {QStringLiteral("dados_pequenos"), dados(gEmpresa[0], gTitulos[0])}},
        {QStringLiteral("PAGAR"), QStringLiteral("RECEBER"), QStringLiteral("IT_PAGAR"), QStringLiteral("IT_RECEBER"),
         QStringLiteral("PLANO_CONTAS"), QStringLiteral("IT_CONTA"), QStringLiteral("CONTA")});
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 0)); });

    std::unique_ptr<Tfrmrel_mapa_demonstrativo_resultado_centro_custo> resultado[2];
    std::unique_ptr<Tfrmrel_mapa_demonstrativo_fluxo_caixa> fluxo[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        resultado[qual] = std::make_unique<Tfrmrel_mapa_demonstrativo_resultado_centro_custo>();
        resultado[qual]->cbfiltrar_empresa->setChecked(true);
        resultado[qual]->edtempresa->buscar(gEmpresa[qual]);
        resultado[qual]->periodo.inicial->definir(QDate(2024, 1, 1));
        resultado[qual]->periodo.final->definir(QDate(2024, 12, 31));
        fluxo[qual] = std::make_unique<Tfrmrel_mapa_demonstrativo_fluxo_caixa>();
        fluxo[qual]->edtempresa->buscar(gEmpresa[qual]);
        fluxo[qual]->cbano->setCurrentIndex(fluxo[qual]->cbano->findText(QStringLiteral("2024")));
        fluxo[qual]->cbmes->setCurrentIndex(5);
        fluxo[qual]->cbfiltro->setCurrentIndex(2);
    }
    const auto demonstrativo = benchsupport::RodadaEmpresa(gEmpresa, resultado, [&](auto& t) {
        t.PrepararRelatorio();
        return t.tbtemp->recordCount();
    });
    const auto caixa = benchsupport::RodadaEmpresa(gEmpresa, fluxo, [&](auto& t) {
        t.Gerar();
        return t.tbtemp->recordCount();
    });

    bool bom = benchsupport::CompararComandos({{"result", demonstrativo}, {"cash flow", caixa}}, "rows");
    // Every statement that read the titles in the large company, planned as sent.
    EmpresaAtual = gEmpresa[1];
    for (const auto& [nome, comandos] :
         {std::pair<const char*, QStringList>{"result", resultado[1]->comandosTitulos},
          std::pair<const char*, QStringList>{"cash flow", fluxo[1]->comandosTitulos}}) {
        if (comandos.isEmpty()) {
            std::printf("\n%s: NO STATEMENT READ THE TITLES\n", nome);
            bom = false;
        }
        for (const QString& sql : comandos)
            bom = benchsupport::PlanoPorIndice(nome, db::Query(*resultado[1]->trgeral, sql).plan(),
                                               {QStringLiteral("C"), QStringLiteral("R"), QStringLiteral("P"),
                                                QStringLiteral("I"), QStringLiteral("RECEBER"),
                                                QStringLiteral("IT_RECEBER"), QStringLiteral("PAGAR"),
                                                QStringLiteral("IT_PAGAR")}) &&
                  bom;
    }

    const bool dentro = benchsupport::CompararAcoes({{"result", demonstrativo}, {"cash flow", caixa}}, gRepeticoes,
                                                    "2,000 titles x 100", "200,000 titles", 3, 1.3);
    for (int qual = 0; qual < 2; ++qual) {
        resultado[qual].reset();
        fluxo[qual].reset();
    }
    DefinirRelogioEstacao(nullptr);
    return dentro && bom ? 0 : 1;
}
