#pragma once
// The remittance batch screen, registered with the form opener (the boleto
// issue screen is opened by the print hub itself).
void RegistrarTelasCollection();
