// Quarterly expenses by cost centre: an account's share in a centre applied
// to the actual and the budget alike, the quarter's and the year's totals,
// the hourly cost; the screen over real payables, budget and hours.
#include "reports/management/regras_despesas_trimestrais.h"
#include "reports/management/telas_management.h"
#include "reports/management/urel_mapa_despesas_centro_custo_trimestral.h"

#include "platform/os/numbers.h"
#include "tests/support/relatorios_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using relatoriosteste::RelatorioTeste;

// Checks the calculation without a database: rows of actuals, shares and budgets go in, and one
// line per centre and account comes out.
TEST(DespesasTrimestrais, SharesTotalsAndHourlyCost)
{
    // Builds one month's actual of company 1 from centre, account, month and value; centre 3 is
    // Indireto and the others Direto.
    const auto r = [](int centro, const char* conta, int mes, double valor) {
        return RealizadoMesCentro{1, centro, QStringLiteral("C%1").arg(centro), centro == 3 ? QStringLiteral("Indireto")
                                                                                             : QStringLiteral("Direto"),
                                  QString::fromLatin1(conta), QStringLiteral("CONTA"), mes, valor};
    };
    // Account A: 40 % to centre 1, 60 % to centre 2, none to centre 3;
    // account B: no share (100 %); account C: 0 % in centre 3.
    const std::vector<RealizadoMesCentro> realizados{
        r(1, "A", 10, 1000), r(1, "A", 12, 500), r(2, "A", 11, 200), r(1, "B", 10, 300),
        r(3, "C", 10, 80),   r(1, "A", 2, 100),  r(1, "D", 3, 70),  // before the quarter only: no line
        r(3, "A", 10, 50),
    };
    // The key is company, centre and account. A share of 0 and a missing share are different
    // cases: C in centre 3 is multiplied by 0, while B in centre 1 keeps its whole 300.
    const std::map<ChaveAlocacao, double> alocacoes{{{1, 1, QStringLiteral("A")}, 40},
                                                    {{1, 2, QStringLiteral("A")}, 60},
                                                    {{1, 3, QStringLiteral("C")}, 0}};
    std::array<double, 12> planejado{};
    // A budget of 100 in each month makes a share of 40 % read as 40 a month, 120 a quarter and
    // 480 a year.
    planejado.fill(100);
    const std::map<ChaveOrcamento, std::array<double, 12>> orcamentos{{{1, QStringLiteral("A")}, planejado},
                                                                      {{1, QStringLiteral("C")}, planejado}};
    QStringList linhas;
    // PrimeiroMesTrimestre(3) gives 10, so the three positions are October to December. For 1/A
    // the actuals are 1000 × 40 % = 400, 0 and 500 × 40 % = 200. February's 100 adds 40 to the
    // year alone, which gives 640. Account D, with March only, gets no line, while 3/C keeps its
    // line of zeros. In 3/A the actual of 50 stays whole but the budget is 0, as A has no share
    // there. Lines come out by centre and account, although the input is not in that order.
    for (const LinhaTrimestral& l : MontarDespesasTrimestrais(realizados, PrimeiroMesTrimestre(3), alocacoes, orcamentos))
        linhas << QStringLiteral("%1/%2: %3 %4 %5 | %6 %7 %8 | %9 %10 | %11 %12")
                      .arg(l.centro)
                      .arg(l.conta)
                      .arg(l.orcado[0])
                      .arg(l.orcado[1])
                      .arg(l.orcado[2])
                      .arg(l.realizado[0])
                      .arg(l.realizado[1])
                      .arg(l.realizado[2])
                      .arg(l.trimestreOrcado)
                      .arg(l.trimestreRealizado)
                      .arg(l.anoOrcado)
                      .arg(l.anoRealizado);
    // Fourth quarter: the year runs January to December.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("1/A: 40 40 40 | 400 0 200 | 120 600 | 480 640"),
                                   QStringLiteral("1/B: 0 0 0 | 300 0 0 | 0 300 | 0 300"),
                                   QStringLiteral("2/A: 60 60 60 | 0 120 0 | 180 120 | 720 120"),
                                   QStringLiteral("3/A: 0 0 0 | 50 0 0 | 0 50 | 0 50"),
                                   QStringLiteral("3/C: 0 0 0 | 0 0 0 | 0 0 | 0 0")}))
        << linhas.join('\n').toStdString();
    // All companies: a centre's rows of one company stay together.
    const auto de = [](int empresa, const char* conta) {
        // Everything but company and account is fixed, so the order of the result can depend on
        // those two alone.
        return RealizadoMesCentro{empresa, 1, QStringLiteral("C1"), QStringLiteral("Direto"), QString::fromLatin1(conta),
                                  QStringLiteral("CONTA"), 10, 10};
    };
    QStringList ordem;
    // Company 2 is passed first and must come out last. Empty shares and budgets are accepted.
    for (const LinhaTrimestral& l : MontarDespesasTrimestrais({de(2, "A"), de(1, "A"), de(1, "B")}, 10, {}, {}))
        ordem << QStringLiteral("%1/%2").arg(l.empresa).arg(l.conta);
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("1/A"), QStringLiteral("1/B"), QStringLiteral("2/A")}));
    // The quarter is an index from 0, so 0 starts in month 1 and 3 in month 10. An index of -1,
    // which a combo box gives when nothing is selected, yields month 10.
    EXPECT_EQ(PrimeiroMesTrimestre(0), 1);
    EXPECT_EQ(PrimeiroMesTrimestre(-1), 10);
    EXPECT_DOUBLE_EQ(CustoHora(1000, 160), 6.25);
    // Zero hours give a cost of 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(CustoHora(1000, 0), 0);
}

