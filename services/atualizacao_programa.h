#pragma once
// Program-file update check at start-up: the station's program and companion
// files against the copies in the server's "Upgrade" folder, and the hand-over
// to the updater "atualizar" there, which replaces them after this program ended.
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

// False when the program is ending (updater started, refusal, no updater).
// caminhoExecutavel: the running program when empty.
bool VerificarAtualizacao(const QString& caminhoExecutavel = QString());
// "" nothing to do, "Atualizar" accepted, "Cancelar" refused.
QString CompararVersaoArquivo(const QString& arquivoLocal, const QString& arquivoServidor);
// The updater's arguments: mode, program path and, for "Download", the FTP folder.
QStringList ArgumentosAtualizador(const QString& modo, const QString& caminhoExecutavel, const QString& pastaFtp);
// Starts the updater and ends the program. "Download" passes pastaFtp (the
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
