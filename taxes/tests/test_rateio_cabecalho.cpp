// A document's amounts spread over its items or over the documents that bill it.
#include "taxes/rateio_cabecalho.h"

#include <gtest/gtest.h>

// An order's charge billed in parts: each part rounded where the billed share
// reaches, so the parts always add up to the charge.
TEST(RateioCabecalho, AnOrderChargeBilledInPartsAddsUpToTheCharge)
{
    struct Caso {
        double valor, total, antes, agora, parte;
    };
    for (const Caso& c : {Caso{100, 1000, 0, 400, 40}, Caso{100, 1000, 400, 600, 60}, Caso{100, 3, 0, 1, 33.33},
                          Caso{100, 3, 1, 1, 33.34}, Caso{100, 3, 2, 1, 33.33}, Caso{0.01, 2, 0, 1, 0.01},
                          Caso{0.01, 2, 1, 1, 0}, Caso{50, 10, 4, 8, 30}, // more than is left: only what is left
                          Caso{100, 0, 0, 0, 0}, Caso{-10, 4, 1, 1, -2.5}})
        EXPECT_DOUBLE_EQ(ParteValorPedido(c.valor, c.total, c.antes, c.agora), c.parte)
            << c.valor << " " << c.total << " " << c.antes << " " << c.agora;
    // Seven invoices of one unit each out of seven: 100.00 in all.
    double soma = 0;
    for (int k = 0; k < 7; ++k)
        soma += ParteValorPedido(100, 7, k, 1);
    EXPECT_NEAR(soma, 100, 1e-9);
}
