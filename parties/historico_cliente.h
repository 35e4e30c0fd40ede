#pragma once
// Rules of the customer history, apart from its window: the due buckets of a
// customer's titles, the days late, the state and value of an order, the row
// colours, the order numbers of an invoice, the companies whose rows belong to
// the customer, and the opening of a listed document.
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Transaction;
}

// One receivable title as the summary reads it.
struct TituloHistorico {
    QDate vencimento;
    double saldo = 0;
};

struct TotaisTitulosHistorico {
    double atraso = 0;      // "Títulos Vencidos ==>"
    double vencer30 = 0;    // due today up to 30 days ahead
    double vencer60 = 0;    // 31 to 60 days
    double vencerMais60 = 0;
    double saldo = 0;       // every balance
};

// Walks the titles once against today: a title due before today is overdue,
// one due today counts in the 30-day bucket.
TotaisTitulosHistorico SomarTitulosHistorico(const QList<TituloHistorico>& titulos, const QDate& hoje);

// Days late of a title: today minus the due date while it has a balance, the
// receipt minus the due date once settled; nothing (null) below 1.
QVariant DiasAtrasoTitulo(double saldo, const QDate& vencimento, const QDate& recebimento, const QDate& hoje);

// Purple settled, red overdue, invalid (the grid's default) otherwise.
QColor CorTituloHistorico(double saldo, const QDate& vencimento, const QDate& hoje);
// Red returned, blue deposited, black the others.
QColor CorChequeHistorico(const QString& status);

struct SituacaoPedidoHistorico {
    QString status;
    double total = 0;
};
// A cancelled order keeps its whole value; one not fully billed shows its
// status and the value still to bill; a billed one (also one without items)
// shows "Faturado" and its whole value. Both totals rounded to cents.
SituacaoPedidoHistorico CalcularSituacaoPedido(const QString& statusPedido, double quantidade,
                                               double quantidadeFaturada, double totalPedido,
                                               double totalFaturado);

// The distinct order numbers of an invoice's items joined by "/", in the
// order given, blanks and repetitions left out.
QString JuntarNumerosPedido(const QStringList& numeros);

// ORDER BY of the titles list after a click on the title of a column; the
// current one for columns that do not sort.
QString OrdemTitulosHistorico(const QString& campo, const QString& atual);
// The column whose title click gives this order (empty when none).
QString CampoOrdemTitulosHistorico(const QString& ordem);
inline const QString OrdemTitulosInicial =
    QStringLiteral("ORDER BY EMPRESA, VENCIMENTO DESC, DOCUMENTO, NUMERO, SERIE, SEQ");

// The companies whose documents are the customer's: the current one, and with
// the multi-company switch on every other company whose customer of the same
// code has the same CNPJ/CPF (digits compared, never an empty one).
QList<int> EmpresasHistoricoCliente(db::Transaction& tr, int empresa, int cliente, bool multiEmpresa);
// " AND <coluna> IN (:EMPRESA_0, ...)" over those companies; the values are
// bound by VincularEmpresasHistorico.
QString CondicaoEmpresasHistorico(const QString& coluna, const QList<int>& empresas);
template <class Consulta>
void VincularEmpresasHistorico(Consulta& q, const QList<int>& empresas)
{
    for (int i = 0; i < empresas.size(); ++i)
        q.setInt(QStringLiteral("EMPRESA_%1").arg(i), empresas[i]);
}

// The company the customer history was opened in: a document of another
// company opens from its views only with the person's rights there. Set by the
// history when it is first shown.
inline int EmpresaLogadaHistorico = 0;
inline const QString TelaHistoricoCliente = QStringLiteral("frmcons_historico_cliente");

// A document listed in the history, opened on top of it.
struct DocumentoHistorico {
    QString classe;            // form class opened
    int empresa = 0;
    int numero = 0;
    QString serie;
    bool serieInformada = false; // the screen opens this series, not its default
    QString tipo;              // receivable DOCUMENTO
    int sequencia = 0;
    int cliente = 0;
    int fornecedor = 0;
    // A screen that edits: another company's document also needs the right
    // to that screen there.
    bool editavel = false;
};
// Opens a document listed in a history (telaHistorico: the history's form
// name) modal on top of it, with the document-key globals set; afterwards the
// customer and the caller's caption are put back. A document of another
// company than empresaInicial (the one the history was opened in; 0: the
// current one) opens only where the logged person, as his own user there, may
// open the history, and the document's screen when it edits; the row's company
// then becomes current and stays so until the history closes and gives its
// first company back. A refusal is told; false then.
bool AbrirDocumentoHistorico(const DocumentoHistorico& documento, int empresaInicial, const QString& telaHistorico,
                             const QString& tituloChamador);

// The overdue warning of the sales screens once a customer is chosen: with the
// company's CONSULTAR_HISTORICO_CLIENTE on, the history opens for the customer
// and closes at once unless it has overdue titles and the user asks to see it.
void ConsultarHistoricoAutomatico(int cliente, const QString& tituloChamador);
