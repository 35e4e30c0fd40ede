#pragma once
// The screens of the raw materials subsystem.
#include "products/classificacao.h"

// The classification screens of materials/.
const std::vector<MembroClassificacao>& MembrosClassificacaoMateriais();
const MembroClassificacao& MembroClassificacaoMateriais(const char* classe);

// Registers the screens of materials/ with the form opener.
void RegistrarTelasMaterials();
