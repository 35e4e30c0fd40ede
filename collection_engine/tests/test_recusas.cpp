// The engine's refusals, tried as a bank would: numbers that do not fit the
// barcode, titles without a due date or due before the factor's base date,
// digitable lines of codes that are not whole.
#include "collection_engine/vqCobranca.h"

#include "fixtura_cobranca.h"
#include "verificacao.h"

#include <gtest/gtest.h>

#include <functional>

namespace recusas {

using Ajuste = std::function<void(TvqTitulo&, const QString&)>;

struct CampoDoBanco {
    const char* banco;
    const char* descricao;
    std::function<TvqTitulo()> base;
    const char* nomeCampo; // as the message names it
    Ajuste ajustar;
    const char* valor;     // the widest value the field takes
};

TvqTitulo doBanco(const char* banco, const char* carteira, const char* nossoNumero)
{
    TvqTitulo t;
    t.Cedente.ContaBancaria.Banco.SetCodigo(banco);
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    t.Cedente.ContaBancaria.DigitoConta = "1";
    t.Cedente.CodigoCedente = "123456";
    t.Cedente.DigitoCodigoCedente = "7";
    t.Carteira = carteira;
    t.NossoNumero = nossoNumero;
    t.DataVencimento = QDate(2025, 3, 31);
    t.ValorDocumento = 10;
    return t;
}

TvqTitulo titulo001()
{
    TvqTitulo t = doBanco("001", "18", "12345600042");
    t.Convenio = "123456";
    return t;
}
TvqTitulo titulo085()
{
    TvqTitulo t = doBanco("085", "01", "12345678901234567");
    t.Convenio = "123456";
    return t;
}
TvqTitulo titulo756()
{
    TvqTitulo t = doBanco("756", "01", "1234567");
    t.CarteiraCodigo = "01";
    t.NumeroParcela = "1";
    return t;
}
TvqTitulo titulo399()
{
    TvqTitulo t = doBanco("399", "CSB", "12345");
    t.Convenio = "12345";
    t.Cedente.ContaBancaria.DigitoConta = "12";
    return t;
}

const Ajuste kNossoNumero = [](TvqTitulo& t, const QString& v) { t.NossoNumero = v; };
const Ajuste kAgencia = [](TvqTitulo& t, const QString& v) { t.Cedente.ContaBancaria.CodigoAgencia = v; };
const Ajuste kConta = [](TvqTitulo& t, const QString& v) { t.Cedente.ContaBancaria.NumeroConta = v; };
const Ajuste kCodigoCedente = [](TvqTitulo& t, const QString& v) { t.Cedente.CodigoCedente = v; };
const Ajuste kConvenio = [](TvqTitulo& t, const QString& v) { t.Convenio = v; };
const Ajuste kCarteira = [](TvqTitulo& t, const QString& v) { t.Carteira = v; };

const CampoDoBanco kCampos[] = {
    {"001", "convênio 6", titulo001, "nosso número", kNossoNumero, "12345600042"},
    {"001", "convênio 6", titulo001, "agência", kAgencia, "4321"},
    {"001", "convênio 6", titulo001, "conta", kCodigoCedente, "12345678"},
    {"001", "carteira livre", [] { TvqTitulo t = titulo001(); t.Carteira = "19"; return t; }, "nosso número",
     kNossoNumero, "12345678901"},
    {"104", "carteira 14", [] { return doBanco("104", "14", "1"); }, "nosso número", kNossoNumero, "123456789012345"},
    {"104", "carteira 14", [] { return doBanco("104", "14", "1"); }, "código do cedente", kCodigoCedente, "123456"},
    {"104", "carteira 12", [] { return doBanco("104", "12", "1"); }, "nosso número", kNossoNumero, "123456789"},
    {"104", "carteira 12", [] { return doBanco("104", "12", "1"); }, "agência", kAgencia, "4321"},
    {"104", "carteira 11", [] { return doBanco("104", "11", "1"); }, "nosso número", kNossoNumero, "12345678"},
    {"104", "carteira 11", [] { return doBanco("104", "11", "1"); }, "código do cedente", kCodigoCedente, "12345678"},
    {"104", "outra carteira", [] { return doBanco("104", "2", "1"); }, "nosso número", kNossoNumero, "1234567890"},
    {"104", "outra carteira", [] { return doBanco("104", "2", "1"); }, "carteira", kCarteira, "123"},
    {"237", "", [] { return doBanco("237", "19", "1"); }, "nosso número", kNossoNumero, "12345678901"},
    {"237", "", [] { return doBanco("237", "19", "1"); }, "conta", kConta, "1234567"},
    {"237", "", [] { return doBanco("237", "19", "1"); }, "carteira", kCarteira, "19"},
    {"237", "", [] { return doBanco("237", "19", "1"); }, "agência", kAgencia, "3381"},
    {"341", "", [] { return doBanco("341", "110", "1"); }, "nosso número", kNossoNumero, "12345678"},
    {"341", "", [] { return doBanco("341", "110", "1"); }, "conta", kConta, "12345"},
    {"341", "", [] { return doBanco("341", "110", "1"); }, "carteira", kCarteira, "110"},
    {"085", "", titulo085, "nosso número", kNossoNumero, "12345678901234567"},
    {"085", "", titulo085, "convênio", kConvenio, "123456"},
    {"756", "", titulo756, "nosso número", kNossoNumero, "1234567"},
    {"756", "", titulo756, "código do cedente", kCodigoCedente, "123456"},
    {"756", "", titulo756, "agência", kAgencia, "4321"},
    {"756", "", titulo756, "modalidade da carteira", [](TvqTitulo& t, const QString& v) { t.CarteiraCodigo = v; }, "01"},
    {"756", "", titulo756, "parcela", [](TvqTitulo& t, const QString& v) { t.NumeroParcela = v; }, "123"},
    {"756", "", titulo756, "dígito do código do cedente",
     [](TvqTitulo& t, const QString& v) { t.Cedente.DigitoCodigoCedente = v; }, "7"},
    {"399", "", titulo399, "convênio", kConvenio, "12345"},
    {"399", "", titulo399, "nosso número", kNossoNumero, "12345"},
    {"399", "", titulo399, "conta", kConta, "12345"},
    {"399", "", titulo399, "dígito da conta",
     [](TvqTitulo& t, const QString& v) { t.Cedente.ContaBancaria.DigitoConta = v; }, "12"},
};

using fixtura::mensagemDe;

TEST(RecusasDoNucleo, CampoUmDigitoMaiorRecusadoComZeroAceito)
{
    for (const CampoDoBanco& c : kCampos) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.descricao + ": " + c.nomeCampo);
        TvqTitulo t = c.base();
        c.ajustar(t, QString::fromUtf8(c.valor));
        const QString codigo = t.CodigoBarrasTitulo().CodigoBarras;
        ASSERT_EQ(codigo.size(), 44);
        EXPECT_EQ(codigo.at(4).unicode() - '0', verificacao::digitoGeral(codigo));

