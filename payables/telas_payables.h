#pragma once
// The screens of the payables, registered with the form opener, and the
// payables' steps of the schema upgrade.
void RegistrarTelasPayables();
