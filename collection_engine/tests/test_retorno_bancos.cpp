// Return files of each bank written by hand from the bank's published layout,
// the damaged files every reader must refuse, and a bounded mutation run of
// every reader.
#include "collection_engine/arquivo_banco.h"
#include "collection_engine/layout_retorno.h"
#include "collection_engine/vqCob001.h"
#include "collection_engine/vqCob085.h"
#include "collection_engine/vqCob104.h"
#include "collection_engine/vqCob237.h"
#include "collection_engine/vqCob341.h"
#include "collection_engine/vqCob748.h"
#include "collection_engine/vqCob756.h"

#include "fixtura_cobranca.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <random>

namespace retornos_bancos {

using fixtura::Montar;
using fixtura::Z;

using Campos = std::initializer_list<std::pair<int, QString>>;

template <typename B>
std::function<std::unique_ptr<TvqBancoClasse>()> fabrica()
{
    return [] { return std::unique_ptr<TvqBancoClasse>(new B); };
}

// A CNAB 400 record with its sequence number in 395-400.
QString R400(int sequencia, Campos campos)
{
    QString l = Montar(400, campos);
    l.replace(394, 6, QString::number(sequencia).rightJustified(6, u'0'));
    return l;
}
QString V13(const char* centavos) { return QString::fromLatin1(centavos).rightJustified(13, u'0'); }
QString V15(const char* centavos) { return QString::fromLatin1(centavos).rightJustified(15, u'0'); }

// The first title a bank reads from its file with some fields changed
// (line, 1-based position, text).
struct Troca {
    int linha;
    int posicao;
    QString texto;
};
TvqTitulo primeiroTitulo(TvqBancoClasse&& banco, QStringList linhas, std::initializer_list<Troca> trocas)
{
    for (const Troca& t : trocas)
        linhas[t.linha].replace(t.posicao - 1, t.texto.size(), t.texto);
    TvqCobranca c;
    EXPECT_TRUE(banco.LerRetorno(c, linhas));
    EXPECT_GT(c.Titulos.Count(), 0);
    return c.Titulos.Count() > 0 ? c.Titulos.ObterTitulo(0) : TvqTitulo();
}

// ---------------------------------------------------------------------------
// Banco do Brasil CNAB 400 (CBR643): a settlement of a 7-digit convênio
// (detail type 7) and a refused entry of a 6-digit convênio (type 1).

QStringList bb400(const QString& banco = "001")
{
    const QString header =
        R400(1, {{1, "02RETORNO01COBRANCA"}, {27, "1234"}, {31, "5"}, {32, "00012345"}, {40, "6"}, {41, "000000"},
                 {47, "CONFECCOES LIDER LTDA"}, {77, banco + "BANCODOBRASIL"}, {95, "050325"}, {101, "0000042"},
                 {150, "1234567"}});
    // 1450.00 less 5.00 of rebate and 10.00 of discount, plus 7.50 of
    // interest: 1442.50 paid, 1439.00 credited after the 3.50 fee.
    const QString liquidado =
        R400(2, {{1, "7"}, {2, "02"}, {4, "12345678000199"}, {18, "1234"}, {22, "5"}, {23, "00012345"}, {31, "6"},
                 {32, "1234567"}, {39, "PEDIDO 7788"}, {64, "12345670000000123"}, {81, "11"}, {83, "0000"},
                 {87, "01"}, {89, "AI "}, {92, "019"}, {95, "0"}, {107, "17"}, {109, "06"}, {111, "050325"},
                 {117, "NF1001"}, {147, "280225"}, {153, V13("145000")}, {166, "001"}, {169, "12345"}, {174, "01"},
                 {176, "060325"}, {182, "0000350"}, {189, Z(13)}, {202, Z(13)}, {215, Z(13)}, {228, V13("500")},
                 {241, V13("1000")}, {254, V13("144250")}, {267, V13("750")}, {280, Z(13)}, {293, Z(13)},
                 {306, V13("143900")}, {319, "C"}, {320, "0"}, {321, Z(12)}, {343, Z(48)}});
    const QString recusado =
        R400(3, {{1, "1"}, {2, "02"}, {4, "12345678000199"}, {18, "1234"}, {22, "5"}, {23, "00012345"}, {31, "6"},
                 {32, "123456"}, {38, "PEDIDO 7789"}, {63, "12345600042"}, {74, "7"}, {81, "21"}, {107, "18"},
                 {109, "03"}, {111, "050325"}, {117, "NF1002"}, {147, "310325"}, {153, V13("20000")}, {166, "000"},
                 {176, "000000"}, {182, Z(7)}, {189, Z(13)}, {202, Z(13)}, {215, Z(13)}, {228, Z(13)}, {241, Z(13)},
                 {254, Z(13)}, {267, Z(13)}, {280, Z(13)}, {293, Z(13)}, {306, Z(13)}, {321, Z(12)}});
    const QString trailer = R400(4, {{1, "9201"}, {5, banco}, {18, "00000001"}, {26, V13("145000")}});
    return {header, liquidado, recusado, trailer};
}

TEST(RetornoBancoDoBrasil400, DetalhesDosTiposSeteEUm)
{
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco001().LerRetorno(c, bb400()));
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    EXPECT_EQ(c.DataArquivo.date(), QDate(2025, 3, 5));
    EXPECT_EQ(c.NumeroArquivo, 42);
    ASSERT_EQ(c.Titulos.Count(), 2);

