// Bank 748's CNAB 400 files: the remittance written field by field and the
// return read on the shared reader frame.
#include "collection_engine/vqCob748.h"

#include "fixtura_cobranca.h"

#include <functional>

namespace cobranca748 {

using namespace fixtura;

// Base title for the tests below, which change only what they are about. The 2015 document date
// matters beyond its own columns: its year becomes the leading 15 of the nosso número written in
// the detail.
TvqTitulo titulo748(const QString& nossoNumero, double valor)
{
    TvqTitulo t = Titulo("748", nossoNumero, valor);
    t.Cedente.CodigoCedente = "12345";
    t.Carteira = "05"; // the posto, also the account's agency digit of the fixture
    t.SeuNumero = "777";
    t.DataDocumento = QDate(2015, 6, 10);
    return t;
}

TEST(Remessa748, HeaderDetalhesETrailerCampoACampo)
{
    // The first title carries fine, protest and daily interest, while the second leaves them
    // unset, so the two details show the filled and the zeroed form of the same columns.
    TvqTitulo primeiro = titulo748("123", 1500.75);
    primeiro.PercentualMulta = 2;
    primeiro.DataProtesto = primeiro.DataVencimento.addDays(10);
    primeiro.ValorMoraJuros = 0.5;
    primeiro.TipoMoraJuros = "Dia";
    TvqTitulo segundo = titulo748("124", 10);
    TvqCobranca c = Cobranca(laCNAB400, {primeiro, segundo});
    const QStringList r = GerarArquivo(c, 400);
    ASSERT_EQ(r.size(), 4);

    ConferirRegistro(r[0], {{1, 1, "0"}, {2, 2, "1"}, {3, 9, "REMESSA"}, {10, 11, "01"}, {12, 26, E("COBRANCA", 15)},
                            {27, 31, "12345"}, {32, 45, "12345678000199"}, {46, 76, B(31)}, {77, 79, "748"},
                            {80, 94, E("SICREDI", 15)}, {95, 102, "20250302"}, {103, 110, B(8)},
                            {111, 117, "0000042"}, {118, 390, B(273)}, {391, 394, "2.00"}, {395, 400, "000001"}});

    // A 2015 title with nosso número 123 is 15/2 00123 and its digit.
    const QString digito = primeiro.DigitoNossoNumero();
    // Amounts lose the decimal point and are zero-filled: 1500.75 becomes 0000000150075, the 2
    // percent fine 0200 and the 0.5 daily interest 0000000000050. In 0610 the last two digits are
    // the ten days from due date to protest. The address is cut at 40 characters, which leaves
    // just the P of the state. The ranges run from 1 to 400 without a gap, so a field that changes
    // width moves all those after it.
    ConferirRegistro(r[1], {{1, 1, "1"}, {2, 4, "AAA"}, {5, 16, B(12)}, {17, 19, "AAA"}, {20, 47, B(28)},
                            {48, 56, "152" "00123" + digito}, {57, 62, B(6)}, {63, 70, "20150610"}, {71, 71, " "},
                            {72, 72, "N"}, {73, 73, " "}, {74, 74, "B"}, {75, 82, B(8)}, {83, 92, Z(10)},
                            {93, 96, "0200"}, {97, 108, B(12)}, {109, 110, "01"}, {111, 120, "0000000777"},
                            {121, 126, "310325"}, {127, 139, "0000000150075"}, {140, 148, B(9)}, {149, 149, "A"},
                            {150, 150, "N"}, {151, 156, "100615"}, {157, 160, "0610"},
                            {161, 173, "0000000000050"}, {174, 179, "310325"}, {180, 192, Z(13)},
                            {193, 196, "0000"}, {197, 205, Z(9)}, {206, 218, Z(13)}, {219, 219, "1"},
                            {220, 220, "0"}, {221, 234, "00012345678909"}, {235, 274, E("JOSE DA SILVA", 40)},
                            {275, 314, "RUA SAO JOAO 100 APTO 2 CENTRO MARINGA P"}, {315, 325, Z(11)},
                            {326, 326, " "}, {327, 334, "87013000"}, {335, 339, Z(5)}, {340, 394, B(55)},
                            {395, 400, "000002"}});
    // The expected text above was built with DigitoNossoNumero itself, so a wrong digit could
    // agree on both sides; the literal pins the value.
    EXPECT_EQ(digito, "1");

    // Without fine or protest the fields hold zeros.
    ConferirRegistro(r[2], {{93, 96, "0000"}, {157, 160, "0000"}, {395, 400, "000003"}}, false);
    ConferirRegistro(r[3], {{1, 1, "9"}, {2, 2, "1"}, {3, 5, "748"}, {6, 10, "12345"}, {11, 394, B(384)},
                            {395, 400, "000004"}});
}

TEST(Remessa748, RecusasSemArquivo)
{
    // The foreign title comes second, so looking at the first title's bank alone would let this
    // collection through.
    TvqTitulo outroBanco = titulo748("2", 1);
    outroBanco.Cedente.ContaBancaria.Banco.SetCodigo("237");
    TvqCobranca mistura = Cobranca(laCNAB400, {titulo748("1", 1), outroBanco});
    EXPECT_EQ(RecusaSemArquivo(mistura), "Titulo não pertence ao banco 748 - SICREDI");

    // CNAB 240 has a refusal of its own, apart from the one for an unknown layout.
    TvqCobranca cnab240 = Cobranca(laCNAB240, {titulo748("1", 1)});
    EXPECT_EQ(RecusaSemArquivo(cnab240),
              "A geração de arquivo de remessa para o SICREDI não está está disponível para o layout laCNAB240");
    TvqCobranca outro = Cobranca(laOutro, {titulo748("1", 1)});
    EXPECT_EQ(RecusaSemArquivo(outro), "Layout de arquivo inválido. Diferente de laCNAB400");

    // Five digits of nosso número in the file; a sixth is refused, not cut.
    TvqCobranca longo = Cobranca(laCNAB400, {titulo748("123456", 1)});
    EXPECT_TRUE(RecusaSemArquivo(longo).contains("nosso número")) << RecusaSemArquivo(longo).toStdString();
}

QString linha748(std::initializer_list<std::pair<int, QString>> campos)
{
    return Montar(400, campos);
}

// Minimal return header: the text at column 1 marks it as a return, and the bank code at column 77
// can be swapped to imitate another bank's file.
QString headerRetorno(const QString& banco = "748")
{
    return linha748({{1, "02RETORNO01COBRANCA"}, {47, "CONFECCOES LIDER LTDA"}, {77, banco}, {95, "020325"},
                     {109, "00042"}});
}

TEST(Retorno748, ArquivosRecusados)
{
    // One collection serves all the calls, and the reader takes the layout from the length of the
    // line, not from what an earlier call left: after 399 characters it is laOutro, yet the
    // 400-character lines that follow get as far as the header checks. Those look at the return
    // mark first and the bank afterwards.
    TvqCobranca c;
    c.NomeArquivo = "retorno.ret";
    TvqBanco748 banco;
    EXPECT_EQ(mensagemDe([&] { banco.LerRetorno(c, {}); }), "O retorno está vazio. Não há dados para processar");
    EXPECT_EQ(mensagemDe([&] { banco.LerRetorno(c, {QString(240, u' ')}); }),
              "A leitura de arquivo de retorno para o SICREDI não está está disponível para o layout laCNAB240");
    EXPECT_EQ(mensagemDe([&] { banco.LerRetorno(c, {QString(399, u' ')}); }), "Tamanho de registro inválido: 399");
    EXPECT_EQ(c.LayoutArquivo, laOutro);
    EXPECT_EQ(mensagemDe([&] { banco.LerRetorno(c, {linha748({{1, "02REMESSA01"}})}); }),
              "retorno.ret não é um arquivo de retorno de cobrança");
    EXPECT_EQ(mensagemDe([&] { banco.LerRetorno(c, {headerRetorno("237")}); }),
              "Este não é um retorno de cobrança do banco 748 - SICREDI");
}

} // namespace cobranca748
