#pragma once
// E-mail: documents handed to the user's own mail program, and unattended
// mail through the SMTP account of the user or, failing that, of the company.
#include "platform/mail/message.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Prepares the message in the user's mail program (xdg-email) and leaves it
// there for the user to send. Recipients: entries of one or more addresses
// separated by ";". Raises std::runtime_error when the mail program is
// missing or refuses the message, or an address is not valid.
void EnviarEmailOutlook(const QString& assunto, const QString& corpo, const QStringList& destinatarios,
                        const QStringList& anexos);

// The logged user's / the company's outgoing account is complete.
bool VerificarEmailUsuario();
bool VerificarEmailEmpresa();

// An outgoing account as ConfigurarEmail chooses it.
struct ContaEmail {
    int porta = 0;
    QString servidor;
    QString usuario;
    bool autenticacao = false;
    bool criptografia = false;
    QString protocolo;
    QString senha; // kept in memory only
};
// The user's account when complete, else the company's (with its login
// EMAIL_NOME_USUARIO), else none. Reads the data module: main thread only.
std::optional<ContaEmail> ContaEmailEmUso();

// The SMTP client belongs to the calling thread: the mailing thread and the
// user-interface thread each have their own.
bool ConfigurarEmail(bool mostrarMensagens);
// ConfigurarEmail with an account read beforehand (another thread's pass).
bool ConectarContaEmail(const std::optional<ContaEmail>& conta, bool mostrarMensagens);
bool ConectarEmail(int porta, const QString& servidor, const QString& usuario, bool mostrarMensagens,
                   bool autenticacao, bool criptografia, const QString& protocolo, const QString& senha);
bool EnviarEmail(const QString& remetente, const QString& destinatarios, const QString& nomeRemetente,
                 bool mostrarMensagens, const QString& anexo, const QString& corpo, const QString& assunto);
// The same with the attachment already read (none: nullptr).
bool EnviarEmailAnexo(const QString& remetente, const QString& destinatarios, const QString& nomeRemetente,
                      bool mostrarMensagens, const mail::Attachment* anexo, const QString& corpo,
                      const QString& assunto);
bool DesconectarEmail();

// Every stored protocol name ("sslvSSLv2", "sslvSSLv23", "sslvSSLv3",
// "sslvTLSv1" or any other) selects TLS 1.2 or newer: the older protocols
// are broken and refused by current servers.
enum class VersaoSsl { Tls12OuSuperior };
VersaoSsl ObterVersaoSsl(const QString& protocolo);

bool ValorLogico(quint8 valor);

// The signature appended when the user's UTILIZA_ASSINATURA_EMAIL is "2":
// greeting, the user's name, department and address, the company's name,
// home page, phone and fax. The first form has CR LF line breaks and an
// extra line feed after the greeting; the other plain "\n".
QString MontarAssinaturaEmail(bool formaMapi);

// Shows a web address in the program's browser window; the window's screen
// installs itself here. Without it the desktop's browser opens the address.
void AbrirNavegador(const QString& endereco);
void DefinirJanelaNavegador(std::function<void(const QString&)> abrir);
