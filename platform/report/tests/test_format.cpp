/*
 * Pins down how numbers, dates and loosely typed values become report text, with a comma for
 * decimals and a dot for thousands. Number masks run as a table of cases, while rounding, date
 * masks and the choice of format by value type have tests of their own.
 */
#include "platform/report/format.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace report;

// Both strings are UTF-8 and are decoded as such in the test body.
struct MaskCase {
    double value;
    const char* mask;
    const char* expected;
};

class NumberMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(NumberMask, FormatsAsPrinted)
{
    const MaskCase& c = GetParam();
    // The streamed value and mask identify the failing row of the table.
    EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.expected))
        << c.value << " with " << c.mask;
}

// Semicolons split a mask into positive, negative and zero sections. The section follows the
// rounded value: 0.001 rounds to 0.00 and so prints "zero", and -5 under "0.00;(0.00)" gets
// brackets in place of a sign. A # prints a digit only where there is one, so 1234 under "0.##"
// has no comma.
INSTANTIATE_TEST_SUITE_P(Masks, NumberMask, ::testing::Values(
    // amounts
    MaskCase{1234.5, ",0.00", "1.234,50"},
    MaskCase{0, ",0.00", "0,00"},
    MaskCase{0.5, ",0.00", "0,50"},
    MaskCase{999.994, ",0.00", "999,99"},
    MaskCase{999.995, ",0.00", "1.000,00"},
    MaskCase{1000000000, ",0.00", "1.000.000.000,00"},
    MaskCase{-1234567.891, ",0.00", "-1.234.567,89"},
    // halves that a double holds just below the half
    MaskCase{2.345, ",0.00", "2,35"},
    MaskCase{1.005, ",0.00", "1,01"},
    MaskCase{1.015, ",0.00", "1,02"},
    MaskCase{8.345, ",0.00", "8,35"},
    MaskCase{1234.5 + 2.345, ",0.00", "1.236,85"},
    MaskCase{-1.005, ",0.00", "-1,01"},
    MaskCase{-2.345, ",0.00", "-2,35"},
    MaskCase{1.0049999, ",0.00", "1,00"},
    // what rounds to zero prints without a sign
    MaskCase{-0.004, ",0.00", "0,00"},
    // quantities and rates
    MaskCase{0.125, ",0.000", "0,125"},
    MaskCase{1.0005, ",0.000", "1,001"},
    MaskCase{1234567.8915, ",0.000", "1.234.567,892"},
    MaskCase{-0.0005, ",0.000", "-0,001"},
    MaskCase{12.5, "0.000", "12,500"},
    // other shapes of mask
    MaskCase{7, "00", "07"},
    MaskCase{12345, "0", "12345"},
    MaskCase{12345.5, ",0", "12.346"},
    MaskCase{0.5, "#.00", ",50"},
    MaskCase{1234.5, "0.##", "1234,5"},
    MaskCase{1234, "0.##", "1234"},
    MaskCase{1234.5, "R$ ,0.00", "R$ 1.234,50"},
    MaskCase{12, "0 'dias'", "12 dias"},
    MaskCase{-5, "0.00;(0.00)", "(5,00)"},
    MaskCase{0.001, "0.00;-0.00;'zero'", "zero"}));

// 1.005 and 2.675 are stored slightly below the half, so plain binary rounding would give 1.00 and
// 2.67; the expected results follow the decimal digits as written. Negative halves move away from
// zero too, -2.5 to -3.
TEST(Rounding, HalfAwayFromZeroOnTheDecimalValue)
{
    EXPECT_DOUBLE_EQ(roundHalfAway(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(roundHalfAway(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(roundHalfAway(-2.5, 0), -3.0);
    EXPECT_DOUBLE_EQ(roundHalfAway(2.5, 0), 3.0);
    EXPECT_DOUBLE_EQ(roundHalfAway(0.1 + 0.2, 2), 0.3);
    EXPECT_DOUBLE_EQ(roundHalfAway(123456789.125, 2), 123456789.13);
    // This comparison treats -0.0 and 0.0 as equal, so the missing sign is checked by the -0.004
    // mask case instead.
    EXPECT_DOUBLE_EQ(roundHalfAway(-0.0049, 2), 0.0);
}

TEST(DateMask, DayMonthYearAndTime)
{
    // Month 3 and minute 7 differ on purpose: "mm" means the month in a date but the minutes after
    // "hh", and a mix-up would show. "nn" means minutes.
    const QDateTime dt(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(formatDateTime(dt, QStringLiteral("dd/mm/yyyy")), QStringLiteral("05/03/2024"));
    EXPECT_EQ(formatDateTime(dt, QStringLiteral("d/m/yy")), QStringLiteral("5/3/24"));
    EXPECT_EQ(formatDateTime(dt, QStringLiteral("hh:nn:ss")), QStringLiteral("14:07:09"));
    EXPECT_EQ(formatDateTime(dt, QStringLiteral("hh:mm")), QStringLiteral("14:07"));
    EXPECT_EQ(formatDateTime(dt, QStringLiteral("dd/mm/yyyy hh:mm")), QStringLiteral("05/03/2024 14:07"));
    EXPECT_EQ(formatDateTime(dt, QStringLiteral("mm/yyyy")), QStringLiteral("03/2024"));
    // An invalid date and time gives empty text.
    EXPECT_EQ(formatDateTime(QDateTime(), QStringLiteral("dd/mm/yyyy")), QString());
}

// Without a mask the type decides: a date prints alone, a date with time adds the seconds, and an
// invalid value gives empty text. With a mask, integers and doubles follow the number rules.
TEST(FieldText, FollowsTheValueType)
{
    EXPECT_EQ(formatValue(QVariant(QDate(2024, 12, 31))), QStringLiteral("31/12/2024"));
    EXPECT_EQ(formatValue(QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)))), QStringLiteral("02/01/2024 03:04:05"));
    EXPECT_EQ(formatValue(QVariant()), QString());
    EXPECT_EQ(formatValue(QVariant(42)), QStringLiteral("42"));
    EXPECT_EQ(formatValue(QVariant(2.5)), QStringLiteral("2,5"));
    EXPECT_EQ(formatValue(QVariant(1234.567), QStringLiteral(",0.00")), QStringLiteral("1.234,57"));
    EXPECT_EQ(formatValue(QVariant(qlonglong(1234567)), QStringLiteral(",0")), QStringLiteral("1.234.567"));
    EXPECT_EQ(formatValue(QVariant(QStringLiteral("Ação"))), QStringLiteral("Ação"));
}
