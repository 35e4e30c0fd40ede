#pragma once
// Customer receipts (RECIBO): reading one, the 20 values of the text
// template, the text-printer output of every copy and the graphic receipt.
#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Transaction;
}

struct DadosRecibo {
    int numero = 0;
    int cliente = 0;
    QString nomeCliente;
    QString enderecoCliente;
    QString cidadeCliente;
    QString estadoCliente;
    QDate emissao;
    QDate vencimento;
    double valor = 0;
    QString referencia;
    QString observacao;
};

// The company as the receipt names it (PARSIS).
struct EmpresaRecibo {
    QString instituicao, cnpj, ie, endereco, cep, cidade, estado, fone;
};
EmpresaRecibo EmpresaReciboAtual();

int ProximoNumeroRecibo(db::Transaction& tr);
std::optional<DadosRecibo> LerRecibo(db::Transaction& tr, int numero);

// Values 1 to 20 of the text template, in order.
QStringList ValoresRecibo(const DadosRecibo& r, const EmpresaRecibo& e);

// The default template under the server folder ("docs/recibo.kvp"),
// written when the installation has none; false when it cannot be written.
QString CaminhoModeloRecibo(const QString& pastaServidor);
bool InstalarModeloRecibo(const QString& pastaServidor);

// Every copy into one output opened once; the preview of a port ending in
// ".TXT" is then shown in the desktop's editor. A missing template or an output error is
// told (and logged); answers whether the receipt was printed.
bool ImprimirReciboTexto(const DadosRecibo& r, const EmpresaRecibo& e, int copias, const QString& caminhoModelo,
                         const QString& porta);

// The one-page graphic receipt (A4 portrait).
class ReciboCliente {
public:
    ReciboCliente(const DadosRecibo& r, const EmpresaRecibo& e);
    report::Report& relatorio() { return relatorio_; }

private:
    report::MemoryDataSource fonte_;
    report::Report relatorio_;
};
