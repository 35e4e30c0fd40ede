// The hours texts of the daily production control and the figures the
// production maps derive from them.
#include "reports/stock_production/horas_producao.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

// Calls the hours functions directly, with no database or screen behind them. Whole minutes are
// the common unit: texts are read into minutes, sums and differences are taken on minutes, and the
// result is turned back into text or into a rounded figure. The cases sit mostly in tables, and
// their inputs are streamed into the failure message so that a failing row can be told from its
// neighbours.
TEST(HorasProducao, ReadsAndWritesHoursTexts)
{
    // Blank text reads as 0 but malformed text as nullopt, so a caller can tell no hours from bad
    // hours. The hours part may have one digit or more than two, the minutes part needs exactly
    // two: "125:05" is 125 * 60 + 5 = 7505, while "7:5" is refused.
    const struct {
        const char* texto;
        std::optional<int> minutos;
    } leituras[] = {{"07:05", 425},     {"125:05", 7505}, {"00:00", 0},       {"", 0},
                    {"   ", 0},         {" 08:15 ", 495}, {"7:05", 425},      {"1000:00", 60000},
                    {"7:5", std::nullopt}, {"ab:cd", std::nullopt}, {"0800", std::nullopt},
                    {"08:", std::nullopt}, {":30", std::nullopt},   {"-01:00", std::nullopt},
                    {"08:000", std::nullopt}};
    for (const auto& l : leituras)
        EXPECT_EQ(LerHorasProducao(QString::fromLatin1(l.texto)), l.minutos) << l.texto;

    // Hours are padded to two digits and are not wrapped at 24: 6750 minutes are 112 * 60 + 30.
    const struct {
        int minutos;
        const char* texto;
    } escritas[] = {{425, "07:05"}, {6750, "112:30"}, {0, "00:00"}, {59, "00:59"}, {7505, "125:05"}};
    for (const auto& e : escritas)
        EXPECT_EQ(EscreverHorasProducao(e.minutos), QString::fromLatin1(e.texto)) << e.minutos;
    // Two records of one day add up in whole minutes.
    EXPECT_EQ(EscreverHorasProducao(*LerHorasProducao("03:40") + *LerHorasProducao("04:35")), "08:15");
}

TEST(HorasProducao, IdleTextKeepsItsSign)
{
    // A negative text pads its hours only when they are zero: -90 gives "-1:30" but -30 gives
    // "-00:30", where the sign would be lost if it came from the hour number alone.
    const struct {
        int minutos;
        const char* texto;
    } casos[] = {{-90, "-1:30"}, {-30, "-00:30"}, {150, "02:30"}, {-135, "-2:15"},
                 {0, "00:00"},   {-600, "-10:00"}, {2400, "40:00"}, {-59, "-00:59"}};
    for (const auto& c : casos)
        EXPECT_EQ(EscreverHorasOciosas(c.minutos), QString::fromLatin1(c.texto)) << c.minutos;
}

TEST(HorasProducao, DayTitlesOfAMonth)
{
    // The list has 31 entries whatever the month, day d at index d - 1, so a report with 31 fixed
    // columns can index it without checking the month's length.
    const QStringList fev2024 = TitulosDiasMes(2024, 2);
    ASSERT_EQ(fev2024.size(), 31);
    EXPECT_EQ(fev2024[0], "Qui 01");
    EXPECT_EQ(fev2024[28], "Qui 29");
    EXPECT_EQ(fev2024[29], "");
    EXPECT_EQ(fev2024[30], "");
    // Outside a leap year index 28 is already blank.
    const QStringList fev2023 = TitulosDiasMes(2023, 2);
    EXPECT_EQ(fev2023[0], "Qua 01");
    EXPECT_EQ(fev2023[27], "Ter 28");
    EXPECT_EQ(fev2023[28], "");
    // April 2024 has 30 days, from a Monday; every weekday abbreviation once.
    const QStringList abr = TitulosDiasMes(2024, 4);
    EXPECT_EQ(abr.mid(0, 7), (QStringList{"Seg 01", "Ter 02", "Qua 03", "Qui 04", "Sex 05", "Sab 06", "Dom 07"}));
    EXPECT_EQ(abr[29], "Ter 30");
    EXPECT_EQ(abr[30], "");
    // No month: no titles.
    EXPECT_EQ(TitulosDiasMes(0, 3), QStringList(31, QString()));
}

