#pragma once
// Program-file update check at start-up: the station's program and companion
// files against the copies in the server's "Upgrade" folder, and the hand-over
// to the updater "atualizar" of the station's own folder, which replaces them
// after this program ended. A release is offered only when its signed
// manifest (os::ReleaseManifest) names every differing copy with its bytes
// and a version the station may take, one of them newer than the station's.
#include "platform/os/release_manifest.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

inline const QString PastaUpgrade = QStringLiteral("Upgrade");
inline const QString ProgramaAtualizador = QStringLiteral("atualizar");

// Ends the program (FinalizarSistema); the argument asks it to end this
// program's processes too. The default leaves the event loop; the program
// entry installs the full one, tests their own.
using FinalizacaoSistema = std::function<void(bool encerrarProcessos)>;
void DefinirFinalizacaoSistema(FinalizacaoSistema finalizar);
void ChamarFinalizacaoSistema(bool encerrarProcessos);

struct ParArquivoAtualizacao {
    QString local;
    QString servidor;
};
// The files compared, in order: the program itself and the companions NFe,
// CTe and MDFe. None without a server folder.
std::vector<ParArquivoAtualizacao> ParesAtualizacao(const QString& caminhoExecutavel, const QString& pastaServidor);

// The key the signatures are checked against: the key file installed beside
// the program (ArquivoChavePublicaAtualizacao) unless one is given here
// (tests; empty goes back to the file).
void DefinirChavePublicaAtualizacao(const QByteArray& chavePem);
// Whether this installation has the release's public key: without it no
// update is offered or installed.
bool ChavePublicaAtualizacaoInstalada();
// Whether these bytes, read once by the caller, carry the release's
// signature (the 64 bytes of "<file>.sig"): what is checked is what is used.
bool AssinaturaAtualizacaoDadosValida(const QByteArray& dados, const QByteArray& assinatura);
// The release's signed manifest of a folder it publishes (the Upgrade
// folder, its SQL folder), checked against the release's key; false with the
// reason in motivo.
bool LerManifestoPublicado(const QString& pasta, os::ReleaseManifest* manifesto, QString* motivo);
// The updater the station runs: "atualizar" beside the program.
QString CaminhoAtualizadorEstacao(const QString& caminhoExecutavel = QString());

// False when the program is ending (updater started, or the offer of a
// newer release refused). A share the station may not take a release from
// (no manifest, not signed by the release's key, a copy it does not name or
// with other bytes, a version older than the station's, no updater) is told
// in one message and the installed program goes on: true. A station without
// a manifest of its own has the version this program was built with.
// caminhoExecutavel: the running program when empty.
bool VerificarAtualizacao(const QString& caminhoExecutavel = QString());
// "" nothing to do (also when the server copy is not one of a newer release
// the station may take; the server copy's name is looked up in both
// manifests), "Atualizar" accepted, "Cancelar" refused.
QString CompararVersaoArquivo(const QString& arquivoLocal, const QString& arquivoServidor);
// The updater's arguments: mode, program path and, for "Download", the FTP folder.
QStringList ArgumentosAtualizador(const QString& modo, const QString& caminhoExecutavel, const QString& pastaFtp);
// Starts the station's updater (first installing the share's copy when it
// differs and the release's manifest names it; the Upgrade folder is handed
// over in the environment, KELMARIS_PASTA_UPGRADE) and ends the program.
// "Download" passes pastaFtp (the installation's FTP folder, read by the
// caller). False when the updater was refused, missing or could not start;
// the program ends in every case.
bool ExecutarAtualizacao(const QString& modo, const QString& pastaFtp = QString(),
                         const QString& caminhoExecutavel = QString());

// Modification date and time as text; empty when missing or unreadable.
QString ObterDataArquivo(const QString& caminho);
bool DefinirDataArquivo(const QString& caminho, const QDateTime& dataHora);
// Runs a program without a window and waits for it; true when it started.
bool ExecutarOcultoAguardar(const QString& programa, const QStringList& argumentos);
// The same for a command line, split into its arguments (quotes group them;
// no shell is involved).
bool ExecutarOcultoAguardar(const QString& linhaComando);
