// Remittances of three titles per bank and layout, checked against values
// written by hand from each bank's layout manual: one title with fine,
// interest and discount and a payer with a CPF, one payer with a CNPJ, full
// addresses.
#include "collection_engine/layouts_remessa.h"

#include "collection_engine/layout_cnab.h"

#include "fixtura_cobranca.h"

namespace remessa_manual {

using fixtura::B;
using fixtura::ConferirRegistro;
using fixtura::E;
using fixtura::Pos;
using fixtura::Z;

// 1000.00 due 31/03/2025 with a 2 % fine, 0.033 % a day of interest from
// 01/04/2025 (0.33 a day) and 150.00 of discount up to 20/03/2025.
TvqTitulo comEncargos(const QString& banco)
{
    TvqTitulo t = fixtura::Titulo(banco, "1234", 1000.00);
    t.PercentualMulta = 2;
    t.TipoMoraJuros = "Dia";
    t.PercentualMoraJuros = 0.033;
    t.ValorMoraJuros = 0.33;
    t.DataMoraJuros = QDate(2025, 4, 1);
    t.ValorDesconto = 150.00;
    t.DataDesconto = QDate(2025, 3, 20);
    return t;
}

// 250.50 to a company; its fine given only as money: 5.01 is 2 %.
TvqTitulo empresa(const QString& banco)
{
    TvqTitulo t = fixtura::Titulo(banco, "45", 250.50);
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = "11222333000181";
    t.Sacado.Nome = "Comércio Beta S/A";
    t.Sacado.Endereco.Rua = "Avenida Brasil";
    t.Sacado.Endereco.Numero = "2000";
    t.Sacado.Endereco.Complemento = "sala 5";
    t.Sacado.Endereco.Bairro = "Zona 7";
    t.Sacado.Endereco.Cidade = "Curitiba";
    t.Sacado.Endereco.SetCEP("80010010");
    t.ValorMulta = 5.01;
    return t;
}

TvqTitulo simples(const QString& banco) { return fixtura::Titulo(banco, "6", 75.25); }

QStringList gerar(const QString& banco, TLayoutArquivo layout, const std::function<void(TvqTitulo&)>& ajuste = {},
                  bool tabelaPropria = true)
{
    TvqTitulo a = comEncargos(banco);
    TvqTitulo b = empresa(banco);
    TvqTitulo c = simples(banco);
    if (ajuste) {
        ajuste(a);
        ajuste(b);
        ajuste(c);
    }
    TvqCobranca cobranca = fixtura::Cobranca(layout, {a, b, c});
    // GerarArquivo checks the file against the bank's table (its own or the shared frame).
    EXPECT_EQ(layout_cnab::ObterLayout(banco, layout, layout_cnab::Sentido::Remessa) != nullptr, tabelaPropria);
    return fixtura::GerarArquivo(cobranca, layout == laCNAB240 ? 240 : 400);
}

TEST(RemessaManual, Sicoob400)
{
    const QStringList r = gerar("756", laCNAB400);
    ASSERT_EQ(r.size(), 5);
    ConferirRegistro(r[0], {
        {1, 11, "01REMESSA01"}, {12, 19, "COBRANCA"}, {20, 26, B(7)}, {27, 30, "1234"}, {31, 31, "5"},
        {32, 39, "00445566"}, {40, 40, "7"}, {41, 46, B(6)}, {47, 76, E("CONFECCOES LIDER LTDA", 30)},
        {77, 94, E("756BANCOOBCED", 18)}, {95, 100, "020325"}, {101, 107, "0000042"}, {108, 394, B(287)},
        {395, 400, "000001"},
    });
    // Nosso número 0001234 with its digit 6 (weights 3197 over cooperative,
    // beneficiary code, its digit and number: 269 mod 11 = 5).
    ConferirRegistro(r[1], {
        {1, 1, "1"}, {2, 3, "02"}, {4, 17, "12345678000199"}, {18, 21, "1234"}, {22, 22, "5"},
        {23, 30, "00067890"}, {31, 31, "1"}, {32, 37, "000000"}, {38, 62, E("7", 25)},
        {63, 74, "000000012346"}, {75, 76, "01"}, {77, 78, "00"}, {79, 85, B(7)}, {86, 88, "000"}, {89, 89, "0"},
        {90, 94, "00000"}, {95, 95, "0"}, {96, 101, "000000"}, {102, 105, B(4)}, {106, 106, "2"},
        {107, 108, "01"}, {109, 110, "01"}, {111, 120, E("NF1234", 10)}, {121, 126, "310325"},
        {127, 139, "0000000100000"}, {140, 142, "756"}, {143, 146, "1234"}, {147, 147, "5"}, {148, 149, "01"},
        {150, 150, "0"}, {151, 156, "010325"}, {157, 160, "0000"},
        // 0.033 % a day is 0.99 % a month; rates with four decimals.
        {161, 166, "009900"}, {167, 172, "020000"}, {173, 173, "2"}, {174, 179, "200325"},
        {180, 192, "0000000015000"}, {193, 193, "9"}, {194, 205, Z(12)}, {206, 218, Z(13)}, {219, 220, "01"},
        {221, 234, "00012345678909"}, {235, 274, E("JOSE DA SILVA", 40)},
        {275, 311, E("RUA SAO JOAO 100 APTO 2", 37)}, {312, 326, E("CENTRO", 15)}, {327, 334, "87013000"},
        {335, 349, E("MARINGA", 15)}, {350, 351, "PR"}, {352, 391, B(40)}, {392, 393, "00"}, {394, 394, " "},
        {395, 400, "000002"},
    });
    ConferirRegistro(r[2], {
        {63, 74, "000000000454"}, {127, 139, "0000000025050"}, {161, 172, Z(6) + "020000"},
        {174, 192, Z(19)}, {219, 234, "0211222333000181"}, {235, 274, E("COMERCIO BETA S/A", 40)},
        {275, 311, E("AVENIDA BRASIL 2000 SALA 5", 37)}, {312, 326, E("ZONA 7", 15)}, {327, 334, "80010010"},
        {395, 400, "000003"},
    }, false);
    ConferirRegistro(r[3], {{63, 74, "000000000067"}, {161, 172, Z(12)}, {395, 400, "000004"}}, false);
    EXPECT_EQ(r[4], "9" + B(393) + "000005");
}

TEST(RemessaManual, Sicoob240)
{
    const QStringList r = gerar("756", laCNAB240);
    // File header, batch header, P and Q per title, batch trailer, file trailer.
    ASSERT_EQ(r.size(), 10);
    ConferirRegistro(r[2], {
        {1, 17, "7560001300001P 01"}, {18, 22, "01234"}, {23, 23, "5"}, {24, 35, "000000067890"},
        {36, 36, "1"}, {38, 47, "0000012346"}, {78, 85, "31032025"}, {86, 100, "000000000100000"},
        {118, 118, "1"}, {119, 126, "01042025"}, {127, 141, "000000000000033"}, {142, 142, "1"},
        {143, 150, "20032025"}, {151, 165, "000000000015000"}, {228, 229, "09"},
    }, false);
    ConferirRegistro(r[3], {
        {14, 14, "Q"}, {18, 18, "1"}, {19, 33, "000012345678909"}, {34, 73, E("JOSE DA SILVA", 40)},
        {114, 128, E("CENTRO", 15)}, {129, 136, "87013000"}, {137, 151, E("MARINGA", 15)}, {152, 153, "PR"},
    }, false);
    ConferirRegistro(r[5], {{18, 18, "2"}, {19, 33, "011222333000181"}, {114, 128, E("ZONA 7", 15)}}, false);
    // Batch trailer: 8 records, 3 titles, 1,325.75 in simple collection.
    ConferirRegistro(r[8], {
        {1, 17, "75600015" + B(9)}, {18, 23, "000008"}, {24, 29, "000003"}, {30, 46, "00000000000132575"},
    }, false);
    ConferirRegistro(r[9], {{1, 8, "75699999"}, {18, 23, "000001"}, {24, 29, "000010"}}, false);
}

TEST(RemessaManual, Bradesco400)
{
    const QStringList r = gerar("237", laCNAB400, [](TvqTitulo& t) { t.Carteira = "09"; });
    ASSERT_EQ(r.size(), 5);
    // Fine: code 2 and the percentage with two decimals; digit of 09/00000001234 is 6.
    ConferirRegistro(r[1], {
        {21, 37, "0009012340067890" "1"}, {66, 66, "2"}, {67, 70, "0200"}, {71, 81, "00000001234"},
        {82, 82, "6"}, {121, 126, "310325"}, {127, 139, "0000000100000"}, {161, 173, "0000000000033"},
        {174, 179, "200325"}, {180, 192, "0000000015000"}, {219, 220, "01"}, {221, 234, "00012345678909"},
        {235, 274, E("JOSE DA SILVA", 40)}, {327, 334, "87013000"}, {395, 400, "000002"},
    }, false);
    // The fine given as money: 5.01 of 250.50 is 2 %.
    ConferirRegistro(r[2], {
        {66, 70, "20200"}, {71, 82, "000000000453"}, {174, 192, Z(19)}, {219, 234, "0211222333000181"},
    }, false);
    ConferirRegistro(r[3], {{66, 70, Z(5)}, {71, 82, "000000000062"}}, false);
}

TEST(RemessaManual, Sicredi400)
{
    // The posto is the carteira and the agency digit (5).
    const QStringList r = gerar("748", laCNAB400, [](TvqTitulo& t) { t.Carteira = "05"; });
    ASSERT_EQ(r.size(), 5);
    // Fine with two decimals (2 % is 0200); discount date and value.
    ConferirRegistro(r[1], {
        {17, 19, "AAA"}, {93, 96, "0200"}, {121, 126, "310325"}, {127, 139, "0000000100000"},
        {174, 179, "200325"}, {180, 192, "0000000015000"}, {219, 219, "1"}, {221, 234, "00012345678909"},
    }, false);
    ConferirRegistro(r[2], {{93, 96, "0200"}, {180, 192, Z(13)}, {219, 219, "2"}, {221, 234, "11222333000181"}},
                     false);
    ConferirRegistro(r[3], {{93, 96, "0000"}}, false);
}

TEST(RemessaManual, BancoDoBrasil400)
{
    const QStringList r = gerar("001", laCNAB400, [](TvqTitulo& t) { t.Carteira = "17"; });
    ASSERT_EQ(r.size(), 5);
    ConferirRegistro(r[1], {
        {63, 78, "0000000000001234"}, {161, 173, "0000000000033"}, {174, 179, "200325"},
        {180, 192, "0000000015000"}, {219, 234, "0100012345678909"}, {235, 271, E("JOSE DA SILVA", 37)},
        {275, 311, E("RUA SAO JOAO 100 APTO 2", 37)}, {315, 326, E("CENTRO", 12)}, {327, 334, "87013000"},
        {335, 351, E("MARINGA", 15) + "PR"},
    }, false);
    ConferirRegistro(r[2], {{219, 234, "0211222333000181"}, {315, 326, E("ZONA 7", 12)}}, false);
}

TEST(RemessaManual, Caixa400EItau400)
{
    for (const char* banco : {"104", "341"}) {
        SCOPED_TRACE(banco);
        const bool itau = QLatin1String(banco) == QLatin1String("341");
        const QStringList r = gerar(banco, laCNAB400, [](TvqTitulo& t) { t.Carteira = "1"; }, false);
        // Bank 341 writes a fine record after each title with a fine.
        ASSERT_EQ(r.size(), itau ? 7 : 5);
        const QString& primeiro = r[1];
        const QString& segundo = r[itau ? 3 : 2];
        // Discount date and value; the payer's district.
        ConferirRegistro(primeiro, {
            {121, 139, "310325" "0000000100000"}, {174, 179, "200325"}, {180, 192, "0000000015000"},
            {219, 234, "0100012345678909"}, {315, 326, E("CENTRO", 12)}, {327, 334, "87013000"},
        }, false);
        ConferirRegistro(segundo, {{174, 192, Z(19)}, {219, 234, "0211222333000181"}, {315, 326, E("ZONA 7", 12)}},
                         false);
        if (itau) {
            // Fine code 1, an amount: 2 % of 1,000.00 and the 5.01 given as money.
            ConferirRegistro(r[2], {{1, 23, "21" "01042025" "0000000002000"}, {395, 400, "000003"}}, false);
            ConferirRegistro(r[4], {{1, 23, "21" "01042025" "0000000000501"}}, false);
        }
    }
}

TEST(RemessaManual, Caixa240)
{
    const QStringList r = gerar("104", laCNAB240, [](TvqTitulo& t) { t.Carteira = "14"; });
    // P, Q and R per title.
    ASSERT_EQ(r.size(), 13);
    // Batch header: no credit date, zeros.
    ConferirRegistro(r[1], {{1, 9, "10400011R"}, {200, 207, Z(8)}}, false);
    // Segment R: no second or third discount (zeros), fine code 2 with the
    // percentage in two decimals from the day after the due date.
    ConferirRegistro(r[4], {
        {1, 17, "1040001300003R 01"}, {18, 65, Z(48)}, {66, 66, "2"}, {67, 74, "01042025"},
        {75, 89, "000000000000200"},
    }, false);
    ConferirRegistro(r[7], {{14, 14, "R"}, {66, 89, "201042025000000000000200"}}, false);
    ConferirRegistro(r[10], {{14, 14, "R"}, {18, 89, Z(72)}}, false);
    // Interest a day: code 1 and the amount in cents.
    ConferirRegistro(r[2], {{14, 14, "P"}, {118, 141, "1" "01042025" "000000000000033"}}, false);
    ConferirRegistro(r[3], {{14, 14, "Q"}, {18, 33, "1000012345678909"}, {114, 128, E("CENTRO", 15)}}, false);
    ConferirRegistro(r[11], {{1, 8, "10400015"}, {18, 23, "000011"}}, false);
}

// A field the bank's table refuses stops the file before it is written,
// naming the title, the record and the field.
TEST(RemessaManual, ArquivoForaDoLayoutNaoEGravado)
{
    TvqTitulo t = comEncargos("756");
    t.TipoOcorrencia = toRemessaDebitarEmConta; // a command Sicoob's layout does not have
    TvqCobranca c = fixtura::Cobranca(laCNAB400, {simples("756"), t});
    const QString mensagem = fixtura::RecusaSemArquivo(c);
    EXPECT_TRUE(mensagem.startsWith("O arquivo remessa não foi gravado: fora do layout Sicoob CNAB 400")) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains("nosso número 000000012346")) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains("linha 3, registro \"detalhe\", campo \"comando\" (posições 109 a 110): encontrado \"03\""))
        << mensagem.toStdString();

    TvqTitulo semNome = simples("237");
    semNome.Sacado.Nome.clear();
    c = fixtura::Cobranca(laCNAB400, {semNome});
    EXPECT_TRUE(fixtura::RecusaSemArquivo(c).contains("campo \"nome do pagador\""));
}

} // namespace remessa_manual
