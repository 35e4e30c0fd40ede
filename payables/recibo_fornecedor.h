#pragma once
// Supplier receipts (RECIBO_FORNECEDOR): the next number, one receipt read
// with its city, the receipt made from what a title screen hands over, and
// the graphic page with one receipt or two.
#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

struct DadosReciboFornecedor {
    int numero = 0;
    int fornecedor = 0; // 0: a payee not registered
    QString nomeFornecedor;
    QString enderecoFornecedor;
    int cidadeFornecedor = 0;
    QString nomeCidade;
    QString cnpjCpfFornecedor;
    QDate emissao;
    double valor = 0;
    QString referencia;
    QString observacao;
};

int ProximoNumeroReciboFornecedor(db::Transaction& tr);
std::optional<DadosReciboFornecedor> LerReciboFornecedor(db::Transaction& tr, int numero);

// The supplier's copied data (name, address with its number, city, CNPJ or
// CPF); none when the supplier does not exist.
std::optional<DadosReciboFornecedor> DadosFornecedorRecibo(db::Transaction& tr, int fornecedor);

// A receipt of the supplier for `valor` (rounded to cents) dated `emissao`,
// inserted with the next number (taken again when another station took it).
// Answers it as stored.
DadosReciboFornecedor CriarReciboFornecedor(db::Transaction& tr, int fornecedor, double valor,
                                            const QString& referencia, const QDate& emissao);

// The A4 page: one receipt, or two stacked (`duasVias`).
class ReciboFornecedor {
public:
    ReciboFornecedor(const DadosReciboFornecedor& r, bool duasVias);
    report::Report& relatorio() { return relatorio_; }

private:
    report::MemoryDataSource fonte_;
    report::Report relatorio_;
};