    const TvqTitulo& pago = c.Titulos.ObterTitulo(0);
    EXPECT_EQ(pago.LinhaRetorno, 2);
    EXPECT_EQ(pago.NossoNumero, "12345670000000123");
    EXPECT_EQ(pago.SeuNumero, "PEDIDO 7788");
    EXPECT_EQ(pago.NumeroDocumento, "NF1001");
    EXPECT_EQ(pago.Carteira, "17");
    EXPECT_EQ(pago.OcorrenciaOriginal, "06");
    EXPECT_EQ(pago.DescricaoOcorrenciaOriginal, "06-Liquidação Normal");
    EXPECT_EQ(pago.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(pago.NaturezaOcorrencia, ncLiquidacao);
    EXPECT_EQ(pago.DataOcorrencia, QDate(2025, 3, 5));
    EXPECT_EQ(pago.DataCredito, QDate(2025, 3, 6));
    EXPECT_EQ(pago.DataVencimento, QDate(2025, 2, 28));
    EXPECT_DOUBLE_EQ(pago.ValorDocumento, 1450);
    EXPECT_DOUBLE_EQ(pago.ValorPago, 1442.5);
    EXPECT_DOUBLE_EQ(pago.ValorMoraJuros, 7.5);
    EXPECT_DOUBLE_EQ(pago.ValorDesconto, 10);
    EXPECT_DOUBLE_EQ(pago.ValorAbatimento, 5);
    EXPECT_DOUBLE_EQ(pago.ValorDespesaCobranca, 3.5);
    EXPECT_EQ(pago.MotivoRejeicaoComando, "");
    EXPECT_EQ(pago.Cedente.Nome, "CONFECCOES LIDER LTDA");
    EXPECT_EQ(pago.Cedente.ContaBancaria.CodigoAgencia, "1234");
    EXPECT_EQ(pago.Cedente.ContaBancaria.Banco.Codigo(), "001");

    const TvqTitulo& recusado = c.Titulos.ObterTitulo(1);
    EXPECT_EQ(recusado.LinhaRetorno, 3);
    EXPECT_EQ(recusado.NossoNumero, "12345600042");
    EXPECT_EQ(recusado.NaturezaOcorrencia, ncRecusa);
    EXPECT_EQ(recusado.DescricaoOcorrenciaOriginal, "03-Comando recusado");
    EXPECT_EQ(recusado.MotivoRejeicaoComando, "21-Carteira inválida");
    EXPECT_FALSE(recusado.DataCredito.isValid());
    EXPECT_DOUBLE_EQ(recusado.ValorPago, 0);
}

TEST(RetornoBancoDoBrasil400, CentralDasCooperativasComSeuCodigo)
{
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco085().LerRetorno(c, bb400("085")));
    ASSERT_EQ(c.Titulos.Count(), 2);
    EXPECT_EQ(c.Titulos.ObterTitulo(0).Cedente.ContaBancaria.Banco.Codigo(), "085");
    EXPECT_EQ(c.Titulos.ObterTitulo(0).NaturezaOcorrencia, ncLiquidacao);
}

// ---------------------------------------------------------------------------
// CNAB 240 (FEBRABAN), with each bank's segment T.

QString header240(const QString& banco, const QString& convenio = "001234567")
{
    return Montar(240, {{1, banco + "00000"}, {18, "2"}, {19, "12345678000199"}, {33, convenio}, {53, "01234"},
                        {58, "5"}, {59, "000000067890"}, {71, "1"}, {73, "CONFECCOES LIDER LTDA"}, {103, "BANCO"},
                        {143, "2"}, {144, "05032025"}, {152, "101500"}, {158, "000042"}, {164, "084"}});
}
QString lote240(const QString& banco)
{
    return Montar(240, {{1, banco + "00011T01  045"}, {18, "2"}, {19, "012345678000199"}, {184, "00000042"},
                        {192, "05032025"}, {200, "00000000"}});
}
QString segmentoU240(const QString& banco, int registro, Campos valores)
{
    QString u = Montar(240, {{1, banco + "00013"}, {9, QString::number(registro).rightJustified(5, u'0')}, {14, "U"},
                             {16, "06"}, {18, Z(15)}, {33, Z(15)}, {48, Z(15)}, {63, Z(15)}, {78, Z(15)}, {93, Z(15)},
                             {108, Z(15)}, {123, Z(15)}, {138, "05032025"}, {146, "00000000"}, {154, "0000"},
                             {158, "00000000"}, {166, Z(15)}});
    for (const auto& [posicao, texto] : valores)
        u.replace(posicao - 1, texto.size(), texto);
    return u;
}
QString trailerLote240(const QString& banco, int registros)
{
    return Montar(240, {{1, banco + "00015"}, {18, QString::number(registros).rightJustified(6, u'0')}, {24, Z(92)}});
}
QString trailerArquivo240(const QString& banco, int lotes, int registros)
{
    return Montar(240, {{1, banco + "99999"}, {18, QString::number(lotes).rightJustified(6, u'0')},
                        {24, QString::number(registros).rightJustified(6, u'0')}, {30, "000000"}});
}

// Segment T of the FEBRABAN layout with the number as the bank writes it in 38-57.
QString segmentoT240(const QString& banco, int registro, const QString& ocorrencia, Campos numero, const char* valor)
{
    QString t = Montar(240, {{1, banco + "00013"}, {9, QString::number(registro).rightJustified(5, u'0')}, {14, "T"},
                             {16, ocorrencia}, {18, "01234"}, {23, "5"}, {24, "000000067890"}, {36, "1 "},
                             {58, "1"}, {59, "NF1001"}, {74, "31032025"}, {82, V15(valor)}, {97, "001"},
                             {100, "012345"}, {106, "PEDIDO 7788"}, {131, "09"}, {133, "1"}, {134, "000012345678909"},
                             {149, "JOSE DA SILVA"}, {189, "0000000000"}, {199, V15("350")}, {214, "00"}});
    for (const auto& [posicao, texto] : numero)
        t.replace(posicao - 1, texto.size(), texto);
    return t;
}

QStringList bb240()
{
    return {header240("001"), lote240("001"),
            segmentoT240("001", 1, "06", {{38, "12345670000000123   "}}, "145000"),
            segmentoU240("001", 2, {{18, V15("750")}, {33, V15("1000")}, {48, V15("500")}, {78, V15("144250")},
                                    {93, V15("143900")}, {146, "06032025"}}),
            segmentoT240("001", 3, "02", {{38, "12345600042X        "}}, "20000"),
            segmentoU240("001", 4, {{16, "02"}}),
            trailerLote240("001", 6), trailerArquivo240("001", 1, 8)};
}

TEST(RetornoCnab240, BancoDoBrasilComNossoNumeroDeDezesseteDigitos)
{
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco001().LerRetorno(c, bb240()));
    EXPECT_EQ(c.LayoutArquivo, laCNAB240);
    ASSERT_EQ(c.Titulos.Count(), 2);
    const TvqTitulo& pago = c.Titulos.ObterTitulo(0);
    EXPECT_EQ(pago.LinhaRetorno, 3);
    EXPECT_EQ(pago.NossoNumero, "12345670000000123");
    EXPECT_EQ(pago.NaturezaOcorrencia, ncLiquidacao);
    EXPECT_DOUBLE_EQ(pago.ValorDocumento, 1450);
    EXPECT_DOUBLE_EQ(pago.ValorPago, 1442.5);
    EXPECT_DOUBLE_EQ(pago.ValorMoraJuros, 7.5);
    EXPECT_DOUBLE_EQ(pago.ValorDesconto, 10);
    EXPECT_DOUBLE_EQ(pago.ValorAbatimento, 5);
    EXPECT_DOUBLE_EQ(pago.ValorDespesaCobranca, 3.5);
    EXPECT_EQ(pago.DataOcorrencia, QDate(2025, 3, 5));
    EXPECT_EQ(pago.DataCredito, QDate(2025, 3, 6));
    const TvqTitulo& entrada = c.Titulos.ObterTitulo(1);
    EXPECT_EQ(entrada.NossoNumero, "12345600042");
    EXPECT_EQ(entrada.NaturezaOcorrencia, ncEntrada);
    EXPECT_EQ(entrada.LinhaRetorno, 5);
}

