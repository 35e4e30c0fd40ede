// Opening a 40-line fixed-expense budget with its spent columns, in a company
// whose payable table holds 200,000 titles against one holding 2,000. Both
// have the same 1,000 titles due in the budget's year on the 40 linked
// accounts; the rest fall in other years. The spent columns come from one
// grouped query over the year's due dates, so the time should stay about the
// same, and so should the number of statements one opening runs. Prints, for
// one opening in each company, the statements run and the rows the engine
// read, then both times and their ratio; exits with 1 when the statement
// counts differ or the ratio is above the target.
#include "costing/orcamento_gastos.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const int gEmpresa[2] = {2, 1};
const int gTitulos[2] = {2000, 200000};
constexpr int Ano = 2026;

QString empresa(int codigo, int titulos)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= 40) DO BEGIN
    INSERT INTO GASTO_FIXO_MENSAL (EMPRESA, CADASTRO, DESCRICAO, DIA_VENCIMENTO, TIPO_GASTO_MENSAL, TIPO_FORNECEDOR)
    VALUES (%1, :I, 'GASTO ' || :I, 10, 'Custo Fixo', 1);
    INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, GASTO_FIXO_MENSAL)
    VALUES (%1, '3.1.' || LPAD(:I, 3, '0'), 'CONTA ' || :I, 'Analítico', :I);
    INSERT INTO IT_ORCAMENTO_GASTO_FIXO_MENSAL (EMPRESA, NUMERO, SEQ, GASTO_FIXO_MENSAL, JANEIRO_PREVISTO, TOTAL_PREVISTO)
    VALUES (%1, %3, :I, :I, 100, 100);
    I = I + 1;
  END
  INSERT INTO ORCAMENTO_GASTO_FIXO_MENSAL (EMPRESA, NUMERO, EMISSAO) VALUES (%1, %3, CURRENT_DATE);
  I = 1;
  WHILE (I <= %2) DO BEGIN
    INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, PLANO_CONTAS, EMISSAO, VENCIMENTO, VALOR)
    VALUES (%1, 'DP', 1, :I, '1', 1, '3.1.' || LPAD(1 + MOD(:I, 40), 3, '0'), DATE '2000-01-01',
            IIF(:I <= 1000, DATEADD(MOD(:I, 365) DAY TO DATE '%3-01-01'),
                DATEADD(MOD(:I, 9000) DAY TO DATE '1995-01-01')), 10 + MOD(:I, 7));
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(codigo).arg(titulos).arg(Ano);
}

// Rows this attachment has read so far, by index and in table order.
std::pair<qint64, qint64> leituras(db::Transaction& tr)
{
    db::Query q(tr, QStringLiteral("SELECT R.MON$RECORD_IDX_READS, R.MON$RECORD_SEQ_READS FROM MON$ATTACHMENTS A JOIN "
                                   "MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = "
                                   "CURRENT_CONNECTION"));
    q.open();
    return {q.field(0).asInt64(), q.field(1).asInt64()};
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_orcamento_gastos.fdb"), QStringLiteral("200,000 and 2,000 payable titles"),
        {{QStringLiteral("grande"), empresa(gEmpresa[1], gTitulos[1])},
         {QStringLiteral("pequena"), empresa(gEmpresa[0], gTitulos[0])}});

    // One opening of the budget in the small (0) or large (1) company; returns the money spent.
    const auto abrir = [&](int qual) {
        db::Transaction tr(base.banco);
        const orcamento::Orcamento o = orcamento::CarregarOrcamento(tr, gEmpresa[qual], Ano, orcamento::TipoGasto::Todos);
        double gasto = 0;
        for (const auto& l : o.linhas)
            gasto += l.totalRealizado();
        if (o.linhas.size() != 40)
            std::printf("%lld lines read, 40 expected\n", static_cast<long long>(o.linhas.size()));
        tr.commit();
        return gasto;
    };
    qint64 comandos[2] = {};
    for (int qual : {0, 1}) {
        abrir(qual); // warms the caches
        db::Transaction contagem(base.banco);
        const auto antes = leituras(contagem);
        contagem.commit();
        const qint64 comandosAntes = db::Query::executedStatements();
        const double gasto = abrir(qual);
        comandos[qual] = db::Query::executedStatements() - comandosAntes;
        contagem.start();
        const auto depois = leituras(contagem);
        contagem.commit();
        std::printf("%7d titles: spent %.2f, statements %lld, rows read by index %lld, in table order %lld\n",
                    gTitulos[qual], gasto, static_cast<long long>(comandos[qual]),
                    static_cast<long long>(depois.first - antes.first),
                    static_cast<long long>(depois.second - antes.second));
    }
    const bool mesmosComandos = comandos[0] == comandos[1];
    if (!mesmosComandos)
        std::printf("FAILED: one opening runs %lld statements with 2,000 titles but %lld with 200,000\n",
                    static_cast<long long>(comandos[0]), static_cast<long long>(comandos[1]));
    const bool dentro = benchsupport::CompararCasos({{"budget with spent columns", [&](int qual) { abrir(qual); }}},
                                                    "2,000 titles", "200,000 titles", 10);
    return mesmosComandos && dentro ? 0 : 1;
}
