#pragma once
// The screens of sales orders and quotes, registered with the form opener.
void RegistrarTelasSales();
