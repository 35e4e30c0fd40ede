#pragma once
// A new company made as a copy of company 1: its parameters, users, rights
// and tax tables, all in one transaction. The new code is the highest
// company plus one, taken by inserting the parameters row first, so two
// stations never take the same code.
#include "maintenance/ferramenta_suporte.h"

#include <QStringList>

#include <functional>

namespace db {
class Transaction;
}

// The tables copied, in order; PARSIS first takes the code.
const QStringList& TabelasDuplicacaoEmpresa();

// Copies company 1 into a new company inside the transaction (nothing is
// committed) and answers the new code. `antesTabela` is called before each
// table's copy. Throws on any failure; the caller rolls back.
int DuplicarEmpresa(db::Transaction& tr, const std::function<void(const QString& tabela)>& antesTabela = {});

// The support tool: question, one transaction, the closing message naming
// the new company.
FerramentaSuporte FerramentaDuplicarEmpresa();
