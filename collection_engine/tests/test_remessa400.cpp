// CNAB 400 remittance files of banks 001 (and 085) and 104.
#include "fixtura_cobranca.h"

namespace remessa400 {

using fixtura::B;
using fixtura::ConferirRegistro;
using fixtura::E;
using fixtura::Z;

// Padded to the 30 columns that both banks' headers give it, 47 to 76.
const QString kNome30 = E("CONFECCOES LIDER LTDA", 30);

// The first title is compared over the full record and the second only where its settings change
// the output, so a new column rule belongs in the first list.
TEST(Remessa400Banco001, DoisTitulosCampoACampo)
{
    // Amounts are written in cents without a separator: 1500.25 becomes 0000000150025 in columns
    // 127 to 139.
    TvqTitulo a = fixtura::Titulo("001", "12345678901", 1500.25);
    a.Carteira = "17";
    // Deliberately one day off the 010325 expected in columns 151 to 156, so writing the
    // processing date there would fail the test.
    a.DataProcessamento = QDate(2025, 3, 2);
    // With the type "Dia" the value goes out as an amount per day: 0.5 becomes 50 cents,
    // 0000000000050 in columns 161 to 173.
    a.ValorMoraJuros = 0.5;
    a.TipoMoraJuros = "Dia";
    a.DataDesconto = QDate(2025, 3, 20);
    a.ValorDesconto = 10;
    a.ValorAbatimento = 5;
    TvqTitulo b = fixtura::Titulo("001", "2", 0.99);
    // These four settings leave the first title's path: the accepted flag turns N into A in column
    // 150, and tiOutro gives 03 in columns 219 and 220.
    b.TipoOcorrencia = toRemessaDebitarEmConta;
    b.EspecieDocumento = edContrato;
    b.AceiteDocumento = adSim;
    b.Sacado.TipoInscricao = tiOutro;
    TvqCobranca c = fixtura::Cobranca(laCNAB400, {a, b});
    const QStringList r = fixtura::GerarArquivo(c, 400);
    // Fatal on purpose: the indexing up to r[3] below needs header, two details and trailer to
    // exist.
    ASSERT_EQ(r.size(), 4);

    // Ranges count from 1 and include both ends, so {12, 19} is the eight letters of COBRANCA. The
    // list covers columns 1 to 400 without a gap.
    ConferirRegistro(r[0], {
        {1, 11, "01REMESSA01"}, {12, 19, "COBRANCA"}, {20, 26, B(7)}, {27, 30, "1234"}, {31, 31, "5"},
        {32, 39, "00067890"}, {40, 40, "1"}, {41, 46, "000000"}, {47, 76, kNome30}, {77, 79, "001"}, {80, 94, "BANCO DO BRASIL"},
        {95, 100, "020325"}, {101, 107, "0000042"}, {108, 394, B(287)}, {395, 400, "000001"},
    });
    // The nosso número right-aligned in zeros: left-aligned it would be another number.
    ConferirRegistro(r[1], {
        {1, 1, "1"}, {2, 3, "02"}, {4, 17, "12345678000199"}, {18, 21, "1234"}, {22, 22, "5"},
        {23, 30, "00067890"}, {31, 31, "1"}, {32, 37, "445566"}, {38, 62, E("7", 25)}, {63, 78, "0000012345678901"}, {79, 82, B(4)},
        {83, 85, "AI "}, {86, 88, "019"}, {89, 89, "0"}, {90, 94, Z(5)}, {95, 95, "0"}, {96, 101, Z(6)},
        {102, 106, B(5)}, {107, 108, "17"}, {109, 110, "01"}, {111, 120, "NF12345678"}, {121, 126, "310325"},
        {127, 139, "0000000150025"}, {140, 142, "001"}, {143, 146, "0000"}, {147, 147, "0"}, {148, 149, "01"},
        {150, 150, "N"}, {151, 156, "010325"}, {157, 160, "0000"}, {161, 173, "0000000000050"},
        {174, 179, "200325"}, {180, 192, "0000000001000"}, {193, 205, Z(13)}, {206, 218, "0000000000500"},
        {219, 220, "01"}, {221, 234, "00012345678909"}, {235, 271, E("JOSE DA SILVA", 37)}, {272, 274, B(3)},
        {275, 311, E("RUA SAO JOAO 100 APTO 2", 37)}, {312, 314, B(3)}, {315, 326, E("CENTRO", 12)},
        {327, 334, "87013000"},
        {335, 349, E("MARINGA", 15)}, {350, 351, "PR"}, {352, 394, B(43)}, {395, 400, "000002"},
    });
    // Debit in account is "03" here; a species without a code and an unset
    // discount date are zeros.
    ConferirRegistro(r[2], {
        {63, 78, Z(15) + "2"}, {109, 110, "03"}, {148, 150, "00A"}, {174, 179, Z(6)}, {219, 220, "03"},
        {395, 400, "000003"},
    }, false);
    // 1 + 393 + 6 makes 400 columns, and the trailer takes the next number in the sequence the
    // header began at 000001.
    EXPECT_EQ(r[3], "9" + B(393) + "000004");
}

TEST(Remessa400Banco001, RecusasE085)
{
    TvqTitulo a = fixtura::Titulo("001", "1", 10);
    // The foreign title comes second, so a check of the first title alone would miss it. One
    // mismatch refuses the whole file.
    TvqCobranca c = fixtura::Cobranca(laCNAB400, {a, fixtura::Titulo("104", "2", 10)});
    EXPECT_EQ(fixtura::RecusaSemArquivo(c), "Titulo não pertence ao banco 001 - BANCO DO BRASIL S.A.");
    // Seventeen digits, one more than columns 63 to 78 can hold. The number must be refused, not
    // cut, since a cut one would identify another title.
    a.NossoNumero = "12345678901234567";
    c = fixtura::Cobranca(laCNAB400, {a});
    EXPECT_TRUE(fixtura::RecusaSemArquivo(c).contains("12345678901234567"));

    // Bank 085 writes the same file with its own code.
    TvqTitulo v = fixtura::Titulo("085", "5", 10);
    c = fixtura::Cobranca(laCNAB400, {v});
    const QStringList r = fixtura::GerarArquivo(c, 400);
    ASSERT_EQ(r.size(), 3);
    // Only the code changes; the name stays that of bank 001, although the refusal message below
    // says VIACREDI.
    EXPECT_EQ(fixtura::Pos(r[0], 77, 94), "085BANCO DO BRASIL");
    EXPECT_EQ(fixtura::Pos(r[1], 140, 142), "085");
    // Sharing a layout does not make the banks interchangeable: a 001 title is still refused in an
    // 085 file.
    c = fixtura::Cobranca(laCNAB400, {v, fixtura::Titulo("001", "6", 10)});
    EXPECT_EQ(fixtura::RecusaSemArquivo(c), "Titulo não pertence ao banco 085 - VIACREDI");
}

TEST(Remessa400Banco104, DoisTitulosCampoACampo)
{
    // Ten digits fill columns 63 to 72 exactly, the longest number this layout takes.
    TvqTitulo a = fixtura::Titulo("104", "1234567890", 250.4);
    a.Carteira = "2";
    // The lines are joined by one space, put in capitals and padded to the 30 columns from 77 to
    // 106.
    a.Instrucoes = QStringList{"Linha um", "Linha dois"};
    TvqTitulo b = fixtura::Titulo("104", "3", 1);
    b.Carteira = "2";
    TvqCobranca c = fixtura::Cobranca(laCNAB400, {a, b});
    const QStringList r = fixtura::GerarArquivo(c, 400);
    ASSERT_EQ(r.size(), 4);

    // Field widths differ from bank 001: 67890 is padded to 11 digits instead of 8, and 42 sits in
    // columns 390 to 394 with five digits instead of seven.
    ConferirRegistro(r[0], {
        {1, 11, "01REMESSA01"}, {12, 26, E("COBRANCA", 15)}, {27, 30, "1234"}, {31, 41, "00000067890"},
        {42, 42, "1"}, {43, 46, B(4)}, {47, 76, kNome30}, {77, 79, "104"}, {80, 94, E("C ECON FEDERAL", 15)},
        {95, 100, "020325"}, {101, 389, B(289)}, {390, 394, "00042"}, {395, 400, "000001"},
    });
    ConferirRegistro(r[1], {
        {1, 1, "1"}, {2, 3, "02"}, {4, 17, "12345678000199"}, {18, 21, "1234"}, {22, 32, "00000067890"},
        {33, 33, "1"}, {34, 35, B(2)}, {36, 37, "00"}, {38, 62, E("SN1234567890", 25)}, {63, 72, "1234567890"},
        {73, 73, modulo11("1234567890", 9, false)}, {74, 76, B(3)}, {77, 106, E("LINHA UM LINHA DOIS", 30)},
        {107, 108, "02"}, {109, 110, "01"}, {111, 120, "SN12345678"}, {121, 126, "310325"},
        {127, 139, "0000000025040"}, {140, 142, "104"}, {143, 147, Z(5)}, {148, 149, "09"}, {150, 150, "N"},
        {151, 156, "010325"}, {157, 160, B(4)}, {161, 218, Z(58)}, {219, 220, "01"}, {221, 234, "00012345678909"},
        {235, 274, E("JOSE DA SILVA", 40)}, {275, 314, E("RUA SAO JOAO 100 APTO 2", 40)},
        {315, 326, E("CENTRO", 12)}, {327, 334, "87013000"}, {335, 349, E("MARINGA", 15)}, {350, 351, "PR"},
        {352, 367, Z(16)}, {368, 389, B(22)}, {390, 393, "0000"}, {394, 394, "1"}, {395, 400, "000002"},
    });
    // The check digit is taken over the number after padding to ten digits, so 3 is passed to
    // modulo11 as 0000000003.
    EXPECT_EQ(fixtura::Pos(r[2], 63, 73), "0000000003" + modulo11("0000000003", 9, false));
    EXPECT_EQ(fixtura::Pos(r[2], 395, 400), "000003");
    EXPECT_EQ(r[3], "9" + B(393) + "000004");

    c = fixtura::Cobranca(laCNAB400, {a, fixtura::Titulo("001", "2", 1)});
    EXPECT_EQ(fixtura::RecusaSemArquivo(c), "Titulo não pertence ao banco 104 - Caixa Econ. Federal");
    // Eleven digits are one too many here, yet the same number is valid for bank 001, whose field
    // has 16 columns. The limit belongs to the bank's layout.
    a.NossoNumero = "12345678901";
    c = fixtura::Cobranca(laCNAB400, {a});
    EXPECT_TRUE(fixtura::RecusaSemArquivo(c).contains("12345678901"));
}

} // namespace remessa400
