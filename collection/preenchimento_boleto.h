#pragma once
// A receivable title turned into the collection title of its bank, for the
// printed boleto or for the remittance file: one set of shared rules and one
// table of what each of the seven banks does differently in each use.
#include "collection_engine/vqCobranca.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A receivable title with its customer, as the boleto reads it.
struct TituloBoletoDocumento {
    QString documento;
    int empresa = 0, cliente = 0, numero = 0, serie = 0, seq = 0;
    QDate emissao, vencimento;
    double valor = 0;
    int boletoConta = 0;
    qint64 boletoNumero = 0;
    int boletoLote = 0;
    QString protestar;
    QString nome, email, emailFinanceiro, cnpjCpf, endereco, numeroEndereco, complemento, bairro, cep, cidade, estado;
    QString numeroNota; // of an internal control document
};

namespace db {
class RecordSet;
}

// The current row of a query or list holding RECEBER and CLIENTE columns by
// their names (the customer's EMAIL_DEPTO_FINANCEIRO, the internal control's
// NUMERO_NOTA); a column the row lacks stays empty.
TituloBoletoDocumento TituloBoletoDoRegistro(const db::RecordSet& registro);

// The printed boleto or the remittance file.
enum class UsoBoleto { Impressao, Remessa };

// The species of a TIPO_DOCUMENTO_BOLETO text, compared exactly; others edOutros.
TEspecieDocumento EspecieDocumentoBoleto(const QString& texto);

// The seven banks served here (001, 085, 104, 237, 341, 399, 748).
bool BancoBoletoAtendido(int banco);
QList<int> BancosBoletoAtendidos();

// The CONTA columns a datum of the collection title comes from, for the
// bank and the use (the convênio and carteira of bank 001's remittance code,
// the account that starts bank 085's nosso número); empty where no column
// gives it (a nosso número that is the title's own sequence).
QStringList ColunasContaDoDado(int banco, UsoBoleto uso, TvqDado dado);

// The collection title of a receivable title, filled from a fresh title for
// the use: the account's CONTA row by column name, the company's e-mail, the
// title's nosso-número sequence, and whether a protest is asked (the screen's
// box when printing, the title's PROTESTAR when sending). `comProtesto`
// answers whether the title carries one. An unserved bank gives the fresh
// title with only the shared rules.
TvqTitulo TituloBoleto(UsoBoleto uso, const TituloBoletoDocumento& titulo, const QVariantMap& conta,
                       const QString& emailEmpresa, qint64 numeroSequencia, bool protestar,
                       bool* comProtesto = nullptr);
