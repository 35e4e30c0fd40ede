// The cut control of a month over 200,000 sales-order items, 200,000 bar-code
// rows and 200,000 service-order items (10,000 references in two colours,
// ten processes), and the detailed service-order map over the same items,
// each against a company of 2,000 of each (100 references) whose run is
// repeated a hundred times, so both sides handle as many rows: the ratio is
// the time per row, which should stay within 1.3 of the small company's.
// Also prints the statements each run sends at both sizes (the same count:
// no query per row) and the plans, which read the orders of the month
// through their issue-date indexes. Exits with 1 when a ratio is above the
// target or the statement counts differ.
#include "reports/stock_production/urel_mapa_ordem_servico_detalhado.h"
#include "reports/stock_production/urel_mapa_producao_controle_corte.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const int gEmpresa[2] = {2, 1};
const int gLinhas[2] = {2000, 200000};
const int gRepeticoes[2] = {100, 1};

// linhas / 20 products (one reference each) on a five-size grid; sales and
// service orders of ten items, production orders of ten items for a tenth of
// the rows, all in March 2024; as many order headers again in February,
// which the issue-date indexes keep out of the way.
QString registros(int empresa, int linhas)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TAMANHO_01, TAMANHO_02, TAMANHO_03, TAMANHO_04, TAMANHO_05)
  VALUES (%1, 1, 'ADULTO', 'P', 'M', 'G', 'GG', 'XG');
  INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 1, 'AZUL');
  INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 2, 'BRANCO');
  WHILE (I <= 10) DO BEGIN
    INSERT INTO PROCESSO_PRODUCAO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, :I, 'PROCESSO ' || :I);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 20) DO BEGIN
    INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (%1, :I, 'FACCAO ' || :I);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %3) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, REFERENCIA, GRADE_PRODUTO)
    VALUES (%1, :I, 'PRODUTO ' || :I, '2', 'R' || LPAD(:I, 6, '0'), 1);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 2 * %4) DO BEGIN
    INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, EMISSAO, STATUS) VALUES (%1, :I,
      IIF(:I <= %4, DATEADD(MOD(:I, 31) DAY TO DATE '2024-03-01'), DATEADD(MOD(:I, 29) DAY TO DATE '2024-02-01')),
      'Pendente');
    INSERT INTO ORDEM_SERVICO (EMPRESA, NUMERO, EMISSAO, FORNECEDOR, PROCESSO_PRODUCAO, STATUS) VALUES (%1, :I,
      IIF(:I <= %4, DATEADD(MOD(:I, 31) DAY TO DATE '2024-03-01'), DATEADD(MOD(:I, 29) DAY TO DATE '2024-02-01')),
      MOD(:I, 20) + 1, MOD(:I, 10) + 1, 'Pendente');
    IF (MOD(:I, 10) = 0) THEN
      INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, EMISSAO, STATUS) VALUES (%1, :I / 10,
        IIF(:I <= %4, DATEADD(MOD(:I, 31) DAY TO DATE '2024-03-01'),
            DATEADD(MOD(:I, 29) DAY TO DATE '2024-02-01')), 'Pendente');
    I = I + 1;
  END
  I = 0;
  WHILE (I < %2) DO BEGIN
    INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, REFERENCIA, COR,
      QUANTIDADE_TAMANHO_GRADE_01, QUANTIDADE_TAMANHO_GRADE_02, QUANTIDADE_TAMANHO_GRADE_03,
      QUANTIDADE_TAMANHO_GRADE_04, QUANTIDADE_TAMANHO_GRADE_05, QUANTIDADE_A_FATURAR_GRADE_01,
      QUANTIDADE_A_FATURAR_GRADE_02, QUANTIDADE_A_FATURAR_GRADE_03)
    VALUES (%1, :I / 10 + 1, MOD(:I, 10) + 1, MOD(:I, %3) + 1, 'R' || LPAD(MOD(:I, %3) + 1, 6, '0'),
      MOD(:I / %3, 2) + 1, MOD(:I, 7) + 2, MOD(:I, 5) + 3, 4, MOD(:I, 3), 1, MOD(:I, 2), 1, 0);
    INSERT INTO IT_ORDEM_SERVICO (EMPRESA, NUMERO, SEQ, PRODUTO, REFERENCIA, COR, QUANTIDADE, QUANTIDADE_BAIXADA, VALOR,
      QUANTIDADE_TAMANHO_GRADE_01, QUANTIDADE_TAMANHO_GRADE_02, QUANTIDADE_TAMANHO_GRADE_03,
      QUANTIDADE_BAIXADA_GRADE_01, QUANTIDADE_BAIXADA_GRADE_02_2)
    VALUES (%1, :I / 10 + 1, MOD(:I, 10) + 1, MOD(:I * 7, %3) + 1, 'R' || LPAD(MOD(:I * 7, %3) + 1, 6, '0'),
      MOD(:I / %3, 2) + 1, 6, MOD(:I, 4), 1.25 + MOD(:I, 3), 2, 2, 2, MOD(:I, 2), MOD(:I, 4) / 3);
    INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, COR, TAMANHO, SALDO)
    VALUES (%1, MOD(:I, %3) + 1, :I, '789' || LPAD(:I, 9, '0'), MOD(:I / %3, 2) + 1,
      DECODE(MOD(:I / (2 * %3), 5), 0, 'P', 1, 'M', 2, 'G', 3, 'GG', 'XG'), MOD(:I, 9) - 2);
    IF (MOD(:I, 10) = 0) THEN
      INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, PRODUTO, REFERENCIA, COR,
        QUANTIDADE_TAMANHO_GRADE_01, QUANTIDADE_TAMANHO_GRADE_02, QUANTIDADE_BAIXADA_GRADE_01)
      VALUES (%1, :I / 100 + 1, MOD(:I / 10, 10) + 1, MOD(:I * 3, %3) + 1, 'R' || LPAD(MOD(:I * 3, %3) + 1, 6, '0'),
        MOD(:I / %3, 2) + 1, 5, 3, 1);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(linhas).arg(linhas / 20).arg(linhas / 10);
}

