#pragma once
// The forty-two steps that bring a database of the earlier system to this
// program's layout, in their order: the tables and columns of the legacy
// catalogue with the values existing rows receive, the conversions of older
// columns and the reference rows. Each runs once, recorded by the upgrade
// engine; the objects they used to install come from the layout completion.
#include "maintenance/atualizacao_esquema.h"

#include <vector>

// Ids "legado-01" ... "legado-42".
std::vector<PassoAtualizacao> PassosLegado();
