// The production rules that need no screen: the lot's range proposal, the
// pending predicates and the status of an order, the machines' hours.
#include "production/horas_disponiveis.h"
#include "production/ordem_producao.h"
#include "production/programacao_lote.h"

#include <gtest/gtest.h>

namespace {

TEST(RegrasProducao, RangeProposalFollowsTheReferenceCounters)
{
    // Last lot and last piece of a reference, in that order.
    const ContadoresReferencia ate700{7, 700};
    const ContadoresReferencia ate750{8, 750};
    // An empty contadores stands for a reference without its row, and an empty esperado for no
    // proposal. A lot moved to another reference cannot keep its first piece: with 90 as the last
    // piece there, 20 pieces become 91 to 110.
    struct Caso {
        const char* nome;
        SituacaoFaixaLote lote;
        std::optional<ContadoresReferencia> contadores;
        std::optional<FaixaPecas> esperado;
    } casos[] = {
        {"first lot of a fresh reference", {1, 0, "R", "", 0, 40}, ContadoresReferencia{0, 0}, FaixaPecas{1, 40}},
        {"new lot after the last piece", {8, 0, "R", "", 0, 50}, ate700, FaixaPecas{701, 750}},
        {"newest lot keeps its first piece", {8, 8, "R", "R", 50, 60}, ate750, FaixaPecas{701, 760}},
        {"older lot proposes nothing", {7, 8, "R", "R", 100, 120}, ate750, std::nullopt},
        {"gap lot starts after the last piece", {5, 0, "R", "", 0, 10}, ate750, FaixaPecas{751, 760}},
        {"lot moved to another reference", {8, 8, "S", "R", 50, 20}, ContadoresReferencia{3, 90},
         FaixaPecas{91, 110}},
        {"reference without its row", {8, 0, "R", "", 0, 50}, std::nullopt, std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PropostaFaixaLote(c.lote, c.contadores), c.esperado) << c.nome;
}

TEST(RegrasProducao, PendingItemsAndOrdersPerLine)
{
    // Timber: never written off counts as pending; garment: it does not.
    EXPECT_TRUE(ItemPendenteMadeira(10, std::nullopt));
    // An empty second value means nothing was ever written off, and here the two lines of business
    // give opposite answers for the same item.
    EXPECT_FALSE(ItemPendenteFaccao(10, std::nullopt));
    // Once there is a write-off both rules agree: pending while it is below the quantity, with no
    // rounding (9.999 of 10 is still pending), and closed when it reaches or passes it.
    for (auto [quantidade, baixada, pendente] :
         {std::tuple{10.0, 9.999, true}, std::tuple{10.0, 10.0, false}, std::tuple{10.0, 12.0, false}}) {
        EXPECT_EQ(ItemPendenteMadeira(quantidade, baixada), pendente) << baixada;
        EXPECT_EQ(ItemPendenteFaccao(quantidade, baixada), pendente) << baixada;
    }
    // The lookup compares sums; an order without items is not pending.
    EXPECT_FALSE(OrdemPendente(std::nullopt, std::nullopt));
    EXPECT_FALSE(OrdemPendente(20.0, 20.0));
    EXPECT_TRUE(OrdemPendente(5.0, 2.0));
    EXPECT_TRUE(OrdemPendente(5.0, std::nullopt));
    // For an order any difference between the sums counts, so 7 written off against 5 is pending,
    // while a single item written off beyond its quantity is not.
    EXPECT_TRUE(OrdemPendente(5.0, 7.0));
}

// A mask left wholly blank counts as midnight, but a half-filled one and an empty text are
// refused. Hours stop at 23 and minutes at 59.
TEST(RegrasProducao, AvailableHoursAreTimesOfDay)
{
    struct {
        const char* digitado;
        const char* gravado; // nullptr: refused
    } casos[] = {
        {"08:30", "08:30"}, {"8_:__", nullptr}, {"24:00", nullptr}, {"23:59", "23:59"},
        {"00:00", "00:00"}, {"__:__", "00:00"}, {"12:60", nullptr}, {"", nullptr},
    };
    for (const auto& c : casos) {
        const std::optional<QString> lido = NormalizarHora(QString::fromLatin1(c.digitado));
        if (c.gravado)
            EXPECT_EQ(lido, QString::fromLatin1(c.gravado)) << c.digitado;
        else
            EXPECT_FALSE(lido) << c.digitado;
    }
}

} // namespace
