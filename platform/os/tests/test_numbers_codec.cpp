#include "platform/os/cp1252.h"
#include "platform/os/numbers.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = os::fromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(os::toCp1252(text), all);
    // The undefined bytes decode to the control characters of the same value.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text.at(b).unicode(), b);
}

TEST(Cp1252, SpecialCharactersAndUnmappable)
{
    const QString text = QStringLiteral("€ “aspas” ‘x’ – — … Ação ÿ");
    const QByteArray bytes = os::toCp1252(text);
    EXPECT_EQ(bytes, QByteArray("\x80 \x93" "aspas\x94 \x91x\x92 \x96 \x97 \x85 A\xE7\xE3o \xFF"));
    EXPECT_EQ(os::fromCp1252(bytes), text);
    // No Windows-1252 form: one "?" each, also outside the basic plane.
    EXPECT_EQ(os::toCp1252(QStringLiteral("a\u4E2D\U0001F600b\u0100")), QByteArray("a??b?"));
}

TEST(Numbers, RoundHalfAwayFromZero)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {1.005, 2, 1.01},   {2.345, 2, 2.35},   {-2.345, 2, -2.35}, {1.0049999, 2, 1.0},
        {0.125, 2, 0.13},   {2.5, 0, 3.0},      {-2.5, 0, -3.0},    {1234.5675, 3, 1234.568},
        {8.325, 2, 8.33},   {0.0005, 3, 0.001}, {0.0004, 3, 0.0},   {999999999.995, 2, 1000000000.0},
        {1e-20, 2, 0.0},    {123.456, 5, 123.456}, {4.35 * 100, 0, 435.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(os::roundHalfAway(c.value, c.decimals), c.expected) << c.value << " / " << c.decimals;
}

TEST(Numbers, BrazilianFormatting)
{
    EXPECT_EQ(os::formatNumber(1234.567, 2, true), QString("1.234,57"));
    EXPECT_EQ(os::formatNumber(1234.567, 2, false), QString("1234,57"));
    EXPECT_EQ(os::formatNumber(2.345, 2, true), QString("2,35"));
    EXPECT_EQ(os::formatNumber(-1234567.5, 0, true), QString("-1.234.568"));
    EXPECT_EQ(os::formatNumber(-0.001, 2, true), QString("0,00"));
    EXPECT_EQ(os::formatNumber(100, 3, true), QString("100,000"));
    EXPECT_EQ(os::formatNumber(999999.999, 2, true), QString("1.000.000,00"));
}

TEST(Numbers, BrazilianParsing)
{
    bool ok = false;
    EXPECT_DOUBLE_EQ(os::parseNumber("1.234,56", &ok), 1234.56);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(os::parseNumber(" -12,5 ", &ok), -12.5);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(os::parseNumber("7", &ok), 7.0);
    EXPECT_EQ(os::parseNumber("", &ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(os::parseNumber("12a", &ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(os::parseNumber("1,2,3", &ok), 0.0);
    EXPECT_FALSE(ok);
}
