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

TEST(Senhas, OldStoredValuesOnlyWhileTheDatabaseWaitsForTheirHashes)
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
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.digitada) + " / " + c.armazenada.toStdString());
        EXPECT_EQ(ConferirSenha(c.digitada, c.armazenada, true), c.esperado);
        // Once the upgrade has hashed them, a readable value lets nobody in.
        EXPECT_EQ(ConferirSenha(c.digitada, c.armazenada), ConferenciaSenha::Recusada);
    }
}

// Nothing can tell a plain value from a Base64 one: what replaces it lets in
// every password the older login let in, and nothing a password field could
// not have typed.
TEST(Senhas, ReadableValueBecomesTheHashesOfThePasswordsItLetIn)
{
    struct Caso {
        const char* nome;
        QString armazenada;
        QStringList aceitas;
        QStringList recusadas;
        int hashes;
    };
    const Caso casos[] = {
        // Base64 with lower-case letters: the text itself was never typable.
        {"Base64", CodificarBase64("ABC123"), {"ABC123"}, {"QUJDMTIz", "QUJDMTIZ"}, 1},
        {"Base64 of accented text", CodificarBase64(QStringLiteral("AÇÃO1")), {QStringLiteral("AÇÃO1")}, {"ACAO1"}, 1},
        {"plain, no Base64 reading", "SENHA1", {"SENHA1", "senha1"}, {"SENHA2"}, 1},
        // Both readings could be typed ("QUJD" is the Base64 of "ABC").
        {"either reading", "QUJD", {"QUJD", "ABC"}, {"ABD"}, 2},
        // A value only written by hand: the password in upper case.
        {"lower-case plain", "segredo", {"SEGREDO"}, {"SEGREDA"}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString hash = HashSenhaLegivel(c.armazenada, true);
        EXPECT_TRUE(SenhaEmHash(hash)) << hash.toStdString();
        EXPECT_EQ(hash.count(QLatin1Char('|')) + 1, c.hashes);
        EXPECT_LE(hash.size(), 200) << "fits the password columns";
        for (const QString& a : c.aceitas) {
            // Two hashes: the login then keeps only the one of the password typed.
            EXPECT_EQ(ConferirSenha(a, hash), c.hashes == 1 ? ConferenciaSenha::Aceita : ConferenciaSenha::AceitaAntiga)
                << a.toStdString();
        }
        for (const QString& r : c.recusadas)
            EXPECT_EQ(ConferirSenha(r, hash), ConferenciaSenha::Recusada) << r.toStdString();
    }
    // The supervisor's clear value had no Base64 reading.
    EXPECT_EQ(ConferirSenha("ABC", HashSenhaLegivel("QUJD", false)), ConferenciaSenha::Recusada);
    // Empty and hashed values stay as they are.
    const QString hash = GerarHashSenha("X");
    EXPECT_EQ(HashSenhaLegivel(hash, true), hash);
    EXPECT_EQ(HashSenhaLegivel(QString(), true), QString());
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
