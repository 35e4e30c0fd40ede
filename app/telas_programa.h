#pragma once
// Every screen of the program registered with the form opener: the
// administration screens and those of each subsystem linked in.
void RegistrarTelasPrograma();
// Tells the screen access check which forms are the program's screens, so a
// screen whose register row is missing is still checked (and registered).
void DefinirTelasProtegidasPrograma();
