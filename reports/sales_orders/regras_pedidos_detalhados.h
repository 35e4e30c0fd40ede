#pragma once
// What the detailed order listing prints of an item: the quantity and value
// columns by the order status chosen, the freight of the line and the
// delivery address of the order.
#include <QString>
#include <QVariant>

namespace pedidosdetalhados {

struct ColunasItem {
    double quantidade = 0;
    double valor = 0;
};
// "Pendente", "Programado", "Em Produção": the ordered quantity and the item
// total; "Faturado" and "Cancelado": the billed quantity (none billed: 0)
// and its value at the item's price.
ColunasItem ColunasPorStatus(const QString& status, double quantidade, const QVariant& faturada, double valor,
                             double total);
// What is still to bill and its value at the item's price (none billed: all of it).
ColunasItem ColunasAFaturar(double quantidade, const QVariant& faturada, double valor);
// The freight of a line: its quantity times the freight per unit.
double FreteItem(double quantidade, double fretePorUnidade);
// "End. Entrega: " street, ", " number, " - " district, postal code, city and
// state; empty when the street is blank.
QString EnderecoEntrega(const QString& endereco, const QString& numero, const QString& bairro, const QString& cep,
                        const QString& cidade, const QString& estado);

} // namespace pedidosdetalhados
