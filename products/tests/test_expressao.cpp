// The formula reader: values of well-formed texts in both notations, and an
// error with its place for every text that is not one complete expression.
#include "products/expressao.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

struct CasoValor {
    const char* texto;
    const char* calculado;   // three decimals, "." point
    const char* avaliado;    // screens' notation
};

TEST(Expressao, ValuesInBothNotations)
{
    const CasoValor casos[] = {
        {"2+3*4", "14.000", "14"},
        {"(2+3)*4", "20.000", "20"},
        {"8/4/2", "1.000", "1"},
        {"8/4*2", "4.000", "4"},
        {"8-4-2", "2.000", "2"},
        {"2-3-1", "-2.000", "-2"},
        {"-(2+3)", "-5.000", "-5"},
        {"-2*3", "-6.000", "-6"},
        {"2*-3", "-6.000", "-6"},
        {"--2", "2.000", "2"},
        {"+2", "2.000", "2"},
        {"(5)", "5.000", "5"},
        {"5", "5.000", "5"},
        {"((2))*((3))", "6.000", "6"},
        {" 1 . 5 * 2 ", "3.000", "3"},
        {"1 2", "12.000", "12"},
        {"", "0.000", "0"},
        {"   ", "0.000", "0"},
        {"2,5*2", "5.000", "5"},
        {"1,5*2", "3.000", "3"},
        {"1/4", "0.250", "0,25"},
        {"2/3", "0.667", "0,666666666666667"},
        {"7DIV2", "3.000", "3"},
        {"7MOD2", "1.000", "1"},
        {"7 div 2", "3.000", "3"},
        {"7 d i v 2", "3.000", "3"},
        {"2*7DIV2", "6.000", "6"},          // DIV binds tighter than *
        {"-7 DIV 2", "-3.000", "-3"},       // truncated
        {"-7 MOD 2", "-1.000", "-1"},       // keeps the dividend's sign
        {"7 MOD -2", "1.000", "1"},
        {"6.0 DIV 4", "1.000", "1"},        // a whole value written with decimals
        {"1200.4*1", "1200.400", "1200,4"},
        {"0-0", "0.000", "0"},
        {"-0.0001", "0.000", "-0,0001"},
        {"1000000*1000000", "1000000000000.000", "1000000000000"},
    };
    for (const CasoValor& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(CalcularExpressao(QString::fromUtf8(c.texto), 3), QString::fromUtf8(c.calculado));
        EXPECT_EQ(AvaliarExpressao(QString::fromUtf8(c.texto)), QString::fromUtf8(c.avaliado));
    }
    EXPECT_EQ(CalcularExpressao("2/3", 0), "1");
    EXPECT_EQ(CalcularExpressao("-2/3", 2), "-0.67");
}

struct CasoErro {
    const char* texto;
    int posicao;
    const char* motivo;
};

