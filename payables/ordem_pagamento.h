#pragma once
// Payment orders: the documents they are printed for (a purchase invoice
// "NF" or an expense "DS", read by company and internal number) and the
// printed page, one order per document with the amount in words, and the
// total of the orders at the end.
#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

struct LinhaOrdemPagamento {
    QString documento; // "NF" or "DS"
    int numero = 0;    // ENTRADA.NUMERO or DESPESA.NUMERO
    int numeroNota = 0; // ENTRADA.NOTA (purchase invoices only)
    QString serieNota;
    QDate emissao;
    double valor = 0;  // rounded to cents
    int fornecedor = 0;
    QString nomeFornecedor; // whole: the list shows its first 20 characters, the order all of it
};

// The purchase invoice (true) or the expense of the current company with
// that internal number; none when there is none.
std::optional<LinhaOrdemPagamento> LerDocumentoOrdemPagamento(db::Transaction& tr, bool notaFiscal, int numero);

// The A4 pages of the orders, in the list's order.
class RelatorioOrdensPagamento {
public:
    explicit RelatorioOrdensPagamento(const QList<LinhaOrdemPagamento>& linhas);
    report::Report& relatorio() { return relatorio_; }

private:
    report::MemoryDataSource fonte_;
    report::Report relatorio_;
};
