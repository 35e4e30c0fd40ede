// Times and durations as "hh:mm" texts, the schedule's save check and the
// hourly cost of an employee.
#include "hr/custo_hora.h"
#include "hr/horas.h"

#include <QDate>
#include <QMap>
#include <gtest/gtest.h>

// Pins the rules for times kept as "hh:mm" texts, for the schedule check run before a save, and
// for the hourly cost. Typed texts go through the normalisers, which return either the stored form
// or no value. The schedule check reads its fields by column name through a callback, so a plain
// map stands in for the form. Its result names one failing column and the message for it. The cost
// cases are pure arithmetic, and no test here depends on another.
TEST(Horas, TypedTimesAreNormalisedOrRefused)
{
    // The text is read by position in a five-character mask, and a place without a digit counts as
    // zero: " 8:3 " gives 08:30, not 08:03, and "a7:4b" gives 07:40. "7:45" is refused because it
    // has only four characters.
    const struct {
        const char* digitado;
        const char* hora; // nullptr: refused
    } casos[] = {
        {" 7:45", "07:45"}, {"07:45", "07:45"}, {"  :  ", "00:00"}, {" 8:3 ", "08:30"}, {"23:59", "23:59"},
        {"25:00", nullptr}, {"12:75", nullptr}, {"24:00", nullptr},  {"", nullptr},       {"1234", nullptr},
        {"a7:4b", "07:40"}, {"7:45", nullptr},
    };
    for (const auto& c : casos) {
        const std::optional<QString> r = NormalizarHora(QString::fromLatin1(c.digitado));
        if (c.hora == nullptr) {
            EXPECT_FALSE(r.has_value()) << c.digitado;
        } else {
            // ASSERT ends the test here, since dereferencing an empty optional on the next line
            // would be undefined.
            ASSERT_TRUE(r.has_value()) << c.digitado;
            EXPECT_EQ(*r, QString::fromLatin1(c.hora)) << c.digitado;
        }
    }
    // A duration may pass a day's hours.
    EXPECT_EQ(NormalizarDuracao(QStringLiteral("80:30")).value_or(QString()), "80:30");
    EXPECT_FALSE(NormalizarDuracao(QStringLiteral("07:75")).has_value());
}

TEST(Horas, MinutesAndTexts)
{
    const struct {
        int minutos;
        const char* texto;
    } casos[] = {{0, "00:00"}, {75, "01:15"}, {6000, "100:00"}, {1439, "23:59"}, {-90, "-01:30"}};
    // Each pair is checked in both directions, so the sign and hours past 99 must survive the
    // round trip: -90 gives "-01:30" and reads back as -90.
    for (const auto& c : casos) {
        EXPECT_EQ(MinutosParaHora(c.minutos), QString::fromLatin1(c.texto)) << c.minutos;
        EXPECT_EQ(HoraParaMinutos(QString::fromLatin1(c.texto)), c.minutos) << c.texto;
    }
    // Unreadable text yields 0, the same as "00:00", so a caller can't use the result to tell them
    // apart.
    EXPECT_EQ(HoraParaMinutos(QStringLiteral("")), 0);
    EXPECT_EQ(HoraParaMinutos(QStringLiteral("ab:cd")), 0);
}

namespace {

// The baseline each schedule case alters by one or two fields. Its second entry stays at 00:00
// after a first exit at 11:30 and still passes, so separate periods are not compared with each
// other.
QMap<QString, QString> horarioValido()
{
    QMap<QString, QString> h;
    for (const CampoHorarioTrabalho& c : CamposHorarioTrabalho())
        h[c.coluna] = QStringLiteral("00:00");
    h[QStringLiteral("ENTRADA_01_SEGUNDA_A_SEXTA")] = QStringLiteral("07:30");
    h[QStringLiteral("SAIDA_01_SEGUNDA_A_SEXTA")] = QStringLiteral("11:30");
    h[QStringLiteral("DSR")] = QString();
    return h;
}

std::optional<FalhaHorarioTrabalho> verificar(const QMap<QString, QString>& h)
{
    // A column absent from the map reads as an empty text, just like a field left blank.
    return VerificarHorarioTrabalho([&h](const QString& coluna) { return h.value(coluna); });
}

} // namespace

