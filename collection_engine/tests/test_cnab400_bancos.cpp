// Check digits, barcode free fields and boleto boxes of the CNAB 400 banks
// 021, 033, 275, 291, 320, 353, 389, 394, 409, 422, 479 and 745.
#include "collection_engine/vqCob021.h"

#include "fixtura_cobranca.h"

#include <functional>

namespace bancos400 {

using Ajuste = std::function<void(TvqTitulo&)>;

// The fixture's title (agency 1234-5, account 67890-1, beneficiary code
// 445566-7) of a bank with a nosso número, due 31/03/2025, 150.25.
TvqTitulo titulo(const char* banco, const char* nossoNumero, const Ajuste& ajuste = {})
{
    TvqTitulo t = fixtura::Titulo(banco, nossoNumero, 150.25);
    if (ajuste)
        ajuste(t);
    return t;
}

struct Exemplo {
    const char* caso;
    const char* banco;
    const char* nossoNumero;
    Ajuste ajuste;
    const char* digito;
    const char* campoLivre;
    // Whole barcode, where it was worked out apart from the engine.
    const char* codigoBarras;
};

const Ajuste kCedente1234_5 = [](TvqTitulo& t) {
    t.Cedente.CodigoCedente = "1234";
    t.Cedente.DigitoCodigoCedente = "5";
};
const Ajuste kAgencia123 = [](TvqTitulo& t) { t.Cedente.ContaBancaria.CodigoAgencia = "123"; };

// Expected values worked out by hand and apart from the engine's routines.
const Exemplo kExemplos[] = {
    // The key's modulo-10 digit is 4; with it the modulo-11 remainder is 1,
    // so the first digit goes up to 5 and the second is counted again: 8.
    {"021 primeiro dígito elevado", "021", "4", {}, "34", "0000000400000067890202158",
     "02196103700000150250000000400000067890202158"},
    {"021 dois dígitos", "021", "12345678", {}, "90", nullptr, nullptr},
    // The title's digit (the "dígitão") stands at position 12 of the free field.
    {"275 dígitão", "275", "123", {}, "2", "1234006789020000000000123", "27591103700000150251234006789020000000000123"},
    {"291", "291", "123", kAgencia123, "6", "1230445566000000000012317", "29191103700000150251230445566000000000012317"},
    {"033 como 291", "033", "123", kAgencia123, "6", "1230445566000000000012317", nullptr},
    {"320 código 1234-5, nosso número 42", "320", "42", kCedente1234_5, "6", "5001234500000000000000042",
     "32098103700000150255001234500000000000000042"},
    {"394 como 320", "394", "42", kCedente1234_5, "6", "5001234500000000000000042", nullptr},
    {"409 como 320", "409", "42", kCedente1234_5, "6", "5001234500000000000000042", nullptr},
    {"745 como 320", "745", "42", kCedente1234_5, "6", "5001234500000000000000042", nullptr},
    {"353", "353", "2345678", {}, "7", "1234000678902345678700000", "35398103700000150251234000678902345678700000"},
    {"389", "389", "123", {}, "0", "1234000000012300004455662", "38995103700000150251234000000012300004455662"},
    {"422", "422", "123", {}, "6", "7123400044556670000001232", "42291103700000150257123400044556670000001232"},
    {"479", "479", "123", {}, "6", "0004455660000000000001239", "47995103700000150250004455660000000000001239"},
};

TEST(Bancos400, DigitoCampoLivreECodigoDeBarras)
{
    for (const Exemplo& e : kExemplos) {
        SCOPED_TRACE(e.caso);
        const TvqTitulo t = titulo(e.banco, e.nossoNumero, e.ajuste);
        EXPECT_EQ(t.DigitoNossoNumero(), e.digito);
        if (!e.campoLivre)
            continue;
        const TvqCobCodBar cb = t.CodigoBarrasTitulo();
        ASSERT_EQ(cb.CodigoBarras.size(), 44);
        EXPECT_EQ(cb.CodigoBarras.mid(19), e.campoLivre);
        EXPECT_EQ(cb.CodigoBarras.at(4).unicode() - '0', verificacao::digitoGeral(cb.CodigoBarras));
        if (e.codigoBarras)
            EXPECT_EQ(cb.CodigoBarras, e.codigoBarras);
        const QString linha = cb.LinhaDigitavel();
        ASSERT_EQ(linha.size(), 54);
        const QString digitos = QString(linha).remove(u'.').remove(u' ');
        EXPECT_EQ(digitos.at(9).unicode() - '0', verificacao::digitoCampo(digitos.left(9)));
        EXPECT_EQ(digitos.at(20).unicode() - '0', verificacao::digitoCampo(digitos.mid(10, 10)));
    }
}

TEST(Bancos400, Banco021DuploDigito)
{
    TvqBanco021 b;
    const QString chave = "00000004000000678902021";
    EXPECT_EQ(b.CalcularDigitoModulo10(chave), "4");
    int primeiro = 4;
    EXPECT_EQ(b.CalcularDigitoModulo11(chave, primeiro), "8");
    EXPECT_EQ(primeiro, 5);
    EXPECT_EQ(b.CalcularDuploDigito(chave), "58");
    // 9 raised becomes 0: this key's modulo-10 digit is 9 and leaves
    // remainder 1; with 0 the remainder is 5, the second digit 6.
    EXPECT_EQ(b.CalcularDuploDigito("00000173000000678902021"), "06");
    // Products above 9 count less 9: 9 × 2 = 18 counts 9.
    EXPECT_EQ(b.CalcularDigitoModulo10("9"), "1");
    EXPECT_EQ(b.CalcularDigitoModulo10("19"), "0");
}

TEST(Bancos400, Banco353GuardaSeteDigitos)
{
    // The digit and the box take the last seven digits of the number; the
    // barcode refuses it, as it would otherwise be another title's.
    TvqTitulo t = titulo("353", "12345678");
    EXPECT_EQ(t.DigitoNossoNumero(), titulo("353", "2345678").DigitoNossoNumero());
    QString ag, nn, cart, esp;
    ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
    EXPECT_EQ(nn, "2345678-7");
    try {
        t.CodigoBarrasTitulo();
        FAIL();
    } catch (const EvqCobranca& e) {
        EXPECT_TRUE(e.Mensagem().contains("campo nosso número")) << e.what();
    }
}

// Each number of a free field takes as many digits as its positions: zeros on
// the left may drop, one significant digit more is refused naming the field.
struct CampoNumerico {
    const char* banco;
    const char* nomeCampo;
    std::function<void(TvqTitulo&, const QString&)> ajustar;
    const char* maior; // the widest value the field takes
};

const auto kNossoNumero = [](TvqTitulo& t, const QString& v) { t.NossoNumero = v; };
const auto kAgencia = [](TvqTitulo& t, const QString& v) { t.Cedente.ContaBancaria.CodigoAgencia = v; };
const auto kConta = [](TvqTitulo& t, const QString& v) { t.Cedente.ContaBancaria.NumeroConta = v; };
const auto kCodigo = [](TvqTitulo& t, const QString& v) {
    t.Cedente.CodigoCedente = v;
    t.Cedente.DigitoCodigoCedente.clear();
};

const CampoNumerico kCampos[] = {
    {"021", "nosso número", kNossoNumero, "12345678"},       {"021", "conta", kConta, "12345678901"},
    {"275", "nosso número", kNossoNumero, "1234567890123"},  {"275", "agência", kAgencia, "1234"},
    {"275", "conta", kConta, "1234567"},                     {"291", "agência", kAgencia, "123"},
    {"291", "código do cedente", kCodigo, "1234567"},        {"291", "nosso número", kNossoNumero, "1234567890123"},
    {"320", "código do cedente", kCodigo, "1234567"},        {"320", "nosso número", kNossoNumero, "123456789012345"},
    {"353", "agência", kAgencia, "1234"},                    {"353", "conta", kConta, "12345678"},
    {"353", "nosso número", kNossoNumero, "1234567"},        {"389", "nosso número", kNossoNumero, "1234567890"},
    {"389", "código do cedente", kCodigo, "123456789"},      {"422", "código do cedente", kCodigo, "1234567890"},
    {"422", "nosso número", kNossoNumero, "123456789"},      {"479", "código do cedente", kCodigo, "123456789"},
    {"479", "nosso número", kNossoNumero, "123456789012345"},
};

TEST(Bancos400, NumeroMaiorQueOCampoLivreRecusado)
{
    for (const CampoNumerico& c : kCampos) {
        SCOPED_TRACE(std::string(c.banco) + ": " + c.nomeCampo);
        // Bank 291's agency has three digits.
        TvqTitulo t = titulo(c.banco, "1", QByteArray(c.banco) == "291" ? kAgencia123 : Ajuste());
        c.ajustar(t, QString::fromUtf8(c.maior));
        const QString codigo = t.CodigoBarrasTitulo().CodigoBarras;
        EXPECT_EQ(codigo.size(), 44);
        c.ajustar(t, QStringLiteral("0") + QString::fromUtf8(c.maior));
        EXPECT_EQ(t.CodigoBarrasTitulo().CodigoBarras, codigo);
        c.ajustar(t, QStringLiteral("9") + QString::fromUtf8(c.maior));
        try {
            t.CodigoBarrasTitulo();
            ADD_FAILURE() << "aceitou um dígito a mais";
        } catch (const EvqCobranca& e) {
            EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("campo %1 ").arg(QString::fromUtf8(c.nomeCampo))))
                << e.what();
        }
    }
}

