#pragma once
// The freight payment receipt a driver signs for the customer of an
// invoice: two identical copies on one A4 page.
#include "invoice_flow/expedicao_nota.h"
#include "platform/report/report.h"

#include <QDate>
#include <QString>

#include <memory>

namespace db {
class RecordSet;
}

struct CabecalhoReciboFrete {
    LinhasExtenso extenso; // the amount in words, printed on both copies
    QString cidade;        // the company's city
    QDate data;            // the day of the print
};

// Reads its rows (nome_cliente, cnpj_cpf_cliente, numero_nota,
// nome_motorista, valor_frete) from the receipt table.
class RelatorioReciboFrete {
public:
    RelatorioReciboFrete(db::RecordSet& recibo, const CabecalhoReciboFrete& cabecalho);
    ~RelatorioReciboFrete();
    report::Report& relatorio() { return relatorio_; }

private:
    std::unique_ptr<report::DataSource> fonte_;
    report::Report relatorio_;
};
