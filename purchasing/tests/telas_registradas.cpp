// The screens of this folder are registered as the program registers them at
// start: the access check refuses a screen whose name it does not know.
#include "purchasing/telas_purchasing.h"
#include "tests/support/telas_registradas.h"

namespace {
[[maybe_unused]] const bool telasRegistradas = testsupport::registrarTelasAntesDosTestes(RegistrarTelasPurchasing);
} // namespace