void periodo(PeriodoRelatorio& p)
{
    p.inicial->edit->setText(QStringLiteral("01/03/2024"));
    p.final->edit->setText(QStringLiteral("31/03/2024"));
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
    benchsupport::BancoTelas base(
        QStringLiteral("bench_controle_corte.fdb"),
        QStringLiteral("200,000 and 2,000 sales-order, service-order and bar-code rows of a month"),
        {{QStringLiteral("registros_grande"), registros(gEmpresa[1], gLinhas[1])},
         {QStringLiteral("registros_pequena"), registros(gEmpresa[0], gLinhas[0])}},
        {QStringLiteral("PEDIDO_VENDA"), QStringLiteral("IT_PEDIDO_VENDA"), QStringLiteral("ORDEM_PRODUCAO"),
         QStringLiteral("IT_ORDEM_PRODUCAO"), QStringLiteral("ORDEM_SERVICO"), QStringLiteral("IT_ORDEM_SERVICO"),
         QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO_CODIGO_BARRA")});

    // The screens of each company, as a user keeps them open between runs.
    std::unique_ptr<Tfrmrel_mapa_producao_controle_corte> corte[2];
    std::unique_ptr<Tfrmrel_mapa_ordem_servico_detalhado> detalhado[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        corte[qual] = std::make_unique<Tfrmrel_mapa_producao_controle_corte>();
        detalhado[qual] = std::make_unique<Tfrmrel_mapa_ordem_servico_detalhado>();
        periodo(corte[qual]->periodo);
        periodo(detalhado[qual]->periodo);
        detalhado[qual]->fornecedor.inicial->edit->setText(QStringLiteral("1"));
        detalhado[qual]->fornecedor.final->edit->setText(QStringLiteral("20"));
        detalhado[qual]->produto.inicial->edit->setText(QStringLiteral("1"));
        detalhado[qual]->produto.final->edit->setText(QStringLiteral("99999999"));
    }

    const auto linhasCorte = benchsupport::RodadaEmpresa(gEmpresa, corte, [&](auto& t) {
        t.Gerar();
        return t.tbtemp->recordCount();
    });
    const auto linhasDetalhado = benchsupport::RodadaEmpresa(gEmpresa, detalhado, [&](auto& t) {
        if (!t.PrepararRelatorio())
            return -1;
        return t.query1->recordCount();
    });

    const std::vector<benchsupport::AcaoEmpresas> acoes = {{"cut control", linhasCorte},
                                                           {"detailed service orders", linhasDetalhado}};
    const bool mesmas = benchsupport::CompararComandos(acoes);
    EmpresaAtual = gEmpresa[1];
    const QStringList nomesCorte{QStringLiteral("sales orders"), QStringLiteral("stock"),
                                 QStringLiteral("production orders"), QStringLiteral("service orders")};
    const QStringList sqlCorte = Tfrmrel_mapa_producao_controle_corte::consultas();
    for (int i = 0; i < sqlCorte.size(); ++i) {
        db::Query q(*corte[1]->trgeral, sqlCorte[i]);
        std::printf("\ncut control, %s:\n%s\n", qPrintable(nomesCorte[i]), qPrintable(q.plan()));
    }
    {
        db::Query q(*detalhado[1]->trgeral, detalhado[1]->query1->sql());
        std::printf("\ndetailed service orders:\n%s\n", qPrintable(q.plan()));
    }

    const bool dentro = benchsupport::CompararAcoes(acoes, gRepeticoes, "2,000 rows x 100", "200,000 rows", 5, 1.3);
    for (int qual = 0; qual < 2; ++qual) {
        corte[qual].reset();
        detalhado[qual].reset();
    }
    return dentro && mesmas ? 0 : 1;
}
