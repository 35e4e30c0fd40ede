#pragma once
// Own-issued entry invoices of imported goods owe their supplier: their due
// dates become payable titles of a supplier chosen each time.
#include <QDate>
#include <QList>
#include <functional>

class NotaFiscalVenda;

namespace titulos_pagar_nota {

struct TituloPagarNota {
    int seq = 0;
    int dias = 0;
    QDate vencimento;
    double valor = 0;
};

// One title per payment day above 0, in the order of the fields, due today
// plus its days; the total split equally, the cents left over on the last.
QList<TituloPagarNota> CalcularTitulosPagarNota(const QDate& hoje, double total, const QList<int>& dias);

// The supplier lookup as the invoice screen runs it: the chosen supplier,
// 0 when none was chosen.
int EscolherFornecedorTitulos();

// The header open in nota (just read again) becomes payable titles of the
// supplier escolherFornecedor answers (the lookup when unset), all committed
// together. False when the action must end (told): titles already generated
// for the invoice, or no supplier chosen. No payment day: nothing, true.
bool GerarTitulosPagarNotaEntrada(NotaFiscalVenda& nota, const std::function<int()>& escolherFornecedor = {});

} // namespace titulos_pagar_nota