// Sicoob: nosso número with its digit in 38-47, the instalment in 48-49.
QStringList sicoob240()
{
    return {header240("756", "000000000000123456"), lote240("756"),
            segmentoT240("756", 1, "06", {{38, "0000123456"}, {48, "01"}, {50, "01"}, {52, "4"}}, "98765"),
            segmentoU240("756", 2, {{78, V15("98765")}, {146, "07032025"}}),
            trailerLote240("756", 4), trailerArquivo240("756", 1, 6)};
}

TEST(RetornoCnab240, SicoobNossoNumeroSemAParcela)
{
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco756().LerRetorno(c, sicoob240()));
    ASSERT_EQ(c.Titulos.Count(), 1);
    EXPECT_EQ(c.Titulos.ObterTitulo(0).NossoNumero, "0000123456");
    EXPECT_DOUBLE_EQ(c.Titulos.ObterTitulo(0).ValorPago, 987.65);
    EXPECT_EQ(c.Titulos.ObterTitulo(0).DataCredito, QDate(2025, 3, 7));
    EXPECT_EQ(c.Titulos.ObterTitulo(0).Cedente.ContaBancaria.Banco.Codigo(), "756");
}

// Caixa: SIGCB identifies the title in 40-56 (modality and 15 digits), SICOB
// has its number in 47-56; one file may carry both.
QStringList caixa240()
{
    return {header240("104", "123456000000000"), lote240("104"),
            segmentoT240("104", 1, "06", {{18, "012345"}, {24, "123456"}, {30, "000"}, {33, "104"}, {36, "0000"},
                                         {40, "14000000000000123"}, {57, " "}}, "145000"),
            segmentoU240("104", 2, {{78, V15("145000")}, {146, "06032025"}}),
            segmentoT240("104", 3, "03", {{38, "         0000004567"}}, "20000"),
            segmentoU240("104", 4, {{16, "03"}}),
            trailerLote240("104", 6), trailerArquivo240("104", 1, 8)};
}

TEST(RetornoCnab240, CaixaSigcbESicob)
{
    QStringList linhas = caixa240();
    linhas[4].replace(213, 2, "10");
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco104().LerRetorno(c, linhas));
    ASSERT_EQ(c.Titulos.Count(), 2);
    EXPECT_EQ(c.Titulos.ObterTitulo(0).NossoNumero, "14000000000000123");
    EXPECT_EQ(c.Titulos.ObterTitulo(0).NaturezaOcorrencia, ncLiquidacao);
    EXPECT_DOUBLE_EQ(c.Titulos.ObterTitulo(0).ValorPago, 1450);
    EXPECT_EQ(c.Titulos.ObterTitulo(1).NossoNumero, "0000004567");
    EXPECT_EQ(c.Titulos.ObterTitulo(1).MotivoRejeicaoComando, "10 - Carteira invalida");
}

// ---------------------------------------------------------------------------
// The other CNAB 400 returns.

// Sicoob writes "COBRANÇA" with its cedilla; the file reaches us in
// Windows-1252 or re-encoded in UTF-8.
QStringList sicoob400()
{
    return {R400(1, {{1, "02RETORNO01COBRANÇA"}, {27, "3069"}, {31, "2"}, {32, "00123456"}, {40, "7"},
                     {47, "CONFECÇÕES LÍDER LTDA"}, {77, "756BANCOOBCED"}, {95, "050325"}, {101, "0000007"}}),
            R400(2, {{1, "1"}, {2, "02"}, {4, "12345678000199"}, {18, "3069"}, {22, "2"}, {23, "00123456"}, {31, "7"},
                     {32, "000000"}, {38, "PEDIDO 7788"}, {63, "00000012345"}, {74, "1"}, {107, "01"}, {109, "06"},
                     {111, "050325"}, {117, "NF1001"}, {147, "280225"}, {153, V13("50000")}, {166, "756"},
                     {169, "30692"}, {174, "01"}, {176, "060325"}, {182, "0000250"}, {189, Z(13)}, {202, Z(13)},
                     {215, Z(13)}, {228, Z(13)}, {241, Z(13)}, {254, V13("50120")}, {267, V13("120")}, {280, Z(13)},
                     {293, Z(13)}, {306, V13("49870")}, {321, Z(12)}}),
            R400(3, {{1, "9201756"}})};
}

TEST(RetornoSicoob400, CobrancaComCedilhaEmQualquerCodificacao)
{
    QTemporaryDir dir;
    QByteArray cp1252, utf8;
    for (const QString& l : sicoob400()) {
        cp1252 += TextoParaArquivoBanco(l) + "\r\n";
        utf8 += l.toUtf8() + "\r\n";
    }
    for (const auto& [nome, bytes] : {std::pair{"cp1252.ret", cp1252}, std::pair{"utf8.ret", utf8}}) {
        QFile f(dir.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        TvqCobranca c;
        ASSERT_TRUE(TvqBanco756().LerRetorno(c, LerArquivoBanco(f.fileName()))) << nome;
        ASSERT_EQ(c.Titulos.Count(), 1) << nome;
        const TvqTitulo& t = c.Titulos.ObterTitulo(0);
        EXPECT_EQ(t.Cedente.Nome, "CONFECÇÕES LÍDER LTDA") << nome;
        EXPECT_EQ(t.NaturezaOcorrencia, ncLiquidacao) << nome;
        EXPECT_EQ(t.NossoNumero, "00000012345") << nome;
        EXPECT_DOUBLE_EQ(t.ValorPago, 501.2) << nome;
        EXPECT_DOUBLE_EQ(t.ValorMoraJuros, 1.2) << nome;
        EXPECT_DOUBLE_EQ(t.ValorDespesaCobranca, 2.5) << nome;
        // Each date from its own field of the layout: the settlement at
        // 111-116, the credit to the account at 176-181.
        EXPECT_EQ(t.DataOcorrencia, QDate(2025, 3, 5)) << nome;
        EXPECT_EQ(t.DataCredito, QDate(2025, 3, 6)) << nome;
    }
}

QStringList caixa400()
{
    return {R400(1, {{1, "02RETORNO01COBRANCA"}, {27, "1234"}, {31, "567890"}, {47, "CONFECCOES LIDER LTDA"},
                     {77, "104C ECON FEDERAL"}, {95, "050325"}, {390, "00042"}}),
            R400(2, {{1, "1"}, {2, "02"}, {4, "12345678000199"}, {18, "1234"}, {22, "00000067890"}, {33, "1"},
                     {38, "NF1001"}, {63, "0000001234"}, {80, "000"}, {107, "01"}, {109, "21"}, {111, "050325"},
                     {147, "280225"}, {153, V13("145000")}, {166, "104"}, {169, "12340"}, {174, "01"},
                     {176, V13("350")}, {215, Z(13)}, {228, V13("500")}, {241, V13("1000")}, {254, V13("144250")},
                     {267, V13("750")}, {280, Z(13)}, {294, "060325"}}),
            R400(3, {{1, "1"}, {2, "02"}, {4, "12345678000199"}, {18, "1234"}, {22, "00000067890"}, {33, "1"},
                     {38, "NF1002"}, {63, "0000001235"}, {107, "01"}, {109, "01"}, {111, "050325"},
                     {153, V13("20000")}}),
            R400(4, {{1, "9201104"}})};
}

TEST(RetornoCaixa400, LiquidacaoComValores)
{
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco104().LerRetorno(c, caixa400()));
    ASSERT_EQ(c.Titulos.Count(), 2);
    EXPECT_EQ(c.Titulos.ObterTitulo(1).NaturezaOcorrencia, ncEntrada);
    EXPECT_DOUBLE_EQ(c.Titulos.ObterTitulo(1).ValorPago, 0); // blank amounts of the bank read as zero
    const TvqTitulo& t = c.Titulos.ObterTitulo(0);
    EXPECT_EQ(t.NossoNumero, "0000001234");
    EXPECT_EQ(t.NaturezaOcorrencia, ncLiquidacao);
    EXPECT_DOUBLE_EQ(t.ValorPago, 1442.5);
    EXPECT_DOUBLE_EQ(t.ValorMoraJuros, 7.5);
    EXPECT_DOUBLE_EQ(t.ValorDesconto, 10);
    EXPECT_DOUBLE_EQ(t.ValorAbatimento, 5);
    EXPECT_DOUBLE_EQ(t.ValorDespesaCobranca, 3.5);
    EXPECT_EQ(t.DataCredito, QDate(2025, 3, 6));
    EXPECT_EQ(c.NumeroArquivo, 42);
}

