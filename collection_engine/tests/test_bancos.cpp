#include "collection_engine/vqCob001.h"
#include "collection_engine/vqCob104.h"
#include "collection_engine/vqCob237.h"
#include "collection_engine/vqCobranca.h"
#include "verificacao.h"

#include <gtest/gtest.h>

namespace {

struct Exemplo {
    const char* nome;
    const char* banco;
    const char* agencia;
    const char* conta;
    const char* codigoCedente;
    const char* digitoCedente;
    const char* carteira;
    const char* convenio;
    const char* nossoNumero;
    QDate vencimento;
    double valor;
    // expected
    const char* digitoNossoNumero;
    const char* campoLivre;
    const char* codigoBarras;
    const char* linha;
};

TvqTitulo montar(const Exemplo& e)
{
    TvqTitulo t;
    t.Cedente.ContaBancaria.Banco.SetCodigo(e.banco);
    t.Cedente.ContaBancaria.CodigoAgencia = e.agencia;
    t.Cedente.ContaBancaria.NumeroConta = e.conta;
    t.Cedente.CodigoCedente = e.codigoCedente;
    t.Cedente.DigitoCodigoCedente = e.digitoCedente;
    t.Carteira = e.carteira;
    t.Convenio = e.convenio;
    t.NossoNumero = e.nossoNumero;
    t.DataVencimento = e.vencimento;
    t.ValorDocumento = e.valor;
    return t;
}

// Agency 0057, account 12345 (digit 7), carteira 110, nosso número 12345678
// (digit 8) is the bank's own published example for bank 341; carteira 19
// with nosso número 2 (digit 8) is bank 237's.
const Exemplo kExemplos[] = {
    {"341", "341", "0057", "12345", "12345", "7", "110", "", "12345678", QDate(2025, 3, 10), 1234.56, "8",
     "1101234567880057123457000", "34196101600001234561101234567880057123457000",
     "34191.10121 34567.880058 71234.570001 6 10160000123456"},
    {"237", "237", "3381", "12345", "", "", "19", "", "2", QDate(2024, 12, 31), 100.00, "8",
     "3381190000000000200123450", "23792994700000100003381190000000000200123450",
     "23793.38110 90000.000001 02001.234505 2 99470000010000"},
    {"104 carteira 14", "104", "0001", "", "123456", "7", "14", "", "123", QDate(2025, 2, 22), 50.50, "6",
     "1234567000100040000001231", "10494100000000050501234567000100040000001231",
     "10491.23456 67000.100049 00000.012310 4 10000000005050"},
    {"104 carteira 11", "104", "1234", "", "5678", "0", "11", "", "1234", QDate(2025, 2, 21), 0.99, "8",
     "8200001234123487000005678", "10497999900000000998200001234123487000005678",
     "10498.20002 01234.123485 70000.056781 7 99990000000099"},
    {"001 convênio 7", "001", "1234", "", "", "", "17", "1234567", "12345670000000123", QDate(2049, 10, 13),
     99999999.99, "0", "0000001234567000000012317", "00194999999999999990000001234567000000012317",
     "00190.00009 01234.567004 00000.123174 4 99999999999999"},
    {"001 convênio 6", "001", "4321", "", "98765", "", "18", "123456", "12345600042", QDate(2049, 10, 14), 1.50,
     "4", "1234560004243210009876518", "00196100000000001501234560004243210009876518",
     "00191.23454 60004.243212 00098.765183 6 10000000000150"},
};

class ExemplosBancos : public ::testing::TestWithParam<Exemplo> {};

TEST_P(ExemplosBancos, CampoLivreDigitoCodigoELinha)
{
    const Exemplo& e = GetParam();
    const TvqTitulo t = montar(e);
    EXPECT_EQ(t.DigitoNossoNumero(), e.digitoNossoNumero);

    const QString codigo = t.CodigoBarrasTitulo().CodigoBarras;
    EXPECT_EQ(codigo.mid(19), e.campoLivre);
    EXPECT_EQ(codigo, e.codigoBarras);
    ASSERT_EQ(codigo.size(), 44);

    TvqCobCodBar cb;
    cb.CodigoBarras = codigo;
    const QString linha = cb.LinhaDigitavel();
    EXPECT_EQ(linha, e.linha);

    // The digits recomputed another way.
    EXPECT_EQ(codigo.at(4).unicode() - '0', verificacao::digitoGeral(codigo));
    const QString soDigitos = QString(linha).remove(u'.').remove(u' ');
    ASSERT_EQ(soDigitos.size(), 47);
    EXPECT_EQ(soDigitos.at(9).unicode() - '0', verificacao::digitoCampo(soDigitos.left(9)));
    EXPECT_EQ(soDigitos.at(20).unicode() - '0', verificacao::digitoCampo(soDigitos.mid(10, 10)));
    EXPECT_EQ(soDigitos.at(31).unicode() - '0', verificacao::digitoCampo(soDigitos.mid(21, 10)));
    // The line carries the whole barcode back.
    EXPECT_EQ(soDigitos.left(4) + soDigitos.at(32) + soDigitos.mid(33, 14) + soDigitos.mid(4, 5)
                  + soDigitos.mid(10, 10) + soDigitos.mid(21, 10),
              codigo);
}

INSTANTIATE_TEST_SUITE_P(Bancos, ExemplosBancos, ::testing::ValuesIn(kExemplos),
                         [](const auto& info) {
                             std::string n = info.param.nome;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

TEST(CodigoBarras, DigitoGeralZeroOuUmViraUm)
{
    // Values scanned for a join whose digit would come out 0; it is written 1.
    TvqTitulo t = montar(kExemplos[1]);
    int achados = 0;
    for (int centavos = 1; centavos < 200; ++centavos) {
        t.ValorDocumento = centavos / 100.0;
        const QString codigo = t.CodigoBarrasTitulo().CodigoBarras;
        const QString juncao = codigo.left(4) + codigo.mid(5);
        if (modulo11(juncao, 9, false) == "0") {
            ++achados;
            EXPECT_EQ(codigo.at(4), u'1');
        }
        EXPECT_EQ(codigo.at(4).unicode() - '0', verificacao::digitoGeral(codigo));
    }
    EXPECT_GT(achados, 0);
}

TEST(CodigoBarras, RecusaValorQueNaoCabe)
{
    TvqTitulo t = montar(kExemplos[0]);
    t.ValorDocumento = 99999999.99;
    EXPECT_EQ(t.CodigoBarrasTitulo().CodigoBarras.mid(9, 10), "9999999999");
    t.ValorDocumento = 100000000.00;
    try {
        t.CodigoBarrasTitulo();
        FAIL() << "valor aceito";
    } catch (const EvqCobranca& e) {
        EXPECT_TRUE(e.Mensagem().contains("99.999.999,99")) << e.what();
    }
}

TEST(CodigoBarras, RecusaCampoLivreForaDe25Digitos)
{
    // Convênio of 8 characters with carteira 18 leaves the number part empty;
    // convênio of 7 with carteira 19 gives 19 characters.
    for (const auto& [carteira, convenio] : {std::pair{"18", "12345678"}, std::pair{"19", "1234567"}}) {
        TvqTitulo t = montar(kExemplos[5]);
        t.Carteira = carteira;
        t.Convenio = convenio;
        try {
            t.CodigoBarrasTitulo();
            FAIL() << carteira;
        } catch (const EvqCobranca& e) {
            EXPECT_TRUE(e.Mensagem().contains("25 dígitos")) << e.what();
            EXPECT_TRUE(e.Mensagem().contains("001")) << e.what();
        }
    }
}

TEST(Banco001, DigitoNossoNumero)
{
    TvqTitulo t = montar(kExemplos[5]);
    t.NossoNumero = "12345678901";
    EXPECT_EQ(t.DigitoNossoNumero(), "X"); // 252 mod 11 = 10
    t.NossoNumero = "912345678901"; // only the last 11 digits count
    EXPECT_EQ(t.DigitoNossoNumero(), "X");
    t.NossoNumero = "1";
    EXPECT_EQ(t.DigitoNossoNumero(), "9");
}

TEST(Banco001, CampoLivreNossoNumeroLivreEConvenio4)
{
    TvqTitulo t = montar(kExemplos[5]);
    t.Convenio = "";
    t.Carteira = "19";
    t.NossoNumero = "12345678901";
    EXPECT_EQ(TvqBanco001().GetCampoLivreCodigoBarra(t), "12345678901" "4321" "00098765" "19");
    t.Carteira = "16";
    t.Convenio = "1234";
    t.NossoNumero = "55";
    EXPECT_EQ(TvqBanco001().GetCampoLivreCodigoBarra(t), "1234" "0000055" "4321" "00098765" "16");
}

TEST(Banco001, AvisoDeCarteiraSemConvenioVoltaAoChamador)
{
    TvqTitulo t = montar(kExemplos[5]);
    t.Convenio.clear();
    t.NossoNumero = "42";
    // The warning comes back with the result; nothing is shown meanwhile.
    ColetaAvisosCobranca coleta;
    const QString campo = TvqBanco001().GetCampoLivreCodigoBarra(t);
    ASSERT_EQ(coleta.Avisos().size(), 1);
    EXPECT_TRUE(coleta.Avisos().first().startsWith("Seu boleto será impresso com erro!!!"));
    EXPECT_EQ(campo, "0000" "0000042" "4321" "00098765" "18");

    const TvqCobCodBar codigo = t.CodigoBarrasTitulo();
    ASSERT_EQ(codigo.Avisos.size(), 1);
    EXPECT_EQ(codigo.Avisos.first(), coleta.Avisos().first());
    EXPECT_EQ(coleta.Avisos().size(), 1); // the barcode kept its own
}

TEST(Banco001, TextosDoBoleto)
{
    TvqTitulo t = montar(kExemplos[5]);
    t.Cedente.ContaBancaria.DigitoAgencia = "5";
    t.Cedente.DigitoCodigoCedente = "1";
    t.TipoLayout = "BANCO DO BRASIL";
    QString ag, nn, cart, esp;
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(ag, "4321-5 / 98765-1");
    EXPECT_EQ(nn, "12345600042-4");
    EXPECT_EQ(cart, "18");
    EXPECT_EQ(esp, "DM");

    // A 7-digit convênio: the box prints the 17 digits the free field carries,
    // whether NossoNumero holds the sequence alone or the convênio too.
    t.Convenio = "1234567";
    t.TipoLayout = "SICREDI";
    for (const char* numero : {"42", "12345670000000042"}) {
        t.NossoNumero = numero;
        ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
        EXPECT_EQ(nn, "12345670000000042");
        EXPECT_EQ(t.CodigoBarrasTitulo().CodigoBarras.mid(25, 17), nn);
    }
    EXPECT_EQ(cart, "18    ");
    // A number carrying another convênio is refused, not printed.
    t.NossoNumero = "12345600042";
    EXPECT_THROW(t.FormatarBoleto(ag, nn, cart, esp), EvqCobranca);
    EXPECT_THROW(t.CodigoBarrasTitulo(), EvqCobranca);

    // Other convênios with a free carteira: eleven digits, a point and the
    // digit where remainders 0 and 1 give X.
    t.Convenio = "1234";
    t.Carteira = "19";
    t.NossoNumero = "00000000001"; // sum 2, 11 - 2 = 9
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(nn, "00000000001.9");
    t.NossoNumero = "00000000000";
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(nn, "00000000000.X");
    // With a convênio carteira the box shows the convênio the free field carries.
    t.Carteira = "16";
    t.NossoNumero = "55";
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(nn, "12340000055." + TvqBanco001().Modulo11_BB("12340000055", 9, false));
    EXPECT_EQ(TvqBanco001().Modulo11_BB("00000000006", 9, false), "X"); // 6 * 2 = 12, remainder 1
    EXPECT_EQ(TvqBanco001().Modulo11_BB("00000000006", 9, true), "1");
}

TEST(Banco104, CarteirasEDigitos)
{
    TvqTitulo t = montar(kExemplos[2]);
    // Carteira 14: the box shows the digit of "14" + N15, the bank digit stays the one of N10.
    QString ag, nn, cart, esp;
    t.EspecieDocumento = edDuplicataMercantil;
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(ag, "0001/123456-7");
    EXPECT_EQ(nn, "14000000000000123-1");
    EXPECT_EQ(cart, "RG");
    EXPECT_EQ(esp, "DM");
    EXPECT_EQ(t.DigitoNossoNumero(), "6");

    t = montar(kExemplos[3]);
    t.EspecieDocumento = edWarrant;
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(ag, "1234.870.00005678-0");
    EXPECT_EQ(nn, "8200001234-8");
    EXPECT_EQ(cart, "SR");
    EXPECT_EQ(esp, "OU");

    t.Carteira = "12";
    t.NossoNumero = "0234567890"; // a zero on the left may drop
    EXPECT_EQ(TvqBanco104().GetCampoLivreCodigoBarra(t), "9234567890" "1234" "870" "00005678");
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(cart, "CR");
    EXPECT_EQ(nn, "9234567890-" + modulo11("9234567890", 9, false));

    t.Carteira = "2";
    t.NossoNumero = "1234567890";
    EXPECT_EQ(TvqBanco104().GetCampoLivreCodigoBarra(t), "1234567890" "1234" "002" "00005678");
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(ag, "1234.00005678-0");
    EXPECT_EQ(cart, "2 ");

    EXPECT_EQ(TvqBanco104().Modulo11_Caixa("0", 9, false), "0");
    EXPECT_EQ(TvqBanco104().Modulo11_Caixa("1", 9, false), "9");
}

TEST(Banco237, DigitoComP)
{
    TvqTitulo t = montar(kExemplos[1]);
    t.Carteira = "9";
    t.NossoNumero = "2";
    EXPECT_EQ(t.DigitoNossoNumero(), "P"); // 67, remainder 1
    t.NossoNumero = "1";
    EXPECT_EQ(t.DigitoNossoNumero(), "1"); // 65, remainder 10
    t.NossoNumero = "7";
    EXPECT_EQ(t.DigitoNossoNumero(), "0"); // 77, remainder 0
}

TEST(Banco237, TextosDoBoleto)
{
    TvqTitulo t = montar(kExemplos[1]);
    t.Cedente.ContaBancaria.DigitoAgencia = "4";
    t.Cedente.ContaBancaria.DigitoConta = "6";
    QString ag, nn, cart, esp;
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(ag, "3381-4 / 0012345-6");
    EXPECT_EQ(nn, "19/00000000002-8");
    EXPECT_EQ(cart, "019");
    EXPECT_EQ(esp, "DM");

    t.Cedente.ContaBancaria.Banco.SetCodigo("133");
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Nome(), "CRESOL");
    EXPECT_EQ(t.CodigoBarrasTitulo().CodigoBarras.mid(19), kExemplos[1].campoLivre);
}

TEST(Banco341, TextosDoBoleto)
{
    TvqTitulo t = montar(kExemplos[0]);
    QString ag, nn, cart, esp = "DM";
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(ag, "0057/12345-7");
    EXPECT_EQ(nn, "110/12345678-8");
    EXPECT_EQ(cart, "110");
    EXPECT_EQ(esp, "");

    // Zeros on the left drop; a ninth significant digit is refused.
    t.NossoNumero = "0012345678";
    EXPECT_EQ(t.DigitoNossoNumero(), "8");
    EXPECT_EQ(t.CodigoBarrasTitulo().CodigoBarras.mid(19), kExemplos[0].campoLivre);
    t.NossoNumero = "912345678";
    EXPECT_THROW(t.CodigoBarrasTitulo(), EvqCobranca);
}

} // namespace
