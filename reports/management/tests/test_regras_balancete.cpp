// Rules of the financial balances and the income statement.
#include "reports/management/regras_balancete.h"

#include <gtest/gtest.h>

// The window holds twelve months, oldest first, and ends with the month asked for. December stays
// within its year, while January 2024 starts in February 2023, with the year turning between
// positions 10 and 11.
TEST(RegrasBalancete, TwelveMonthWindowsAndCaptions)
{
    const auto dezembro = JanelaDozeMeses(12, 2024);
    EXPECT_EQ(dezembro.front(), (MesAno{1, 2024}));
    EXPECT_EQ(dezembro.back(), (MesAno{12, 2024}));
    const auto janeiro = JanelaDozeMeses(1, 2024);
    EXPECT_EQ(janeiro.front(), (MesAno{2, 2023}));
    EXPECT_EQ(janeiro.at(10), (MesAno{12, 2023}));
    EXPECT_EQ(janeiro.back(), (MesAno{1, 2024}));
    const auto marco = JanelaDozeMeses(3, 2024);
    // A March window opens in April of the year before, so the caption has to carry the year of
    // its own month and not that of the reference.
    EXPECT_EQ(RotuloMesAno(marco.front()), QStringLiteral("Abr/2023"));
    EXPECT_EQ(RotuloMesAno(marco.back()), QStringLiteral("Mar/2024"));
    EXPECT_EQ(RotuloMesAno(MesAno{2, 2024}), QStringLiteral("Fev/2024"));
}

// Column 1 is the reference month and the numbers grow going back: reference - month + 1, so
// January seen from March is 3 - 1 + 1 = 3. A month after the reference has no column and gives 0.
TEST(RegrasBalancete, MonthlyColumnsFromTheReferenceMonthBack)
{
    EXPECT_EQ(ColunaBalanceteMensal(3, 3), 1);
    EXPECT_EQ(ColunaBalanceteMensal(1, 3), 3);
    EXPECT_EQ(ColunaBalanceteMensal(4, 3), 0);
    EXPECT_EQ(ColunaBalanceteMensal(12, 12), 1);
    EXPECT_EQ(ColunaBalanceteMensal(1, 12), 12);
    const QStringList titulos = TitulosBalanceteMensal(3);
    // The list keeps twelve entries whatever the reference; past January the captions are empty,
    // so a March reference fills three and leaves nine blank.
    EXPECT_EQ(titulos.mid(0, 4), (QStringList{QStringLiteral("Março"), QStringLiteral("Fevereiro"),
                                              QStringLiteral("Janeiro"), QString()}));
    EXPECT_EQ(titulos.size(), 12);
    // The years run from 2000 to one past the year given, here 2027 for 2026.
    const QStringList anos = AnosBalancete(2026);
    EXPECT_EQ(anos.first(), QStringLiteral("2000"));
    EXPECT_EQ(anos.last(), QStringLiteral("2027"));
}

// Types outside the three known ones, an empty one included, fall into Nenhuma instead of raising
// an error.
TEST(RegrasBalancete, PostingTypeClassesAndCodeKeys)
{
    EXPECT_EQ(ClassificarLancamento(QStringLiteral("Receita")), ClasseLancamento::Receita);
    EXPECT_EQ(ClassificarLancamento(QStringLiteral("Despesa")), ClasseLancamento::Despesa);
    EXPECT_EQ(ClassificarLancamento(QStringLiteral("Investimento")), ClasseLancamento::Investimento);
    EXPECT_EQ(ClassificarLancamento(QStringLiteral("Patrimônio")), ClasseLancamento::Nenhuma);
    EXPECT_EQ(ClassificarLancamento(QString()), ClasseLancamento::Nenhuma);
    // Trailing blanks do not count in the key, so a padded code and a trimmed one find the same
    // account.
    EXPECT_EQ(ChavePlanoContas(QStringLiteral("01.01.01.01.001  ")), ChavePlanoContas(QStringLiteral("01.01.01.01.001")));
    // Blanks sort before dots and digits: a synthetic account before its subtree.
    EXPECT_LT(ChavePlanoContas(QStringLiteral("01.02.  .  .   ")), ChavePlanoContas(QStringLiteral("01.02.01.  .   ")));
    // Codes filled with 99 serve as the upper end of a subtree: they sort after the accounts under
    // 01.02 and still before the blank-padded 01.03.
    EXPECT_LT(ChavePlanoContas(QStringLiteral("01.02.99.99.999")), ChavePlanoContas(QStringLiteral("01.03.  .  .   ")));
}