namespace despesastrimestraisteste {

// Seeds a chain the screen has to follow: a title names an account, the account names a fixed
// expense, and the year's budget is kept per fixed expense. The shares per centre then divide both
// sides.
class DespesasTrimestraisTela : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasManagement();
        permitir(QStringLiteral("frmrel_mapa_despesas_centro_custo_trimestral"), 39171);
        const QVariant e = EmpresaAtual;
        // The third centre is neither Direto nor Indireto, so its title must not reach the grid or
        // the page.
        for (const auto& [codigo, nome, tipo] :
             {std::tuple{1, "COSTURA", "Direto"}, {2, "ADMINISTRACAO", "Indireto"}, {3, "OUTROS", "Apoio"}})
            inserir(QStringLiteral("CENTRO_CUSTO"), {{"EMPRESA", e}, {"CADASTRO", codigo}, {"DESCRICAO", QString::fromLatin1(nome)},
                                                     {"TIPO", QString::fromLatin1(tipo)}});
        inserir(QStringLiteral("GASTO_FIXO_MENSAL"), {{"EMPRESA", e}, {"CADASTRO", 1}, {"DESCRICAO", QStringLiteral("ENERGIA")}});
        // GASTO_FIXO_MENSAL is the link from this account to its budget; without it the budget
        // columns would have nothing to show.
        inserir(QStringLiteral("PLANO_CONTAS"), {{"EMPRESA", e}, {"CADASTRO", QStringLiteral("02.01.01.01.001")},
                                                 {"DESCRICAO", QStringLiteral("ENERGIA")}, {"GASTO_FIXO_MENSAL", 1}});
        // The three months add up to 2000, which the shares split into 800 for centre 1 and 1200
        // for centre 2.
        inserir(QStringLiteral("IT_ORCAMENTO_GASTO_FIXO_MENSAL"),
                {{"EMPRESA", e}, {"NUMERO", 2024}, {"SEQ", 1}, {"GASTO_FIXO_MENSAL", 1}, {"JANEIRO_PREVISTO", 500},
                 {"FEVEREIRO_PREVISTO", 500}, {"MARCO_PREVISTO", 1000}});
        for (const auto& [centro, seq, pct] : {std::tuple{1, 1, 40.0}, {2, 1, 60.0}})
            inserir(QStringLiteral("IT_CENTRO_CUSTO_PLANO_CONTAS"),
                    {{"EMPRESA", e}, {"CENTRO_CUSTO", centro}, {"SEQ", seq},
                     {"PLANO_CONTAS", QStringLiteral("02.01.01.01.001")}, {"PERCENTUAL_PLANO_CONTAS", pct}});
        // March: 800 to centre 1, 200 to centre 2, 999 to a centre of another type.
        int numero = 0;
        // The titles are issued at 17:00 on the last day of the quarter, so a period that ended at
        // midnight of that day would lose them. Each takes its own number from the counter, as the
        // rest of their key is the same.
        for (const auto& [centro, valor] : {std::pair{1, 800.0}, {2, 200.0}, {3, 999.0}})
            inserir(QStringLiteral("PAGAR"), {{"EMPRESA", e}, {"DOCUMENTO", QStringLiteral("NF")}, {"FORNECEDOR", 1},
                                              {"NUMERO", ++numero}, {"SERIE", QStringLiteral("1")}, {"SEQ", 1},
                                              {"EMISSAO", QDateTime(QDate(2024, 3, 31), QTime(17, 0))}, {"VALOR", valor},
                                              {"CENTRO_CUSTO", centro}, {"PLANO_CONTAS", QStringLiteral("02.01.01.01.001")}});
        // Centre 1 worked 160 hours in March, none are recorded for centre 2.
        inserir(QStringLiteral("HORAS_TRABALHADAS_CENTRO_CUSTO"),
                {{"EMPRESA", e}, {"NUMERO", 1}, {"ANO", 2024}, {"MES", 3}, {"CENTRO_CUSTO", 1}, {"DIAS_UTEIS_ORC", 21},
                 {"DIAS_UTEIS_REAL", 20}, {"HORAS_TRABALHADAS_ORC", 200}, {"HORAS_TRABALHADAS_REAL", 160}});
    }
};

} // namespace despesastrimestraisteste

