#include "platform/ui/edit_mask.h"

#include <gtest/gtest.h>

using ui::EditMask;
using ui::NumberFormat;

struct MaskCase {
    const char* mask;
    const char* stored;
    const char* editText;
};

TEST(EditMask, StoredValueAndEditTextConvertBothWays)
{
    const MaskCase cases[] = {
        // literals stored (declared or by default)
        {"99.999.999/9999-99", "12.345.678/0001-95", "12.345.678/0001-95"},
        {"##.###-###;1;_", "89.012-345", "89.012-345"},
        {"(###)####-####;1;_", "(011)3333-4444", "(011)3333-4444"},
        // literals not stored
        {"00000-000;0; ", "12345678", "12345-678"},
        {"!00\\.000\\.000\\/0000\\-00;0; ", "12345678000195", "12.345.678/0001-95"},
        // unfilled positions are blanks in the stored value
        {"##.##.##.##.###;1;_", "01.02.  .  .   ", "01.02.__.__.___"},
    };
    for (const MaskCase& c : cases) {
        const EditMask m(QString::fromUtf8(c.mask));
        EXPECT_EQ(m.toEditText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.editText)) << c.mask;
        EXPECT_EQ(m.toStored(QString::fromUtf8(c.editText)), QString::fromUtf8(c.stored)) << c.mask;
    }
}

// Text another program stored, or typed before the field had its mask, is
// shown whole as if it were typed: with its separators each run fills its
// group, without them the characters fill the positions in order.
TEST(EditMask, StoredTextTheMaskDidNotWriteShowsWhole)
{
    const MaskCase cases[] = {
        {"(999) 9999-9999", "(41) 3222-1100", "(41_) 3222-1100"},
        {"(999) 9999-9999", "4132221100", "(413) 2221-100_"},
        {"(999) 9999-9999", "41999991234", "(419) 9999-1234"},
        {"(999) 9999-9999", "(41) 99999-1234", "(419) 9999-1234"},
        {"(999)9999-9999", "(041) 3222-1100", "(041)3222-1100"},
        {"(###)#####-####;1;_", "4130304040", "(413)03040-40__"},
        {"##.##.##.##.###;1;_", "0101", "01.01.__.__.___"},
        {"00000-000;0; ", "12345-678", "12345-678"},
    };
    for (const MaskCase& c : cases) {
        const EditMask m(QString::fromUtf8(c.mask));
        const QString editText = m.toEditText(QString::fromUtf8(c.stored));
        EXPECT_EQ(editText, QString::fromUtf8(c.editText)) << c.mask << " " << c.stored;
        QString digitos, shown;
        for (QChar ch : QString::fromUtf8(c.stored))
            if (ch.isDigit())
                digitos += ch;
        for (QChar ch : editText)
            if (ch.isDigit())
                shown += ch;
        EXPECT_EQ(shown, digitos) << c.mask << " " << c.stored;
    }
    // What the mask wrote itself stays where it stands.
    const EditMask fone("(999) 9999-9999");
    EXPECT_EQ(fone.toEditText("(041) 3222-1100"), "(041) 3222-1100");
    EXPECT_EQ(fone.toEditText("(41 ) 3222-1100"), "(41_) 3222-1100");
    EXPECT_EQ(fone.toEditText("(047) 3333-44"), "(047) 3333-44__");
}

TEST(EditMask, EmptyEditOfAccountCodeReadsAsBlanksAndDots)
{
    const EditMask m("##.##.##.##.###;1;_");
    EXPECT_EQ(m.toEditText({}), "__.__.__.__.___");
    EXPECT_EQ(m.toStored(m.toEditText({})), "  .  .  .  .   ");
    EXPECT_EQ(m.format("01.02.  .  .   "), "01.02.  .  .   ");
    EXPECT_EQ(m.length(), 15);
    EXPECT_EQ(m.inputLength(), 11);
}

TEST(EditMask, QtInputMaskKeepsRequiredAndOptionalPositions)
{
    EXPECT_EQ(EditMask("99.999-999;1;_").qtInputMask(), "00.000-000;_");
    EXPECT_EQ(EditMask("!99/99/0000;1;_").qtInputMask(), "00/00/9999;_");
    EXPECT_EQ(EditMask("LLL-0000").qtInputMask(), "AAA-9999;_");
    EXPECT_EQ(EditMask(">LLL").qtInputMask(), ">AAA;_");
    EXPECT_TRUE(EditMask("LLL-0000").isComplete("ABC-1234"));
    EXPECT_FALSE(EditMask("LLL-0000").isComplete("ABC-12__"));
}

struct NumberCase {
    const char* format;
    double value;
    const char* text;
};

TEST(NumberFormat, FormatsBrazilianAndRoundsHalfAway)
{
    const NumberCase cases[] = {
        {",0.00", 1234.5, "1.234,50"},
        {"#,##0.00", 1234.5, "1.234,50"},
        {"0.00", 1234.5, "1234,50"},
        {",0.", 1234.5, "1.235"},
        {",0.000", 0.5, "0,500"},
        {",0.00", 1.005, "1,01"},   // a half cent held just below the half
        {",0.00", 2.675, "2,68"},
        {",0.00", -2.675, "-2,68"},
        {",0.00", -0.001, "0,00"},
        {"R$ #,##0.00", 10, "R$ 10,00"},
        {"0.0#", 1.5, "1,5"},
        {"0.0#", 1.25, "1,25"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(NumberFormat(c.format).format(c.value), QString::fromUtf8(c.text)) << c.format << " " << c.value;
}

TEST(NumberFormat, ReadsWhatWasShown)
{
    bool ok = false;
    EXPECT_DOUBLE_EQ(NumberFormat(",0.00").parse("1.234,50", &ok), 1234.5);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(NumberFormat("R$ #,##0.00").parse("R$ 1.234,50", &ok), 1234.5);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(NumberFormat(",0.00").parse("-7", &ok), -7);
    NumberFormat(",0.00").parse("doze", &ok);
    EXPECT_FALSE(ok);
    const NumberFormat f(",0.00");
    EXPECT_EQ(f.format(f.parse(f.format(98765.43))), "98.765,43");
}
