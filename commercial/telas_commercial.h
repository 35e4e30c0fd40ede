#pragma once
// The screens of price lists and sales representatives, registered with the
// form opener.
void RegistrarTelasCommercial();
