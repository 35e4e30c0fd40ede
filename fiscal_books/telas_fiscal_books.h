#pragma once
// The screens of the fiscal books, registered with the form opener.
void RegistrarTelasFiscalBooks();
