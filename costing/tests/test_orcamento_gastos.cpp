// The fixed-expense budget: what was spent by month, the plan derived from
// the revenue forecast, the totals kept by differences, the save, copy and
// delete of a year, and the adjustment of a month's plan to what was spent.
#include "costing/orcamento_gastos.h"
#include "tests/support/modulo_teste.h"

#include <gtest/gtest.h>

#include <random>

using namespace orcamento;

namespace {

// The cases pin the rule of AcertarMes: a month is altered only when its plan is above 0 and more
// than what was spent, and the new plan is then the spent value rounded to cents. The original it
// returns is the one already kept, if there is one, otherwise the plan before the change.
TEST(RegrasOrcamento, AdjustmentOfOneMonth)
{
    struct Caso {
        const char* nome;
        double previsto, realizado;
        // No value means that no earlier adjustment has kept an original for the month.
        std::optional<double> guardado;
        bool altera;
        double novoPrevisto, original;
    };
    const Caso casos[] = {
        {"lowered to what was spent", 1000, 600, std::nullopt, true, 600, 1000},
        {"nothing spent", 1000, 0, std::nullopt, true, 0, 1000},
        {"plan 0 skipped", 0, 0, std::nullopt, false, 0, 0},
        {"spent above the plan", 500, 700, std::nullopt, false, 500, 0},
        {"spent exactly the plan", 500, 500, std::nullopt, false, 500, 0},
        // A second run after a payable went keeps the first original.
        {"second run keeps the original", 600, 450.255, 1000.0, true, 450.26, 1000},
    };
    for (const Caso& c : casos) {
        const AcertoMes a = AcertarMes(c.previsto, c.realizado, c.guardado);
        EXPECT_EQ(a.altera, c.altera) << c.nome;
        EXPECT_DOUBLE_EQ(a.previsto, c.novoPrevisto) << c.nome;
        // The original is compared only where the month is altered, so the 0 in the other rows is
        // a filler and pins nothing.
        if (c.altera)
            EXPECT_DOUBLE_EQ(a.original, c.original) << c.nome;
    }
    // The column names take the month from 1 to 12, while Meses is indexed from 0: March is 3 here
    // and index 2 in the arrays below.
    EXPECT_EQ(ColunaPrevisto(3), "MARCO_PREVISTO");
    EXPECT_EQ(ColunaPrevistoOriginal(12), "DEZEMBRO_PREVISTO_ORIGINAL");
    EXPECT_EQ(ColunaFaturamento(1), "FATURAMENTO_JANEIRO");
}

// Each month of the plan is the forecast times the percentage, rounded on its own: 800 at 10 %
// gives 80, and a month without a forecast gives 0.
TEST(RegrasOrcamento, VariableCostsFollowTheRevenueForecast)
{
    Meses faturamento{};
    faturamento[0] = 800;
    faturamento[1] = 333.35;
    const Meses p = PrevistoDoFaturamento(faturamento, 10);
    EXPECT_DOUBLE_EQ(p[0], 80);
    EXPECT_DOUBLE_EQ(p[1], 33.34); // 33.335 rounds half away from zero
    EXPECT_DOUBLE_EQ(p[2], 0);
    // The plan follows the forecast only when both conditions hold: the kind is variable and the
    // percentage is not 0.
    EXPECT_TRUE(PrevistoPeloFaturamento(CustoVariavel, 10));
    EXPECT_FALSE(PrevistoPeloFaturamento(CustoVariavel, 0));
    EXPECT_FALSE(PrevistoPeloFaturamento(CustoFixo, 10));
}

// Lines edited and removed at random: the boxes kept by differences always
// equal the sums of the lines still in the grid.
TEST(RegrasOrcamento, TotalsKeptByDifferencesEqualTheResum)
{
    // The fixed seed repeats the same edits in each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 gerador(7);
    // Drawn as whole cents, up to 5000.00, so that each amount is a valid money value before it
    // enters the totals.
    std::uniform_int_distribution<int> centavos(0, 500000);
    std::uniform_int_distribution<int> acao(0, 9);
    QList<LinhaOrcamento> grade;
    TotaisOrcamento t;
    for (int passo = 0; passo < 400; ++passo) {
        // Of the ten draws, 0 and 1 remove a line, 2 to 5 add one and 6 to 9 replace one. While
        // the grid is empty, any draw adds.
        const int a = acao(gerador);
        if (a < 2 && !grade.isEmpty()) {
            const auto i = static_cast<qsizetype>(gerador() % grade.size());
            // aplicar takes the line as it was and the line as it becomes, with null for the
            // missing side. It has to run before removeAt, while the pointer still leads to the
            // line being taken out.
            t.aplicar(&grade[i], nullptr);
            grade.removeAt(i);
            continue;
        }
        LinhaOrcamento nova;
        for (int m = 0; m < 12; ++m) {
            nova.previsto[m] = centavos(gerador) / 100.0;
            nova.realizado[m] = centavos(gerador) / 100.0;
        }
        if (a < 6 || grade.isEmpty()) {
            t.aplicar(nullptr, &nova);
            grade << nova;
        } else {
            const auto i = static_cast<qsizetype>(gerador() % grade.size());
            // The old values must still be in the grid at this call. If the line were assigned
            // first, old and new would be equal and the difference would be 0.
            t.aplicar(&grade[i], &nova);
            grade[i] = nova;
        }
    }
    // With an empty grid the comparison below would only set zeros against zeros.
    ASSERT_FALSE(grade.isEmpty());
    TotaisOrcamento soma;
    for (const LinhaOrcamento& l : grade)
        for (int m = 0; m < 12; ++m) {
            soma.previsto[m] += l.previsto[m];
            soma.realizado[m] += l.realizado[m];
        }
    for (int m = 0; m < 12; ++m) {
        // The plain sum of doubles gathers binary error, so it is rounded before comparing. The
        // totals kept by differences are compared as they stand, so they must already be at whole
        // cents after 400 steps.
        EXPECT_DOUBLE_EQ(t.previsto[m], os::roundMoney(soma.previsto[m])) << m;
        EXPECT_DOUBLE_EQ(t.realizado[m], os::roundMoney(soma.realizado[m])) << m;
    }
    EXPECT_DOUBLE_EQ(t.totalPrevisto, SomaMeses(t.previsto));
    EXPECT_DOUBLE_EQ(t.totalRealizado, SomaMeses(t.realizado));
}

// Puts in the expenses, accounts and payables that the budget functions read. A payable reaches an
// expense only through its account, so a test needs a gasto, a conta linked to it and a titulo on
// that account before any spending shows up.
class OrcamentoBanco : public TesteComModulo {
protected:
    void gasto(int empresa, int codigo, const char* descricao, const QString& tipo, double percentual = 0)
    {
        executar("INSERT INTO GASTO_FIXO_MENSAL (EMPRESA, CADASTRO, DESCRICAO, DIA_VENCIMENTO, TIPO_GASTO_MENSAL, "
                 "PERCENTUAL_FATURAMENTO_MENSAL, TIPO_FORNECEDOR) VALUES (:E, :C, :D, 10, :T, :P, 1)",
                 {{"E", empresa}, {"C", codigo}, {"D", descricao}, {"T", tipo}, {"P", percentual}});
    }
    // A null gasto leaves the account without an expense, and its payables then count for none.
    void conta(int empresa, const char* codigo, QVariant gasto)
    {
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, GASTO_FIXO_MENSAL) VALUES (:E, :C, "
                 "'CONTA', 'Analítico', :G)",
                 {{"E", empresa}, {"C", codigo}, {"G", gasto}});
    }
    // The other identifying values of a payable are fixed in titulo, so this counter is what tells
    // two of them apart.
    int seq = 0;
    // Issue and due date receive the same day, so a payable falls in the same month by either one.
    void titulo(int empresa, const char* conta, const QDate& vencimento, double valor)
    {
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, PLANO_CONTAS, EMISSAO, "
                 "VENCIMENTO, VALOR) VALUES (:E, 'DP', 1, 1, '1', :S, :C, :V, :V, :VALOR)",
                 {{"E", empresa}, {"S", ++seq}, {"C", conta}, {"V", vencimento}, {"VALOR", valor}});
    }
    // Rent (fixed) on two accounts, energy (variable, 10 % of billing) on one,
    // an unlinked account, and the same codes in another company.
    void fixture()
    {
        const int e = EmpresaAtual;
        outraEmpresa = proximaEmpresa();
        gasto(e, 1, "ALUGUEL", CustoFixo);
        gasto(e, 2, "ENERGIA", CustoVariavel, 10);
        gasto(outraEmpresa, 1, "ALUGUEL", CustoFixo);
        conta(e, "3.1.01", 1);
        conta(e, "3.1.02", 1);
        conta(e, "3.1.03", 2);
        conta(e, "3.1.09", QVariant());
        conta(outraEmpresa, "3.1.01", 1);
        titulo(e, "3.1.01", QDate(2026, 1, 10), 700);
        // The last day of January still counts: with the 700 above, rent has 1000.5 spent in that
        // month over its two accounts.
        titulo(e, "3.1.02", QDate(2026, 1, 31), 300.5);
        titulo(e, "3.1.01", QDate(2025, 12, 31), 999);  // the year before
        titulo(e, "3.1.09", QDate(2026, 1, 15), 50);    // unlinked account
        titulo(outraEmpresa, "3.1.01", QDate(2026, 1, 10), 77); // another company
        titulo(e, "3.1.03", QDate(2026, 3, 5), 120);
        // The last day of the year is the upper edge of the period, the counterpart of the 31
        // December 2025 payable that must stay out.
        titulo(e, "3.1.01", QDate(2026, 12, 31), 10);
    }
    // Set by fixture(), and 0 until it has run.
    int outraEmpresa = 0;
};

