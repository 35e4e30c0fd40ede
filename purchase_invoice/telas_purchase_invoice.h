#pragma once
// The purchase entry screens, registered with the form opener, and the
// purchase entries' steps of the schema upgrade.
void RegistrarTelasPurchaseInvoice();