TEST(Expressao, MalformedTextsAreErrorsWithTheirPlace)
{
    const CasoErro casos[] = {
        {"2^3", 2, "Caractere inválido \"^\"."},
        {"1 + x", 5, "Caractere inválido \"x\"."},
        {"<ALTURA>*2", 1, "Caractere inválido \"<\"."},
        {"(1+2", 1, "Falta o \")\" que fecha este parêntese."},
        {"((2)", 1, "Falta o \")\" que fecha este parêntese."},
        {"2)3", 2, "Parêntese \")\" sem o \"(\" correspondente."},
        {"(1+2))", 6, "Parêntese \")\" sem o \"(\" correspondente."},
        {"2 3x", 4, "Caractere inválido \"x\"."},
        {"7D2", 2, "Caractere inválido \"D\"."},
        {"2(3)", 2, "Caractere inesperado \"(\" após a expressão."},
        {"()", 1, "Parênteses vazios."},
        {"2*()", 3, "Parênteses vazios."},
        {"1.2.3*2", 1, "Número com mais de um separador decimal."},
        {"1,2.3", 1, "Número com mais de um separador decimal."},
        {"1..2", 1, "Número com mais de um separador decimal."},
        {"5.", 1, "Número sem algarismo após o separador decimal."},
        {".5", 1, "Número sem algarismo antes do separador decimal."},
        {"2+", 3, "Expressão incompleta: falta um valor no final."},
        {"-", 2, "Expressão incompleta: falta um valor no final."},
        {"2**3", 3, "Falta um valor antes do operador."},
        {"DIV 2", 1, "Falta um valor antes do operador."},
        {"(+)", 3, "Falta um valor antes do \")\"."},
        {"1/0", 2, "Divisão por zero."},
        {"0/0", 2, "Divisão por zero."},
        {"1/(2-2)", 2, "Divisão por zero."},
        {"7 DIV 0", 3, "Divisão por zero."},
        {"7 MOD 0", 3, "Divisão por zero."},
        {"7,5 DIV 2", 5, "DIV e MOD aceitam apenas números inteiros."},
        {"7 MOD 0.5", 3, "DIV e MOD aceitam apenas números inteiros."},
        {"1\t+2", 2, "Caractere inválido \"\t\"."},
    };
    for (const CasoErro& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString texto = QString::fromUtf8(c.texto);
        try {
            ValorExpressao(texto);
            ADD_FAILURE() << "no error";
        } catch (const ErroExpressao& erro) {
            EXPECT_EQ(erro.posicao(), c.posicao);
            EXPECT_EQ(erro.motivo(), QString::fromUtf8(c.motivo));
            EXPECT_TRUE(erro.mensagem().contains(QStringLiteral("(posição %1)").arg(c.posicao)));
        }
        // Both entry points raise it: no number comes out of a bad text.
        EXPECT_THROW(CalcularExpressao(texto, 3), ErroExpressao);
        EXPECT_THROW(AvaliarExpressao(texto), ErroExpressao);
    }
}

TEST(Expressao, OutOfRangeAndDeepNestingAreErrorsNotCrashes)
{
    const QString grande = QStringLiteral("9").repeated(400);
    EXPECT_THROW(ValorExpressao(grande), ErroExpressao);
    EXPECT_THROW(ValorExpressao(QStringLiteral("1%1*1%1").arg(QStringLiteral("0").repeated(300))), ErroExpressao);
    EXPECT_THROW(ValorExpressao(QStringLiteral("99999999999999999999 DIV 2")), ErroExpressao);
    EXPECT_THROW(ValorExpressao(QStringLiteral("(").repeated(100000) + "1"), ErroExpressao);
    EXPECT_THROW(ValorExpressao(QStringLiteral("-").repeated(100000) + "1"), ErroExpressao);
    EXPECT_EQ(ValorExpressao(QStringLiteral("(").repeated(50) + "1" + QStringLiteral(")").repeated(50)), 1.0);
}

// Any text over the formula alphabet gives a finite value or a reader error,
// and the two notations always agree on the value.
TEST(Expressao, RandomTextsGiveAValueOrAnError)
{
    const QString alfabeto = QStringLiteral("0123456789.,+-*/() DIVMODdivmodx^<>");
    QRandomGenerator gerador(20261213);
    int valores = 0;
    int erros = 0;
    for (int i = 0; i < 20000; ++i) {
        QString texto;
        const int tamanho = gerador.bounded(1, 16);
        for (int j = 0; j < tamanho; ++j)
            texto.append(alfabeto.at(gerador.bounded(alfabeto.size())));
        SCOPED_TRACE(texto.toStdString());
        try {
            const double valor = ValorExpressao(texto);
            ASSERT_TRUE(std::isfinite(valor));
            const double lido = QString(AvaliarExpressao(texto)).replace(',', '.').toDouble();
            EXPECT_NEAR(lido, valor, std::fabs(valor) * 1e-14 + 1e-300);
            ++valores;
        } catch (const ErroExpressao& erro) {
            EXPECT_GE(erro.posicao(), 1);
            EXPECT_LE(erro.posicao(), texto.size() + 1);
            EXPECT_FALSE(erro.motivo().isEmpty());
            ++erros;
        }
    }
    EXPECT_GT(valores, 0);
    EXPECT_GT(erros, 0);
}

} // namespace
