#pragma once
// "Ordem Montagem" of the print hub: the sales order NumeroDocumento as the
// shop-floor copy, without prices, on the text printer through
// "docs/ordem_montagem.kvp" or as its layout.
#include <QList>
#include <QVariantMap>

class QWidget;

// The order's rows, one per item (one without items), named as
// ValoresOrdemMontagem and the layout read them.
QList<QVariantMap> LinhasOrdemMontagem(int empresa, int numero);

// Prints the order to ImpressaoDos / DestinoImpressao (graphic 1 preview,
// 2 and 3 the printer). False when it does not exist or nothing was output.
bool ImprimirOrdemMontagem(QWidget* dono);
