#pragma once
// Rules of the requisition maps that need no screen: the accounts a chosen
// account takes in, the cost expression of each cost basis and the unit cost
// of a printed line.
#include <QPair>
#include <QString>
#include <QVariant>

// The accounts a filter on one account takes in, as the bounds of a text
// range: an analytic account only itself, a summary account every account
// below it (its empty levels as blanks up to the same levels as nines).
QPair<QString, QString> FaixaPlanoContasRequisicao(const QString& codigo, const QString& tipo);

// What a requisition line is valued at.
enum class BaseCustoRequisicao {
    CustoAtual,       // the material's cost price now
    UltimoCusto,      // the last cost stored on each item
    UltimaCompra,     // the material's last purchase price
    PrecoItem,        // the price stored on each item (no basis ticked)
};
// The select expression of a grouped line's cost (program text, no value of
// the user in it): R/I/M are the requisition, its items and the material.
QString ExpressaoCustoRequisicao(BaseCustoRequisicao base);

// The cost per unit of a line: its total over its quantity; nothing (printed
// empty) when the quantity is zero.
QVariant CustoUnitarioRequisicao(double total, double quantidade);
