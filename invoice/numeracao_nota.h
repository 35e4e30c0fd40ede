#pragma once
// Invoice numbers and NSUs: the highest stored plus one, drawn under a lock
// of the numbering scope so that two stations never store one number.
#include <QString>
#include <functional>

namespace db {
class Transaction;
}

struct EscopoNumeracaoNota {
    int empresa = 0;
    int serie = 0;
    bool sequencialUnico = false; // numbers run per series over every company
    bool nsuUnica = false;        // the NSU runs per company over every series
};

// The next number and NSU as they stand (no lock): what a new invoice shows.
int ProximoNumeroNota(db::Transaction& tr, const EscopoNumeracaoNota& escopo, double* proximoNsu = nullptr);

struct InclusaoNota {
    int numero = 0;
    double nsu = 0;
    // The number asked for was taken by another invoice meanwhile.
    bool renumerada = false;
};

// Stores a new invoice row inside the caller's transaction: locks the
// scopes of the number and the NSU (held until that transaction ends), takes
// numeroDesejado (0: the next number) unless another invoice holds it, then
// the next one, draws the NSU and calls gravar(numero, nsu), which inserts
// the row. A lock held by another station, or a number it has just taken, is
// waited for and tried again; any other error is thrown, nothing of the
// attempt left in the transaction.
InclusaoNota InserirNotaNumerada(db::Transaction& tr, const EscopoNumeracaoNota& escopo, int numeroDesejado,
                                 const std::function<void(int numero, double nsu)>& gravar);
