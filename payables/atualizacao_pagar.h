#pragma once
// The payables' steps of the recorded schema upgrade.
#include "services/passos_atualizacao.h"

// Titles written before they carried the kind of their document behind them
// take their own kind (DOCUMENTO) as that origin.
PassoAtualizacao PassoOrigemDocumentoPagar();

// Titles written before they kept their supplier's name and their state
// (the payable history orders by them) take the name from the supplier
// register and the state from their balance.
PassoAtualizacao PassoNomeFornecedorPagar();

void RegistrarAtualizacaoPayables();
