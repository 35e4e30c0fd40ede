#pragma once
// Values the payable title list hands to the forms it opens: the balance of
// the listed and of the marked titles (the cheque settlements), and the
// reference of today's payments for the supplier receipt (its value goes
// in ValorDocumento).
#include <QString>

inline double SaldoTitulos = 0;
inline double SaldoSelecionado = 0;
inline QString ReferenciaDocumento;

inline void ReiniciarGlobaisPagar()
{
    SaldoTitulos = SaldoSelecionado = 0;
    ReferenciaDocumento.clear();
}
