#pragma once
// "Ordem de Serviço" of the print hub: the service order NumeroDocumento on
// the text printer through "docs/ordem_servico.kvp" (grid blocks: per item
// the template's first, third and fifth item lines), or its layout.
#include <QList>
#include <QVariantMap>

class QWidget;

// The rows of the service order (one per item, one without items), named
// as ValoresOrdemServico and the layout read them.
QList<QVariantMap> LinhasOrdemServico(int empresa, int numero);

// Prints the service order NumeroDocumento of EmpresaAtual: text mode on the
// first printer port, graphic mode to DestinoImpressao 1 to 3. False when it
// has no rows or nothing was output.
bool ImprimirOrdemServico(QWidget* dono);
