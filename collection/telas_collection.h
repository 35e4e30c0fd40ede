#pragma once
// The remittance batch and bank return screens, registered with the form
// opener; the boleto issue screen is handed to the print hub.
void RegistrarTelasCollection();
