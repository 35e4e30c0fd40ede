#pragma once
// "Ordem de Serviço" of the print hub: the service order on the text printer
// through the template "docs/ordem_servico.kvp".
//
// Values, in order: number, issue date, delivery date, batch, status; the
// customer's code, name, address, CNPJ/CPF, state registration/RG and phone;
// the supplier's six alike; the process's code and description. Then one
// repeated line per item: reference, product description, unit, colour, the
// fifteen size labels each followed by its quantity, quantity, price and
// total. Last: the order's quantity, total and remarks.
#include <QStringList>

class QWidget;

// The values of the order; itens: the number of repeated lines (0 and an
// empty list when the order has no items).
QStringList ValoresOrdemServico(int empresa, int numero, int& itens);

// Prints the service order NumeroDocumento of EmpresaAtual on the first
// printer port; false when it has no rows or nothing was printed.
bool ImprimirOrdemServico(QWidget* dono);
