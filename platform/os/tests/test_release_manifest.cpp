#include "platform/os/release_manifest.h"

#include <gtest/gtest.h>

namespace {

TEST(ManifestoVersao, VersionsCompareNumberByNumber)
{
    struct Caso {
        const char* a;
        const char* b;
        int sinal;
    };
    for (const Caso& c : {Caso{"1.10.0", "1.9.3", 1}, Caso{"2.26.12", "2.26.12", 0}, Caso{"2.26", "2.26.0", 0},
                          Caso{"0.0.1", "2.26.12", -1}, Caso{"10", "9.99", 1}}) {
        const int r = os::compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sinal) << c.a << " " << c.b;
    }
}

TEST(ManifestoVersao, OnlyWellFormedListsAreTaken)
{
    const QByteArray hash = os::sha256Hex("conteudo");
    os::ReleaseManifest m;
    QString erro;
    ASSERT_TRUE(os::parseManifest("kelmaris;2.27.0;" + hash + "\nNFe;2.27.0;" + hash + "\n", &m, &erro)) << erro.toStdString();
    ASSERT_NE(m.find(QStringLiteral("NFe")), nullptr);
    EXPECT_EQ(m.find(QStringLiteral("NFe"))->version, QStringLiteral("2.27.0"));
    EXPECT_EQ(m.find(QStringLiteral("CTe")), nullptr);
    for (const QByteArray& texto : {QByteArray("kelmaris;2.27.0;abc\n"), "../atualizar;1.0;" + hash, "a/b;1.0;" + hash,
                                    "kelmaris;versao;" + hash, "kelmaris;1.0;" + hash + "\nkelmaris;1.1;" + hash,
                                    QByteArray("\n\n")}) {
        os::ReleaseManifest r;
        EXPECT_FALSE(os::parseManifest(texto, &r, &erro)) << texto.constData();
    }
}

} // namespace
