#pragma once
// The grid of the payable titles a cheque paid, shown by the issued-cheque
// entry and by the reversal of a passed-on cheque: document, number,
// instalment, supplier, dates, values and the part the cheque paid.
#include "treasury/estorno_pagamento_pagar.h"

#include <QDate>
#include <QString>

class QStandardItemModel;
class QTableView;
class QWidget;

// A new read-only grid of whole rows with its empty model.
QTableView* NovaGradeTitulosPagos(QWidget* pai, QStandardItemModel*& modelo, int larguraFornecedor, int altura);

void AcrescentarTituloPago(QStandardItemModel* modelo, const ChaveTituloPagar& titulo, const QString& fornecedor,
                           const QDate& emissao, const QDate& vencimento, double valorTitulo, double saldo,
                           double valor);
// One payment's line (any payment with the title, its supplier's name, dates and values).
template <class Pagamento>
void AcrescentarTituloPago(QStandardItemModel* modelo, const Pagamento& p)
{
    AcrescentarTituloPago(modelo, p.titulo, p.nomeFornecedor, p.emissao, p.vencimento, p.valorTitulo, p.saldo,
                          p.valor);
}
