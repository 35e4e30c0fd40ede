#pragma once
// Shared routines around the operating system: the program's location,
// folders and files, processes, the desktop, the support chat link and Base64.
#include <QString>

class QSaveFile;

// Program location. Real locations are native paths ending with "/".
QString ObterCaminhoPrograma();
QString ObterNomePrograma();
QString ObterDiretorioPrograma();
// The program's "Temp" folder, created when missing.
QString ObterDiretorioTemporario();
// The folder holding the program's companion programs: the program's own.
QString ObterPastaProgramas();
// Development-station shortcut; never set in this program.
bool IdeEmExecucao();

// Folders and files
bool VerificarCaminhoSemExtensao(const QString& caminho);
bool CriarDiretorio(const QString& caminho);
// Appends "\" (text for Windows peers); the delimiter form appends "/".
QString IncluirBarraFinal(const QString& texto);
QString IncluirDelimitadorFinal(const QString& texto);
// The company's own folder inside a folder several companies share
// ("<pasta>/Empresa_001"), so that a file one company writes never replaces
// another company's file of the same name.
QString PastaDaEmpresa(const QString& pasta, int empresa);
// Writes the text as one line in Windows-1252, replacing the file; raises
// std::runtime_error when it cannot be written.
QString GravarArquivoTexto(const QString& texto, const QString& caminho);
// Opens for writing a file the program writes for a person (an export): it is
// written beside and renamed over on commit, and readable by its owner alone
// (mode 0600), whatever the umask or the mode of the file it replaces.
bool AbrirArquivoPessoal(QSaveFile& arquivo);
QString ObterDataModificacaoArquivo(const QString& caminho);
bool ExcluirArquivo(const QString& caminho);
bool VerificarPastaVazia(const QString& pasta);
// Deletes the sub-folders and the files that may be written; a read-only
// file stays, and with it the folder.
void ExcluirPasta(const QString& pasta);
bool CopiarArquivoParaPasta(const QString& origem, const QString& destino, bool excluirOrigem = false,
                            bool excluirPastaOrigemVazia = false);
bool CopiarArquivo(const QString& origem, const QString& destino);

// Processes, forms and the desktop
// Ends the processes this program started that run the named program.
bool EncerrarProcesso(const QString& programa);
void LiberarMemoriaProcesso();
void FecharFormulariosAbertos();
void AbrirArquivoLink(const QString& alvo);
// F1 of the screens that have a help topic: the page "ajuda/<topico>.html"
// beside the program, handed to the desktop (a message when it is missing).
void AbrirTopicoAjuda(int topico);
bool ContemBits(quint64 valor, quint64 mascara);

// Support chat link: host of the messaging service, a setting kept here.
inline QString HostLinkConversa = QStringLiteral("https://api.whatsapp.com");
QString MontarLinkConversa(const QString& telefone);
// The chat link of the support contact's mobile number (data module).
QString MontarLinkConversaSuporte();

// Base64 of the text's Windows-1252 bytes, as the stored values were made.
QString CodificarBase64(const QString& texto);
QString DecodificarBase64(const QString& texto);