QStringList bradesco400(const QString& banco = "237")
{
    return {R400(1, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000004455667"}, {47, "CONFECCOES LIDER LTDA"},
                     {77, banco + "BRADESCO"}, {95, "050325"}, {101, "01600000"}, {109, "00042"}, {380, "060325"}}),
            R400(2, {{1, "1"}, {2, "02"}, {4, "12345678000199"}, {18, "000"}, {21, "0"}, {22, "009"}, {25, "01234"},
                     {30, "0067890"}, {37, "1"}, {38, "PEDIDO 7788"}, {63, Z(8)}, {71, "00000001234"}, {82, "P"},
                     {83, Z(22)}, {105, " "}, {106, "00"}, {108, "9"}, {109, "06"}, {111, "050325"}, {117, "NF1001"},
                     {127, "00000000000000001234"}, {147, "280225"}, {153, V13("145000")}, {166, "237"},
                     {169, "01234"}, {174, "  "}, {176, V13("350")}, {189, Z(13)}, {202, Z(13)}, {215, Z(13)},
                     {228, V13("500")}, {241, V13("1000")}, {254, V13("144250")}, {267, V13("750")}, {280, Z(13)},
                     {295, "A"}, {296, "060325"}, {302, "001"}, {319, "0000000000"}}),
            R400(3, {{1, "3"}, {2, "rateio de credito"}}),
            // The trailer counts the details by occurrence: the one settlement
            // (06) and none of the other kinds; the amounts beside the counts
            // are left at zeros.
            R400(4, {{1, "9201"}, {5, banco}, {18, "00000001"}, {26, V13("145000").rightJustified(14, u'0')},
                     {40, "00000042"}, {58, "00000"}, {63, Z(12)}, {75, Z(12)}, {87, "00001"}, {92, Z(12)},
                     {104, "00000"}, {109, Z(12)}, {121, "00000"}, {126, Z(12)}, {138, "00000"}, {143, Z(12)},
                     {155, "00000"}, {160, Z(12)}, {172, "00000"}, {177, Z(12)}, {363, Z(15)}, {378, Z(8)}})};
}

TEST(RetornoBradesco400, LiquidacaoERateioPassadoAdiante)
{
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco237().LerRetorno(c, bradesco400()));
    ASSERT_EQ(c.Titulos.Count(), 1);
    const TvqTitulo& t = c.Titulos.ObterTitulo(0);
    EXPECT_EQ(t.NossoNumero, "00000001234");
    EXPECT_EQ(t.Carteira, "009");
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "06-Liquidação  normal");
    EXPECT_EQ(t.NaturezaOcorrencia, ncLiquidacao);
    EXPECT_DOUBLE_EQ(t.ValorPago, 1442.5);
    EXPECT_DOUBLE_EQ(t.ValorMoraJuros, 7.5);
    EXPECT_DOUBLE_EQ(t.ValorDespesaCobranca, 3.5);
    EXPECT_EQ(t.DataCredito, QDate(2025, 3, 6));
    EXPECT_EQ(c.NumeroArquivo, 42);
}

// The trailer's counts by occurrence, against a file of a settlement (06), a
// write-off (10) and a confirmed entry (02).
TEST(RetornoBradesco400, ContagensDoTrailerPorOcorrencia)
{
    QStringList tres = bradesco400();
    QString baixa = tres[1];
    baixa.replace(108, 2, "10");
    QString entrada = tres[1];
    entrada.replace(108, 2, "02");
    entrada.replace(253, 13, Z(13)); // nothing paid
    tres.insert(2, baixa);
    tres.insert(3, entrada);
    for (int i = 0; i < tres.size(); ++i)
        tres[i].replace(394, 6, QString::number(i + 1).rightJustified(6, u'0'));
    const auto com = [](QStringList linhas, std::initializer_list<std::pair<int, const char*>> contagens) {
        for (const auto& [posicao, valor] : contagens)
            linhas.last().replace(posicao - 1, 5, QString::fromLatin1(valor));
        return linhas;
    };
    const QString fim = QStringLiteral(". O arquivo não foi lido");
    const struct {
        const char* caso;
        QStringList linhas;
        QString mensagem;
    } casos[] = {
        {"cada contagem certa", com(tres, {{58, "00001"}, {87, "00001"}, {104, "00001"}}), "<nada levantado>"},
        {"contagens em zeros", com(tres, {{87, "00000"}}), "<nada levantado>"},
        {"09 e 10 juntos", com(tres, {{58, "00001"}, {104, "00002"}}),
         "Linha 6 do arquivo retorno, campo quantidade de baixas (09 e 10) (posições 104 a 108): o trailer informa 2 e o "
         "arquivo tem 1 (registros do arquivo do tipo detalhe com \"código de ocorrência\" 09 ou 10)" + fim},
        {"entrada que o arquivo não tem", com(bradesco400(), {{58, "00001"}}),
         "Linha 4 do arquivo retorno, campo quantidade de entradas confirmadas (02) (posições 58 a 62): o trailer "
         "informa 1 e o arquivo tem 0 (registros do arquivo do tipo detalhe com \"código de ocorrência\" 02)" + fim},
        {"letra na contagem", com(bradesco400(), {{87, "0000I"}}),
         "Linha 4 do arquivo retorno, campo quantidade de liquidações (06) (posições 87 a 91): \"0000I\" não é um "
         "número" + fim},
    };
    for (const auto& caso : casos) {
        TvqCobranca c;
        EXPECT_EQ(fixtura::mensagemDe([&] { TvqBanco237().LerRetorno(c, caso.linhas); }), caso.mensagem) << caso.caso;
    }
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco237().LerRetorno(c, com(tres, {{58, "00001"}, {87, "00001"}, {104, "00001"}})));
    EXPECT_EQ(c.Titulos.Count(), 3);
    // The table's own check counts alike.
    EXPECT_TRUE(layout_cnab::ValidarArquivo(layout_retorno::Bradesco400(), com(tres, {{58, "00001"}, {104, "00001"}})).empty());
    EXPECT_EQ(layout_cnab::ValidarArquivo(layout_retorno::Bradesco400(), com(tres, {{104, "00002"}})).size(), 1u);
}

