// The screens of this folder are registered as the program registers them at
// start: the access check refuses a screen whose name it does not know.
#include "internal_control/telas_internal_control.h"
#include "tests/support/telas_registradas.h"

namespace {
[[maybe_unused]] const bool telasRegistradas = testsupport::registrarTelasAntesDosTestes(RegistrarTelasInternalControl);
} // namespace
