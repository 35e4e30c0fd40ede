#pragma once
// The sales internal control document: the issuer, the customer with its
// billing and delivery addresses, the instalment grid, one line per item,
// the totals, the carrier and the remarks; on the text printer the items
// and then the receivable titles the document generated.
#include "printing/ficha_cadastro.h"
#include "printing/grade_parcelas.h"

#include <QList>
#include <QVariantMap>

class FichaControleInterno : public FichaCadastro {
public:
    // Reads the document and its instalments at once, on a transaction of
    // its own.
    FichaControleInterno(int empresa, int numero);
};

// The document's rows (one per item, one without items) and its receivable
// titles (RECEBER of the document key), named as ValoresControleInterno reads them.
QList<QVariantMap> LinhasControleInterno(int empresa, int numero);
QList<QVariantMap> TitulosControleInterno(int empresa, const QString& documento, int cliente, int numero,
                                          const QString& serie);
QList<ParcelaDocumento> ParcelasControleInterno(int empresa, int numero);

// The hub's "Controle Interno": the document NumeroDocumento (titles of
// TipoDocumento, ClienteAtual, SerieDocumento) to ImpressaoDos /
// DestinoImpressao; the text preview (destination 1) goes to a file of the
// user's temporary folder, shown in the editor. False when nothing was output.
bool ImprimirControleInterno(QWidget* dono);
