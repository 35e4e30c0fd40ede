#pragma once
// The screens of the treasury, registered with the form opener.
void RegistrarTelasTreasury();