// Sums are held per account as [source][month], with month 11 the reference and 0 the oldest. The
// total takes each source's column over the whole subtree first and then leaves out a column that
// is 0 or below.
TEST(RegrasBalancete, SubtreeTotalsSkipSumsOfZeroOrBelow)
{
    std::map<QString, SomasConta> somas;
    // Returns a reference into the map, creating the account on first use, and builds the key with
    // ChavePlanoContas so that the range search finds it in order.
    const auto conta = [&](const char* codigo) -> SomasConta& { return somas[ChavePlanoContas(QString::fromLatin1(codigo))]; };
    conta("01.02.01.01.001")[0][11] = 100;      // internal control, reference month
    conta("01.02.01.01.002")[2][11] = 50.255;   // payables
    conta("01.02.05.01.001")[1][0] = 30;        // revenue titles, first month
    conta("01.02.05.01.001")[2][0] = -40;       // a negative payables sum: left out
    conta("01.02.05.01.002")[2][0] = 25;
    conta("01.03.01.01.001")[0][11] = 999;      // outside the subtree
    const MesesFonte t = TotalSubarvore(somas, QStringLiteral("01.02.  .  .   "), QStringLiteral("01.02.99.99.999"));
    // 100 + 50.255 is 150.255, rounded to 150.26. The 999 of 01.03 lies past the upper code and
    // stays out.
    EXPECT_DOUBLE_EQ(t[11], 150.26);
    // The payables of the column sum -15: below 0, so only the revenues count.
    EXPECT_DOUBLE_EQ(t[0], 30);
    // Months without sums remain 0; the two filled columns at the ends are checked above.
    for (int c = 1; c < 11; ++c)
        EXPECT_EQ(t[c], 0) << c;
    // The narrower subtree gives the same 30: payables of -40 + 25 = -15 are dropped as one sum.
    // Dropping the negative account alone would have given 30 + 25 = 55.
    const MesesFonte s = TotalSubarvore(somas, QStringLiteral("01.02.05.  .   "), QStringLiteral("01.02.05.99.999"));
    EXPECT_DOUBLE_EQ(s[0], 30);
}

