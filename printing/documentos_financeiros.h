#pragma once
// The money documents of the print hubs: the open-titles statement, text
// boletos, trade bills, the receipt of marked titles, the expense and
// revenue vouchers, the post-office form and the pre-printed invoice. Each
// reads the key globals (NumeroDocumento, TipoDocumento, SerieDocumento,
// ClienteAtual), asks what it needs and answers whether it was output.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QWidget;
struct TituloRecibo;
namespace report {
class Report;
}

// Rows of a query with bound parameters, read on a transaction of their own.
QList<QVariantMap> LerLinhasDocumento(const QString& sql, const QVariantMap& parametros);

// The document e-mail: the recipient (when empty, the question "O Cliente "
// + nome + " não possui um E-mail Cadastrado." and the value prompt
// rotuloPrompt), the report saved as a PDF under its own folder of "Temp",
// and EnviarEmailRelatorio with the subject, once per address of
// destinatarios and then each of copias. False when the user declined, gave
// no address, or the file could not be written.
bool EnviarDocumentoEmail(report::Report& relatorio, const QString& email, const QString& nome,
                          const QString& arquivo, const QString& assunto, const QStringList& copias = {},
                          const QString& parte = QStringLiteral("O Cliente "),
                          const QString& rotuloPrompt = QStringLiteral("E-Mail do Cliente."));

bool ImprimirTitulosAbertos(QWidget* dono);
bool ImprimirBoletosTexto(QWidget* dono);
// The graphic boleto issue screen, opened modal over the screen sobre (the
// print hub's "Boleto" with the graphic boletos). Set where that screen is
// registered.
inline std::function<void(QWidget* sobre)> AbrirEmissaoBoleto;
bool ImprimirDuplicatasDocumento(QWidget* dono);
bool ImprimirReciboTitulosAbertos(const QList<TituloRecibo>& marcados, QWidget* dono);
bool ImprimirDespesa(QWidget* dono);
bool ImprimirReceita(QWidget* dono);
bool ImprimirEbct(QWidget* dono);
// The invoice NumeroDocumento / SerieDocumento on the customer's pre-printed
// form, on the second printer port. False when nothing was written.
bool ImprimirNotaFormulario(QWidget* dono);

// The path of a text template under the server folder ("docs/x.kvp").
QString CaminhoModeloServidor(const QString& relativo);
