#pragma once
// The boletos of one document: its open titles whose collection instruction
// issues boletos, each numbered on its account, filled into the collection
// title of its bank and drawn by the boleto page of the collection engine.
#include "collection_engine/vqCobranca.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

class QWidget;
namespace db {
class Transaction;
}

// A receivable title with its customer, as the boleto reads it.
struct TituloBoletoDocumento {
    QString documento;
    int cliente = 0, numero = 0, serie = 0, seq = 0;
    QDate emissao, vencimento;
    double valor = 0;
    int boletoConta = 0;
    qint64 boletoNumero = 0;
    QString protestar;
    QString nome, email, cnpjCpf, endereco, numeroEndereco, complemento, bairro, cep, cidade, estado;
    QString numeroNota; // of an internal control document
};

// The titles of the document that get a boleto: open (SALDO > 0), not an
// entry or cash instalment, their collection instruction issuing boletos.
QList<TituloBoletoDocumento> TitulosBoletoDocumento(db::Transaction& tr, int empresa, const QString& documento,
                                                    int serie, int numero);

// The account's CONTA row by column name; empty when it does not exist.
QVariantMap ContaBoleto(db::Transaction& tr, int empresa, int conta);

// The species of a TIPO_DOCUMENTO_BOLETO text, compared exactly; others edOutros.
TEspecieDocumento EspecieDocumentoBoleto(const QString& texto);

// The seven banks whose boletos are filled here (001, 085, 104, 237, 341, 399, 748).
bool BancoBoletoAtendido(int banco);

// Fills the collection title from the receivable title, its account and its
// nosso-número sequence. The title is not cleared first: what a bank leaves
// unset keeps the previous title's value, as in one issue run. Answers
// whether the title carries a protest.
bool PreencherTituloBoleto(TvqTitulo& t, const TituloBoletoDocumento& titulo, const QVariantMap& conta,
                           const QString& emailEmpresa, qint64 numeroSequencia, bool gerarProtesto);

// "Boleto" of the print hub: the boletos of the document in TipoDocumento,
// SerieDocumento and NumeroDocumento of the current company, to the
// destination the user chooses (preview, printer, or PDF files "Boleto_" +
// instalment under PastaServidor/Boleto). The account is the one the first
// title was issued on, else the company's only boleto account. Each new
// number is written back to the title with the account, "Pendente" and the
// protest flag. Answers the number of boletos output.
int EmitirBoletosDocumento(QWidget* pai);
