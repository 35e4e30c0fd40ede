#pragma once
// The label and bar-code screens, registered with the form opener, and the
// label-model chooser's lookup.
void RegistrarTelasEtiquetas();
