// The access key: its parts, its check digit and a key built from its parts.
#include "invoice/chave_acesso.h"

#include <gtest/gtest.h>

namespace {

TEST(ChaveAcesso, SplitsCheckDigitAndBuild)
{
    // Built from known parts, the key splits back into them.
    const QString chave = MontarChaveAcesso(42, QStringLiteral("2403"), QStringLiteral("12.345.678/0001-90"),
                                            QStringLiteral("55"), 1, 7, 1, 7);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.left(43), QStringLiteral("4224031234567800019055001000000007100000007"));
    EXPECT_TRUE(ChaveAcessoValida(chave));
    const PartesChaveAcesso p = DividirChaveAcesso(chave.left(4) + QLatin1Char(' ') + chave.mid(4));
    EXPECT_EQ(p.estado, QStringLiteral("42"));
    EXPECT_EQ(p.ano, QStringLiteral("24"));
    EXPECT_EQ(p.cnpj, QStringLiteral("12345678000190"));
    EXPECT_EQ(p.modelo, QStringLiteral("55"));
    EXPECT_EQ(p.serie, 1);
    EXPECT_EQ(p.numero, 7);

    // Check digits worked by hand: remainders 0/1 give 0, else 11 - remainder.
    struct Caso {
        const char* chave43;
        int digito;
    };
    const Caso casos[] = {
        {"0000000000000000000000000000000000000000000", 0},
        {"0000000000000000000000000000000000000000001", 9},  // 1 x 2 = 2
        {"0000000000000000000000000000000000000000005", 1},  // 5 x 2 = 10
        {"0000000000000000000000000000000000000000010", 8},  // 1 x 3 = 3
        {"0000000000000000000000000000000000100000000", 9},  // the weights start again at 2 after 9
        {"0000000000000000000000000000000000000000060", 4},  // 6 x 3 = 18, remainder 7
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DigitoChaveAcesso(QString::fromLatin1(c.chave43)), c.digito) << c.chave43;

    // Wrong length, letters or a wrong last digit are not keys.
    EXPECT_EQ(DigitoChaveAcesso(chave.left(42)), -1);
    EXPECT_FALSE(ChaveAcessoValida(chave.left(43)));
    EXPECT_FALSE(ChaveAcessoValida(chave.left(43) + QString::number((chave[43].digitValue() + 1) % 10)));
    EXPECT_FALSE(ChaveAcessoValida(chave.left(42) + QStringLiteral("A") + chave.right(1)));
    EXPECT_TRUE(DividirChaveAcesso(chave.left(43)).cnpj.isEmpty());
}

} // namespace
