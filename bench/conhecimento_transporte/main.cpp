// Transport bills of a company of 200,000 against one of 2,000 in the same
// table: the lookup's first window in each of its three orders, and the
// report of one month (the same 600 authorised bills in both companies, the
// rest in earlier months). Prints both companies' times and their ratio;
// exits with 1 when a ratio is above the target (1.5).
#include "services/globais.h"
#include "services/udm.h"
#include "transport/regras_cte.h"
#include "transport/ucons_conhecimento_transporte.h"
#include "transport/urel_conhecimento_transporte.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int gEmpresa[2] = {2, 1};
const QDate gInicioMes(2026, 11, 1), gFimMes(2026, 11, 30);

// Bills in two series: the first 600 in November 2026, the others one a day
// back from October; consignees spread over a thousandth of the bills.
QString conhecimentos(int empresa, int linhas)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE C INTEGER;
DECLARE D DATE;
BEGIN
  WHILE (I <= %2) DO BEGIN
    C = 1 + MOD(:I * 31, %2 / 100 + 1);
    IF (I <= 600) THEN D = DATEADD(MOD(:I, 30) DAY TO DATE '2026-11-01');
    ELSE D = DATEADD(-1 - MOD(:I, 3000) DAY TO DATE '2026-11-01');
    INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, EMISSAO, STATUS, TIPO_TOMADOR_SERVICO, DESTINATARIO,
      NOME_DESTINATARIO, TOTAL_NOTA_FISCAL, TOTAL, VALOR_ICMS, NUMERO_LOTE_CTE)
    VALUES (%1, 1 + MOD(:I, 2), :I, :D, IIF(MOD(:I, 10) = 0, 'CTE Cancelada', 'CTE Autorizada'), 'Destinatário', :C,
      'DESTINATARIO ' || MOD(:C * 7919, 100000) || ' LTDA', MOD(:I * 104729, 100000) / 10.0,
      MOD(:I * 7919, 10000) / 10.0, MOD(:I * 7919, 1000) / 10.0, :I);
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
    benchsupport::BancoTelas base(
        QStringLiteral("bench_conhecimento_transporte.fdb"), QStringLiteral("200,000 and 2,000 transport bills"),
        {{QStringLiteral("grande"), conhecimentos(gEmpresa[1], 200000)},
         {QStringLiteral("pequena"), conhecimentos(gEmpresa[0], 2000)}},
        {QStringLiteral("CONHECIMENTO_TRANSPORTE")});

    // One report screen per company, kept open between runs, on November's authorised bills.
    std::unique_ptr<Tfrmrel_conhecimento_transporte> relatorio[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        relatorio[qual] = std::make_unique<Tfrmrel_conhecimento_transporte>();
        relatorio[qual]->cbemissao->setChecked(true);
        relatorio[qual]->periodo.inicial->definir(gInicioMes);
        relatorio[qual]->periodo.final->definir(gFimMes);
    }
    const auto mes = benchsupport::RodadaEmpresa(gEmpresa, relatorio, [&](auto& t) {
        return benchsupport::PaginasRelatorio(t, QStringLiteral("qr_windows"));
    });
    const int paginas[2] = {mes(0), mes(1)};
    std::printf("one month: %d and %d pages\n%s\n", paginas[0], paginas[1], qPrintable(relatorio[1]->query1->plan()));

    std::vector<benchsupport::CasoEmpresas> casos = benchsupport::CasosPrimeiraJanela(
        base.banco, gEmpresa, &Tfrmcons_conhecimento_transporte::declaracao,
        {{0, "lookup by number"}, {1, "lookup by issue date"}, {2, "lookup by consignee"}});
    casos.push_back({"report of one month", [&](int qual) { mes(qual); }});
    const bool dentro = benchsupport::CompararCasos(casos, "2,000 bills", "200,000 bills", 2);
    for (auto& r : relatorio)
        r.reset();
    return dentro && paginas[0] == paginas[1] ? 0 : 1;
}
