#pragma once
// The purchasing screens, registered with the form opener.
void RegistrarTelasPurchasing();
