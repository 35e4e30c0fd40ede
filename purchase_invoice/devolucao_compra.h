#pragma once
// A customer's return of goods recorded as a purchase entry under a return
// nature: the open receivable instalments of the returned sales invoice
// settled "na forma de devolução" with the value returned, and the sales
// order that invoice billed reopened or cancelled. Both work in the caller's
// transaction and commit nothing; no account is posted.
#include "payables/exclusao_titulos_pagar.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace db {
class Transaction;
}

namespace devolucao_compra {

// A sales invoice named in the entry's referenced documents.
struct NotaReferenciada {
    int serie = 0;
    int numero = 0;
    int cliente = 0; // from NOTA (0 when the invoice is not on file)
    QString cnpjCliente; // the customer's CNPJ/CPF as the invoice holds it
};
// The return's issuer against each referenced invoice's customer: the
// message for each invoice of another customer (both CNPJ/CPF known and
// different), which is then left out of `referenciadas` (its number set to 0)
// so that neither its titles nor its order are touched.
QStringList SepararReferenciadasDeOutroCliente(QVector<NotaReferenciada>& referenciadas, const QString& cnpjEmitente);
// Every referenced row of the entry, in SEQ order (purchase references too,
// as rows with serie and numero 0).
QVector<NotaReferenciada> LerReferenciadas(db::Transaction& tr, int empresa, int numeroEntrada);

struct ItemDevolvido {
    int seq = 0;
    int materiaPrima = 0;
    double total = 0, valorIpi = 0;
    double quantidade = 0; // stock unit
};
QVector<ItemDevolvido> LerItensDevolvidos(db::Transaction& tr, int empresa, int numeroEntrada);

inline const QString MensagemNaoRelacionou = QStringLiteral(
    "O sistema não pôde relacionar os itens da nota de entrada com as parcelas a receber. Os títulos referentes à "
    "NF-e original deverão ser baixados/estornados manualmente.");
inline const QString MensagemComPagamentos = QStringLiteral(
    "Os títulos referentes à NF-e original já têm pagamentos. Os mesmos deverão ser baixados/estornados manualmente.");
// The return's payment form is not set: said with where it is set.
QString MensagemSemForma();

struct ResultadoBaixa {
    QString mensagem;  // a refusal (nothing settled)
    int parcelas = 0;  // instalments settled
    QVector<RegistroLogPagar> logs;
};
// Settles the open instalments of the one referenced sales invoice, in SEQ
// order, with `valor` (the returned items' totals and IPI); each payment
// names the entry `numeroEntrada`.
ResultadoBaixa BaixarTitulosDevolucao(db::Transaction& tr, int empresa, const QVector<NotaReferenciada>& referenciadas,
                                      double valor, int formaPagamento, const QDate& data, const QString& hora,
                                      int numeroEntrada);

// What the closing of entry `numeroEntrada` settled is taken back when the
// entry is reopened or deleted: each payment it wrote goes, and its
// instalment gets the amount back (whole again when no payment is left).
QVector<RegistroLogPagar> DesfazerBaixaDevolucao(db::Transaction& tr, int empresa, int numeroEntrada);

// For each returned item, the first referenced invoice line of its product
// that billed a sales order: the order line's billed quantity lowered by the
// quantity returned (not below 0) and the order set to `status` ("Pendente"
// or "Cancelado") when it has another one, with the order cancellation's own
// steps when it is cancelled or set back from cancelled (lots, quote); what
// was taken off and the order's earlier status are recorded for the entry.
QVector<RegistroLogPagar> AlterarPedidosDevolucao(db::Transaction& tr, int empresa, int numeroEntrada,
                                                  const QVector<ItemDevolvido>& itens,
                                                  const QVector<NotaReferenciada>& referenciadas,
                                                  const QString& status);
// What closing entry `numeroEntrada` recorded of the sales orders is given
// back when the entry is deleted: each line's billed quantity, and each
// order's status from before the return when it still has the one the
// return gave it (with the cancellation's steps or their undo, as above).
QVector<RegistroLogPagar> DesfazerPedidosDevolucao(db::Transaction& tr, int empresa, int numeroEntrada);

} // namespace devolucao_compra
