#pragma once
// The shipping notice for production and dispatch: the items of a list of
// invoices grouped by carrier and invoice, the production remark of each
// invoice's sales order, and the quantities summed per product reference.
#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

// One item of a listed invoice; an invoice without items gives one line
// without item (temItem false).
struct ItemAvisoEmbarque {
    int transportadora = 0;
    QString nomeTransportadora;
    int serie = 0;
    int numero = 0;
    int numeroPedido = 0;
    QDate emissao;
    int cliente = 0;
    QString nomeCliente;
    double volume = 0;
    bool temItem = false;
    int produto = 0;
    int seq = 0;
    QString referencia;
    QString descricao;
    double quantidade = 0;
    QString observacaoProducao;
};

struct ResumoReferencia {
    QString referencia;
    double quantidade = 0;
};

struct DadosAvisoEmbarque {
    // By carrier, invoice number, product and item sequence.
    QList<ItemAvisoEmbarque> itens;
    // By reference.
    QList<ResumoReferencia> resumo;
};

// The items of the invoices numbered in the list, in the company and series.
DadosAvisoEmbarque LerAvisoEmbarque(db::Transaction& tr, int empresa, int serie, const QList<int>& numeros);

class RelatorioAvisoEmbarque {
public:
    explicit RelatorioAvisoEmbarque(const DadosAvisoEmbarque& dados);
    report::Report& relatorio() { return relatorio_; }

private:
    report::MemoryDataSource fonte_;
    report::Report relatorio_;
};
