#pragma once
// The sales invoice screens, registered with the form opener.
void RegistrarTelasInvoice();