QStringList itau400()
{
    return {R400(1, {{1, "02RETORNO01COBRANCA"}, {27, "1234"}, {31, "00"}, {33, "67890"}, {38, "1"},
                     {47, "CONFECCOES LIDER LTDA"}, {77, "341BANCO ITAU SA"}, {95, "050325"}, {101, "01600"},
                     {106, "BPI"}, {109, "00042"}, {114, "060325"}}),
            R400(2, {{1, "1"}, {2, "02"}, {4, "12345678000199"}, {18, "1234"}, {22, "00"}, {24, "67890"}, {29, "1"},
                     {38, "PEDIDO 7788"}, {63, "00001234"}, {83, "109"}, {86, "00001234"}, {94, "5"}, {108, "I"},
                     {109, "06"}, {111, "050325"}, {117, "NF1001"}, {127, "00001234"}, {147, "280225"},
                     {153, V13("145000")}, {166, "341"}, {169, "12340"}, {174, "01"}, {176, V13("350")}, {215, Z(13)},
                     {228, V13("500")}, {241, V13("1000")}, {254, V13("144250")}, {267, V13("750")}, {280, Z(13)},
                     {296, "060325"}, {302, "0000"}, {312, Z(13)}, {325, "JOSE DA SILVA"}, {393, "AA"}}),
            R400(3, {{1, "9201341"}, {18, "00000001"}, {26, V13("145000").rightJustified(14, u'0')},
                     {208, "00042"}, {213, "00000001"}, {221, V13("145000").rightJustified(14, u'0')}})};
}

TEST(RetornoItau400, LiquidacaoEContagemDosDetalhes)
{
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco341().LerRetorno(c, itau400()));
    ASSERT_EQ(c.Titulos.Count(), 1);
    const TvqTitulo& t = c.Titulos.ObterTitulo(0);
    EXPECT_EQ(t.NossoNumero, "00001234");
    EXPECT_EQ(t.NaturezaOcorrencia, ncLiquidacao);
    EXPECT_DOUBLE_EQ(t.ValorPago, 1442.5);
    EXPECT_EQ(t.Sacado.Nome, "JOSE DA SILVA");
    EXPECT_EQ(t.EspecieDocumento, edDuplicataMercantil);

    QStringList contagem = itau400();
    contagem[2].replace(212, 8, "00000002");
    EXPECT_EQ(fixtura::mensagemDe([&] { TvqBanco341().LerRetorno(c, contagem); }),
              "Linha 3 do arquivo retorno, campo quantidade de detalhes (posições 213 a 220): o trailer informa 2 "
              "e o arquivo tem 1 (registros do arquivo do tipo detalhe). O arquivo não foi lido");
}

// Sicredi writes its header date as yyyymmdd and the credit date in 329-336.
QStringList sicredi400()
{
    return {R400(1, {{1, "02RETORNO01COBRANCA"}, {27, "12345"}, {32, "12345678000199"}, {77, "748SICREDI"},
                     {95, "20250305"}, {111, "0000042"}, {390, "2.00 "}}),
            R400(2, {{1, "1"}, {14, "A"}, {15, "00001"}, {20, "00002"}, {25, "N"}, {48, "252000011"}, {109, "06"},
                     {111, "050325"}, {117, "NF1001"}, {147, "280225"}, {153, V13("145000")}, {175, "A"},
                     {176, V13("350")}, {189, Z(13)}, {228, V13("500")}, {241, V13("1000")}, {254, V13("144250")},
                     {267, V13("500")}, {280, V13("250")}, {319, "0000000000"}, {329, "20250306"}}),
            R400(3, {{1, "92748"}, {6, "12345"}})};
}

TEST(RetornoSicredi400, DataDoArquivoEmAnoMesDia)
{
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco748().LerRetorno(c, sicredi400()));
    EXPECT_EQ(c.DataArquivo.date(), QDate(2025, 3, 5));
    EXPECT_EQ(c.NumeroArquivo, 42);
    ASSERT_EQ(c.Titulos.Count(), 1);
    const TvqTitulo& t = c.Titulos.ObterTitulo(0);
    EXPECT_EQ(t.NossoNumero, "252000011");
    EXPECT_EQ(t.SeuNumero, "NF1001");
    EXPECT_EQ(t.NaturezaOcorrencia, ncLiquidacao);
    EXPECT_DOUBLE_EQ(t.ValorPago, 1442.5);
    EXPECT_DOUBLE_EQ(t.ValorMoraJuros, 5);
    EXPECT_DOUBLE_EQ(t.ValorMulta, 2.5);
    EXPECT_EQ(t.DataCredito, QDate(2025, 3, 6));
    EXPECT_EQ(t.Cedente.CodigoCedente, "12345");
    // A day-first date in the header is no date of this bank.
    QStringList ddmm = sicredi400();
    ddmm[0].replace(94, 8, "05032025");
    EXPECT_EQ(fixtura::mensagemDe([&] { TvqBanco748().LerRetorno(c, ddmm); }),
              "Linha 1 do arquivo retorno, campo data do arquivo (posições 95 a 102): \"05032025\" não é uma data "
              "válida. O arquivo não foi lido");
}

TEST(RetornoSicredi400, RecusasComSeusMotivos)
{
    QStringList linhas = sicredi400();
    linhas[1].replace(108, 2, "03");
    linhas[1].replace(318, 2, "17");
    linhas.insert(2, QString(linhas[1]).replace(318, 2, "99"));
    linhas = fixtura::Numerar(linhas);
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco748().LerRetorno(c, linhas));
    ASSERT_EQ(c.Titulos.Count(), 2);
    EXPECT_EQ(c.Titulos.ObterTitulo(0).DescricaoOcorrenciaOriginal, "03-Entrada Rejeitada");
    EXPECT_EQ(c.Titulos.ObterTitulo(0).MotivoRejeicaoComando, "17 - Data de vencimento anterior a data de emissão");
    EXPECT_EQ(c.Titulos.ObterTitulo(1).MotivoRejeicaoComando, "99 - Outros motivos");
}