struct Quadros {
    const char* banco;
    const char* nome;
    const char* agenciaCodigo;
    const char* nossoNumero;
    const char* carteira;
    const char* especie;
};

// Nosso número 123, carteira "2" and the fixture's accounts.
const Quadros kQuadros[] = {
    {"021", "BANESTES", "1234/00000445566-7", "00000123-60", "2", ""},
    {"033", "BANESPA", "234/445566-7", "0000123-6", "2  ", ""},
    {"275", "Banco Real S.A.", "1234/0067890-1", "000000000000123-2", "2", ""},
    {"291", "BCN", "234/445566-7", "0000123-6", "2  ", ""},
    {"320", "BICBANCO", "1234/445566", "000000000000123-6", "2  ", ""},
    {"353", "Banco Santander", "1234/00067890-1", "0000123-6", "2  ", ""},
    {"389", "Banco Mercantil Brasil", "1234 / 000445566", "00000001230", "2  ", ""},
    {"394", "BMC", "1234/445566", "000000000000123-6", "2  ", ""},
    {"409", "UNIBANCO", "1234/445566", "000000000000123-6", "2  ", ""},
    {"422", "Banco Safra", "1234/445566", "000000123-6", "2", ""},
    {"479", "Bank Boston", "1234/445566-7", "00000000000123-6", "2  ", ""},
    {"745", "CITIBANK", "1234/445566", "000000000000123-6", "2  ", ""},
};

TEST(Bancos400, NomeEQuadrosDoBoleto)
{
    for (const Quadros& q : kQuadros) {
        SCOPED_TRACE(q.banco);
        TvqTitulo t = titulo(q.banco, "123", [](TvqTitulo& t) { t.Carteira = "2"; });
        EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Nome(), QString::fromUtf8(q.nome));
        QString ag = "?", nn = "?", cart = "?", esp = "?";
        ASSERT_TRUE(t.FormatarBoleto(ag, nn, cart, esp));
        EXPECT_EQ(ag, q.agenciaCodigo);
        EXPECT_EQ(nn, q.nossoNumero);
        EXPECT_EQ(cart, q.carteira);
        EXPECT_EQ(esp, q.especie);
    }
}

} // namespace bancos400
