#pragma once
// The data module of the program's start-up.

// Creates the data module, connecting to the database and opening the
// company's parameters, and starts the general transaction. A failure is
// logged and told, never ends the program; true when the data module is
// connected.
bool CriarDataModule();
