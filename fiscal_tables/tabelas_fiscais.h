#pragma once
// The screens of the fiscal tables, registered with the form opener.
void RegistrarTelasTabelasFiscais();
