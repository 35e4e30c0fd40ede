// A time-sheet day measured against its schedule, the printed sheet's
// totals, and what the day grid proposes.
#include "hr/folha_ponto.h"
#include "hr/horas.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Monday to Friday 08:00-12:00 and 13:00-17:00 with 15-minute breaks,
// Saturday 08:00-12:00, tolerance 00:10, weekly rest 07:20.
LinhaHorarioTrabalho comercial()
{
    return {{"ENTRADA_01_SEGUNDA_A_SEXTA", "08:00"},      {"SAIDA_01_SEGUNDA_A_SEXTA", "12:00"},
            {"ENTRADA_CAFE_01_SEGUNDA_A_SEXTA", "09:00"}, {"SAIDA_CAFE_01_SEGUNDA_A_SEXTA", "09:15"},
            {"ENTRADA_02_SEGUNDA_A_SEXTA", "13:00"},      {"SAIDA_02_SEGUNDA_A_SEXTA", "17:00"},
            {"ENTRADA_CAFE_02_SEGUNDA_A_SEXTA", "15:00"}, {"SAIDA_CAFE_02_SEGUNDA_A_SEXTA", "15:15"},
            {"ENTRADA_SABADO", "08:00"},                  {"SAIDA_SABADO", "12:00"},
            {"ENTRADA_CAFE_SABADO", "10:00"},             {"SAIDA_CAFE_SABADO", "10:15"},
            {"MINUTOS_TOLERADOS", "00:10"},               {"DSR", "07:20"}};
}

const QDate quarta(2024, 3, 13);
const QDate sabado(2024, 3, 16);
const QDate domingo(2024, 3, 17);

} // namespace

