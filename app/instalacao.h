#pragma once
// A new stand-alone installation: the program's folder with its INI file, the
// data folder with the server marker and DADOS.FDB, company 1 and its
// administrator (who chooses the password at the first login).
#include "platform/db/script.h"

#include <QString>
#include <vector>

inline const QString NomeMarcadorServidor = QStringLiteral("Servidor do VEXU");

// Creates what is missing in the folder and leaves what exists untouched.
// Answers false with the reason in erro when something could not be made.
bool PrepararInstalacaoIsolada(const QString& pastaPrograma, const std::vector<db::Script>& scripts,
                               QString* erro = nullptr);

// Writes the database user and password of a station that connects to a
// server into the installation's settings file (ArquivoCredenciaisBanco)
// in the program's folder, readable and writable only by its owner.
// Answers false with the reason in erro.
bool GravarCredenciaisBanco(const QString& pastaPrograma, const QString& usuario, const QString& senha,
                            QString* erro = nullptr);
