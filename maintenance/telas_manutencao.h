#pragma once
// Registers the maintenance screens with the form opener.
void RegistrarTelasManutencao();
