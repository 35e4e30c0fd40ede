#include "platform/os/cp1252.h"
#include "platform/os/numbers.h"
#include "platform/os/text_file_codec.h"

#include <gtest/gtest.h>

#include <limits>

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

// A file people edit: Windows-1252 as written, or UTF-8 when an editor
// re-saved it; bytes that are not valid UTF-8 are Windows-1252.
TEST(Cp1252, TextFilesReadInEitherEncoding)
{
    const QString texto = QStringLiteral("Endereço: JOSÉ DA CONCEIÇÃO");
    const struct {
        const char* caso;
        QByteArray bytes;
        QString esperado;
    } casos[] = {
        {"windows-1252", os::toCp1252(texto), texto},
        {"utf-8", texto.toUtf8(), texto},
        {"utf-8 with byte-order mark", QByteArray("\xEF\xBB\xBF") + texto.toUtf8(), texto},
        {"ascii", QByteArray("RUA A, 12\r\n"), QStringLiteral("RUA A, 12\r\n")},
        // Not valid UTF-8: Windows-1252.
        {"broken utf-8", QByteArray("A\xC3\x28"), QStringLiteral("A\u00C3(")},
        {"empty", QByteArray(), QString()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(os::fromCp1252OrUtf8(c.bytes), c.esperado) << c.caso;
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

// An exact half goes to the even neighbour, read on the value's decimal
// digits: a double held just above the half (1.00005, 0.1 + 0.2 + 0.00005)
// or just below it (1.015, 12.34575 computed) still counts as the half.
TEST(Numbers, RoundHalfToEven)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {0.12345, 4, 0.1234},          {0.12355, 4, 0.1236},     {1.00005, 4, 1.0},
        {2.00015, 4, 2.0002},          {0.1 + 0.2 + 0.00005, 4, 0.3}, {1.015, 2, 1.02},
        {1.005, 2, 1.0},               {2.5, 0, 2.0},            {3.5, 0, 4.0},
        {0.5, 0, 0.0},                 {-2.5, 0, -2.0},          {-0.12345, 4, -0.1234},
        {-2.00015, 4, -2.0002},        {0.123451, 4, 0.1235},    {0.1234499, 4, 0.1234},
        {230.46785, 4, 230.4678},      {12.34575, 4, 12.3458},   {1234.5675, 3, 1234.568},
        {123.456, 5, 123.456},         {1e-20, 4, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(os::roundHalfEven(c.value, c.decimals), c.expected) << c.value << " / " << c.decimals;
    // Computed figures: 10 * (1 - 0.0925) * 3 is held as 27.224999999999998.
    EXPECT_EQ(os::roundHalfEven(10 * (1 - 0.0925) * 3, 2), 27.22);
    EXPECT_EQ(os::roundHalfEven(10 * (1 - 0.0875) * 3, 2), 27.38);
}

// The stored forms round on the digits a display shows: what the scaled
// value std::round(v * 100) / 100 gets wrong must come out as displayed.
TEST(Numbers, StoredFormsRoundAsDisplayed)
{
    struct Case {
        double (*round)(double);
        double value;
        double expected;
    };
    const Case cases[] = {
        {os::roundMoney, 1.005, 1.01},
        {os::roundMoney, 1.005 * 1, 1.01},
        {os::roundMoney, 2.675, 2.68},
        {os::roundMoney, 1.0049999, 1.0},
        {os::roundMoney, 0.285, 0.29},
        {os::roundMoney, 0.285 * 100, 28.5},
        {os::roundMoney, -1.005, -1.01},
        {os::roundMoney, -2.675, -2.68},
        {os::roundMoney, -0.125, -0.13},
        {os::roundMoney, 1000000000.005, 1000000000.01},
        {os::roundMoney, 1234567890.125, 1234567890.13},
        {os::roundMoney, -999999999.995, -1000000000.0},
        {os::roundMoney, 999999999.9949, 999999999.99},
        {os::roundQuantity, 1.0005, 1.001},
        {os::roundQuantity, -0.0005, -0.001},
        {os::roundQuantity, 2.0004999, 2.0},
        {os::roundQuantity, 1.001 * 3, 3.003},
        {os::roundPrice, 0.000005, 0.00001},
        {os::roundPrice, 12.345675, 12.34568},
        {os::roundPrice, -12.345675, -12.34568},
        {os::roundPrice, 1.123454999, 1.12345},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.round(c.value), c.expected) << c.value;

    // Computed figures round on what they read: 0.285 * 100 is held as
    // 28.499999999999996 and 10 * (1 - 0.0925) * 3 as 27.224999999999998.
    EXPECT_EQ(os::roundHalfAway(0.285 * 100, 0), 29.0);
    EXPECT_EQ(os::roundMoney(10 * (1 - 0.0925) * 3), 27.23);
    EXPECT_EQ(os::roundHalfAway(-0.5, 0), -1.0);
    EXPECT_EQ(os::formatNumber(0.285 * 100, 0), QString("29"));
    EXPECT_EQ(os::formatNumber(2.675, 2), QString("2,68"));
    // A figure that cannot be computed is stored as nothing.
    EXPECT_EQ(os::roundMoney(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(os::roundPrice(-std::numeric_limits<double>::infinity()), 0.0);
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

// A point is read only where it groups thousands; typed as a decimal point
// it leaves the text unread instead of multiplying the value.
TEST(Numbers, APointOnlyGroupsThousands)
{
    struct Case {
        const char* text;
        bool reads;
        double value;
    };
    const Case cases[] = {
        {"1.5", false, 0},           {"12.50", false, 0},        {"0.125", false, 0},
        {".5", false, 0},            {"1.23.456", false, 0},     {"1.5,3", false, 0},
        {"1234.567", false, 0},      {"1.", false, 0},           {"1.2345", false, 0},
        {"1.234,5.6", false, 0},     {"-0.5", false, 0},
        {"1.234", true, 1234},       {"1.234,5", true, 1234.5},  {"1.234.567,89", true, 1234567.89},
        {"-12.345,6", true, -12345.6}, {"123.456", true, 123456}, {"01.234", true, 1234},
        {"1234,5", true, 1234.5},
    };
    for (const Case& c : cases) {
        bool ok = !c.reads;
        const double v = os::parseNumber(QString::fromLatin1(c.text), &ok);
        EXPECT_EQ(ok, c.reads) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    // What is shown with thousands points reads back as shown.
    for (const double v : {1234.5, 1234567.89, -987654321.0, 1000.0, 999.99}) {
        for (const int decimals : {0, 2, 3}) {
            const QString shown = os::formatNumber(v, decimals, true);
            bool ok = false;
            EXPECT_DOUBLE_EQ(os::parseNumber(shown, &ok), os::roundHalfAway(v, decimals)) << qPrintable(shown);
            EXPECT_TRUE(ok) << qPrintable(shown);
        }
    }
}
