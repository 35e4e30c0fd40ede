// The screens of this folder are registered as the program registers them at
// start: the access check refuses a screen whose name it does not know.
#include "invoice_flow/telas_invoice_flow.h"

namespace {
[[maybe_unused]] const bool telasRegistradas = [] {
    RegistrarTelasInvoiceFlow();
    return true;
}();
} // namespace
