#pragma once
#include <map>
// Program start-up before the database: the date format, the application
// settings, the station's INI file "kelmaris.ini" and the server folder, and
// the database connection string. Each step answers false when it ended the
// program; the program entry then stops.
#include <QDateTime>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

// Build variant of the standard build (VersaoCompilacao).
inline const QString VersaoCompilacaoPadrao = QStringLiteral("corva_linth");

// Settings of the application. The help file has no use here; its name is
// kept as a setting.
inline QString TituloAplicacao;
inline QString ArquivoAjuda;
inline const QString TituloAplicacaoPadrao = QStringLiteral("Kelmaris Duzadora - Sistema de Gestão Industrial...");
inline const QString ArquivoAjudaPadrao = QStringLiteral("C:\\Kelmaris\\Duzadora\\Help.hlp");

// Support contact shown when the server is not found (installation settings).
inline QString SuporteTecnicoNome = QStringLiteral("Kelmaris Duzadora");
inline QString SuporteTecnicoFone;
inline QString SuporteTecnicoCelular;

inline const QString ArquivoIni = QStringLiteral("kelmaris.ini");
inline const QString SecaoIni = QStringLiteral("Kelmaris");
// The file that marks the server folder.
inline const QString ArquivoMarcadorServidor = QStringLiteral("Servidor do VEXU");

// ---- Ending the program during start-up ----
// Nothing is saved: the default leaves at once. Tests install their own.
using EncerramentoInicializacao = std::function<void()>;
void DefinirEncerramentoInicializacao(EncerramentoInicializacao encerrar);
void EncerrarInicializacao();

// ---- Date format ----
// The program sets its own short date format (Brazilian, fixed); the check
// keeps guarding the format every date text of the system assumes.
// Empty when the format is dd/mm/yyyy in any letter case, else the message.
QString MensagemFormatoData(const QString& formato);
bool VerificarFormatoData();

void ConfigurarAplicacao();

// ---- The INI file ----
// Values of the section as written in the file; a missing key is empty.
struct ValoresIni {
    bool arquivoExiste = false;
    QString Empresa;
    QString Cliente;
    QString Servidor;
    QString Servidor_Linux;
    QString Porta;
    QString LPT1;
    QString LPT2;
    QString LPT3;
    // Section "Portas": Windows port name (upper case) to the station's port.
    std::map<QString, QString> Portas;
    QString Usuario_padrao;
    QString SSLLib;
    // How long a station waits for a record another station holds
    // (services/repeticao.h): seconds, and the first wait in milliseconds.
    QString Prazo_espera_registro;
    QString Primeira_espera_registro;
};
ValoresIni LerValoresIni(const QString& caminhoIni);
// Fills the start-up globals from the values. An Empresa that is not a whole
// number becomes 0 and the other keys are still taken; an empty port is 3050;
// waits that are empty or not whole numbers of at least 0 keep their defaults.
void AplicarValoresIni(const ValoresIni& valores);

// Where the station finds its server folder.
struct DecisaoServidor {
    QString estacaoCliente;
    QString pastaServidor;
    bool estacaoIsolada = false;
    // The marker is missing: ask whether to look for the server by hand.
    bool perguntarServidor = false;
};
DecisaoServidor DecidirPastaServidor(const QString& estacaoCliente, const QString& pastaServidor,
                                     const QString& pastaPrograma,
                                     const std::function<bool(const QString& pasta)>& marcadorExiste);
bool MarcadorServidorExiste(const QString& pasta);
QString PerguntaLocalizarServidor();
// Folder of a chosen file without its trailing separator ("/" or "\").
QString PastaDoArquivo(const QString& arquivo);
// Keys written after the server folder was chosen by hand, in order.
std::vector<std::pair<QString, QString>> ValoresGravacaoIni(const QDateTime& agora);

// The program's folder when pastaPrograma is empty.
bool LerConfiguracaoIni(const QString& pastaPrograma = QString());
bool LocalizarServidor(const QString& pastaPrograma = QString());
// False (after a message) when the file could not be written, or a value
// holds a line break (it would add keys of its own); start-up goes on.
bool GravarConfiguracaoIni(const QString& pastaPrograma = QString());

// Chooses the marker file starting in a folder; empty when cancelled. It may
// throw, and is then asked once more. The default is the file dialog.
using EscolhaArquivoServidor = std::function<QString(const QString& pastaInicial)>;
void DefinirEscolhaArquivoServidor(EscolhaArquivoServidor escolha);

// ---- Database connection string ----
// host/port:path of DADOS.FDB in the folder. UNC folders become the server's
// drive path (or CaminhoServidorLinux followed by the share path), as Windows
// servers expect the text; a local folder beginning with "/" gets "/DADOS.FDB".
QString MontarCaminhoBanco(const QString& pasta);
