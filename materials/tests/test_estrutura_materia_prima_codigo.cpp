// The range a material structure filter covers, checked against the order
// in which the database itself sorts the stored codes.
#include "materials/estrutura_materia_prima_codigo.h"

#include "tests/support/modulo_teste.h"

#include <gtest/gtest.h>

TEST(EstruturaMateriaPrimaCodigo, RangeOfAStructure)
{
    const struct {
        const char* codigo;
        const char* tipo;
        const char* final;
    } casos[] = {
        {"01.  .  .   ", "Sintético", "01.99.99.999"},
        {"01", "", "01.99.99.999"},
        {"01.02.  .   ", "Sintético", "01.02.99.999"},
        {"01.02", "", "01.02.99.999"},
        {"01.02.03.   ", "Sintético", "01.02.03.999"},
        {"01.02.03.004", "Sintético", "01.02.03.004"},
        {"01.02.03.004", "Analítico", "01.02.03.004"},
        // An analytic structure is only itself, whatever level it sits at.
        {"01.02.  .   ", "Analítico", "01.02.  .   "},
    };
    for (const auto& c : casos) {
        const auto faixa = FaixaEstruturaMateriaPrima(QString::fromUtf8(c.codigo), QString::fromUtf8(c.tipo));
        EXPECT_EQ(faixa.first, QString::fromUtf8(c.codigo));
        EXPECT_EQ(faixa.second, QString::fromUtf8(c.final)) << c.codigo << " " << c.tipo;
    }
}

class EstruturaMateriaPrimaNoBanco : public TesteComModulo {};

TEST_P(EstruturaMateriaPrimaNoBanco, RangeCoversTheSubtreeInTheDatabaseOrder)
{
    const char* codigos[][2] = {{"01.  .  .   ", "Sintético"}, {"01.01.  .   ", "Sintético"},
                                {"01.01.01.   ", "Sintético"}, {"01.01.01.001", "Analítico"},
                                {"01.02.  .   ", "Analítico"}, {"01.99.99.999", "Analítico"},
                                {"02.  .  .   ", "Sintético"}, {"02.01.  .   ", "Analítico"}};
    for (const auto& c : codigos)
        executar(QStringLiteral("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) "
                                "VALUES (:E, :C, :C, :T, '1')"),
                 {{"E", EmpresaAtual}, {"C", QString::fromUtf8(c[0])}, {"T", QString::fromUtf8(c[1])}});
    const auto cobertos = [&](const QString& codigo) {
        db::Transaction tr(banco);
        const auto faixa = FaixaEstruturaMateriaPrimaCadastrada(tr, EmpresaAtual, codigo);
        db::Query q(tr, QStringLiteral("SELECT CADASTRO FROM ESTRUTURA_MATERIA_PRIMA WHERE EMPRESA = :E AND CADASTRO "
                                       "BETWEEN :I AND :F ORDER BY CADASTRO"));
        q.setInt("E", EmpresaAtual);
        q.setString("I", faixa.first);
        q.setString("F", faixa.second);
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next())
            r << q.field(0).asString();
        return r;
    };
    EXPECT_EQ(cobertos(QStringLiteral("01.  .  .   ")),
              (QStringList{"01.  .  .   ", "01.01.  .   ", "01.01.01.   ", "01.01.01.001", "01.02.  .   ",
                           "01.99.99.999"}));
    EXPECT_EQ(cobertos(QStringLiteral("01.01.  .   ")),
              (QStringList{"01.01.  .   ", "01.01.01.   ", "01.01.01.001"}));
    EXPECT_EQ(cobertos(QStringLiteral("01.01.01.   ")), (QStringList{"01.01.01.   ", "01.01.01.001"}));
    EXPECT_EQ(cobertos(QStringLiteral("01.02.  .   ")), QStringList{"01.02.  .   "});
    EXPECT_EQ(cobertos(QStringLiteral("02.  .  .   ")), (QStringList{"02.  .  .   ", "02.01.  .   "}));
}

KELMARIS_ON_BOTH_ENGINES(EstruturaMateriaPrimaNoBanco);
