#pragma once
// The steps the transport bills (CT-e) add to the recorded schema upgrade.
#include "services/passos_atualizacao.h"

// The carried NF-e column holds an imported invoice's XML name cut to 48
// characters: a database that kept it at 44 is widened.
PassoAtualizacao PassoChaveNfeConhecimento();
void RegistrarAtualizacaoCte();