// For each account the rows come as heading, payables with their total, then receivables with
// their total. A side without titles gets no total, so B, which has none on either side, is left
// with its heading.
TEST(RegrasBalancete, DetailedBalancePayablesThenReceivablesPerAccount)
{
    const QString a = QStringLiteral("01.01.01.01.001"), b = QStringLiteral("01.01.01.01.002"),
                  c = QStringLiteral("01.01.01.01.003");
    const auto titulo = [](const QString& plano, int numero, double valor) {
        TituloBalancete t;
        t.planoContas = plano;
        t.documento = QStringLiteral("NF");
        t.numero = numero;
        t.valor = valor;
        return t;
    };
    // Two instalments of title 7 make one line in the query; it comes as one row.
    const std::vector<TituloBalancete> pagar{titulo(a, 7, 200), titulo(a, 8, 10.005), titulo(c, 9, 5)};
    const std::vector<TituloBalancete> receber{titulo(a, 1, 300)};
    const auto linhas = MontarBalanceteDetalhado(
        {{QStringLiteral("01.01.  .  .   "), QStringLiteral("GRUPO")}, {a, QStringLiteral("A")}, {b, QStringLiteral("B")},
         {c, QStringLiteral("C")}},
        pagar, receber);
    QStringList r;
    // A total row carries its caption in titulo.nome while the sample titles leave the name empty,
    // so the name is shown when there is one and the number otherwise.
    for (const auto& l : linhas)
        r << QStringLiteral("%1|%2|%3")
                 .arg(l.planoContas.trimmed(),
                      l.tipo == LinhaBalanceteDetalhado::Conta ? l.descricao
                                                               : l.titulo.nome.isEmpty() ? l.titulo.numero.toString()
                                                                                         : l.titulo.nome)
                 .arg(l.tipo == LinhaBalanceteDetalhado::Conta ? QString() : QString::number(l.titulo.valor));
    // 10.005 is listed as 10.01 and the total as 210.01. QString::number would print 10.005
    // unchanged, so the rounding is seen to happen in the rows themselves.
    EXPECT_EQ(r, (QStringList{QStringLiteral("01.01.  .  .|GRUPO|"), QStringLiteral("01.01.01.01.001|A|"),
                              QStringLiteral("01.01.01.01.001|7|200"), QStringLiteral("01.01.01.01.001|8|10.01"),
                              QStringLiteral("01.01.01.01.001|T.O.T.A.L. ==>|210.01"),
                              QStringLiteral("01.01.01.01.001|1|300"),
                              QStringLiteral("01.01.01.01.001|T.O.T.A.L. ==>|300"), QStringLiteral("01.01.01.01.002|B|"),
                              QStringLiteral("01.01.01.01.003|C|"), QStringLiteral("01.01.01.01.003|9|5"),
                              QStringLiteral("01.01.01.01.003|T.O.T.A.L. ==>|5")}));
    EXPECT_TRUE(QuebrarPorConta({}).empty());
}

namespace {

// Flattens a row to type|level|text|total|share|number. A "-" stands for an amount or share that
// is not set, which keeps it apart from a real 0. Rows without a description show account and
// month joined, as in 03.01.01.01.001 and 01 giving 03.01.01.01.00101.
QStringList texto(const std::vector<LinhaDemonstrativo>& linhas)
{
    QStringList r;
    for (const auto& l : linhas)
        r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                 .arg(l.tipo)
                 .arg(l.nivel)
                 .arg(l.descricao.isEmpty() ? l.planoContas.trimmed() + l.mes : l.descricao)
                 .arg(l.total ? QString::number(*l.total) : QStringLiteral("-"))
                 .arg(l.percentual ? QString::number(*l.percentual) : QStringLiteral("-"))
                 .arg(l.titulo.numero.toString());
    return r;
}

LinhaTituloDemonstrativo linhaTitulo(const char* plano, const char* mes, double valor, int numero = 0)
{
    LinhaTituloDemonstrativo t;
    t.planoContas = QString::fromLatin1(plano);
    t.mes = QString::fromLatin1(mes);
    t.valor = valor;
    // A number of 0 leaves the field unset, so the last part of the text comes out empty and not
    // as "0".
    if (numero)
        t.numero = numero;
    return t;
}

} // namespace

