// Structure codes: stored form, levels, the nodes above a code and the full
// description, and the prompt that puts the dots in while a code is typed.
#include "frames/uconsulta.h"
#include "products/estrutura_codigo.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

struct CasoEstrutura {
    const char* digitado;
    const char* armazenado;
    int nivel;
    QStringList acima;     // ancestors, top first
    const char* prefixo;   // what the codes below start with
};

TEST(EstruturaCodigo, StoredFormLevelsAncestorsAndDescendants)
{
    const CasoEstrutura casos[] = {
        {"01", "01.  .  .   ", 1, {}, "01."},
        {"0102", "01.02.  .   ", 2, {"01.  .  .   "}, "01.02."},
        {"010203", "01.02.03.   ", 3, {"01.  .  .   ", "01.02.  .   "}, "01.02.03."},
        {"010203004", "01.02.03.004", 4, {"01.  .  .   ", "01.02.  .   ", "01.02.03.   "}, ""},
        {"01.02", "01.02.  .   ", 2, {"01.  .  .   "}, "01.02."},
        {"01.02.03.004", "01.02.03.004", 4, {"01.  .  .   ", "01.02.  .   ", "01.02.03.   "}, ""},
        {"01.__.__.___", "01.  .  .   ", 1, {}, "01."},
        // Groups not filled from the left: the level is the last group filled
        // and an empty level above adds no node.
        {"01..03", "01.  .03.   ", 3, {"01.  .  .   "}, "01.  .03."},
        {"0102030045", "01.02.03.004", 4, {"01.  .  .   ", "01.02.  .   ", "01.02.03.   "}, ""},
        {"", "", 0, {}, ""},
    };
    for (const CasoEstrutura& c : casos) {
        SCOPED_TRACE(c.digitado);
        const QString codigo = CodigoEstruturaArmazenado(QString::fromUtf8(c.digitado));
        EXPECT_EQ(codigo, QString::fromUtf8(c.armazenado));
        EXPECT_EQ(NivelEstrutura(codigo), c.nivel);
        EXPECT_EQ(AncestraisEstrutura(codigo), c.acima);
        EXPECT_EQ(PrefixoDescendentesEstrutura(codigo), QString::fromUtf8(c.prefixo));
    }
}

TEST(EstruturaCodigo, FullDescriptionJoinsTheNodesFound)
{
    const QMap<QString, QString> nos{{"01.  .  .   ", "METAIS"},
                                     {"01.02.  .   ", "CHAPAS"},
                                     {"01.02.03.   ", "ACO"},
                                     {"01.02.03.004", "ACO 1020"}};
    // The database ignores trailing blanks; the lookup here does too.
    const auto descricao = [&nos](const QString& codigo) -> std::optional<QString> {
        for (auto it = nos.cbegin(); it != nos.cend(); ++it)
            if (it.key().trimmed() == codigo.trimmed())
                return it.value();
        return std::nullopt;
    };
    EXPECT_EQ(DescricaoCompletaEstrutura("01.02.03.004", descricao), "METAIS / CHAPAS / ACO / ACO 1020");
    // Levels 1 to 3 each end with the separator.
    EXPECT_EQ(DescricaoCompletaEstrutura("01.02.03.   ", descricao), "METAIS / CHAPAS / ACO / ");
    EXPECT_EQ(DescricaoCompletaEstrutura("01.  .  .   ", descricao), "METAIS / ");
    // A missing level adds nothing.
    EXPECT_EQ(DescricaoCompletaEstrutura("01.09.03.004", descricao), "METAIS / ");
    EXPECT_EQ(DescricaoCompletaEstrutura("02.02.03.004", descricao), "");
}

TEST(EstruturaCodigo, PromptAddsTheDotsWhileTyping)
{
    QString texto;
    for (const QChar c : QStringLiteral("010203"))
        ASSERT_TRUE(AplicarTeclaPesquisa(texto, c, QStringLiteral("estrutura")));
    EXPECT_EQ(texto, "01.02.03");
    EXPECT_EQ(CodigoEstruturaArmazenado(texto), "01.02.03.   ");
    // Letters are refused; in free-text mode the user types the dots.
    EXPECT_FALSE(AplicarTeclaPesquisa(texto, QLatin1Char('A'), QStringLiteral("estrutura")));
    QString livre;
    for (const QChar c : QStringLiteral("0102"))
        AplicarTeclaPesquisa(livre, c, QStringLiteral("n"));
    EXPECT_EQ(livre, "0102");
}

} // namespace
