#pragma once
// The filter of the settlement hub's title list, built from what the filter
// dialog's fields hold: one condition per field filled, each value bound as
// a parameter, columns of the program's own.
#include "frames/protocolo_pesquisa.h"

#include <QString>

struct OpcoesFiltroPagar {
    QString fornecedor;        // code typed
    QString emissaoInicial;    // dd/mm/yyyy as typed
    QString emissaoFinal;
    QString vencimentoInicial;
    QString vencimentoFinal;
    QString numeroDocumento;
    QString valorParcela;      // "1.234,50"
    bool fatura = false;       // invoice receipt confirmed
};

// A date range: both dates valid, between them (both included); only the
// first valid, that day; the first not valid, nothing.
FiltroPesquisaEstruturado MontarFiltroPagar(const OpcoesFiltroPagar& o);
