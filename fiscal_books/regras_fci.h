#pragma once
// The import-content sheets against the database: the average interstate
// sale of a product, the previous sheet of a product, the sheets of a month
// with their keep decisions and the file, and the numbers of a return file.
#include "fiscal_books/arquivo_fci.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QString>

#include <optional>

// The average value of the product's interstate sales (outgoing invoices of
// the company, billed or authorised, of operational natures, to customers of
// another state) in the month PeriodoMediaVendaFci gives, net of the ICMS
// discount, two decimals; 0 when nothing was sold.
double ValorMedioVendaInterestadual(db::Transaction& tr, int empresa, int produto, const QDate& dataFicha);

// The product's latest sheet dated before `data` that holds an FCI number,
// whatever its status.
std::optional<FichaAnteriorFci> FichaAnteriorFciProduto(db::Transaction& tr, int empresa, int produto,
                                                        const QDateTime& data);

struct GeracaoFci {
    QString caminho;   // the file written
    int novos = 0;     // sheets that asked for a new number (records 5020)
    int mantidos = 0;  // sheets that kept the previous number
};

// The month's sheets in list order (date, number): each one that keeps the
// previous sheet's number is marked "Mantido" with it, the others go to the
// file. The file is written under a temporary name in `pasta` and renamed
// over any earlier one; only then are the "Mantido" updates committed, in
// one transaction. Raises std::runtime_error (the message for the user)
// when the folder or the file cannot be written.
GeracaoFci GerarArquivoFciMes(db::Transaction& tr, int empresa, const QDate& inicio, const QDate& fim,
                              const QString& pasta);

struct LeituraRetornoFci {
    QStringList erros;   // lines refused: nothing was updated
    int atualizadas = 0; // sheets that took a number, committed
    QDate inicio;        // the month whose sheets the file answered
};

// The numbers of a return file onto the company's "Pendente" sheets of each
// product dated from the file's month (or `inicioPadrao` when the file has
// no reception date), all in one transaction, none when a line is refused.
LeituraRetornoFci AplicarRetornoFci(db::Transaction& tr, int empresa, const QByteArray& conteudo,
                                    const QDate& inicioPadrao);