TEST_P(OrcamentoBanco, SpentByMonthFromTheLinkedAccounts)
{
    fixture();
    db::Transaction tr(banco);
    const QHash<int, Meses> todos = LerRealizadoGastos(tr, EmpresaAtual, 2026, TipoGasto::Todos);
    // Only rent and energy appear. The 50 on the unlinked account makes no entry of its own.
    ASSERT_EQ(todos.size(), 2);
    const Meses aluguel = todos.value(1);
    EXPECT_DOUBLE_EQ(aluguel[0], 1000.5);
    EXPECT_DOUBLE_EQ(aluguel[1], 0); // a month without titles
    EXPECT_DOUBLE_EQ(aluguel[11], 10);
    // 1000.5 in January plus 10 in December. The 999 of the year before or the 77 of the other
    // company would show up here.
    EXPECT_DOUBLE_EQ(SomaMeses(aluguel), 1010.5);
    EXPECT_DOUBLE_EQ(todos.value(2)[2], 120);
    // Under a kind only that kind's expenses come.
    const QHash<int, Meses> fixos = LerRealizadoGastos(tr, EmpresaAtual, 2026, TipoGasto::Fixos);
    // Energy has 120 spent in March and is still left out, because its kind is variable.
    EXPECT_EQ(fixos.keys(), QList<int>{1});
}

