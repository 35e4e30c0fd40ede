#pragma once
// The screens of the payables, registered with the form opener.
void RegistrarTelasPayables();