// Lines are grouped under their third-level account. Sales of 600 + 150 + 0 = 750 are 75 % of a
// revenue of 1000; expenses are shared within their own total, so 400 of 400 is 100 %. The result,
// 1000 - 400 = 600, is measured against revenue: 60 %.
TEST(RegrasBalancete, IncomeStatementSectionsSharesAndResult)
{
    const std::vector<ContaDemonstrativo> contas{{QStringLiteral("03.01.01"), QStringLiteral("VENDAS")},
                                                 {QStringLiteral("03.01.02"), QStringLiteral("SERVICOS")},
                                                 {QStringLiteral("04.01.01"), QStringLiteral("PESSOAL")}};
    std::map<QString, std::vector<LinhaTituloDemonstrativo>> receitas, despesas;
    receitas[QStringLiteral("03.01.01")] = {linhaTitulo("03.01.01.01.001", "01", 600),
                                            linhaTitulo("03.01.01.01.002", "01", 150),
                                            linhaTitulo("03.01.01.01.001", "02", 0)};
    receitas[QStringLiteral("03.01.02")] = {linhaTitulo("03.01.02.01.001", "02", 250)};
    despesas[QStringLiteral("04.01.01")] = {linhaTitulo("04.01.01.01.001", "01", 400)};

    EXPECT_EQ(texto(MontarDemonstrativo(contas, receitas, despesas, ProfundidadeDemonstrativo::Resumido)),
              (QStringList{QStringLiteral("Receita|1|RECEITAS|1000|-|"),
                           QStringLiteral("Receita|3|     ( + )  VENDAS|750|75|"),
                           QStringLiteral("Receita|3|     ( + )  SERVICOS|250|25|"), QStringLiteral("Receita|6||-|-|"),
                           QStringLiteral("Despesa|1|DESPESAS|400|-|"),
                           QStringLiteral("Despesa|3|     ( - )  PESSOAL|400|100|"), QStringLiteral("Total|1||-|-|"),
                           QStringLiteral("Total|2|RESULTADO FINAL|600|60|")}));

    // By month: an empty line before each account, its months after it, a
    // month of 0 with neither amount nor share.
    const QStringList porMes =
        texto(MontarDemonstrativo(contas, receitas, despesas, ProfundidadeDemonstrativo::PorMes));
    // Starts after the section heading. A month's share is taken within its account and not within
    // the section: 600 of 750 is 80 %, 150 of 750 is 20 %.
    EXPECT_EQ(porMes.mid(1, 5), (QStringList{QStringLiteral("Receita|2|03.01.01|-|-|"),
                                             QStringLiteral("Receita|3|     ( + )  VENDAS|750|75|"),
                                             QStringLiteral("Receita|4|03.01.01.01.00101|600|80|"),
                                             QStringLiteral("Receita|4|03.01.01.01.00201|150|20|"),
                                             QStringLiteral("Receita|4|03.01.01.01.00102|-|-|")}));
}

// By document, two titles of one account and month stay as separate rows with their numbers, 100
// and 300 of 400 giving 25 % and 75 %. The revenue section keeps its heading, with a total of 0,
// and its closing row even without accounts.
TEST(RegrasBalancete, IncomeStatementWithoutRevenueAndByDocument)
{
    const std::vector<ContaDemonstrativo> contas{{QStringLiteral("04.01.01"), QStringLiteral("PESSOAL")}};
    std::map<QString, std::vector<LinhaTituloDemonstrativo>> despesas;
    despesas[QStringLiteral("04.01.01")] = {linhaTitulo("04.01.01.01.001", "03", 100, 11),
                                            linhaTitulo("04.01.01.01.001", "03", 300, 12)};
    const QStringList r = texto(MontarDemonstrativo(contas, {}, despesas, ProfundidadeDemonstrativo::PorDocumento));
    EXPECT_EQ(r, (QStringList{QStringLiteral("Receita|1|RECEITAS|0|-|"), QStringLiteral("Receita|6||-|-|"),
                              QStringLiteral("Despesa|1|DESPESAS|400|-|"), QStringLiteral("Despesa|2|04.01.01|-|-|"),
                              QStringLiteral("Despesa|3|     ( - )  PESSOAL|400|100|"),
                              QStringLiteral("Despesa|4|04.01.01.01.00103|100|25|11"),
                              QStringLiteral("Despesa|4|04.01.01.01.00103|300|75|12"), QStringLiteral("Total|1||-|-|"),
                              // No revenue: the result's share is 0.
                              QStringLiteral("Total|2|RESULTADO FINAL|-400|0|")}));
    // True for exactly three filled levels: a fourth one filled, or the third left blank, gives
    // false.
    EXPECT_TRUE(ContaTerceiroNivel(QStringLiteral("04.01.01.  .   ")));
    EXPECT_FALSE(ContaTerceiroNivel(QStringLiteral("04.01.01.01.   ")));
    EXPECT_FALSE(ContaTerceiroNivel(QStringLiteral("04.01.  .  .   ")));
}
