// The customer cost button's base of the product's materials: the net value
// of each line, the 60-day price warning and the lines without ICMS rate.
#include "products/custo_produto.h"

#include <gtest/gtest.h>

namespace {

TEST(BasePlanilhaMateriais, NetValueOfEachLineAndTheListsOfMaterialsToCheck)
{
    const QDate hoje(2026, 3, 31);
    const QList<LinhaBasePlanilha> linhas{
        // 100 / 1.10 = 90.909..., net of 12 % + 7.6 % + 1.65 %, times 2: 143.18.
        {20, "TAMPO", 100, 10, 12, 2, hoje.addDays(-60)},
        // No variation, no rate: 10 * (1 - 0.0925) * 3 = 27.225 -> 27.23 (half away from zero).
        {21, "PE", 10, 0, 0, 3, hoje.addDays(-61)},
        {22, QString(60, QLatin1Char('X')), 0, 0, 18, 1, QDate()},
    };
    const BasePlanilhaMateriais r = CalcularBasePlanilhaMateriais(linhas, hoje);
    EXPECT_DOUBLE_EQ(r.valor, 143.18 + 27.23);
    EXPECT_EQ(r.semAliquota, QStringList{"21 - PE"});
    // Exactly 60 days old is not older than 60 days; no date at all is.
    EXPECT_EQ(r.precoAntigo, (QStringList{"21 - PE", ("22 - " + QString(60, QLatin1Char('X'))).left(55)}));
    EXPECT_EQ(MensagemPrecoAntigoPlanilha({"21 - PE"}),
              QString::fromUtf8("O Preço dos Materiais a seguir não foi alterado a mais de 60 dias:\r\n\r\n21 - PE\r\n\r\n"
                                "Verifique..."));
}

} // namespace
