#include "services/funcoes_arquivo.h"
#include "services/senhas.h"

#include <gtest/gtest.h>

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