TEST(RetornoOcorrencias, CodigoDesconhecidoFicaComSeuValor)
{
    const TvqTitulo t = primeiroTitulo(TvqBanco001(), bb400(), {{1, 109, "87"}});
    EXPECT_EQ(t.OcorrenciaOriginal, "87");
    EXPECT_EQ(t.TipoOcorrencia, toRetornoOutrasOcorrencias);
    EXPECT_EQ(t.NaturezaOcorrencia, ncDesconhecida);
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "87-Ocorrência desconhecida");
}

TEST(RetornoBradesco400, RecusaComMotivoEOBanco133)
{
    // The refused entry is no settlement: the trailer counts no 06.
    const TvqTitulo t = primeiroTitulo(TvqBanco237(), bradesco400(),
                                       {{1, 109, "24"}, {1, 189, V13("120")}, {1, 319, "77"}, {3, 87, "00000"}});
    EXPECT_EQ(t.TipoOcorrencia, toRetornoRegistroRecusado);
    EXPECT_EQ(t.NaturezaOcorrencia, ncRecusa);
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "24-Entrada rejeitada por CEP Irregular");
    EXPECT_EQ(t.MotivoRejeicaoComando, "77 - Outros motivos");
    EXPECT_DOUBLE_EQ(t.ValorOutrasDespesas, 1.2);
    EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "01234");
    EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "0067890");
    EXPECT_EQ(t.NumeroDocumento, "PEDIDO 7788");

    // Bank 133 reads the same layout under its code, and refuses bank 237's file.
    TvqCobranca c;
    EXPECT_EQ(fixtura::mensagemDe([&] { TvqBanco133().LerRetorno(c, bradesco400()); }),
              "Este não é um retorno de cobrança do banco 133 - CRESOL");
    ASSERT_TRUE(TvqBanco133().LerRetorno(c, bradesco400("133")));
    EXPECT_EQ(c.Titulos.ObterTitulo(0).Cedente.ContaBancaria.Banco.Codigo(), "133");
}

TEST(RetornoItau400, EspeciesEMotivos)
{
    const TvqTitulo t = primeiroTitulo(TvqBanco341(), itau400(), {{1, 109, "16"}, {1, 174, "13"}, {1, 378, "0304    "}});
    EXPECT_EQ(t.TipoOcorrencia, toRetornoComandoRecusado);
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "16-INSTRUÇÕES REJEITADAS (NOTA 20 - TABELA 3)");
    EXPECT_EQ(t.MotivoRejeicaoComando, "0304");
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "ESTADO - SIGLA DO ESTADO INVÁLIDA");
    EXPECT_EQ(t.EspecieDocumento, edNotaDebito);
    EXPECT_EQ(t.Carteira, "109");
    EXPECT_EQ(t.Cedente.CodigoCedente, "67890");
    EXPECT_EQ(t.Cedente.DigitoCodigoCedente, "1");
    EXPECT_EQ(t.Sacado.TipoInscricao, tiOutro);
}

TEST(RetornoSicoob400, RecusaComSeusTextos)
{
    const TvqTitulo t =
        primeiroTitulo(TvqBanco756(), sicoob400(), {{1, 109, "03"}, {1, 81, "20"}, {1, 347, "JOSE DA SILVA"}});
    EXPECT_EQ(t.NaturezaOcorrencia, ncRecusa);
    EXPECT_EQ(t.MotivoRejeicaoComando, "20-Nome/endereco do cliente não informado /ECT/");
    // Position 22 is the account's digit here.
    EXPECT_EQ(t.Cedente.ContaBancaria.DigitoConta, "2");
    EXPECT_EQ(t.Cedente.ContaBancaria.DigitoAgencia, "");
    EXPECT_EQ(t.Sacado.Nome, "JOSE DA SILVA");
}

TEST(RetornoCnab240, SicoobRecusaComSeusTextos)
{
    const TvqTitulo t = primeiroTitulo(TvqBanco756(), sicoob240(), {{2, 16, "03"}, {2, 214, "06"}});
    EXPECT_EQ(t.TipoOcorrencia, toRetornoRegistroRecusado);
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "03-Entrada rejeitada");
    EXPECT_EQ(t.MotivoRejeicaoComando, "06-Tipo/Número de inscrição do cedente inválidos");
    EXPECT_FALSE(t.DataCredito.isValid()); // only a settlement carries it
}

TEST(RetornoCnab240, BancosQueSoLeemCnab400)
{
    const QStringList cnab240 = {header240("237"), lote240("237")};
    const struct {
        std::function<std::unique_ptr<TvqBancoClasse>()> banco;
        const char* mensagem;
    } casos[] = {
        {fabrica<TvqBanco237>(), "A leitura de arquivo de retorno para o BRADESCO não está está disponível para o layout laCNAB240"},
        {fabrica<TvqBanco133>(), "A leitura de arquivo de retorno para o CRESOL não está está disponível para o layout laCNAB240"},
        {fabrica<TvqBanco748>(), "A leitura de arquivo de retorno para o SICREDI não está está disponível para o layout laCNAB240"},
        {fabrica<TvqBanco341>(), "RETORNO.RET não é um arquivo de retorno de cobrança"},
    };
    for (const auto& caso : casos) {
        TvqCobranca c;
        c.NomeArquivo = "RETORNO.RET";
        EXPECT_EQ(fixtura::mensagemDe([&] { caso.banco()->LerRetorno(c, cnab240); }), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(c.Titulos.Count(), 0);
    }
}

// The tables cover every position of their records, and each hand-written
// file above stands against its bank's table, field by field and count by
// count, apart from the reader.
TEST(RetornoTabelas, ArquivosDosManuaisConferemComAsTabelas)
{
    using layout_retorno::SegmentoT;
    const struct {
        const layout_cnab::Layout& layout;
        QStringList linhas;
    } casos[] = {
        {layout_retorno::BancoBrasil400(), bb400()},
        {layout_retorno::Sicoob400(), sicoob400()},
        {layout_retorno::Caixa400(), caixa400()},
        {layout_retorno::Bradesco400(), bradesco400()},
        {layout_retorno::Itau400(), itau400()},
        {layout_retorno::Sicredi400(), sicredi400()},
        {layout_retorno::Febraban240(SegmentoT::Febraban), bb240()},
        {layout_retorno::Febraban240(SegmentoT::Sicoob), sicoob240()},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.layout.nome.toStdString());
        EXPECT_EQ(layout_cnab::VerificarTabela(caso.layout), QStringList());
        for (const layout_cnab::Falha& f : layout_cnab::ValidarArquivo(caso.layout, caso.linhas))
            ADD_FAILURE() << f.Mensagem().toStdString();
    }
    EXPECT_EQ(layout_cnab::VerificarTabela(layout_retorno::Febraban240(SegmentoT::CaixaSigcb)), QStringList());
    EXPECT_EQ(layout_cnab::VerificarTabela(layout_retorno::Febraban240(SegmentoT::CaixaSicob)), QStringList());
    EXPECT_EQ(layout_cnab::ObterLayout("756", laCNAB240, layout_cnab::Sentido::Retorno),
              &layout_retorno::Febraban240(SegmentoT::Sicoob));
}

