#pragma once
// The purchase order document: the order, the supplier, carrier and freight
// type, one line per material with its taxes, the due days and the totals.
#include "printing/ficha_cadastro.h"

class FichaPedidoCompra : public FichaCadastro {
public:
    // Reads the order at once, on a transaction of its own.
    FichaPedidoCompra(int empresa, int numero);
};

// The order to DestinoImpressao as the destination dialog left it: text mode
// (ImpressaoDos 2) through the template "docs/pedido_compra.kvp" of the
// server folder, 1 to 3 as a report, 4 a PDF mailed to the supplier (a
// "Liberado" order only). Told when the order does not exist.
void ImprimirPedidoCompra(int empresa, int numero, QWidget* dono);
