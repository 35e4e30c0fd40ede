#pragma once
// A new stand-alone installation: the program's folder with its INI file, the
// data folder with the server marker, the text-printer templates and
// DADOS.FDB, company 1 and its administrator (who chooses the password at
// the first login).
#include "maintenance/cadastros_sistema.h"
#include "platform/db/script.h"

#include <QString>
#include <vector>

// The program's version, from the build; PARSIS.VERSAO holds it.
inline const QString VersaoPrograma = QStringLiteral(KELMARIS_VERSAO);

// The maker, quoted in the messages that send the user to support.
inline const QString NomeSoftwareHousePadrao = QStringLiteral("Kelmaris Duzadora e Comércio Ltda");
// The support contact a new database starts with: INI keys Software_house,
// Software_house_fone, Software_house_celular, Software_house_email and
// Software_house_site of section [Kelmaris]; the maker's name by default.
ContatoSoftwareHouse ContatoSoftwareHouseIni(const QString& caminhoIni);

inline const QString NomeMarcadorServidor = QStringLiteral("Servidor do VEXU");

// The program's file in its folder.
inline const QString ArquivoPrograma = QStringLiteral("kelmaris");

// Creates what is missing in the folder and leaves what exists untouched
// (the station's release manifest too, GravarManifestoEstacao).
// Answers false with the reason in erro when something could not be made.
bool PrepararInstalacaoIsolada(const QString& pastaPrograma, const std::vector<db::Script>& scripts,
                               QString* erro = nullptr);

// The station's release manifest when it has none: the program and the
// updater found in the folder, at this program's version, so no older
// release is taken for a newer one. Unsigned (no development machine holds
// the release's key): the station's own list only ever raises the version a
// release must reach. False with the reason in erro.
bool GravarManifestoEstacao(const QString& pastaPrograma, QString* erro = nullptr);

// The text-printer templates the program ships, written into the server
// folder's "docs" where missing (a company's own files stay). False with the
// reason in erro when one cannot be written.
bool InstalarModelosImpressao(const QString& pastaServidor, QString* erro = nullptr);

// Every start: registers the screens this program has and the database lacks
// and stamps the program's version. A failure goes to the error log; the
// program goes on with what the database holds.
void AtualizarCadastrosSistema(const db::Database& banco);

// Writes the database user and password of a station that connects to a
// server into the installation's settings file (ArquivoCredenciaisBanco)
// in the program's folder, readable and writable only by its owner.
// Answers false with the reason in erro.
bool GravarCredenciaisBanco(const QString& pastaPrograma, const QString& usuario, const QString& senha,
                            QString* erro = nullptr);