        // A zero on the left changes nothing.
        c.ajustar(t, QStringLiteral("0") + QString::fromUtf8(c.valor));
        EXPECT_EQ(t.CodigoBarrasTitulo().CodigoBarras, codigo);

        // One significant digit more is refused, naming the field.
        c.ajustar(t, QStringLiteral("9") + QString::fromUtf8(c.valor));
        const QString mensagem = mensagemDe([&t] { t.CodigoBarrasTitulo(); });
        EXPECT_TRUE(mensagem.contains(QStringLiteral("campo %1 ").arg(QString::fromUtf8(c.nomeCampo))))
            << mensagem.toStdString();
    }
}

TEST(RecusasDoNucleo, VencimentoAusenteOuAnteriorA1997)
{
    const QDate hoje(2025, 6, 1);
    for (const CampoDoBanco& c : kCampos) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.descricao);
        TvqTitulo t = c.base();
        c.ajustar(t, QString::fromUtf8(c.valor));

        // No due date: the banks' factor 0000, read back as no date.
        t.DataVencimento = QDate();
        const QString codigo = t.CodigoBarrasTitulo().CodigoBarras;
        EXPECT_EQ(codigo.mid(5, 4), "0000");
        EXPECT_FALSE(DataFatorVencimento(codigo.mid(5, 4), hoje).isValid());
        EXPECT_EQ(codigo.at(4).unicode() - '0', verificacao::digitoGeral(codigo));

        t.DataVencimento = QDate(1997, 10, 6);
        EXPECT_TRUE(mensagemDe([&t] { t.CodigoBarrasTitulo(); }).contains("06/10/1997"));

        // The line of a code one digit short is refused, not built.
        TvqCobCodBar curto;
        curto.CodigoBarras = codigo.left(43);
        EXPECT_TRUE(mensagemDe([&curto] { curto.LinhaDigitavel(); }).contains("44 dígitos"));
    }
}

TEST(RecusasDoNucleo, LinhaDigitavelSoDeCodigoInteiro)
{
    TvqCobCodBar cb;
    cb.CodigoBarras = "23792994700000100003381190000000000200123450";
    EXPECT_EQ(cb.LinhaDigitavel().size(), 54);
    for (const char* ruim : {"", "2379299470000010000338119000000000020012345", "2379299470000010000338119000000000020012345A",
                             "237929947000001000033811900000000002001234500"}) {
        cb.CodigoBarras = ruim;
        EXPECT_THROW(cb.LinhaDigitavel(), EvqCobranca) << ruim;
    }
    EXPECT_EQ(FatorVencimento(QDate()), "0");
    EXPECT_FALSE(DataFatorVencimento("0", QDate(2025, 1, 1)).isValid());
    EXPECT_EQ(DataFatorVencimento("0001", QDate(1998, 1, 1)), QDate(1997, 10, 8));
}

} // namespace recusas