using despesastrimestraisteste::DespesasTrimestraisTela;

// Generates the quarter on screen, compares the rows of the temporary table, then prints and reads
// the page's texts.
TEST_P(DespesasTrimestraisTela, QuarterOfTheCentresWithTheirHours)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmrel_mapa_despesas_centro_custo_trimestral r;
    r.show();
    QApplication::setActiveWindow(&r);
    EXPECT_EQ(r.cbano->currentText(), QStringLiteral("2024"));
    // Index 0 is the first quarter, January to March, where the seeded titles and hours fall.
    EXPECT_EQ(r.cbmes->currentIndex(), 0);
    r.btngerar->click();
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Mapa das Despesas por Centro de Custo Trimestral do Ano de 2024"));
    // Holds one generation to three queries, so reading centre by centre would show up here as a
    // higher count.
    EXPECT_EQ(r.consultas, 3);
    EXPECT_EQ(r.dbgrid->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Março"));
    QStringList linhas;
    // For centre 1, March gives 1000 × 40 % = 400 of budget and 800 × 40 % = 320 of actual; for
    // centre 2, 600 and 200 × 60 % = 120. Centre 3 has no row.
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next())
        linhas << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(r.tbtemp->field("CENTRO_CUSTO").asInt())
                      .arg(r.tbtemp->field("ORCADO_03").asDouble())
                      .arg(r.tbtemp->field("REALIZADO_03").asDouble())
                      .arg(r.tbtemp->field("TOTAL_ANO_ORCADO").asDouble())
                      .arg(r.tbtemp->field("TOTAL_ANO_REALIZADO").asDouble());
    // 40 % and 60 % of March's 1000 of budget and of each centre's titles;
    // the year's budget 2000.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("1 400 320 800 320"), QStringLiteral("2 600 120 1200 120")}));

    // The choice of destination and the capture of the page are both set up before the click,
    // since the printing runs inside it.
    dialogos.onDialog(relatoriosteste::destinoVideo());
    QStringList pagina;
    relatoriosteste::aoVisualizar(pagina);
    r.btnImprimir->click();
    const QString p = pagina.join(QLatin1Char('|'));
    EXPECT_TRUE(p.contains(QStringLiteral("1 - COSTURA   Direto"))) << p.toStdString();
    EXPECT_FALSE(p.contains(QStringLiteral("OUTROS")));
    // Centre 1's block: 21/20 days; hourly cost 400 / 200 and 320 / 160.
    EXPECT_EQ(pagina.count(QStringLiteral("Dias Úteis")), 1);
    // Budget comes before actual in these pairs. Centre 2 has no recorded hours, so the block of
    // days and hourly cost is printed once, for centre 1.
    EXPECT_TRUE(p.contains(QStringLiteral("21|20")));
    EXPECT_TRUE(p.contains(QStringLiteral("Custo Hora|")));
    EXPECT_TRUE(p.contains(QStringLiteral("2,00|2,00")));
    EXPECT_TRUE(p.contains(QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")));
}

KELMARIS_ON_BOTH_ENGINES(DespesasTrimestraisTela);
