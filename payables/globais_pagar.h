#pragma once
// Values the payable title list hands to the forms it opens: the balance of
// the listed and of the marked titles (the cheque settlements), and the
// reference of today's payments for the supplier receipt (its value goes
// in ValorDocumento).
#include "treasury/regras_pagar.h"

#include <QList>
#include <QString>

inline double SaldoTitulos = 0;
inline double SaldoSelecionado = 0;
inline QString ReferenciaDocumento;
// The titles a cheque run pays, as the calling screen read them: the ones
// it marked, else every one it listed with a balance. Empty: the supplier's
// open titles.
inline QList<TituloPagar> TitulosBaixaChequesPagar;

inline void ReiniciarGlobaisPagar()
{
    SaldoTitulos = SaldoSelecionado = 0;
    ReferenciaDocumento.clear();
    TitulosBaixaChequesPagar.clear();
}
