// The screens of this folder and of the invoice flow it opens are registered
// as the program registers them at start: the access check refuses a screen
// whose name it does not know.
#include "invoice/telas_invoice.h"
#include "invoice_flow/telas_invoice_flow.h"

namespace {
[[maybe_unused]] const bool telasRegistradas = [] {
    RegistrarTelasInvoice();
    RegistrarTelasInvoiceFlow();
    return true;
}();
} // namespace
