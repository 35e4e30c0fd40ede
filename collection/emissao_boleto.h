#pragma once
// The boletos of one document: its open titles whose collection instruction
// issues boletos, each numbered on its account, filled into the collection
// title of its bank and drawn by the boleto page of the collection engine.
#include "collection/preenchimento_boleto.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

class QWidget;
namespace db {
class Database;
class Transaction;
} // namespace db

// The document has titles that would get a boleto but for their balance:
// settled ones (asked when none is open, it means all are paid).
bool TitulosBoletoPagosDocumento(db::Transaction& tr, int empresa, const QString& documento, int serie, int numero);

// The titles of the document that get a boleto: open (SALDO > 0), not an
// entry or cash instalment, their collection instruction issuing boletos.
QList<TituloBoletoDocumento> TitulosBoletoDocumento(db::Transaction& tr, int empresa, const QString& documento,
                                                    int serie, int numero);

// The account's CONTA row by column name; empty when it does not exist.
QVariantMap ContaBoleto(db::Transaction& tr, int empresa, int conta);

// The next nosso número of the account: the sequence of every account record
// of the same agency, account and digits advances, and the largest is taken,
// so records sharing one bank account never hand out the same number.
qint64 ProximoNumeroBoletoContas(const db::Database& banco, int empresa, int conta);
// Tests: one record of the bank account has drawn from its sequence.
inline std::function<void(int conta)> AposSortearIrmaBoleto;

// What the company supplies for its boleto pages, from PastaServidor/Boleto/
// Logos: each bank's logo as a picture named by its three-digit code
// ("237.png"; none: the bank's name prints in its place), and the site each
// cooperative's notice points to, as "VIACREDI=<address>" lines of
// "sites.txt" (none: no notice).
struct ConfiguracaoBoleto;
ConfiguracaoBoleto ConfiguracaoBoletoEmpresa(const QString& pastaServidor);

// The folder of one issue run under PastaServidor/Boleto: its PDF files are
// the run's own, and only they are mailed.
QString CriarPastaEmissaoBoleto(const QString& pastaBoleto);
// The subject of the boletos' e-mail, naming the document as it is: an
// invoice ("NF"), an internal control ("CI") or another kind by its code.
QString AssuntoEmailBoleto(const QString& documento, int numero);
// Removes the run folders older than a day: their files were handed to the
// mail program long ago, and customers' boletos are not kept on the share.
void RemoverPastasEmissaoAntigas(const QString& pastaBoleto, const QDateTime& agora);

struct ResultadoEmissaoBoleto {
    int emitidos = 0;       // boletos shown, printed or saved
    QStringList arquivos;   // the PDF files of the run
    bool executou = false;  // false: stopped before the first title
    bool semPasta = false;  // the boleto folder could not be made
    bool semEmail = false;  // e-mail: no address given, nothing handed to the mail program
};

// The issue run of the document in TipoDocumento, SerieDocumento and
// NumeroDocumento on the account: the destination asked, then each title
// numbered (a stored number is kept), filled for printing, output, and
// written back with the account, "Pendente" and the protest flag; with the
// e-mail destination the run's PDF files go to the customer and the bank; a
// PDF that could not be saved is told, and that title neither counted,
// attached nor written back; a run whose files reach no mail program leaves
// no folder. A cancelled destination numbers and writes nothing.
ResultadoEmissaoBoleto EmitirBoletos(QWidget* pai, int conta, bool gerarProtesto);

// "Boleto" of the print hub outside the graphic issue screen: the account
// is the one the first title was issued on, else the company's only boleto
// account, with a protest as the first title asked it (a new title: asked).
int EmitirBoletosDocumento(QWidget* pai);
