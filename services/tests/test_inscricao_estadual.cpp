// State registrations: the examples published with each state's check-digit
// rule, every one also with its check digit changed.
#include "services/inscricao_estadual.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct Exemplo {
    const char* estado;
    const char* inscricao;
    // Position (from 0, over the digits and the SP "P") of the check digit
    // the refusal case changes; -1 = the last one.
    int posicaoDv = -1;
};

// Valid numbers of every state, in the formats each state uses.
const Exemplo exemplosValidos[] = {
    {"AC", "01.004.823/001-12"},
    {"AL", "24000004-8"},
    {"AP", "03.012.345-9"},          // range with p = 5
    {"AP", "030170011"},             // range with p = 9, d = 1
    {"AM", "99.999.999-0"},
    {"BA", "123456-63"},             // eight digits, modulo 10
    {"BA", "612345-57"},             // eight digits, modulo 11
    {"BA", "1000003-06"},            // nine digits, modulo 10
    {"CE", "06000001-5"},
    {"DF", "07.300001.001-09"},
    {"ES", "99999999-0"},
    {"GO", "10.987.654-7"},
    {"MA", "12.000.038-5"},
    {"MT", "0013000001-9"},          // eleven digits
    {"MT", "130000019"},             // the same number written without its leading zeros
    {"MS", "28.000.000-6"},
    {"MG", "062.307.904/0081"},
    {"PA", "15-999999-5"},
    {"PB", "06000001-5"},
    {"PR", "123.45678-50"},
    {"PE", "0321418-40"},            // current nine-digit register
    {"PE", "18.1.001.0000004-9"},    // older fourteen-digit register
    {"PI", "01234567-9"},
    {"RJ", "99.999.99-3"},
    {"RN", "20.040.040-1"},          // nine digits
    {"RN", "20.0.040.040-0"},        // ten digits
    {"RS", "224/3658792"},
    {"RO", "101.62521-3"},           // before 2000: municipality and five digits
    {"RO", "0000000062521-3"},       // fourteen digits
    {"RR", "24006628-1"},
    {"SC", "251.040.852"},
    {"SP", "110.042.490.114"},
    {"SP", "P-01100424.3/002", 9},   // rural producer: only the ninth digit is a check digit
    {"SP", "p-01100424.3/002", 9},   // lower-case "p" as typed
    {"SE", "27123456-3"},
    {"TO", "29.01.022783-6"},        // eleven digits, kind 01
    {"TO", "29.022783-6"},           // nine digits
};

// The number with the chosen check digit moved on by one.
QString comDvAlterado(const Exemplo& e)
{
    QString limpo;
    for (QChar c : QString::fromUtf8(e.inscricao))
        if (c.isLetterOrNumber())
            limpo += c;
    const qsizetype pos = e.posicaoDv < 0 ? limpo.size() - 1 : e.posicaoDv;
    limpo[pos] = QChar(u'0' + (limpo.at(pos).digitValue() + 1) % 10);
    return limpo;
}

TEST(InscricaoEstadual, AceitaOsExemplosDeCadaEstadoERecusaComDigitoAlterado)
{
    for (const Exemplo& e : exemplosValidos) {
        SCOPED_TRACE(std::string(e.estado) + " " + e.inscricao);
        EXPECT_TRUE(ValidarInscricaoEstadual(QString::fromLatin1(e.estado), QString::fromUtf8(e.inscricao)));
        EXPECT_FALSE(ValidarInscricaoEstadual(QString::fromLatin1(e.estado), comDvAlterado(e)))
            << comDvAlterado(e).toStdString();
    }
}

TEST(InscricaoEstadual, CobreOsVinteESeteEstados)
{
    const QStringList estados = QStringLiteral("AC AL AP AM BA CE DF ES GO MA MT MS MG PA PB PR PE PI RJ RN RS RO RR "
                                               "SC SP SE TO")
                                    .split(QLatin1Char(' '));
    ASSERT_EQ(estados.size(), 27);
    for (const QString& uf : estados) {
        bool temExemplo = false;
        for (const Exemplo& e : exemplosValidos)
            temExemplo = temExemplo || uf == QLatin1String(e.estado);
        EXPECT_TRUE(temExemplo) << uf.toStdString();
    }
}

TEST(InscricaoEstadual, RecusaFormatoEPrefixoErrados)
{
    const struct {
        const char* estado;
        const char* inscricao;
    } recusadas[] = {
        {"AC", "0200482300112"},    // AC begins with 01
        {"AL", "250000048"},        // AL begins with 24
        {"SP", "11004249011"},      // one digit short
        {"SP", "1100424901145"},    // one digit too many
        {"RJ", "999999930"},        // RJ has eight digits
        {"PE", "3214184"},          // neither nine nor fourteen digits
        {"TO", "29040227836"},      // kind 04 does not exist
        {"MG", "062307904008A"},    // a letter
        {"RS", "P224365879"},       // "P" only in São Paulo
        {"SP", "X110042490114"},
        {"SP", "110042490114#"},    // an unexpected character is not a separator
        {"SP", ""},
        {"EX", "110042490114"},     // no such state
        {"", "110042490114"},
    };
    for (const auto& r : recusadas)
        EXPECT_FALSE(ValidarInscricaoEstadual(QString::fromLatin1(r.estado), QString::fromUtf8(r.inscricao)))
            << r.estado << " " << r.inscricao;
}

TEST(InscricaoEstadual, EstadoEmMinusculasESeparadores)
{
    EXPECT_TRUE(ValidarInscricaoEstadual(QStringLiteral(" sp "), QStringLiteral("110 042 490 114")));
    EXPECT_TRUE(ValidarInscricaoEstadual(QStringLiteral("mg"), QStringLiteral("0623079040081")));
}

TEST(InscricaoEstadual, GoiasRestoUmDentroEForaDaFaixa)
{
    // Remainder 1: digit 1 inside 10103105..10119997, 0 outside; 11094402 takes both.
    EXPECT_TRUE(ValidarInscricaoEstadual(QStringLiteral("GO"), QStringLiteral("110944020")));
    EXPECT_TRUE(ValidarInscricaoEstadual(QStringLiteral("GO"), QStringLiteral("110944021")));
}

} // namespace
