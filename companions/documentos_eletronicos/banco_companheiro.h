#pragma once
// The database the program in the stand-in's folder works on.
#include "invoice/chave_acesso_nfe.h"
#include "platform/db/database.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Query;
class Transaction;
}

// Through the program's INI, its server folder or the stand-alone data
// folder and its credential settings; throws when they cannot be found.
db::Database AbrirBancoDoProgramaCompanheiro(const QString& pasta);

// Runs the work in one transaction of the program's database, committed
// when the work answers no failure; the failure (or the error met) told back.
QString TrabalharNoBancoCompanheiro(const QString& pasta, const std::function<QString(db::Transaction&)>& trabalho);

// The key parameters :E, :S and :N of a document statement.
void ChaveDocumentoCompanheiro(db::Query& q, int empresa, int serie, int numero);

// The access-key data of a document read as (issue date, -, numeric code, -,
// issuer's state, issuer's CNPJ); a missing numeric code is drawn.
DadosChaveAcessoNfe DadosChaveCompanheiro(const db::Query& documento, const QString& modelo, int serie, int numero,
                                          int tipoEmissao);

// A document the program asks to generate (command "Gerar_XML", company,
// series, number): its table and emission-form column, its model, the
// statuses it is generated from, its emission kind from the form, and the
// failures told back (%1 the number, %2 the status).
struct DocumentoCompanheiro {
    QString tabela;
    QString colunaForma;
    QString modelo;
    QStringList situacoesGeraveis;
    std::function<int(const QString&)> tipoEmissao;
    QString naoEncontrado;
    QString comSituacao;
    QString dadosInsuficientes;
};
// The document read for its generation: its company, the status read and
// the access key with its data (which hold its series and number).
struct DocumentoLido {
    int empresa = 0;
    QString status;
    DadosChaveAcessoNfe dados;
    QString chave;
};
// Another command is not ours (an empty answer). Otherwise, in one
// transaction of the program's database, the document's head is read and its
// status and access key checked, then the generation given runs; the failure
// (or the error met) told back.
QString GerarDocumentoCompanheiro(const QStringList& argumentos, const QString& pasta,
                                  const DocumentoCompanheiro& documento,
                                  const std::function<QString(db::Transaction&, const DocumentoLido&)>& gerar);

// The authority's protocol: authoriser kind, state, year and the batch, fifteen digits.
QString ProtocoloCompanheiro(const DadosChaveAcessoNfe& d, int lote);