TEST(HorasProducao, ScheduledMinutesOfAMonth)
{
    // January 2024: 31 days from a Monday, so five Mondays, Tuesdays and
    // Wednesdays and four of each other weekday.
    const std::array<int, 7> dias{1, 10, 100, 1000, 10000, 100000, 1000000};
    // Each weekday, Monday first, has its own power of ten, so the digits of the sum 4444555 show
    // how often each one was counted and a shifted weekday cannot cancel out.
    EXPECT_EQ(MinutosProgramadosMes(2024, 1, dias), 5 * 1 + 5 * 10 + 5 * 100 + 4 * 1000 + 4 * 10000 + 4 * 100000 +
                                                        4 * 1000000);
    // Eight hours on weekdays of February 2024 (21 weekdays).
    EXPECT_EQ(MinutosProgramadosMes(2024, 2, {480, 480, 480, 480, 480, 0, 0}), 21 * 480);
    // Year 0 makes no valid month, so nothing is scheduled instead of an error being raised.
    EXPECT_EQ(MinutosProgramadosMes(0, 2, {480, 480, 480, 480, 480, 0, 0}), 0);

    // fim is the first day after the month, so a date range must exclude it; December has to roll
    // over into the next year.
    const PeriodoMes dez = PeriodoDoMes(2024, 12);
    EXPECT_EQ(dez.inicio, QDate(2024, 12, 1));
    EXPECT_EQ(dez.fim, QDate(2025, 1, 1));
    EXPECT_FALSE(PeriodoDoMes(0, 1).inicio.isValid());
}

TEST(HorasProducao, IdlePercentage)
{
    // Idle time as a share of the schedule, to three decimals: (900 - 600) / 900 gives 33.333.
    // Overtime turns it negative, and an empty schedule gives 0 instead of a division by zero.
    const struct {
        int programado, trabalhado;
        double percentual;
    } casos[] = {{160 * 60, 120 * 60, 25.0}, {0, 90, 0.0},    {600, 0, 100.0},
                 {600, 900, -50.0},          {900, 600, 33.333}, {900, 300, 66.667}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(PercentualOciosidade(c.programado, c.trabalhado), c.percentual)
            << c.programado << " " << c.trabalhado;
}

TEST(HorasProducao, LabourCostOfALot)
{
    // Each hours text's whole hours and its minutes at the record's rate,
    // the two parts rounded to whole numbers (a half to the even one) before / 60.
    const struct {
        std::vector<std::pair<int, double>> textos;  // minutes of a text, rate of its record
        int minutos;
        double valor;
    } casos[] = {{{{90, 30.0}}, 90, 45.0},                      // 1800 + 900 = 2700 / 60
                 {{{60, 12.34}}, 60, 12.34},                    // an hour at its rate
                 {{{61, 12.34}}, 61, 12.55},                    // 752,74 / 60 = 12,5457
                 {{{10, 10.01}, {20, 20.02}}, 30, 8.34},        // 500,5 / 60 = 8,3417
                 {{{50, 0.05}}, 50, 0.04},                      // 2,5 / 60 = 0,0417
                 {{{1, 12.40}}, 1, 0.21},                       // 12,4 / 60 = 0,2067
                 {{{30, 0.05}, {100, 0.05}}, 130, 0.11}};       // 3 + 1,5 + 2 = 6,5 / 60 = 0,1083
    for (const auto& c : casos) {
        // One accumulator takes all texts of a case. The rate has to be applied text by text,
        // since two records can differ: 10 * 10.01 + 20 * 20.02 = 500.5, and only the quotient
        // 500.5 / 60 is rounded, to 8.34.
        MaoObraMaquina m;
        for (const auto& [minutos, taxa] : c.textos)
            m.adicionar(minutos, taxa);
        EXPECT_EQ(m.minutos, c.minutos);
        EXPECT_DOUBLE_EQ(m.valor(), c.valor) << c.minutos;
    }

    // The division drops the fraction: 155 / 50 gives 3 minutes, and 49 / 50 gives none, which is
    // left blank like a quantity of zero or below.
    const struct {
        int minutos, quantidade;
        const char* texto;
    } unitarias[] = {{155, 50, "00:03"}, {49, 50, ""}, {6000, 50, "02:00"}, {155, 0, ""}, {155, -1, ""}};
    for (const auto& u : unitarias)
        EXPECT_EQ(HoraUnitariaLote(u.minutos, u.quantidade), QString::fromLatin1(u.texto))
            << u.minutos << "/" << u.quantidade;
    // Unit costs are rounded to two decimals, and a zero quantity yields 0 instead of dividing.
    EXPECT_DOUBLE_EQ(CustoUnitarioLote(45.0, 50), 0.9);
    EXPECT_DOUBLE_EQ(CustoUnitarioLote(100.0, 3), 33.33);
    EXPECT_DOUBLE_EQ(CustoUnitarioLote(45.0, 0), 0.0);
}

TEST(HorasProducao, InvalidTextMessagesNameTheRecord)
{
    // The rejected text is quoted exactly as it was given, including the unfilled places of an
    // input mask in the machine's message.
    EXPECT_EQ(MensagemHorarioInvalidoControle("7:5", 12),
              QString::fromUtf8("Horário inválido \"7:5\" no controle de produção diária Nº 12. Verifique..."));
    EXPECT_EQ(MensagemHorarioInvalidoMaquina("8_:__", 3),
              QString::fromUtf8("Horário inválido \"8_:__\" na máquina 3. Verifique..."));
}
