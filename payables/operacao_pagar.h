#pragma once
// How a payables screen runs one operation: on a transaction of its own,
// committed when it succeeds. A refusal is told after the rollback (the
// callback then puts the focus on its field) and a database error is
// translated; both answer false.
#include "treasury/baixa_pagar.h"
#include "payables/exclusao_titulos_pagar.h"

#include <functional>

namespace db {
class Transaction;
}

bool OperarPagar(const std::function<void(db::Transaction&)>& operacao,
                 const std::function<void(const ErroPagar&)>& recusado = {});
// The same for an operation that answers its history rows (a deletion with
// its titles): they are written after the commit.
bool OperarPagarComHistorico(const std::function<QList<RegistroLogPagar>(db::Transaction&)>& operacao);

// The history rows of a run's items ("Inclusão"), after its commit, each
// with the reference of its title among `lidos`.
void RegistrarLogItensPagar(const QList<ItemBaixaDinheiroPagar>& itens, const QList<TituloPagar>& lidos);
