#pragma once
// Registers the screens of the products subsystem with the form opener.
void RegistrarTelasProducts();
