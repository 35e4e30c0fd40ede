#pragma once
// The papers of one payment line: the payment receipt and the accounting
// notice, one page each on the report engine.
#include "receivables/regras_receber.h"

#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <QDate>

struct DadosComprovanteBaixa {
    Titulo titulo;
    LinhaPagamento linha;
    QString enderecoRecibo;  // street, district, city and state
    QString descricaoConta;  // the line's account
    QString empresa;         // name, city and CNPJ of the company
    QString cidadeEmpresa;
    QString cnpjEmpresa;
    QDate hoje;
};

class ComprovanteBaixa {
public:
    enum class Tipo { Recibo, Aviso };
    ComprovanteBaixa(Tipo tipo, const DadosComprovanteBaixa& dados);
    report::Report& relatorio() { return relatorio_; }

    // The receipt's remark: interest, else discount, then the expenses.
    static QString observacaoRecibo(const Titulo& t, const LinhaPagamento& linha);

private:
    report::MemoryDataSource fonte_;
    report::Report relatorio_;
};
