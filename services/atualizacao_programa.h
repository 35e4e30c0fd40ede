#pragma once
// Program-file update check at start-up: the station's program and companion
// files against the copies in the server's "Upgrade" folder, and the hand-over
// to the updater "atualizar" of the station's own folder, which replaces them
// after this program ended. Only files carrying the release's signature
// ("<file>.sig", Ed25519) are offered and installed.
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
// Whether the file carries the release's signature; tells the user which
// file was refused and why when avisar.
bool AssinaturaAtualizacaoValida(const QString& arquivo, bool avisar);
// Whether these bytes, read once by the caller, carry the release's
// signature (the 64 bytes of "<file>.sig"): what is checked is what is used.
bool AssinaturaAtualizacaoDadosValida(const QByteArray& dados, const QByteArray& assinatura);
// The updater the station runs: "atualizar" beside the program.
QString CaminhoAtualizadorEstacao(const QString& caminhoExecutavel = QString());

// False when the program is ending (updater started, refusal, no updater).
// A differing server copy without a valid signature is not offered: the user
// is told which file was refused and the check goes on with the next.
// caminhoExecutavel: the running program when empty.
bool VerificarAtualizacao(const QString& caminhoExecutavel = QString());
// "" nothing to do, "Atualizar" accepted, "Cancelar" refused.
QString CompararVersaoArquivo(const QString& arquivoLocal, const QString& arquivoServidor);
// The updater's arguments: mode, program path and, for "Download", the FTP folder.
QStringList ArgumentosAtualizador(const QString& modo, const QString& caminhoExecutavel, const QString& pastaFtp);
// Starts the station's updater (first installing the share's copy when it
// differs and is signed; the Upgrade folder is handed over in the
// environment, KELMARIS_PASTA_UPGRADE) and ends the program. "Download" passes pastaFtp (the
// installation's FTP folder, read by the caller). False when the updater was
// missing or could not start; the program ends in every case.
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
