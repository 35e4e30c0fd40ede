#pragma once
// The invoice lookups, registered with the form opener.
void RegistrarTelasInvoiceFlow();
