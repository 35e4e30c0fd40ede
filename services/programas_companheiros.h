#pragma once
// The companion programs that build, sign, send and print the electronic
// documents (NFe, CTe, MDFe), started with the one command line they all
// read; the companion libraries; where the companions keep NF-e files in the
// server folder; and the register of NF-e received from suppliers.
#include <QDate>
#include <QString>
#include <QStringList>

class QLibrary;
namespace db {
class Transaction;
}

inline const QString ProgramaNFe = QStringLiteral("NFe.exe");
inline const QString ProgramaCTe = QStringLiteral("CTe.exe");
inline const QString ProgramaMDFe = QStringLiteral("MDFe.exe");

// Folder of the companion programs; empty: the program's own folder.
inline QString PastaProgramasCompanheiros;

// Handles of the companion libraries (nullptr when not loaded).
inline QLibrary* BibliotecaCte = nullptr;
inline QLibrary* BibliotecaImportacaoXml = nullptr;

// The file that runs a companion: its folder plus the name; where no file of
// that name exists, the same name without ".exe" (the build of this system).
QString CaminhoProgramaCompanheiro(const QString& programa);

// The nine fields: command, company, field 3, field 4, "0", user, build
// name, calling program, field 9 (may be empty). Empty fields 3 and 4 become "0".
QStringList ArgumentosProgramaCompanheiro(const QString& comando, const QString& campo3, const QString& campo4,
                                          const QString& campo9);
// The same fields as one text, each separated by one blank.
QString LinhaComandoCompanheiro(const QStringList& argumentos);

// Starts a companion with the given arguments (no shell), after closing the
// instance this program started before. A missing program is reported with
// mensagemAusente, followed by the folder and the name it is installed
// under, and nothing starts. True when it started.
bool IniciarProgramaCompanheiro(const QString& programa, const QStringList& argumentos,
                                const QString& mensagemAusente);
// The company the companion (its file name, as its messages name it) was last
// started for in this run; 0 when it was not started. Its messages speak of
// that company's documents: they carry no company of their own.
int EmpresaProgramaCompanheiro(const QString& programa);
// As when the program starts: no companion started.
void EsquecerEmpresasCompanheiros();

// Starts the companion with the nine-field command line. The fifth text is
// accepted and never placed on the line (field 5 is always "0").
bool ExecutarProgramaParametros(const QString& programa, const QString& comando, const QString& campo3 = QString(),
                                const QString& campo4 = QString(), const QString& quintoTexto = QString(),
                                const QString& campo9 = QString());
bool ExecutarNFe(const QString& comando, const QString& campo3 = QString(), const QString& campo4 = QString(),
                 const QString& quintoTexto = QString(), const QString& campo9 = QString());
bool ExecutarCTe(const QString& comando, const QString& campo3 = QString(), const QString& campo4 = QString(),
                 const QString& quintoTexto = QString());
// Asks the NF-e companion to check the digital certificate's validity.
void VerificarValidadeCertificado();

// Companion libraries from the companions' folder; a missing one leaves the handle nullptr.
void CarregarDllCte();
void LiberarDllCte();
void CarregarDllImportacaoXml();
void LiberarDllImportacaoXml();

// NF-e files of the current company in the server folder (paths only).
QString ObterPastaNFeEmpresa();
QString ObterArquivoXmlNFe(const QString& chaveAcesso);
QString ObterArquivoXmlCCe(int sequencia, const QString& chaveAcesso, const QDate& dataEvento);
// The CT-e companion's folder of XML files in the server folder, with its separator.
QString ObterPastaXmlCTe();

// Records an NF-e issued to the company unless its access key is already
// registered, and commits the general transaction retaining. The issue date
// is text as the screens hold it ("dd/mm/yyyy hh:mm:ss", "dd/mm/yyyy" or the
// XML's ISO form); database errors reach the caller.
void RegistrarNfDestinada(const QString& nsu, const QString& cnpjCpf, const QString& chaveAcesso,
                          const QString& nomeDestinatario, const QString& emissao, double total,
                          const QString& status, const QString& situacao);
// The same inside the caller's transaction, committing nothing (a closing
// that writes it with the rest of its work). True when a row was inserted.
bool RegistrarNfDestinada(db::Transaction& tr, const QString& nsu, const QString& cnpjCpf, const QString& chaveAcesso,
                          const QString& nomeDestinatario, const QString& emissao, double total,
                          const QString& status, const QString& situacao);
