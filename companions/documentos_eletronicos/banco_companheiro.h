#pragma once
// The database the program in the stand-in's folder works on.
#include "invoice/chave_acesso_nfe.h"
#include "platform/db/database.h"

#include <QString>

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

// The authority's protocol: authoriser kind, state, year and the batch, fifteen digits.
QString ProtocoloCompanheiro(const DadosChaveAcessoNfe& d, int lote);
