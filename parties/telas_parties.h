#pragma once
// The screens of parties and contacts, registered with the form opener.
void RegistrarTelasParties();