// One budget is followed through its whole life, and each step builds on the rows left by the one
// before, so the order of the blocks matters.
TEST_P(OrcamentoBanco, SavedByKindCopiedToTheNextYearAndDeleted)
{
    fixture();
    db::Transaction tr(banco);
    EXPECT_EQ(ProximoNumeroOrcamento(tr, EmpresaAtual), 1);
    LinhaOrcamento aluguel;
    aluguel.gasto = 1;
    aluguel.previsto.fill(1000);
    LinhaOrcamento energia;
    energia.gasto = 2;
    energia.previsto[2] = 150;

    // Refusals write nothing.
    EXPECT_NE(GravarOrcamento(tr, EmpresaAtual, 2026, TipoGasto::Fixos, {aluguel, aluguel}, std::nullopt, QDate(2026, 1, 2)),
              "");
    // One line of the wrong kind refuses the whole save, including the rent line that would fit,
    // and the message names the expense at fault.
    EXPECT_EQ(GravarOrcamento(tr, EmpresaAtual, 2026, TipoGasto::Fixos, {aluguel, energia}, std::nullopt, QDate(2026, 1, 2)),
              "O Gasto Fixo Mensal 2 - ENERGIA é do Tipo Custo Variável. Verifique...");
    EXPECT_EQ(CarregarOrcamento(tr, EmpresaAtual, 2026, TipoGasto::Todos).existe, false);

    Meses fat{};
    fat[2] = 1500;
    ASSERT_EQ(GravarOrcamento(tr, EmpresaAtual, 2026, TipoGasto::Fixos, {aluguel}, fat, QDate(2026, 1, 2)), "");
    // Saved without a forecast and on another date, to show that a second kind joins the year's
    // header without changing it.
    ASSERT_EQ(GravarOrcamento(tr, EmpresaAtual, 2026, TipoGasto::Variaveis, {energia}, std::nullopt, QDate(2026, 1, 3)), "");
    tr.commit();
    // The budget's number is its year. The day is still 2 and March still 1500, both from the
    // first save.
    EXPECT_EQ(linhas("SELECT NUMERO, EXTRACT(DAY FROM EMISSAO), EXTRACT(MONTH FROM EMISSAO), FATURAMENTO_MARCO FROM "
                     "ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"2026|2|1|1500"});
    // The total is the sum of the twelve months: 12 x 1000 for rent and the single 150 of March
    // for energy.
    EXPECT_EQ(linhas("SELECT SEQ, GASTO_FIXO_MENSAL, MARCO_PREVISTO, TOTAL_PREVISTO FROM IT_ORCAMENTO_GASTO_FIXO_MENSAL "
                     "WHERE EMPRESA = :E ORDER BY SEQ", {{"E", EmpresaAtual}}),
              (QStringList{"1|1|1000|12000", "2|2|150|150"}));

    // An original plan kept by the adjustment survives a later save of its kind.
    executar("UPDATE IT_ORCAMENTO_GASTO_FIXO_MENSAL SET JANEIRO_PREVISTO_ORIGINAL = 1200 WHERE EMPRESA = :E AND "
             "GASTO_FIXO_MENSAL = 1", {{"E", EmpresaAtual}});
    tr.start();
    aluguel.previsto[0] = 900;
    ASSERT_EQ(GravarOrcamento(tr, EmpresaAtual, 2026, TipoGasto::Fixos, {aluguel}, std::nullopt, QDate(2026, 2, 1)), "");
    tr.commit();
    // Saving the fixed kind replaces only its own lines: rent comes back with SEQ 3, after
    // energy's untouched 2. The original 1200 is carried to the new line, and the total is 900 +
    // 11 x 1000 = 11900.
    EXPECT_EQ(linhas("SELECT SEQ, GASTO_FIXO_MENSAL, JANEIRO_PREVISTO, JANEIRO_PREVISTO_ORIGINAL, TOTAL_PREVISTO FROM "
                     "IT_ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = :E ORDER BY SEQ", {{"E", EmpresaAtual}}),
              (QStringList{"2|2|0||150", "3|1|900|1200|11900"}));

    // Loaded with what was spent; a line whose expense is gone is named.
    tr.start();
    Orcamento o = CarregarOrcamento(tr, EmpresaAtual, 2026, TipoGasto::Todos);
    ASSERT_EQ(o.linhas.size(), 2);
    // Rent comes first although its SEQ is now 3 and energy's is 2, so the loaded lines don't
    // follow SEQ.
    EXPECT_EQ(o.linhas[0].descricao, "ALUGUEL");
    EXPECT_DOUBLE_EQ(o.linhas[0].realizado[0], 1000.5);
    EXPECT_DOUBLE_EQ(o.linhas[1].realizado[2], 120);
    EXPECT_DOUBLE_EQ(o.faturamento[2], 1500);
    tr.commit();

    // Copy into 2027, refused a second time.
    tr.start();
    ASSERT_EQ(CopiarOrcamentoProximoAno(tr, EmpresaAtual, 2026, true, QDate(2026, 11, 1)), "");
    tr.commit();
    tr.start();
    EXPECT_EQ(CopiarOrcamentoProximoAno(tr, EmpresaAtual, 2026, true, QDate(2026, 11, 1)),
              "O Orçamento do Ano de 2027 já existe. Verifique...");
    // The years come newest first.
    EXPECT_EQ(AnosOrcamento(tr, EmpresaAtual), (QList<int>{2027, 2026}));
    tr.commit();
    // The copy numbers its lines from 1 in the order of the source, so SEQ 2 and 3 become 1 and 2.
    // The current plan of 900 is taken over, while the original 1200 stays behind in 2026.
    EXPECT_EQ(linhas("SELECT SEQ, GASTO_FIXO_MENSAL, JANEIRO_PREVISTO, JANEIRO_PREVISTO_ORIGINAL, TOTAL_PREVISTO FROM "
                     "IT_ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = :E AND NUMERO = 2027 ORDER BY SEQ",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|2|0||150", "2|1|900||11900"}));
    EXPECT_EQ(ler("SELECT FATURAMENTO_MARCO FROM ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = :E AND NUMERO = 2027",
                  {{"E", EmpresaAtual}}),
              "1500");

    // Only the expense goes; its budget line stays in the table, so the load has a code it can no
    // longer resolve.
    executar("DELETE FROM GASTO_FIXO_MENSAL WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}});
    tr.start();
    o = CarregarOrcamento(tr, EmpresaAtual, 2027, TipoGasto::Todos);
    EXPECT_EQ(o.linhas.size(), 1);
    EXPECT_EQ(o.descartadas, QList<int>{2});

    // Deleting a year removes its lines of every kind.
    EXPECT_TRUE(ExcluirOrcamento(tr, EmpresaAtual, 2026));
    // A year without a budget is reported as false.
    EXPECT_FALSE(ExcluirOrcamento(tr, EmpresaAtual, 2025));
    tr.commit();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = :E AND NUMERO = 2026",
                  {{"E", EmpresaAtual}}),
              "0");
    // Still two lines: the load above dropped energy's line from its result but did not delete it.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = :E AND NUMERO = 2027",
                  {{"E", EmpresaAtual}}),
              "2");
}

// The four expenses cover the outcomes of the adjustment: partly spent, nothing spent, planned at
// 0 and overspent. SEGURO gets no account, so nothing can be spent on it.
TEST_P(OrcamentoBanco, AdjustmentLowersTheMonthToWhatWasSpent)
{
    fixture();
    gasto(EmpresaAtual, 3, "SEGURO", CustoFixo);
    gasto(EmpresaAtual, 4, "LIMPEZA", CustoFixo);
    conta(EmpresaAtual, "3.1.04", 4);
    titulo(EmpresaAtual, "3.1.04", QDate(2026, 3, 20), 900);
    db::Transaction tr(banco);
    // The 100 in January is there to show that only the chosen month changes: it must remain in
    // each total afterwards.
    auto linha = [](int gasto, double marco) {
        LinhaOrcamento l;
        l.gasto = gasto;
        l.previsto[0] = 100;
        l.previsto[2] = marco;
        return l;
    };
    // ENERGIA 1000 with 120 spent; SEGURO 800 with nothing; ALUGUEL planned 0;
    // LIMPEZA 500 with 900 spent.
    ASSERT_EQ(GravarOrcamento(tr, EmpresaAtual, 2026, TipoGasto::Todos,
                              {linha(1, 0), linha(2, 1000), linha(3, 800), linha(4, 500)}, std::nullopt,
                              QDate(2026, 1, 1)),
              "");
    // Only ENERGIA and SEGURO count as altered; the plan of 0 and the overspent month are skipped.
    EXPECT_EQ(AcertarSaldosOrcamento(tr, EmpresaAtual, 2026, 3, false).linhasAlteradas, 2);
    tr.commit();
    const QString sql = "SELECT GASTO_FIXO_MENSAL, MARCO_PREVISTO, MARCO_PREVISTO_ORIGINAL, TOTAL_PREVISTO FROM "
                        "IT_ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = :E ORDER BY GASTO_FIXO_MENSAL";
    // The totals follow the lowered month: ENERGIA goes from 1100 to 100 + 120 = 220 and SEGURO
    // from 900 to 100.
    EXPECT_EQ(linhas(sql, {{"E", EmpresaAtual}}),
              (QStringList{"1|0||100", "2|120|1000|220", "3|0|800|100", "4|500||600"}));

    // A payable removed since: lowered again, the first original kept.
    executar("DELETE FROM PAGAR WHERE EMPRESA = :E AND PLANO_CONTAS = '3.1.03'", {{"E", EmpresaAtual}});
    tr.start();
    // ENERGIA goes from 120 to 0. SEGURO now has a plan of 0 and is skipped, which is why the
    // count is 1 and not 2.
    EXPECT_EQ(AcertarSaldosOrcamento(tr, EmpresaAtual, 2026, 3, false).linhasAlteradas, 1);
    tr.commit();
    EXPECT_EQ(linhas(sql, {{"E", EmpresaAtual}}),
              (QStringList{"1|0||100", "2|0|1000|100", "3|0|800|100", "4|500||600"}));
}

TEST_P(OrcamentoBanco, AdjustmentLowersTheRevenueForecastOnlyWithTheRevenueBudget)
{
    fixture();
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR) VALUES "
             "(:E, 'NF', 1, 1, '1', 1, '2026-03-10', '2026-04-10', 700)", {{"E", EmpresaAtual}});
    db::Transaction tr(banco);
    LinhaOrcamento l;
    // The line has no plan in any month, so the revenue forecast is the only thing the adjustment
    // could change.
    l.gasto = 1;
    Meses fat{};
    fat[2] = 1000;
    ASSERT_EQ(GravarOrcamento(tr, EmpresaAtual, 2026, TipoGasto::Todos, {l}, fat, QDate(2026, 1, 1)), "");
    // The title is issued in March and due in April, and it counts in March: revenue goes by the
    // issue date.
    EXPECT_DOUBLE_EQ(LerFaturamentoRealizado(tr, EmpresaAtual, 2026)[2], 700);
    // The call without the revenue budget comes first, so that the next one still finds 1000 to
    // lower to the 700 billed.
    EXPECT_FALSE(AcertarSaldosOrcamento(tr, EmpresaAtual, 2026, 3, false).faturamentoAlterado);
    EXPECT_TRUE(AcertarSaldosOrcamento(tr, EmpresaAtual, 2026, 3, true).faturamentoAlterado);
    tr.commit();
    EXPECT_EQ(ler("SELECT FATURAMENTO_MARCO FROM ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              "700");
}

} // namespace

// TEST_P bodies run only once they are instantiated, which this line does for the class.
KELMARIS_ON_BOTH_ENGINES(OrcamentoBanco);
