#pragma once
// What the payable lookup hands back to the screen that pays titles with an
// issued cheque.
#include "treasury/estorno_pagamento_pagar.h"

#include <QList>

#include <functional>

struct TituloPagarCheque {
    ChaveTituloPagar titulo;
    double saldo = 0;       // the balance shown when it was chosen
    double valorCheque = 0; // "R$ Cheque"
    double variacao = 0;    // valorCheque - saldo: above 0 interest, below 0 discount
};

// The payable lookup the issued-cheque entry opens ("Consultar"): the titles
// marked with what the cheque pays of each, empty when none was. Set where
// that lookup is registered.
inline std::function<QList<TituloPagarCheque>()> AbrirConsultaTitulosPagarCheque;
