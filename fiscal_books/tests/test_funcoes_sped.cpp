// The SPED field helpers and the period rules, table-driven.
#include "fiscal_books/funcoes_sped.h"
#include "fiscal_books/leiautes_sped.h"
#include "fiscal_books/sped_fiscal.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// TextoSped takes a start position counted from 1 and a length, so "abcdef" with 2 and 3 gives
// "BCD", and a start past the end gives an empty text. The pipe separates fields in a SPED file,
// so it must leave the text: it becomes a space, and the spaces around it stay, which is why "A |
// f" ends up with three. A CR LF pair counts as one break and gives a single space. The cut can
// leave a space at the end, and that goes too: "abc   def" cut at 4 is "ABC", not "ABC ".
TEST(FuncoesSped, Textos)
{
    const struct {
        QString texto;
        int inicio, tamanho;
        QString esperado;
    } casos[] = {
        {QStringLiteral("  Ação Ltda "), 1, 60, QStringLiteral("ACAO LTDA")},
        {QStringLiteral("abcdef"), 2, 3, QStringLiteral("BCD")},
        {QStringLiteral(""), 1, 10, QString()},
        {QStringLiteral("Rua A | fundos"), 1, 60, QStringLiteral("RUA A   FUNDOS")},
        {QStringLiteral("Porca “aço” – 3/8…"), 1, 60, QStringLiteral("PORCA \"ACO\" - 3/8...")},
        {QStringLiteral("linha1\nlinha2\rfim"), 1, 60, QStringLiteral("LINHA1 LINHA2 FIM")},
        {QStringLiteral("texto\r\nquebrado\tcom tab"), 1, 60, QStringLiteral("TEXTO QUEBRADO COM TAB")},
        {QStringLiteral("€ 5 ‘x’"), 1, 60, QStringLiteral("E 5 'X'")},
        {QStringLiteral("ñandu"), 1, 60, QStringLiteral("ñANDU")},
        {QStringLiteral("abc   def"), 1, 4, QStringLiteral("ABC")},
        {QStringLiteral("abc"), 5, 2, QString()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TextoSped(c.texto, c.inicio, c.tamanho), c.esperado) << c.texto.toStdString();
}

// Units that differ only by an accent never share a file code; a unit alone
// with its plain code keeps the plain code.
TEST(FuncoesSped, UnidadesQueSoDiferemPeloAcento)
{
    // MÊS and MÉS clash with each other although no plain MES is in the list, so both keep their
    // accents. CÃ has no rival for CA and loses its accent.
    const std::map<QString, QString> codigos = CodigosUnidadeSped(
        {QStringLiteral("PC"), QStringLiteral("PÇ"), QStringLiteral("UN"), QStringLiteral("MÊS"), QStringLiteral("MÉS"),
         QStringLiteral("CÃ"), QStringLiteral(" kg ")});
    // The keys are the trimmed units in their own case, the values the codes in capitals: " kg "
    // is found under "kg" and maps to "KG".
    const std::map<QString, QString> esperados{
        {QStringLiteral("PC"), QStringLiteral("PC")},   {QStringLiteral("PÇ"), QStringLiteral("PÇ")},
        {QStringLiteral("UN"), QStringLiteral("UN")},   {QStringLiteral("MÊS"), QStringLiteral("MÊS")},
        {QStringLiteral("MÉS"), QStringLiteral("MÉS")}, {QStringLiteral("CÃ"), QStringLiteral("CA")},
        {QStringLiteral("kg"), QStringLiteral("KG")}};
    EXPECT_EQ(codigos, esperados);
    // LetrasSped keeps the cedilla that TextoSped would fold to a plain C, but it still trims,
    // capitalises and turns the pipe into a space.
    EXPECT_EQ(LetrasSped(QStringLiteral(" pç|x "), 1, 6), QStringLiteral("PÇ X"));
}

TEST(FuncoesSped, DigitosCnpjInscricaoNumeros)
{
    // The digits are picked out before the cut: "01133334444" from position 2 leaves ten digits.
    // Cutting the raw text first would lose the last ones.
    EXPECT_EQ(DigitosSped(QStringLiteral("(011) 3333-4444"), 2, 11), QStringLiteral("1133334444"));
    EXPECT_EQ(DigitosSped(QStringLiteral("sem digitos"), 1, 5), QString());
    EXPECT_EQ(SomenteDigitosSped(QStringLiteral("11.222.333/0001-81")), QStringLiteral("11222333000181"));
    EXPECT_EQ(CnpjSped(QStringLiteral("11.222.333/0001-81")), QStringLiteral("11222333000181"));
    // Eleven digits make a CPF, not a CNPJ, so the field stays empty.
    EXPECT_EQ(CnpjSped(QStringLiteral("111.444.777-35")), QString());
    // The first argument is the holder's document: with a CPF there, the state registration is
    // dropped even though one was given.
    EXPECT_EQ(InscricaoEstadualSped(QStringLiteral("111.444.777-35"), QStringLiteral("12.345"), 1, 14), QString());
    EXPECT_EQ(InscricaoEstadualSped(QStringLiteral("11.222.333/0001-81"), QStringLiteral("255.001.002"), 1, 14),
              QStringLiteral("255001002"));
    EXPECT_EQ(FormatarNcmSped(QStringLiteral("7318.15.00"), 1, 8), QStringLiteral("73181500"));
    EXPECT_EQ(ExtrairDigitosSped(QStringLiteral(" 88.010-000 ")), QStringLiteral("88010000"));
    EXPECT_EQ(FormatarTextoSped(QStringLiteral("ação"), 1, 2), QStringLiteral("AC"));
    EXPECT_EQ(NumeroSped(1234.5), QStringLiteral("1234,50"));
    EXPECT_EQ(NumeroSped(-0.001), QStringLiteral("0,00"));
    // 1.005 is held in binary slightly below its written value, so plain rounding would give 1,00.
    // The cases 2.675 and 0.29 below guard the same point.
    EXPECT_EQ(NumeroSped(1.005), QStringLiteral("1,01"));
    EXPECT_EQ(NumeroSped(2.5, 3), QStringLiteral("2,500"));
    // A value that rounds to zero carries no minus sign, large values get no thousands separator,
    // and zero decimals leave out the comma.
    const struct {
        double valor;
        int decimais;
        const char* texto;
    } numeros[] = {{0.29, 2, "0,29"},        {-12.5, 2, "-12,50"},     {1e10, 2, "10000000000,00"},
                   {12.3456, 6, "12,345600"}, {-0.004, 2, "0,00"},      {-0.0, 2, "0,00"},
                   {2.675, 2, "2,68"},        {7, 0, "7"},              {0.1 + 0.2, 2, "0,30"}};
    for (const auto& n : numeros)
        EXPECT_EQ(NumeroSped(n.valor, n.decimais), QString::fromLatin1(n.texto)) << n.valor;
}

TEST(FuncoesSped, Datas)
{
    EXPECT_EQ(DataSped(QStringLiteral("05/07/2024")), QStringLiteral("05072024"));
    // A blank text or a null date gives an empty field, while a text that is no real date throws,
    // even when well formed like 31/02/2024.
    EXPECT_EQ(DataSped(QStringLiteral("   ")), QString());
    EXPECT_EQ(DataSped(QStringLiteral("05/07/2024 14:35:10")), QStringLiteral("05072024"));
    EXPECT_EQ(DataSped(QDateTime(QDate(2024, 3, 31), QTime(23, 59))), QStringLiteral("31032024"));
    EXPECT_EQ(DataSped(QDate()), QString());
    EXPECT_THROW(DataSped(QStringLiteral("31/02/2024")), std::runtime_error);
    EXPECT_THROW(DataSped(QStringLiteral("amanhã")), std::runtime_error);
}

TEST(FuncoesSped, PeriodoENomeDoArquivo)
{
    const QString mes = QStringLiteral("O período do SPED FISCAL deve estar dentro de um único mês. Verifique...");
    // An empty text means the period is accepted. It may cover part of a month, but reversed dates
    // are refused, and so is the same month of two different years.
    const struct {
        QDate inicial, final_;
        QString esperado;
    } casos[] = {
        {QDate(2024, 3, 1), QDate(2024, 3, 31), QString()},
        {QDate(2024, 3, 10), QDate(2024, 3, 20), QString()},
        {QDate(2023, 1, 1), QDate(2023, 1, 31), QString()},
        {QDate(2025, 12, 1), QDate(2025, 12, 31), QString()},
        {QDate(2024, 3, 31), QDate(2024, 3, 1), mes},
        {QDate(2024, 3, 1), QDate(2024, 4, 30), mes},
        {QDate(2023, 3, 1), QDate(2024, 3, 31), mes},
        {QDate(2022, 12, 1), QDate(2022, 12, 31), QString()},
        {QDate(2009, 1, 1), QDate(2009, 1, 31), QString()},
        {QDate(2026, 11, 1), QDate(2026, 11, 30), QString()},
        {QDate(2027, 1, 1), QDate(2027, 1, 31), QString()},
        {QDate(2040, 6, 1), QDate(2040, 6, 30), QString()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(VerificarPeriodoSpedFiscal(c.inicial, c.final_), c.esperado) << c.inicial.toString().toStdString();
    EXPECT_EQ(NomeArquivoSpedFiscal(QDate(2024, 3, 1), QDate(2024, 3, 31)), QStringLiteral("SPED_FISCAL_01_03_2024_a_31_03_2024.txt"));
}

TEST(FuncoesSped, VersaoDoLeiautePeloAnoDoFimDoPeriodo)
{
    // In these cases the code is the year less 2006, padded to three digits: 2022 gives 016 and
    // 2035 gives 029.
    const struct {
        QDate data;
        const char* codigo;
    } casos[] = {
        {QDate(2009, 1, 31), "003"}, {QDate(2022, 12, 31), "016"}, {QDate(2026, 12, 31), "020"},
        {QDate(2027, 1, 31), "021"}, {QDate(2035, 7, 31), "029"},
    };
    for (const auto& c : casos) {
        const auto l = LeiauteSpedFiscalData(c.data);
        // ASSERT stops the test here, because the next line dereferences the result.
        ASSERT_TRUE(l) << c.data.toString().toStdString();
        EXPECT_EQ(l->codigo, QString::fromLatin1(c.codigo)) << c.data.toString().toStdString();
    }
    // A date before the first layout and a null date both give an empty result, so callers must
    // test it before use.
    EXPECT_FALSE(LeiauteSpedFiscalData(QDate(2006, 12, 31)));
    EXPECT_FALSE(LeiauteSpedFiscalData(QDate()));
}

} // namespace
