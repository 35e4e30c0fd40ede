#pragma once
// The statement of one commitment: per representative, the titles and
// settlements whose commissions it took, printed or mailed to each
// representative as a PDF of his own rows.
#include <QDate>
#include <QList>
#include <QString>

#include <memory>

namespace db {
class Transaction;
}
namespace report {
class MemoryDataSource;
class Report;
}

struct LinhaExtratoEmpenho {
    int vendedor = 0;
    QString nomeVendedor;
    QString tipoComissaoVendedor; // at most 10 characters
    int cliente = 0;
    QString nomeCliente;
    QString documento;
    int numero = 0, seq = 0;
    QDate emissao, vencimento;
    double valorTitulo = 0, baseComissao = 0, percentualComissao = 0;
    double valorComissao = 0; // three decimals
    QString status;
    QDate dataRecebimento;
    double valorPago = 0, saldo = 0;
};

// The rows of commitment `empenho`, also of representatives made inactive
// since (what it committed stays on its statement): invoice
// commissions (and first-instalment titles) from the titles, settlement
// commissions from the settlements; by representative, document, number,
// due date and instalment.
QList<LinhaExtratoEmpenho> LinhasExtratoEmpenho(db::Transaction& tr, int empresa, int empenho);

// The printed statement (landscape): one group per representative, each on
// a new page, with its sub-total and total of commissions. The title line is
// TituloRelatorio, set by the constructor.
class RelatorioExtratoEmpenho {
public:
    RelatorioExtratoEmpenho(const QList<LinhaExtratoEmpenho>& linhas, const QDate& inicial, const QDate& final);
    ~RelatorioExtratoEmpenho();
    report::Report& relatorio() { return *relatorio_; }

private:
    std::unique_ptr<report::MemoryDataSource> dados_;
    std::unique_ptr<report::Report> relatorio_;
};

// The message of a representative's statement: subject and body.
QString AssuntoExtratoEmpenho();
QString CorpoExtratoEmpenho(const QString& inicial, const QString& final);

// Mails the statement, one message per representative with a PDF of only
// his rows, each in a file of its own. A representative without e-mail is
// told and his message still prepared. inicial and final as typed.
void EnviarExtratoEmpenho(db::Transaction& tr, int empresa, const QList<LinhaExtratoEmpenho>& linhas,
                          const QDate& inicial, const QDate& final);