TEST(Horas, ScheduleCheckStopsAtTheFirstWrongFieldInOrder)
{
    EXPECT_FALSE(verificar(horarioValido()).has_value());

    // With every field wrong, each one is told in turn as the ones before it are mended.
    QMap<QString, QString> h = horarioValido();
    // An optional field accepts an empty text, so it needs a malformed one, 75 minutes, to fail.
    for (const CampoHorarioTrabalho& c : CamposHorarioTrabalho())
        h[c.coluna] = c.opcional ? QStringLiteral("07:75") : QString();
    QStringList mensagens;
    // Fourteen failures are expected, so the fifteenth pass finds none and breaks. The limit only
    // keeps a field that still fails after mending from looping forever.
    for (int i = 0; i < 20; ++i) {
        const std::optional<FalhaHorarioTrabalho> f = verificar(h);
        if (!f)
            break;
        mensagens << f->mensagem;
        h[f->coluna] = QStringLiteral("00:00");
    }
    const QStringList esperadas = {
        "Horário da Entrada 01 do Trabalho de Segunda à Sexta Inválido. Verifique...",
        "Horário da Saída 01 do Trabalho de Segunda à Sexta Inválido. Verifique...",
        "Horário da Entrada 01 do Café de Segunda à Sexta Inválido. Verifique...",
        "Horário da Saída 01 do Café de Segunda à Sexta Inválido. Verifique...",
        "Horário da Entrada 02 do Trabalho de Segunda à Sexta Inválido. Verifique...",
        "Horário da Saída 02 do Trabalho de Segunda à Sexta Inválido. Verifique...",
        "Horário da Entrada 02 do Café de Segunda à Sexta Inválido. Verifique...",
        "Horário da Saída 02 do Café de Segunda à Sexta Inválido. Verifique...",
        "Horário da Entrada de Trabalho no Sábado Inválido. Verifique...",
        "Horário da Saída de Trabalho no Sábado Inválido. Verifique...",
        "Horário da Entrada do Café no Sábado Inválido. Verifique...",
        "Horário da Saída do Café no Sábado Inválido. Verifique...",
        "Minutos Tolerados Inválido. Verifique...",
        "DSR Inválido. Verifique...",
    };
    EXPECT_EQ(mensagens, esperadas);
    // The message told when a wrong exit is typed differs from the save's.
    EXPECT_EQ(CamposHorarioTrabalho().at(1).mensagemDigitada,
              "Horário de Saída 01 do Trabalho de Segunda à Sexta Inválido. Verifique...");
}

TEST(Horas, PeriodsEndingBeforeTheyStartAndTheWeeklyRest)
{
    QMap<QString, QString> h = horarioValido();
    h[QStringLiteral("ENTRADA_SABADO")] = QStringLiteral("12:00");
    h[QStringLiteral("SAIDA_SABADO")] = QStringLiteral("08:00");
    std::optional<FalhaHorarioTrabalho> f = verificar(h);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->coluna, "SAIDA_SABADO");
    EXPECT_EQ(f->mensagem, "Horário da Saída de Trabalho no Sábado Inválido. Verifique...");

    h = horarioValido();
    // Only the entry is filled, so its exit is still 00:00 and comes before 09:15. The exit is the
    // field blamed.
    h[QStringLiteral("ENTRADA_CAFE_01_SEGUNDA_A_SEXTA")] = QStringLiteral("09:15");
    f = verificar(h);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->coluna, "SAIDA_CAFE_01_SEGUNDA_A_SEXTA");

    // DSR: empty or a duration, also beyond a day's hours.
    for (const char* dsr : {"", "07:33", "48:00"}) {
        h = horarioValido();
        h[QStringLiteral("DSR")] = QString::fromLatin1(dsr);
        EXPECT_FALSE(verificar(h).has_value()) << dsr;
    }
    // The check is stricter than typing: letters are refused here, while NormalizarHora reads them
    // as zeros.
    for (const char* dsr : {"07:60", "ab:cd", "7:33"}) {
        h = horarioValido();
        h[QStringLiteral("DSR")] = QString::fromLatin1(dsr);
        f = verificar(h);
        ASSERT_TRUE(f.has_value()) << dsr;
        EXPECT_EQ(f->coluna, "DSR") << dsr;
    }
    // A stored time not in the normal form is refused as well.
    h = horarioValido();
    // NormalizarHora would turn this text into 07:45, but the check does not normalise, so values
    // must be normalised before they reach it.
    h[QStringLiteral("ENTRADA_02_SEGUNDA_A_SEXTA")] = QStringLiteral(" 7:45");
    f = verificar(h);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->coluna, "ENTRADA_02_SEGUNDA_A_SEXTA");
}

TEST(CustoHora, TableOfCases)
{
    const TaxasEmpresaRH padrao{1320.0, 20.0, 80.0};
    // Each step is rounded to cents before the next: 3000 / 220 gives 13.64, the 20% night premium
    // makes 16.368, so 16.37, and 80% charges make 29.466, so 29.47. Rounding only at the end
    // would give 29.45. The grade is taken on the 1320 rate, not on the salary: 20% is 264, over
    // 220 hours 1.20, added to 15.00.
    const struct {
        const char* caso;
        SalarioFuncionario s;
        TaxasEmpresaRH taxas;
        double atual;
        double esperado;
    } casos[] = {
        {"monthly base", {"Mensal", 3000, 220}, {1320, 20, 0}, 0, 13.64},
        {"monthly with night premium", {"Mensal", 3000, 220, true}, {1320, 20, 0}, 0, 16.37},
        {"monthly, night premium and charges", {"Mensal", 3000, 220, true}, padrao, 0, 29.47},
        {"hourly with the unhealthy-work grade", {"Por Hora", 15.0, 220, false, true, 20}, {1320, 20, 0}, 0, 16.20},
        {"monthly without hours", {"Mensal", 3000, 0}, padrao, 9.99, 0.0},
        {"grade without hours is skipped", {"Por Hora", 10, 0, false, true, 20}, {1320, 0, 10}, 0, 11.0},
        {"empty type keeps the value", {"", 3000, 220, true}, padrao, 12.34, 12.34},
        {"hazard premium takes no part", {"Mensal", 2200, 220}, {1320, 20, 0}, 0, 10.0},
    };
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so an unrounded 13.636 would
    // fail against 13.64.
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(CalcularCustoHoraMensal(c.s, c.taxas, c.atual), c.esperado) << c.caso;
}

