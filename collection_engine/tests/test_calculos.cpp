#include "collection_engine/vqCobranca.h"

#include "verificacao.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <QDate>

namespace {

struct CasoCampo {
    const char* texto;
    int largura;
    bool esquerda;
    char16_t preenchimento;
    const char* esperado;
};

TEST(FormatarCampo, Tabela)
{
    const CasoCampo casos[] = {
        {"ação", 10, true, u' ', "ACAO      "},
        {"12345", 3, false, u'0', "345"},
        {"7", 4, false, u'0', "0007"},
        {"7", 4, true, u'0', "7000"},
        {"7", 4, false, u'#', "   7"},
        {"", 6, false, u'0', "000000"},
        {"", 3, true, u' ', "   "},
        {"  rua são joão  ", 14, true, u' ', "RUA SAO JOAO  "},
        {"Nº 10? ok", 9, true, u' ', "N  10  OK"},
        {"1ª via", 6, true, u' ', "1  VIA"},
        {"ÀÁÂÃÄ ÈÉÊË ÌÍÎÏ ÒÓÔÕÖ ÙÚÛÜ ÑÇ", 29, true, u' ', "AAAAA EEEE IIII OOOOO UUUU NC"},
        {"Å€", 2, true, u' ', "  "},
        {"linha1\nlinha2", 13, true, u' ', "LINHA1 LINHA2"},
        {"a-b/c.d,e;f:(g)", 15, true, u' ', "A-B/C.D,E;F:(G)"},
        {"abc", 5, true, u'x', "ABCXX"},
        {"comprido demais", 8, true, u' ', "COMPRIDO"},
        {"comprido demais", 6, false, u' ', "DEMAIS"},
    };
    for (const CasoCampo& c : casos) {
        EXPECT_EQ(FormatarCampo(QString::fromUtf8(c.texto), c.largura, c.esquerda, QChar(c.preenchimento)),
                  QString::fromUtf8(c.esperado))
            << c.texto;
    }
}

TEST(Modulos, Modulo10)
{
    const std::pair<const char*, const char*> casos[] = {
        {"1", "8"}, {"9", "1"}, {"123", "0"}, {"005712345", "7"}, {"00571234511012345678", "8"}, {"", "0"},
    };
    for (const auto& [entrada, esperado] : casos)
        EXPECT_EQ(modulo10(entrada), esperado) << entrada;
}

TEST(Modulos, Modulo11)
{
    // Bank codes with base 9, as the bank digit uses them.
    EXPECT_EQ(modulo11("001", 9, false), "9");
    EXPECT_EQ(modulo11("341", 9, false), "7");
    EXPECT_EQ(modulo11("237", 9, false), "2");
    EXPECT_EQ(modulo11("104", 9, false), "0");
    // Remainder only, and the weights turning back to 2 after the base.
    EXPECT_EQ(modulo11("1900000000002", 7, true), "3");
    EXPECT_EQ(modulo11("0900000000002", 7, true), "1");
    EXPECT_EQ(modulo11("0900000000001", 7, true), "10");
    EXPECT_EQ(modulo11("5555555555", 9, false), "8");
    EXPECT_EQ(modulo11("0", 9, false), "0");
    EXPECT_EQ(modulo11("1", 9, false), "9");
}

TEST(Modulos, PesosFixos)
{
    EXPECT_EQ(CalculaModulo1111Digitos("12345678901"), "10");
    EXPECT_EQ(CalculaModulo1111Digitos("00000000001"), "9");
    // 5 4 3 2 7 6 5 4 3 2 against 0000000001: sum 2, r 2, 11 - 2.
    EXPECT_EQ(CalculaModulo1110Digitos("0000000001"), "9");
    EXPECT_EQ(CalculaModulo1110Digitos("1000000000"), "6");
    EXPECT_EQ(CalculaModulo1110Digitos("0000000000"), "0");
}

TEST(Modulos, RecusamTextoNaoNumerico)
{
    EXPECT_THROW(modulo10("12a"), EvqCobranca);
    EXPECT_THROW(modulo11("1 2", 9, false), EvqCobranca);
    EXPECT_THROW(CalculaModulo1111Digitos("1234567890"), EvqCobranca); // too short
    EXPECT_THROW(CalculaModulo1110Digitos("123456789"), EvqCobranca);
}

TEST(FatorVencimento, AtravesDasViradas)
{
    const std::pair<QDate, const char*> casos[] = {
        {QDate(1997, 10, 7), "0"},        {QDate(2000, 7, 3), "1000"},
        {QDate(2024, 12, 31), "9947"},    {QDate(2025, 2, 21), "9999"},
        {QDate(2025, 2, 22), "1000"},     {QDate(2025, 2, 23), "1001"},
        {QDate(2049, 10, 13), "9999"},    {QDate(2049, 10, 14), "1000"},
        {QDate(2049, 10, 15), "1001"},
    };
    for (const auto& [data, fator] : casos)
        EXPECT_EQ(FatorVencimento(data), fator) << data.toString(Qt::ISODate).toStdString();
}

TEST(FatorVencimento, LeituraEscolheCicloMaisProximoDeHoje)
{
    EXPECT_EQ(DataFatorVencimento("1000", QDate(2025, 3, 1)), QDate(2025, 2, 22));
    EXPECT_EQ(DataFatorVencimento("1000", QDate(2001, 1, 1)), QDate(2000, 7, 3));
    EXPECT_EQ(DataFatorVencimento("9999", QDate(2025, 3, 1)), QDate(2025, 2, 21));
    EXPECT_EQ(DataFatorVencimento("9999", QDate(2049, 1, 1)), QDate(2049, 10, 13));
    EXPECT_EQ(DataFatorVencimento("1001", QDate(2049, 12, 1)), QDate(2049, 10, 15));
    // Every factor written in the current cycle reads back as its own date.
    const QDate hoje(2026, 6, 15);
    for (QDate d = hoje.addDays(-3000); d <= hoje.addDays(3000); d = d.addDays(37))
        EXPECT_EQ(DataFatorVencimento(FatorVencimento(d), hoje), d) << d.toString(Qt::ISODate).toStdString();
    EXPECT_FALSE(DataFatorVencimento("10000", hoje).isValid());
    EXPECT_FALSE(DataFatorVencimento("12a4", hoje).isValid());
}

TEST(Datas, DiasEntreDatasESegundaMenosPrimeira)
{
    EXPECT_EQ(DiasEntreDatas(QDate(2024, 12, 31), QDate(2025, 1, 5)), 5);
    EXPECT_EQ(DiasEntreDatas(QDate(2025, 1, 5), QDate(2024, 12, 31)), -5);
    EXPECT_EQ(FormatarData(QDate(2025, 1, 2), "ddMMyy"), "020125");
    EXPECT_EQ(FormatarData(QDate(), "ddMMyy"), "000000");
}

TEST(Valores, CentavosArredondamParaLongeDoZero)
{
    EXPECT_EQ(ValorEmCentavos(1.005), 101);
    EXPECT_EQ(ValorEmCentavos(1234.56), 123456);
    EXPECT_EQ(ValorEmCentavos(0.125), 13);
    EXPECT_EQ(ValorEmCentavos(-0.125), -13);
    EXPECT_EQ(FormatarValor(10.0, 13), "0000000001000");
}

// ---------------------------------------------------------------------------
// Interleaved 2 of 5

QString larguras(const QString& padrao)
{
    QString s;
    for (QChar c : padrao)
        s += c == u'1' ? u'3' : u'1';
    return s;
}

// Run lengths of the modules zint draws for the same digits.
QString largurasZint(const QByteArray& digitos)
{
    zint_symbol* simbolo = ZBarcode_Create();
    simbolo->symbology = BARCODE_C25INTER;
    EXPECT_LT(ZBarcode_Encode(simbolo, reinterpret_cast<const unsigned char*>(digitos.constData()),
                              static_cast<int>(digitos.size())),
              ZINT_ERROR);
    QString runs;
    int atual = -1, tamanho = 0;
    for (int x = 0; x < simbolo->width; ++x) {
        const int bit = (simbolo->encoded_data[0][x >> 3] >> (x & 7)) & 1;
        if (bit == atual) {
            ++tamanho;
        } else {
            if (atual != -1)
                runs += QString::number(tamanho);
            atual = bit;
            tamanho = 1;
        }
    }
    runs += QString::number(tamanho);
    ZBarcode_Delete(simbolo);
    return runs;
}

TEST(CodigoBarrasI25, PadraoParEImpar)
{
    TvqCobCodBar par;
    par.CodigoBarras = "12";
    // 1 = 10001 (bars), 2 = 01001 (spaces), interleaved.
    EXPECT_EQ(par.CodigoBarrasI25(), "0000" "1001000011" "100");

    TvqCobCodBar impar;
    impar.CodigoBarras = "5";
    // Patterned as "05": 0 = 00110 bars, 5 = 10100 spaces.
    EXPECT_EQ(impar.CodigoBarrasI25(), "0000" "0100111000" "100");

    TvqCobCodBar erro;
    erro.CodigoBarras = "12A4";
    EXPECT_EQ(erro.CodigoBarrasI25(), "Erro");
}

TEST(CodigoBarrasI25, ConfereComZint)
{
    for (const char* digitos : {"34196101600001234561101234567880057123457000", "0123456789", "123", "7"}) {
        TvqCobCodBar cb;
        cb.CodigoBarras = digitos;
        const QString padrao = cb.CodigoBarrasI25();
        const QByteArray entrada = strlen(digitos) % 2 ? QByteArray("0") + digitos : QByteArray(digitos);
        EXPECT_EQ(larguras(padrao), largurasZint(entrada)) << digitos;
    }
    // 44 digits: 4 + 44 * 9 + 5 = 405 pixels at 1 and 3 pixels per element.
    TvqCobCodBar cb;
    cb.CodigoBarras = "34196101600001234561101234567880057123457000";
    int pixels = 0;
    for (QChar c : cb.CodigoBarrasI25())
        pixels += c == u'1' ? 3 : 1;
    EXPECT_EQ(pixels, 405);
}

TEST(LinhaDigitavel, FormaDe54Caracteres)
{
    TvqCobCodBar cb;
    cb.CodigoBarras = "23792994700000100003381190000000000200123450";
    const QString linha = cb.LinhaDigitavel();
    EXPECT_EQ(linha, "23793.38110 90000.000001 02001.234505 2 99470000010000");
    ASSERT_EQ(linha.size(), 54);
    for (int i : {5, 17, 30})
        EXPECT_EQ(linha.at(i), u'.') << i;
    for (int i : {11, 24, 37, 39})
        EXPECT_EQ(linha.at(i), u' ') << i;
}

} // namespace
