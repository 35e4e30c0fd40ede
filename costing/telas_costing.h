#pragma once
// The screens of costing, registered with the form opener.
void RegistrarTelasCosting();
