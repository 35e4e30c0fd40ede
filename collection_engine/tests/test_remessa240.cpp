// CNAB 240 remittance files of banks 001 (bank and cooperative layouts),
// 085, 104 (SICOB and SIGCB), 756 and 399, compared field by field with the
// layout tables.
#include "collection_engine/vqCob104.h"
#include "collection_engine/vqCob756.h"

#include "fixtura_cobranca.h"

namespace remessa240 {

using fixtura::B;
using fixtura::ConferirRegistro;
using fixtura::E;
using fixtura::Z;

// The beneficiary of every fixture title, as the headers write it.
const QString kNomeCedente30 = E("CONFECCOES LIDER LTDA", 30);

TvqTitulo tituloBB()
{
    TvqTitulo t = fixtura::Titulo("001", "12345678901", 1500.25);
    t.TipoLayout = "BANCO DO BRASIL";
    t.Carteira = "17";
    t.CarteiraCodigo = "7";
    t.ValorMoraJuros = 0.5;
    t.TipoMoraJuros = "Dia";
    t.ValorDesconto = 10;
    t.DataDesconto = QDate(2025, 3, 20);
    t.ValorAbatimento = 5;
    t.DataProtesto = t.DataVencimento.addDays(5);
    t.DataBaixa = t.DataVencimento.addDays(30);
    t.ValorMulta = 2.5;
    return t;
}

TEST(Remessa240Banco001, LayoutDoBancoCampoACampo)
{
    TvqCobranca c = fixtura::Cobranca(laCNAB240, {tituloBB()});
    const QStringList r = fixtura::GerarArquivo(c, 240);
    ASSERT_EQ(r.size(), 7);

    ConferirRegistro(r[0], {
        {1, 3, "001"}, {4, 7, "0000"}, {8, 8, "0"}, {9, 17, B(9)}, {18, 18, "2"}, {19, 32, "12345678000199"},
        {33, 52, "000445566" + B(11)}, {53, 57, "01234"}, {58, 58, "5"}, {59, 70, "000000067890"}, {71, 71, "1"},
        {72, 72, " "}, {73, 102, kNomeCedente30}, {103, 132, E("BANCO DO BRASIL S.A.", 30)}, {133, 142, B(10)},
        {143, 143, "1"}, {144, 151, "02032025"}, {152, 157, "140509"}, {158, 163, "000042"}, {164, 166, "084"},
        {167, 171, Z(5)}, {172, 240, B(69)},
    });
    ConferirRegistro(r[1], {
        {1, 3, "001"}, {4, 7, "0001"}, {8, 8, "1"}, {9, 9, "R"}, {10, 11, "01"}, {12, 13, B(2)}, {14, 16, "043"},
        {17, 17, " "}, {18, 18, "2"}, {19, 33, "012345678000199"}, {34, 53, "000445566" + B(11)}, {54, 58, "01234"},
        {59, 59, "5"}, {60, 71, "000000067890"}, {72, 72, "1"}, {73, 73, " "}, {74, 103, kNomeCedente30},
        {104, 183, B(80)}, {184, 191, "00000042"}, {192, 199, "02032025"}, {200, 207, Z(8)}, {208, 240, B(33)},
    });
    // The nosso número of 11 digits gets its check digit: 252 mod 11 = 10, "X".
    ConferirRegistro(r[2], {
        {1, 3, "001"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00001"}, {14, 14, "P"}, {15, 15, " "}, {16, 17, "01"},
        {18, 22, "01234"}, {23, 23, "5"}, {24, 35, "000000067890"}, {36, 36, "1"}, {37, 37, " "},
        {38, 57, E("12345678901X", 20)}, {58, 58, "7"}, {59, 59, "1"}, {60, 60, "1"}, {61, 62, "22"},
        {63, 77, E("NF12345678901", 15)}, {78, 85, "31032025"}, {86, 100, "000000000150025"}, {101, 105, "00000"},
        {106, 106, " "}, {107, 108, "02"}, {109, 109, "N"}, {110, 117, "01032025"}, {118, 118, "1"},
        {119, 126, "01042025"}, {127, 141, "000000000000050"}, {142, 142, "1"}, {143, 150, "20032025"},
        {151, 165, "000000000001000"}, {166, 180, Z(15)}, {181, 195, "000000000000500"},
        {196, 220, E("12345678901", 25)}, {221, 223, "205"}, {224, 227, "1030"}, {228, 229, "09"},
        {230, 239, Z(10)}, {240, 240, " "},
    });
    ConferirRegistro(r[3], {
        {1, 3, "001"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00002"}, {14, 14, "Q"}, {15, 15, " "}, {16, 17, "01"},
        {18, 18, "1"}, {19, 33, "000012345678909"}, {34, 73, E("JOSE DA SILVA", 40)},
        {74, 113, E("RUA SAO JOAO 100 APTO 2", 40)}, {114, 128, E("CENTRO", 15)}, {129, 136, "87013000"},
        {137, 151, E("MARINGA", 15)}, {152, 153, "PR"}, {154, 154, "0"}, {155, 169, Z(15)}, {170, 209, B(40)},
        {210, 212, "000"}, {213, 240, B(28)},
    });
    ConferirRegistro(r[4], {
        {1, 3, "001"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00003"}, {14, 14, "R"}, {15, 15, " "}, {16, 17, "01"},
        {18, 18, "0"}, {19, 26, Z(8)}, {27, 41, Z(15)}, {42, 42, "0"}, {43, 50, Z(8)}, {51, 65, Z(15)},
        {66, 66, "1"}, {67, 74, "01042025"}, {75, 89, "000000000000250"}, {90, 179, B(90)}, {180, 207, Z(28)},
        {208, 240, B(33)},
    });
    ConferirRegistro(r[5], {
        {1, 3, "001"}, {4, 7, "0001"}, {8, 8, "5"}, {9, 17, B(9)}, {18, 23, "000005"}, {24, 115, Z(92)},
        {116, 240, B(125)},
    });
    ConferirRegistro(r[6], {
        {1, 3, "001"}, {4, 7, "9999"}, {8, 8, "9"}, {9, 17, B(9)}, {18, 23, "000001"}, {24, 29, "000007"},
        {30, 35, Z(6)}, {36, 240, B(205)},
    });
}

TEST(Remessa240Banco001, CarteirasNossoNumeroEPrazos)
{
    // Carteira 11: twenty zeros, collecting agency "00000", emission "11"
    // whatever EmissaoBoleto says; a 17-character number goes as it is.
    TvqTitulo onze = tituloBB();
    onze.Carteira = "11";
    onze.EmissaoBoleto = ebBancoNaoReemite;
    TvqTitulo dezessete = tituloBB();
    dezessete.Carteira = "18";
    dezessete.NossoNumero = "12345670000000123";
    dezessete.EmissaoBoleto = ebBancoReemite;
    dezessete.ValorMoraJuros = 1;
    dezessete.PercentualMoraJuros = 1; // code 2 sends the monthly rate: 1.00 %
    dezessete.TipoMoraJuros = "Mes";
    dezessete.ValorMulta = 0;
    TvqCobranca c = fixtura::Cobranca(laCNAB240, {onze, dezessete});
    const QStringList r = fixtura::GerarArquivo(c, 240);
    ASSERT_EQ(r.size(), 10);
    EXPECT_EQ(fixtura::Pos(r[2], 38, 57), Z(20));
    EXPECT_EQ(fixtura::Pos(r[2], 61, 62), "11");
    EXPECT_EQ(fixtura::Pos(r[2], 101, 106), "00000 ");
    EXPECT_EQ(fixtura::Pos(r[5], 9, 13), "00004");
    EXPECT_EQ(fixtura::Pos(r[5], 38, 57), E("12345670000000123", 20));
    EXPECT_EQ(fixtura::Pos(r[5], 61, 62), "41");
    EXPECT_EQ(fixtura::Pos(r[5], 101, 106), "01234 ");
    EXPECT_EQ(fixtura::Pos(r[5], 118, 141), "201042025000000000000100"); // from the day after the due date
    EXPECT_EQ(fixtura::Pos(r[7], 66, 89), "0" + Z(23)); // no fine
    EXPECT_EQ(fixtura::Pos(r[8], 18, 23), "000008");
    EXPECT_EQ(fixtura::Pos(r[9], 24, 29), "000010");

    // Protest and write-off codes by the days after the due date.
    const struct {
        int diasProtesto;
        int diasBaixa;
        const char* protesto;
        const char* baixa;
    } prazos[] = {{5, 1, "205", "1001"}, {6, 0, "106", "2000"}, {0, -3, "300", "2000"}, {-2, 99, "300", "1099"}};
    for (const auto& p : prazos) {
        TvqTitulo t = tituloBB();
        t.DataProtesto = t.DataVencimento.addDays(p.diasProtesto);
        t.DataBaixa = t.DataVencimento.addDays(p.diasBaixa);
        TvqCobranca d = fixtura::Cobranca(laCNAB240, {t});
        const QStringList s = fixtura::GerarArquivo(d, 240);
        EXPECT_EQ(fixtura::Pos(s[2], 221, 223), p.protesto) << p.diasProtesto;
        EXPECT_EQ(fixtura::Pos(s[2], 224, 227), p.baixa) << p.diasBaixa;
    }
    TvqTitulo semProtesto = tituloBB();
    semProtesto.DataProtesto = QDate();
    semProtesto.DataBaixa = QDate();
    TvqCobranca d = fixtura::Cobranca(laCNAB240, {semProtesto});
    EXPECT_EQ(fixtura::Pos(fixtura::GerarArquivo(d, 240)[2], 221, 227), "3002000");
}

TEST(Remessa240Banco001, LayoutDasCooperativas)
{
    TvqTitulo t = tituloBB();
    t.TipoLayout = "CRESOL";
    t.DataMoraJuros = QDate(2025, 4, 2);
    t.DataBaixa = QDate();
    TvqCobranca c = fixtura::Cobranca(laCNAB240, {t});
    const QStringList r = fixtura::GerarArquivo(c, 240);
    ASSERT_EQ(r.size(), 6); // no segment R
    EXPECT_EQ(fixtura::Pos(r[0], 103, 132), E("CRESOL", 30));
    EXPECT_EQ(fixtura::Pos(r[0], 164, 166), "083");
    EXPECT_EQ(fixtura::Pos(r[1], 14, 16), "042");
    ConferirRegistro(r[2], {
        {9, 13, "00001"}, {38, 57, E("12345678901", 20)}, {58, 58, "1"}, {101, 105, "01234"}, {106, 106, "5"},
        {118, 141, "1" "02042025" "000000000000050"}, {196, 220, B(25)}, {221, 227, "205" "2   "},
    }, false);
    EXPECT_EQ(fixtura::Pos(r[3], 9, 14), "00002Q");
    EXPECT_EQ(fixtura::Pos(r[4], 18, 23), "000004");
    EXPECT_EQ(fixtura::Pos(r[5], 24, 29), "000006");
}

TEST(Remessa240Banco001, RecusasNaoGravamArquivo)
{
    TvqCobranca vazia = fixtura::Cobranca(laCNAB240, {});
    EXPECT_EQ(fixtura::RecusaSemArquivo(vazia), "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");

    TvqTitulo debito = tituloBB();
    debito.TipoOcorrencia = toRemessaDebitarEmConta;
    TvqCobranca c = fixtura::Cobranca(laCNAB240, {tituloBB(), debito});
    EXPECT_EQ(fixtura::RecusaSemArquivo(c), "Ocorrência inválida em remessa - Nosso número: 12345678901");

    TvqTitulo retorno = tituloBB();
    retorno.TipoOcorrencia = toRetornoLiquidado;
    c = fixtura::Cobranca(laCNAB240, {retorno});
    EXPECT_EQ(fixtura::RecusaSemArquivo(c), "Ocorrência inválida em remessa - Nosso número: 12345678901");

    TvqTitulo emissao = tituloBB();
    emissao.EmissaoBoleto = static_cast<TEmissaoBoleto>(9);
    c = fixtura::Cobranca(laCNAB240, {emissao});
    EXPECT_EQ(fixtura::RecusaSemArquivo(c),
              "Identificação inválida de emissão de boleto em remessa - Nosso número: 12345678901");

    TvqTitulo outroBanco = fixtura::Titulo("104", "77", 10);
    c = fixtura::Cobranca(laCNAB240, {tituloBB(), outroBanco});
    EXPECT_EQ(fixtura::RecusaSemArquivo(c), "O título (Nosso Número: 77) não pertence ao banco 001 (BANCO DO BRASIL S.A.)");

    // A number that does not fit its field is refused, naming the title.
    TvqTitulo longo = tituloBB();
    longo.NossoNumero = "1234567890123456789012";
    c = fixtura::Cobranca(laCNAB240, {longo});
    const QString mensagem = fixtura::RecusaSemArquivo(c);
    EXPECT_TRUE(mensagem.contains("1234567890123456789012") && mensagem.contains("documento NF12345678901"))
        << mensagem.toStdString();

    c = fixtura::Cobranca(laOutro, {tituloBB()});
    c.NomeArquivo = "nao-gravado.rem";
    EXPECT_FALSE(c.GerarRemessa());
    EXPECT_FALSE(QFile::exists(c.NomeArquivo));
}

TEST(Remessa240Banco085, CentralDasCooperativas)
{
    TvqTitulo comMulta = fixtura::Titulo("085", "12345670000000001", 100.10);
    comMulta.TipoLayout = "VIACREDI";
    comMulta.CarteiraCodigo = "1";
    comMulta.Carteira = "11";
    comMulta.ValorMulta = 2;
    comMulta.NegativarProtesto = "2";
    comMulta.DataProtesto = comMulta.DataVencimento.addDays(10);
    TvqTitulo semMulta = fixtura::Titulo("085", "12345670000000002", 0.15);
    semMulta.TipoLayout = "VIACREDI";
    semMulta.ValorMoraJuros = 0.03;
    semMulta.PercentualMoraJuros = 0.03; // a month: code 2 sends the rate
    semMulta.DataMoraJuros = QDate(2025, 4, 1);
    semMulta.DataProtesto = semMulta.DataVencimento.addDays(10);
    semMulta.EmissaoBoleto = ebBancoEmite;
    TvqCobranca c = fixtura::Cobranca(laCNAB240, {comMulta, semMulta});
    const QStringList r = fixtura::GerarArquivo(c, 240);
    ASSERT_EQ(r.size(), 9);

    EXPECT_EQ(fixtura::Pos(r[0], 1, 3), "085");
    EXPECT_EQ(fixtura::Pos(r[0], 103, 132), E("VIACREDI ALTO VALE", 30));
    EXPECT_EQ(fixtura::Pos(r[0], 164, 166), "087");
    EXPECT_EQ(fixtura::Pos(r[1], 14, 16), "045");
    // P 1, Q 2, R 3, P 4, Q 5.
    for (int i = 2; i <= 6; ++i)
        EXPECT_EQ(fixtura::Pos(r[i], 1, 14), "08500013" + QString::number(i - 1).rightJustified(5, u'0') + "PQRPQ"[i - 2]);
    ConferirRegistro(r[2], {
        {38, 57, E("12345670000000001", 20)}, {58, 58, "1"}, {61, 62, "22"}, {101, 105, "01234"}, {106, 106, "5"},
        {118, 141, "3" + Z(8) + Z(15)}, {196, 220, B(25)}, {221, 223, "210"}, {224, 227, "2   "},
    }, false);
    EXPECT_EQ(fixtura::Pos(r[4], 66, 89), "1" "01042025" "000000000000200");
    ConferirRegistro(r[5], {
        {38, 57, E("12345670000000002", 20)}, {61, 62, "11"}, {118, 141, "2" "01042025" "000000000000003"},
        {221, 223, "110"},
    }, false);
    ConferirRegistro(r[7], {
        {1, 3, "085"}, {4, 7, "0001"}, {8, 8, "5"}, {9, 17, B(9)}, {18, 23, "000007"}, {24, 29, "000007"},
        {30, 46, "00000000000010025"}, {47, 115, Z(69)}, {116, 240, B(125)},
    });
    EXPECT_EQ(fixtura::Pos(r[8], 1, 35), "08599999" + B(9) + "000001" "000009" + Z(6));

    // Without interest only the cooperatives' layouts write the exempt code "3".
    TvqTitulo outro = fixtura::Titulo("085", "1", 10);
    outro.TipoLayout = "OUTRA";
    TvqCobranca d = fixtura::Cobranca(laCNAB240, {outro});
    EXPECT_EQ(fixtura::Pos(fixtura::GerarArquivo(d, 240)[2], 118, 141), Z(24));

    d = fixtura::Cobranca(laCNAB240, {outro, fixtura::Titulo("001", "9", 10)});
    EXPECT_EQ(fixtura::RecusaSemArquivo(d), "O título (Nosso Número: 9) não pertence ao banco 085 (VIACREDI)");
}

TvqTitulo tituloCaixa(const char* layout, const char* carteira, const char* nossoNumero)
{
    TvqTitulo t = fixtura::Titulo("104", nossoNumero, 250.40);
    t.TipoLayout = layout;
    t.Carteira = carteira;
    t.Cedente.CodigoCedente = "5678";
    t.Cedente.DigitoCodigoCedente = "0";
    t.SeuNumero = "DOC-1";
    return t;
}

TEST(Remessa240Banco104, SicobTresTitulos)
{
    TvqTitulo a = tituloCaixa("SICOB", "11", "1234");
    a.ValorMoraJuros = 0.08;
    a.TipoMoraJuros = "Dia";
    a.DataMoraJuros = QDate(2025, 4, 1);
    a.DataProtesto = a.DataVencimento.addDays(15);
    a.DataBaixa = a.DataVencimento.addDays(60);
    a.PercentualMulta = 2.5;
    TvqTitulo b = tituloCaixa("SICOB", "12", "77");
    b.ValorDesconto = 1;
    b.DataMoraJuros = QDate(2025, 4, 1); // no interest: ignored
    TvqTitulo c3 = tituloCaixa("SIGCB", "2", "55"); // a later title does not change the layout
    c3.PercentualMulta = 2;
    TvqCobranca c = fixtura::Cobranca(laCNAB240, {a, b, c3});
    const QStringList r = fixtura::GerarArquivo(c, 240);
    ASSERT_EQ(r.size(), 13);

    const QString ag5 = "01234", cod12 = "000000005678";
    const QString dvCod = modulo11(cod12, 9, false), dvAgCod = modulo11(ag5 + cod12, 9, false);
    ConferirRegistro(r[0], {
        {1, 3, "104"}, {4, 7, "0000"}, {8, 8, "0"}, {9, 17, B(9)}, {18, 18, "2"}, {19, 32, "12345678000199"},
        {33, 48, "1234" "870" "00005678" "0"}, {49, 52, B(4)}, {53, 57, ag5}, {58, 58, "5"}, {59, 70, cod12},
        {71, 71, dvCod}, {72, 72, dvAgCod}, {73, 102, kNomeCedente30}, {103, 132, E("CAIXA ECONOMICA FEDERAL", 30)},
        {133, 142, B(10)}, {143, 143, "1"}, {144, 151, "02032025"}, {152, 157, "140509"}, {158, 163, "000042"},
        {164, 166, "030"}, {167, 171, Z(5)}, {172, 191, B(20)}, {192, 211, "REMESSA-PRODUCAO    "},
        {212, 240, B(29)},
    });
    ConferirRegistro(r[1], {
        {1, 3, "104"}, {4, 7, "0001"}, {8, 8, "1"}, {9, 9, "R"}, {10, 11, "01"}, {12, 13, "00"}, {14, 16, "020"},
        {17, 17, " "}, {18, 18, "2"}, {19, 33, "012345678000199"}, {34, 49, "1234" "870" "00005678" "0"},
        {50, 53, B(4)}, {54, 58, ag5}, {59, 59, "5"}, {60, 71, cod12}, {72, 72, dvCod}, {73, 73, dvAgCod},
        {74, 103, kNomeCedente30}, {104, 183, B(80)}, {184, 191, "00000042"}, {192, 199, "02032025"},
        {200, 207, Z(8)}, {208, 240, B(33)},
    });
    const QString nn11 = "8200001234";
    ConferirRegistro(r[2], {
        {1, 3, "104"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00001"}, {14, 14, "P"}, {15, 15, " "}, {16, 17, "01"},
        {18, 22, ag5}, {23, 23, "5"}, {24, 35, cod12}, {36, 36, dvCod},
        {37, 37, modulo11("1234" + cod12, 9, false)}, {38, 46, B(9)}, {47, 57, nn11 + modulo11(nn11, 11, false)},
        {58, 60, "112"}, {61, 62, "22"}, {63, 73, nn11 + modulo11(nn11, 9, false)}, {74, 77, B(4)},
        {78, 85, "31032025"}, {86, 100, "000000000025040"}, {101, 105, "00000"}, {106, 106, " "}, {107, 108, "02"},
        {109, 109, "N"}, {110, 117, "01032025"}, {118, 141, "1" "01042025" "000000000000008"},
        {142, 165, "0" "01032025" + Z(15)}, {166, 195, Z(30)}, {196, 220, E(qPrintable(nn11 + modulo11(nn11, 9, false)), 25)},
        {221, 223, "115"}, {224, 227, "1060"}, {228, 229, "09"}, {230, 240, B(11)},
    });
    ConferirRegistro(r[3], {
        {1, 17, "1040001300002Q 01"}, {18, 18, "1"}, {19, 33, "000012345678909"}, {34, 73, E("JOSE DA SILVA", 40)},
        {74, 113, E("RUA SAO JOAO 100 APTO 2", 40)}, {114, 128, E("CENTRO", 15)}, {129, 136, "87013000"},
        {137, 151, E("MARINGA", 15)}, {152, 153, "PR"}, {154, 154, "1"}, {155, 169, Z(15)}, {170, 240, B(71)},
    });
    // Code 2: the fine as a percentage with two decimals; no second or third discount.
    ConferirRegistro(r[4], {
        {1, 17, "1040001300003R 01"}, {18, 65, Z(48)}, {66, 66, "2"}, {67, 74, "01042025"},
        {75, 89, "000000000000250"}, {90, 240, B(151)},
    });
    // Carteira 12: "9" + N9 and its digit; SeuNumero in 63-73.
    const QString nn12 = "9000000077";
    EXPECT_EQ(fixtura::Pos(r[5], 47, 57), nn12 + modulo11(nn12, 9, false));
    EXPECT_EQ(fixtura::Pos(r[5], 63, 73), E("DOC-1", 11));
    EXPECT_EQ(fixtura::Pos(r[5], 118, 165), "0" "01032025" + Z(15) + "1" "01032025" "000000000000100");
    EXPECT_EQ(fixtura::Pos(r[5], 196, 227), E("77", 25) + "100" "2000");
    EXPECT_EQ(fixtura::Pos(r[7], 66, 89), "0" + Z(23));
    // A SIGCB title after a SICOB one is written in SICOB.
    EXPECT_EQ(fixtura::Pos(r[8], 38, 57), B(9) + "0000000055" + modulo11("0000000055", 11, false));
    EXPECT_EQ(fixtura::Pos(r[10], 66, 89), "2" "01042025" "000000000000200");
    ConferirRegistro(r[11], {
        {1, 8, "10400015"}, {9, 17, B(9)}, {18, 23, "000011"}, {24, 115, Z(92)}, {116, 240, B(125)},
    });
    ConferirRegistro(r[12], {
        {1, 8, "10499999"}, {9, 17, B(9)}, {18, 23, "000001"}, {24, 29, "000013"}, {30, 240, B(211)},
    });
}

TEST(Remessa240Banco104, SigcbRegistraONumeroDoBoleto)
{
    TvqTitulo t = tituloCaixa("SIGCB", "14", "123");
    t.Cedente.CodigoCedente = "123456";
    t.Cedente.DigitoCodigoCedente = "7";
    t.EmissaoBoleto = ebBancoReemite;
    TvqCobranca c = fixtura::Cobranca(laCNAB240, {t});
    const QStringList r = fixtura::GerarArquivo(c, 240);
    ASSERT_EQ(r.size(), 7);

    // Positions 41-57 are the digits the boleto prints before its check digit.
    QString ag, nn, cart, esp;
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(nn, "14000000000000123-1");
    EXPECT_EQ(fixtura::Pos(r[2], 41, 57), nn.left(17));
    // The barcode carries the same 15 digits around its constants "1" and "4".
    const QString livre = t.CodigoBarrasTitulo().CodigoBarras.mid(19);
    EXPECT_EQ(livre.mid(7, 3) + livre.mid(11, 3) + livre.mid(15, 9), nn.mid(2, 15));

    EXPECT_EQ(fixtura::Pos(r[0], 33, 72), Z(20) + "01234" "5" "123456" + Z(8));
    EXPECT_EQ(fixtura::Pos(r[0], 164, 166), "050");
    ConferirRegistro(r[1], {{14, 16, "030"}, {34, 53, "123456" + Z(14)}, {54, 59, "012345"},
                            {60, 73, "123456" + Z(8)}}, false);
    // The title's own document number, not one made from the nosso número.
    ConferirRegistro(r[2], {
        {18, 23, "012345"}, {24, 37, "123456" + Z(8)}, {38, 40, "000"}, {41, 57, "14000000000000123"},
        {58, 60, "112"}, {61, 62, "40"}, {63, 73, E("DOC-1", 11)}, {101, 106, "000000"},
        {196, 220, E("123", 25)}, {230, 239, Z(10)}, {240, 240, " "},
    }, false);
    EXPECT_EQ(fixtura::Pos(r[5], 93, 115), B(23));

    // Fifteen digits fit; sixteen are refused with the title named.
    t.NossoNumero = "123456789012345";
    c = fixtura::Cobranca(laCNAB240, {t});
    EXPECT_EQ(fixtura::Pos(fixtura::GerarArquivo(c, 240)[2], 41, 57), "14123456789012345");
    t.NossoNumero = "1234567890123456";
    c = fixtura::Cobranca(laCNAB240, {t});
    EXPECT_TRUE(fixtura::RecusaSemArquivo(c).contains("1234567890123456"));
}

TEST(Remessa240Banco104, RecusasEZeros)
{
    TvqTitulo t = tituloCaixa("SICOB", "11", "1");
    t.DataProtesto = t.DataVencimento;
    t.DataBaixa = t.DataVencimento.addDays(-1);
    t.DataMoraJuros = QDate(2025, 5, 5);
    TvqCobranca c = fixtura::Cobranca(laCNAB240, {t});
    const QStringList r = fixtura::GerarArquivo(c, 240);
    EXPECT_EQ(fixtura::Pos(r[2], 118, 141), "0" "01032025" + Z(15));
    EXPECT_EQ(fixtura::Pos(r[2], 221, 227), "100" "2000");

    c = fixtura::Cobranca(laCNAB240, {t, fixtura::Titulo("001", "88", 1)});
    EXPECT_EQ(fixtura::RecusaSemArquivo(c), "O título (Nosso Número: 88) não pertence ao banco 104 (Caixa Econ. Federal)");
    c = fixtura::Cobranca(laCNAB240, {});
    EXPECT_EQ(fixtura::RecusaSemArquivo(c), "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");

    // Called directly, the writer gives its own messages.
    TvqCobranca d = fixtura::Cobranca(laCNAB400, {t});
    QStringList linhas;
    try {
        TvqBanco104().GerarRemessaCNAB240(d, linhas);
        ADD_FAILURE();
    } catch (const EvqCobranca& e) {
        EXPECT_EQ(e.Mensagem(), "CNAB240 é o único layout disponível para o banco 104 - Caixa Econ. Federal");
    }
    d.Titulos.Clear();
    try {
        TvqBanco104().GerarRemessaCNAB240(d, linhas);
        ADD_FAILURE();
    } catch (const EvqCobranca& e) {
        EXPECT_EQ(e.Mensagem(), "Não há títulos para gerar remessa");
    }
}

TvqTitulo tituloSicoob(const char* nossoNumero, double valor)
{
    TvqTitulo t = fixtura::Titulo("756", nossoNumero, valor);
    t.Cedente.ContaBancaria.CodigoAgencia = "4321";
    t.Cedente.CodigoCedente = "123456";
    t.Cedente.DigitoCodigoCedente = "7";
    t.Carteira = "01";
    t.CarteiraCodigo = "01";
    t.NumeroParcela = "1";
    return t;
}

TEST(Banco756, DigitoCampoLivreETextos)
{
    // 4321 000123456 7 1234567 weighted by 3197...: 296, remainder 10, digit 1.
    TvqTitulo t = tituloSicoob("1234567", 10);
    EXPECT_EQ(t.DigitoNossoNumero(), "1");
    EXPECT_EQ(TvqBanco756().GetCampoLivreCodigoBarra(t), "1" "4321" "01" "123456" "7" "1234567" "1" "001");
    const QString codigo = t.CodigoBarrasTitulo().CodigoBarras;
    EXPECT_EQ(codigo.left(3), "756");
    EXPECT_EQ(codigo.at(4).unicode() - '0', verificacao::digitoGeral(codigo));

    // A one-character carteira leaves a blank, which the barcode refuses.
    t.Carteira = "1";
    EXPECT_EQ(TvqBanco756().GetCampoLivreCodigoBarra(t).left(1), " ");
    EXPECT_THROW(t.CodigoBarrasTitulo(), EvqCobranca);

    // Modulo11 in 64 bits: 12345678901 mod 11 = 6.
    EXPECT_EQ(TvqBanco756().Modulo11("12345678901"), "5");
    EXPECT_EQ(TvqBanco756().Modulo11("22"), "0");
    EXPECT_EQ(TvqBanco756().Modulo11("12"), "0");
    EXPECT_THROW(TvqBanco756().Modulo11("12a"), EvqCobranca);

    t = tituloSicoob("1234567", 10);
    t.Cedente.ContaBancaria.DigitoAgencia = "5";
    QString ag, nn, cart, esp;
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(ag, "4321-5 / 123456-7");
    EXPECT_EQ(nn, "00001234567.7"); // 1234567 mod 11 = 4
    EXPECT_EQ(cart, "01");
    EXPECT_EQ(esp, "DM");
    t.Convenio = "123456";
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(nn, "00001234567-1");
    t.Convenio = "1234567";
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(nn, "00000000001234567");
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Nome(), "SICOOB");
}

TEST(Remessa240Banco756, TresTitulos)
{
    TvqTitulo a = tituloSicoob("1234567", 99.99);
    a.ValorMoraJuros = 0.1;
    a.TipoMoraJuros = "Dia";
    a.DataMoraJuros = QDate(2025, 4, 1);
    a.ValorDesconto = 2;
    a.DataDesconto = QDate(2025, 3, 25);
    a.DataProtesto = a.DataVencimento.addDays(6);
    a.EmissaoBoleto = ebBancoEmite;
    TvqTitulo b = tituloSicoob("2", 1);
    b.DataProtesto = b.DataVencimento.addDays(5);
    b.DataMoraJuros = QDate(2025, 4, 1);
    TvqTitulo c3 = tituloSicoob("3", 1);
    c3.DataProtesto = c3.DataVencimento;
    TvqCobranca c = fixtura::Cobranca(laCNAB240, {a, b, c3});
    const QStringList r = fixtura::GerarArquivo(c, 240);
    ASSERT_EQ(r.size(), 10);

    ConferirRegistro(r[0], {
        {1, 3, "756"}, {4, 7, "0000"}, {8, 8, "0"}, {9, 17, B(9)}, {18, 18, "2"}, {19, 32, "12345678000199"},
        {33, 52, B(20)}, {53, 57, "04321"}, {58, 58, "5"}, {59, 70, "000000067890"}, {71, 71, "1"}, {72, 72, "0"},
        {73, 102, kNomeCedente30}, {103, 132, E("SICOOB", 30)}, {133, 142, B(10)}, {143, 143, "1"},
        {144, 157, "02032025" "140509"}, {158, 163, "000042"}, {164, 166, "081"}, {167, 171, Z(5)},
        {172, 240, B(69)},
    });
    ConferirRegistro(r[1], {
        {1, 8, "75600011"}, {9, 9, "R"}, {10, 11, "01"}, {12, 13, B(2)}, {14, 16, "040"}, {17, 17, " "},
        {18, 18, "2"}, {19, 33, "012345678000199"}, {34, 53, B(20)}, {54, 58, "04321"}, {59, 59, "5"},
        {60, 71, "000000067890"}, {72, 72, "1"}, {73, 73, " "}, {74, 103, kNomeCedente30}, {104, 183, B(80)},
        {184, 191, "00000042"}, {192, 199, "02032025"}, {200, 207, Z(8)}, {208, 240, B(33)},
    });
    ConferirRegistro(r[2], {
        {1, 17, "7560001300001P 01"}, {18, 22, "04321"}, {23, 23, "5"}, {24, 35, "000000067890"}, {36, 36, "1"},
        {37, 37, " "}, {38, 47, "0012345671"}, {48, 49, "01"}, {50, 51, "01"}, {52, 57, "6     "}, {58, 58, "1"},
        {59, 59, "0"}, {60, 60, " "}, {61, 62, "11"}, {63, 77, E("NF1234567", 15)}, {78, 85, "31032025"},
        {86, 100, "000000000009999"}, {101, 105, Z(5)}, {106, 106, " "}, {107, 108, "02"}, {109, 109, "N"},
        {110, 117, "01032025"}, {118, 141, "1" "01042025" "000000000000010"},
        {142, 165, "1" "25032025" "000000000000200"}, {166, 195, Z(30)}, {196, 220, B(25)}, {221, 223, "106"},
        {224, 224, "0"}, {225, 227, B(3)}, {228, 229, "09"}, {230, 239, Z(10)}, {240, 240, " "},
    });
    EXPECT_EQ(fixtura::Pos(r[3], 1, 14), "7560001300002Q");
    EXPECT_EQ(fixtura::Pos(r[3], 210, 212), "000");
    EXPECT_EQ(fixtura::Pos(r[4], 9, 14), "00003P");
    EXPECT_EQ(fixtura::Pos(r[4], 118, 165), Z(48)); // no interest, no discount, whatever the dates
    EXPECT_EQ(fixtura::Pos(r[4], 221, 223), "205");
    EXPECT_EQ(fixtura::Pos(r[6], 221, 223), "300");
    ConferirRegistro(r[8], {
        // Three titles in simple collection and their total (101.99).
        {1, 8, "75600015"}, {9, 17, B(9)}, {18, 23, "000008"}, {24, 29, "000003"}, {30, 46, "00000000000010199"},
        {47, 115, Z(69)},
        {116, 240, B(125)},
    });
    ConferirRegistro(r[9], {
        {1, 8, "75699999"}, {9, 17, B(9)}, {18, 23, "000001"}, {24, 29, "000010"}, {30, 35, Z(6)}, {36, 240, B(205)},
    });

    c = fixtura::Cobranca(laCNAB240, {a, fixtura::Titulo("399", "1", 1)});
    EXPECT_EQ(fixtura::RecusaSemArquivo(c), "O título (Nosso Número: 1) não pertence ao banco 756 (SICOOB)");
    a.NossoNumero = "01234567"; // a zero on the left may drop
    c = fixtura::Cobranca(laCNAB240, {a});
    EXPECT_EQ(fixtura::Pos(fixtura::GerarArquivo(c, 240)[2], 38, 47), "0012345671");
    a.NossoNumero = "12345678";
    c = fixtura::Cobranca(laCNAB240, {a});
    EXPECT_TRUE(fixtura::RecusaSemArquivo(c).contains("Nosso número 12345678, documento NF1234567"));
}

TvqTitulo tituloHsbc(const char* convenio, const char* nossoNumero)
{
    TvqTitulo t = fixtura::Titulo("399", nossoNumero, 321.09);
    t.Convenio = convenio;
    t.Carteira = "CSB";
    t.Cedente.CodigoCedente = "1234567";
    t.Cedente.ContaBancaria.DigitoConta = "12";
    return t;
}

TEST(Banco399, DigitoSobreOsDigitosDoCodigoDeBarras)
{
    // Convênio 123 and nosso número 45: the free field starts 0012300045 and
    // the digit is taken over those ten digits (weights 5432765432: 50, 6, 5).
    TvqTitulo t = tituloHsbc("123", "45");
    EXPECT_EQ(t.DigitoNossoNumero(), "5");
    const QString livre = t.CodigoBarrasTitulo().CodigoBarras.mid(19);
    EXPECT_EQ(livre, "0012300045" "5" "1234" "67890" "12" "001");
    QString ag, nn, cart, esp;
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(ag, "1234 6789012");
    EXPECT_EQ(nn, "00 123 000 45 5");
    EXPECT_EQ(cart + esp, "CSBPD");
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Nome(), "HSBC");
}

TEST(Remessa240Banco399, UmTituloComR)
{
    TvqTitulo t = tituloHsbc("123", "12345");
    t.DataProtesto = t.DataVencimento.addDays(3);
    t.DataBaixa = t.DataVencimento.addDays(10);
    t.ValorMulta = 2.5;
    t.ValorMoraJuros = 0.2;
    t.PercentualMoraJuros = 0.2; // code 2 sends the monthly rate
    t.TipoMoraJuros = "Mes";
    t.DataMoraJuros = QDate(2025, 4, 2);
    TvqCobranca c = fixtura::Cobranca(laCNAB240, {t});
    const QStringList r = fixtura::GerarArquivo(c, 240);
    ASSERT_EQ(r.size(), 7);

    ConferirRegistro(r[0], {
        {1, 32, "39900000" + B(9) + "2" "12345678000199"}, {33, 35, "COB"}, {36, 39, "CNAB"},
        {40, 52, "0000001234567"}, {53, 70, "01234" "5" "000000067890"}, {71, 72, "12"}, {73, 102, kNomeCedente30},
        {103, 132, E("HSBC", 30)}, {133, 163, B(10) + "1" "02032025" "140509" "000042"}, {164, 166, "010"},
        {167, 171, Z(5)}, {172, 172, "N"}, {173, 183, B(11)}, {184, 184, "S"}, {185, 240, B(56)},
    });
    ConferirRegistro(r[1], {
        {1, 11, "39900011R01"}, {12, 13, "00"}, {14, 16, "010"}, {17, 33, " 2012345678000199"}, {34, 36, "COB"},
        {37, 40, "CNAB"}, {41, 53, "0000001234567"}, {54, 71, "01234" "5" "000000067890"}, {72, 73, "12"},
        {74, 103, kNomeCedente30}, {104, 199, B(80) + "00000042" "02032025"}, {200, 240, B(41)},
    });
    // The nosso número zero-padded after the convênio, with the barcode's digit.
    const QString numero = "0012312345";
    ConferirRegistro(r[2], {
        {1, 17, "3990001300001P 01"}, {18, 35, "01234" "5" "000000067890"}, {36, 37, "12"},
        {38, 48, numero + CalculaModulo1110Digitos(numero)}, {49, 57, B(9)}, {58, 58, "B"}, {59, 60, "11"},
        {61, 62, "22"}, {63, 77, E("NF12345", 15)}, {78, 105, "31032025" "000000000032109" "00000"},
        {106, 106, "0"}, {107, 117, "02" "N" "01032025"}, {118, 141, "2" "02042025" "000000000000020"},
        {142, 195, "0" + Z(53)}, {196, 220, E(qPrintable(numero), 25)}, {221, 223, "203"}, {224, 227, "1010"},
        {228, 240, "09" + Z(10) + " "},
    });
    EXPECT_EQ(numero + CalculaModulo1110Digitos(numero), "0012312345" + t.DigitoNossoNumero());
    ConferirRegistro(r[3], {
        {1, 73, "3990001300002Q 011000012345678909" + E("JOSE DA SILVA", 40)},
        {74, 111, E("RUA SAO JOAO 100 APTO 2", 38)}, {112, 113, B(2)}, {114, 153, E("CENTRO", 15) + "87013000" + E("MARINGA", 15) + "PR"},
        {154, 169, "0" + Z(15)}, {170, 209, B(40)}, {210, 212, B(3)}, {213, 240, B(28)},
    });
    ConferirRegistro(r[4], {
        {1, 17, "3990001300003R 01"}, {18, 65, "0" + Z(23) + "0" + Z(23)}, {66, 66, "1"}, {67, 74, "01042025"},
        {75, 89, "000000000000250"}, {90, 240, B(151)},
    });
    ConferirRegistro(r[5], {{1, 8, "39900015"}, {9, 17, B(9)}, {18, 23, "000005"}, {24, 115, Z(92)}, {116, 240, B(125)}});
    ConferirRegistro(r[6], {{1, 8, "39999999"}, {9, 17, B(9)}, {18, 29, "000001" "000007"}, {30, 240, B(211)}});

    // Only CNAB 240: another layout writes nothing.
    c.LayoutArquivo = laCNAB400;
    c.NomeArquivo = "nao-gravado.rem";
    EXPECT_FALSE(c.GerarRemessa());
    EXPECT_FALSE(QFile::exists(c.NomeArquivo));
    // A nosso número of six significant digits does not fit; the message names the title.
    t.NossoNumero = "123456";
    c = fixtura::Cobranca(laCNAB240, {t});
    EXPECT_TRUE(fixtura::RecusaSemArquivo(c).contains("Nosso número 123456, documento NF12345"));
}

} // namespace remessa240