// ---------------------------------------------------------------------------
// Damaged files, for every reader.

struct Leitor {
    const char* nome;
    std::function<std::unique_ptr<TvqBancoClasse>()> banco;
    std::function<QStringList()> arquivo;
    int detalhe;   // 0-based line of a detail holding the fields below
    int valor;     // start of an amount of that detail
    const char* campoValor;
    int chave;     // start of the nosso número
    const char* campoChave;
    int ocorrencia;
    int data;      // start of a date of that detail
    const char* campoData;
    bool cnab240;
    // A count of the trailer that the reader compares with the details, when
    // the layout has one: its start, width and name, its value in the file
    // above, and whether the bank may leave it at zeros.
    int contagem = 0;
    int tamanhoContagem = 0;
    const char* campoContagem = nullptr;
    int contados = 0;
    bool aceitaZeros = false;
};

const std::vector<Leitor>& leitores()
{
    static const std::vector<Leitor> todos = {
        {"001 CNAB 400", fabrica<TvqBanco001>(), [] { return bb400(); }, 1, 153, "valor do título", 64, "nosso número",
         111, 111, "data da ocorrência", false},
        {"085 CNAB 400", fabrica<TvqBanco085>(), [] { return bb400("085"); }, 2, 254, "valor recebido", 63,
         "nosso número", 109, 147, "vencimento", false},
        {"001 CNAB 240", fabrica<TvqBanco001>(), bb240, 2, 82, "valor do título", 38, "nosso número", 16, 74,
         "vencimento", true},
        {"756 CNAB 240", fabrica<TvqBanco756>(), sicoob240, 2, 82, "valor do título", 38, "nosso número", 16, 74,
         "vencimento", true},
        {"104 CNAB 240", fabrica<TvqBanco104>(), caixa240, 2, 82, "valor do título", 42, "nosso número", 16, 74,
         "vencimento", true},
        {"756 CNAB 400", fabrica<TvqBanco756>(), sicoob400, 1, 254, "valor recebido", 63, "nosso número", 109, 176,
         "data do crédito", false},
        {"104 CNAB 400", fabrica<TvqBanco104>(), caixa400, 1, 254, "valor pago", 63, "nosso número", 109, 294,
         "data do crédito", false},
        {"237 CNAB 400", fabrica<TvqBanco237>(), [] { return bradesco400(); }, 1, 254, "valor pago", 71,
         "nosso número", 109, 111, "data da ocorrência", false, 87, 5, "quantidade de liquidações (06)", 1, true},
        {"341 CNAB 400", fabrica<TvqBanco341>(), itau400, 1, 153, "valor do título", 63, "nosso número", 109, 296,
         "data do crédito", false, 213, 8, "quantidade de detalhes", 1, false},
        {"748 CNAB 400", fabrica<TvqBanco748>(), sicredi400, 1, 254, "valor pago", 48, "nosso número", 109, 147,
         "vencimento", false},
    };
    return todos;
}

QString ler(const Leitor& leitor, const QStringList& linhas, int* titulos = nullptr)
{
    TvqCobranca c;
    c.NomeArquivo = "RETORNO.RET";
    const QString mensagem = fixtura::mensagemDe([&] { leitor.banco()->LerRetorno(c, linhas); });
    if (titulos)
        *titulos = c.Titulos.Count();
    if (mensagem != "<nada levantado>")
        EXPECT_EQ(c.Titulos.Count(), 0) << "um arquivo recusado não deixa títulos";
    return mensagem;
}

TEST(RetornoDanificado, CadaLeitorRecusaOQueNaoPodeLer)
{
    for (const Leitor& leitor : leitores()) {
        SCOPED_TRACE(leitor.nome);
        const QStringList bom = leitor.arquivo();
        int titulos = -1;
        ASSERT_EQ(ler(leitor, bom, &titulos), "<nada levantado>");
        const int n = static_cast<int>(bom.size());
        const QString linhaDetalhe = QStringLiteral("Linha %1 do arquivo retorno, campo ").arg(leitor.detalhe + 1);
        const auto trocar = [&bom](int linha, int posicao, const QString& texto) {
            QStringList l = bom;
            l[linha].replace(posicao - 1, texto.size(), texto);
            return l;
        };

        // Blanks lost at the ends of the lines: the same titles.
        QStringList aparado = bom;
        for (QString& l : aparado)
            l.remove(QRegularExpression(" +$"));
        int titulosAparado = -1;
        EXPECT_EQ(ler(leitor, aparado, &titulosAparado), "<nada levantado>");
        EXPECT_EQ(titulosAparado, titulos);

        QStringList cortado = bom;
        cortado[leitor.detalhe] = cortado[leitor.detalhe].left(leitor.valor + 5);
        QStringList semTrailer = bom;
        semTrailer.removeLast();
        QStringList contagem = bom;
        if (leitor.cnab240) {
            contagem[n - 1].replace(23, 6, QString::number(n + 1).rightJustified(6, u'0'));
        } else {
            contagem[n - 1].replace(394, 6, QString::number(n + 1).rightJustified(6, u'0'));
        }
        QStringList outroBanco = bom;
        if (leitor.cnab240)
            outroBanco[0].replace(0, 3, "422");
        else
            outroBanco[0].replace(76, 3, "422");

        const struct {
            const char* caso;
            QStringList linhas;
            QString contem;
        } casos[] = {
            {"vazio", {}, "O retorno está vazio. Não há dados para processar"},
            {"valor cortado", cortado, linhaDetalhe + QString::fromUtf8(leitor.campoValor)},
            {"sem trailer", semTrailer, "sem o"},
            {"contagem do trailer", contagem, QStringLiteral("Linha %1 do arquivo retorno, campo ").arg(n)},
            {"letra na chave", trocar(leitor.detalhe, leitor.chave + 1, "A"),
             linhaDetalhe + QString::fromUtf8(leitor.campoChave)},
            {"letra no valor", trocar(leitor.detalhe, leitor.valor + 7, "O"),
             linhaDetalhe + QString::fromUtf8(leitor.campoValor)},
            {"letra na ocorrência", trocar(leitor.detalhe, leitor.ocorrencia + 1, "I"), linhaDetalhe},
            {"31 de fevereiro", trocar(leitor.detalhe, leitor.data, "3102"),
             linhaDetalhe + QString::fromUtf8(leitor.campoData)},
            {"outro banco", outroBanco, "Este não é um retorno de cobrança do banco"},
        };
        for (const auto& caso : casos) {
            const QString mensagem = ler(leitor, caso.linhas);
            EXPECT_TRUE(mensagem.contains(caso.contem)) << caso.caso << ": " << mensagem.toStdString();
            EXPECT_NE(mensagem, "<nada levantado>") << caso.caso;
        }

        // A count of the trailer one off, either way: refused with both figures.
        if (leitor.contagem == 0)
            continue;
        const auto contando = [&](int valor) {
            return trocar(n - 1, leitor.contagem, QString::number(valor).rightJustified(leitor.tamanhoContagem, u'0'));
        };
        for (int outro : {leitor.contados + 1, leitor.contados - 1}) {
            if (outro == 0 && leitor.aceitaZeros)
                continue;
            const QString mensagem = ler(leitor, contando(outro));
            const QString esperado = QStringLiteral("Linha %1 do arquivo retorno, campo %2 (posições %3 a %4): o "
                                                    "trailer informa %5 e o arquivo tem %6 (registros do arquivo")
                                         .arg(n)
                                         .arg(QString::fromUtf8(leitor.campoContagem))
                                         .arg(leitor.contagem)
                                         .arg(leitor.contagem + leitor.tamanhoContagem - 1)
                                         .arg(outro)
                                         .arg(leitor.contados);
            EXPECT_TRUE(mensagem.startsWith(esperado)) << outro << ": " << mensagem.toStdString();
            EXPECT_TRUE(mensagem.endsWith(". O arquivo não foi lido")) << mensagem.toStdString();
        }
        // Zeros: the bank left the count out, where its layout allows it.
        const QString zerado = ler(leitor, contando(0));
        if (leitor.aceitaZeros)
            EXPECT_EQ(zerado, "<nada levantado>");
        else
            EXPECT_TRUE(zerado.contains("o trailer informa 0 e o arquivo tem 1")) << zerado.toStdString();
    }
}

