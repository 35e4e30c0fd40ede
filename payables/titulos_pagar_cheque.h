#pragma once
// What the payable lookup hands back to the screen that pays titles with an
// issued cheque.
#include "payables/estorno_pagamento_pagar.h"

struct TituloPagarCheque {
    ChaveTituloPagar titulo;
    double saldo = 0;       // the balance shown when it was chosen
    double valorCheque = 0; // "R$ Cheque"
    double variacao = 0;    // valorCheque - saldo: above 0 interest, below 0 discount
};
