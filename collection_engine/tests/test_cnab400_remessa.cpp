// CNAB 400 remittance files of banks 021, 033, 275, 291, 320, 353, 389, 394,
// 409, 422, 479, 745 and 756.
#include "fixtura_cobranca.h"

#include <vector>

namespace remessa400b {

using fixtura::B;
using fixtura::Campo;
using fixtura::E;
using fixtura::Pos;
using fixtura::Z;
using Campos = std::vector<Campo>;

Campos juntar(std::initializer_list<Campos> partes)
{
    Campos todos;
    for (const Campos& p : partes)
        todos.insert(todos.end(), p.begin(), p.end());
    return todos;
}

// The fixture's title with every amount and date the details write: nosso
// número 123, 150.25 due 31/03/2025, carteira 2, interest 0.50, discount 10
// until 20/03/2025, IOF 0.07, rebate 5, protest five days after the due date.
TvqTitulo completo(const char* banco)
{
    TvqTitulo t = fixtura::Titulo(banco, "123", 150.25);
    t.Carteira = "2";
    t.DataProcessamento = QDate(2025, 3, 2);
    t.ValorMoraJuros = 0.5;
    t.TipoMoraJuros = "Dia";
    t.DataDesconto = QDate(2025, 3, 20);
    t.ValorDesconto = 10;
    t.ValorIOF = 0.07;
    t.ValorAbatimento = 5;
    t.DataProtesto = QDate(2025, 4, 5);
    t.Instrucoes = QStringList{"Linha um", "Linha dois"};
    return t;
}

const QString kNome30 = E("CONFECCOES LIDER LTDA", 30);
const QString kValor = "0000000015025";

Campos inicioDetalhe()
{
    return {{1, 1, "1"}, {2, 3, "02"}, {4, 17, "12345678000199"}};
}
Campos inicioHeader()
{
    return {{1, 11, "01REMESSA01"}, {12, 26, E("COBRANCA", 15)}};
}
// 109-156 with the title's document number.
Campos dadosTitulo(const char* banco, const char* comando = "01", const char* especie = "01")
{
    return {{109, 110, comando}, {111, 120, E("NF123", 10)}, {121, 126, "310325"}, {127, 139, kValor},
            {140, 142, banco},   {143, 147, "00000"},        {148, 149, especie},  {150, 150, "N"},
            {151, 156, "010325"}};
}
Campos valores()
{
    return {{161, 173, "0000000000050"}, {174, 179, "200325"}, {180, 192, "0000000001000"},
            {193, 205, "0000000000007"}, {206, 218, "0000000000500"}};
}
Campos sacado();
// The payer's fields between two positions.
Campos sacadoEntre(int de, int ate)
{
    Campos campos;
    for (const Campo& c : sacado())
        if (c.de >= de && c.ate <= ate)
            campos.push_back(c);
    return campos;
}
Campos sacado()
{
    return {{219, 220, "01"},
            {221, 234, "00012345678909"},
            {235, 274, E("JOSE DA SILVA", 40)},
            {275, 314, E("RUA SAO JOAO 100 APTO 2", 40)},
            {315, 326, E("CENTRO", 12)},
            {327, 334, "87013000"},
            {335, 349, E("MARINGA", 15)},
            {350, 351, "PR"}};
}

struct Layout {
    const char* banco;
    Campos header;
    Campos detalhe; // of completo(banco), the first title
};

// Every field of the header and of the first detail, as the layouts give them.
std::vector<Layout> layouts()
{
    return {
        {"291",
         juntar({inicioHeader(),
                 {{27, 36, B(10)}, {37, 38, "34"}, {39, 39, "5"}, {40, 45, "067890"}, {46, 46, "1"}, {47, 76, kNome30},
                  {77, 79, "291"}, {80, 94, E("BCN", 15)}, {95, 100, "020325"}, {101, 105, "01600"},
                  {106, 108, "BPI"}, {109, 388, B(280)}, {389, 394, "000042"}, {395, 400, "000001"}}}),
         juntar({inicioDetalhe(),
                 {{18, 27, B(10)}, {28, 29, "34"}, {30, 30, "5"}, {31, 36, "067890"}, {37, 37, "1"},
                  {38, 62, E("SN123", 25)}, {63, 74, B(12)}, {75, 82, E("123", 8)}, {83, 107, B(25)}, {108, 108, "2"}},
                 dadosTitulo("291"), {{157, 160, "0000"}}, valores(), sacado(),
                 {{352, 394, B(43)}, {395, 400, "000002"}}})},
        // The CPF or CNPJ and ten zeros fill 4-27, as wide as bank 291's block.
        {"033",
         juntar({inicioHeader(),
                 {{27, 27, "0"}, {28, 46, B(19)}, {47, 76, kNome30}, {77, 79, "033"}, {80, 94, E("BANESPA", 15)},
                  {95, 100, "020325"}, {101, 105, "01600"}, {106, 108, "BPI"}, {109, 394, B(286)},
                  {395, 400, "000001"}}}),
         juntar({inicioDetalhe(),
                 {{18, 27, Z(10)}, {28, 29, "34"}, {30, 30, "5"}, {31, 36, "067890"}, {37, 37, "1"},
                  {38, 62, E("SN123", 25)},
                  // 0000123 and its digit: 3x2 + 2x3 + 1x4 = 16, 11 - 16 mod 11 = 6. No fine.
                  {63, 70, "00001236"}, {71, 76, Z(6)}, {77, 77, " "}, {78, 78, "0"}, {79, 82, "0000"},
                  {83, 84, "00"}, {85, 97, Z(13)}, {98, 101, B(4)}, {102, 107, Z(6)}, {108, 108, "2"}},
                 dadosTitulo("033"), {{157, 160, "0000"}}, valores(), sacado(),
                 {{352, 394, B(43)}, {395, 400, "000002"}}})},
        {"021",
         juntar({inicioHeader(),
                 {{27, 36, "0000067890"}, {37, 37, "1"}, {38, 46, B(9)}, {47, 76, kNome30}, {77, 79, "021"},
                  {80, 87, "BANESTES"}, {88, 94, B(7)}, {95, 100, "020325"}, {101, 394, B(294)},
                  {395, 400, "000001"}}}),
         juntar({inicioDetalhe(),
                 {{18, 27, "0000067890"}, {28, 28, "1"}, {29, 37, B(9)}, {38, 62, E("SN123", 25)}, {63, 70, "00000123"},
                  {71, 72, "60"}, {73, 88, B(16)}, {89, 92, "0000"}, {93, 107, B(15)}, {108, 108, "2"},
                  {109, 110, "01"}, {111, 120, E("SN123", 10)}, {121, 126, "310325"}, {127, 129, "000"},
                  {130, 139, "0000015025"}, {140, 142, "021"}, {143, 147, "00000"}, {148, 149, "05"}, {150, 150, "N"},
                  {151, 156, "010325"}, {157, 161, "00009"}, {162, 173, Z(12)}, {174, 179, B(6)}, {180, 218, Z(39)}},
                 sacado(),
                 {{352, 391, E("LINHA UM LINHA DOIS", 40)}, {392, 394, "000"}, {395, 400, "000002"}}})},
        // A person's CPF is its nine digits, "000" and its two check digits;
        // protest five days after the due date is "05".
        {"275",
         {{1, 1, "0"}, {2, 26, E("1REMESSA01COBRANCA", 25)}, {27, 27, "0"}, {28, 31, "1234"}, {32, 32, "0"},
          {33, 39, "0067890"}, {40, 46, B(7)}, {47, 76, kNome30}, {77, 79, "275"}, {80, 94, "BANCO REAL S.A."},
          {95, 100, "020325"}, {101, 108, "01600BPI"}, {109, 394, B(286)}, {395, 400, "000001"}},
         juntar({inicioDetalhe(),
                 {{18, 18, "0"}, {19, 22, "1234"}, {23, 23, "0"}, {24, 30, "0067890"}, {31, 37, B(7)},
                  {38, 62, E("SN123", 25)}, {63, 64, "00"}, {65, 71, "0000123"}, {72, 88, Z(17)}, {89, 95, B(7)},
                  {96, 104, Z(9)}, {105, 107, B(3)}, {108, 108, "2"}, {109, 110, "01"}, {111, 120, E("SN123", 10)},
                  {121, 126, "310325"}, {127, 139, kValor}, {140, 142, "275"}, {143, 147, "00000"}, {148, 149, "01"},
                  {150, 150, "N"}, {151, 156, "010325"}, {157, 158, "05"}, {159, 160, B(2)}, {161, 161, "0"},
                  {162, 173, "000000000050"}, {174, 179, "200325"}, {180, 192, "0000000001000"},
                  {193, 205, "0000000000007"}, {206, 218, "0000000000500"}, {219, 220, "01"},
                  {221, 234, "12345678900009"}},
                 sacadoEntre(235, 351),
                 {{352, 391, B(40)}, {392, 392, "0"}, {393, 394, "07"}, {395, 400, "000002"}}})},
        {"320",
         juntar({inicioHeader(),
                 {{27, 36, "    445566"}, {37, 46, B(10)}, {47, 76, kNome30}, {77, 79, "320"},
                  {80, 94, E("BIC BANCO", 15)}, {95, 100, "020325"}, {101, 105, "01600"}, {106, 108, "BPI"},
                  {109, 115, Z(7)}, {116, 394, B(279)}, {395, 400, "000001"}}}),
         juntar({inicioDetalhe(),
                 {{18, 27, "    445566"}, {28, 37, B(10)}, {38, 62, E("SN123", 25)}, {63, 70, "00000123"},
                  {71, 107, B(37)}, {108, 108, "2"}},
                 dadosTitulo("320"), {{157, 160, "0000"}}, valores(), sacado(),
                 {{352, 391, B(40)}, {392, 393, "00"}, {394, 394, "9"}, {395, 400, "000002"}}})},
        {"394",
         juntar({inicioHeader(),
                 {{27, 46, E("445566", 20)}, {47, 76, kNome30}, {77, 79, "394"}, {80, 94, E("BMC", 15)},
                  {95, 100, "020325"}, {101, 105, "01600"}, {106, 108, "BPI"}, {109, 114, "000042"},
                  {115, 394, B(280)}, {395, 400, "000001"}}}),
         juntar({inicioDetalhe(),
                 {{18, 37, E("445566", 20)}, {38, 62, E("SN123", 25)}, {63, 76, "00000000000123"}, {77, 107, B(31)},
                  {108, 108, "2"}},
                 dadosTitulo("394"), {{157, 160, "0000"}}, valores(), sacado(),
                 {{352, 393, B(42)}, {394, 394, "9"}, {395, 400, "000002"}}})},
        // The account right-aligned as in the header; the instructions' last 30 characters.
        {"409",
         juntar({inicioHeader(),
                 {{27, 29, "234"}, {30, 30, "5"}, {31, 36, "067890"}, {37, 37, "1"}, {38, 46, Z(9)}, {47, 76, kNome30},
                  {77, 79, "409"}, {80, 94, E("UNIBANCO", 15)}, {95, 100, "020325"}, {101, 105, "01600"},
                  {106, 108, "BPI"}, {109, 394, Z(286)}, {395, 400, "000001"}}}),
         juntar({inicioDetalhe(),
                 {{18, 20, "234"}, {21, 21, "5"}, {22, 27, "067890"}, {28, 28, "1"}, {29, 37, Z(9)},
                  {38, 62, E("SN123", 25)}, {63, 73, "00000000123"}, {74, 103, B(11) + "LINHA UM LINHA DOIS"},
                  {104, 107, "R$14"}, {108, 108, "2"}},
                 dadosTitulo("409"), {{157, 160, "0100"}}, valores(), {{219, 220, "01"}, {221, 234, "00012345678909"},
                  {235, 264, E("JOSE DA SILVA", 30)}, {265, 274, Z(10)}},
                 sacadoEntre(275, 351),
                 {{352, 381, B(30)}, {382, 391, Z(10)}, {392, 393, "00"}, {394, 394, "0"}, {395, 400, "000002"}}})},
        {"745",
         juntar({inicioHeader(),
                 {{27, 46, E("445566", 20)}, {47, 76, kNome30}, {77, 79, "745"}, {80, 94, E("CITIBANK", 15)},
                  {95, 100, "020325"}, {101, 105, "01600"}, {106, 108, "BPI"}, {109, 394, B(286)},
                  {395, 400, "000001"}}}),
         juntar({inicioDetalhe(),
                 {{18, 37, E("445566", 20)}, {38, 62, E("SN123", 25)}, {63, 64, "00"}, {65, 76, "000000000123"},
                  {77, 107, Z(31)}, {108, 108, "2"}},
                 dadosTitulo("745"), {{157, 160, "0000"}}, valores(), sacado(),
                 {{352, 391, B(40)}, {392, 393, "00"}, {394, 394, "9"}, {395, 400, "000002"}}})},
        // Its own order of fields, nine blanks before the last three so they
        // fall at 393, 394 and 395-400.
        {"353",
         juntar({inicioHeader(),
                 {{27, 29, "234"}, {30, 30, "5"}, {31, 37, "0067890"}, {38, 38, "1"}, {39, 46, E("445566", 8)},
                  {47, 76, kNome30}, {77, 79, "353"}, {80, 94, E("SANTANDER", 15)}, {95, 100, "020325"},
                  {101, 116, Z(16)}, {117, 391, B(275)}, {392, 394, "042"}, {395, 400, "000001"}}}),
         juntar({inicioDetalhe(),
                 {{18, 20, "234"}, {21, 21, "5"}, {22, 28, "0067890"}, {29, 29, "1"}, {30, 54, E("SN123", 25)},
                  {55, 62, "00000123"}, {63, 68, Z(6)}, {69, 69, " "}, {70, 76, Z(7)}, {77, 89, Z(13)}, {90, 93, B(4)},
                  {94, 99, Z(6)}, {100, 100, "2"}, {101, 102, "01"}, {103, 112, E("NF123", 10)}, {113, 118, "310325"},
                  {119, 131, kValor}, {132, 134, "353"}, {135, 139, "00000"}, {140, 141, "01"}, {142, 142, "N"},
                  {143, 148, "010325"}, {149, 152, "0000"}, {153, 165, "0000000000050"}, {166, 171, "200325"},
                  {172, 184, "0000000001000"}, {185, 197, "0000000000007"}, {198, 210, "0000000000500"},
                  {211, 212, "01"}, {213, 226, "00012345678909"}, {227, 266, E("JOSE DA SILVA", 40)},
                  {267, 306, E("RUA SAO JOAO 100 APTO 2", 40)}, {307, 318, E("CENTRO", 12)}, {319, 326, "87013000"},
                  {327, 341, E("MARINGA", 15)}, {342, 343, "PR"}, {344, 392, B(49)}, {393, 393, "0"},
                  {394, 394, " "}, {395, 400, "000002"}}})},
        {"389",
         juntar({inicioHeader(),
                 {{27, 30, "1234"}, {31, 45, "012345678000199"}, {46, 46, " "}, {47, 76, kNome30}, {77, 79, "389"},
                  {80, 94, E("BANCANTIL", 15)}, {95, 100, "020325"}, {101, 381, B(281)}, {382, 386, "01600"},
                  {387, 389, B(3)}, {390, 394, E("42", 5)}, {395, 400, "000001"}}}),
         juntar({inicioDetalhe(),
                 {{18, 21, "1234"}, {22, 28, "0067890"}, {29, 37, "004455667"}, {38, 62, E("SN123", 25)},
                  {63, 66, "7890"}, {67, 76, "0000000123"}, {77, 77, "0"}, {78, 82, B(5)}, {83, 97, "012345678000199"},
                  {98, 107, Z(10)}, {108, 108, "1"}, {109, 110, "01"}, {111, 120, E("SN123", 10)}, {121, 126, "310325"},
                  {127, 139, kValor}, {140, 142, "389"}, {143, 147, "00000"}, {148, 149, "03"}, {150, 150, "N"},
                  {151, 156, "010325"}, {157, 160, "0000"}, {161, 218, Z(58)}},
                 sacado(), {{352, 393, B(42)}, {394, 394, "1"}, {395, 400, "000002"}}})},
        {"422",
         juntar({inicioHeader(),
                 {{27, 40, E("445566", 14)}, {41, 46, B(6)}, {47, 76, kNome30}, {77, 79, "422"},
                  {80, 90, "BANCO SAFRA"}, {91, 94, B(4)}, {95, 100, "020325"}, {101, 391, B(291)},
                  {392, 394, "042"}, {395, 400, "000001"}}}),
         juntar({inicioDetalhe(),
                 {{18, 31, E("445566", 14)}, {32, 37, B(6)}, {38, 62, E("SN123", 25)}, {63, 71, E("123", 9)},
                  {72, 101, B(30)}, {102, 102, "0"}, {103, 104, "00"}, {105, 105, " "}, {106, 107, "00"},
                  {108, 108, "2"}, {109, 110, "01"}, {111, 120, E("NF123", 10)}, {121, 126, "310325"},
                  {127, 139, kValor}, {140, 142, "422"}, {143, 146, "1234"}, {147, 147, "5"}, {148, 149, "01"},
                  {150, 150, "N"}, {151, 156, "010325"}, {157, 160, "0000"}},
                 valores(), sacadoEntre(219, 314), {{315, 324, E("CENTRO", 10)}, {325, 326, B(2)}},
                 sacadoEntre(327, 351), {{352, 388, B(37)}, {389, 391, "422"}, {392, 394, "042"}, {395, 400, "000002"}}})},
        // The bank's fields end at 378; blanks up to the sequence at 395-400.
        {"479",
         juntar({inicioHeader(),
                 {{27, 29, "001"}, {30, 37, "00445566"}, {38, 46, B(9)}, {47, 76, kNome30}, {77, 79, "479"},
                  {80, 94, E("BANKBOSTON", 15)}, {95, 100, "020325"}, {101, 108, "01600BPI"}, {109, 199, B(91)},
                  {200, 207, Z(8)}, {208, 394, B(187)}, {395, 400, "000001"}}}),
         juntar({inicioDetalhe(),
                 {{18, 37, B(20)}, {38, 62, E("SN123", 25)}, {63, 71, "000000123"}, {72, 80, "000001000"},
                  {81, 81, " "}, {82, 85, "R$  "}, {86, 105, B(20)}, {106, 106, "3"}, {107, 108, "01"},
                  {109, 118, E("SN123", 10)}, {119, 124, "310325"}, {125, 137, kValor}, {138, 140, "479"},
                  {141, 145, "00000"}, {146, 147, "DM"}, {148, 148, "N"}, {149, 154, "010325"}, {155, 156, "00"},
                  {157, 158, B(2)}, {159, 164, "200325"}, {165, 177, "0000000001000"}, {178, 190, "0000000000007"},
                  {191, 203, "0000000000500"}, {204, 205, "01"}, {206, 219, "00012345678909"},
                  {220, 259, E("JOSE DA SILVA", 40)}, {260, 296, E("RUA SAO JOAO 100 APTO 2 - CENTRO", 37)},
                  {297, 308, B(12)}, {309, 316, "87013000"}, {317, 331, E("MARINGA", 15)}, {332, 333, "PR"},
                  {334, 376, B(43)}, {377, 378, "07"}, {379, 394, B(16)}, {395, 400, "000002"}}})},
    };
}

TEST(Remessa400Bancos, HeaderEDetalheCampoACampo)
{
    for (const Layout& l : layouts()) {
        SCOPED_TRACE(l.banco);
        TvqCobranca c = fixtura::Cobranca(laCNAB400, {completo(l.banco)});
        const QStringList r = fixtura::GerarArquivo(c, 400);
        ASSERT_EQ(r.size(), 3);
        fixtura::ConferirRegistro(r[0], l.header);
        fixtura::ConferirRegistro(r[1], l.detalhe);
    }
}

struct Arquivo {
    const char* banco;
    double valores[3]; // the third title's 0 leaves the total of the first two
    // Where the nosso número goes and how 123 is written there.
    int nossoNumeroDe;
    const char* nossoNumero;
    // Where the command goes; null where a command without a code is refused.
    int comandoDe;
    Campos trailer; // of three titles, besides "9" and the sequence
};

const std::vector<Arquivo>& arquivos()
{
    static const std::vector<Arquivo> a = {
        {"021", {10.50, 20.25, 1}, 63, "00000123", 0, {{2, 394, B(393)}}},
        {"033", {10.50, 20.25, 1}, 63, "0000123", 109, {{2, 7, "000005"}, {8, 20, "0000000003175"}, {21, 394, Z(374)}}},
        {"275", {100.00, 50.50, 0}, 65, "0000123", 0,
         {{2, 7, "000003"}, {8, 20, "0000000015050"}, {21, 394, B(374)}}},
        {"291", {10.50, 20.25, 1}, 75, "123     ", 109, {{2, 394, B(393)}}},
        {"320", {10.50, 20.25, 1}, 63, "00000123", 109, {{2, 394, B(393)}}},
        {"353", {10.50, 20.25, 0}, 55, "00000123", 101,
         {{2, 9, "00000003"}, {10, 24, "000000000003075"}, {25, 394, Z(370)}}},
        {"389", {10.50, 20.25, 1}, 67, "0000000123", 0, {{2, 394, B(393)}}},
        {"394", {10.50, 20.25, 0}, 63, "00000000000123", 109,
         {{1, 2, "91"}, {3, 10, "00000003"}, {11, 23, "0000000003075"}, {24, 391, B(368)}, {392, 394, "042"}}},
        {"409", {10.50, 20.25, 1}, 63, "00000000123", 109, {{2, 391, Z(390)}, {392, 394, "042"}}},
        {"422", {100.40, 50.30, 0}, 63, "123      ", 109,
         {{2, 368, B(367)}, {369, 376, "00000003"}, {377, 391, "000000000015070"}, {392, 394, "042"}}},
        {"479", {10.50, 20.25, 1}, 63, "000000123", 0, {{2, 394, B(393)}}},
        {"745", {10.50, 20.25, 1}, 65, "000000000123", 109, {{2, 394, B(393)}}},
        // Sicoob refuses a command without a code (its own layout test).
        {"756", {10.50, 20.25, 1}, 63, "000000001234", 0, {{2, 394, B(393)}}},
    };
    return a;
}

TEST(Remessa400Bancos, SequenciaContagemETotalEmCentavos)
{
    for (const Arquivo& a : arquivos()) {
        SCOPED_TRACE(a.banco);
        TvqCobranca c = fixtura::Cobranca(laCNAB400, {fixtura::Titulo(a.banco, "123", a.valores[0]),
                                                      fixtura::Titulo(a.banco, "45", a.valores[1]),
                                                      fixtura::Titulo(a.banco, "6", a.valores[2])});
        const QStringList r = fixtura::GerarArquivo(c, 400);
        ASSERT_EQ(r.size(), 5);
        for (int i = 0; i < r.size(); ++i)
            EXPECT_EQ(Pos(r[i], 395, 400), QString::number(i + 1).rightJustified(6, u'0')) << "registro " << i + 1;
        EXPECT_TRUE(r[0].startsWith("01REMESSA01")) << r[0].toStdString();
        EXPECT_EQ(Pos(r[0], 77, 79), a.banco);
        // Right-aligned in zeros: "123" never becomes "12300000".
        const int ate = a.nossoNumeroDe + static_cast<int>(strlen(a.nossoNumero)) - 1;
        EXPECT_EQ(Pos(r[1], a.nossoNumeroDe, ate), a.nossoNumero);
        EXPECT_EQ(r[1].left(1), "1");
        EXPECT_EQ(r[4].left(1), "9");
        fixtura::ConferirRegistro(r[4], a.trailer, false);
    }
}

TEST(Remessa400Bancos, ComandoSemCodigoEscritoZeros)
{
    // The title before it has a code: the next one never takes it.
    for (const Arquivo& a : arquivos()) {
        if (a.comandoDe == 0)
            continue;
        SCOPED_TRACE(a.banco);
        TvqTitulo semCodigo = fixtura::Titulo(a.banco, "2", 1);
        semCodigo.TipoOcorrencia = toRemessaOutrasOcorrencias;
        semCodigo.EspecieDocumento = edParcelaConsorcio;
        TvqCobranca c = fixtura::Cobranca(laCNAB400, {fixtura::Titulo(a.banco, "1", 1), semCodigo});
        const QStringList r = fixtura::GerarArquivo(c, 400);
        ASSERT_EQ(r.size(), 4);
        EXPECT_EQ(Pos(r[1], a.comandoDe, a.comandoDe + 1), "01");
        EXPECT_EQ(Pos(r[2], a.comandoDe, a.comandoDe + 1), "00");
        const int especieDe = a.comandoDe + 39; // 148-149 after 109-110, 140-141 after 101-102
        EXPECT_EQ(Pos(r[2], especieDe, especieDe + 1), "00");
    }
}

TEST(Remessa400Bancos, Recusas)
{
    const struct {
        const char* banco;
        const char* nome;
        const char* nossoNumeroLongo;
    } bancos[] = {
        {"021", "BANESTES", "123456789"},         {"033", "BANESPA", "123456789"},
        {"275", "Banco Real S.A.", "12345678"},   {"291", "BCN", "123456789"},
        {"320", "BICBANCO", "123456789"},         {"353", "Banco Santander", "123456789"},
        {"389", "Banco Mercantil Brasil", "12345678901"}, {"394", "BMC", "123456789012345"},
        {"409", "UNIBANCO", "123456789012"},      {"422", "Banco Safra", "1234567890"},
        {"479", "Bank Boston", "1234567890"},     {"745", "CITIBANK", "1234567890123"},
        {"756", "SICOOB", "12345678901234567"},
    };
    for (const auto& b : bancos) {
        SCOPED_TRACE(b.banco);
        TvqCobranca c = fixtura::Cobranca(laCNAB400, {fixtura::Titulo(b.banco, "1", 1), fixtura::Titulo("237", "2", 1)});
        EXPECT_EQ(fixtura::RecusaSemArquivo(c),
                  QStringLiteral("Titulo não pertence ao banco %1 - %2").arg(b.banco, QString::fromUtf8(b.nome)));
        // A number longer than its field is refused naming the title, never cut.
        c = fixtura::Cobranca(laCNAB400, {fixtura::Titulo(b.banco, b.nossoNumeroLongo, 1)});
        EXPECT_TRUE(fixtura::RecusaSemArquivo(c).contains(QStringLiteral("Nosso número %1, documento NF%1").arg(b.nossoNumeroLongo)));
    }
}

TEST(Remessa400Bancos, OutrosLayouts)
{
    // Banks that write CNAB 400 only refuse another layout with their wording.
    const struct {
        const char* banco;
        const char* mensagem;
    } recusam[] = {
        {"275", "CNAB400 é o único layout de cobrança disponível para o banco 275 - Banco Real S.A."},
        {"479", "CNAB400 é o único layout de cobrança disponível para o banco 479 - Bank Boston"},
    };
    for (const auto& r : recusam) {
        for (TLayoutArquivo layout : {laCNAB240, laOutro}) {
            TvqCobranca c = fixtura::Cobranca(layout, {fixtura::Titulo(r.banco, "1", 1)});
            EXPECT_EQ(fixtura::RecusaSemArquivo(c), QString::fromUtf8(r.mensagem));
        }
    }
    // Banks 021 and 389 have one layout and write it for a collection set for another.
    for (const char* banco : {"021", "389"})
        for (TLayoutArquivo layout : {laCNAB240, laOutro}) {
            TvqCobranca c = fixtura::Cobranca(layout, {fixtura::Titulo(banco, "1", 1)});
            const QStringList r = fixtura::GerarArquivo(c, 400);
            ASSERT_EQ(r.size(), 3);
            EXPECT_EQ(Pos(r[0], 77, 79), banco);
        }
    // The others write nothing and answer false.
    for (const char* banco : {"033", "291", "320", "353", "394", "409", "422", "745"}) {
        SCOPED_TRACE(banco);
        QTemporaryDir dir;
        TvqCobranca c = fixtura::Cobranca(laCNAB240, {fixtura::Titulo(banco, "1", 1)});
        c.NomeArquivo = dir.filePath("remessa.rem");
        EXPECT_FALSE(c.GerarRemessa());
        EXPECT_FALSE(QFile::exists(c.NomeArquivo));
    }
}

TEST(Remessa400Bancos, ComandosQueOBancoNaoTem)
{
    // 389 registers titles only: a write-off would register the title again.
    TvqTitulo baixa = fixtura::Titulo("389", "2", 1);
    baixa.TipoOcorrencia = toRemessaBaixar;
    TvqCobranca c = fixtura::Cobranca(laCNAB400, {fixtura::Titulo("389", "1", 1), baixa});
    EXPECT_EQ(fixtura::RecusaSemArquivo(c), "Ocorrência não disponível para Banco Mercantil Brasil");

    TvqTitulo juros = fixtura::Titulo("275", "1", 1);
    juros.TipoOcorrencia = toRemessaDispensarJuros;
    c = fixtura::Cobranca(laCNAB400, {juros});
    EXPECT_EQ(fixtura::RecusaSemArquivo(c),
              "Ocorrência de remessa inválida ou não disponível para o banco 275 - Banco Real S.A.");

    TvqTitulo debito = fixtura::Titulo("479", "1", 1);
    debito.TipoOcorrencia = toRemessaDebitarEmConta;
    c = fixtura::Cobranca(laCNAB400, {debito});
    EXPECT_EQ(fixtura::RecusaSemArquivo(c), "Ocorrência não disponível para Bank Boston");
}

TEST(Remessa400Bancos, TabelaDeComandosEEspeciesDo479)
{
    const struct {
        TTipoOcorrencia tipo;
        TEspecieDocumento especie;
        const char* comando;
        const char* codigoEspecie;
    } casos[] = {
        {toRemessaRegistrar, edDuplicataMercantil, "01", "DM"},
        {toRemessaBaixar, edDuplicataServico, "02", "DS"},
        {toRemessaConcederAbatimento, edMensalidadeEscolar, "04", "RE"},
        {toRemessaCancelarAbatimento, edRecibo, "05", "RE"},
        {toRemessaConcederDesconto, edNotaDebito, "71", "ND"},
        {toRemessaCancelarDesconto, edNotaSeguro, "72", "NS"},
        {toRemessaAlterarVencimento, edCheque, "74", "OT"},
        {toRemessaProtestar, edOutros, "09", "OT"},
        {toRemessaCancelarInstrucaoProtesto, edDuplicataMercantil, "18", "DM"},
        {toRemessaDispensarJuros, edDuplicataMercantil, "14", "DM"},
        {toRemessaAlterarNumeroControle, edDuplicataMercantil, "08", "DM"},
    };
    TvqCobranca c = fixtura::Cobranca(laCNAB400, {});
    for (const auto& caso : casos) {
        TvqTitulo t = fixtura::Titulo("479", "1", 1);
        t.TipoOcorrencia = caso.tipo;
        t.EspecieDocumento = caso.especie;
        c.Titulos.Adicionar(t);
    }
    const QStringList r = fixtura::GerarArquivo(c, 400);
    ASSERT_EQ(r.size(), static_cast<qsizetype>(std::size(casos)) + 2);
    for (size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(Pos(r[i + 1], 107, 108), casos[i].comando) << i;
        EXPECT_EQ(Pos(r[i + 1], 146, 147), casos[i].codigoEspecie) << i;
    }
}

TEST(Remessa400Bancos, Banco275ProtestoDescontoEInscricao)
{
    const struct {
        int diasProtesto; // 0: no protest
        const char* esperado;
    } protestos[] = {{0, "00"}, {2, "00"}, {3, "00"}, {4, "04"}, {5, "05"}, {10, "10"}};
    TvqCobranca c = fixtura::Cobranca(laCNAB400, {});
    for (const auto& p : protestos) {
        TvqTitulo t = fixtura::Titulo("275", "1", 1);
        if (p.diasProtesto > 0)
            t.DataProtesto = t.DataVencimento.addDays(p.diasProtesto);
        c.Titulos.Adicionar(t);
    }
    const QStringList r = fixtura::GerarArquivo(c, 400);
    for (size_t i = 0; i < std::size(protestos); ++i)
        EXPECT_EQ(Pos(r[i + 1], 157, 158), protestos[i].esperado) << protestos[i].diasProtesto << " dias";
    // No discount date: "999999". A company payer keeps its fourteen digits.
    EXPECT_EQ(Pos(r[1], 174, 179), "999999");
    TvqTitulo empresa = fixtura::Titulo("275", "1", 1);
    empresa.Sacado.TipoInscricao = tiPessoaJuridica;
    empresa.Sacado.NumeroCPFCGC = "98765432000110";
    empresa.Cedente.TipoInscricao = tiPessoaFisica;
    empresa.Cedente.NumeroCPFCGC = "98765432100";
    c = fixtura::Cobranca(laCNAB400, {empresa});
    const QString d = fixtura::GerarArquivo(c, 400)[1];
    EXPECT_EQ(Pos(d, 2, 17), "01" "987654321" "000" "00");
    EXPECT_EQ(Pos(d, 219, 234), "0298765432000110");
}

TEST(Remessa400Bancos, DatasDeDescontoAusentesEDescontoDo479)
{
    for (const char* banco : {"291", "320", "394", "409", "422", "745"}) {
        TvqCobranca c = fixtura::Cobranca(laCNAB400, {fixtura::Titulo(banco, "1", 1)});
        EXPECT_EQ(Pos(fixtura::GerarArquivo(c, 400)[1], 174, 179), QString(banco) == "422" ? "      " : "000000")
            << banco;
    }
    TvqTitulo t = fixtura::Titulo("479", "1", 1);
    t.ValorDesconto = 12.34;
    TvqCobranca c = fixtura::Cobranca(laCNAB400, {t});
    const QString d = fixtura::GerarArquivo(c, 400)[1];
    EXPECT_EQ(Pos(d, 72, 80), "000001234");
    EXPECT_EQ(Pos(d, 165, 177), "0000000001234");
    EXPECT_EQ(Pos(d, 159, 164), "000000");
}

} // namespace remessa400b

TEST(Remessa400Banco033, MultaEmPercentualComADataEmQueComeca)
{
    // 2 % of fine from the day after the due date (31/03/2025).
    TvqTitulo t = remessa400b::completo("033");
    t.PercentualMulta = 2;
    TvqCobranca c = fixtura::Cobranca(laCNAB400, {t});
    const QStringList r = fixtura::GerarArquivo(c, 400);
    ASSERT_EQ(r.size(), 3);
    fixtura::ConferirRegistro(r[1], {{78, 78, "4"}, {79, 82, "0200"}, {102, 107, "010425"}}, false);
    // A fine given as an amount goes as its percentage of the title: 3.01 of 150.25 is 2.00 %.
    t.PercentualMulta = 0;
    t.ValorMulta = 3.005;
    c = fixtura::Cobranca(laCNAB400, {t});
    fixtura::ConferirRegistro(fixtura::GerarArquivo(c, 400)[1], {{78, 78, "4"}, {79, 82, "0200"}}, false);
}
