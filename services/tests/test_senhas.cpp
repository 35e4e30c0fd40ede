#include "services/funcoes_arquivo.h"
#include "services/senhas.h"

#include <gtest/gtest.h>

#include <crypt.h>

TEST(Senhas, HashOfTheUpperCasedPassword)
{
    const QString h = GerarHashSenha("segredo1");
    EXPECT_TRUE(SenhaEmHash(h));
    EXPECT_NE(h, GerarHashSenha("segredo1")); // salted
    EXPECT_EQ(ConferirSenha("SEGREDO1", h), ConferenciaSenha::Aceita);
    EXPECT_EQ(ConferirSenha("SEGREDO2", h), ConferenciaSenha::Recusada);
    EXPECT_EQ(ConferirSenha("", h), ConferenciaSenha::Recusada);
    EXPECT_FALSE(h.contains("SEGREDO1"));
}

TEST(Senhas, OldStoredValues)
{
    struct Caso {
        const char* digitada;
        QString armazenada;
        ConferenciaSenha esperado;
    };
    const Caso casos[] = {
        {"ABC123", CodificarBase64("ABC123"), ConferenciaSenha::AceitaAntiga},
        // The Base64 text itself is accepted too.
        {"QUJDMTIz", CodificarBase64("ABC123"), ConferenciaSenha::AceitaAntiga},
        {"ABC123", "ABC123", ConferenciaSenha::AceitaAntiga},
        {"ABC124", CodificarBase64("ABC123"), ConferenciaSenha::Recusada},
        // A plain value whose length is no multiple of four has no decoded form.
        {"", "ABCDE", ConferenciaSenha::Recusada},
        {"", "", ConferenciaSenha::Recusada},
        {"", "   ", ConferenciaSenha::Recusada},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ConferirSenha(c.digitada, c.armazenada), c.esperado) << c.digitada << " / "
                                                                       << c.armazenada.toStdString();
}

// Test processes hash at the lowest cost (tests/support/test_main.cpp); the
// program keeps the library's recommended one, and a check reads the cost
// from the stored hash, so a hash of either cost is accepted.
TEST(Senhas, ProgramHashesAtTheLibrarysRecommendedCost)
{
    auto parametros = [](const QString& hash) { return hash.section(QLatin1Char('$'), 2, 2); };
    char recomendado[CRYPT_GENSALT_OUTPUT_SIZE];
    ASSERT_NE(crypt_gensalt_rn("$y$", 0, nullptr, 0, recomendado, sizeof recomendado), nullptr);

    const unsigned long antes = DefinirCustoHashSenha(0);
    const QString doPrograma = GerarHashSenha("segredo1");
    DefinirCustoHashSenha(1);
    const QString barato = GerarHashSenha("segredo1");
    DefinirCustoHashSenha(antes);

    EXPECT_EQ(parametros(doPrograma), parametros(QString::fromLatin1(recomendado))) << doPrograma.toStdString();
    EXPECT_NE(parametros(barato), parametros(doPrograma));
    for (const QString& h : {doPrograma, barato}) {
        EXPECT_EQ(ConferirSenha("SEGREDO1", h), ConferenciaSenha::Aceita) << h.toStdString();
        EXPECT_EQ(ConferirSenha("SEGREDO2", h), ConferenciaSenha::Recusada) << h.toStdString();
    }
}