// A detail that ends before a number the reader takes from it lost that
// number: the file is refused at that line and field, never read with the
// amount as zero or the date as none, whatever the layout lets the bank
// leave blank.
TEST(RetornoDanificado, LinhaCurtaDemaisParaUmCampoLidoERecusada)
{
    const auto recusa = [](int linha, const QString& campo, int de, int ate, int fim) {
        return QStringLiteral("Linha %1 do arquivo retorno, campo %2 (posições %3 a %4): a linha termina na posição %5 e "
                              "o campo precisa de dados; o arquivo parece cortado. O arquivo não foi lido")
            .arg(linha)
            .arg(campo)
            .arg(de)
            .arg(ate)
            .arg(fim);
    };
    for (const Leitor& leitor : leitores()) {
        SCOPED_TRACE(leitor.nome);
        const QStringList bom = leitor.arquivo();
        const int larguraValor = leitor.cnab240 ? 15 : 13;
        const int larguraData = leitor.cnab240 ? 8 : 6;
        struct Caso {
            int linha; // 0-based
            int fim;   // the line's last position
            QString campo;
            int de, ate;
        };
        std::vector<Caso> casos = {
            // Right before the detail's amount, and before its date.
            {leitor.detalhe, leitor.valor - 1, QString::fromUtf8(leitor.campoValor), leitor.valor,
             leitor.valor + larguraValor - 1},
            {leitor.detalhe, leitor.data - 1, QString::fromUtf8(leitor.campoData), leitor.data,
             leitor.data + larguraData - 1},
        };
        if (leitor.cnab240) {
            // Segment T cut at 120 has no fee; segment U cut before its
            // credit date has none either.
            casos.push_back({leitor.detalhe, 120, QStringLiteral("tarifa"), 199, 213});
            casos.push_back({leitor.detalhe + 1, 145, QStringLiteral("data do crédito"), 146, 153});
        }
        for (const Caso& caso : casos) {
            QStringList linhas = bom;
            linhas[caso.linha].truncate(caso.fim);
            EXPECT_EQ(ler(leitor, linhas), recusa(caso.linha + 1, caso.campo, caso.de, caso.ate, caso.fim));
        }
    }
}

// ---------------------------------------------------------------------------
// A bounded run of seeded mutations of every reader's file: no crash, no
// hang, and a file that is accepted has as many titles as its trailer counts.

int titulosDoTrailer(const Leitor& leitor, const QStringList& linhas)
{
    const QString& trailer = linhas.last();
    if (leitor.cnab240) {
        // Batches of one header, T and U pairs and one trailer.
        return (trailer.mid(23, 6).toInt() - 2 - 2 * trailer.mid(17, 6).toInt()) / 2;
    }
    int naoTitulos = 0; // Bradesco's apportionment records
    for (const QString& l : linhas)
        naoTitulos += l.startsWith(u'3') ? 1 : 0;
    return trailer.mid(394, 6).toInt() - 2 - naoTitulos;
}

TEST(RetornoMutacoes, NenhumArquivoDerrubaOuEnganaOLeitor)
{
    std::mt19937 gerador(20250305);
    const QString trocas = QStringLiteral("0123456789 AZ9X\x1A\t");
    QElapsedTimer relogio;
    relogio.start();
    int aceitos = 0;
    for (const Leitor& leitor : leitores()) {
        const QStringList original = leitor.arquivo();
        for (int i = 0; i < 1500; ++i) {
            QStringList linhas = original;
            const int mudancas = 1 + static_cast<int>(gerador() % 3);
            for (int m = 0; m < mudancas && !linhas.isEmpty(); ++m) {
                const int linha = static_cast<int>(gerador() % linhas.size());
                QString& l = linhas[linha];
                switch (gerador() % 6) {
                case 0: // a character changed
                case 1:
                    if (!l.isEmpty())
                        l[static_cast<int>(gerador() % l.size())] = trocas.at(static_cast<int>(gerador() % trocas.size()));
                    break;
                case 2: // the line cut
                    l.truncate(static_cast<int>(gerador() % (l.size() + 1)));
                    break;
                case 3: // a line lost
                    linhas.removeAt(linha);
                    break;
                case 4: // a line repeated
                    linhas.insert(linha, l);
                    break;
                case 5: // a character lost
                    if (!l.isEmpty())
                        l.remove(static_cast<int>(gerador() % l.size()), 1);
                    break;
                }
            }
            int titulos = -1;
            QString mensagem;
            try {
                TvqCobranca c;
                leitor.banco()->LerRetorno(c, linhas);
                titulos = c.Titulos.Count();
            } catch (const EvqCobranca& e) {
                mensagem = e.Mensagem();
            }
            if (titulos >= 0) {
                ++aceitos;
                ASSERT_EQ(titulos, titulosDoTrailer(leitor, linhas)) << leitor.nome << " mutação " << i;
            } else {
                ASSERT_FALSE(mensagem.isEmpty()) << leitor.nome << " mutação " << i;
            }
        }
    }
    EXPECT_GT(aceitos, 0); // the run reached the readers' accepting paths too
    EXPECT_LT(relogio.elapsed(), 60000);
}

} // namespace retornos_bancos
