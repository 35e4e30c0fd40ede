#pragma once
// Every screen of the program registered with the form opener: the
// administration screens and those of each subsystem linked in.
void RegistrarTelasPrograma();
