#pragma once
// Registers the screens of the production subsystem with the form opener.
void RegistrarTelasProduction();
