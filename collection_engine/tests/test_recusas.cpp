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
    TvqDado dado;          // the title's data the refusal is about, for the caller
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

using D = TvqDado;
const auto banco104 = [](const char* carteira) { return [carteira] { return doBanco("104", carteira, "1"); }; };
const auto banco237 = [] { return doBanco("237", "19", "1"); };
const auto banco341 = [] { return doBanco("341", "110", "1"); };

const CampoDoBanco kCampos[] = {
    {"001", "convênio 6", titulo001, "nosso número", kNossoNumero, "12345600042", D::NossoNumero},
    {"001", "convênio 6", titulo001, "agência", kAgencia, "4321", D::Agencia},
    // Bank 001's free field holds the beneficiary's code where it says "conta".
    {"001", "convênio 6", titulo001, "conta", kCodigoCedente, "12345678", D::CodigoCedente},
    {"001", "carteira livre", [] { TvqTitulo t = titulo001(); t.Carteira = "19"; return t; }, "nosso número",
     kNossoNumero, "12345678901", D::NossoNumero},
    {"104", "carteira 14", banco104("14"), "nosso número", kNossoNumero, "123456789012345", D::NossoNumero},
    {"104", "carteira 14", banco104("14"), "código do cedente", kCodigoCedente, "123456", D::CodigoCedente},
    {"104", "carteira 12", banco104("12"), "nosso número", kNossoNumero, "123456789", D::NossoNumero},
    {"104", "carteira 12", banco104("12"), "agência", kAgencia, "4321", D::Agencia},
    {"104", "carteira 11", banco104("11"), "nosso número", kNossoNumero, "12345678", D::NossoNumero},
    {"104", "carteira 11", banco104("11"), "código do cedente", kCodigoCedente, "12345678", D::CodigoCedente},
    {"104", "outra carteira", banco104("2"), "nosso número", kNossoNumero, "1234567890", D::NossoNumero},
    {"104", "outra carteira", banco104("2"), "carteira", kCarteira, "123", D::Carteira},
    {"237", "", banco237, "nosso número", kNossoNumero, "12345678901", D::NossoNumero},
    {"237", "", banco237, "conta", kConta, "1234567", D::Conta},
    {"237", "", banco237, "carteira", kCarteira, "19", D::Carteira},
    {"237", "", banco237, "agência", kAgencia, "3381", D::Agencia},
    {"341", "", banco341, "nosso número", kNossoNumero, "12345678", D::NossoNumero},
    {"341", "", banco341, "conta", kConta, "12345", D::Conta},
    {"341", "", banco341, "carteira", kCarteira, "110", D::Carteira},
    {"085", "", titulo085, "nosso número", kNossoNumero, "12345678901234567", D::NossoNumero},
    {"085", "", titulo085, "convênio", kConvenio, "123456", D::Convenio},
    {"756", "", titulo756, "nosso número", kNossoNumero, "1234567", D::NossoNumero},
    {"756", "", titulo756, "código do cedente", kCodigoCedente, "123456", D::CodigoCedente},
    {"756", "", titulo756, "agência", kAgencia, "4321", D::Agencia},
    // Data no setup of the beneficiary gives: the refusal names none.
    {"756", "", titulo756, "modalidade da carteira", [](TvqTitulo& t, const QString& v) { t.CarteiraCodigo = v; }, "01",
     D::Nenhum},
    {"756", "", titulo756, "parcela", [](TvqTitulo& t, const QString& v) { t.NumeroParcela = v; }, "123", D::Nenhum},
    {"756", "", titulo756, "dígito do código do cedente",
     [](TvqTitulo& t, const QString& v) { t.Cedente.DigitoCodigoCedente = v; }, "7", D::DigitoCodigoCedente},
    {"399", "", titulo399, "convênio", kConvenio, "12345", D::Convenio},
    {"399", "", titulo399, "nosso número", kNossoNumero, "12345", D::NossoNumero},
    {"399", "", titulo399, "conta", kConta, "12345", D::Conta},
    {"399", "", titulo399, "dígito da conta",
     [](TvqTitulo& t, const QString& v) { t.Cedente.ContaBancaria.DigitoConta = v; }, "12", D::DigitoConta},
};

using fixtura::mensagemDe;

QList<TvqDado> dadosDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EvqCobranca& e) {
        return e.Dados();
    }
    ADD_FAILURE() << "nada levantado";
    return {};
}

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
        // And tells the caller which of the title's data it is about.
        EXPECT_EQ(dadosDe([&t] { t.CodigoBarrasTitulo(); }),
                  c.dado == D::Nenhum ? QList<TvqDado>{} : QList<TvqDado>{c.dado});
    }
}

// Refusals of a value that only another of the beneficiary's data can explain
// name both.
TEST(RecusasDoNucleo, RecusasDeDoisDadosNomeiamAmbos)
{
    // Bank 748's post is the carteira, and the agency digit must agree with it.
    TvqTitulo sicredi = doBanco("748", "07", "12345");
    sicredi.Cedente.ContaBancaria.DigitoAgencia = "08";
    EXPECT_TRUE(mensagemDe([&sicredi] { sicredi.CodigoBarrasTitulo(); }).contains("posto"));
    EXPECT_EQ(dadosDe([&sicredi] { sicredi.CodigoBarrasTitulo(); }), (QList<TvqDado>{D::Carteira, D::DigitoAgencia}));
    sicredi.Cedente.ContaBancaria.DigitoAgencia = "07";
    EXPECT_EQ(sicredi.CodigoBarrasTitulo().CodigoBarras.size(), 44);

    // Bank 001's nosso número starts with the convênio.
    TvqTitulo bb = titulo001();
    bb.NossoNumero = "65432100042";
    EXPECT_TRUE(mensagemDe([&bb] { bb.CodigoBarrasTitulo(); }).contains("não começa pelo convênio 123456"));
    EXPECT_EQ(dadosDe([&bb] { bb.CodigoBarrasTitulo(); }), (QList<TvqDado>{D::Convenio, D::NossoNumero}));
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