TEST(FolhaPonto, DayAgainstTheScheduleTableOfCases)
{
    LinhaHorarioTrabalho semSabado = comercial();
    semSabado["ENTRADA_SABADO"] = "00:00";
    semSabado["SAIDA_SABADO"] = "00:00";
    const struct {
        const char* caso;
        LinhaHorarioTrabalho horario;
        ChavesFolhaPonto chaves;
        DiaFolhaPonto dia;
        // HN, HF, HE, HE 100%, DSR
        QStringList esperado;
    } casos[] = {
        {"5 extra minutes within the tolerance", comercial(), {}, {quarta, "08:00", "12:00", "13:00", "17:05", ""},
         {"08:00", "00:00", "00:00", "00:00", "00:00"}},
        {"20 extra minutes", comercial(), {}, {quarta, "08:00", "12:00", "13:00", "17:20", ""},
         {"08:00", "00:00", "00:20", "00:00", "00:00"}},
        {"15 minutes late", comercial(), {}, {quarta, "08:15", "12:00", "13:00", "17:00", ""},
         {"08:00", "00:15", "00:00", "00:00", "00:00"}},
        {"8 + 8 extra minutes against tolerance 10", comercial(), {}, {quarta, "07:52", "12:00", "13:00", "17:08", ""},
         {"08:00", "00:00", "00:16", "00:00", "00:00"}},
        {"coffee breaks taken off", comercial(), {true, false}, {quarta, "08:00", "12:00", "13:00", "17:00", ""},
         {"07:30", "00:00", "00:00", "00:00", "00:00"}},
        {"extra in the morning, missing in the afternoon", comercial(), {},
         {quarta, "07:30", "12:00", "13:00", "16:30", ""}, {"08:00", "00:30", "00:30", "00:00", "00:00"}},
        {"exit before entry counts nothing", comercial(), {}, {quarta, "12:00", "08:00", "13:00", "17:00", ""},
         {"08:00", "04:00", "00:00", "00:00", "00:00"}},
        {"Sunday worked", comercial(), {}, {domingo, "08:00", "12:00", "00:00", "00:00", ""},
         {"00:00", "00:00", "04:00", "00:00", "07:20"}},
        {"Sunday holiday", comercial(), {}, {domingo, "08:00", "12:00", "00:00", "00:00", "FERIADO"},
         {"00:00", "00:00", "00:00", "04:00", "07:20"}},
        {"weekday holiday worked", comercial(), {}, {quarta, "08:00", "12:00", "", "", "FERIADO"},
         {"00:00", "00:00", "00:00", "04:00", "07:20"}},
        {"absence", comercial(), {}, {quarta, "00:00", "00:00", "00:00", "00:00", "FALTA"},
         {"00:00", "08:00", "00:00", "00:00", "00:00"}},
        {"medical certificate", comercial(), {}, {quarta, "", "", "", "", "ATESTADO"},
         {"08:00", "00:00", "00:00", "00:00", "00:00"}},
        {"Saturday, switch 1", comercial(), {false, false}, {sabado, "08:00", "12:00", "00:00", "00:00", ""},
         {"04:00", "00:00", "00:00", "00:00", "00:00"}},
        {"Saturday, switch 2", comercial(), {false, true}, {sabado, "08:00", "12:00", "00:00", "00:00", ""},
         {"00:00", "00:00", "04:00", "00:00", "00:00"}},
        {"Saturday with coffee: one break", comercial(), {true, false}, {sabado, "08:00", "12:00", "", "", ""},
         {"03:45", "00:00", "00:00", "00:00", "00:00"}},
        {"schedule without Saturday", semSabado, {}, {sabado, "08:00", "12:00", "", "", ""},
         {"00:00", "00:00", "04:00", "00:00", "00:00"}},
        {"no schedule: every minute is extra", {}, {}, {quarta, "08:00", "12:00", "13:00", "13:05", ""},
         {"00:00", "00:00", "04:05", "00:00", "00:00"}},
        {"weekday without times", comercial(), {}, {quarta, "", "", "", "", ""},
         {"08:00", "08:00", "00:00", "00:00", "00:00"}},
        {"masked empty times", comercial(), {}, {quarta, "  :  ", "  :  ", "  :  ", "  :  ", ""},
         {"08:00", "08:00", "00:00", "00:00", "00:00"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CalcularHorasDia(c.dia, c.horario, c.chaves).textos(), c.esperado) << c.caso;
}

TEST(FolhaPonto, SaturdayIsAWorkingDayOnlyWithHoursAndTheSwitchOff)
{
    LinhaHorarioTrabalho h = comercial();
    EXPECT_TRUE(SabadoDiaUtil(h, {}));
    EXPECT_FALSE(SabadoDiaUtil(h, {false, true}));
    h["SAIDA_SABADO"] = "00:00";
    EXPECT_FALSE(SabadoDiaUtil(h, {}));
    h = comercial();
    h["ENTRADA_SABADO"] = "00:00";
    EXPECT_FALSE(SabadoDiaUtil(h, {}));
}

// On weekdays, with tolerance 0 and the breaks not taken off, the normal
// hours plus the extra less the missing are what was worked.
TEST(FolhaPonto, NormalPlusExtraLessMissingIsTheWorkedTime)
{
    LinhaHorarioTrabalho h = comercial();
    h["MINUTOS_TOLERADOS"] = "00:00";
    QRandomGenerator gerador(20240313);
    const auto hora = [&](int de, int ate) {
        return MinutosParaHora(de + static_cast<int>(gerador.bounded(ate - de + 1)));
    };
    for (int i = 0; i < 500; ++i) {
        DiaFolhaPonto d;
        d.dia = quarta.addDays(static_cast<int>(gerador.bounded(5)) - 2); // Monday to Friday
        d.entrada01 = hora(6 * 60, 9 * 60);
        d.saida01 = hora(10 * 60, 13 * 60);
        d.entrada02 = hora(12 * 60, 14 * 60);
        d.saida02 = hora(15 * 60, 20 * 60);
        const int trabalhado = std::max(0, HoraParaMinutos(d.saida01) - HoraParaMinutos(d.entrada01)) +
                               std::max(0, HoraParaMinutos(d.saida02) - HoraParaMinutos(d.entrada02));
        const HorasDia r = CalcularHorasDia(d, h, {});
        ASSERT_EQ(r.hn + r.he - r.hf, trabalhado)
            << d.dia.toString().toStdString() << " " << d.entrada01.toStdString() << "-" << d.saida01.toStdString()
            << " " << d.entrada02.toStdString() << "-" << d.saida02.toStdString();
        ASSERT_EQ(r.he100, 0);
        ASSERT_EQ(r.dsr, 0);
    }
}

TEST(FolhaPonto, PrintedSheetAddsEveryDayAndPrintsLongTotals)
{
    QList<DiaFolhaPonto> dias;
    // Thirteen Sundays of eight hours: 104 hours of extra time and rest.
    for (int i = 0; i < 13; ++i)
        dias << DiaFolhaPonto{domingo.addDays(7 * i), "08:00", "12:00", "13:00", "17:00", ""};
    dias << DiaFolhaPonto{quarta, "08:15", "12:00", "13:00", "17:00", ""};
    const FolhaPontoImpressa f = MontarFolhaPontoImpressa(dias, comercial(), {});
    ASSERT_EQ(f.linhas.size(), 14);
    EXPECT_EQ(f.linhas.first().diaSemana, "Dom");
    EXPECT_EQ(f.linhas.last().diaSemana, "Qua");
    EXPECT_EQ(f.total.textos(), (QStringList{"08:00", "00:15", "104:00", "00:00", "95:20"}));
    HorasDia soma;
    for (const LinhaFolhaPontoImpressa& l : f.linhas)
        soma.somar(l.horas);
    EXPECT_EQ(soma, f.total);
    // Built again from the same rows: the same totals (nothing carried over).
    EXPECT_EQ(MontarFolhaPontoImpressa(dias, comercial(), {}).total, f.total);
}

TEST(FolhaPonto, ProposedDaysTimesAndWeekdays)
{
    const QDate hoje(2024, 3, 15);
    EXPECT_EQ(ProximoDiaFolhaPonto(std::nullopt, QDate(2024, 3, 1), hoje), QDate(2024, 3, 1));
    EXPECT_EQ(ProximoDiaFolhaPonto(QDate(2024, 3, 1), QDate(2024, 3, 1), hoje), QDate(2024, 3, 2));
    EXPECT_EQ(ProximoDiaFolhaPonto(QDate(2024, 2, 29), QDate(), hoje), QDate(2024, 3, 1));
    EXPECT_EQ(ProximoDiaFolhaPonto(std::nullopt, QDate(), hoje), hoje);

    const QStringList semana = {DiaSemanaFolhaPonto(domingo.addDays(0)), DiaSemanaFolhaPonto(domingo.addDays(1)),
                                DiaSemanaFolhaPonto(domingo.addDays(2)), DiaSemanaFolhaPonto(domingo.addDays(3)),
                                DiaSemanaFolhaPonto(domingo.addDays(4)), DiaSemanaFolhaPonto(domingo.addDays(5)),
                                DiaSemanaFolhaPonto(domingo.addDays(6)), DiaSemanaFolhaPonto(QDate())};
    EXPECT_EQ(semana, (QStringList{"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab", ""}));

    const struct {
        QDate dia;
        std::array<QString, 4> tempos;
    } propostos[] = {
        {domingo.addDays(1), {"08:00", "12:00", "13:00", "17:00"}},
        {sabado, {"08:00", "12:00", "00:00", "00:00"}},
        {domingo, {"00:00", "00:00", "00:00", "00:00"}},
    };
    for (const auto& p : propostos) {
        DiaFolhaPonto d{p.dia, "", "  :  ", "", "", ""};
        EXPECT_TRUE(ProporHorariosFolhaPonto(d, comercial())) << p.dia.toString().toStdString();
        EXPECT_EQ((std::array<QString, 4>{d.entrada01, d.saida01, d.entrada02, d.saida02}), p.tempos);
    }
    // A time already typed, no date or no schedule: nothing proposed.
    DiaFolhaPonto digitado{domingo.addDays(1), "", "", "", "18:00", ""};
    EXPECT_FALSE(ProporHorariosFolhaPonto(digitado, comercial()));
    EXPECT_EQ(digitado.saida02, "18:00");
    EXPECT_TRUE(digitado.entrada01.isEmpty());
    DiaFolhaPonto semData{QDate(), "", "", "", "", ""};
    EXPECT_FALSE(ProporHorariosFolhaPonto(semData, comercial()));
    DiaFolhaPonto semHorario{quarta, "", "", "", "", ""};
    EXPECT_FALSE(ProporHorariosFolhaPonto(semHorario, std::nullopt));
}

TEST(FolhaPonto, DaysOutsideThePeriodOrRepeatedAreWarned)
{
    const QDate ini(2024, 3, 1), fim(2024, 3, 31);
    EXPECT_EQ(AvisoDiaFolhaPonto(QDate(2024, 3, 1), ini, fim, false), QString());
    EXPECT_EQ(AvisoDiaFolhaPonto(QDate(2024, 3, 31), ini, fim, false), QString());
    EXPECT_EQ(AvisoDiaFolhaPonto(QDate(2024, 4, 1), ini, fim, false),
              "O dia 01/04/2024 está fora do período da Folha Ponto. Verifique...");
    EXPECT_EQ(AvisoDiaFolhaPonto(QDate(2024, 2, 29), ini, QDate(), false),
              "O dia 29/02/2024 está fora do período da Folha Ponto. Verifique...");
    EXPECT_EQ(AvisoDiaFolhaPonto(QDate(2024, 3, 5), ini, fim, true),
              "O dia 05/03/2024 já foi lançado nesta Folha Ponto. Verifique...");
    // No period typed: any day.
    EXPECT_EQ(AvisoDiaFolhaPonto(QDate(2030, 1, 1), QDate(), QDate(), false), QString());
}
