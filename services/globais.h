#pragma once
// Values the screens share: the current company, user and screen, and the
// hand-over values between screens. Each group is reset by tests.
#include <QString>

#include <map>

// Session
inline int EmpresaAtual = 0;
inline QString NomeEmpresa;
inline int UsuarioAtual = 0;
// The company the user logged into: UsuarioAtual and the administrator flag
// are his user of that company. A history may make another company current;
// the person stays the one who logged in.
inline int EmpresaLogin = 0;
// EmpresaLogin, or the current company where nobody logged in (tools).
inline int EmpresaDoLogin() { return EmpresaLogin > 0 ? EmpresaLogin : EmpresaAtual; }
// The person's own users in other companies, each proven by its password in
// this program run (company -> user there), so that each is asked once. A
// login empties it.
inline std::map<int, int> UsuariosComprovados;
inline QString LoginUsuario;
inline QString NomeUsuario;
inline bool UsuarioAdministrador = false;
inline int TelaAtual = 0;
// Caption of the screen whose handler ran last (error log).
inline QString TituloTelaAtiva;
// Server folder, where erros.log and the shared folders live.
inline QString PastaServidor;

// Start-up
// Build variant; customer builds switch their own behaviour on it.
inline QString VersaoCompilacao;
// "Sim": the station reaches the server folder; "Não": stand-alone.
inline QString EstacaoCliente;
// Database path on the server used in place of the one built from the folder.
inline QString CaminhoServidorLinux;
inline QString PortaServidor;
// Device or file of text printers 1 to 3.
inline QString PortaImpressora1;
inline QString PortaImpressora2;
inline QString PortaImpressora3;
// The station's own names for its ports (INI section "Portas"): a Windows
// name such as "LPT1" or "COM2", upper case, to the device, file, queue or
// serial port it stands for here.
inline std::map<QString, QString> MapeamentoPortasEstacao;
// Login proposed by the login form.
inline QString UsuarioPadrao;
inline QString BibliotecaSsl;

// History rows
inline QString ReferenciaLog;
inline QString ObservacaoLog;
inline QString StatusLog;

// The account the statement opens on (0: none, the statement shows account 1).
inline int ContaAtual = 0;

// Amounts and dates in words
inline QString ExtensoLinha1;
inline QString ExtensoLinha2;
inline int DiaGlobal = 0;
inline int MesGlobal = 0;
inline int AnoGlobal = 0;

// Puts every global back to its start value.
void ReiniciarGlobais();

// Print globals: the answers of the shared print dialogs.
// 0 cancelled, 1 screen preview, 2 printer, 3 printer after printer setup, 4 e-mail.
inline int DestinoImpressao = 0;
// 0 not chosen, 1 graphic printing, 2 text-printer printing.
inline int ImpressaoDos = 0;
// Printer paper code: 1 Letter, 9 A4.
inline int TipoPapel = 9;
// Copies answered in the copies question, 0 = do not print.
inline int QuantidadeCopias = 0;

// Puts the print globals back to their start values.
void ReiniciarGlobaisImpressao();
