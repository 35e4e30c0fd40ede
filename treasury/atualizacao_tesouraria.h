#pragma once
// The treasury's steps of the recorded schema upgrade.
#include "services/passos_atualizacao.h"

// Received cheques record where the excess of a settlement they paid went.
PassoAtualizacao PassoExcedenteChequeRecebido();

void RegistrarAtualizacaoTreasury();
