// The representatives' commission statement of one month over a company of
// 200,000 receivable titles against one of 2,000, both with their
// settlements. Each title of either company falls in the same share of the
// blocks (billed in the month, open balances, settlements not yet committed),
// so the large run handles a hundred times the rows: its time should stay
// within 130 times the small one's (1.3 per title). Also prints the
// statements each run sends at both sizes (the same count: no query per
// representative or row) and the plan of the billing query, which must read
// the titles through an index. Exits with 1 when the ratio is above the
// target, the counts differ or a plan reads a table in full.
#include "reports/sales_orders/urel_mapa_comissao_representante_detalhado.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const int gEmpresa[2] = {2, 1};
const int gTitulos[2] = {2000, 200000};
constexpr int gRepresentantes = 20;

// Titles issued over the 360 days of 2024, due thirty days later, one third
// of each commission mode; every other title paid by one settlement, a
// quarter of those already committed on their payment day.
QString titulos(int empresa, int quantidade)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE E TIMESTAMP;
DECLARE MODO VARCHAR(30);
DECLARE PAGO INTEGER;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  INSERT INTO BANCO (CADASTRO, NOME) VALUES (%1, 'BANCO %1');
  WHILE (I <= %3) DO BEGIN
    INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, EMAIL, BANCO, INATIVO)
    VALUES (%1, :I, 'REPRESENTANTE ' || :I, 'rep' || :I || '@exemplo.com', %1, '1');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 100) DO BEGIN
    INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (%1, :I, 'CLIENTE ' || :I);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    E = DATEADD(MOD(:I, 360) DAY TO TIMESTAMP '2024-01-01 10:00:00');
    MODO = DECODE(MOD(:I, 3), 0, 'Fatura', 1, 'Liquidação', 'Liquidação Integral');
    PAGO = IIF(MOD(:I, 2) = 0, 1, 0);
    INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VENDEDOR, EMISSAO, VENCIMENTO, VALOR, SALDO,
      VALOR_RECEBIDO, COMISSAO_REAL, TIPO_COMISSAO, VALOR_COMISSAO_FATURA, STATUS_COMISSAO_FATURA,
      PERC_COMISSAO_DESCONTO_IC)
    VALUES (%1, 'NF', MOD(:I, 100) + 1, :I, 1, 1, MOD(:I, %3) + 1, :E, DATEADD(30 DAY TO :E), 100,
      IIF(:PAGO = 1, 0, 100), IIF(:PAGO = 1, 100, 0), 5, :MODO, IIF(:MODO = 'Fatura', 5, 0),
      IIF(MOD(:I, 4) = 0, 'Empenhado', NULL), IIF(MOD(:I, 10) = 0, 10, 0));
    IF (PAGO = 1) THEN
      INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR,
        VALOR_COMISSAO_LIQUIDACAO, STATUS_COMISSAO_LIQUIDACAO, DATA_COMISSAO_EMPENHADA)
      VALUES (%1, 'NF', MOD(:I, 100) + 1, :I, 1, 1, 1, DATEADD(30 DAY TO :E), 100, IIF(:MODO = 'Fatura', 0, 5),
        IIF(MOD(:I, 8) = 0, 'Empenhado', NULL), IIF(MOD(:I, 8) = 0, DATEADD(30 DAY TO :E), NULL));
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(quantidade).arg(gRepresentantes);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_relatorio_comissoes.fdb"),
        QStringLiteral("200,000 and 2,000 receivable titles with their settlements"),
        {{QStringLiteral("titulos_grandes"), titulos(gEmpresa[1], gTitulos[1])},
         {QStringLiteral("titulos_pequenos"), titulos(gEmpresa[0], gTitulos[0])}},
        {QStringLiteral("RECEBER"), QStringLiteral("IT_RECEBER"),
         QStringLiteral("REPRESENTANTE_VENDA"), QStringLiteral("CLIENTE")});

    // One screen per company, as a user keeps it open between runs: March
    // 2024, every representative, invoices only.
    std::unique_ptr<Tfrmrel_mapa_comissao_representante_detalhado> tela[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        tela[qual] = std::make_unique<Tfrmrel_mapa_comissao_representante_detalhado>();
        tela[qual]->edtempresa->buscar(gEmpresa[qual]);
        tela[qual]->periodo.inicial->definir(QDate(2024, 3, 1));
        tela[qual]->periodo.final->definir(QDate(2024, 3, 31));
        tela[qual]->vendedor.inicial->buscar(1);
        tela[qual]->vendedor.final->buscar(gRepresentantes);
        tela[qual]->rgexibir.escolher(1);
    }

    // A run: the rows read into the statement and its page model built.
    int linhas[2] = {0, 0};
    const auto extrato = [&](int qual) {
        EmpresaAtual = gEmpresa[qual];
        if (!tela[qual]->PrepararRelatorio())
            std::abort();
        linhas[qual] = tela[qual]->tbtemp->recordCount();
        const auto documento = tela[qual]->layoutRelatorio(QStringLiteral("rl"))->relatorio.generate();
        return static_cast<int>(documento->pages.size());
    };

    qint64 enviadas[2];
    int paginas[2];
    for (int qual = 0; qual < 2; ++qual) {
        const qint64 antes = db::Query::executedStatements();
        paginas[qual] = extrato(qual);
        enviadas[qual] = db::Query::executedStatements() - antes;
    }
    const bool mesmas = enviadas[0] == enviadas[1];
    std::printf("statement rows: %d and %d; pages: %d and %d\n", linhas[0], linhas[1], paginas[0], paginas[1]);
    std::printf("statements per run: %lld and %lld%s\n", static_cast<long long>(enviadas[0]),
                static_cast<long long>(enviadas[1]), mesmas ? "" : "  DIFFERENT");
    EmpresaAtual = gEmpresa[1];
    const QString plano = tela[1]->query1->plan();
    const bool indices = !plano.contains(QStringLiteral("NATURAL"));
    std::printf("\nplan of the billed titles:\n%s%s\n\n", qPrintable(plano), indices ? "" : "\n  A TABLE READ IN FULL");

    // The small company's run a hundred times against the large one's once:
    // a ratio of 1.3 per title is 130 between one run of each.
    std::vector<benchsupport::CasoEmpresas> casos;
    casos.push_back({"statement", [&](int qual) {
                         for (int r = 0; r < (qual == 0 ? gTitulos[1] / gTitulos[0] : 1); ++r)
                             extrato(qual);
                     }});
    const bool dentro = benchsupport::CompararCasos(casos, "2,000 titles x 100", "200,000 titles", 1, 3, 1.3);
    for (auto& t : tela)
        t.reset();
    return dentro && mesmas && indices ? 0 : 1;
}
