#pragma once
// The product register as the code fields of the reports look it up.
#include "frames/cadastros.h"

namespace cadastros {
// Products, looked up by their description.
CadastroCodigo produto();
} // namespace cadastros
