#pragma once
// The customer's sales order document: the issuer and the customer, the
// delivery address when there is one, one line per item with its cubage,
// the totals, the instalments in two columns (odd on the left, even on the
// right), freight and carrier, and the order's remark.
#include "printing/ficha_cadastro.h"

#include <QDate>
#include <QVector>

struct ParcelaPedidoVenda {
    int seq = 0;
    QDate vencimento;
    double valor = 0;
    QString instrucao;
};

class FichaPedidoVenda : public FichaCadastro {
public:
    // Reads the order and its instalments at once, on a transaction of its own.
    FichaPedidoVenda(int empresa, int numero);
    const QVector<ParcelaPedidoVenda>& parcelas() const { return parcelas_; }
    // The address the order is mailed to: the purchasing e-mail, else the
    // invoice e-mail; empty when the customer has neither.
    QString emailCliente() const;

private:
    QVector<ParcelaPedidoVenda> parcelas_;
};

// The cubage mask of the company: ",0." and as many "0" as its decimals.
QString MascaraCubagem(int casasDecimais);

class QWidget;
// "Pedido Venda" of the customer hub: NumeroDocumento to DestinoImpressao
// (4: mailed as a PDF, the address asked when the customer has none).
bool ImprimirPedidoVendaCliente(int empresa, int numero, QWidget* dono);
