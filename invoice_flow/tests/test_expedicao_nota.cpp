// Shipping papers, rules without a screen: label counts (a half to the even
// number), volume ranges and their numbering, the receipt's words lines and
// the columns of the notice's summary.
#include "invoice_flow/expedicao_nota.h"

#include "services/funcoes_texto.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

TEST(ExpedicaoNota, EtiquetasPorQuantidadeMeioParaOPar)
{
    const struct {
        double quantidade;
        int etiquetas;
    } casos[] = {{3, 3}, {2.5, 2}, {3.5, 4}, {0, 0}, {0.5, 0}, {1.5, 2}, {2.6, 3}, {2.4, 2}, {-1, 0},
                 // a sum the double holds just off the half still counts as the half
                 {0.1 + 0.2 + 2.2, 2}};
    for (const auto& c : casos)
        EXPECT_EQ(QuantidadeEtiquetas(c.quantidade), c.etiquetas) << c.quantidade;
}

TEST(ExpedicaoNota, FaixaDeVolumesENumeracao)
{
    EXPECT_EQ(NumerosVolumesEtiqueta(4, 6), (QList<int>{4, 5, 6}));
    EXPECT_EQ(NumerosVolumesEtiqueta(1, 1), (QList<int>{1}));
    EXPECT_TRUE(NumerosVolumesEtiqueta(6, 4).isEmpty());
    // Each end rounded as the label counts are.
    EXPECT_EQ(NumerosVolumesEtiqueta(1.5, 3.5), (QList<int>{2, 3, 4}));
    EXPECT_EQ(NumeracaoVolume(4, 10), QStringLiteral("4/10"));
    EXPECT_EQ(NumeracaoVolume(1, 2.5), QStringLiteral("1/2,500"));
}

TEST(ExpedicaoNota, LinhasPorExtensoDoRecibo)
{
    const QString par = QStringLiteral(" *");
    // A short first line (44 or less) takes 45 - L pairs; a short second line 74 - L.
    const QString curto(20, QLatin1Char('a'));
    LinhasExtenso l = LinhasExtensoRecibo(curto);
    EXPECT_EQ(l.linha1, curto + par.repeated(25));
    EXPECT_EQ(l.linha2, par.repeated(74));
    // Between 45 and 71 characters the first line stays as it is.
    const QString medio(50, QLatin1Char('b'));
    l = LinhasExtensoRecibo(medio);
    EXPECT_EQ(l.linha1, medio);
    // Past 72 the rest goes to the second line, up to character 189.
    const QString longo = QString(72, QLatin1Char('c')) + QString(28, QLatin1Char('d'));
    l = LinhasExtensoRecibo(longo);
    EXPECT_EQ(l.linha1, QString(72, QLatin1Char('c')));
    EXPECT_EQ(l.linha2, QString(28, QLatin1Char('d')) + par.repeated(46));
    const QString cheio = QString(72, QLatin1Char('e')) + QString(130, QLatin1Char('f'));
    l = LinhasExtensoRecibo(cheio);
    EXPECT_EQ(l.linha2, QString(117, QLatin1Char('f')));
}

TEST(ExpedicaoNota, ExtensoDe150ZeroEForaDoIntervalo)
{
    testsupport::ScriptedDialogs d;
    const QString palavras = EscreverValorExtenso(150);
    ASSERT_FALSE(palavras.isEmpty());
    ASSERT_LE(palavras.size(), 44);
    LinhasExtenso l = LinhasExtensoRecibo(palavras);
    EXPECT_TRUE(l.linha1.startsWith(palavras));
    EXPECT_EQ(l.linha1.size(), palavras.size() + 2 * (45 - palavras.size()));
    EXPECT_EQ(l.linha2, QStringLiteral(" *").repeated(74));

    // Zero has no words; out of range is told and has none either.
    l = LinhasExtensoRecibo(EscreverValorExtenso(0));
    EXPECT_EQ(l.linha1, QStringLiteral(" *").repeated(45));
    EXPECT_TRUE(d.shown().empty());
    d.answerOk();
    l = LinhasExtensoRecibo(EscreverValorExtenso(-1));
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O valor está fora do intervalo permitido.")));
    EXPECT_EQ(l.linha1, QStringLiteral(" *").repeated(45));
    EXPECT_EQ(l.linha2, QStringLiteral(" *").repeated(74));
}

TEST(ExpedicaoNota, ResumoEmTresColunasNoveNoveEORestante)
{
    QList<int> colunas;
    for (int i = 0; i < 22; ++i)
        colunas << ColunaResumoReferencia(i);
    EXPECT_EQ(colunas.count(0), 9);
    EXPECT_EQ(colunas.count(1), 9);
    EXPECT_EQ(colunas.count(2), 4);
    EXPECT_EQ(colunas.indexOf(1), 9);
    EXPECT_EQ(colunas.indexOf(2), 18);
}
