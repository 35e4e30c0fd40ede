// Banks 038, 151, 244, 347 and 748: check digits, free fields, barcodes and
// the boxes of the printed boleto; the refusals of the banks without files.
#include "collection_engine/vqCob151.h"
#include "collection_engine/vqCob748.h"
#include "collection_engine/vqCobranca.h"
#include "fixtura_cobranca.h"
#include "verificacao.h"

#include <gtest/gtest.h>

#include <functional>

namespace bancosboleto {

TvqTitulo titulo(const char* banco)
{
    TvqTitulo t;
    t.Cedente.ContaBancaria.Banco.SetCodigo(banco);
    t.Cedente.ContaBancaria.CodigoAgencia = "123";
    t.Cedente.ContaBancaria.NumeroConta = "456789";
    t.Cedente.ContaBancaria.DigitoConta = "1";
    t.Cedente.CodigoCedente = "445566";
    t.Cedente.DigitoCodigoCedente = "7";
    t.DataDocumento = QDate(2015, 3, 2);
    t.DataVencimento = QDate(2025, 3, 31);
    t.ValorDocumento = 150.25;
    return t;
}

struct Caso {
    const char* nome;
    std::function<TvqTitulo()> montar;
    const char* digito;
    const char* campoLivre;
    const char* codigoBarras; // empty: the free field alone is checked
    const char* linha;
    // boxes of the printed boleto: agency/beneficiary, nosso número, carteira, species
    const char* caixas[4];
};

const Caso kCasos[] = {
    {"038",
     [] {
         TvqTitulo t = titulo("038");
         t.NossoNumero = "12345";
         t.Carteira = "5";
         return t;
     },
     // N11 "00000012345": weighted sum 50, remainder 6, digit 5.
     "5", "1" "123" "456789" "1" "00000012345" "5" "00", "03895103700000150251123456789100000012345500",
     "03891.12343 56789.100007 00123.455008 5 10370000015025",
     {"123/456789-1", "00000012345-5", "5  ", ""}},
    {"244 carteira 80 usa o seu número",
     [] {
         TvqTitulo t = titulo("244");
         t.Carteira = "80";
         t.SeuNumero = "4321";
         t.NossoNumero = "999";
         t.EspecieDocumento = edNotaPromissoriaRural;
         return t;
     },
     "7", "123" "4455667" "80" "0000000004321", "", "",
     {"0123.00000445566.7", "0000000999.7", "80", "02"}},
    {"244 carteira 8 usa o nosso número",
     [] {
         TvqTitulo t = titulo("244");
         t.Carteira = "8";
         t.SeuNumero = "4321";
         t.NossoNumero = "4321";
         return t;
     },
     "4", "123" "4455667" "08" "000004321" "4" "000", "", "",
     {"0123.00000445566.7", "0000004321.4", "8 ", "05"}},
    {"347",
     [] {
         TvqTitulo t = titulo("347");
         t.Carteira = "17";
         t.NossoNumero = "4321";
         t.EspecieDocumento = edDuplicataServicoIndicacao;
         return t;
     },
     "5", "123" "00445566" "000004321" "00000", "34791103700000150251230044556600000432100000",
     "34791.23006 44556.600003 04321.000004 1 10370000015025",
     {"0123.00000445566.7", "0000004321.5", "17", "08"}},
    {"748",
     [] {
         TvqTitulo t = titulo("748");
         t.Cedente.ContaBancaria.CodigoAgencia = "1234";
         t.Cedente.ContaBancaria.NumeroConta = "67890";
         t.Carteira = "05";
         t.NossoNumero = "123";
         return t;
     },
     "1", "11" "15" "2" "00123" "1" "1234" "05" "67890" "10" "3", "74894103700000150251115200123112340567890103",
     "74891.11521 00123.112344 05678.901033 4 10370000015025",
     {"1234.05.67890", "15/200123-1", "005", "DM"}},
};

class CasosBancos : public ::testing::TestWithParam<Caso> {};

TEST_P(CasosBancos, DigitoCampoLivreCodigoLinhaECaixas)
{
    const Caso& c = GetParam();
    const TvqTitulo t = c.montar();
    EXPECT_EQ(t.DigitoNossoNumero(), c.digito);

    const TvqCobCodBar cb = t.CodigoBarrasTitulo();
    ASSERT_EQ(cb.CodigoBarras.size(), 44);
    EXPECT_EQ(cb.CodigoBarras.mid(19), c.campoLivre);
    EXPECT_EQ(cb.CodigoBarras.at(4).unicode() - '0', verificacao::digitoGeral(cb.CodigoBarras));
    if (*c.codigoBarras) {
        EXPECT_EQ(cb.CodigoBarras, c.codigoBarras);
        EXPECT_EQ(cb.LinhaDigitavel(), c.linha);
    }

    QString agencia = "ag", nosso = "nn", carteira = "ct", especie = "es";
    ASSERT_TRUE(t.FormatarBoleto(agencia, nosso, carteira, especie));
    EXPECT_EQ(agencia, c.caixas[0]);
    EXPECT_EQ(nosso, c.caixas[1]);
    EXPECT_EQ(carteira, c.caixas[2]);
    EXPECT_EQ(especie, c.caixas[3]);
}

INSTANTIATE_TEST_SUITE_P(Bancos, CasosBancos, ::testing::ValuesIn(kCasos), [](const auto& info) {
    std::string n = info.param.nome;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

using fixtura::mensagemDe;

TEST(Banco151, DigitoCaixasERecusaDoBoleto)
{
    TvqTitulo t = titulo("151");
    t.Cedente.ContaBancaria.CodigoAgencia = "123";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    t.Cedente.ContaBancaria.DigitoConta = "6";
    t.NossoNumero = "789";
    // "0123" "000012345" "6" "000000789" against 3197... gives 267: digit 3.
    EXPECT_EQ(t.DigitoNossoNumero(), "3");
    t.NossoNumero = "780"; // 267 - 27 = 240, a multiple of 10
    EXPECT_EQ(t.DigitoNossoNumero(), "0");
    t.NossoNumero = "789";

    QString agencia, nosso, carteira = "x", especie;
    t.Carteira = "1";
    t.EspecieDocumento = edNotaPromissoriaRural;
    ASSERT_TRUE(t.FormatarBoleto(agencia, nosso, carteira, especie));
    EXPECT_EQ(agencia, "0123.00000445566.7");
    EXPECT_EQ(nosso, "0000000789.3");
    EXPECT_EQ(carteira, "1 ");
    EXPECT_EQ(especie, "NPR");
    t.EspecieDocumento = edCheque;
    t.FormatarBoleto(agencia, nosso, carteira, especie);
    EXPECT_EQ(especie, "");

    EXPECT_EQ(mensagemDe([&] { t.CodigoBarrasTitulo(); }),
              "Geração de boleto bancário não está disponível para o banco 151 - Nossa Caixa");
}

TEST(BancosSemArquivos, RemessaERetornoRecusados)
{
    for (const auto& [codigo, nome] : {std::pair{"038", "BANESTADO"}, std::pair{"151", "Nossa Caixa"},
                                       std::pair{"244", "Banco Cidade"}, std::pair{"347", "SUDAMERIS"}}) {
        TvqCobranca c;
        c.Titulos.Adicionar(titulo(codigo));
        c.NomeArquivo = "/nao/existe/remessa.rem";
        EXPECT_EQ(mensagemDe([&] { c.GerarRemessa(); }),
                  QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2").arg(codigo, nome));
        std::unique_ptr<TvqBancoClasse> banco = CriarClasseBanco(NomeClasseBanco(codigo));
        ASSERT_TRUE(banco) << codigo;
        // Bank 347 says "remessa" where the others say "retorno".
        EXPECT_EQ(mensagemDe([&] { banco->LerRetorno(c, {QString(400, u' ')}); }),
                  QStringLiteral("Processamento de arquivo %3 não está disponível para o banco %1 - %2")
                      .arg(codigo, nome, QString(codigo) == "347" ? "remessa" : "retorno"));
    }
}

TEST(Banco347, DigitoUsaSoOsFinaisDaCarteiraEDoNossoNumero)
{
    TvqTitulo t = titulo("347");
    t.Carteira = "17";
    t.NossoNumero = "4321";
    const QString digito = t.DigitoNossoNumero();
    t.Carteira = "9917";
    t.NossoNumero = "888004321";
    EXPECT_EQ(t.DigitoNossoNumero(), digito);
    // The barcode holds the nine digits the digit left out.
    EXPECT_EQ(t.CodigoBarrasTitulo().CodigoBarras.mid(19 + 11, 9), "888004321");
}

TEST(Banco748, PostoDaCarteiraEDigitoDaAgenciaDivergente)
{
    TvqTitulo t = titulo("748");
    t.Cedente.ContaBancaria.NumeroConta = "67890";
    t.Carteira = "05";
    t.NossoNumero = "123";
    const QString digito = t.DigitoNossoNumero();
    // The same posto written either way is accepted.
    t.Cedente.ContaBancaria.DigitoAgencia = "5";
    EXPECT_EQ(t.DigitoNossoNumero(), digito);
    t.Cedente.ContaBancaria.DigitoAgencia = "07";
    const QString recusa = mensagemDe([&] { t.CodigoBarrasTitulo(); });
    EXPECT_TRUE(recusa.contains("(05)") && recusa.contains("posto 07")) << recusa.toStdString();
    EXPECT_EQ(mensagemDe([&] { t.DigitoNossoNumero(); }), recusa);
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Nome(), "SICREDI");
}

TEST(Banco748, DigitoDezOuOnzeViraZero)
{
    // 11 - r is 10 or 11 for remainders 1 and 0: both are written 0, and the
    // scan finds each of them.
    TvqTitulo t = titulo("748");
    t.Carteira = "05";
    int zeros = 0;
    for (int n = 1; n <= 60; ++n) {
        t.NossoNumero = QString::number(n);
        const QString entrada = QStringLiteral("0123") + "05" + "56789" + "15" + "2" + t.NossoNumero.rightJustified(5, u'0');
        const int r = modulo11(entrada, 9, true).toInt();
        const QString digito = t.DigitoNossoNumero();
        EXPECT_EQ(digito, r <= 1 ? QStringLiteral("0") : QString::number(11 - r)) << n;
        zeros += r <= 1;
    }
    EXPECT_GT(zeros, 1);
}

} // namespace bancosboleto
